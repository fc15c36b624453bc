#pragma once

#include "Core/String.h"

/// A named game state; the game-state manager owns every registered state and drives it.
class GameState
{
public:
    GameState() = default;
    virtual ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    /// Once per frame while current, from the frame after the switch to it on. dt in seconds.
    virtual void Update(double dt) = 0;
    virtual void Load() {}
    virtual void Unload() {}
    virtual void Initialize() {}
    virtual void Uninitialize() {}
    /// Empty until the manager registers the state.
    virtual const String& GetName() const { return name_; }

    /// Called by the manager when it registers the state.
    void SetName(const char* name) { name_.Assign(name); }

protected:
    String name_;
};
