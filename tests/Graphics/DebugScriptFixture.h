#pragma once
// The renderer on the fake device over a fake 1280x720 window, with a started script host whose
// modules are registered as the game registers them: for tests that drive the Camera and Graphics
// script functions from Python.

#include "Graphics/Graphics.h"
#include "Input/InputTestEngine.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Support/LogCapture.h"

#include <filesystem>
#include <memory>

class DebugScriptFixture : public ScriptHostFixture
{
protected:
    void Prepare() override
    {
        // The repository's effect files: a technique that fails to verify would open a message box.
        const std::filesystem::path assets =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets";
        std::filesystem::create_directory_symlink(assets / "Shaders", Scratch() / "Assets/Shaders");
        InputTestEngine::Options options;
        options.modes = {{1280, 720}};
        options.desktop = {1280, 720};
        options.withInput = false;
        host_ = std::make_unique<InputTestEngine>(options);
        graphics_ = new Graphics();
        graphics_->SetDeviceBackend(std::make_unique<GpuDeviceFake>());
        LogCapture quiet; // the fake device has no targets to make, and says so
        host_->engine->AddSystem(graphics_);
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import Camera, Graphics"));
    }

    void Finish() override { host_.reset(); }

    /// One frame of the renderer: the camera's edges and the mouse follow this render.
    void Frame() { graphics_->Update(0.016); }

    Graphics& Renderer() { return *graphics_; }

private:
    std::unique_ptr<InputTestEngine> host_;
    Graphics* graphics_ = nullptr; // owned by the engine
};
