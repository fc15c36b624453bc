#pragma once

struct SDL_Window;

/// Notices that another X client destroyed the game window (xdotool windowclose, a crashed window
/// manager). Replaces the X error handler of SDL's display connection, which calls back into Xlib from
/// inside the error and deadlocks there, with one that never exits and never calls Xlib: errors on the
/// window mark it lost, other errors are written once as a warning and ignored. Does nothing on a
/// display that is not X11.
void WatchForWindowLoss(SDL_Window* window);

/// Installs the same handler before SDL's video starts: SDL puts the handler it found back when its video
/// ends, and errors still arrive then (the lost window's own destruction among them).
void InstallXErrorHandler();

/// True once an X request on the watched window failed because the window is gone.
bool IsWindowLost();
