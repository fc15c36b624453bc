#pragma once

#include "Platform/Window.h"

#include <string>

struct SDL_Window;

/// The game window on SDL2 (X11 or Wayland). Takes SDL's video subsystem for its lifetime; the window
/// is made for an OpenGL 3.3 core context, which the renderer creates. Fullscreen is exclusive at the
/// closest display mode; windowed is not resizable and its client area is exactly the asked size.
/// A stop signal (Platform/Process) destroys the window like its close box; so does another X client
/// destroying the window.
/// The video subsystem (the display connection) is taken at the first query and kept to the end.
class WindowSDL : public Window
{
public:
    /// className: the X11 class (and Wayland application id) of the window.
    explicit WindowSDL(const char* className);
    ~WindowSDL() override;

    std::vector<DisplayMode> ListDisplayModes() override;
    void* GetNativeHandle() const override;

protected:
    bool CreateNative(const WindowDesc& desc) override;
    void ShowNative() override;
    void HideNative() override;
    void PollEvents() override;
    void ApplyCursorVisible(bool visible) override;
    bool ReadCursorPosition(int& x, int& y) const override;
    void WarpCursor(int x, int y) override;

private:
    bool TakeVideo();

    std::string className_;
    SDL_Window* window_ = nullptr;
    bool videoTaken_ = false;
    bool lossDelivered_ = false;
    bool stopDelivered_ = false;
};
