// The fight controller: attack styles at the ratio's edges, a target of strength 0, assistance
// at most once in 5 s, the slice table of the position search and walls on the way to the
// proposed position, removal order, the HUD's disguise flag every 2 s, the 51st attacker and the
// saved table brought back within bounds.
#include "game/actors/fightcontroller.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/geomclassinfo.h"
#include "game/natives/fightcontroller.h"
#include "game/actors/actorcommunication.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kvntest {

// A game actor of a set combat strength that counts the perception messages it gets.
class SFightControllerFighter : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201043;  // a class number no other test uses

    float GetCombatStrength() override { return m_fStrength; }
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == ZFightController::kMsgPerception && data)
            m_Perceptions.push_back(*static_cast<const ZTK3Actor::SPerception*>(data));
        return ZTK3Actor::ClassCommand(id, data);
    }
    float m_fStrength = 0.0f;
    std::vector<ZTK3Actor::SPerception> m_Perceptions;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SFightControllerFighter, kvntest::SFightControllerFighter::kClass, "ZTK3Actor")

namespace {

using kvntest::SFightControllerFighter;
using FC = ZFightController;

const bool s_bFightControllerFighterRegistered = ZRegisterGeomClass<SFightControllerFighter>();

class FightControllerFights : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZGEOM* box = m_pRoot->CreateGeom("Fight", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        m_pFight = dynamic_cast<ZFightController*>(box->AddEvent("FightController"));
    }
    void TearDown() override
    {
        m_pDb->m_pEntityTracker = nullptr;
        delete m_pTracker;
        m_pNav.reset();
        TK3ActorTest::TearDown();
    }
    SFightControllerFighter* Fighter(const char* name, float strength, float x = 0.0f, float z = 0.0f)
    {
        auto* a = Actor<SFightControllerFighter>(name);
        Place(a, x, 0.0f, z);
        a->m_fStrength = strength;
        return a;
    }
    // The style changes traced since the last call, "name style".
    std::vector<std::string> StyleChanges()
    {
        std::vector<std::string> out;
        for (const std::string& m : Messages())
            if (m.find(" fightcontroller_changeattackstyle ") != std::string::npos)
                out.push_back(m.substr(0, m.find(' ')) + " " + m.substr(m.size() - 8, 2));
        return out;
    }
    ZFightController* m_pFight = nullptr;
    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    ZEntityTracker* m_pTracker = nullptr;
};

// Attackers as strong as the target fight in style 2, half as strong in style 0, between in 1;
// the style goes to the attacking records whose style differs. A target of strength 0 counts 1
// for the style and 5 for the should-attack question; a target that is gone is not to be
// attacked.
TEST_F(FightControllerFights, StylesFollowTheStrengthRatio)
{
    ASSERT_NE(m_pFight, nullptr);
    EXPECT_EQ(FC::GetAttackStyle(1.0f), eStyleStrong);
    EXPECT_EQ(FC::GetAttackStyle(0.5f), eStyleWeak);
    EXPECT_EQ(FC::GetAttackStyle(0.51f), eStyleEven);
    SFightControllerFighter* target = Fighter("Target", 4.0f);
    SFightControllerFighter* a = Fighter("Alpha", 2.0f, 100.0f);
    SFightControllerFighter* b = Fighter("Bravo", 2.0f, 200.0f);
    Messages();
    EXPECT_EQ(m_pFight->AttackingTarget(a->GetRef(), 1, target->GetRef()), eStyleWeak) << "2 against 4";
    EXPECT_EQ(StyleChanges(), (std::vector<std::string>{"Alpha 00"}));
    EXPECT_EQ(m_pFight->AttackingTarget(b->GetRef(), 1, target->GetRef()), eStyleStrong) << "4 against 4";
    EXPECT_EQ(StyleChanges(), (std::vector<std::string>{"Alpha 02"})) << "Bravo starts in style 2";
    EXPECT_EQ(m_pFight->AttackingTarget(a->GetRef(), 1, 12345), eStyleStrong) << "no body: 2, nothing changes";
    EXPECT_TRUE(StyleChanges().empty());
    EXPECT_EQ(m_pFight->m_nAttackers, 2);
    EXPECT_EQ(m_pFight->m_aAttackers[m_pFight->IsActorInList(a->GetRef())].m_rTarget, target->GetRef());
    EXPECT_EQ(m_pFight->m_aAttackers[m_pFight->IsActorInList(a->GetRef())].m_eStyle, eStyleStrong);

    SFightControllerFighter* unarmed = Fighter("Unarmed", 0.0f, 500.0f);
    SFightControllerFighter* c = Fighter("Charlie", 1.0f, 300.0f);
    EXPECT_EQ(m_pFight->BalanceCombatStrength(c->GetRef(), 1, unarmed->GetRef()), eStyleWeak) << "nobody yet: 0";
    m_pFight->AddActor(c->GetRef(), 1, FC::eAttacking, unarmed->GetRef());
    EXPECT_EQ(m_pFight->BalanceCombatStrength(c->GetRef(), 1, unarmed->GetRef()), eStyleStrong) << "1 against 1";
    c->m_fStrength = 0.5f;
    EXPECT_EQ(m_pFight->BalanceCombatStrength(c->GetRef(), 1, unarmed->GetRef()), eStyleWeak) << "0.5 against 1";
    c->m_fStrength = 24.9f;
    EXPECT_TRUE(m_pFight->QueryShouldAttack(0, unarmed->GetRef())) << "24.9 < 5 * 5";
    c->m_fStrength = 25.0f;
    EXPECT_FALSE(m_pFight->QueryShouldAttack(0, unarmed->GetRef()));
    const unsigned long gone = unarmed->GetRef();
    unarmed->Delete();
    EXPECT_FALSE(m_pFight->QueryShouldAttack(0, gone)) << "a vanished target";
    EXPECT_EQ(m_pFight->GetTotalStrength(gone), 25.0f);
    // An attacker that is gone counts nothing.
    c->Delete();
    EXPECT_EQ(m_pFight->GetTotalStrength(gone), 0.0f);
}

// A weak attack calls the standby record (now hunting, with a perception of kind 17 of the
// target) and the attackers hear that backup was requested; a second balance within 5 s calls
// nobody, one after 5 s calls again.
TEST_F(FightControllerFights, AssistanceIsCalledAtMostOnceInFiveSeconds)
{
    SFightControllerFighter* target = Fighter("Target", 10.0f, 0.0f, 0.0f);
    SFightControllerFighter* a = Fighter("Alpha", 1.0f, 300.0f);
    SFightControllerFighter* spare = Fighter("Spare", 1.0f, 600.0f);
    SFightControllerFighter* spare2 = Fighter("Spare2", 1.0f, 700.0f);
    Step(6000);
    m_pFight->Standby(spare->GetRef(), 1, target->GetRef());
    m_pFight->Standby(spare2->GetRef(), 1, target->GetRef());
    Messages();
    m_pFight->AttackingTarget(a->GetRef(), 1, target->GetRef());
    ASSERT_EQ(spare->m_Perceptions.size(), 1u);
    const ZTK3Actor::SPerception& p = spare->m_Perceptions[0];
    EXPECT_EQ(p.m_lKind, 17u);
    EXPECT_EQ(p.m_rSource, uint32_t(target->GetRef()));
    EXPECT_EQ(p.m_lObjectKind, 4u);
    EXPECT_NEAR(p.m_fDistance, 300.0f, 1e-3f);
    EXPECT_EQ(spare2->m_Perceptions.size(), 1u) << "the need of 49 was not met by the first";
    EXPECT_EQ(m_pFight->m_aAttackers[m_pFight->IsActorInList(spare->GetRef())].m_eStatus, FC::eHunting);
    int backups = 0;
    for (const std::string& m : Messages())
        backups += m == "Alpha fightcontroller_backuprequested";
    EXPECT_EQ(backups, 1);

    m_pFight->Standby(spare->GetRef(), 1, target->GetRef());
    Step(4000);
    m_pFight->BalanceCombatStrength(a->GetRef(), 1, target->GetRef());
    EXPECT_EQ(spare->m_Perceptions.size(), 1u) << "4000 ticks later: nothing";
    Step(1120);
    m_pFight->BalanceCombatStrength(a->GetRef(), 1, target->GetRef());
    EXPECT_EQ(spare->m_Perceptions.size(), 1u) << "5120 ticks later: nothing yet";
    Step(1);
    m_pFight->BalanceCombatStrength(a->GetRef(), 1, target->GetRef());
    EXPECT_EQ(spare->m_Perceptions.size(), 2u) << "5121 ticks after the first";
}

// Without standby records the relay calls the channel's users for the force still needed, with
// the whole perception record (the player's position, his disguise, the game time); what it
// summoned counts, so the attackers hear of backup. A relay that summons nothing tells nobody.
TEST_F(FightControllerFights, AssistanceGoesThroughTheRelayForWhatIsStillNeeded)
{
    ZGEOM* box = m_pRoot->CreateGeom("Relay", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
    auto* relay = dynamic_cast<ZActorCommunication*>(box->AddEvent("ActorCommunication"));
    ASSERT_NE(relay, nullptr);
    m_pFight->m_pRelay = relay;
    kvntest::STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    Place(hero, 100.0f, 0.0f, 50.0f);
    ZGEOM* suit = m_pRoot->CreateGeom("Suit", kvntest::STestGeom::kClass, false);
    hero->m_pCurrentOutfit = suit;
    SFightControllerFighter* a = Fighter("Alpha", 1.0f, 100.0f, 350.0f);
    SFightControllerFighter* helper = Fighter("Helper", 7.0f, 400.0f, 350.0f);
    SFightControllerFighter* deaf = Fighter("OtherChannel", 7.0f, 150.0f, 350.0f);
    relay->RegisterRadioUser(a->GetRef(), 3);
    relay->RegisterRadioUser(helper->GetRef(), 3);
    relay->RegisterRadioUser(deaf->GetRef(), 4);
    Step(6000);
    Messages();
    m_pFight->AttackingTarget(a->GetRef(), 3, hero->GetRef());
    EXPECT_TRUE(a->m_Perceptions.empty()) << "the asker is the sender";
    EXPECT_TRUE(deaf->m_Perceptions.empty());
    ASSERT_EQ(helper->m_Perceptions.size(), 1u);
    const ZTK3Actor::SPerception& p = helper->m_Perceptions[0];
    EXPECT_EQ(p.m_lKind, 17u);
    EXPECT_NEAR(p.m_fDistance, 300.0f, 1e-3f) << "from the player to the asker";
    EXPECT_EQ(p.m_vPos[0], 100.0f);
    EXPECT_EQ(p.m_vPos[1], 0.0f);
    EXPECT_EQ(p.m_vPos[2], 50.0f);
    EXPECT_EQ(p.m_rSource, uint32_t(hero->GetRef()));
    EXPECT_EQ(p.m_lObjectKind, 4u);
    EXPECT_EQ(p.m_rObject, uint32_t(suit->GetRef()));
    EXPECT_FLOAT_EQ(p.m_fGameTime, float(m_pSys->m_FrameTime.secs) / 1024.0f);
    EXPECT_EQ(p.m_lExtra, 0u);
    int backups = 0;
    for (const std::string& m : Messages())
        backups += m == "Alpha fightcontroller_backuprequested";
    EXPECT_EQ(backups, 1);

    helper->m_fStrength = 0.0f;
    Step(5121);
    m_pFight->BalanceCombatStrength(a->GetRef(), 3, hero->GetRef());
    EXPECT_EQ(helper->m_Perceptions.size(), 1u) << "strength 0 is not called";
    for (const std::string& m : Messages())
        EXPECT_EQ(m.find("fightcontroller_backuprequested"), std::string::npos) << m;
    hero->m_pCurrentOutfit = nullptr;
}

// The slice search: +1, -1, +2, -2 and "no better slice", by the counters around the asker's.
TEST_F(FightControllerFights, TheSliceTableOfThePositionSearch)
{
    struct SCase {
        int counters[5];  // slices h-2, h-1, h, h+1, h+2
        int offset;
    };
    const SCase cases[] = {
        {{0, 0, 2, 0, 0}, 1},  {{0, 0, 2, 1, 0}, -1}, {{0, 2, 2, 2, 0}, 2},  {{0, 2, 2, 2, 1}, -2},
        {{1, 1, 1, 1, 1}, FC::AttackerPosManager::kNoBetterSlice},         {{2, 1, 2, 0, 2}, 1},
        {{2, 2, 2, 2, 2}, FC::AttackerPosManager::kNoBetterSlice},         {{5, 3, 3, 2, 9}, 1},
    };
    for (int h : {1, 0, 11}) {
        for (const SCase& c : cases) {
            FC::AttackerPosManager m;
            for (int k = 0; k < 5; ++k)
                m.m_aiSlices[((h + k - 2) % 12 + 12) % 12] = c.counters[k];
            EXPECT_EQ(m.GetBetterSlice(h), c.offset) << "slice " << h << " case " << &c - cases;
        }
    }
}

// On a navigation grid the proposal for a crowded attacker turns one slice;
// a wall within 300 of the target along the new direction cancels it (250), one further away
// shortens it to the wall's distance (400).
TEST_F(FightControllerFights, WallsCancelOrShortenTheProposedPosition)
{
    m_pNav = kvntest::NavRuntimeOf("grid");
    m_pTracker = new ZEntityTracker(m_pNav.get());
    m_pDb->m_pEntityTracker = m_pTracker;
    // The turn of one slice: the proposal lies 30 degrees from the asker around the target.
    float probe[3] = {1.0f, 0.0f, 0.0f};
    const float angles[3] = {0.0f, -0.5235987f, 0.0f};
    vrot(probe, angles);
    const float turn = std::atan2(probe[2], probe[0]);
    // The asker stands 500 from the target, one slice before the +x direction: the proposal
    // points along +x. The mesh's probe from the target along it decides: a wall within 300
    // cancels, a wall further away shortens the offset to its distance.
    auto askerAt = [&](float x, float r, float extra, float* out) {
        out[0] = x + r * std::cos(-turn + extra);
        out[1] = 0.0f;
        out[2] = 300.0f + r * std::sin(-turn + extra);
    };
    auto probeFrom = [&](float x, bool& hit) {
        float asker[3];
        askerAt(x, 500.0f, 0.01f, asker);
        float off[3] = {asker[0] - x, 0.0f, asker[2] - 300.0f};
        vrot(off, angles);
        PF4::ZLocation from = kvntest::NavAt(*m_pNav, x, 0.0f, 300.0f);
        const float to[2] = {x + off[0], 300.0f + off[2]};
        float wall[2][3];
        hit = false;
        return m_pNav->FindWallIntersection(from, to, 500.0f, wall, nullptr, hit, nullptr, false, false);
    };
    float shorten = -1.0f, cancel = -1.0f;
    for (float x = 200.0f; x < 800.0f; x += 10.0f) {
        bool hit = false;
        const float d = probeFrom(x, hit);
        if (hit && d > 320.0f && d < 480.0f && shorten < 0.0f)
            shorten = x;
        if (hit && d < 280.0f && d > 100.0f && cancel < 0.0f)
            cancel = x;
    }
    ASSERT_GT(shorten, 0.0f);
    ASSERT_GT(cancel, 0.0f);
    for (float x : {shorten, cancel}) {
        bool hit = false;
        const float d = probeFrom(x, hit);
        float at0[3], at1[3];
        askerAt(x, 500.0f, 0.01f, at0);
        askerAt(x, 400.0f, 0.02f, at1);
        SFightControllerFighter* target = Fighter("Target", 5.0f, x, 300.0f);
        SFightControllerFighter* asker = Fighter("Asker", 1.0f, at0[0], at0[2]);
        SFightControllerFighter* crowd = Fighter("Crowd", 1.0f, at1[0], at1[2]);
        m_pFight->AddActor(asker->GetRef(), 1, FC::eAttacking, target->GetRef());
        m_pFight->AddActor(crowd->GetRef(), 1, FC::eHunting, target->GetRef());
        Messages();
        m_pFight->RequestNewPosition(asker->GetRef());
        std::vector<std::string> proposals;
        for (const std::string& m : Messages())
            if (m.find("fightcontroller_changeposition") != std::string::npos)
                proposals.push_back(m);
        if (x == cancel) {
            EXPECT_TRUE(proposals.empty()) << "a wall at " << d << " cancels";
        } else {
            ASSERT_EQ(proposals.size(), 1u);
            const std::string hex = proposals[0].substr(proposals[0].rfind(' ') + 1);
            ASSERT_EQ(hex.size(), 24u);
            float at[3];
            for (int k = 0; k < 3; ++k) {
                uint32_t bits = 0;
                for (int b = 0; b < 4; ++b)
                    bits |= uint32_t(std::stoul(hex.substr(size_t(8 * k + 2 * b), 2), nullptr, 16)) << (8 * b);
                std::memcpy(&at[k], &bits, 4);
            }
            EXPECT_NEAR(std::hypot(at[0] - x, at[2] - 300.0f), d, 0.5f) << "shortened to the wall";
            EXPECT_NEAR(at[2], 300.0f, 10.0f) << "along +x";
        }
        for (SFightControllerFighter* f : {asker, crowd})
            m_pFight->SignOff(f->GetRef());
        for (SFightControllerFighter* f : {target, asker, crowd})
            f->Delete();
    }
}

// The wall decision at its edge, with a probe that meets a wall at a set distance: at exactly
// 300 the proposal is given up, just beyond it is shortened to the wall, without a wall the
// proposal keeps its full length.
TEST_F(FightControllerFights, AWallAtThreeHundredCancelsJustBeyondItShortens)
{
    struct SWallAt : PF4RunTime::ZData {
        bool MapLocation(const float*, PF4::ZLocation&) override { return true; }
        float FindWallIntersection(const PF4::ZLocation&, const float*, float maxDist, float (*)[3], float*,
                                   bool& hitWall, PF4::ZLocation*, bool, bool) override
        {
            hitWall = m_fWall < maxDist;
            return hitWall ? m_fWall : maxDist;
        }
        float m_fWall = 0.0f;
    };
    SWallAt probe;
    m_pTracker = new ZEntityTracker(&probe);
    m_pDb->m_pEntityTracker = m_pTracker;
    // The asker 500 from the target and a crowd in its slice: the proposal turns one slice.
    SFightControllerFighter* target = Fighter("Target", 5.0f, 0.0f, 0.0f);
    SFightControllerFighter* asker = Fighter("Asker", 1.0f, 500.0f, 10.0f);
    SFightControllerFighter* crowd = Fighter("Crowd", 1.0f, 400.0f, 12.0f);
    m_pFight->AddActor(asker->GetRef(), 1, FC::eAttacking, target->GetRef());
    m_pFight->AddActor(crowd->GetRef(), 1, FC::eHunting, target->GetRef());
    struct SCase {
        float wall;
        float length;  // < 0: no proposal
    };
    const float full = std::hypot(500.0f, 10.0f);
    const SCase cases[] = {{300.0f, -1.0f}, {300.01f, 300.01f}, {299.99f, -1.0f}, {1000.0f, full}};
    for (const SCase& c : cases) {
        probe.m_fWall = c.wall;
        Messages();
        m_pFight->RequestNewPosition(asker->GetRef());
        std::vector<std::string> proposals;
        for (const std::string& m : Messages())
            if (m.find("fightcontroller_changeposition") != std::string::npos)
                proposals.push_back(m);
        if (c.length < 0.0f) {
            EXPECT_TRUE(proposals.empty()) << "a wall at " << c.wall;
            continue;
        }
        ASSERT_EQ(proposals.size(), 1u) << "a wall at " << c.wall;
        const std::string hex = proposals[0].substr(proposals[0].rfind(' ') + 1);
        ASSERT_EQ(hex.size(), 24u);
        float at[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t bits = 0;
            for (int b = 0; b < 4; ++b)
                bits |= uint32_t(std::stoul(hex.substr(size_t(8 * k + 2 * b), 2), nullptr, 16)) << (8 * b);
            std::memcpy(&at[k], &bits, 4);
        }
        EXPECT_NEAR(std::hypot(at[0], at[2]), c.length, 1e-2f) << "a wall at " << c.wall;
    }
}

// Removing the first of three moves the third into its place whole; the 51st attacker is left
// out with one line and AddActor answers -1; the time update sets the HUD's disguise flag every
// 2048 ticks while nobody attacks the player in the disguise he wears, and clears it when the
// table is empty.
TEST_F(FightControllerFights, RemovalOrderTheFullTableAndTheDisguiseFlag)
{
    SFightControllerFighter* target = Fighter("Target", 5.0f);
    std::vector<SFightControllerFighter*> f;
    for (int i = 0; i < 3; ++i)
        f.push_back(Fighter(("F" + std::to_string(i)).c_str(), 1.0f, 100.0f * float(i + 1)));
    m_pFight->AddActor(f[0]->GetRef(), 1, FC::eAttacking, target->GetRef());
    m_pFight->AddActor(f[1]->GetRef(), 2, FC::eHunting, target->GetRef());
    m_pFight->AddActor(f[2]->GetRef(), -3, FC::eStandby, target->GetRef());
    m_pFight->UpdateTargetInfo(f[2]->GetRef(), target->GetRef(), 777);
    m_pFight->m_aAttackers[2].m_eStyle = eStyleEven;
    m_pFight->SignOff(f[0]->GetRef());
    ASSERT_EQ(m_pFight->m_nAttackers, 2);
    const FC::SAttacker& moved = m_pFight->m_aAttackers[0];
    EXPECT_EQ(moved.m_rActor, f[2]->GetRef());
    EXPECT_EQ(moved.m_iChannel, -3);
    EXPECT_EQ(moved.m_eStatus, FC::eStandby);
    EXPECT_EQ(moved.m_eStyle, eStyleEven);
    EXPECT_EQ(moved.m_rTarget, target->GetRef());
    EXPECT_EQ(moved.m_rTargetDress, 777u);
    EXPECT_EQ(m_pFight->QueryTarget(f[2]->GetRef(), -3), target->GetRef());
    EXPECT_EQ(m_pFight->QueryTarget(f[2]->GetRef(), 4), 0u);
    EXPECT_EQ(m_pFight->QueryTarget(f[2]->GetRef(), FC::kAnyChannel), target->GetRef());

    for (int i = 0; i < 48; ++i)
        EXPECT_GE(m_pFight->AddActor(1000 + i, 1, FC::eStandby, target->GetRef()), 0);
    m_pCapture->m_Lines.clear();
    EXPECT_EQ(m_pFight->AddActor(f[0]->GetRef(), 1, FC::eStandby, target->GetRef()), -1);
    EXPECT_EQ(m_pFight->AttackingTarget(f[0]->GetRef(), 1, target->GetRef()), eStyleNoFight);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("fight controller:") == 0;
    EXPECT_EQ(lines, 1);
    for (int i = 0; i < 48; ++i)
        m_pFight->SignOff(1000 + i);

    // The player attacked in another disguise: the flag is set, at most every 2048 ticks.
    kvntest::STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    m_pFight->AddActor(f[0]->GetRef(), 1, FC::eAttacking, hero->GetRef());
    m_pFight->UpdateTargetInfo(f[0]->GetRef(), hero->GetRef(), 4242);
    m_pFight->m_fNextDisguiseCheck = 0.0f;
    m_pOsd->m_bFightCap = false;
    m_pFight->TimeUpdate();
    EXPECT_TRUE(m_pOsd->m_bFightCap);
    m_pFight->UpdateTargetInfo(f[0]->GetRef(), hero->GetRef(), 0);  // his own suit: no outfit
    Step(2000);
    m_pFight->TimeUpdate();
    EXPECT_TRUE(m_pOsd->m_bFightCap) << "2000 ticks: not looked at again";
    Step(100);
    m_pFight->TimeUpdate();
    EXPECT_FALSE(m_pOsd->m_bFightCap) << "attacked in the disguise he wears";
    EXPECT_EQ(Fightcontroller__Iscombathappening(), 1);
    for (SFightControllerFighter* x : f)
        m_pFight->SignOff(x->GetRef());
    m_pFight->SignOff(f[2]->GetRef());
    m_pFight->m_nAttackers = 0;
    m_pOsd->m_bFightCap = true;
    m_pFight->TimeUpdate();
    EXPECT_FALSE(m_pOsd->m_bFightCap);
    EXPECT_EQ(m_pFight->m_eCurrentAttackStyle, eStyleNoFight);
    EXPECT_EQ(Fightcontroller__Iscombathappening(), 0);
}

// Through the script's slots: the close query is the query of any style; the controller is
// taken from the game data on every call, and one that is gone (or none) is never used: attack
// 1, combat 0, no target, no registration.
TEST_F(FightControllerFights, TheRowsAskTheLevelsControllerEveryCall)
{
    ASSERT_NE(m_pFight, nullptr);
    SFightControllerFighter* target = Fighter("Target", 5.0f);
    SFightControllerFighter* a = Fighter("A", 1.0f, 100.0f);
    SFightControllerFighter* b = Fighter("B", 1.0f, 200.0f);
    SFightControllerFighter* idle = Fighter("Idle", 1.0f, 300.0f);
    m_pFight->AddActor(a->GetRef(), 4, FC::eAttacking, target->GetRef());
    m_pFight->AddActor(b->GetRef(), -2, FC::eHunting, idle->GetRef());
    for (SFightControllerFighter* x : {a, b, idle, target}) {
        const uint32_t r = uint32_t(x->GetRef());
        EXPECT_EQ(ScriptAdapter_Fightcontroller__Querytargetclose(r), ScriptAdapter_Fightcontroller__Querytarget(r, -999))
            << x->GetName();
    }
    EXPECT_EQ(ScriptAdapter_Fightcontroller__Querytargetclose(uint32_t(a->GetRef())), uint32_t(target->GetRef()));
    EXPECT_EQ(ScriptAdapter_Fightcontroller__Querytarget(uint32_t(b->GetRef()), 4), 0u);
    EXPECT_EQ(ScriptAdapter_Fightcontroller__Iscombathappening(), 1);

    const unsigned long kept = m_Game.m_rFightController;
    for (int gone = 0; gone < 2; ++gone) {
        SCOPED_TRACE(gone ? "deleted" : "none");
        if (gone) {
            m_Game.m_rFightController = kept;
            ZEventBase::Delete(m_pFight);
            m_pFight = nullptr;
            m_Game.m_rFightController = kept;  // the game data still names it
        } else {
            m_Game.m_rFightController = 0;
        }
        EXPECT_EQ(ScriptAdapter_Fightcontroller__Queryshouldattack(uint32_t(a->GetRef()), uint32_t(target->GetRef())), 1);
        EXPECT_EQ(ScriptAdapter_Fightcontroller__Iscombathappening(), 0);
        EXPECT_EQ(ScriptAdapter_Fightcontroller__Attackingtarget(uint32_t(idle->GetRef()), 1, uint32_t(target->GetRef())), 0);
        EXPECT_EQ(ScriptAdapter_Fightcontroller__Querytargetclose(uint32_t(a->GetRef())), 0u);
        ScriptAdapter_Fightcontroller__Huntingtarget(uint32_t(idle->GetRef()), 1, uint32_t(target->GetRef()));
        ScriptAdapter_Fightcontroller__Signoff(uint32_t(a->GetRef()));
        ScriptAdapter_Fightcontroller__Requestnewposition(uint32_t(a->GetRef()));
    }
}

// The table comes back from a saved game; a count above 50 is cut with one line, and a status or
// style out of range stands by.
TEST_F(FightControllerFights, SavedAttackersComeBackWithinBounds)
{
    SFightControllerFighter* target = Fighter("Target", 5.0f);
    SFightControllerFighter* a = Fighter("A", 1.0f, 100.0f);
    m_pFight->AddActor(a->GetRef(), -5, FC::eHunting, target->GetRef());
    m_pFight->UpdateTargetInfo(a->GetRef(), target->GetRef(), 99);
    m_pFight->m_eCurrentAttackStyle = eStyleEven;
    auto roundTrip = [&](const char* name) {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            writer.Exchange("Fight", *m_pFight);
            writer.End();
        }
        ZGEOM* box = m_pRoot->CreateGeom(name, ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        auto* loaded = dynamic_cast<ZFightController*>(box->AddEvent("FightController"));
        ZMemoryInputStream in(out.data.data(), unsigned(out.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Fight", *loaded);
        reader.End();
        return loaded;
    };
    ZFightController* back = roundTrip("Back");
    ASSERT_EQ(back->m_nAttackers, 1);
    EXPECT_EQ(back->m_aAttackers[0].m_rActor, a->GetRef());
    EXPECT_EQ(back->m_aAttackers[0].m_iChannel, -5);
    EXPECT_EQ(back->m_aAttackers[0].m_eStatus, FC::eHunting);
    EXPECT_EQ(back->m_aAttackers[0].m_rTargetDress, 99u);
    EXPECT_EQ(back->m_eCurrentAttackStyle, eStyleEven);
    m_pFight->m_aAttackers[0].m_eStatus = FC::eStatus(9);
    m_pFight->m_nAttackers = 300;
    m_pCapture->m_Lines.clear();
    ZFightController* cut = roundTrip("Cut");
    EXPECT_EQ(cut->m_nAttackers, 50);
    EXPECT_EQ(cut->m_aAttackers[0].m_eStatus, FC::eStandby);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("fight controller:") == 0;
    EXPECT_EQ(lines, 2) << "the count and the status";
    m_pFight->m_nAttackers = 1;
}

}  // namespace
