#include "Graphics/Camera.h"

#include "Input/InputTestEngine.h"
#include "Input/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// The camera the renderer builds at start-up.
Camera StartUpCamera()
{
    return Camera({0.0f, 30.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
}

// The renderer's projection: 45 degrees vertical, near 0.5, far 500, right-handed, clip depth 0 to 1.
Matrix RendererProjection(float width, float height)
{
    const float nearZ = 0.5f;
    const float farZ = 500.0f;
    const float s = 1.0f / std::tan(45.0f * 0.01745328f * 0.5f);
    Matrix m{};
    m.m[0][0] = s / (width / height);
    m.m[1][1] = s;
    m.m[2][2] = farZ / (nearZ - farZ);
    m.m[2][3] = -1.0f;
    m.m[3][2] = nearZ * farZ / (nearZ - farZ);
    return m;
}

// What the renderer does with the camera when it draws a frame.
void Render(Camera& camera, float width = 1280.0f, float height = 720.0f)
{
    Matrix view;
    camera.GetView(view);
    Matrix viewProjection;
    MatrixMultiply(viewProjection, view, RendererProjection(width, height));
    MatrixInverse(viewProjection);
    camera.SetRenderedFrame(viewProjection);
}

void ExpectVector(const Vector4& actual, const Vector4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(CameraTest, StartsLookingStraightDownWithScreenUpAlongMinusZ)
{
    const Camera plain;
    EXPECT_EQ(plain.GetSpeed(), 7.0f);
    ExpectVector(plain.GetEye(), {0.0f, 80.0f, 0.0f, 1.0f});

    const Camera camera = StartUpCamera();
    EXPECT_EQ(camera.GetSpeed(), 5.0f);
    EXPECT_EQ(camera.GetPositionY(), 30.0f);
    ExpectVector(camera.GetLookAt(), {0.0f, 0.0f, 0.0f, 1.0f});
    ExpectVector(camera.GetUp(), {0.0f, 0.0f, -1.0f, 0.0f});

    // The direction is normalised before the ray is cast, so its length does not matter.
    const Camera longer({0.0f, 30.0f, 0.0f, 1.0f}, {0.0f, -40.0f, -40.0f, 0.0f});
    ExpectVector(longer.GetLookAt(), {0.0f, 0.0f, -30.0f, 1.0f}, 1e-4f);
}

TEST(CameraTest, MoveFollowsTheCompassTableAtTheCameraSpeed)
{
    struct Row
    {
        int code;
        double dt;
        float dx, dz;
    };
    const float diagonal = 0.707106f * 5.0f;
    const Row rows[] = {
        {Camera::UP, 1.0, 0.0f, -5.0f},
        {Camera::RIGHT, 1.0, 5.0f, 0.0f},
        {Camera::UP | Camera::RIGHT, 1.0, diagonal, -diagonal},
        {Camera::DOWN, 1.0, 0.0f, 5.0f},
        {Camera::DOWN | Camera::RIGHT, 1.0, diagonal, diagonal},
        {Camera::LEFT, 0.5, -2.5f, 0.0f},
        {Camera::UP | Camera::LEFT, 1.0, -diagonal, -diagonal},
        {Camera::DOWN | Camera::LEFT, 1.0, -diagonal, diagonal},
        {Camera::RIGHT, -1.0, -5.0f, 0.0f}, // a negative step moves the other way
        // Codes that are no compass direction move nothing.
        {0, 1.0, 0.0f, 0.0f},
        {Camera::UP | Camera::DOWN, 1.0, 0.0f, 0.0f},
        {Camera::RIGHT | Camera::LEFT, 1.0, 0.0f, 0.0f},
        {7, 1.0, 0.0f, 0.0f},
        {15, 1.0, 0.0f, 0.0f},
        {16, 1.0, 0.0f, 0.0f},
        {-1, 1.0, 0.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE("code " + std::to_string(row.code) + " dt " + std::to_string(row.dt));
        Camera camera = StartUpCamera();
        camera.Move(row.code, row.dt);
        ExpectVector(camera.GetEye(), {row.dx, 30.0f, row.dz, 1.0f});
        ExpectVector(camera.GetLookAt(), {row.dx, 0.0f, row.dz, 1.0f});
        ExpectVector(camera.GetUp(), {0.0f, 0.0f, -1.0f, 0.0f});
    }
    Camera camera = StartUpCamera();
    camera.Move(Camera::UP | Camera::RIGHT, 1.0);
    EXPECT_NEAR(camera.GetPositionX(), 3.53553f, 1e-5f);
    EXPECT_NEAR(camera.GetPositionZ(), -3.53553f, 1e-5f);
}

TEST(CameraTest, SetDirectionAimsAtTheGroundOrFallsBackToTheOrigin)
{
    struct Row
    {
        const char* name;
        Vector3 direction;
        Vector4 lookAt;
        Vector4 up;
    };
    const float half = std::sqrt(0.5f);
    const Row rows[] = {
        {"straight down", {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
        {"forty-five degrees toward -z", {0.0f, -1.0f, -1.0f}, {0.0f, 0.0f, -30.0f, 1.0f}, {0.0f, half, -half, 0.0f}},
        // Only the pitch enters the up vector: sin and cos of acos(30 / |(20, -30, 0)|).
        {"down and sideways", {2.0f, -3.0f, 0.0f}, {20.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5547002f, -0.8320503f, 0.0f}},
        {"level: never meets the ground", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
        {"upward: ground behind the eye", {0.0f, 1.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Camera camera({0.0f, 30.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
        camera.SetDirection(row.direction.x, row.direction.y, row.direction.z);
        ExpectVector(camera.GetLookAt(), row.lookAt, 1e-4f);
        ExpectVector(camera.GetUp(), row.up, 1e-5f);
    }
}

TEST(CameraTest, AnEyeOnItsOwnLookAtPointKeepsAUsableUp)
{
    // On the ground plane the downward ray hits the eye itself: no viewing direction to derive up from.
    Camera camera = StartUpCamera();
    camera.SetDirection(0.0f, -1.0f, -1.0f);
    const Vector4 tilted = camera.GetUp();
    camera.SetPosition(4.0f, 0.0f, 2.0f);
    camera.SetDirection(0.0f, -1.0f, 0.0f);
    ExpectVector(camera.GetLookAt(), {4.0f, 0.0f, 2.0f, 1.0f});
    ExpectVector(camera.GetUp(), tilted);

    // The direction constructor has no previous up: it takes screen-up along -z.
    const Camera grounded({1.0f, 0.0f, 1.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
    ExpectVector(grounded.GetUp(), {0.0f, 0.0f, -1.0f, 0.0f});
}

TEST(CameraTest, SetPositionKeepsTheLookAtSoTheViewTilts)
{
    Camera camera = StartUpCamera();
    camera.SetPosition(10.0f, 30.0f, 0.0f);
    ExpectVector(camera.GetEye(), {10.0f, 30.0f, 0.0f, 1.0f});
    ExpectVector(camera.GetLookAt(), {0.0f, 0.0f, 0.0f, 1.0f});
    ExpectVector(camera.GetUp(), {0.0f, 0.0f, -1.0f, 0.0f});
    Matrix view;
    camera.GetView(view);
    // The origin stays on the viewing axis: straight ahead at the distance from the new eye.
    const Vector4 origin = Vector4Transform({0.0f, 0.0f, 0.0f, 1.0f}, view);
    EXPECT_NEAR(origin.x, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.z, -std::sqrt(1000.0f), 1e-3f);
}

TEST(CameraTest, InterpolateCamPosEasesTheEyeAndLooksStraightDown)
{
    struct Row
    {
        float t;
        Vector4 eye;
    };
    const Row rows[] = {
        {0.0f, {0.0f, 30.0f, 0.0f, 1.0f}},
        {0.5f, {5.0f, 25.0f, -2.0f, 1.0f}},
        {1.0f, {10.0f, 20.0f, -4.0f, 1.0f}},
        {2.0f, {20.0f, 10.0f, -8.0f, 1.0f}}, // not limited: overshoots
        {-1.0f, {-10.0f, 40.0f, 4.0f, 1.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.t);
        Camera camera = StartUpCamera();
        camera.SetDirection(0.0f, -1.0f, -1.0f);
        const Vector4 up = camera.GetUp();
        camera.InterpolateCamPos(10.0f, 20.0f, -4.0f, row.t);
        ExpectVector(camera.GetEye(), row.eye);
        ExpectVector(camera.GetLookAt(), {row.eye.x, 0.0f, row.eye.z, 1.0f});
        ExpectVector(camera.GetUp(), up);
    }
}

TEST(CameraTest, VisibleEdgesOfTheStartUpCameraAt1280x720)
{
    Camera camera = StartUpCamera();
    EXPECT_EQ(camera.GetLeftEdge(), 0.0f) << "nothing rendered yet";
    EXPECT_EQ(camera.GetTopEdge(), 0.0f);

    Render(camera);
    EXPECT_NEAR(camera.GetLeftEdge(), -22.0913f, 1e-3f);
    EXPECT_NEAR(camera.GetRightEdge(), 22.0913f, 1e-3f);
    EXPECT_NEAR(camera.GetTopEdge(), -12.4264f, 1e-3f);
    EXPECT_NEAR(camera.GetBottomEdge(), 12.4264f, 1e-3f);

    // A move shows in the edges once a frame has been rendered with it, and never half-way before.
    camera.Move(Camera::RIGHT, 1.0);
    EXPECT_NEAR(camera.GetLeftEdge(), -22.0913f, 1e-3f);
    EXPECT_NEAR(camera.GetRightEdge(), 22.0913f, 1e-3f);
    Render(camera);
    EXPECT_NEAR(camera.GetLeftEdge(), 5.0f - 22.0913f, 1e-3f);
    EXPECT_NEAR(camera.GetRightEdge(), 5.0f + 22.0913f, 1e-3f);
    EXPECT_NEAR(camera.GetTopEdge(), -12.4264f, 1e-3f);

    // Lower and tilted toward -z: the top edge looks past the horizon and misses the ground.
    camera.SetPosition(5.0f, 2.0f, 0.0f);
    camera.SetDirection(0.0f, -0.05f, -1.0f);
    Render(camera);
    EXPECT_EQ(camera.GetTopEdge(), 0.0f);
    EXPECT_GT(camera.GetBottomEdge(), camera.GetLookAt().z);
    EXPECT_LT(camera.GetBottomEdge(), 0.0f);
}

TEST(CameraTest, TheMouseProjectsThroughTheRenderedFrameNotTheMovedCamera)
{
    InputTestEngine::Options options;
    options.desktop = {640, 480};
    InputTestEngine test(options);
    test.fake->QueueMouseMove(480, 240); // three quarters across, half-way down
    Camera camera = StartUpCamera();
    Render(camera, 640.0f, 480.0f);
    test.Frame();
    const float seen = g_Mouse->GetWorldX();
    EXPECT_GT(seen, 0.0f);
    EXPECT_NEAR(g_Mouse->GetWorldZ(), 0.0f, 1e-4f);

    // Moved but not rendered: the ground point still belongs to the frame on screen.
    camera.Move(Camera::RIGHT, 1.0);
    test.Frame();
    EXPECT_NEAR(g_Mouse->GetWorldX(), seen, 1e-3f);
    Render(camera, 640.0f, 480.0f);
    test.Frame();
    EXPECT_NEAR(g_Mouse->GetWorldX(), seen + 5.0f, 1e-3f);
    EXPECT_NEAR(g_Mouse->GetWorldZ(), 0.0f, 1e-3f);
}

} // namespace
