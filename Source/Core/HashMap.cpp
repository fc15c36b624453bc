/*
 * Hash functions for table keys; a string's hash is computed on first use and then cached in the
 * string itself.
 */
#include "Core/HashMap.h"

uint32_t HashString(const String& key)
{
    if (!key.hashKnown_)
    {
        key.hash_ = HashBytes(key.data_, key.length_);
        key.hashKnown_ = true;
    }
    return key.hash_;
}

uint32_t HashInt(const uint32_t& key)
{
    return key;
}

uint32_t HashPointer(const void* const& key)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
}
