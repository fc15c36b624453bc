// Visible components and shields in the deferred frame at 1280x720 on the GL device (Mesa's llvmpipe
// under Xvfb), against the frame with nothing drawn: ms per frame, the cost per object
// ((frame - empty) / count) and its ratio to the empty frame, which should stay flat from 100 to
// 1,000 objects; allocations per frame after the warm-up (a replaced operator new; the figure to see
// is 0). The CPU side alone, on an effect that takes the calls and a device without a GPU, is
// measured too: ns per component and allocations per draw.
// Run from anywhere under a display: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_VisibleBench
#include "Core/CoreEngine.h"
#include "Core/XMLReader.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"
#include "Input/WindowSystem.h"
#include "Objects/GameObject.h"
#include "Platform/Gpu/GpuDeviceFake.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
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
constexpr int MAX_VISIBLES = 1000;
constexpr int MAX_SHIELDS = 10;

/// Takes the effect calls and keeps nothing: the CPU side's own cost.
struct NullEffect
{
    void SetValue(const char*, const void* data, uint32_t) { benchmark::DoNotOptimize(data); }
    void SetMatrix(const char*, const Matrix& matrix) { benchmark::DoNotOptimize(&matrix); }
    void SetTexture(const char*, const OGLTexture* texture) { benchmark::DoNotOptimize(texture); }
    void CommitChanges() {}
};

// Objects spread over what the start-up camera sees, each with its component.
struct Scene
{
    std::unique_ptr<CoreEngine> engine;
    Graphics* graphics = nullptr;
    std::vector<std::unique_ptr<GameObject>> owners;
    std::vector<std::unique_ptr<VisibleComponent>> visibles;
    std::vector<std::unique_ptr<VisibleShield>> shields;
    int listedVisibles = 0;
    int listedShields = 0;

    bool Create()
    {
        graphics = StartBenchRenderer(engine, WIDTH, HEIGHT);
        if (graphics == nullptr)
            return false;
        for (int i = 0; i < MAX_VISIBLES; ++i)
        {
            owners.push_back(std::make_unique<GameObject>());
            owners.back()->SetPosition({-20.0f + float(i % 40), 0.3f, -11.0f + float(i / 40) * 0.9f});
            owners.back()->SetScale({0.6f, 0.6f, 0.6f});
            visibles.push_back(std::make_unique<VisibleComponent>(owners.back().get()));
            visibles.back()->SetMesh("CUBE");
        }
        // Shields of 20 shells, read as an archetype gives them.
        const std::filesystem::path archetype = std::filesystem::temp_directory_path() / "VisibleBenchShield.xml";
        std::FILE* file = std::fopen(archetype.c_str(), "w");
        if (file == nullptr)
            return false;
        std::fputs("<VisibleShield><Mesh>CUBE</Mesh><NumShells>20</NumShells></VisibleShield>", file);
        std::fclose(file);
        VisibleShield prototype;
        {
            XMLReader reader(archetype.c_str());
            prototype.Serialize(reader);
        }
        std::filesystem::remove(archetype);
        for (int i = 0; i < MAX_SHIELDS; ++i)
        {
            owners.push_back(std::make_unique<GameObject>());
            owners.back()->SetPosition({-15.0f + float(i) * 3.0f, 1.0f, 0.0f});
            shields.emplace_back(static_cast<VisibleShield*>(prototype.Clone(owners.back().get())));
        }
        return true;
    }

    void Set(int visibleCount, int shieldCount)
    {
        for (int i = 0; i < listedVisibles; ++i)
            visibles[size_t(i)]->Uninitialize();
        for (int i = 0; i < listedShields; ++i)
            shields[size_t(i)]->Uninitialize();
        for (int i = 0; i < visibleCount; ++i)
            visibles[size_t(i)]->Initialize();
        for (int i = 0; i < shieldCount; ++i)
            shields[size_t(i)]->Initialize();
        listedVisibles = visibleCount;
        listedShields = shieldCount;
    }

    void Destroy()
    {
        if (graphics != nullptr)
            Set(0, 0);
        engine.reset();
    }
};

Scene g_Scene;
double g_EmptyFrameMs = 0.0;

double MeasureEmptyFrame()
{
    g_Scene.Set(0, 0);
    return MeasureFrameMs(*g_Scene.graphics, 10, 60);
}

// Args: visibles, shields (of 20 shells each).
void BM_Frame(benchmark::State& state)
{
    const int visibles = int(state.range(0)), shields = int(state.range(1));
    g_Scene.Set(visibles, shields);
    const double ms = TimeBenchFrames(state, *g_Scene.graphics, g_EmptyFrameMs);
    const int count = visibles + shields;
    state.counters["per_object_ratio"] =
        count > 0 && g_EmptyFrameMs > 0.0 ? (ms - g_EmptyFrameMs) / count / g_EmptyFrameMs : 0.0;
}

// The parameters of N visibles, without the GPU.
void BM_VisibleParameters(benchmark::State& state)
{
    RenderDevice device(std::make_unique<GpuDeviceFake>());
    NullEffect effect;
    const Matrix view = MatrixIdentity();
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        g_Scene.visibles[size_t(i)]->WriteParameters(effect, device, view);
    const long allocationsBefore = g_allocationCount.load();
    for (auto _ : state)
        for (int i = 0; i < count; ++i)
            g_Scene.visibles[size_t(i)]->WriteParameters(effect, device, view);
    state.counters["ns_per_visible"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(g_allocationCount.load() - allocationsBefore) / double(state.iterations());
}

// One shield's shells, without the GPU.
void BM_ShieldShells(benchmark::State& state)
{
    RenderDevice device(std::make_unique<GpuDeviceFake>());
    NullEffect effect;
    VisibleShield& shield = *g_Scene.shields[0];
    const long allocationsBefore = g_allocationCount.load();
    for (auto _ : state)
        shield.DrawShells(effect, device, MatrixIdentity());
    state.counters["allocs_per_draw"] = double(g_allocationCount.load() - allocationsBefore) / double(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    // The effect files and textures are read from the repository's Assets/.
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path());
    if (!g_Scene.Create())
    {
        std::fprintf(stderr, "ERROR: Could not create the renderer (is there a display?)\n");
        return 1;
    }
    g_EmptyFrameMs = MeasureEmptyFrame();
    std::fprintf(stderr, "empty frame: %.3f ms\n", g_EmptyFrameMs);
    benchmark::RegisterBenchmark("BM_Frame_Empty", BM_Frame)->Args({0, 0})->ArgNames({"visibles", "shields"});
    for (int visibles : {100, 1000})
        benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Args({visibles, 0})->ArgNames({"visibles", "shields"});
    benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Args({0, 10})->ArgNames({"visibles", "shields"});
    for (int visibles : {100, 1000})
        benchmark::RegisterBenchmark("BM_VisibleParameters", BM_VisibleParameters)->Arg(visibles);
    benchmark::RegisterBenchmark("BM_ShieldShells", BM_ShieldShells);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Scene.Destroy();
    return 0;
}
