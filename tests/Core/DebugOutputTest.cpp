/*
 * Checks the exact text that error reports, prints and breaks produce on two channels: the
 * debugger, and the message box, which headless mode turns into a line of captured output. Both
 * end up in one capture, so their order and the line ends between them are part of what is tested.
 * A replaceable probe decides whether a debugger seems attached, and tests switch it halfway to
 * compare both situations.
 */
#include "Core/DebugOutput.h"

#include "Platform/Debugger.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

bool AlwaysAttached()
{
    return true;
}

// Written from a signal handler, where a volatile sig_atomic_t is a type that may be changed
// without undefined behaviour.
volatile std::sig_atomic_t g_traps = 0;

void CountTrap(int)
{
    g_traps = g_traps + 1;
}

// Headless, so no dialog blocks; the sink captured; optionally a pretended debugger.
class DebugOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied before setenv, which may invalidate the returned pointer; an empty optional later
        // means the variable was not set.
        const char* headless = std::getenv("QUILLFEN_HEADLESS");
        if (headless != nullptr)
        {
            savedHeadless_ = headless;
        }
        setenv("QUILLFEN_HEADLESS", "1", 1);
    }
    void TearDown() override
    {
        SetDebuggerProbe(previousProbe_);
        if (savedHeadless_)
        {
            setenv("QUILLFEN_HEADLESS", savedHeadless_->c_str(), 1);
        }
        else
        {
            unsetenv("QUILLFEN_HEADLESS");
        }
    }
    void PretendDebugger() { SetDebuggerProbe(AlwaysAttached); }

    LogCapture capture_;

private:
    std::optional<std::string> savedHeadless_;
    // The initialiser runs at construction, before SetUp, and swaps the probe while keeping the
    // old one for TearDown. PretendDebugger can therefore install its own without saving anything.
    DebuggerProbe previousProbe_ = SetDebuggerProbe(nullptr);
};

} // namespace

TEST_F(DebugOutputTest, ReportErrorFormatsFileLineConditionAndMessage)
{
    struct Row
    {
        const char* name;
        const char* path;
        const char* expected;
    };
    // Only the part after the last separator is printed, whichever of the two kinds it is. A path
    // that ends in a separator leaves an empty name, hence the two spaces after the colon.
    const Row rows[] = {
        {"backslashes", "C:\\Source\\Sound\\SoundSystem.cpp",
         "Error: ERROR: SoundSystem.cpp - line 53 : result != FMOD_OK\n"
         "Failed to create the FMOD system, error code: 3\n"},
        {"slashes", "/work/Source/Sound/SoundSystem.cpp",
         "Error: ERROR: SoundSystem.cpp - line 53 : result != FMOD_OK\n"
         "Failed to create the FMOD system, error code: 3\n"},
        {"mixed, last wins", "a\\b/c\\SoundSystem.cpp",
         "Error: ERROR: SoundSystem.cpp - line 53 : result != FMOD_OK\n"
         "Failed to create the FMOD system, error code: 3\n"},
        {"no separator", "SoundSystem.cpp",
         "Error: ERROR: SoundSystem.cpp - line 53 : result != FMOD_OK\n"
         "Failed to create the FMOD system, error code: 3\n"},
        {"trailing separator", "Source\\",
         "Error: ERROR:  - line 53 : result != FMOD_OK\nFailed to create the FMOD system, error code: 3\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        capture_.Reset();
        EXPECT_TRUE(ReportError(row.path, "result != FMOD_OK", 53, "Failed to create the FMOD system, error code: %d", 3));
        EXPECT_EQ(capture_.Text(), row.expected);
    }
}

// With a null format the fixed text takes the place of the condition as well, so the condition
// passed here does not appear in the report.
TEST_F(DebugOutputTest, ReportErrorWithoutFormat)
{
    EXPECT_TRUE(ReportError("Sound.cpp", "result != FMOD_OK", 7, nullptr));
    // The report ends its own line, so the message box line gets no second line end.
    EXPECT_EQ(capture_.Text(), "Error: ERROR: Sound.cpp - line 7 : NO ERROR MESSAGE\n");
}

// The condition is source text and may contain percent signs. Used as a format, %s and %n would
// read arguments that were not passed or write through them.
TEST_F(DebugOutputTest, ConditionTextIsNeverAFormat)
{
    EXPECT_TRUE(ReportError("Sound.cpp", "width %s %n %d", 9, "value %d", 4));
    EXPECT_EQ(capture_.Text(), "Error: ERROR: Sound.cpp - line 9 : width %s %n %d\nvalue 4\n");
}

TEST_F(DebugOutputTest, LongReportsAreCutAt1023Characters)
{
    const std::string header = "ERROR: Sound.cpp - line 1 : cond\n";
    struct Row
    {
        const char* name;
        size_t messageLength;
    };
    // The header is 33 characters long, so 990 message characters fill the limit exactly and 991
    // lose one. The limit covers header and message together, but not the \"Error: \" prefix or
    // the final line end of the message box.
    const Row rows[] = {{"just fits", 1023 - header.size()}, {"one over", 1024 - header.size()}, {"far over", 5000}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        capture_.Reset();
        const std::string message(row.messageLength, 'm');
        ReportError("Sound.cpp", "cond", 1, "%s", message.c_str());
        const std::string report = (header + message).substr(0, 1023);
        EXPECT_EQ(capture_.Text(), "Error: " + report + "\n");
    }

    // A condition longer than the buffer is cut as well, and the message never overruns.
    capture_.Reset();
    // The fixed start takes 28 characters, so 995 of the 2000 remain, and neither the line end
    // after the condition nor the message fits.
    const std::string condition(2000, 'c');
    ReportError("Sound.cpp", condition.c_str(), 1, "tail %d", 1);
    const std::string expected = ("ERROR: Sound.cpp - line 1 : " + condition).substr(0, 1023);
    EXPECT_EQ(capture_.Text(), "Error: " + expected + "\n");
}

TEST_F(DebugOutputTest, ReportGoesToTheDebuggerOnlyWhenOneIsAttached)
{
    ReportError("Sound.cpp", "c", 2, "m");
    EXPECT_EQ(capture_.Lines().size(), 2u);

    PretendDebugger();
    capture_.Reset();
    ReportError("Sound.cpp", "c", 2, "m");
    // The debugger copy comes first and gets no line end of its own, so the message box line
    // follows directly after the m. Only the second copy carries the caption.
    EXPECT_EQ(capture_.Text(), "ERROR: Sound.cpp - line 2 : c\nmError: ERROR: Sound.cpp - line 2 : c\nm\n");
}

// Prints go to the debugger alone, exactly as given: no line end is added, a null text prints
// nothing, and without a debugger the text is dropped.
TEST_F(DebugOutputTest, PrintRunsTogetherWithTheNextDebuggerOutput)
{
    DebugPrint("silent without a debugger");
    EXPECT_EQ(capture_.Text(), "");

    PretendDebugger();
    DebugPrint("first");
    DebugPrint("second\n");
    DebugPrint(nullptr);
    EXPECT_EQ(capture_.Text(), "firstsecond\n");
}

TEST_F(DebugOutputTest, MessageBoxIsCaptionedError)
{
    DebugMessageBox("Kinect Unplugged. Restart Application Needed.");
    EXPECT_EQ(capture_.Text(), "Error: Kinect Unplugged. Restart Application Needed.\n");
}

TEST_F(DebugOutputTest, OutputBreakWritesBothChannelsAndBreaksOnlyUnderADebugger)
{
    g_traps = 0;
    // Installed before the first call, because the default action of SIGTRAP ends the process.
    // With the counter in place an unwanted trap fails the check instead of killing the test run.
    auto previousHandler = std::signal(SIGTRAP, CountTrap);

    // Without a debugger: stderr only, and no trap (which would end the process).
    DebugOutputBreak("state lost");
    EXPECT_EQ(capture_.Text(), "state lost\n");
    EXPECT_EQ(g_traps, 0);

    PretendDebugger();
    capture_.Reset();
    DebugOutputBreak("state lost");
    // The debugger gets the bare text and stderr the same text with a line end, so the two run
    // together. The count of one below shows that the call also broke once and then returned.
    EXPECT_EQ(capture_.Text(), "state loststate lost\n");
    EXPECT_EQ(g_traps, 1);

    std::signal(SIGTRAP, previousHandler);
}
