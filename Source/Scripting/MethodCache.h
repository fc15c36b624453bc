#pragma once

#include "Scripting/PyObjectRef.h"

#include <cstddef>

/// What one call site learnt about the method its script object's type gives under one name, so the
/// next calls skip the attribute lookup: it holds while the type is unchanged (its version tag, which
/// any change to the type or a base resets) and the object has no attribute of that name of its own.
/// Filled and checked by the script host only; an empty cache takes the plain lookup.
class MethodCache
{
private:
    friend class PythonSystem;

    const void* type_ = nullptr;  ///< compared only
    unsigned int versionTag_ = 0; ///< 0: nothing cached
    /// Borrowed: the type's dictionaries hold it while the version tag stands.
    PyObject* function_ = nullptr;
    /// The attribute names the type's objects share, when the object keeps its attributes there,
    /// and how many there were: a name is only ever added.
    const void* sharedKeys_ = nullptr;
    std::ptrdiff_t sharedKeyCount_ = 0;
};
