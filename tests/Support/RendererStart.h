#pragma once
// Starts the engine with a window and the renderer, for the GL frame tests and benchmarks (run
// under a display, e.g. Xvfb). No test framework here: the benchmarks include it too.

#include "Core/CoreEngine.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Input/WindowSystem.h"

#include <memory>
#include <string>

/// A new engine in `engine` with a width x height window and the renderer at that resolution, its
/// effect files and textures read from the working folder's Assets/. Null, with the reason in
/// `error`, when there is no display, no GL device or no render targets. The window, owned by the
/// engine, into `*windowOut` when given.
inline Graphics* StartRenderer(std::unique_ptr<CoreEngine>& engine, int width, int height, std::string& error,
                               WindowSystem** windowOut = nullptr)
{
    engine = std::make_unique<CoreEngine>();
    auto* window = new WindowSystem("Glowmoth", "QuillfenClass", width, height);
    engine->AddSystem(window);
    if (windowOut != nullptr)
        *windowOut = window;
    if (!window->HasWindow())
    {
        error = "no window: the GL tests need a display (run under Xvfb)";
        return nullptr;
    }
    auto* graphics = new Graphics();
    engine->AddSystem(graphics);
    if (graphics->GetPipeline() == nullptr)
    {
        error = "no GL device";
        return nullptr;
    }
    graphics->ChangeResolution(width, height, false);
    if (!graphics->GetPipeline()->HasRenderTargets())
    {
        error = "no render targets";
        return nullptr;
    }
    return graphics;
}
