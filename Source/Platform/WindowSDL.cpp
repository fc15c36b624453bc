// The game window over SDL2's video subsystem: one OpenGL-ready window (the renderer makes the
// context), its events turned into the engine's window messages and raw records, the cursor's
// visibility and position. No text input, wheel or side buttons: the game reads none of them.
// Reads DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER (through Platform/Display).
#include "Platform/WindowSDL.h"

#include "Core/Log.h"
#include "Platform/Display.h"
#include "Platform/Files.h"
#include "Platform/Gpu/OGLTextureImage.h"
#include "Platform/Keys.h"
#include "Platform/Process.h"
#include "Platform/WindowLoss.h"

#include <SDL.h>

#include <cstdlib>

namespace
{
const char* const ICON_PATH = "Assets\\Art\\icon.png";

// The game's icon on the window; a missing or broken file leaves the window manager's default.
void SetWindowIcon(SDL_Window* window)
{
    std::vector<uint8_t> rgba;
    TextureImageInfo info;
    std::string error;
    SDL_Surface* icon = nullptr;
    if (DecodeTextureImage(ICON_PATH, rgba, info, error))
    {
        icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), info.width, info.height, 32, info.width * 4,
                                                  SDL_PIXELFORMAT_RGBA32);
        if (icon == nullptr)
            error = SDL_GetError();
    }
    if (icon == nullptr)
    {
        LogLine("WARNING: Could not load the window icon: %s, using the default icon: %s",
                NativePath(ICON_PATH).c_str(), error.c_str());
        return;
    }
    SDL_SetWindowIcon(window, icon); // SDL keeps its own copy of the pixels
    SDL_FreeSurface(icon);
}
} // namespace

WindowSDL::WindowSDL(const char* className) : className_(className != nullptr ? className : "")
{
}

WindowSDL::~WindowSDL()
{
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoTaken_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoTaken_ = false;
}

std::vector<DisplayMode> WindowSDL::ListDisplayModes()
{
    if (!TakeVideo())
        return {};
    return ::ListDisplayModes();
}

void* WindowSDL::GetNativeHandle() const
{
    return window_;
}

bool WindowSDL::CreateNative(const WindowDesc& desc)
{
    if (!TakeVideo())
    {
        LogLine("ERROR: Could not open the display: %s", SDL_GetError());
        return false;
    }

    // The renderer creates its context on this window later; the attributes must be set before.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (desc.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    window_ = SDL_CreateWindow(desc.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desc.width,
                               desc.height, flags);
    if (window_ == nullptr)
    {
        LogLine("ERROR: Could not create the game window: %s", SDL_GetError());
        return false;
    }
    SetWindowIcon(window_);
    WatchForWindowLoss(window_);
    if (desc.fullscreen)
    {
        SDL_DisplayMode wanted{};
        wanted.w = desc.width;
        wanted.h = desc.height;
        SDL_DisplayMode closest;
        if (SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr)
            SDL_SetWindowDisplayMode(window_, &closest);
    }
    return true;
}

void WindowSDL::ShowNative()
{
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void WindowSDL::HideNative()
{
    SDL_HideWindow(window_);
}

void WindowSDL::PollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP: // auto-repeats arrive as further key-downs, as the game expects
        {
            const uint8_t virtualKey = VirtualKeyFromScancode(event.key.keysym.scancode);
            if (virtualKey != 0)
                DeliverKey(static_cast<uint16_t>(event.key.keysym.scancode), virtualKey,
                           event.type == SDL_KEYUP);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const uint16_t flags = RawButtonFlagFromSdlButton(event.button.button,
                                                              event.type == SDL_MOUSEBUTTONDOWN);
            if (flags != 0)
                DeliverButtons(flags);
            break;
        }
        case SDL_MOUSEMOTION:
            DeliverMouseMove(event.motion.x, event.motion.y);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                DeliverClose();
            break;
        case SDL_QUIT:
            DeliverQuit();
            break;
        default:
            break;
        }
    }
    // A window that another client destroyed is closed like a click on its close box.
    if (IsWindowLost() && !lossDelivered_)
    {
        lossDelivered_ = true;
        DeliverClose();
    }
    if (IsStopRequested() && !stopDelivered_)
    {
        stopDelivered_ = true;
        AnswerStop();
        DeliverQuit();
    }
}

void WindowSDL::ApplyCursorVisible(bool visible)
{
    if (videoTaken_)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool WindowSDL::ReadCursorPosition(int& x, int& y) const
{
    if (window_ == nullptr)
        return false;
    // Over the window, the last motion event is exact and also sees pointer warps by other programs,
    // which SDL's global query can miss; elsewhere the global position minus the window's, so a cursor
    // outside the window reads outside the client area.
    if (SDL_GetMouseFocus() == window_)
    {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int globalX = 0;
    int globalY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    return true;
}

void WindowSDL::WarpCursor(int x, int y)
{
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    SDL_WarpMouseGlobal(windowX + x, windowY + y);
}

bool WindowSDL::TakeVideo()
{
    if (videoTaken_)
        return true;
    videoTaken_ = StartVideo(className_.c_str());
    return videoTaken_;
}

std::unique_ptr<Window> CreatePlatformWindow(const char* className)
{
    return std::make_unique<WindowSDL>(className);
}
