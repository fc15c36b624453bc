// Desktop display mode through SDL2's video subsystem. It opens no window; with no display
// (or a video driver SDL cannot start) the query fails and the fallback size is used.
#include "Platform/Display.h"

#include "Core/Log.h"

#include <SDL.h>

#include <cstdlib>

DisplayMode GetDesktopDisplayMode()
{
    DisplayMode result = FALLBACK_DISPLAY_MODE;
    bool read = false;
    PreferDesktopVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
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
    PreferDesktopVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return modes;
    // SDL lists the largest first; walk it backwards so the smallest comes first.
    for (int i = SDL_GetNumDisplayModes(0) - 1; i >= 0; --i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        if (modes.empty() || modes.back().width != mode.w || modes.back().height != mode.h)
            modes.push_back({mode.w, mode.h});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return modes;
}

void PreferDesktopVideoDrivers()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland" : "x11");
}
