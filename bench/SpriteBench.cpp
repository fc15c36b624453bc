// Sprites in one deferred frame at 1280x720 on the GL device (Mesa's llvmpipe under Xvfb): 100 and
// 1,000 sprite components beside the frame with nothing drawn. Reports ms per frame, the cost per
// sprite ((frame - empty) / count) and its ratio to the empty frame, and allocations per frame after
// the warm-up (counted through a replaced operator new; the figure to see is 0). BM_Parameters is the
// CPU side alone: the sprites' parameters set on the composite effect, without a draw.
// Run from anywhere under a display: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_SpriteBench
#include "Core/CoreEngine.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/Sprite.h"
#include "Input/WindowSystem.h"
#include "Objects/GameObject.h"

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
constexpr int SPRITE_COUNTS[] = {100, 1000};

// The renderer on a real window, with sprites spread over what the start-up camera sees.
struct Scene
{
    std::unique_ptr<CoreEngine> engine;
    Graphics* graphics = nullptr;
    std::vector<std::unique_ptr<GameObject>> owners;
    std::vector<std::unique_ptr<Sprite>> sprites;

    bool Create()
    {
        graphics = StartBenchRenderer(engine, WIDTH, HEIGHT);
        if (graphics == nullptr)
            return false;
        for (int i = 0; i < 1000; ++i)
        {
            owners.push_back(std::make_unique<GameObject>());
            GameObject& owner = *owners.back();
            owner.SetPosition(Vector3d{-20.0f + float(i % 40), 0.0f, -11.0f + float(i / 40) * 0.9f});
            owner.SetRotation(Vector3d{0.0f, float(i) * 0.1f, 0.0f});
            owner.SetScale(Vector3d{0.8f, 0.8f, 0.8f});
            sprites.push_back(std::make_unique<Sprite>(&owner));
        }
        return true;
    }

    void Set(int count)
    {
        for (auto& sprite : sprites)
            sprite->Uninitialize();
        for (int i = 0; i < count; ++i)
            sprites[size_t(i)]->Initialize();
    }

    void Destroy()
    {
        if (graphics != nullptr)
            Set(0);
        engine.reset();
    }
};

Scene g_Scene;
double g_EmptyFrameMs = 0.0;

double MeasureEmptyFrame()
{
    g_Scene.Set(0);
    return MeasureFrameMs(*g_Scene.graphics, 10, 60);
}

void BM_Frame(benchmark::State& state)
{
    const int count = int(state.range(0));
    g_Scene.Set(count);
    const double ms = TimeBenchFrames(state, *g_Scene.graphics, g_EmptyFrameMs);
    ReportPerItem(state, ms, g_EmptyFrameMs, count, "sprite");
}

// The CPU side: every listed sprite's parameters on the composite effect, no draw.
void BM_Parameters(benchmark::State& state)
{
    const int count = int(state.range(0));
    g_Scene.Set(count);
    ShaderEffect& effect = *g_Scene.graphics->GetPipeline()->GetEffect(2);
    const Matrix& view = g_Scene.graphics->GetView();
    const std::vector<GraphicsSprite*>& list = g_Scene.graphics->GetSprites();
    for (GraphicsSprite* sprite : list)
        sprite->SetShaderParameters(effect, view);
    const long allocationsBefore = g_allocationCount.load();
    long rounds = 0;
    for (auto _ : state)
    {
        for (GraphicsSprite* sprite : list)
            sprite->SetShaderParameters(effect, view);
        ++rounds;
    }
    state.counters["allocs_per_round"] = double(g_allocationCount.load() - allocationsBefore) / double(rounds > 0 ? rounds : 1);
    state.SetItemsProcessed(state.iterations() * count);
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
    benchmark::RegisterBenchmark("BM_Frame_Empty", BM_Frame)->Arg(0)->ArgName("sprites");
    for (int count : SPRITE_COUNTS)
        benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Arg(count)->ArgName("sprites");
    for (int count : SPRITE_COUNTS)
        benchmark::RegisterBenchmark("BM_Parameters", BM_Parameters)->Arg(count)->ArgName("sprites");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Scene.Destroy();
    return 0;
}
