// Start-up to the first presented frame, each run a fresh process on the display (run under Xvfb with
// ALSOFT_DRIVERS=null, as the tests do):
//   Ours  the game executable (build/glowmoth, or the one GLOWMOTH_GAME names) in a scratch folder with
//         the repository's Assets, whose entry script notes the time at its first Update and quits;
//         the renderer has presented the first frame by then, as the script host updates last,
//   Std   a bare SDL + GL program opening the same window (fullscreen at the desktop size, GL 3.3 core,
//         depth 24 / stencil 8, swaps on the vertical blank) and presenting one cleared frame.
// Both are timed from just before the process is started to the time the child writes, on the same
// monotonic clock. BM_StartupSteps runs the game's start-up order in a child of this benchmark and
// prints one timing line per step (stderr), with each step as a counter in milliseconds.
//   xvfb-run -a -s "-screen 0 1024x768x24" bench/ratios.py build/bench/bench_StartupBench
#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Graphics/CylinderLight.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/Graphics.h"
#include "Graphics/HealthBar.h"
#include "Graphics/PointLight.h"
#include "Graphics/Sprite.h"
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"
#include "Input/InputSystem.h"
#include "Input/WindowSystem.h"
#include "Objects/GameStateManager.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/TwoPointTransform.h"
#include "Platform/Display.h"
#include "Platform/VideoSession.h"
#include "ScriptBinding/ScriptModuleConstants.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Scripting/PyGOComponent.h"
#include "Scripting/PythonSystem.h"
#include "Sound/SoundSystem.h"
#include "UI/UISystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const char* const FIRST_FRAME = "first frame ";
const char* const STEP = "step ";

// Appended to the repository's entry script: the start-up it runs stays the game's own.
const char* const QUIT_AT_FIRST_UPDATE = "\n\ndef Update(dt):\n"
                                         "    import sys, time, Engine\n"
                                         "    sys.stderr.write('first frame %.6f\\n' % time.monotonic())\n"
                                         "    Engine.Quit()\n";

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

fs::path Repository()
{
    return fs::path(__FILE__).parent_path().parent_path();
}

/// A working folder with the repository's Assets, its scripts copied and the entry script quitting
/// at its first Update; the data home inside it is emptied before each run.
class GameFolder
{
public:
    GameFolder()
    {
        char pattern[] = "/tmp/glowmoth-startup-XXXXXX";
        root_ = mkdtemp(pattern);
        const fs::path assets = Repository() / "Assets";
        fs::create_directories(root_ / "Assets" / "Python");
        for (const auto& entry : fs::directory_iterator(assets))
            if (entry.path().filename() != "Python")
                fs::create_directory_symlink(entry.path(), root_ / "Assets" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(assets / "Python"))
            if (entry.path().extension() == ".py")
                fs::copy_file(entry.path(), root_ / "Assets" / "Python" / entry.path().filename());
        std::ofstream(root_ / "Assets" / "Python" / "PyMain.py", std::ios::app) << QUIT_AT_FIRST_UPDATE;
    }
    ~GameFolder()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& Root() const { return root_; }
    /// A fresh data home, so that every run is a first run.
    std::string FreshData() const
    {
        const fs::path data = root_ / "data";
        std::error_code ignored;
        fs::remove_all(data, ignored);
        fs::create_directories(data);
        return data.string();
    }

private:
    fs::path root_;
};

GameFolder& Folder()
{
    static GameFolder folder;
    return folder;
}

struct ChildRun
{
    double started = 0.0;
    std::string output; ///< the child's stderr
    bool exited = false;
};

/// Runs `argv` in the game folder with its stderr read back; started is taken right before the fork.
ChildRun RunChild(const std::vector<std::string>& argv)
{
    ChildRun run;
    const std::string data = Folder().FreshData();
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    run.started = MonotonicSeconds();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (chdir(Folder().Root().c_str()) != 0)
            _exit(127);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("QUILLFEN_HEADLESS", "1", 1);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

/// Seconds from the start of the child to its "first frame" line, or a negative number.
double FirstFrameSeconds(const ChildRun& run)
{
    const std::size_t at = run.output.find(FIRST_FRAME);
    if (at == std::string::npos)
        return -1.0;
    return std::strtod(run.output.c_str() + at + std::strlen(FIRST_FRAME), nullptr) - run.started;
}

std::string SelfPath()
{
    return fs::read_symlink("/proc/self/exe").string();
}

std::string GamePath()
{
    const char* named = std::getenv("GLOWMOTH_GAME");
    return named != nullptr ? named : (fs::path(SelfPath()).parent_path().parent_path() / "glowmoth").string();
}

void TimeStartUps(benchmark::State& state, const std::vector<std::string>& argv)
{
    for (auto _ : state)
    {
        const ChildRun run = RunChild(argv);
        const double seconds = FirstFrameSeconds(run);
        if (seconds < 0.0 || !run.exited)
        {
            std::fprintf(stderr, "%s", run.output.c_str());
            state.SkipWithError("the child presented no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_Startup_Ours(benchmark::State& state)
{
    TimeStartUps(state, {GamePath()});
}
void BM_Startup_Std(benchmark::State& state)
{
    TimeStartUps(state, {SelfPath(), "--bare-frame"});
}

void BM_StartupSteps(benchmark::State& state)
{
    std::map<std::string, double> totals;
    std::string lines;
    for (auto _ : state)
    {
        const ChildRun run = RunChild({SelfPath(), "--game-steps"});
        std::istringstream output(run.output);
        lines.clear();
        for (std::string line; std::getline(output, line);)
            if (line.rfind(STEP, 0) == 0)
            {
                lines += line + "\n";
                const std::size_t colon = line.rfind(": ");
                totals[line.substr(std::strlen(STEP), colon - std::strlen(STEP))] +=
                    std::strtod(line.c_str() + colon + 2, nullptr);
            }
        if (!run.exited || lines.empty())
        {
            std::fprintf(stderr, "%s", run.output.c_str());
            state.SkipWithError("the start-up steps did not run");
            return;
        }
    }
    std::fprintf(stderr, "%s", lines.c_str());
    for (const auto& [name, total] : totals)
        state.counters[name + "_ms"] = total / double(state.iterations());
}

/// The bare program: the game's window and context, one cleared frame presented.
int BareFrame()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("Glowmoth", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop.w,
                                          desktop.h, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN);
    if (window == nullptr)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
        return 1;
    SDL_GL_SetSwapInterval(1);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    std::fprintf(stderr, "%s%.6f\n", FIRST_FRAME, MonotonicSeconds());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

/// Writes "step <name>: <ms>" for the time since the previous step.
class StepClock
{
public:
    void Step(const char* name)
    {
        const auto now = std::chrono::steady_clock::now();
        std::fprintf(stderr, "%s%s: %.3f\n", STEP, name,
                     std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

/// The game's start-up in its order (Source/Main.cpp), with a timing line per step, then its first
/// frame (the entry script quits at its first Update).
int GameSteps()
{
    StepClock clock;
    CoreEngine* engine = new CoreEngine();
    engine->GetConfig().AddDataAsBool("Game", "Tutorial", true);
    clock.Step("engine_and_settings");
    const VideoSession video("QuillfenClass");
    const DisplayMode desktop = GetDesktopDisplayMode();
    clock.Step("video_and_desktop_mode");
    WindowSystem* windowSystem = new WindowSystem("Glowmoth", "QuillfenClass", desktop.width, desktop.height);
    engine->AddSystem(windowSystem);
    windowSystem->SetCursorVisibility(false);
    clock.Step("window");
    engine->AddSystem(new InputSystem());
    clock.Step("input");
    engine->AddSystem(new SoundSystem());
    clock.Step("sound");
    ObjectManager* objectManager = new ObjectManager();
    ObjectFactory& factory = objectManager->GetFactory();
    factory.RegisterComponent("PythonObject", new PyGOComponent());
    factory.RegisterComponent("VisibleComponent", new VisibleComponent());
    factory.RegisterComponent("PointLight", new PointLight());
    factory.RegisterComponent("CylinderLight", new CylinderLight());
    factory.RegisterComponent("DirectionalLight", new DirectionalLight());
    factory.RegisterComponent("HealthBar", static_cast<GOComponent*>(new HealthBar()));
    factory.RegisterComponent("VisibleShield", new VisibleShield());
    factory.RegisterComponent("TwoPointTransform", new TwoPointTransform());
    factory.RegisterComponent("Sprite", new Sprite());
    engine->AddSystem(objectManager);
    clock.Step("objects_and_archetypes");
    engine->AddSystem(new GameStateManager());
    clock.Step("game_states");
    Graphics* graphics = new Graphics();
    CreateUISystem(*graphics);
    engine->AddSystem(graphics);
    clock.Step("renderer_fonts_and_shaders");
    PythonSystem* pythonSystem = new PythonSystem();
    RegisterScriptFunctions();
    engine->AddSystem(pythonSystem);
    clock.Step("interpreter_and_scripts");
    SetScriptModuleConstants();
    engine->GetConfig().Save();
    clock.Step("constants_and_settings_save");
    const bool ready = windowSystem->HasWindow() && graphics->GetPipeline() != nullptr;
    if (ready)
        engine->Run();
    clock.Step("first_frame");
    engine->Shutdown();
    delete engine;
    return ready ? 0 : 1;
}

} // namespace

BENCHMARK(BM_Startup_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Startup_Std)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0)
        return BareFrame();
    if (argc > 1 && std::strcmp(argv[1], "--game-steps") == 0)
        return GameSteps();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
