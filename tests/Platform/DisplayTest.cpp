#include "Platform/Display.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
/// Sets SDL's video driver for one test and restores what was there.
class ScopedVideoDriver
{
public:
    explicit ScopedVideoDriver(const char* driver)
    {
        const char* previous = std::getenv("SDL_VIDEODRIVER");
        had_ = previous != nullptr;
        if (had_)
            previous_ = previous;
        setenv("SDL_VIDEODRIVER", driver, 1);
    }
    ~ScopedVideoDriver()
    {
        if (had_)
            setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }

private:
    bool had_ = false;
    std::string previous_;
};

TEST(DisplayTest, DesktopModeOrTheFallbackWithOneWarning)
{
    struct Row
    {
        const char* driver;
        int width;
        int height;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        // SDL's display-less driver reports a 1024x768 desktop.
        {"dummy", 1024, 768, {}},
        {"no-such-video-driver", 1024, 768, {"WARNING: Could not read the desktop display mode, using 1024x768"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.driver);
        ScopedVideoDriver driver(row.driver);
        LogCapture capture;
        const DisplayMode mode = GetDesktopDisplayMode();
        EXPECT_EQ(mode.width, row.width);
        EXPECT_EQ(mode.height, row.height);
        EXPECT_EQ(capture.Lines(), row.lines);
        // The query leaves SDL's video stopped, so it can be asked again.
        const DisplayMode again = GetDesktopDisplayMode();
        EXPECT_EQ(again.width, mode.width);
    }
}
} // namespace
