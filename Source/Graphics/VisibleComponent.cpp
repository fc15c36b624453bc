#include "Graphics/VisibleComponent.h"

#include "Graphics/Graphics.h"
#include "Graphics/ShaderEffect.h"

#include <cmath>

Matrix ObjectWorldMatrix(const Vector3d& scale, const Vector3d& rotation, const Vector3d& position)
{
    const float cx = std::cos(rotation.x), sx = std::sin(rotation.x);
    const float cy = std::cos(rotation.y), sy = std::sin(rotation.y);
    const float cz = std::cos(rotation.z), sz = std::sin(rotation.z);
    Matrix rx = MatrixIdentity(), ry = MatrixIdentity(), rz = MatrixIdentity();
    rx.m[1][1] = cx; rx.m[1][2] = sx; rx.m[2][1] = -sx; rx.m[2][2] = cx;
    ry.m[0][0] = cy; ry.m[0][2] = -sy; ry.m[2][0] = sy; ry.m[2][2] = cy;
    rz.m[0][0] = cz; rz.m[0][1] = sz; rz.m[1][0] = -sz; rz.m[1][1] = cz;
    // The two matrices take turns as output, so no product is written over one of its own inputs.
    Matrix a, b;
    // The order matters because points are row vectors, multiplied from the left. With scale 2, a
    // quarter turn about z and position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0,
    // 2, 0), then (5, 2, 0). Moving first would scale and turn the position too.
    MatrixMultiply(a, MatrixScaling(scale.x, scale.y, scale.z), rx);
    MatrixMultiply(b, a, ry);
    MatrixMultiply(a, b, rz);
    MatrixMultiply(b, a, MatrixTranslation(position.x, position.y, position.z));
    return b;
}

GOComponent* VisibleComponent::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void VisibleComponent::Serialize(BaseSerializer& serializer)
{
    material_.Serialize(serializer);
}

void VisibleComponent::Initialize()
{
    material_.Resolve();
    // Without a renderer the surface is still resolved, but the component joins no list.
    if (g_Graphics != nullptr)
        g_Graphics->AddVisible(this);
}

void VisibleComponent::Update(double dt)
{
    Vector3d colour = material_.GetDynamicEmissiveColor();
    // The colour is written back only when Step returns true, so otherwise one set by a script
    // stays.
    if (fade_.Step(dt, colour))
        material_.SetDynamicEmissiveColor(colour);
}

void VisibleComponent::Uninitialize()
{
    if (g_Graphics != nullptr)
        g_Graphics->RemoveVisible(this);
}

void VisibleComponent::SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix& view)
{
    WriteParameters(effect, device, view);
}

uint32_t VisibleComponent::GetVertexCount() const
{
    // The material's mesh can be null until its first parameter write puts the quad there. Falling
    // back to the same quad keeps the count in step with the mesh that gets bound.
    const Mesh* mesh = material_.GetMesh();
    return (mesh != nullptr ? mesh : g_PrimativeQuad.GetMesh())->GetVertexCount();
}

uint32_t VisibleComponent::GetIndexCount() const
{
    const Mesh* mesh = material_.GetMesh();
    return (mesh != nullptr ? mesh : g_PrimativeQuad.GetMesh())->GetIndexCount();
}

void VisibleComponent::InterpolateTo(const Vector3d& target, double seconds)
{
    // The start is the stored colour, so a call during a fade goes on from the colour reached so
    // far.
    fade_.Begin(material_.GetDynamicEmissiveColor(), target, seconds);
}
