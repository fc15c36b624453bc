#pragma once

#include "ScriptBinding/PythonModuleFunctions.h"
#include "Scripting/PythonSystem.h"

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

/// Converts the call's arguments by their letters, last to first. On the first failure it writes
/// "ERROR: <Module>.<function> parameter <k> cannot be converted to <type>", clears the interpreter's
/// error and returns false. The ASCII bytes of 's' arguments go to the script host's frame temporaries.
bool ConvertArguments(const char* module, const char* function, const char* letters, int count, PyObject* args,
                      ScriptValue* values);

/// Writes "ERROR: <Module>.<function> takes <count> parameters".
void ReportParameterCount(const char* module, const char* function, int count);

/// Returns result, or None for null; an error the engine call left pending is printed, never passed on.
PyObject* Finish(PyObject* result);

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
PyObject* ResultObject(char letter, R result)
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
auto Invoke(const Descriptor& descriptor, const ScriptValue* values, std::index_sequence<I...>)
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
/// result. Scripts never get an exception from here: every failure gives None.
template<ScriptName Module, ScriptName Function, class Signature>
PyObject* PyCall(PyObject* /*module*/, PyObject* args)
{
    using Descriptor = PythonFunctionBind::CFunction<Signature>;
    using Parameters = typename Descriptor::Traits::Parameters;
    constexpr std::size_t ARITY = std::tuple_size_v<Parameters>;

    PythonModule* record = g_PythonSystem != nullptr ? g_PythonSystem->GetModule(Module.Hash()) : nullptr;
    if (record == nullptr)
        Py_RETURN_NONE;
    PythonFunctionBind::CFunctionBase* base = record->GetFunction(Function.Hash());
    if (base == nullptr || typeid(*base) != typeid(Descriptor))
        Py_RETURN_NONE;
    const Descriptor& descriptor = static_cast<const Descriptor&>(*base);

    const int count = descriptor.GetParamCount();
    if (PyTuple_GET_SIZE(args) != count)
    {
        ScriptEntry::ReportParameterCount(Module.text, Function.text, count);
        Py_RETURN_NONE;
    }
    // A member descriptor built without its object cannot be called.
    if (static_cast<std::size_t>(count) != ARITY || (Descriptor::Traits::isMember && !descriptor.IsMember()))
        Py_RETURN_NONE;

    ScriptValue values[ARITY + 1];
    if (!ScriptEntry::ConvertArguments(Module.text, Function.text, descriptor.GetParamTypes(), count, args, values))
        Py_RETURN_NONE;

    using Result = typename Descriptor::Traits::Result;
    if constexpr (std::is_void_v<Result>)
    {
        ScriptEntry::Invoke(descriptor, values, std::make_index_sequence<ARITY>());
        return ScriptEntry::Finish(nullptr);
    }
    else
    {
        const char letter = descriptor.GetReturnType();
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
