#pragma once

#include "Core/String.h"
#include "Objects/GameState.h"

/// A game state driven by one script: each operation calls the script's module-level function of
/// the same name ("Load", "Initialize", "Update", "Uninitialize", "Unload"). Every function is
/// optional and looked up at each call, so a script missing at creation time costs nothing.
class PyGameState : public GameState
{
public:
    /// `script` is the state script's file name with ".py" (copied).
    explicit PyGameState(const char* script);

    void Update(double dt) override;
    void Load() override;
    void Unload() override;
    void Initialize() override;
    void Uninitialize() override;

    const String& GetScript() const { return script_; }

private:
    void Call(const char* function);

    String script_;
};
