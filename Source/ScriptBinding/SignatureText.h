/*
 * Composes, at compile time, the printable text of a function-pointer type, and splits such a type
 * into result, parameters and owning class. SignatureText runs the matching PutSignature twice
 * over a TextSink, first to count the characters and then to fill an array of that size.
 * PutSignature writes the result type through PutType, then the calling convention, then the list
 * through PutParameters. ReadSignature compares type spellings byte for byte, so a changed blank
 * or word here makes a type unknown there.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

// CPython's object type; declared here so the descriptors need no Python header.
struct _object;

namespace PythonFunctionBind
{

/// What a bound function's pointer type says about it: result, parameters, owning class.
template<class Signature>
struct SignatureTraits;

// The primary template has no definition, so a type that matches none of these specializations
// stops the build.
template<class R, class... Args>
struct SignatureTraits<R (*)(Args...)>
{
    using Result = R;
    using Parameters = std::tuple<Args...>;
    using Object = void;
    static constexpr bool isMember = false;
    static constexpr bool isConst = false;
};

// Since C++17 noexcept is part of the function type, so such a pointer does not match the plain
// form and must inherit its members explicitly.
template<class R, class... Args>
struct SignatureTraits<R (*)(Args...) noexcept> : SignatureTraits<R (*)(Args...)>
{
};

template<class R, class C, class... Args>
struct SignatureTraits<R (C::*)(Args...)>
{
    using Result = R;
    using Parameters = std::tuple<Args...>;
    using Object = C;
    static constexpr bool isMember = true;
    static constexpr bool isConst = false;
};

// The method's const moves onto Object, which becomes const C.
template<class R, class C, class... Args>
struct SignatureTraits<R (C::*)(Args...) const>
{
    using Result = R;
    using Parameters = std::tuple<Args...>;
    using Object = const C;
    static constexpr bool isMember = true;
    static constexpr bool isConst = true;
};

template<class R, class C, class... Args>
struct SignatureTraits<R (C::*)(Args...) noexcept> : SignatureTraits<R (C::*)(Args...)>
{
};

template<class R, class C, class... Args>
struct SignatureTraits<R (C::*)(Args...) const noexcept> : SignatureTraits<R (C::*)(Args...) const>
{
};

namespace Detail
{

/// Counts characters when out is null, writes them otherwise; lets one routine size and fill a constant.
struct TextSink
{
    // Put writes without checking a bound, so the buffer must hold at least the length a counting
    // run reported.
    char* out = nullptr;
    std::size_t length = 0;

    constexpr void Put(std::string_view text)
    {
        for (char c : text)
        {
            if (out)
                out[length] = c;
            // Advances in both modes, so the counting run and the writing run agree on every
            // position.
            ++length;
        }
    }
};

// Returns a plain pointer because GCC lists aliases used in the signature, such as
// std::string_view, after T inside the brackets, and that text would end up in the extracted name.
template<class T>
constexpr const char* PrettyName()
{
    return __PRETTY_FUNCTION__;
}

/// The compiler's own spelling of T ("ConfigFile", "Containers::Any"), read from the function name.
template<class T>
constexpr std::string_view CompilerTypeName()
{
    std::string_view pretty = PrettyName<T>();
    // From a text ending in "[with T = ConfigFile]" or "[T = ConfigFile]" the steps below keep
    // "ConfigFile". Without the marker the whole text is returned.
    constexpr std::string_view marker = "T = ";
    const std::size_t start = pretty.find(marker);
    if (start == std::string_view::npos)
        return pretty;
    pretty.remove_prefix(start + marker.size());
    // Searches from the back because the type's own spelling may contain a bracket, as an array
    // type does.
    const std::size_t end = pretty.rfind(']');
    return end == std::string_view::npos ? pretty : pretty.substr(0, end);
}

// A type without a row here, such as a function pointer, falls back to the compiler's own
// spelling.
template<class T>
constexpr std::string_view FundamentalText()
{
    if constexpr (std::is_same_v<T, void>) return "void";
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, char>) return "char";
    else if constexpr (std::is_same_v<T, signed char>) return "signed char";
    else if constexpr (std::is_same_v<T, unsigned char>) return "unsigned char";
    else if constexpr (std::is_same_v<T, wchar_t>) return "wchar_t";
    else if constexpr (std::is_same_v<T, short>) return "short";
    else if constexpr (std::is_same_v<T, unsigned short>) return "unsigned short";
    else if constexpr (std::is_same_v<T, int>) return "int";
    else if constexpr (std::is_same_v<T, unsigned int>) return "unsigned int";
    else if constexpr (std::is_same_v<T, long>) return "long";
    else if constexpr (std::is_same_v<T, unsigned long>) return "unsigned long";
    else if constexpr (std::is_same_v<T, long long>) return "__int64";
    else if constexpr (std::is_same_v<T, unsigned long long>) return "unsigned __int64";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, long double>) return "long double";
    else return CompilerTypeName<T>();
}

/// Writes T the way the engine's original compiler printed it: "char const *", "struct _object *", "class Foo".
template<class T>
constexpr void PutType(TextSink& sink)
{
    // Qualifiers are peeled off first and written after the type they apply to. For char const *
    // the pointer branch runs first, recurses into the const char, which writes "char" and "
    // const", and then adds " *".
    if constexpr (std::is_const_v<T> || std::is_volatile_v<T>)
    {
        PutType<std::remove_cv_t<T>>(sink);
        if constexpr (std::is_const_v<T>)
            sink.Put(" const");
        if constexpr (std::is_volatile_v<T>)
            sink.Put(" volatile");
    }
    else if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>)
    {
        // Pointers to functions are kept out of this branch, since a trailing " *" cannot express
        // them.
        PutType<std::remove_pointer_t<T>>(sink);
        sink.Put(" *");
    }
    else if constexpr (std::is_lvalue_reference_v<T>)
    {
        // A reference type is itself never const, so a reference to const Foo arrives here and
        // ends as "class Foo const &".
        PutType<std::remove_reference_t<T>>(sink);
        sink.Put(" &");
    }
    else if constexpr (std::is_rvalue_reference_v<T>)
    {
        PutType<std::remove_reference_t<T>>(sink);
        sink.Put(" &&");
    }
    else if constexpr (std::is_same_v<T, _object>)
        sink.Put("struct _object");
    else if constexpr (std::is_class_v<T>)
    {
        // The _object test has to come before this one, or the Python object type would read
        // "class _object" and miss its row in the letter table. Types declared with struct also
        // get "class ".
        sink.Put("class ");
        sink.Put(CompilerTypeName<T>());
    }
    else if constexpr (std::is_union_v<T>)
    {
        sink.Put("union ");
        sink.Put(CompilerTypeName<T>());
    }
    else if constexpr (std::is_enum_v<T>)
    {
        sink.Put("enum ");
        sink.Put(CompilerTypeName<T>());
    }
    else
        sink.Put(FundamentalText<T>());
}

// An empty list is written "(void)", which ReadSignature recognizes by the 'v' and counts as zero
// parameters.
template<class... Args>
constexpr void PutParameters(TextSink& sink)
{
    sink.Put("(");
    if constexpr (sizeof...(Args) == 0)
        sink.Put("void");
    else
    {
        // The fold runs left to right, so a comma precedes each type but the first. No blank
        // follows it: " float" would not equal the table's "float".
        bool first = true;
        ((sink.Put(first ? "" : ","), first = false, PutType<Args>(sink)), ...);
    }
    sink.Put(")");
}

template<class Signature>
struct PutSignature;

template<class R, class... Args>
struct PutSignature<R (*)(Args...)>
{
    static constexpr void Run(TextSink& sink)
    {
        PutType<R>(sink);
        // The leading blank matters: ReadSignature drops one character before the first
        // parenthesis to get the result type.
        sink.Put(" (__cdecl*)");
        PutParameters<Args...>(sink);
    }
};

template<class R, class... Args>
struct PutSignature<R (*)(Args...) noexcept> : PutSignature<R (*)(Args...)>
{
};

// The class name stands bare, without "class ", and a const method ends in "const" directly after
// the list, as in "int (__thiscall ConfigFile::*)(void)const".
template<class R, class C, class... Args>
constexpr void PutMember(TextSink& sink, bool isConst)
{
    PutType<R>(sink);
    sink.Put(" (__thiscall ");
    sink.Put(CompilerTypeName<C>());
    sink.Put("::*)");
    PutParameters<Args...>(sink);
    if (isConst)
        sink.Put("const");
}

template<class R, class C, class... Args>
struct PutSignature<R (C::*)(Args...)>
{
    static constexpr void Run(TextSink& sink) { PutMember<R, C, Args...>(sink, false); }
};

template<class R, class C, class... Args>
struct PutSignature<R (C::*)(Args...) const>
{
    static constexpr void Run(TextSink& sink) { PutMember<R, C, Args...>(sink, true); }
};

template<class R, class C, class... Args>
struct PutSignature<R (C::*)(Args...) noexcept> : PutSignature<R (C::*)(Args...)>
{
};

template<class R, class C, class... Args>
struct PutSignature<R (C::*)(Args...) const noexcept> : PutSignature<R (C::*)(Args...) const>
{
};

} // namespace Detail

/// The printable name of a function-pointer type, composed at compile time in the form the descriptor
/// parser reads: "bool (__thiscall ConfigFile::*)(char const *,char const *)".
template<class Signature>
struct SignatureText
{
private:
    // Counting run: the sink has no buffer, so only its length grows.
    static constexpr std::size_t length = []
    {
        Detail::TextSink sink;
        Detail::PutSignature<Signature>::Run(sink);
        return sink.length;
    }();

    // The array starts zeroed and the run fills all but its last element, which stays as the
    // terminator. Being static, it lives as long as the program, so the pointer in value can be
    // kept.
    static constexpr std::array<char, length + 1> characters = []
    {
        std::array<char, length + 1> text{};
        Detail::TextSink sink{text.data()};
        Detail::PutSignature<Signature>::Run(sink);
        return text;
    }();

public:
    static constexpr const char* value = characters.data();
};

} // namespace PythonFunctionBind
