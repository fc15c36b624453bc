#pragma once

#include "Core/Matrix.h"
#include "Input/GroundProjection.h"
#include "Platform/Sensor/SensorRuntime.h"

#include <cstdint>
#include <functional>
#include <mutex>

/// What one skeleton frame leaves for the main thread: the players, their joints in screen terms,
/// the hands' velocities and ground targets. Written by the capture thread under the tracking's lock
/// and copied whole by the main thread once a frame.
struct KinectFrameResults
{
    static constexpr int SLOTS = 2;

    int32_t player1 = -1; ///< index of player 1's skeleton record, -1 for none
    int32_t player2 = -1;
    bool hasFrame = false;      ///< a frame with a tracked player has arrived
    uint32_t lastFrameTime = 0; ///< TimeGetTime of that frame
    /// Per slot: x and y normalised to the screen (0 at the left and top edges), z metres from the
    /// body centre (negative nearer the sensor).
    Vector3 joints[SLOTS][SKELETON_JOINT_COUNT]{};
    Vector3 rightVelocity[SLOTS]{};
    Vector3 leftVelocity[SLOTS]{};
    Vector3 rightScreen[SLOTS]{};
    Vector3 leftScreen[SLOTS]{};
    Vector3 rightTarget[SLOTS]{};
    Vector3 leftTarget[SLOTS]{};
};

/// The Kinect's players and hands: the capture thread turns each skeleton frame into players, screen
/// points, velocities and ground targets; the main thread takes a snapshot of the results once a
/// frame and smooths the hands' ground points toward their targets. Owned by the Kinect.
class KinectTracking
{
public:
    static constexpr int RIGHT_HAND_JOINT = 11;
    static constexpr int LEFT_HAND_JOINT = 7;
    static constexpr float SMOOTHING_RATE = 15.0f;

    /// Capture thread (or the main thread with a synchronous sensor): takes the runtime's next
    /// skeleton frame and processes it, under the lock.
    void ProcessSkeletonFrame(SensorRuntime& runtime);

    /// Main thread, every input update while the sensor is active: the hand-over with the capture
    /// thread (the frame's results in, the smoothed points out), then the smoothing with dt.
    void Update(double dt);

    /// Main thread: the camera of each render and the client size, handed to the capture thread at
    /// once, so every frame processed after them projects its hands as the mouse does.
    void SetGroundProjection(const GroundProjection& projection);
    void SetWindowSize(unsigned width, unsigned height);

    /// Where debug bones go (from, to, colour).
    using DebugLineWriter = std::function<void(const Vector3&, const Vector3&, const Vector3&)>;
    /// Player 1's bones in green, player 2's in red, on the ground: the last Update's snapshot.
    void DrawDebugSkeleton(const DebugLineWriter& writer) const;

    /// The main thread's copy of the last frame's results.
    const KinectFrameResults& GetSnapshot() const { return snapshot_; }
    /// The smoothed ground point of a slot's hand (0 or 1; not checked here).
    const Vector3& SmoothedLeft(int slot) const { return smoothedLeft_[slot]; }
    const Vector3& SmoothedRight(int slot) const { return smoothedRight_[slot]; }

    /// One smoothing step of p toward t: components within 0.001 snap in x, y, z order, the rest move
    /// by min(dt x rate, 1) of the distance, so a slow frame never passes the target.
    static void SmoothToward(Vector3& p, const Vector3& t, double dt);

private:
    /// What the capture thread reads of the main thread's, under the lock.
    struct View
    {
        GroundProjection projection;
        unsigned width = 0;
        unsigned height = 0;
        Vector3 smoothedRight[KinectFrameResults::SLOTS]{};
        Vector3 smoothedLeft[KinectFrameResults::SLOTS]{};
    };

    void NormaliseJoints();
    Vector3 ScreenToWorld(const Vector3& point) const;

    // Main thread only.
    KinectFrameResults snapshot_;
    Vector3 smoothedRight_[KinectFrameResults::SLOTS]{};
    Vector3 smoothedLeft_[KinectFrameResults::SLOTS]{};
    GroundProjection projection_;

    // Shared with the capture thread under lock_.
    mutable std::mutex lock_;
    KinectFrameResults shared_;
    View view_;
    SkeletonFrame skeletonFrame_; ///< capture thread only
};
