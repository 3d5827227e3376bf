// A game actor's footstep on a hit surface: the sound of the hit's own material, played at the
// foot in the actor's group with the sound and the audio-event kind each behind its switch.
#include "game/actors/tests/footmaterialstestsupport.h"
#include "game/actors/tests/tk3actorspeechtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A sound module that notes the 3-D sounds its groups start.
class TK3Footsteps : public kvntest::TK3SpeechTest {
protected:
    void SetUp() override
    {
        TK3SpeechTest::SetUp();
        m_pRaysBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Rays;
        ASSERT_TRUE(m_Materials.Install());
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pRaysBefore;
        TK3SpeechTest::TearDown();
    }
    kvntest::SFootRays m_Rays;
    kvntest::SFootMaterials m_Materials;
    ZCollisionBase* m_pRaysBefore = nullptr;
};

// Descriptor n reads the database's row n - 1: a ray hitting descriptor 2 asks for the sound of
// material 22 (the neighbouring 11 was heard before), descriptor 3 for 33, and a hit without a
// material for 0. The remembered ground without a hit is kept one below its descriptor.
TEST_F(TK3Footsteps, AHitSurfaceSoundsItsOwnMaterial)
{
    m_pA->m_AudioRef = m_Block.at.at("sound_a");
    m_pA->m_bFootStepSoundsEnabled = true;
    m_Rays.m_bHit = true;
    const struct {
        uint32_t descriptor;
        uint32_t material;
    } cases[] = {{2, 22}, {3, 33}, {1, 11}, {0, 0}};
    for (const auto& c : cases) {
        m_Rays.m_lHitMaterial = c.descriptor;
        m_Sound.m_Pairs.clear();
        m_pA->PlayFootStep(2);
        ASSERT_EQ(m_Sound.m_Pairs.size(), 1u) << c.descriptor;
        EXPECT_EQ(m_Sound.m_Pairs[0].first, m_pA->m_AudioRef);
        EXPECT_EQ(m_Sound.m_Pairs[0].second, c.material) << "descriptor " << c.descriptor;
    }
    m_Rays.m_bHit = false;
    m_pA->m_ContactMaterialDescID = 3;
    m_Sound.m_Pairs.clear();
    m_pA->PlayFootStep(2);
    ASSERT_EQ(m_Sound.m_Pairs.size(), 1u);
    EXPECT_EQ(m_Sound.m_Pairs[0].second, 22u) << "the remembered ground";
}

// The step is a 3-D sound at the foot in the actor's group: the sound only with the sound switch
// on, the audio-event kind only with the event switch on, the actor as its source.
TEST_F(TK3Footsteps, TheStepsSwitchesGateSoundAndKind)
{
    m_pA->m_AudioRef = m_Block.at.at("sound_a");
    m_pA->m_lFootStepEvent = 7;
    m_Rays.m_bHit = true;
    m_Rays.m_lHitMaterial = 2;
    Place(m_pA, 40.0f, 0.0f, -25.0f);
    const struct {
        bool sounds, events;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        m_pA->m_bFootStepSoundsEnabled = c.sounds;
        m_pA->m_bFootStepEventsEnabled = c.events;
        m_Sound.m_Started.clear();
        m_Sound.m_Events.clear();
        m_pA->PlayFootStep(2);
        ZGEOM* group = m_pA->ParentGroup();
        float m[9], p[3];
        m_pA->GetRootTM(m, p);
        const float foot[3] = {p[0] + 10.0f * m[0], p[1] + 10.0f * m[1], p[2] + 10.0f * m[2]};
        ASSERT_EQ(m_Sound.m_Started.size(), c.sounds ? 1u : 0u) << c.sounds << c.events;
        if (c.sounds) {
            const kvntest::SStarted3d& s = m_Sound.m_Started[0];
            EXPECT_EQ(s.sound, int(m_pA->m_AudioRef));
            EXPECT_EQ(s.geom, group);
            // In the group's own frame: back in the world it is the foot.
            float world[3] = {s.position[0], s.position[1], s.position[2]};
            group->GetRootPoint(world);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(world[k], foot[k], 1e-3f) << k;
        }
        ASSERT_EQ(m_Sound.m_Events.size(), c.events ? 1u : 0u) << c.sounds << c.events;
        if (c.events) {
            EXPECT_EQ(m_Sound.m_Events[0].kind, 7);
            EXPECT_EQ(m_Sound.m_Events[0].source, m_pA->GetRef());
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(m_Sound.m_Events[0].position[k], foot[k], 1e-3f) << k;
        }
    }
}

// The ground under either toe is asked of the default tree, both faces, every collision bit and
// the static rooms only. A body without toe bones still steps, from its own origin: the ray
// starts 20 above the point 10 along its z axis and the step sounds.
TEST_F(TK3Footsteps, TheGroundQueryAndABodyWithoutToes)
{
    m_pA->m_AudioRef = m_Block.at.at("sound_a");
    m_pA->m_bFootStepSoundsEnabled = true;
    m_Rays.m_bHit = true;
    m_Rays.m_lHitMaterial = 2;
    Place(m_pA, 40.0f, 0.0f, -25.0f);
    ASSERT_LT(m_pA->RToeBoneIndex(), 0);
    ASSERT_LT(m_pA->LToeBoneIndex(), 0);
    for (int side : {0, 1, 2}) {
        SCOPED_TRACE(side);
        m_Sound.m_Pairs.clear();
        const int casts = m_Rays.m_nCasts;
        m_pA->PlayFootStep(side);
        EXPECT_EQ(m_Rays.m_nCasts, casts + 1);
        EXPECT_EQ(m_Rays.m_iTree, 0);
        EXPECT_TRUE(m_Rays.m_bTwoSided);
        EXPECT_EQ(m_Rays.m_lMask, 0xFFFFFFFFu);
        EXPECT_TRUE(m_Rays.m_bStatic);
        EXPECT_FALSE(m_Rays.m_bDynamic);
        float m[9], p[3];
        m_pA->GetRootTM(m, p);
        EXPECT_NEAR(m_Rays.m_vStart[0], p[0] + 10.0f * m[0], 1e-3f);
        EXPECT_NEAR(m_Rays.m_vStart[1], p[1] + 10.0f * m[1] + 20.0f, 1e-3f);
        EXPECT_NEAR(m_Rays.m_vStart[2], p[2] + 10.0f * m[2], 1e-3f);
        ASSERT_EQ(m_Sound.m_Pairs.size(), 1u);
        EXPECT_EQ(m_Sound.m_Pairs[0].second, 22u);
    }
}

}  // namespace
