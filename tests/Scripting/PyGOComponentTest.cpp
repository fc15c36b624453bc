/*
 * Drives a GameObject component whose behaviour is written in Python, and compares what the script
 * saw with what reached the log and stderr. Settings go from an XML file into an archetype
 * component, the archetype is cloned onto a GameObject, and the object's Initialize,
 * PostInitialize, Update and Uninitialize calls reach the script through the clone. The fixture
 * writes Thing.py before it starts the PythonSystem, because scripts are imported at startup. The
 * script keeps its own list of events, which the tests read back through the host to check the
 * order and arguments of the calls.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Scripting/PyGOComponent.h"

#include "Core/XMLReader.h"
#include "Objects/GameObject.h"
#include "Scripting/PythonSystem.h"
#include "Scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Calls are recorded in a module-level list, so one repr shows their order and arguments. The
// method names must match the ones the component looks up, Unintiailize included: the lifecycle
// test expects that spelling to be called.
const char* const OBJECT_SCRIPT = "events = []\n"
                                  "class Thing:\n"
                                  "    def __init__(self, id):\n"
                                  "        self.id = id\n"
                                  "    def Initialize(self):\n"
                                  "        events.append(('Initialize', self.id))\n"
                                  "    def PostInitialize(self):\n"
                                  "        events.append('PostInitialize')\n"
                                  "    def Update(self, dt):\n"
                                  "        events.append(('Update', dt))\n"
                                  "    def Unintiailize(self):\n"
                                  "        events.append('Unintiailize')\n"
                                  "def Create(id):\n"
                                  "    events.append(('Create', id))\n"
                                  "    return Thing(id)\n"
                                  "def CreateNone(id):\n"
                                  "    return None\n"
                                  "def CreateRaising(id):\n"
                                  "    raise LookupError('no thing today')\n"
                                  "def Events():\n"
                                  "    return events\n";

/// The "PythonObject" element's component as an archetype holds it: read from a file.
std::unique_ptr<PyGOComponent> ReadComponent(const ScriptFolder& folder, const std::string& settings)
{
    // The missing-setting errors quote this path, so the expected log lines below depend on it.
    const std::string path = "Assets/GameObjects/Thing.xml";
    folder.Scratch().Write(path, "<Object><Name>Thing</Name><PythonObject>" + settings + "</PythonObject></Object>");
    XMLReader reader(path.c_str());
    auto component = std::make_unique<PyGOComponent>();
    // Serialize reads from the element the reader stands on, so this step has to come first. It is
    // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(reader.GoToChild("PythonObject"));
    component->Serialize(reader);
    return component;
}

// Writes both settings; rows that leave one out spell their XML by hand.
std::string Settings(const char* script, const char* function)
{
    return std::string("<Script>") + script + "</Script><CreationFunction>" + function + "</CreationFunction>";
}

// Borrows the object and releases only the repr text made here. The UTF-8 buffer belongs to that
// text, so it is copied into the returned string before the reference goes.
std::string Repr(PyObject* object)
{
    PyObjectRef text(PyObject_Repr(object));
    return text ? PyUnicode_AsUTF8(text.Get()) : "<no repr>";
}

std::string Events(PythonSystem& host)
{
    Containers::Any events = host.CallFunction<PyObject*>("Thing.py", "Events");
    // An empty result means the call gave nothing to cast, so this check must come before
    // any_cast.
    if (events.Empty())
        return "<empty>";
    // The call hands over a reference to the list, and this holder releases it on return.
    PyObjectRef list(Containers::any_cast<PyObject*>(events));
    return Repr(list.Get());
}

class PyGOComponentTest : public ::testing::Test
{
protected:
    // The script has to be on disk before Initialize imports the folder. If the host does not
    // start, the fatal ASSERT keeps the test body from running. The id 7 is the value later seen
    // in ('Create', 7).
    void SetUp() override
    {
        folder_.Script("Thing.py", OBJECT_SCRIPT);
        host_ = std::make_unique<PythonSystem>();
        host_->Initialize();
        ASSERT_TRUE(host_->IsRunning());
        object_.SetId(7);
        object_.SetName("Thing");
    }

    /// Puts a clone of the archetype component on the object, as object creation does.
    PyGOComponent* Attach(const PyGOComponent& archetype)
    {
        auto* clone = static_cast<PyGOComponent*>(const_cast<PyGOComponent&>(archetype).Clone(&object_));
        object_.AddComponent(clone);
        return clone;
    }

    // Members are destroyed in reverse order: the object and its component go while the
    // interpreter still runs, then the host, then the stderr capture and the folder. Moving
    // object_ above host_ would change that.
    ScriptFolder folder_;
    DescriptorCapture err_{2};
    std::unique_ptr<PythonSystem> host_;
    GameObject object_;
};

} // namespace

// A missing setting is reported while the component is read and stays empty; the other setting is
// still taken. With neither present, two lines are logged, the script's first.
TEST_F(PyGOComponentTest, SettingsComeFromTheArchetypeAndMissingOnesAreNamed)
{
    struct Row
    {
        const char* name;
        std::string settings;
        const char* script;
        const char* function;
        // The whole log in order; an empty list means nothing may be logged.
        std::vector<std::string> lines;
    };
    const std::string missingScript =
        "ERROR: PythonObject component in Assets/GameObjects/Thing.xml is missing <Script>.";
    const std::string missingFunction =
        "ERROR: PythonObject component in Assets/GameObjects/Thing.xml is missing <CreationFunction>.";
    const std::vector<Row> rows = {
        {"both", Settings("Thing.py", "Create"), "Thing.py", "Create", {}},
        {"no script", "<CreationFunction>Create</CreationFunction>", "", "Create", {missingScript}},
        {"no creation function", "<Script>Thing.py</Script>", "Thing.py", "", {missingFunction}},
        {"neither", "", "", "", {missingScript, missingFunction}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Must exist before the read, since that is when the errors are logged.
        LogCapture log;
        std::unique_ptr<PyGOComponent> archetype = ReadComponent(folder_, row.settings);
        EXPECT_EQ(log.Lines(), row.lines);
        EXPECT_STREQ(SafeCStr(archetype->GetScript()), row.script);
        EXPECT_STREQ(SafeCStr(archetype->GetCreationFunction()), row.function);
        // Reading settings runs no Python; the script object appears only when a clone on an
        // object is initialized.
        EXPECT_EQ(archetype->GetScriptObject(), nullptr);
    }
}

TEST_F(PyGOComponentTest, TheScriptObjectFollowsTheComponentsLifecycle)
{
    std::unique_ptr<PyGOComponent> archetype = ReadComponent(folder_, Settings("Thing.py", "Create"));
    PyGOComponent* component = Attach(*archetype);
    EXPECT_EQ(component->GetScriptObject(), nullptr) << "a clone makes its own script object";
    EXPECT_STREQ(SafeCStr(component->GetScript()), "Thing.py");

    object_.Initialize();
    object_.PostInitialize();
    object_.Update(0.5);
    object_.Uninitialize();
    // Initialize on the object makes two script calls: the creation function with the object's id,
    // then Initialize on what it returned. The first 7 is therefore the argument and the second
    // comes from self.id.
    EXPECT_EQ(Events(*host_), "[('Create', 7), ('Initialize', 7), 'PostInitialize', ('Update', 0.5), 'Unintiailize']");
    // Uninitialize tells the script but does not drop the script object, so its attributes can
    // still be read.
    ASSERT_NE(component->GetScriptObject(), nullptr);
    PyObjectRef id(PyObject_GetAttrString(component->GetScriptObject(), "id"));
    EXPECT_EQ(Repr(id.Get()), "7");
    EXPECT_EQ(archetype->GetScriptObject(), nullptr);
    EXPECT_EQ(err_.Text(), "");
}

// An unknown script, an unknown function and a raising function all end in the same log message
// and a null script object. Only the raising one also prints a traceback.
TEST_F(PyGOComponentTest, AFailedCreationLeavesTheObjectWithoutScriptBehaviour)
{
    struct Row
    {
        const char* name;
        std::string settings;
        const char* message;
        const char* traceback; // null: nothing from the interpreter
    };
    const std::vector<Row> rows = {
        {"script not imported", Settings("Nope.py", "Create"),
         "ERROR: Attempt to call a Python Object Creation function that does not exist. Nope.py: Create", nullptr},
        {"no such function", Settings("Thing.py", "Make"),
         "ERROR: Attempt to call a Python Object Creation function that does not exist. Thing.py: Make", nullptr},
        {"creation raises", Settings("Thing.py", "CreateRaising"),
         "ERROR: Attempt to call a Python Object Creation function that does not exist. Thing.py: CreateRaising",
         "LookupError: no thing today"},
        {"settings missing", "",
         "ERROR: Attempt to call a Python Object Creation function that does not exist. : ", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<PyGOComponent> archetype = ReadComponent(folder_, row.settings);
        GameObject object;
        object.SetId(3);
        auto* component = static_cast<PyGOComponent*>(archetype->Clone(&object));
        object.AddComponent(component);
        // The capture keeps growing from row to row, so the text past this length is what the
        // current row printed.
        const std::string before = err_.Text();
        // Started after ReadComponent, so the errors about missing settings in the last row are
        // not counted here.
        LogCapture log;
        object.Initialize();
        EXPECT_EQ(log.Lines(), std::vector<std::string>{row.message});
        EXPECT_EQ(component->GetScriptObject(), nullptr);
        // From here the log must stay empty: without a script object the later calls are skipped
        // quietly, not reported again.
        log.Reset();
        object.PostInitialize();
        object.Update(0.1);
        object.Uninitialize();
        EXPECT_EQ(log.Text(), "");
        const std::string printed = err_.Text().substr(before.size());
        if (row.traceback == nullptr)
        {
            EXPECT_EQ(printed, "");
        }
        else
        {
            // The first and last positions agree when the word occurs once, and also when it is
            // absent; the next check rules out the second case.
            EXPECT_EQ(printed.find("Traceback"), printed.rfind("Traceback")) << "one traceback only:\n" << printed;
            EXPECT_NE(printed.find(row.traceback), std::string::npos) << printed;
        }
    }
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

// None is a real object, so creation counts as successful and each lifecycle call is tried on it.
// The resulting attribute errors go to stderr, not to the log.
TEST_F(PyGOComponentTest, NoneAsTheScriptObjectFailsAtEveryCall)
{
    std::unique_ptr<PyGOComponent> archetype = ReadComponent(folder_, Settings("Thing.py", "CreateNone"));
    PyGOComponent* component = Attach(*archetype);
    LogCapture log;
    object_.Initialize();
    EXPECT_EQ(component->GetScriptObject(), Py_None);
    object_.PostInitialize();
    object_.Update(0.1);
    object_.Update(0.1);
    object_.Uninitialize();
    EXPECT_EQ(log.Text(), "") << "not a creation failure";
    for (const char* method : {"Initialize", "PostInitialize", "Unintiailize"})
    {
        const std::string text = std::string("'NoneType' object has no attribute '") + method + "'";
        EXPECT_NE(err_.Text().find(text), std::string::npos) << method;
    }
    const std::string update = "'NoneType' object has no attribute 'Update'";
    // Two different positions prove at least two occurrences, one for each of the two Update
    // calls.
    EXPECT_NE(err_.Text().find(update), err_.Text().rfind(update)) << "a traceback at each frame";
}

TEST_F(PyGOComponentTest, AnObjectThatOutlivesTheInterpreterLetsGoQuietly)
{
    std::unique_ptr<PyGOComponent> archetype = ReadComponent(folder_, Settings("Thing.py", "Create"));
    // Held on the heap, apart from the fixture's object, so that it can be deleted after the host.
    auto survivor = std::make_unique<GameObject>();
    survivor->SetId(1);
    survivor->AddComponent(archetype->Clone(survivor.get()));
    survivor->Initialize();
    ASSERT_NE(survivor->GetComponent<PyGOComponent>()->GetScriptObject(), nullptr);

    // Ends the interpreter while the component still has its script object. From here that object
    // must not be called or have its reference count changed.
    host_.reset();
    ASSERT_FALSE(Py_IsInitialized());
    // Calls after the host has gone do nothing; deleting the object drops nothing into Python.
    survivor->Update(0.1);
    survivor->Uninitialize();
    survivor.reset();
}
