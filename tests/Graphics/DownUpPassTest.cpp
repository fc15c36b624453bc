// The down/up pass's sizes: the half-size target, the quarter size and the sizes each step of a
// pass reports to its effect, checked by formula and by what the effect sees under GL.
#include "Graphics/DownUpPass.h"

#include "Graphics/RenderDevice.h"
#include "Graphics/ShaderEffect.h"
#include "Platform/Gpu/GLTestWindow.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLRenderTarget.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
// The full size of a pass with the half and quarter sizes expected from it. The quarter is the
// floored half of the already floored half.
struct SizeRow
{
    float width, height;
    float halfX, halfY;
    float smallX, smallY;
};

// Sizes travel as four floats, like the effect's float4 parameters, and the two unused ones must
// be zero.
void ExpectSize(const DownUpPass::Size& size, float x, float y)
{
    EXPECT_EQ(size.x, x);
    EXPECT_EQ(size.y, y);
    EXPECT_EQ(size.z, 0.0f);
    EXPECT_EQ(size.w, 0.0f);
}

TEST(DownUpPassTest, SizesHalveWithFloorAndTheUpStepReportsTwiceTheSmallSize)
{
    // The odd row shows where rounding enters: 1023 gives 511 and then 255, and twice 255 is 510,
    // one less than the half-size target. The last row runs down to a small size of 0, which is
    // accepted without a minimum of 1.
    const SizeRow rows[] = {
        {1280, 720, 640, 360, 320, 180},
        {1023, 767, 511, 383, 255, 191},
        {3, 2, 1, 1, 0, 0},
    };
    RenderDevice device(std::make_unique<GpuDeviceFake>());
    for (const SizeRow& row : rows)
    {
        SCOPED_TRACE(row.width);
        // Readiness starts out false in a new pass, follows CreateTargets and ends with
        // ReleaseTargets.
        DownUpPass pass;
        EXPECT_FALSE(pass.IsReady());
        pass.CreateTargets(device, row.width, row.height);
        EXPECT_TRUE(pass.IsReady());
        ExpectSize(pass.GetFullSize(), row.width, row.height);
        ExpectSize(pass.GetSmallSize(), row.smallX, row.smallY);

        // In a step, target is the size written and old the size read. The second step reads what
        // the first wrote, so its old size equals the first one's target size in both directions.
        DownUpPass::Step first;
        DownUpPass::Step second;
        pass.ComputeSteps(false, first, second);
        ExpectSize(first.target, row.halfX, row.halfY);
        ExpectSize(first.old, row.width, row.height);
        ExpectSize(second.target, row.smallX, row.smallY);
        ExpectSize(second.old, row.halfX, row.halfY);

        pass.ComputeSteps(true, first, second);
        // Going up, step one writes the half-size target but reports twice the small size.
        ExpectSize(first.target, row.smallX * 2, row.smallY * 2);
        // For the first row the way up is 320 x 180 to 640 x 360 to 1280 x 720.
        ExpectSize(first.old, row.smallX, row.smallY);
        ExpectSize(second.target, row.width, row.height);
        ExpectSize(second.old, row.smallX * 2, row.smallY * 2);

        pass.ReleaseTargets();
        EXPECT_FALSE(pass.IsReady());
    }
}

// A down/up effect that writes the sizes it is given, so each step's target tells what it saw.
constexpr const char* SIZE_REPORTING_EFFECT = R"(<Effect>
  <Parameter name="gPostBuffer0" type="texture" filter="point" address="clamp"/>
  <Parameter name="gDimensions" type="float4"/>
  <Parameter name="gOldDimensions" type="float4"/>
  <Technique name="DownUp">
    <Pass>
      <State depthTest="false" depthWrite="false"/>
      <VertexShader><![CDATA[
vec4 VertexMain() { return vec4(inPosition.xy * 2.0, 0.0, 1.0); }
]]></VertexShader>
      <FragmentShader><![CDATA[
void main() { fxColor = vec4(gDimensions.xy, gOldDimensions.xy) + 0.0 * texture(gPostBuffer0, fxScreenUV()); }
]]></FragmentShader>
    </Pass>
  </Technique>
</Effect>
)";

// Runs the pass on a real GL device with the size-reporting effect in place of the usual one. The
// effect is written to a scratch folder that becomes the current directory, so a relative path
// under Assets finds it.
class DownUpPassGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment.Set("QUILLFEN_HEADLESS", "1");
        scratch.Write("Assets/Shaders/DownUp.fx", SIZE_REPORTING_EFFECT);
        // The current directory belongs to the whole process, so it is saved before the change.
        // TearDown restores it even when an assertion in SetUp fails, and does so before the
        // scratch folder member is destroyed.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch.Path());
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(CreateScreenQuadBuffers(quadVertices, quadIndices));
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // One pixel is enough, because the effect writes the same sizes over the whole target. They
    // come back as floats and can exceed 1.
    GLTestWindow::Pixel Middle(const OGLRenderTarget& target)
    {
        int width = 0;
        int height = 0;
        std::vector<float> rgba;
        EXPECT_TRUE(gl.device.ReadPixels(&target, width, height, rgba));
        return GLTestWindow::At(rgba, width, width / 2, height / 2);
    }

    ScopedEnvironment environment;
    ScratchFolder scratch;
    std::filesystem::path previous;
    // Members are destroyed in reverse order: the quad buffers declared after the window go before
    // it, while its GL context still exists.
    GLTestWindow gl;
    OGLBuffer quadVertices{OGLBuffer::Kind::Vertex};
    OGLBuffer quadIndices{OGLBuffer::Kind::Index};
};

TEST_F(DownUpPassGLTest, EachStepWritesItsTargetWithTheSizesWrittenAndRead)
{
    LogCapture capture;
    DownUpPass pass;
    pass.LoadEffect(gl.device);
    // Problems with the effect would show up in the log, so an empty log is checked before
    // anything is drawn with it.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
    // Both sides are odd, so each halving of the width and the first of the height drop a
    // fraction: 1023 x 9, 511 x 4, 255 x 2.
    pass.CreateTargets(gl.device, 1023.0f, 9.0f);
    ASSERT_TRUE(pass.GetHalfTarget().IsCreated());
    EXPECT_EQ(pass.GetHalfTarget().GetWidth(), 511);
    EXPECT_EQ(pass.GetHalfTarget().GetHeight(), 4);

    OGLRenderTarget full;
    OGLRenderTarget small;
    ASSERT_TRUE(full.Create(1023, 9, OGLRenderTarget::Kind::Color));
    ASSERT_TRUE(small.Create(255, 2, OGLRenderTarget::Kind::Color));

    // Red and green hold the size a step wrote, blue and alpha the size it read. The source gets
    // no picture, since the effect multiplies the sampled colour by 0.
    pass.Render(gl.device, full.GetTexture(), &small, quadVertices, quadIndices, false);
    EXPECT_EQ(gl.device.GetRenderTarget(), &small) << "the destination stays bound";
    const GLTestWindow::Pixel downFirst = Middle(pass.GetHalfTarget());
    EXPECT_EQ(downFirst.r, 511.0f);
    EXPECT_EQ(downFirst.g, 4.0f);
    EXPECT_EQ(downFirst.b, 1023.0f);
    EXPECT_EQ(downFirst.a, 9.0f);
    const GLTestWindow::Pixel downSecond = Middle(small);
    EXPECT_EQ(downSecond.r, 255.0f);
    EXPECT_EQ(downSecond.g, 2.0f);
    EXPECT_EQ(downSecond.b, 511.0f);
    EXPECT_EQ(downSecond.a, 4.0f);

    // The way up goes through the same half-size target and overwrites it, so the downward result
    // had to be read before this call.
    pass.Render(gl.device, small.GetTexture(), &full, quadVertices, quadIndices, true);
    const GLTestWindow::Pixel upFirst = Middle(pass.GetHalfTarget());
    // The target is 511 wide, yet the step reports 2 x 255 = 510. The height hides the difference,
    // as 2 x 2 is the real 4.
    EXPECT_EQ(upFirst.r, 510.0f);
    EXPECT_EQ(upFirst.g, 4.0f);
    EXPECT_EQ(upFirst.b, 255.0f);
    EXPECT_EQ(upFirst.a, 2.0f);
    const GLTestWindow::Pixel upSecond = Middle(full);
    EXPECT_EQ(upSecond.r, 1023.0f);
    EXPECT_EQ(upSecond.g, 9.0f);
    EXPECT_EQ(upSecond.b, 510.0f);
    EXPECT_EQ(upSecond.a, 4.0f);

    // Targets and effect are released while the window and its device are still open.
    pass.ReleaseTargets();
    pass.ReleaseEffect();
}
} // namespace
