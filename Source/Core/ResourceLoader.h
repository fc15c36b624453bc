#pragma once

#include "Core/String.h"

class Resource;

/// Makes resources of one kind from files. The resource manager keeps a clone per folder.
class ResourceLoader
{
public:
    virtual ~ResourceLoader() = default;
    /// A new resource from the file at path (folder text and file name); name is the file name
    /// alone. The caller takes ownership; null when the file cannot be made into a resource.
    virtual Resource* Load(const String& path, const String& name) = 0;
    /// A new loader of the same kind with the same settings; the caller takes ownership.
    virtual ResourceLoader* Clone() const = 0;
    virtual String GetName() const = 0;
};
