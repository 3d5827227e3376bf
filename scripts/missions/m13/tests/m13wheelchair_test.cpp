// The man in the wheelchair and his chair on the bench clock: the chair's turn plan and its turns'
// timing, its pushes and hits, the man's fall out of the pushed chair, the level's order to the car
// while alarmed, and a hit of no damage.
#include "scripts/missions/m13/tests/m13bench.h"

#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"

#include <cmath>

namespace {

class M13Wheelchair : public kvntest::M13Bench {
protected:
    void SetUp() override
    {
        M13Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Function("Zactor__Turnactor", [this](ScriptCall* c) {
            m_fTurned += c->m_afFloats[0];
            m_fLastTurn = m_fNow;
        });
        m_pWorld->Function("Scene__Isposinsidebox", [](ScriptCall* c) {
            const auto* p = reinterpret_cast<const float*>(c->m_aWords[1]);
            c->m_lWordResult = p && p[0] < 100.0f;
        });
    }
    ZScriptC* NewChair()
    {
        return New("Chair", "m13_wheelchair", &M13::Library().m_Basefunc.m_Class, {N("Man"), N("HitBox")});
    }
    ZScriptC* NewMan()
    {
        return New("Man", "m13_wheelchairguy", &M13::Library().m_Armed.m_Class,
                   {N("Chair"), N("Seat"), N("Journalist"), N("Agent"), N("Approach"), 0, N("CarPoint")});
    }
    float m_fTurned = 0.0f;
    float m_fLastTurn = 0.0f;
};

TEST_F(M13Wheelchair, AnAngleAbove180TurnsTheOtherWayAndANegativeOneTurnsByItsSize)
{
    struct SCase {
        float m_fAngle, m_fTurn, m_fSign;
    };
    for (const SCase& c : {SCase{200.0f, 160.0f, -1.0f}, SCase{45.0f, 45.0f, 1.0f}, SCase{180.0f, 180.0f, 1.0f},
                           SCase{-45.0f, 45.0f, -1.0f}, SCase{359.0f, 1.0f, -1.0f}, SCase{0.0f, 0.0f, 1.0f}}) {
        float turn = 0.0f, sign = 0.0f;
        M13::ChairTurnPlan(c.m_fAngle, &turn, &sign);
        EXPECT_EQ(turn, c.m_fTurn) << c.m_fAngle;
        EXPECT_EQ(sign, c.m_fSign) << c.m_fAngle;
    }
}

// A push while the path runs cancels it (to the man and the chair's own path) before the chair
// goes deaf; a hit outside the box is not his, one inside is; a perception does nothing to it.
TEST_F(M13Wheelchair, APushWhilePathingCancelsAndOnlyHitsInsideTheBoxReachTheMan)
{
    ZScriptC* chair = NewChair();
    const uint32_t man = N("Man");
    uint64_t pos[8] = {};
    float at[3] = {10.0f, 0.0f, 5.0f};
    std::memcpy(pos, at, sizeof at);
    chair->Command(kScriptMsg_walktoposcommand, pos);
    Run(chair, 2);
    EXPECT_EQ(Current(chair), M13::WheelchairState(M13::kWcFollowPath));
    uint64_t perception[32] = {};
    chair->Command(kScriptMsg_perception, perception);
    Run(chair, 2);
    EXPECT_EQ(Current(chair), M13::WheelchairState(M13::kWcFollowPath));
    SActorDamage hit{};
    hit.m_vHitPos[0] = 300.0f;
    const size_t from = m_pWorld->m_Trace.size();
    chair->Command(kScriptMsg_actordamage, &hit);
    EXPECT_EQ(Count(Send(kScriptMsg_actordamage, man), from), 0u);
    hit.m_vHitPos[0] = 50.0f;
    chair->Command(kScriptMsg_actordamage, &hit);
    EXPECT_EQ(Count(Send(kScriptMsg_actordamage, man), from), 1u);
    chair->Command(kScriptMsg_actorpushed, nullptr);
    Run(chair, 1);
    EXPECT_EQ(Count(Send(kScriptMsg_actorpushed, man), from), 1u);
    EXPECT_EQ(Count(Send(kScriptMsg_pathcanceled, man), from), 1u);
    EXPECT_EQ(Count("Zactor__Stoppath(" + Gs(chair), from), 1u);
    EXPECT_EQ(PcVars(Root(chair))->m_lPathStatus, 3u);
    EXPECT_EQ(Current(chair), M13::WheelchairState(M13::kWcActorPushed));
}

// The man falls 0.1 s after a push, 1.0 s after one that tips the chair: out of the chair's
// group, its lock off twice (out of the group, then at death), and the ragdoll thrown from 120
// above the chair against its direction.
TEST_F(M13Wheelchair, APushThrowsHimOutAfterItsDelayAndHeDiesWithTheChairsRagdoll)
{
    m_pWorld->Word("Scene__Getparent", 900);
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        auto* p = reinterpret_cast<float*>(c->m_aWords[1]);
        auto* d = reinterpret_cast<float*>(c->m_aWords[2]);
        p[0] = 1.0f, p[1] = 2.0f, p[2] = 3.0f;
        d[0] = 0.0f, d[1] = 0.0f, d[2] = 1.0f;
    });
    m_pWorld->Function("Math__Vneg", [](ScriptCall* c) {
        auto* v = reinterpret_cast<float*>(c->m_aWords[0]);
        for (int i = 0; i < 3; ++i)
            v[i] = -v[i];
    });
    std::vector<std::vector<float>> ragdoll;
    m_pWorld->Function("Ztk3Actor__Hitragdoll", [&ragdoll](ScriptCall* c) {
        const auto* p = reinterpret_cast<const float*>(c->m_aWords[1]);
        const auto* d = reinterpret_cast<const float*>(c->m_aWords[2]);
        ragdoll.push_back({p[0], p[1], p[2], d[0], d[1], d[2], c->m_afFloats[0]});
    });
    for (const auto& [message, delay] :
         {std::pair<unsigned short, float>{kScriptMsg_actorpushed, 0.1f}, {kScriptMsg_actorpushedfalling, 1.0f}}) {
        SCOPED_TRACE(delay);
        ragdoll.clear();
        ZScriptC* man = NewMan();
        const size_t from = m_pWorld->m_Trace.size();
        man->Command(message, nullptr);
        Run(man, 1, 0.0f);
        EXPECT_EQ(Current(man), M13::WheelchairguyState(M13::kWgChairPushed));
        const float start = m_fNow;
        while (Current(man) == M13::WheelchairguyState(M13::kWgChairPushed) && m_fNow - start < 3.0f)
            Run(man, 1, 0.01f);
        EXPECT_NEAR(m_fNow - start, delay, 0.015f);
        Run(man, 3, 0.01f);
        EXPECT_EQ(Current(man), M13::WheelchairguyState(M13::kWgDieWithChair));
        EXPECT_EQ(Count(Send(kScriptMsg_disablewheelchairlock, Root(man)->m_rGeom), from), 2u);
        EXPECT_GE(Count("Zactor__Removeactorfrommovinggroup(" + Gs(man) + ", 900)", from), 2u);
        ASSERT_EQ(ragdoll.size(), 1u);
        EXPECT_EQ(ragdoll[0], (std::vector<float>{1.0f, 122.0f, 3.0f, -0.0f, 0.1f, -1.0f, 1.5f}));
    }
}

// The level's order to the car is taken only while calm; a hit of no damage still rewires his
// reactions and stores level 3.
TEST_F(M13Wheelchair, TheOrderToTheCarIsIgnoredWhenAlarmedAndNoDamageStillRewires)
{
    ZScriptC* man = NewMan();
    PcVars(Root(man))->m_StoredPerception.m_lLevel = 2;
    man->Command(kScriptMsg_wcgotocar, nullptr);
    Run(man, 2);
    EXPECT_NE(Current(man), M13::WheelchairguyState(M13::kWgWalkToCar));
    PcVars(Root(man))->m_StoredPerception.m_lLevel = 0;
    man->Command(kScriptMsg_wcgotocar, nullptr);
    Run(man, 2);
    EXPECT_EQ(Current(man), M13::WheelchairguyState(M13::kWgWalkToCar));

    ZScriptC* other = New("Other", "m13_wheelchairguy", &M13::Library().m_Armed.m_Class, {0, 0, 0, 0, 0, 0, 0});
    SBfDamageArgs none{};
    PcCallSlot<BfApplyDamage>(Root(other), none);
    const SPerceptionconverterVars* pc = PcVars(Root(other));
    EXPECT_EQ(pc->m_StoredPerception.m_lLevel, 3u);
    EXPECT_EQ(pc->m_pIdleState, M13::WheelchairguyState(M13::kWgIdleTurn));
    EXPECT_EQ(pc->m_pStrangeState, M13::WheelchairguyState(M13::kWgIdleTurn));
    for (_STATECONTROLLER* s : {pc->m_pSuspiciousState, pc->m_pThreateningState, pc->m_pDangerousState})
        EXPECT_EQ(s, M13::WheelchairguyState(M13::kWgAttackTesker));
}

// A notification of value 1 is passed on and sends him to the approach; another is only passed on.
TEST_F(M13Wheelchair, WaypointNotificationsGoToTheFollowerAndOnlyValueOneTurnsHim)
{
    ZScriptC* man = NewMan();
    const size_t from = m_pWorld->m_Trace.size();
    uint32_t notify[16] = {55, 2};
    man->Command(kScriptMsg_waypointnotify, notify);
    Run(man, 1);
    EXPECT_NE(Current(man), M13::WheelchairguyState(M13::kWgWalkToApproachTarget));
    notify[1] = 1;
    man->Command(kScriptMsg_waypointnotify, notify);
    Run(man, 1);
    EXPECT_EQ(Current(man), M13::WheelchairguyState(M13::kWgWalkToApproachTarget));
    EXPECT_EQ(Count("send SendScriptCommand " + std::to_string(kScriptMsg_waypointnotify) + " to " +
                        std::to_string(N("Journalist")),
                    from),
              2u);
}

}  // namespace

namespace {

// The man with his chair's script: his idle turns run on it.
class M13ChairTurns : public kvntest::M13Bench {
protected:
    void SetUp() override
    {
        M13Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Function("Zactor__Turnactor", [this](ScriptCall* c) {
            m_fTurned += c->m_afFloats[0];
            m_fLastTurn = m_fNow;
        });
        m_pWorld->Function("Engine__Randomrange", [this](ScriptCall* c) { c->m_lWordResult = static_cast<uint32_t>(m_iAngle); });
        m_fRandom = 0.5f;
    }
    void Pair()
    {
        m_pChair = New("Chair", "m13_wheelchair", &M13::Library().m_Basefunc.m_Class, {N("Occupant"), N("HitBox")});
        m_pMan = New("Man", "m13_wheelchairguy", &M13::Library().m_Armed.m_Class,
                     {Root(m_pChair)->m_rGeom, N("Seat"), N("Journalist"), N("Agent"), N("Approach"), 0, N("CarPoint")});
    }
    ZScriptC* m_pChair = nullptr;
    ZScriptC* m_pMan = nullptr;
    float m_fTurned = 0.0f;
    float m_fLastTurn = 0.0f;
    int32_t m_iAngle = 45;
};

// On the bench clock (0.01-s frames) his idle turn of 45 degrees runs on the chair at 90 a second
// and takes 0.5 s; -45 turns 45 the other way; neither passes its angle.
TEST_F(M13ChairTurns, HisIdleTurnRunsOnTheChairAtNinetyDegreesASecond)
{
    for (int32_t angle : {45, -45}) {
        SCOPED_TRACE(angle);
        m_iAngle = angle;
        Pair();
        ASSERT_NE(VarsOf<M13::SWheelchairguyVars>(m_pMan)->m_rWheelchairScript, 0u);
        m_fTurned = 0.0f;
        ChangeTo(m_pMan, M13::WheelchairguyState(M13::kWgIdleTurn));
        const float start = m_fNow;
        for (int i = 0; i < 100; ++i)
            Step({m_pMan, m_pChair}, 0.01f);
        EXPECT_NEAR(m_fTurned, static_cast<float>(angle), 1e-3f);
        EXPECT_NEAR(m_fLastTurn - start, 0.5f, 0.015f);
    }
}

}  // namespace
