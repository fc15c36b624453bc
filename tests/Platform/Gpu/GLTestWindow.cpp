#include "Platform/Gpu/GLTestWindow.h"

#include <SDL.h>

#include <cstdlib>

void KeepVideoForTheProcess()
{
    // No session bus: the tests want no screensaver inhibition, and libdbus keeps allocations of
    // its own that LeakSanitizer reports.
    static const bool prepared = [] {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        // Held to the end: the display connection, and with it the GL driver, stay loaded between
        // tests, so the driver's one-time allocations stay reachable and are not reported either.
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    (void)prepared;
}
