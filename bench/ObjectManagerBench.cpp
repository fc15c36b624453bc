// Per-frame update of 10,000 objects with 3 trivial components each: the object manager (Ours)
// against a plain vector of objects making the same virtual calls (Std); bench/ratios.py pairs them. Every operator new of the
// process is counted, and the allocations of the timed frames (after a warm-up frame) are
// reported per frame: the figure to see is 0.

#include "Core/CoreEngine.h"
#include "Objects/GOComponent.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectManager.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{

constexpr int OBJECT_COUNT = 10000;
constexpr int COMPONENTS_PER_OBJECT = 3;

class CountingComponent : public GOComponent
{
public:
    explicit CountingComponent(GameObject* owner) : GOComponent(owner) {}
    void Update(double dt) override;

private:
    double total_ = 0.0;
};

// The baseline: the same virtual calls through plain objects of our own. Kept out of line so
// the compiler cannot devirtualise and inline the loop away, as it cannot for the manager.
class PlainComponent
{
public:
    virtual ~PlainComponent() = default;
    virtual void Update(double dt);

private:
    double total_ = 0.0;
};

class PlainObject
{
public:
    virtual ~PlainObject() = default;
    virtual void Update(double dt);

    std::vector<std::unique_ptr<PlainComponent>> components_;
};

/// An engine whose settings live in a throwaway folder, so the benchmark leaves the user's alone.
class BenchEngine
{
public:
    BenchEngine()
    {
        char pattern[] = "/tmp/glowmoth-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern))
        {
            folder_ = made;
            setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        }
        engine_ = std::make_unique<CoreEngine>();
    }
    ~BenchEngine()
    {
        engine_.reset();
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
    std::unique_ptr<CoreEngine> engine_;
};

__attribute__((noinline)) void CountingComponent::Update(double dt)
{
    total_ += dt;
}

__attribute__((noinline)) void PlainComponent::Update(double dt)
{
    total_ += dt;
}

__attribute__((noinline)) void PlainObject::Update(double dt)
{
    const std::size_t end = components_.size();
    for (std::size_t i = 0; i < end; ++i)
        components_[i]->Update(dt);
}

void ReportAllocations(benchmark::State& state, unsigned long long before)
{
    const unsigned long long during = g_allocationCount.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(during) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * OBJECT_COUNT);
}

void BM_Update_Ours(benchmark::State& state)
{
    BenchEngine engine;
    ObjectManager manager("/nonexistent/");
    for (int i = 0; i < OBJECT_COUNT; ++i)
    {
        auto* object = new GameObject();
        for (int c = 0; c < COMPONENTS_PER_OBJECT; ++c)
            object->AddComponent(new CountingComponent(object));
        manager.AddObject(object);
    }
    manager.Update(0.016);
    const unsigned long long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
    {
        manager.Update(0.016);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    manager.Uninitialize();
}
BENCHMARK(BM_Update_Ours);

void BM_Update_Std(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainObject>> objects;
    for (int i = 0; i < OBJECT_COUNT; ++i)
    {
        auto object = std::make_unique<PlainObject>();
        for (int c = 0; c < COMPONENTS_PER_OBJECT; ++c)
            object->components_.push_back(std::make_unique<PlainComponent>());
        objects.push_back(std::move(object));
    }
    for (auto& object : objects)
        object->Update(0.016);
    const unsigned long long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->Update(0.016);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Update_Std);
} // namespace

BENCHMARK_MAIN();
