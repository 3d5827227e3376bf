// Which character shadows a frame keeps: the distance term and its cut-offs under console and PC
// lighting, a full list dropping a weaker pair or losing its weakest to a stronger one with the
// player first, and the strengths the pairs are queued with. The blob disc under a character is
// read back from Mesa's software Vulkan.
#include "host/gpu/shadowblob.h"
#include "host/gpu/shadowcollect.h"

#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace g39hcollect {

// Distinct stand-ins for geoms: only their addresses are compared.
const ZBaseGeom* Geom(int i)
{
    static char s_geoms[32];
    return reinterpret_cast<const ZBaseGeom*>(&s_geoms[i]);
}

}  // namespace g39hcollect

namespace {

using namespace g39hcollect;

TEST(ShadowCollect, TheDistanceTermAndItsCutOffs)
{
    struct SCase {
        bool pc;
        float distance;
        bool casts;
        float strength;
    };
    const SCase cases[] = {
        {false, 0, true, 64},   {false, 699, true, 64},   {false, 700, true, 63.999996f},
        {false, 850, true, 150 * 0.21333332f},            {false, 999.9f, true, 0.1f * 0.21333332f},
        {false, 1000, false, 0}, {false, 1500, false, 0},
        {true, 0, true, 64},    {true, 1699, true, (1 - 0.00015f * 1699) * 64},
        {true, 1700, true, (1 - 0.00015f * 1700) * 64},  {true, 1850, true, (1 - 0.00015f * 1850) * 150 * 0.21333334f},
        {true, 2000, false, 0}, {true, 2500, false, 0},
    };
    for (const SCase& c : cases) {
        float s = -1;
        EXPECT_EQ(ShadowDistanceStrength(c.distance, c.pc, &s), c.casts) << c.pc << " " << c.distance;
        if (c.casts)
            EXPECT_NEAR(s, c.strength, 2e-3f) << c.pc << " " << c.distance;
    }
    EXPECT_EQ(ShadowCasterLimit(true, false), 16u);
    EXPECT_EQ(ShadowCasterLimit(false, true), 15u);
    EXPECT_EQ(ShadowCasterLimit(false, false), 8u);
}

TEST(ShadowCollect, ANinthPairIsDroppedWhenWeakerAndPushesOutTheWeakestWhenStronger)
{
    std::vector<SShadowCasterSDL> list(kShadowCastersMax);
    uint32_t count = 0;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(ShadowCasterInsert(list.data(), &count, 8, {Geom(i), Geom(20), 1, float(10 + i), 0}));
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(list[0].m_pCaster, Geom(7)) << "strongest first";
    EXPECT_EQ(list[7].m_pCaster, Geom(0));
    EXPECT_FALSE(ShadowCasterInsert(list.data(), &count, 8, {Geom(8), Geom(20), 1, 5.0f, 0})) << "weaker: dropped";
    EXPECT_FALSE(ShadowCasterInsert(list.data(), &count, 8, {Geom(8), Geom(20), 1, 10.0f, 0}))
        << "equal to the weakest: it would come last";
    EXPECT_TRUE(ShadowCasterInsert(list.data(), &count, 8, {Geom(9), Geom(20), 1, 12.5f, 0}));
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(list[7].m_pCaster, Geom(1)) << "the weakest fell off";
    EXPECT_EQ(list[5].m_pCaster, Geom(9)) << "after the equal-or-stronger ones";
    // A player comes first whatever its strength, and is queued at full strength under PC lighting.
    EXPECT_TRUE(ShadowCasterInsert(list.data(), &count, 8, {Geom(10), Geom(20), 1, 0.5f, 1}));
    EXPECT_EQ(list[0].m_pCaster, Geom(10));
    EXPECT_FLOAT_EQ(ShadowQueuedStrength(list.data(), 0, true), 1.0f);
    EXPECT_FLOAT_EQ(ShadowQueuedStrength(list.data(), 1, true), 17.0f * 0.01662745f);
    EXPECT_FLOAT_EQ(ShadowQueuedStrength(list.data(), 1, false), 1.0f);
    const SShadowCasterSDL strong[1] = {{Geom(0), Geom(20), 1, 64.0f, 0}};
    EXPECT_FLOAT_EQ(ShadowQueuedStrength(strong, 0, true), 1.0f) << "capped";
    EXPECT_FLOAT_EQ(ShadowQueuedStrength(strong, 0, true), std::fmin(64.0f * 0.01662745f, 1.0f));
}

class BlobShadowGpu : public kvntest::GpuDrawTest {
protected:
    void SetUp() override
    {
        GpuDrawTest::SetUp();
        m_bSaved = Settings()->m_bCharacterShadows;
        Settings()->m_bCharacterShadows = true;
    }
    void TearDown() override { Settings()->m_bCharacterShadows = m_bSaved; }
    bool m_bSaved = false;
};

TEST_F(BlobShadowGpu, ADiscIsDarkestAtItsCentreAndFadesToItsRim)
{
    const int camera = 0, other = 0;
    const unsigned frame = 7001;
    const float at[3] = {0, 0, 0};
    BlobShadowRecord(frame, &camera, at);
    BlobShadowRecord(frame, &camera, at);
    BlobShadowRecord(frame, &other + 1, at);
    EXPECT_EQ(BlobShadowCount(), 2u) << "once per camera and position";
    // World x and z straight onto the picture, 100 units to the half width.
    float worldToClip[16] = {};
    worldToClip[0] = 0.01f;
    worldToClip[9] = 0.01f;
    worldToClip[14] = 0.5f;
    worldToClip[15] = 1.0f;
    DrawListFillRect(&s_DrawList, 0, 0, 512, 448, 0xffffff, true, false, 128);
    BlobShadowDraw(&s_DrawList, frame, &camera, worldToClip, 0, 0);
    kvntest::SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    // Alpha 72 on the general program: 72 / 255 x 1.9921875 = 0.5625 at the centre, falling
    // linearly to 0 at 38 units (97 pixels across, 85 down).
    auto expected = [](float fraction) { return 255.0f * (1.0f - 0.5625f * (1.0f - fraction)); };
    EXPECT_NEAR(p.At(256, 224)[0], expected(0), 3);
    EXPECT_NEAR(p.At(256 + 24, 224)[0], expected(24.0f / 97.28f), 4);
    EXPECT_NEAR(p.At(256 + 48, 224)[0], expected(48.0f / 97.28f), 4);
    EXPECT_NEAR(p.At(256, 224 + 42)[0], expected(42.0f / 85.12f), 4);
    EXPECT_EQ(p.At(256 + 110, 224)[0], 255) << "outside the rim";
    int darkest = 255;
    for (uint32_t y = 0; y < p.height; y += 2)
        for (uint32_t x = 0; x < p.width; x += 2)
            darkest = std::min<int>(darkest, p.At(x, y)[0]);
    EXPECT_GE(darkest, int(p.At(256, 224)[0]) - 1) << "nowhere darker than the centre";

    Settings()->m_bCharacterShadows = false;
    BlobShadowRecord(frame + 1, &camera, at);
    EXPECT_EQ(BlobShadowCount(), 2u) << "nothing recorded while off";
}

}  // namespace
