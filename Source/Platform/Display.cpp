// Desktop display mode through SDL2's video subsystem. It opens no window. SDL falls back to
// display-less drivers (offscreen, dummy) when no display can be reached; their made-up mode is
// not a desktop, so they count as a failure and the fallback size is used.
#include "Platform/Display.h"

#include "Core/Log.h"

#include <SDL.h>

#include <cstring>

namespace
{
bool IsDisplayLessDriver(const char* driver)
{
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}
} // namespace

DisplayMode GetDesktopDisplayMode()
{
    DisplayMode result = FALLBACK_DISPLAY_MODE;
    bool read = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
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
