#include "Scripting/CodeCache.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

PyObject* CodeCache::Find(std::string_view text)
{
    auto found = entries_.find(text);
    if (found != entries_.end())
        return found->second.Get();
    // The text must be one C string: the caller's view ends at its terminator.
    PyObjectRef code(Py_CompileString(text.data(), "<string>", Py_file_input));
    if (!code)
        return nullptr;
    if (entries_.size() >= MAX_ENTRIES)
        entries_.clear();
    PyObject* borrowed = code.Get();
    entries_.emplace(std::string(text), std::move(code));
    return borrowed;
}
