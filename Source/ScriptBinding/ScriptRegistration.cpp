#include "ScriptBinding/ScriptRegistration.h"

#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Core/DebugOutput.h"
#include "Graphics/CylinderLight.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/Graphics.h"
#include "Graphics/HealthBar.h"
#include "Graphics/PointLight.h"
#include "Graphics/Sprite.h"
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"
#include "Input/Cursor.h"
#include "Input/InputSystem.h"
#include "Input/WindowSystem.h"
#include "Objects/GameStateManager.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/TwoPointTransform.h"
#include "Physics/PhysicsSystem.h"
#include "Platform/Clock.h"
#include "Platform/Debugger.h"
#include "ScriptBinding/ComponentFunction.h"
#include "ScriptBinding/ScriptEntryPoint.h"
#include "ScriptBinding/ScriptObjectFunctions.h"
#include "Sound/SoundSystem.h"
#include "UI/UISystem.h"

namespace
{

/// The module object of an engine module from its record's definition; the interpreter calls this
/// through the module's PyInit_ function when the script host imports it.
PyObject* CreateEngineModule(const char* name)
{
    // Looks the record up again by name because an init function takes no arguments and so cannot
    // be handed its record.
    PythonModule* record = g_PythonSystem != nullptr ? g_PythonSystem->GetModule(name) : nullptr;
    if (record == nullptr)
    {
        // An init function that returns null must leave a Python error set; this one makes the
        // script's import statement fail with the module's name in the message.
        PyErr_Format(PyExc_ImportError, "no engine module record for %s", name);
        return nullptr;
    }
    // The interpreter copies the function entries out of the definition's method table at this
    // moment, so a function added to the table afterwards would not show up in the module. The
    // second argument is the C API version the definition is meant for; Python warns when it
    // differs from its own.
    return PyModule_Create2(record->GetDefinition(), 1013);
}

} // namespace

// Exported by the executable; the script host hands each one to the interpreter's built-in module table.
extern "C" {
// Python's naming rule for init functions is PyInit_ plus the module name. Each one passes that
// same name as text, and it has to equal the name given to AddModule in RegisterScriptModules, or
// the record lookup fails and the import raises ImportError. A new module needs a function here
// and a line there.
PyObject* PyInit_Config() { return CreateEngineModule("Config"); }
PyObject* PyInit_Cursor() { return CreateEngineModule("Cursor"); }
PyObject* PyInit_Debug() { return CreateEngineModule("Debug"); }
PyObject* PyInit_Engine() { return CreateEngineModule("Engine"); }
PyObject* PyInit_Game() { return CreateEngineModule("Game"); }
PyObject* PyInit_GameObject() { return CreateEngineModule("GameObject"); }
PyObject* PyInit_GameState() { return CreateEngineModule("GameState"); }
PyObject* PyInit_Graphics() { return CreateEngineModule("Graphics"); }
PyObject* PyInit_Keyboard() { return CreateEngineModule("Keyboard"); }
PyObject* PyInit_Kinect() { return CreateEngineModule("Kinect"); }
PyObject* PyInit_Mouse() { return CreateEngineModule("Mouse"); }
PyObject* PyInit_Physics() { return CreateEngineModule("Physics"); }
PyObject* PyInit_Sound() { return CreateEngineModule("Sound"); }
PyObject* PyInit_UI() { return CreateEngineModule("UI"); }
PyObject* PyInit_Window() { return CreateEngineModule("Window"); }
PyObject* PyInit_Camera() { return CreateEngineModule("Camera"); }
PyObject* PyInit_Light() { return CreateEngineModule("Light"); }
PyObject* PyInit_DirectionalLight() { return CreateEngineModule("DirectionalLight"); }
PyObject* PyInit_VisibleComponent() { return CreateEngineModule("VisibleComponent"); }
PyObject* PyInit_VisibleShield() { return CreateEngineModule("VisibleShield"); }
PyObject* PyInit_Sprite() { return CreateEngineModule("Sprite"); }
PyObject* PyInit_TwoPointTransform() { return CreateEngineModule("TwoPointTransform"); }
}

// Pairs each module name with its init function, one line for each function above. Without a
// script host it does nothing, and RegisterScriptFunctions makes the same check again before it
// binds.
void RegisterScriptModules()
{
    if (g_PythonSystem == nullptr)
        return;
    // CPython accepts additions to its built-in module table only before it is initialized, so
    // these calls belong before the interpreter starts.
    PythonSystem& host = *g_PythonSystem;
    host.AddModule("Config", PyInit_Config);
    host.AddModule("Cursor", PyInit_Cursor);
    host.AddModule("Debug", PyInit_Debug);
    host.AddModule("Engine", PyInit_Engine);
    // Game gets no functions below. It is still added because SetScriptModuleConstants finds it by
    // name and stores the shared game variables in it; without this record that step would be
    // skipped.
    host.AddModule("Game", PyInit_Game);
    host.AddModule("GameObject", PyInit_GameObject);
    host.AddModule("GameState", PyInit_GameState);
    host.AddModule("Graphics", PyInit_Graphics);
    host.AddModule("Keyboard", PyInit_Keyboard);
    host.AddModule("Kinect", PyInit_Kinect);
    host.AddModule("Mouse", PyInit_Mouse);
    host.AddModule("Physics", PyInit_Physics);
    host.AddModule("Sound", PyInit_Sound);
    host.AddModule("UI", PyInit_UI);
    host.AddModule("Window", PyInit_Window);
    // The modules from here on work on parts of other subsystems or on single components. They are
    // separate modules rather than more names in Graphics, which lets several of them use the same
    // function name.
    host.AddModule("Camera", PyInit_Camera);
    host.AddModule("Light", PyInit_Light);
    host.AddModule("DirectionalLight", PyInit_DirectionalLight);
    host.AddModule("VisibleComponent", PyInit_VisibleComponent);
    host.AddModule("VisibleShield", PyInit_VisibleShield);
    host.AddModule("Sprite", PyInit_Sprite);
    host.AddModule("TwoPointTransform", PyInit_TwoPointTransform);
}

// One line per script function, in the order scripts list them within each module. A subsystem that
// comes later adds its lines at its module's place below.
void RegisterScriptFunctions()
{
    RegisterScriptModules();
    if (g_PythonSystem == nullptr)
        return;
    CoreEngine* engine = g_Engine;
    ConfigFile* config = engine != nullptr ? &engine->GetConfig() : nullptr;
    ObjectManager* objects = g_ObjectManager;
    ObjectFactory* factory = objects != nullptr ? &objects->GetFactory() : nullptr;
    GameStateManager* states = g_GameStateManager;

    BindScriptFunction<"Config", "GetDataAsBool">(&ConfigFile::GetDataAsBool, config);
    BindScriptFunction<"Config", "GetDataAsCString">(&ConfigFile::GetDataAsCString, config);
    BindScriptFunction<"Config", "GetDataAsFloat">(&ConfigFile::GetDataAsFloat, config);
    BindScriptFunction<"Config", "GetDataAsInt">(&ConfigFile::GetDataAsInt, config);
    BindScriptFunction<"Config", "Save">(&ConfigFile::Save, config);
    BindScriptFunction<"Config", "SetDataAsBool">(&ConfigFile::SetDataAsBool, config);
    BindScriptFunction<"Config", "SetDataAsCString">(&ConfigFile::SetDataAsCString, config);
    BindScriptFunction<"Config", "SetDataAsFloat">(&ConfigFile::SetDataAsFloat, config);
    BindScriptFunction<"Config", "SetDataAsInt">(&ConfigFile::SetDataAsInt, config);

    BindScriptFunction<"Cursor", "IsClicked">(&CursorIsClicked);
    BindScriptFunction<"Cursor", "GetScreenX">(&CursorGetScreenX);
    BindScriptFunction<"Cursor", "GetScreenY">(&CursorGetScreenY);

    BindScriptFunction<"Debug", "Break">(&DebugBreakIfAttached);
    BindScriptFunction<"Debug", "MessageBox">(&DebugMessageBox);
    BindScriptFunction<"Debug", "OutputBreak">(&DebugOutputBreak);
    BindScriptFunction<"Debug", "Print">(&DebugPrint);

    BindScriptFunction<"Engine", "GetSystemTime">(&CoreEngine::GetSystemTime, engine);
    BindScriptFunction<"Engine", "GetTime">(&TimeGetTime);
    BindScriptFunction<"Engine", "IsPaused">(&CoreEngine::IsPaused, engine);
    BindScriptFunction<"Engine", "Pause">(&CoreEngine::Pause, engine);
    BindScriptFunction<"Engine", "Quit">(&CoreEngine::Quit, engine);

    BindScriptFunction<"GameObject", "CreateGameObject">(&ObjectFactory::CreateGameObject, factory);
    BindScriptFunction<"GameObject", "CreateGameObjectPy">(&GameObjectCreateGameObjectPy);
    BindScriptFunction<"GameObject", "DeleteAllObjects">(&ObjectManager::DeleteAllObjects, objects);
    BindScriptFunction<"GameObject", "DeleteGameObject">(&GameObjectDeleteGameObject);
    BindScriptFunction<"GameObject", "Exists">(&ObjectManager::Exists, objects);
    BindScriptFunction<"GameObject", "GetIDList">(&GameObjectGetIDList);
    BindScriptFunction<"GameObject", "GetName">(&ObjectManager::GetName, objects);
    BindScriptFunction<"GameObject", "GetPositionX">(&ObjectManager::GetPositionX, objects);
    BindScriptFunction<"GameObject", "GetPositionY">(&ObjectManager::GetPositionY, objects);
    BindScriptFunction<"GameObject", "GetPositionZ">(&ObjectManager::GetPositionZ, objects);
    BindScriptFunction<"GameObject", "GetRotationX">(&ObjectManager::GetRotationX, objects);
    BindScriptFunction<"GameObject", "GetRotationY">(&ObjectManager::GetRotationY, objects);
    BindScriptFunction<"GameObject", "GetRotationZ">(&ObjectManager::GetRotationZ, objects);
    BindScriptFunction<"GameObject", "GetScaleX">(&ObjectManager::GetScaleX, objects);
    BindScriptFunction<"GameObject", "GetScaleY">(&ObjectManager::GetScaleY, objects);
    BindScriptFunction<"GameObject", "GetScaleZ">(&ObjectManager::GetScaleZ, objects);
    BindScriptFunction<"GameObject", "GetPyObject">(&GameObjectGetPyObject);
    BindScriptFunction<"GameObject", "SetHealth">(&GameObjectSetHealth);
    BindScriptFunction<"GameObject", "SetPosition">(&ObjectManager::SetPosition, objects);
    BindScriptFunction<"GameObject", "SetPositionX">(&ObjectManager::SetPositionX, objects);
    BindScriptFunction<"GameObject", "SetPositionY">(&ObjectManager::SetPositionY, objects);
    BindScriptFunction<"GameObject", "SetPositionZ">(&ObjectManager::SetPositionZ, objects);
    BindScriptFunction<"GameObject", "SetRotation">(&ObjectManager::SetRotation, objects);
    BindScriptFunction<"GameObject", "SetRotationX">(&ObjectManager::SetRotationX, objects);
    BindScriptFunction<"GameObject", "SetRotationY">(&ObjectManager::SetRotationY, objects);
    BindScriptFunction<"GameObject", "SetRotationZ">(&ObjectManager::SetRotationZ, objects);
    BindScriptFunction<"GameObject", "SetScale">(&ObjectManager::SetScale, objects);

    BindScriptFunction<"GameState", "CreatePyState">(&GameStateCreatePyState);
    BindScriptFunction<"GameState", "RestartState">(&GameStateManager::RestartState, states);
    BindScriptFunction<"GameState", "SetState">(&GameStateManager::SetState, states);
    BindScriptFunction<"GameState", "GetCurrentState">(&GameStateManager::GetCurrentState, states);

    Graphics* graphics = g_Graphics;
    BindScriptFunction<"Graphics", "DrawDebugCircle">(&GraphicsDrawDebugCircle);
    BindScriptFunction<"Graphics", "DrawDebugLine">(&GraphicsDrawDebugLine);
    BindScriptFunction<"Graphics", "DrawScreenText">(&GraphicsDrawScreenText);
    BindScriptFunction<"Graphics", "DrawWorldText">(&GraphicsDrawWorldText);
    BindComponentFunction<"Graphics", "SetDiffuseTexture", VisibleComponent, &VisibleComponent::SetDiffuseTexture>();
    BindScriptFunction<"Graphics", "SetResolution">(&GraphicsSetResolution);
    BindScriptFunction<"Graphics", "ToggleBlur">(&GraphicsToggleBlur);
    BindScriptFunction<"Graphics", "ToggleDebugDraw">(&GraphicsToggleDebugDraw);
    BindScriptFunction<"Graphics", "ToggleSkyBox">(&GraphicsToggleSkyBox);
    BindComponentFunction<"Graphics", "SetAlpha", VisibleComponent, &VisibleComponent::SetAlphaModifier>();
    BindComponentFunction<"Graphics", "GetAlpha", VisibleComponent, &VisibleComponent::GetAlphaModifier>();
    BindScriptFunction<"Graphics", "SetHint">(&Graphics::SetHint, graphics);
    BindScriptFunction<"Graphics", "SetHintAdvanced">(&Graphics::SetHintAdvanced, graphics);
    BindScriptFunction<"Graphics", "RemoveHint">(&Graphics::RemoveHint, graphics);
    if (graphics != nullptr)
        BindScriptFunction<"Graphics", "ReloadShaders">(&Graphics::ReloadShaders, graphics);
    BindComponentFunction<"VisibleComponent", "SetDynamicEmissiveColor", VisibleComponent,
                          &VisibleComponent::SetDynamicEmissiveColor>();
    BindComponentFunction<"VisibleComponent", "SetSpecularColor", VisibleComponent,
                          &VisibleComponent::SetSpecularColor>();
    BindComponentFunction<"VisibleComponent", "GetSpecularColor", VisibleComponent, &VisibleComponent::GetSpecularColor,
                          &MinusOnes>();
    BindComponentFunction<"VisibleComponent", "InterpolateTo", VisibleComponent, &VisibleComponent::InterpolateTo>();
    BindComponentFunction<"VisibleShield", "GetMaxOffset", VisibleShield, &VisibleShield::GetMaxOffset, &MinusOne>();
    BindComponentFunction<"VisibleShield", "SetMaxOffset", VisibleShield, &VisibleShield::SetMaxOffset>();
    BindComponentFunction<"VisibleShield", "GetMinOffset", VisibleShield, &VisibleShield::GetMinOffset, &MinusOne>();
    BindComponentFunction<"VisibleShield", "SetMinOffset", VisibleShield, &VisibleShield::SetMinOffset>();
    BindComponentFunction<"Sprite", "SetDynamicEmissiveColor", Sprite, &Sprite::SetDynamicEmissiveColor>();
    BindComponentFunction<"Sprite", "SetSpecularColor", Sprite, &Sprite::SetSpecularColor>();
    BindComponentFunction<"Sprite", "GetSpecularColor", Sprite, &Sprite::GetSpecularColor, &MinusOnes>();
    BindComponentFunction<"Sprite", "InterpolateTo", Sprite, &Sprite::InterpolateTo>();
    BindComponentFunction<"Sprite", "SetAlpha", Sprite, &Sprite::SetAlpha>();
    BindComponentFunction<"Sprite", "GetAlpha", Sprite, &Sprite::GetAlpha>();
    BindComponentFunction<"Sprite", "SetSpriteDiffuse", Sprite, &Sprite::SetDiffuseTexture>();
    BindComponentFunction<"Sprite", "GetDynamicDiffuseColor", Sprite, &VectorPartAt<&Sprite::GetDynamicDiffuseColor>>();
    BindComponentFunction<"Sprite", "SetDynamicDiffuseColor", Sprite, &Sprite::SetDynamicDiffuseColor>();
    Camera* camera = graphics != nullptr ? &graphics->GetCamera() : nullptr;
    BindScriptFunction<"Camera", "Move">(&Camera::Move, camera);
    BindScriptFunction<"Camera", "SetDirection">(&Camera::SetDirection, camera);
    BindScriptFunction<"Camera", "SetPosition">(&Camera::SetPosition, camera);
    BindScriptFunction<"Camera", "GetPositionX">(&Camera::GetPositionX, camera);
    BindScriptFunction<"Camera", "GetPositionY">(&Camera::GetPositionY, camera);
    BindScriptFunction<"Camera", "GetPositionZ">(&Camera::GetPositionZ, camera);
    BindScriptFunction<"Camera", "GetLeftEdge">(&Camera::GetLeftEdge, camera);
    BindScriptFunction<"Camera", "GetRightEdge">(&Camera::GetRightEdge, camera);
    BindScriptFunction<"Camera", "GetTopEdge">(&Camera::GetTopEdge, camera);
    BindScriptFunction<"Camera", "GetBottomEdge">(&Camera::GetBottomEdge, camera);
    BindScriptFunction<"Camera", "InterpolateCamPos">(&Camera::InterpolateCamPos, camera);
    // Keyboard and Mouse are members of the input system's devices; without it they stay absent.
    Keyboard* keyboard = g_InputSystem != nullptr ? &g_InputSystem->GetKeyboard() : nullptr;
    Mouse* mouse = g_InputSystem != nullptr ? &g_InputSystem->GetMouse() : nullptr;
    if (keyboard != nullptr)
    {
        BindScriptFunction<"Keyboard", "IsPressed">(&Keyboard::IsPressed, keyboard);
        BindScriptFunction<"Keyboard", "IsReleased">(&Keyboard::IsReleased, keyboard);
        BindScriptFunction<"Keyboard", "IsTriggered">(&Keyboard::IsTriggered, keyboard);
    }
    if (Kinect* kinect = g_InputSystem != nullptr ? &g_InputSystem->GetKinect() : nullptr)
    {
        BindScriptFunction<"Kinect", "GetPause">(&Kinect::GetPause, kinect);
        BindScriptFunction<"Kinect", "GetScreenX">(&Kinect::GetScreenX, kinect);
        BindScriptFunction<"Kinect", "GetScreenY">(&Kinect::GetScreenY, kinect);
        BindScriptFunction<"Kinect", "GetX">(&Kinect::GetX, kinect);
        BindScriptFunction<"Kinect", "GetY">(&Kinect::GetY, kinect);
        BindScriptFunction<"Kinect", "GetZ">(&Kinect::GetZ, kinect);
        BindScriptFunction<"Kinect", "GetVel">(&Kinect::GetVel, kinect);
        BindScriptFunction<"Kinect", "DrawDebugSkeleton">(&Kinect::DrawDebugSkeleton, kinect);
        BindScriptFunction<"Kinect", "IsPlayer1">(&Kinect::IsPlayer1, kinect);
        BindScriptFunction<"Kinect", "IsPlayer2">(&Kinect::IsPlayer2, kinect);
        BindScriptFunction<"Kinect", "IsKinected">(&Kinect::IsKinected, kinect);
        BindScriptFunction<"Kinect", "IsPressed">(&Kinect::IsPressed, kinect);
        BindScriptFunction<"Kinect", "IsReleased">(&Kinect::IsReleased, kinect);
        BindScriptFunction<"Kinect", "IsTriggered">(&Kinect::IsTriggered, kinect);
        BindScriptFunction<"Kinect", "HandsUp">(&Kinect::HandsUp, kinect);
    }
    if (mouse != nullptr)
    {
        BindScriptFunction<"Mouse", "GetX">(&Mouse::GetX, mouse);
        BindScriptFunction<"Mouse", "GetY">(&Mouse::GetY, mouse);
        BindScriptFunction<"Mouse", "GetWorldX">(&Mouse::GetWorldX, mouse);
        BindScriptFunction<"Mouse", "GetWorldY">(&Mouse::GetWorldY, mouse);
        BindScriptFunction<"Mouse", "GetWorldZ">(&Mouse::GetWorldZ, mouse);
        BindScriptFunction<"Mouse", "SetPosition">(&Mouse::SetPosition, mouse);
        BindScriptFunction<"Mouse", "IsPressed">(&Mouse::IsPressed, mouse);
        BindScriptFunction<"Mouse", "IsReleased">(&Mouse::IsReleased, mouse);
        BindScriptFunction<"Mouse", "IsTriggered">(&Mouse::IsTriggered, mouse);
    }
    BindScriptFunction<"Mouse", "ToggleMouseWindowSnap">(&MouseToggleMouseWindowSnap);
    PhysicsSystem* physics = g_PhysicsSystem;
    BindScriptFunction<"Physics", "GetNumberOfObjects">(&PhysicsSystem::GetNumberOfObjects, physics);
    BindScriptFunction<"Physics", "GetVelocityX">(&PhysicsSystem::GetVelocityX, physics);
    BindScriptFunction<"Physics", "GetVelocityZ">(&PhysicsSystem::GetVelocityZ, physics);
    BindScriptFunction<"Physics", "GetViewRadius">(&PhysicsSystem::GetViewRadius, physics);
    BindScriptFunction<"Physics", "GetCollisionRadius">(&PhysicsSystem::GetCollisionRadius, physics);
    BindScriptFunction<"Physics", "IsColliding">(&PhysicsSystem::IsColliding, physics);
    BindScriptFunction<"Physics", "IsCollidingWithType">(&PhysicsSystem::IsCollidingWithType, physics);
    BindScriptFunction<"Physics", "ObjectCollidingAtPoint">(&PhysicsSystem::ObjectCollidingAtPoint, physics);
    BindScriptFunction<"Physics", "IsInView">(&PhysicsSystem::IsInView, physics);
    BindScriptFunction<"Physics", "ObjectCanSee">(&PhysicsSystem::ObjectCanSee, physics);
    BindScriptFunction<"Physics", "SetVelocity">(&PhysicsSystem::SetVelocity, physics);
    BindScriptFunction<"Physics", "SetViewRadius">(&PhysicsSystem::SetViewRadius, physics);
    BindScriptFunction<"Physics", "SetCollisionRadius">(&PhysicsSystem::SetCollisionRadius, physics);
    BindScriptFunction<"Physics", "IsCollidingWithTP">(&PhysicsSystem::IsCollidingWithTP, physics);
    BindComponentFunction<"Light", "GetColorR", PointLight, &VectorPart<&PointLight::GetColor, &Vector3d::x>>();
    BindComponentFunction<"Light", "GetColorG", PointLight, &VectorPart<&PointLight::GetColor, &Vector3d::y>>();
    BindComponentFunction<"Light", "GetColorB", PointLight, &VectorPart<&PointLight::GetColor, &Vector3d::z>>();
    BindComponentFunction<"Light", "GetOffsetX", PointLight, &VectorPart<&PointLight::GetOffset, &Vector3d::x>>();
    BindComponentFunction<"Light", "GetOffsetY", PointLight, &VectorPart<&PointLight::GetOffset, &Vector3d::y>>();
    BindComponentFunction<"Light", "GetOffsetZ", PointLight, &VectorPart<&PointLight::GetOffset, &Vector3d::z>>();
    BindComponentFunction<"Light", "SetColor", PointLight, &PointLight::SetColor>();
    BindComponentFunction<"Light", "SetMax", PointLight, &PointLight::SetMax>();
    BindComponentFunction<"Light", "SetMin", PointLight, &PointLight::SetMin>();
    BindComponentFunction<"Light", "InterpolateTo", PointLight, &PointLight::InterpolateTo>();
    BindComponentFunction<"Light", "GetMax", PointLight, &PointLight::GetMax, &MinusOne>();
    BindComponentFunction<"Light", "GetMin", PointLight, &PointLight::GetMin, &MinusOne>();
    BindComponentFunction<"Light", "SetOffset", PointLight, &PointLight::SetOffset>();
    BindComponentFunction<"DirectionalLight", "GetColorR", DirectionalLight,
                          &VectorPart<&DirectionalLight::GetColor, &Vector3d::x>>();
    BindComponentFunction<"DirectionalLight", "GetColorG", DirectionalLight,
                          &VectorPart<&DirectionalLight::GetColor, &Vector3d::y>>();
    BindComponentFunction<"DirectionalLight", "GetColorB", DirectionalLight,
                          &VectorPart<&DirectionalLight::GetColor, &Vector3d::z>>();
    BindComponentFunction<"DirectionalLight", "SetColor", DirectionalLight, &DirectionalLight::SetColor>();
    BindComponentFunction<"DirectionalLight", "GetDirectionX", DirectionalLight,
                          &VectorPart<&DirectionalLight::GetDirection, &Vector3d::x>>();
    BindComponentFunction<"DirectionalLight", "GetDirectionY", DirectionalLight,
                          &VectorPart<&DirectionalLight::GetDirection, &Vector3d::y>>();
    BindComponentFunction<"DirectionalLight", "GetDirectionZ", DirectionalLight,
                          &VectorPart<&DirectionalLight::GetDirection, &Vector3d::z>>();
    BindComponentFunction<"DirectionalLight", "SetDirection", DirectionalLight, &DirectionalLight::SetDirection>();
    BindComponentFunction<"DirectionalLight", "SetIntensity", DirectionalLight, &DirectionalLight::SetIntensity>();
    BindComponentFunction<"DirectionalLight", "GetIntensity", DirectionalLight, &DirectionalLight::GetIntensity>();
    BindComponentFunction<"DirectionalLight", "InterpolateIntensity", DirectionalLight,
                          &DirectionalLight::InterpolateIntensity>();
    BindComponentFunction<"TwoPointTransform", "SetColor", CylinderLight, &CylinderLight::SetColor>();
    BindComponentFunction<"TwoPointTransform", "SetPoint0", TwoPointTransform, &TwoPointTransform::SetPoint0>();
    BindComponentFunction<"TwoPointTransform", "SetPoint1", TwoPointTransform, &TwoPointTransform::SetPoint1>();
    if (SoundSystem* sound = g_SoundSystem)
    {
        BindScriptFunction<"Sound", "CrossFade">(&SoundSystem::CrossFade, sound);
        BindScriptFunction<"Sound", "IsMute">(&SoundSystem::IsMute, sound);
        BindScriptFunction<"Sound", "GetMusicVolume">(&SoundSystem::GetMusicVolume, sound);
        BindScriptFunction<"Sound", "GetSfxVolume">(&SoundSystem::GetSfxVolume, sound);
        BindScriptFunction<"Sound", "Mute">(&SoundSystem::Mute, sound);
        BindScriptFunction<"Sound", "Pause">(&SoundSystem::Pause, sound);
        BindScriptFunction<"Sound", "PauseAll">(&SoundSystem::PauseAll, sound);
        BindScriptFunction<"Sound", "PlaySoundEffect">(&SoundSystem::PlaySoundEffect, sound);
        BindScriptFunction<"Sound", "PlaySoundEffect3D">(&SoundSystem::PlaySoundEffect3D, sound);
        BindScriptFunction<"Sound", "RestoreSettings">(&SoundSystem::RestoreSettings, sound);
        BindScriptFunction<"Sound", "SaveSettings">(&SoundSystem::SaveSettings, sound);
        BindScriptFunction<"Sound", "SetBGMusic">(&SoundSystem::SetBGMusic, sound);
        BindScriptFunction<"Sound", "SetBGMusic2">(&SoundSystem::SetBGMusic2, sound);
        BindScriptFunction<"Sound", "SetMusicVolume">(&SoundSystem::SetMusicVolume, sound);
        BindScriptFunction<"Sound", "SetCrossFade">(&SoundSystem::SetCrossFade, sound);
        BindScriptFunction<"Sound", "SetSfxVolume">(&SoundSystem::SetSfxVolume, sound);
        BindScriptFunction<"Sound", "Stop">(&SoundSystem::Stop, sound);
        BindScriptFunction<"Sound", "StopAll">(&SoundSystem::StopAll, sound);
        BindScriptFunction<"Sound", "Unpause">(&SoundSystem::Unpause, sound);
        BindScriptFunction<"Sound", "UnpauseAll">(&SoundSystem::UnpauseAll, sound);
        BindScriptFunction<"Sound", "ChannelActive">(&SoundSystem::ChannelActive, sound);
        BindScriptFunction<"Sound", "SetPauseVolume">(&SoundSystem::SetPauseVolume, sound);
    }

    if (UISystem* ui = g_UISystem)
    {
        BindScriptFunction<"UI", "AddInterface">(&UISystem::AddInterface, ui);
        BindScriptFunction<"UI", "ClearObjectEffects">(&UISystem::ClearObjectEffects, ui);
        BindScriptFunction<"UI", "ClearInterfaceEffects">(&UISystem::ClearInterfaceEffects, ui);
        BindScriptFunction<"UI", "GetInterfaceID">(&UISystem::GetInterfaceID, ui);
        BindScriptFunction<"UI", "GetUIObjectID">(&UISystem::GetUIObjectID, ui);
        BindScriptFunction<"UI", "GetUIObjectSelected">(&UISystem::GetUIObjectSelected, ui);
        BindScriptFunction<"UI", "PushTopInterface">(&UISystem::PushTopInterface, ui);
        BindScriptFunction<"UI", "PopTopInterface">(&UISystem::PopTopInterface, ui);
        BindScriptFunction<"UI", "SetTopInterface">(&UISystem::SetTopInterface, ui);
        BindScriptFunction<"UI", "SetUIObjectDown">(&UISystem::SetUIObjectDown, ui);
        BindScriptFunction<"UI", "SetUIObjectLeft">(&UISystem::SetUIObjectLeft, ui);
        BindScriptFunction<"UI", "SetUIObjectRight">(&UISystem::SetUIObjectRight, ui);
        BindScriptFunction<"UI", "SetUIObjectUp">(&UISystem::SetUIObjectUp, ui);
        BindScriptFunction<"UI", "SetUIObjectPosition">(&UISystem::SetUIObjectPosition, ui);
        BindScriptFunction<"UI", "SetUIObjectSelected">(&UISystem::SetUIObjectSelected, ui);
        BindScriptFunction<"UI", "SetUIObjectForceSelected">(&UISystem::SetUIObjectForceSelected, ui);
        BindScriptFunction<"UI", "UseObjectEffect">(&UISystem::UseObjectEffect, ui);
        BindScriptFunction<"UI", "UseInterfaceEffect">(&UISystem::UseInterfaceEffect, ui);
    }
    if (WindowSystem* window = g_WindowSystem)
    {
        BindScriptFunction<"Window", "GetCursorVisibility">(&WindowSystem::GetCursorVisibility, window);
        BindScriptFunction<"Window", "GetNumberOfResolutions">(&WindowSystem::GetNumberOfResolutions, window);
        BindScriptFunction<"Window", "GetResolution">(&WindowSystem::GetResolution, window);
        BindScriptFunction<"Window", "GetResolutionHeight">(&WindowSystem::GetResolutionHeight, window);
        BindScriptFunction<"Window", "GetResolutionWidth">(&WindowSystem::GetResolutionWidth, window);
        BindScriptFunction<"Window", "GetHeight">(&WindowSystem::GetHeight, window);
        BindScriptFunction<"Window", "GetWidth">(&WindowSystem::GetWidth, window);
        BindScriptFunction<"Window", "IsFullscreen">(&WindowSystem::IsFullscreen, window);
        BindScriptFunction<"Window", "SetCursorVisibility">(&WindowSystem::SetCursorVisibility, window);
        BindScriptFunction<"Window", "SetResolution">(&WindowSystem::SetResolution, window);
    }
}
