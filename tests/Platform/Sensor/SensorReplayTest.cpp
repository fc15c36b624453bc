#include "Platform/Sensor/SensorReplay.h"

#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string HEADER = "quillfen-sensor-replay 1\n";

TEST(SensorReplayTest, ReadsFramesHoldsAndStatusChanges)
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
    SensorReplay replay;
    LogCapture log;
    ASSERT_TRUE(ParseSensorReplay(text, "r.txt", replay)) << log.Text();
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(replay.connectionId, "SENSOR-A");
    EXPECT_EQ(replay.initResult, SENSOR_SKELETON_BUSY);
    EXPECT_EQ(replay.retryResult, 0);
    ASSERT_EQ(replay.frames.size(), 2u);
    const SkeletonRecord& record = replay.frames[0].records[4];
    EXPECT_EQ(record.trackingState, SKELETON_TRACKED);
    EXPECT_FLOAT_EQ(record.joints[11].x, 0.25f);
    EXPECT_FLOAT_EQ(record.joints[11].y, -0.01f);
    EXPECT_FLOAT_EQ(record.joints[11].z, 0.5f);
    EXPECT_EQ(record.joints[10].x, 0.0f) << "unlisted joints are 0";
    EXPECT_EQ(replay.frames[0].records[1].trackingState, 1);
    EXPECT_EQ(replay.frames[0].records[0].trackingState, 0);
    ASSERT_EQ(replay.deliveries.size(), 3u);
    EXPECT_EQ(replay.deliveries[1].first, 4u);
    EXPECT_EQ(replay.deliveries[1].last, 10u);
    EXPECT_EQ(replay.deliveries[1].frame, 0u);
    EXPECT_EQ(replay.deliveries[2].first, 12u);
    ASSERT_EQ(replay.statuses.size(), 2u);
    EXPECT_EQ(replay.statuses[0].at, 4u) << "kept in frame order";
    EXPECT_EQ(replay.statuses[0].id, "OTHER");
    EXPECT_LT(replay.statuses[0].status, 0);
    EXPECT_GE(replay.statuses[1].status, 0);
}

struct BadReplay
{
    // Becomes part of the test's name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    // A std::string and not a char pointer, because one row contains a zero byte.
    std::string text;
    int line;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The name is
// enough, and long texts stay out of the output.
void PrintTo(const BadReplay& row, std::ostream* out)
{
    *out << row.name;
}

class SensorReplayBadInput : public ::testing::TestWithParam<BadReplay>
{
};

TEST_P(SensorReplayBadInput, GivesOneLineNamingItsLineAndKeepsTheReplay)
{
    const BadReplay& row = GetParam();
    SensorReplay replay;
    // A marker value. If parsing wrote into the replay before failing, the last check would no
    // longer find it.
    replay.connectionId = "KEPT";
    LogCapture log;
    EXPECT_FALSE(ParseSensorReplay(row.text, "bad.txt", replay));
    // One line means the reader stops at the first error and doesn't report follow-up errors.
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    // rfind with position 0 can only match at the start, so a result of 0 means the line begins
    // with this prefix. The reason after it is left open.
    EXPECT_EQ(log.Lines()[0].rfind("ERROR: Could not read sensor replay bad.txt: line " + std::to_string(row.line) + ": ", 0), 0u)
        << log.Text();
    EXPECT_EQ(replay.connectionId, "KEPT");
}

const std::string FRAME = "frame 1\nskel 0 2\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, SensorReplayBadInput,
    ::testing::Values(BadReplay{"WrongHeader", "quillfen-sensor-replay 2\n", 1},
                      BadReplay{"MissingHeader", "frame 1\nend\n", 1},
                      BadReplay{"Empty", "", 1},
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
                      BadReplay{"EndAlone", HEADER + "end\n", 2},
                      BadReplay{"HoldFirst", HEADER + "hold 5\n", 2},
                      BadReplay{"HoldNotAbove", HEADER + "frame 5\nend\nhold 5\n", 4},
                      BadReplay{"IdAfterFrame", HEADER + "frame 1\nend\nid LATE\n", 4},
                      BadReplay{"Id64", HEADER + "id " + std::string(64, 'A') + "\n", 2},
                      BadReplay{"UnplugId64", HEADER + "unplug 3 " + std::string(64, 'A') + "\n", 2},
                      BadReplay{"LongLine", HEADER + "# " + std::string(2048, 'x') + "\n", 2},
                      BadReplay{"NulByte", HEADER + std::string("frame 1\0\n", 9), 2},
                      BadReplay{"NonAscii", HEADER + "id SENS\xC3\x96R\n", 2},
                      BadReplay{"ConnectWithId", HEADER + "connect 3 X\n", 2}),
    [](const ::testing::TestParamInfo<BadReplay>& info) { return std::string(info.param.name); });

TEST(SensorReplayTest, FilesThatCannotBeReadGiveTheirReason)
{
    ScratchFolder scratch;
    const std::string good = scratch.Write("good.txt", HEADER + "frame 1\nend\n");
    const std::string folder = scratch.MakeFolder("folder");
    // 17 MiB of newlines. Blank lines are valid in a replay, so the size is the only reason to
    // refuse this file.
    const std::string huge = scratch.Write("huge.txt", HEADER + std::string(17u << 20, '\n'));
    struct Row
    {
        std::string path;
        std::string reason;
    };
    // The first reason is the system's own text for a missing file. A folder has to be recognised
    // before reading is tried.
    const Row rows[] = {
        {scratch / "missing.txt", "No such file or directory"},
        {folder, "not a regular file"},
        {huge, "larger than 16 MiB"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        LogCapture log;
        SensorReplay replay;
        EXPECT_FALSE(LoadSensorReplay(row.path.c_str(), replay));
        EXPECT_EQ(log.Text(), "ERROR: Could not read sensor replay " + row.path + ": " + row.reason + "\n");
    }
    // The shortest useful file, a header and one frame without records, loads and logs nothing.
    LogCapture log;
    SensorReplay replay;
    EXPECT_TRUE(LoadSensorReplay(good.c_str(), replay));
    EXPECT_EQ(replay.frames.size(), 1u);
    EXPECT_EQ(log.Text(), "");
}

} // namespace
