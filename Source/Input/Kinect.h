#pragma once

#include "Core/Matrix.h"
#include "Input/Cursor.h"
#include "Input/GroundProjection.h"
#include "Input/KeyState.h"
#include "Input/KinectCapture.h"
#include "Input/KinectTracking.h"
#include "Platform/Sensor/SensorRuntime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

/// The body sensor as the rest of the engine sees it, owned by the input system: the script queries
/// of the module Kinect, the cursor's hand and hover selection, over the sensor's life and capture
/// thread (KinectCapture) and its players and hands (KinectTracking). Main-thread readers see the
/// results of whole frames only: a snapshot taken in Update. Reachable through g_Kinect.
class Kinect : public CursorSensor
{
public:
    static constexpr int KEY_COUNT = 5;
    static constexpr int LEFT_HAND = 1;
    /// Milliseconds without a frame after which GetPause holds.
    static constexpr uint32_t PAUSE_MS = 1500;

    /// Takes ownership of the runtime (null: no sensor) and registers for its status reports.
    explicit Kinect(std::unique_ptr<SensorRuntime> runtime);
    ~Kinect() override;
    Kinect(const Kinect&) = delete;
    Kinect& operator=(const Kinect&) = delete;

    /// See KinectCapture.
    void StartSensor() { capture_.StartSensor(); }
    void Shutdown() { capture_.Shutdown(); }
    void ReleaseSensor() { capture_.ReleaseSensor(); }
    void BeginFrame() { capture_.BeginFrame(); }
    /// While active: the key states' frame step, then the tracking's hand-over and smoothing.
    void Update(double dt);
    /// Player 1's bones in green, player 2's in red, on the ground, while the renderer draws debug lines:
    /// the last Update's snapshot.
    void DrawDebugSkeleton();

    /// See KinectTracking.
    void SetGroundProjection(const GroundProjection& projection) { tracking_.SetGroundProjection(projection); }
    void SetWindowSize(unsigned width, unsigned height) { tracking_.SetWindowSize(width, height); }

    using ExitHook = KinectCapture::ExitHook;
    void SetExitHook(ExitHook hook) { capture_.SetExitHook(std::move(hook)); }
    /// Where debug bones go (from, to, colour); none by default (the start-up sets the renderer's).
    using DebugLineWriter = KinectTracking::DebugLineWriter;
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
    bool IsPlayer1() const { return GetSnapshot().player1 != -1; }
    bool IsPlayer2() const { return GetSnapshot().player2 != -1; }
    bool IsKinected() const { return capture_.IsActive(); }
    /// The five key states nothing ever changes; outside 0 to 4 false.
    bool IsPressed(int key) const;
    bool IsReleased(int key) const;
    bool IsTriggered(int key) const;

    /// Active and tracking player 1: the hover selection's condition for showing progress and clicking.
    bool IsActiveWithPlayerOne() const { return IsKinected() && IsPlayer1(); }
    /// The hand cursor in screen fractions, while IsActiveWithPlayerOne.
    bool GetPlayerOneHand(float& x, float& y) const override;
    /// The hover selection comes from the user interface's loader, which sets its consumer here;
    /// without one there is none. Main thread.
    using SelectionSource = std::function<bool()>;
    void SetSelectionSource(SelectionSource source) { selection_ = std::move(source); }
    /// What the selection source reports (and consumes); false without a source.
    bool ConsumeSelection() override { return selection_ ? selection_() : false; }

    /// The main thread's copy of the last frame's results.
    const KinectFrameResults& GetSnapshot() const { return tracking_.GetSnapshot(); }

private:
    const Vector3* Hand(int player, int hand) const;
    const Vector3& NearerHand() const;

    KeyState keys_[KEY_COUNT];
    DebugLineWriter debugLine_;
    SelectionSource selection_;
    // The capture thread writes into the tracking: built before the capture, ended after it.
    KinectTracking tracking_;
    KinectCapture capture_;
};

/// The input system's Kinect, set by its constructor and cleared by its destructor (who checks it:
/// Core/System.h).
extern Kinect* g_Kinect;
