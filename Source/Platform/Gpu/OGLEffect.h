#pragma once

#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OGLTexture;

// ---- The effect file, as parsed ----------------------------------------------------------------
// An effect file is an XML document:
//
//   <Effect>
//     <Parameter name="gModel" type="float4x4">1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1</Parameter>
//     <Parameter name="gTime" type="float">0</Parameter>
//     <Parameter name="gDiffuse" type="texture" filter="linear" address="wrap"/>
//     <Technique name="Basic">
//       <Pass name="Ground">
//         <State depthTest="true" depthWrite="true" depthFunc="lessequal" blend="none"
//                cull="none" colorWrite="rgba"/>
//         <VertexShader><![CDATA[ ... ]]></VertexShader>
//         <FragmentShader><![CDATA[ ... ]]></FragmentShader>
//       </Pass>
//     </Technique>
//   </Effect>
//
// Parameter types: float, float2, float3, float4, float4x4 (row-major, as the engine's Matrix) and
// texture. A numeric parameter's text gives its default (missing numbers are 0; no text at all is
// all zeros, except float4x4, which defaults to identity). A texture defaults to none (reads black).
// Every parameter becomes a uniform of the same name in both stages.
// State attributes (all optional, defaults shown above): depthFunc never|less|equal|lessequal|
// greater|notequal|greaterequal|always; blend none|alpha (src alpha, 1 - src alpha)|additive (one,
// one)|alphaadditive (src alpha, one)|multiply (dest colour, zero); cull none|cw|ccw (the winding on
// screen that is culled, as D3DCULL_CW / D3DCULL_CCW); colorWrite any of the letters r, g, b, a.
//
// The sources are GLSL 330 bodies; the loader puts a prelude before each one:
// - both stages: "#version 330 core", the uniforms, and
//   vec2 fxTargetSize (the bound target's size in pixels) with vec2 fxScreenUV() in the fragment
//   stage (gl_FragCoord / fxTargetSize: where to read a render target for this pixel);
//   vec2 fxTargetUV(vec2 uv) flips v, for reading a render target with the quad's texture coordinate.
// - vertex stage: inputs inPosition (vec3, location 0), inNormal (vec3, 1), inTexCoord (vec2, 2),
//   inColor (vec3, 3). The source defines `vec4 VertexMain()`, which returns the position in the
//   engine's clip space (depth 0..w, as the engine's projection gives it); the loader's main()
//   converts it to GL's clip space. Matrices multiply as `M * v`.
// - fragment stage: `out vec4 fxColor` (location 0); the source defines main().

enum class EffectParameterType
{
    Float,
    Float2,
    Float3,
    Float4,
    Float4x4,
    Texture,
};

/// Bytes a value of the type takes (0 for Texture, which is set as a texture, never as bytes).
uint32_t EffectParameterSize(EffectParameterType type);

enum class DepthFunc { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class BlendMode { None, Alpha, Additive, AlphaAdditive, Multiply };
enum class CullMode { None, Clockwise, CounterClockwise };

constexpr uint8_t COLOR_WRITE_RED = 0x1;
constexpr uint8_t COLOR_WRITE_GREEN = 0x2;
constexpr uint8_t COLOR_WRITE_BLUE = 0x4;
constexpr uint8_t COLOR_WRITE_ALPHA = 0x8;
constexpr uint8_t COLOR_WRITE_ALL = 0xF;

struct EffectParameterDesc
{
    std::string name;
    EffectParameterType type = EffectParameterType::Float;
    float defaults[16] = {};
    TextureFilter filter = TextureFilter::Linear;
    TextureAddress address = TextureAddress::Wrap;
};

struct EffectPassState
{
    bool depthTest = true;
    bool depthWrite = true;
    DepthFunc depthFunc = DepthFunc::LessEqual;
    BlendMode blend = BlendMode::None;
    CullMode cull = CullMode::None;
    uint8_t colorWrite = COLOR_WRITE_ALL;
};

struct EffectPassDesc
{
    std::string name;
    EffectPassState state;
    std::string vertexSource;
    std::string fragmentSource;
    int vertexLine = 0;   ///< the file line the vertex source starts on, for compile messages
    int fragmentLine = 0;
};

struct EffectTechniqueDesc
{
    std::string name;
    std::vector<EffectPassDesc> passes;
};

struct EffectDesc
{
    std::vector<EffectParameterDesc> parameters;
    std::vector<EffectTechniqueDesc> techniques;
};

// ---- The effect on GL ---------------------------------------------------------------------------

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
    /// Parses without GL. False with "line N: what" in error for malformed XML, unknown types,
    /// states or values, duplicate parameters, passes without both sources, or no technique.
    static bool Parse(const char* text, EffectDesc& out, std::string& error);
    /// The complete source a stage is compiled from (prelude, then the pass's body, then, for the
    /// vertex stage, the loader's main).
    static std::string BuildVertexSource(const EffectDesc& desc, const EffectPassDesc& pass);
    static std::string BuildFragmentSource(const EffectDesc& desc, const EffectPassDesc& pass);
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
    static bool ParseDocument(const char* text, EffectDesc& out, std::string& error);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};
