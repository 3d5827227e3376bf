// A game actor hit by damage records and projectiles: the "actordamage" report its script gets
// (held, converted to the script form, to a Python struct oracle), the hit table over every
// collision volume from the front and the back, the kinds that act at once, the head-shot spurt
// threshold, the doubled damage of a round passing through, and death with ragdoll or animation.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/collide.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/eventbuffer.h"
#include "game/natives/ztk3actor.h"
#include "game/natives/ztk3actorarms.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptpayload.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

// An actor whose bone collision, hit animations and ragdoll the test decides.
class SHitActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003FA;

    int GetBoneCollision(const float*, const float*) override { return m_iCollision; }
    void* GetAnim(const char* name) override { return name && m_Anims.count(name) ? this : nullptr; }
    void ActivateBloodSpurt(int bone, const float*, int type) override { m_Spurts.push_back(bone * 10 + type); }
    bool ActivateRagdoll(bool, int, int) override
    {
        ++m_nRagdolls;
        return m_bRagdoll;
    }
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Commands.push_back(id);
        return ZTK3Actor::ClassCommand(id, data);
    }

    std::vector<unsigned short> m_Commands;
    int m_iCollision = 0;
    std::set<std::string> m_Anims;
    std::vector<int> m_Spurts;
    int m_nRagdolls = 0;
    bool m_bRagdoll = false;
};

// A weapon template of fixed damage and impact.
class STestWeaponTemplate : public ZItemTemplateWeapon {
public:
    using ZItemTemplateWeapon::ZItemTemplateWeapon;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003FB;

    float CalcDamage(const ZItemWeapon*, float) override { return m_fDamage; }
    float CalcImpact(const ZItemWeapon*, float) override { return 0.5f; }
    float m_fDamage = 10.0f;
};

// Stands in for the actor's script: keeps the engine payload of every "actordamage".
class SScriptCatcher : public ZEventBase {
public:
    const char* EventName() override { return "ScriptC"; }
    int Command(unsigned short id, void* data) override
    {
        if (id == ZTK3Actor::kMsgActorDamage && data) {
            SActorDamage report;
            std::memcpy(&report, data, sizeof report);
            m_Reports.push_back(report);
        } else {
            m_Others.push_back(id);
        }
        return 0;
    }
    std::vector<SActorDamage> m_Reports;
    std::vector<unsigned short> m_Others;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SHitActor, kvntest::SHitActor::kClass, "ZTK3Actor")
KVN_GEOM_CLASS_DEFINE(kvntest::STestWeaponTemplate, kvntest::STestWeaponTemplate::kClass, "ZItemTemplateWeapon")

namespace {

// Counts the deaths and weapon uses the level control hears of, beside its own counting.
class SCountingLevelControl : public ZTK3LevelControl {
public:
    void WeaponUsed(unsigned long weapon, unsigned long victim) override
    {
        ++m_iWeaponsUsed;
        ZTK3LevelControl::WeaponUsed(weapon, victim);
    }
    void CharacterKilled(unsigned long actor) override
    {
        ++m_iKilled;
        ZTK3LevelControl::CharacterKilled(actor);
    }
    int m_iWeaponsUsed = 0;
    int m_iKilled = 0;
};


using kvntest::SHitActor;
using kvntest::SScriptCatcher;
using kvntest::STestWeaponTemplate;

const bool s_bHitActorRegistered = ZRegisterGeomClass<SHitActor>();
const bool s_bWeaponTemplateRegistered = ZRegisterGeomClass<STestWeaponTemplate>();

ZMessageResolver s_msgOwnerUnconsciousName("InventoryOwnerUnconsious");

std::vector<uint8_t> s_Script;
void CatchScriptForm(_ScriptState*, unsigned short, void* payload)
{
    s_Script.assign(static_cast<uint8_t*>(payload), static_cast<uint8_t*>(payload) + 64);
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

class TK3ActorDamage : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pActor = Actor<SHitActor>("victim");
        ASSERT_NE(m_pActor, nullptr);
        m_pScript = ZEventBuffer::m_Instance->NewEvent<SScriptCatcher>();
        ASSERT_NE(m_pScript, nullptr);
        m_pActor->AttachEvent(*m_pScript);
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_Hit.m_vHit[0] = 1.5f;
        m_Hit.m_vHit[1] = 120.0f;
        m_Hit.m_vHit[2] = -3.25f;
        m_Hit.m_vSegment[0] = 0.0f;
        m_Hit.m_vSegment[1] = 0.0f;
        m_Hit.m_vSegment[2] = -1.0f;
        ZLNKWHANDS::m_fDmgMultHead = 3.0f;
        ZLNKWHANDS::m_fDmgMultTorso = 1.5f;
    }
    void TearDown() override
    {
        ZLNKWHANDS::m_fDmgMultHead = m_fHead;
        ZLNKWHANDS::m_fDmgMultTorso = m_fTorso;
        TK3ActorTest::TearDown();
    }
    ZTK3Damage Damage(uint32_t kind, float amount)
    {
        ZTK3Damage d{};
        d.m_pHit = &m_Hit;
        d.m_rWeapon = 0x51;
        d.m_rAttacker = 0x77;
        d.m_eKind = kind;
        d.m_fAmount = amount;
        return d;
    }
    void Send(void* record) { m_pActor->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), record); }
    // A projectile's hit on the actor by the shooter with a weapon of the template.
    void Shoot(ZGEOM* shooter, ZGEOM* weaponTemplate)
    {
        SHitInfo hit{};
        hit.m_pColi = &m_Hit;
        hit.m_rProjectile = 9;
        hit.m_rShooter = shooter->GetRef();
        hit.m_rWeaponTemplate = weaponTemplate->GetRef();
        Send(&hit);
    }

    SHitActor* m_pActor = nullptr;
    SScriptCatcher* m_pScript = nullptr;
    COLI m_Hit;
    const float m_fHead = ZLNKWHANDS::m_fDmgMultHead, m_fTorso = ZLNKWHANDS::m_fDmgMultTorso;
};

// One table of kinds by collision volumes 0-9, front and back, held against both damage paths:
// the damage, the hit animation (or the torso one of that side where the set lacks it), the bone
// number and the hit flags.
TEST_F(TK3ActorDamage, HitTableDrivesBothPaths)
{
    struct SRow {
        const char* front;
        const char* back;
        int bone;
        int flags;
    };
    const SRow table[10] = {
        {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 0, 0x8001},
        {"/Hit/TorsoFront", "/Hit/TorsoBack", 2, 1},
        {"/Hit/HeadFrontBig", "/Hit/HeadFrontBig", 1, 1},
        {"/Hit/HeadFrontBig", "/Hit/HeadFrontBig", 0, 1},
        {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 17, 1},
        {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 3, 1},
        {"/Hit/LeftLegFrontBig", "/Hit/LeftLegBackBig", 5, 1},
        {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 21, 0x8001},
        {"/Hit/LeftShoulderFrontBig", "/Hit/LeftShoulderBackBig", 4, 0x8001},
        {"/Hit/LefttLegFrontBig", "/Hit/LeftLegBackBig", 6, 0x8001},
    };
    // Every animation but the misspelt leg one: volume 9 from the front falls back to the torso.
    for (const SRow& r : table) {
        m_pActor->m_Anims.insert(r.front);
        m_pActor->m_Anims.insert(r.back);
    }
    m_pActor->m_Anims.erase("/Hit/LefttLegFrontBig");
    m_pActor->InitializeHitpoints(100);  // kind 7 below the maximum is no crushing push

    auto* weaponTemplate = Make<STestWeaponTemplate>(3, "tpl");
    ASSERT_NE(weaponTemplate, nullptr);
    ZGEOM* shooter = Make<kvntest::STestGeom>(3, "shooter");
    struct SKind {
        uint32_t kind;
        float amount;
        bool scaled;  // by the bone multiplier
        float fixed;  // else the reported damage
    };
    const SKind kinds[] = {{1, 10.0f, true, 0}, {2, 10.0f, true, 0}, {5, 10.0f, true, 0}, {7, 10.0f, true, 0},
                           {4, 10.0f, false, -1}, {6, 10.0f, false, -2}, {11, 10.0f, false, 2},
                           {8, 10.0f, false, 10}, {12, 7.9f, false, 7}, {13, 10.0f, false, 10}};
    for (int volume = 0; volume < 10; ++volume) {
        for (int front = 0; front < 2; ++front) {
            SCOPED_TRACE("volume " + std::to_string(volume) + (front ? " front" : " back"));
            m_pActor->m_iCollision = volume | (front ? 0x100 : 0);
            const SRow& r = table[volume];
            const char* expected = front ? r.front : r.back;
            if (volume == 9 && front)
                expected = "/Hit/TorsoFront";
            const float mult = ZLNKWHANDS::GetDamageMultForBone(volume);
            for (const SKind& k : kinds) {
                m_pScript->m_Reports.clear();
                ZTK3Damage d = Damage(k.kind, k.amount);
                Send(&d);
                ASSERT_EQ(m_pScript->m_Reports.size(), 1u) << k.kind;
                const SActorDamage& got = m_pScript->m_Reports[0];
                EXPECT_EQ(got.m_iDamage, int32_t(k.scaled ? k.amount * mult : k.fixed)) << k.kind;
                EXPECT_STREQ(got.m_pHitAnimName, expected);
                EXPECT_EQ(got.m_iBone, r.bone);
                EXPECT_EQ(got.m_lHitFlags, r.flags);
                EXPECT_EQ(got.m_iKind, int32_t(k.kind));
                EXPECT_EQ(got.m_rAttacker, 0x77u);
                EXPECT_EQ(got.m_rWeapon, 0x51u);
            }
            // The projectile path: template damage times the multiplier, kind 1, the shooter.
            m_pScript->m_Reports.clear();
            Shoot(shooter, weaponTemplate);
            ASSERT_EQ(m_pScript->m_Reports.size(), 1u);
            const SActorDamage& shot = m_pScript->m_Reports[0];
            EXPECT_EQ(shot.m_iDamage, int32_t(10.0f * mult));
            EXPECT_STREQ(shot.m_pHitAnimName, expected);
            EXPECT_EQ(shot.m_iBone, r.bone);
            EXPECT_EQ(shot.m_lHitFlags, r.flags);
            EXPECT_EQ(shot.m_iKind, 1);
            EXPECT_EQ(shot.m_rAttacker, shooter->GetRef());
        }
    }
    // Volume 10 and above name nothing: the torso animation of the side, bone 0, flags 1.
    m_pActor->m_iCollision = 12;
    m_pScript->m_Reports.clear();
    ZTK3Damage d = Damage(8, 3.0f);
    Send(&d);
    ASSERT_EQ(m_pScript->m_Reports.size(), 1u);
    EXPECT_STREQ(m_pScript->m_Reports[0].m_pHitAnimName, "/Hit/TorsoBack");
    EXPECT_EQ(m_pScript->m_Reports[0].m_iBone, 0);
    EXPECT_EQ(m_pScript->m_Reports[0].m_lHitFlags, 1);
    EXPECT_EQ(m_pActor->GetHitpoints(), 100.0f) << "a hit reports; the script takes the hitpoints";
}

// The report converted to the script form equals a Python struct packing of its fields.
TEST_F(TK3ActorDamage, ScriptFormMatchesStructOracle)
{
    m_pActor->m_Anims.insert("/Hit/HeadFrontBig");
    m_pActor->m_iCollision = 2 | 0x100;
    ZTK3Damage d = Damage(1, 10.9f);
    Send(&d);
    ASSERT_EQ(m_pScript->m_Reports.size(), 1u);
    SActorDamage report = m_pScript->m_Reports[0];
    std::vector<uint8_t> engine(80);
    std::memcpy(engine.data(), &report, sizeof report);
    EXPECT_EQ(std::vector<uint8_t>(engine.begin() + 56, engine.begin() + 60), std::vector<uint8_t>(4, 0));
    ScriptDeliverMessage(&CatchScriptForm, nullptr, ZTK3Actor::kMsgActorDamage, engine.data());
    ASSERT_EQ(s_Script.size(), 64u);
    const std::string code =
        "import struct,sys\n"
        "a=sys.argv[1:]\n"
        "print(struct.pack('<6fiIQiiIIi4x',float(a[0]),float(a[1]),float(a[2]),0.0,0.0,-1.0,"
        "int(a[3]),0x77,int(a[4]),1,1,0,0x51,1).hex())\n";
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c", code, "1.5", "120.0", "-3.25", "32",
         std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(report.m_pHitAnimName)))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream out(r.out);
    std::string oracle;
    out >> oracle;
    EXPECT_EQ(Hex(s_Script), oracle);
    const auto* script = reinterpret_cast<const SScriptActorDamage*>(s_Script.data());
    EXPECT_STREQ(script->m_pHitAnimName, "/Hit/HeadFrontBig");
}

// Kinds that act at once or not at all, and a damage record without a hit record.
TEST_F(TK3ActorDamage, StunGunAnaestheticCrushAndIgnoredKinds)
{
    // A stun gun of kind 1 or 8 makes the actor unconscious and reports nothing.
    auto* stun = Make<ZItemWeapon>(3, "CC_StunGun_01");
    ASSERT_NE(stun, nullptr);
    for (uint32_t kind : {1u, 8u}) {
        m_pScript->m_Reports.clear();
        m_pScript->m_Others.clear();
        ZTK3Damage d = Damage(kind, 5.0f);
        d.m_rWeapon = stun->GetRef();
        Send(&d);
        EXPECT_TRUE(m_pScript->m_Reports.empty()) << kind;
        EXPECT_EQ(m_pScript->m_Others, std::vector<unsigned short>{ZTK3Actor::kMsgActorUnconscious}) << kind;
    }
    // Kind 15 is no kind: nothing happens.
    m_pScript->m_Reports.clear();
    ZTK3Damage ignored = Damage(15, 5.0f);
    Send(&ignored);
    EXPECT_TRUE(m_pScript->m_Reports.empty());
    // A crushing push beyond the maximum: the ragdoll is tried and "actordead" sent, no report.
    m_pActor->InitializeHitpoints(20);
    ZTK3Damage crush = Damage(7, 25.0f);
    m_pScript->m_Others.clear();
    Send(&crush);
    EXPECT_TRUE(m_pScript->m_Reports.empty());
    EXPECT_EQ(m_pActor->m_nRagdolls, 1);
    EXPECT_EQ(m_pScript->m_Others, std::vector<unsigned short>{ZTK3Actor::kMsgActorDead});
    EXPECT_EQ(m_pActor->m_fHitForce, 1.0f);
    // Kind 6 reports -2 and sets tracking bit 7; no hit record reads as zeros.
    ZTK3Damage six = Damage(6, 50.0f);
    six.m_pHit = nullptr;
    Send(&six);
    ASSERT_EQ(m_pScript->m_Reports.size(), 1u);
    EXPECT_EQ(m_pScript->m_Reports[0].m_iDamage, -2);
    EXPECT_EQ(m_pScript->m_Reports[0].m_vHitPos[1], 0.0f);
    EXPECT_TRUE(m_pActor->m_lLoadSaveMask & ZTK3Actor::kTrackDamageKind6);
    // Anaesthetic: unconscious at once, a report too.
    m_pScript->m_Reports.clear();
    ZTK3Damage sleep = Damage(14, 1.0f);
    Send(&sleep);
    EXPECT_EQ(m_pScript->m_Reports.size(), 1u);
    EXPECT_EQ(m_pActor->GetActorState(), ZActor::ACTORSTATE_UNCONSCIOUS);
    EXPECT_FALSE(m_pActor->IsSeeing());
    // The inventory hears of it by the name's id, resolved with the scene's messages.
    ASSERT_NE(s_msgOwnerUnconsciousName.Id(), 0);
    EXPECT_EQ(std::count(m_pActor->m_Commands.begin(), m_pActor->m_Commands.end(), s_msgOwnerUnconsciousName.Id()), 1);
}

// A game weapon is a stun gun by its item kind, whatever its template is called.
TEST_F(TK3ActorDamage, StunGunKnownByItsKind)
{
    struct {
        const char* templateName;
        ETK3ItemType kind;
        bool stuns;
    } const rows[] = {{"Taser", CC_StunGun_01, true}, {"CC_StunGun_01", CC_Knife_Kitchen_01, false}};
    for (const auto& row : rows) {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom(row.templateName, ZTK3ItemTemplateWeapon::kClass, false));
        ASSERT_NE(t, nullptr);
        t->m_pBaseGeom->MakeInactive();
        t->m_eTK3ItemType = row.kind;
        ZItem* item = t->CreateItem(m_pRoot, 'ITEM', false, false);
        ASSERT_TRUE(item && item->IsA<ZTK3ItemWeapon>()) << row.templateName;
        ASSERT_EQ(static_cast<ZTK3ItemWeapon*>(item)->GetTK3ItemType(), row.kind);
        for (uint32_t kind : {1u, 8u}) {
            m_pActor->m_ActorState = ZActor::ACTORSTATE_AWAKE;
            m_pActor->InitializeHitpoints(100);
            m_pScript->m_Reports.clear();
            m_pScript->m_Others.clear();
            ZTK3Damage d = Damage(kind, 5.0f);
            d.m_rWeapon = item->GetRef();
            Send(&d);
            const bool knockedOut = std::find(m_pScript->m_Others.begin(), m_pScript->m_Others.end(),
                                              ZTK3Actor::kMsgActorUnconscious) != m_pScript->m_Others.end();
            EXPECT_EQ(knockedOut, row.stuns) << row.templateName << " " << kind;
            EXPECT_EQ(m_pScript->m_Reports.size(), row.stuns ? 0u : 1u) << row.templateName << " " << kind;
        }
    }
}

// A head shot spurts blood from 11 damage on (truncated), not at 10.9; a round that passes
// through doubles the damage once, on bone numbers 1 and 2 only.
TEST_F(TK3ActorDamage, HeadShotSpurtAndPassThroughDoubling)
{
    auto* weaponTemplate = Make<STestWeaponTemplate>(3, "tpl");
    ZGEOM* shooter = Make<kvntest::STestGeom>(3, "shooter");
    ZLNKWHANDS::m_fDmgMultHead = 1.0f;
    auto shoot = [&](int collision, float damage) {
        weaponTemplate->m_fDamage = damage;
        m_pActor->m_iCollision = collision;
        m_pScript->m_Reports.clear();
        Shoot(shooter, weaponTemplate);
        return m_pScript->m_Reports.empty() ? -999 : m_pScript->m_Reports[0].m_iDamage;
    };
    EXPECT_EQ(shoot(2, 10.9f), 10);
    EXPECT_TRUE(m_pActor->m_Spurts.empty());
    EXPECT_EQ(shoot(2, 11.0f), 11);
    EXPECT_EQ(m_pActor->m_Spurts, std::vector<int>{70}) << "bone 7, \"BloodSpurt\"";

    struct SCase {
        int collision;
        int expected;
        bool bitAfter;
    };
    // Volume 2 is bone number 1, volume 1 bone number 2, volume 0 bone number 0.
    for (const SCase& c : {SCase{2, 12, false}, SCase{1, 9, false}, SCase{0, 6, true}}) {
        m_pActor->m_lLoadSaveMask |= ZTK3Actor::kTrackPenetrable;
        const float mult = ZLNKWHANDS::GetDamageMultForBone(c.collision);
        EXPECT_EQ(shoot(c.collision, c.collision == 1 ? 3.0f : 6.0f), int32_t(c.expected * (c.collision ? 1.0f : mult)))
            << c.collision;
        EXPECT_EQ((m_pActor->m_lLoadSaveMask & ZTK3Actor::kTrackPenetrable) != 0, c.bitAfter) << c.collision;
    }
    EXPECT_EQ(shoot(2, 6.0f), 12);
    EXPECT_EQ(shoot(2, 6.0f), 6) << "only once";
    // A dead actor's hit pushes its ragdoll and reports nothing.
    m_pActor->m_ActorState = ZActor::ACTORSTATE_DEAD;
    m_pActor->m_bRagdoll = true;
    EXPECT_EQ(shoot(1, 5.0f), -999);
    EXPECT_GE(m_pActor->m_nRagdolls, 1);
}

// The level counts the player's hits on humans and head shots (one per game-time step, none for
// character type 4), clean kills of kinds 4, 12 and 13, crushing pushes and deaths; the player's
// shots on M09 raise its alert trigger to 5.
TEST_F(TK3ActorDamage, LevelCountsHitsCleanKillsAndDeaths)
{
    kvntest::STestLevelControl<SCountingLevelControl> levelHolder;
    SCountingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    auto* weaponTemplate = Make<STestWeaponTemplate>(3, "tpl");
    kvntest::STestTesker* hero = Player();
    ZGEOM* other = Make<kvntest::STestGeom>(3, "other");
    ASSERT_TRUE(weaponTemplate && hero && other);
    auto shoot = [&](ZGEOM* shooter, int collision) {
        m_pActor->m_iCollision = collision;
        Shoot(shooter, weaponTemplate);
    };
    shoot(hero, 2);
    shoot(hero, 2);
    EXPECT_EQ(level.m_stats.shots_hit, 2);
    EXPECT_EQ(level.m_stats.head_shots, 1) << "once in the same game time";
    Step(1);
    shoot(hero, 2);
    shoot(hero, 1);
    shoot(other, 2);
    EXPECT_EQ(level.m_stats.shots_hit, 4);
    EXPECT_EQ(level.m_stats.head_shots, 2);
    m_pActor->m_eCharacterType = 4;
    Step(1);
    shoot(hero, 2);
    EXPECT_EQ(level.m_stats.head_shots, 2);
    EXPECT_EQ(hero->m_iAlertTrigger, 0);
    m_Game.m_iCurrentLevel = 8;
    shoot(other, 1);
    EXPECT_EQ(hero->m_iAlertTrigger, 0);
    shoot(hero, 1);
    EXPECT_EQ(hero->m_iAlertTrigger, 5);

    for (uint32_t kind : {1u, 4u, 12u, 13u, 8u}) {
        ZTK3Damage d = Damage(kind, 5.0f);
        Send(&d);
    }
    EXPECT_EQ(level.m_stats.clean_kills, 3);
    m_pActor->m_fMaxHitpoints = 10.0f;
    ZTK3Damage crush = Damage(7, 25.0f);
    Send(&crush);
    EXPECT_EQ(level.m_iWeaponsUsed, 1);
    m_pActor->Die();
    m_pActor->Die();
    EXPECT_EQ(level.m_iKilled, 1);
    m_Game.m_pLevelControl = nullptr;
}

// A dying actor falls as a ragdoll when one is there, unless the engine option
// "AlwaysUseDieAnims" asks for the death animation: then the ragdoll is not even tried.
TEST_F(TK3ActorDamage, AlwaysUseDieAnimsPassesAnAvailableRagdollBy)
{
    m_pActor->m_bRagdoll = true;
    m_pActor->Die();
    EXPECT_EQ(m_pActor->m_nRagdolls, 1);
    SHitActor* second = Actor<SHitActor>("second");
    ASSERT_NE(second, nullptr);
    second->m_bRagdoll = true;
    m_pSys->SetOption("AlwaysUseDieAnims", "1");
    second->Die();
    m_pSys->RemoveOption("AlwaysUseDieAnims");
    EXPECT_EQ(second->m_nRagdolls, 0);
    EXPECT_TRUE(second->IsDead());
}

}  // namespace

namespace {

// The player takes the actor as his human shield (his own call, which marks it); a guard's shot
// at it reports to its script as for any actor and leaves the hitpoints alone. The script takes
// them with the reported amount and asks for the death; let go, the actor is no shield.
TEST_F(TK3ActorDamage, AShotHumanShieldReportsAndKeepsItsHitpointsUntilItsScriptTakesThem)
{
    auto* weaponTemplate = Make<STestWeaponTemplate>(3, "tpl");
    kvntest::STestTesker* hero = Player();
    ZTK3Actor* guard = Actor<ZTK3Actor>("guard");
    ASSERT_TRUE(weaponTemplate && hero && guard);
    m_pActor->InitializeHitpoints(50);
    hero->SetHumanShieldTarget(m_pActor);
    ASSERT_EQ(hero->m_pHumanShieldVictim, m_pActor);
    ASSERT_TRUE(m_pActor->m_lLoadSaveMask & ZTK3Actor::kTrackHumanShield);
    m_pActor->m_iCollision = 2;
    weaponTemplate->m_fDamage = 80.0f;
    Shoot(guard, weaponTemplate);
    ASSERT_EQ(m_pScript->m_Reports.size(), 1u);
    const int reported = m_pScript->m_Reports[0].m_iDamage;
    EXPECT_GT(reported, 50);
    EXPECT_EQ(m_pScript->m_Reports[0].m_rAttacker, guard->GetRef());
    EXPECT_EQ(m_pActor->GetHitpoints(), 50.0f);
    EXPECT_FALSE(m_pActor->IsDead());
    EXPECT_FALSE(m_pActor->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested);

    // The script's answer.
    EXPECT_EQ(Ztk3Actor__Takedamage(REF(m_pActor->GetRef()), float(reported)), 50.0f - float(reported));
    EXPECT_EQ(m_pActor->GetHitpoints(), 50.0f - float(reported));
    Ztk3Actor__Die(REF(m_pActor->GetRef()));
    EXPECT_TRUE(m_pActor->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested);

    hero->SetHumanShieldTarget(nullptr);
    EXPECT_EQ(hero->m_pHumanShieldVictim, nullptr);
    EXPECT_FALSE(m_pActor->m_lLoadSaveMask & ZTK3Actor::kTrackHumanShield);
}

}  // namespace
