#pragma once

#include "Core/HashMap.h"
#include "Core/Matrix.h"
#include "Core/String.h"

#include <cstdint>
#include <memory>

class OGLEffect;
class OGLTexture;
class RenderDevice;

/// Names a cached effect parameter or technique; NULL_EFFECT_HANDLE names none, and nothing can be
/// set through it.
using EffectHandle = int;
constexpr EffectHandle NULL_EFFECT_HANDLE = 0;

/// One effect file of "Assets\Shaders\" with its caches of parameter and technique handles, so draw
/// code sets parameters by name. Keeps the D3DX effect semantics the draw code relies on: a name that was never cached
/// is inserted with a null handle, through which nothing is set; a value whose byte count differs
/// from the parameter's type sets nothing; values persist across draws until changed. A missing or
/// broken file gives an empty effect with no passes. Owned by the renderer, which calls Release
/// before deleting it.
class ShaderEffect
{
public:
    /// Loads the file (the game's path text, e.g. "Assets\\Shaders\\Basic.fx"). Failures are
    /// reported by the loader; the effect is then empty.
    ShaderEffect(const char* file, RenderDevice& device);
    ~ShaderEffect();
    ShaderEffect(const ShaderEffect&) = delete;
    ShaderEffect& operator=(const ShaderEffect&) = delete;

    /// Looks the technique up and validates it; when that fails, the message box "Failed to verify
    /// Technique" captioned with the technique's name. The handle is stored either way.
    void AddTechnique(const char* name);
    /// 0 when cached (replacing an earlier handle of the name), 1 when the effect has no such
    /// parameter (nothing cached).
    int AddParameter(const char* name);
    /// The cached handle; a name not cached is inserted with the null handle.
    EffectHandle FindHandle(const char* name);
    /// The stored technique handle; NULL_EFFECT_HANDLE when the name was never added or the effect
    /// has no such technique.
    EffectHandle FindTechniqueHandle(const char* name) const;

    void SetMatrix(const char* name, const Matrix& matrix);
    /// Null unsets.
    void SetTexture(const char* name, const OGLTexture* texture);
    /// One float: a value of 4 bytes.
    void SetFloat(const char* name, const float* value);
    /// Sets nothing when the byte count differs from the parameter's type.
    void SetValue(const char* name, const void* data, uint32_t bytes);
    /// The same through a handle FindHandle gave, for code that draws often: no name is looked up.
    void SetMatrix(EffectHandle handle, const Matrix& matrix);
    void SetTexture(EffectHandle handle, const OGLTexture* texture);
    void SetFloat(EffectHandle handle, const float* value);
    void SetValue(EffectHandle handle, const void* data, uint32_t bytes);

    /// The drawing sequence: Begin gives the pass count, then per pass BeginPass,
    /// changes, CommitChanges before every draw, EndPass; then End.
    unsigned Begin();
    void BeginPass(unsigned pass);
    void CommitChanges();
    void EndPass();
    void End();

    /// Device loss and reset: GL effects keep everything, so these only keep the renderer's calls in place.
    void OnLostDevice() {}
    void OnResetDevice() {}
    /// Releases the GL effect (programs); the caches stay until deletion. Idempotent.
    void Release();

    OGLEffect& GetEffect() { return *effect_; }
    const String& GetFileName() const { return file_; }

private:
    std::unique_ptr<OGLEffect> effect_;
    HashMap<String, EffectHandle> parameters_;
    HashMap<String, EffectHandle> techniques_;
    String file_;
};
