#pragma once

#include "Core/Vector3d.h"
#include "Graphics/Fade.h"
#include "Graphics/GraphicsDrawables.h"
#include "Objects/GOComponent.h"

/// What the point and cylinder lights share: colour and its fade, the fall-off radii, the flicker
/// and the light pass parameters. The two kinds stay separate classes so that looking up one never
/// finds the other. Owned by its object.
class PointLightBase : public GOComponent, public GraphicsPointLight
{
public:
    /// The longest step the flicker advances by, in seconds.
    static constexpr double MAX_FLICKER_STEP = 0.016;
    /// At or below this max the flicker holds the light still.
    static constexpr float STILL_MAX = 0.1f;

    explicit PointLightBase(GameObject* owner = nullptr) : GOComponent(owner) {}

    /// The colour fade; dt in seconds.
    void Update(double dt) override;
    /// Reads "Color", "Min", "Max", "Offset", "FlickerMagnitude", "FlickerTimestep",
    /// "SpecularFactor", "SpecularScalar"; a missing element keeps its value.
    void Serialize(BaseSerializer& serializer) override;

    void UpdateFlicker(double dt) override;
    void SetShaderParameters(ShaderEffect& effect) override;
    Vector3 GetOwnerPosition() const override;
    Vector3 GetCentreOffset() const override;
    float GetReach() const override;

    void SetColor(const Vector3d& color) { color_ = color; }
    /// Fades the colour from where it is now; a running fade is replaced.
    void InterpolateTo(const Vector3d& color, double seconds) { fade_.Begin(color_, color, seconds); }
    void SetMax(float value) { max_ = value; }
    void SetMin(float value) { min_ = value; }
    void SetOffset(const Vector3d& offset) { offset_ = offset; }

    const Vector3d& GetColor() const { return color_; }
    float GetMax() const { return max_; }
    float GetMin() const { return min_; }
    const Vector3d& GetOffset() const { return offset_; }
    float GetFlickerRadiusOffset() const { return flickerRadiusOffset_; }
    const Vector3d& GetFlickerPositionOffset() const { return flickerPositionOffset_; }
    float GetFlickerStepLength() const { return flickerStepLength_; }

private:
    Vector3d color_{1.0f, 1.0f, 1.0f};
    Fade<Vector3d> fade_;
    float max_ = 1.0f;
    float min_ = 1.0f;
    float flickerMagnitude_ = 0.0f;
    float flickerTimestep_ = 0.0f;
    float flickerStepLength_ = 0.0f;
    float specularFactor_ = 10.0f;
    float specularScalar_ = 0.5f;
    float flickerRadiusVelocity_ = 0.0f;
    Vector3d flickerPositionVelocity_;
    float flickerStepElapsed_ = 0.0f;
    float flickerRadiusOffset_ = 0.0f;
    Vector3d flickerPositionOffset_;
    Vector3d offset_;
};
