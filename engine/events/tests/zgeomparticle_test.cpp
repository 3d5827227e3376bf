// Flying objects on the kit's SpawnScene: a thrown pebble lands on the floor with one impact a
// pass, its first impact sounds, it slides and rests; a dart takes its start values from its
// companion event and turns its nose into its flight; expiring flyers take their group along
// only when they are its only child.
#include <gtest/gtest.h>

#include "engine/animphys/collisionbase.h"
#include "engine/events/zgeomparticle.h"
#include "engine/events/zrequirematposspeed.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/sound/dllsound.h"

#include <cmath>
#include <string>
#include <vector>

namespace geomparticletest {

// A sound module that makes a bare sound object for each sound and keeps the ids.
class SImpactSound : public ZDllSound {
public:
    SImpactSound() { m_Pool.Initialize(); }
    uint32_t AddSound3d(ZGEOM*, int soundIndex, const float*, const float* pos) override
    {
        ZSoundObject* object = AllocateObject();
        m_Sounds.push_back({soundIndex, object ? object->m_rSelf : 0u, pos ? pos[1] : -1.0f});
        return object ? object->m_rSelf : 0u;
    }
    struct SPlayed {
        int id;
        uint32_t ref;
        float y;
    };
    std::vector<SPlayed> m_Sounds;
};

class GeomParticleKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("spawnscene.py'", "SpawnScene", "spawn.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        m_System.m_pSoundModule = &m_Sound;
    }
    void TearDown() override
    {
        m_System.m_pSoundModule = nullptr;
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    ZGEOM* Geom(const char* path) { return m_pDb->m_pRoot->FindGeom(path); }
    ZGeomParticle* Flyer(const char* path)
    {
        ZGEOM* geom = Geom(path);
        return geom ? static_cast<ZGeomParticle*>(geom->FindEvent("GeomParticle")) : nullptr;
    }
    // One frame of 34 ticks for the flyers that still exist.
    void Frame(std::initializer_list<const char*> paths)
    {
        m_System.m_PrevFrameTime.secs = m_lTicks;
        m_lTicks += 34;
        m_System.SetTime(m_lTicks);
        m_System.m_fDeltaFrameTime = 34.0f / 1024.0f;
        for (const char* path : paths) {
            if (ZGeomParticle* p = Flyer(path))
                p->FrameUpdate();
        }
    }
    void World(const char* path, float* at)
    {
        float m[9];
        Geom(path)->GetRootTM(m, at);
    }

    SImpactSound m_Sound;
    int32_t m_lTicks = 0;
};

}  // namespace geomparticletest

using geomparticletest::GeomParticleKit;

// Level data as read: the start pair is the level data's, the sounds and switches stay.
TEST_F(GeomParticleKit, TheLevelDataStaysAsRead)
{
    ZGeomParticle* p = Flyer("Yard\\Pebble");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_bCollide);
    EXPECT_EQ(p->m_nCollisionPasses, 1);
    EXPECT_FLOAT_EQ(p->m_fSlide, 0.5f);
    EXPECT_FLOAT_EQ(p->m_fDrag, 3.0f);
    EXPECT_EQ(p->m_rFirstImpactSound, 5u);
    EXPECT_FLOAT_EQ(p->m_vStartVelocity[0], 120.0f);
    EXPECT_FLOAT_EQ(p->m_vStartAcceleration[1], -980.0f);
    EXPECT_FLOAT_EQ(p->m_vVelocity[0], 120.0f);
    ZGeomParticle* shard = Flyer("Yard\\ShardGroup\\Shard");
    ASSERT_NE(shard, nullptr);
    EXPECT_TRUE(shard->m_bRemoveParent);
    EXPECT_FLOAT_EQ(shard->m_fLifeTime, 0.5f);
}

// Thrown along +x from 50 up: the pebble never passes the floor; the frame of the impact ends
// on the floor with the curve restarted then, the normal part of the speed gone and the first
// impact sound played; then it slides on, silent, until it rests.
TEST_F(GeomParticleKit, OneImpactAPassThenSlidingToRest)
{
    ZGeomParticle* p = Flyer("Yard\\Pebble");
    ASSERT_NE(p, nullptr);
    const uint32_t floor = Geom("Yard\\Floor")->GetRef();
    int impact = -1;
    float lastX = 0.0f, landedX = 0.0f;
    for (int frame = 0; frame < 400 && !p->m_bResting; ++frame) {
        Frame({"Yard\\Pebble"});
        float at[3];
        World("Yard\\Pebble", at);
        ASSERT_GT(at[1], 0.0f) << frame;
        EXPECT_GE(at[0], lastX - 1e-4f) << frame;
        lastX = at[0];
        if (impact < 0 && p->m_rContact) {
            impact = frame;
            landedX = at[0];
            EXPECT_EQ(p->m_rContact, floor);
            EXPECT_NEAR(at[1], 0.001f, 1e-4f);
            EXPECT_NEAR(p->m_vContactNormal[1], 1.0f, 1e-5f);
            EXPECT_FLOAT_EQ(p->m_Curve.m_fTime0, m_lTicks / 1024.0f) << "restarted at now";
            float v[3];
            p->m_Curve.GetVel(v, m_lTicks / 1024.0f);
            EXPECT_NEAR(v[1], 0.001f, 1e-5f) << "no bounce";
            EXPECT_GT(v[0], 0.0f);
            EXPECT_LT(v[0], 0.5f * 120.0f);
            ASSERT_EQ(m_Sound.m_Sounds.size(), 1u);
            EXPECT_EQ(m_Sound.m_Sounds[0].id, 5);
            ZSoundObject* s = m_Sound.SRefToPtr(m_Sound.m_Sounds[0].ref);
            ASSERT_NE(s, nullptr);
            const float k = std::fmin(std::fmax((std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) - 5.0f) / 20.0f, 0.0f), 1.0f);
            EXPECT_NEAR(s->m_fVolume, 0.7f * k, 1e-3f);
            EXPECT_GE(s->m_iPitch, -20);
            EXPECT_LE(s->m_iPitch, 19);
        }
        if (impact >= 0 && frame > impact)
            EXPECT_LT(at[1], 0.05f) << "stays on the floor while it slides";
    }
    ASSERT_GE(impact, 5);
    EXPECT_TRUE(p->m_bResting);
    EXPECT_GT(lastX, landedX + 1.0f) << "it slid";
    EXPECT_EQ(m_Sound.m_Sounds.size(), 1u) << "sliding makes no impacts";
    float rest[3], later[3];
    World("Yard\\Pebble", rest);
    for (int i = 0; i < 5; ++i)
        Frame({"Yard\\Pebble"});
    World("Yard\\Pebble", later);
    EXPECT_FLOAT_EQ(later[0], rest[0]);
    EXPECT_FLOAT_EQ(later[1], rest[1]);
}

// "Activate" throws it again from its start place; the impact's loudness follows the speed
// kept along the floor (half the throw), silent below 5 a second.
TEST_F(GeomParticleKit, TheImpactSoundFollowsTheSpeed)
{
    ZGeomParticle* p = Flyer("Yard\\Pebble");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(ZGeomParticle::s_msgActivate.Id(), 0);
    struct Case {
        float throwX, volume;
        bool sounds;
    } cases[] = {{8.0f, 0.0f, false}, {30.0f, 0.35f, true}, {120.0f, 0.7f, true}};
    for (const Case& c : cases) {
        p->m_fDrag = 0.0f;
        p->m_vStartVelocity[0] = c.throwX;
        Geom("Yard\\Pebble")->SendCommand(ZGeomParticle::s_msgActivate.Id(), nullptr, nullptr);
        EXPECT_FALSE(p->m_bResting);
        EXPECT_EQ(p->m_rContact, 0u);
        float at[3];
        World("Yard\\Pebble", at);
        EXPECT_FLOAT_EQ(at[1], 50.0f) << "back at the start";
        m_Sound.m_Sounds.clear();
        for (int frame = 0; frame < 30 && !p->m_rContact; ++frame)
            Frame({"Yard\\Pebble"});
        ASSERT_NE(p->m_rContact, 0u) << c.throwX;
        ASSERT_EQ(m_Sound.m_Sounds.size(), c.sounds ? 1u : 0u) << c.throwX;
        if (c.sounds)
            EXPECT_NEAR(m_Sound.SRefToPtr(m_Sound.m_Sounds[0].ref)->m_fVolume, c.volume, 2e-3f) << c.throwX;
    }
}

// The companion answers 0x4004 with two random directions drawn; the dart flies on the start
// velocity turned into the world, under its gravity, nose against its flight.
TEST_F(GeomParticleKit, TheDartTakesItsStartValuesAndTurnsItsNose)
{
    ZGeomParticle* p = Flyer("Yard\\Dart");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_vVelocity[2], 50.0f);
    EXPECT_NEAR(p->m_vSpin[0], 10.0f * 0.01745329f, 1e-6f);
    EXPECT_FLOAT_EQ(p->m_vSpinDecay[0], 0.5f);

    SGeomStartValues start;
    m_System.SRand(77u, __FILE__, __LINE__);
    Geom("Yard\\Dart")->SendCommand(ZRequireMatPosSpeed::kMsgStartValues, &start, nullptr);
    EXPECT_EQ(start.m_bAnswered, 1);
    uint32_t seed = 77u;
    for (int i = 0; i < 6; ++i)
        seed = seed * 69069u + 1u;
    EXPECT_EQ(m_System.m_lRandSeed, seed) << "two directions, three draws each";
    EXPECT_FLOAT_EQ(start.m_vVelocity[2], 50.0f);
    EXPECT_FLOAT_EQ(start.m_vPosition[0], -300.0f);
    EXPECT_FLOAT_EQ(start.m_vPosition[1], 300.0f);
    EXPECT_FLOAT_EQ(start.m_mOrientation[6], 1.0f) << "no rotation range: the own orientation";

    for (int frame = 1; frame <= 20; ++frame) {
        Frame({"Yard\\Dart"});
        const float t = m_lTicks / 1024.0f;
        float m[9], at[3];
        Geom("Yard\\Dart")->GetRootTM(m, at);
        EXPECT_NEAR(at[0], -300.0f, 1e-3f);
        EXPECT_NEAR(at[1], 300.0f - 50.0f * t * t, 1e-2f) << frame;
        EXPECT_NEAR(at[2], 50.0f * t, 1e-2f) << frame;
        const float v[3] = {0.0f, -100.0f * t, 50.0f};
        const float len = std::sqrt(v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(m[i], -v[i] / len, 1e-4f) << frame << " " << i;
    }
    EXPECT_LT(p->m_vSpin[0], 1e-6f) << "the spin decays by half a frame";
    for (int frame = 0; frame < 80; ++frame)
        Frame({"Yard\\Dart"});
    EXPECT_EQ(Geom("Yard\\Dart"), nullptr) << "deleted after its 3 s";
}

// At the end of their 0.5 s: the only child takes its group along; one with a sibling goes alone.
TEST_F(GeomParticleKit, TheParentGoesOnlyWithTheOnlyChild)
{
    for (int frame = 0; frame < 15; ++frame)
        Frame({"Yard\\ShardGroup\\Shard", "Yard\\PairGroup\\Twin"});
    EXPECT_NE(Geom("Yard\\ShardGroup\\Shard"), nullptr);
    EXPECT_NE(Geom("Yard\\PairGroup\\Twin"), nullptr);
    Frame({"Yard\\ShardGroup\\Shard", "Yard\\PairGroup\\Twin"});   // 544 > 512
    EXPECT_EQ(Geom("Yard\\ShardGroup"), nullptr);
    EXPECT_EQ(Geom("Yard\\PairGroup\\Twin"), nullptr);
    ASSERT_NE(Geom("Yard\\PairGroup"), nullptr);
    EXPECT_NE(Geom("Yard\\PairGroup\\Sibling"), nullptr);
}

// One pass stops the impact frame at the floor; a second pass carries on along it in that frame.
TEST_F(GeomParticleKit, ASecondPassGoesOnAfterTheImpact)
{
    ZGeomParticle* p = Flyer("Yard\\Pebble");
    ASSERT_NE(p, nullptr);
    float landed[2][3] = {};
    int frames[2] = {-1, -1};
    for (int passes = 1; passes <= 2; ++passes) {
        p->m_nCollisionPasses = passes;
        p->m_fDrag = 0.0f;
        m_lTicks = 0;
        m_System.SetTime(0);
        Geom("Yard\\Pebble")->SendCommand(ZGeomParticle::s_msgActivate.Id(), nullptr, nullptr);
        for (int frame = 0; frame < 30 && !p->m_rContact; ++frame) {
            Frame({"Yard\\Pebble"});
            frames[passes - 1] = frame;
        }
        ASSERT_NE(p->m_rContact, 0u) << passes;
        World("Yard\\Pebble", landed[passes - 1]);
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_NEAR(landed[0][1], 0.001f, 1e-4f);
    EXPECT_GT(landed[1][1], 0.0f);
    EXPECT_LT(landed[1][1], 0.01f);
    // Half the throw's 120 along the floor for the rest of the frame.
    EXPECT_GT(landed[1][0], landed[0][0] + 0.1f);
    EXPECT_LT(landed[1][0], landed[0][0] + 60.0f * 34.0f / 1024.0f + 1e-3f);
}
