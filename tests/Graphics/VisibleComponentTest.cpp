#include "Graphics/VisibleComponent.h"

#include "Graphics/PrimativeCube.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/VisibleShield.h"
#include "Graphics/VisibleTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/RegisteredFunction.h"

#include <cmath>
#include <limits>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float)> GraphicsSetAlpha{"Graphics", "SetAlpha"};
RegisteredFunction<float (*)(int)> GraphicsGetAlpha{"Graphics", "GetAlpha"};
RegisteredFunction<void (*)(int, float, float, float)> VisibleComponentSetSpecularColor{"VisibleComponent",
                                                                                        "SetSpecularColor"};
RegisteredFunction<Vector3d (*)(int)> VisibleComponentGetSpecularColor{"VisibleComponent", "GetSpecularColor"};
RegisteredFunction<void (*)(int, float, float, float)> VisibleComponentSetDynamicEmissiveColor{
    "VisibleComponent", "SetDynamicEmissiveColor"};
RegisteredFunction<void (*)(int, float, float, float, double)> VisibleComponentInterpolateTo{"VisibleComponent",
                                                                                             "InterpolateTo"};
RegisteredFunction<bool (*)(int, const char*)> GraphicsSetDiffuseTexture{"Graphics", "SetDiffuseTexture"};

using VisibleComponentTest = VisibleEngineTest;

void ExpectVector(const Vector3d& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// For results that went through sines and cosines: an expected 0 may come out as a tiny remainder,
// which a comparison relative to the value's size would reject.
void ExpectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}
} // namespace

// Every element is optional and read into its own field; what is missing keeps the constructor's
// value, and empty text keeps a name.
TEST_F(VisibleComponentTest, ArchetypeElementsFillTheirFieldsAndMissingOnesKeepTheDefaults)
{
    struct Row
    {
        const char* name;
        const char* element;
        const char* mesh;
        const char* diffuse;
        const char* emissive;
        const char* dynamicEmissive;
        const char* normalMap;
        Vector2d tiling;
        bool lit, alpha, normalMapped;
        float alphaModifier;
        Vector3d specular, dynamicColour;
    };
    // A vector is read component by component: a specular element with X 0.5 and Z 0 but no Y
    // gives (0.5, 1, 0). Flags are true for "T" and "1" here, and false for "false" or a bare
    // element.
    const Row rows[] = {
        {"empty element", "<VisibleComponent/>", "", "Default.png", "ZeroBlack.png", "ZeroBlack.png", "",
         {1, 1}, true, false, false, 1.0f, {1, 1, 1}, {1, 1, 1}},
        {"a bare IsLit is false", "<VisibleComponent><IsLit/></VisibleComponent>", "", "Default.png",
         "ZeroBlack.png", "ZeroBlack.png", "", {1, 1}, false, false, false, 1.0f, {1, 1, 1}, {1, 1, 1}},
        {"empty names keep theirs",
         "<VisibleComponent><Mesh></Mesh><Diffuse></Diffuse><Emissive/></VisibleComponent>", "",
         "Default.png", "ZeroBlack.png", "ZeroBlack.png", "", {1, 1}, true, false, false, 1.0f, {1, 1, 1},
         {1, 1, 1}},
        {"everything",
         "<VisibleComponent><Mesh>Rock.bin</Mesh><Alpha>T</Alpha><Diffuse>Stone.png</Diffuse>"
         "<Emissive>Bumps.png</Emissive><DynamicEmissive>Stone.png</DynamicEmissive>"
         "<TilingMultiplier><X>2</X><Y>3</Y></TilingMultiplier><IsLit>false</IsLit>"
         "<AlphaModifier>0.25</AlphaModifier><UsesNormalMap>1</UsesNormalMap><NormalMap>Bumps.png</NormalMap>"
         "<SpecularColor><X>0.5</X><Z>0</Z></SpecularColor>"
         "<DynamicEmissiveColor><Y>0.75</Y></DynamicEmissiveColor></VisibleComponent>",
         "Rock.bin", "Stone.png", "Bumps.png", "Stone.png", "Bumps.png", {2, 3}, false, true, true, 0.25f,
         {0.5f, 1, 0}, {1, 0.75f, 1}},
        {"only tiling Y", "<VisibleComponent><TilingMultiplier><Y>4</Y></TilingMultiplier></VisibleComponent>",
         "", "Default.png", "ZeroBlack.png", "ZeroBlack.png", "", {1, 4}, true, false, false, 1.0f, {1, 1, 1},
         {1, 1, 1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Sets the component text that the next Create builds its object from, so the order of
        // these two lines matters.
        Archetype(row.element);
        const VisibleComponent& visible = First<VisibleComponent>(Create());
        // Names are compared as text, and a component without a mesh or normal map is expected to
        // give an empty one.
        EXPECT_STREQ(SafeCStr(visible.GetMeshName()), row.mesh);
        EXPECT_STREQ(SafeCStr(visible.GetDiffuseName()), row.diffuse);
        EXPECT_STREQ(SafeCStr(visible.GetEmissiveName()), row.emissive);
        EXPECT_STREQ(SafeCStr(visible.GetDynamicEmissiveName()), row.dynamicEmissive);
        EXPECT_STREQ(SafeCStr(visible.GetNormalMapName()), row.normalMap);
        EXPECT_FLOAT_EQ(visible.GetTiling().x, row.tiling.x);
        EXPECT_FLOAT_EQ(visible.GetTiling().y, row.tiling.y);
        // Lit starts as true while the two flags below start as false, so only this one has to be
        // switched off by an archetype.
        EXPECT_EQ(visible.IsLit(), row.lit);
        EXPECT_EQ(visible.IsAlpha(), row.alpha);
        EXPECT_EQ(visible.UsesNormalMap(), row.normalMapped);
        EXPECT_FLOAT_EQ(visible.GetAlphaModifier(), row.alphaModifier);
        ExpectVector(visible.GetSpecularColor(), row.specular.x, row.specular.y, row.specular.z);
        ExpectVector(visible.GetDynamicEmissiveColor(), row.dynamicColour.x, row.dynamicColour.y,
                     row.dynamicColour.z);
    }
}

// "CUBE" exactly is the static cube; any other name, "cube" too, is a mesh file; a name that
// resolves to nothing leaves no mesh (drawn as the quad). The normal map is loaded only when used.
TEST_F(VisibleComponentTest, InitializeResolvesTheMeshAndOnlyTheTexturesInUse)
{
    struct Row
    {
        const char* name;
        const char* element;
        const char* meshFile; // null: the static cube, "": none
        bool normalMap;
    };
    // The row that does use the normal map comes last. The requested textures are searched as one
    // list, so an earlier request could otherwise be counted against a row that must not ask.
    const Row rows[] = {
        {"CUBE", "<VisibleComponent><Mesh>CUBE</Mesh></VisibleComponent>", nullptr, false},
        {"cube is a file", "<VisibleComponent><Mesh>cube</Mesh></VisibleComponent>", "cube", false},
        {"missing file", "<VisibleComponent><Mesh>Gone.bin</Mesh></VisibleComponent>", "", false},
        {"normal map unused",
         "<VisibleComponent><NormalMap>Bumps.png</NormalMap></VisibleComponent>", "", false},
        {"normal map used",
         "<VisibleComponent><UsesNormalMap>t</UsesNormalMap><NormalMap>Bumps.png</NormalMap></VisibleComponent>",
         "", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Archetype(row.element);
        const VisibleComponent& visible = First<VisibleComponent>(Create());
        // Three outcomes are told apart by the mesh's address: the shared static cube, no mesh, or
        // the mesh the resource manager gives for that file name.
        if (row.meshFile == nullptr)
            EXPECT_EQ(visible.GetMesh(), g_PrimativeCube.GetMesh());
        else if (*row.meshFile == '\0')
            EXPECT_EQ(visible.GetMesh(), nullptr);
        else
        {
            EXPECT_NE(visible.GetMesh(), g_PrimativeCube.GetMesh());
            EXPECT_EQ(visible.GetMesh(), MeshFile(row.meshFile));
        }
        EXPECT_EQ(visible.GetDiffuse(), TextureFile("Default.png"));
        EXPECT_EQ(visible.GetEmissive(), TextureFile("ZeroBlack.png"));
        EXPECT_EQ(visible.GetDynamicEmissive(), TextureFile("ZeroBlack.png"));
        // The comparison with the manager's texture would also hold if both were null, so a real
        // texture is asked for separately.
        EXPECT_NE(visible.GetDiffuse(), nullptr);
        const bool asked = std::find(askedTextures.begin(), askedTextures.end(), "Bumps.png") != askedTextures.end();
        // Looks at the request as well as the result: an unused normal map must not even be asked
        // for, not just left unset.
        EXPECT_EQ(asked, row.normalMap);
        EXPECT_EQ(visible.GetNormalMap() != nullptr, row.normalMap);
    }
}

// The list is picked by the flags at Initialize and the same list loses the component at
// Uninitialize, so deleted objects leave nothing behind.
TEST_F(VisibleComponentTest, ObjectsJoinTheirDrawListAndLeaveItWhenDestroyed)
{
    // The three archetypes differ only in the flag that chooses the list: none for opaque, Alpha
    // for alpha, UsesNormalMap for normal mapped.
    Archetype("<VisibleComponent/>");
    const int opaque = Create();
    Archetype("<VisibleComponent><Alpha>1</Alpha></VisibleComponent>");
    const int alpha = Create();
    Archetype("<VisibleComponent><UsesNormalMap>1</UsesNormalMap></VisibleComponent>");
    const int bumpy = Create();
    // Three objects and one entry in each list: no component is listed twice or in a second list.
    ASSERT_EQ(graphics_.GetOpaqueList().size(), 1u);
    ASSERT_EQ(graphics_.GetAlphaList().size(), 1u);
    ASSERT_EQ(graphics_.GetNormalMappedList().size(), 1u);
    EXPECT_EQ(graphics_.GetOpaqueList()[0], &First<VisibleComponent>(opaque));
    EXPECT_EQ(graphics_.GetAlphaList()[0], &First<VisibleComponent>(alpha));
    EXPECT_EQ(graphics_.GetNormalMappedList()[0], &First<VisibleComponent>(bumpy));
    for (int id : {opaque, alpha, bumpy})
        manager_->DestroyObject(id);
    EXPECT_TRUE(graphics_.GetOpaqueList().empty());
    EXPECT_TRUE(graphics_.GetAlphaList().empty());
    EXPECT_TRUE(graphics_.GetNormalMappedList().empty());
}

// The fade lands on its target instead of overshooting it, and then stays idle.
TEST_F(VisibleComponentTest, TheDynamicEmissiveFadeEndsOnItsTarget)
{
    struct Row
    {
        const char* name;
        double seconds;
        double dt;
        int steps;
        float red;
    };
    // Two steps of 0.5 are half of 2 seconds, so red is 0.5. Four steps of 0.6 make 2.4 seconds
    // and must still end at exactly 1.0. The last row ends within a single step that is far longer
    // than the fade.
    const Row rows[] = {
        {"halfway", 2.0, 0.5, 2, 0.5f},
        {"to the end", 2.0, 0.5, 4, 1.0f},
        {"last step past the end", 2.0, 0.6, 4, 1.0f},
        {"no duration", 0.0, 0.5, 4, 0.0f},
        {"negative duration", -1.0, 0.5, 4, 0.0f},
        {"NaN duration", std::numeric_limits<double>::quiet_NaN(), 0.5, 4, 0.0f},
        {"a microsecond", 1e-6, 0.016, 1, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        VisibleComponent visible;
        // A new component's colour is white, so it is set to black before the fade; otherwise red
        // would already be 1 and a fade that did nothing would pass.
        visible.SetDynamicEmissiveColor({0, 0, 0});
        visible.InterpolateTo({1, 0, 0}, row.seconds);
        for (int i = 0; i < row.steps; ++i)
            visible.Update(row.dt);
        ExpectVector(visible.GetDynamicEmissiveColor(), row.red, 0, 0);
        // Idle now: a colour set from here on stays.
        if (row.steps * row.dt >= row.seconds || !(row.seconds > 0))
        {
            // Reached when the steps covered the whole fade or when there was none. The negated
            // comparison is needed for NaN, which is neither greater than 0 nor at most 0; the
            // halfway row, with 1 of 2 seconds done, is left out.
            visible.SetDynamicEmissiveColor({0, 0.5f, 0});
            visible.Update(row.dt);
            ExpectVector(visible.GetDynamicEmissiveColor(), 0, 0.5f, 0);
        }
    }

    // A colour set while the fade runs is overwritten by the next step; a clone carries the fade on.
    VisibleComponent visible;
    visible.SetDynamicEmissiveColor({0, 0, 0});
    visible.InterpolateTo({1, 0, 0}, 2.0);
    visible.Update(0.5);
    visible.SetDynamicEmissiveColor({0, 0, 1});
    // Copies the blue colour together with the fade, which is 0.5 seconds into its 2.
    std::unique_ptr<GOComponent> copy(visible.Clone(nullptr));
    visible.Update(0.5);
    // 1 of 2 seconds has passed, so red is 0.5 and the blue set in between is gone.
    ExpectVector(visible.GetDynamicEmissiveColor(), 0.5f, 0, 0);
    // The copy had 1.5 seconds left, and this single step brings it exactly to the target.
    copy->Update(1.5);
    ExpectVector(static_cast<VisibleComponent&>(*copy).GetDynamicEmissiveColor(), 1, 0, 0);
}

// Scale, then rotations about x, y, z in turn, then the move, in the row-vector convention.
TEST(VisibleComponentMatrixTest, ScalesRotatesAboutXYZInTurnThenMoves)
{
    const float half = static_cast<float>(M_PI / 2);
    // The point (1, 0, 0) is doubled to (2, 0, 0), turned about y to (0, 0, -2) and moved by (1,
    // 2, 3) to (1, 2, 1). Moving before scaling or turning would give another point.
    ExpectNear(TransformPoint(ObjectWorldMatrix({2, 2, 2}, {0, half, 0}, {1, 2, 3}), 1, 0, 0), 1, 2, 1);
    // About x, (0, 1, 0) turns to (0, 0, 1), which the turn about z leaves alone. With z first it
    // would end at (-1, 0, 0), so this fixes the order.
    ExpectNear(TransformPoint(ObjectWorldMatrix({1, 1, 1}, {half, 0, half}, {0, 0, 0}), 0, 1, 0), 0, 0, 1);
    // x first: (0, 0, 1) turns to (0, -1, 0) about x, then to (1, 0, 0) about z.
    ExpectNear(TransformPoint(ObjectWorldMatrix({1, 1, 1}, {half, 0, half}, {0, 0, 0}), 0, 0, 1), 1, 0, 0);
}

// A visible without textures sets exactly its material and matrices, in this order and size, and
// binds the quad it then keeps; textures it has are set, the normal map only when used.
TEST_F(VisibleComponentTest, ParametersAreTheMaterialTheMatricesAndOnlyTheTexturesItHas)
{
    // The empty Diffuse keeps the default name, so this object does have textures; the component
    // without any is made by hand below.
    Archetype("<VisibleComponent><Diffuse></Diffuse><IsLit>0</IsLit><AlphaModifier>0.5</AlphaModifier>"
              "<TilingMultiplier><X>2</X></TilingMultiplier><SpecularColor><X>0.25</X></SpecularColor>"
              "</VisibleComponent>");
    const int id = Create();
    VisibleComponent& bare = First<VisibleComponent>(id);
    GameObject& owner = *manager_->FindObject(id);
    owner.SetPosition({1, 2, 3});
    // Names emptied after loading stand for a visible that never had textures.
    VisibleComponent textureless(&owner);
    textureless.SetIsLit(false);
    textureless.SetAlphaModifier(0.5f);
    RecordingEffect effect;
    const Matrix view = MatrixTranslation(0, 0, 10);
    // Called without Initialize, so no mesh or texture has been resolved when the parameters are
    // written.
    textureless.WriteParameters(effect, device_, view);
    // The whole sequence is compared, so an extra, missing or moved parameter fails, including a
    // texture parameter set to nothing.
    const std::vector<std::string> expected = {"gIsLit",  "AlphaModifier", "gTiling", "gSpecularColor",
                                               "gDynamicEmissiveColor", "gModel", "gModelView"};
    EXPECT_EQ(effect.Names(), expected);
    // The parameter carries the opposite of the component's flag: 1 for an unlit component, and 0
    // for a lit one, as the last part of this test shows.
    EXPECT_EQ(effect.Last("gIsLit").Floats(), std::vector<float>{1.0f});
    EXPECT_EQ(effect.Last("AlphaModifier").Floats(), std::vector<float>{0.5f});
    EXPECT_EQ(effect.Last("gTiling").Floats(), (std::vector<float>{1, 1}));
    EXPECT_EQ(effect.Last("gSpecularColor").Floats(), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(effect.Last("gDynamicEmissiveColor").Floats(), (std::vector<float>{1, 1, 1}));
    // The origin sent through the model matrix gives the owner's position; the view then adds 10
    // to z, so 3 becomes 13. Multiplying the two matrices back to front would not show here, since
    // both only move.
    ExpectNear(TransformPoint(MatrixOf(effect.Last("gModel")), 0, 0, 0), 1, 2, 3);
    ExpectNear(TransformPoint(MatrixOf(effect.Last("gModelView")), 0, 0, 0), 1, 2, 13);
    // Writing the parameters also filled in the missing mesh, so the component is changed by being
    // drawn.
    EXPECT_EQ(textureless.GetMesh(), g_PrimativeQuad.GetMesh());
    auto& backend = static_cast<GpuDeviceFake&>(device_.GetBackend());
    // The fake device remembers the last vertex stream and layout, which shows that the quad was
    // really bound and not just stored.
    EXPECT_EQ(backend.GetStreamStride(), 32u);
    EXPECT_EQ(backend.GetVertexLayout(), VertexLayout::Mesh);

    // From the archetype: an empty Diffuse kept "Default.png"; emissive and dynamic emissive too.
    RecordingEffect drawn;
    bare.WriteParameters(drawn, device_, view);
    // The texture parameters follow the same seven as before, after the matrices.
    const std::vector<std::string> withTextures = {"gIsLit", "AlphaModifier", "gTiling", "gSpecularColor",
                                                   "gDynamicEmissiveColor", "gModel", "gModelView",
                                                   "gDiffuse", "gEmissive", "gDynamicEmissive"};
    EXPECT_EQ(drawn.Names(), withTextures);
    EXPECT_EQ(drawn.Last("gIsLit").Floats(), std::vector<float>{1.0f});
    // X comes from the archetype and Y keeps its default of 1.
    EXPECT_EQ(drawn.Last("gTiling").Floats(), (std::vector<float>{2, 1}));
    EXPECT_EQ(drawn.Last("gSpecularColor").Floats(), (std::vector<float>{0.25f, 1, 1}));

    Archetype("<VisibleComponent><UsesNormalMap>1</UsesNormalMap><NormalMap>Bumps.png</NormalMap>"
              "</VisibleComponent>");
    RecordingEffect bumpy;
    First<VisibleComponent>(Create()).WriteParameters(bumpy, device_, view);
    EXPECT_EQ(bumpy.Last("gIsLit").Floats(), std::vector<float>{0.0f});
    EXPECT_EQ(bumpy.Names().back(), "gDynamicEmissive");
    // The normal map is set between the other textures and the dynamic emissive, not added at the
    // end.
    EXPECT_EQ(bumpy.Names()[bumpy.Names().size() - 2], "gNormalMap");
}

// The script functions reach the first visible of a live object; every kind of miss answers 0,
// (-1, -1, -1) or false and changes nothing.
TEST_F(VisibleComponentTest, ScriptFunctionsReachTheFirstVisibleAndMissesChangeNothing)
{
    // Two components of the same type on one object, so the functions have to choose, and the
    // first is the one they must reach.
    Archetype("<VisibleComponent/><VisibleComponent/>");
    const int id = Create();
    GameObject& object = *manager_->FindObject(id);
    VisibleComponent& first = First<VisibleComponent>(id);
    // Above 1 on purpose: the value is stored as given, without a limit.
    GraphicsSetAlpha(id, 2.5f);
    EXPECT_FLOAT_EQ(GraphicsGetAlpha(id), 2.5f);
    VisibleComponentSetSpecularColor(id, 0.1f, 0.2f, 0.3f);
    ExpectVector(VisibleComponentGetSpecularColor(id), 0.1f, 0.2f, 0.3f);
    VisibleComponentSetDynamicEmissiveColor(id, 0, 0, 0);
    VisibleComponentInterpolateTo(id, 1, 0, 0, 2.0);
    // Goes through the manager, so it also shows that a fade started by a script moves on with the
    // ordinary update of its object: 1 of 2 seconds gives 0.5.
    manager_->Update(1.0);
    ExpectVector(first.GetDynamicEmissiveColor(), 0.5f, 0, 0);

    EXPECT_TRUE(GraphicsSetDiffuseTexture(id, "Stone.png"));
    EXPECT_STREQ(SafeCStr(first.GetDiffuseName()), "Stone.png");
    EXPECT_EQ(first.GetDiffuse(), TextureFile("Stone.png"));
    // Names with a folder in front are refused even where a file of that bare name exists; the
    // name and the texture both stay as they were.
    for (const char* bad : {"Gone.png", "", "../Textures/Bumps.png", "Textures/Bumps.png"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(GraphicsSetDiffuseTexture(id, bad));
        EXPECT_STREQ(SafeCStr(first.GetDiffuseName()), "Stone.png");
        EXPECT_EQ(first.GetDiffuse(), TextureFile("Stone.png"));
    }
    // The second visible was never touched.
    ASSERT_EQ(object.GetComponentCount(), 2u);

    auto* plain = new GameObject();
    manager_->AddObject(plain);
    const int deleted = Create();
    manager_->DestroyObject(deleted);
    // One id for each way to fail: negative, an object without a visible, a destroyed object, the
    // first number past the slots, and one far beyond them.
    const int misses[] = {-1, plain->GetId(), deleted, manager_->GetSlotCount(), 1 << 30};
    for (int miss : misses)
    {
        SCOPED_TRACE(miss);
        // 7 is used nowhere else, so a write that went to the wrong component would be recognised
        // in the checks after the loop.
        GraphicsSetAlpha(miss, 7.0f);
        VisibleComponentSetSpecularColor(miss, 7, 7, 7);
        VisibleComponentSetDynamicEmissiveColor(miss, 7, 7, 7);
        VisibleComponentInterpolateTo(miss, 7, 7, 7, 1.0);
        // The same 0 is returned for each kind of miss, so a script cannot tell it from a visible
        // whose alpha really is 0.
        EXPECT_FLOAT_EQ(GraphicsGetAlpha(miss), 0.0f);
        ExpectVector(VisibleComponentGetSpecularColor(miss), -1, -1, -1);
        EXPECT_FALSE(GraphicsSetDiffuseTexture(miss, "Stone.png"));
    }
    EXPECT_FLOAT_EQ(first.GetAlphaModifier(), 2.5f);
    ExpectVector(first.GetSpecularColor(), 0.1f, 0.2f, 0.3f);

    // At shutdown the textures are gone: asking for one fails and keeps the old one.
    engine_->GetResources().ReleaseAll();
    // This file was available to the other tests' archetypes by the same name; after the release
    // the request fails, and the old name stays.
    EXPECT_FALSE(GraphicsSetDiffuseTexture(id, "Bumps.png"));
    EXPECT_STREQ(SafeCStr(first.GetDiffuseName()), "Stone.png");
}

// SetMesh, as the health bar uses it: "CUBE" or a resolving file changes the mesh; otherwise false.
TEST_F(VisibleComponentTest, SetMeshTakesTheCubeOrAResolvingFileOnly)
{
    // Has no owner and was never initialised, so SetMesh has to resolve the mesh by itself.
    VisibleComponent visible;
    EXPECT_TRUE(visible.SetMesh("CUBE"));
    EXPECT_EQ(visible.GetMesh(), g_PrimativeCube.GetMesh());
    // "Cube" differs from the built-in name only in case, so it is looked up as a file, and there
    // is none.
    for (const char* bad : {"Gone.bin", "", "Cube"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(visible.SetMesh(bad));
        // The cube set before is still in place, name included: a failed call must not leave a new
        // name beside an old mesh.
        EXPECT_EQ(visible.GetMesh(), g_PrimativeCube.GetMesh());
        EXPECT_STREQ(SafeCStr(visible.GetMeshName()), "CUBE");
    }
    // A null name is a valid argument and counts as a miss.
    EXPECT_FALSE(visible.SetMesh(nullptr));
    EXPECT_TRUE(visible.SetMesh("Rock.bin"));
    EXPECT_EQ(visible.GetMesh(), MeshFile("Rock.bin"));
    EXPECT_STREQ(SafeCStr(visible.GetMeshName()), "Rock.bin");
}

// Numbers that are not numbers, or not finite, neither crash nor hang the reading or the draw.
TEST_F(VisibleComponentTest, BadNumbersInTheArchetypeAreSurvived)
{
    // Starts before the archetype is written and read, so that the reader's messages are caught.
    LogCapture capture;
    // Covers an empty number, the texts for not-a-number and infinity, and -1e39, which is beyond
    // the range of a float (about 3.4e38).
    Archetype("<VisibleComponent><AlphaModifier/>"
              "<TilingMultiplier><X>nan</X><Y>inf</Y></TilingMultiplier>"
              "<SpecularColor><X>-1e39</X></SpecularColor></VisibleComponent>");
    const int id = Create();
    VisibleComponent& visible = First<VisibleComponent>(id);
    // An empty number keeps the value; the serializer says so.
    EXPECT_FLOAT_EQ(visible.GetAlphaModifier(), 1.0f);
    EXPECT_FALSE(capture.Lines().empty());
    // Puts a NaN and two zeros into the scale, so the model matrix is built from values that have
    // no usable inverse.
    manager_->FindObject(id)->SetScale({std::nanf(""), 0, 0});
    RecordingEffect effect;
    visible.WriteParameters(effect, device_, MatrixIdentity());
    // Ten is the full set for a component with its three default textures: seven for material and
    // matrices plus three. Bad numbers must not cut the sequence short.
    EXPECT_EQ(effect.Names().size(), 10u);
}

// Objects made and destroyed every frame while the renderer walks its lists: what is listed is
// always alive (the sanitizer build catches a dangling entry), and nothing stays behind.
TEST_F(VisibleComponentTest, ObjectsMadeAndDestroyedEachFrameLeaveNoDanglingEntries)
{
    // Each object brings one entry for each of the four lists, so every list must be as long as
    // the number of live objects.
    Archetype("<VisibleComponent/><VisibleComponent><Alpha>1</Alpha></VisibleComponent>"
              "<VisibleComponent><UsesNormalMap>1</UsesNormalMap></VisibleComponent>"
              "<VisibleShield><NumShells>3</NumShells></VisibleShield>");
    std::vector<int> live;
    RecordingEffect effect;
    // Two objects are added and one is removed in each frame, and a second one is removed in every
    // third. The number alive goes 1, 2, 2, 3, 4, 4 and so on, and ends at 20.
    for (int frame = 0; frame < 30; ++frame)
    {
        live.push_back(Create());
        live.push_back(Create());
        if (frame % 3 == 2)
        {
            // The oldest object goes first, so entries leave from among others that stay instead
            // of always being the newest.
            manager_->DestroyObject(live.front());
            live.erase(live.begin());
        }
        manager_->DestroyObject(live.front());
        live.erase(live.begin());
        manager_->Update(0.016);
        // Keeps the record down to one frame's calls; they are not checked, as the point is that
        // each listed component can be drawn.
        effect.calls.clear();
        for (const auto* list : {&graphics_.GetOpaqueList(), &graphics_.GetAlphaList(), &graphics_.GetNormalMappedList()})
        {
            ASSERT_EQ(list->size(), live.size());
            for (GraphicsVisible* visible : *list)
                static_cast<VisibleComponent*>(visible)->WriteParameters(effect, device_, MatrixIdentity());
        }
        ASSERT_EQ(graphics_.GetShields().size(), live.size());
        for (GraphicsShield* shield : graphics_.GetShields())
            static_cast<VisibleShield*>(shield)->DrawShells(effect, device_, MatrixIdentity());
    }
    // The objects still alive after the last frame are removed as well, so the lists have to end
    // up empty.
    for (int id : live)
        manager_->DestroyObject(id);
    EXPECT_TRUE(graphics_.GetOpaqueList().empty());
    EXPECT_TRUE(graphics_.GetAlphaList().empty());
    EXPECT_TRUE(graphics_.GetNormalMappedList().empty());
    EXPECT_TRUE(graphics_.GetShields().empty());
}
