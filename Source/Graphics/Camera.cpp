#include "Graphics/Camera.h"

#include "Input/Kinect.h"
#include "Input/Mouse.h"

#include <algorithm>
#include <cmath>

namespace
{

struct MoveRow
{
    int code;
    Vector3 direction;
};

// The diagonal component is the value scripts have always moved by, not the exact square root of 1/2.
constexpr float DIAGONAL = 0.707106f;
// Codes are matched whole, not bit by bit: UP with RIGHT is 3 and has its own row, while UP with
// DOWN is 5 and has none. The diagonals are about one unit long, so moving diagonally is no
// faster.
constexpr MoveRow MOVE_DIRECTIONS[] = {
    {Camera::UP, {0.0f, 0.0f, -1.0f}},
    {Camera::RIGHT, {1.0f, 0.0f, 0.0f}},
    {Camera::UP | Camera::RIGHT, {DIAGONAL, 0.0f, -DIAGONAL}},
    {Camera::DOWN, {0.0f, 0.0f, 1.0f}},
    {Camera::DOWN | Camera::RIGHT, {DIAGONAL, 0.0f, DIAGONAL}},
    {Camera::LEFT, {-1.0f, 0.0f, 0.0f}},
    {Camera::UP | Camera::LEFT, {-DIAGONAL, 0.0f, -DIAGONAL}},
    {Camera::DOWN | Camera::LEFT, {-DIAGONAL, 0.0f, DIAGONAL}},
};

float Length4(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
}

} // namespace

Camera::Camera() = default;

Camera::Camera(const Vector4& eye, const Vector4& direction)
    : speed_(5.0f), eye_(eye), lookAt_{0.0f, 0.0f, 0.0f, 0.0f}, up_{0.0f, 0.0f, 0.0f, 0.0f}
{
    const float length = Length4(direction);
    LookAlong({direction.x / length, direction.y / length, direction.z / length});
}

void Camera::Move(int direction, double dt)
{
    Vector3 along{0.0f, 0.0f, 0.0f};
    for (const MoveRow& row : MOVE_DIRECTIONS)
    {
        if (row.code == direction)
            along = row.direction;
    }
    // At speed 7, half a second of RIGHT adds 3.5 to both x values. Because the eye and the
    // look-at point shift equally, the viewing direction and the up vector remain valid.
    const float step = static_cast<float>(dt) * speed_;
    eye_.x += along.x * step;
    eye_.y += along.y * step;
    eye_.z += along.z * step;
    lookAt_.x += along.x * step;
    lookAt_.y += along.y * step;
    lookAt_.z += along.z * step;
}

void Camera::SetDirection(float x, float y, float z)
{
    LookAlong({x, y, z});
}

void Camera::SetPosition(float x, float y, float z)
{
    eye_ = {x, y, z, 1.0f};
}

void Camera::InterpolateCamPos(float x, float y, float z, float t)
{
    eye_.x += (x - eye_.x) * t;
    eye_.y += (y - eye_.y) * t;
    eye_.z += (z - eye_.z) * t;
    eye_.w = 1.0f;
    // The look-at point is set on the ground directly below the new eye, after the eye has moved.
    lookAt_ = {eye_.x, 0.0f, eye_.z, 1.0f};
}

void Camera::SetRenderedFrame(const Matrix& inverseViewProjection)
{
    renderedInverse_ = inverseViewProjection;
    renderedEye_ = eye_;
    rendered_ = true;
    if (g_Mouse != nullptr)
        g_Mouse->SetGroundProjection(renderedInverse_, renderedEye_);
    // At once, not at the next input update: a frame the capture thread processes meanwhile would
    // project the hands with the render before.
    if (g_Kinect != nullptr)
        g_Kinect->SetGroundProjection({true, renderedInverse_, renderedEye_});
}

void Camera::GetView(Matrix& out) const
{
    MatrixLookAt(out, eye_, lookAt_, up_);
}

Vector4 Camera::ComputeUp() const
{
    const Vector4 d{lookAt_.x - eye_.x, lookAt_.y - eye_.y, lookAt_.z - eye_.z, lookAt_.w - eye_.w};
    const float length = Length4(d);
    // An eye on its own look-at point has no viewing direction to tilt the up vector by.
    if (!(length > 0.0f))
        return up_;
    // Rounding can push the cosine a hair past 1, where acos has no value.
    const float t = std::acos(std::clamp(-d.y / length, -1.0f, 1.0f));
    // t is the angle between the viewing direction and straight down. Looking straight down gives
    // t = 0 and up (0, 0, -1); a level view gives a quarter turn and up (0, 1, 0).
    return {0.0f, std::sin(t), -std::cos(t), 0.0f};
}

void Camera::LookAlong(const Vector3& direction)
{
    const Vector3 origin{eye_.x, eye_.y, eye_.z};
    Vector3 hit{0.0f, 0.0f, 0.0f};
    if (!IntersectGroundPlane(direction, origin, hit))
        hit = {0.0f, 0.0f, 0.0f};
    // Must be stored before ComputeUp runs, since that reads lookAt_.
    lookAt_ = {hit.x, hit.y, hit.z, 1.0f};
    // The direction constructor starts from a zero up, which the degenerate case must not keep.
    if (up_.x == 0.0f && up_.y == 0.0f && up_.z == 0.0f)
        up_ = {0.0f, 0.0f, -1.0f, 0.0f};
    up_ = ComputeUp();
}

Vector3 Camera::EdgeOnGround(float cx, float cy) const
{
    Vector3 hit{0.0f, 0.0f, 0.0f};
    if (!rendered_)
        return hit;
    Vector4 p = Vector4Transform({cx, cy, 0.0f, 1.0f}, renderedInverse_);
    // The inverse projection yields homogeneous coordinates, so dividing by w is what makes this a
    // world point.
    p = {p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
    const Vector3 origin{p.x, p.y, p.z};
    // The eye and the near-plane point lie on one line of sight, so their difference is the ray's
    // direction.
    const Vector3 direction{p.x - renderedEye_.x, p.y - renderedEye_.y, p.z - renderedEye_.z};
    if (!IntersectGroundPlane(direction, origin, hit))
        hit = {0.0f, 0.0f, 0.0f};
    return hit;
}
