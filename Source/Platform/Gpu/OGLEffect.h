#pragma once

#include "Platform/Gpu/EffectFile.h"

#include <cstdint>
#include <memory>
#include <string>

class OGLTexture;

/// One effect file on GL: the parsed parameters with their current values, and per pass a linked
/// program and its states. Values are kept here on the CPU and uploaded at CommitChanges, so a draw
/// sees what any earlier draw set. The first technique is the current one. Use as D3DX
/// effects are used: Begin, then per pass BeginPass, value changes and CommitChanges before every
/// draw, EndPass; then End. Without a live context the file is parsed but nothing is compiled.
class OGLEffect
{
public:
    OGLEffect();
    ~OGLEffect();
    OGLEffect(const OGLEffect&) = delete;
    OGLEffect& operator=(const OGLEffect&) = delete;

    /// Reads and parses the file (path as the game writes it; backslashes are fine) and compiles
    /// every pass. A missing or unparsable file gives one "ERROR: Could not load effect: <path>..."
    /// line and leaves the effect empty (no technique, no pass, no parameter): drawing through it
    /// draws nothing. A pass that does not compile or link gives one line with the file, technique,
    /// pass, stage and the driver's log; the pass stays (its technique fails validation) and draws
    /// nothing. False when the file could not be loaded.
    bool LoadFromFile(const char* path);
    /// The same from text in memory; displayName stands for the path in messages.
    bool LoadFromText(const char* text, const char* displayName);
    /// Deletes the programs and forgets everything; idempotent.
    void Release();

    bool IsLoaded() const;
    const EffectDesc& GetDesc() const;

    // ---- Techniques ----
    /// -1 when there is none of that name.
    int FindTechnique(const char* name) const;
    /// True when every pass of the technique compiled and linked. Without a live context the file's
    /// structure is all there is to check: true for an existing technique.
    bool ValidateTechnique(int technique) const;
    unsigned GetPassCount() const; ///< of the current (first) technique; 0 for an empty effect

    // ---- Parameters ----
    /// -1 when there is none of that name.
    int FindParameter(const char* name) const;
    EffectParameterType GetParameterType(int parameter) const;
    /// False, nothing set, for a bad index, a texture parameter, or a byte count that differs from
    /// the parameter's size.
    bool SetValue(int parameter, const void* data, uint32_t bytes);
    /// False, nothing copied, under the same conditions.
    bool GetValue(int parameter, void* data, uint32_t bytes) const;
    /// False for a bad index or a parameter that is not a texture. Null unsets. The texture must
    /// stay alive while it is set, or be deleted (a deleted texture reads as none).
    bool SetTexture(int parameter, const OGLTexture* texture);
    const OGLTexture* GetTexture(int parameter) const;

    // ---- Drawing ----
    /// Starts the current technique; returns its pass count (0 for an empty effect).
    unsigned Begin();
    /// Binds the pass's program and states and uploads every value. False for a pass outside the
    /// technique or outside Begin/End.
    bool BeginPass(unsigned pass);
    /// Uploads the values changed since the last upload; when anything else was bound since (another
    /// effect's pass, a clear, text drawing), binds the pass's program, states and samplers again
    /// first and uploads everything.
    void CommitChanges();
    void EndPass();
    void End();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
