#pragma once

#include "Core/Vector3d.h"

/// A timed fade of one value (a colour or an intensity), shared by the visible components, sprites and
/// lights. Idle while !(elapsed < duration): the defaults, a duration <= 0 and a NaN duration never run.
/// Each step adds dt to elapsed and sets value := start * (1 - t) + target * t, with t = elapsed /
/// duration clamped to 1, so the last step lands on the target instead of overshooting it (a fade to 0
/// would otherwise end negative, and a very short fade would jump far past its target).
template <class T>
struct Fade
{
    T start{};
    T target{};
    double duration = 0.0;
    double elapsed = 1.0;

    /// Starts from the current value; a running fade is replaced.
    void Begin(const T& current, const T& to, double seconds)
    {
        start = current;
        target = to;
        duration = seconds;
        elapsed = 0.0;
    }

    bool IsRunning() const { return elapsed < duration; }

    /// Advances by dt and writes the faded value; false (value untouched) while idle.
    bool Step(double dt, T& value)
    {
        if (!IsRunning())
            return false;
        elapsed += dt;
        double t = elapsed / duration;
        if (!(t < 1.0))
            t = 1.0;
        value = Mix(start, target, t);
        return true;
    }

private:
    static float Mix(float from, float to, double t)
    {
        return static_cast<float>(from * (1.0 - t) + to * t);
    }
    static double Mix(double from, double to, double t) { return from * (1.0 - t) + to * t; }
    static Vector3d Mix(const Vector3d& from, const Vector3d& to, double t)
    {
        return Vector3d{Mix(from.x, to.x, t), Mix(from.y, to.y, t), Mix(from.z, to.z, t)};
    }
};
