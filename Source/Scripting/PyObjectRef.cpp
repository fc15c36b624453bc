#include "Scripting/PyObjectRef.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

PyObjectRef& PyObjectRef::operator=(PyObjectRef&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

PyObjectRef PyObjectRef::Borrow(PyObject* borrowed)
{
    Py_XINCREF(borrowed);
    return PyObjectRef(borrowed);
}

void PyObjectRef::Reset(PyObject* owned)
{
    PyObject* old = object_;
    object_ = owned;
    // Dropping the old reference may run a script's __del__, which may touch this holder again:
    // the holder is already consistent by then.
    if (old != nullptr && Py_IsInitialized())
        Py_DECREF(old);
}
