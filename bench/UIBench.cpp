// The user interface in one frame at 1280x720 on the GL device (Mesa's llvmpipe under Xvfb): a screen
// of 100 objects on top (50 shown sprites and 50 texts, each with a short snippet) beside an empty
// screen, reported in ms per frame, per object and as a ratio to the empty frame, with allocations per
// frame after the warm-up (the figure to see is 0). BM_Snippet_Ours/_Std is one object's snippet with its
// preamble run by the script host (each distinct text compiled once) against PyRun_SimpleString of the
// same text, which compiles it at every run; bench/ratios.py prints the ratio (the goal is 0.2 or less).
// Run from anywhere under a display: xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_UIBench
#include "Core/CoreEngine.h"
#include "Core/MessageDispatcher.h"
#include "Graphics/Graphics.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Scripting/PythonSystem.h"
#include "UI/UISystem.h"

#include <Python.h>
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int OBJECTS = 100;

/// What a sprite's snippet runs: its preamble, then its code.
constexpr const char* SNIPPET = "from Assets.Python.Vec3 import Vec3\n"
                                "gPos = Vec3(0.100000,0.200000)\n"
                                "gScale = Vec3(0.050000,0.050000)\n"
                                "gName = \"Button7\"\n"
                                "gID = 7\n"
                                "gInterfaceID = 1\n"
                                "gSelected = False\n"
                                "\n"
                                "if gSelected:\n"
                                "    last = gName\n"
                                "width = gScale.x * 2\n";

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string HundredObjects()
{
    std::string xml = "<Screen>";
    for (int i = 0; i < OBJECTS; ++i)
    {
        char position[160];
        std::snprintf(position, sizeof position, "<Position><X>%.3f</X><Y>%.3f</Y></Position>", 0.01 + 0.095 * (i % 10),
                      0.01 + 0.095 * (i / 10));
        const std::string name = "<Name>Object" + std::to_string(i) + "</Name>";
        if (i % 2 == 0)
            xml += "<Button><Image>Default.png</Image><Scale><X>0.05</X><Y>0.05</Y></Scale>" + name + position +
                   "<Code>if;gSelected:$;;;;last;=;gName$width;=;gScale.x;*;2</Code></Button>";
        else
            xml += "<UIText><Text>T</Text><Size>0.05</Size><Name>\"Text\"</Name><Color/><Highlighted/>" +
                   std::string(position) + "<Code>size;=;gScale;*;2</Code></UIText>";
    }
    return xml + "</Screen>";
}

/// The renderer on a real window and the script host, in a scratch working folder whose Assets/ takes
/// the repository's effects, textures and Vec3.py.
struct World
{
    std::filesystem::path folder;
    std::unique_ptr<CoreEngine> engine;
    Graphics* graphics = nullptr;
    UISystem* ui = nullptr; // owned by the renderer
    int empty = -1;
    int hundred = -1;

    bool Create()
    {
        const std::filesystem::path repository = std::filesystem::path(__FILE__).parent_path().parent_path();
        char pattern[] = "/tmp/glowmoth-bench-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        std::filesystem::create_directories(folder / "Assets/Art");
        std::filesystem::create_directory_symlink(repository / "Assets/Shaders", folder / "Assets/Shaders");
        std::filesystem::create_directory_symlink(repository / "Assets/Art/Textures", folder / "Assets/Art/Textures");
        std::filesystem::create_directories(folder / "Assets/Python");
        std::filesystem::copy_file(repository / "Assets/Python/Vec3.py", folder / "Assets/Python/Vec3.py");
        WriteFile(folder / "Assets/Art/UI/Empty.xml", "<Screen/>");
        WriteFile(folder / "Assets/Art/UI/Hundred.xml", HundredObjects());
        std::filesystem::current_path(folder);

        graphics = StartBenchRenderer(engine, WIDTH, HEIGHT);
        if (graphics == nullptr)
            return false;
        ui = &CreateUISystem(*graphics);
        RegisterUIEffects();
        auto* host = new PythonSystem();
        RegisterScriptFunctions();
        engine->AddSystem(host);
        empty = ui->AddInterface("Empty.xml");
        hundred = ui->AddInterface("Hundred.xml");
        // Every sprite shown for good: a fade-in that ends at once.
        ui->UseInterfaceEffect("FadeIn", hundred, 0.0, 0.0);
        Show(hundred);
        return true;
    }

    /// Puts the screen on top and lets the frame it skips pass.
    void Show(int screen)
    {
        ui->SetTopInterface(screen);
        for (int i = 0; i < 3; ++i)
        {
            graphics->Update(0.016);
            engine->GetDispatcher().DeliverPosted();
        }
    }

    void Destroy()
    {
        engine->Shutdown();
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

World g_World;
double g_EmptyFrameMs = 0.0;

void BM_UIFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    g_World.Show(count > 0 ? g_World.hundred : g_World.empty);
    const double ms = TimeBenchFrames(state, *g_World.graphics, g_EmptyFrameMs);
    ReportPerItem(state, ms, g_EmptyFrameMs, count, "object");
}

void BM_Snippet_Ours(benchmark::State& state)
{
    g_PythonSystem->RunCode(SNIPPET);
    const long before = g_allocationCount.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_PythonSystem->RunCode(SNIPPET));
    state.counters["cpp_allocs"] = double(g_allocationCount.load() - before) / double(state.iterations());
}

void BM_Snippet_Std(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PyRun_SimpleString(SNIPPET));
}

} // namespace

int main(int argc, char** argv)
{
    if (!g_World.Create())
    {
        std::fprintf(stderr, "ERROR: Could not create the renderer (is there a display?)\n");
        return 1;
    }
    g_World.Show(g_World.empty);
    g_EmptyFrameMs = MeasureFrameMs(*g_World.graphics, 10, 60);
    std::fprintf(stderr, "empty screen frame: %.3f ms\n", g_EmptyFrameMs);
    benchmark::RegisterBenchmark("BM_UIFrame_Empty", BM_UIFrame)->Arg(0)->ArgName("objects");
    benchmark::RegisterBenchmark("BM_UIFrame", BM_UIFrame)->Arg(OBJECTS)->ArgName("objects");
    benchmark::RegisterBenchmark("BM_Snippet_Ours", BM_Snippet_Ours);
    benchmark::RegisterBenchmark("BM_Snippet_Std", BM_Snippet_Std);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_World.Destroy();
    return 0;
}
