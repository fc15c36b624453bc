#include "Platform/Sensor/ReplayFile.h"

#include "Core/Log.h"
#include "Platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace
{

constexpr std::string_view HEADER = "quillfen-sensor-replay 1";
constexpr std::size_t MAX_TOKENS = 8;
constexpr std::size_t MAX_ID = 63;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool ParseInteger(std::string_view token, int64_t& value)
{
    int base = 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
    {
        token.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    if (error != std::errc() || end != token.data() + token.size())
        return false;
    if (base == 16)
        return value >= 0 && value <= 0xFFFFFFFFll;
    return value >= INT32_MIN && value <= INT32_MAX;
}

bool ParseReal(std::string_view token, float& value)
{
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > 3.0e38)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

/// Calls `visit` with each line of the text (without its newline) until it returns false.
template<typename Visit>
bool ForEachLine(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!visit(text.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

/// The words of a line into `tokens`: none for a blank line or a comment (whatever it holds).
/// False when there are more than MAX_TOKENS.
bool Split(std::string_view text, std::string_view (&tokens)[MAX_TOKENS], std::size_t& count)
{
    count = 0;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '#')
        return true;
    while (i < text.size())
    {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i == begin)
            break;
        if (count == MAX_TOKENS)
            return false;
        tokens[count++] = text.substr(begin, i - begin);
    }
    return true;
}

/// Sizes the replay's lists for what the text can hold: grown by doubling instead, a list would hold
/// up to three times its size while it moves.
void Reserve(std::string_view text, ReplayFile& replay)
{
    std::size_t frames = 0;
    std::size_t joints = 0;
    std::size_t statuses = 0;
    std::size_t idBytes = 0;
    bool header = true;
    ForEachLine(text,
                [&](std::string_view line)
                {
                    std::string_view tokens[MAX_TOKENS];
                    std::size_t count = 0;
                    if (std::exchange(header, false) || !Split(line, tokens, count) || count == 0)
                        return true;
                    if (tokens[0] == "frame")
                        ++frames;
                    else if (tokens[0] == "joint")
                        ++joints;
                    else if (tokens[0] == "connect" || tokens[0] == "unplug")
                        ++statuses;
                    if (tokens[0] == "unplug" && count == 3)
                        idBytes += tokens[2].size();
                    return true;
                });
    replay.frames.reserve(frames);
    replay.joints.reserve(joints);
    replay.statuses.reserve(statuses);
    replay.ids.reserve(idBytes);
}

/// Reads one replay text; `Fail` names the line that breaks it.
class ReplayParser
{
public:
    ReplayParser(const char* path, ReplayFile& replay) : path_(path != nullptr ? path : ""), replay_(replay) {}

    bool Parse(std::string_view text)
    {
        if (!ForEachLine(text,
                         [this](std::string_view line)
                         {
                             ++line_;
                             return Line(line);
                         }))
            return false;
        if (line_ == 0)
        {
            line_ = 1;
            return Fail("empty file");
        }
        if (open_)
        {
            line_ = openLine_;
            return Fail("frame without end");
        }
        // Reports of one frame in file order.
        std::sort(replay_.statuses.begin(), replay_.statuses.end(),
                  [](const ReplayFile::Status& a, const ReplayFile::Status& b)
                  { return a.at != b.at ? a.at < b.at : a.line < b.line; });
        return true;
    }

private:
    bool Fail(const char* what)
    {
        LogLine("ERROR: Could not read sensor replay %s: line %zu: %s", path_, line_, what);
        return false;
    }

    bool Line(std::string_view text)
    {
        if (text.size() > REPLAY_FILE_MAX_LINE)
            return Fail("line longer than 1024 bytes");
        for (char c : text)
        {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte >= 0x7F || (byte < 0x20 && !IsBlank(c)))
                return Fail("byte that is not printable ASCII");
        }
        if (line_ == 1)
        {
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            return text == HEADER ? true : Fail("not a sensor replay (header \"quillfen-sensor-replay 1\" expected)");
        }
        std::string_view tokens[MAX_TOKENS];
        std::size_t count = 0;
        if (!Split(text, tokens, count))
            return Fail("too many values");
        if (count == 0)
            return true;
        return Directive(tokens[0], tokens + 1, count - 1);
    }

    bool Count(std::size_t count, std::size_t least, std::size_t most)
    {
        return count >= least && count <= most;
    }

    bool Integer(std::string_view token, int64_t least, int64_t most, int64_t& value)
    {
        return ParseInteger(token, value) && value >= least && value <= most;
    }

    bool Directive(std::string_view name, const std::string_view* args, std::size_t count)
    {
        if (name == "id")
            return Id(args, count);
        if (name == "init")
            return Init(args, count);
        if (name == "frame")
            return Frame(args, count);
        if (name == "skel")
            return Skel(args, count);
        if (name == "joint")
            return Joint(args, count);
        if (name == "end")
            return End(count);
        if (name == "hold")
            return Hold(args, count);
        if (name == "unplug")
            return StatusChange(args, count, SENSOR_NOT_CONNECTED);
        if (name == "connect")
            return StatusChange(args, count, SENSOR_OK);
        return Fail("unknown directive");
    }

    bool Id(const std::string_view* args, std::size_t count)
    {
        if (count != 1)
            return Fail("id takes one value");
        if (!replay_.frames.empty())
            return Fail("id after the first frame");
        if (args[0].size() > MAX_ID)
            return Fail("id longer than 63 characters");
        replay_.connectionId.assign(args[0]);
        return true;
    }

    bool Init(const std::string_view* args, std::size_t count)
    {
        if (!Count(count, 1, 2))
            return Fail("init takes one or two results");
        int64_t first = 0;
        int64_t second = 0;
        if (!ParseInteger(args[0], first) || (count == 2 && !ParseInteger(args[1], second)))
            return Fail("result is not a 32-bit integer");
        replay_.initResult = static_cast<SensorResult>(static_cast<uint32_t>(first));
        replay_.retryResult = static_cast<SensorResult>(static_cast<uint32_t>(second));
        return true;
    }

    bool Frame(const std::string_view* args, std::size_t count)
    {
        if (count != 1)
            return Fail("frame takes one number");
        if (open_)
            return Fail("frame inside a frame (no end)");
        int64_t number = 0;
        if (!Integer(args[0], 1, INT32_MAX, number))
            return Fail("frame number is not an integer from 1");
        if (static_cast<uint32_t>(number) <= lastTick_)
            return Fail("frame number not above the frames before it");
        lastTick_ = static_cast<uint32_t>(number);
        ReplayFile::Frame frame;
        frame.first = frame.last = lastTick_;
        frame.joints = static_cast<uint32_t>(replay_.joints.size());
        replay_.frames.push_back(frame);
        open_ = true;
        openLine_ = line_;
        skeleton_ = -1;
        seen_ = 0;
        return true;
    }

    bool Skel(const std::string_view* args, std::size_t count)
    {
        if (count != 2)
            return Fail("skel takes a record and a state");
        if (!open_)
            return Fail("skel outside a frame");
        int64_t record = 0;
        int64_t state = 0;
        if (!Integer(args[0], 0, SKELETON_RECORD_COUNT - 1, record))
            return Fail("record is not 0 to 5");
        if (!Integer(args[1], 0, SKELETON_TRACKED, state))
            return Fail("state is not 0 to 2");
        if ((seen_ & (1u << record)) != 0)
            return Fail("record given twice in one frame");
        seen_ |= 1u << record;
        skeleton_ = static_cast<int>(record);
        replay_.frames.back().states[skeleton_] = static_cast<uint8_t>(state);
        return true;
    }

    bool Joint(const std::string_view* args, std::size_t count)
    {
        if (count != 4)
            return Fail("joint takes a joint and three coordinates");
        if (!open_ || skeleton_ < 0)
            return Fail("joint before skel");
        int64_t joint = 0;
        if (!Integer(args[0], 0, SKELETON_JOINT_COUNT - 1, joint))
            return Fail("joint is not 0 to 19");
        ReplayFile::Joint entry;
        entry.record = static_cast<uint8_t>(skeleton_);
        entry.joint = static_cast<uint8_t>(joint);
        if (!ParseReal(args[1], entry.x) || !ParseReal(args[2], entry.y) || !ParseReal(args[3], entry.z))
            return Fail("coordinate is not a finite number");
        replay_.joints.push_back(entry);
        return true;
    }

    bool End(std::size_t count)
    {
        if (count != 0)
            return Fail("end takes no values");
        if (!open_)
            return Fail("end without frame");
        open_ = false;
        return true;
    }

    bool Hold(const std::string_view* args, std::size_t count)
    {
        if (count != 1)
            return Fail("hold takes one number");
        if (replay_.frames.empty() || open_)
            return Fail("hold before a closed frame");
        int64_t until = 0;
        if (!Integer(args[0], 1, INT32_MAX, until) || static_cast<uint32_t>(until) <= lastTick_)
            return Fail("hold number not above the frames before it");
        lastTick_ = static_cast<uint32_t>(until);
        replay_.frames.back().last = lastTick_;
        return true;
    }

    bool StatusChange(const std::string_view* args, std::size_t count, SensorResult status)
    {
        const bool removal = status < 0;
        if (!Count(count, 1, removal ? 2 : 1))
            return Fail(removal ? "unplug takes a frame and an optional id" : "connect takes a frame");
        if (open_)
            return Fail("status change inside a frame");
        int64_t at = 0;
        if (!Integer(args[0], 1, INT32_MAX, at))
            return Fail("frame number is not an integer from 1");
        if (count == 2 && args[1].size() > MAX_ID)
            return Fail("id longer than 63 characters");
        ReplayFile::Status change;
        change.at = static_cast<uint32_t>(at);
        change.line = static_cast<uint32_t>(line_);
        change.removal = removal;
        if (count == 2)
        {
            change.idBegin = static_cast<uint32_t>(replay_.ids.size());
            change.idSize = static_cast<uint8_t>(args[1].size());
            replay_.ids.append(args[1]);
        }
        // Put in frame order once the whole file is read: inserting in place is quadratic.
        replay_.statuses.push_back(change);
        return true;
    }

    const char* path_;
    ReplayFile& replay_;
    std::size_t line_ = 0;
    std::size_t openLine_ = 0;
    bool open_ = false;
    int skeleton_ = -1;
    unsigned seen_ = 0;
    uint32_t lastTick_ = 0;
};

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

bool Refuse(const char* path, const char* reason)
{
    LogLine("ERROR: Could not read sensor replay %s: %s", path, reason);
    return false;
}

} // namespace

void ReplayFile::Expand(std::size_t index, SkeletonFrame& out) const
{
    const Frame& frame = frames[index];
    out = SkeletonFrame{};
    out.frameNumber = frame.first;
    for (int record = 0; record < SKELETON_RECORD_COUNT; ++record)
        out.records[record].trackingState = frame.states[record];
    const std::size_t end = index + 1 < frames.size() ? frames[index + 1].joints : joints.size();
    for (std::size_t i = frame.joints; i < end; ++i)
    {
        const Joint& joint = joints[i];
        SensorVector& position = out.records[joint.record].joints[joint.joint];
        position.x = joint.x;
        position.y = joint.y;
        position.z = joint.z;
    }
}

std::string ReplayFile::StatusId(const Status& status) const
{
    return status.idSize == 0 ? connectionId : ids.substr(status.idBegin, status.idSize);
}

bool ParseReplayFile(std::string_view text, const char* path, ReplayFile& replay)
{
    ReplayFile parsed;
    Reserve(text, parsed);
    if (!ReplayParser(path, parsed).Parse(text))
        return false;
    replay = std::move(parsed);
    return true;
}

bool LoadReplayFile(const char* path, ReplayFile& replay)
{
    if (path == nullptr)
        path = "";
    std::unique_ptr<FILE, FileCloser> file(OpenRegularFile(path));
    if (!file)
    {
        struct stat info;
        if (stat(NativePath(path).c_str(), &info) != 0)
            return Refuse(path, std::strerror(errno));
        return Refuse(path, "not a regular file");
    }
    uint64_t size = 0;
    if (!GetFileSize(file.get(), size))
        return Refuse(path, "size unknown");
    if (size > REPLAY_FILE_MAX_BYTES)
        return Refuse(path, "larger than 16 MiB");
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size != 0 && std::fread(text.data(), 1, text.size(), file.get()) != text.size())
        return Refuse(path, "read failed");
    return ParseReplayFile(text, path, replay);
}
