// HashMap against std::unordered_map<std::string, int> on the same keys, at engine table sizes.
// Pairs are named BM_<What>_Ours/<N> and BM_<What>_Std/<N> for bench/ratios.py.
#include "Core/HashMap.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Names shaped like the engine's keys: system names, archetype and asset file names.
std::vector<std::string> MakeNames(int count)
{
    static const char* const stems[] = {"class WindowSystem", "Assets/GameObjects/Enemy", "DiffuseTexture",
                                        "PointLight", "Assets\\Art\\Meshes\\rock", "Music"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        names.push_back(std::string(stems[i % 6]) + std::to_string(i) + (i % 3 == 0 ? ".xml" : ""));
    }
    return names;
}

std::vector<String> ToStrings(const std::vector<std::string>& names)
{
    std::vector<String> strings;
    strings.reserve(names.size());
    for (const std::string& name : names)
    {
        strings.emplace_back(name.c_str());
    }
    return strings;
}

void BM_Insert_Ours(benchmark::State& state)
{
    const std::vector<String> keys = ToStrings(MakeNames(static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        HashMap<String, int> map(HashString);
        for (size_t i = 0; i < keys.size(); ++i)
        {
            map.Insert(keys[i], static_cast<int>(i));
        }
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Insert_Std(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeNames(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        std::unordered_map<std::string, int> map;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            map.emplace(keys[i], static_cast<int>(i));
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Lookups use separate copies of the keys, as a caller's own String would be.
void BM_Find_Ours(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(static_cast<int>(state.range(0)));
    const std::vector<String> keys = ToStrings(names);
    const std::vector<String> lookups = ToStrings(names);
    HashMap<String, int> map(HashString);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        map.Insert(keys[i], static_cast<int>(i));
    }
    for (auto _ : state)
    {
        for (const String& key : lookups)
        {
            benchmark::DoNotOptimize(map.Find(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Find_Std(benchmark::State& state)
{
    const std::vector<std::string> keys = MakeNames(static_cast<int>(state.range(0)));
    const std::vector<std::string> lookups = keys;
    std::unordered_map<std::string, int> map;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        map.emplace(keys[i], static_cast<int>(i));
    }
    for (auto _ : state)
    {
        for (const std::string& key : lookups)
        {
            benchmark::DoNotOptimize(map.find(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A fresh TemporaryString per lookup, as a literal name looked up every frame is: its hash is computed
// each time, where BM_Find_Ours hashes each caller's String once. The baseline is the same std find.
void BM_FindFreshKey_Ours(benchmark::State& state)
{
    const std::vector<std::string> names = MakeNames(static_cast<int>(state.range(0)));
    const std::vector<String> keys = ToStrings(names);
    HashMap<String, int> map(HashString);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        map.Insert(keys[i], static_cast<int>(i));
    }
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            const TemporaryString key(name.c_str());
            benchmark::DoNotOptimize(map.Find(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindFreshKey_Std(benchmark::State& state)
{
    BM_Find_Std(state);
}

} // namespace

BENCHMARK(BM_Insert_Ours)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Insert_Std)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Find_Ours)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Find_Std)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FindFreshKey_Ours)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FindFreshKey_Std)->Arg(10)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
