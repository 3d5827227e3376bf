// A saved game taken while a character walks its path: the instance (its module pointers — the
// one-way path's return state, the drag pace, the infection thread — and FollowPathState's
// variables), the class statics and the waiting frames restore and save again byte for byte, and
// the walk goes on.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"

#include <string>

namespace {

class SBasefuncSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SBasefuncSource final : public IScriptSaveSource {
public:
    explicit SBasefuncSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override
    {
        if (size > m_rBytes.size() - m_lAt)
            return false;
        std::memcpy(data, m_rBytes.data() + m_lAt, size);
        m_lAt += size;
        return true;
    }
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

class BasefuncSave : public kvntest::BasefuncBench {};

// PerformWaypointAction's replacement: notes the waypoint it was given.
uint32_t g_rActionWaypoint = 0;
float NoteWaypointAction(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    g_rActionWaypoint = self->m_Locals.m_rGeom;
    KVN_RETURN();
    KVN_END();
}
_FUNCTIONCONTROLLER s_NoteWaypointAction = {&NoteWaypointAction, KvFrameSize<SBfGeomArgs>(), 0, 0, nullptr};

TEST_F(BasefuncSave, ASaveInMidWalkRestoresAndSavesAgainByteForByte)
{
    ZScriptC* walker = NewCharacter("Walker");
    ZScriptC* idle = NewCharacter("Idle", 1);
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {51, 52, 53});
    m_pWorld->Word("Scene__Objecthascontroller", 0);
    m_pWorld->Word("Pathfollower__Getusewalk", 1);
    m_pWorld->Word("Pathfollower__Getplayanimswhilewalking", 1);
    Drive(walker, &Bf().m_FollowExternalWaypoints, SBfExternalWaypointsArgs{600, &Bf().m_DragAmbient.m_State});
    walker->SchedUpdate();
    ASSERT_EQ(Root(walker)->m_pCurrent, &Bf().m_FollowPath.m_State);
    SBasefuncVars* v = BVars(walker);
    v->m_pDragPace = &Bf().m_aSlots[BfWaitOneSecond::kIndex - kPcSlots];
    v->m_pInfectionThread = Root(walker);
    Bf().m_Statics.m_iEventCameraType = 3;
    const SBasefuncVars before = *v;
    const SBasefuncStateVars stateBefore = *reinterpret_cast<SBasefuncStateVars*>(Root(walker)->m_pStateVars);
    ASSERT_EQ(stateBefore.m_lFollowFlags, kBfUseWalk | kBfPlayAnimsWhileWalking);

    auto save = [&] {
        SBasefuncSink sink;
        for (ZScriptC* s : {walker, idle})
            s->PreSaveGame();
        for (ZScriptC* s : {walker, idle})
            ScriptSaveWrite(*s, sink);
        return sink.m_Bytes;
    };
    const std::string saved = save();
    // The game goes on before the load: the waypoint is reached, the next walk starts, the statics change.
    walker->Command(kScriptMsg_pathnotify, nullptr);
    walker->SchedUpdate();
    ASSERT_NE(BVars(walker)->m_rCurrentWaypoint, before.m_rCurrentWaypoint);
    Bf().m_Statics.m_iEventCameraType = 0;
    Bf().m_Statics.m_rCoverList = 99;
    {
        SBasefuncSource source(saved);
        ASSERT_TRUE(ScriptLoadTable(source));
        ASSERT_TRUE(ScriptLoadThreads(*walker, source));
        ASSERT_TRUE(ScriptLoadThreads(*idle, source));
        ScriptLoadForget();
        EXPECT_EQ(source.m_lAt, saved.size());
    }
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
    EXPECT_EQ(Bf().m_Statics.m_rCoverList, 0u);
    EXPECT_EQ(Root(walker)->m_pCurrent, &Bf().m_FollowPath.m_State);
    EXPECT_EQ(Root(idle)->m_pCurrent, &Bf().m_State11.m_State);
    const std::string again = save();
    EXPECT_TRUE(again == saved) << "the restored scripts save as they were saved";
    // The walk goes on from the restored wait: the notify ends it at the restored waypoint (its
    // action), and the next pass walks to the next one.
    m_pWorld->m_Trace.clear();
    m_pWorld->Words("Pathfollower__Getnextwaypoint", {52, 53});
    g_rActionWaypoint = 0;
    _FUNCTIONCONTROLLER* action = Bf().m_apFunctions[BfPerformWaypointAction::kIndex];
    Bf().m_apFunctions[BfPerformWaypointAction::kIndex] = &s_NoteWaypointAction;
    walker->Command(kScriptMsg_pathnotify, nullptr);
    walker->SchedUpdate();
    Bf().m_apFunctions[BfPerformWaypointAction::kIndex] = action;
    EXPECT_EQ(g_rActionWaypoint, before.m_rCurrentWaypoint);
    EXPECT_EQ(BVars(walker)->m_rCurrentWaypoint, 52u);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Movetolocationq"),
              (std::vector<std::string>{"Zactor__Movetolocationq(" + G(walker) + ", 52, 1, 0, 1) -> 1"}));
}

}  // namespace
