#pragma once
// The renderer on a real window for the GL frame benchmarks (run under a display, e.g. Xvfb), and
// their frame timing. Include after AllocationCounter.h.
#include "Support/RendererStart.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

/// The engine with a window and the renderer at width x height; null when there is no display or
/// no GL device. The effect files and textures come from the working folder's Assets/.
inline Graphics* StartBenchRenderer(std::unique_ptr<CoreEngine>& engine, int width, int height)
{
    std::string error;
    return StartRenderer(engine, width, height, error);
}

/// Milliseconds per frame over `frames` frames, after `warmUp` frames left out of the timing.
inline double MeasureFrameMs(Graphics& graphics, int warmUp, int frames)
{
    for (int i = 0; i < warmUp; ++i)
        graphics.Update(0.016);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        graphics.Update(0.016);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

/// Times the benchmark's frames after three untimed ones (they fill caches and upload meshes) and
/// reports ms_per_frame, ratio_to_empty and allocs_per_frame. Returns the milliseconds per frame.
inline double TimeBenchFrames(benchmark::State& state, Graphics& graphics, double emptyFrameMs)
{
    for (int i = 0; i < 3; ++i)
        graphics.Update(0.016);
    const long allocationsBefore = g_allocationCount.load();
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        graphics.Update(0.016);
        ++frames;
    }
    // Read before the counters below, which allocate.
    const long allocations = g_allocationCount.load() - allocationsBefore;
    const double count = double(frames > 0 ? frames : 1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
    state.counters["ms_per_frame"] = ms;
    state.counters["ratio_to_empty"] = emptyFrameMs > 0.0 ? ms / emptyFrameMs : 0.0;
    state.counters["allocs_per_frame"] = double(allocations) / count;
    return ms;
}

/// What each of `count` items adds to the frame: ms_per_<item> and per_<item>_to_empty.
inline void ReportPerItem(benchmark::State& state, double frameMs, double emptyFrameMs, int count,
                          const std::string& item)
{
    if (count <= 0)
        return;
    const double each = (frameMs - emptyFrameMs) / count;
    state.counters["ms_per_" + item] = each;
    state.counters["per_" + item + "_to_empty"] = emptyFrameMs > 0.0 ? each / emptyFrameMs : 0.0;
}
