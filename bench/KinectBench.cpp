// The main thread's hand-over with the Kinect's capture thread, once a frame (KinectTracking::Update: the
// frame's results copied in, the smoothed points written back, under the lock),
// with the capture thread idle and with it processing replayed frames flat out, against a plain
// unlocked copy of the same bytes. The busy case also reports its worst frame and both report
// allocations per frame (the figure to see is zero).
#include "Input/Kinect.h"
#include "Platform/Sensor/ReplayFile.h"
#include "Platform/Sensor/ReplayRuntime.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace
{

std::unique_ptr<Kinect> StartedKinect(bool busy)
{
    // Busy: a tracked player in every frame, one frame every microsecond; idle: no frame ever.
    std::string text = "quillfen-sensor-replay 1\n";
    if (busy)
        text += "frame 1\nskel 0 2\njoint 11 0.3 0.1 1.8\njoint 7 -0.3 0.1 2\nskel 2 2\nend\nhold 2000000000\n";
    ReplayFile replay;
    ParseReplayFile(text, "bench", replay);
    auto kinect = std::make_unique<Kinect>(std::make_unique<ReplayRuntime>(
        std::move(replay), ReplayRuntime::Mode::Threaded, std::chrono::microseconds(1)));
    GroundProjection camera;
    camera.rendered = true;
    camera.inverseViewProjection = MatrixIdentity();
    kinect->SetGroundProjection(camera);
    kinect->SetWindowSize(1024, 768);
    kinect->StartSensor();
    return kinect;
}

void HandOver(benchmark::State& state, bool busy)
{
    std::unique_ptr<Kinect> kinect = StartedKinect(busy);
    for (int i = 0; i < 1000; ++i)
        kinect->Update(1.0 / 60.0);
    const long allocations = g_allocationCount.load();
    for (auto _ : state)
    {
        kinect->Update(1.0 / 60.0);
        benchmark::DoNotOptimize(kinect->GetSnapshot());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocationCount.load() - allocations) / static_cast<double>(state.iterations());
    // The worst single frame, timed after the loop so the clock reads stay out of the mean.
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        kinect->Update(1.0 / 60.0);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        worst = ns > worst ? ns : worst;
    }
    state.counters["worst_ns"] = worst;
    state.counters["players"] = kinect->IsPlayer1() + kinect->IsPlayer2();
    kinect->Shutdown();
}

// The same bytes as the hand-over moves, without a lock, a thread or the smoothing.
struct PlainCopy
{
    KinectFrameResults shared;
    KinectFrameResults snapshot;
    unsigned char view[sizeof(GroundProjection) + 2 * sizeof(unsigned) + 4 * sizeof(Vector3)];
    unsigned char mainSide[sizeof(view)];
};

void BM_HandOverIdle_Ours(benchmark::State& state)
{
    HandOver(state, false);
}

void BM_HandOverBusy_Ours(benchmark::State& state)
{
    HandOver(state, true);
}

void PlainCopyOfTheBytes(benchmark::State& state)
{
    auto copy = std::make_unique<PlainCopy>();
    copy->shared.player1 = 1;
    std::memset(copy->mainSide, 1, sizeof(copy->mainSide));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(copy->shared);
        std::memcpy(&copy->snapshot, &copy->shared, sizeof(KinectFrameResults));
        std::memcpy(copy->view, copy->mainSide, sizeof(copy->view));
        benchmark::ClobberMemory();
    }
}

void BM_HandOverIdle_Std(benchmark::State& state)
{
    PlainCopyOfTheBytes(state);
}

void BM_HandOverBusy_Std(benchmark::State& state)
{
    PlainCopyOfTheBytes(state);
}

} // namespace

BENCHMARK(BM_HandOverIdle_Ours);
BENCHMARK(BM_HandOverIdle_Std);
BENCHMARK(BM_HandOverBusy_Ours);
BENCHMARK(BM_HandOverBusy_Std);
BENCHMARK_MAIN();
