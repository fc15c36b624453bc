#pragma once

/// Desktop display queries, over SDL's video subsystem.

/// A display size in pixels.
struct DisplayMode
{
    int width = 0;
    int height = 0;
};

constexpr DisplayMode FALLBACK_DISPLAY_MODE{1024, 768};

/// The desktop's current mode of the first display. SDL's video subsystem is started only for
/// the query and stopped again. When the mode cannot be read, writes a WARNING line and gives
/// FALLBACK_DISPLAY_MODE.
DisplayMode GetDesktopDisplayMode();
