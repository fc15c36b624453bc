/*
 * Animates a light's colour and flicker and hands the results to the light pass. Update steps the
 * colour fade, while UpdateFlicker separately moves a position offset and a radius offset through
 * random steps. The shader parameters, centre offset and reach all read those offsets, so they
 * agree only when no flicker update falls between them.
 */
#include "Graphics/PointLightBase.h"

#include "Core/BaseSerializer.h"
#include "Core/Random.h"
#include "Graphics/ShaderEffect.h"
#include "Objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// A random point of [-m/2, m/2] relative to where the offset is now.
float Toward(float magnitude, float current)
{
    // With magnitude 2, a draw of 0.75 and a current offset of 0.2 the result is 0.3, which lands
    // the offset at 0.5.
    return static_cast<float>(Random::NextUnit()) * magnitude - magnitude / 2.0f - current;
}
} // namespace

void PointLightBase::Update(double dt)
{
    fade_.Step(dt, color_);
}

void PointLightBase::Serialize(BaseSerializer& serializer)
{
    ReadElementVector3d(serializer, "Color", color_);
    ReadElementFloat(serializer, "Min", min_);
    ReadElementFloat(serializer, "Max", max_);
    ReadElementVector3d(serializer, "Offset", offset_);
    ReadElementFloat(serializer, "FlickerMagnitude", flickerMagnitude_);
    ReadElementFloat(serializer, "FlickerTimestep", flickerTimestep_);
    ReadElementFloat(serializer, "SpecularFactor", specularFactor_);
    ReadElementFloat(serializer, "SpecularScalar", specularScalar_);
}

void PointLightBase::UpdateFlicker(double dt)
{
    const float step = static_cast<float>(std::min(dt, MAX_FLICKER_STEP));
    const float magnitude = flickerMagnitude_;
    // Written as a negation so that NaN leaves here too; the offsets keep their last values.
    if (!(magnitude > 0.0f))
        return;
    // Both values start at 0, so the first call goes on to choose a step. Inside the branch the
    // length is above 0, which keeps the division valid.
    if (flickerStepElapsed_ < flickerStepLength_)
    {
        // The velocities are distances for the whole step, so each call adds a fraction: 0.016 of
        // a 0.08 step adds a fifth.
        const float f = step / flickerStepLength_;
        flickerRadiusOffset_ += flickerRadiusVelocity_ * f;
        flickerPositionOffset_.x += flickerPositionVelocity_.x * f;
        flickerPositionOffset_.y += flickerPositionVelocity_.y * f;
        flickerPositionOffset_.z += flickerPositionVelocity_.z * f;
        flickerStepElapsed_ += step;
        return;
    }
    flickerStepElapsed_ = 0.0f;
    const float timestep = flickerTimestep_;
    if (max_ > STILL_MAX)
    {
        // Draw order matters to tests that feed the generator: step length, then x, y, z.
        flickerStepLength_ = static_cast<float>(Random::NextUnit()) * timestep - timestep / 2.0f + timestep;
        Vector3d& v = flickerPositionVelocity_;
        v.x = Toward(magnitude, flickerPositionOffset_.x);
        v.y = Toward(magnitude, flickerPositionOffset_.y);
        v.z = Toward(magnitude, flickerPositionOffset_.z);
        // Ends the step with the radius shrunk by the distance moved.
        flickerRadiusVelocity_ = -std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) - flickerRadiusOffset_;
    }
    else
    {
        flickerStepLength_ = timestep;
        flickerPositionVelocity_ = Vector3d{};
        flickerRadiusVelocity_ = 0.0f;
        flickerRadiusOffset_ = 0.0f;
        flickerPositionOffset_ = Vector3d{};
    }
}

void PointLightBase::SetShaderParameters(ShaderEffect& effect)
{
    const float color[3] = {color_.x, color_.y, color_.z};
    // Max and min shift by the same amount, so the width of the fall-off is kept, and gMax equals
    // GetReach.
    const float max = max_ + flickerRadiusOffset_;
    const float min = min_ + flickerRadiusOffset_;
    effect.SetValue("gColor", color, sizeof(color));
    effect.SetValue("gMax", &max, sizeof(max));
    effect.SetValue("gMin", &min, sizeof(min));
    effect.SetValue("gSpecularFactor", &specularFactor_, sizeof(specularFactor_));
    effect.SetValue("gSpecularScalar", &specularScalar_, sizeof(specularScalar_));
}

Vector3 PointLightBase::GetOwnerPosition() const
{
    if (owner_ == nullptr)
        return Vector3{0.0f, 0.0f, 0.0f};
    const Vector3d& p = owner_->GetPosition();
    return Vector3{p.x, p.y, p.z};
}

Vector3 PointLightBase::GetCentreOffset() const
{
    return Vector3{offset_.x + flickerPositionOffset_.x, offset_.y + flickerPositionOffset_.y,
                   offset_.z + flickerPositionOffset_.z};
}

float PointLightBase::GetReach() const
{
    return max_ + flickerRadiusOffset_;
}
