/*
 * Forwards each state operation to a script function by name; Update passes the time step itself,
 * the others share Call, and without a script host nothing happens.
 */
#include "Scripting/PyGameState.h"

#include "Scripting/PythonSystem.h"

PyGameState::PyGameState(const char* script) : script_(SafeCStr(script)) {}

void PyGameState::Update(double dt)
{
    if (g_PythonSystem != nullptr)
        g_PythonSystem->CallFunction(script_, "Update", dt);
}

void PyGameState::Load()
{
    Call("Load");
}

void PyGameState::Unload()
{
    Call("Unload");
}

void PyGameState::Initialize()
{
    Call("Initialize");
}

void PyGameState::Uninitialize()
{
    Call("Uninitialize");
}

void PyGameState::Call(const char* function)
{
    if (g_PythonSystem != nullptr)
        g_PythonSystem->CallFunction(script_, function);
}
