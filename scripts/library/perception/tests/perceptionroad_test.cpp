// The perception road on the KVLIB module: the filter, the stored perception, dispatch to the
// reaction slots, the thread priority, lost sources, blood stains, pausing, alarms heard from
// others, and the class statics of two modules.
#include "scripts/library/perception/tests/perceptiontestsupport.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/settings.h"

#include <string>

namespace {

using kvntest::PerceptionBench;

// Builds a record by hand for the road. Fields not named here, such as suit and position, are
// zero, and the distance is 1000 whatever the natives say, which lets a test tell a newly measured
// distance from this one.
PerceptionRecord Rec(uint32_t kind, uint32_t level, uint32_t source = 0, float time = 0.0f)
{
    PerceptionRecord r{};
    r.m_lKind = kind;
    r.m_lLevel = level;
    r.m_rSource = source;
    r.m_fTime = time;
    r.m_fDistance = 1000.0f;
    return r;
}

// A slot 3 of a derived class: back to the idle state.
float ReturnToIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Takes the idle state from the first module's library, so this handler suits only scripts
    // attached from KVLIB.
    KvHandlerChangeState(ctx, &KvLib::Module1().m_pLibrary->m_Perceptionconverter.m_Idle);
    KVN_RETURN();
    KVN_END();
}
// The frame size must come from the same locals type that KVN_BEGIN names in the function.
_FUNCTIONCONTROLLER s_ReturnToIdle = {&ReturnToIdle, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};

// Gives a message the way the trace prints it, its name and then its number in brackets. The name
// table starts at kScriptMsgFirst, so a lower id would index before it.
std::string MessageName(unsigned short id)
{
    return std::string(Uniques[id - kScriptMsgFirst]) + " (" + std::to_string(id) + ")";
}

// Gives each test one converter whose reaction slots only note the record they get. The note count
// is set back last, so nothing from the creation is counted.
class PerceptionRoad : public PerceptionBench {
protected:
    void SetUp() override
    {
        PerceptionBench::SetUp();
        // A fatal assertion in the base SetUp leaves only that function; without this test the
        // code below would go on with no attached module.
        if (HasFatalFailure())
            return;
        m_pScript = NewConverter();
        RecordReactions();
        KvLib::g_iNotes = 0;
    }
    SPerceptionconverterVars* V() { return Vars(m_pScript); }
    unsigned Priority() { return ScriptSF::GetPriority(Root(m_pScript)); }
    ZScriptC* m_pScript = nullptr;
};

TEST_F(PerceptionRoad, AStrongerPerceptionReplacesTheStoredOneAndIsDispatched)
{
    // The slot is the level plus 3 in the cases met here: level 1 goes to slot 4, 2 to 5, 3 to 6
    // and 5 to 8.
    Perceive(m_pScript, Rec(SeenInUnallowedZone, 3, 77));
    ASSERT_EQ(NotedSlots(), (std::vector<uint32_t>{6}));
    EXPECT_EQ(V()->m_StoredPerception.m_lKind, 9u);
    // Same level, a lower kind: replaces and is dispatched.
    Perceive(m_pScript, Rec(FriskInitiated, 3, 78));
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{6, 6}));
    EXPECT_EQ(V()->m_StoredPerception.m_lKind, 8u);
    // Same level, a higher kind: passes the filter but neither replaces nor is dispatched.
    Perceive(m_pScript, Rec(SeenBody, 3, 79));
    EXPECT_EQ(NotedSlots().size(), 2u);
    EXPECT_EQ(V()->m_StoredPerception.m_rSource, 78u);
    // A lower level does not pass the filter; a higher one goes to its slot.
    Perceive(m_pScript, Rec(SeenTesker, 2, m_rTesker));
    // Of these two calls only the second adds a slot. The level 2 record stays below the stored 3,
    // and the level 5 one passes whatever its kind.
    Perceive(m_pScript, Rec(SeenBody, 5, 80));
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{6, 6, 8}));
    EXPECT_EQ(Noted(8)[0].m_rSource, 80u);
    // A level-0 record of a lower kind is stored, but no slot takes level 0.
    V()->m_StoredPerception.m_lLevel = 0;
    V()->m_StoredPerception.m_lKind = SeenBody;
    // Level 0 is not below the stored 0, so the filter lets it through, and the lower kind makes
    // it replace the stored body.
    Perceive(m_pScript, Rec(SeenTesker, 0, 81));
    EXPECT_EQ(V()->m_StoredPerception.m_lKind, static_cast<uint32_t>(SeenTesker));
    EXPECT_EQ(V()->m_StoredPerception.m_rSource, 81u);
    EXPECT_EQ(NotedSlots().size(), 3u);
}

TEST_F(PerceptionRoad, TensionAbove30LiftsLevel0To1)
{
    m_pWorld->Float("Ztk3Actor__Gettension", 31.0f);
    Perceive(m_pScript, Rec(SeenViewFlagged, 0, 50));
    ASSERT_EQ(Noted(4).size(), 1u);
    EXPECT_EQ(Noted(4)[0].m_lLevel, 1u);
    // 30 itself does not lift the level. The stored level goes back to 0 first, since otherwise
    // the filter would drop the level 0 record and the tension would not be tested.
    m_pWorld->Float("Ztk3Actor__Gettension", 30.0f);
    V()->m_StoredPerception.m_lLevel = 0;
    Perceive(m_pScript, Rec(SeenViewFlagged, 0, 51));
    EXPECT_EQ(Noted(4).size(), 1u);
}

TEST_F(PerceptionRoad, TheSameInterestPointWithin60SecondsIsIgnored)
{
    Record(14);
    // Puts the class's own slot 14 back after the recorder, so that the records take the whole
    // road and reach the reaction slots.
    Records().m_apFunctions[14] = &Records().m_aSlots[14];
    Perceive(m_pScript, Rec(InterestPointFood, 1, 60, 100.0f));
    EXPECT_EQ(V()->m_rLastInterestPoint, 60u);
    EXPECT_EQ(V()->m_fLastInterestPointTime, 100.0f);
    V()->m_StoredPerception.m_lLevel = 0;  // as the reaction's return to idle leaves it
    // 59.9 seconds after the first look the point is still ignored, even though the stored level
    // of 0 would let it pass. At 160.0, exactly 60 seconds, it counts again.
    Perceive(m_pScript, Rec(InterestPointFood, 1, 60, 159.9f));
    EXPECT_EQ(Noted(4).size(), 1u);
    Perceive(m_pScript, Rec(InterestPointFood, 1, 60, 160.0f));
    EXPECT_EQ(Noted(4).size(), 2u);
    // Another point at once is not the same.
    V()->m_StoredPerception.m_lLevel = 0;
    // Only half a second has gone by, but the source is 61 and not 60. The stored level was
    // cleared so that nothing but the interest point rule could stop it.
    Perceive(m_pScript, Rec(InterestPointDrink, 1, 61, 160.5f));
    EXPECT_EQ(Noted(4).size(), 3u);
}

TEST_F(PerceptionRoad, HelpRequestsAreIgnoredWithFlag5AndSoundsGoNearTheSpot)
{
    V()->m_lPerceptionFlags |= kPcIgnoreHelp;
    // The record comes in at level 0 and yet lands in slot 6 below, so the road grades a help
    // request itself, to level 3.
    PerceptionRecord help = Rec(HeardHelpRequest, 0, 70);
    Perceive(m_pScript, help);
    EXPECT_TRUE(NotedSlots().empty());
    V()->m_lPerceptionFlags &= ~kPcIgnoreHelp;
    m_pWorld->Vec3("Pathfinder__Getposaroundpos", 11.0f, 12.0f, 13.0f);
    // Marks the record's own position, so that the trace can show the native was asked about this
    // spot, with a radius of 300, and not about the origin.
    help.m_afPosition[0] = 1.0f;
    m_pWorld->m_Trace.clear();
    Perceive(m_pScript, help);
    ASSERT_EQ(Noted(6).size(), 1u);
    // The stored perception holds the native's answer and no longer the place where the sound was
    // made.
    EXPECT_EQ(V()->m_StoredPerception.m_afPosition[0], 11.0f);
    EXPECT_EQ(V()->m_StoredPerception.m_afPosition[2], 13.0f);
    EXPECT_NE(std::find(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(),
                        "Pathfinder__Getposaroundpos((1 0 0), 300) -> (11 12 13)"),
              m_pWorld->m_Trace.end());
}

TEST_F(PerceptionRoad, AfterThePlayerDiedPerceptionsAreStoredButNotDispatched)
{
    // The check for death comes between storing and dispatch: the record is kept with its source
    // and level, but no slot sees it.
    m_pWorld->Word("Zactor__Isdead", 1);
    Perceive(m_pScript, Rec(SeenBody, 2, 90));
    EXPECT_TRUE(NotedSlots().empty());
    EXPECT_EQ(V()->m_StoredPerception.m_rSource, 90u);
    EXPECT_EQ(V()->m_StoredPerception.m_lLevel, 2u);
}

TEST_F(PerceptionRoad, ALevel4VisualOfThePlayerBlowsHisDisguise)
{
    Perceive(m_pScript, Rec(SeenTesker, 4, m_rTesker));
    // Count runs on through the whole test, so the two later checks for 1 mean that no further
    // call was made.
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Blowteskerdisguise"), 1);
    // A shot of his that takes the whole road (graded 3, above the stored level) blows nothing.
    V()->m_StoredPerception.m_lLevel = 0;
    KvLib::g_iNotes = 0;
    Perceive(m_pScript, Rec(HeardShot, 5, m_rTesker));
    // Shows that the shot really was dispatched; without this the unchanged count below could just
    // mean that the filter had dropped it.
    ASSERT_EQ(Noted(6).size(), 1u);
    EXPECT_EQ(Noted(6)[0].m_lKind, static_cast<uint32_t>(HeardShot));
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Blowteskerdisguise"), 1);
    // Nor does a level-3 sighting of him.
    V()->m_StoredPerception.m_lLevel = 0;
    Perceive(m_pScript, Rec(SeenTesker, 3, m_rTesker));
    ASSERT_EQ(Noted(6).size(), 2u);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Blowteskerdisguise"), 1);
}

TEST_F(PerceptionRoad, AReportedDeadBodyKnownUnchangedDropsToLevel0)
{
    m_pWorld->Word("Ztk3Actor__Isbodyknownandunchanged", 1);
    PerceptionRecord r = Rec(DeadBodyReported, 2, 91);
    r.m_lSuit = 4;
    Perceive(m_pScript, r);
    // No slot takes level 0, so the drop alone keeps the report from being dispatched. The
    // suspected suit is passed on all the same.
    EXPECT_TRUE(NotedSlots().empty());
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Setsuspectedsuit"), 1);
    m_pWorld->Word("Ztk3Actor__Isbodyknownandunchanged", 0);
    // The same record now keeps its level 2 and goes to slot 5. It passes the filter because the
    // first report did not raise the stored level.
    Perceive(m_pScript, r);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Registerdeadbody"), 1);
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{5}));
}

TEST_F(PerceptionRoad, ThePriorityFollowsTheLevelViewAndDistance)
{
    // Each row gives view, armed, distance priority, distance and level, then the priority
    // expected. In view the level decides, and being armed takes one off at levels 3 and 4: 3
    // becomes 2 and 1 becomes 0. Out of view without distance priority, level 0 gives 8. With it,
    // level 3 gives 9 at 2500 and 14 at both 7000 and 50000, so the distance stops counting at the
    // top. Level 5 gives 0 in view or not.
    struct SCase {
        uint64_t m_lInView;
        bool m_bArmed;
        bool m_bDistance;
        float m_fDistance;
        uint32_t m_lLevel;
        unsigned m_lPriority;
    } cases[] = {
        {1, false, false, 0.0f, 0, 6},     {1, false, false, 0.0f, 1, 5},    {1, false, false, 0.0f, 2, 4},
        {1, false, false, 0.0f, 3, 3},     {1, true, false, 0.0f, 3, 2},     {1, false, false, 0.0f, 4, 1},
        {1, true, false, 0.0f, 4, 0},      {1, false, false, 0.0f, 5, 0},    {0, false, false, 0.0f, 0, 8},
        {0, false, true, 2500.0f, 3, 9},   {0, false, true, 999.0f, 2, 9},   {0, false, true, 7000.0f, 3, 14},
        {0, false, true, 50000.0f, 3, 14}, {0, false, true, 6999.0f, 4, 10}, {0, true, true, 7500.0f, 4, 10},
        {0, false, true, 500.0f, 5, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_lInView << " " << c.m_bArmed << " " << c.m_fDistance << " " << c.m_lLevel);
        m_pWorld->Word("Zgeom__Isinview", c.m_lInView);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", c.m_fDistance);
        // A reference into the script's own variables, so that the two assignments below change
        // the flags the class reads.
        uint32_t& pf = V()->m_lPerceptionFlags;
        pf = c.m_bArmed ? pf | kPcArmed : pf & ~kPcArmed;
        pf = c.m_bDistance ? pf | kPcDistancePriority : pf & ~kPcDistancePriority;
        // The row before left its own record stored. Without this reset a row of a lower level
        // would be filtered out and would test the old priority.
        V()->m_StoredPerception.m_lLevel = 0;
        V()->m_StoredPerception.m_lKind = NoPerception;
        // No row expects 15, so a match below proves that the road set the priority for this row.
        ScriptSF::SetPriority(Root(m_pScript), 15);
        Perceive(m_pScript, Rec(SeenBody, c.m_lLevel, 95));
        EXPECT_EQ(Priority(), c.m_lPriority);
    }
    // The override keeps the priority; set only on change.
    Alllevels_Perceptionconverter_SetScriptPriority(Root(m_pScript), 12);
    EXPECT_EQ(Priority(), 12u);
    // 16 is refused and the override of 12 stands.
    Alllevels_Perceptionconverter_SetScriptPriority(Root(m_pScript), 16);
    EXPECT_EQ(Priority(), 12u);
    V()->m_StoredPerception.m_lLevel = 0;
    // A level 4 record would change the priority, but the override holds through a whole dispatch.
    Perceive(m_pScript, Rec(SeenBody, 4, 96));
    EXPECT_EQ(Priority(), 12u);
    // Clearing the override does not compute the priority anew; it stays at 12 until something
    // asks for it, as the two messages below show.
    Alllevels_Perceptionconverter_ClearPriorityOverride(Root(m_pScript));
    m_pWorld->Word("Zgeom__Isinview", 1);
    V()->m_lPerceptionFlags &= ~kPcDistancePriority;
    m_pScript->Command(2334, nullptr);  // distance priority is off: nothing
    EXPECT_EQ(Priority(), 12u);
    m_pScript->Command(2054, nullptr);  // entering an event camera sets bit 15 and recomputes
    EXPECT_TRUE(V()->m_lPerceptionFlags & kPcInEventCamera);
    // As in the table: in view, level 4 and not armed gives 1.
    EXPECT_EQ(Priority(), 1u);
}

TEST_F(PerceptionRoad, ALostSourceOfTheStoredPerceptionIsPerceivedAsKind16)
{
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 2);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 1234.0f);
    m_pWorld->Vec3("Scene__Getobjectposition", 5.0f, 6.0f, 7.0f);
    m_fNow = 20.0f;
    PerceptionRecord seen = Rec(SeenTesker, 3, m_rTesker);
    seen.m_lSuit = 2;
    Perceive(m_pScript, seen);
    // The lost geom must agree with both the stored perception and its suit for a record to be
    // made, so the test sets all of them to the tesker in suit 2.
    V()->m_rFightTarget = m_rTesker;
    V()->m_lFightTargetSuit = 2;
    V()->m_lPerceptionFlags |= kPcSuspectInSight;
    V()->m_lLastTeskerFlags = 0xFF;
    // Recorded only now, so that the sighting above took the real road and is the stored
    // perception when its source is lost.
    Record(14);
    KvLib::g_iNotes = 0;
    m_fNow = 21.5f;
    // The message data is three words, and the first is the geom that went out of sight.
    uint32_t gone[3] = {m_rTesker, 0, 0};
    m_pScript->Command(2057, gone);
    EXPECT_FALSE(V()->m_lPerceptionFlags & kPcSuspectInSight);
    EXPECT_EQ(V()->m_lLastTeskerFlags, 0u);
    EXPECT_EQ(V()->m_fTeskerLostTime, 21.5f);
    std::vector<PerceptionRecord> sent = Noted(14);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_lKind, 16u);
    EXPECT_EQ(sent[0].m_lLevel, 3u);
    // The distance is measured again at the loss: 1234 from the native, not the 1000 that the
    // sighting carried. The level stays that of the stored perception.
    EXPECT_EQ(sent[0].m_fDistance, 1234.0f);
    EXPECT_EQ(sent[0].m_fTime, 21.5f);
    // The stored one took distance, position and time and kept its kind (16 does not replace a 2).
    EXPECT_EQ(V()->m_StoredPerception.m_lKind, 2u);
    EXPECT_EQ(V()->m_StoredPerception.m_afPosition[1], 6.0f);
    // Another geom, another suit, or a stored kind from 16 on, makes nothing.
    KvLib::g_iNotes = 0;
    gone[0] = 4444;
    m_pScript->Command(2057, gone);
    EXPECT_TRUE(Noted(14).empty());
    gone[0] = m_rTesker;
    // The geom fits again but the suit does not, which tests the suit alone. It is set back to 2
    // before the kinds are tried.
    V()->m_StoredPerception.m_lSuit = 3;
    m_pScript->Command(2057, gone);
    EXPECT_TRUE(Noted(14).empty());
    V()->m_StoredPerception.m_lSuit = 2;
    // 16 is the first kind that is refused, so a loss already stored does not make another one.
    for (uint32_t kind : {static_cast<uint32_t>(LostSource), static_cast<uint32_t>(HeardShot)}) {
        V()->m_StoredPerception.m_lKind = kind;
        m_pScript->Command(2057, gone);
        EXPECT_TRUE(Noted(14).empty()) << kind;
    }
    // The control: the stored kind below 16 again sends the lost source.
    V()->m_StoredPerception.m_lKind = SeenTesker;
    // Without this, the silence above could come from something an earlier message had changed and
    // not from the kind.
    m_pScript->Command(2057, gone);
    EXPECT_EQ(Noted(14).size(), 1u);
}

TEST_F(PerceptionRoad, ABloodStainIsStrangeAndAnArmedCharacterRemovesItTwiceASecondAtMost)
{
    Record(14);
    m_pWorld->Float("Zgeom__Getdistancetopos", 5.0f);
    // Laid out as the message data: two words and then the position the record must carry.
    struct {
        uint32_t m_lDecal, m_lWord;
        float m_afPos[3];
    } decal = {7, 0x10, {1.0f, 2.0f, 3.0f}};
    // The removal count is the running total. At 10.0 the first stain is removed; 10.4 is too soon
    // after it; 10.6 is 0.6 seconds after and removes again. At 11.5 the character is unarmed and
    // only perceives. At 12.0 he is blind and does neither, armed or not.
    struct SCase {
        float m_fNow;
        uint32_t m_lFlags;
        int m_iRemoved;
        bool m_bSent;
    } cases[] = {{10.0f, kPcArmed, 1, true}, {10.4f, kPcArmed, 1, true}, {10.6f, kPcArmed, 2, true},
                 {11.5f, 0, 2, true},        {12.0f, kPcBlind | kPcArmed, 2, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fNow);
        KvLib::g_iNotes = 0;
        m_fNow = c.m_fNow;
        // Only the armed and blind bits change from row to row; the flags the converter was made
        // with stay.
        V()->m_lPerceptionFlags = (V()->m_lPerceptionFlags & ~(kPcArmed | kPcBlind)) | c.m_lFlags;
        m_pScript->Command(2061, &decal);
        EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Removedecal"), c.m_iRemoved);
        std::vector<PerceptionRecord> sent = Noted(14);
        // Must be fatal, since sent[0] is read below whenever a record is expected.
        ASSERT_EQ(sent.size(), c.m_bSent ? 1u : 0u);
        if (!c.m_bSent)
            continue;
        const PerceptionRecord& r = sent[0];
        EXPECT_EQ(r.m_lKind, 13u);
        EXPECT_EQ(r.m_lLevel, 2u);
        // A stain has no source geom, so the record is told apart by its position only.
        EXPECT_EQ(r.m_rSource, 0u);
        EXPECT_EQ(r.m_fDistance, 5.0f);
        EXPECT_EQ(r.m_afPosition[2], 3.0f);
        EXPECT_EQ(r.m_fTime, c.m_fNow);
    }
}

TEST_F(PerceptionRoad, PausingNeedsFlag0AndUnpausingCallsEnterIdle)
{
    ZScriptC* pausable = NewConverter("Pausable", 1, 0);
    RecordReactions();
    Record(3);
    EXPECT_TRUE(Vars(pausable)->m_lPerceptionFlags & kPcPausable);
    m_pScript->Command(2066, nullptr);
    // The update gives a change of state the chance to happen, so still being idle afterwards
    // shows that the message asked for none.
    m_pScript->SchedUpdate();
    EXPECT_EQ(Root(m_pScript)->m_pCurrent, &Records().m_Idle);
    m_pWorld->m_Trace.clear();
    pausable->Command(2066, nullptr);
    pausable->SchedUpdate();
    EXPECT_EQ(Root(pausable)->m_pCurrent, &Records().m_ScriptPaused);
    const std::string own = std::to_string(Root(pausable)->m_rGeom);
    EXPECT_NE(std::find(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), "Zactor__Setscriptpaused(" + own + ", 1)"),
              m_pWorld->m_Trace.end());
    // Other messages still reach the class's dispatcher from the paused state.
    Perceive(pausable, Rec(SeenBody, 2, 90));
    // The paused state handles the pause messages itself and leaves the perception to the class,
    // so level 2 reaches slot 5 as usual.
    EXPECT_EQ(Noted(5).size(), 1u);
    pausable->Command(2067, nullptr);
    // Slot 3 is only recorded in this test, so the unpause message is seen to call it but the
    // state does not change; the next test lets it change.
    EXPECT_EQ(NotedSlots().back(), 3u);
}

// The scripted world's own trace: messages taken, states left and entered, and natives in their
// order. Leaving the paused state (slot 3 going back to idle) unpauses the character.
TEST_F(PerceptionRoad, PausingAndUnpausingShowInTheTraceAndLeavingThePauseUnpauses)
{
    ZScriptC* p = NewConverter("Pausable", 1, 0);
    RecordReactions();
    // Slot 3 now really goes back to idle where a recorder would only note the call, so that
    // leaving the paused state runs and can be traced.
    Records().m_apFunctions[3] = &s_ReturnToIdle;
    const std::string g = std::to_string(Root(p)->m_rGeom);
    // Drops the lines from the creation, so that the expected ones start with the pause message.
    m_pWorld->m_Trace.clear();
    p->Command(2066, nullptr);
    p->SchedUpdate();
    ASSERT_EQ(Root(p)->m_pCurrent, &Records().m_ScriptPaused);
    Perceive(p, Rec(SeenBody, 2, 90));
    p->Command(2067, nullptr);
    p->SchedUpdate();
    EXPECT_EQ(Root(p)->m_pCurrent, &Records().m_Idle);
    Perceive(p, Rec(SeenBody, 3, 91));
    const std::vector<std::string> expected = {
        g + " message " + MessageName(2066),
        g + " leave IdleState",
        g + " enter ScriptPausedState",
        "Zactor__Setscriptpaused(" + g + ", 1)",
        "Ztk3Actor__Setseerblind(" + g + ", 1)",
        g + " message " + MessageName(2335),
        g + " message " + MessageName(2067),
        "Zactor__Setscriptpaused(" + g + ", 0)",
        "Ztk3Actor__Setseerblind(" + g + ", 0)",
        g + " leave ScriptPausedState",
        g + " enter IdleState",
        g + " message " + MessageName(2335),
    };
    // In this order, with the road's natives between.
    const std::vector<std::string>& trace = m_pWorld->m_Trace;
    // The search goes on from the last match and never back, so the lines must come in this order
    // with others allowed between. Stepping past each match keeps message 2335, which is expected
    // twice, from being found at the same place both times. The assertion comes before the step,
    // since the end must not be stepped over.
    auto at = trace.begin();
    for (const std::string& line : expected) {
        at = std::find(at, trace.end(), line);
        ASSERT_NE(at, trace.end()) << line;
        ++at;
    }
    // The first look at the new character also finds it in IdleState, entered from root.
    EXPECT_EQ(m_pWorld->Lines(g + " enter ").size(), 3u);
    // Two states left, idle and paused, and four messages: pause, perception, unpause, perception.
    // With the ordered search above, these counts rule out extra ones.
    EXPECT_EQ(m_pWorld->Lines(g + " leave ").size(), 2u);
    EXPECT_EQ(m_pWorld->Lines(g + " message ").size(), 4u);
}

// The priority is set only when the computed one differs from the thread's.
TEST_F(PerceptionRoad, ThePriorityIsSetOnlyOnChange)
{
    m_pWorld->Word("Zgeom__Isinview", 1);
    // Starts from a priority that the sighting does not give, so that the first record must cause
    // one call, from 15 to 3.
    ScriptSF::SetPriority(Root(m_pScript), 15);
    m_pWorld->m_Trace.clear();
    Perceive(m_pScript, Rec(SeenBody, 3, 95));
    EXPECT_EQ(Priority(), 3u);
    EXPECT_EQ(m_pWorld->Lines("SetPriority("), (std::vector<std::string>{"SetPriority(3)"}));
    V()->m_StoredPerception.m_lLevel = 0;
    m_pWorld->m_Trace.clear();
    Perceive(m_pScript, Rec(SeenBody, 3, 96));
    // The second record did reach its slot, so the lack of a call below comes from the equal
    // priority and not from the filter.
    EXPECT_EQ(Noted(6).size(), 2u);
    EXPECT_TRUE(m_pWorld->Lines("SetPriority(").empty());
}

TEST_F(PerceptionRoad, AnAlarmFromACharacterWithoutAHumanScriptIsIgnored)
{
    // Stored directly at level 1 with no dispatch, so that any change of source or any noted slot
    // comes from the alarms.
    V()->m_StoredPerception = Rec(SeenBody, 1, 93);
    kvntest::ScriptLogCapture log;
    Perceive(m_pScript, Rec(HeardTeskerSuspicious, 0, 4545));
    Perceive(m_pScript, Rec(HeardTeskerThreatening, 0, 4545));
    // One logged line for each of the two alarms; neither touches the stored perception.
    EXPECT_EQ(log.m_Lines.size(), 2u);
    EXPECT_EQ(V()->m_StoredPerception.m_rSource, 93u);
    EXPECT_TRUE(NotedSlots().empty());
    // The script lives on and still perceives.
    m_pScript->SchedUpdate();
    // The failed look at the other character's script must not end this one, so the thread is run
    // once more and then given a real sighting.
    EXPECT_FALSE(Root(m_pScript)->m_nFlags & _ScriptState::kTerminate);
    Perceive(m_pScript, Rec(SeenBody, 3, 94));
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{6}));
    // Without a source the stored perception stays as it was, and is dispatched at its own level.
    KvLib::g_iNotes = 0;
    Perceive(m_pScript, Rec(HeardTeskerThreatening, 0, 0));
    EXPECT_EQ(V()->m_StoredPerception.m_rSource, 94u);
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{6}));
}

TEST_F(PerceptionRoad, SightingsAreIgnoredByABlindCharacterAndIdleLookAtsBelow400)
{
    // Just under the 400 that limits idle looks, so that blindness is what decides the first
    // sighting.
    m_pWorld->Float("Zgeom__Getdistancetoobject", 399.0f);
    V()->m_lPerceptionFlags |= kPcBlind;
    See(m_pScript, 4242u, 1u << 29);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Idlelookat"), 0);
    V()->m_lPerceptionFlags &= ~kPcBlind;
    See(m_pScript, 4242u, 1u << 29 | 1u << 6);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Idlelookat"), 1);
}

// Each module's copy of the class keeps its own statics; an attach gives them back their first
// values.
TEST_F(PerceptionRoad, TwoModulesKeepTheirOwnStatics)
{
    m_pWorld->Word("Silevelcontrol__Isteskerrecognizable", 1);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 100.0f);
    m_fNow = 30.0f;
    // This sighting writes the time into the static, which serves as the mark: 30 in the module
    // that ran, and the first value of -1 in the other.
    See(m_pScript, m_rTesker, 1u << 28);
    EXPECT_EQ(KvLib::Module1().m_pLibrary->m_Perceptionconverter.m_Statics.m_fStatic11, 30.0f);
    EXPECT_EQ(KvLib::Module2().m_pLibrary->m_Perceptionconverter.m_Statics.m_fStatic11, -1.0f);
    // Scripts are deleted before their module is detached, and the list is cleared so that it
    // holds no pointers to them. From here on m_pScript points to a deleted script, so V() and
    // Priority() must not be used in the rest of this test.
    for (ZScriptC* s : m_apScripts)
        ZEventBase::Delete(s);
    m_apScripts.clear();
    // Attaches are counted, so this detaches until none is left.
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    m_pLevel = "KVLIB2";
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts(m_pLevel));
    ZScriptC* other = NewConverter("Other");
    m_fNow = 40.0f;
    See(other, m_rTesker, 1u << 28);
    EXPECT_EQ(KvLib::Module2().m_pLibrary->m_Perceptionconverter.m_Statics.m_fStatic11, 40.0f);
    // The first module still holds 30 after its detach; it is the next attach that resets it, as
    // the end of the test shows.
    EXPECT_EQ(KvLib::Module1().m_pLibrary->m_Perceptionconverter.m_Statics.m_fStatic11, 30.0f);
    EXPECT_EQ(KvLib::Module2().m_pLibrary->m_Perceptionconverter.m_Statics.m_lDifficultyLevel, 0u);
    for (ZScriptC* s : m_apScripts)
        ZEventBase::Delete(s);
    m_apScripts.clear();
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    // Puts back the level name that the fixture started with.
    m_pLevel = "KVLIB";
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts(m_pLevel));
    // No converter has been made since this attach, so both numbers are the statics' first values
    // and not something that root enter has read.
    EXPECT_EQ(KvLib::Module1().m_pLibrary->m_Perceptionconverter.m_Statics.m_fStatic11, -1.0f);
    EXPECT_EQ(KvLib::Module1().m_pLibrary->m_Perceptionconverter.m_Statics.m_lDifficultyLevel, 1u);
}

// The difficulty is read once per module run; notoriety and vision at every root enter.
TEST_F(PerceptionRoad, RootEnterReadsTheDifficultyOncePerModuleRun)
{
    // Two settings get values of their own, so that they can be followed from the native through
    // the statics into the vision call.
    sDifficultySettings d;
    d.ActorRelaxedVisionRange = 1111.0f;
    d.ActorAlertFOV = 99.0f;
    m_pWorld->Record("Silevelcontrol__Getdifficultysettings", &d, sizeof d);
    m_pWorld->Word("Silevelcontrol__Getdifficulty", 3);
    // The fixture's instance was the first of this module run.
    EXPECT_EQ(Records().m_Statics.m_bDifficultyRead, 1u);
    // Stands in for a new module run. A then reads the settings and sets the flag again, and B
    // finds it set and does not read.
    Records().m_Statics.m_bDifficultyRead = 0;
    ZScriptC* a = NewConverter("A");
    NewConverter("B");
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Getdifficultysettings"), 2);  // the fixture's and A's
    // Three root enters, those of the fixture's converter, A and B, each with its own call.
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Getnotoriety"), 3);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Setvisionrangesandfovs"), 3);
    EXPECT_EQ(Records().m_Statics.m_lDifficultyLevel, 3u);
    EXPECT_EQ(Records().m_Statics.m_DifficultySettings.ActorRelaxedVisionRange, 1111.0f);
    // 1111 and 99 are the two values set above, so the call shows that root enter passes on the
    // settings it has just read.
    const std::string vision = "Ztk3Actor__Setvisionrangesandfovs(" + std::to_string(Root(a)->m_rGeom) + ", 1111, 60, 5000, 99)";
    EXPECT_NE(std::find(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), vision), m_pWorld->m_Trace.end());
    // The values root enter leaves in a new converter. The flags are those of one made without the
    // pausable option.
    EXPECT_EQ(Vars(a)->m_StoredPerception.m_lKind, 44u);
    EXPECT_EQ(Vars(a)->m_lPathStatus, 2u);
    EXPECT_EQ(Vars(a)->m_alSoundLevels[2], 4u);
    EXPECT_EQ(Vars(a)->m_lPerceptionFlags, kPcBodyBagRuleOff | kPcIgnoreContainers | kPcIgnoreZones | kPcLookAtPerceived);
}

}  // namespace

namespace {

// With pc_scripts the module's patch row 0 takes "decalvisible" in its own function: the record it
// sends the class is the one the class makes itself.
class PerceptionPatched : public kvntest::PerceptionBench {
protected:
    void SetUp() override
    {
        // Kept before anything changes it, because the setting is global and would carry over into
        // other tests.
        m_bOld = Settings()->m_bPcScripts;
        PerceptionBench::SetUp();
    }
    void TearDown() override
    {
        // The setting goes back only after the base has finished with the modules attached under
        // it.
        PerceptionBench::TearDown();
        Settings()->m_bPcScripts = m_bOld;
    }
    // Runs the same decal through a newly attached module, patched or plain, and gives back the
    // record sent to slot 14. The old scripts and attaches have to go first, because the choice of
    // handler is made when the module is attached; m_bPcScripts is therefore set between the
    // detach and the attach.
    PerceptionRecord Decal(bool patched)
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        Settings()->m_bPcScripts = patched;
        EXPECT_TRUE(ScriptEngine::AttachSceneScripts(m_pLevel));
        // Makes sure that the two runs really differ: the class's own message function is in place
        // only in the plain one. Otherwise the records would agree without the patch having run.
        EXPECT_EQ(Records().m_Class.m_pfnProcessMessage == &Alllevels_Perceptionconverter_ProcessMessage, !patched);
        ZScriptC* s = NewConverter(patched ? "Patched" : "Plain");
        Record(14);
        // Only an armed character removes the decal, and the test counts the removals.
        Vars(s)->m_lPerceptionFlags |= kPcArmed;
        KvLib::g_iNotes = 0;
        // Here the message data also ends with the time the decal was seen, set to now.
        struct {
            uint32_t m_lDecal, m_lWord;
            float m_afPos[3];
            float m_fSeen;
        } decal = {7, 0x10, {1.0f, 2.0f, 3.0f}, m_fNow};
        s->Command(2061, &decal);
        std::vector<PerceptionRecord> sent = Noted(14);
        EXPECT_EQ(sent.size(), 1u);
        // With nothing sent the check above has already failed; a zeroed record lets the caller go
        // on without reading an empty vector.
        return sent.empty() ? PerceptionRecord{} : sent[0];
    }
    bool m_bOld = false;
};

TEST_F(PerceptionPatched, ThePatchedDecalHandlerSendsTheClasssOwnRecord)
{
    m_pWorld->Float("Zgeom__Getdistancetopos", 5.0f);
    // Set once for both runs, because the time is part of the record and would make the bytes
    // differ.
    m_fNow = 12.5f;
    const PerceptionRecord plain = Decal(false);
    // Taken between the two runs, as the world's count goes on across them: 1 after the plain run
    // and 2 after the patched one.
    const int removed = m_pWorld->Count("Ztk3Actor__Removedecal");
    const PerceptionRecord patched = Decal(true);
    // Compares the whole record byte by byte, so a field added later is covered too. The checks
    // below then hold the plain record to known values, since two equally empty records would also
    // agree.
    EXPECT_EQ(std::memcmp(&plain, &patched, sizeof plain), 0);
    EXPECT_EQ(plain.m_lKind, 13u);
    EXPECT_EQ(plain.m_lLevel, 2u);
    EXPECT_EQ(plain.m_fTime, 12.5f);
    // Both took the decal out of sight: the class on its own, the patch for a decal seen now.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Removedecal"), 2);
}

}  // namespace
