#pragma once

#include "Core/Vector3d.h"
#include "Graphics/Fade.h"
#include "Graphics/GraphicsDrawables.h"
#include "Objects/GOComponent.h"

/// A light from one direction over the whole screen, drawn by the renderer's directional pass while
/// initialised. Factory type "DirectionalLight"; owned by its object.
class DirectionalLight : public GOComponent, public GraphicsDirectionalLight
{
public:
    explicit DirectionalLight(GameObject* owner = nullptr) : GOComponent(owner) {}
    ~DirectionalLight() override;

    GOComponent* Clone(GameObject* owner) override;
    /// Enters the renderer's directional-light list (nothing without a renderer).
    void Initialize() override;
    /// The intensity fade; dt in seconds.
    void Update(double dt) override;
    void Uninitialize() override;
    /// Reads "Color", "Intensity", "Direction", "SpecularFactor", "SpecularScalar"; a missing
    /// element keeps its value.
    void Serialize(BaseSerializer& serializer) override;

    void SetShaderParameters(const Matrix& view, ShaderEffect& effect) override;

    void SetColor(const Vector3d& color) { color_ = color; }
    /// Need not be normalised; (0, 0, 0) shines straight down.
    void SetDirection(const Vector3d& direction) { direction_ = direction; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    /// Fades the intensity from where it is now; a running fade is replaced.
    void InterpolateIntensity(float target, double seconds) { fade_.Begin(intensity_, target, seconds); }

    const Vector3d& GetColor() const { return color_; }
    /// As stored, not normalised.
    const Vector3d& GetDirection() const { return direction_; }
    float GetIntensity() const { return intensity_; }

protected:
    void ResetCopy() override;

private:
    Vector3d color_{1.0f, 1.0f, 1.0f};
    Vector3d direction_{0.0f, -1.0f, 0.0f};
    float intensity_ = 1.0f;
    Fade<float> fade_;
    float specularFactor_ = 10.0f;
    float specularScalar_ = 1.0f;
    bool listed_ = false;
};
