// The interface stack: which code runs at each push, pop and set-top, the frame each change skips
// (changes by scripts and by UI code), bad indices, and the script module UI over it.
#include "UI/UISystem.h"

#include "Graphics/ScreenQuad.h"
#include "Support/LogCapture.h"
#include "UI/UIEffect.h"
#include "UI/UIObject.h"
#include "UI/UISpriteObject.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string ScreenXml(char tag)
{
    const std::string t(1, tag);
    return "<S><Code>log.append('" + t +
           ".code')$for;c;in;pending:$;;exec(c)$pending.clear()</Code>"
           "<InitializeCode>log.append('" +
           t +
           ".init')</InitializeCode>"
           "<UninitializeCode>log.append('" +
           t +
           ".uninit')$while;leaving:$;;exec(leaving.pop(0))</UninitializeCode>"
           "<O><Image>Play.png</Image><Name>o</Name><Scale/><Position/><Code>log.append('" +
           t + ".obj')</Code></O></S>";
}

struct StackCase
{
    const char* name;
    /// "push N", "pop", "set N", "frame", "code <python>" (run by the top screen's Code), "leave <python>"
    /// (run by the next UninitializeCode that runs)
    std::vector<std::string> operations;
    // One "operation: entries" group per operation, joined by " | ", with "fx" at the end of a
    // group when effects advanced during it.
    const char* trace;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in place of the
// raw bytes of the struct.
void PrintTo(const StackCase& row, std::ostream* out)
{
    *out << row.name;
}

const StackCase STACK_CASES[] = {
    {"ScriptPushSkipsTheNextFrame", {"push 0", "frame", "frame"}, "push 0: A.init | frame: | frame: A.code A.obj fx"},
    {"UICodePushFinishesItsUpdate",
     {"push 0", "frame", "code UI.PushTopInterface(1)", "frame", "frame", "frame"},
     "push 0: A.init | frame: | code: | frame: A.code B.init A.obj fx | frame: | frame: B.code B.obj fx"},
    {"PushOfAnIndexPastTheEndStillSkips", {"push 2", "frame", "frame"}, "push 2: | frame: | frame: fx"},
    {"NegativePushStillSkips", {"push -1", "frame", "frame"}, "push -1: | frame: | frame: fx"},
    {"PopOfAnEmptyStackOnlySkips", {"pop", "frame", "frame"}, "pop: | frame: | frame: fx"},
    {"DuplicatePushStacksTwicePopLeavesItOnTop",
     {"push 0", "push 0", "pop", "frame", "frame"},
     "push 0: A.init | push 0: A.init | pop: A.uninit | frame: | frame: A.code A.obj fx"},
    {"PopRunsTheLeavingCodeOnly",
     {"push 0", "push 1", "pop", "frame", "frame"},
     "push 0: A.init | push 1: B.init | pop: B.uninit | frame: | frame: A.code A.obj fx"},
    {"SetTopMinusOneEmptiesTheStackTopFirst",
     {"push 0", "push 1", "set -1", "frame", "frame", "frame"},
     "push 0: A.init | push 1: B.init | set -1: B.uninit A.uninit | frame: | frame: fx | frame: fx"},
    {"SetTopReplacesTheStack",
     {"push 0", "push 0", "set 1", "frame", "frame"},
     "push 0: A.init | push 0: A.init | set 1: A.uninit A.uninit B.init | frame: | frame: B.code B.obj fx"},
    {"UICodePopOfItsOwnScreen",
     {"push 0", "frame", "code UI.PopTopInterface()", "frame", "frame", "frame"},
     "push 0: A.init | frame: | code: | frame: A.code A.uninit A.obj fx | frame: | frame: fx"},
    {"PopFromLeavingCodeTakesTheNextScreenOnce",
     {"push 0", "push 1", "leave UI.PopTopInterface()", "pop", "frame", "frame"},
     "push 0: A.init | push 1: B.init | leave: | pop: B.uninit A.uninit | frame: | frame: fx"},
    {"PushFromLeavingCodeStaysOnTop",
     {"push 0", "leave UI.PushTopInterface(1)", "pop", "frame", "frame"},
     "push 0: A.init | leave: | pop: A.uninit B.init | frame: | frame: B.code B.obj fx"},
    {"SetTopFromLeavingCodeOfAPop",
     {"push 0", "leave UI.SetTopInterface(1)", "pop", "frame", "frame"},
     "push 0: A.init | leave: | pop: A.uninit B.init | frame: | frame: B.code B.obj fx"},
    {"SetTopFromLeavingCodeOfASetTop",
     {"push 0", "push 1", "leave UI.SetTopInterface(0)", "set -1", "frame", "frame"},
     "push 0: A.init | push 1: B.init | leave: | set -1: B.uninit A.init A.uninit | frame: | frame: A.code A.obj fx"},
    {"PushFromLeavingCodeOfASetTopStaysUnderTheNewTop",
     {"push 0", "leave UI.PushTopInterface(0)", "set 1", "frame", "frame", "pop", "frame", "frame"},
     "push 0: A.init | leave: | set 1: A.uninit A.init B.init | frame: | frame: B.code B.obj fx | pop: B.uninit | "
     "frame: | frame: A.code A.obj fx"},
};

class UISystemStackTest : public UITest, public ::testing::WithParamInterface<StackCase>
{
};

TEST_P(UISystemStackTest, RunsCodeAndSkipsFrames)
{
    ASSERT_TRUE(RunMain("log = []\npending = []\nleaving = []\nimport UI"));
    ASSERT_EQ(AddScreen("A.xml", ScreenXml('A')), 0);
    ASSERT_EQ(AddScreen("B.xml", ScreenXml('B')), 1);
    // A long fade on each screen's object tells whether effects advanced.
    UI().UseObjectEffect("FadeIn", 0, 0, 0.0, 1.0e6);
    const UIEffect& fade = *UI().GetUIObject(0, 0)->GetEffects().front();
    std::string trace;
    for (const std::string& operation : GetParam().operations)
    {
        std::istringstream words(operation);
        std::string verb;
        words >> verb;
        int index = 0;
        const double before = fade.GetElapsed();
        if (verb == "push" && words >> index)
            UI().PushTopInterface(index);
        else if (verb == "pop")
            UI().PopTopInterface();
        else if (verb == "set" && words >> index)
            UI().SetTopInterface(index);
        else if (verb == "frame")
            Frame();
        else if (verb == "code" || verb == "leave")
        {
            ASSERT_TRUE(RunMain((verb == "code" ? "pending" : "leaving") +
                                (".append('" + operation.substr(verb.size() + 1) + "')")));
        }
        const bool quoted = verb == "code" || verb == "leave";
        trace += (trace.empty() ? "" : " | ") + (quoted ? verb : operation) + ":";
        for (const std::string& entry : {Main("' '.join(log)")})
            if (entry != "''")
                trace += " " + entry.substr(1, entry.size() - 2);
        ASSERT_TRUE(RunMain("log.clear()"));
        if (fade.GetElapsed() != before)
            trace += " fx";
    }
    EXPECT_EQ(trace, GetParam().trace);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Operations, UISystemStackTest, ::testing::ValuesIn(STACK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using UISystemTest = UITest;

bool LoaderShown(UISystem& ui, int screen)
{
    return !static_cast<UISpriteObject*>(ui.GetInterface(screen)->GetLastObject())->GetQuad().isHidden;
}

// No frame runs here: push, pop and set-top have to switch the loaders' visibility themselves, at
// once. A push hides the loader of the screen it covers, and a pop shows it again.
TEST_F(UISystemTest, OnlyTheTopScreensLoaderIsShown)
{
    AddScreen("A.xml", "<S/>");
    AddScreen("B.xml", "<S/>");
    UI().PushTopInterface(0);
    EXPECT_TRUE(LoaderShown(UI(), 0));
    UI().PushTopInterface(1);
    EXPECT_FALSE(LoaderShown(UI(), 0));
    EXPECT_TRUE(LoaderShown(UI(), 1));
    UI().PopTopInterface();
    EXPECT_TRUE(LoaderShown(UI(), 0));
    EXPECT_FALSE(LoaderShown(UI(), 1));
    UI().SetTopInterface(-1);
    EXPECT_FALSE(LoaderShown(UI(), 0));
    EXPECT_TRUE(UI().GetStack().empty());
}

TEST_F(UISystemTest, AScreenStackedByLeavingCodeShowsItsLoaderOnlyOnTop)
{
    AddScreen("A.xml", "<S/>");
    AddScreen("B.xml", "<S><UninitializeCode>import;UI$UI.PushTopInterface(0)</UninitializeCode></S>");
    // B's leaving code stacks A again before the old A leaves and hides A's loader.
    UI().PushTopInterface(0);
    UI().PushTopInterface(1);
    UI().SetTopInterface(-1);
    EXPECT_EQ(UI().GetStack(), (std::vector<int>{0}));
    EXPECT_TRUE(LoaderShown(UI(), 0));
    EXPECT_FALSE(LoaderShown(UI(), 1));

    UI().PushTopInterface(1);
    UI().SetTopInterface(1);
    EXPECT_EQ(UI().GetStack(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(LoaderShown(UI(), 0));
    EXPECT_TRUE(LoaderShown(UI(), 1));
}

TEST_F(UISystemTest, SameFileTwiceGivesTwoScreensFoundByTheFirst)
{
    EXPECT_EQ(AddScreen("A.xml", "<S><O/></S>"), 0);
    EXPECT_EQ(UI().AddInterface("A.xml"), 1);
    // Both screens carry the same name and the lookup returns the lower ID, so the second is
    // reachable by the ID that AddInterface returned. Names match in full and by case.
    EXPECT_EQ(UI().GetInterfaceID("A.xml"), 0);
    EXPECT_EQ(UI().GetInterfaceID("a.xml"), -1);
    EXPECT_EQ(UI().GetInterfaceID("A.xm"), -1);
    EXPECT_NE(UI().GetUIObject(0, 0), UI().GetUIObject(1, 0));
}

TEST_F(UISystemTest, EffectNamesAreExactAndInterfaceEffectsReachTheLoader)
{
    const int id = AddScreen("A.xml", "<S><O/><P/></S>");
    LogCapture capture;
    UI().UseInterfaceEffect("fadein", id, 0.0, 1.0);
    UI().UseObjectEffect("Fade", id, 0, 0.0, 1.0);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: fadein is not a valid UI Effect.",
                                                         "ERROR: Fade is not a valid UI Effect."}));
    // Indices 0 and 1 are the two elements and 2 is the loader, which the interface effect below
    // has to reach too.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(UI().GetUIObject(id, i)->GetEffects().empty());
    UI().UseInterfaceEffect("FadeIn", id, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UI().GetUIObject(id, i)->GetEffects().size(), 1u);
    // Each object owns its effect, so clearing or finishing one leaves the other running.
    EXPECT_NE(UI().GetUIObject(id, 0)->GetEffects()[0].get(), UI().GetUIObject(id, 1)->GetEffects()[0].get());
}

TEST_F(UISystemTest, BadIndicesDoNothing)
{
    const int id = AddScreen("A.xml", "<S><O><Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted></O></S>");
    LogCapture capture;
    // The screen has ID 0 and two objects, the sprite and the loader, so 1 is the first bad screen
    // and 2 the first bad object. The pairs try both sides of each range.
    for (const auto& [screen, object] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {id, -1}, {id, 2}})
    {
        SCOPED_TRACE(std::to_string(screen) + "," + std::to_string(object));
        // The sprite has no Name element, so "o" is not found on the valid screen either and -1
        // holds for all four pairs.
        EXPECT_EQ(UI().GetUIObjectID(screen, "o"), -1);
        EXPECT_FALSE(UI().GetUIObjectSelected(screen, object));
        UI().SetUIObjectPosition(screen, object, 1.0f, 1.0f);
        UI().SetUIObjectSelected(screen, object, true);
        UI().SetUIObjectForceSelected(screen, object, true);
        UI().SetUIObjectDown(screen, object, 0);
        // The call above has a bad source; this one has a good source and a bad target, which must
        // not leave a link behind.
        UI().SetUIObjectDown(id, 0, screen == id ? object : -1);
        UI().UseObjectEffect("FadeIn", screen, object, 0.0, 1.0);
        UI().ClearObjectEffects(screen, object);
        UI().ClearInterfaceEffects(screen == id ? -1 : screen);
    }
    EXPECT_EQ(capture.Text(), "");
    UIObject& sprite = *UI().GetUIObject(id, 0);
    EXPECT_FALSE(sprite.IsSelected());
    EXPECT_FALSE(sprite.IsForceSelected());
    EXPECT_EQ(sprite.GetLink(UIObject::LINK_DOWN), nullptr);
    EXPECT_TRUE(sprite.GetEffects().empty());
}

TEST_F(UISystemTest, LinksAreStoredPerDirection)
{
    const int id = AddScreen("A.xml", "<S><O/><P/></S>");
    UI().SetUIObjectDown(id, 0, 1);
    UI().SetUIObjectLeft(id, 0, 2);
    // Object 1 gets a link to object 0, and object 0 must not get one back: its right link stays
    // null. The call below shows that an object may link to itself.
    UI().SetUIObjectRight(id, 1, 0);
    UI().SetUIObjectUp(id, 0, 0);
    UIObject* o = UI().GetUIObject(id, 0);
    EXPECT_EQ(o->GetLink(UIObject::LINK_DOWN), UI().GetUIObject(id, 1));
    EXPECT_EQ(o->GetLink(UIObject::LINK_LEFT), UI().GetUIObject(id, 2));
    EXPECT_EQ(o->GetLink(UIObject::LINK_RIGHT), nullptr);
    EXPECT_EQ(o->GetLink(UIObject::LINK_UP), o);
    EXPECT_EQ(UI().GetUIObject(id, 1)->GetLink(UIObject::LINK_RIGHT), o);
}

TEST_F(UISystemTest, TheScriptModuleReachesEveryOperation)
{
    AddScreen("A.xml", "<S><O><Name>Play</Name><Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted></O></S>");
    // The block stops at the first statement that raises and RunMain then returns false, so
    // success means that every call was accepted. Set-top replaces the pushed screen 1 by 0 and
    // the pop removes that, which leaves the stack empty.
    ASSERT_TRUE(RunMain("import UI\n"
                        "r = [UI.AddInterface('A.xml'), UI.GetInterfaceID('A.xml'), UI.GetInterfaceID('nope'),\n"
                        "     UI.GetUIObjectID(0, 'Play'), UI.GetUIObjectID(0, 'nope')]\n"
                        "UI.SetUIObjectSelected(0, 0, True)\n"
                        "r.append(UI.GetUIObjectSelected(0, 0))\n"
                        "UI.SetUIObjectForceSelected(0, 0, True)\n"
                        "UI.SetUIObjectPosition(0, 0, 0.5, 0.25)\n"
                        "UI.SetUIObjectDown(0, 0, 1); UI.SetUIObjectLeft(0, 0, 1)\n"
                        "UI.SetUIObjectRight(0, 0, 1); UI.SetUIObjectUp(0, 0, 1)\n"
                        "UI.UseObjectEffect('FadeIn', 0, 0, 0.0, 1.0)\n"
                        "UI.UseInterfaceEffect('Pulse', 1, 0.0, 1.0)\n"
                        "UI.ClearObjectEffects(0, 0); UI.ClearInterfaceEffects(1)\n"
                        "UI.PushTopInterface(1); UI.SetTopInterface(0); UI.PopTopInterface()\n"));
    EXPECT_EQ(Main("r"), "[1, 0, -1, 0, -1, True]");
    auto& sprite = *static_cast<UISpriteObject*>(UI().GetUIObject(0, 0));
    EXPECT_TRUE(sprite.IsForceSelected());
    EXPECT_EQ(sprite.GetQuad().position.x, 0.5f);
    EXPECT_EQ(sprite.GetLink(UIObject::LINK_UP), UI().GetUIObject(0, 1));
    EXPECT_TRUE(UI().GetStack().empty());
    LogCapture capture;
    // A call without its argument logs one line and returns None. Had it raised instead, Main
    // would give its raised marker.
    EXPECT_EQ(Main("UI.GetInterfaceID()"), "None");
    EXPECT_EQ(capture.Lines().size(), 1u) << capture.Text();
}

} // namespace
