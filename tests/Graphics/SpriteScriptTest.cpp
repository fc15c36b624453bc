// The Sprite script module from Python: letters and results as scripts see them, misses, and the
// entry point's error lines.
#include "DebugScriptFixture.h"

#include "Graphics/Sprite.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// The world is built in steps that depend on each other: Prepare makes the object and its sprite,
// SetUp hands its id to the interpreter, and Finish takes the objects down before the base class
// finishes.
class SpriteScriptTest : public DebugScriptFixture
{
protected:
    void Prepare() override
    {
        // In the working folder, listed by the renderer's texture loader as it starts; not an image,
        // but it resolves.
        std::filesystem::create_directories("Assets/Art/Textures");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the base class prepares the renderer that lists the folder.
        std::ofstream("Assets/Art/Textures/Glow.png") << "not an image";
        LogCapture quiet;
        DebugScriptFixture::Prepare();
        objects_ = std::make_unique<ObjectManager>();
        auto* object = new GameObject();
        sprite_ = new Sprite(object);
        object->AddComponent(sprite_);
        objects_->AddObject(object);
        sprite_->Initialize();
        id_ = object->GetId();
    }

    void SetUp() override
    {
        DebugScriptFixture::SetUp();
        // Leaves the module and the id as script globals, which the expressions in the tests use
        // by name.
        ASSERT_TRUE(Run("import Sprite\nid = " + std::to_string(id_)));
    }

    void Finish() override
    {
        // The sprite goes with its object here, so sprite_ must not be used after this call.
        objects_->DeleteAllObjects();
        objects_.reset();
        DebugScriptFixture::Finish();
    }

    std::unique_ptr<ObjectManager> objects_;
    Sprite* sprite_ = nullptr; // owned by its object
    int id_ = -1;
};

TEST_F(SpriteScriptTest, ScriptsSetAndReadTheSprite)
{
    EXPECT_EQ(Repr("Sprite.SetDynamicDiffuseColor(id, 0.2, 0.4, 0.6)"), "None");
    // The colour is kept as a float: 0.4 becomes the nearest float, and Python prints that value
    // widened to a double, hence the extra digits.
    EXPECT_EQ(Repr("Sprite.GetDynamicDiffuseColor(id, 1)"), "0.4000000059604645");
    // Components are numbered 0 to 2; 3 is out of range and reads as 0.0.
    EXPECT_EQ(Repr("Sprite.GetDynamicDiffuseColor(id, 3)"), "0.0");

    ASSERT_TRUE(Run("Sprite.SetSpecularColor(id, 0.5, 0.25, 0.125)"));
    EXPECT_FLOAT_EQ(sprite_->GetSpecularColor().y, 0.25f);
    EXPECT_EQ(Repr("Sprite.GetSpecularColor(id)"), "None") << "a vector has no script letter";

    ASSERT_TRUE(Run("Sprite.SetAlpha(id, 0.25)"));
    EXPECT_EQ(Repr("Sprite.GetAlpha(id)"), "0.25");

    // The emissive colour is set to black first, so the fade to red 1.0 over 2 seconds has a known
    // start: one update of 1 second gives 0.5.
    ASSERT_TRUE(Run("Sprite.SetDynamicEmissiveColor(id, 0.0, 0.0, 0.0)\nSprite.InterpolateTo(id, 1.0, 0.0, 0.0, 2.0)"));
    sprite_->Update(1.0);
    EXPECT_FLOAT_EQ(sprite_->GetDynamicEmissiveColor().x, 0.5f);

    EXPECT_EQ(Repr("Sprite.SetSpriteDiffuse(id, 'Missing.png')"), "False");
    EXPECT_EQ(sprite_->GetDiffuseName(), "Default.png");
    {
        LogCapture quiet; // the file does not decode
        EXPECT_EQ(Repr("Sprite.SetSpriteDiffuse(id, 'Glow.png')"), "True");
    }
    EXPECT_EQ(sprite_->GetDiffuseName(), "Glow.png");
}

TEST_F(SpriteScriptTest, MissesAndWrongCallsGiveTheQuietResults)
{
    struct Row
    {
        const char* call;
        const char* result;
        const char* line; // null: no line
    };
    // A bad id stays silent and gives the function's own miss value, while a wrong parameter count
    // or type logs one line and gives None.
    const Row rows[] = {
        {"Sprite.GetAlpha(-1)", "0.0", nullptr},
        {"Sprite.GetAlpha(id + 1)", "0.0", nullptr},
        {"Sprite.GetDynamicDiffuseColor(-1, 0)", "0.0", nullptr},
        {"Sprite.GetSpecularColor(-1)", "None", nullptr},
        {"Sprite.SetSpriteDiffuse(-1, 'Glow.png')", "False", nullptr},
        {"Sprite.SetAlpha(-1, 0.5)", "None", nullptr},
        {"Sprite.GetDynamicDiffuseColor(id)", "None", "ERROR: Sprite.GetDynamicDiffuseColor takes 2 parameters"},
        {"Sprite.InterpolateTo(id, 1.0, 1.0, 1.0)", "None", "ERROR: Sprite.InterpolateTo takes 5 parameters"},
        {"Sprite.SetAlpha('id', 0.5)", "None", "ERROR: Sprite.SetAlpha parameter 0 cannot be converted to int"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        LogCapture capture;
        EXPECT_EQ(Repr(row.call), row.result);
        if (row.line == nullptr)
            EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
        else
            EXPECT_EQ(capture.Lines(), (std::vector<std::string>{row.line}));
    }
    // None of the refused calls reached the real sprite: its alpha is still the default and the
    // InterpolateTo call that was one parameter short started no fade.
    EXPECT_FLOAT_EQ(sprite_->GetAlpha(), 1.0f);
    EXPECT_FALSE(sprite_->GetFade().IsRunning());
}

} // namespace
