#include "Input/KinectTracking.h"

#include "Platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace
{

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

void KinectTracking::ProcessSkeletonFrame(SensorRuntime& runtime)
{
    std::lock_guard<std::mutex> guard(lock_);
    KinectFrameResults& r = shared_;
    // Step 2: the runtime resets the event as it hands the frame over.
    SkeletonFrame frame;
    const bool taken = runtime.GetNextSkeletonFrame(frame) >= 0;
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
            return index >= 0 && index < SKELETON_RECORD_COUNT &&
                   frame.records[index].trackingState == SKELETON_TRACKED;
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
    runtime.SmoothSkeletonFrame(frame);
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

void KinectTracking::Update(double dt)
{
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

void KinectTracking::SetGroundProjection(const GroundProjection& projection)
{
    projection_ = projection;
    std::lock_guard<std::mutex> guard(lock_);
    view_.projection = projection;
}

void KinectTracking::SetWindowSize(unsigned width, unsigned height)
{
    std::lock_guard<std::mutex> guard(lock_);
    view_.width = width;
    view_.height = height;
}

void KinectTracking::DrawDebugSkeleton(const DebugLineWriter& writer) const
{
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
            writer(from, to, colour);
        }
    }
}

void KinectTracking::SmoothToward(Vector3& p, const Vector3& t, double dt)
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

void KinectTracking::NormaliseJoints()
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
            r.joints[slot][j] = {static_cast<float>(std::clamp(x, 0.0, 1.0)),
                                 static_cast<float>(std::clamp(y, 0.0, 1.0)),
                                 static_cast<float>(joints[j].z - centreZ)};
        }
    }
}

Vector3 KinectTracking::ScreenToWorld(const Vector3& point) const
{
    Vector3 ground{0.0f, 0.0f, 0.0f};
    view_.projection.ScreenToGround(point.x, point.y, ground);
    return ground;
}
