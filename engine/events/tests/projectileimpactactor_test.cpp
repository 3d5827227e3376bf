// Projectile impacts on a character: the blood probes go out along the shot, lower, and down,
// and with blood off a character gets nothing of the surface effects. Bullets and characters:
// under-fire warnings and the near-miss sound for players.
#include "engine/actors/player.h"
#include "engine/actors/tests/actortestsupport.h"
#include "engine/events/tests/projectileimpactsupport.h"
#include "engine/events/zprojectile.h"
#include "engine/events/zprojectilebase.h"
#include "engine/scene/gamedata.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/bloodmarks.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace projectileimpactactortest {

// Records every scene line test and finds nothing.
class SProbeRecorder : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo&, int, const float* start, const float* dir, bool, unsigned, bool, bool) override
    {
        m_Lines.push_back({start[0], start[1], start[2], dir[0], dir[1], dir[2]});
        return 0;
    }
    std::vector<std::array<float, 6>> m_Lines;
};

class ProjectileImpactActor : public kvntest::ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        m_pOldCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Probes;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pOldCollision;
        m_pDb->GetSceneCom()->RemoveVal("rBloodSplatters", 0);
        ZProjectileBase::RefreshClassValues();
        m_pSys->m_bWantBlood = true;
        ActorTest::TearDown();
    }
    // A hit on `geom` at (10, 120, 0), the ray going +x and 30 down over its 200 units.
    static COLI Hit(ZGEOM* geom)
    {
        COLI coli;
        std::memset(&coli, 0, sizeof coli);
        const float tri[9] = {0, 0, 0, 0, 10, 0, 0, 0, 10};
        std::memcpy(coli.m_Triangle, tri, sizeof tri);
        const float start[3] = {-90, 135, 0}, seg[3] = {200, -30, 0}, at[3] = {10, 120, 0};
        std::memcpy(coli.m_vStart, start, sizeof start);
        std::memcpy(coli.m_vSegment, seg, sizeof seg);
        std::memcpy(coli.m_vHit, at, sizeof at);
        coli.m_fFraction = 0.5f;
        coli.m_iMaterial = 1;
        coli.m_uHitPart = 7;
        coli.m_rGeom = geom->GetRef();
        return coli;
    }
    static int ChildCount(ZGROUP* group)
    {
        int n = 0;
        for (ZBaseGeom* c = group->m_pFirstChild; c; c = c->Next())
            ++n;
        return n;
    }

    SProbeRecorder m_Probes;
    ZCollisionBase* m_pOldCollision = nullptr;
};

TEST_F(ProjectileImpactActor, BloodProbesGoAlongTheShotThenLowerThenDown)
{
    ZGEOM* splat = Object(m_pRoot, "Splat");
    splat->m_pBaseGeom->m_lPrim = 9;
    ZGEOM* splatters = m_pRoot->CreateGeom("Splatters", ZBloodSplatters::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(splatters && splatters->IsA<ZBloodSplatters>());
    ZGROUP* chips = Group(m_pRoot, "Chips");
    Object(chips, "Chip");
    projectileimpactkit::SMaterial flesh;
    flesh.blood = uint32_t(splat->GetRef());
    flesh.debrisEnter[0] = uint32_t(chips->GetRef());
    projectileimpactkit::SMaterialBlock block({flesh});
    ASSERT_TRUE(block.Install());
    m_pDb->GetSceneCom()->SetVal("rBloodSplatters", int(splatters->GetRef()), eCOMTypeLong);
    ZActor* actor = Actor();
    ASSERT_NE(actor, nullptr);
    auto* projectile = static_cast<ZProjectileBase*>(Object(m_pRoot, "Bullet")->AddEvent("Projectile"));
    ASSERT_NE(projectile, nullptr);

    COLI hit = Hit(actor);
    int copies = ChildCount(m_pRoot);
    projectile->ShotImpact(&hit);
    ASSERT_EQ(m_Probes.m_Lines.size(), 3u);
    const float s = 350.0f / std::sqrt(200.0f * 200.0f + 30.0f * 30.0f);
    const float expected[3][3] = {{200 * s, -30 * s, 0}, {200 * s, -30 * s - 100, 0}, {0, -150, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m_Probes.m_Lines[i][k], hit.m_vHit[k], 1e-3f) << i;
            EXPECT_NEAR(m_Probes.m_Lines[i][3 + k], expected[i][k], 1e-2f) << i << " " << k;
        }
    }
    EXPECT_EQ(ChildCount(m_pRoot), copies + 1) << "entry debris with blood on";

    // Blood off: a character gets no probe, no debris (and no mark).
    m_Probes.m_Lines.clear();
    m_pSys->m_bWantBlood = false;
    copies = ChildCount(m_pRoot);
    projectile->ShotImpact(&hit);
    EXPECT_TRUE(m_Probes.m_Lines.empty());
    EXPECT_EQ(ChildCount(m_pRoot), copies);
    // Any other object still gets its debris.
    ZGEOM* crate = Object(m_pRoot, "Crate");
    COLI other = Hit(crate);
    copies = ChildCount(m_pRoot);
    projectile->ShotImpact(&other);
    EXPECT_EQ(ChildCount(m_pRoot), copies + 1);
}

class SWarnedGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

// The under-fire warning: characters inside the cone around the path flown (radius 100 at the
// start, widening by 2 degrees, up to 500 past the end) get message 2339 with the side the shot
// passed them on; others and the dead get nothing.
TEST_F(ProjectileImpactActor, UnderFireWarningsReachTheCharactersInTheCone)
{
    SWarnedGameData game;
    ZGameData* before = g_pGameData;
    g_pGameData = &game;
    struct {
        const char* name;
        float x, z;   // the path runs along +z at height 100 (the warned point is 100 up)
        bool warned, right;
    } const cases[] = {
        {"near", 90, 300, true, false},       // 90 to the side at 300: inside 100 + 300 sin 2
        {"wide", -115, 300, false, false},    // 115 off: outside
        {"far", -140, 1400, true, true},      // 400 past the end (1000): 100 + 1400 sin 2 = 148.9
        {"beyond", 0, 1600, false, false},    // more than 500 past the end
        {"behind", 0, -50, false, false},
    };
    std::vector<kvntest::STestActor*> actors;
    std::vector<ZActor*> list;
    for (const auto& c : cases) {
        auto* a = Actor<kvntest::STestActor>(c.name);
        ASSERT_NE(a, nullptr);
        const float at[3] = {c.x, 0.0f, c.z};
        a->ParentGroup()->SetPos(at);
        actors.push_back(a);
        list.push_back(a);
    }
    game.m_ppActors = list.data();
    game.m_nActors = int(list.size());
    ZGEOM* shooter = Object(m_pRoot, "Shooter");
    ZGEOM* bulletGeom = Object(m_pRoot, "Bullet");
    auto* bullet = static_cast<ZProjectile*>(bulletGeom->AddEvent("Projectile"));
    ASSERT_NE(bullet, nullptr);
    const float flying[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};  // x row (elements 6-8) opposite to the flight
    bulletGeom->SetMat(flying);
    bullet->m_rShooter = shooter->GetRef();
    bullet->m_vStart[1] = 100.0f;
    bullet->m_fDistance = 1000.0f;
    bullet->SendUnderFireWarning(100.0f, 2.0f);
    for (size_t i = 0; i < actors.size(); ++i) {
        const int got = actors[i]->Count(ZProjectile::kMsgUnderFire);
        EXPECT_EQ(got, cases[i].warned ? 1 : 0) << cases[i].name;
        for (const auto& m : actors[i]->m_Messages)
            if (m[0] == ZProjectile::kMsgUnderFire)
                EXPECT_EQ(m[1], cases[i].right ? 1u : 0u) << cases[i].name;
    }
    // The dead are not warned; nor is anyone when the shooter is gone.
    actors[0]->Die();
    bullet->SendUnderFireWarning(100.0f, 2.0f);
    EXPECT_EQ(actors[0]->Count(ZProjectile::kMsgUnderFire), 1);
    EXPECT_EQ(actors[2]->Count(ZProjectile::kMsgUnderFire), 2);
    bullet->m_rShooter = 0;
    bullet->SendUnderFireWarning(100.0f, 2.0f);
    EXPECT_EQ(actors[2]->Count(ZProjectile::kMsgUnderFire), 2);
    g_pGameData = before;
}

// The kit's module, counting the positioned sounds it is asked for.
class SCountedSound : public kvntest::TestSynthSound {
public:
    uint32_t AddSound3d(ZGEOM* geom, int soundIndex, const float* dir, const float* pos) override
    {
        ++m_nAsked;
        return TestSynthSound::AddSound3d(geom, soundIndex, dir, pos);
    }
    int m_nAsked = 0;
};

// Bullets near players, with the sound kit installed: the weapon template's sound set holds three
// sounds, the third ("sound_c") is the near miss.
class ProjectileNearMiss : public ProjectileImpactActor {
protected:
    void SetUp() override
    {
        ProjectileImpactActor::SetUp();
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        ASSERT_FALSE(m_Kit.data.empty());
        m_pSys->m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("test");
        m_Sound.InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
    }
    void TearDown() override
    {
        g_pGameData = m_pBefore;
        DeleteScene();
        m_Sound.PopScene();
        m_pSys->m_pSoundModule = nullptr;
        ProjectileImpactActor::TearDown();
    }

    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    SCountedSound m_Sound;
    SWarnedGameData m_Game;
    ZGameData* m_pBefore = nullptr;
};

// The bullet at (0, 100, 0) flies along +z; a player's point (100 above its root) must lie within
// the part of the line this step flies, within 100 units of it. The first player in slot order
// that does hears the weapon's sound 2; the shooter, an inactive player (control 0x400) and the
// object the last hit test met hear nothing.
TEST_F(ProjectileNearMiss, APlayerTheStepPassesWithinAHundredUnitsHearsTheWeaponsSoundTwo)
{
    ZPlayer* hero = Make<ZPlayer>(3, "Hero");
    ZPlayer* second = Make<ZPlayer>(3, "Second");
    ASSERT_TRUE(hero && second);
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* weapon = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Gun", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(weaponTemplate && weapon);
    weaponTemplate->m_SoundSet.m_lSet = m_Kit.at.at("set");
    weapon->m_rTemplate = static_cast<uint32_t>(weaponTemplate->GetRef());
    ZGEOM* shooter = Object(m_pRoot, "Shooter");
    ZGEOM* bulletGeom = Object(m_pRoot, "Bullet");
    auto* bullet = static_cast<ZProjectile*>(bulletGeom->AddEvent("Projectile"));
    ASSERT_NE(bullet, nullptr);
    const float flying[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};   // x row (elements 6-8) opposite to the flight
    const float from[3] = {0.0f, 100.0f, 0.0f};
    bulletGeom->SetMat(flying);
    bulletGeom->SetPos(from);
    m_Game.SetPlayer(hero, 0);
    const float away[3] = {5000.0f, 0.0f, 0.0f};
    second->ParentGroup()->SetPos(away);

    enum Who { kNobody, kHero, kSecond };
    struct {
        const char* name;
        float x, z, step;
        Who heard;
        bool secondSlot = false, heroInactive = false, heroShoots = false, heroLastHit = false, noWeapon = false;
    } cases[] = {
        {"ahead within the step", 60, 300, 400, kHero},
        {"ahead beyond the step", 0, 300, 200, kNobody},
        {"behind", 0, -50, 400, kNobody},
        {"off to the side", 150, 300, 400, kNobody},
        {"the shooter", 0, 300, 400, kNobody, false, false, true},
        {"inactive: the next slot", 0, 300, 400, kSecond, true, true},
        {"the last hit", 0, 300, 400, kNobody, false, false, false, true},
        {"without a weapon", 0, 300, 400, kNobody, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float at[3] = {c.x, 0.0f, c.z};
        hero->ParentGroup()->SetPos(at);
        if (c.secondSlot) {
            second->ParentGroup()->SetPos(at);
            m_Game.SetPlayer(second, 1);
        }
        hero->m_pBaseGeom->SetControl(c.heroInactive ? ZBaseGeom::kControlInactive : 0,
                                      c.heroInactive ? 0 : ZBaseGeom::kControlInactive);
        bullet->m_rShooter = (c.heroShoots ? static_cast<ZGEOM*>(hero) : shooter)->GetRef();
        bullet->m_rWeapon = c.noWeapon ? 0 : weapon->GetRef();
        bullet->m_pColi->m_rGeom = c.heroLastHit ? hero->GetRef() : 0;
        bullet->m_rMissSound = 0;
        const int heardBefore = m_Sound.m_nAsked;
        bullet->PlayerBulletMissController(c.step);
        if (c.heard == kNobody) {
            EXPECT_EQ(bullet->m_rMissSound, 0u);
            EXPECT_EQ(m_Sound.m_nAsked, heardBefore);
        } else {
            ZSoundObject* played = m_Sound.SRefToPtr(static_cast<uint32_t>(bullet->m_rMissSound));
            ASSERT_NE(played, nullptr);
            EXPECT_EQ(played->m_iOrigSoundIdx, static_cast<int>(m_Kit.at.at("sound_c")));
            EXPECT_EQ(m_Sound.m_nAsked, heardBefore + 1) << "one sound for the step";
        }
        m_Game.SetPlayer(nullptr, 1);
        second->ParentGroup()->SetPos(away);
    }
}

}  // namespace projectileimpactactortest
