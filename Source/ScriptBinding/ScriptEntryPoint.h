#pragma once

#include "ScriptBinding/PythonModuleFunctions.h"
#include "Scripting/PythonSystem.h"
#include "Scripting/ScriptError.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

/// A module or function name as a template argument, hashed at compile time.
template<std::size_t N>
struct ScriptName
{
    char text[N]{};

    constexpr ScriptName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    constexpr uint32_t Hash() const { return HashBytes(text, N - 1); }
};

/// One converted script argument; which member holds it is given by the parameter's letter.
union ScriptValue
{
    int i;
    float f;
    double d;
    bool b;
    const char* s;
    PyObject* p;
};

namespace ScriptEntry
{

/// Writes "ERROR: <Module>.<function> parameter <k> cannot be converted to <type>" and clears the
/// interpreter's error.
void ReportConversion(const char* module, const char* function, int index, char letter);

/// Writes "ERROR: <Module>.<function> takes <count> parameters".
void ReportParameterCount(const char* module, const char* function, int count);

/// The integer conversion of a float item for 'i', 'c' and 'b': truncated toward zero, as Python 3.2
/// did, so older scripts keep working. False when it does not fit 32 bits (NaN included).
bool ReadTruncatedFloat(PyObject* item, int& out);

/// The ASCII bytes of an 's' item, kept in the script host's frame temporaries so that the
/// characters outlive the call: the engine may read them until the frame ends.
bool ReadText(PyObject* item, const char*& out);

/// Returns result, or None for null; an error the engine call left pending is printed, never passed on.
[[gnu::always_inline]] inline PyObject* Finish(PyObject* result)
{
    if (PyErr_Occurred() != nullptr) [[unlikely]]
        PrintScriptError();
    if (result == nullptr)
        Py_RETURN_NONE;
    return result;
}

// The integer conversion of 'i', 'c' and 'b': a 32-bit value, as the original interpreter's long was.
[[gnu::always_inline]] inline bool ReadInteger(PyObject* item, int& out)
{
    // Integers first: their check is one flag test, the float check a subtype walk for an int.
    if (!PyLong_Check(item) && PyFloat_Check(item))
        return ReadTruncatedFloat(item, out);
    const long value = PyLong_AsLong(item);
    if (value == -1 && PyErr_Occurred())
        return false;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

[[gnu::always_inline]] inline bool Convert(char letter, PyObject* item, ScriptValue& value)
{
    switch (letter)
    {
    case 'i':
    case 'c':
        return ReadInteger(item, value.i);
    case 'b':
    {
        int number = 0;
        if (!ReadInteger(item, number))
            return false;
        value.b = number != 0;
        return true;
    }
    case 'f':
    case 'd':
    {
        const double number = PyFloat_AsDouble(item);
        if (number == -1.0 && PyErr_Occurred())
            return false;
        if (letter == 'f')
            value.f = static_cast<float>(number);
        else
            value.d = number;
        return true;
    }
    case 's':
        return ReadText(item, value.s);
    case 'p':
        value.p = item;
        return true;
    default:
        return false;
    }
}

/// The script letter of a parameter or result of type T, as the descriptor reads it from the type's
/// printable text; 0 for a parameter type without a letter, which is never registered.
template<class T>
constexpr char LETTER = std::is_same_v<T, int> || std::is_same_v<T, unsigned int>     ? 'i'
                        : std::is_same_v<T, char> || std::is_same_v<T, unsigned char> ? 'c'
                        : std::is_same_v<T, float>                                    ? 'f'
                        : std::is_same_v<T, double>                                   ? 'd'
                        : std::is_same_v<T, const char*>                              ? 's'
                        : std::is_same_v<T, bool>                                     ? 'b'
                        : std::is_same_v<T, PyObject*>                                ? 'p'
                                                                                      : 0;

/// The letters of a signature: parameters zero-terminated, then the result ('v' without a letter).
template<class Traits, class Parameters = typename Traits::Parameters>
struct SignatureLetters;

template<class Traits, class... Args>
struct SignatureLetters<Traits, std::tuple<Args...>>
{
    static constexpr char parameters[sizeof...(Args) + 1] = {LETTER<Args>..., 0};
    static constexpr char result = LETTER<typename Traits::Result> != 0 ? LETTER<typename Traits::Result> : 'v';
};

/// True when the descriptor's letters are the ones its types give, so converting by the types is
/// converting by the letters.
template<class Descriptor>
bool HasTypeLetters(const Descriptor& descriptor)
{
    using Letters = SignatureLetters<typename Descriptor::Traits>;
    const char* letters = descriptor.GetParamTypes();
    for (int k = 0; k < descriptor.GetParamCount(); ++k)
        if (letters == nullptr || letters[k] != Letters::parameters[k])
            return false;
    return descriptor.GetReturnType() == Letters::result;
}

template<class Parameters, std::size_t K>
[[gnu::always_inline]] inline bool ConvertParameter(const char* module, const char* function, PyObject* const* args,
                                                    ScriptValue* values)
{
    constexpr char letter = LETTER<std::tuple_element_t<K, Parameters>>;
    if (Convert(letter, args[K], values[K]))
        return true;
    ReportConversion(module, function, static_cast<int>(K), letter);
    return false;
}

/// Converts the call's arguments by their letters, last to first; the first failure is reported
/// (ReportConversion) and gives false.
template<class Parameters, std::size_t... I>
[[gnu::always_inline]] inline bool ConvertArguments([[maybe_unused]] const char* module,
                                                    [[maybe_unused]] const char* function,
                                                    [[maybe_unused]] PyObject* const* args,
                                                    [[maybe_unused]] ScriptValue* values, std::index_sequence<I...>)
{
    constexpr std::size_t COUNT = sizeof...(I);
    return (ConvertParameter<Parameters, COUNT - 1 - I>(module, function, args, values) && ...);
}

/// What one entry point's lookup found, with the host it was found through. A host never replaces or
/// frees a registered descriptor while it lives, so a found descriptor stays right for that host.
struct FoundDescriptor
{
    uint64_t hostSerial = 0; ///< 0 until something is found
    const PythonFunctionBind::CFunctionBase* descriptor = nullptr;
};

/// The lookup by name hashes: the descriptor of Module.Function when it has exactly the class
/// Descriptor, or null. A hit is kept in `found` for that host.
template<ScriptName Module, ScriptName Function, class Descriptor>
[[gnu::noinline]] const Descriptor* LookUpDescriptor(const PythonSystem& host, FoundDescriptor& found)
{
    PythonModule* record = host.GetModule(Module.Hash());
    if (record == nullptr)
        return nullptr;
    const PythonFunctionBind::CFunctionBase* base = record->GetFunction(Function.Hash());
    if (base == nullptr || typeid(*base) != typeid(Descriptor))
        return nullptr;
    const Descriptor* descriptor = static_cast<const Descriptor*>(base);
    if (!HasTypeLetters(*descriptor))
        return nullptr;
    found = FoundDescriptor{host.GetSerial(), base};
    return descriptor;
}

/// What the lookup finds for Module.Function through the current script host. It runs until it finds
/// the descriptor; after that, while the same host is the script host, its result is reused. A miss
/// is looked up again at every call.
template<ScriptName Module, ScriptName Function, class Descriptor>
[[gnu::always_inline]] inline const Descriptor* FindDescriptor()
{
    static constinit FoundDescriptor found;
    const PythonSystem* host = g_PythonSystem;
    if (host == nullptr)
        return nullptr;
    if (found.hostSerial == host->GetSerial()) [[likely]]
        return static_cast<const Descriptor*>(found.descriptor);
    return LookUpDescriptor<Module, Function, Descriptor>(*host, found);
}

template<class T>
T ValueAs(const ScriptValue& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value.b;
    else if constexpr (std::is_same_v<T, float>)
        return value.f;
    else if constexpr (std::is_same_v<T, double>)
        return value.d;
    else if constexpr (std::is_same_v<T, const char*>)
        return value.s;
    else if constexpr (std::is_same_v<T, PyObject*>)
        return value.p;
    else if constexpr (std::is_integral_v<T>)
        return static_cast<T>(value.i); // 'c' parameters keep the low 8 bits
    else
        return T{}; // no letter: such a descriptor is never registered
}

template<class R>
[[gnu::always_inline]] inline PyObject* ResultObject(char letter, R result)
{
    switch (letter)
    {
    case 'i':
        if constexpr (std::is_arithmetic_v<R>)
            return PyLong_FromLong(static_cast<int32_t>(result));
        break;
    case 'c':
        if constexpr (std::is_arithmetic_v<R>)
            return PyLong_FromLong(static_cast<signed char>(result));
        break;
    case 'f':
    case 'd':
        if constexpr (std::is_arithmetic_v<R>)
            return PyFloat_FromDouble(static_cast<double>(result));
        break;
    case 'b':
        if constexpr (std::is_arithmetic_v<R>)
            return PyBool_FromLong(static_cast<unsigned char>(result) != 0);
        break;
    case 's':
        if constexpr (std::is_same_v<R, const char*>)
            return result != nullptr ? PyUnicode_FromString(result) : nullptr;
        break;
    case 'p':
        if constexpr (std::is_same_v<R, PyObject*>)
            return result;
        break;
    default:
        break;
    }
    return nullptr;
}

template<class Descriptor, std::size_t... I>
[[gnu::always_inline]] inline auto Invoke(const Descriptor& descriptor, const ScriptValue* values,
                                          std::index_sequence<I...>)
{
    using Parameters = typename Descriptor::Traits::Parameters;
    if constexpr (Descriptor::Traits::isMember)
        return (descriptor.GetBoundObject()->*descriptor.GetFunction())(
            ValueAs<std::tuple_element_t<I, Parameters>>(values[I])...);
    else
        return descriptor.GetFunction()(ValueAs<std::tuple_element_t<I, Parameters>>(values[I])...);
}

} // namespace ScriptEntry

/// The entry point of the script function Module.Function whose target has type Signature: finds the
/// descriptor by name hash, checks the argument count, converts by the letters, calls and converts the
/// result. The interpreter passes the arguments as an array (METH_FASTCALL), so no tuple is built.
/// Scripts never get an exception from here: every failure gives None.
template<ScriptName Module, ScriptName Function, class Signature>
PyObject* PyCall(PyObject* /*module*/, PyObject* const* args, Py_ssize_t argCount)
{
    using Descriptor = PythonFunctionBind::CFunction<Signature>;
    using Parameters = typename Descriptor::Traits::Parameters;
    constexpr std::size_t ARITY = std::tuple_size_v<Parameters>;

    const Descriptor* found = ScriptEntry::FindDescriptor<Module, Function, Descriptor>();
    if (found == nullptr)
        Py_RETURN_NONE;
    const Descriptor& descriptor = *found;

    const int count = descriptor.GetParamCount();
    if (argCount != count)
    {
        ScriptEntry::ReportParameterCount(Module.text, Function.text, count);
        Py_RETURN_NONE;
    }
    // A member descriptor built without its object cannot be called.
    if (static_cast<std::size_t>(count) != ARITY || (Descriptor::Traits::isMember && !descriptor.IsMember()))
        Py_RETURN_NONE;

    ScriptValue values[ARITY + 1];
    if (!ScriptEntry::ConvertArguments<Parameters>(Module.text, Function.text, args, values,
                                                   std::make_index_sequence<ARITY>()))
        Py_RETURN_NONE;

    using Result = typename Descriptor::Traits::Result;
    if constexpr (std::is_void_v<Result>)
    {
        ScriptEntry::Invoke(descriptor, values, std::make_index_sequence<ARITY>());
        return ScriptEntry::Finish(nullptr);
    }
    else
    {
        constexpr char letter = ScriptEntry::SignatureLetters<typename Descriptor::Traits>::result;
        return ScriptEntry::Finish(
            ScriptEntry::ResultObject(letter, ScriptEntry::Invoke(descriptor, values, std::make_index_sequence<ARITY>())));
    }
}

/// Registers the member function Module.Function, bound to object.
template<ScriptName Module, ScriptName Function, class Signature>
void BindScriptFunction(Signature function, typename PythonFunctionBind::CFunction<Signature>::Object* object)
    requires PythonFunctionBind::SignatureTraits<Signature>::isMember
{
    if (PythonModule* record = g_PythonSystem != nullptr ? g_PythonSystem->GetModule(Module.Hash()) : nullptr)
        record->AddFunction(Function.text, &PyCall<Module, Function, Signature>, function, object);
}

/// Registers the free function Module.Function.
template<ScriptName Module, ScriptName Function, class Signature>
void BindScriptFunction(Signature function)
    requires(!PythonFunctionBind::SignatureTraits<Signature>::isMember)
{
    if (PythonModule* record = g_PythonSystem != nullptr ? g_PythonSystem->GetModule(Module.Hash()) : nullptr)
        record->AddFunction(Function.text, &PyCall<Module, Function, Signature>, function);
}
