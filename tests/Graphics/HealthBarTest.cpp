#include "Graphics/HealthBar.h"

#include "Graphics/Graphics.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/VisibleComponent.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTestSupport.h"

#include <algorithm>
#include <string>

namespace
{
/// Objects made from archetypes in a scratch folder, with a renderer whose draw lists show which
/// cubes are registered (no device: nothing is drawn).
class HealthBarTest : public EngineTest
{
protected:
    HealthBarTest()
        : folder_(scratch_.MakeFolder("GameObjects") + "/"), manager_(std::make_unique<ObjectManager>(folder_.c_str()))
    {
        ObjectFactory& factory = manager_->GetFactory();
        factory.RegisterComponent("HealthBar", new HealthBar());
        auto* mover = new ProbeComponent("mover", &log_);
        mover->onUpdate = [](ProbeComponent& probe) {
            Vector3d& at = probe.GetOwner()->GetPosition();
            at.x += 1.0f;
        };
        factory.RegisterComponent("Mover", mover);
        scratch_.Write("GameObjects/Soldier.xml", "<Object><Name>Soldier</Name><HealthBar><Ignored/></HealthBar></Object>");
        scratch_.Write("GameObjects/Runner.xml", "<Object><Name>Runner</Name><HealthBar/><Mover/></Object>");
        scratch_.Write("GameObjects/Twice.xml", "<Object><Name>Twice</Name><HealthBar/><HealthBar/></Object>");
        scratch_.Write("GameObjects/Plain.xml", "<Object><Name>Plain</Name></Object>");
        factory.LoadTemplates();
    }

    int Create(const char* key) { return manager_->GetFactory().CreateGameObject(key); }

    HealthBar& Bar(int id)
    {
        GameObject* object = manager_->FindObject(id);
        EXPECT_NE(object, nullptr) << id;
        HealthBar* bar = object ? object->GetComponent<HealthBar>() : nullptr;
        EXPECT_NE(bar, nullptr) << id;
        return *bar;
    }

    /// The registered cubes whose draw owner is that bar.
    long CubesOf(const HealthBar& bar) const
    {
        const std::vector<GraphicsVisible*>& list = graphics_.GetOpaqueList();
        return std::count_if(list.begin(), list.end(), [&](GraphicsVisible* v) {
            return v->GetDrawOwner() == static_cast<const GameObject*>(&bar);
        });
    }

    Graphics graphics_;
    std::string folder_;
    EventLog log_;
    std::unique_ptr<ObjectManager> manager_;
};

void ExpectVector(const Vector3d& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

} // namespace

// A bar is an unregistered object of its own: the owners take consecutive ids, and each bar
// stands at full length above its owner with its one cube in the renderer.
TEST_F(HealthBarTest, EachOwnerGetsABarOfItsOwnWithoutTakingAnId)
{
    const int ids[] = {Create("Soldier"), Create("Soldier"), Create("Soldier")};
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 2);
    EXPECT_EQ(manager_->GetSlotCount(), 3);
    for (int id : ids)
    {
        SCOPED_TRACE(id);
        HealthBar& bar = Bar(id);
        EXPECT_EQ(bar.GetOwner(), manager_->FindObject(id));
        EXPECT_EQ(bar.GetId(), GameObject::NULL_ID);
        EXPECT_EQ(bar.GetName(), "");
        ExpectVector(bar.GetScale(), 1.0f, 0.1f, 0.1f);
        ExpectVector(bar.GetRotation(), 0, 0, 0);
        ExpectVector(bar.GetPosition(), 0.07f, 0.5f, -0.5f);
        EXPECT_EQ(bar.GetComponentCount(), 1u);
        EXPECT_EQ(CubesOf(bar), 1);
    }
    EXPECT_NE(&Bar(ids[0]), &Bar(ids[1]));
    EXPECT_EQ(graphics_.GetOpaqueList().size(), 3u);

    manager_->DestroyObject(ids[1]);
    EXPECT_EQ(graphics_.GetOpaqueList().size(), 2u) << "a destroyed owner's cube leaves the renderer";
    manager_->DeleteAllObjects();
    EXPECT_TRUE(graphics_.GetOpaqueList().empty());
}

// The bar follows the owner at the owner's update, as the owner stands at that moment: a script's
// move shows one update later, and a move by a component after the bar the frame after.
TEST_F(HealthBarTest, TheBarFollowsItsOwnerAtTheOwnersUpdate)
{
    const int id = Create("Soldier");
    manager_->SetPosition(id, 10.0f, 0.0f, 4.0f);
    ExpectVector(Bar(id).GetPosition(), 0.07f, 0.5f, -0.5f);
    manager_->Update(0.016);
    ExpectVector(Bar(id).GetPosition(), 10.07f, 0.5f, 3.5f);

    const int runner = Create("Runner");
    manager_->Update(0.016); // the runner moves to x = 1 after its bar took x = 0
    ExpectVector(Bar(runner).GetPosition(), 0.07f, 0.5f, -0.5f);
    manager_->Update(0.016);
    ExpectVector(Bar(runner).GetPosition(), 1.07f, 0.5f, -0.5f);
    EXPECT_FLOAT_EQ(manager_->FindObject(runner)->GetPosition().x, 2.0f);
}

// SetHealth is the bar's length, unclamped, on the first bar only; every miss changes nothing.
TEST_F(HealthBarTest, SetHealthScalesTheFirstBarAndMissesChangeNothing)
{
    const int id = Create("Soldier");
    for (float value : {0.5f, 0.0f, 2.0f, -1.0f, 1.0f})
    {
        SCOPED_TRACE(value);
        GameObjectSetHealth(id, value);
        ExpectVector(Bar(id).GetScale(), value, 0.1f, 0.1f);
    }

    const int twice = Create("Twice");
    GameObjectSetHealth(twice, 0.25f);
    EXPECT_FLOAT_EQ(Bar(twice).GetScale().x, 0.25f);
    EXPECT_EQ(manager_->FindObject(twice)->GetComponentCount(), 2u);

    GameObjectSetHealth(id, 0.5f);
    const int plain = Create("Plain");
    const int deleted = Create("Soldier");
    manager_->DestroyObject(deleted);
    for (int miss : {-1, plain, deleted, manager_->GetSlotCount(), 1 << 30})
    {
        SCOPED_TRACE(miss);
        GameObjectSetHealth(miss, 9.0f);
    }
    EXPECT_FLOAT_EQ(Bar(id).GetScale().x, 0.5f);
    EXPECT_FLOAT_EQ(Bar(twice).GetScale().x, 0.25f);
}

// An object initialised again (an archetype applied on top) keeps one cube per bar: a second cube
// would be drawn over the first and stay listed after the bar is gone.
TEST_F(HealthBarTest, InitialisingAgainBuildsNoSecondCube)
{
    const int id = Create("Soldier");
    GameObject* owner = manager_->FindObject(id);
    owner->Initialize();
    owner->PostInitialize();
    EXPECT_EQ(Bar(id).GetComponentCount(), 1u);
    EXPECT_EQ(CubesOf(Bar(id)), 1);
    ExpectVector(Bar(id).GetScale(), 1.0f, 0.1f, 0.1f);
    manager_->DestroyObject(id);
    EXPECT_TRUE(graphics_.GetOpaqueList().empty());
}

// The cube is the static cube, unlit; without a texture loader "red.png" does not resolve and the
// default texture stays (the picture test sees the red one).
TEST_F(HealthBarTest, TheCubeIsAnUnlitStaticCubeKeepingTheDefaultTextureWithoutRed)
{
    const int id = Create("Soldier");
    VisibleComponent* cube = Bar(id).GetComponent<VisibleComponent>();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetOwner(), static_cast<GameObject*>(&Bar(id)));
    EXPECT_EQ(cube->GetMeshName(), "CUBE");
    EXPECT_EQ(cube->GetMesh(), g_PrimativeCube.GetMesh());
    EXPECT_FALSE(cube->IsLit());
    EXPECT_FALSE(cube->IsAlpha());
    EXPECT_EQ(cube->GetDiffuseName(), "Default.png");
}
