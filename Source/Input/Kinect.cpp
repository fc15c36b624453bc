#include "Input/Kinect.h"

#include "Platform/Clock.h"

#include <algorithm>

Kinect* g_Kinect = nullptr;

Kinect::Kinect(std::unique_ptr<SensorRuntime> runtime) : capture_(std::move(runtime), tracking_)
{
    g_Kinect = this;
}

Kinect::~Kinect()
{
    if (g_Kinect == this)
        g_Kinect = nullptr;
}

void Kinect::Update(double dt)
{
    for (int key = 1; key < KEY_COUNT; ++key)
        keys_[key].Step();
    tracking_.Update(dt);
}

void Kinect::DrawDebugSkeleton()
{
    if (debugLine_)
        tracking_.DrawDebugSkeleton(debugLine_);
}

bool Kinect::GetPause() const
{
    if (!GetSnapshot().hasFrame)
        return true;
    // Unsigned difference: right across the timer's wrap, and exact after hours up.
    return static_cast<uint32_t>(TimeGetTime() - GetSnapshot().lastFrameTime) > PAUSE_MS;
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
    const Vector3& v = hand == LEFT_HAND ? GetSnapshot().leftVelocity[player] : GetSnapshot().rightVelocity[player];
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
    // On false, x and y are left as the caller set them.
    if (!IsActiveWithPlayerOne())
        return false;
    x = GetScreenX();
    y = GetScreenY();
    return true;
}

const Vector3* Kinect::Hand(int player, int hand) const
{
    if (player != 0 && player != 1)
        return nullptr;
    return hand == LEFT_HAND ? &tracking_.SmoothedLeft(player) : &tracking_.SmoothedRight(player);
}

const Vector3& Kinect::NearerHand() const
{
    constexpr int RIGHT = KinectTracking::RIGHT_HAND_JOINT;
    constexpr int LEFT = KinectTracking::LEFT_HAND_JOINT;
    const Vector3* joints = GetSnapshot().joints[0];
    return joints[RIGHT].z > joints[LEFT].z ? joints[LEFT] : joints[RIGHT];
}
