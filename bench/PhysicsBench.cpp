// Physics queries over 100, 1,000 and 10,000 registered objects, for a miss (a full scan) and for a hit
// half-way: the physics system (Ours) against a plain loop making the same test over one contiguous
// array of the objects' x, z, radius and Type (Std); bench/ratios.py pairs them. Also one
// debug-drawing frame at 1,000 objects (quadratic, debug only) against the same loop over the array.
// Allocations of the timed calls are counted; the figure to see is 0.

#include "Core/CoreEngine.h"
#include "Core/Matrix.h"
#include "Graphics/DebugDraw.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Physics/PhysicsHost.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsSystem.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The querying object sits far from the row of the others, which stand 10 units apart.
constexpr float QUERY_X = -1000.0f;
constexpr int TYPE = 2;
/// The archetype's view radius.
constexpr float VIEW_RADIUS = 3.0f;

struct PlainBody
{
    float x, z, radius;
    int type;
};

/// Draws into a debug overlay of its own, with debug drawing on.
class DrawingHost : public PhysicsHost
{
public:
    bool IsDebugDrawing() const override { return true; }
    void AddDebugCircle(float radius, const Vector3& colour, const Vector4& centre) override
    {
        draw.AddCircle(radius, colour, centre);
    }
    DebugDraw draw;
};

/// An engine, an object manager over one archetype in a throwaway folder, and a physics system with
/// `count` registered objects: id 0 the querying one, ids 1.. in a row; with `hit`, the object at
/// count / 2 stands on the querying one.
class Scene
{
public:
    Scene(int count, bool hit, std::unique_ptr<PhysicsHost> host = std::make_unique<PhysicsHost>())
    {
        char pattern[] = "/tmp/glowmoth-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern))
        {
            folder_ = made;
            setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        }
        std::ofstream(folder_ + "/Body.xml") << "<Object><Name>Body</Name><PhysicsObject><CollisionRadius>1"
                                                "</CollisionRadius><ViewRadius>3</ViewRadius><Type>2</Type>"
                                                "</PhysicsObject></Object>";
        engine_ = std::make_unique<CoreEngine>();
        physics_ = std::make_unique<PhysicsSystem>(std::move(host));
        manager_ = std::make_unique<ObjectManager>((folder_ + "/").c_str());
        manager_->GetFactory().RegisterComponent("PhysicsObject", new PhysicsObject());
        manager_->GetFactory().LoadTemplates();
        for (int i = 0; i < count; ++i)
        {
            const int id = manager_->GetFactory().CreateGameObject("Body");
            const bool onQuery = i == 0 || (hit && i == count / 2);
            const float x = onQuery ? QUERY_X : 10.0f * static_cast<float>(i);
            manager_->SetPosition(id, x, 0.0f, 0.0f);
            plain.push_back({x, 0.0f, 1.0f, TYPE});
        }
    }
    ~Scene()
    {
        manager_.reset();
        physics_.reset();
        engine_.reset();
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    PhysicsSystem& Physics() { return *physics_; }
    std::vector<PlainBody> plain;

private:
    std::string folder_;
    std::unique_ptr<CoreEngine> engine_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<ObjectManager> manager_;
};

// The baselines: the same tests over the array, first hit by index. Aligned to a cache line, so their
// speed does not shift with the layout of the engine code linked beside them (up to 1.4x otherwise).
__attribute__((noinline, aligned(64))) int PlainCollidingWithType(const std::vector<PlainBody>& bodies, int id,
                                                                  int type)
{
    const PlainBody& self = bodies[static_cast<std::size_t>(id)];
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        const PlainBody& other = bodies[i];
        const float dx = self.x - other.x;
        const float dz = self.z - other.z;
        const float r = self.radius + other.radius;
        if (static_cast<int>(i) != id && other.type == type && r * r > dx * dx + dz * dz)
            return static_cast<int>(i);
    }
    return -1;
}

__attribute__((noinline, aligned(64))) int PlainAtPoint(const std::vector<PlainBody>& bodies, float x, float z)
{
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        const float dx = bodies[i].x - x;
        const float dz = bodies[i].z - z;
        if (bodies[i].radius * bodies[i].radius > dx * dx + dz * dz)
            return static_cast<int>(i);
    }
    return -1;
}

void Finish(benchmark::State& state, long before)
{
    const long during = g_allocationCount.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_query"] =
        benchmark::Counter(static_cast<double>(during) / static_cast<double>(state.iterations()));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int count : {100, 1000, 10000})
        for (int hit : {0, 1})
            b->Args({count, hit});
}

void BM_CollidingWithType_Ours(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    const PhysicsSystem& physics = scene.Physics();
    benchmark::DoNotOptimize(physics.IsCollidingWithType(0, TYPE));
    const long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
        benchmark::DoNotOptimize(physics.IsCollidingWithType(0, TYPE));
    Finish(state, before);
}
BENCHMARK(BM_CollidingWithType_Ours)->Apply(Sizes);

void BM_CollidingWithType_Std(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    benchmark::DoNotOptimize(PlainCollidingWithType(scene.plain, 0, TYPE));
    const long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainCollidingWithType(scene.plain, 0, TYPE));
    Finish(state, before);
}
BENCHMARK(BM_CollidingWithType_Std)->Apply(Sizes);

// The point is the querying object's own centre: a hit there other than id 0 needs id 0 to miss, so
// the querying object is given radius 0 here.
void BM_AtPoint_Ours(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    PhysicsSystem& physics = scene.Physics();
    physics.SetCollisionRadius(0, 0.0f);
    benchmark::DoNotOptimize(physics.ObjectCollidingAtPoint(QUERY_X, 0.0f, 0.0f));
    const long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
        benchmark::DoNotOptimize(physics.ObjectCollidingAtPoint(QUERY_X, 0.0f, 0.0f));
    Finish(state, before);
}
BENCHMARK(BM_AtPoint_Ours)->Apply(Sizes);

void BM_AtPoint_Std(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    scene.plain[0].radius = 0.0f;
    benchmark::DoNotOptimize(PlainAtPoint(scene.plain, QUERY_X, 0.0f));
    const long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainAtPoint(scene.plain, QUERY_X, 0.0f));
    Finish(state, before);
}
BENCHMARK(BM_AtPoint_Std)->Apply(Sizes);

// One debug-drawing frame: both circles of every object, the overlay emptied as the renderer does.
void BM_DebugFrame_Ours(benchmark::State& state)
{
    auto host = std::make_unique<DrawingHost>();
    DebugDraw& draw = host->draw;
    Scene scene(static_cast<int>(state.range(0)), true, std::move(host));
    scene.Physics().Update(0.016);
    draw.ClearLines();
    const long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
    {
        scene.Physics().Update(0.016);
        draw.ClearLines();
    }
    Finish(state, before);
}
BENCHMARK(BM_DebugFrame_Ours)->Arg(1000);

void PlainDebugFrame(const std::vector<PlainBody>& bodies, DebugDraw& draw)
{
    for (std::size_t a = 0; a < bodies.size(); ++a)
    {
        bool colliding = false;
        bool seen = false;
        for (std::size_t b = 0; b < bodies.size() && !(colliding && seen); ++b)
        {
            if (a == b)
                continue;
            const float dx = bodies[a].x - bodies[b].x;
            const float dz = bodies[a].z - bodies[b].z;
            const float d2 = dx * dx + dz * dz;
            const float r = bodies[a].radius + bodies[b].radius;
            const float v = VIEW_RADIUS + bodies[b].radius;
            colliding = colliding || r * r > d2;
            seen = seen || v * v > d2;
        }
        const Vector4 centre{bodies[a].x, 0.0f, bodies[a].z, 1.0f};
        draw.AddCircle(bodies[a].radius, colliding ? Vector3{1, 0, 0} : Vector3{0, 0, 1}, centre);
        draw.AddCircle(VIEW_RADIUS, seen ? Vector3{1, 0, 1} : Vector3{0, 1, 0}, centre);
    }
    draw.ClearLines();
}

void BM_DebugFrame_Std(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), true);
    DebugDraw draw;
    PlainDebugFrame(scene.plain, draw);
    const long before = g_allocationCount.load(std::memory_order_relaxed);
    for (auto _ : state)
        PlainDebugFrame(scene.plain, draw);
    Finish(state, before);
}
BENCHMARK(BM_DebugFrame_Std)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
