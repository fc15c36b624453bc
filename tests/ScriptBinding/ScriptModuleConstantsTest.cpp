/*
 * Checks the constants that SetScriptModuleConstants writes into the script modules as plain
 * attributes. The fixture registers the real script functions, starts the interpreter and imports
 * the modules listed in MODULES; the tests then call SetScriptModuleConstants themselves, since
 * the values checked are absent before that. It reaches a module through the module object kept in
 * its record, so a record without one is passed over. Expected values are compared as the repr
 * text of Python expressions.
 */
#include "ScriptBinding/ScriptModuleConstants.h"

#include "ScriptBinding/ScriptRegistration.h"
#include "ScriptHostFixture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Twenty-two names, so the last has index 21, which the loop in SetUp uses to leave out the comma;
// a longer list needs that index moved.
const char* const MODULES[] = {
    "Config", "Cursor", "Debug", "Engine", "Game", "GameObject", "GameState", "Graphics",
    "Keyboard", "Kinect", "Mouse", "Physics", "Sound", "UI", "Window", "Camera",
    "Light", "DirectionalLight", "VisibleComponent", "VisibleShield", "Sprite", "TwoPointTransform",
};

class ScriptModuleConstantsTest : public ScriptHostFixture
{
protected:
    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        std::string imports = "import ";
        for (const char* module : MODULES)
            imports += std::string(module) + (module == MODULES[21] ? "" : ", ");
        ASSERT_TRUE(Run(imports));
        // The number of non-callable public names a module holds.
        ASSERT_TRUE(Run("def values(m):\n"
                        "    return len([n for n in dir(m) if not n.startswith('_') and not callable(getattr(m, n))])\n"));
    }
};

TEST_F(ScriptModuleConstantsTest, EveryModuleIsImportedAndGameHasNoFunctions)
{
    for (const char* name : MODULES)
    {
        SCOPED_TRACE(name);
        PythonModule* record = Host().GetModule(name);
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record->GetModuleObject(), nullptr);
    }
    // The one entry is the empty ending entry, so Game holds no functions.
    EXPECT_EQ(Host().GetModule("Game")->GetMethods().size(), 1u);
    EXPECT_EQ(Host().GetModule("Nowhere"), nullptr);
    EXPECT_EQ(Repr("[n for n in dir(Debug) if not n.startswith('_')]"),
              "['Break', 'MessageBox', 'OutputBreak', 'Print']");
    EXPECT_EQ(Repr("[n for n in dir(Engine) if not n.startswith('_')]"),
              "['GetSystemTime', 'GetTime', 'IsPaused', 'Pause', 'Quit']");
}

TEST_F(ScriptModuleConstantsTest, ValuesAppearOnlyWhenWritten)
{
    EXPECT_EQ(Repr("hasattr(Keyboard, 'F12') or hasattr(Game, 'Points')"), "False");
    LogCapture capture;
    SetScriptModuleConstants();
    EXPECT_EQ(capture.Text(), "");

    // Each row is an expression and the repr expected for it. One name can carry different values
    // in different modules, such as Left: 37 in Keyboard, 8 in Camera, 1 in Mouse. The identity
    // row shows that the lists in each compared pair are separate objects, so appending to one
    // does not change the other.
    const char* const checks[][2] = {
        {"Keyboard.F1, Keyboard.F12, Keyboard.Numkey0, Keyboard.Numpad9, Keyboard.A, Keyboard.Z", "(112, 123, 48, 105, 65, 90)"},
        {"Keyboard.Left, Camera.Left, Mouse.Left, Kinect.Left", "(37, 8, 1, 1)"},
        {"Kinect.Dominant == Kinect.Right, Mouse.Middle, Keyboard.Whack, Keyboard.NumpadMultiply", "(True, 4, 220, 106)"},
        {"Physics.Boss, GameObject.Boss, GameObject.Tower, Physics.Power", "(128, 128, 1, 32)"},
        {"UI.ConfirmationResult, UI.CursorOffsetX, UI.CursorOffsetY, UI.PreviousInterface",
         "('Engine.Quit()', -0.0125, -0.025, -1)"},
        {"Game.Counter, Game.Points, Game.WaveActive, Game.TowerList", "('', 0, 0, [])"},
        {"Game.TowerList is Game.CreepList or Game.SourceList is Game.RingList", "False"},
        {"values(Camera), values(Game), values(Keyboard), values(Mouse)", "(4, 14, 94, 3)"},
        {"values(Kinect), values(Physics), values(GameObject), values(UI)", "(4, 8, 8, 4)"},
        {"values(Config) + values(Engine) + values(Window) + values(Sound)", "0"},
    };
    for (const auto& check : checks)
    {
        SCOPED_TRACE(check[0]);
        EXPECT_EQ(Repr(check[0]), check[1]);
    }
}

TEST_F(ScriptModuleConstantsTest, WritingAgainOverwritesScriptValues)
{
    // The second write undoes script changes: Points goes from 17 back to 0 and TowerList from [1]
    // to an empty list.
    ASSERT_TRUE(Run("Game.Points = 17\nGame.TowerList = [1]"));
    SetScriptModuleConstants();
    EXPECT_EQ(Repr("Game.Points, Game.TowerList"), "(0, [])");
}

TEST_F(ScriptModuleConstantsTest, ModuleWithoutModuleObjectIsSkippedSilently)
{
    // Clears only the record's pointer; Python still holds the imported Keyboard module, so its
    // values can be counted: 0 there, and 3 in Mouse, which is filled as usual.
    Host().GetModule("Keyboard")->SetModuleObject(nullptr);
    LogCapture capture;
    SetScriptModuleConstants();
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(Repr("values(Keyboard), values(Mouse)"), "(0, 3)");
}

} // namespace
