/*
 * Type names are made by demangling run-time type information and putting a keyword in front that
 * depends on the kind of type. Readable finds the kind from the dynamic class of the type_info
 * object itself, which the Itanium C++ ABI defines per kind, and calls itself for what a pointer
 * points at. ClassName skips that test and always puts "class " in front.
 */
#include "Core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>

namespace
{

std::string Demangle(const std::type_info& type)
{
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || text == nullptr)
    {
        std::free(text);
        return type.name();
    }
    std::string result(text);
    // __cxa_demangle allocates its result with malloc, so it is released with free once copied.
    std::free(text);
    return result;
}

std::string Readable(const std::type_info& type)
{
    if (const auto* pointer = dynamic_cast<const abi::__pointer_type_info*>(&type))
    {
        // Qualifiers follow the pointee's name: a pointer to const GameObject becomes "class
        // GameObject", then "class GameObject const", then "class GameObject const *".
        std::string name = Readable(*pointer->__pointee);
        if (pointer->__flags & abi::__pbase_type_info::__const_mask)
        {
            name += " const";
        }
        if (pointer->__flags & abi::__pbase_type_info::__volatile_mask)
        {
            name += " volatile";
        }
        return name + " *";
    }
    if (dynamic_cast<const abi::__class_type_info*>(&type) != nullptr)
    {
        return "class " + Demangle(type);
    }
    if (dynamic_cast<const abi::__enum_type_info*>(&type) != nullptr)
    {
        return "enum " + Demangle(type);
    }
    return Demangle(type);
}

} // namespace

String ReadableTypeName(const std::type_info& type)
{
    const std::string name = Readable(type);
    return String(name.c_str(), static_cast<uint32_t>(name.size()));
}

String ClassName(const std::type_info& type)
{
    const std::string name = "class " + Demangle(type);
    return String(name.c_str(), static_cast<uint32_t>(name.size()));
}
