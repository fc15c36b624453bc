// One deferred frame at 1280x720 on the GL device (Mesa's llvmpipe under Xvfb), with 0, 10 and 100
// point lights over 100 and 1,000 drawn boxes, against the frame with nothing drawn: the fixed cost
// of the full-screen passes. Reports ms per frame, the ratio to the empty frame, and allocations per
// frame after the warm-up (counted through a replaced operator new; the figure to see is 0).
// BM_Clears_Ours/_Std: the empty frame and the frame of 100 boxes and 10 lights with the clears that
// take the stencil along with depth against the clears that kept it (bench/ratios.py pairs them),
// timed as the process's CPU time: llvmpipe draws on threads of its own.
// BM_EmptyFrame_Ours/_Std at 1280x720 and 1024x768: the renderer's empty frame against a bare GL program
// drawing the same targets, clears and passes with trivial shaders (bench/BareFrame.h), on its own
// context on the same window; BM_EmptyFrameKeptClears the renderer's with the light pass's depth clear
// and the back buffer's clear under the post quad brought back (the frame before they went). Process
// CPU time as above.
// Run from anywhere under a display: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_RendererBench
#include "Core/CoreEngine.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/SurfaceMaterial.h"
#include "Graphics/Texture.h"
#include "Input/WindowSystem.h"
#include "Objects/GameObject.h"
#include "Platform/Gpu/OGLTexture.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BareFrame.h"
#include "BenchRenderer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace
{

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// Scene::Create makes 1,000 boxes and 100 lights, so no entry here may exceed those totals: Set
// indexes the two vectors without a bounds check.
constexpr int LIGHT_COUNTS[] = {0, 10, 100};
constexpr int OBJECT_COUNTS[] = {100, 1000};

// One cube with its own matrix and material. The mesh is the shared g_PrimativeCube and the
// textures are borrowed from Scene, so every box differs from the next in position alone.
class BenchBox : public GraphicsVisible
{
public:
    BenchBox(const Matrix& model, Texture* diffuse, Texture* black) : model_(model)
    {
        // The black texture fills both remaining slots, and the specular and dynamic emissive
        // colours are zero, which leaves the diffuse texture as the varying input of the material.
        material_.SetResources(g_PrimativeCube.GetMesh(), diffuse, black, black);
        material_.SetSpecularColor({0.0f, 0.0f, 0.0f});
        material_.SetDynamicEmissiveColor({0.0f, 0.0f, 0.0f});
    }
    GameObject* GetDrawOwner() const override { return nullptr; }
    bool IsAlpha() const override { return false; }
    bool UsesNormalMap() const override { return false; }
    void SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix& view) override
    {
        material_.SetParameters(effect, device, model_, view);
    }
    uint32_t GetVertexCount() const override { return g_PrimativeCube.GetMesh()->GetVertexCount(); }
    uint32_t GetIndexCount() const override { return g_PrimativeCube.GetMesh()->GetIndexCount(); }

private:
    Matrix model_;
    SurfaceMaterial material_{SurfaceKind::Visible};
};

// A point light whose settings are the same constants for every instance. UpdateFlicker does
// nothing, so a light does not change from frame to frame and the timed frames stay comparable.
class BenchLight : public GraphicsPointLight
{
public:
    explicit BenchLight(const Vector3& position) : position_(position) {}
    void UpdateFlicker(double) override {}
    void SetShaderParameters(ShaderEffect& effect) override
    {
        const float colour[3] = {0.6f, 0.5f, 0.4f}, maximum = 4.0f, minimum = 1.0f, factor = 16.0f, scalar = 0.5f;
        // The last argument is a size in bytes: 12 for the three floats of the colour, 4 for a
        // single float.
        effect.SetValue("gColor", colour, 12);
        effect.SetValue("gMax", &maximum, 4);
        effect.SetValue("gMin", &minimum, 4);
        effect.SetValue("gSpecularFactor", &factor, 4);
        effect.SetValue("gSpecularScalar", &scalar, 4);
    }
    Vector3 GetOwnerPosition() const override { return position_; }
    Vector3 GetCentreOffset() const override { return {0.0f, 0.0f, 0.0f}; }
    float GetReach() const override { return 4.0f; }
    // Returning false leaves both output vectors unwritten.
    bool GetEnds(Vector3&, Vector3&) const override { return false; }

private:
    Vector3 position_;
};

// The renderer on a real window, with boxes and lights spread over what the start-up camera sees.
struct Scene
{
    std::unique_ptr<CoreEngine> engine;
    Graphics* graphics = nullptr;
    std::unique_ptr<Texture> diffuse, black;
    std::vector<std::unique_ptr<BenchBox>> boxes;
    std::vector<std::unique_ptr<BenchLight>> lights;

    // Builds the largest scene once and registers none of it; Set later picks how much is drawn.
    // On a null renderer it returns before making textures, boxes or lights.
    bool Create()
    {
        graphics = StartBenchRenderer(engine, WIDTH, HEIGHT);
        if (graphics == nullptr)
            return false;
        const uint8_t grey[4] = {180, 180, 180, 255}, none[4] = {0, 0, 0, 255};
        diffuse = std::make_unique<Texture>();
        black = std::make_unique<Texture>();
        diffuse->TextureObject().Create(1, 1, TextureFormat::RGBA8, grey);
        black->TextureObject().Create(1, 1, TextureFormat::RGBA8, none);
        for (int i = 0; i < 1000; ++i)
        {
            Matrix model;
            // Lays the boxes out in rows of 40, using integer division for the row. Box 0 is at x
            // -20, z -11; box 999 is in column 39 of row 24, at x 19, z 10.6. The first 100 boxes
            // fill two rows and half of the third.
            const float x = -20.0f + float(i % 40) * 1.0f, z = -11.0f + float(i / 40) * 0.9f;
            MatrixMultiply(model, MatrixScaling(0.6f, 0.6f, 0.6f), MatrixTranslation(x, 0.3f, z));
            boxes.push_back(std::make_unique<BenchBox>(model, diffuse.get(), black.get()));
        }
        for (int i = 0; i < 100; ++i)
            lights.push_back(std::make_unique<BenchLight>(
                Vector3{-18.0f + float(i % 10) * 4.0f, 1.5f, -10.0f + float(i / 10) * 2.2f}));
        return true;
    }

    // Replaces whatever was registered with the first lightCount lights and objectCount boxes.
    // Everything is removed first, whether registered or not, so the result does not depend on the
    // previous call; the benchmark library may enter BM_Frame several times with the same
    // arguments.
    void Set(int lightCount, int objectCount)
    {
        for (auto& box : boxes)
            graphics->RemoveVisible(box.get());
        for (auto& light : lights)
            graphics->RemovePointLight(light.get());
        for (int i = 0; i < objectCount; ++i)
            graphics->AddVisible(boxes[size_t(i)].get());
        for (int i = 0; i < lightCount; ++i)
            graphics->AddPointLight(lights[size_t(i)].get());
    }

    // The renderer was handed raw pointers to the boxes and lights, so they are unregistered while
    // it still exists, before the engine goes.
    void Destroy()
    {
        if (graphics != nullptr)
            Set(0, 0);
        engine.reset();
    }
};

Scene g_Scene;
// Milliseconds of a frame with no boxes or lights. Main fills it before any benchmark runs,
// because BM_Frame passes it on as the reference.
double g_EmptyFrameMs = 0.0;

double MeasureEmptyFrame()
{
    g_Scene.Set(0, 0);
    return MeasureFrameMs(*g_Scene.graphics, 60, 200);
}

void BM_Frame(benchmark::State& state)
{
    // Range 0 is the light count and range 1 the object count, the same order as in the Args calls
    // in main.
    g_Scene.Set(int(state.range(0)), int(state.range(1)));
    TimeBenchFrames(state, *g_Scene.graphics, g_EmptyFrameMs);
}

// The frame with the stencil cleared along with depth (ours) or kept (the clears before).
void RunClears(benchmark::State& state, bool stencilKept)
{
    g_Scene.graphics->GetPipeline()->SetStencilKeptOnClears(stencilKept);
    BM_Frame(state);
    g_Scene.graphics->GetPipeline()->SetStencilKeptOnClears(false);
}

void BM_Clears_Ours(benchmark::State& state)
{
    RunClears(state, false);
}
void BM_Clears_Std(benchmark::State& state)
{
    RunClears(state, true);
}

BareFrame g_Bare;
SDL_GLContext g_RendererContext = nullptr;

// The window and the renderer at width x height, with the renderer's context current.
void UseSize(int width, int height)
{
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(g_WindowSystem->GetWindowHandle()), g_RendererContext);
    if (int(g_Scene.graphics->GetWidth()) != width || int(g_Scene.graphics->GetHeight()) != height)
        g_Scene.graphics->ChangeResolution(width, height, false);
}

void RunEmptyFrame(benchmark::State& state, bool clearsKept)
{
    UseSize(int(state.range(0)), int(state.range(1)));
    g_Scene.Set(0, 0);
    g_Scene.graphics->GetPipeline()->SetRedundantClearsKept(clearsKept);
    TimeBenchFrames(state, *g_Scene.graphics, 0.0);
    g_Scene.graphics->GetPipeline()->SetRedundantClearsKept(false);
}

void BM_EmptyFrame_Ours(benchmark::State& state)
{
    RunEmptyFrame(state, false);
}
void BM_EmptyFrameKeptClears(benchmark::State& state)
{
    RunEmptyFrame(state, true);
}

void BM_EmptyFrame_Std(benchmark::State& state)
{
    UseSize(int(state.range(0)), int(state.range(1)));
    g_Bare.MakeCurrent();
    if (!g_Bare.SetSize(int(state.range(0)), int(state.range(1))))
        state.SkipWithError("the bare frame's targets are not complete");
    for (int i = 0; i < 3; ++i)
        g_Bare.Frame();
    for (auto _ : state)
        g_Bare.Frame();
    glFinish();
    UseSize(int(state.range(0)), int(state.range(1)));
}

} // namespace

int main(int argc, char** argv)
{
    // The effect files and meshes are read from the repository's Assets/.
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path());
    if (!g_Scene.Create())
    {
        std::fprintf(stderr, "ERROR: Could not create the renderer (is there a display?)\n");
        return 1;
    }
    g_RendererContext = SDL_GL_GetCurrentContext();
    if (!g_Bare.Create(g_WindowSystem->GetWindowHandle(),
                       g_Scene.graphics->GetPipeline()->GetDevice().GetMultisamples()))
    {
        std::fprintf(stderr, "ERROR: Could not create the bare frame's context\n");
        return 1;
    }
    g_EmptyFrameMs = MeasureEmptyFrame();
    std::fprintf(stderr, "empty frame: %.3f ms\n", g_EmptyFrameMs);
    for (int objects : OBJECT_COUNTS)
        for (int lights : LIGHT_COUNTS)
            benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Args({lights, objects})->ArgNames({"lights", "objects"});
    benchmark::RegisterBenchmark("BM_Frame_Empty", BM_Frame)->Args({0, 0})->ArgNames({"lights", "objects"});
    for (auto* clears : {benchmark::RegisterBenchmark("BM_Clears_Ours", BM_Clears_Ours),
                         benchmark::RegisterBenchmark("BM_Clears_Std", BM_Clears_Std)})
        clears->Args({0, 0})->Args({10, 100})->ArgNames({"lights", "objects"})->MeasureProcessCPUTime();
    for (auto* empty : {benchmark::RegisterBenchmark("BM_EmptyFrame_Ours", BM_EmptyFrame_Ours),
                        benchmark::RegisterBenchmark("BM_EmptyFrame_Std", BM_EmptyFrame_Std),
                        benchmark::RegisterBenchmark("BM_EmptyFrameKeptClears", BM_EmptyFrameKeptClears)})
        empty->Args({1280, 720})->Args({1024, 768})->ArgNames({"width", "height"})->MeasureProcessCPUTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UseSize(WIDTH, HEIGHT);
    g_Bare.Release();
    g_Scene.Destroy();
    return 0;
}
