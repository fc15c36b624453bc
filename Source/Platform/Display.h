#pragma once

/// Desktop display queries, over SDL's video subsystem.

#include <vector>

/// A display size in pixels.
struct DisplayMode
{
    int width = 0;
    int height = 0;
};

constexpr DisplayMode FALLBACK_DISPLAY_MODE{1024, 768};

/// The desktop's current mode of the first display. SDL's video subsystem is started for the query
/// and stopped again (it stays up while a VideoSession or a window holds it). When the mode cannot be read, writes a WARNING line and gives
/// FALLBACK_DISPLAY_MODE.
DisplayMode GetDesktopDisplayMode();

/// Every mode of the first display, smallest size first, one entry per size (bit depth and refresh
/// rate are not told apart). Empty when the display cannot be read.
std::vector<DisplayMode> ListDisplayModes();

/// Starts (or counts one more user of) SDL's video subsystem on a real desktop: X11, or Wayland when
/// WAYLAND_DISPLAY is set, never SDL's offscreen fallback, unless SDL_VIDEODRIVER names a driver.
/// Waits up to two seconds for a named display that refuses connections. The caller stops it again
/// with SDL_QuitSubSystem(SDL_INIT_VIDEO). windowClass, when given, becomes the X11 class (and
/// Wayland application id) of SDL's windows; SDL reads it only when the video really starts.
bool StartVideo(const char* windowClass = nullptr);
