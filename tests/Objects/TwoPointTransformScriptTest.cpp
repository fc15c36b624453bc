// The scripts' view of the built-in components: TwoPointTransform's setters and
// GameObject.SetHealth, called from Python through the real registration.
#include "Graphics/HealthBar.h"
#include "Objects/TwoPointTransform.h"

#include "Core/CoreEngine.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <memory>

namespace
{

// Runs Python calls against the registered functions, with a live engine and object manager behind
// them. Prepare writes two archetypes, Segment with both components and Plain with neither, then
// hands the manager to the engine. Stop shuts the engine down while it still exists; Finish
// destroys it.
class TwoPointTransformScriptTest : public ScriptHostFixture
{
protected:
    void Prepare() override
    {
        // Must come before the engine is constructed, so that its settings land in the scratch
        // folder and not in the user's own data folder.
        environment_.Set("XDG_DATA_HOME", (Scratch() / "data").c_str());
        Scratch().Write("Assets/GameObjects/Segment.xml",
                        "<Object><Name>Segment</Name><TwoPointTransform/><HealthBar/></Object>\n");
        Scratch().Write("Assets/GameObjects/Plain.xml", "<Object><Name>Plain</Name></Object>\n");
        engine_ = std::make_unique<CoreEngine>();
        objects_ = new ObjectManager();
        objects_->GetFactory().RegisterComponent("HealthBar", static_cast<GOComponent*>(new HealthBar()));
        objects_->GetFactory().RegisterComponent("TwoPointTransform", new TwoPointTransform());
        engine_->AddSystem(objects_);
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        // The base set-up has to come first, since the modules can be imported only once they are
        // registered.
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import GameObject, TwoPointTransform"));
    }

    void Stop() override { engine_->Shutdown(); }
    void Finish() override { engine_.reset(); }

    ObjectManager* objects_ = nullptr;

private:
    ScopedEnvironment environment_;
    std::unique_ptr<CoreEngine> engine_;
};

} // namespace

TEST_F(TwoPointTransformScriptTest, ScriptsSetThePointsAndTheHealthAndMissQuietly)
{
    LogCapture capture;
    ASSERT_TRUE(Run("segment = GameObject.CreateGameObject('Segment')\n"
                    "plain = GameObject.CreateGameObject('Plain')\n"));
    // The script variable holds the object's id as an integer, so its repr is enough to find the
    // same object from C++.
    const int id = std::stoi(Repr("segment"));
    GameObject* object = objects_->FindObject(id);
    ASSERT_NE(object, nullptr);
    const TwoPointTransform* transform = object->GetComponent<TwoPointTransform>();
    const HealthBar* bar = object->GetComponent<HealthBar>();
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(bar, nullptr);

    EXPECT_EQ(Repr("TwoPointTransform.SetPoint0(segment, 1, 2.5, -3)"), "None");
    EXPECT_EQ(Repr("TwoPointTransform.SetPoint1(segment, 4, 5, 6)"), "None");
    EXPECT_EQ(Repr("GameObject.SetHealth(segment, 0.5)"), "None");
    EXPECT_FLOAT_EQ(transform->GetPoint0().y, 2.5f);
    EXPECT_FLOAT_EQ(transform->GetPoint0().z, -3.0f);
    EXPECT_FLOAT_EQ(transform->GetPoint1().x, 4.0f);
    EXPECT_FLOAT_EQ(bar->GetScale().x, 0.5f);

    // Three kinds of miss: a negative id, a live object without the components, and a number
    // beyond the two objects created. A 9 that got through would show in the checks below. The
    // capture has been open since before the objects were created, so it must stay empty for
    // creation and misses alike.
    for (const char* miss : {"-1", "plain", "99"})
    {
        SCOPED_TRACE(miss);
        EXPECT_EQ(Repr(std::string("TwoPointTransform.SetPoint0(") + miss + ", 9, 9, 9)"), "None");
        EXPECT_EQ(Repr(std::string("GameObject.SetHealth(") + miss + ", 9)"), "None");
    }
    EXPECT_FLOAT_EQ(transform->GetPoint0().x, 1.0f);
    EXPECT_FLOAT_EQ(bar->GetScale().x, 0.5f);
    EXPECT_EQ(capture.Text(), "");
}
