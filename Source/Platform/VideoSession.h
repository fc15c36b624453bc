#pragma once

/// Holds one start of SDL's video from construction to destruction, so that the display queries and
/// the window made meanwhile share it. Without it each query stops the video again when it is its last
/// user, which closes the display connection; an X server that resets when its last client leaves
/// (Xvfb) then refuses the next start for a moment.
class VideoSession
{
public:
    /// windowClass: the X11 class (and Wayland application id) of the windows made while the session
    /// lives, which SDL reads only when its video starts. Starts the video as StartVideo does; a
    /// failure is silent here, since the display query and the window that follow report it.
    explicit VideoSession(const char* windowClass);
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    bool IsStarted() const { return started_; }

private:
    bool started_ = false;
};
