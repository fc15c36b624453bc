#pragma once

#include "Core/String.h"

// System pointers. The engine, each system, and the parts one system alone makes but others reach (the
// input system's mouse and Kinect, the renderer's UI system, the object manager's factory) have one
// global each, g_ and the name, declared under the class. One rule says who checks one:
//  - Its constructor sets it and its destructor clears it; nothing else writes it. g_Engine is set
//    before the first system is made and cleared after the last one is deleted.
//  - A system, and each of those parts, uses g_Engine unchecked: a test that builds one makes an engine
//    first. It takes a peer added before it once, in Initialize, and keeps it; a unit test may add a
//    system alone, which then runs on without that peer as its header says.
//  - Script registration takes the systems once too: a system's member function is bound to the
//    system it finds then, and nothing looks that system up again at the call.
//  - All other code may live without the system it uses: components, UI objects, game states, message
//    callbacks, free script functions and the renderer's helpers are built alone by unit tests, and at
//    shutdown systems are deleted last added first while objects of earlier ones still run. Such code
//    checks the pointer where it uses it, and then does nothing or gives its documented default.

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
