// The per-frame cost of the sound system on OpenAL Soft's null output: PlaySoundEffect plus one
// Update while both music streams refill and the effect slots are busy, and Update alone with the
// two streams, each against the same Update with nothing playing. Allocations per iteration are counted through a replaced
// operator new; PlaySoundEffect should show none.
#include "Core/ConfigFile.h"
#include "Platform/Audio/ALAudioDevice.h"
#include "Sound/SoundSystem.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace
{

void WriteTone(const std::string& path, double seconds, int channels)
{
    const int rate = 44100;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples;
    for (uint32_t i = 0; i < frames; ++i)
    {
        int16_t value = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c)
            samples.push_back(value);
    }
    auto put32 = [](FILE* f, uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [](FILE* f, uint16_t v) { std::fwrite(&v, 2, 1, f); };
    FILE* file = std::fopen(path.c_str(), "wb");
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    put32(file, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    put16(file, 1);
    put16(file, uint16_t(channels));
    put32(file, rate);
    put32(file, rate * channels * 2);
    put16(file, uint16_t(channels * 2));
    put16(file, 16);
    std::fwrite("data", 1, 4, file);
    put32(file, bytes);
    std::fwrite(samples.data(), 2, samples.size(), file);
    std::fclose(file);
}

// One sound system over the null output with a long effect and two long music tracks.
struct Rig
{
    Rig()
    {
        char pattern[] = "/tmp/glowmoth-soundbench-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        std::filesystem::create_directories(folder + "/SFX");
        std::filesystem::create_directories(folder + "/Music");
        WriteTone(folder + "/SFX/Long.wav", 60.0, 1);
        WriteTone(folder + "/Music/A.wav", 60.0, 2);
        WriteTone(folder + "/Music/B.wav", 60.0, 2);
        settings = std::make_unique<ConfigFile>();
        sound = std::make_unique<SoundSystem>(
            *settings, [] { return std::unique_ptr<AudioDevice>(new ALAudioDevice()); }, (folder + "/").c_str());
        sound->Initialize();
    }
    ~Rig()
    {
        sound.reset();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::unique_ptr<ConfigFile> settings;
    std::unique_ptr<SoundSystem> sound;
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

void ReportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/iter"] = benchmark::Counter(double(g_allocationCount.load() - before) / state.iterations());
}

// Restarts both music channels (a name change each time, so SetBGMusic does not skip).
void StartMusic(SoundSystem& sound)
{
    sound.StopAll();
    static int turn = 0;
    sound.SetBGMusic(++turn % 2 ? "A.wav" : "B.wav");
    sound.SetBGMusic2("B.wav");
    sound.SetCrossFade(0.5f);
    sound.SetMusicVolume(0.75f);
}

void BM_UpdateIdle(benchmark::State& state)
{
    SoundSystem& sound = *TheRig().sound;
    sound.StopAll();
    sound.Update(0.016);
    long before = g_allocationCount.load();
    for (auto _ : state)
        sound.Update(0.016);
    ReportAllocations(state, before);
}
BENCHMARK(BM_UpdateIdle);

// Both music channels and all 98 effect slots playing: PlaySoundEffect walks every effect slot
// and finds none free.
void BM_PlaySoundEffectAndUpdate_AllBusy(benchmark::State& state)
{
    SoundSystem& sound = *TheRig().sound;
    StartMusic(sound);
    while (sound.PlaySoundEffect("Long.wav") != SoundSystem::NO_CHANNEL)
    {
    }
    sound.Update(0.016);
    long before = g_allocationCount.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sound.PlaySoundEffect("Long.wav"));
        sound.Update(0.016);
    }
    ReportAllocations(state, before);
    sound.StopAll();
}
BENCHMARK(BM_PlaySoundEffectAndUpdate_AllBusy);

// Music and 97 effects playing: each iteration starts an effect on the last free slot (and
// stops it again, so the next iteration finds the slot free).
void BM_PlaySoundEffectAndUpdate_OneSlotFree(benchmark::State& state)
{
    SoundSystem& sound = *TheRig().sound;
    StartMusic(sound);
    for (int i = 0; i < 97; ++i)
        sound.PlaySoundEffect("Long.wav");
    sound.Update(0.016);
    long before = g_allocationCount.load();
    for (auto _ : state)
    {
        int slot = sound.PlaySoundEffect("Long.wav");
        sound.Update(0.016);
        sound.Stop(slot);
    }
    ReportAllocations(state, before);
    sound.StopAll();
}
BENCHMARK(BM_PlaySoundEffectAndUpdate_OneSlotFree);

// Two music streams playing in real time on the null output; updates refill them as they drain.
void BM_UpdateTwoMusicStreams(benchmark::State& state)
{
    SoundSystem& sound = *TheRig().sound;
    StartMusic(sound);
    long before = g_allocationCount.load();
    for (auto _ : state)
        sound.Update(0.016);
    ReportAllocations(state, before);
    sound.StopAll();
}
BENCHMARK(BM_UpdateTwoMusicStreams);

} // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheRig().sound.reset();
    benchmark::Shutdown();
    return 0;
}
