#include "Platform/Sensor/ReplayFile.h"

#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const std::string HEADER = "quillfen-sensor-replay 1\n";

TEST(ReplayFileTest, ReadsFramesHoldsAndStatusChanges)
{
    // A comment of many words is still a comment, also after blanks.
    const std::string text = HEADER + "# a comment of more words than any directive has\n\n"
                                      "  # indented\n"
                                      "id SENSOR-A\n"
                                      "init 0x830100AA 0\n"
                                      "frame 3\n"
                                      "  skel 4 2\n"
                                      "  joint 11 0.25 -1e-2 5E-1\n"
                                      "\tskel 1 1\r\n"
                                      "end\n"
                                      "hold 10\n"
                                      "connect 5\n"
                                      "unplug 4 OTHER\n"
                                      "frame 12\nend\n";
    ReplayFile replay;
    LogCapture log;
    ASSERT_TRUE(ParseReplayFile(text, "r.txt", replay)) << log.Text();
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(replay.connectionId, "SENSOR-A");
    EXPECT_EQ(replay.initResult, SENSOR_SKELETON_BUSY);
    EXPECT_EQ(replay.retryResult, 0);
    ASSERT_EQ(replay.frames.size(), 2u);
    SkeletonFrame frame;
    replay.Expand(0, frame);
    EXPECT_EQ(frame.frameNumber, 3u);
    const SkeletonRecord& record = frame.records[4];
    EXPECT_EQ(record.trackingState, SKELETON_TRACKED);
    EXPECT_FLOAT_EQ(record.joints[11].x, 0.25f);
    EXPECT_FLOAT_EQ(record.joints[11].y, -0.01f);
    EXPECT_FLOAT_EQ(record.joints[11].z, 0.5f);
    EXPECT_EQ(record.joints[11].w, 1.0f);
    EXPECT_EQ(record.joints[10].x, 0.0f) << "unlisted joints are 0";
    EXPECT_EQ(frame.records[1].trackingState, 1);
    EXPECT_EQ(frame.records[0].trackingState, 0);
    EXPECT_EQ(replay.frames[0].first, 3u);
    EXPECT_EQ(replay.frames[0].last, 10u) << "held up to 10";
    EXPECT_EQ(replay.frames[1].first, 12u);
    EXPECT_EQ(replay.frames[1].last, 12u);
    replay.Expand(1, frame);
    EXPECT_EQ(frame.records[4].trackingState, 0);
    EXPECT_EQ(frame.records[4].joints[11].x, 0.0f) << "a frame has only its own joints";
    ASSERT_EQ(replay.statuses.size(), 2u);
    EXPECT_EQ(replay.statuses[0].at, 4u) << "kept in frame order";
    EXPECT_EQ(replay.StatusId(replay.statuses[0]), "OTHER");
    EXPECT_LT(replay.statuses[0].Result(), 0);
    EXPECT_EQ(replay.StatusId(replay.statuses[1]), "SENSOR-A");
    EXPECT_GE(replay.statuses[1].Result(), 0);
}

TEST(ReplayFileTest, ALineWhoseFirstWordStartsWithAHashIsACommentWhateverItHolds)
{
    const char* const comments[] = {
        "# Record 0 is seen but not tracked (state 1); record 3 walks in at frame 40 and stays\n",
        "   \t #record 1 leaves: frame 2 3 4 5 6 7 8 9 10 skel joint end hold unplug\r\n",
        "#\n",
        "#frame 0 skel 9 9 joint 99 nan nan nan end end\n",
    };
    for (const char* comment : comments)
    {
        SCOPED_TRACE(comment);
        ReplayFile replay;
        LogCapture log;
        ASSERT_TRUE(ParseReplayFile(HEADER + comment + "frame 1\nend\n" + comment, "c.txt", replay)) << log.Text();
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(replay.frames.size(), 1u);
    }
}

struct BadReplay
{
    const char* name;
    std::string text;
    int line;
};

void PrintTo(const BadReplay& row, std::ostream* out)
{
    *out << row.name;
}

class ReplayFileBadInput : public ::testing::TestWithParam<BadReplay>
{
};

TEST_P(ReplayFileBadInput, GivesOneLineNamingItsLineAndKeepsTheReplay)
{
    const BadReplay& row = GetParam();
    ReplayFile replay;
    replay.connectionId = "KEPT";
    LogCapture log;
    EXPECT_FALSE(ParseReplayFile(row.text, "bad.txt", replay));
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(
        log.Lines()[0].rfind("ERROR: Could not read sensor replay bad.txt: line " + std::to_string(row.line) + ": ", 0),
        0u)
        << log.Text();
    EXPECT_EQ(replay.connectionId, "KEPT");
}

const std::string FRAME = "frame 1\nskel 0 2\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, ReplayFileBadInput,
    ::testing::Values(BadReplay{"WrongHeader", "quillfen-sensor-replay 2\n", 1},
                      BadReplay{"MissingHeader", "frame 1\nend\n", 1}, BadReplay{"Empty", "", 1},
                      BadReplay{"UnknownDirective", HEADER + "jump 3\n", 2},
                      BadReplay{"TooFewValues", HEADER + FRAME + "joint 1 0 0\nend\n", 4},
                      BadReplay{"TooManyValues", HEADER + "frame 1 2\n", 2},
                      BadReplay{"EndWithValue", HEADER + FRAME + "end now\n", 4},
                      BadReplay{"Record6", HEADER + "frame 1\nskel 6 2\n", 3},
                      BadReplay{"RecordMinus1", HEADER + "frame 1\nskel -1 2\n", 3},
                      BadReplay{"State3", HEADER + "frame 1\nskel 0 3\n", 3},
                      BadReplay{"Joint20", HEADER + FRAME + "joint 20 0 0 0\n", 4},
                      BadReplay{"RecordTwice", HEADER + FRAME + "skel 0 1\n", 4},
                      BadReplay{"NaN", HEADER + FRAME + "joint 0 nan 0 0\n", 4},
                      BadReplay{"Inf", HEADER + FRAME + "joint 0 0 inf 0\n", 4},
                      BadReplay{"OutOfRange", HEADER + FRAME + "joint 0 0 0 1e400\n", 4},
                      BadReplay{"BeyondFloat", HEADER + FRAME + "joint 0 1e39 0 0\n", 4},
                      BadReplay{"Comma", HEADER + FRAME + "joint 0 1,5 0 0\n", 4},
                      BadReplay{"TrailingText", HEADER + "frame 1x\n", 2},
                      BadReplay{"IntegerBeyond32Bits", HEADER + "init 0x100000000\n", 2},
                      BadReplay{"FramesDown", HEADER + "frame 5\nend\nframe 4\n", 4},
                      BadReplay{"FrameRepeated", HEADER + "frame 5\nend\nframe 5\n", 4},
                      BadReplay{"FrameZero", HEADER + "frame 0\n", 2},
                      BadReplay{"FrameInsideHold", HEADER + "frame 1\nend\nhold 9\nframe 8\n", 5},
                      BadReplay{"JointBeforeSkel", HEADER + "frame 1\njoint 0 0 0 0\n", 3},
                      BadReplay{"NoEnd", HEADER + "frame 1\nskel 0 2\n", 2},
                      BadReplay{"FrameInFrame", HEADER + "frame 1\nframe 2\n", 3},
                      BadReplay{"EndAlone", HEADER + "end\n", 2}, BadReplay{"HoldFirst", HEADER + "hold 5\n", 2},
                      BadReplay{"HoldNotAbove", HEADER + "frame 5\nend\nhold 5\n", 4},
                      BadReplay{"IdAfterFrame", HEADER + "frame 1\nend\nid LATE\n", 4},
                      BadReplay{"Id64", HEADER + "id " + std::string(64, 'A') + "\n", 2},
                      BadReplay{"UnplugId64", HEADER + "unplug 3 " + std::string(64, 'A') + "\n", 2},
                      BadReplay{"LongLine", HEADER + "# " + std::string(2048, 'x') + "\n", 2},
                      BadReplay{"NulByte", HEADER + std::string("frame 1\0\n", 9), 2},
                      BadReplay{"NonAscii", HEADER + "id SENS\xC3\x96R\n", 2},
                      BadReplay{"ConnectWithId", HEADER + "connect 3 X\n", 2}),
    [](const ::testing::TestParamInfo<BadReplay>& info) { return std::string(info.param.name); });

TEST(ReplayFileTest, FilesThatCannotBeReadGiveTheirReason)
{
    ScratchFolder scratch;
    const std::string good = scratch.Write("good.txt", HEADER + "frame 1\nend\n");
    const std::string folder = scratch.MakeFolder("folder");
    const std::string huge = scratch.Write("huge.txt", HEADER + std::string(17u << 20, '\n'));
    struct Row
    {
        std::string path;
        std::string reason;
    };
    const Row rows[] = {
        {scratch / "missing.txt", "No such file or directory"},
        {folder, "not a regular file"},
        {huge, "larger than 16 MiB"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        LogCapture log;
        ReplayFile replay;
        EXPECT_FALSE(LoadReplayFile(row.path.c_str(), replay));
        EXPECT_EQ(log.Text(), "ERROR: Could not read sensor replay " + row.path + ": " + row.reason + "\n");
    }
    LogCapture log;
    ReplayFile replay;
    EXPECT_TRUE(LoadReplayFile(good.c_str(), replay));
    EXPECT_EQ(replay.frames.size(), 1u);
    EXPECT_EQ(log.Text(), "");
}

// ---- Memory ----

/// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:", "VmSize:"); 0 when missing.
long long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(field.size())) * 1024;
    }
    return 0;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

/// How far the resident set of a child process peaks above where it was while the child loads the
/// replay; -1 when the load failed or the child did not come back.
long long PeakGrowthOfLoading(const std::string& path, long long fileSize)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeEnds[0]);
        // A reader that stores far too much, or sorts in quadratic time, fails here instead of
        // paging the machine out or hanging (the sanitizers reserve address space of their own).
        alarm(60);
        if (!SANITIZED)
        {
            const rlim_t cap = static_cast<rlim_t>(StatusBytes("VmSize:") + 16 * fileSize);
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
        }
        // The peak starts again from the resident set of now, without the free memory the test left.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long long before = StatusBytes("VmRSS:");
        long long growth = -1;
        try
        {
            ReplayFile replay;
            if (LoadReplayFile(path.c_str(), replay))
                growth = StatusBytes("VmHWM:") - before;
        }
        catch (const std::bad_alloc&)
        {
        }
        const bool written = write(pipeEnds[1], &growth, sizeof(growth)) == static_cast<ssize_t>(sizeof(growth));
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    long long growth = -1;
    if (pid < 0 || read(pipeEnds[0], &growth, sizeof(growth)) != static_cast<ssize_t>(sizeof(growth)))
        growth = -1;
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return growth;
}

/// A replay text of exactly 16 MiB: the header, then units 1, 2, ... while they fit, then newlines.
std::string SixteenMiBOf(const std::function<std::string(unsigned)>& unit)
{
    std::string text = HEADER;
    text.reserve(REPLAY_FILE_MAX_BYTES);
    for (unsigned n = 1;; ++n)
    {
        const std::string next = unit(n);
        if (text.size() + next.size() > REPLAY_FILE_MAX_BYTES)
            break;
        text += next;
    }
    text.append(REPLAY_FILE_MAX_BYTES - text.size(), '\n');
    return text;
}

std::string RecordedFrame(unsigned n)
{
    // Two players with all their joints, as a recorder writes them, and one seen but untracked.
    std::string text = "frame " + std::to_string(n) + "\n";
    char line[96];
    for (int record : {1, 4})
    {
        text += "skel " + std::to_string(record) + " 2\n";
        for (int joint = 0; joint < SKELETON_JOINT_COUNT; ++joint)
        {
            std::snprintf(line, sizeof(line), "joint %d %.6f %.6f %.6f\n", joint, 0.01 * joint - 0.1,
                          0.3 - 0.04 * joint, 2.0 + 0.001 * (n % 100));
            text += line;
        }
    }
    return text + "skel 2 1\nend\n";
}

TEST(ReplayFileTest, ReadingA16MiBReplayPeaksWithinFourTimesItsFileSize)
{
    struct Row
    {
        const char* name;
        std::function<std::string(unsigned)> unit;
    };
    const Row rows[] = {
        {"RecordedSession", RecordedFrame},
        {"BareFrames", [](unsigned n) { return "frame " + std::to_string(n) + "\nend\n"; }},
        {"ShortJointLines",
         [](unsigned n)
         {
             std::string text = "frame " + std::to_string(n) + "\nskel 0 2\n";
             for (int i = 0; i < 100; ++i)
                 text += "joint 1 0 0 0\n";
             return text + "end\n";
         }},
        {"HeldFrames", [](unsigned n)
         { return "frame " + std::to_string(2 * n) + "\nend\nhold " + std::to_string(2 * n + 1) + "\n"; }},
        // Frame numbers falling: each report belongs before all the ones read so far.
        {"StatusChangesBackwards",
         [](unsigned n)
         {
             const std::string at = std::to_string(4000000 - n);
             return n % 2 == 0 ? "connect " + at + "\n" : "unplug " + at + " SENSOR-B\n";
         }},
    };
    ScratchFolder scratch;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string path = scratch.Write(std::string(row.name) + ".txt", SixteenMiBOf(row.unit));
        const long long size = REPLAY_FILE_MAX_BYTES;
        const long long growth = PeakGrowthOfLoading(path, size);
        EXPECT_GE(growth, 0) << "the replay did not load within the limits";
        if (growth < 0)
            continue;
        RecordProperty(row.name, std::to_string(growth));
        EXPECT_LE(growth, 4 * size) << "peak " << growth / double(size) << " times the file size";
    }
}

} // namespace
