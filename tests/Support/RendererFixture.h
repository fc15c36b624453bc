#pragma once
// The renderer on a real window over a scratch working folder, for tests that draw frames (run under
// Xvfb; without a display the set-up fails).
//
//   class MyPictureTest : public RendererFixture
//   {
//       void SetUp() override
//       {
//           scratch.Write("Assets/GameObjects/Box.xml", "...");   // the test's own files first
//           ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = 800, .height = 600}));
//       }
//   };
//
// StartRenderer makes the scratch folder the working folder and its data/ the data home, sets the
// headless mode (no message box waits for a click), links every Assets/Art/<folder> and
// Assets/Shaders the test did not make itself to the repository's, then starts the engine, the
// window and the renderer at the given size. A test that edits the effect files copies
// Assets/Shaders in first. Add more systems to `engine` afterwards. Frame draws one frame and reads
// it back into `pixels`. TearDown (call it last from an override) stops the engine, forgets the
// private fonts and restores the working folder; the environment and the scratch folder are
// restored as the fixture goes.

#include "Core/XMLReader.h"
#include "Platform/Gpu/FontFaces.h"
#include "Platform/Gpu/GLTestWindow.h"
#include "Support/LogCapture.h"
#include "Support/RendererStart.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct RendererOptions
{
    int width = 640; // the window and the resolution
    int height = 480;
    bool lightMeshes = true; // false: no Assets/Art/Meshes, so the light passes have no shapes
};

class RendererFixture : public ::testing::Test
{
protected:
    /// The repository's Assets/ folder.
    static std::filesystem::path RepositoryAssets()
    {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets";
    }

    void StartRenderer(const RendererOptions& options = {})
    {
        namespace fs = std::filesystem;
        const fs::path assets = fs::path(scratch.Path()) / "Assets";
        fs::create_directories(assets / "Art");
        for (const char* folder : {"Fonts", "Textures", "Meshes"})
        {
            const fs::path mine = assets / "Art" / folder;
            if (!fs::exists(mine) && (options.lightMeshes || std::string(folder) != "Meshes"))
                fs::create_directory_symlink(RepositoryAssets() / "Art" / folder, mine);
        }
        if (!fs::exists(assets / "Shaders"))
            fs::create_directory_symlink(RepositoryAssets() / "Shaders", assets / "Shaders");
        fs::create_directories(fs::path(scratch.Path()) / "data");
        environment.Set("XDG_DATA_HOME", (scratch / "data").c_str());
        environment.Set("QUILLFEN_HEADLESS", "1");
        previous = fs::current_path();
        fs::current_path(scratch.Path());

        PrepareGLTestProcess();
        std::string error;
        {
            LogCapture quiet; // the test display's modes need not include the window's size
            graphics = ::StartRenderer(engine, options.width, options.height, error, &window);
            ASSERT_NE(graphics, nullptr) << error << "\n" << quiet.Text();
        }
        KeepGLDriverLoaded();
    }

    void TearDown() override
    {
        engine.reset();
        FontFaces::ClearPrivateFontFiles();
        if (!previous.empty())
            std::filesystem::current_path(previous);
    }

    /// One frame of `dt` seconds; the presented back buffer into `pixels` (4 floats per pixel, top
    /// row first, at the renderer's size).
    void Frame(double dt = 0.016)
    {
        graphics->Update(dt);
        int w = 0, h = 0;
        ASSERT_TRUE(graphics->GetPipeline()->GetDevice().ReadPixels(nullptr, w, h, pixels));
        ASSERT_EQ(w, int(graphics->GetWidth()));
        ASSERT_EQ(h, int(graphics->GetHeight()));
    }

    /// A component of `owner` read from its archetype element (written to the scratch folder), then
    /// initialised, so that it joins the renderer's lists.
    template<class Component, class Owner>
    std::unique_ptr<Component> ReadComponent(Owner* owner, const std::string& element)
    {
        const std::string file = scratch.Write("Component" + std::to_string(componentFiles++) + ".xml", element);
        auto component = std::make_unique<Component>(owner);
        XMLReader reader(file.c_str());
        component->Serialize(reader);
        component->Initialize();
        return component;
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    std::filesystem::path previous;
    std::unique_ptr<CoreEngine> engine;
    WindowSystem* window = nullptr; // owned by the engine
    Graphics* graphics = nullptr;   // owned by the engine
    std::vector<float> pixels;
    int componentFiles = 0;
};
