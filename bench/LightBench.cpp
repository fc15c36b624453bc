// The CPU side of the light pass for the light components: per light, the flicker step and the
// parameters it sets, on the light pass effect over the fake device (no display needed), for 10, 100
// and 1,000 point lights, flickering or still, beside a stand-in light that sets the same five
// fixed parameters. Reports ns per light, the ratio to the stand-in and allocations per frame after
// the warm-up (counted through a replaced operator new; the figure to see is 0).
#include "Core/Random.h"
#include "Core/XMLReader.h"
#include "Graphics/PointLight.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/ShaderEffect.h"
#include "Platform/Gpu/GpuDeviceFake.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The floor: a light that only sets fixed values.
class FixedLight
{
public:
    void UpdateFlicker(double) {}
    void SetShaderParameters(ShaderEffect& effect)
    {
        const float colour[3] = {1.0f, 1.0f, 1.0f}, reach = 5.0f, minimum = 1.0f, factor = 10.0f, scalar = 0.5f;
        effect.SetValue("gColor", colour, 12);
        effect.SetValue("gMax", &reach, 4);
        effect.SetValue("gMin", &minimum, 4);
        effect.SetValue("gSpecularFactor", &factor, 4);
        effect.SetValue("gSpecularScalar", &scalar, 4);
    }
};

struct Pass
{
    Pass() : device(std::make_unique<GpuDeviceFake>()), effect("Assets/Shaders/LPass.fx", device)
    {
        for (const char* name : {"gColor", "gMax", "gMin", "gSpecularFactor", "gSpecularScalar"})
            effect.AddParameter(name);
    }
    RenderDevice device;
    ShaderEffect effect;
};

template <class Light> void RunFrames(benchmark::State& state, std::vector<Light>& lights, Pass& pass)
{
    auto frame = [&] {
        for (Light& light : lights)
        {
            light.UpdateFlicker(0.016);
            light.SetShaderParameters(pass.effect);
        }
    };
    for (int i = 0; i < 3; ++i)
        frame();
    const long before = g_allocationCount.load();
    long frames = 0;
    for (auto _ : state)
    {
        frame();
        ++frames;
    }
    state.counters["ns_per_light"] =
        benchmark::Counter(double(frames) * double(lights.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(g_allocationCount.load() - before) / double(frames > 0 ? frames : 1);
}

// A light read from archetype text, as the factory would give it.
PointLight ReadLight(bool flicker)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("glowmoth_bench_light_" + std::to_string(::getpid()) + ".xml");
    {
        std::ofstream out(file);
        out << "<PointLight><Max>3</Max>"
            << (flicker ? "<FlickerMagnitude>0.4</FlickerMagnitude><FlickerTimestep>0.1</FlickerTimestep>" : "")
            << "</PointLight>";
    }
    PointLight light;
    XMLReader reader(file.string().c_str());
    light.Serialize(reader);
    std::filesystem::remove(file);
    return light;
}

void BM_PointLights(benchmark::State& state)
{
    Pass pass;
    Random::Seed(1);
    std::vector<PointLight> lights(size_t(state.range(0)), ReadLight(state.range(1) != 0));
    RunFrames(state, lights, pass);
}

void BM_StandIn(benchmark::State& state)
{
    Pass pass;
    std::vector<FixedLight> lights(size_t(state.range(0)));
    RunFrames(state, lights, pass);
}
} // namespace

BENCHMARK(BM_StandIn)->Arg(10)->Arg(100)->Arg(1000)->ArgName("lights");
BENCHMARK(BM_PointLights)->Args({10, 0})->Args({100, 0})->Args({1000, 0})->Args({10, 1})->Args({100, 1})->Args({1000, 1})->ArgNames({"lights", "flicker"});

int main(int argc, char** argv)
{
    std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
