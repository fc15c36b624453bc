#pragma once

#include "Platform/Sensor/SensorRuntime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A recorded sensor session as read from its file (ReplayRuntime plays it): an ASCII text of one
/// directive per line, blank-separated, '#' lines and empty lines skipped:
///
///     quillfen-sensor-replay 1    the first line, exactly
///     id <text>                   the connection id, 1-63 printable characters, before any frame
///     init <r> [<r2>]             Initialize's result; r2 the retry's after the skeleton-busy result
///     frame <n>                   opens sensor frame n (n >= 1, strictly increasing)
///     skel <record> <state>       record 0-5, once per frame; state 0-2 (2 tracked)
///     joint <j> <x> <y> <z>       joint 0-19 of the last skel, metres; unlisted joints 0
///     end                         closes the frame; unlisted records untracked
///     hold <n>                    the last frame again at every sensor frame up to n
///     unplug <n> [<id>]           a removal (status < 0) of that sensor, ours by default, at frame n
///     connect <n>                 a connection (status >= 0) at frame n
///
/// Integers are decimal or 0x hexadecimal and fit 32 bits; reals are finite, in the C locale; every
/// token is consumed whole.
///
/// Kept as compact as the file says it (a frame is its listed joints, not six whole records): a
/// replay holds less than twice its file's size, and reading one peaks below three times it.
struct ReplayFile
{
    /// A recorded frame, delivered at sensor frames `first` to `last` (more than one after a hold).
    struct Frame
    {
        uint32_t first = 0;
        uint32_t last = 0;
        uint32_t joints = 0; ///< its first entry in `joints`; its entries end where the next frame's begin
        uint8_t states[SKELETON_RECORD_COUNT]{}; ///< per record; unlisted records 0
    };
    /// A joint line: later lines of one joint win.
    struct Joint
    {
        uint8_t record = 0;
        uint8_t joint = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    struct Status
    {
        uint32_t at = 0;
        uint32_t line = 0;    ///< its place in the file: the reports of one frame come in file order
        uint32_t idBegin = 0; ///< its id: idSize bytes of `ids` from here; none (0 bytes) names ours
        uint8_t idSize = 0;
        bool removal = false;

        SensorResult Result() const { return removal ? SENSOR_NOT_CONNECTED : SENSOR_OK; }
    };

    std::string connectionId = "REPLAY-0";
    SensorResult initResult = SENSOR_OK;
    SensorResult retryResult = SENSOR_OK;
    std::vector<Frame> frames; ///< in frame order, never overlapping
    std::vector<Joint> joints;
    std::vector<Status> statuses; ///< in frame order
    std::string ids;

    /// Frame `index` as the runtime hands it over, numbered with its first sensor frame.
    void Expand(std::size_t index, SkeletonFrame& out) const;
    /// The sensor a status change concerns: its id, or ours.
    std::string StatusId(const Status& status) const;
};

constexpr std::size_t REPLAY_FILE_MAX_BYTES = 16u << 20;
constexpr std::size_t REPLAY_FILE_MAX_LINE = 1024;

/// Reads a replay from its text. On a fault writes
/// "ERROR: Could not read sensor replay <path>: line <n>: <what>" and returns false.
bool ParseReplayFile(std::string_view text, const char* path, ReplayFile& replay);

/// Opens the file read-only (a regular file of at most 16 MiB) and parses it. On a fault writes one
/// error line (": <reason>" when it cannot be opened) and returns false.
bool LoadReplayFile(const char* path, ReplayFile& replay);
