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

// Runs one row's code in a fresh namespace; its Make builds the script objects, its Change alters
// what "Update" names, and the log shows which Update ran, frames separated by '|'.
const char* const SWAP_SCRIPT = "log = []\n"
                                "space = {}\n"
                                "PRELUDE = '''\n"
                                "class Quiet:\n"
                                "    __slots__ = ()\n"
                                "    def Initialize(self): pass\n"
                                "    def PostInitialize(self): pass\n"
                                "    def Unintiailize(self): pass\n"
                                "def old(self, dt): log.append(f'old{self.id}')\n"
                                "def new(self, dt): log.append(f'new{self.id}')\n"
                                "made = []\n"
                                "def Make(id):\n"
                                "    obj = Thing()\n"
                                "    obj.id = id\n"
                                "    made.append(obj)\n"
                                "    return obj\n"
                                "'''\n"
                                "def Define(source):\n"
                                "    space.clear()\n"
                                "    space['log'] = log\n"
                                "    del log[:]\n"
                                "    exec(PRELUDE + source, space)\n"
                                "    return 1\n"
                                "def Create(id):\n"
                                "    return space['Make'](id)\n"
                                "def Change():\n"
                                "    space['Change']()\n"
                                "def Mark():\n"
                                "    log.append('|')\n"
                                "def Log():\n"
                                "    return ' '.join(log)\n";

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
    void SetUp() override
    {
        folder_.Script("Thing.py", OBJECT_SCRIPT);
        folder_.Script("Swap.py", SWAP_SCRIPT);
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

// Whatever "Update" names at the moment of the call is what runs: a change made between two calls,
// or by the previous object's Update in the same frame, is seen at the next call. Each row runs with
// the method cache reading the interpreter's instance layout and with the plain lookup other
// interpreters get.
TEST_F(PyGOComponentTest, AReplacedUpdateIsSeenAtTheNextCall)
{
    struct Row
    {
        const char* name;
        const char* source; // defines Thing (and what Change needs) and Change()
        const char* log;    // three frames of objects 1 and 2, the change after the first
        int attributeErrors;
    };
    const std::vector<Row> rows = {
        {"on the class",
         "class Thing(Quiet): Update = old\n"
         "def Change(): Thing.Update = new\n",
         "old1 old2 | new1 new2 | new1 new2 |", 0},
        {"on the instance",
         "class Thing(Quiet): Update = old\n"
         "def Change(): made[0].Update = lambda dt: log.append('own1')\n",
         "old1 old2 | own1 old2 | own1 old2 |", 0},
        {"in the instance dict",
         "class Thing(Quiet): Update = old\n"
         "def Change(): made[1].__dict__['Update'] = lambda dt: log.append('own2')\n",
         "old1 old2 | old1 own2 | old1 own2 |", 0},
        {"the instance's own one removed",
         "class Thing(Quiet): Update = old\n"
         "def Own(id):\n"
         "    obj = Made(id)\n"
         "    obj.Update = lambda dt: log.append(f'own{id}')\n"
         "    return obj\n"
         "Made, Make = Make, Own\n"
         "def Change(): del made[0].Update\n",
         "own1 own2 | old1 own2 | old1 own2 |", 0},
        {"on a base class",
         "class Base(Quiet): Update = old\n"
         "class Thing(Base): pass\n"
         "def Change(): Base.Update = new\n",
         "old1 old2 | new1 new2 | new1 new2 |", 0},
        {"removed from the class, the base's seen",
         "class Base(Quiet): Update = old\n"
         "class Thing(Base): Update = new\n"
         "def Change(): del Thing.Update\n",
         "new1 new2 | old1 old2 | old1 old2 |", 0},
        {"the bases replaced",
         "class Base(Quiet): Update = old\n"
         "class Other(Quiet): Update = new\n"
         "class Thing(Base): pass\n"
         "def Change(): Thing.__bases__ = (Other,)\n",
         "old1 old2 | new1 new2 | new1 new2 |", 0},
        {"the instance's class swapped",
         "class Thing(Quiet): Update = old\n"
         "class Other(Quiet): Update = new\n"
         "def Change(): made[0].__class__ = Other\n",
         "old1 old2 | new1 old2 | new1 old2 |", 0},
        {"a staticmethod",
         "class Thing(Quiet): Update = old\n"
         "def Change(): Thing.Update = staticmethod(lambda dt: log.append('static'))\n",
         "old1 old2 | static static | static static |", 0},
        {"a classmethod",
         "class Thing(Quiet): Update = old\n"
         "def Change(): Thing.Update = classmethod(lambda cls, dt: log.append(cls.__name__))\n",
         "old1 old2 | Thing Thing | Thing Thing |", 0},
        {"a property",
         "class Thing(Quiet): Update = old\n"
         "def Change(): Thing.Update = property(lambda self: lambda dt: log.append(f'got{self.id}'))\n",
         "old1 old2 | got1 got2 | got1 got2 |", 0},
        {"a callable that is no descriptor",
         "class Thing(Quiet): Update = old\n"
         "class Call:\n"
         "    def __call__(self, dt): log.append('called')\n"
         "def Change(): Thing.Update = Call()\n",
         "old1 old2 | called called | called called |", 0},
        {"an attribute hook",
         "class Thing(Quiet): Update = old\n"
         "def hook(self, name):\n"
         "    if name == 'Update': return lambda dt: log.append('hooked')\n"
         "    return object.__getattribute__(self, name)\n"
         "def Change(): Thing.__getattribute__ = hook\n",
         "old1 old2 | hooked hooked | hooked hooked |", 0},
        {"slots, on the class",
         "class Thing(Quiet):\n"
         "    __slots__ = ('id',)\n"
         "    Update = old\n"
         "def Change(): Thing.Update = new\n",
         "old1 old2 | new1 new2 | new1 new2 |", 0},
        {"missing, then added",
         "class Thing(Quiet): pass\n"
         "def Change(): Thing.Update = new\n",
         "| new1 new2 | new1 new2 |", 2},
        {"removed, then missing",
         "class Thing(Quiet): Update = old\n"
         "def Change(): del Thing.Update\n",
         "old1 old2 | | |", 4},
        {"replaced by the previous object's Update",
         "class Thing(Quiet):\n"
         "    def Update(self, dt):\n"
         "        log.append(f'old{self.id}')\n"
         "        Thing.Update = new\n"
         "def Change(): pass\n",
         "old1 new2 | new1 new2 | new1 new2 |", 0},
    };
    for (const bool layoutKnown : {true, false})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (layoutKnown ? "" : ", plain lookup"));
            host_->SetInstanceLayoutKnown(layoutKnown);
            ASSERT_FALSE(host_->CallFunction<int>("Swap.py", "Define", row.source).Empty());
            std::unique_ptr<PyGOComponent> archetype = ReadComponent(folder_, Settings("Swap.py", "Create"));
            GameObject objects[2];
            for (int i = 0; i < 2; ++i)
            {
                objects[i].SetId(i + 1);
                objects[i].AddComponent(archetype->Clone(&objects[i]));
                objects[i].Initialize();
                ASSERT_NE(objects[i].GetComponent<PyGOComponent>()->GetScriptObject(), nullptr);
            }
            const std::string before = err_.Text();
            for (int frame = 0; frame < 3; ++frame)
            {
                if (frame == 1)
                    host_->CallFunction("Swap.py", "Change");
                for (GameObject& object : objects)
                    object.Update(0.25);
                host_->CallFunction("Swap.py", "Mark");
            }
            Containers::Any log = host_->CallFunction<PyObject*>("Swap.py", "Log");
            ASSERT_FALSE(log.Empty());
            PyObjectRef text(Containers::any_cast<PyObject*>(log));
            EXPECT_STREQ(PyUnicode_AsUTF8(text.Get()), row.log);
            const std::string printed = err_.Text().substr(before.size());
            int errors = 0;
            for (std::size_t at = printed.find("AttributeError"); at != std::string::npos;
                 at = printed.find("AttributeError", at + 1))
                ++errors;
            EXPECT_EQ(errors, row.attributeErrors) << printed;
            for (GameObject& object : objects)
                object.Uninitialize();
        }
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}
