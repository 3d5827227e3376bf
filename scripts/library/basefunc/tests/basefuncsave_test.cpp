// A saved game taken while a character walks its path: the instance (its module pointers — the
// one-way path's return state, the drag pace, the infection thread — and FollowPathState's
// variables), the class statics and the waiting frames restore and save again byte for byte, and
// the walk goes on.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"
#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"

#include <string>

namespace {

class BasefuncSave : public kvntest::BasefuncBench {};

// PerformWaypointAction's replacement: notes the waypoint it was given.
uint32_t g_rActionWaypoint = 0;
// Copies its argument to the global and returns in the same pass, without a wait. The real action
// could sleep or call further natives, which would hold up the walk that the test wants to see go
// on.
float NoteWaypointAction(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    g_rActionWaypoint = self->m_Locals.m_rGeom;
    KVN_RETURN();
    KVN_END();
}
// The frame size is worked out from SBfGeomArgs, the same type that KVN_BEGIN reads in the
// function. The two must change together, or the function would read its waypoint from a frame of
// the wrong shape.
_FUNCTIONCONTROLLER s_NoteWaypointAction = {&NoteWaypointAction, KvFrameSize<SBfGeomArgs>(), 0, 0, nullptr};

TEST_F(BasefuncSave, ASaveInMidWalkRestoresAndSavesAgainByteForByte)
{
    ZScriptC* walker = NewCharacter("Walker");
    ZScriptC* idle = NewCharacter("Idle", 1);
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {51, 52, 53});
    m_pWorld->Word("Scene__Objecthascontroller", 0);
    m_pWorld->Word("Pathfollower__Getusewalk", 1);
    m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", 1);
    // The second argument is a pointer to a state record inside the module. It ends up in
    // m_pOneWayPathReturnState, the first of the module pointers that the save must carry.
    Drive(walker, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, &Bf().m_DragAmbient.m_State});
    walker->SchedUpdate();
    ASSERT_EQ(Root(walker)->m_pCurrent, &Bf().m_FollowPath.m_State);
    SBasefuncVars* v = BVars(walker);
    // m_aSlots starts at slot kPcSlots, so that number is taken off the function's index. This
    // pointer and the thread pointer below are set by hand, to have the save carry a pointer to a
    // function slot and one to a thread.
    v->m_pDragPace = &Bf().m_aSlots[BfWaitOneSecond::kIndex - kPcSlots];
    v->m_pInfectionThread = Root(walker);
    Bf().m_Statics.m_iEventCameraType = 3;
    // Both blocks are copied by value, because the walk and then the load change the originals. A
    // pointer kept here would compare the restored data with itself.
    const SBasefuncVars before = *v;
    const SBasefuncStateVars stateBefore = *reinterpret_cast<SBasefuncStateVars*>(Root(walker)->m_pStateVars);
    // Both flags come from the two path natives answered with 1 above, so the state variables hold
    // something other than zero for the load to bring back.
    ASSERT_EQ(stateBefore.m_lFollowFlags, kBfUseWalk | kBfPlayAnimsWhileWalking);

    auto save = [&] { return kvntest::ScriptSaveBytes({walker, idle}); };
    const std::string saved = save();
    // The game goes on before the load: the waypoint is reached, the next walk starts, the statics change.
    walker->Command(kScriptMsg_pathnotify, nullptr);
    walker->SchedUpdate();
    // Makes sure the game really moved on. If the waypoint were unchanged, the checks after the
    // load would pass even when nothing had been restored.
    ASSERT_NE(BVars(walker)->m_rCurrentWaypoint, before.m_rCurrentWaypoint);
    Bf().m_Statics.m_iEventCameraType = 0;
    Bf().m_Statics.m_rCoverList = 99;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {walker, idle}));
    // The pointer is fetched again, since the one taken before the load need not be the instance
    // the script uses now.
    v = BVars(walker);
    EXPECT_EQ(v->m_pOneWayPathReturnState, &Bf().m_DragAmbient.m_State);
    EXPECT_EQ(v->m_pDragPace, &Bf().m_aSlots[BfWaitOneSecond::kIndex - kPcSlots]);
    EXPECT_EQ(v->m_pInfectionThread, Root(walker));
    EXPECT_EQ(v->m_rCurrentWaypoint, before.m_rCurrentWaypoint);
    EXPECT_EQ(v->m_lBaseFlags, before.m_lBaseFlags);
    EXPECT_EQ(v->m_iCharacterType, before.m_iCharacterType);
    EXPECT_EQ(v->m_CoverSlot.m_iIndex, -1);
    EXPECT_EQ(std::memcmp(Root(walker)->m_pStateVars, &stateBefore, sizeof stateBefore), 0);
    EXPECT_EQ(Bf().m_Statics.m_iEventCameraType, 3);
    // The list was set to 99 only after the save, so the load must overwrite a static as well when
    // its saved value is zero.
    EXPECT_EQ(Bf().m_Statics.m_rCoverList, 0u);
    EXPECT_EQ(Root(walker)->m_pCurrent, &Bf().m_FollowPath.m_State);
    EXPECT_EQ(Root(idle)->m_pCurrent, &Bf().m_State11.m_State);
    // Saving comes before any further pass, because a single step would change the waits and the
    // bytes could no longer match.
    const std::string again = save();
    EXPECT_TRUE(again == saved) << "the restored scripts save as they were saved";
    // The walk goes on from the restored wait: the notify ends it at the restored waypoint (its
    // action), and the next pass walks to the next one.
    m_pWorld->m_Trace.clear();
    // The earlier walk has already drawn from the list of waypoints, and the world's answers are
    // not part of the save. The list is set again to begin with the waypoint expected next.
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {52, 53});
    g_rActionWaypoint = 0;
    _FUNCTIONCONTROLLER* action = Bf().m_apFunctions[BfPerformWaypointAction::kIndex];
    Bf().m_apFunctions[BfPerformWaypointAction::kIndex] = &s_NoteWaypointAction;
    walker->Command(kScriptMsg_pathnotify, nullptr);
    walker->SchedUpdate();
    // The real action goes back into the table as soon as the one pass that needs the recorder is
    // over.
    Bf().m_apFunctions[BfPerformWaypointAction::kIndex] = action;
    EXPECT_EQ(g_rActionWaypoint, before.m_rCurrentWaypoint);
    EXPECT_EQ(BVars(walker)->m_rCurrentWaypoint, 52u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetolocationq"),
              (std::vector<std::string>{"Zactor__Movetolocationq(" + G(walker) + ", 52, 1, 0, 1) -> 1"}));
}

// Every thread of a script once, as the scheduler would; the ring is read again after each run.
void StepThreads(ZScriptC* script)
{
    ZScheduledEvent* main = script->m_pScheduled;
    // The index is a place in the ring as it stands at that moment. A thread started by an earlier
    // one is therefore still run in this step if it joins at a later place, and the loop ends once
    // the index passes the last thread.
    for (int i = 0; i < 8; ++i) {
        ZScheduledEvent* ring[8];
        int count = 0;
        ZScheduledEvent* t = main;
        do {
            ring[count++] = t;
            t = t->GetNextThread();
        } while (t && t != main && count < 8);
        if (i >= count)
            break;
        // A terminated thread can still be linked into the ring; it is passed over, not run again.
        if (ring[i]->m_tSleep == ZScheduledEvent::kTerminated)
            continue;
        // SchedUpdate works on the thread that m_pScheduled names, so each one is put there for
        // its turn. The main thread goes back straight after, because the ring is read from it and
        // the tests look the script up through it.
        script->m_pScheduled = ring[i];
        script->SchedUpdate();
        script->m_pScheduled = main;
    }
}

// Four scripts are stopped in different waits: a sedated one with a second thread, a pushed one, a
// falling one and one that runs the event camera. The same 300 frames are then run twice, once
// straight on and once from the load, and the traces must agree.
TEST_F(BasefuncSave, MidCountdownPushFallAndCameraRestoreSaveAgainByteForByteAndGoOnAlike)
{
    m_pWorld->Float("Ztk3Actor__Takedamage", 30.0f);
    m_pWorld->Word("Zlink__Getanim", 21);
    m_pWorld->Word("Zlink__Checkanimrunning", 0);
    m_pWorld->Word("Zlink__Playanimsegment", 1);
    m_pWorld->Word("Zlink__Canplayanim", 1);
    m_pWorld->Word("Ztk3Actor__Playactorspeech", 0);
    m_pWorld->Word("Silevelcontrol__Characterharmed", 0);
    m_pWorld->Word("Ztk3Actor__Triggerweaponpush", 0);
    m_pWorld->Word("Ztk3Actor__Actorbeingpushed", 1);
    m_pWorld->Word("Zactor__Isragdollactive", 1);
    m_pWorld->Word("Silevelcontrol__Isactorinwaterbox", 0);
    m_pWorld->Word("Silevelcontrol__Starteventcamera", 901);
    m_pWorld->Word("Silevelcontrol__Endeventcamera", 0);
    m_pWorld->Word("Silevelcontrol__Incsedates", 0);
    m_pWorld->Word("Ztk3Actor__Releasetension", 0);
    m_pWorld->Word("Ztk3Actor__Settension", 0);
    m_pWorld->Word("Zactor__Setunconscious", 0);
    // A fixed draw keeps the two runs comparable. A generator would have moved on during the first
    // run and would give the second one other numbers.
    m_pWorld->Float("Engine__Random", 0.95f);
    m_pWorld->Vec3("Zgeom__Getposition", 0.0f, 300.0f, 0.0f);
    ZScriptC* sleeper = NewCharacter("Sleeper", 1);
    ZScriptC* pushed = NewCharacter("Pushed", 1);
    ZScriptC* faller = NewCharacter("Faller", 1);
    ZScriptC* filmer = NewCharacter("Filmer", 1);
    const std::vector<ZScriptC*> all{sleeper, pushed, faller, filmer};
    SActorDamage d{};
    d.m_iDamage = 5;
    d.m_iBone = 3;
    d.m_iKind = Bf().m_Statics.m_iDamageAnesthetic;
    d.m_rAttacker = m_rTesker;
    d.m_pHitAnimName = "/Hit/TorsoFront";
    sleeper->Command(kScriptMsg_actordamage, &d);
    sleeper->SchedUpdate();
    ASSERT_NE(BVars(sleeper)->m_pInfectionThread, nullptr);
    pushed->Command(kScriptMsg_actorpushed, nullptr);
    pushed->SchedUpdate();
    d.m_iKind = 3;
    d.m_iDamage = 12;
    pushed->Command(kScriptMsg_actordamage, &d);
    faller->Command(kScriptMsg_actorpushedfalling, nullptr);
    faller->SchedUpdate();
    // The fall started at 300 and this wake sees 250, so the height stored in the state is 50 when
    // the save is taken.
    m_pWorld->Vec3("Zgeom__Getposition", 0.0f, 250.0f, 0.0f);
    faller->SchedUpdate();
    SBfEventCameraArgs cam{};
    cam.m_iPriority = 1;
    cam.m_fDuration = 30.0f;
    cam.m_rSubject = Root(pushed)->m_rGeom;
    cam.m_iCode = 4;
    Drive(filmer, &Bf().m_StartEventCamera, cam);
    // One step for every thread, so that threads just started also reach a wait of their own
    // before the save.
    for (ZScriptC* s : all)
        StepThreads(s);
    ASSERT_EQ(Root(pushed)->m_pCurrent, &Bf().m_WaitForPushEnd.m_State);
    ASSERT_EQ(Root(faller)->m_pCurrent, &Bf().m_Falling.m_State);
    ASSERT_EQ(Bf().m_Statics.m_iEventCameraType, 4);

    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    auto load = [&](const std::string& bytes) { ASSERT_TRUE(kvntest::ScriptLoadBytes(bytes, all)); };
    // The run from the save, a number of frames, traced.
    const SBasefuncStatics statics = Bf().m_Statics;
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        for (int frame = 0; frame < 300; ++frame) {
            // Until this frame the native says the push is still going on, which holds the pushed
            // script in its wait. From here it can finish, so both runs cover the end of the push
            // too.
            if (frame == 20)
                m_pWorld->Word("Ztk3Actor__Actorbeingpushed", 0);
            for (ZScriptC* s : all)
                StepThreads(s);
        }
        // The natives, sends and messages (the world names states by their records, which a load
        // makes anew: their enter and leave lines are the observer's, not the scripts').
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace)
            if (l.find(" enter ") == std::string::npos && l.find(" leave ") == std::string::npos)
                out.push_back(l);
        return out;
    };
    const std::string saved = save();
    // The reference run starts from the very moment of the save and carries the scripts 300 frames
    // past it, so the load has to take all of them back.
    const std::vector<std::string> unsaved = run();
    // The run left this answer at 0. It belongs to the world and not to the save, so it is put
    // back by hand to give the second run the same start.
    m_pWorld->Word("Ztk3Actor__Actorbeingpushed", 1);
    // The camera statics clobbered: the load alone must bring them back.
    Bf().m_Statics.m_iEventCameraType = 0;
    Bf().m_Statics.m_iEventCameraPriority = 0;
    Bf().m_Statics.m_fEventCameraDuration = 1.0f;
    Bf().m_Statics.m_rEventCameraOwner = 0;
    Bf().m_Statics.m_rEventCameraSubject = 0;
    load(saved);
    EXPECT_EQ(Bf().m_Statics.m_iEventCameraType, 4);
    EXPECT_EQ(Bf().m_Statics.m_iEventCameraPriority, 1);
    EXPECT_EQ(Bf().m_Statics.m_fEventCameraDuration, 30.0f);
    EXPECT_EQ(Bf().m_Statics.m_rEventCameraOwner, Root(filmer)->m_rGeom);
    EXPECT_EQ(Bf().m_Statics.m_rEventCameraSubject, Root(pushed)->m_rGeom);
    EXPECT_EQ(std::memcmp(&Bf().m_Statics, &statics, sizeof statics), 0);
    EXPECT_EQ(Root(pushed)->m_pCurrent, &Bf().m_WaitForPushEnd.m_State);
    // Only the hit of 12 counts towards this sum; the hit of 5 went to the sleeper.
    EXPECT_EQ(reinterpret_cast<SBasefuncStateVars*>(Root(pushed)->m_pStateVars)->m_iPushDamage, 12);
    EXPECT_EQ(reinterpret_cast<SBasefuncStateVars*>(Root(faller)->m_pStateVars)->m_fFallHeight, 50.0f);
    ASSERT_NE(BVars(sleeper)->m_pInfectionThread, nullptr);
    // Following the pointer to its state shows that it leads to the restored second thread, and
    // that this thread is still in the wait it was saved in.
    EXPECT_EQ(BVars(sleeper)->m_pInfectionThread->m_pCurrent, &Bf().m_WaitUntilDizzy.m_State);
    const std::string again = save();
    EXPECT_TRUE(again == saved) << "the restored scripts save as they were saved";
    const std::vector<std::string> restored = run();
    EXPECT_EQ(restored, unsaved);
    // Two empty traces would also be equal, so the comparison counts only if the scripts did
    // something.
    EXPECT_FALSE(unsaved.empty());
}

}  // namespace
