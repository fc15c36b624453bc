#include "Graphics/Sprite.h"

#include "Core/BaseSerializer.h"
#include "Core/CoreEngine.h"
#include "Core/ResourceManager.h"
#include "Graphics/ComponentResources.h"
#include "Graphics/Graphics.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/Texture.h"
#include "Objects/GameObject.h"

#include <cmath>

namespace
{
// Packs the colour into three adjacent floats, 12 bytes, because the effect ignores a value whose
// size differs from the parameter's type.
void SetColour(ShaderEffect& effect, const char* name, const Vector3d& colour)
{
    const float value[3] = {colour.x, colour.y, colour.z};
    effect.SetValue(name, value, sizeof(value));
}

} // namespace

// Inside a destructor the call resolves to Sprite's own Uninitialize, not to an override in a
// derived class. After a normal Uninitialize it asks for the removal a second time.
Sprite::~Sprite() { Uninitialize(); }

GOComponent* Sprite::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void Sprite::Initialize()
{
    diffuse_ = ResolveTexture(diffuseName_);
    emissive_ = ResolveTexture(emissiveName_);
    dynamicEmissive_ = ResolveTexture(dynamicEmissiveName_);
    if (g_Graphics != nullptr)
        g_Graphics->AddSprite(this);
}

void Sprite::Update(double dt) { fade_.Step(dt, dynamicEmissiveColor_); }

void Sprite::Uninitialize()
{
    if (g_Graphics != nullptr)
        g_Graphics->RemoveSprite(this);
}

void Sprite::Serialize(BaseSerializer& serializer)
{
    ReadElementText(serializer, "Diffuse", diffuseName_);
    ReadElementText(serializer, "Emissive", emissiveName_);
    ReadElementText(serializer, "DynamicEmissive", dynamicEmissiveName_);
    ReadElementVector3d(serializer, "DynamicEmissiveColor", dynamicEmissiveColor_);
    ReadElementVector3d(serializer, "SpecularColor", specularColor_);
    ReadElementFloat(serializer, "AlphaModifier", alphaModifier_);
    ReadElementVector3d(serializer, "DynamicDiffuseColor", dynamicDiffuseColor_);
}

// Vectors are rows, so the leftmost factor acts first: scale, lay flat, turn, then move. With
// scale 1 and angle 0, the quad's top middle (0, 0.5, 0) lands at about (0, 0, 0.5) from the
// owner's position, and the quad's normal (0, 0, -1) turns to about (0, 1, 0), facing up. With a
// quarter turn about y the same point lands at about (0.5, 0, 0) instead.
Matrix Sprite::ModelMatrix() const
{
    if (owner_ == nullptr)
        return MatrixIdentity();
    const Vector3d& scale = owner_->GetScale();
    const Vector3d& position = owner_->GetPosition();
    const float angle = owner_->GetRotation().y;
    // The lay-flat turn in double precision, stored as floats.
    const float cx = static_cast<float>(std::cos(LAY_FLAT_ANGLE));
    const float sx = static_cast<float>(std::sin(LAY_FLAT_ANGLE));
    const float cy = std::cos(angle);
    const float sy = std::sin(angle);
    const Matrix rx{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, cx, sx, 0.0f}, {0.0f, -sx, cx, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    const Matrix ry{{{cy, 0.0f, -sy, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {sy, 0.0f, cy, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    Matrix model = MatrixScaling(scale.x, scale.y, scale.z);
    // The result overwrites the left input here and in the next two steps, so MatrixMultiply has
    // to allow its output to be one of its operands.
    MatrixMultiply(model, model, rx);
    MatrixMultiply(model, model, ry);
    MatrixMultiply(model, model, MatrixTranslation(position.x, position.y, position.z));
    return model;
}

void Sprite::SetShaderParameters(ShaderEffect& effect, const Matrix& view)
{
    effect.SetValue("AlphaModifier", &alphaModifier_, sizeof(alphaModifier_));
    SetColour(effect, "gSpecularColor", specularColor_);
    SetColour(effect, "gDynamicEmissiveColor", dynamicEmissiveColor_);
    SetColour(effect, "gDynamicDiffuseColor", dynamicDiffuseColor_);
    const Matrix model = ModelMatrix();
    effect.SetMatrix("gModel", model);
    Matrix modelView;
    // The model matrix comes first, in the same row-vector order as in ModelMatrix; swapping the
    // operands would apply the view before the sprite is placed.
    MatrixMultiply(modelView, model, view);
    effect.SetMatrix("gModelView", modelView);
    SetTextureIfAny(effect, "gDiffuse", diffuse_);
    SetTextureIfAny(effect, "gEmissive", emissive_);
    SetTextureIfAny(effect, "gDynamicEmissive", dynamicEmissive_);
}

bool Sprite::SetDiffuseTexture(const char* file)
{
    return ReplaceTexture(file, diffuseName_, diffuse_);
}
