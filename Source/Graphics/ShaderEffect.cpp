/*
 * Gives draw code access by name to an effect's parameters and techniques. AddTechnique and
 * AddParameter look names up in the loaded effect and cache them as handles; the setters by name
 * fetch a handle with FindHandle and go through the setters by handle, which hand the value to the
 * effect. The pass calls and Release are forwarded as they are.
 */
#include "Graphics/ShaderEffect.h"

#include "Platform/Gpu/OGLEffect.h"
#include "Platform/MessageBox.h"

ShaderEffect::ShaderEffect(const char* file, RenderDevice&)
    : effect_(std::make_unique<OGLEffect>()), parameters_(HashString), techniques_(HashString), file_(file)
{
    effect_->LoadFromFile(SafeCStr(file));
}

ShaderEffect::~ShaderEffect() = default;

void ShaderEffect::AddTechnique(const char* name)
{
    const int technique = effect_->FindTechnique(SafeCStr(name));
    // Handles are the effect's index plus one, which leaves 0 free to mean none: index 0 becomes
    // handle 1, and a failed lookup gives 0.
    const EffectHandle handle = technique >= 0 ? technique + 1 : NULL_EFFECT_HANDLE;
    // The index is tested first, so validation is never asked about a technique that was not
    // found.
    if (technique < 0 || !effect_->ValidateTechnique(technique))
        ShowMessageBox(SafeCStr(name), "Failed to verify Technique");
    const TemporaryString key(name);
    if (auto* node = techniques_.Find(key))
        node->value = handle;
    else
        techniques_.Insert(String(name), handle);
}

int ShaderEffect::AddParameter(const char* name)
{
    const int parameter = effect_->FindParameter(SafeCStr(name));
    if (parameter < 0)
        return 1;
    const TemporaryString key(name);
    if (auto* node = parameters_.Find(key))
        node->value = parameter + 1;
    else
        parameters_.Insert(String(name), parameter + 1);
    return 0;
}

EffectHandle ShaderEffect::FindHandle(const char* name)
{
    const TemporaryString key(name);
    if (auto* node = parameters_.Find(key))
        return node->value;
    // Caching the miss lets later lookups of the name end at the first search. AddParameter can
    // still replace the null handle.
    parameters_.Insert(String(name), NULL_EFFECT_HANDLE);
    return NULL_EFFECT_HANDLE;
}

EffectHandle ShaderEffect::FindTechniqueHandle(const char* name) const
{
    const TemporaryString key(name);
    auto* node = techniques_.Find(key);
    return node != nullptr ? node->value : NULL_EFFECT_HANDLE;
}

void ShaderEffect::SetMatrix(const char* name, const Matrix& matrix)
{
    SetValue(FindHandle(name), &matrix, sizeof(Matrix));
}

void ShaderEffect::SetTexture(const char* name, const OGLTexture* texture)
{
    SetTexture(FindHandle(name), texture);
}

void ShaderEffect::SetFloat(const char* name, const float* value)
{
    SetValue(FindHandle(name), value, sizeof(float));
}

void ShaderEffect::SetValue(const char* name, const void* data, uint32_t bytes)
{
    SetValue(FindHandle(name), data, bytes);
}

void ShaderEffect::SetMatrix(EffectHandle handle, const Matrix& matrix)
{
    SetValue(handle, &matrix, sizeof(Matrix));
}

void ShaderEffect::SetTexture(EffectHandle handle, const OGLTexture* texture)
{
    // Turns the handle back into the effect's index. A null texture is passed on, unlike null data
    // in SetValue, which is dropped.
    if (handle != NULL_EFFECT_HANDLE)
        effect_->SetTexture(handle - 1, texture);
}

void ShaderEffect::SetFloat(EffectHandle handle, const float* value)
{
    SetValue(handle, value, sizeof(float));
}

void ShaderEffect::SetValue(EffectHandle handle, const void* data, uint32_t bytes)
{
    if (handle != NULL_EFFECT_HANDLE && data != nullptr)
        effect_->SetValue(handle - 1, data, bytes);
}

unsigned ShaderEffect::Begin()
{
    return effect_->Begin();
}

void ShaderEffect::BeginPass(unsigned pass)
{
    effect_->BeginPass(pass);
}

void ShaderEffect::CommitChanges()
{
    effect_->CommitChanges();
}

void ShaderEffect::EndPass()
{
    effect_->EndPass();
}

void ShaderEffect::End()
{
    effect_->End();
}

void ShaderEffect::Release()
{
    effect_->Release();
}
