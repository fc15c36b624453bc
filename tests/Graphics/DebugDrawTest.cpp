#include "Graphics/DebugDraw.h"

#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

TEST(DebugDrawTest, CircleIsAClosedPolygonOfThirtySegmentsInTheHorizontalPlane)
{
    DebugDraw draw;
    const Vector4 centre{2.0f, 1.5f, -3.0f, 99.0f}; // w is not used
    const float radius = 4.0f;
    draw.AddCircle(radius, {1.0f, 0.0f, 1.0f}, centre);
    const std::vector<LineVertex>& lines = draw.GetLines();
    // Thirty segments of two vertices each: neighbouring segments share no vertex, so each corner
    // is stored twice.
    ASSERT_EQ(lines.size(), 60u);

    // Reference: the k-th corner lies at angle k * step, turning from +x toward -z.
    const double step = static_cast<double>(6.28318f) / 30.0;
    // Corner 1, for example, lies at an angle of about 0.2094, which gives x = 2 + 4 x 0.9781 =
    // 5.9126 and z = -3 - 4 x 0.2079 = -3.8316.
    auto corner = [&](int k) {
        return LineVertex{static_cast<float>(centre.x + radius * std::cos(k * step)), centre.y,
                          static_cast<float>(centre.z - radius * std::sin(k * step)), 1.0f, 0.0f, 1.0f};
    };
    // Height and colour pass through unchanged and are compared exactly; x and z come out of a
    // sine and cosine and get a small tolerance.
    auto expectAt = [](const LineVertex& actual, const LineVertex& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
        EXPECT_EQ(actual.r, 1.0f);
        EXPECT_EQ(actual.g, 0.0f);
        EXPECT_EQ(actual.b, 1.0f);
    };
    // Segments 0 to 28 run from the new corner back to the previous one; the last one closes the loop.
    for (int segment = 0; segment < 29; ++segment)
    {
        SCOPED_TRACE(segment);
        expectAt(lines[2 * segment], corner(segment + 1));
        expectAt(lines[2 * segment + 1], corner(segment));
    }
    // The last segment has to end on the exact starting point, not on a computed corner 30:
    // 6.28318 falls slightly short of a full turn, and the rounding would leave the loop open.
    expectAt(lines[58], corner(29));
    EXPECT_EQ(lines[59].x, centre.x + radius);
    EXPECT_EQ(lines[59].z, centre.z);

    // The script form takes the centre first.
    DebugDraw script;
    script.AddCircleAt(centre.x, centre.y, centre.z, radius, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(script.GetLines().size(), lines.size());
    // A comparison of bytes is stricter than one with a tolerance: both forms must yield
    // bit-identical vertices in the same order.
    EXPECT_EQ(std::memcmp(script.GetLines().data(), lines.data(), lines.size() * sizeof(LineVertex)), 0);
}

TEST(DebugDrawTest, LinesKeepTheirOrderAndTheVertexLayout)
{
    DebugDraw draw;
    draw.AddLine(1, 2, 3, 4, 5, 6, 0.1f, 0.2f, 0.3f);
    draw.AddLine(-1, -2, -3, -4, -5, -6, 1, 1, 1);
    ASSERT_EQ(draw.GetLines().size(), 4u);
    // The vertices are read as one flat run of floats, six to a vertex: position, then colour.
    // Padding or a reordered member would shift the values and fail.
    const float* raw = &draw.GetLines()[0].x;
    const float expected[] = {1, 2, 3, 0.1f, 0.2f, 0.3f, 4, 5, 6, 0.1f, 0.2f, 0.3f,
                              -1, -2, -3, 1, 1, 1, -4, -5, -6, 1, 1, 1};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(raw[i], expected[i]) << i;
}

TEST(DebugDrawTest, TheSensorsSkeletonLinesReachTheRendererOnlyWhileItDebugDraws)
{
    DrawDebugLineWhileDebugging({1, 2, 3}, {4, 5, 6}, {0, 1, 0}); // no renderer: nothing to reach
    Graphics graphics;
    DrawDebugLineWhileDebugging({1, 2, 3}, {4, 5, 6}, {0, 1, 0});
    EXPECT_TRUE(graphics.GetDebugDraw().GetLines().empty());
    graphics.ToggleDebugDraw();
    DrawDebugLineWhileDebugging({1, 2, 3}, {4, 5, 6}, {0, 1, 0});
    const std::vector<LineVertex>& lines = graphics.GetDebugDraw().GetLines();
    ASSERT_EQ(lines.size(), 2u);
    const float* raw = &lines[0].x;
    const float expected[] = {1, 2, 3, 0, 1, 0, 4, 5, 6, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(raw[i], expected[i]) << i;
}

// A component is multiplied by 255, truncated to an integer and cut to its low 8 bits: -1 gives
// -255, whose low byte is 1, and 2 gives 510, which leaves 254. Values too large for an integer
// behave as if clamped to its limits first, so the low byte is 255 at the top and 0 at the bottom.
// NaN gives 0.
TEST(DebugDrawTest, ColourBytesWrapInRangeAndSaturateOutsideIt)
{
    struct Row
    {
        float value;
        uint8_t byte;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {0.0f, 0},     {1.0f, 255},  {0.5f, 127},   {1.5f, 126}, // 382 keeps its low 8 bits
        {-1.0f, 1},    {2.0f, 254},  {std::nanf(""), 0},
        {1e30f, 255},  {inf, 255},   {-1e30f, 0},   {-inf, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ColourByte(row.value), row.byte);
    }
    // Truncation goes toward zero, so -12.9 becomes -12 and not -13.
    EXPECT_EQ(PixelCoordinate(-12.9), -12);
    EXPECT_EQ(PixelCoordinate(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(PixelCoordinate(std::nan("")), 0);
}

TEST(DebugDrawTest, TextsAreCopiedQueuedInOrderAndDroppedWithTheFrame)
{
    DebugDraw draw;
    // One buffer serves two texts and is overwritten afterwards; an overlay that kept the pointer
    // would show the last content for both.
    char buffer[32] = "first";
    draw.AddScreenText(buffer, 0.25f, 0.5f, 1.5f, 0.0f, 1.0f);
    std::strcpy(buffer, "second, and longer");
    draw.AddWorldText(buffer, 3.0f, -4.0f, 0.0f, 1.0f, 0.0f);
    std::strcpy(buffer, "overwritten");
    // A null text still takes a place in the queue and reads back as an empty string.
    draw.AddScreenText(nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    ASSERT_EQ(draw.GetTextCount(), 3u);
    const DebugText& screen = draw.GetText(0);
    EXPECT_STREQ(SafeCStr(screen.text), "first");
    EXPECT_TRUE(screen.screen);
    EXPECT_EQ(screen.position.z, 0.0f);
    EXPECT_EQ(screen.position.w, 0.0f);
    // The packed order is alpha, red, green, blue with full alpha. Red 1.5 wraps to 126, which is
    // 7E.
    EXPECT_EQ(DebugDraw::TextColour(screen), 0xFF7E00FFu);
    const DebugText& world = draw.GetText(1);
    EXPECT_STREQ(SafeCStr(world.text), "second, and longer");
    EXPECT_FALSE(world.screen);
    // A world text is given x and z only. It is put on the ground at y = 0, with w = 1 so that a
    // matrix's translation applies to it.
    EXPECT_EQ(world.position.x, 3.0f);
    EXPECT_EQ(world.position.y, 0.0f);
    EXPECT_EQ(world.position.z, -4.0f);
    EXPECT_EQ(world.position.w, 1.0f);
    EXPECT_EQ(DebugDraw::TextColour(world), 0xFF00FF00u);
    EXPECT_STREQ(SafeCStr(draw.GetText(2).text), "");

    // The next frame reuses the slots: a shorter text leaves nothing of the longer one behind.
    draw.AddLine(0, 0, 0, 1, 1, 1, 1, 1, 1);
    draw.DiscardFrame();
    EXPECT_EQ(draw.GetTextCount(), 0u);
    EXPECT_TRUE(draw.GetLines().empty());
    draw.AddScreenText("a", 0, 0, 0, 0, 0);
    draw.AddScreenText("b", 0, 0, 0, 0, 0);
    ASSERT_EQ(draw.GetTextCount(), 2u);
    EXPECT_STREQ(SafeCStr(draw.GetText(1).text), "b");
    // Slot 1 held the longer text in the frame before, so the length shows that it was replaced
    // and not just partly overwritten.
    EXPECT_EQ(draw.GetText(1).text.Length(), 1u);
}

// The two matrices PlaceText takes for one camera.
struct Frame
{
    Matrix view;
    Matrix viewProjection;
};

// The view and view-projection the renderer builds from a camera at 1280x720.
Frame FrameOf(const Camera& camera)
{
    Frame frame;
    camera.GetView(frame.view);
    // Half of the 45 degree field of view gives s = 2.4142. From a height of 30 the visible ground
    // then reaches 30 / 2.4142 = 12.4264 up and down, and 16/9 of that, 22.0913, to each side.
    const float s = 1.0f / std::tan(45.0f * 0.01745328f * 0.5f);
    Matrix projection{};
    projection.m[0][0] = s / (1280.0f / 720.0f);
    projection.m[1][1] = s;
    projection.m[2][2] = 500.0f / (0.5f - 500.0f);
    // Puts the negated view z into w, so points in front of the camera, which have a negative z,
    // get a positive w to divide by.
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = 0.5f * 500.0f / (0.5f - 500.0f);
    MatrixMultiply(frame.viewProjection, frame.view, projection);
    return frame;
}

TEST(DebugDrawTest, TextPlacementOnScreenAndAtGroundPoints)
{
    struct Row
    {
        const char* name;
        Vector4 eye;
        Vector3 direction;
        DebugText text;
        bool drawn;
        int left, top;
    };
    const Vector4 startEye{0.0f, 30.0f, 0.0f, 1.0f};
    const Vector3 down{0.0f, -1.0f, 0.0f};
    // Screen fractions scale with the window and are not clamped: -0.5 x 1280 = -640 and 1.25 x
    // 720 = 900. Off centre, 640 + 5 / 22.0913 x 640 = 784.85 is cut to 784. The eye heights 0.9
    // and 1 show that a distance of exactly one unit is still drawn.
    const Row rows[] = {
        {"screen fractions", startEye, down, {"s", {0.25f, 0.5f, 0.0f, 0.0f}, true, 0, 0, 0}, true, 320, 360},
        {"screen past the edge", startEye, down, {"s", {-0.5f, 1.25f, 0.0f, 0.0f}, true, 0, 0, 0}, true, -640, 900},
        {"ground under the eye", startEye, down, {"w", {0.0f, 0.0f, 0.0f, 1.0f}, false, 0, 0, 0}, true, 640, 360},
        // 5 of the 22.0913 units to the right edge, 3 of the 12.4264 to the top edge.
        {"ground off centre", startEye, down, {"w", {5.0f, 0.0f, -3.0f, 1.0f}, false, 0, 0, 0}, true, 784, 273},
        {"less than a unit below the eye", {0.0f, 0.9f, 0.0f, 1.0f}, down,
         {"w", {0.0f, 0.0f, 0.0f, 1.0f}, false, 0, 0, 0}, false, 0, 0},
        {"one unit below the eye", {0.0f, 1.0f, 0.0f, 1.0f}, down,
         {"w", {0.0f, 0.0f, 0.0f, 1.0f}, false, 0, 0, 0}, true, 640, 360},
        {"behind the camera", {0.0f, 2.0f, 0.0f, 1.0f}, {0.0f, -0.5f, -1.0f},
         {"w", {0.0f, 0.0f, 10.0f, 1.0f}, false, 0, 0, 0}, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Camera camera({row.eye.x, row.eye.y, row.eye.z, 1.0f}, {row.direction.x, row.direction.y, row.direction.z, 0.0f});
        const Frame frame = FrameOf(camera);
        // No row expects -7, so an edge that PlaceText leaves unset is noticed.
        TextRect rect{-7, -7, -7, -7};
        EXPECT_EQ(DebugDraw::PlaceText(row.text, 1280.0f, 720.0f, frame.view, frame.viewProjection, rect), row.drawn);
        if (!row.drawn)
            continue;
        EXPECT_EQ(rect.left, row.left);
        EXPECT_EQ(rect.top, row.top);
        // The right and bottom edges are the window's whatever the text's position, so a text past
        // the bottom has a top of 900 above a bottom of 720.
        EXPECT_EQ(rect.right, 1280);
        EXPECT_EQ(rect.bottom, 720);
    }
}

} // namespace
