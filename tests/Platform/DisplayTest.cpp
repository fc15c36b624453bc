#include "Platform/Display.h"
#include "Platform/VideoSession.h"

#include "Support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
/// Sets an environment variable for one scope (null unsets it) and restores what was there.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* previous = std::getenv(name);
        had_ = previous != nullptr;
        if (had_)
            previous_ = previous;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), previous_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string previous_;
};

/// A private X server with an 800x600 screen, so a mode that was really read differs from the
/// 1024x768 fallback. Display() is empty when it could not start.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the number and the line end separately, and dies when the pipe is gone
        // before the second write: read up to the line end and keep the pipe open meanwhile.
        readFd_ = fds[0];
        std::string text;
        pollfd ready{readFd_, POLLIN, 0};
        while (pid_ > 0 && text.find('\n') == std::string::npos && poll(&ready, 1, 10000) == 1)
        {
            char chunk[16];
            const ssize_t n = read(readFd_, chunk, sizeof chunk);
            if (n <= 0)
                break;
            text.append(chunk, static_cast<size_t>(n));
        }
        if (text.find('\n') != std::string::npos)
            display_ = ":" + text.substr(0, text.find('\n'));
    }
    ~PrivateXServer()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (readFd_ >= 0)
            close(readFd_);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    std::string display_;
};

const std::vector<std::string> WARNING = {"WARNING: Could not read the desktop display mode, using 1024x768"};

TEST(DisplayTest, WithoutADesktopTheFallbackComesWithOneWarning)
{
    // No display at all, a driver SDL does not have, and SDL's display-less drivers.
    const char* drivers[] = {nullptr, "no-such-video-driver", "offscreen", "dummy"};
    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    for (const char* driver : drivers)
    {
        SCOPED_TRACE(driver != nullptr ? driver : "(default)");
        ScopedEnv video("SDL_VIDEODRIVER", driver);
        LogCapture capture;
        const DisplayMode mode = GetDesktopDisplayMode();
        EXPECT_EQ(mode.width, 1024);
        EXPECT_EQ(mode.height, 768);
        EXPECT_EQ(capture.Lines(), WARNING);
    }
}

TEST(DisplayTest, ReadsTheDesktopOfARealDisplayAndCanAskAgain)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ScopedEnv display("DISPLAY", server.Display().c_str());
    ScopedEnv video("SDL_VIDEODRIVER", "x11");
    for (int query = 0; query < 2; ++query) // SDL's video is stopped after each query
    {
        SCOPED_TRACE(query);
        LogCapture capture;
        const DisplayMode mode = GetDesktopDisplayMode();
        EXPECT_EQ(mode.width, 800);
        EXPECT_EQ(mode.height, 600);
        EXPECT_TRUE(capture.Lines().empty());
    }
}

TEST(DisplayTest, ASessionKeepsOneStartOfTheVideoThroughTheQueries)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ScopedEnv display("DISPLAY", server.Display().c_str());
    ScopedEnv video("SDL_VIDEODRIVER", "x11");
    {
        const VideoSession session("SessionClass");
        ASSERT_TRUE(session.IsStarted());
        EXPECT_STREQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), "SessionClass");
        LogCapture capture;
        EXPECT_EQ(GetDesktopDisplayMode().width, 800);
        EXPECT_EQ(ListDisplayModes().size(), 1u);
        // The queries' own stops left the session's start standing: the connection was never closed.
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_TRUE(capture.Lines().empty());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv offscreen("SDL_VIDEODRIVER", "no-such-video-driver");
    const VideoSession none("SessionClass");
    EXPECT_FALSE(none.IsStarted());
    LogCapture capture;
    EXPECT_EQ(GetDesktopDisplayMode().width, 1024);
    EXPECT_EQ(capture.Lines(), WARNING);
}

TEST(DisplayTest, ModeListOfARealDisplayOrNoneWithoutOne)
{
    {
        PrivateXServer server;
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        ScopedEnv display("DISPLAY", server.Display().c_str());
        ScopedEnv video("SDL_VIDEODRIVER", nullptr);
        const std::vector<DisplayMode> modes = ListDisplayModes();
        ASSERT_EQ(modes.size(), 1u);
        EXPECT_EQ(modes[0].width, 800);
        EXPECT_EQ(modes[0].height, 600);
    }
    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    for (const char* driver : {static_cast<const char*>(nullptr), "offscreen", "dummy"})
    {
        SCOPED_TRACE(driver != nullptr ? driver : "(default)");
        ScopedEnv video("SDL_VIDEODRIVER", driver);
        EXPECT_TRUE(ListDisplayModes().empty());
    }
}
} // namespace
