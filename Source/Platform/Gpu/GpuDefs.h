#pragma once

#include <cstdint>

// Types shared by the render device, its buffers, targets and effects. Nothing here names a GL
// type, so engine headers may include it.

/// The vertex of every mesh, primitive, screen quad and light volume: 32 bytes.
struct MeshVertex
{
    float x, y, z;    ///< position
    float nx, ny, nz; ///< normal
    float u, v;       ///< texture coordinate, v = 0 at the image's top row
};
static_assert(sizeof(MeshVertex) == 32, "the mesh layout's stride is 32 bytes");

/// The vertex of the debug lines: 24 bytes.
struct LineVertex
{
    float x, y, z; ///< position
    float r, g, b; ///< colour
};
static_assert(sizeof(LineVertex) == 24, "the line layout's stride is 24 bytes");

/// What an image file said about itself.
struct TextureImageInfo
{
    int width = 0;
    int height = 0;
    int channels = 0; ///< channels stored in the file (1 grey to 4 RGBA)
};

/// The two vertex layouts; only the debug lines use Line.
enum class VertexLayout
{
    Mesh,
    Line,
};

/// Fixed attribute locations; every effect's vertex stage declares these inputs.
constexpr unsigned ATTRIBUTE_POSITION = 0; ///< vec3 inPosition
constexpr unsigned ATTRIBUTE_NORMAL = 1;   ///< vec3 inNormal (mesh layout)
constexpr unsigned ATTRIBUTE_TEXCOORD = 2; ///< vec2 inTexCoord (mesh layout)
constexpr unsigned ATTRIBUTE_COLOR = 3;    ///< vec3 inColor (line layout)

enum class PrimitiveType
{
    TriangleList,
    LineList,
};

/// Bits of RenderDevice::Clear, with the values the renderer's callers know.
constexpr uint32_t CLEAR_TARGET = 0x1;
constexpr uint32_t CLEAR_ZBUFFER = 0x2;
constexpr uint32_t CLEAR_STENCIL = 0x4;

/// What the per-frame device check can find. The GL device is always Usable; the fake device can be
/// told the others.
enum class GpuDeviceState
{
    Usable,
    Lost,
    NotReset,
    InternalError,
};

enum class TextureFormat
{
    RGBA8,           ///< 4 bytes per pixel: r, g, b, a
    RGBA16F,         ///< 4 half floats per pixel; uploads and readbacks use 4 floats
    Depth24Stencil8, ///< render targets only
};

enum class TextureFilter
{
    Point,
    Linear,
};

enum class TextureAddress
{
    Wrap,
    Clamp,
    Mirror,
};
