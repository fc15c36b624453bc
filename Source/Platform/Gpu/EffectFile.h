#pragma once

#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <string>
#include <vector>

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

enum class DepthFunc
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class BlendMode
{
    None,
    Alpha,
    Additive,
    AlphaAdditive,
    Multiply
};
enum class CullMode
{
    None,
    Clockwise,
    CounterClockwise
};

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
    int vertexLine = 0; ///< the file line the vertex source starts on, for compile messages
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

/// The effect file format without GL: parses a file's text into an `EffectDesc` and builds the
/// GLSL each stage of a pass is compiled from. Stateless; `OGLEffect` compiles what it gives.
class EffectFile
{
public:
    /// False with "line N: what" in error for malformed XML, unknown types, states or values,
    /// duplicate parameters, passes without both sources, or no technique; out is then empty.
    static bool Parse(const char* text, EffectDesc& out, std::string& error);
    /// The complete source a stage is compiled from (prelude, then the pass's body, then, for the
    /// vertex stage, the loader's main).
    static std::string BuildVertexSource(const EffectDesc& desc, const EffectPassDesc& pass);
    static std::string BuildFragmentSource(const EffectDesc& desc, const EffectPassDesc& pass);

private:
    static bool ParseDocument(const char* text, EffectDesc& out, std::string& error);
};
