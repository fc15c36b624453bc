#include "Objects/ObjectFactory.h"

#include "Core/XMLReader.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTemplate.h"
#include "Objects/ObjectTestSupport.h"
#include "Support/LogCapture.h"

#include <tuple>

namespace
{
/// A factory over a scratch archetype folder, with a probe prototype registered as "Probe".
class ObjectFactoryTest : public EngineTest
{
protected:
    ObjectFactoryTest()
        : folder_(scratch_.MakeFolder("GameObjects") + "/"),
          manager_(std::make_unique<ObjectManager>(folder_.c_str())),
          factory_(manager_->GetFactory())
    {
        prototype_ = new ProbeComponent("probe", &log_);
        factory_.RegisterComponent("Probe", prototype_);
    }

    void WriteArchetype(const std::string& entry, const std::string& text) { scratch_.Write("GameObjects/" + entry, text); }
    std::string PathOf(const std::string& entry) const { return folder_ + entry; }
    /// The live object with that id, which must exist.
    GameObject& Object(int id)
    {
        GameObject* object = manager_->FindObject(id);
        EXPECT_NE(object, nullptr) << id;
        return *object;
    }

    /// A plain registered object, so that ids under test are not 0.
    int SpawnBlocker()
    {
        auto* object = new GameObject();
        manager_->AddObject(object);
        return object->GetId();
    }

    std::string folder_;
    EventLog log_;
    std::unique_ptr<ObjectManager> manager_;
    ObjectFactory& factory_;
    ProbeComponent* prototype_ = nullptr;
};

} // namespace

// Faulty archetype files: each gives exactly its line (or none) and loading goes on; a file that
// is read at all is still entered under its key, as an empty archetype when nothing usable is in it.
TEST_F(ObjectFactoryTest, FaultyFilesGiveTheirLineAndLoadingGoesOn)
{
    struct Row
    {
        const char* entry;
        std::string content;
        const char* key;
        std::vector<std::string> lines; // "@" stands for the file's path
        const char* name;
        std::size_t components;
    };
    const Row rows[] = {
        {"Wrong.xml", "<Thing><Name>W</Name></Thing>", "Wrong", {"ERROR: @ is not a GameObject definition file."}, "", 0},
        {"Lower.xml", "<object><Name>L</Name></object>", "Lower", {"ERROR: @ is not a GameObject definition file."}, "", 0},
        {"NoName.xml", "<Object><Probe/></Object>", "NoName", {"ERROR: @ does not have a <Name> tag."}, "", 0},
        {"Broken.xml", "<Object><Name>B</Na", "Broken", {"ERROR: Could Not Open File: @"}, "", 0},
        {"Empty.xml", "", "Empty", {"ERROR: Could Not Open File: @"}, "", 0},
        {"Garbage.xml", std::string("\x01\xff\x00<\x7f>", 6), "Garbage", {"ERROR: Could Not Open File: @"}, "", 0},
        {"Unknown.xml", "<Object><Name>U</Name><Bogus/><Probe><Setting>3</Setting></Probe></Object>", "Unknown",
         {"ERROR: Bogus is not a valid GameObject component type."}, "U", 1},
        {"Early.xml", "<Object><Probe/><Name>E</Name><Name>Again</Name><Probe/></Object>", "Early",
         {"ERROR: Name is not a valid GameObject component type."}, "E", 1},
        {"NoText.xml", "<Object><Name/></Object>", "NoText", {}, "", 0},
        {"Dotless", "<Object><Name>D</Name></Object>", "Dotless", {}, "D", 0},
        {"Commented.xml", "<Object><!-- c --><Name>C</Name>text<Probe/><!-- d --></Object>", "Commented", {}, "C", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.entry);
        std::filesystem::remove_all(folder_);
        scratch_.MakeFolder("GameObjects");
        WriteArchetype(row.entry, row.content);
        ObjectFactory factory(folder_.c_str());
        factory.RegisterComponent("Probe", new ProbeComponent("p", nullptr));
        LogCapture capture;
        factory.LoadTemplates();

        std::vector<std::string> expected;
        for (std::string line : row.lines)
        {
            if (std::size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, PathOf(row.entry));
            expected.push_back(line);
        }
        EXPECT_EQ(capture.Lines(), expected);
        ObjectTemplate* archetype = factory.FindTemplate(row.key);
        ASSERT_NE(archetype, nullptr);
        EXPECT_STREQ(SafeCStr(archetype->GetName()), row.name);
        EXPECT_EQ(archetype->GetComponentCount(), row.components);
    }
}

// Keys are the entry names up to the first '.'; the first entry under a key (in the sorted
// listing) wins, even an empty archetype; a sub-folder is no archetype and is skipped silently.
TEST_F(ObjectFactoryTest, FirstEntryOfAKeyWinsAndFoldersAreSkipped)
{
    WriteArchetype("Tower.xml", "<Object><Name>from xml</Name></Object>");
    WriteArchetype("Tower.txt", "<Object><Name>from txt</Name></Object>");
    WriteArchetype("Crate.old.xml", "<Thing/>");
    WriteArchetype("Crate.xml", "<Object><Name>Crate</Name></Object>");
    WriteArchetype(".hidden.xml", "<Object><Name>hidden</Name></Object>");
    scratch_.MakeFolder("GameObjects/Wall.d");
    WriteArchetype("Wall.d/Inner.xml", "<Object><Name>inner</Name></Object>");
    LogCapture capture;
    factory_.LoadTemplates();

    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: " + PathOf("Crate.old.xml") + " is not a GameObject definition file."}));
    struct Row
    {
        const char* key;
        const char* name; // null: no archetype under the key
    };
    const Row rows[] = {{"Tower", "from txt"}, {"Crate", ""}, {"", "hidden"}, {"Wall", nullptr}, {"Inner", nullptr}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        ObjectTemplate* archetype = factory_.FindTemplate(row.key);
        if (!row.name)
        {
            EXPECT_EQ(archetype, nullptr);
            continue;
        }
        ASSERT_NE(archetype, nullptr);
        EXPECT_STREQ(SafeCStr(archetype->GetName()), row.name);
    }
}

TEST_F(ObjectFactoryTest, MissingFolderGivesTheListingLineAndNoArchetypes)
{
    ObjectFactory factory((scratch_ / "Nowhere/").c_str());
    LogCapture capture;
    factory.LoadTemplates();
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: Could not find " + (scratch_ / "Nowhere/")}));
    EXPECT_EQ(factory.CreateGameObject("Anything"), -1);
}

TEST_F(ObjectFactoryTest, SecondPrototypeForATypeNameIsDeletedAndTheFirstServes)
{
    EventLog log;
    auto* second = new ProbeComponent("second", &log);
    factory_.RegisterComponent("Probe", second);
    EXPECT_EQ(log, (EventLog{"second.~"}));
    std::unique_ptr<GOComponent> made(factory_.CreateComponent("Probe"));
    ASSERT_NE(dynamic_cast<ProbeComponent*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<ProbeComponent*>(made.get())->Tag(), "probe");
    EXPECT_EQ(made->GetOwner(), nullptr);
    EXPECT_EQ(factory_.CreateComponent("Nothing"), nullptr);
}

TEST_F(ObjectFactoryTest, UnknownKeyGivesMinusOneSilently)
{
    factory_.LoadTemplates();
    LogCapture capture;
    EXPECT_EQ(factory_.CreateGameObject("Ghost"), -1);
    EXPECT_EQ(manager_->GetSlotCount(), 0);
    EXPECT_TRUE(capture.Text().empty());
}

// Creation: registered and named before any component exists; components cloned in file order
// with the object as owner; every Initialize, then every PostInitialize, all inside the call.
TEST_F(ObjectFactoryTest, CreationRegistersNamesClonesThenInitializes)
{
    WriteArchetype("Tower.xml",
                   "<Object><Name>Big Tower</Name>"
                   "<Probe><Setting>1</Setting></Probe><Probe><Setting>2</Setting></Probe></Object>");
    using Seen = std::tuple<int, std::string, float, float, float, int>;
    std::vector<Seen> seen;
    prototype_->onInitialize = [&](ProbeComponent& self) {
        GameObject& owner = *self.GetOwner();
        const Vector3d& p = owner.GetPosition();
        seen.emplace_back(owner.GetId(), SafeCStr(owner.GetName()), p.x, p.y, p.z, self.setting);
        // A script asking for the position here gets the origin.
        EXPECT_EQ(manager_->GetPositionX(owner.GetId()), 0.0f);
    };
    factory_.LoadTemplates();
    ASSERT_EQ(SpawnBlocker(), 0);

    log_.clear();
    const int id = factory_.CreateGameObject("Tower");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(log_, (EventLog{"probe.Initialize", "probe.Initialize", "probe.PostInitialize", "probe.PostInitialize"}));
    EXPECT_EQ(seen, (std::vector<Seen>{{1, "Big Tower", 0, 0, 0, 1}, {1, "Big Tower", 0, 0, 0, 2}}));
    EXPECT_STREQ(manager_->GetName(id), "Big Tower");

    // A second object gets its own components with equal settings.
    const int other = factory_.CreateGameObject("Tower");
    ProbeComponent* mine = Object(id).GetComponent<ProbeComponent>();
    ProbeComponent* theirs = Object(other).GetComponent<ProbeComponent>();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine->GetOwner(), &Object(id));
    EXPECT_EQ(theirs->GetOwner(), &Object(other));
    mine->setting = 99;
    EXPECT_EQ(theirs->setting, 1);
    EXPECT_EQ(Object(factory_.CreateGameObject("Tower")).GetComponent<ProbeComponent>()->setting, 1);
}

// A component's Initialize that destroys every object (a script calling DeleteAllObjects from
// its creation function) destroys the object being made: its walk finishes first, the rest of
// its components are not initialised, and the caller still gets the id it was given.
TEST_F(ObjectFactoryTest, ObjectDestroyedDuringItsOwnCreationIsDeletedAfterwards)
{
    WriteArchetype("Bomb.xml", "<Object><Name>Bomb</Name><Probe><Setting>1</Setting></Probe><Probe/></Object>");
    prototype_->onInitialize = [&](ProbeComponent& self) {
        if (self.setting == 1)
            manager_->DeleteAllObjects();
    };
    factory_.LoadTemplates();
    SpawnBlocker();
    log_.clear();
    const int id = factory_.CreateGameObject("Bomb");
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(manager_->Exists(id));
    EXPECT_EQ(log_, (EventLog{"probe.Initialize", "probe.Uninitialize", "probe.Uninitialize", "probe.~", "probe.~"}));
    // Both ids are free again.
    EXPECT_EQ(SpawnBlocker(), 0);
    EXPECT_EQ(SpawnBlocker(), 1);
}

// GameObject::Serialize reads the name and the position, then applies the archetype of that
// name: its components go after the object's own, and all of them initialise again.
TEST_F(ObjectFactoryTest, SerializedObjectTakesTheArchetypeOfItsName)
{
    WriteArchetype("Crate.xml", "<Object><Name>Crate</Name><Probe><Setting>7</Setting></Probe></Object>");
    factory_.LoadTemplates();
    const std::string saved =
        scratch_.Write("saved.xml", "<Saved><Name>Crate</Name><Position><X>2</X><Z>-1.5</Z></Position></Saved>");

    auto* object = new GameObject();
    object->AddComponent(new ProbeComponent("own", &log_, object));
    object->SetPosition(Vector3d{0, 4, 0});
    XMLReader reader(saved.c_str());
    log_.clear();
    object->Serialize(reader);

    EXPECT_EQ(object->GetId(), 0);
    EXPECT_EQ(manager_->FindObject(0), object);
    EXPECT_STREQ(SafeCStr(object->GetName()), "Crate");
    const Vector3d& p = object->GetPosition();
    EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(2.0f, 4.0f, -1.5f));
    EXPECT_EQ(log_, (EventLog{"own.Initialize", "probe.Initialize", "own.PostInitialize", "probe.PostInitialize"}));
    EXPECT_EQ(object->GetComponentCount(), 2u);
}
