// The blood trail of a dragged body: five drops of shrinking size, the first after 2 to 5 s,
// later ones a second apart and only after the body moved more than 40; none for a body that
// does not bleed; without a blood-decal store the places are still recorded (decal 0).
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/triggerline.h"
#include "game/player/tests/teskertestsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ground y = 0 everywhere, for the drops' downward test.
class STrailGround : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        if (dir[1] >= 0.0f || start[1] < 0.0f)
            return 0;
        const float t = -start[1] / dir[1];
        if (t > 1.0f)
            return 0;
        hit.m_fFraction = t;
        hit.m_vHit[0] = start[0] + t * dir[0];
        hit.m_vHit[1] = 0.0f;
        hit.m_vHit[2] = start[2] + t * dir[2];
        ++m_iTests;
        return 1;
    }
    int m_iTests = 0;
};

class TeskerBloodTrail : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Ground;
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pBody = Make<kvntest::STraceActor>(3, "body");
        ASSERT_NE(m_pBody, nullptr);
        Place(m_pBody, 0.0f, 10.0f, 0.0f);
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        TeskerTest::TearDown();
    }
    STrailGround m_Ground;
    ZCollisionBase* m_pBefore = nullptr;
    ZTesker3* m_pHero = nullptr;
    kvntest::STraceActor* m_pBody = nullptr;
};

TEST_F(TeskerBloodTrail, FiveShrinkingDropsASecondAndFortyUnitsApart)
{
    m_pBody->m_bBleeds = true;
    // The delay is 2 s plus three times one draw of the seeded generator.
    ASSERT_NE(g_pSysInterface, nullptr);
    g_pSysInterface->SRand(1234u, __FILE__, __LINE__);
    const float draw = g_pSysInterface->FRand(__FILE__, __LINE__);
    g_pSysInterface->SRand(1234u, __FILE__, __LINE__);
    m_pHero->DragBody(m_pBody);
    ZTesker3::SBloodTrail& t = m_pHero->m_BloodTrail;
    ASSERT_EQ(t.m_iDropsLeft, 5);
    EXPECT_FLOAT_EQ(t.m_fDelay, 2.0f + 3.0f * draw);
    EXPECT_EQ(t.m_fDecalSize, 45.0f);
    EXPECT_GE(t.m_fDelay, 2.0f);
    EXPECT_LT(t.m_fDelay, 5.0f);
    ZTrailControl* trails = m_Game.GetTrailControl();
    ASSERT_NE(trails, nullptr);
    const int trail = trails->m_currentTrail;

    // Nothing before the delay; then the first position is taken.
    Step(int32_t(t.m_fDelay * 1024.0f) - 64);
    m_pHero->UpdateBloodTrails();
    EXPECT_TRUE(t.m_bFirstStep);
    std::vector<float> sizes;
    float x = 0.0f;
    for (int drop = 0; drop < 6; ++drop) {
        // The position is taken once the delay has passed since the last drop.
        Step(int32_t((t.m_fDelay + 0.1f) * 1024.0f));
        m_pHero->UpdateBloodTrails();
        // A second on, but moved only 30: no drop.
        Step(1100);
        x += 30.0f;
        Place(m_pBody, x, 10.0f, 0.0f);
        const int left = t.m_iDropsLeft;
        m_pHero->UpdateBloodTrails();
        EXPECT_EQ(t.m_iDropsLeft, left);
        x += 20.0f;
        Place(m_pBody, x, 10.0f, 0.0f);
        const float size = t.m_fDecalSize;
        m_pHero->UpdateBloodTrails();
        if (t.m_iDropsLeft < left)
            sizes.push_back(size);
    }
    EXPECT_EQ(sizes, (std::vector<float>{45.0f, 41.0f, 37.0f, 33.0f, 29.0f}));
    EXPECT_EQ(t.m_iDropsLeft, 0);
    // No decals in the test scene: every place is recorded with decal 0.
    EXPECT_EQ(trails->m_currentTrail, trail);
    for (int e = 0; e < ZTrailControl::kElements; ++e)
        EXPECT_EQ(trails->m_bDecalIndex[trail][e], 0);
    // Letting go ends the trail.
    m_pHero->DragBody(nullptr);
    EXPECT_EQ(t.m_iDropsLeft, 0);
}

TEST_F(TeskerBloodTrail, ABodyThatDoesNotBleedLeavesNone)
{
    m_pHero->DragBody(m_pBody);
    EXPECT_EQ(m_pHero->m_BloodTrail.m_iDropsLeft, 0);
    Step(6000);
    m_pHero->UpdateBloodTrails();
    EXPECT_EQ(m_Ground.m_iTests, 0);
}

}  // namespace
