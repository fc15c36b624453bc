#pragma once

#include "Core/String.h"

/// The base of every engine service. The engine owns its systems: it initialises each one when
/// it is added, updates them every frame in the order added and deletes them at shutdown.
class System
{
public:
    virtual ~System();
    /// Called when the system is added, before it joins the list: it may use the systems
    /// added before it. The name is still empty here.
    virtual void Initialize() {}
    /// Called once for every system, in list order, when the main loop starts.
    virtual void PostInitialize() {}
    /// Called at shutdown in reverse list order, before any system is deleted.
    virtual void Uninitialize() {}
    /// dt in seconds since the previous frame.
    virtual void Update(double dt) = 0;

    /// "class " followed by the class name, set when the system is added.
    const String& GetName() const { return name_; }

private:
    friend class CoreEngine;
    String name_;
};
