#pragma once
// A script function's engine side called from C++: the target that the registration files under
// Module.Function, with the arguments the entry point would convert. Tests of a component's script
// functions call it as they would a free function, so they check exactly what scripts reach.

#include "ScriptBinding/CFunction.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Scripting/PythonModule.h"
#include "Scripting/PythonSystem.h"

#include <gtest/gtest.h>

#include <type_traits>

template<class Signature>
class RegisteredFunction
{
public:
    constexpr RegisteredFunction(const char* module, const char* function) : module_(module), function_(function) {}

    template<class... Args>
    auto operator()(Args... args) const
    {
        using Result = typename PythonFunctionBind::SignatureTraits<Signature>::Result;
        const Signature target = Target();
        if (target == nullptr)
            return Result();
        return target(args...);
    }

    /// Looked up once; a function that is not registered with this signature fails the test.
    Signature Target() const
    {
        if (target_ == nullptr)
            target_ = LookUp();
        return target_;
    }

private:
    Signature LookUp() const
    {
        // A script host of its own that never starts: registering only files the descriptors, and the
        // targets they hold outlive it.
        PythonSystem* const previous = g_PythonSystem;
        Signature found = nullptr;
        {
            PythonSystem host;
            RegisterScriptFunctions();
            const PythonModule* record = host.GetModule(module_);
            const PythonFunctionBind::CFunctionBase* base =
                record != nullptr ? record->GetFunction(function_) : nullptr;
            if (const auto* descriptor = dynamic_cast<const PythonFunctionBind::CFunction<Signature>*>(base))
                found = descriptor->GetFunction();
        }
        g_PythonSystem = previous;
        EXPECT_NE(found, nullptr) << module_ << "." << function_ << " is not registered with this signature";
        return found;
    }

    const char* module_;
    const char* function_;
    mutable Signature target_ = nullptr;
};
