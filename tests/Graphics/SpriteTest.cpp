// The sprite component without a GPU: archetype reading, the fade, the ground-plane model matrix,
// the parameters it sets on the composite effect (read back from the effect, with markers in the
// parameters it must leave alone) and the script functions of the module Sprite.
#include "Graphics/Sprite.h"

#include "Core/CoreEngine.h"
#include "Core/ResourceManager.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureLoader.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTestSupport.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Platform/Gpu/OGLEffect.h"
#include "Platform/Gpu/OGLTexture.h"
#include "Support/LogCapture.h"
#include "Support/RegisteredFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float, float, float)> SpriteSetDynamicEmissiveColor{"Sprite",
                                                                                     "SetDynamicEmissiveColor"};
RegisteredFunction<void (*)(int, float, float, float, double)> SpriteInterpolateTo{"Sprite", "InterpolateTo"};
RegisteredFunction<void (*)(int, float, float, float)> SpriteSetSpecularColor{"Sprite", "SetSpecularColor"};
RegisteredFunction<void (*)(int, float, float, float)> SpriteSetDynamicDiffuseColor{"Sprite", "SetDynamicDiffuseColor"};
RegisteredFunction<float (*)(int, int)> SpriteGetDynamicDiffuseColor{"Sprite", "GetDynamicDiffuseColor"};
RegisteredFunction<void (*)(int, float)> SpriteSetAlpha{"Sprite", "SetAlpha"};
RegisteredFunction<float (*)(int)> SpriteGetAlpha{"Sprite", "GetAlpha"};
RegisteredFunction<Vector3d (*)(int)> SpriteGetSpecularColor{"Sprite", "GetSpecularColor"};
RegisteredFunction<bool (*)(int, const char*)> SpriteSetSpriteDiffuse{"Sprite", "SetSpriteDiffuse"};

// Starts from this source file: the three parent steps go from tests/Graphics/SpriteTest.cpp to
// tests/Graphics, to tests, to the project root, so the working folder of the test run does not
// choose which shader is read.
std::string ShippedEffect(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Shaders" / name)
        .string();
}

/// An engine with a scratch archetype folder and a scratch texture folder (files that do not decode:
/// without a GPU every texture is a resource without a device texture), a headless renderer and the
/// sprite prototype registered.
class SpriteTest : public EngineTest
{
protected:
    SpriteTest()
        : folder_(scratch_.MakeFolder("GameObjects") + "/"), manager_(std::make_unique<ObjectManager>(folder_.c_str()))
    {
        environment_.Set("QUILLFEN_HEADLESS", "1");
        for (const char* name : {"Default.png", "ZeroBlack.png", "Glow.png"})
            scratch_.Write(std::string("Textures/") + name, "not an image");
        // The loader is given the address of device_, so the textures have to be released while
        // that member still exists; the destructor below does so.
        engine_->GetResources().RegisterLoader(TextureLoader(&device_), (scratch_.Path() + "/Textures/").c_str());
        manager_->GetFactory().RegisterComponent("Sprite", new Sprite());
    }
    // A destructor's body runs before the members are destroyed, so the textures are released
    // while device_ is still there.
    ~SpriteTest() override { engine_->GetResources().ReleaseAll(); } // what the engine's shutdown does

    /// A new archetype made of the given component elements (loaded archetypes are kept, so each
    /// gets its own name); returns a new object's id. marker_ names the last.
    int Create(const std::string& components)
    {
        // The counter gives Marker0, Marker1 and so on, used both as the file name and as the Name
        // element.
        const std::string name = "Marker" + std::to_string(archetypes_++);
        scratch_.Write("GameObjects/" + name + ".xml", "<Object><Name>" + name + "</Name>" + components + "</Object>");
        // The templates are loaded again after each new file is written; without this the factory
        // would not know the name asked for below.
        manager_->GetFactory().LoadTemplates();
        marker_ = name;
        return manager_->GetFactory().CreateGameObject(name.c_str());
    }

    // The id must belong to a live object with a sprite, since the result is a reference. Ids
    // meant to miss go straight to the script functions instead.
    Sprite& First(int id)
    {
        GameObject* object = manager_->FindObject(id);
        EXPECT_NE(object, nullptr);
        Sprite* sprite = object ? object->GetComponent<Sprite>() : nullptr;
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }

    // Declared first, so it is built before the other members of this class and destroyed after
    // them, and their log lines are caught too.
    LogCapture capture_; // the undecodable textures' error lines stay out of the test output
    RenderDevice device_{std::make_unique<GpuDeviceFake>()};
    Graphics graphics_;
    // Must stay above manager_: members are initialised in the order of declaration, and the
    // manager's constructor takes this text.
    std::string folder_;
    // Declared after graphics_, so it is destroyed first; its sprites then take themselves out of
    // a sprite list that still exists.
    std::unique_ptr<ObjectManager> manager_;
    int archetypes_ = 0;
    std::string marker_;
};

void ExpectVector(const Vector3d& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// With w = 1 the matrix's translation counts, so the result is where the point lands and not just
// a turned direction.
Vector4 Transform(const Matrix& m, float x, float y, float z)
{
    return Vector4Transform(Vector4{x, y, z, 1.0f}, m);
}

} // namespace

TEST_F(SpriteTest, ArchetypeElementsAreOptionalAndReadInto)
{
    {
        SCOPED_TRACE("empty element: the defaults");
        const Sprite& sprite = First(Create("<Sprite/>"));
        EXPECT_EQ(sprite.GetDiffuseName(), "Default.png");
        EXPECT_EQ(sprite.GetEmissiveName(), "ZeroBlack.png");
        EXPECT_EQ(sprite.GetDynamicEmissiveName(), "ZeroBlack.png");
        ExpectVector(sprite.GetDynamicEmissiveColor(), 0, 0, 0);
        ExpectVector(sprite.GetSpecularColor(), 1, 1, 1);
        ExpectVector(sprite.GetDynamicDiffuseColor(), 1, 1, 1);
        EXPECT_FLOAT_EQ(sprite.GetAlpha(), 1.0f);
        EXPECT_FALSE(sprite.GetFade().IsRunning());
    }
    {
        SCOPED_TRACE("every element");
        // Specular gives only Y and dynamic diffuse only Z. The components left out keep their
        // default of 1, which makes (1, 0.5, 1) and (1, 1, 0).
        const Sprite& sprite = First(Create("<Sprite><Diffuse>Glow.png</Diffuse><Emissive>Glow.png</Emissive>"
                                            "<DynamicEmissive>Default.png</DynamicEmissive>"
                                            "<DynamicEmissiveColor><X>0.1</X><Y>0.2</Y><Z>0.3</Z></DynamicEmissiveColor>"
                                            "<SpecularColor><Y>0.5</Y></SpecularColor>"
                                            "<AlphaModifier>0.25</AlphaModifier>"
                                            "<DynamicDiffuseColor><Z>0</Z></DynamicDiffuseColor></Sprite>"));
        EXPECT_EQ(sprite.GetDiffuseName(), "Glow.png");
        EXPECT_EQ(sprite.GetEmissiveName(), "Glow.png");
        EXPECT_EQ(sprite.GetDynamicEmissiveName(), "Default.png");
        ExpectVector(sprite.GetDynamicEmissiveColor(), 0.1f, 0.2f, 0.3f);
        ExpectVector(sprite.GetSpecularColor(), 1, 0.5f, 1);
        ExpectVector(sprite.GetDynamicDiffuseColor(), 1, 1, 0);
        EXPECT_FLOAT_EQ(sprite.GetAlpha(), 0.25f);
        // Textures are compared by address: asking the resource manager again for the same name
        // gives the same object.
        EXPECT_EQ(sprite.GetDiffuse(), engine_->GetResources().GetTexture("Glow.png"));
        EXPECT_EQ(sprite.GetDynamicEmissive(), engine_->GetResources().GetTexture("Default.png"));
    }
    {
        SCOPED_TRACE("empty texts keep the names; a missing file leaves the texture null");
        const Sprite& sprite = First(Create("<Sprite><Diffuse></Diffuse><Emissive>Missing.png</Emissive></Sprite>"));
        EXPECT_EQ(sprite.GetDiffuseName(), "Default.png");
        // A file that exists but does not decode still gives a texture object; only a name that
        // finds no file, as for the emissive below, gives null.
        EXPECT_NE(sprite.GetDiffuse(), nullptr);
        EXPECT_EQ(sprite.GetEmissiveName(), "Missing.png");
        EXPECT_EQ(sprite.GetEmissive(), nullptr);
    }
}

TEST_F(SpriteTest, InitializeListsTheSpriteOnceAndDeletionTakesItOut)
{
    const int first = Create("<Sprite/>");
    // Uses the archetype written by the Create call above, so both objects come from one template.
    const int second = manager_->GetFactory().CreateGameObject(marker_.c_str());
    Sprite& a = First(first);
    Sprite& b = First(second);
    // Nothing here has called Initialize yet, so creating an object through the factory is enough
    // to list its sprite.
    ASSERT_EQ(graphics_.GetSprites().size(), 2u);
    a.Initialize(); // a second time: still listed once
    ASSERT_EQ(graphics_.GetSprites().size(), 2u);

    manager_->DestroyObject(first);
    ASSERT_EQ(graphics_.GetSprites().size(), 1u);
    // The list holds pointers to the base class, so the sprite's address is converted to that type
    // before comparing.
    EXPECT_EQ(graphics_.GetSprites()[0], static_cast<GraphicsSprite*>(&b));
    manager_->DeleteAllObjects();
    EXPECT_TRUE(graphics_.GetSprites().empty());

    // Objects deleted without their Uninitialize (a manager gone without shutting down) take their
    // sprites out all the same: the renderer must not draw freed sprites.
    Create("<Sprite/>");
    ASSERT_EQ(graphics_.GetSprites().size(), 1u);
    manager_.reset();
    EXPECT_TRUE(graphics_.GetSprites().empty());
}

TEST_F(SpriteTest, FadeOfTheDynamicEmissiveColourLandsOnItsTarget)
{
    struct Row
    {
        const char* name;
        double seconds;
        double dt;
        int steps;
        float red; // after the steps
        bool running;
    };
    // In the third row four steps of 0.6 add up to 2.4 seconds, past the 2 second end, and the
    // colour must stop at 1.0. Durations that are zero, negative or NaN start no fade, so the
    // colour stays at its black start.
    const Row rows[] = {
        {"half way", 2.0, 0.5, 2, 0.5f, true},
        {"to the end, then idle", 2.0, 0.5, 4, 1.0f, false},
        {"the last step does not overshoot", 2.0, 0.6, 4, 1.0f, false},
        {"duration 0 never runs", 0.0, 0.5, 3, 0.0f, false},
        {"negative duration never runs", -1.0, 0.5, 3, 0.0f, false},
        {"a very short fade lands on the target", 1e-6, 0.016, 1, 1.0f, false},
        {"NaN duration is idle", std::nan(""), 0.5, 2, 0.0f, false},
    };
    const int id = Create("<Sprite/>");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Sprite& sprite = First(id);
        // The rows share one sprite. Without this reset the red left by an earlier row would still
        // be there in the rows whose fade never runs.
        SpriteSetDynamicEmissiveColor(id, 0, 0, 0);
        // Comes after the colour is set, because the fade runs from the colour held at the moment
        // of this call.
        SpriteInterpolateTo(id, 1, 0, 0, row.seconds);
        for (int i = 0; i < row.steps; ++i)
            sprite.Update(row.dt);
        ExpectVector(sprite.GetDynamicEmissiveColor(), row.red, 0, 0);
        EXPECT_EQ(sprite.GetFade().IsRunning(), row.running);
        sprite.Update(10.0); // any running fade ends before the next row
    }

    // A colour set during a fade is overwritten by the next update; a clone carries the fade on.
    Sprite& sprite = First(id);
    SpriteSetDynamicEmissiveColor(id, 0, 0, 0);
    SpriteInterpolateTo(id, 0, 1, 0, 1.0);
    sprite.Update(0.25);
    // Blue is set a quarter of a second into the fade. It shows until the next update, which
    // computes the colour from the fade's own start and target again.
    SpriteSetDynamicEmissiveColor(id, 0, 0, 1);
    // The clone is taken while the sprite is blue and the fade has run 0.25 seconds; it has no
    // owner object, so the pointer here deletes it.
    std::unique_ptr<GOComponent> copy(sprite.Clone(nullptr));
    sprite.Update(0.25);
    ExpectVector(sprite.GetDynamicEmissiveColor(), 0, 0.5f, 0);
    auto& clone = static_cast<Sprite&>(*copy);
    // The original's update did not move the clone, which still shows the copied blue.
    ExpectVector(clone.GetDynamicEmissiveColor(), 0, 0, 1);
    // The clone continues from 0.25 seconds, so another 0.5 brings it to 0.75 of the way to green.
    clone.Update(0.5);
    ExpectVector(clone.GetDynamicEmissiveColor(), 0, 0.75f, 0);
}

TEST_F(SpriteTest, ModelLaysTheQuadOnTheGroundTurnedOnlyAboutY)
{
    struct Row
    {
        const char* name;
        Vector3d rotation;
        float x, y, z; // where the quad's corner (0.5, 0.5, 0) lands
    };
    // The corner (0.5, 0.5, 0) is doubled to (1, 1, 0), laid down to about (1, 0, 1) and moved by
    // (5, 0, 5) to (6, 0, 6). A quarter turn about y takes (1, 0, 1) to (1, 0, -1) before the
    // move, hence z = 4.
    const Row rows[] = {
        {"unturned", {0, 0, 0}, 6.0f, 1.3267949e-6f, 6.0f},
        {"a quarter turn about y", {0, 1.5707963f, 0}, 6.0f, 1.3267949e-6f, 4.0f},
        {"x and z angles ignored", {0.7f, 0, -1.2f}, 6.0f, 1.3267949e-6f, 6.0f},
    };
    const int id = Create("<Sprite/>");
    GameObject& owner = *manager_->FindObject(id);
    owner.SetScale(Vector3d{2, 2, 2});
    owner.SetPosition(Vector3d{5, 0, 5});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        owner.SetRotation(row.rotation);
        // The matrix is asked for anew in each row and follows the owner's current rotation.
        const Vector4 corner = Transform(First(id).ModelMatrix(), 0.5f, 0.5f, 0.0f);
        EXPECT_NEAR(corner.x, row.x, 1e-5f);
        // The tolerance is smaller than the expected height, so a quad lying at exactly 0 would
        // fail: the small remainder of the laying-down turn is part of what is checked.
        EXPECT_NEAR(corner.y, row.y, 1e-6f);
        EXPECT_NEAR(corner.z, row.z, 1e-5f);
        EXPECT_FLOAT_EQ(corner.w, 1.0f);
    }
    // The quad's own y axis (the image's top) runs along world +z.
    owner.SetRotation(Vector3d{});
    // The middle of the top edge, (0, 0.5, 0), is doubled to 1 unit along the image's y, which
    // becomes z = 5 + 1 while x stays at 5.
    const Vector4 top = Transform(First(id).ModelMatrix(), 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(top.z, 6.0f, 1e-5f);
    EXPECT_NEAR(top.x, 5.0f, 1e-5f);
}

TEST_F(SpriteTest, ParametersSetOnTheEffectAndThoseLeftAlone)
{
    ShaderEffect effect(ShippedEffect("Basic.fx").c_str(), device_);
    // Each name must be found in the shipped shader before anything is set, because the checks
    // below read the values back by these names.
    for (const char* name : {"AlphaModifier", "gSpecularColor", "gDynamicEmissiveColor", "gDynamicDiffuseColor", "gModel",
                             "gModelView", "gIsLit", "gTiling", "gNormalMap", "gDiffuse", "gEmissive", "gDynamicEmissive"})
        ASSERT_EQ(effect.AddParameter(name), 0) << name;
    OGLEffect& gl = effect.GetEffect();
    // Reads a parameter back as floats; the size is passed in bytes, four for each float.
    auto floats = [&](const char* name, int count) {
        std::vector<float> value(static_cast<size_t>(count));
        EXPECT_TRUE(gl.GetValue(gl.FindParameter(name), value.data(), uint32_t(count * 4))) << name;
        return value;
    };
    auto texture = [&](const char* name) { return gl.GetTexture(gl.FindParameter(name)); };

    // What a previous draw left in the parameters a sprite never sets.
    const OGLTexture marker;
    // If the sprite wrote its own lighting or tiling, these values would not survive the draw.
    const float lit = 0.75f, tiling[2] = {3.0f, 4.0f};
    effect.SetValue("gIsLit", &lit, 4);
    effect.SetValue("gTiling", tiling, 8);
    for (const char* name : {"gNormalMap", "gDiffuse", "gEmissive", "gDynamicEmissive"})
        effect.SetTexture(name, &marker);

    // Covers both texture cases at once: the empty emissive keeps its default name, which
    // resolves, while the dynamic emissive names a file that is not there and stays null.
    const int id = Create("<Sprite><Emissive></Emissive><DynamicEmissive>Missing.png</DynamicEmissive>"
                          "<AlphaModifier>0.5</AlphaModifier></Sprite>");
    Sprite& sprite = First(id);
    GameObject& owner = *manager_->FindObject(id);
    owner.SetPosition(Vector3d{1, 2, 3});
    SpriteSetSpecularColor(id, 0.1f, 0.2f, 0.3f);
    SpriteSetDynamicEmissiveColor(id, 0.4f, 0.5f, 0.6f);
    SpriteSetDynamicDiffuseColor(id, 0.7f, 0.8f, 0.9f);
    // The view moves by -10 along z, so the model's and the combined matrix differ and swapping
    // the two parameters would show.
    const Matrix view = MatrixTranslation(0.0f, 0.0f, -10.0f);
    sprite.SetShaderParameters(effect, view);

    // Compared exactly, without a tolerance, since the values should arrive in the effect just as
    // they were set.
    EXPECT_EQ(floats("AlphaModifier", 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(floats("gSpecularColor", 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(floats("gDynamicEmissiveColor", 3), (std::vector<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(floats("gDynamicDiffuseColor", 3), (std::vector<float>{0.7f, 0.8f, 0.9f}));
    const Matrix model = sprite.ModelMatrix();
    Matrix modelView;
    MatrixMultiply(modelView, model, view);
    // Flattens the matrix row by row into its 16 floats, the form in which the effect gives it
    // back.
    const std::vector<float> modelFloats(&model.m[0][0], &model.m[0][0] + 16);
    const std::vector<float> modelViewFloats(&modelView.m[0][0], &modelView.m[0][0] + 16);
    EXPECT_EQ(floats("gModel", 16), modelFloats);
    EXPECT_EQ(floats("gModelView", 16), modelViewFloats);
    // Translation is in the fourth row, so this is the owner's z of 3 moved by the view: -7.
    EXPECT_FLOAT_EQ(modelView.m[3][2], 3.0f - 10.0f);

    EXPECT_EQ(floats("gIsLit", 1), (std::vector<float>{lit}));
    EXPECT_EQ(floats("gTiling", 2), (std::vector<float>{3.0f, 4.0f}));
    EXPECT_EQ(texture("gNormalMap"), &marker);
    // The diffuse resolved (here without a device texture, so binding it binds nothing); the
    // emissive kept its resolved default; the dynamic emissive did not resolve and is left alone.
    EXPECT_EQ(texture("gDiffuse"), nullptr);
    // Null here is a change from the marker put in before, so it proves the parameter was set.
    EXPECT_EQ(texture("gEmissive"), nullptr);
    EXPECT_EQ(texture("gDynamicEmissive"), &marker);
}

TEST_F(SpriteTest, ScriptFunctionsActOnTheFirstSpriteAndMissQuietly)
{
    const int id = Create("<Sprite/>");
    Sprite& sprite = First(id);
    // Kept so that the refused names below can be shown to leave the very same texture in place.
    Texture* defaultTexture = sprite.GetDiffuse();
    ASSERT_NE(defaultTexture, nullptr);

    SpriteSetDynamicDiffuseColor(id, 0.2f, 0.4f, 0.6f);
    EXPECT_FLOAT_EQ(SpriteGetDynamicDiffuseColor(id, 0), 0.2f);
    EXPECT_FLOAT_EQ(SpriteGetDynamicDiffuseColor(id, 1), 0.4f);
    EXPECT_FLOAT_EQ(SpriteGetDynamicDiffuseColor(id, 2), 0.6f);
    // Indexes on either side of 0 to 2 give 0, the same answer as a missing sprite.
    EXPECT_EQ(SpriteGetDynamicDiffuseColor(id, 3), 0.0f);
    EXPECT_EQ(SpriteGetDynamicDiffuseColor(id, -1), 0.0f);

    SpriteSetAlpha(id, 2.5f); // not limited
    EXPECT_FLOAT_EQ(SpriteGetAlpha(id), 2.5f);
    SpriteSetSpecularColor(id, 0.3f, 0.2f, 0.1f);
    ExpectVector(SpriteGetSpecularColor(id), 0.3f, 0.2f, 0.1f);

    // A texture is known by its bare file name only. The last entry would lead to an existing file
    // if it were opened as a path below the texture folder, and it is refused all the same.
    for (const char* file : {"Missing.png", "", "Textures/Glow.png", "../Textures/Glow.png"})
    {
        SCOPED_TRACE(file);
        EXPECT_FALSE(SpriteSetSpriteDiffuse(id, file));
        EXPECT_EQ(sprite.GetDiffuseName(), "Default.png");
        EXPECT_EQ(sprite.GetDiffuse(), defaultTexture);
    }
    EXPECT_TRUE(SpriteSetSpriteDiffuse(id, "Glow.png"));
    EXPECT_EQ(sprite.GetDiffuseName(), "Glow.png");
    EXPECT_EQ(sprite.GetDiffuse(), engine_->GetResources().GetTexture("Glow.png"));

    // After the resources are gone (shutdown), nothing resolves.
    engine_->GetResources().ReleaseAll();
    // This texture resolved earlier in the test, so having been loaded once does not help after
    // the release; the sprite keeps its last name.
    EXPECT_FALSE(SpriteSetSpriteDiffuse(id, "Default.png"));
    EXPECT_EQ(sprite.GetDiffuseName(), "Glow.png");

    // Misses: a negative id, one past the slots, a deleted object, an object without a sprite.
    scratch_.Write("GameObjects/Bare.xml", "<Object><Name>Bare</Name></Object>");
    manager_->GetFactory().LoadTemplates();
    // Has a template but no components, which tests the lookup of the sprite apart from the lookup
    // of the object.
    const int bare = manager_->GetFactory().CreateGameObject("Bare");
    const int deleted = manager_->GetFactory().CreateGameObject(marker_.c_str());
    manager_->DestroyObject(deleted);
    // The slot count is the first number past the last slot in use, the closest an id can come to
    // being valid without being so.
    for (int miss : {-1, manager_->GetSlotCount(), deleted, bare})
    {
        SCOPED_TRACE(miss);
        EXPECT_EQ(SpriteGetAlpha(miss), 0.0f);
        EXPECT_EQ(SpriteGetDynamicDiffuseColor(miss, 0), 0.0f);
        EXPECT_FALSE(SpriteSetSpriteDiffuse(miss, "Glow.png"));
        // A missed colour reads as -1 in each component, unlike the numbers above, whose miss
        // value of 0 could also be a real setting.
        ExpectVector(SpriteGetSpecularColor(miss), -1, -1, -1);
        SpriteSetAlpha(miss, 0.0f);
        SpriteSetSpecularColor(miss, 0, 0, 0);
        SpriteSetDynamicEmissiveColor(miss, 1, 1, 1);
        SpriteInterpolateTo(miss, 1, 1, 1, 1.0);
        SpriteSetDynamicDiffuseColor(miss, 0, 0, 0);
    }
    // The setters in the loop used other values, so a miss that landed on the one live sprite
    // would show here.
    EXPECT_FLOAT_EQ(sprite.GetAlpha(), 2.5f);
    ExpectVector(sprite.GetDynamicEmissiveColor(), 0, 0, 0);
    EXPECT_FALSE(sprite.GetFade().IsRunning());
}
