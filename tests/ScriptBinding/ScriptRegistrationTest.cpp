// Every script function the engine registers, in registration order, with its parameter and result
// letters: what scripts may call and how their arguments and results are converted. A registration
// line that changes a signature, or a function that goes missing, shows here.
#include "ScriptBinding/ScriptRegistration.h"

#include "Core/ConfigFile.h"
#include "Graphics/Graphics.h"
#include "Input/InputTestEngine.h"
#include "Scripting/CFunctionBase.h"
#include "Scripting/PythonModule.h"
#include "Scripting/PythonSystem.h"
#include "Sound/RecordingAudioDevice.h"
#include "Sound/SoundSystem.h"
#include "Support/LogCapture.h"
#include "UI/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct Registered
{
    std::string module;
    std::string function;
    std::string parameters;
    char result;

    bool operator==(const Registered&) const = default;
};

void PrintTo(const Registered& row, std::ostream* out)
{
    *out << row.module << "." << row.function << "(" << row.parameters << ") -> " << row.result;
}

// clang-format off
const char* const MODULES[] = {
    "Config", "Cursor", "Debug", "Engine", "Game", "GameObject", "GameState", "Graphics", "Keyboard", "Kinect",
    "Mouse", "Physics", "Sound", "UI", "Window", "Camera", "Light", "DirectionalLight", "VisibleComponent",
    "VisibleShield", "Sprite", "TwoPointTransform"};
// clang-format on

const Registered EXPECTED[] = {
    {"Config", "GetDataAsBool", "ss", 'b'},
    {"Config", "GetDataAsCString", "ss", 's'},
    {"Config", "GetDataAsFloat", "ss", 'f'},
    {"Config", "GetDataAsInt", "ss", 'i'},
    {"Config", "Save", "", 'v'},
    {"Config", "SetDataAsBool", "ssb", 'v'},
    {"Config", "SetDataAsCString", "sss", 'v'},
    {"Config", "SetDataAsFloat", "ssf", 'v'},
    {"Config", "SetDataAsInt", "ssi", 'v'},
    {"Cursor", "IsClicked", "", 'b'},
    {"Cursor", "GetScreenX", "", 'f'},
    {"Cursor", "GetScreenY", "", 'f'},
    {"Debug", "Break", "", 'v'},
    {"Debug", "MessageBox", "s", 'v'},
    {"Debug", "OutputBreak", "s", 'v'},
    {"Debug", "Print", "s", 'v'},
    {"Engine", "GetSystemTime", "s", 'i'},
    {"Engine", "GetTime", "", 'i'},
    {"Engine", "IsPaused", "", 'b'},
    {"Engine", "Pause", "b", 'v'},
    {"Engine", "Quit", "", 'v'},
    {"GameObject", "CreateGameObject", "s", 'i'},
    {"GameObject", "CreateGameObjectPy", "s", 'p'},
    {"GameObject", "DeleteAllObjects", "", 'v'},
    {"GameObject", "DeleteGameObject", "i", 'v'},
    {"GameObject", "Exists", "i", 'b'},
    {"GameObject", "GetIDList", "i", 'p'},
    {"GameObject", "GetName", "i", 's'},
    {"GameObject", "GetPositionX", "i", 'f'},
    {"GameObject", "GetPositionY", "i", 'f'},
    {"GameObject", "GetPositionZ", "i", 'f'},
    {"GameObject", "GetRotationX", "i", 'f'},
    {"GameObject", "GetRotationY", "i", 'f'},
    {"GameObject", "GetRotationZ", "i", 'f'},
    {"GameObject", "GetScaleX", "i", 'f'},
    {"GameObject", "GetScaleY", "i", 'f'},
    {"GameObject", "GetScaleZ", "i", 'f'},
    {"GameObject", "GetPyObject", "i", 'p'},
    {"GameObject", "SetHealth", "if", 'v'},
    {"GameObject", "SetPosition", "ifff", 'v'},
    {"GameObject", "SetPositionX", "if", 'v'},
    {"GameObject", "SetPositionY", "if", 'v'},
    {"GameObject", "SetPositionZ", "if", 'v'},
    {"GameObject", "SetRotation", "ifff", 'v'},
    {"GameObject", "SetRotationX", "if", 'v'},
    {"GameObject", "SetRotationY", "if", 'v'},
    {"GameObject", "SetRotationZ", "if", 'v'},
    {"GameObject", "SetScale", "ifff", 'v'},
    {"GameState", "CreatePyState", "ss", 'v'},
    {"GameState", "RestartState", "", 'v'},
    {"GameState", "SetState", "s", 'v'},
    {"GameState", "GetCurrentState", "", 's'},
    {"Graphics", "DrawDebugCircle", "fffffff", 'v'},
    {"Graphics", "DrawDebugLine", "fffffffff", 'v'},
    {"Graphics", "DrawScreenText", "sfffff", 'v'},
    {"Graphics", "DrawWorldText", "sfffff", 'v'},
    {"Graphics", "SetDiffuseTexture", "is", 'b'},
    {"Graphics", "SetResolution", "ib", 'v'},
    {"Graphics", "ToggleBlur", "", 'v'},
    {"Graphics", "ToggleDebugDraw", "", 'v'},
    {"Graphics", "ToggleSkyBox", "", 'v'},
    {"Graphics", "SetAlpha", "if", 'v'},
    {"Graphics", "GetAlpha", "i", 'f'},
    {"Graphics", "SetHint", "s", 'v'},
    {"Graphics", "SetHintAdvanced", "sffccc", 'v'},
    {"Graphics", "RemoveHint", "", 'v'},
    {"Graphics", "ReloadShaders", "", 'v'},
    {"Keyboard", "IsPressed", "i", 'b'},
    {"Keyboard", "IsReleased", "i", 'b'},
    {"Keyboard", "IsTriggered", "i", 'b'},
    {"Kinect", "GetPause", "", 'b'},
    {"Kinect", "GetScreenX", "", 'f'},
    {"Kinect", "GetScreenY", "", 'f'},
    {"Kinect", "GetX", "ii", 'f'},
    {"Kinect", "GetY", "ii", 'f'},
    {"Kinect", "GetZ", "ii", 'f'},
    {"Kinect", "GetVel", "iii", 'f'},
    {"Kinect", "DrawDebugSkeleton", "", 'v'},
    {"Kinect", "IsPlayer1", "", 'b'},
    {"Kinect", "IsPlayer2", "", 'b'},
    {"Kinect", "IsKinected", "", 'b'},
    {"Kinect", "IsPressed", "i", 'b'},
    {"Kinect", "IsReleased", "i", 'b'},
    {"Kinect", "IsTriggered", "i", 'b'},
    {"Kinect", "HandsUp", "", 'b'},
    {"Mouse", "GetX", "", 'f'},
    {"Mouse", "GetY", "", 'f'},
    {"Mouse", "GetWorldX", "", 'f'},
    {"Mouse", "GetWorldY", "", 'f'},
    {"Mouse", "GetWorldZ", "", 'f'},
    {"Mouse", "SetPosition", "ff", 'v'},
    {"Mouse", "IsPressed", "i", 'b'},
    {"Mouse", "IsReleased", "i", 'b'},
    {"Mouse", "IsTriggered", "i", 'b'},
    {"Mouse", "ToggleMouseWindowSnap", "", 'v'},
    {"Physics", "GetNumberOfObjects", "", 'i'},
    {"Physics", "GetVelocityX", "i", 'f'},
    {"Physics", "GetVelocityZ", "i", 'f'},
    {"Physics", "GetViewRadius", "i", 'f'},
    {"Physics", "GetCollisionRadius", "i", 'f'},
    {"Physics", "IsColliding", "ii", 'b'},
    {"Physics", "IsCollidingWithType", "ii", 'i'},
    {"Physics", "ObjectCollidingAtPoint", "fff", 'i'},
    {"Physics", "IsInView", "ii", 'b'},
    {"Physics", "ObjectCanSee", "ii", 'i'},
    {"Physics", "SetVelocity", "iff", 'v'},
    {"Physics", "SetViewRadius", "if", 'v'},
    {"Physics", "SetCollisionRadius", "if", 'v'},
    {"Physics", "IsCollidingWithTP", "ii", 'b'},
    {"Sound", "CrossFade", "d", 'v'},
    {"Sound", "IsMute", "", 'b'},
    {"Sound", "GetMusicVolume", "", 'f'},
    {"Sound", "GetSfxVolume", "", 'f'},
    {"Sound", "Mute", "b", 'v'},
    {"Sound", "Pause", "i", 'v'},
    {"Sound", "PauseAll", "", 'v'},
    {"Sound", "PlaySoundEffect", "s", 'i'},
    {"Sound", "PlaySoundEffect3D", "sfff", 'i'},
    {"Sound", "RestoreSettings", "", 'v'},
    {"Sound", "SaveSettings", "", 'v'},
    {"Sound", "SetBGMusic", "s", 'i'},
    {"Sound", "SetBGMusic2", "s", 'i'},
    {"Sound", "SetMusicVolume", "f", 'v'},
    {"Sound", "SetCrossFade", "f", 'v'},
    {"Sound", "SetSfxVolume", "f", 'v'},
    {"Sound", "Stop", "i", 'v'},
    {"Sound", "StopAll", "", 'v'},
    {"Sound", "Unpause", "i", 'v'},
    {"Sound", "UnpauseAll", "", 'v'},
    {"Sound", "ChannelActive", "i", 'b'},
    {"Sound", "SetPauseVolume", "f", 'v'},
    {"UI", "AddInterface", "s", 'i'},
    {"UI", "ClearObjectEffects", "ii", 'v'},
    {"UI", "ClearInterfaceEffects", "i", 'v'},
    {"UI", "GetInterfaceID", "s", 'i'},
    {"UI", "GetUIObjectID", "is", 'i'},
    {"UI", "GetUIObjectSelected", "ii", 'b'},
    {"UI", "PushTopInterface", "i", 'v'},
    {"UI", "PopTopInterface", "", 'v'},
    {"UI", "SetTopInterface", "i", 'v'},
    {"UI", "SetUIObjectDown", "iii", 'v'},
    {"UI", "SetUIObjectLeft", "iii", 'v'},
    {"UI", "SetUIObjectRight", "iii", 'v'},
    {"UI", "SetUIObjectUp", "iii", 'v'},
    {"UI", "SetUIObjectPosition", "iiff", 'v'},
    {"UI", "SetUIObjectSelected", "iib", 'v'},
    {"UI", "SetUIObjectForceSelected", "iib", 'v'},
    {"UI", "UseObjectEffect", "siidd", 'v'},
    {"UI", "UseInterfaceEffect", "sidd", 'v'},
    {"Window", "GetCursorVisibility", "", 'b'},
    {"Window", "GetNumberOfResolutions", "", 'i'},
    {"Window", "GetResolution", "", 'i'},
    {"Window", "GetResolutionHeight", "i", 'i'},
    {"Window", "GetResolutionWidth", "i", 'i'},
    {"Window", "GetHeight", "", 'i'},
    {"Window", "GetWidth", "", 'i'},
    {"Window", "IsFullscreen", "", 'b'},
    {"Window", "SetCursorVisibility", "b", 'v'},
    {"Window", "SetResolution", "i", 'v'},
    {"Camera", "Move", "id", 'v'},
    {"Camera", "SetDirection", "fff", 'v'},
    {"Camera", "SetPosition", "fff", 'v'},
    {"Camera", "GetPositionX", "", 'f'},
    {"Camera", "GetPositionY", "", 'f'},
    {"Camera", "GetPositionZ", "", 'f'},
    {"Camera", "GetLeftEdge", "", 'f'},
    {"Camera", "GetRightEdge", "", 'f'},
    {"Camera", "GetTopEdge", "", 'f'},
    {"Camera", "GetBottomEdge", "", 'f'},
    {"Camera", "InterpolateCamPos", "ffff", 'v'},
    {"Light", "GetColorR", "i", 'f'},
    {"Light", "GetColorG", "i", 'f'},
    {"Light", "GetColorB", "i", 'f'},
    {"Light", "GetOffsetX", "i", 'f'},
    {"Light", "GetOffsetY", "i", 'f'},
    {"Light", "GetOffsetZ", "i", 'f'},
    {"Light", "SetColor", "ifff", 'v'},
    {"Light", "SetMax", "if", 'v'},
    {"Light", "SetMin", "if", 'v'},
    {"Light", "InterpolateTo", "ifffd", 'v'},
    {"Light", "GetMax", "i", 'f'},
    {"Light", "GetMin", "i", 'f'},
    {"Light", "SetOffset", "ifff", 'v'},
    {"DirectionalLight", "GetColorR", "i", 'f'},
    {"DirectionalLight", "GetColorG", "i", 'f'},
    {"DirectionalLight", "GetColorB", "i", 'f'},
    {"DirectionalLight", "SetColor", "ifff", 'v'},
    {"DirectionalLight", "GetDirectionX", "i", 'f'},
    {"DirectionalLight", "GetDirectionY", "i", 'f'},
    {"DirectionalLight", "GetDirectionZ", "i", 'f'},
    {"DirectionalLight", "SetDirection", "ifff", 'v'},
    {"DirectionalLight", "SetIntensity", "if", 'v'},
    {"DirectionalLight", "GetIntensity", "i", 'f'},
    {"DirectionalLight", "InterpolateIntensity", "ifd", 'v'},
    {"VisibleComponent", "SetDynamicEmissiveColor", "ifff", 'v'},
    {"VisibleComponent", "SetSpecularColor", "ifff", 'v'},
    {"VisibleComponent", "GetSpecularColor", "i", 'v'},
    {"VisibleComponent", "InterpolateTo", "ifffd", 'v'},
    {"VisibleShield", "GetMaxOffset", "i", 'f'},
    {"VisibleShield", "SetMaxOffset", "if", 'v'},
    {"VisibleShield", "GetMinOffset", "i", 'f'},
    {"VisibleShield", "SetMinOffset", "if", 'v'},
    {"Sprite", "SetDynamicEmissiveColor", "ifff", 'v'},
    {"Sprite", "SetSpecularColor", "ifff", 'v'},
    {"Sprite", "GetSpecularColor", "i", 'v'},
    {"Sprite", "InterpolateTo", "ifffd", 'v'},
    {"Sprite", "SetAlpha", "if", 'v'},
    {"Sprite", "GetAlpha", "i", 'f'},
    {"Sprite", "SetSpriteDiffuse", "is", 'b'},
    {"Sprite", "GetDynamicDiffuseColor", "ii", 'f'},
    {"Sprite", "SetDynamicDiffuseColor", "ifff", 'v'},
    {"TwoPointTransform", "SetColor", "ifff", 'v'},
    {"TwoPointTransform", "SetPoint0", "ifff", 'v'},
    {"TwoPointTransform", "SetPoint1", "ifff", 'v'},
};

TEST(ScriptRegistrationTest, EveryFunctionKeepsItsLettersAndItsPlace)
{
    // The functions bound to the window, the input devices, the menus, the renderer and the sound
    // system are registered only when those exist.
    InputTestEngine input;
    ConfigFile settings;
    SoundSystem sound(
        settings, [] { return std::unique_ptr<AudioDevice>(std::make_unique<RecordingAudioDevice>()); }, "");
    std::unique_ptr<Graphics> graphics;
    {
        LogCapture quiet;
        graphics = std::make_unique<Graphics>();
        CreateUISystem(*graphics);
    }
    auto host = std::make_unique<PythonSystem>();
    RegisterScriptFunctions();

    std::vector<Registered> registered;
    for (const char* name : MODULES)
    {
        const PythonModule* record = host->GetModule(name);
        ASSERT_NE(record, nullptr) << name;
        for (const PyMethodDef& method : record->GetMethods())
        {
            if (method.ml_name == nullptr)
                continue;
            const PythonFunctionBind::CFunctionBase* descriptor = record->GetFunction(method.ml_name);
            ASSERT_NE(descriptor, nullptr) << name << "." << method.ml_name;
            registered.push_back({name, method.ml_name, descriptor->GetParamTypes(), descriptor->GetReturnType()});
        }
    }
    // Row by row, so a failure names the function rather than printing two long lists.
    const size_t expected = std::size(EXPECTED);
    for (size_t i = 0; i < std::min(registered.size(), expected); ++i)
        ASSERT_EQ(registered[i], EXPECTED[i]) << "row " << i;
    EXPECT_EQ(registered.size(), expected);
}

} // namespace
