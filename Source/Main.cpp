// The entry point: builds the engine in its fixed start-up order, runs the main loop and tears
// the engine down. Adding a system initialises it at once, so this order is also the order in
// which systems may use one another during start-up, and their update order every frame.
#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Graphics/CylinderLight.h"
#include "Graphics/DebugDraw.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/Graphics.h"
#include "Graphics/HealthBar.h"
#include "Graphics/PointLight.h"
#include "Graphics/Sprite.h"
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"
#include "Input/InputSystem.h"
#include "Input/Kinect.h"
#include "Input/WindowSystem.h"
#include "Objects/GameStateManager.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/TwoPointTransform.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsSystem.h"
#include "Physics/TwoPointCollider.h"
#include "Platform/Display.h"
#include "Platform/Process.h"
#include "Platform/VideoSession.h"
#include "ScriptBinding/ScriptModuleConstants.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Scripting/PyGOComponent.h"
#include "Scripting/PythonSystem.h"
#include "Sound/SoundSystem.h"
#include "UI/KinectSelectingObject.h"
#include "UI/UISystem.h"

#include <filesystem>
#include <system_error>

namespace
{

// Started elsewhere, every loader would report its own missing file and no line would say why.
void ReportMissingAssetsFolder()
{
    std::error_code error;
    if (std::filesystem::is_directory("Assets", error))
        return;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    LogLine("ERROR: Could not find the folder Assets/ in the working directory %s: run the game from the folder "
            "that holds Assets/ (as tools/run.sh does)",
            error ? "(unknown)" : folder.c_str());
}

} // namespace

int main()
{
    // Before anything else: Ctrl+C and SIGTERM end the game like its close box from here on.
    InstallStopSignals();
    // Every data path is relative to the working folder; without Assets/ nothing after this can say why.
    ReportMissingAssetsFolder();

    // Step 1: the engine, with the settings (loaded when the file exists), the message
    // dispatcher and the resource manager.
    CoreEngine* engine = new CoreEngine();

    // Step 2: the tutorial is shown until the game records otherwise.
    engine->GetConfig().AddDataAsBool("Game", "Tutorial", true);

    // Step 3: the desktop's current size is the default window size. One start of SDL's video serves
    // this query and the window until the end.
    const VideoSession video("QuillfenClass");
    const DisplayMode desktop = GetDesktopDisplayMode();

    // Step 4: the window; the game starts with the system cursor hidden.
    WindowSystem* windowSystem = new WindowSystem("Glowmoth", "QuillfenClass", desktop.width, desktop.height);
    engine->AddSystem(windowSystem);
    if (!windowSystem->HasWindow())
    {
        // No display: the reason is on stderr already; nothing can run without the window.
        engine->Shutdown();
        delete engine;
        return EXIT_STATUS_START_UP_FAILED;
    }
    windowSystem->SetCursorVisibility(false);

    // Step 5: raw keyboard and mouse input.
    engine->AddSystem(new InputSystem());

    // Step 6: the sound system; its constructor adds the sound defaults to the settings, and a
    // machine without sound output ends the start-up here.
    engine->AddSystem(new SoundSystem());
    // A game-state switch silences every channel; wired here so that Sound needs nothing of Objects.
    GameStateManager::SetStopAllSounds(&StopEverySound);

    // Step 7: the object manager, with its object factory. Not added yet: the factory's
    // component prototypes must be registered first.
    ObjectManager* objectManager = new ObjectManager();

    // Step 8: one prototype per component type name, before any archetype is read.
    objectManager->GetFactory().RegisterComponent("PythonObject", new PyGOComponent());
    objectManager->GetFactory().RegisterComponent("PhysicsObject", new PhysicsObject());
    objectManager->GetFactory().RegisterComponent("VisibleComponent", new VisibleComponent());
    objectManager->GetFactory().RegisterComponent("PointLight", new PointLight());
    objectManager->GetFactory().RegisterComponent("CylinderLight", new CylinderLight());
    objectManager->GetFactory().RegisterComponent("DirectionalLight", new DirectionalLight());
    objectManager->GetFactory().RegisterComponent("HealthBar", static_cast<GOComponent*>(new HealthBar()));
    objectManager->GetFactory().RegisterComponent("VisibleShield", new VisibleShield());
    objectManager->GetFactory().RegisterComponent("TwoPointTransform", new TwoPointTransform());
    objectManager->GetFactory().RegisterComponent("TwoPointCollider", new TwoPointCollider());
    objectManager->GetFactory().RegisterComponent("Sprite", new Sprite());

    // Step 9: adding it loads every archetype file, which clones the registered prototypes.
    engine->AddSystem(objectManager);

    // Step 10: the game-state manager; the scripts create and choose the states.
    engine->AddSystem(new GameStateManager());

    // Step 11: the physics system; its constructor publishes the pointer the components register through.
    engine->AddSystem(new PhysicsSystem());

    // Step 12: the renderer, on the window, holding the UI system; without a device nothing can be
    // drawn, and the reason is on stderr already.
    Graphics* graphics = new Graphics();
    CreateUISystem(*graphics);
    engine->AddSystem(graphics);
    if (graphics->GetPipeline() == nullptr)
    {
        engine->Shutdown();
        delete engine;
        return EXIT_STATUS_START_UP_FAILED;
    }

    // Step 13: the UI effect prototypes, into the UI system the renderer holds.
    RegisterUIEffects();
    // A completed hover on the top screen's loader is the Kinect's click, and its debug skeleton is
    // drawn as the renderer's debug lines; wired here so that Input needs nothing of UI or Graphics.
    if (g_Kinect != nullptr)
    {
        g_Kinect->SetSelectionSource(&ConsumeKinectSelection);
        g_Kinect->SetDebugLineWriter(&DrawDebugLineWhileDebugging);
    }

    // Step 14: the script host, holding the script modules' records. Not added yet.
    PythonSystem* pythonSystem = new PythonSystem();

    // Step 15: the script modules and their functions, before the interpreter starts.
    RegisterScriptFunctions();

    // Step 16: starts the interpreter, imports every script and runs the entry script's
    // Initialize; every other system can be used from there.
    engine->AddSystem(pythonSystem);

    // Step 17: the module constants and game variables, visible to scripts from the first frame.
    SetScriptModuleConstants();

    // Step 18: every default added so far is on disk from the first run on.
    engine->GetConfig().Save();

    // Step 19: the main loop, until a frame ends with the running flag cleared.
    engine->Run();

    // Step 20: resources released, systems uninitialised and deleted, last added first.
    engine->Shutdown();

    // Step 21: the engine goes last; settings are not saved again.
    delete engine;

    return 0;
}
