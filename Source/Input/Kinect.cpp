#include "Input/Kinect.h"

#include "Core/Log.h"
#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "Platform/Process.h"
#include "Platform/Sensor/NoSensor.h"
#include "Platform/Sensor/SensorEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Kinect* g_Kinect = nullptr;

namespace
{

constexpr int RIGHT_HAND_JOINT = 11;
constexpr int LEFT_HAND_JOINT = 7;
constexpr std::chrono::milliseconds CAPTURE_WAIT{100};
constexpr float SNAP_DISTANCE = 0.001f;

struct Bone
{
    int from;
    int to;
};

// The upper body, in the order the debug view draws it.
constexpr Bone BONES[] = {{0, 1}, {1, 2}, {2, 3}, {2, 8}, {2, 4}, {4, 5}, {8, 9}, {9, 10}, {5, 6}, {6, 7}, {10, 11}};

constexpr Vector3 PLAYER1_COLOUR{0.0f, 1.0f, 0.0f};
constexpr Vector3 PLAYER2_COLOUR{1.0f, 0.0f, 0.0f};

Vector3 Add(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Sub(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Scale(const Vector3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// (a + 3 b) / 4: a quarter of the way from b to a.
Vector3 Blend(const Vector3& a, const Vector3& b)
{
    return Scale(Add(a, Scale(b, 3.0f)), 0.25f);
}

} // namespace

Kinect::Kinect(std::unique_ptr<SensorRuntime> runtime)
    : runtime_(runtime != nullptr ? std::move(runtime) : std::make_unique<NoSensor>()), exit_(EndProcess)
{
    g_Kinect = this;
    RegisterStatusCallback();
}

Kinect::~Kinect()
{
    if (active_)
        Shutdown();
    // The runtime's own thread may be inside the callback: ending the runtime waits for it.
    runtime_->SetStatusCallback(nullptr);
    runtime_.reset();
    if (thread_.joinable())
        thread_.join();
    if (g_Kinect == this)
        g_Kinect = nullptr;
}

void Kinect::StartSensor()
{
    // Step 1: the sensor, and the id its removal is reported under.
    if (!hasSensor_)
    {
        if (!runtime_->CreateSensor(0))
            return;
        hasSensor_ = true;
        connectionId_ = runtime_->GetConnectionId();
    }
    // Step 2: the frame events the runtime sets.
    depthEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Manual);
    colorEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Manual);
    skeletonEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Manual);
    // Step 3: registered again; the runtime replaces the first registration.
    RegisterStatusCallback();
    // Step 4: without the skeleton engine, colour and depth alone.
    SensorResult result =
        runtime_->Initialize(SENSOR_USE_DEPTH_AND_PLAYER_INDEX | SENSOR_USE_COLOR | SENSOR_USE_SKELETON);
    if (result == SENSOR_SKELETON_BUSY)
        result = runtime_->Initialize(SENSOR_USE_COLOR | SENSOR_USE_DEPTH);
    // Step 5: a runtime that will not start leaves the sensor off, with one line.
    if (result < 0)
    {
        LogLine(result == SENSOR_IN_USE ? "Kinect in use" : "Kinect initialize failed");
        return;
    }
    // Steps 6 to 8: tracking and streams; their failures are silent.
    const bool skeleton =
        (runtime_->GetInitializeFlags() & (SENSOR_USE_SKELETON | SENSOR_USE_DEPTH_AND_PLAYER_INDEX)) != 0;
    if (skeleton && runtime_->EnableSkeletonTracking(skeletonEvent_.get(), 0) < 0)
        return;
    if (runtime_->OpenImageStream(SensorImage::Color, SensorResolution::Res640x480, 0, 2, colorEvent_.get(),
                                  &colorStream_) < 0)
        return;
    if (runtime_->OpenImageStream(skeleton ? SensorImage::DepthAndPlayerIndex : SensorImage::Depth,
                                  SensorResolution::Res320x240, 0, 2, depthEvent_.get(), &depthStream_) < 0)
        return;
    // Steps 9 to 11: a synchronous sensor's frames are processed by BeginFrame instead of a thread.
    stopEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Auto);
    if (!runtime_->IsSynchronous())
        thread_ = std::thread(&Kinect::ThreadProc, this);
    active_ = true;
}

void Kinect::Shutdown()
{
    if (stopEvent_ != nullptr)
    {
        stopEvent_->Set();
        if (thread_.joinable())
            thread_.join();
        captureRunning_ = false;
        stopEvent_.reset();
    }
    active_ = false;
    if (hasSensor_)
        runtime_->Shutdown();
    skeletonEvent_.reset();
    depthEvent_.reset();
    colorEvent_.reset();
    if (hasSensor_)
    {
        runtime_->ReleaseSensor();
        hasSensor_ = false;
    }
}

void Kinect::ReleaseSensor()
{
    if (hasSensor_)
        runtime_->ReleaseSensor();
    hasSensor_ = false;
    depthStream_ = 0;
    colorStream_ = 0;
}

void Kinect::BeginFrame()
{
    if (hasSensor_ && runtime_->IsSynchronous())
    {
        runtime_->AdvanceFrame();
        if (active_)
            CaptureStep(std::chrono::milliseconds(0));
    }
    {
        std::lock_guard<std::mutex> guard(reportsLock_);
        handling_.swap(reports_);
    }
    for (const auto& [status, id] : handling_)
        OnStatus(status, id);
    handling_.clear();
}

void Kinect::Update(double dt)
{
    for (int key = 1; key < KEY_COUNT; ++key)
        keys_[key].Step();

    std::lock_guard<std::mutex> guard(lock_);
    snapshot_ = shared_;
    for (int slot = 0; slot < KinectFrameResults::SLOTS; ++slot)
    {
        const int32_t player = slot == 0 ? snapshot_.player1 : snapshot_.player2;
        if (player == -1)
            continue;
        SmoothToward(smoothedLeft_[slot], snapshot_.leftTarget[slot], dt);
        SmoothToward(smoothedRight_[slot], snapshot_.rightTarget[slot], dt);
        view_.smoothedLeft[slot] = smoothedLeft_[slot];
        view_.smoothedRight[slot] = smoothedRight_[slot];
    }
}

void Kinect::DrawDebugSkeleton()
{
    if (!debugLine_)
        return;
    for (int slot = 0; slot < KinectFrameResults::SLOTS; ++slot)
    {
        if (slot == 1 && snapshot_.player2 == -1)
            break;
        const Vector3& colour = slot == 0 ? PLAYER1_COLOUR : PLAYER2_COLOUR;
        for (const Bone& bone : BONES)
        {
            Vector3 from{0.0f, 0.0f, 0.0f};
            Vector3 to{0.0f, 0.0f, 0.0f};
            projection_.ScreenToGround(snapshot_.joints[slot][bone.from].x, snapshot_.joints[slot][bone.from].y, from);
            projection_.ScreenToGround(snapshot_.joints[slot][bone.to].x, snapshot_.joints[slot][bone.to].y, to);
            debugLine_(from, to, colour);
        }
    }
}

void Kinect::SetGroundProjection(const GroundProjection& projection)
{
    projection_ = projection;
    std::lock_guard<std::mutex> guard(lock_);
    view_.projection = projection;
}

void Kinect::SetWindowSize(unsigned width, unsigned height)
{
    std::lock_guard<std::mutex> guard(lock_);
    view_.width = width;
    view_.height = height;
}

void Kinect::ProcessSkeletonFrame()
{
    std::lock_guard<std::mutex> guard(lock_);
    KinectFrameResults& r = shared_;
    // Step 2: the runtime resets the event as it hands the frame over.
    SkeletonFrame frame;
    const bool taken = runtime_->GetNextSkeletonFrame(frame) >= 0;
    // Steps 3 and 4: a player keeps their number while their record stays tracked.
    bool found = false;
    if (taken)
    {
        for (int i = 0; i < SKELETON_RECORD_COUNT; ++i)
        {
            if (frame.records[i].trackingState != SKELETON_TRACKED)
                continue;
            if (!found)
            {
                found = true;
                if (r.player1 == -1 || r.player1 == i)
                    r.player1 = i;
                else if (r.player2 == -1 || r.player2 == i)
                    r.player2 = i;
            }
            else if (r.player2 == -1 || r.player2 == i)
            {
                r.player2 = i;
            }
        }
        auto tracked = [&](int32_t index) {
            return index >= 0 && index < SKELETON_RECORD_COUNT && frame.records[index].trackingState == SKELETON_TRACKED;
        };
        if (!tracked(r.player1))
            r.player1 = -1;
        if (!tracked(r.player2) || r.player2 == r.player1)
            r.player2 = -1;
    }
    // Step 5: a frame without a tracked record loses both players.
    if (!found)
    {
        r.player1 = -1;
        r.player2 = -1;
        return;
    }
    // Steps 6 to 9: the frame's time, the runtime's smoothing, the joints as screen fractions.
    r.lastFrameTime = TimeGetTime();
    r.hasFrame = true;
    runtime_->SmoothSkeletonFrame(frame);
    skeletonFrame_ = frame;
    NormaliseJoints();
    // Step 10: slot 0 always, on its last tracked joints when player 1 just left.
    for (int slot = 0; slot < KinectFrameResults::SLOTS; ++slot)
    {
        if (slot == 1 && r.player2 == -1)
            break;
        const Vector3 previousLeft = r.leftScreen[slot];
        const Vector3 previousRight = r.rightScreen[slot];
        r.rightScreen[slot] = r.joints[slot][RIGHT_HAND_JOINT];
        r.leftScreen[slot] = r.joints[slot][LEFT_HAND_JOINT];
        r.leftVelocity[slot] = Sub(r.leftScreen[slot], previousLeft);
        r.rightVelocity[slot] = Sub(r.rightScreen[slot], previousRight);
        Vector3 rW = ScreenToWorld(r.rightScreen[slot]);
        Vector3 lW = ScreenToWorld(r.leftScreen[slot]);
        const Vector3& E = view_.smoothedRight[slot];
        const Vector3& F = view_.smoothedLeft[slot];
        Vector3& G = r.rightTarget[slot];
        Vector3& H = r.leftTarget[slot];
        // Hands held together move their targets more slowly.
        const bool closeX = std::fabs((rW.x + 4.0f * E.x) * 0.2f - (lW.x + 4.0f * F.x) * 0.2f) < 0.1f;
        const bool closeZ = std::fabs((rW.z + 4.0f * E.z) * 0.2f - (lW.z + 4.0f * F.z) * 0.2f) < 0.1f;
        if (closeX || closeZ)
        {
            rW = Blend(rW, G);
            lW = Blend(lW, H);
        }
        G = Blend(rW, E);
        H = Blend(lW, F);
    }
}

bool Kinect::GetPause() const
{
    if (!snapshot_.hasFrame)
        return true;
    // Unsigned difference: right across the timer's wrap, and exact after hours up.
    return static_cast<uint32_t>(TimeGetTime() - snapshot_.lastFrameTime) > PAUSE_MS;
}

float Kinect::GetScreenX() const
{
    return NearerHand().x;
}

float Kinect::GetScreenY() const
{
    return NearerHand().y;
}

bool Kinect::HandsUp() const
{
    return NearerHand().y < 0.25f;
}

float Kinect::GetVel(int player, int hand, int axis) const
{
    if (player != 0 && player != 1)
        return 0.0f;
    const Vector3& v = hand == LEFT_HAND ? snapshot_.leftVelocity[player] : snapshot_.rightVelocity[player];
    return axis == 1 ? v.x : std::max(v.x, v.y);
}

float Kinect::GetX(int player, int hand) const
{
    const Vector3* point = Hand(player, hand);
    return point != nullptr ? point->x : 0.0f;
}

float Kinect::GetY(int player, int hand) const
{
    const Vector3* point = Hand(player, hand);
    return point != nullptr ? point->y : 0.0f;
}

float Kinect::GetZ(int player, int hand) const
{
    const Vector3* point = Hand(player, hand);
    return point != nullptr ? point->z : 0.0f;
}

bool Kinect::IsPressed(int key) const
{
    return key >= 0 && key < KEY_COUNT && keys_[key].IsPressed();
}

bool Kinect::IsReleased(int key) const
{
    return key >= 0 && key < KEY_COUNT && keys_[key].IsReleased();
}

bool Kinect::IsTriggered(int key) const
{
    return key >= 0 && key < KEY_COUNT && keys_[key].IsTriggered();
}

bool Kinect::GetPlayerOneHand(float& x, float& y) const
{
    if (!IsActiveWithPlayerOne())
        return false;
    x = GetScreenX();
    y = GetScreenY();
    return true;
}

void Kinect::SmoothToward(Vector3& p, const Vector3& t, double dt)
{
    if (std::isnan(p.x))
    {
        p = t;
        return;
    }
    const Vector3 d = Sub(t, p);
    if (std::fabs(d.x) < SNAP_DISTANCE)
    {
        p.x = t.x;
        if (std::fabs(d.y) < SNAP_DISTANCE)
        {
            p.y = t.y;
            if (std::fabs(d.z) < SNAP_DISTANCE)
            {
                p.z = t.z;
                return;
            }
        }
    }
    // Capped at the whole distance, so a slow frame lands on the target instead of passing it.
    const float k = static_cast<float>(std::min(dt * SMOOTHING_RATE, 1.0));
    p.x += d.x * k;
    p.y += d.y * k;
    p.z += d.z * k;
}

void Kinect::ThreadProc()
{
    captureRunning_ = true;
    while (captureRunning_)
    {
        if (!CaptureStep(CAPTURE_WAIT))
            return;
    }
}

bool Kinect::CaptureStep(std::chrono::milliseconds timeout)
{
    SensorEvent* const events[] = {stopEvent_.get(), depthEvent_.get(), colorEvent_.get(), skeletonEvent_.get()};
    switch (SensorEvent::WaitAny(events, 4, timeout))
    {
    case 0:
        return false;
    case 1:
        runtime_->TakeImageFrame(depthStream_);
        break;
    case 2:
        runtime_->TakeImageFrame(colorStream_);
        break;
    case 3:
        ProcessSkeletonFrame();
        break;
    default:
        break;
    }
    return true;
}

void Kinect::QueueStatus(SensorResult status, const std::string& id)
{
    std::lock_guard<std::mutex> guard(reportsLock_);
    reports_.emplace_back(status, id);
}

void Kinect::OnStatus(SensorResult status, const std::string& id)
{
    // Without a sensor of ours no report concerns the game.
    if (connectionId_.empty())
        return;
    if (status >= 0)
    {
        exit_(-1);
        return;
    }
    if (id != connectionId_)
        return;
    Shutdown();
    ReleaseSensor();
    ShowMessageBox("Error", "Kinect Unplugged. Restart Application Needed.");
    exit_(-1);
}

void Kinect::NormaliseJoints()
{
    KinectFrameResults& r = shared_;
    // A window without a size yet would divide by zero.
    const double W = std::max(view_.width, 1u);
    const double H = std::max(view_.height, 1u);
    const double halfW = std::max(view_.width, 1u) / 2;
    const double halfH = std::max(view_.height, 1u) / 2;
    for (int slot = 0; slot < KinectFrameResults::SLOTS; ++slot)
    {
        const int32_t player = slot == 0 ? r.player1 : r.player2;
        if (player == -1)
            continue;
        // In doubles: joints far out of any room still sum without overflow and clamp cleanly.
        const SensorVector* joints = skeletonFrame_.records[player].joints;
        // The centre's height leaves the hip out: bending does not move the screen point.
        const double centreX = (double(joints[0].x) + joints[2].x + joints[4].x + joints[8].x) / 4.0;
        const double centreY = (double(joints[2].y) + joints[4].y + joints[8].y) / 3.0;
        const double centreZ = (double(joints[0].z) + joints[2].z + joints[4].z + joints[8].z) / 4.0;
        for (int j = 0; j < SKELETON_JOINT_COUNT; ++j)
        {
            const double x = (W * (joints[j].x - centreX) + halfW) / W;
            const double y = (halfH - H * (joints[j].y - centreY)) / H;
            r.joints[slot][j] = {static_cast<float>(std::clamp(x, 0.0, 1.0)), static_cast<float>(std::clamp(y, 0.0, 1.0)),
                                 static_cast<float>(joints[j].z - centreZ)};
        }
    }
}

Vector3 Kinect::ScreenToWorld(const Vector3& point) const
{
    Vector3 ground{0.0f, 0.0f, 0.0f};
    view_.projection.ScreenToGround(point.x, point.y, ground);
    return ground;
}

void Kinect::RegisterStatusCallback()
{
    runtime_->SetStatusCallback([this](SensorResult status, const std::string& id) { QueueStatus(status, id); });
}

const Vector3* Kinect::Hand(int player, int hand) const
{
    if (player != 0 && player != 1)
        return nullptr;
    return hand == LEFT_HAND ? &smoothedLeft_[player] : &smoothedRight_[player];
}

const Vector3& Kinect::NearerHand() const
{
    const Vector3* joints = snapshot_.joints[0];
    return joints[RIGHT_HAND_JOINT].z > joints[LEFT_HAND_JOINT].z ? joints[LEFT_HAND_JOINT] : joints[RIGHT_HAND_JOINT];
}
