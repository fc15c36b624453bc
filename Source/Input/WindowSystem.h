#pragma once

#include "Core/String.h"
#include "Core/System.h"
#include "Platform/Display.h"
#include "Platform/Window.h"

#include <memory>
#include <vector>

/// The game's one window: lists the display sizes, reads the window settings, creates and shows the
/// window, and pumps its messages first thing every frame. Its window procedure turns raw input and
/// mouse moves into engine messages 2 and 3 and ends the main loop when the window is destroyed.
/// Owned by the engine; reachable through g_WindowSystem.
class WindowSystem : public System
{
public:
    // Window styles the window is created with (the renderer restyles on a mode change).
    static constexpr uint32_t STYLE_OVERLAPPED = 0x00CF0000;  ///< until Initialize decides
    static constexpr uint32_t STYLE_FULLSCREEN = 0x81000000;  ///< a maximised popup
    static constexpr uint32_t STYLE_WINDOWED = 0x000A0000;    ///< caption, system menu, minimise box

    /// width and height: the desktop's size, the default of the settings. Builds the resolution list
    /// from the platform's modes. A null platform means the SDL window.
    WindowSystem(const char* title, const char* className, int width, int height,
                 std::unique_ptr<Window> platform = nullptr);
    ~WindowSystem() override;

    /// Adds and reads the settings "Window"/"Width", "Height", "Fullscreen", falls back to the first
    /// listed size, windowed, when the stored size is not listed, then creates and shows the window.
    void Initialize() override;
    /// Pumps the window's messages; dt is not used.
    void Update(double dt) override;

    /// The index must name an entry of the list; any other does nothing. Changes the reported size and
    /// the settings in memory, not the window (the renderer does that).
    void SetResolution(int index);
    void SetCursorVisibility(bool visible);

    unsigned int GetNumberOfResolutions() const;
    int GetResolution() const { return resolutionIndex_; }
    /// 0 for an index outside the list.
    unsigned int GetResolutionWidth(int index) const;
    unsigned int GetResolutionHeight(int index) const;
    unsigned int GetWidth() const;
    unsigned int GetHeight() const;
    bool IsFullscreen() const { return fullscreen_; }
    bool GetCursorVisibility() const { return cursorVisible_; }

    /// Written by the renderer's resolution and screen-mode change.
    void SetClientSize(int width, int height);
    void SetFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }

    /// False when Initialize could not create the window (no display): the game cannot run.
    bool HasWindow() const { return platform_->IsCreated(); }
    Window& GetPlatformWindow() { return *platform_; }
    /// The native window (SDL_Window) for the renderer's context; null without a window.
    void* GetWindowHandle() const { return platform_->GetNativeHandle(); }
    uint32_t GetStyle() const { return style_; }
    const String& GetTitle() const { return title_; }
    const String& GetClassName() const { return className_; }

private:
    void WindowProc(WindowMessage message, long param);
    bool IsListed(int index) const;
    bool ReadFullscreenSetting();

    String className_;
    String title_;
    std::unique_ptr<Window> platform_;
    std::vector<DisplayMode> resolutions_;
    int resolutionIndex_ = -1;
    int width_ = 0;
    int height_ = 0;
    uint32_t style_ = STYLE_OVERLAPPED;
    bool fullscreen_ = true;
    bool cursorVisible_ = true;
};

/// The window system, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern WindowSystem* g_WindowSystem;
