#include "Graphics/DirectionalLight.h"

#include "Core/BaseSerializer.h"
#include "Graphics/Graphics.h"
#include "Graphics/ShaderEffect.h"
#include "Objects/GameObject.h"

#include <cmath>

DirectionalLight::~DirectionalLight()
{
    // A light deleted without Uninitialize must not stay in the renderer's list.
    Uninitialize();
}

GOComponent* DirectionalLight::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void DirectionalLight::ResetCopy()
{
    // List membership belongs to the original object, so the copy starts unlisted until its own
    // Initialize runs.
    listed_ = false;
}

void DirectionalLight::Initialize()
{
    if (g_Graphics == nullptr)
        return;
    g_Graphics->AddDirectionalLight(this);
    listed_ = true;
}

void DirectionalLight::Update(double dt)
{
    // SetShaderParameters reads intensity_ afresh, so a value changed by this step shows the next
    // time the parameters are set.
    fade_.Step(dt, intensity_);
}

void DirectionalLight::Uninitialize()
{
    // The flag guards against removing a light that was never added, and the null check covers a
    // renderer that is already gone. Clearing the flag afterwards makes a repeated call do
    // nothing.
    if (listed_ && g_Graphics != nullptr)
        g_Graphics->RemoveDirectionalLight(this);
    listed_ = false;
}

void DirectionalLight::Serialize(BaseSerializer& serializer)
{
    ReadElementVector3d(serializer, "Color", color_);
    ReadElementFloat(serializer, "Intensity", intensity_);
    ReadElementVector3d(serializer, "Direction", direction_);
    ReadElementFloat(serializer, "SpecularFactor", specularFactor_);
    ReadElementFloat(serializer, "SpecularScalar", specularScalar_);
}

void DirectionalLight::SetShaderParameters(const Matrix& view, ShaderEffect& effect)
{
    // Intensity is multiplied in here without clamping: colour (1, 0.5, 0) at intensity 2 is sent
    // as (2, 1, 0).
    const float color[3] = {color_.x * intensity_, color_.y * intensity_, color_.z * intensity_};
    effect.SetValue("gColor", color, sizeof(color));

    const Vector3d& d = direction_;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // No direction at all would be 0/0: shine straight down as a new light does.
    Vector4 toLight{0.0f, 1.0f, 0.0f, 0.0f};
    if (length > 0.0f)
        toLight = Vector4{-d.x / length, -d.y / length, -d.z / length, 0.0f};
    // With w = 0 the view matrix only rotates the vector and its translation drops out, so the
    // camera's position has no effect. gLightPos_cam therefore holds a direction here, not a
    // point.
    const Vector4 toLightCam = Vector4Transform(toLight, view);
    effect.SetValue("gLightPos_cam", &toLightCam, sizeof(toLightCam));

    // The specular scalar follows the intensity, so highlights fade along with the colour; the
    // specular factor is sent unscaled.
    const float scalar = specularScalar_ * intensity_;
    effect.SetValue("gSpecularFactor", &specularFactor_, sizeof(specularFactor_));
    effect.SetValue("gSpecularScalar", &scalar, sizeof(scalar));
}
