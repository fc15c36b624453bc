#pragma once

#include "Core/HashMap.h"
#include "Core/String.h"

#include <memory>
#include <vector>

class ConfigFile;
class MessageDispatcher;
class ResourceManager;
class System;

/// The root object: owns the settings, the message dispatcher, the resource manager and the
/// ordered list of systems, and runs the main loop. One exists, reachable through g_Engine
/// from its construction to its destruction. Main thread only.
class CoreEngine
{
public:
    /// Loads the settings file when it exists and sets g_Engine.
    CoreEngine();
    /// Deletes the resource manager, the dispatcher and the settings (nothing is saved) and
    /// clears g_Engine. Shutdown runs first when it has not been called.
    ~CoreEngine();
    CoreEngine(const CoreEngine&) = delete;
    CoreEngine& operator=(const CoreEngine&) = delete;

    /// Takes ownership. Initialises the system, names it "class " + its class name and
    /// appends it to the list; its update time reads -1 until its first frame.
    void AddSystem(System* system);
    /// PostInitialize of every system, then frames until one ends with the running flag clear.
    void Run();
    /// Releases every resource, then uninitialises and deletes the systems, last added first.
    void Shutdown();

    /// Ends the loop once the current frame, including its posted messages, is complete.
    /// Has no effect before the loop starts.
    void Quit();
    void Pause(bool paused);
    bool IsPaused() const { return paused_; }
    bool IsRunning() const { return running_; }
    /// The duration in whole milliseconds of the last Update of the system of that bare class
    /// name ("Graphics"); -1 before its first frame and for a name without an entry.
    int GetSystemTime(const char* name) const;

    ConfigFile& GetConfig() { return *settings_; }
    MessageDispatcher& GetDispatcher() { return *dispatcher_; }
    ResourceManager& GetResources() { return *resources_; }

private:
    std::unique_ptr<ConfigFile> settings_;
    std::unique_ptr<MessageDispatcher> dispatcher_;
    bool paused_ = false;
    std::unique_ptr<ResourceManager> resources_;
    bool running_ = false;
    std::vector<std::unique_ptr<System>> systems_;
    HashMap<String, int> systemTimes_;
};

/// The engine, set by its constructor and cleared by its destructor; never checked by a system (who checks it: Core/System.h).
extern CoreEngine* g_Engine;
