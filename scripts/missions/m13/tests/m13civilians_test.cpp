// The journalist and the priest on the bench: the follow's multiplier over 1,000 random speeds
// against its rule written out, a walk command lost at the stand place, the item dropped on the
// first push, the plea once, the priest's credits' end before the podium with one lowerpodium for
// two, a driver without a car script on his path after 30 s, wcreachedcar and enterlimo taken by
// no class.
#include "scripts/missions/m13/tests/m13bench.h"

#include "script/scriptmsgids.h"

#include <algorithm>

namespace {

class M13Civilians : public kvntest::M13Bench {
protected:
    ZScriptC* NewPriest()
    {
        return New("Priest", "m13_priest", &M13::Library().m_Civilian.m_Class, {N("Book"), N("Podium"), N("Altar")});
    }
    ZScriptC* NewJournalist()
    {
        return New("Journalist", "m13_journalist", &M13::Library().m_Civilian.m_Class,
                   {N("Camera"), N("Man"), N("Chair"), N("FollowPoint"), N("Stand"), N("First")});
    }
};

// The rule: own speed 1.0 when its square is below 0.0001, the pace factor by the distance, the
// product kept within 0.4 and 2.0.
TEST_F(M13Civilians, TheFollowMultiplierStaysWithinItsBoundsOverAThousandRandomSpeeds)
{
    kvntest::ScriptWorldLcg lcg{264};
    float m = 1.0f;
    for (int i = 0; i < 1000; ++i) {
        const float pacer = 400.0f * lcg.Next();
        const float own = lcg.Next() < 0.1f ? 0.005f * lcg.Next() : 400.0f * lcg.Next();
        const float d = 400.0f * lcg.Next();
        const double o = double(own) * own < 0.0001 ? 1.0 : own;
        const double f = d > 220.0f ? 1.05 : d < 180.0f ? 0.95 : 1.0;
        const double want = std::clamp(double(m) * (pacer / o) * f, 0.4, 2.0);
        const float got = M13::FollowMultiplier(m, pacer, own, d);
        ASSERT_NEAR(got, want, 1e-5 * want) << i;
        ASSERT_GE(got, 0.4f);
        ASSERT_LE(got, 2.0f);
        m = got;
    }
}

// At the stand place a walk command is lost; the next notification starts the follow towards the
// last target stored before.
TEST_F(M13Civilians, AWalkCommandIsLostAtTheStandPlace)
{
    ZScriptC* j = NewJournalist();
    ASSERT_EQ(Current(j), M13::JournalistState(M13::kJnWaitForLeader));
    SendRef(j, kScriptMsg_walktorefcommand, 71);
    Run(j, 1);
    EXPECT_EQ(Current(j), M13::JournalistState(M13::kJnFollowLeader));
    uint32_t notify[16] = {0, 1};
    j->Command(kScriptMsg_talkpointreached, nullptr);
    Run(j, 1);
    j->Command(kScriptMsg_waypointnotify, notify);
    Run(j, 1);
    EXPECT_EQ(Current(j), M13::JournalistState(M13::kJnWalkToWaypoint));
    SendRef(j, kScriptMsg_walktorefcommand, 99);
    Run(j, 1);
    EXPECT_EQ(Current(j), M13::JournalistState(M13::kJnWalkToWaypoint));
    EXPECT_EQ(VarsOf<M13::SJournalistVars>(j)->m_rWalkTarget, 71u);
    j->Command(kScriptMsg_waypointnotify, notify);
    Run(j, 1);
    EXPECT_EQ(Current(j), M13::JournalistState(M13::kJnFollowLeader));
}

// The first push drops the item (the hand's item natives asked about it); a second asks nothing.
TEST_F(M13Civilians, TheJournalistDropsTheItemOnTheFirstPushOnly)
{
    ZScriptC* j = NewJournalist();
    const std::string item = std::to_string(N("Camera"));
    auto itemCalls = [this, &item](size_t from) {
        size_t n = 0;
        for (const std::string& line : Traced(item, from))
            n += line.rfind("Item__", 0) == 0;
        return n;
    };
    size_t from = m_pWorld->m_Trace.size();
    j->Command(kScriptMsg_actorpushed, nullptr);
    EXPECT_TRUE(VarsOf<M13::SJournalistVars>(j)->m_bItemDropped);
    EXPECT_GE(itemCalls(from), 1u);
    Run(j, 30);
    from = m_pWorld->m_Trace.size();
    j->Command(kScriptMsg_actorpushed, nullptr);
    EXPECT_EQ(itemCalls(from), 0u);
}

// A driver whose car has no car script stays out of it (one line: a call on it would end his
// script) and after 30 s follows his path as one who got out.
TEST_F(M13Civilians, ADriverWithoutACarScriptFollowsHisPathAfterThirtySeconds)
{
    ZScriptC* driver = New("Driver", "m13_limodriver", &M13::Library().m_Civilian.m_Class, {N("Limo")});
    ASSERT_NE(driver->m_pInfo, nullptr);
    EXPECT_EQ(Current(driver), M13::LimodriverState(M13::kLdExitCarThenIdle));
    const float start = m_fNow;
    while (Current(driver) == M13::LimodriverState(M13::kLdExitCarThenIdle) && m_fNow - start < 40.0f)
        Run(driver, 1);
    EXPECT_NEAR(m_fNow - start, 30.0f, 0.15f);
    Run(driver, 2);
    EXPECT_EQ(Current(driver), &M13::Library().m_Basefunc.m_FollowPath.m_State);
}

// Approached while alarmed the journalist pleads once; below level 4 or after the plea nothing.
TEST_F(M13Civilians, TheJournalistPleadsOnce)
{
    ZScriptC* j = NewJournalist();
    j->Command(kScriptMsg_checkdistanceenter, nullptr);
    Run(j, 1);
    EXPECT_NE(Current(j), M13::JournalistState(M13::kJnPleadWithTesker));
    PcVars(Root(j))->m_StoredPerception.m_lLevel = 4;
    j->Command(kScriptMsg_checkdistanceenter, nullptr);
    Run(j, 1);
    EXPECT_EQ(Current(j), M13::JournalistState(M13::kJnPleadWithTesker));
    Run(j, 30);
    EXPECT_TRUE(VarsOf<M13::SJournalistVars>(j)->m_bHasPleaded);
    PcVars(Root(j))->m_StoredPerception.m_lLevel = 5;
    const _STATECONTROLLER* after = Current(j);
    EXPECT_NE(after, M13::JournalistState(M13::kJnPleadWithTesker));
    j->Command(kScriptMsg_checkdistanceenter, nullptr);
    Run(j, 1);
    EXPECT_NE(Current(j), M13::JournalistState(M13::kJnPleadWithTesker));
}

// The credits' end before he reached the podium: he blesses where he is, lowers the podium once
// (not again at a second end) and walks his path.
TEST_F(M13Civilians, TheCreditsEndBeforeThePodiumLowersItOnceAndHeWalksHisPath)
{
    ZScriptC* priest = NewPriest();
    EXPECT_EQ(Current(priest), M13::PriestState(M13::kPrWalkToPodium));
    const size_t from = m_pWorld->m_Trace.size();
    priest->Command(kScriptMsg_creditsend, nullptr);
    Run(priest, 1);
    EXPECT_EQ(Current(priest), M13::PriestState(M13::kPrLowerPodium));
    Run(priest, 40);
    EXPECT_EQ(Current(priest), &M13::Library().m_Basefunc.m_FollowPath.m_State);
    EXPECT_EQ(Count(Send(kScriptMsg_lowerpodium, kLevelGeom), from), 1u);
    EXPECT_EQ(Count("Item__Sliplefthanditemnoevent(" + Gs(priest), from), 1u);
    priest->Command(kScriptMsg_creditsend, nullptr);
    Run(priest, 40);
    EXPECT_EQ(Count(Send(kScriptMsg_lowerpodium, kLevelGeom), from), 1u);
}

// A kind-40 perception during the service drops the item silently and sends him to the source.
TEST_F(M13Civilians, AKindFortyPerceptionDropsTheItemAndSendsThePriestToTheSource)
{
    ZScriptC* priest = NewPriest();
    const size_t from = m_pWorld->m_Trace.size();
    uint32_t perception[32] = {};
    perception[0] = 40;
    perception[5] = 808;
    priest->Command(kScriptMsg_perception, perception);
    Run(priest, 1);
    EXPECT_EQ(Current(priest), M13::PriestState(M13::kPrPanic));
    EXPECT_EQ(VarsOf<M13::SPriestVars>(priest)->m_rPanicTarget, 808u);
    EXPECT_EQ(Count("Item__Sliplefthanditemnoevent(" + Gs(priest), from), 1u);
    EXPECT_EQ(PcVars(Root(priest))->m_StoredPerception.m_lLevel, 5u);
}

}  // namespace

namespace {

class M13Untaken : public kvntest::M13Bench {};

// wcreachedcar and enterlimo change nothing in any class of the module: the states stay and
// nothing is sent or called.
TEST_F(M13Untaken, ReachedCarAndEnterLimoChangeNothing)
{
    std::vector<ZScriptC*> all = {
        NewScript("Control", "m13_m13_levelcontrol", {}, 1),
        New("Chair", "m13_wheelchair", &M13::Library().m_Basefunc.m_Class, {N("Occupant"), N("Box")}),
        New("Man", "m13_wheelchairguy", &M13::Library().m_Armed.m_Class, {0, 0, 0, 0, 0, 0, 0}),
        New("Journalist", "m13_journalist", &M13::Library().m_Civilian.m_Class, {0, 0, 0, 0, 0, 0}),
        New("Priest", "m13_priest", &M13::Library().m_Civilian.m_Class, {0, 0, 0}),
        New("Driver", "m13_limodriver", &M13::Library().m_Civilian.m_Class, {0})};
    std::vector<const _STATECONTROLLER*> states;
    for (ZScriptC* s : all)
        states.push_back(Current(s));
    const size_t from = m_pWorld->m_Trace.size();
    for (ZScriptC* s : all)
        for (unsigned short id : {kScriptMsg_wcreachedcar, kScriptMsg_enterlimo})
            s->Command(id, nullptr);
    EXPECT_EQ(m_pWorld->m_Trace.size(), from);
    for (size_t i = 0; i < all.size(); ++i) {
        _ScriptState* root = Root(all[i]);
        EXPECT_EQ(root->m_pFirstCall, nullptr) << i;
        EXPECT_EQ(Current(all[i]), states[i]) << i;
    }
}

}  // namespace

namespace {

class M13Panic : public M13Civilians {};

// A kind-39 perception within 10 of its source: the journalist shouts and bangs at once and again,
// never running; farther off it runs to the source first and shouts only once there.
TEST_F(M13Panic, TheJournalistBangsAtOnceWithinTenOfTheSourceAndRunsToItFartherOff)
{
    for (const float distance : {5.0f, 10.0f, 50.0f}) {
        SCOPED_TRACE(distance);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", distance);
        ZScriptC* j = NewJournalist();
        const size_t from = m_pWorld->m_Trace.size();
        uint32_t perception[32] = {};
        perception[0] = 39;
        perception[5] = 808;
        j->Command(kScriptMsg_perception, perception);
        Run(j, 60);
        EXPECT_EQ(Current(j), M13::JournalistState(M13::kJnPanic));
        EXPECT_EQ(VarsOf<M13::SJournalistVars>(j)->m_rPanicSource, 808u);
        const bool runs = distance > 10.0f;
        EXPECT_EQ(Count("Zactor__Movetolocationq(" + Gs(j) + ", 808", from) > 0, runs);
        EXPECT_EQ(Count("Ztk3Actor__Playactorspeech(" + Gs(j) + ", 4, 0)", from) >= 2, !runs);
    }
}

}  // namespace
