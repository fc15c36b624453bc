// The entry point: builds the engine in its fixed start-up order, runs the main loop and tears
// the engine down. Adding a system initialises it at once, so this order is also the order in
// which systems may use one another during start-up, and their update order every frame.
#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Input/InputSystem.h"
#include "Input/WindowSystem.h"
#include "Platform/Display.h"

int main()
{
    // Step 1: the engine, with the settings (loaded when the file exists), the message
    // dispatcher and the resource manager.
    CoreEngine* engine = new CoreEngine();

    // Step 2: the tutorial is shown until the game records otherwise.
    engine->GetConfig().AddDataAsBool("Game", "Tutorial", true);

    // Step 3: the desktop's current size is the default window size.
    const DisplayMode desktop = GetDesktopDisplayMode();

    // Step 4: the window; the game starts with the system cursor hidden.
    WindowSystem* windowSystem = new WindowSystem("Glowmoth", "QuillfenClass", desktop.width, desktop.height);
    engine->AddSystem(windowSystem);
    if (!windowSystem->HasWindow())
    {
        // No display: the reason is on stderr already; nothing can run without the window.
        engine->Shutdown();
        delete engine;
        return 1;
    }
    windowSystem->SetCursorVisibility(false);

    // Step 5: raw keyboard and mouse input.
    engine->AddSystem(new InputSystem());

    // Step 18: every default added so far is on disk from the first run on.
    engine->GetConfig().Save();

    // Step 19: the main loop, until a frame ends with the running flag cleared.
    engine->Run();

    // Step 20: resources released, systems uninitialised and deleted, last added first.
    engine->Shutdown();

    // Step 21: the engine goes last; settings are not saved again.
    delete engine;

    // Step 22
    return 0;
}
