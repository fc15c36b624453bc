/*
 * Checks how the window system chooses a size and mode from the display's mode list and the Window
 * settings, makes the window, and writes its decision back to the settings. The options must be
 * filled in before InputTestEngine is constructed, because the choice and the window are made
 * during construction. The tests then compare three views of the result: the window system's own
 * getters, the fake platform's record of the created window, and the configuration held by
 * g_Engine. The remaining tests cover cursor requests, a failed creation and the end of the main
 * loop.
 */
#include "Input/WindowSystem.h"

#include "Core/ConfigFile.h"
#include "Core/System.h"
#include "InputTestEngine.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Reads the running engine's configuration, so an InputTestEngine must be alive. A std::string
// cannot be built from a null pointer, so an absent key becomes a marker that shows up plainly in
// a failed comparison.
std::string Setting(const char* key)
{
    const char* text = g_Engine->GetConfig().GetDataAsCString("Window", key);
    return text != nullptr ? text : "<missing>";
}

// The values are text, not numbers, so that rows can also hold input such as "wide", an empty
// element or "true".
std::string WindowSettings(const char* width, const char* height, const char* fullscreen)
{
    return std::string("<?xml version=\"1.0\" ?>\n<Quillfen>\n    <Window>\n        <Width>") + width +
           "</Width>\n        <Height>" + height + "</Height>\n        <Fullscreen>" + fullscreen +
           "</Fullscreen>\n    </Window>\n</Quillfen>\n";
}

TEST(WindowSystemTest, ModeListRunsSmallestFirstWithOneEntryPerSize)
{
    InputTestEngine::Options options;
    // As a display may report them: largest first, repeats for other depths and rates, a broken mode.
    options.modes = {{1920, 1080}, {1920, 1080}, {1280, 1024}, {1280, 720}, {800, 600}, {1280, 720}, {0, 0}};
    options.withInput = false;
    InputTestEngine test(options);

    // Seven reported modes shrink to four: the second 1920x1080, the second 1280x720 and 0x0 are
    // dropped. Width decides the order and height settles ties, so 1280x720 comes before
    // 1280x1024.
    const DisplayMode expected[] = {{800, 600}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    ASSERT_EQ(test.window->GetNumberOfResolutions(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(test.window->GetResolutionWidth(i), unsigned(expected[i].width));
        EXPECT_EQ(test.window->GetResolutionHeight(i), unsigned(expected[i].height));
    }
    // Valid indexes are 0 to 3, so -1 and 4 lie just outside either end. They must give 0 and not
    // read beyond the list.
    for (int outside : {-1, 4, 1000})
    {
        SCOPED_TRACE(outside);
        EXPECT_EQ(test.window->GetResolutionWidth(outside), 0u);
        EXPECT_EQ(test.window->GetResolutionHeight(outside), 0u);
    }
}

TEST(WindowSystemTest, EmptyModeListGetsTheDesktopSize)
{
    InputTestEngine::Options options;
    // The default options already list modes, so the list has to be emptied explicitly.
    options.modes = {};
    options.desktop = {1024, 768};
    options.withInput = false;
    InputTestEngine test(options);
    ASSERT_EQ(test.window->GetNumberOfResolutions(), 1u);
    EXPECT_EQ(test.window->GetResolutionWidth(0), 1024u);
    // The desktop size becomes the one entry, at index 0, and with no settings file it is also the
    // start-up choice, fullscreen.
    EXPECT_EQ(test.window->GetResolution(), 0);
    EXPECT_TRUE(test.window->IsFullscreen());
}

TEST(WindowSystemTest, SettingsPickTheWindowOrFallBackToTheFirstListedSizeWindowed)
{
    struct Row
    {
        const char* name;
        std::string configXml; ///< empty: no settings file
        int width, height;
        bool fullscreen;
        int resolution;
        // The exact log output expected from start-up; an empty list means that nothing may be
        // logged.
        std::vector<std::string> lines;
        // Kept apart from the fullscreen flag because the two can differ: an unrecognised "true"
        // or "1" stays in the settings as written although the window is windowed, while a
        // rejected size turns a stored "True" into "False".
        const char* storedFullscreen;
    };
    const std::string fallback = "WARNING: Window size is not a display mode: ";
    // The default display lists 640x480 at index 0 and 1024x768 at index 1, which gives the
    // resolution column. A size must match a listed mode exactly: 1000x700 is not rounded to a
    // near one but falls back to index 0, windowed even if fullscreen was asked for. Text that is
    // no number reads as 0, so "wide" and an empty height are reported as 0x0.
    const Row rows[] = {
        {"first start: the desktop size, fullscreen", "", 1024, 768, true, 1, {}, "True"},
        {"a listed size, windowed", WindowSettings("640", "480", "False"), 640, 480, false, 0, {}, "False"},
        {"a listed size, fullscreen", WindowSettings("640", "480", "True"), 640, 480, true, 0, {}, "True"},
        {"a size that is no mode", WindowSettings("1000", "700", "True"), 640, 480, false, 0,
         {fallback + "1000x700, using 640x480 windowed"}, "False"},
        {"zero", WindowSettings("0", "0", "True"), 640, 480, false, 0,
         {fallback + "0x0, using 640x480 windowed"}, "False"},
        {"negative", WindowSettings("-640", "-480", "False"), 640, 480, false, 0,
         {fallback + "-640x-480, using 640x480 windowed"}, "False"},
        {"absurd", WindowSettings("100000", "99999999", "True"), 640, 480, false, 0,
         {fallback + "100000x99999999, using 640x480 windowed"}, "False"},
        {"not a number", WindowSettings("wide", "", "True"), 640, 480, false, 0,
         {fallback + "0x0, using 640x480 windowed"}, "False"},
        {"lower-case true reads as windowed", WindowSettings("1024", "768", "true"), 1024, 768, false, 1,
         {"WARNING: Window setting is not True or False: Fullscreen \"true\", using windowed"}, "true"},
        {"no boolean at all", WindowSettings("1024", "768", "1"), 1024, 768, false, 1,
         {"WARNING: Window setting is not True or False: Fullscreen \"1\", using windowed"}, "1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The capture has to exist before the engine, since the warnings are logged while the
        // engine is being constructed.
        LogCapture capture;
        InputTestEngine::Options options;
        // A null pointer stands for no settings file. Otherwise the pointer refers to the row's
        // own string, which outlives the engine.
        options.configXml = row.configXml.empty() ? nullptr : row.configXml.c_str();
        options.withInput = false;
        InputTestEngine test(options);

        EXPECT_EQ(capture.Lines(), row.lines);
        EXPECT_EQ(test.window->GetWidth(), unsigned(row.width));
        EXPECT_EQ(test.window->GetHeight(), unsigned(row.height));
        EXPECT_EQ(test.window->IsFullscreen(), row.fullscreen);
        EXPECT_EQ(test.window->GetResolution(), row.resolution);
        EXPECT_EQ(test.window->GetStyle(),
                  row.fullscreen ? WindowSystem::STYLE_FULLSCREEN : WindowSystem::STYLE_WINDOWED);
        // The window is made as decided, and the settings say the same for the start-up save.
        ASSERT_TRUE(test.window->HasWindow());
        EXPECT_EQ(test.fake->created.width, row.width);
        EXPECT_EQ(test.fake->created.height, row.height);
        EXPECT_EQ(test.fake->created.fullscreen, row.fullscreen);
        EXPECT_TRUE(test.fake->shown);
        // The settings hold the size in use and not the one asked for: a width of "-640" has been
        // replaced by "640".
        EXPECT_EQ(Setting("Width"), std::to_string(row.width));
        EXPECT_EQ(Setting("Height"), std::to_string(row.height));
        EXPECT_EQ(Setting("Fullscreen"), row.storedFullscreen);
    }
}

TEST(WindowSystemTest, SetResolutionChangesTheSizeAndSettingsButNotTheWindow)
{
    InputTestEngine::Options options;
    options.withInput = false;
    InputTestEngine test(options);
    ASSERT_EQ(test.fake->created.width, 1024);

    test.window->SetResolution(0);
    EXPECT_EQ(test.window->GetResolution(), 0);
    EXPECT_EQ(test.window->GetWidth(), 640u);
    EXPECT_EQ(test.window->GetHeight(), 480u);
    EXPECT_EQ(Setting("Width"), "640");
    EXPECT_EQ(Setting("Height"), "480");
    // The platform's record keeps the size the window was made with; the new size has reached the
    // window system and the settings alone.
    EXPECT_EQ(test.fake->created.width, 1024);

    // With two modes listed, -1 and 2 lie just outside the range. Such a call must leave the
    // earlier choice of index 0 untouched in the settings too.
    for (int outside : {-1, 2})
    {
        SCOPED_TRACE(outside);
        test.window->SetResolution(outside);
        EXPECT_EQ(test.window->GetResolution(), 0);
        EXPECT_EQ(test.window->GetWidth(), 640u);
        EXPECT_EQ(Setting("Width"), "640");
    }
}

TEST(WindowSystemTest, CursorVisibilityRequestsNestLikeTheSystemCounter)
{
    InputTestEngine::Options options;
    options.withInput = false;
    InputTestEngine test(options);
    test.window->SetCursorVisibility(false); // as the entry point does at start-up
    EXPECT_FALSE(test.fake->cursorVisible);
    test.window->SetCursorVisibility(true);
    test.window->SetCursorVisibility(true);
    test.window->SetCursorVisibility(false);
    // This getter reports the last request, a hide, while the platform goes by its counter: 0,
    // then -1 after the first hide, 0 and 1 after the two shows, and 0 again. The cursor is shown
    // while the counter is not negative, so the two answers may differ.
    EXPECT_FALSE(test.window->GetCursorVisibility());
    EXPECT_TRUE(test.fake->cursorVisible) << "two shows and one hide leave the counter at 0";
}

TEST(WindowSystemTest, NoDisplayLeavesNoWindow)
{
    InputTestEngine::Options options;
    options.failCreate = true;
    options.withInput = false;
    InputTestEngine test(options);
    // A failed creation does not stop the engine from being constructed, so callers learn of it
    // from HasWindow or the null handle.
    EXPECT_FALSE(test.window->HasWindow());
    EXPECT_EQ(test.window->GetWindowHandle(), nullptr);
}

// Counts the frames it sees and runs a step in one of them; sits after the window system.
class FrameSystem : public System
{
public:
    explicit FrameSystem(std::function<void(int)> onFrame) : onFrame_(std::move(onFrame)) {}
    // Counts before calling, so the callback sees 1 in the first frame.
    void Update(double) override { onFrame_(++frames); }
    int frames = 0;

private:
    std::function<void(int)> onFrame_;
};

TEST(WindowSystemTest, ClosingOrQuittingEndsTheLoopAfterTheFrameInProgress)
{
    for (bool quit : {false, true})
    {
        SCOPED_TRACE(quit ? "quit request (SIGTERM)" : "close box");
        InputTestEngine::Options options;
        options.withInput = false;
        InputTestEngine test(options);
        // The request is queued in frame 3 after the window system has had its turn there, so it
        // is not seen until frame 4.
        auto* frames = new FrameSystem([&](int frame) {
            if (frame == 3)
                quit ? test.fake->QueueQuit() : test.fake->QueueClose();
            ASSERT_LE(frame, 10) << "the loop did not end";
        });
        test.engine->AddSystem(frames);
        test.engine->Run();
        // Pumped in frame 4 by the window system; the system after it still ran in that frame.
        EXPECT_EQ(frames->frames, 4);
        EXPECT_TRUE(test.fake->IsDestroyed());
    }
}

} // namespace
