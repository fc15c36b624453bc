#pragma once

#include "Core/Matrix.h"

/// The last render's camera as the input devices use it: its inverse view-projection with the eye it
/// was built from, always one pair. Finds the point of the ground plane y = 0 under a screen point.
struct GroundProjection
{
    bool rendered = false; ///< false until the renderer has rendered a frame
    Matrix inverseViewProjection{};
    Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};

    /// The ground point under the normalised screen point (0 at the left and top edges): true with
    /// the point in `out`, or false with `out` untouched when the ray misses or nothing was rendered.
    bool ScreenToGround(float x, float y, Vector3& out) const;
};
