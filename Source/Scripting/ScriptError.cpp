#include "Scripting/ScriptError.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Scripting/PyObjectRef.h"

namespace
{

/// Takes the pending error, normalised, with its traceback attached to the value.
void FetchError(PyObjectRef& type, PyObjectRef& value, PyObjectRef& traceback)
{
    PyObject* t = nullptr;
    PyObject* v = nullptr;
    PyObject* tb = nullptr;
    PyErr_Fetch(&t, &v, &tb);
    if (t != nullptr)
        PyErr_NormalizeException(&t, &v, &tb);
    if (v == nullptr && t != nullptr)
    {
        v = Py_None;
        Py_INCREF(v);
    }
    if (tb == nullptr && t != nullptr)
    {
        tb = Py_None;
        Py_INCREF(tb);
    }
    if (v != nullptr && PyExceptionInstance_Check(v))
        PyException_SetTraceback(v, tb);
    type.Reset(t);
    value.Reset(v);
    traceback.Reset(tb);
}

void KeepLastError(PyObject* type, PyObject* value, PyObject* traceback)
{
    if (PySys_SetObject("last_type", type) < 0 || PySys_SetObject("last_value", value) < 0 ||
        PySys_SetObject("last_traceback", traceback) < 0)
        PyErr_Clear();
}

} // namespace

void PrintScriptError()
{
    PyObjectRef type;
    PyObjectRef value;
    PyObjectRef traceback;
    FetchError(type, value, traceback);
    if (!type)
        return;
    KeepLastError(type.Get(), value.Get(), traceback.Get());

    // A hook may replace itself while it runs: hold it for the call.
    PyObjectRef hook = PyObjectRef::Borrow(PySys_GetObject("excepthook"));
    if (!hook || hook.Get() == Py_None)
    {
        PySys_WriteStderr("sys.excepthook is missing\n");
        PyErr_Display(type.Get(), value.Get(), traceback.Get());
    }
    else
    {
        PyObject* args[3] = {type.Get(), value.Get(), traceback.Get()};
        PyObjectRef result(PyObject_Vectorcall(hook.Get(), args, 3, nullptr));
        if (!result)
        {
            // The hook failed, perhaps with a SystemExit of its own: both shown, as the interpreter does.
            PyObjectRef hookType;
            PyObjectRef hookValue;
            PyObjectRef hookTraceback;
            FetchError(hookType, hookValue, hookTraceback);
            PySys_WriteStderr("Error in sys.excepthook:\n");
            if (hookType)
                PyErr_Display(hookType.Get(), hookValue.Get(), hookTraceback.Get());
            PySys_WriteStderr("\nOriginal exception was:\n");
            PyErr_Display(type.Get(), value.Get(), traceback.Get());
        }
    }
    // Whatever printing left behind is not the caller's error.
    PyErr_Clear();
}
