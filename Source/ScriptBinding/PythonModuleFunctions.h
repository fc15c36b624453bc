#pragma once

// The function registration of a script module: the binding templates that PythonModule's AddFunction
// needs, kept out of the script host's folder.
#include "Core/Log.h"
#include "ScriptBinding/CFunction.h"
#include "Scripting/PythonModule.h"

// clang-format 14 would join each requires-clause to the parameter list.
// clang-format off
template<class Signature>
void PythonModule::AddFunction(const char* name, PyCFunction entryPoint, Signature function,
                               typename PythonFunctionBind::CFunction<Signature>::Object* object)
    requires PythonFunctionBind::SignatureTraits<Signature>::isMember
{
    if (!AcceptsFunctions(name))
        return;
    PythonFunctionBind::CFunctionBase* descriptor = nullptr;
    try
    {
        descriptor = new PythonFunctionBind::CFunction<Signature>(function, object);
    }
    catch (int)
    {
        LogLine("%s.%s", name_, name);
        return;
    }
    Register(name, entryPoint, descriptor);
}

template<class Signature>
void PythonModule::AddFunction(const char* name, PyCFunction entryPoint, Signature function)
    requires(!PythonFunctionBind::SignatureTraits<Signature>::isMember)
{
    if (!AcceptsFunctions(name))
        return;
    PythonFunctionBind::CFunctionBase* descriptor = nullptr;
    try
    {
        descriptor = new PythonFunctionBind::CFunction<Signature>(function);
    }
    catch (int)
    {
        LogLine("%s.%s", name_, name);
        return;
    }
    Register(name, entryPoint, descriptor);
}
// clang-format on
