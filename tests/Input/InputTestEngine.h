#pragma once
// An engine with the window system over a fake window and, on request, the input system: settings in
// a scratch data folder, frames stepped by hand (the window pumps, then input steps).

#include "Core/CoreEngine.h"
#include "Input/InputSystem.h"
#include "Input/WindowSystem.h"
#include "Platform/WindowFake.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

class InputTestEngine
{
public:
    struct Options
    {
        std::vector<DisplayMode> modes{{640, 480}, {1024, 768}};
        DisplayMode desktop{1024, 768};
        const char* configXml = nullptr; ///< the settings file's text, none when null
        bool failCreate = false;
        bool failRegistration = false;
        bool withInput = true;
    };

    InputTestEngine() : InputTestEngine(Options{}) {}
    explicit InputTestEngine(const Options& options)
    {
        environment_.Set("XDG_DATA_HOME", scratch_.Path().c_str());
        if (options.configXml != nullptr)
            scratch_.Write("Quillfen/config.xml", options.configXml);
        engine = std::make_unique<CoreEngine>();

        auto platform = std::make_unique<WindowFake>();
        fake = platform.get();
        fake->modes = options.modes;
        fake->failCreate = options.failCreate;
        fake->failRegistration = options.failRegistration;
        window = new WindowSystem("Glowmoth", "QuillfenClass", options.desktop.width, options.desktop.height,
                                  std::move(platform));
        engine->AddSystem(window);
        if (options.withInput)
        {
            input = new InputSystem();
            engine->AddSystem(input);
        }
    }
    ~InputTestEngine() { engine.reset(); }

    /// One frame of the two systems, in the engine's order.
    void Frame()
    {
        window->Update(0.0);
        if (input != nullptr)
            input->Update(0.0);
    }

    std::unique_ptr<CoreEngine> engine;
    WindowFake* fake = nullptr;        ///< owned by the window system
    WindowSystem* window = nullptr;    ///< owned by the engine
    InputSystem* input = nullptr;      ///< owned by the engine

private:
    ScratchFolder scratch_;
    ScopedEnvironment environment_;
};
