// The Graphics alpha and texture functions and the VisibleComponent and VisibleShield modules,
// called from Python against objects made from archetypes.
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"

#include "Core/CoreEngine.h"
#include "Graphics/Graphics.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test starts with a CoreEngine holding an ObjectManager, the script functions registered,
// and two Python globals: id, an object with both components, and plain, an object with neither.
class VisibleScriptTest : public ScriptHostFixture
{
protected:
    void Prepare() override
    {
        // Set before the engine is constructed, so that whatever it looks up under the user data
        // folder falls inside the scratch folder.
        environment_.Set("XDG_DATA_HOME", (Scratch() / "data").c_str());
        // Only MaxOffset is given, yet the shield takes its min offset from the same element, so
        // both start at 0.3.
        Scratch().Write("Assets/GameObjects/Shielded.xml",
                        "<Object><Name>Shielded</Name><VisibleComponent><AlphaModifier>0.5</AlphaModifier>"
                        "</VisibleComponent><VisibleShield><MaxOffset>0.3</MaxOffset></VisibleShield></Object>\n");
        Scratch().Write("Assets/GameObjects/Plain.xml", "<Object><Name>Plain</Name></Object>\n");
        engine_ = std::make_unique<CoreEngine>();
        auto* objects = new ObjectManager();
        // The names match the XML element names above; that is how an archetype says which
        // component it wants.
        objects->GetFactory().RegisterComponent("VisibleComponent", new VisibleComponent());
        objects->GetFactory().RegisterComponent("VisibleShield", new VisibleShield());
        engine_->AddSystem(objects);
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        // The base set-up comes first because Run needs the interpreter and the registered
        // modules. A failed assertion here skips the test body, so no test runs with id or plain
        // undefined.
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import GameObject, Graphics, VisibleComponent, VisibleShield\n"
                        "id = GameObject.CreateGameObject('Shielded')\n"
                        "plain = GameObject.CreateGameObject('Plain')\n"));
    }

    // Uses engine_, so it must run before Finish, which destroys the engine.
    void Stop() override { engine_->Shutdown(); }
    void Finish() override { engine_.reset(); }

private:
    ScopedEnvironment environment_;
    std::unique_ptr<CoreEngine> engine_;
};
} // namespace

TEST_F(VisibleScriptTest, ScriptsReadAndSetTheComponentsAndMissesAnswerTheirDefaults)
{
    // Starts after the set-up, so only output from the calls below counts.
    LogCapture capture;
    EXPECT_EQ(Repr("Graphics.GetAlpha(id)"), "0.5");
    ASSERT_TRUE(Run("Graphics.SetAlpha(id, 1.5)"));
    // Alpha is not clamped to 1. An object without the component and the invalid id -1 both read
    // as 0.0.
    EXPECT_EQ(Repr("Graphics.GetAlpha(id), Graphics.GetAlpha(plain), Graphics.GetAlpha(-1)"), "(1.5, 0.0, 0.0)");
    // No texture folder here: nothing resolves.
    EXPECT_EQ(Repr("Graphics.SetDiffuseTexture(id, 'Default.png'), Graphics.SetDiffuseTexture(plain, 'x.png')"),
              "(False, False)");
    // A vector has no result letter: scripts get None, hit or miss.
    ASSERT_TRUE(Run("VisibleComponent.SetSpecularColor(id, 0.1, 0.2, 0.3)"));
    EXPECT_EQ(Repr("VisibleComponent.GetSpecularColor(id), VisibleComponent.GetSpecularColor(plain)"),
              "(None, None)");
    EXPECT_EQ(Repr("VisibleComponent.SetDynamicEmissiveColor(id, 0, 0, 0), "
                   "VisibleComponent.InterpolateTo(id, 1, 0, 0, 2.0)"),
              "(None, None)");

    // 0.3 has no exact float; the nearest one, widened to Python's double, prints as
    // 0.30000001192092896. The values set next, 0.5 and 0.25, are exact and print short.
    EXPECT_EQ(Repr("VisibleShield.GetMaxOffset(id), VisibleShield.GetMinOffset(id)"), "(0.30000001192092896, 0.30000001192092896)");
    ASSERT_TRUE(Run("VisibleShield.SetMaxOffset(id, 0.5)\nVisibleShield.SetMinOffset(id, 0.25)"));
    EXPECT_EQ(Repr("VisibleShield.GetMaxOffset(id), VisibleShield.GetMinOffset(id)"), "(0.5, 0.25)");
    // Shield misses answer -1.0 where alpha answers 0.0.
    EXPECT_EQ(Repr("VisibleShield.GetMaxOffset(plain), VisibleShield.GetMinOffset(99)"), "(-1.0, -1.0)");
    // Misses are silent: neither the absent components nor the unresolved textures log anything.
    EXPECT_EQ(capture.Text(), "");
}
