// The GL device under Xvfb: targets, orientation of images and render targets, the clip-space
// conversion, culling, viewport and write masks, multisampling and resets. Every test fails when
// no GL context can be had.
#include "Platform/Gpu/OGLDevice.h"

#include "Core/Matrix.h"
#include "Graphics/RenderDevice.h"
#include "Platform/Gpu/GLTestWindow.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLEffect.h"
#include "Platform/Gpu/OGLRenderTarget.h"
#include "Platform/Gpu/OGLTexture.h"
#include "Platform/WindowSDL.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <utility>

namespace
{
// Each value is handed to BeginPass as a pass index, so the order must match the order of the
// passes in the technique of Test.fx. ClearIgnoresThePassWriteMaskAndThePassGetsItBack also
// expects exactly six passes, so a pass added to the fixture file needs an entry here and a new
// count there.
enum TestPass : unsigned
{
    PASS_SOLID,
    PASS_RED_ONLY,
    PASS_DEPTH_TESTED,
    PASS_CULL_CW,
    PASS_CULL_CCW,
    PASS_READ_TARGET,
};

// Allowed error per colour channel on the 0 to 1 scale. One step of an 8-bit channel is 1/255,
// about 0.004, so this forgives a rounding of about two steps but no wrong colour.
constexpr float TOLERANCE = 0.01f;

// Shared scene for the tests that draw: one window with its device, a quad and the Test.fx effect.
// Tests set the shader values first, bind a target, draw through DrawQuad and read the result back
// as floats.
class OGLDeviceGLTest : public ::testing::Test
{
protected:
    // Opening comes first because the buffers and the effect are GL objects and need a live
    // context. A failed assertion here makes GoogleTest skip the test body, so the tests can rely
    // on all four steps.
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(CreateScreenQuadBuffers(quadVertices, quadIndices));
        ASSERT_TRUE(effect.LoadFromFile(GraphicsFixture("Test.fx").c_str()));
        ASSERT_TRUE(effect.ValidateTechnique(0));
    }

    void SetModel(const Matrix& model)
    {
        effect.SetValue(effect.FindParameter("gModel"), &model, sizeof(model));
    }
    void SetColor(float r, float g, float b, float a)
    {
        const float color[4] = {r, g, b, a};
        effect.SetValue(effect.FindParameter("gColor"), color, sizeof(color));
    }
    // A float used as a switch: 1 takes the colour from gTexture in PASS_SOLID. PASS_READ_TARGET
    // uses the same parameter to choose between its two ways of looking up a target.
    void SetUseTexture(float use)
    {
        effect.SetValue(effect.FindParameter("gUseTexture"), &use, sizeof(use));
    }

    /// The screen quad scaled to fill the target (it spans +-0.5), at clip depth z.
    static Matrix FullScreen(float z = 0.0f)
    {
        // Scaling by 2 takes the corners from 0.5 to 1, the edge of clip space. The scale leaves z
        // alone and the translation moves only z, so the order of the two factors does not change
        // the product.
        Matrix m;
        MatrixMultiply(m, MatrixScaling(2.0f, 2.0f, 1.0f), MatrixTranslation(0.0f, 0.0f, z));
        return m;
    }

    // Draws the quad as two triangles over 4 vertices into whatever target is bound at the time.
    // Values set with SetModel, SetColor and SetUseTexture before the call are committed between
    // BeginPass and the draw. Begin returns the number of passes, so the assertion stops a pass
    // index the effect does not have.
    void DrawQuad(unsigned pass)
    {
        RenderDevice& device = gl.device;
        device.SetVertexLayout(VertexLayout::Mesh);
        device.SetStreamSource(&quadVertices, sizeof(MeshVertex));
        device.SetIndices(&quadIndices);
        ASSERT_GT(effect.Begin(), pass);
        effect.BeginPass(pass);
        effect.CommitChanges();
        device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        effect.EndPass();
        effect.End();
    }

    // A null target reads the back buffer. Width and height are outputs: they receive the size of
    // the surface that was read, which several tests compare with the size they asked for.
    std::vector<float> Read(const OGLRenderTarget* target, int& width, int& height)
    {
        std::vector<float> rgba;
        EXPECT_TRUE(gl.device.ReadPixels(target, width, height, rgba));
        return rgba;
    }

    // Alpha is left out of the comparison; a test that cares about it checks the a member itself.
    static void ExpectPixel(const GLTestWindow::Pixel& p, float r, float g, float b)
    {
        EXPECT_NEAR(p.r, r, TOLERANCE);
        EXPECT_NEAR(p.g, g, TOLERANCE);
        EXPECT_NEAR(p.b, b, TOLERANCE);
    }

    /// A 2x2 image, top row first: red, green / blue, white.
    static void MakeCornerTexture(OGLTexture& texture)
    {
        // The four colours all differ, so a flip in either direction or a half turn moves a wrong
        // colour into each corner and cannot pass unnoticed. The function returns void because
        // ASSERT macros need that, hence the texture as an output parameter.
        const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        ASSERT_TRUE(texture.Create(2, 2, TextureFormat::RGBA8, pixels));
    }

    /// Checks the four quadrants of a readback against the corner image.
    static void ExpectUpright(const std::vector<float>& rgba, int width, int height)
    {
        SCOPED_TRACE("corner colours: red top left, green top right, blue bottom left, white bottom right");
        // The samples sit in the middle of the quadrants, away from the seams between colours: on
        // a 64x64 readback at columns and rows 16 and 48. An image upside down would show blue
        // here instead of red.
        ExpectPixel(GLTestWindow::At(rgba, width, width / 4, height / 4), 1, 0, 0);
        ExpectPixel(GLTestWindow::At(rgba, width, 3 * width / 4, height / 4), 0, 1, 0);
        ExpectPixel(GLTestWindow::At(rgba, width, width / 4, 3 * height / 4), 0, 0, 1);
        ExpectPixel(GLTestWindow::At(rgba, width, 3 * width / 4, 3 * height / 4), 1, 1, 1);
    }

    // Declared before the GL objects so that it is destroyed after them: members go in reverse
    // order, and the buffers and the effect are then released while the context still exists.
    GLTestWindow gl;
    OGLBuffer quadVertices{OGLBuffer::Kind::Vertex};
    OGLBuffer quadIndices{OGLBuffer::Kind::Index};
    OGLEffect effect;
};

TEST_F(OGLDeviceGLTest, ContextIsCoreWithTheBackBufferSizeAsked)
{
    const GpuCaps caps = gl.device.GetCaps();
    EXPECT_TRUE(caps.core);
    // Major and minor are folded into one number to compare them together: 3.3 gives 33 and 4.0
    // gives 40, while comparing the minor alone would turn 4.0 away.
    EXPECT_GE(caps.major * 10 + caps.minor, 33);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_EQ(caps.multisamples, gl.device.GetMultisamples());
    int width = 0;
    int height = 0;
    Read(nullptr, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
}

TEST_F(OGLDeviceGLTest, ColourAndDepthTargetsAreCompleteAndHoldFloats)
{
    OGLRenderTarget color;
    OGLRenderTarget depth;
    // Odd and unequal sides make swapped dimensions or a size rounded to an even number show up in
    // the readback.
    ASSERT_TRUE(color.Create(33, 17, OGLRenderTarget::Kind::Color));
    ASSERT_TRUE(depth.Create(33, 17, OGLRenderTarget::Kind::DepthStencil));
    EXPECT_EQ(color.GetTexture().GetFormat(), TextureFormat::RGBA16F);
    EXPECT_EQ(depth.GetTexture().GetFormat(), TextureFormat::Depth24Stencil8);

    gl.device.SetRenderTarget(&color);
    gl.device.SetDepthStencil(&depth);
    // The colour is packed as alpha, red, green, blue: 0x80 is alpha 128, 0xFF red 255, 0x40 green
    // 64 and 0x00 blue. The expectations below divide these by 255.
    gl.device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0x80FF4000, 1.0f, 0);
    int width = 0;
    int height = 0;
    std::vector<float> rgba = Read(&color, width, height);
    EXPECT_EQ(width, 33);
    EXPECT_EQ(height, 17);
    const GLTestWindow::Pixel cleared = GLTestWindow::At(rgba, width, 5, 5);
    ExpectPixel(cleared, 1.0f, 64.0f / 255.0f, 0.0f);
    EXPECT_NEAR(cleared.a, 128.0f / 255.0f, TOLERANCE);

    // Half floats keep values above 1, which an 8-bit target would clamp.
    SetModel(FullScreen());
    // 4 lies above the range of a normalised format and -2 below it, so both ends would be clamped
    // if the target did not store floats.
    SetColor(4.0f, -2.0f, 0.5f, 1.0f);
    DrawQuad(PASS_SOLID);
    rgba = Read(&color, width, height);
    const GLTestWindow::Pixel drawn = GLTestWindow::At(rgba, width, 16, 8);
    EXPECT_NEAR(drawn.r, 4.0f, TOLERANCE);
    EXPECT_NEAR(drawn.g, -2.0f, TOLERANCE);

    // A width of zero is refused, and the object that held a 33x17 target until now reports itself
    // as not created: a failed Create does not keep the earlier target.
    EXPECT_FALSE(color.Create(0, 4, OGLRenderTarget::Kind::Color));
    EXPECT_FALSE(color.IsCreated());
}

// GL counts rows from the bottom while the readback is top row first. The same image is therefore
// drawn into a texture target and into the back buffer, and both must come out the same way up.
TEST_F(OGLDeviceGLTest, ImageReadsBackUprightInTargetAndBackBuffer)
{
    OGLTexture image;
    MakeCornerTexture(image);
    effect.SetTexture(effect.FindParameter("gTexture"), &image);
    SetUseTexture(1.0f);
    SetModel(FullScreen());

    OGLRenderTarget target;
    ASSERT_TRUE(target.Create(32, 32, OGLRenderTarget::Kind::Color));
    gl.device.SetRenderTarget(&target);
    DrawQuad(PASS_SOLID);
    int width = 0;
    int height = 0;
    {
        SCOPED_TRACE("render target");
        const std::vector<float> rgba = Read(&target, width, height);
        ExpectUpright(rgba, width, height);
    }

    gl.device.SetRenderTarget(nullptr);
    gl.device.SetDepthStencil(nullptr);
    gl.device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad(PASS_SOLID);
    {
        SCOPED_TRACE("back buffer");
        const std::vector<float> rgba = Read(nullptr, width, height);
        ExpectUpright(rgba, width, height);
    }
}

TEST_F(OGLDeviceGLTest, RenderTargetReadByFlippedUVOrByPixelStaysUpright)
{
    // The image goes into a target, which a second draw reads onto the back buffer, as the
    // renderer's passes read one another.
    OGLTexture image;
    MakeCornerTexture(image);
    OGLRenderTarget target;
    // The same size as the back buffer, so a lookup by screen pixel meets the target texel for
    // texel.
    ASSERT_TRUE(target.Create(64, 64, OGLRenderTarget::Kind::Color));
    effect.SetTexture(effect.FindParameter("gTexture"), &image);
    SetUseTexture(1.0f);
    SetModel(FullScreen());
    gl.device.SetRenderTarget(&target);
    DrawQuad(PASS_SOLID);

    effect.SetTexture(effect.FindParameter("gTexture"), &target.GetTexture());
    // The target has to be unbound before it is sampled: GL leaves the result undefined when a
    // draw reads the texture it is writing to.
    gl.device.SetRenderTarget(nullptr);
    for (float byPixel : {0.0f, 1.0f})
    {
        SCOPED_TRACE(byPixel == 0.0f ? "fxTargetUV" : "fxScreenUV");
        SetUseTexture(byPixel);
        gl.device.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawQuad(PASS_READ_TARGET);
        int width = 0;
        int height = 0;
        const std::vector<float> rgba = Read(nullptr, width, height);
        ExpectUpright(rgba, width, height);
    }
}

// The scene uses clip depths from 0 to 1, while GL by default expects -1 to 1 and stores (z + 1) /
// 2. Without a conversion a depth of 0.25 would land in the buffer as 0.625.
TEST_F(OGLDeviceGLTest, ClipDepthZeroToOneLandsInTheDepthBufferAsIs)
{
    OGLRenderTarget color;
    OGLRenderTarget depth;
    ASSERT_TRUE(color.Create(16, 16, OGLRenderTarget::Kind::Color));
    ASSERT_TRUE(depth.Create(16, 16, OGLRenderTarget::Kind::DepthStencil));
    gl.device.SetRenderTarget(&color);
    gl.device.SetDepthStencil(&depth);

    struct Row
    {
        float z;
    };
    // All depths are below the clear value of 1, so the "less" test lets each quad through and the
    // value read back comes from the quad, not from the clear.
    for (const Row row : {Row{0.0f}, Row{0.25f}, Row{0.75f}})
    {
        SCOPED_TRACE(row.z);
        gl.device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0, 1.0f, 0);
        SetModel(FullScreen(row.z));
        DrawQuad(PASS_DEPTH_TESTED);
        int width = 0;
        int height = 0;
        const std::vector<float> values = Read(&depth, width, height);
        // A depth readback carries the depth in the red channel. The margin is much tighter than
        // TOLERANCE because a 24-bit depth buffer resolves far finer steps than an 8-bit colour.
        EXPECT_NEAR(GLTestWindow::At(values, width, 8, 8).r, row.z, 1e-4);
    }

    // Depth test "less": a farther quad does not replace a nearer one.
    gl.device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0, 1.0f, 0);
    SetModel(FullScreen(0.25f));
    SetColor(1, 0, 0, 1);
    DrawQuad(PASS_DEPTH_TESTED);
    SetModel(FullScreen(0.5f));
    SetColor(0, 1, 0, 1);
    DrawQuad(PASS_DEPTH_TESTED);
    int width = 0;
    int height = 0;
    const std::vector<float> rgba = Read(&color, width, height);
    ExpectPixel(GLTestWindow::At(rgba, width, 8, 8), 1, 0, 0);
}

TEST_F(OGLDeviceGLTest, CullModesNameTheWindingSeenOnScreen)
{
    // The quad's triangles run top left, top right, bottom right: clockwise on screen.
    struct Row
    {
        const char* name;
        unsigned pass;
        bool drawn;
    };
    // The names say which winding is thrown away. The quad is clockwise on screen, so it vanishes
    // only in the second row; if the device mixed up the windings, the second and third rows would
    // swap results.
    const Row rows[] = {
        {"cull none", PASS_SOLID, true},
        {"cull clockwise", PASS_CULL_CW, false},
        {"cull counter-clockwise", PASS_CULL_CCW, true},
    };
    SetModel(FullScreen());
    SetColor(1, 1, 0, 1);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Clearing for each row matters: the yellow quad of the first row would otherwise still be
        // there when the second expects black.
        gl.device.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawQuad(row.pass);
        int width = 0;
        int height = 0;
        const std::vector<float> rgba = Read(nullptr, width, height);
        ExpectPixel(GLTestWindow::At(rgba, width, 32, 32), row.drawn ? 1.0f : 0.0f, row.drawn ? 1.0f : 0.0f, 0);
    }
}

TEST_F(OGLDeviceGLTest, SettingATargetSetsItsWholeViewport)
{
    OGLRenderTarget large;
    OGLRenderTarget small;
    ASSERT_TRUE(large.Create(64, 64, OGLRenderTarget::Kind::Color));
    ASSERT_TRUE(small.Create(8, 4, OGLRenderTarget::Kind::Color));
    SetModel(FullScreen());
    SetColor(0, 0, 1, 1);
    gl.device.SetRenderTarget(&large);
    DrawQuad(PASS_SOLID);
    gl.device.SetRenderTarget(&small);
    // Cleared to black first, so a corner the viewport does not reach stays black instead of blue.
    // The two pixels checked are opposite corners of the 8x4 target, (0, 0) and (7, 3).
    gl.device.Clear(CLEAR_TARGET, 0, 1.0f, 0);
    DrawQuad(PASS_SOLID);
    int width = 0;
    int height = 0;
    const std::vector<float> rgba = Read(&small, width, height);
    ExpectPixel(GLTestWindow::At(rgba, width, 0, 0), 0, 0, 1);
    ExpectPixel(GLTestWindow::At(rgba, width, 7, 3), 0, 0, 1);
}

TEST_F(OGLDeviceGLTest, ClearIgnoresThePassWriteMaskAndThePassGetsItBack)
{
    OGLRenderTarget target;
    ASSERT_TRUE(target.Create(8, 8, OGLRenderTarget::Kind::Color));
    gl.device.SetRenderTarget(&target);
    SetModel(FullScreen());
    SetColor(1, 1, 1, 1);
    gl.device.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);

    // The pass is opened by hand instead of through DrawQuad because the clear must fall between
    // BeginPass and CommitChanges, the point where the pass state has been set and is then
    // disturbed.
    ASSERT_EQ(effect.Begin(), 6u);
    effect.BeginPass(PASS_RED_ONLY);
    gl.device.SetVertexLayout(VertexLayout::Mesh);
    gl.device.SetStreamSource(&quadVertices, sizeof(MeshVertex));
    gl.device.SetIndices(&quadIndices);
    // A clear inside the pass writes every channel, whatever mask the pass set...
    gl.device.Clear(CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    int width = 0;
    int height = 0;
    std::vector<float> rgba = Read(&target, width, height);
    ExpectPixel(GLTestWindow::At(rgba, width, 4, 4), 0, 0, 1);
    // ...and the next commit puts the pass's red-only mask back.
    effect.CommitChanges();
    gl.device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
    effect.EndPass();
    effect.End();
    rgba = Read(&target, width, height);
    // Red comes from the white quad, blue from the clear before it, and green stays 0 because the
    // mask blocks it. A mask that was not restored would give white.
    ExpectPixel(GLTestWindow::At(rgba, width, 4, 4), 1, 0, 1);
}

TEST_F(OGLDeviceGLTest, DrawsOutsideTheBuffersOrWithoutAPassDrawNothing)
{
    SetModel(FullScreen());
    gl.device.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    gl.device.SetVertexLayout(VertexLayout::Mesh);
    gl.device.SetStreamSource(&quadVertices, sizeof(MeshVertex));
    gl.device.SetIndices(&quadIndices);

    effect.Begin();
    effect.BeginPass(PASS_SOLID);
    effect.CommitChanges();
    // Three triangles from a six-index buffer would read past its end.
    gl.device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 3);
    // Starting at index 4, one triangle needs indices 4 to 6, but the last valid index is 5. The
    // start alone is in range, so the check has to include the count.
    gl.device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 4, 1);
    effect.EndPass();
    effect.End();
    int width = 0;
    int height = 0;
    const std::vector<float> rgba = Read(nullptr, width, height);
    ExpectPixel(GLTestWindow::At(rgba, width, 32, 32), 0, 0, 0);
}

TEST_F(OGLDeviceGLTest, DebugLinesDrawFromMemoryAndLeaveTheMeshStreamBound)
{
    // The line's vertices are already given in clip space, so the model matrix must leave them
    // where they are.
    const Matrix identity = MatrixIdentity();
    SetModel(identity);
    SetColor(0, 1, 0, 1);
    gl.device.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Bound once, before the lines, and not again: the indexed draw after DrawUser works only if
    // the device keeps this stream and these indices through a draw from memory.
    gl.device.SetStreamSource(&quadVertices, sizeof(MeshVertex));
    gl.device.SetIndices(&quadIndices);

    effect.Begin();
    effect.BeginPass(PASS_SOLID);
    effect.CommitChanges();
    // A horizontal line across the middle row, through the line layout.
    const LineVertex line[2] = {{-1.0f, 0.01f, 0.0f, 1, 1, 1}, {1.0f, 0.01f, 0.0f, 1, 1, 1}};
    gl.device.SetVertexLayout(VertexLayout::Line);
    gl.device.DrawUser(PrimitiveType::LineList, 1, line, sizeof(LineVertex));
    gl.device.SetVertexLayout(VertexLayout::Mesh);
    // The quad at the top right quarter, from the stream bound before the lines.
    Matrix corner;
    MatrixMultiply(corner, MatrixIdentity(), MatrixTranslation(0.5f, 0.5f, 0.0f));
    SetModel(corner);
    SetColor(1, 0, 0, 1);
    // Model and colour changed while the pass was open, so they need a commit of their own before
    // the next draw.
    effect.CommitChanges();
    gl.device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
    effect.EndPass();
    effect.End();

    int width = 0;
    int height = 0;
    const std::vector<float> rgba = Read(nullptr, width, height);
    bool lineFound = false;
    // A height of 0.01 falls about 31.7 rows from the top of 64, so near row 31. The search spans
    // a few rows to allow for differences in line rasterisation. Column 8 lies left of the quad,
    // so green there can only come from the line.
    for (int y = 28; y < 36; ++y)
        lineFound = lineFound || GLTestWindow::At(rgba, width, 8, y).g > 0.5f;
    EXPECT_TRUE(lineFound);
    // Shifted by half, the quad covers clip 0 to 1 on both axes, which is columns 32 to 63 and
    // rows 0 to 31. This is its middle; the next check looks at the opposite quarter, which
    // nothing draws to.
    ExpectPixel(GLTestWindow::At(rgba, width, 48, 16), 1, 0, 0);
    ExpectPixel(GLTestWindow::At(rgba, width, 16, 48), 0, 0, 0);
}

TEST_F(OGLDeviceGLTest, ResetResizesTheBackBufferAndKeepsObjects)
{
    gl.device.SetDisplayMode(96, 48, false);
    int width = 0;
    int height = 0;
    SetModel(FullScreen());
    SetColor(0, 1, 1, 1);
    gl.device.SetRenderTarget(nullptr);
    gl.device.Clear(CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(PASS_SOLID);
    const std::vector<float> rgba = Read(nullptr, width, height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 48);
    // Column 90 does not exist in the 64 pixel wide back buffer from before the reset, so the
    // colour shows that the viewport grew too. The quad buffers and the effect date from SetUp and
    // are used without being loaded again.
    ExpectPixel(GLTestWindow::At(rgba, width, 90, 40), 0, 1, 1);
    EXPECT_EQ(gl.device.GetBackend().GetState(), GpuDeviceState::Usable);
    gl.device.Present();
}

// The back buffer with and without our own multisampled framebuffer, on the bare GL device.
class OGLDeviceSamplesGLTest : public ::testing::TestWithParam<int>
{
protected:
    // Repeats the steps of GLTestWindow::Open on an OGLDevice directly, since the sample count is
    // chosen through the device description. The session bus is shut out before the first window,
    // and the driver is pinned once the device has made its context.
    void SetUp() override
    {
        PrepareGLTestProcess();
        ASSERT_TRUE(window.Create(WindowDesc{"Glowmoth GL test", "GlowmothTest", 64, 64, false}, nullptr));
        window.Show();
        desc.window = window.GetNativeHandle();
        desc.width = 64;
        desc.height = 64;
        desc.multisamples = GetParam();
        ASSERT_TRUE(device.Create(desc)) << device.GetLastError();
        KeepGLDriverLoaded();
    }

    // The window comes before the device so that it outlives it on destruction. The description is
    // a member because the test changes its size and passes it to Reset.
    WindowSDL window{"GlowmothTest"};
    OGLDevice device;
    GpuDeviceDesc desc;
};

TEST_P(OGLDeviceSamplesGLTest, BackBufferReadsUprightBeforeAndAfterAResize)
{
    EXPECT_EQ(device.GetCaps().multisamples, GetParam());
    OGLBuffer vertices(OGLBuffer::Kind::Vertex);
    OGLBuffer indices(OGLBuffer::Kind::Index);
    ASSERT_TRUE(CreateScreenQuadBuffers(vertices, indices));
    OGLEffect effect;
    ASSERT_TRUE(effect.LoadFromFile(GraphicsFixture("Test.fx").c_str()));
    OGLTexture image;
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(image.Create(2, 2, TextureFormat::RGBA8, pixels));
    effect.SetTexture(effect.FindParameter("gTexture"), &image);
    const float use = 1.0f;
    effect.SetValue(effect.FindParameter("gUseTexture"), &use, sizeof(use));
    const Matrix full = MatrixScaling(2.0f, 2.0f, 1.0f);
    effect.SetValue(effect.FindParameter("gModel"), &full, sizeof(full));

    // The first round resets to the size the device already has, the second to a different one
    // with another aspect ratio. The objects created above must draw in both.
    for (const auto& [width, height] : {std::pair{64, 64}, std::pair{96, 48}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        desc.width = width;
        desc.height = height;
        ASSERT_TRUE(device.Reset(desc)) << device.GetLastError();
        device.SetRenderTarget(nullptr);
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device.SetVertexLayout(VertexLayout::Mesh);
        device.SetStreamSource(&vertices, sizeof(MeshVertex));
        device.SetIndices(&indices);
        effect.Begin();
        effect.BeginPass(0);
        effect.CommitChanges();
        device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        effect.EndPass();
        effect.End();
        int readWidth = 0;
        int readHeight = 0;
        std::vector<float> rgba;
        // GL cannot read pixels straight from a multisampled framebuffer, so with 4 samples this
        // also exercises the resolve into a plain one.
        ASSERT_TRUE(device.ReadPixels(nullptr, readWidth, readHeight, rgba));
        EXPECT_EQ(readWidth, width);
        EXPECT_EQ(readHeight, height);
        // Two opposite corners are enough: red top left rules out a vertical flip (blue), a
        // mirrored image (green), and with green at 0 also a half turn (white). At 96x48 the
        // samples are (24, 12) and (72, 36).
        const GLTestWindow::Pixel topLeft = GLTestWindow::At(rgba, readWidth, width / 4, height / 4);
        const GLTestWindow::Pixel bottomRight = GLTestWindow::At(rgba, readWidth, 3 * width / 4, 3 * height / 4);
        EXPECT_NEAR(topLeft.r, 1.0f, TOLERANCE);
        EXPECT_NEAR(topLeft.g, 0.0f, TOLERANCE);
        EXPECT_NEAR(bottomRight.b, 1.0f, TOLERANCE);
        EXPECT_NEAR(bottomRight.g, 1.0f, TOLERANCE);
        device.Present();
    }
    // A windowed reset places the window at (100, 100) with the client size asked for.
    SDL_Window* native = static_cast<SDL_Window*>(window.GetNativeHandle());
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(native, &x, &y);
    SDL_GetWindowSize(native, &w, &h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 48);
}

// GL 3.x guarantees at least 4 samples, so the second value needs no check of the driver. The
// suffixes become 0Samples and 4Samples; GoogleTest accepts only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Samples, OGLDeviceSamplesGLTest, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Samples"; });

TEST_F(OGLDeviceGLTest, FullScreenAndBackRestyleTheWindow)
{
    SDL_Window* native = static_cast<SDL_Window*>(gl.window.GetNativeHandle());
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    // The desktop's own size is one the display can surely show, whatever screen the test runs on.
    gl.device.SetDisplayMode(desktop.w, desktop.h, true);
    // SDL's borderless desktop mode includes this flag bit too, so the check holds for either kind
    // of full screen.
    EXPECT_NE(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN, 0u);
    int width = 0;
    int height = 0;
    Read(nullptr, width, height);
    EXPECT_EQ(width, desktop.w);
    EXPECT_EQ(height, desktop.h);
    gl.device.Present();

    gl.device.SetDisplayMode(64, 64, false);
    EXPECT_EQ(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN, 0u);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(native, &x, &y);
    SDL_GetWindowSize(native, &width, &height);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
}

TEST(OGLDeviceCreateGLTest, MultisamplingTheDriverLacksFailsCreationAndFreesTheContext)
{
    PrepareGLTestProcess();
    WindowSDL window("GlowmothTest");
    ASSERT_TRUE(window.Create(WindowDesc{"Glowmoth GL test", "GlowmothTest", 64, 64, false}, nullptr));
    OGLDevice device;
    GpuDeviceDesc desc;
    desc.window = window.GetNativeHandle();
    desc.width = 64;
    desc.height = 64;
    // Far beyond the sample counts that drivers offer, so creation fails after the window was
    // accepted.
    desc.multisamples = 4096;
    EXPECT_FALSE(device.Create(desc));
    // rfind with position 0 matches only at the start, so the message may go on with details that
    // depend on the driver.
    EXPECT_EQ(device.GetLastError().rfind("4096-sample multisampling is not offered", 0), 0u) << device.GetLastError();
    EXPECT_FALSE(device.IsCreated());
    EXPECT_FALSE(OGLDevice::HasContext());
    // The same device object and window are used again, so the failed attempt must have left
    // nothing behind that blocks a second one.
    desc.multisamples = 0;
    EXPECT_TRUE(device.Create(desc)) << "the retry without multisampling";
    KeepGLDriverLoaded();
}

TEST(OGLDeviceCreateGLTest, GLObjectsMadeInAnEndedContextAreLeftAlone)
{
    // Both objects are declared outside the block on purpose: they outlive the first window, whose
    // destructor releases the device and ends the context.
    OGLTexture texture;
    OGLBuffer buffer(OGLBuffer::Kind::Vertex);
    {
        GLTestWindow first;
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(texture.Create(4, 4, TextureFormat::RGBA8));
        ASSERT_TRUE(buffer.Create(64));
    }
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_FALSE(buffer.IsCreated());
    EXPECT_FALSE(buffer.Write(0, "x", 1));

    // A new context reuses names; the old objects must not delete the new ones.
    GLTestWindow second;
    ASSERT_TRUE(second.Open());
    OGLTexture fresh;
    ASSERT_TRUE(fresh.Create(4, 4, TextureFormat::RGBA8));
    // GL names are small integers, so the new texture may well carry the name the old one had.
    // Releasing the old objects now must therefore issue no delete for them in this context.
    texture.Release();
    buffer.Release();
    EXPECT_TRUE(fresh.IsCreated());
    // One texel wider than the limit: with a maximum of 16384 this asks for 16385x1, which must be
    // refused.
    EXPECT_FALSE(texture.Create(OGLTexture::GetMaxSize() + 1, 1, TextureFormat::RGBA8));
}

TEST(OGLDeviceCreateGLTest, WithoutAWindowCreationFailsWithOneErrorLine)
{
    // Started before the device exists so that it sees the whole attempt. Exactly one line is
    // expected, so the layers below must not log the same failure a second time.
    LogCapture capture;
    RenderDevice device;
    EXPECT_EQ(device.Create(64, 64, false, nullptr), -1);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], "ERROR: Could not create the render device: there is no window");
    EXPECT_FALSE(device.IsCreated());
}
} // namespace
