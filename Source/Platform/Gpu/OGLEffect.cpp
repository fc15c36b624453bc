#include "Platform/Gpu/OGLEffect.h"

struct OGLEffect::Impl
{
    EffectDesc desc;
};

uint32_t EffectParameterSize(EffectParameterType type)
{
    switch (type)
    {
    case EffectParameterType::Float: return 4;
    case EffectParameterType::Float2: return 8;
    case EffectParameterType::Float3: return 12;
    case EffectParameterType::Float4: return 16;
    case EffectParameterType::Float4x4: return 64;
    case EffectParameterType::Texture: return 0;
    }
    return 0;
}

OGLEffect::OGLEffect() : impl_(std::make_unique<Impl>()) {}
OGLEffect::~OGLEffect() { Release(); }
bool OGLEffect::LoadFromFile(const char*) { return false; }
bool OGLEffect::LoadFromText(const char*, const char*) { return false; }
bool OGLEffect::Parse(const char*, EffectDesc&, std::string& error) { error = "not built yet"; return false; }
std::string OGLEffect::BuildVertexSource(const EffectDesc&, const EffectPassDesc&) { return {}; }
std::string OGLEffect::BuildFragmentSource(const EffectDesc&, const EffectPassDesc&) { return {}; }
void OGLEffect::Release() {}
bool OGLEffect::IsLoaded() const { return false; }
const EffectDesc& OGLEffect::GetDesc() const { return impl_->desc; }
int OGLEffect::FindTechnique(const char*) const { return -1; }
bool OGLEffect::ValidateTechnique(int) const { return false; }
unsigned OGLEffect::GetPassCount() const { return 0; }
int OGLEffect::FindParameter(const char*) const { return -1; }
EffectParameterType OGLEffect::GetParameterType(int) const { return EffectParameterType::Float; }
bool OGLEffect::SetValue(int, const void*, uint32_t) { return false; }
bool OGLEffect::GetValue(int, void*, uint32_t) const { return false; }
bool OGLEffect::SetTexture(int, const OGLTexture*) { return false; }
const OGLTexture* OGLEffect::GetTexture(int) const { return nullptr; }
unsigned OGLEffect::Begin() { return 0; }
bool OGLEffect::BeginPass(unsigned) { return false; }
void OGLEffect::CommitChanges() {}
void OGLEffect::EndPass() {}
void OGLEffect::End() {}
