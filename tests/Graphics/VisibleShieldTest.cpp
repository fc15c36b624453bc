#include "Graphics/VisibleShield.h"

#include "Core/Random.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/VisibleTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/RegisteredFunction.h"

#include <cmath>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<float (*)(int)> VisibleShieldGetMaxOffset{"VisibleShield", "GetMaxOffset"};
RegisteredFunction<float (*)(int)> VisibleShieldGetMinOffset{"VisibleShield", "GetMinOffset"};
RegisteredFunction<void (*)(int, float)> VisibleShieldSetMinOffset{"VisibleShield", "SetMinOffset"};
RegisteredFunction<void (*)(int, float)> VisibleShieldSetMaxOffset{"VisibleShield", "SetMaxOffset"};

using VisibleShieldTest = VisibleEngineTest;

int Count(const RecordingEffect& effect, const std::string& name)
{
    int count = 0;
    for (const EffectCall& call : effect.calls)
        count += call.name == name;
    return count;
}

/// The length of a matrix's first row: the x scale under any rotation.
float RowLength(const Matrix& m)
{
    return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
}

/// Takes every call and records nothing, for long runs.
struct NullEffect
{
    void SetValue(const char*, const void*, uint32_t) {}
    void SetMatrix(const char*, const Matrix&) {}
    void SetTexture(const char*, const OGLTexture*) {}
    void CommitChanges() {}
};
} // namespace

// "MaxOffset" is read twice, the second time into the min offset: archetypes were tuned on it.
TEST_F(VisibleShieldTest, ArchetypeReadingFillsBothOffsetsFromMaxOffset)
{
    struct Row
    {
        const char* name;
        const char* element;
        float maxOffset, minOffset;
        int shells;
        float speed;
    };
    const Row rows[] = {
        {"empty", "<VisibleShield/>", 0.2f, 0.0f, 1, 1.0f},
        {"max offset given", "<VisibleShield><MaxOffset>0.5</MaxOffset></VisibleShield>", 0.5f, 0.5f, 1, 1.0f},
        {"shells and speed", "<VisibleShield><NumShells>7</NumShells><Speed>3</Speed></VisibleShield>", 0.2f,
         0.0f, 7, 3.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Archetype(row.element);
        const int id = Create();
        const VisibleShield& shield = First<VisibleShield>(id);
        EXPECT_FLOAT_EQ(VisibleShieldGetMaxOffset(id), row.maxOffset);
        EXPECT_FLOAT_EQ(VisibleShieldGetMinOffset(id), row.minOffset);
        EXPECT_EQ(shield.GetShellCount(), row.shells);
        EXPECT_FLOAT_EQ(shield.GetSpeed(), row.speed);
    }

    Archetype("<VisibleShield><Mesh>CUBE</Mesh><Diffuse>Stone.png</Diffuse><IsLit/>"
              "<TilingMultiplier><X>3</X></TilingMultiplier><AlphaModifier>0.5</AlphaModifier>"
              "<NormalMap>Bumps.png</NormalMap><SpecularColor><Y>0</Y></SpecularColor></VisibleShield>");
    const VisibleShield& shield = First<VisibleShield>(Create());
    EXPECT_EQ(shield.GetMesh(), g_PrimativeCube.GetMesh());
    EXPECT_STREQ(SafeCStr(shield.GetDiffuseName()), "Stone.png");
    EXPECT_STREQ(SafeCStr(shield.GetEmissiveName()), "ZeroBlack.png");
    EXPECT_FALSE(shield.IsLit());
    EXPECT_FLOAT_EQ(shield.GetTiling().x, 3.0f);
    EXPECT_FLOAT_EQ(shield.GetAlphaModifier(), 0.5f);
    EXPECT_FLOAT_EQ(shield.GetSpecularColor().y, 0.0f);
    EXPECT_EQ(shield.GetNormalMap(), nullptr);
    EXPECT_TRUE(std::find(askedTextures.begin(), askedTextures.end(), "Bumps.png") == askedTextures.end());
}

// Counts of 1..20 draw that many shells; above 20 (negative counts wrap there) nothing is drawn and
// time stands; 0 advances time but draws nothing. The shared material is set in every case, with
// a zero dynamic emissive colour. Drawing again in the same frame draws the shells once more and
// leaves time as it was.
TEST_F(VisibleShieldTest, ShellCountDecidesWhatIsDrawnAndWhetherTimeRuns)
{
    struct Row
    {
        const char* count;
        int drawn;
        bool timeRuns;
    };
    const Row rows[] = {{"1", 1, true},  {"20", 20, true},  {"21", 0, false},         {"0", 0, true},
                        {"-1", 0, false}, {"abc", 0, true}, {"2147483647", 0, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.count);
        LogCapture capture;
        Archetype(std::string("<VisibleShield><NumShells>") + row.count + "</NumShells></VisibleShield>");
        VisibleShield& shield = First<VisibleShield>(Create());
        auto& backend = static_cast<GpuDeviceFake&>(device_.GetBackend());
        const int before = backend.GetIndexedDraws();
        RecordingEffect effect;
        shield.DrawShells(effect, device_, MatrixIdentity());
        shield.DrawShells(effect, device_, MatrixIdentity());
        shield.DrawShells(effect, device_, MatrixIdentity(), false);
        EXPECT_EQ(backend.GetIndexedDraws() - before, 3 * row.drawn);
        EXPECT_EQ(Count(effect, "commit"), 3 * row.drawn);
        EXPECT_EQ(Count(effect, "gIsLit"), 3);
        EXPECT_EQ(Count(effect, "gDynamicEmissiveColor"), 3);
        std::vector<std::vector<uint8_t>> models;
        for (const EffectCall& call : effect.calls)
            if (call.name == "gModel")
                models.push_back(call.bytes);
        ASSERT_EQ(models.size(), size_t(3 * row.drawn));
        for (int i = 0; i < row.drawn; ++i)
            EXPECT_EQ(models[size_t(2 * row.drawn + i)], models[size_t(row.drawn + i)]) << "shell " << i << " again";
        for (const EffectCall& call : effect.calls)
        {
            if (call.name == "gDynamicEmissiveColor")
            {
                EXPECT_EQ(call.Floats(), (std::vector<float>{0, 0, 0}));
            }
        }
        EXPECT_DOUBLE_EQ(shield.GetTime(), row.timeRuns ? 2 * VisibleShield::DRAW_STEP : 0.0);
    }
}

// Offsets start at min + max and step by (max - min) / N; the tumbling angles of shell i follow
// the phase and the time.
TEST_F(VisibleShieldTest, ShellsGrowByTheirOffsetsAndTumbleByPhaseAndTime)
{
    Archetype("<VisibleShield><NumShells>2</NumShells></VisibleShield>");
    Random::Feed({0.25});
    const int id = Create();
    VisibleShield& shield = First<VisibleShield>(id);
    EXPECT_FLOAT_EQ(shield.GetPhase(), 0.25f);
    GameObject& owner = *manager_->FindObject(id);
    owner.SetPosition({4, 0, -2});
    VisibleShieldSetMinOffset(id, 0.4f);

    RecordingEffect effect;
    shield.DrawShells(effect, device_, MatrixIdentity());
    std::vector<Matrix> models;
    for (const EffectCall& call : effect.calls)
        if (call.name == "gModel")
            models.push_back(MatrixOf(call));
    ASSERT_EQ(models.size(), 2u);
    // A negative step: the later shell is smaller.
    EXPECT_NEAR(RowLength(models[0]), 1.6f, 1e-5f);
    EXPECT_NEAR(RowLength(models[1]), 1.5f, 1e-5f);
    const Matrix expected = ObjectWorldMatrix({1.5f, 1.5f, 1.5f}, {0.010732f, 0.008322f, 0.005268f}, {4, 0, -2});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(models[1].m[r][c], expected.m[r][c], 2e-6f) << r << "," << c;

    // A clone carries time and phase; the shield leaves the renderer's list with its object.
    std::unique_ptr<GOComponent> copy(shield.Clone(nullptr));
    EXPECT_DOUBLE_EQ(static_cast<VisibleShield&>(*copy).GetTime(), shield.GetTime());
    EXPECT_FLOAT_EQ(static_cast<VisibleShield&>(*copy).GetPhase(), 0.25f);
    ASSERT_EQ(graphics_.GetShields().size(), 1u);
    manager_->DestroyObject(id);
    EXPECT_TRUE(graphics_.GetShields().empty());
}

// Time is kept in double precision: summed in a float, 0.016 steps lose a fortieth of each frame
// after about 18 hours of frames and stop adding after some days, freezing every shield.
TEST(VisibleShieldTimeTest, KeepsAdvancingAfterDaysOfFrames)
{
    VisibleShield shield;
    RenderDevice device(std::make_unique<GpuDeviceFake>());
    NullEffect effect;
    const int frames = 5'000'000;
    for (int i = 0; i < frames; ++i)
        shield.DrawShells(effect, device, MatrixIdentity());
    EXPECT_NEAR(shield.GetTime(), frames * VisibleShield::DRAW_STEP, 1e-3);
}

// Script functions on a missing object or one without a shield: -1 and no change.
TEST_F(VisibleShieldTest, ScriptMissesAnswerMinusOne)
{
    Archetype("<VisibleShield/>");
    const int id = Create();
    VisibleShieldSetMaxOffset(id, 0.9f);
    EXPECT_FLOAT_EQ(VisibleShieldGetMaxOffset(id), 0.9f);
    Archetype("<VisibleComponent/>");
    const int plain = Create();
    const int deleted = Create();
    manager_->DestroyObject(deleted);
    for (int miss : {-1, plain, deleted, manager_->GetSlotCount()})
    {
        SCOPED_TRACE(miss);
        VisibleShieldSetMaxOffset(miss, 5.0f);
        VisibleShieldSetMinOffset(miss, 5.0f);
        EXPECT_FLOAT_EQ(VisibleShieldGetMaxOffset(miss), -1.0f);
        EXPECT_FLOAT_EQ(VisibleShieldGetMinOffset(miss), -1.0f);
    }
    EXPECT_FLOAT_EQ(VisibleShieldGetMaxOffset(id), 0.9f);
    EXPECT_FLOAT_EQ(VisibleShieldGetMinOffset(id), 0.0f);
}
