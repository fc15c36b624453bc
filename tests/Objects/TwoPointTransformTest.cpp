#include "Objects/TwoPointTransform.h"

#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTestSupport.h"
#include "Support/RegisteredFunction.h"

#include <string>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float, float, float)> TwoPointTransformSetPoint0{"TwoPointTransform", "SetPoint0"};
RegisteredFunction<void (*)(int, float, float, float)> TwoPointTransformSetPoint1{"TwoPointTransform", "SetPoint1"};

/// An object manager over a scratch archetype folder, with the two-point transform registered.
class TwoPointTransformTest : public EngineTest
{
protected:
    // Relies on declaration order: folder_ is built before manager_, which is given its
    // characters, and is destroyed after it. The folder path needs its trailing slash.
    TwoPointTransformTest()
        : folder_(scratch_.MakeFolder("GameObjects") + "/"), manager_(std::make_unique<ObjectManager>(folder_.c_str()))
    {
        manager_->GetFactory().RegisterComponent("TwoPointTransform", new TwoPointTransform());
    }

    /// The archetype "Segment" made of the given component elements; returns a new object's id.
    int Create(const std::string& components)
    {
        scratch_.Write("GameObjects/Segment.xml", "<Object><Name>Segment</Name>" + components + "</Object>");
        manager_->GetFactory().LoadTemplates();
        return manager_->GetFactory().CreateGameObject("Segment");
    }

    TwoPointTransform& First(int id)
    {
        GameObject* object = manager_->FindObject(id);
        EXPECT_NE(object, nullptr);
        TwoPointTransform* transform = object ? object->GetComponent<TwoPointTransform>() : nullptr;
        EXPECT_NE(transform, nullptr);
        return *transform;
    }

    std::string folder_;
    std::unique_ptr<ObjectManager> manager_;
};

// Compares with gtest's float tolerance of four units in the last place. A failure is reported at
// these lines, so callers in a loop need a trace to name the row.
void ExpectPoint(const Vector3d& point, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
    EXPECT_FLOAT_EQ(point.z, z);
}

} // namespace

// Both elements and every coordinate are optional: what is missing keeps the default, and the
// object gets the archetype's points through its clone.
TEST_F(TwoPointTransformTest, ArchetypePointsReachTheObjectAndMissingPartsKeepTheOrigin)
{
    struct Row
    {
        const char* name;
        const char* element;
        Vector3d point0, point1;
    };
    // Elements are found by name, not by position: in the last row Point1 comes first, yet Z 7
    // goes to point 1 and Y 8 to point 0.
    const Row rows[] = {
        {"empty element", "<TwoPointTransform/>", {0, 0, 0}, {0, 0, 0}},
        {"only Point1 X", "<TwoPointTransform><Point1><X>3</X></Point1></TwoPointTransform>", {0, 0, 0}, {3, 0, 0}},
        {"both, full",
         "<TwoPointTransform><Point0><X>1</X><Y>2</Y><Z>3</Z></Point0>"
         "<Point1><X>-4</X><Y>5.5</Y><Z>-6</Z></Point1></TwoPointTransform>",
         {1, 2, 3}, {-4, 5.5f, -6}},
        {"points in reverse order",
         "<TwoPointTransform><Point1><Z>7</Z></Point1><Point0><Y>8</Y></Point0></TwoPointTransform>",
         {0, 8, 0}, {0, 0, 7}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh manager for each row, because every row reuses the archetype name Segment and a
        // factory keeps an archetype it has already loaded.
        manager_ = std::make_unique<ObjectManager>(folder_.c_str());
        manager_->GetFactory().RegisterComponent("TwoPointTransform", new TwoPointTransform());
        const int id = Create(row.element);
        const TwoPointTransform& transform = First(id);
        EXPECT_EQ(transform.GetOwner(), manager_->FindObject(id));
        ExpectPoint(transform.GetPoint0(), row.point0.x, row.point0.y, row.point0.z);
        ExpectPoint(transform.GetPoint1(), row.point1.x, row.point1.y, row.point1.z);
    }
}

// Each object has its own copy: a script's change to one leaves the other object and the archetype
// as they were.
TEST_F(TwoPointTransformTest, ObjectsOfOneArchetypeHoldSeparatePoints)
{
    const int first = Create("<TwoPointTransform><Point0><X>1</X></Point0></TwoPointTransform>");
    const int second = manager_->GetFactory().CreateGameObject("Segment");
    TwoPointTransformSetPoint0(first, 9, 9, 9);
    ExpectPoint(First(first).GetPoint0(), 9, 9, 9);
    ExpectPoint(First(second).GetPoint0(), 1, 0, 0);
    // Created after the change to the first object, so a setter that wrote through to the
    // archetype would give 9, 9, 9 here.
    const int third = manager_->GetFactory().CreateGameObject("Segment");
    ExpectPoint(First(third).GetPoint0(), 1, 0, 0);
}

// The script setters reach the first transform only, and a miss changes nothing anywhere.
TEST_F(TwoPointTransformTest, ScriptSettersReachTheFirstTransformOfALiveObjectOnly)
{
    // Built by hand to get two transforms on one object; the order of the AddComponent calls
    // decides which one is first.
    auto* object = new GameObject();
    auto* first = new TwoPointTransform(object);
    auto* second = new TwoPointTransform(object);
    object->AddComponent(first);
    object->AddComponent(second);
    manager_->AddObject(object);
    const int id = object->GetId();
    TwoPointTransformSetPoint0(id, 1, 2, 3);
    TwoPointTransformSetPoint1(id, 4, 5, 6);
    ExpectPoint(first->GetPoint0(), 1, 2, 3);
    ExpectPoint(first->GetPoint1(), 4, 5, 6);
    ExpectPoint(second->GetPoint0(), 0, 0, 0);
    ExpectPoint(second->GetPoint1(), 0, 0, 0);

    auto* plain = new GameObject();
    manager_->AddObject(plain);
    const int deleted = Create("<TwoPointTransform/>");
    manager_->DestroyObject(deleted);
    // In order: a negative id, a live object without a transform, an object already destroyed, the
    // slot count itself, and a number far beyond it. The count is taken after all objects are
    // created, so it does not name one of them. No 7 may turn up in the checks below.
    const int missing[] = {-1, plain->GetId(), deleted, manager_->GetSlotCount(), 1 << 30};
    for (int miss : missing)
    {
        SCOPED_TRACE(miss);
        TwoPointTransformSetPoint0(miss, 7, 7, 7);
        TwoPointTransformSetPoint1(miss, 7, 7, 7);
    }
    ExpectPoint(first->GetPoint0(), 1, 2, 3);
    ExpectPoint(first->GetPoint1(), 4, 5, 6);
    ExpectPoint(second->GetPoint0(), 0, 0, 0);
}
