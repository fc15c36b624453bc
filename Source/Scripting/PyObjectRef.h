#pragma once

// Same declaration as the interpreter's own, so engine headers need not include Python.h.
struct _object;
typedef struct _object PyObject;

/// Owns one reference to a Python object and drops it when destroyed. Once the interpreter has been
/// finalized the reference is forgotten instead: nothing may touch a Python object after that.
class PyObjectRef
{
public:
    PyObjectRef() = default;
    /// Takes ownership of a new reference (null is allowed).
    explicit PyObjectRef(PyObject* owned) : object_(owned) {}
    ~PyObjectRef() { Reset(); }

    PyObjectRef(PyObjectRef&& other) noexcept : object_(other.Release()) {}
    PyObjectRef& operator=(PyObjectRef&& other) noexcept;
    PyObjectRef(const PyObjectRef&) = delete;
    PyObjectRef& operator=(const PyObjectRef&) = delete;

    /// Takes a new reference to a borrowed object.
    static PyObjectRef Borrow(PyObject* borrowed);

    /// Drops the held reference, then takes ownership of `owned`.
    void Reset(PyObject* owned = nullptr);
    /// Hands the reference to the caller, who must release it.
    PyObject* Release()
    {
        PyObject* object = object_;
        object_ = nullptr;
        return object;
    }

    PyObject* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PyObject* object_ = nullptr;
};
