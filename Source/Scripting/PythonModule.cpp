#include "Scripting/PythonModule.h"

#include "Core/Log.h"
#include "Core/String.h"
#include "Scripting/CFunctionBase.h"

PythonModule::PythonModule(const char* name, InitFunction initFunction)
    : methods_(1, PyMethodDef{nullptr, nullptr, 0, nullptr}),
      functions_(HashInt, DeleteNodeValue<uint32_t, PythonFunctionBind::CFunctionBase*>),
      definition_{PyModuleDef_HEAD_INIT, name, nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr},
      name_(name), initFunction_(initFunction)
{
}

PythonModule::~PythonModule() = default;

PythonFunctionBind::CFunctionBase* PythonModule::GetFunction(const char* name) const
{
    const char* text = SafeCStr(name);
    return GetFunction(HashBytes(text, std::strlen(text)));
}

// The address is taken only now because each push_back may move the storage.
void PythonModule::FixMethodTable()
{
    definition_.m_methods = methods_.data();
    methodsFixed_ = true;
}

bool PythonModule::AcceptsFunctions(const char* name) const
{
    if (!methodsFixed_)
        return true;
    LogLine("ERROR: Script function added after the interpreter started, left out: %s.%s", SafeCStr(name_),
            SafeCStr(name));
    return false;
}

void PythonModule::Register(const char* name, PyCFunction entryPoint, PythonFunctionBind::CFunctionBase* descriptor)
{
    const char* text = SafeCStr(name);
    // The first descriptor under a name stays; a second one would never be reached.
    if (functions_.Insert(HashBytes(text, std::strlen(text)), descriptor) == 0)
        delete descriptor;
    // The new entry overwrites the end marker and a fresh one follows, so the table stays
    // terminated. It keeps the name's pointer, so the text must outlive the module.
    methods_.back() = PyMethodDef{text, entryPoint, METH_VARARGS, nullptr};
    methods_.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
}
