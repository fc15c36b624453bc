#pragma once

struct Vector3;
struct Vector4;

/// What the physics reads from the rest of the engine and draws into it: the paused flag, the width
/// of the visible ground and the debug overlay. The base reads the running engine and renderer; tests
/// stand in their own.
class PhysicsHost
{
public:
    virtual ~PhysicsHost() = default;

    /// The engine's paused flag; false without an engine.
    virtual bool IsPaused() const;
    /// The camera's right edge minus its left edge on the ground; 0 without a renderer.
    virtual float GetVisibleWidth() const;
    /// The renderer's debug-drawing flag; false without a renderer.
    virtual bool IsDebugDrawing() const;
    /// One circle in the horizontal plane through centre (its w unused).
    virtual void AddDebugCircle(float radius, const Vector3& colour, const Vector4& centre);
};
