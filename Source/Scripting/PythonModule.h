#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/HashMap.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace PythonFunctionBind
{
class CFunctionBase;
template<class Signature>
class CFunction;
template<class Signature>
struct SignatureTraits;
} // namespace PythonFunctionBind

/// One engine script module: the method table the interpreter reads, the bound-function descriptors by
/// function-name hash, the module definition and, once imported, the module object. Owned by the script
/// host's module table; every function is added before the interpreter starts.
class PythonModule
{
public:
    using InitFunction = PyObject* (*)();

    /// Keeps the name pointer (not copied): module names are literals.
    PythonModule(const char* name, InitFunction initFunction);
    ~PythonModule();
    PythonModule(const PythonModule&) = delete;
    PythonModule& operator=(const PythonModule&) = delete;

    /// Registers a member function called on `object` (defined in ScriptBinding/PythonModuleFunctions.h,
    /// with the binding templates it needs). A parameter type without a script letter leaves
    /// the function out, completing the descriptor's error line with "<Module>.<name>".
    template<class Signature>
    void AddFunction(const char* name, PyCFunction entryPoint, Signature function,
                     typename PythonFunctionBind::CFunction<Signature>::Object* object)
        requires PythonFunctionBind::SignatureTraits<Signature>::isMember;
    /// Registers a free function.
    template<class Signature>
    void AddFunction(const char* name, PyCFunction entryPoint, Signature function)
        requires(!PythonFunctionBind::SignatureTraits<Signature>::isMember);

    /// The descriptor registered under the name's hash, or null.
    PythonFunctionBind::CFunctionBase* GetFunction(const char* name) const;
    PythonFunctionBind::CFunctionBase* GetFunction(uint32_t nameHash) const
    {
        auto* node = functions_.Find(nameHash);
        return node != nullptr ? node->value : nullptr;
    }

    /// Hands the method table to the module definition. Called once by the script host before the
    /// interpreter starts; the table's storage must not move afterwards, so later additions are refused.
    void FixMethodTable();

    const char* GetName() const { return name_; }
    InitFunction GetInitFunction() const { return initFunction_; }
    PyModuleDef* GetDefinition() { return &definition_; }
    /// The entries in registration order, followed by one all-zero entry.
    const std::vector<PyMethodDef>& GetMethods() const { return methods_; }
    /// Null until imported, and for good when the import failed. Not owned: the script host holds the
    /// reference.
    PyObject* GetModuleObject() const { return moduleObject_; }
    void SetModuleObject(PyObject* module) { moduleObject_ = module; }

private:
    /// Files the descriptor (taking ownership) and appends the method entry.
    void Register(const char* name, PyCFunction entryPoint, PythonFunctionBind::CFunctionBase* descriptor);
    bool AcceptsFunctions(const char* name) const;

    std::vector<PyMethodDef> methods_;
    HashMap<uint32_t, PythonFunctionBind::CFunctionBase*> functions_;
    PyModuleDef definition_;
    const char* name_;
    InitFunction initFunction_;
    PyObject* moduleObject_ = nullptr;
    bool methodsFixed_ = false;
};
