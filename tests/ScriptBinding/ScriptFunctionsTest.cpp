// The Config, Engine, GameObject and GameState script functions, called from Python against a real
// engine with the object manager and the game-state manager.
#include "ScriptBinding/ScriptRegistration.h"

#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Core/MessageDispatcher.h"
#include "Objects/GameObject.h"
#include "Objects/GameStateManager.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Platform/Clock.h"
#include "ScriptHostFixture.h"
#include "Scripting/PyGOComponent.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds a real CoreEngine around the script host, so that a Python call travels through the
// binding into live engine systems. Prepare writes the asset files and sets up the engine before
// the interpreter exists, Stop shuts the engine down while Python still lives, and Finish frees it
// after Python has ended. That order lets objects with script instances release them while the
// interpreter can still run their code.
class ScriptFunctionsTest : public ScriptHostFixture
{
protected:
    void Prepare() override
    {
        // Points the user data folder into the scratch folder, where Config.Save is later expected
        // to leave config.xml.
        environment_.Set("XDG_DATA_HOME", (Scratch() / "data").c_str());
        Scratch().Write("Assets/GameObjects/Plain.xml", "<Object><Name>Plain</Name></Object>\n");
        // The element name PythonObject selects the component registered below, and
        // CreationFunction names the function in Thing.py that makes the instance.
        Scratch().Write("Assets/GameObjects/Scripted.xml",
                        "<Object><Name>Scripted</Name><PythonObject><Script>Thing.py</Script>"
                        "<CreationFunction>Create</CreationFunction></PythonObject></Object>\n");
        Scratch().Write("Assets/Python/Thing.py", "class Thing:\n"
                                                  "    def __init__(self, id): self.id = id\n"
                                                  "    def Initialize(self): pass\n"
                                                  "    def PostInitialize(self): pass\n"
                                                  "    def Update(self, dt): pass\n"
                                                  "    def Unintiailize(self): pass\n"
                                                  "def Create(id):\n"
                                                  "    return Thing(id)\n");
        // Records its callbacks in a module-level list, which a test reads back to see which ones
        // ran and in what order.
        Scratch().Write("Assets/Python/State.py", "calls = []\n"
                                                  "def Load(): calls.append('Load')\n"
                                                  "def Initialize(): calls.append('Initialize')\n");
        engine_ = std::make_unique<CoreEngine>();
        engine_->GetConfig().AddDataAsInt("Game", "Lives", 3);
        auto* objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("PythonObject", new PyGOComponent());
        engine_->AddSystem(objects);
        engine_->AddSystem(new GameStateManager());
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import Config, Engine, GameObject, GameState"));
    }

    // Objects and states still reach their scripts while they are torn down.
    void Stop() override { engine_->Shutdown(); }
    // Done here and not left to the destructor, so the engine is gone before the base fixture
    // returns to the previous folder.
    void Finish() override { engine_.reset(); }

    CoreEngine& Engine() { return *engine_; }

private:
    ScopedEnvironment environment_;
    std::unique_ptr<CoreEngine> engine_;
};

TEST_F(ScriptFunctionsTest, ConfigReadsAndWritesTheSettings)
{
    LogCapture capture;
    EXPECT_EQ(Repr("Config.GetDataAsInt('Game', 'Lives')"), "3");
    // 7.8 goes to an integer parameter and is truncated, so 7 is stored. The calls after it write
    // text, a bool and a float under the same key, each replacing the value before.
    EXPECT_EQ(Repr("Config.SetDataAsInt('Game', 'Lives', 7.8)"), "None");
    EXPECT_EQ(Engine().GetConfig().GetDataAsInt("Game", "Lives"), 7);
    EXPECT_EQ(Repr("Config.SetDataAsCString('Game', 'Lives', 'many')"), "None");
    EXPECT_EQ(Repr("Config.GetDataAsCString('Game', 'Lives')"), "'many'");
    EXPECT_EQ(Repr("Config.SetDataAsBool('Game', 'Lives', 1)"), "None");
    EXPECT_EQ(Repr("Config.GetDataAsBool('Game', 'Lives')"), "True");
    EXPECT_EQ(Repr("Config.SetDataAsFloat('Game', 'Lives', 0.75)"), "None");
    EXPECT_EQ(Repr("Config.GetDataAsFloat('Game', 'Lives')"), "0.75");
    EXPECT_EQ(capture.Text(), "");

    // A missing key gives None after the settings file's own line; a short call only the binding's line.
    EXPECT_EQ(Repr("Config.GetDataAsCString('Game', 'Nope')"), "None");
    EXPECT_EQ(Repr("Config.GetDataAsInt('Game')"), "None");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Could not find \"Nope\" in \"Game\"",
                                                         "ERROR: Config.GetDataAsInt takes 2 parameters"}));

    EXPECT_EQ(Repr("Config.Save()"), "None");
    EXPECT_TRUE(std::filesystem::exists(Scratch() / "data/Quillfen/config.xml"));
}

TEST_F(ScriptFunctionsTest, EngineGivesUnsignedTimesAsSignedIntegersAndKeepsThePausedFlag)
{
    uint32_t now = 2147483648u;
    // The lambda reads the local variable by reference, so changing it moves the engine's clock
    // without another SetTimeSource call.
    const TimeSource previous = SetTimeSource([&now] { return now; });
    EXPECT_EQ(Repr("Engine.GetTime()"), "-2147483648");
    now = 0xffffffffu;
    EXPECT_EQ(Repr("Engine.GetTime()"), "-1");
    now = 1234;
    EXPECT_EQ(Repr("Engine.GetTime()"), "1234");
    // Put back before the local variable goes out of scope, since the lambda refers to it.
    SetTimeSource(previous);

    EXPECT_EQ(Repr("Engine.GetSystemTime('ObjectManager'), Engine.GetSystemTime('class ObjectManager')"), "(-1, -1)");
    EXPECT_EQ(Repr("Engine.IsPaused()"), "False");
    EXPECT_EQ(Repr("Engine.Pause(2)"), "None");
    EXPECT_TRUE(Engine().IsPaused());
    EXPECT_EQ(Repr("Engine.IsPaused()"), "True");
    LogCapture capture;
    EXPECT_EQ(Repr("Engine.Pause()"), "None");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"ERROR: Engine.Pause takes 1 parameters"});
}

TEST_F(ScriptFunctionsTest, ObjectsAreCreatedAndFoundByTheirIds)
{
    LogCapture capture;
    // The two calls fail in different ways: CreateGameObject, which returns an id, gives -1, and
    // CreateGameObjectPy, which returns a script object, gives None.
    EXPECT_EQ(Repr("GameObject.CreateGameObject('Nope'), GameObject.CreateGameObjectPy('Nope')"), "(-1, None)");
    // The first object gets id 0, so the two failed calls used up no id; the ids 1 and 2 below
    // continue the same count.
    EXPECT_EQ(Repr("GameObject.CreateGameObject('Plain')"), "0");
    // Made all the same, with no script object to hand back.
    EXPECT_EQ(Repr("GameObject.CreateGameObjectPy('Plain'), GameObject.Exists(1)"), "(None, True)");
    ASSERT_TRUE(Run("thing = GameObject.CreateGameObjectPy('Scripted')"));
    EXPECT_EQ(Repr("type(thing).__name__, thing.id"), "('Thing', 2)");
    EXPECT_EQ(Repr("GameObject.GetPyObject(2) is thing"), "True");
    // Id 0 exists but has no script, while -1, 3 and 99 name no object; the caller gets None in
    // each case and cannot tell them apart.
    EXPECT_EQ(Repr("[GameObject.GetPyObject(i) for i in (0, -1, 3, 99)]"), "[None, None, None, None]");
    EXPECT_EQ(Repr("GameObject.GetName(2), GameObject.GetName(3), GameObject.GetName(-1)"), "('Scripted', None, None)");
    EXPECT_EQ(Repr("GameObject.Exists(-1), GameObject.Exists(3)"), "(False, False)");
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(ScriptFunctionsTest, ObjectTransformsGoThroughTheObjectManager)
{
    ASSERT_TRUE(Run("id = GameObject.CreateGameObject('Plain')\n"
                    "GameObject.SetPosition(id, 1, 2, 3)\n"
                    "GameObject.SetPositionX(id, 5)\n"
                    "GameObject.SetRotation(id, 0.5, 0.25, 0.125)\n"
                    "GameObject.SetScale(id, 2, 3, 4)\n"));
    EXPECT_EQ(Repr("GameObject.GetPositionX(id), GameObject.GetPositionY(id), GameObject.GetPositionZ(id)"),
              "(5.0, 2.0, 3.0)");
    EXPECT_EQ(Repr("GameObject.GetRotationX(id), GameObject.GetRotationY(id), GameObject.GetRotationZ(id)"),
              "(0.5, 0.25, 0.125)");
    EXPECT_EQ(Repr("GameObject.GetScaleX(id), GameObject.GetScaleY(id), GameObject.GetScaleZ(id)"), "(2.0, 3.0, 4.0)");
    const GameObject* object = g_ObjectManager->FindObject(0);
    ASSERT_NE(object, nullptr);
    // Each axis keeps its own previous value: x was set to 1 and then to 5, so its previous value
    // is 1, while y was set once, from 0 to 2, and SetPositionX left it alone, so its previous
    // value is 0.
    EXPECT_EQ(object->GetPreviousPosition().x, 1.0f);
    EXPECT_EQ(object->GetPreviousPosition().y, 0.0f);

    // Deletion waits for the end of the frame.
    EXPECT_EQ(Repr("GameObject.DeleteGameObject(id), GameObject.GetPositionX(id)"), "(None, 5.0)");
    // Delivering the posted messages carries out the deletion; until then the object could still
    // be read.
    Engine().GetDispatcher().DeliverPosted();
    // A getter for an object that no longer exists gives 0.0, so a script has to ask Exists to
    // tell it from a real zero.
    EXPECT_EQ(Repr("GameObject.Exists(id), GameObject.GetPositionX(id)"), "(False, 0.0)");

    LogCapture capture;
    EXPECT_EQ(Repr("GameObject.SetPosition(0, 1)"), "None");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"ERROR: GameObject.SetPosition takes 4 parameters"});
    ASSERT_TRUE(Run("GameObject.CreateGameObject('Plain')\nGameObject.DeleteAllObjects()"));
    EXPECT_EQ(g_ObjectManager->FindObject(0), nullptr);
}

TEST_F(ScriptFunctionsTest, StateCreatedFromAScriptCanBeChosenAtOnce)
{
    EXPECT_EQ(Repr("GameState.GetCurrentState()"), "None");
    // The name is built at run time: the manager must keep its own copy past the frame.
    ASSERT_TRUE(Run("GameState.CreatePyState('State.py', 'Me' + 'nu')\nGameState.SetState('Menu')"));
    // Ends the script frame, which releases the temporary copies of the string arguments before
    // the manager uses the name.
    Host().Update(0.0);
    g_GameStateManager->Update(0.0);
    EXPECT_EQ(Repr("GameState.GetCurrentState()"), "'Menu'");
    // The fromlist argument makes __import__ return the State module itself; without it the result
    // would be the top package, Assets.
    EXPECT_EQ(Repr("__import__('Assets.Python.State', fromlist=['calls']).calls"), "['Load', 'Initialize']");
}

} // namespace
