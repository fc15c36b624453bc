#pragma once

#include "Graphics/PointLightBase.h"

/// A sphere of light around its owner's position plus an offset, drawn by the renderer's point-light
/// pass while initialised. Factory type "PointLight"; owned by its object.
class PointLight : public PointLightBase
{
public:
    explicit PointLight(GameObject* owner = nullptr) : PointLightBase(owner) {}
    ~PointLight() override;

    GOComponent* Clone(GameObject* owner) override;
    /// Enters the renderer's point-light list (nothing without a renderer).
    void Initialize() override;
    void Uninitialize() override;

    bool GetEnds(Vector3& first, Vector3& second) const override;

protected:
    void ResetCopy() override;

private:
    bool listed_ = false;
};
