#pragma once
// The body-sensor runtime as the engine calls it. No such runtime exists on Linux: `NoSensor` (the
// default) stands for a machine without a sensor, and `ReplayRuntime` plays recorded skeleton frames
// from the file named by QUILLFEN_SENSOR_REPLAY (QUILLFEN_SENSOR_SYNC=1 plays them in step with the
// frames instead of on the runtime's own thread). Image streams deliver nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SensorEvent;

/// A runtime result: negative means failure.
using SensorResult = int32_t;

constexpr SensorResult SENSOR_OK = 0;
constexpr SensorResult SENSOR_FAILED = static_cast<SensorResult>(0x80004005u);
/// Initialize: another program holds the sensor.
constexpr SensorResult SENSOR_IN_USE = static_cast<SensorResult>(0x83010009u);
/// Initialize: the skeleton engine is busy; colour and depth alone may still start.
constexpr SensorResult SENSOR_SKELETON_BUSY = static_cast<SensorResult>(0x830100AAu);
/// GetNextSkeletonFrame: no frame is waiting.
constexpr SensorResult SENSOR_NO_FRAME = static_cast<SensorResult>(0x83010014u);
/// The status a removed sensor reports.
constexpr SensorResult SENSOR_NOT_CONNECTED = static_cast<SensorResult>(0x8007048Fu);

/// Initialize flags.
constexpr uint32_t SENSOR_USE_DEPTH_AND_PLAYER_INDEX = 0x01;
constexpr uint32_t SENSOR_USE_COLOR = 0x02;
constexpr uint32_t SENSOR_USE_SKELETON = 0x08;
constexpr uint32_t SENSOR_USE_DEPTH = 0x20;

enum class SensorImage
{
    Color,
    DepthAndPlayerIndex,
    Depth,
};

enum class SensorResolution
{
    Res320x240,
    Res640x480,
};

constexpr int SKELETON_RECORD_COUNT = 6;
constexpr int SKELETON_JOINT_COUNT = 20;
/// A record's tracking state: 0 not tracked, 1 position only, 2 tracked.
constexpr int32_t SKELETON_TRACKED = 2;

struct SensorVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

struct SkeletonRecord
{
    int32_t trackingState = 0;
    SensorVector joints[SKELETON_JOINT_COUNT];
};

struct SkeletonFrame
{
    uint32_t frameNumber = 0;
    SkeletonRecord records[SKELETON_RECORD_COUNT];
};

using SensorStreamHandle = int;

/// Called with a sensor's status change and its connection id; on any thread, also the runtime's own.
using SensorStatusCallback = std::function<void(SensorResult status, const std::string& connectionId)>;

/// The runtime's calls in the order the engine uses them, with the one sensor it drives folded in.
/// The events handed over are the caller's; the runtime drops them in Shutdown.
class SensorRuntime
{
public:
    virtual ~SensorRuntime();

    /// Replaces the callback; an empty one stops reports.
    virtual void SetStatusCallback(SensorStatusCallback callback) = 0;
    /// Creates the sensor with that index; false when there is none.
    virtual bool CreateSensor(int index) = 0;
    /// The sensor's connection id; empty without a sensor.
    virtual std::string GetConnectionId() const = 0;
    virtual SensorResult Initialize(uint32_t flags) = 0;
    /// The flags of the last successful Initialize.
    virtual uint32_t GetInitializeFlags() const = 0;
    /// Skeleton frames then set `frameReady` as they arrive.
    virtual SensorResult EnableSkeletonTracking(SensorEvent* frameReady, uint32_t flags) = 0;
    virtual SensorResult OpenImageStream(SensorImage image, SensorResolution resolution, uint32_t flags,
                                         uint32_t bufferedFrames, SensorEvent* frameReady,
                                         SensorStreamHandle* stream) = 0;
    /// Takes and at once releases the stream's next frame without waiting; resets its event.
    virtual SensorResult TakeImageFrame(SensorStreamHandle stream) = 0;
    /// The latest skeleton frame without waiting; resets the skeleton event, or the capture loop spins.
    virtual SensorResult GetNextSkeletonFrame(SkeletonFrame& frame) = 0;
    /// The runtime's skeleton smoothing with its default parameters.
    virtual SensorResult SmoothSkeletonFrame(SkeletonFrame& frame) = 0;
    /// Stops the streams; the status callback stays.
    virtual void Shutdown() = 0;
    /// Destroys the sensor; a later CreateSensor makes a new one.
    virtual void ReleaseSensor() = 0;

    /// True when frames are due only at AdvanceFrame, on the caller's thread.
    virtual bool IsSynchronous() const { return false; }
    /// Synchronous runtimes: the next sensor frame; sets its events and reports its status changes.
    virtual void AdvanceFrame() {}
};

/// The runtime the environment asks for: a ReplayRuntime of QUILLFEN_SENSOR_REPLAY when that is set
/// and readable (one error line when not), else NoSensor.
std::unique_ptr<SensorRuntime> CreateSensorRuntime();
