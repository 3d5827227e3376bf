// The class frame on the KVLIB module: the start (hit points by character type, the flags, the
// cover list), the class handler's table and its path messages.
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "script/scriptmsgids.h"

#include <algorithm>

namespace {

using kvntest::BasefuncBench;

// The fixture adds nothing to BasefuncBench; it only gives these tests a suite of their own, so
// every helper used below (NewCharacter, Drive, BVars, Root) comes from the bench.
class BasefuncFrame : public BasefuncBench {};

// The whole line must match, not a part of it: a native that returns a value is traced with " -> "
// and the result after its arguments, so an expected line without that ending would not be found.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(BasefuncFrame, HitPointsComeFromTheDifficultyByCharacterTypeOnlyWhenNoneAreSet)
{
    // Three different values, so that a character type reading the wrong field gives a wrong
    // number instead of passing by luck.
    sDifficultySettings d{};
    d.GuardHitpoints = 11;
    d.CivilianHitpoints = 22;
    d.TargetHitpoints = 33;
    m_pWorld->Record("Silevelcontrol__Getdifficultysettings", &d, sizeof d);
    // Zero hit points is the "none set" case, which is what lets the start ask the difficulty at
    // all.
    m_pWorld->Float("Ztk3Actor__Gethitpoints", 0.0f);
    struct SCase {
        int32_t m_iType;
        int m_iHitpoints;
    };
    // Types 1 and 5 take the guard's 11 and type 3 the target's 33. Everything else falls to the
    // civilian's 22, including the unlisted 6 and the negative -1, so an unknown type still gets
    // hit points.
    const SCase cases[] = {{0, 22}, {1, 11}, {2, 22}, {3, 33}, {4, 22}, {5, 11}, {6, 22}, {-1, 22}};
    for (const SCase& c : cases) {
        // Cleared for each case, so a line left by an earlier character cannot satisfy the two
        // searches below.
        m_pWorld->m_Trace.clear();
        ZScriptC* s = NewCharacter("Guard", c.m_iType);
        EXPECT_TRUE(Has(m_pWorld->m_Trace, "Ztk3Actor__Setcharactertype(" + G(s) + ", " + std::to_string(c.m_iType) + ")"));
        EXPECT_TRUE(Has(m_pWorld->m_Trace,
                        "Ztk3Actor__Initializehitpoints(" + G(s) + ", " + std::to_string(c.m_iHitpoints) + ")"))
            << "type " << c.m_iType;
    }
    // Hit points already set are kept.
    m_pWorld->Float("Ztk3Actor__Gethitpoints", 5.0f);
    m_pWorld->m_Trace.clear();
    NewCharacter("Kept", 1);
    // Clearing the trace does not reset this count. The eight cases made one call each, so a total
    // still at 8 means the character that already had 5 hit points added none.
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Initializehitpoints"), 8);
}

TEST_F(BasefuncFrame, TheStartSetsTheFlagsAndVariablesAndEndsInState11)
{
    ZScriptC* s = NewCharacter();
    SBasefuncVars* v = BVars(s);
    // All bits are set beforehand so that both the cleared and the untouched ones show. The low 14
    // bits become 0x0F01 and bits 14 to 31 stay as they were, giving 0xFFFFCF01.
    v->m_lBaseFlags = 0xFFFFFFFFu;
    // Spoiled on purpose: the 200 expected below must then come from this second enter and not
    // from the character's creation.
    v->m_fLethalFallHeight = 0.0f;
    // Root enter again, on the same instance: bits 0 and 8-11 set, 1-7, 12, 13 cleared, the rest kept.
    Drive(s, &Bf().m_RootEnter, KvNoLocals{});
    EXPECT_EQ(v->m_lBaseFlags, 0xFFFFC000u | 0x0F01u);
    EXPECT_EQ(v->m_fLethalFallHeight, 200.0f);
    EXPECT_EQ(v->m_fOtherDamageIgnoreChance, 0.9f);
    EXPECT_EQ(v->m_fWaypointNotifyDistance, -200.0f);
    EXPECT_EQ(v->m_pOneWayPathReturnState, nullptr);
    EXPECT_EQ(v->m_CoverSlot.m_iIndex, -1);
    // No cover list: the look-up is no longer pending; the root ran Lockubanim(1).
    EXPECT_EQ(Bf().m_Statics.m_bCoverListLookupPending, 0);
    EXPECT_TRUE(Has(m_pWorld->m_Trace, "Ztk3Actor__Lockubanim(" + G(s) + ", 1)"));
    EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_State11.m_State);
    EXPECT_EQ(Bf().m_Statics.m_iDamageAphrodisiac, 17);
    EXPECT_EQ(Bf().m_Statics.m_iDamageUnarmed, 2);
}

TEST_F(BasefuncFrame, AnimationEndsMatchTheirHandlesIdleFirst)
{
    ZScriptC* s = NewCharacter();
    SBasefuncVars* v = BVars(s);
    struct SCase {
        uint32_t m_hIdle, m_hWaited, m_hEnded;
        uint32_t m_lSet;  // of bits 8 and 9
    };
    // In the first case 7 matches both handles, yet only the idle bit is set, because the idle
    // handle is tried first. In the second, 8 matches only the waited one. An end of 6 matches
    // neither, and handles of 0 do not match an end of 5.
    const SCase cases[] = {{7, 7, 7, kBfIdleAnimEnded}, {7, 8, 8, kBfWaitedAnimEnded}, {7, 8, 6, 0}, {0, 0, 5, 0}};
    for (const SCase& c : cases) {
        v->m_hIdleAnim = c.m_hIdle;
        v->m_hWaitedAnim = c.m_hWaited;
        // One character serves all the cases, so both bits must be cleared or the result of the
        // case before would still be there.
        v->m_lBaseFlags &= ~(kBfIdleAnimEnded | kBfWaitedAnimEnded);
        uint32_t handle = c.m_hEnded;
        s->Command(kScriptMsg_lnkanimend, &handle);
        EXPECT_EQ(v->m_lBaseFlags & (kBfIdleAnimEnded | kBfWaitedAnimEnded), c.m_lSet) << c.m_hEnded;
    }
    // The upper body: the handle is cleared with its flag.
    v->m_hUbAnim = 3;
    // The ended handle 4 equals only the waited one: that handle goes to 0 and its bit is set,
    // while the other keeps its 3 and its bit stays clear.
    v->m_hWaitedUbAnim = 4;
    v->m_lBaseFlags &= ~(kBfUbAnimEnded | kBfWaitedUbAnimEnded);
    uint32_t handle = 4;
    s->Command(kScriptMsg_scriptlnkubanimend, &handle);
    EXPECT_EQ(v->m_hWaitedUbAnim, 0u);
    EXPECT_EQ(v->m_hUbAnim, 3u);
    EXPECT_EQ(v->m_lBaseFlags & (kBfUbAnimEnded | kBfWaitedUbAnimEnded), kBfWaitedUbAnimEnded);
}

TEST_F(BasefuncFrame, PushesKeepAStrongerPerceptionAndResumeAlwaysOverwrites)
{
    ZScriptC* s = NewCharacter();
    SPerceptionconverterVars* pc = Vars(s);
    Record(15);
    Bf().m_apFunctions[15] = &Module().m_pRecorders[15];
    struct SCase {
        unsigned short m_nId;
        uint32_t m_lLevel;
        bool m_bStored;
        const _STATECONTROLLER* m_pState;
    };
    // A push stores a perception of level 4 only over a weaker one: 3 and 0 are overwritten, an
    // equal 4 and a stronger 5 are kept. The push state is entered in all four cases, whether or
    // not anything was stored.
    const SCase cases[] = {
        {kScriptMsg_actorpushed, 3, true, &Bf().m_WaitForPushEnd.m_State},
        {kScriptMsg_actorpushed, 4, false, &Bf().m_WaitForPushEnd.m_State},
        {kScriptMsg_actorpushedfalling, 5, false, &Bf().m_Falling.m_State},
        {kScriptMsg_actorpushedfalling, 0, true, &Bf().m_Falling.m_State},
    };
    for (const SCase& c : cases) {
        s = NewCharacter();
        pc = Vars(s);
        Bf().m_apFunctions[15] = &Module().m_pRecorders[15];
        pc->m_StoredPerception = {};
        pc->m_StoredPerception.m_lLevel = c.m_lLevel;
        // 77 marks the old perception. Level alone could not tell the second case apart, since it
        // is 4 before and after; the source shows whether it was replaced.
        pc->m_StoredPerception.m_rSource = 77;
        s->Command(c.m_nId, nullptr);
        // The state is checked only after the character has had a run following the command.
        s->SchedUpdate();
        EXPECT_EQ(pc->m_StoredPerception.m_rSource, c.m_bStored ? m_rTesker : 77u) << c.m_nId << " " << c.m_lLevel;
        EXPECT_EQ(pc->m_StoredPerception.m_lLevel, c.m_bStored ? 4u : c.m_lLevel);
        EXPECT_EQ(Root(s)->m_pCurrent, c.m_pState);
    }
    // resumescript (outside the push states, which take it themselves) overwrites a level-5
    // perception and dispatches it.
    s = NewCharacter();
    pc = Vars(s);
    Bf().m_apFunctions[15] = &Module().m_pRecorders[15];
    KvLib::g_iNotes = 0;
    // Level 5 is what a falling push left alone above; here it must drop to 4, which shows that
    // resuming does no comparison.
    pc->m_StoredPerception.m_lLevel = 5;
    s->Command(kScriptMsg_resumescript, nullptr);
    EXPECT_EQ(pc->m_StoredPerception.m_lLevel, 4u);
    EXPECT_EQ(pc->m_StoredPerception.m_lKind, 2u);
    ASSERT_EQ(NotedSlots(), (std::vector<uint32_t>{15}));
    EXPECT_EQ(Noted(15)[0].m_rSource, m_rTesker);
}

TEST_F(BasefuncFrame, PathMessagesSetTheStatusAndAOneWayPathReturnsOnlyWithAState)
{
    ZScriptC* s = NewCharacter();
    SPerceptionconverterVars* pc = Vars(s);
    struct SCase {
        unsigned short m_nId;
        uint32_t m_lStatus;
    };
    for (const SCase c : {SCase{kScriptMsg_patherror, 1}, SCase{kScriptMsg_pathfinished, 2}, SCase{kScriptMsg_pathcanceled, 3}}) {
        // The status is zeroed and the running flag set again each time, so each message has to do
        // both parts itself: write its own number and clear the flag.
        pc->m_lPathStatus = 0;
        pc->m_lPerceptionFlags |= kPcRunning;
        s->Command(c.m_nId, nullptr);
        EXPECT_EQ(pc->m_lPathStatus, c.m_lStatus);
        EXPECT_FALSE(pc->m_lPerceptionFlags & kPcRunning);
    }
    // No return state: nothing (no native asked, no change).
    m_pWorld->m_Trace.clear();
    s->Command(kScriptMsg_pathonewaypathended, nullptr);
    s->SchedUpdate();
    EXPECT_TRUE(Natives().empty());
    EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_State11.m_State);
    // With one: the path type back, the state taken and forgotten.
    BVars(s)->m_pOneWayPathReturnState = &Bf().m_DragAmbient.m_State;
    // The saved type comes back as the second argument of Setpathtype below.
    BVars(s)->m_iSavedPathType = 2;
    s->Command(kScriptMsg_pathonewaypathended, nullptr);
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, &Bf().m_DragAmbient.m_State);
    // With the state forgotten, another end message would be in the "no return state" case above
    // and change nothing.
    EXPECT_EQ(BVars(s)->m_pOneWayPathReturnState, nullptr);
    EXPECT_TRUE(Has(m_pWorld->m_Trace, "Pathfollower__Setpathtype(900, 2)"));
}

// The messages that reach the converter's handler past the class's.
std::vector<unsigned short> g_anPassed;
// Takes the place of the converter's handler. A plain function pointer carries no object, so the
// ids go into a global list, which the test must clear before use.
void NotePassed(_ScriptState*, unsigned short id, void*)
{
    g_anPassed.push_back(id);
}

// pathrequest, pathchanged, pathnotify and pathopendoor are the class's and end there;
// pathcloseddoor (and what the class does not take) goes on to the converter.
TEST_F(BasefuncFrame, TheFourPathMessagesEndInTheClassHandlerAndAClosedDoorGoesOn)
{
    ZScriptC* s = NewCharacter();
    ScriptMessageHandler converter = Records().m_Class.m_pfnProcessMessage;
    Records().m_Class.m_pfnProcessMessage = &NotePassed;
    g_anPassed.clear();
    for (unsigned short id : {kScriptMsg_pathrequest, kScriptMsg_pathchanged, kScriptMsg_pathnotify,
                              kScriptMsg_pathopendoor, kScriptMsg_pathcloseddoor, kScriptMsg_cam_entercamera})
        s->Command(id, nullptr);
    // Put back before the check, and nothing between the swap and this line can leave the test
    // early, so the replacement does not stay in the class record.
    Records().m_Class.m_pfnProcessMessage = converter;
    // Of the six ids sent, the two that pass arrive in the order they were sent; the other four
    // must be missing.
    EXPECT_EQ(g_anPassed, (std::vector<unsigned short>{kScriptMsg_pathcloseddoor, kScriptMsg_cam_entercamera}));
}

int g_iDeaths = 0;
// Replaces HandleDeath and finishes within its first run, adding one for each call.
float CountDeath(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ++g_iDeaths;
    KVN_RETURN();
    KVN_END();
}
_FUNCTIONCONTROLLER s_CountDeath = {&CountDeath, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};

// A dead character stays dead: HandleDeath once, then no message reaches it. The countdown
// thread's state drops every message.
TEST_F(BasefuncFrame, TheDeadAndTheCountdownStatesLetNoMessageChangeThem)
{
    g_iDeaths = 0;
    ZScriptC* dead = NewCharacter("Dead");
    // The swap comes before the command, because death is handled through this table entry during
    // the command or the run after it.
    Bf().m_apFunctions[BfHandleDeath::kIndex] = &s_CountDeath;
    dead->Command(kScriptMsg_actordead, nullptr);
    dead->SchedUpdate();
    // The class's own slots are stored from 0 but sit in the function table after the converter's
    // kPcSlots entries, hence the subtraction. It is restored ahead of the ASSERT, which could
    // leave the test.
    Bf().m_apFunctions[BfHandleDeath::kIndex] = &Bf().m_aSlots[BfHandleDeath::kIndex - kPcSlots];
    ASSERT_EQ(Root(dead)->m_pCurrent, &Bf().m_Dead.m_State);
    EXPECT_EQ(g_iDeaths, 1);
    EXPECT_TRUE(Root(dead)->m_nFlags & _ScriptState::kNoMessages);

    ZScriptC* dizzy = NewCharacter("Dizzy");
    BVars(dizzy)->m_cInfectionCountdown = 100;  // counting down all along
    // The one-way path return serves as a way in: it takes whatever state is stored here, so the
    // character can be put straight into the countdown state.
    BVars(dizzy)->m_pOneWayPathReturnState = &Bf().m_WaitUntilDizzy.m_State;
    dizzy->Command(kScriptMsg_pathonewaypathended, nullptr);
    dizzy->SchedUpdate();
    ASSERT_EQ(Root(dizzy)->m_pCurrent, &Bf().m_WaitUntilDizzy.m_State);

    for (ZScriptC* s : {dead, dizzy}) {
        const _STATECONTROLLER* in = Root(s)->m_pCurrent;
        // Zeroed so that a pathfinished getting through would show as 2.
        Vars(s)->m_lPathStatus = 0;
        for (unsigned short id : {kScriptMsg_actorpushed, kScriptMsg_actordead, kScriptMsg_enterstranglestate,
                                  kScriptMsg_dizzybyinfection, kScriptMsg_pathfinished, kScriptMsg_makedeaf}) {
            s->Command(id, nullptr);
            // A run after each message, so a state change that waits for the next run is still
            // blamed on the right id.
            s->SchedUpdate();
            EXPECT_EQ(Root(s)->m_pCurrent, in) << id;
        }
        EXPECT_EQ(Vars(s)->m_lPathStatus, 0u);
        EXPECT_FALSE(Vars(s)->m_lPerceptionFlags & kPcDeaf);
    }
    EXPECT_EQ(g_iDeaths, 1);
}

TEST_F(BasefuncFrame, DeafnessDisarmingAndDroppedItems)
{
    ZScriptC* s = NewCharacter();
    s->Command(kScriptMsg_makedeaf, nullptr);
    EXPECT_TRUE(Vars(s)->m_lPerceptionFlags & kPcDeaf);
    s->Command(kScriptMsg_unmakedeaf, nullptr);
    EXPECT_FALSE(Vars(s)->m_lPerceptionFlags & kPcDeaf);
    // Set by hand, so that disarm has a flag to clear.
    BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
    s->Command(kScriptMsg_disarm, nullptr);
    EXPECT_FALSE(BVars(s)->m_lBaseFlags & kBfHasWeaponSettings);
    m_pWorld->Word("Item__Sliplefthanditem", 0);
    m_pWorld->Word("Item__Sliprighthanditem", 0);
    m_pWorld->m_Trace.clear();
    s->Command(kScriptMsg_actordropitemsinhands, nullptr);
    // The full list is compared: left hand first, then right, and no other native asked.
    EXPECT_EQ(Natives(), (std::vector<std::string>{"Item__Sliplefthanditem(" + G(s) + ") -> 0",
                                                   "Item__Sliprighthanditem(" + G(s) + ") -> 0"}));
}

}  // namespace
