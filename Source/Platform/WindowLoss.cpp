// Lost-window detection over Xlib's error handler, for SDL's X11 video driver only. Kept apart from
// WindowSDL.cpp because Xlib's type names (Window, Display) clash with the engine's.
#include "Platform/WindowLoss.h"

#include "Core/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <atomic>

namespace
{

std::atomic<unsigned long> g_watchedWindow{0};
std::atomic<bool> g_windowLost{false};
std::atomic<bool> g_otherErrorWritten{false};

int OnXError(Display*, XErrorEvent* error)
{
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && error->resourceid == g_watchedWindow.load())
    {
        g_windowLost.store(true);
        return 0;
    }
    if (!g_otherErrorWritten.exchange(true))
        LogLine("WARNING: X request %d failed with error %d: resource 0x%lx, ignored", error->request_code,
                error->error_code, error->resourceid);
    return 0;
}

} // namespace

void InstallXErrorHandler()
{
    XSetErrorHandler(OnXError);
}

void WatchForWindowLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    g_watchedWindow.store(info.info.x11.window);
    g_windowLost.store(false);
    XSetErrorHandler(OnXError);
}

bool IsWindowLost()
{
    return g_windowLost.load();
}
