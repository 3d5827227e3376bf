// Path following and the module functions through the scripted world: FollowPathState with use
// points of the KVLIB use-point noter (one refused, one reserved) and an early pathnotify; the one-way
// walk along an external list back to its state; the damage and plain perceptions a character
// sends itself.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "script/scriptmsgids.h"

#include <algorithm>

namespace {

using kvntest::BasefuncBench;
using kvntest::g_BfDriver;
using kvntest::STestGeom;

class BasefuncPath : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pChar = NewCharacter();
        m_g = G(m_pChar);
    }
    // A waypoint carrying a use-point noter that reserves or refuses and names `object`.
    uint32_t UsePoint(const char* name, uint32_t reserve, uint32_t object)
    {
        STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);  // each script event holds an attach
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("kvlib_usenoter");
        EXPECT_NE(script->m_pClass, nullptr);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->SchedUpdate();
        auto* v = reinterpret_cast<KvLib::SUseLookalikeVars*>(script->m_pInfo->m_pRoot->m_pInstanceVars);
        v->m_lReserve = reserve;
        v->m_rObject = object;
        m_apScripts.push_back(script);
        return static_cast<uint32_t>(geom->GetRef());
    }
    // How often the noter at `point` was called at `entry` (with the follower's own script).
    int PathUseNotes(uint32_t point, uint32_t entry) const
    {
        const uint32_t own = ScriptSF::FindScriptStateByRef(Root(m_pChar)->m_rGeom, "alllevels.basefunc");
        int n = 0;
        for (int i = 0; i < KvLib::g_iUseNotes; ++i)
            n += KvLib::g_aUseNotes[i].m_rGeom == point && KvLib::g_aUseNotes[i].m_lEntry == entry &&
                 (entry != 1 || KvLib::g_aUseNotes[i].m_lArgument == own);
        return n;
    }
    ZScriptC* m_pChar = nullptr;
    std::string m_g;
};

TEST_F(BasefuncPath, FollowingAPathSkipsARefusedUsePointWalksToTheReservedObjectAndUsesItAfterAnEarlyNotify)
{
    const uint32_t refused = UsePoint("Bench", 0, 700);
    const uint32_t reserved = UsePoint("Chair", 1, 701);
    const uint32_t plain = 55;
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {refused, reserved, plain});
    m_pWorld->Function("Scene__Objecthascontroller", [&](ScriptCall* c) {
        c->m_lWordResult = c->m_aWords[0] == refused || c->m_aWords[0] == reserved;
    });
    m_pWorld->Word("Pathfollower__Getusewalk", 1);
    m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", 0);
    m_pWorld->Word("Pathfollower__Getpathtype", 1);
    m_pWorld->Word("Pathfollower__Setpathtype", 0);
    m_pWorld->Word("Pathfollower__Setexternalwaypointlist", 0);
    m_pWorld->Word("Pathfollower__Useclosestonstart", 0);
    m_pWorld->m_Trace.clear();
    SBfExternalWaypointsArgs go{600, &Bf().m_DragAmbient.m_State};
    Drive(m_pChar, &Bf().m_FollowExternalWaypoints, go);
    m_pChar->SchedUpdate();  // into FollowPathState: the first walk starts, the wait begins
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_FollowPath.m_State);
    EXPECT_EQ(Vars(m_pChar)->m_pIdleState, &Bf().m_FollowPath.m_State);
    const std::string g = m_g;
    const std::vector<std::string> walked = {
        "Zgeom__Getcontroller(" + g + ", \"PathFollower\") -> 900",
        "Pathfollower__Getpathtype(900) -> 1",
        "Pathfollower__Setpathtype(900, 3)",
        "Pathfollower__Setexternalwaypointlist(900, 600)",
        "Pathfollower__Useclosestonstart(900, 0)",
        "Zgeom__Getcontroller(" + g + ", \"PathFollower\") -> 900",
        "Pathfollower__Getusewalk(900) -> 1",
        "Pathfollower__Getplayanimswhilewalking(900) -> 0",
        "Pathfollower__Getnextwaypoint(900) -> " + std::to_string(refused),
        "Scene__Objecthascontroller(" + std::to_string(refused) + ", \"ScriptC\") -> 1",
        "Pathfollower__Getnextwaypoint(900) -> " + std::to_string(reserved),
        "Scene__Objecthascontroller(" + std::to_string(reserved) + ", \"ScriptC\") -> 1",
        "Zactor__Setpathnotify(" + g + ", -0.1)",
        "Ztk3Actor__Isenteringorleavingelevator(" + g + ") -> 0",
        "Zactor__Movetolocationq(" + g + ", 701, 1, 0, 1) -> 1",
    };
    EXPECT_EQ(Natives(), walked);
    ASSERT_GE(KvLib::g_iUseNotes, 3);
    const uint32_t own = ScriptSF::FindScriptStateByRef(Root(m_pChar)->m_rGeom, "alllevels.basefunc");
    EXPECT_EQ(KvLib::g_aUseNotes[0].m_rGeom, refused);
    EXPECT_EQ(KvLib::g_aUseNotes[0].m_lEntry, 0u);
    EXPECT_EQ(KvLib::g_aUseNotes[0].m_lArgument, own);
    EXPECT_EQ(KvLib::g_aUseNotes[1].m_rGeom, reserved);
    EXPECT_EQ(KvLib::g_aUseNotes[1].m_lEntry, 0u);
    EXPECT_EQ(KvLib::g_aUseNotes[2].m_lEntry, 3u);
    EXPECT_EQ(KvLib::g_aUseNotes[2].m_lArgument, Root(m_pChar)->m_rGeom);
    EXPECT_EQ(KvLib::g_iUseNotes, 3);
    // Still walking: the wait holds a frame at a time.
    m_pChar->SchedUpdate();
    EXPECT_EQ(KvLib::g_iUseNotes, 3);
    // pathnotify ends the wait early (the walk has not finished): the object is used.
    m_pChar->Command(kScriptMsg_pathnotify, nullptr);
    EXPECT_EQ(Vars(m_pChar)->m_lPathStatus, 0u);
    m_pChar->SchedUpdate();
    ASSERT_GE(KvLib::g_iUseNotes, 4);
    EXPECT_EQ(KvLib::g_aUseNotes[3].m_rGeom, reserved);
    EXPECT_EQ(KvLib::g_aUseNotes[3].m_lEntry, 6u);
    // The next waypoint has no use point: walked to directly with the waypoint notify distance.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setpathnotify").back(), "Zactor__Setpathnotify(" + g + ", -200)");
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetolocationq").back(), "Zactor__Movetolocationq(" + g + ", 55, 1, 0, 1) -> 1");
    // The one-way path's end: the path type back and the given state.
    m_pChar->Command(kScriptMsg_pathonewaypathended, nullptr);
    m_pChar->SchedUpdate();
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_DragAmbient.m_State);
    EXPECT_EQ(m_pWorld->Lines("Pathfollower__Setpathtype").back(), "Pathfollower__Setpathtype(900, 1)");
    // Leaving the state stopped the movement and the speech; the used point was handed to its
    // use, which releases it itself: the follower gives nothing up.
    EXPECT_EQ(m_pWorld->Lines("Zactor__Stoppath").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Stopspeech").size(), 1u);
    EXPECT_EQ(PathUseNotes(reserved, 1), 0);
    EXPECT_EQ(PathUseNotes(refused, 1), 0);
}

// Leaving the state in mid-walk to a reserved point gives the point up (slot 1) once.
TEST_F(BasefuncPath, LeavingTheStateInMidWalkReleasesTheReservedPoint)
{
    const uint32_t chair = UsePoint("Chair", 1, 701);
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {chair, 56});
    m_pWorld->Word("Scene__Objecthascontroller", 1);
    m_pWorld->Word("Pathfollower__Getpathtype", 1);
    Drive(m_pChar, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, &Bf().m_DragAmbient.m_State});
    m_pChar->SchedUpdate();
    ASSERT_EQ(PathUseNotes(chair, 0), 1);
    ASSERT_EQ(m_pWorld->Lines("Zactor__Movetolocationq").back().rfind("Zactor__Movetolocationq(" + m_g + ", 701,", 0), 0u);
    EXPECT_EQ(PathUseNotes(chair, 1), 0);
    m_pChar->Command(kScriptMsg_pathonewaypathended, nullptr);
    m_pChar->SchedUpdate();
    m_pChar->SchedUpdate();
    ASSERT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_DragAmbient.m_State);
    EXPECT_EQ(PathUseNotes(chair, 1), 1);
    EXPECT_EQ(PathUseNotes(chair, 6), 0);
}

TEST_F(BasefuncPath, AFailedWalkEndsTheWaitButSkipsTheWaypointsAction)
{
    const uint32_t chair = UsePoint("Chair", 1, 701);
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {chair, 56});
    m_pWorld->Word("Scene__Objecthascontroller", 1);
    m_pWorld->Word("Pathfollower__Getusewalk", 0);
    m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", 1);
    Drive(m_pChar, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, nullptr});
    m_pChar->SchedUpdate();
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetolocationq").back(), "Zactor__Movetolocationq(" + m_g + ", 701, 1, 0, 2) -> 1");
    m_pChar->Command(kScriptMsg_patherror, nullptr);
    EXPECT_EQ(Vars(m_pChar)->m_lPathStatus, 1u);  // passed on to the class handler
    m_pChar->SchedUpdate();
    // No UseObject (entry 6) for the failed walk, and the reserved point given up (entry 1) once,
    // free again for the next round.
    for (int i = 0; i < KvLib::g_iUseNotes; ++i)
        EXPECT_NE(KvLib::g_aUseNotes[i].m_lEntry, 6u);
    EXPECT_EQ(PathUseNotes(chair, 1), 1);
    EXPECT_FALSE(BVars(m_pChar)->m_lBaseFlags & kBfPathFailed);
    EXPECT_FALSE(BVars(m_pChar)->m_lBaseFlags & kBfUsingPathObject);
}

TEST_F(BasefuncPath, F22ReturnsThreeForATakenUsePointWithoutWalkingAndReleasesAfterAFailedWalk)
{
    const uint32_t taken = UsePoint("Taken", 0, 700);
    m_pWorld->Word("Scene__Objecthascontroller", 1);
    Drive(m_pChar, &Bf().m_aSlots[BfF22::kIndex - kPcSlots], SBfF22Frame{{taken, 0, nullptr, 0, 0}, {}});
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfWaypointArgs>().m_lResult, 3u);
    EXPECT_EQ(m_pWorld->Count("Zactor__Movetolocationq"), 0);
    // Reserved, but the walk fails: the use point is released (entry 1), not used.
    const uint32_t free = UsePoint("Free", 1, 701);
    m_pWorld->Function("Zactor__Movetolocationq", [this](ScriptCall* c) {
        c->m_lWordResult = 1;
        m_pChar->Command(kScriptMsg_patherror, nullptr);
    });
    KvLib::g_iUseNotes = 0;
    Drive(m_pChar, &Bf().m_aSlots[BfF22::kIndex - kPcSlots], SBfF22Frame{{free, 0, nullptr, 0, 0}, {}});
    for (int i = 0; i < 3 && !g_BfDriver.m_bDone; ++i)
        m_pChar->SchedUpdate();
    ASSERT_TRUE(g_BfDriver.m_bDone);
    EXPECT_EQ(Result<SBfWaypointArgs>().m_lResult, 1u);
    ASSERT_EQ(KvLib::g_iUseNotes, 2);
    EXPECT_EQ(KvLib::g_aUseNotes[0].m_lEntry, 0u);
    EXPECT_EQ(KvLib::g_aUseNotes[1].m_lEntry, 1u);
    EXPECT_EQ(KvLib::g_aUseNotes[1].m_rGeom, free);
}

// A class's damage-level hook (slot 13): notes what it was given and answers level 2.
struct SLevelNote {
    int m_iCalls;
    uint32_t m_lLevel;
    uint32_t m_lKind;
    uint32_t m_rSource;
};
SLevelNote g_LevelNote;
float LowerDamageLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcDamagedLevelArgs, 0);
    ++g_LevelNote.m_iCalls;
    g_LevelNote.m_lLevel = self->m_Locals.m_lLevel;
    if (self->m_Locals.m_pRecord) {
        g_LevelNote.m_lKind = self->m_Locals.m_pRecord->m_lKind;
        g_LevelNote.m_rSource = self->m_Locals.m_pRecord->m_rSource;
    }
    self->m_Locals.m_lResult = 2;
    KVN_RETURN();
    KVN_END();
}
_FUNCTIONCONTROLLER s_LowerDamageLevel = {&LowerDamageLevel, KvFrameSize<SPcDamagedLevelArgs>(), 0, 0, nullptr};

float SkipEveryWaypoint(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
_FUNCTIONCONTROLLER s_SkipEveryWaypoint = {&SkipEveryWaypoint, KvFrameSize<SBfGeomArgs>(), 0, 0, nullptr};

// Every waypoint skipped: the state keeps taking the next one without walking, and gives the
// thread up when its run's time is up.
TEST_F(BasefuncPath, SkippingEveryWaypointSpinsOnlyUntilTheRunsTimeIsUp)
{
    m_pWorld->Word("Pathfollower__Getnextwaypoint", 57);
    m_pWorld->Word("Pathfollower__Getusewalk", 1);
    m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", 0);
    _FUNCTIONCONTROLLER* own = Bf().m_apFunctions[BfCheckWaypointUsable::kIndex];
    Bf().m_apFunctions[BfCheckWaypointUsable::kIndex] = &s_SkipEveryWaypoint;
    m_pWorld->m_bTrace = false;
    Drive(m_pChar, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, nullptr});
    m_pChar->SchedUpdate();
    const int first = m_pWorld->Count("Pathfollower__Getnextwaypoint");
    m_pChar->SchedUpdate();
    const int second = m_pWorld->Count("Pathfollower__Getnextwaypoint");
    Bf().m_apFunctions[BfCheckWaypointUsable::kIndex] = own;
    m_pWorld->m_bTrace = true;
    EXPECT_EQ(Root(m_pChar)->m_pCurrent, &Bf().m_FollowPath.m_State);
    EXPECT_GT(first, 1);
    EXPECT_GT(second, first);
    EXPECT_EQ(m_pWorld->Count("Zactor__Movetolocationq"), 0);
    EXPECT_EQ(m_pWorld->Count("Scene__Objecthascontroller"), 0);
}

// A walk whose path fails at once, or whose notice comes with its request (waypoints within the
// notify distance, one walk after another): once the state runs on its own, it takes the next
// waypoint a frame later, one walk per frame, instead of asking again and again within the run.
TEST_F(BasefuncPath, AWalkThatFailsOrIsNoticedAtOnceIsFollowedByTheNextAFrameLater)
{
    struct SRow {
        unsigned short message;
        uint32_t anims;
    };
    const SRow rows[] = {{kScriptMsg_patherror, 0}, {kScriptMsg_pathnotify, 0}, {kScriptMsg_pathnotify, 1}};
    const char* const names[] = {"Failed", "Noticed", "NoticedIdling"};
    for (int i = 0; i < 3; ++i) {
        const SRow row = rows[i];
        SCOPED_TRACE(names[i]);
        ZScriptC* walker = NewCharacter(names[i]);
        m_pWorld->Word("Pathfollower__Getnextwaypoint", 57);
        m_pWorld->Word("Pathfollower__Getusewalk", 1);
        m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", row.anims);
        m_pWorld->Function("Zactor__Movetolocationq", [walker, row](ScriptCall* c) {
            c->m_lWordResult = 1;
            walker->Command(row.message, nullptr);
        });
        m_pWorld->m_bTrace = false;
        Drive(walker, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, nullptr});
        walker->SchedUpdate();  // the state entered, its first walks made
        std::vector<int> added;
        for (int frame = 0, before = m_pWorld->Count("Zactor__Movetolocationq"); frame < 3; ++frame) {
            walker->SchedUpdate();
            const int now = m_pWorld->Count("Zactor__Movetolocationq");
            added.push_back(now - before);
            before = now;
        }
        m_pWorld->m_bTrace = true;
        EXPECT_EQ(Root(walker)->m_pCurrent, &Bf().m_FollowPath.m_State);
        EXPECT_EQ(added, (std::vector<int>{1, 1, 1}));
    }
}

// One walk noticed at once (a start within the notify distance of the first waypoint) is followed
// by the walk to the next waypoint in the same run.
TEST_F(BasefuncPath, OneWalkNoticedAtOnceGoesOnToTheNextWaypointInTheSameRun)
{
    m_pWorld->Word("Pathfollower__Getnextwaypoint", 57);
    m_pWorld->Word("Pathfollower__Getusewalk", 1);
    m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", 0);
    int walks = 0;
    m_pWorld->Function("Zactor__Movetolocationq", [this, &walks](ScriptCall* c) {
        c->m_lWordResult = 1;
        if (++walks == 1)
            m_pChar->Command(kScriptMsg_pathnotify, nullptr);
    });
    Drive(m_pChar, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, nullptr});
    m_pChar->SchedUpdate();
    EXPECT_EQ(walks, 2);
    m_pChar->SchedUpdate();
    EXPECT_EQ(walks, 2);
}

class BasefuncPerceptions : public BasefuncPath {
protected:
    void SetUp() override
    {
        BasefuncPath::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 5);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 0);
        Bf().m_apFunctions[14] = &Module().m_pRecorders[14];
        KvLib::g_iNotes = 0;
    }
    // The record the character sent itself (noted by the filter slot).
    PerceptionRecord Sent()
    {
        const std::vector<PerceptionRecord> noted = Noted(14);
        EXPECT_EQ(noted.size(), 1u);
        KvLib::g_iNotes = 0;
        return noted.empty() ? PerceptionRecord{} : noted.back();
    }
};

TEST_F(BasefuncPerceptions, TheDamagePerceptionShowsThePlayersSuitOnlyWhenSeenOrWithin300)
{
    struct SCase {
        uint32_t m_rAttacker;
        float m_fDistance;
        uint32_t m_lVisible;
        uint32_t m_lSuit;
    };
    const SCase cases[] = {{m_rTesker, 300.0f, 0, 0}, {m_rTesker, 299.0f, 0, 5}, {m_rTesker, 900.0f, 1, 5},
                           {77, 10.0f, 1, 0}};
    for (const SCase& c : cases) {
        m_pWorld->Float("Zgeom__Getdistancetoobject", c.m_fDistance);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", c.m_lVisible);
        Drive(m_pChar, &Bf().m_SendDamagePerception, SBfDamagePerceptionArgs{c.m_rAttacker, {}});
        m_pChar->SchedUpdate();
        const PerceptionRecord r = Sent();
        EXPECT_EQ(r.m_lKind, 38u);
        EXPECT_EQ(r.m_lLevel, 4u);
        EXPECT_EQ(r.m_rSource, c.m_rAttacker);
        EXPECT_EQ(r.m_fDistance, 0.0f);
        EXPECT_EQ(r.m_lSuit, c.m_lSuit) << c.m_fDistance << " " << c.m_lVisible;
        EXPECT_EQ(r.m_fTime, m_fNow);
    }
}

TEST_F(BasefuncPerceptions, TheDamagePerceptionsLevelIsTheOneSlot13Gives)
{
    g_LevelNote = {};
    _FUNCTIONCONTROLLER* own = Bf().m_apFunctions[13];
    Bf().m_apFunctions[13] = &s_LowerDamageLevel;
    m_pWorld->Float("Zgeom__Getdistancetoobject", 10.0f);
    Drive(m_pChar, &Bf().m_SendDamagePerception, SBfDamagePerceptionArgs{m_rTesker, {}});
    m_pChar->SchedUpdate();
    Bf().m_apFunctions[13] = own;
    const PerceptionRecord r = Sent();
    EXPECT_EQ(g_LevelNote.m_iCalls, 1);
    EXPECT_EQ(g_LevelNote.m_lLevel, 4u);
    EXPECT_EQ(g_LevelNote.m_lKind, 38u);
    EXPECT_EQ(g_LevelNote.m_rSource, m_rTesker);
    EXPECT_EQ(r.m_lLevel, 2u);
    EXPECT_EQ(r.m_lKind, 38u);
}

TEST_F(BasefuncPerceptions, APlainPerceptionShowsTheSuitOnlyForThePlayer)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 12.0f);
    Drive(m_pChar, &Bf().m_SendPerception, SBfSendPerceptionArgs{m_rTesker, 3, 2, SeenTesker, {}});
    m_pChar->SchedUpdate();
    PerceptionRecord r = Sent();
    EXPECT_EQ(r.m_lSuit, 5u);
    EXPECT_EQ(r.m_lKind, static_cast<uint32_t>(SeenTesker));
    EXPECT_EQ(r.m_lReason, 3u);
    EXPECT_EQ(r.m_fDistance, 12.0f);
    Drive(m_pChar, &Bf().m_SendPerception, SBfSendPerceptionArgs{78, 0, 2, SeenBody, {}});
    m_pChar->SchedUpdate();
    r = Sent();
    EXPECT_EQ(r.m_lSuit, 0u);
    EXPECT_EQ(r.m_rSource, 78u);
}

}  // namespace
