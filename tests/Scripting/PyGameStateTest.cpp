/*
 * Checks that a game state passes Load, Initialize, Update, Uninitialize and Unload on to the
 * functions of those names in its script module. The scripts record what they receive in a
 * module-level list, which is read back through the host as text, while captured stderr shows what
 * the interpreter printed. Scripts must be written before the host is initialized, and the host
 * must be running before a state is driven.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Scripting/PyGameState.h"

#include "Scripting/PythonSystem.h"
#include "Scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Gives "<empty>" when the script was not imported or defines no Calls function. Otherwise it
// takes over the returned reference and copies the text out before releasing it.
std::string Calls(PythonSystem& host, const char* script)
{
    Containers::Any calls = host.CallFunction<PyObject*>(script, "Calls");
    if (calls.Empty())
        return "<empty>";
    PyObjectRef list(Containers::any_cast<PyObject*>(calls));
    PyObjectRef text(PyObject_Repr(list.Get()));
    return PyUnicode_AsUTF8(text.Get());
}

const char* const RECORDING_STATE = "calls = []\n"
                                    "def Load():\n    calls.append('Load')\n"
                                    "def Initialize():\n    calls.append('Initialize')\n"
                                    "def Update(dt):\n    calls.append(('Update', dt))\n"
                                    "def Uninitialize():\n    calls.append('Uninitialize')\n"
                                    "def Unload():\n    calls.append('Unload')\n"
                                    "def Calls():\n    return calls\n";

} // namespace

// A missing script or function is skipped in silence, while a raising function prints its error
// and does not stop the operations that follow.
TEST(PyGameStateTest, EachOperationCallsTheScriptFunctionOfItsName)
{
    ScriptFolder folder;
    folder.Script("Level.py", RECORDING_STATE);
    folder.Script("OnlyUpdate.py", "calls = []\n"
                                   "def Update(dt):\n    calls.append(dt)\n"
                                   "def Calls():\n    return calls\n");
    folder.Script("Raising.py", "def Load():\n    raise OSError('cannot load')\n"
                                "def Update(dt):\n    raise OSError('cannot update')\n");
    DescriptorCapture err(2);
    PythonSystem host;
    host.Initialize();

    struct Row
    {
        const char* script;
        std::string calls;       // what the script saw, "<empty>" for a script without Calls
        const char* error;       // expected in the interpreter's output, or null for nothing
    };
    const std::vector<Row> rows = {
        {"Level.py", "['Load', 'Initialize', ('Update', 0.25), 'Uninitialize', 'Unload']", nullptr},
        {"OnlyUpdate.py", "[0.25]", nullptr},
        {"Raising.py", "<empty>", "OSError: cannot update"},
        {"NotImported.py", "<empty>", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        PyGameState state(row.script);
        EXPECT_STREQ(SafeCStr(state.GetScript()), row.script);
        // Output accumulates over the rows, so only the text after this point belongs to this one.
        const std::string before = err.Text();
        state.Load();
        state.Initialize();
        state.Update(0.25);
        state.Uninitialize();
        state.Unload();
        EXPECT_EQ(Calls(host, row.script), row.calls);
        const std::string printed = err.Text().substr(before.size());
        if (row.error == nullptr)
            EXPECT_EQ(printed, "");
        else
            EXPECT_NE(printed.find(row.error), std::string::npos) << printed;
        EXPECT_EQ(PyErr_Occurred(), nullptr);
    }
    // The row compared only Update's error; this shows that the earlier failure in Load was
    // printed as well.
    EXPECT_NE(err.Text().find("OSError: cannot load"), std::string::npos);
}

// Both states reach the same imported module, so a call made through either lands in one list.
TEST(PyGameStateTest, StatesOfOneScriptShareItsModule)
{
    ScriptFolder folder;
    folder.Script("Shared.py", RECORDING_STATE);
    PythonSystem host;
    host.Initialize();
    PyGameState first("Shared.py");
    PyGameState second("Shared.py");
    first.Load();
    second.Unload();
    EXPECT_EQ(Calls(host, "Shared.py"), "['Load', 'Unload']");
}
