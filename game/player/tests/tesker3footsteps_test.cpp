// The player's footsteps: the sound of the material under him (a line from 20 above his root 50
// down), of his own ground when the line finds none, silent while sneaking or crouching. The
// blood trail of a dragged body: five drops of shrinking size, the first after 2 to 5 s, later
// ones a second apart and only after the body moved more than 40; none for a body that does not
// bleed; without a blood-decal store the places are still recorded (decal 0).
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/actors/tests/footmaterialstestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/triggerline.h"
#include "engine/objects/bloodmarks.h"
#include "engine/render/geometrydecal.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The footstep line's answer: a hit on a chosen material descriptor, or none; the last line kept.
class SStepGround : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask, bool,
                     bool) override
    {
        ++m_iLines;
        m_lMask = mask;
        for (int k = 0; k < 3; ++k)
            m_vStart[k] = start[k], m_vDir[k] = dir[k];
        if (!m_bHit)
            return 0;
        hit.m_fFraction = 0.4f;
        hit.m_lMaterial = m_lMaterial;
        return 1;
    }
    bool m_bHit = false;
    uint32_t m_lMaterial = 0;
    int m_iLines = 0;
    unsigned m_lMask = 0;
    float m_vStart[3] = {}, m_vDir[3] = {};
};

// A sound module whose footstep sound of (group, material) is group * 100 + material, and that
// notes the 3-D sounds started.
class SStepSounds : public kvntest::TestSynthSound {
public:
    uint32_t GetMapping(uint32_t group, uint32_t material) const override
    {
        return group ? group * 100u + material : 0u;
    }
    uint32_t AddSound3d(ZGEOM* geom, int sound, const float*, const float* pos) override
    {
        m_Sounds.push_back(sound);
        m_pGeom = geom;
        for (int k = 0; k < 3; ++k)
            m_vAt[k] = pos ? pos[k] : 0.0f;
        return 0;
    }
    std::vector<int> m_Sounds;
    ZGEOM* m_pGeom = nullptr;
    float m_vAt[3] = {};
};

class TeskerFootsteps : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pRaysBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Ground;
        ASSERT_TRUE(m_Materials.Install());
        m_pSys->m_pSoundModule = &m_Sound;
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->m_AudioRef = 4;
        m_pHero->m_bFootStepSoundsEnabled = true;
    }
    void TearDown() override
    {
        m_pSys->m_pSoundModule = nullptr;
        ZCollisionBase::s_pCollisionBase = m_pRaysBefore;
        TeskerTest::TearDown();
    }
    SStepGround m_Ground;
    SStepSounds m_Sound;
    kvntest::SFootMaterials m_Materials;
    ZCollisionBase* m_pRaysBefore = nullptr;
    ZTesker3* m_pHero = nullptr;
};

// The surface under him chooses the step: descriptor 2 sounds material 22, 3 sounds 33 and a
// surface without a descriptor material 0; with no surface within the line, his own ground
// (kept one below its descriptor). A hit without a footstep sound group sounds nothing.
TEST_F(TeskerFootsteps, TheMaterialUnderHimChoosesTheStep)
{
    Place(m_pHero, 30.0f, 5.0f, -20.0f);
    const struct {
        bool hit;
        uint32_t descriptor;
        int32_t ownGround;
        int sound;
    } cases[] = {{true, 2, 1, 422}, {true, 3, 1, 433}, {true, 0, 3, 400}, {false, 0, 3, 422}, {false, 0, 0, 400}};
    for (const auto& c : cases) {
        m_Ground.m_bHit = c.hit;
        m_Ground.m_lMaterial = c.descriptor;
        m_pHero->m_ContactMaterialDescID = c.ownGround;
        m_Sound.m_Sounds.clear();
        m_pHero->PlayFootStep(2);
        EXPECT_EQ(m_Sound.m_Sounds, std::vector<int>{c.sound}) << c.hit << " " << c.descriptor << " " << c.ownGround;
    }
    // The line: from 20 above his root, 50 straight down, of collision class 7.
    float m[9], root[3];
    m_pHero->GetRootTM(m, root);
    EXPECT_FLOAT_EQ(m_Ground.m_vStart[0], root[0]);
    EXPECT_FLOAT_EQ(m_Ground.m_vStart[1], root[1] + 20.0f);
    EXPECT_FLOAT_EQ(m_Ground.m_vStart[2], root[2]);
    EXPECT_EQ(m_Ground.m_vDir[0], 0.0f);
    EXPECT_EQ(m_Ground.m_vDir[1], -50.0f);
    EXPECT_EQ(m_Ground.m_vDir[2], 0.0f);
    EXPECT_EQ(m_Ground.m_lMask, 7u);
    // The step sounds 10 ahead of the body along its matrix's z row, in his group.
    EXPECT_EQ(m_Sound.m_pGeom, m_pHero->ParentGroup());
    float at[3] = {root[0] + 10.0f * m[0], root[1] + 10.0f * m[1], root[2] + 10.0f * m[2]};
    m_pHero->ParentGroup()->m_pBaseGeom->GetLocalPoint(at);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_Sound.m_vAt[k], at[k], 1e-3f) << k;

    m_pHero->m_AudioRef = 0;
    m_Ground.m_bHit = true;
    m_Sound.m_Sounds.clear();
    m_pHero->PlayFootStep(2);
    EXPECT_TRUE(m_Sound.m_Sounds.empty());
}

// Sneaking, crouching, crouch-sneaking and forced crouch or sneak make no step at all; the
// sound switch off keeps the step silent too.
TEST_F(TeskerFootsteps, SneakingOrCrouchingIsSilent)
{
    m_Ground.m_bHit = true;
    m_Ground.m_lMaterial = 2;
    const struct {
        uint32_t status, flags;
    } quiet[] = {{ZTesker3::kStatusCrouching, 0},
                 {ZTesker3::kStatusCrouchSneak, 0},
                 {ZTesker3::kStatusCrouchForced, 0},
                 {ZTesker3::kStatusSneakForced, 0},
                 {0, ZPlayer::kStatusSneaking}};
    for (const auto& q : quiet) {
        m_pHero->m_iStatus = q.status;
        m_pHero->m_lStatus = q.flags;
        m_pHero->PlayFootStep(2);
        EXPECT_EQ(m_Ground.m_iLines, 0) << std::hex << q.status << " " << q.flags;
    }
    EXPECT_TRUE(m_Sound.m_Sounds.empty());
    m_pHero->m_iStatus = 0;
    m_pHero->m_lStatus = 0;
    m_pHero->PlayFootStep(2);
    EXPECT_EQ(m_Sound.m_Sounds, std::vector<int>{422});
    m_pHero->m_bFootStepSoundsEnabled = false;
    m_Sound.m_Sounds.clear();
    m_pHero->PlayFootStep(2);
    EXPECT_TRUE(m_Sound.m_Sounds.empty());
}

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
    // An awake actor carries the bleed marker (its blood-trail flag) from its start.
    ASSERT_NE(m_pBody->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail, 0u);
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

// A body that should bleed but lost its bleed marker (knocked out, or a weapon that draws no
// blood) leaves none either; the marker lost during a drag ends the drops.
TEST_F(TeskerBloodTrail, ABodyWithoutTheBleedMarkerLeavesNone)
{
    m_pBody->m_bBleeds = true;
    m_pBody->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagBloodTrail;
    m_pHero->DragBody(m_pBody);
    EXPECT_EQ(m_pHero->m_BloodTrail.m_iDropsLeft, 0);
    m_pHero->DragBody(nullptr);
    m_pBody->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagBloodTrail;
    m_pHero->DragBody(m_pBody);
    ASSERT_EQ(m_pHero->m_BloodTrail.m_iDropsLeft, 5);
    m_pBody->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagBloodTrail;
    for (int i = 0; i < 8; ++i) {
        Step(6000);
        Place(m_pBody, 60.0f * float(i + 1), 10.0f, 0.0f);
        m_pHero->UpdateBloodTrails();
    }
    EXPECT_EQ(m_Ground.m_iTests, 0);
    EXPECT_EQ(m_pHero->m_BloodTrail.m_iDropsLeft, 5);
}

// With the scene's blood-trail marks and a floor whose material names a drop object, each drop
// makes a mark and the trail records its index (0 to 4); with "show_blood" off no mark is made
// and every drop is recorded with index 0.
TEST_F(TeskerBloodTrail, ShowBloodOffRecordsEveryDropWithDecalZero)
{
    hosttest::SettingsSandbox settings;
    modtest::ModSandbox mods;
    std::string manifest;
    ASSERT_TRUE(
        kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/builtin_mods/vesprin_graphics/mod.json", &manifest));
    ASSERT_TRUE(kvntest::MakeDirs(mods.builtIn() / "vesprin_graphics"));
    ASSERT_TRUE(kvntest::WriteFile(mods.builtIn() / "vesprin_graphics/mod.json", manifest));
    mods.Start();
    ZGEOM* drop = m_pRoot->CreateGeom("TrailDrop", kvntest::STestGeom::kClass, false);
    ASSERT_NE(drop, nullptr);
    drop->m_pBaseGeom->m_lPrim = 77;
    kvntest::SFootMaterials materials("BloodTrails", int32_t(drop->GetRef()));
    ASSERT_TRUE(materials.Install());
    auto* trails = static_cast<ZBloodTrails*>(m_pRoot->CreateGeom("Trails", ZBloodTrails::kClass, false));
    ASSERT_TRUE(trails && trails->IsA<ZBloodTrails>());
    trails->m_lTrailProperty = 1;
    ZGeometryDecal decals;
    trails->m_pDecals = &decals;
    m_pHero->m_pBloodTrails = trails;
    ZTrailControl* control = m_Game.GetTrailControl();
    ASSERT_NE(control, nullptr);
    m_pBody->m_bBleeds = true;

    // Five drops, the body dragged 50 on after each position is taken.
    auto dragFive = [&](float& x) {
        m_pHero->DragBody(m_pBody);
        const int trail = control->m_currentTrail;
        for (int e = 0; e < ZTrailControl::kElements; ++e)
            control->m_bDecalIndex[trail][e] = 9;
        ZTesker3::SBloodTrail& t = m_pHero->m_BloodTrail;
        for (int drop = 0; drop < 5 && t.m_iDropsLeft > 0; ++drop) {
            Step(int32_t((t.m_fDelay + 0.1f) * 1024.0f));
            m_pHero->UpdateBloodTrails();
            Step(1100);
            x += 50.0f;
            Place(m_pBody, x, 10.0f, 0.0f);
            m_pHero->UpdateBloodTrails();
        }
        EXPECT_EQ(t.m_iDropsLeft, 0);
        m_pHero->DragBody(nullptr);
        std::vector<int> indices;
        for (int e = 0; e < ZTrailControl::kElements; ++e)
            indices.push_back(control->m_bDecalIndex[trail][e]);
        return indices;
    };
    float x = 0.0f;
    EXPECT_EQ(dragFive(x), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(decals.MarksInUse(), 5u);
    std::vector<float> sizes(trails->m_fTrailMarkSize, trails->m_fTrailMarkSize + 5);
    EXPECT_EQ(sizes, (std::vector<float>{45.0f, 41.0f, 37.0f, 33.0f, 29.0f}));

    ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.vesprin_graphics", "show_blood", false, 0, nullptr,
                                          MODSETTINGKIND_BOOL));
    EXPECT_EQ(dragFive(x), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(decals.MarksInUse(), 5u) << "no mark made";
    m_pHero->m_pBloodTrails = nullptr;
}

}  // namespace
