#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Scripting/PythonSystem.h"

#include "Scripting/PythonModule.h"
#include "Scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// The repr of a Python object held in a result (the reference is released), or "<empty>".
std::string Repr(Containers::Any result)
{
    if (result.Empty())
        return "<empty>";
    PyObjectRef object(Containers::any_cast<PyObject*>(result));
    // The UTF-8 text read below belongs to this repr object, so it is copied into the returned
    // string before the holder releases it.
    PyObjectRef text(PyObject_Repr(object.Get()));
    return text ? PyUnicode_AsUTF8(text.Get()) : "<no repr>";
}

// Turns a failed call into "<empty>", so that values and failures can share one column of expected
// text.
std::string IntText(Containers::Any result)
{
    return result.Empty() ? "<empty>" : std::to_string(Containers::any_cast<int>(result));
}

std::string DoubleText(Containers::Any result)
{
    if (result.Empty())
        return "<empty>";
    char text[64];
    // The %g format drops trailing zeros: 42.0 becomes "42" and 2.75 stays "2.75".
    std::snprintf(text, sizeof text, "%g", Containers::any_cast<double>(result));
    return text;
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // Searching resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// Covers which files in the folder become modules, how failed imports are logged, and when the
// entry script PyMain.py gets its Initialize, Update and Uninitialize calls.
TEST(PythonSystemTest, StartupImportsTheScriptFolderAndDrivesTheEntryScript)
{
    ScriptFolder folder;
    // Uninitialize writes a file because its effect can only be checked after the host has gone,
    // when the module can no longer be asked.
    folder.Script("PyMain.py", "import sys\n"
                               "import Assets.Python.Helper as Helper\n"
                               "calls = []\n"
                               "def Initialize():\n"
                               "    calls.append(('Initialize', Helper.value))\n"
                               "def Update(dt):\n"
                               "    calls.append(('Update', dt))\n"
                               "def Uninitialize():\n"
                               "    with open('uninitialized.txt', 'w') as f:\n"
                               "        f.write(repr(calls))\n"
                               "def Calls():\n"
                               "    return calls\n");
    folder.Script("Helper.py", "value = 7\nprint('helper imported')\n");
    // This one fails when compiled and the next one while it runs, so both ways of failing at
    // import are covered.
    folder.Script("Broken.py", "def oops(:\n");
    folder.Script("Raises.py", "raise RuntimeError('boom at import')\n");
    folder.Script("Upper.PY", "value = 1\n");
    folder.Script("notes.txt", "not a script\n");
    folder.Script("__init__.py", "");
    // The dot in the name makes Python look for a package called a inside Assets.Python. There is
    // none, so the import fails.
    folder.Script("a.b.py", "value = 1\n");
    folder.Script("caf\xe9.py", "value = 1\n"); // not UTF-8: decoded as the file system does
    // A folder among the scripts must produce neither a module nor a log line.
    folder.Scratch().MakeFolder("Assets/Python/compiled.d");

    // Both captures start before the host, because the imports print and log during Initialize.
    DescriptorCapture err(2);
    LogCapture log;
    {
        // The inner block ends the host early, so that its shutdown can be checked below.
        PythonSystem host;
        EXPECT_EQ(g_PythonSystem, &host);
        host.Initialize();
        ASSERT_TRUE(host.IsRunning());

        const std::vector<std::string> lines = log.Lines();
        // The expected order ignores case: a.b comes before Broken, although 'a' has a higher byte
        // value than 'B'. The skipped files are not mentioned.
        EXPECT_EQ(lines, (std::vector<std::string>{"Failed to load file: Assets.Python.a.b",
                                                   "Failed to load file: Assets.Python.Broken",
                                                   "Failed to load file: Assets.Python.Raises"}));
        EXPECT_NE(err.Text().find("SyntaxError"), std::string::npos);
        EXPECT_NE(err.Text().find("RuntimeError: boom at import"), std::string::npos);

        // Modules are looked up by file name with its extension, which is why plain "PyMain" is
        // not found below.
        for (const char* name : {"PyMain.py", "Helper.py", "__init__.py", "caf\xe9.py"})
            EXPECT_NE(host.GetScriptModule(name), nullptr) << name;
        for (const char* name : {"Broken.py", "Raises.py", "Upper.PY", "notes.txt", "a.b.py", "PyMain"})
            EXPECT_EQ(host.GetScriptModule(name), nullptr) << name;

        // The entry script's Initialize ran after every script was imported.
        EXPECT_EQ(Repr(host.CallFunction<PyObject*>("PyMain.py", "Calls")), "[('Initialize', 7)]");
        // The host passes its time step on to Update in the entry script.
        host.Update(0.25);
        EXPECT_EQ(Repr(host.CallFunction<PyObject*>("PyMain.py", "Calls")),
                  "[('Initialize', 7), ('Update', 0.25)]");
        EXPECT_EQ(PyErr_Occurred(), nullptr);
    }
    EXPECT_EQ(g_PythonSystem, nullptr);
    EXPECT_FALSE(Py_IsInitialized());
    // The file holds both earlier calls, so Uninitialize ran while the interpreter and the
    // module's state were still alive.
    EXPECT_EQ(ScratchFolder::Read(folder.Scratch() / "uninitialized.txt"),
              "[('Initialize', 7), ('Update', 0.25)]");
    EXPECT_NE(err.Text().find("helper imported"), std::string::npos);
}

// Starts two hosts one after the other. The first shows that stdout stays empty, the second that
// startup leaves the signal handlers, the import path and the script folder as they should be for
// the engine.
TEST(PythonSystemTest, InterpreterLeavesSignalsPathsAndAssetsAlone)
{
    ScriptFolder folder;
    folder.Script("Probe.py", "import sys\n"
                              "def Head():\n"
                              "    return sys.path[0]\n"
                              "def SameStreams():\n"
                              "    return sys.stdout is sys.stderr\n");
    folder.Script("Other.py", "import Assets.Python.Probe\nprint('printed at import')\n");
    DescriptorCapture err(2);
    std::string printed;
    {
        // Script output goes to stderr, in order with the engine's lines; nothing to stdout.
        DescriptorCapture out(1);
        // Other.py prints during import, so there is script output by the time the captured stdout
        // is read.
        PythonSystem host;
        host.Initialize();
        printed = out.Text();
    }
    EXPECT_EQ(printed, "");

    // Read directly before and after Initialize, so a difference can only come from starting the
    // interpreter. By default Python installs its own SIGINT handler and ignores SIGPIPE.
    struct sigaction intBefore = {}, pipeBefore = {}, intAfter = {}, pipeAfter = {};
    sigaction(SIGINT, nullptr, &intBefore);
    sigaction(SIGPIPE, nullptr, &pipeBefore);
    PythonSystem host;
    host.Initialize();
    sigaction(SIGINT, nullptr, &intAfter);
    sigaction(SIGPIPE, nullptr, &pipeAfter);
    // Ctrl+C stays with the window layer; the interpreter installs no handlers of its own.
    EXPECT_EQ(intAfter.sa_handler, intBefore.sa_handler);
    EXPECT_EQ(pipeAfter.sa_handler, pipeBefore.sa_handler);
    const std::string head = Repr(host.CallFunction<PyObject*>("Probe.py", "Head"));
    // The first import path is the working directory, which lets scripts be imported as
    // Assets.Python.Name. The added quotes are those of the repr.
    EXPECT_EQ(head, "'" + std::filesystem::current_path().string() + "'");
    EXPECT_EQ(Repr(host.CallFunction<PyObject*>("Probe.py", "SameStreams")), "True");
    // Other.py imports Probe, which would normally make Python write a bytecode cache into the
    // asset folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Scratch() / "Assets/Python/__pycache__"));
}

TEST(PythonSystemTest, CallFunctionBuildsArgumentsAndConvertsResults)
{
    ScriptFolder folder;
    // Echo records its arguments before returning them, so Count tells how often it was really
    // entered.
    folder.Script("Calls.py", "calls = []\n"
                              "def Echo(*args):\n"
                              "    calls.append(args)\n"
                              "    return args\n"
                              "def Int():\n"
                              "    return 42\n"
                              "def Float():\n"
                              "    return 2.75\n"
                              "def Text():\n"
                              "    return 'seven'\n"
                              "def Nothing():\n"
                              "    return None\n"
                              "def Raise():\n"
                              "    raise ValueError('raised here')\n"
                              "def One(x):\n"
                              "    return x\n"
                              "def Count():\n"
                              "    return len(calls)\n"
                              "notcallable = 5\n");
    DescriptorCapture err(2);
    PythonSystem host;
    host.Initialize();
    ASSERT_TRUE(host.IsRunning());

    struct Row
    {
        const char* name;
        // Wrapped in a function so that the call runs inside the loop, after the stderr position
        // has been noted, and not while the table is built.
        std::function<std::string()> call;
        std::string expected;
        const char* error; // expected in the interpreter's output; null: nothing printed
    };
    const String script("Calls.py");
    // The rows fall into three groups. Successful calls give a value, or an empty result if no
    // type was asked for. An unknown script, an unknown function or a name that is not callable
    // gives an empty result in silence. A raised exception, or a value that cannot be converted,
    // gives an empty result and prints the error.
    const std::vector<Row> rows = {
        {"double argument", [&] { return Repr(host.CallFunction<PyObject*>(script, "Echo", 0.016)); }, "(0.016,)", nullptr},
        {"text argument", [&] { return Repr(host.CallFunction<PyObject*>(script, "Echo", "text")); }, "('text',)", nullptr},
        {"engine string argument",
         [&] { return Repr(host.CallFunction<PyObject*>(script, "Echo", String("name"))); }, "('name',)", nullptr},
        {"int and bool", [&] { return Repr(host.CallFunction<PyObject*>(script, "Echo", 3, false)); }, "(3, False)", nullptr},
        {"no arguments", [&] { return Repr(host.CallFunction<PyObject*>(script, "Echo")); }, "()", nullptr},
        {"int result", [&] { return IntText(host.CallFunction<int>(script, "Int")); }, "42", nullptr},
        {"float truncated to int", [&] { return IntText(host.CallFunction<int>(script, "Float")); }, "2", nullptr},
        {"text as int", [&] { return IntText(host.CallFunction<int>(script, "Text")); }, "<empty>", "TypeError"},
        {"double result", [&] { return DoubleText(host.CallFunction<double>(script, "Float")); }, "2.75", nullptr},
        {"int as double", [&] { return DoubleText(host.CallFunction<double>(script, "Int")); }, "42", nullptr},
        {"None as double", [&] { return DoubleText(host.CallFunction<double>(script, "Nothing")); }, "<empty>", "TypeError"},
        {"None as object", [&] { return Repr(host.CallFunction<PyObject*>(script, "Nothing")); }, "None", nullptr},
        {"value not asked for", [&] { return host.CallFunction(script, "Int").Empty() ? "<empty>" : "held"; }, "<empty>", nullptr},
        {"raises", [&] { return Repr(host.CallFunction<PyObject*>(script, "Raise")); }, "<empty>", "ValueError: raised here"},
        {"missing argument", [&] { return Repr(host.CallFunction<PyObject*>(script, "One")); }, "<empty>", "TypeError"},
        {"no such script", [&] { return Repr(host.CallFunction<PyObject*>("Nope.py", "Int")); }, "<empty>", nullptr},
        {"no such function", [&] { return Repr(host.CallFunction<PyObject*>(script, "Missing")); }, "<empty>", nullptr},
        {"not callable", [&] { return Repr(host.CallFunction<PyObject*>(script, "notcallable")); }, "<empty>", nullptr},
        {"text that is not UTF-8",
         [&] { return Repr(host.CallFunction<PyObject*>(script, "Echo", 1, "caf\xff")); }, "<empty>", "UnicodeDecodeError"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Remembers how much was printed by earlier rows, so that each row is judged on its own
        // output.
        const std::string before = err.Text();
        EXPECT_EQ(row.call(), row.expected);
        const std::string printed = err.Text().substr(before.size());
        if (row.error == nullptr)
            EXPECT_EQ(printed, "");
        else
            EXPECT_NE(printed.find(row.error), std::string::npos) << printed;
        // A pending exception would disturb the next Python call, so each row must leave none
        // behind.
        EXPECT_EQ(PyErr_Occurred(), nullptr);
    }
    // The failed conversion made no call: Echo ran once per successful Echo row.
    EXPECT_EQ(IntText(host.CallFunction<int>(script, "Count")), "5");
}

// Method calls return nothing useful on failure, so the test reads stderr and the object's own
// seen list to learn which calls went through.
TEST(PythonSystemTest, CallMethodReportsEveryFailureAndGoesOn)
{
    ScriptFolder folder;
    folder.Script("Things.py", "class Thing:\n"
                               "    def __init__(self):\n"
                               "        self.seen = []\n"
                               "    def Update(self, dt):\n"
                               "        self.seen.append(dt)\n"
                               "    def Fail(self):\n"
                               "        raise KeyError('nope')\n"
                               "def Make():\n"
                               "    return Thing()\n");
    DescriptorCapture err(2);
    PythonSystem host;
    host.Initialize();
    // Takes over the reference returned by Make. It is declared after the host and so is released
    // before the interpreter ends.
    PyObjectRef thing(Containers::any_cast<PyObject*>(host.CallFunction<PyObject*>("Things.py", "Make")));
    ASSERT_TRUE(thing);

    // A null object is skipped without a message, unlike a missing method on a real object.
    EXPECT_TRUE(host.CallMethod(nullptr, "Update", 0.5).Empty());
    host.CallMethod(thing.Get(), "Update", 0.5);
    host.CallMethod(thing.Get(), "Update", 0.125);
    EXPECT_EQ(err.Text(), "");
    // This is the object's own list, not a copy, so its size can be checked again at the end.
    PyObjectRef seen(PyObject_GetAttrString(thing.Get(), "seen"));
    PyObjectRef text(PyObject_Repr(seen.Get()));
    EXPECT_STREQ(PyUnicode_AsUTF8(text.Get()), "[0.5, 0.125]");

    // A missing method is an error at every call, unlike a missing module function.
    host.CallMethod(thing.Get(), "PostInitialize");
    host.CallMethod(thing.Get(), "PostInitialize");
    EXPECT_EQ(CountOf(err.Text(), "AttributeError"), 2);
    host.CallMethod(thing.Get(), "Fail");
    EXPECT_NE(err.Text().find("KeyError: 'nope'"), std::string::npos);
    // Names are found by their text, not by where the text lives.
    char name[16] = "Missing";
    host.CallMethod(thing.Get(), name);
    // The same buffer now holds another name. If methods were remembered by address, this call
    // would still look for Missing and the KeyError count would not rise.
    std::snprintf(name, sizeof name, "Fail");
    const int keyErrors = CountOf(err.Text(), "KeyError: 'nope'");
    host.CallMethod(thing.Get(), name);
    EXPECT_EQ(CountOf(err.Text(), "KeyError: 'nope'"), keyErrors + 1);
    // The argument cannot be converted to a Python string, so Update is not entered.
    host.CallMethod(thing.Get(), "Update", "not UTF-8 \xfe");
    EXPECT_NE(err.Text().find("UnicodeDecodeError"), std::string::npos);
    // Still the 0.5 and 0.125 from above; the call with the bad text added nothing.
    EXPECT_EQ(PySequence_Size(seen.Get()), 2);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

// Failed code is reported in two places: the log shows the code itself, and stderr shows the
// interpreter's error.
TEST(PythonSystemTest, RunCodeReportsFailedCodeWithTheCode)
{
    ScriptFolder folder;
    DescriptorCapture err(2);
    LogCapture log;
    PythonSystem host;
    host.Initialize();

    EXPECT_TRUE(host.RunCode("x = 1 + 1"));
    EXPECT_EQ(log.Text(), "");
    const char* rule = "------------------------------------------------";
    // The first snippet fails to compile and the second fails while running; both must give the
    // same report.
    for (const char* code : {"x = (", "raise RuntimeError('in snippet')"})
    {
        SCOPED_TRACE(code);
        log.Reset();
        EXPECT_FALSE(host.RunCode(code));
        // A header, the rule and the code, each one log line. The comparison works because the
        // snippets have no line breaks.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ERROR: There was an error in the following code:", rule, code}));
    }
    EXPECT_NE(err.Text().find("SyntaxError"), std::string::npos);
    EXPECT_NE(err.Text().find("RuntimeError: in snippet"), std::string::npos);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

TEST(PythonSystemTest, SystemExitIsPrintedThroughTheHookAndNeverEndsTheProcess)
{
    ScriptFolder folder;
    DescriptorCapture err(2);
    LogCapture log;
    PythonSystem host;
    host.Initialize();

    struct Row
    {
        const char* code;
        std::vector<std::string> printed; // in this order
    };
    const Row rows[] = {
        {"import sys\nsys.exit(2)", {"Traceback (most recent call last):", "SystemExit: 2"}},
        {"exit()", {"SystemExit"}},
        // A hook the script set prints it.
        {"import sys\nsys.excepthook = lambda t, v, tb: print('hooked', t.__name__, v)\nraise SystemExit(3)",
         {"hooked SystemExit 3"}},
        // A hook that itself exits: both errors are shown, as the interpreter shows them.
        {"import sys\nsys.excepthook = lambda *error: sys.exit(4)\nraise ValueError('original')",
         {"Error in sys.excepthook:", "SystemExit: 4", "Original exception was:", "ValueError: original"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        const size_t start = err.Text().size();
        EXPECT_FALSE(host.RunCode(row.code));
        const std::string text = err.Text();
        size_t at = start;
        for (const std::string& part : row.printed)
        {
            at = text.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << " in:\n" << text;
        }
        EXPECT_EQ(PyErr_Occurred(), nullptr);
        ASSERT_TRUE(host.RunCode("import sys\nsys.excepthook = sys.__excepthook__"));
    }
    // Kept for a post-mortem, as the interpreter's own printing keeps it.
    EXPECT_FALSE(host.RunCode("raise SystemExit(5)"));
    EXPECT_TRUE(host.RunCode("import sys\nassert sys.last_type is SystemExit and sys.last_value.code == 5"));
}

// The script's finalizers add to the list gone when a token dies. Gone therefore counts dead
// tokens without keeping any of them alive.
TEST(PythonSystemTest, FrameTemporariesLiveUntilTheEndOfTheFrame)
{
    ScriptFolder folder;
    // No entry script: its Update is skipped, the temporaries are released all the same.
    folder.Script("Tokens.py", "import weakref\n"
                               "class Token:\n"
                               "    pass\n"
                               "gone = []\n"
                               "def Make():\n"
                               "    token = Token()\n"
                               "    weakref.finalize(token, gone.append, 1)\n"
                               "    return token\n"
                               "def Gone():\n"
                               "    return len(gone)\n");
    DescriptorCapture err(2);
    PythonSystem host;
    host.Initialize();
    // The host takes over the reference returned by Make, which is then the only thing keeping the
    // token alive.
    host.AddFrameTemporary(Containers::any_cast<PyObject*>(host.CallFunction<PyObject*>("Tokens.py", "Make")));
    host.AddFrameTemporary(Containers::any_cast<PyObject*>(host.CallFunction<PyObject*>("Tokens.py", "Make")));
    // Both tokens are still held, although nothing in the script or the test refers to them.
    EXPECT_EQ(IntText(host.CallFunction<int>("Tokens.py", "Gone")), "0");
    // Ends the frame: the host drops its temporaries here, so the count goes from 0 to 2.
    host.Update(0.016);
    EXPECT_EQ(IntText(host.CallFunction<int>("Tokens.py", "Gone")), "2");
    EXPECT_EQ(err.Text(), "");
}

// Covers the two times when there is no interpreter: after a host has shut down, and before one
// has been initialized.
TEST(PythonSystemTest, ReferencesThatOutliveTheInterpreterAreNotTouched)
{
    ScriptFolder folder;
    folder.Script("Make.py", "def Make():\n    return [1, 2, 3]\n");
    // Declared outside the host's block so that it still holds its pointer after the interpreter
    // has ended.
    PyObjectRef survivor;
    {
        PythonSystem host;
        host.Initialize();
        survivor.Reset(Containers::any_cast<PyObject*>(host.CallFunction<PyObject*>("Make.py", "Make")));
        ASSERT_TRUE(survivor);
        // Left pending at shutdown: released before the interpreter ends.
        host.AddFrameTemporary(PyUnicode_FromString("left for the frame"));
    }
    ASSERT_FALSE(Py_IsInitialized());
    survivor.Reset(); // must not reach into the finalized interpreter
    EXPECT_FALSE(survivor);

    // Without an interpreter every call is a silent no-op.
    LogCapture log;
    // Constructed but not initialized, so it has no interpreter to call.
    PythonSystem idle;
    EXPECT_TRUE(idle.CallFunction<PyObject*>("Make.py", "Make").Empty());
    EXPECT_TRUE(idle.CallMethod(nullptr, "Update", 0.1).Empty());
    // Returns false as failing code does, but without logging the code, since nothing was run.
    EXPECT_FALSE(idle.RunCode("x = 1"));
    EXPECT_EQ(log.Text(), "");
}

namespace
{
PyMethodDef g_ProbeMethods[] = {{nullptr, nullptr, 0, nullptr}};

// Runs when Probe is imported and finds its own record through the global host. AddModule must
// therefore have stored the record first, and the host must still exist.
PyObject* InitProbe()
{
    PythonModule* record = g_PythonSystem->GetModule("Probe");
    return PyModule_Create2(record->GetDefinition(), 1013);
}

// Returning null with an exception set is how a module's init function tells Python that the
// import failed.
PyObject* InitFailing()
{
    PyErr_SetString(PyExc_RuntimeError, "this module refuses");
    return nullptr;
}
} // namespace

TEST(PythonSystemTest, EngineModulesAreImportableBeforeAnyScript)
{
    ScriptFolder folder;
    folder.Script("Early.py", "import Probe\nseen = Probe.__name__\n"
                              "def Seen():\n    return seen\n");
    DescriptorCapture err(2);
    LogCapture log;
    PythonSystem host;
    host.AddModule("Probe", InitProbe);
    host.AddModule("Failing", InitFailing);
    PythonModule* probe = host.GetModule("Probe");
    ASSERT_NE(probe, nullptr);
    // The second registration is ignored without a log line. The record keeps InitProbe, which is
    // why Probe still loads below although InitFailing was offered here.
    host.AddModule("Probe", InitFailing);
    EXPECT_EQ(host.GetModule("Probe"), probe) << "an existing name keeps its record";
    EXPECT_EQ(host.GetModule("Missing"), nullptr);
    EXPECT_EQ(log.Text(), "");
    // The table is keyed by the name's hash alone: a second name with the same hash is refused aloud.
    host.AddModule("Module1122789", InitFailing);
    host.AddModule("Module1339192", InitFailing);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"ERROR: Script module name collides with Module1122789: Module1339192"});
    log.Reset();
    (void)g_ProbeMethods;

    host.Initialize();
    // The refused Module1339192 has no record and so is not tried. Probe loads and leaves no line.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Error importing Failing", "Error importing Module1122789"}));
    EXPECT_NE(err.Text().find("this module refuses"), std::string::npos);
    EXPECT_NE(probe->GetModuleObject(), nullptr);
    // A module that failed to import keeps its record, but the record has no module object.
    EXPECT_EQ(host.GetModule("Failing")->GetModuleObject(), nullptr);
    // The name was read during the script's import, so this value shows that Probe was available
    // by then.
    EXPECT_EQ(Repr(host.CallFunction<PyObject*>("Early.py", "Seen")), "'Probe'");
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}
