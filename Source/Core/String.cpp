/*
 * A String with a buffer holds capacity_ + 1 zero-terminated bytes, and the bytes from length_ to
 * the end stay zero. Reserve is the one place that allocates; the copying constructors, Assign and
 * Append go through it before they copy characters in. Each change of the characters either drops
 * the remembered hash or takes over the source's. TemporaryString uses the same fields for
 * characters it borrows, so it overrides the members that would write to or free them, and moves
 * check the dynamic type before a buffer changes hands.
 */
#include "Core/String.h"

#include "Platform/Debugger.h"

#include <cstring>
#include <typeinfo>

String::String() = default;

String::String(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    const uint32_t count = static_cast<uint32_t>(std::strlen(text));
    // Empty text still gets a buffer, since Reserve turns 0 into 1; only null leaves the String
    // without one. The new buffer is zeroed, so the terminator is already in place behind the
    // copied bytes.
    String::Reserve(count);
    std::memcpy(data_, text, count);
    length_ = count;
}

String::String(const char* text, uint32_t count)
{
    if (text == nullptr)
    {
        return;
    }
    String::Reserve(count);
    std::memcpy(data_, text, count);
    length_ = count;
}

String::String(const String& other)
{
    if (other.data_ == nullptr)
    {
        return;
    }
    String::Reserve(other.length_);
    std::memcpy(data_, other.data_, other.length_);
    length_ = other.length_;
    CopyHash(other);
}

String::String(String&& other) noexcept
{
    // The dynamic type of the source decides: a TemporaryString behind this reference only borrows
    // its characters, so they are copied below.
    if (other.OwnsBuffer())
    {
        TakeBuffer(other);
        return;
    }
    if (other.data_ != nullptr)
    {
        String::Reserve(other.length_);
        std::memcpy(data_, other.data_, other.length_);
        length_ = other.length_;
        CopyHash(other);
    }
}

String::~String()
{
    delete[] data_;
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
}

String& String::operator=(const String& other)
{
    Assign(other);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    // Moving onto itself must not get in here, or the buffer would be deleted and then taken back.
    // If either side is a TemporaryString, the virtual Assign copies or shares, depending on the
    // type of this object.
    if (&other != this && OwnsBuffer() && other.OwnsBuffer())
    {
        delete[] data_;
        TakeBuffer(other);
        return *this;
    }
    Assign(other);
    return *this;
}

bool String::OwnsBuffer() const
{
    // For a polymorphic object typeid gives the dynamic type, so any derived class counts as not
    // owning its buffer.
    return typeid(*this) == typeid(String);
}

void String::TakeBuffer(String& other)
{
    data_ = other.data_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    CopyHash(other);
    other.data_ = nullptr;
    other.length_ = 0;
    other.capacity_ = 0;
    // The hash went along with the characters; the source is now empty and must compute its own
    // again.
    other.Changed();
}

String& String::Assign(const String& other)
{
    // The source may be this String or a TemporaryString sharing its buffer, so it is moved in
    // before the rest is zeroed.
    const uint32_t count = other.length_;
    // A source that shares this buffer is no longer than capacity_, so Reserve does not run and
    // cannot free the characters about to be read.
    if (count > capacity_)
    {
        Reserve(count);
    }
    if (data_ == nullptr)
    {
        // Buffer-less and the source is empty: stays buffer-less.
        return *this;
    }
    if (count > 0)
    {
        std::memmove(data_, other.data_, count);
    }
    // With capacity 8 and "abc" this zeroes bytes 3 to 7; byte 8, the terminator, has been zero
    // since Reserve.
    std::memset(data_ + count, 0, capacity_ - count);
    length_ = count;
    CopyHash(other);
    return *this;
}

String& String::Append(const String& other)
{
    const uint32_t count = other.length_;
    if (count == 0)
    {
        return *this;
    }
    const bool sourceInside = data_ != nullptr && other.data_ >= data_ && other.data_ <= data_ + capacity_;
    if (sourceInside && length_ + count > capacity_)
    {
        // Growing frees our buffer, which the source points into (s.Append(s)).
        const String copy(other);
        // The copy has a buffer of its own, so the second call cannot come back to this branch.
        return Append(copy);
    }
    if (length_ + count > capacity_)
    {
        Reserve(length_ + count);
    }
    // No terminator is written: the bytes past the old length are already zero. Appending "de" to
    // "abc" at capacity 3 first grows the buffer to exactly 5 characters.
    std::memmove(data_ + length_, other.data_, count);
    length_ += count;
    Changed();
    return *this;
}

const char* String::Back() const
{
    if (length_ == 0)
    {
        static const char zero = '\0';
        return data_ != nullptr ? data_ : &zero;
    }
    return data_ + length_ - 1;
}

void String::Clear()
{
    if (data_ != nullptr)
    {
        // Clearing length_ bytes is enough, because those behind them are zero already.
        std::memset(data_, 0, length_);
    }
    length_ = 0;
    Changed();
}

void String::Free()
{
    delete[] data_;
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
    Changed();
}

const char* String::CStr() const
{
    return data_;
}

void String::Reserve(uint32_t n)
{
    if (n == 0)
    {
        n = 1;
    }
    // One byte more than the capacity for the terminator, and the parentheses zero the whole
    // buffer.
    char* buffer = new char[static_cast<size_t>(n) + 1]();
    if (data_ != nullptr)
    {
        std::memcpy(buffer, data_, capacity_ < n ? capacity_ : n);
    }
    delete[] data_;
    data_ = buffer;
    capacity_ = n;
    // Only a cut changes the characters: "hello" after Reserve(3) is "hel" with length 3 and no
    // remembered hash. Growing keeps the hash valid.
    if (length_ > n)
    {
        length_ = n;
        Changed();
    }
}

bool String::operator==(const String& other) const
{
    if (length_ != other.length_)
    {
        return false;
    }
    // Two empty Strings are equal even if one has no buffer; testing the length first keeps a null
    // pointer out of memcmp.
    return length_ == 0 || std::memcmp(data_, other.data_, length_) == 0;
}

bool String::operator==(const char* other) const
{
    if (other == nullptr)
    {
        return false;
    }
    const size_t otherLength = std::strlen(other);
    if (otherLength != length_)
    {
        return false;
    }
    return length_ == 0 || std::memcmp(data_, other, length_) == 0;
}

String String::SubStr(uint32_t start) const
{
    if (data_ == nullptr)
    {
        return String();
    }
    if (start > length_)
    {
        start = length_;
    }
    // A start at the length points to the terminator, which gives an empty String that does have a
    // buffer.
    return String(data_ + start);
}

String String::SubStr(uint32_t start, int count) const
{
    if (count <= 0 || start >= length_)
    {
        return String();
    }
    uint32_t available = length_ - start;
    // "hello" from 3 with count 10 has 2 characters available, so the result is "lo".
    uint32_t taken = static_cast<uint32_t>(count) < available ? static_cast<uint32_t>(count) : available;
    return String(data_ + start, taken);
}

String operator+(const String& a, const String& b)
{
    // The copy is a plain String even when a is a TemporaryString, so Append gets a buffer it may
    // grow.
    String result(a);
    result.Append(b);
    return result;
}

const char* SafeCStr(const String& text)
{
    const char* c = text.CStr();
    return c != nullptr ? c : "";
}

const char* SafeCStr(const char* text)
{
    return text != nullptr ? text : "";
}

TemporaryString::TemporaryString() = default;

TemporaryString::TemporaryString(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    // The cast only fits the type of data_; the overrides below do not write through it.
    data_ = const_cast<char*>(text);
    length_ = static_cast<uint32_t>(std::strlen(text));
    capacity_ = length_;
}

TemporaryString::TemporaryString(const TemporaryString& other)
    : String()
{
    // The base starts out empty, and Assign then shares the other's characters and its hash, so no
    // buffer is allocated.
    TemporaryString::Assign(other);
}

TemporaryString::~TemporaryString()
{
    // The characters belong to someone else; keep ~String from freeing them.
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
}

TemporaryString& TemporaryString::operator=(const TemporaryString& other)
{
    TemporaryString::Assign(other);
    return *this;
}

String& TemporaryString::Assign(const String& other)
{
    data_ = const_cast<char*>(other.CStr());
    length_ = other.Length();
    capacity_ = other.Length();
    CopyHash(other);
    return *this;
}

String& TemporaryString::Append(const String&)
{
    return *this;
}

void TemporaryString::Clear()
{
    OutputDebugText("You cannot clear a TemporaryString!");
}

void TemporaryString::Free()
{
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
    Changed();
}

// A buffer allocated here would leak, since the destructor drops data_ without freeing it.
void TemporaryString::Reserve(uint32_t)
{
}
