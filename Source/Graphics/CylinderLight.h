#pragma once

#include "Graphics/PointLightBase.h"

/// A stretched box of light along the two points of its owner's TwoPointTransform, drawn by the
/// renderer's cylinder-light pass while initialised; an owner without one is never drawn.
/// Factory type "CylinderLight"; owned by its object.
class CylinderLight : public PointLightBase
{
public:
    explicit CylinderLight(GameObject* owner = nullptr) : PointLightBase(owner) {}
    ~CylinderLight() override;

    GOComponent* Clone(GameObject* owner) override;
    /// Enters the renderer's cylinder-light list (nothing without a renderer).
    void Initialize() override;
    void Uninitialize() override;
    /// The point light's elements, then "OscillationFactor".
    void Serialize(BaseSerializer& serializer) override;

    bool GetEnds(Vector3& first, Vector3& second) const override;

    /// Read and kept with the archetype; nothing draws by it.
    float GetOscillationFactor() const { return oscillationFactor_; }

protected:
    void ResetCopy() override;

private:
    float oscillationFactor_ = 1.0f;
    bool listed_ = false;
};
