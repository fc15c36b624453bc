#pragma once
// What the UI tests share: a running script host in a scratch working folder with its own Assets/
// (a Vec3.py that records its arguments, textures that resolve without a GPU, two sound effects),
// an engine for messages and resources, a headless renderer holding the UI system, a recording sound
// device and a cursor the test moves.

#include "Core/CoreEngine.h"
#include "Core/MessageDispatcher.h"
#include "Core/ResourceManager.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/TextureLoader.h"
#include "Input/Cursor.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Sound/RecordingAudioDevice.h"
#include "Sound/SoundSystem.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "UI/UIInterface.h"
#include "UI/UISystem.h"

#include <Python.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The cursor of the tests: a tracked hand at a point the test sets.
class CursorProbe : public CursorSensor
{
public:
    bool GetPlayerOneHand(float& outX, float& outY) const override
    {
        outX = x;
        outY = y;
        return true;
    }
    bool ConsumeSelection() override { return false; }

    float x = -1.0f;
    float y = -1.0f;
};

class UITest : public ScriptHostFixture
{
protected:
    /// Every call of the fixture Vec3 is kept, as (x, y), in Assets.Python.Vec3.calls.
    static constexpr const char* VEC3_SCRIPT = "calls = []\n"
                                               "class Vec3:\n"
                                               "    def __init__(self, x, y):\n"
                                               "        self.x = x\n"
                                               "        self.y = y\n"
                                               "        calls.append((x, y))\n";
    static constexpr double DT = 1.0 / 64.0;
    static constexpr const char* TEXTURES[] = {
        "Default.png",     "Play.png",        "PlayGlow.png",    "PlayHighlighted.png", "KinectLoad0.png",
        "KinectLoad1.png", "KinectLoad2.png", "KinectLoad3.png", "KinectLoad4.png",     "KinectLoad5.png",
        "KinectLoad6.png", "KinectLoad7.png", "KinectLoad8.png"};
    /// One white pixel.
    static constexpr char WHITE_PNG[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
        "\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x04\x00\x09\xfb\x03"
        "\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

    void Prepare() override
    {
        environment_.Set("XDG_DATA_HOME", Scratch().Path().c_str());
        environment_.Set("QUILLFEN_HEADLESS", "1");
        Scratch().Write("Assets/Python/Vec3.py", VEC3_SCRIPT);
        for (const char* name : TEXTURES)
            Scratch().Write(std::string("Assets/Art/Textures/") + name,
                            std::string_view(WHITE_PNG, sizeof WHITE_PNG - 1));
        for (const char* name : {"MenuClick.wav", "Tone.wav"})
            Scratch().Write(std::string("Assets/Sound/SFX/") + name, "");
        Scratch().MakeFolder("Assets/Sound/Music");
        engine_ = std::make_unique<CoreEngine>();
        engine_->GetResources().RegisterLoader(TextureLoader(&device_), "Assets\\Art\\Textures\\");
        {
            // Without a GL context each texture logs its upload failure once; loaded here, the
            // resources are found by name from then on without a line.
            LogCapture quiet;
            for (const char* name : TEXTURES)
                engine_->GetResources().GetTexture(name);
        }
        auto made = std::make_shared<std::unique_ptr<RecordingAudioDevice>>(std::make_unique<RecordingAudioDevice>());
        audio_ = made->get();
        sound_ = std::make_unique<SoundSystem>(
            engine_->GetConfig(), [made]() -> std::unique_ptr<AudioDevice> { return std::move(*made); },
            "./Assets/Sound/");
        sound_->Initialize();
        graphics_ = std::make_unique<Graphics>();
        ui_ = &CreateUISystem(*graphics_);
        RegisterUIEffects();
        SetCursorSensor(&cursor_);
    }
    void Register(PythonSystem&) override { RegisterScriptFunctions(); }
    void Finish() override
    {
        SetCursorSensor(nullptr);
        graphics_.reset();
        sound_.reset();
        engine_->GetResources().ReleaseAll();
        engine_.reset();
    }

    UISystem& UI() { return *ui_; }

    /// Writes a screen file and adds it; returns its ID.
    int AddScreen(const std::string& file, const std::string& xml)
    {
        Scratch().Write("Assets/Art/UI/" + file, xml);
        return UI().AddInterface(file.c_str());
    }

    /// One frame as the engine runs it: the UI's update, then the posted messages.
    void Frame(double dt = DT)
    {
        UI().Update(dt);
        engine_->GetDispatcher().DeliverPosted();
    }

    /// repr() of an expression evaluated in __main__, where UI code runs; "<raised>" when it raises.
    std::string Main(const std::string& expression)
    {
        PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
        PyObjectRef value(PyRun_String(expression.c_str(), Py_eval_input, globals, globals));
        if (!value)
        {
            PyErr_Clear();
            return "<raised>";
        }
        PyObjectRef text(PyObject_Repr(value.Get()));
        const char* characters = text ? PyUnicode_AsUTF8(text.Get()) : nullptr;
        return characters != nullptr ? characters : "<no repr>";
    }

    /// Statements in __main__; false when they raise (the error is cleared).
    bool RunMain(const std::string& code)
    {
        PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
        PyObjectRef result(PyRun_String(code.c_str(), Py_file_input, globals, globals));
        if (!result)
            PyErr_Clear();
        return bool(result);
    }

    /// How often the device was asked to play the sound of that file name.
    int PlaysOf(const std::string& name) const
    {
        return int(std::count(audio_->calls.begin(), audio_->calls.end(), "PlaySound " + name));
    }

    ScopedEnvironment environment_;
    std::unique_ptr<CoreEngine> engine_;
    RenderDevice device_{std::make_unique<GpuDeviceFake>()};
    RecordingAudioDevice* audio_ = nullptr;
    std::unique_ptr<SoundSystem> sound_;
    std::unique_ptr<Graphics> graphics_;
    UISystem* ui_ = nullptr; // owned by the renderer
    CursorProbe cursor_;
};
