#pragma once

#include "Core/HashMap.h"
#include "Core/String.h"
#include "Core/System.h"

namespace Containers { class Any; }
class GameState;

/// Payload of message 1: a new state (ownership passes to the manager) and its name (owned by
/// the sender, valid only while the message is delivered).
struct NewStateMsgData
{
    GameState* state = nullptr;
    const char* name = nullptr;
};

/// The system that owns every registered game state, updates the current one and switches to a
/// requested one at its own point of the frame.
class GameStateManager : public System
{
public:
    /// Silences every sound channel; called at each switch, between the old state's Unload and
    /// the new state's Load.
    using StopAllSoundsFn = void (*)();

    GameStateManager();
    /// Deletes every registered state without calling any of its operations.
    ~GameStateManager() override;

    /// The current state's Uninitialize, then its Unload.
    void Uninitialize() override;
    /// Switches when a request is pending, otherwise updates the current state.
    void Update(double dt) override;

    /// Takes ownership of `state`; a name already registered keeps its state and the new one is
    /// deleted.
    void AddState(GameState* state, const char* name);
    /// Requests the switch to the state registered under `name`; an unknown name changes nothing.
    void SetState(const char* name);
    /// The current state's Uninitialize, then Initialize, at once; nothing when none is current,
    /// nor while a switch, a restart or the shutdown is running state code (it would never end).
    void RestartState();
    /// The current state's name, or null when no state is current.
    const char* GetCurrentState() const;

    static void Msg_NewState(Containers::Any data);
    /// The sound system installs its stop-everything call here; null means no sound to stop.
    static void SetStopAllSounds(StopAllSoundsFn stopAll);

    GameState* GetCurrent() const { return current_; }
    GameState* FindState(const char* name) const;

private:
    GameState* current_ = nullptr;
    GameState* previous_ = nullptr;
    GameState* next_ = nullptr;
    HashMap<String, GameState*> states_;
    // Set while a switch or a restart runs state code; a restart asked for then is ignored.
    bool busy_ = false;
};

/// The game-state manager, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern GameStateManager* g_GameStateManager;
