// Light prims made at run time and read from the kit's prim file, changed through the console
// layer of the desktop store.
#include "engine/foundation/fasttrig.h"
#include "engine/render/tests/primtestsupport.h"

namespace kvntest {
namespace {

class PrimLights : public PrimTest {
protected:
    void SetUp() override
    {
        // The base's set-up runs first, since Install goes through the module that the fixture
        // holds.
        PrimTest::SetUp();
        Install(KitSamplePrims().data);
    }
};

TEST_F(PrimLights, UserLightsHaveTheConsoleSizeOfTheirKind)
{
    struct {
        int kind;
        uint32_t size;
    } cases[] = {{LIGHT_SPOT, 80}, {LIGHT_OMNI, 64}, {LIGHT_SPOTSQUARE, 88}};
    for (const auto& c : cases) {
        const uint32_t h = m_pStore->CreateUserLight(c.kind);
        EXPECT_EQ(g_alPrimHandleToSizeTable[h], c.size);
        // Lights of all three kinds share prim type 12; the byte at offset 12 of the record tells
        // them apart.
        EXPECT_EQ(m_pStore->GetPrimType(h), 12);
        EXPECT_EQ(PrimField<uint8_t>(h, 12), c.kind);
        EXPECT_EQ(m_pStore->GetPrimSize(h), c.size);
        EXPECT_TRUE(m_pStore->IsPrimUnique(h));
    }
}

TEST_F(PrimLights, OmniRangesClampAndTheConsolePartIsFilled)
{
    const uint32_t omni = m_pStore->CreateUserLight(LIGHT_OMNI);
    SPrimLightOmni in;
    in.m_lColor = 0xFF806040;
    in.m_fMultiplier = -2.0f;
    // Near equal to far would leave a range of 0 to divide by. The store pulls near down to 10 - 1
    // = 9, so the inverse range becomes 1 / (10 - 9) = 1.
    in.m_fNear = 10.0f;
    in.m_fFar = 10.0f;
    in.m_lField28 = 77;
    m_pStore->ModifyOmniLight(omni, in);
    SPrimLightOmni out;
    ASSERT_TRUE(m_pStore->GetOmniLightData(omni, out));
    EXPECT_FLOAT_EQ(out.m_fNear, 9.0f);
    EXPECT_FLOAT_EQ(out.m_fInvRange, 1.0f);
    EXPECT_FLOAT_EQ(out.m_fMultiplier, 0.0f) << "a negative multiplier is stored as 0";
    EXPECT_EQ(out.m_lField28, 77u);
    // The console part repeats far at byte 44, then holds each colour channel halved as a float:
    // 0x80 = 128 gives 64, 0x60 = 96 gives 48 and 0x40 = 64 gives 32. The multiplier, stored as 0
    // here, does not enter into them.
    EXPECT_FLOAT_EQ(PrimField<float>(omni, 44), 10.0f);
    EXPECT_FLOAT_EQ(PrimField<float>(omni, 48), 64.0f);
    EXPECT_FLOAT_EQ(PrimField<float>(omni, 52), 48.0f);
    EXPECT_FLOAT_EQ(PrimField<float>(omni, 56), 32.0f);
}

TEST_F(PrimLights, SpotConesAndIntensities)
{
    const uint32_t spot = m_pStore->CreateUserLight(LIGHT_SPOT);
    SPrimLightSpot in;
    in.m_lColor = 0xFF0A141E;
    in.m_fMultiplier = 2.0f;
    in.m_fNear = 1.0f;
    in.m_fFar = 11.0f;
    // Equal angles make the difference of the two cosines 0, so the cone factor falls back to 1
    // instead of being its reciprocal.
    in.m_fFallOff = in.m_fHotSpot = 0.5f;
    m_pStore->ModifySpotLight(spot, in);
    SPrimLightSpot out;
    ASSERT_TRUE(m_pStore->GetSpotLightData(spot, out));
    EXPECT_FLOAT_EQ(out.m_fConeFactor, 1.0f) << "equal angles";
    EXPECT_FLOAT_EQ(out.m_fCosFallOff, fast_cos(0.5f));
    in.m_fFallOff = 1.0f;
    m_pStore->ModifySpotLight(spot, in);
    ASSERT_TRUE(m_pStore->GetSpotLightData(spot, out));
    EXPECT_FLOAT_EQ(out.m_fConeFactor, 1.0f / (fast_cos(0.5f) - fast_cos(1.0f)));
    // The word at byte 64 packs halved colour channels under a cone byte: 0x0A / 2 = 5 in the low
    // byte, 0x1E / 2 = 15 from bit 16, and (cos 1.0 - 0.5) * 255, about 10, in the top byte.
    const uint32_t cone = PrimField<uint32_t>(spot, 64);
    EXPECT_EQ(cone & 0xFF, 0x0Au / 2);
    EXPECT_EQ((cone >> 16) & 0x7F, 0x1Eu / 2);
    EXPECT_EQ(cone >> 24, uint32_t(int32_t((fast_cos(1.0f) - 0.5f) * 255.0f)) & 0xFF);
    // Intensity: multiplier × distance factor × colour sum.
    const float sum = 0x0A + 0x14 + 0x1E;
    // The distance factor is (far - distance) / (far - near), here (11 - 6) / 10 = 0.5, and the
    // colour sum is 10 + 20 + 30 = 60, so the result is 60. At distance 0 the factor would be 1.1
    // without the clamp.
    EXPECT_FLOAT_EQ(m_pStore->GetLightIntensity(spot, 6.0f), 2.0f * 0.5f * sum);
    EXPECT_FLOAT_EQ(m_pStore->GetLightIntensity(spot, 20.0f), 0.0f) << "beyond the far range";
    EXPECT_FLOAT_EQ(m_pStore->GetLightIntensity(spot, 0.0f), 2.0f * sum) << "clamped to 1";
    float centre[3], half[3];
    ASSERT_TRUE(m_pStore->CalcPrimCenSize(spot, centre, half, true));
    // The light's bounds reach as far as its far range.
    EXPECT_FLOAT_EQ(half[1], 11.0f);
}

TEST_F(PrimLights, EnvironmentLightsGiveTheFullMultiplierAndCheckTheirColourCount)
{
    // This light is built by hand from a zeroed 64-byte record: the type goes in at byte 2 and the
    // kind at byte 12, and both must be there before the record is used as a light.
    const uint32_t env = m_pStore->AddPrimDataUnique(std::string(64, '\0').data(), 64, true);
    const uint16_t light = 12;
    const uint8_t kind = LIGHT_ENVIRONMENT2;
    PrimWrite(env, 2, &light, 2);
    PrimWrite(env, 12, &kind, 1);
    SPrimLightEnvironment in;
    in.m_lColor = 0xFF010203;
    in.m_lColor2 = 0xFF646464;
    in.m_fMultiplier = 3.0f;
    in.m_bTwoColors = 1;
    m_pStore->ModifyEnvironment(env, in);
    // Distance plays no part for this kind: 3 * (1 + 2 + 3) = 18 even at 1e6. The second colour is
    // not added to the sum.
    EXPECT_FLOAT_EQ(m_pStore->GetLightIntensity(env, 1e6f), 3.0f * 6);
    // The second colour's channels are halved too, 0x64 = 100 giving 50, and byte 60 holds half
    // the multiplier.
    EXPECT_FLOAT_EQ(PrimField<float>(env, 40), 50.0f);
    EXPECT_FLOAT_EQ(PrimField<float>(env, 60), 1.5f);
    SPrimLightEnvironment out;
    EXPECT_TRUE(m_pStore->GetEnvironmentLightData(env, out));
    EXPECT_EQ(out.m_lColor2, 0xFF646464u);
    in.m_bTwoColors = 0;   // kind 4 with one colour does not match
    m_pStore->ModifyEnvironment(env, in);
    EXPECT_FALSE(m_pStore->GetEnvironmentLightData(env, out));
    // The file's omni light: far 10.
    SPrimLightOmni omni;
    ASSERT_TRUE(m_pStore->GetOmniLightData(Kit("light"), omni));
    EXPECT_FLOAT_EQ(omni.m_fFar, 10.0f);
    SPrimLightSpot spot;
    const uint32_t sprites = m_pStore->CreateSpriteArray(1, 0, 0, true);
    EXPECT_FALSE(m_pStore->GetSpotLightData(sprites, spot)) << "a 20-byte record holds no light";
    EXPECT_FLOAT_EQ(m_pStore->GetLightIntensity(sprites, 0.0f), 0.0f);
}

}  // namespace
}  // namespace kvntest
