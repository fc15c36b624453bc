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

// The script module Light: the first PointLight of the live object with that id. A miss (no such
// object, or no point light on it) gives 0 (colour, offset) or -1 (max, min), or changes nothing.
float LightGetColorR(int id);
float LightGetColorG(int id);
float LightGetColorB(int id);
float LightGetOffsetX(int id);
float LightGetOffsetY(int id);
float LightGetOffsetZ(int id);
void LightSetColor(int id, float r, float g, float b);
void LightSetMax(int id, float value);
void LightSetMin(int id, float value);
void LightInterpolateTo(int id, float r, float g, float b, double seconds);
float LightGetMax(int id);
float LightGetMin(int id);
void LightSetOffset(int id, float x, float y, float z);
