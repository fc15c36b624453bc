#pragma once

/// A loaded resource (mesh, texture), owned by the resource manager.
class Resource
{
public:
    /// Gives back the device objects the resource holds; called once at shutdown, before
    /// the resource is deleted and while the device still exists.
    virtual void Release() {}
    virtual ~Resource() = default;
};
