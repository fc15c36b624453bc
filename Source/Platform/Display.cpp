// Desktop display mode through SDL2's video subsystem. It opens no window. SDL falls back to
// display-less drivers (offscreen, dummy) when no display can be reached; their made-up mode is
// not a desktop, so they count as a failure and the fallback size is used.
#include "Platform/Display.h"

#include "Core/Log.h"
#include "Platform/WindowLoss.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
bool IsDisplayLessDriver(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

constexpr int VIDEO_START_ATTEMPTS = 40;
} // namespace

DisplayMode GetDesktopDisplayMode()
{
    DisplayMode result = FALLBACK_DISPLAY_MODE;
    bool read = false;
    if (StartVideo())
    {
        SDL_DisplayMode mode;
        if (!IsDisplayLessDriver(SDL_GetCurrentVideoDriver()) && SDL_GetDesktopDisplayMode(0, &mode) == 0 &&
            mode.w > 0 && mode.h > 0)
        {
            result.width = mode.w;
            result.height = mode.h;
            read = true;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!read)
        LogLine("WARNING: Could not read the desktop display mode, using %dx%d", FALLBACK_DISPLAY_MODE.width,
                FALLBACK_DISPLAY_MODE.height);
    return result;
}

std::vector<DisplayMode> ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    if (!StartVideo())
        return modes;
    if (!IsDisplayLessDriver(SDL_GetCurrentVideoDriver()))
    {
        // SDL lists the largest first; walk it backwards so the smallest comes first.
        for (int i = SDL_GetNumDisplayModes(0) - 1; i >= 0; --i)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) != 0)
                continue;
            if (modes.empty() || modes.back().width != mode.w || modes.back().height != mode.h)
                modes.push_back({mode.w, mode.h});
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return modes;
}

bool StartVideo(const char* windowClass)
{
    if (windowClass != nullptr)
    {
        setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 1);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass, 1);
    }
    InstallXErrorHandler();
    // Left alone, SDL falls back to its offscreen driver when no desktop answers.
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland" : "x11");
    // An X server that resets when its last client leaves (Xvfb) refuses connections for a moment,
    // and the previous query may just have been that last client.
    const bool displayNamed = wayland || std::getenv("DISPLAY") != nullptr;
    for (int attempt = 0; attempt < VIDEO_START_ATTEMPTS; ++attempt)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        if (!displayNamed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
