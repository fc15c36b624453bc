#pragma once

#include "Core/Matrix.h"

/// The renderer's one camera: an eye, a look-at point on or near the ground plane y = 0, an up vector
/// and a movement speed. Owned by the renderer, which reads it every frame for the view matrix and
/// hands it to the script module Camera.
class Camera
{
public:
    /// Direction codes of Move; they combine as bit flags.
    static constexpr int UP = 1;
    static constexpr int RIGHT = 2;
    static constexpr int DOWN = 4;
    static constexpr int LEFT = 8;

    /// Speed 7, eye (0, 80, 0), looking straight down with screen-up along world -z.
    Camera();
    /// Speed 5; looks along direction (normalised over all four components) at the point where that ray
    /// meets the ground, or at the origin when it never does.
    Camera(const Vector4& eye, const Vector4& direction);

    /// Moves eye and look-at together in the ground plane, dt in seconds at the camera's speed. A code
    /// that is not one of the eight compass directions moves nothing.
    void Move(int direction, double dt);
    /// Looks along (x, y, z) from the eye: at its ground point, or at the origin when the ray misses.
    void SetDirection(float x, float y, float z);
    /// Moves the eye only; the look-at point and up vector stay, so the camera turns toward the point.
    void SetPosition(float x, float y, float z);
    /// Moves the eye a fraction t (not limited) of the way toward (x, y, z) and looks straight down.
    void InterpolateCamPos(float x, float y, float z, float t);

    /// Called by the renderer when it renders: keeps the frame's inverse view-projection together
    /// with the eye it was built from, and hands the same pair to the mouse and the body sensor, so
    /// later ground and edge queries never mix one frame's matrix with another frame's eye.
    void SetRenderedFrame(const Matrix& inverseViewProjection);
    /// The view matrix of the current eye, look-at point and up vector.
    void GetView(Matrix& out) const;

    float GetPositionX() const { return eye_.x; }
    float GetPositionY() const { return eye_.y; }
    float GetPositionZ() const { return eye_.z; }
    /// Ground x under the middle of the left or right screen edge, and ground z under the middle of
    /// the top or bottom edge, as seen by the last rendered frame; 0 when that ray misses the ground
    /// or nothing has been rendered yet.
    float GetLeftEdge() const { return EdgeOnGround(-1.0f, 0.0f).x; }
    float GetRightEdge() const { return EdgeOnGround(1.0f, 0.0f).x; }
    float GetTopEdge() const { return EdgeOnGround(0.0f, 1.0f).z; }
    float GetBottomEdge() const { return EdgeOnGround(0.0f, -1.0f).z; }

    float GetSpeed() const { return speed_; }
    const Vector4& GetEye() const { return eye_; }
    const Vector4& GetLookAt() const { return lookAt_; }
    const Vector4& GetUp() const { return up_; }
    bool HasRenderedFrame() const { return rendered_; }
    const Matrix& GetRenderedInverseViewProjection() const { return renderedInverse_; }
    const Vector4& GetRenderedEye() const { return renderedEye_; }

private:
    /// Up for the current eye and look-at; the previous up when the two points coincide.
    Vector4 ComputeUp() const;
    void LookAlong(const Vector3& direction);
    /// The ground point seen at clip point (cx, cy) on the near plane; (0, 0, 0) on a miss.
    Vector3 EdgeOnGround(float cx, float cy) const;

    Matrix renderedInverse_{};
    Vector4 renderedEye_{0.0f, 0.0f, 0.0f, 1.0f};
    bool rendered_ = false;
    float speed_ = 7.0f;
    Vector4 eye_{0.0f, 80.0f, 0.0f, 1.0f};
    Vector4 lookAt_{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 up_{0.0f, 0.0f, -1.0f, 0.0f};
};
