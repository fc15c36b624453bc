#pragma once

#include "Core/Matrix.h"
#include "Input/Cursor.h"
#include "Input/GroundProjection.h"
#include "Input/KeyState.h"
#include "Platform/Sensor/SensorRuntime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class SensorEvent;

/// What one skeleton frame leaves for the main thread: the players, their joints in screen terms,
/// the hands' velocities and ground targets. Written by the capture thread under the Kinect's lock and
/// copied whole by the main thread once a frame.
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

/// The body sensor's state, owned by the input system: starts the sensor and its capture thread,
/// turns skeleton frames into players, hands and ground targets (capture thread), and smooths the
/// hands' ground points toward their targets (main thread). Status reports of the runtime are queued
/// and handled on the main thread. Main-thread readers see the results of whole frames only: a
/// snapshot taken in Update. Reachable through g_Kinect.
class Kinect : public CursorSensor
{
public:
    static constexpr int KEY_COUNT = 5;
    static constexpr int LEFT_HAND = 1;
    static constexpr float SMOOTHING_RATE = 15.0f;
    /// Milliseconds without a frame after which GetPause holds.
    static constexpr uint32_t PAUSE_MS = 1500;

    /// Takes ownership of the runtime (null: no sensor) and registers for its status reports.
    explicit Kinect(std::unique_ptr<SensorRuntime> runtime);
    ~Kinect() override;
    Kinect(const Kinect&) = delete;
    Kinect& operator=(const Kinect&) = delete;

    /// Sensor, events, streams and capture thread; active when all started. "Kinect in use" or
    /// "Kinect initialize failed" when the runtime refuses, silent on the other failures.
    void StartSensor();
    /// Stops the capture thread (waiting at most for one frame's processing), shuts the sensor down,
    /// closes the events and releases the sensor. Harmless when repeated.
    void Shutdown();
    /// Releases the sensor without closing anything.
    void ReleaseSensor();

    /// Every input update, active or not: a synchronous sensor's due frame, processed here, then the
    /// queued status reports. A connection, or the loss of our own sensor, ends the process.
    void BeginFrame();
    /// While active: the key states' frame step, the hand-over with the capture thread (the frame's
    /// results in, the smoothed points out), then the smoothing with dt.
    void Update(double dt);
    /// Player 1's bones in green, player 2's in red, on the ground, while the renderer draws debug lines:
    /// the last Update's snapshot.
    void DrawDebugSkeleton();

    /// Main thread: the camera of each render (from the renderer) and the client size (each input
    /// update), handed to the capture thread at once, so every frame processed after them projects
    /// its hands as the mouse does.
    void SetGroundProjection(const GroundProjection& projection);
    void SetWindowSize(unsigned width, unsigned height);

    /// Capture thread (or BeginFrame with a synchronous sensor): one skeleton frame, under the lock.
    void ProcessSkeletonFrame();

    /// What ends the process (flush, then _Exit); tests replace it.
    using ExitHook = std::function<void(int)>;
    void SetExitHook(ExitHook hook) { exit_ = std::move(hook); }
    /// Where debug bones go (from, to, colour); none by default (the start-up sets the renderer's).
    using DebugLineWriter = std::function<void(const Vector3&, const Vector3&, const Vector3&)>;
    void SetDebugLineWriter(DebugLineWriter writer) { debugLine_ = std::move(writer); }

    // Script functions of the module Kinect; main thread, from the last Update's snapshot.
    /// True from 1.5 s after the last frame with a player, and until a first one.
    bool GetPause() const;
    float GetScreenX() const;
    float GetScreenY() const;
    /// Player 1's nearer hand is in the top quarter of the screen (also before any frame).
    bool HandsUp() const;
    /// Axis 1 the x velocity, any other the larger of x and y. A player not 0 or 1 gives 0.
    float GetVel(int player, int hand, int axis) const;
    /// The smoothed ground point of the hand (1 left, other right). A player not 0 or 1 gives 0.
    float GetX(int player, int hand) const;
    float GetY(int player, int hand) const;
    float GetZ(int player, int hand) const;
    bool IsPlayer1() const { return snapshot_.player1 != -1; }
    bool IsPlayer2() const { return snapshot_.player2 != -1; }
    bool IsKinected() const { return active_; }
    /// The five key states nothing ever changes; outside 0 to 4 false.
    bool IsPressed(int key) const;
    bool IsReleased(int key) const;
    bool IsTriggered(int key) const;

    /// Active and tracking player 1: the hover selection's condition for showing progress and clicking.
    bool IsActiveWithPlayerOne() const { return active_ && snapshot_.player1 != -1; }
    /// The hand cursor in screen fractions, while IsActiveWithPlayerOne.
    bool GetPlayerOneHand(float& x, float& y) const override;
    /// The hover selection comes from the user interface's loader, which sets its consumer here;
    /// without one there is none. Main thread.
    using SelectionSource = std::function<bool()>;
    void SetSelectionSource(SelectionSource source) { selection_ = std::move(source); }
    /// What the selection source reports (and consumes); false without a source.
    bool ConsumeSelection() override { return selection_ ? selection_() : false; }

    /// The main thread's copy of the last frame's results.
    const KinectFrameResults& GetSnapshot() const { return snapshot_; }

    /// One smoothing step of p toward t: components within 0.001 snap in x, y, z order, the rest move
    /// by min(dt x rate, 1) of the distance, so a slow frame never passes the target.
    static void SmoothToward(Vector3& p, const Vector3& t, double dt);

private:
    struct View
    {
        GroundProjection projection;
        unsigned width = 0;
        unsigned height = 0;
        Vector3 smoothedRight[KinectFrameResults::SLOTS]{};
        Vector3 smoothedLeft[KinectFrameResults::SLOTS]{};
    };

    void ThreadProc();
    /// One pass of the capture loop: false when the stop event ended it.
    bool CaptureStep(std::chrono::milliseconds timeout);
    void QueueStatus(SensorResult status, const std::string& id);
    void OnStatus(SensorResult status, const std::string& id);
    void NormaliseJoints();
    Vector3 ScreenToWorld(const Vector3& point) const;
    void RegisterStatusCallback();
    const Vector3* Hand(int player, int hand) const;
    const Vector3& NearerHand() const;

    KeyState keys_[KEY_COUNT];
    std::unique_ptr<SensorRuntime> runtime_;
    ExitHook exit_;
    DebugLineWriter debugLine_;
    SelectionSource selection_;

    // Main thread only.
    bool active_ = false;
    bool hasSensor_ = false;
    std::string connectionId_;
    KinectFrameResults snapshot_;
    Vector3 smoothedRight_[KinectFrameResults::SLOTS]{};
    Vector3 smoothedLeft_[KinectFrameResults::SLOTS]{};
    GroundProjection projection_;

    // Shared with the capture thread under lock_.
    mutable std::mutex lock_;
    KinectFrameResults shared_;
    View view_;
    SkeletonFrame skeletonFrame_; ///< capture thread only

    std::atomic<bool> captureRunning_{false};
    std::thread thread_;
    std::unique_ptr<SensorEvent> stopEvent_;
    std::unique_ptr<SensorEvent> depthEvent_;
    std::unique_ptr<SensorEvent> colorEvent_;
    std::unique_ptr<SensorEvent> skeletonEvent_;
    SensorStreamHandle depthStream_ = 0;
    SensorStreamHandle colorStream_ = 0;

    std::mutex reportsLock_;
    std::vector<std::pair<SensorResult, std::string>> reports_;
    std::vector<std::pair<SensorResult, std::string>> handling_;
};

/// The input system's Kinect, set by its constructor and cleared by its destructor.
extern Kinect* g_Kinect;
