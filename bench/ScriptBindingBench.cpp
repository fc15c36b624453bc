// Script calls into the engine, timed from Python inside the embedded interpreter.
// Per call: GameObject.GetPositionX(id) and GameObject.SetPosition(id, x, y, z) through
//   Ours      the engine's entry point (lookup by name hash, letters, typed call),
//   Std       a hand-written METH_FASTCALL function that checks the count, converts each argument as
//             the engine does (PyLong_AsLong to 32 bits, PyFloat_AsDouble narrowed to float) and calls
//             the same object-manager function: the floor of a call from Python into C,
//   VsVarargs a hand-written METH_VARARGS function that parses with PyArg_ParseTuple,
//   VsPybind  the same function bound with pybind11.
// Per frame: the object manager's update of 1,000 scripted objects whose Update makes one bound call,
// against a Python loop calling the same 1,000 Update methods (Frame_Std) and a Python loop making only
// the 1,000 bound calls (FrameVsBareCalls_Std).
// Items are calls (or objects), so the per-item time is the per-call cost. The counter cpp_allocs is the
// engine's operator new calls per item after warm-up.
#include "Core/CoreEngine.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "ScriptBinding/ScriptModuleConstants.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Scripting/PyGOComponent.h"
#include "Scripting/PyObjectRef.h"
#include "Scripting/PythonSystem.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pybind11/embed.h>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

namespace
{

}

namespace
{

constexpr int OBJECTS = 1000;
constexpr int CALLS = 1000;

// The floor: a METH_FASTCALL function converting its arguments directly, as the entry points do.
bool FastInt(PyObject* item, int& out)
{
    // PyLong_AsLong returns -1 both on failure and for the integer -1, so the pending exception
    // tells them apart: an id of -1 passes, while a string fails with the exception set. The
    // caller's variable is written on success alone.
    const long value = PyLong_AsLong(item);
    if ((value == -1 && PyErr_Occurred()) || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Works like FastInt, with -1.0 as the ambiguous value. The narrowing to float happens here, so a
// Python 0.1 reaches the object manager as the nearest float.
bool FastFloat(PyObject* item, float& out)
{
    const double value = PyFloat_AsDouble(item);
    if (value == -1.0 && PyErr_Occurred())
        return false;
    out = static_cast<float>(value);
    return true;
}

// The interpreter passes a plain array of borrowed references and its length, with no argument
// tuple to build or unpack. The count is tested first, so args[0] is not read when the call had no
// arguments.
PyObject* FastGetPositionX(PyObject*, PyObject* const* args, Py_ssize_t count)
{
    int id = 0;
    if (count != 1 || !FastInt(args[0], id))
        return nullptr;
    return PyFloat_FromDouble(g_ObjectManager->GetPositionX(id));
}

// Arguments are converted from the last to the first, so if both z and id are bad, the error
// raised is the one for z. The object moves only after all four conversions succeed.
PyObject* FastSetPosition(PyObject*, PyObject* const* args, Py_ssize_t count)
{
    int id = 0;
    float x = 0, y = 0, z = 0;
    if (count != 4 || !FastFloat(args[3], z) || !FastFloat(args[2], y) || !FastFloat(args[1], x) ||
        !FastInt(args[0], id))
        return nullptr;
    g_ObjectManager->SetPosition(id, x, y, z);
    Py_RETURN_NONE;
}

// What a careful hand-written CPython extension function did before METH_FASTCALL.
PyObject* FloorGetPositionX(PyObject*, PyObject* args)
{
    int id = 0;
    // The format string checks both the number of arguments and their types, and PyArg_ParseTuple
    // sets the exception itself, so returning null is enough to raise it.
    if (!PyArg_ParseTuple(args, "i", &id))
        return nullptr;
    return PyFloat_FromDouble(g_ObjectManager->GetPositionX(id));
}

PyObject* FloorSetPosition(PyObject*, PyObject* args)
{
    int id = 0;
    float x = 0, y = 0, z = 0;
    // Each format letter must match the pointer in its place: "i" writes an int and "f" a C float,
    // not a double. A mismatch would corrupt memory without a compile error.
    if (!PyArg_ParseTuple(args, "ifff", &id, &x, &y, &z))
        return nullptr;
    g_ObjectManager->SetPosition(id, x, y, z);
    Py_RETURN_NONE;
}

// Python keeps pointers into this table, so it needs static storage, and the all-null row ends it.
// The flag tells the interpreter which signature to call: METH_FASTCALL functions take an array
// and a count, so they must be cast to PyCFunction, and a wrong flag would pass them the wrong
// arguments.
PyMethodDef FLOOR_METHODS[] = {
    {"GetPositionX", FloorGetPositionX, METH_VARARGS, nullptr},
    {"SetPosition", FloorSetPosition, METH_VARARGS, nullptr},
    {"FastGetPositionX", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(FastGetPositionX)), METH_FASTCALL,
     nullptr},
    {"FastSetPosition", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(FastSetPosition)), METH_FASTCALL,
     nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 says that the module keeps its state in globals and does not support being set up again
// in sub-interpreters.
PyModuleDef FLOOR_MODULE = {PyModuleDef_HEAD_INIT, "Floor", nullptr, -1, FLOOR_METHODS, nullptr, nullptr, nullptr, nullptr};

// Runs when a script first imports Floor. The second argument is the C API version the module
// expects.
PyObject* InitFloor() { return PyModule_Create2(&FLOOR_MODULE, 1013); }

} // namespace

// The macro adds Pybind to the interpreter's built-in modules during static initialisation, before
// main, so World needs no PyImport_AppendInittab call for it as it does for Floor.
PYBIND11_EMBEDDED_MODULE(Pybind, module)
{
    // The lambdas read g_ObjectManager at each call, so the module can be registered long before
    // the manager exists.
    module.def("GetPositionX", [](int id) { return g_ObjectManager->GetPositionX(id); });
    module.def("SetPosition", [](int id, float x, float y, float z) { g_ObjectManager->SetPosition(id, x, y, z); });
}

namespace
{

const char* const MOVER_ARCHETYPE = "<Object>\n"
                                    "  <Name>Mover</Name>\n"
                                    "  <PythonObject>\n"
                                    "    <Script>Mover.py</Script>\n"
                                    "    <CreationFunction>Create</CreationFunction>\n"
                                    "  </PythonObject>\n"
                                    "</Object>\n";

// The created list lets the Python loops reach the very objects that the object manager updates.
// Update makes one bound call and drops the result, so one frame of 1,000 objects is 1,000 calls.
const char* const MOVER_SCRIPT = "import GameObject\n"
                                 "created = []\n"
                                 "class Mover:\n"
                                 "    def __init__(self, id):\n"
                                 "        self.id = id\n"
                                 "    def Initialize(self):\n"
                                 "        pass\n"
                                 "    def PostInitialize(self):\n"
                                 "        pass\n"
                                 "    def Update(self, dt):\n"
                                 "        GameObject.GetPositionX(self.id)\n"
                                 "    def Unintiailize(self):\n"
                                 "        pass\n"
                                 "def Create(id):\n"
                                 "    mover = Mover(id)\n"
                                 "    created.append(mover)\n"
                                 "    return mover\n";

// The get and set functions make n calls each, looking the function up on its module every time,
// so that cost is the same on both sides of a pair. The functions frame_loop and bare_calls ignore
// n and walk Mover.created, so the item count given to RunLoop for them must be the number of
// objects.
const char* const LOOPS = "import GameObject, Floor, Pybind\n"
                          "from Assets.Python import Mover\n"
                          "def get_ours(n):\n"
                          "    for _ in range(n): GameObject.GetPositionX(7)\n"
                          "def get_fast(n):\n"
                          "    for _ in range(n): Floor.FastGetPositionX(7)\n"
                          "def get_floor(n):\n"
                          "    for _ in range(n): Floor.GetPositionX(7)\n"
                          "def get_pybind(n):\n"
                          "    for _ in range(n): Pybind.GetPositionX(7)\n"
                          "def set_ours(n):\n"
                          "    for _ in range(n): GameObject.SetPosition(7, 1.0, 2.0, 3.0)\n"
                          "def set_fast(n):\n"
                          "    for _ in range(n): Floor.FastSetPosition(7, 1.0, 2.0, 3.0)\n"
                          "def set_floor(n):\n"
                          "    for _ in range(n): Floor.SetPosition(7, 1.0, 2.0, 3.0)\n"
                          "def set_pybind(n):\n"
                          "    for _ in range(n): Pybind.SetPosition(7, 1.0, 2.0, 3.0)\n"
                          "def frame_loop(n):\n"
                          "    for mover in Mover.created: mover.Update(0.016)\n"
                          "def bare_calls(n):\n"
                          "    for mover in Mover.created: GameObject.GetPositionX(mover.id)\n";

void WriteFile(const std::filesystem::path& path, const char* text)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(path) << text;
}

/// The engine with the object manager and the script host, in a scratch working folder.
class World
{
public:
    World()
    {
        // A writable array rather than a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/glowmoth-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        WriteFile(folder_ / "Assets/GameObjects/Mover.xml", MOVER_ARCHETYPE);
        WriteFile(folder_ / "Assets/Python/Mover.py", MOVER_SCRIPT);
        // The folder, the environment variable and the two asset files are in place before the
        // engine is constructed, so relative Assets paths resolve inside the scratch folder from
        // the start.
        std::filesystem::current_path(folder_);

        engine_ = new CoreEngine();
        auto* objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("PythonObject", new PyGOComponent());
        engine_->AddSystem(objects);
        auto* host = new PythonSystem();
        RegisterScriptFunctions();
        // PyImport_AppendInittab has to be called before the interpreter starts, so Floor is added
        // before the host is handed to the engine.
        PyImport_AppendInittab("Floor", InitFloor);
        engine_->AddSystem(host);
        SetScriptModuleConstants();
        for (int i = 0; i < OBJECTS; ++i)
            objects->GetFactory().CreateGameObject("Mover");

        globals_.Reset(PyDict_New());
        // The dictionary starts empty, and the loops need builtins such as range.
        // PyEval_GetBuiltins returns a borrowed reference and the dictionary takes its own, so
        // nothing is released here.
        PyDict_SetItemString(globals_.Get(), "__builtins__", PyEval_GetBuiltins());
        // The same dictionary serves as globals and locals. With separate ones, the imported
        // modules would land in the locals, where the loop functions could not find them. If the
        // text raises, the error is printed, and RunLoop later reports any function that was not
        // defined.
        PyObjectRef done(PyRun_String(LOOPS, Py_file_input, globals_.Get(), globals_.Get()));
        if (!done)
            PyErr_Print();
    }

    // The dictionary is released first because dropping a Python reference needs a live
    // interpreter; left to the member's own destructor, it would happen after Shutdown.
    ~World()
    {
        globals_.Reset();
        engine_->Shutdown();
        delete engine_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    /// A new reference to the loop function of that name, or null.
    PyObject* Loop(const char* name) const
    {
        PyObject* function = PyDict_GetItemString(globals_.Get(), name);
        // PyDict_GetItemString returns a borrowed reference, so one is added for the caller to
        // own. The X form accepts the null of an unknown name.
        Py_XINCREF(function);
        return function;
    }

private:
    std::filesystem::path folder_;
    CoreEngine* engine_ = nullptr;
    PyObjectRef globals_;
};

// Built on first use and then shared by all benchmarks. Both runners call it before their timed
// loop, so the setup is not measured.
World& TheWorld()
{
    static World world;
    return world;
}

// One timed iteration is a single call of a Python function that loops over the items itself. With
// 1,000 items, the cost of entering that function from C++ is spread thinly enough to leave the
// per-call cost.
void RunLoop(benchmark::State& state, const char* name, int items)
{
    PyObjectRef function(TheWorld().Loop(name));
    PyObjectRef count(PyLong_FromLong(items));
    if (!function)
    {
        state.SkipWithError("loop function missing");
        return;
    }
    // The untimed first call lets first-use work happen before counting starts. It also brings out
    // any exception here, since the timed loop does not test its results.
    PyObjectRef warm(PyObject_CallOneArg(function.Get(), count.Get()));
    if (!warm)
    {
        PyErr_Print();
        state.SkipWithError("loop raised");
        return;
    }
    const long before = g_allocationCount.load();
    for (auto _ : state)
    {
        PyObjectRef result(PyObject_CallOneArg(function.Get(), count.Get()));
        benchmark::DoNotOptimize(result.Get());
    }
    const long allocations = g_allocationCount.load() - before;
    state.SetItemsProcessed(state.iterations() * items);
    // Divided by items, not iterations: 5 iterations of 1,000 calls with 5,000 allocations report
    // 1.0.
    state.counters["cpp_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * items);
    g_PythonSystem->Update(0.0); // the frame's temporaries
}

// Pairs for bench/ratios.py: each _Ours against its _Std baseline.
void BM_GetPositionX_Ours(benchmark::State& state) { RunLoop(state, "get_ours", CALLS); }
void BM_GetPositionX_Std(benchmark::State& state)
{
    RunLoop(state, "get_fast", CALLS);
}
// Repeats the get_ours loop under another name, so that each baseline has an _Ours partner with
// the matching prefix.
void BM_GetPositionXVsVarargs_Ours(benchmark::State& state)
{
    RunLoop(state, "get_ours", CALLS);
}
void BM_GetPositionXVsVarargs_Std(benchmark::State& state)
{
    RunLoop(state, "get_floor", CALLS);
}
void BM_GetPositionXVsPybind_Ours(benchmark::State& state) { RunLoop(state, "get_ours", CALLS); }
void BM_GetPositionXVsPybind_Std(benchmark::State& state) { RunLoop(state, "get_pybind", CALLS); }
void BM_SetPosition_Ours(benchmark::State& state) { RunLoop(state, "set_ours", CALLS); }
void BM_SetPosition_Std(benchmark::State& state)
{
    RunLoop(state, "set_fast", CALLS);
}
void BM_SetPositionVsVarargs_Ours(benchmark::State& state)
{
    RunLoop(state, "set_ours", CALLS);
}
void BM_SetPositionVsVarargs_Std(benchmark::State& state)
{
    RunLoop(state, "set_floor", CALLS);
}
void BM_SetPositionVsPybind_Ours(benchmark::State& state) { RunLoop(state, "set_ours", CALLS); }
void BM_SetPositionVsPybind_Std(benchmark::State& state) { RunLoop(state, "set_pybind", CALLS); }
void BM_Frame_Std(benchmark::State& state) { RunLoop(state, "frame_loop", OBJECTS); }
// Leaves out the call of each Update method, so against the engine's frame it shows what
// dispatching to the scripts adds to the bound calls.
void BM_FrameVsBareCalls_Std(benchmark::State& state) { RunLoop(state, "bare_calls", OBJECTS); }

void RunFrame(benchmark::State& state)
{
    // Called for its side effect: g_ObjectManager must exist, and a filter may have selected this
    // benchmark alone.
    TheWorld();
    // A warm-up frame, kept out of both the timing and the allocation count.
    g_ObjectManager->Update(0.016);
    const long before = g_allocationCount.load();
    for (auto _ : state)
        g_ObjectManager->Update(0.016);
    const long allocations = g_allocationCount.load() - before;
    state.SetItemsProcessed(state.iterations() * OBJECTS);
    state.counters["cpp_allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * OBJECTS);
}

// The engine side of both frame pairs is the same measurement; the two differ in the Python loop
// they are set against.
void BM_Frame_Ours(benchmark::State& state) { RunFrame(state); }
void BM_FrameVsBareCalls_Ours(benchmark::State& state) { RunFrame(state); }

} // namespace

BENCHMARK(BM_GetPositionX_Ours);
BENCHMARK(BM_GetPositionX_Std);
BENCHMARK(BM_GetPositionXVsVarargs_Ours);
BENCHMARK(BM_GetPositionXVsVarargs_Std);
BENCHMARK(BM_GetPositionXVsPybind_Ours);
BENCHMARK(BM_GetPositionXVsPybind_Std);
BENCHMARK(BM_SetPosition_Ours);
BENCHMARK(BM_SetPosition_Std);
BENCHMARK(BM_SetPositionVsVarargs_Ours);
BENCHMARK(BM_SetPositionVsVarargs_Std);
BENCHMARK(BM_SetPositionVsPybind_Ours);
BENCHMARK(BM_SetPositionVsPybind_Std);
BENCHMARK(BM_Frame_Ours);
BENCHMARK(BM_Frame_Std);
BENCHMARK(BM_FrameVsBareCalls_Ours);
BENCHMARK(BM_FrameVsBareCalls_Std);
BENCHMARK_MAIN();
