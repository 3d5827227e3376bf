// The M09 garbage waiter and passed-out guest on the level's bench, the library's walks, turns,
// pick-up and put-down stubbed with notes: the waiter's round against its expected steps, the
// bell during the walk to the bag (the bag still thrown), a second bell, the bag dropped when
// frightened and fetched again; the guest's sick visit with its waits, his coming to (sick where
// he stands) and his flight's mode.
#include "scripts/missions/m09/m09characters.h"

#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanflight.h"
#include "scripts/missions/m09/tests/m09bench.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct SGuestNotes {
    std::vector<std::string> m_Lines;
    uint32_t* m_pHand = nullptr;
};
SGuestNotes g_Notes;

std::string R(uint32_t ref)
{
    return std::to_string(ref);
}

float NoteWalk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_Notes.m_Lines.push_back("walk " + R(self->m_Locals.m_rWaypoint) + " " + R(self->m_Locals.m_lOption));
    self->m_Locals.m_lResult = 1;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float NoteUse(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_Notes.m_Lines.push_back("use " + R(self->m_Locals.m_rWaypoint) + " " + R(self->m_Locals.m_lOption));
    KVN_SLEEP(1.0f);
    KVN_RETURN();
    KVN_END();
}
float NoteTurn(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    g_Notes.m_Lines.push_back("turn " + R(self->m_Locals.m_rReference) + " " + R(self->m_Locals.m_lRun));
    KVN_RETURN();
    KVN_END();
}
float NoteAlign(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    g_Notes.m_Lines.push_back("align " + R(self->m_Locals.m_rReference) + " " + R(self->m_Locals.m_lRun));
    KVN_RETURN();
    KVN_END();
}
float NotePickUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, 0);
    g_Notes.m_Lines.push_back("pickup " + R(self->m_Locals.m_rItem));
    *g_Notes.m_pHand = self->m_Locals.m_rItem;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float NotePlace(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceAtArgs, 0);
    g_Notes.m_Lines.push_back("place " + R(self->m_Locals.m_rItem) + " " + R(self->m_Locals.m_rTarget) + " " +
                              R(self->m_Locals.m_lWithDirection));
    *g_Notes.m_pHand = 0;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float NoteAtObject(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAtObjectArgs, 0);
    g_Notes.m_Lines.push_back("play " + std::to_string(self->m_Locals.m_nAnim) + " at " + R(self->m_Locals.m_rObject));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

class M09Guests : public kvntest::M09Bench {
protected:
    void SetUp() override
    {
        M09Bench::SetUp();
        if (HasFatalFailure())
            return;
        g_Notes = {};
        g_Notes.m_pHand = &m_rHand;
        for (int i = 0; i < M09::kGwStates; ++i)
            m_pWorld->NameState(M09::GwState(static_cast<M09::EGarbagewaiterState>(i)), M09::GwStateName(i));
        for (int i = 0; i < M09::kPoStates; ++i)
            m_pWorld->NameState(M09::PoState(static_cast<M09::EPassedoutState>(i)), M09::PoStateName(i));
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjectivenotickoffmark",
                                "Zlist__Sendeventtolist", "Ztk3Actor__Stopspeech", "Fightcontroller__Iscombathappening",
                                "Scene__Setobjectpositionv3", "Ztk3Actor__Addmouthemitter",
                                "Ztk3Actor__Removemouthemitter", "Audio__Stopsound", "Ztk3Actor__Disableragdollanddieanim"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Audio__Playsound3D", 44);
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
        m_pWorld->Function("Item__Getlhanditem", [this](ScriptCall* c) { c->m_lWordResult = m_rHand; });
        m_pWorld->Function("Item__Sliplefthanditem", [this](ScriptCall*) { m_rHand = 0; });
        std::vector<uint8_t> lc;
        for (int i = 0; i < 19; ++i)
            Put(lc, i == 5 ? Ref("Bride") : i == 3 ? Ref("Groom") : 0u);
        m_pControl = On("Control", "m09_m09_levelcontrol", lc);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Ref("Control"));
        M09::CivilianStatics().savedLevelControl = 0;
        SLibraryRecords& l = M09::Library();
        Stub(l.m_Basefunc.m_WalkToWaypoint, &NoteWalk);
        Stub(*l.m_Human.m_apFunctions[BfWalkToWaypointAndUseObject::kIndex], &NoteUse);
        Stub(l.m_Human.m_TurnToFaceObject, &NoteTurn);
        Stub(*l.m_Human.m_apFunctions[HmCopyActorToReference::kIndex], &NoteAlign);
        Stub(*l.m_Human.m_apFunctions[HmPickUpItemWithLeftHand::kIndex], &NotePickUp);
        Stub(*l.m_Human.m_apFunctions[105], &NotePlace);
        Stub(l.m_Basefunc.m_PlayInterpolatedAnimationAtObjectAndWaitForEnd, &NoteAtObject);
    }
    // The notes from `from` on, with the sends and the bag's move of the trace among them, in order.
    std::vector<std::string> Notes(size_t from) const
    {
        return std::vector<std::string>(g_Notes.m_Lines.begin() + static_cast<long>(from), g_Notes.m_Lines.end());
    }
    ZScriptC* NewWaiter(const std::string& name = "Waiter")
    {
        std::vector<uint8_t> b = Zeroes(&M09::g_Civilian.m_Class);
        for (const char* r : {"Container", "Bag", "BagSpot", "AfterSpot"})
            Put(b, Ref(r));
        return On(name, "m09_m09_garbagewaiter", b);
    }
    ZScriptC* NewDrunk()
    {
        std::vector<uint8_t> b = Zeroes(&M09::g_Civilian.m_Class);
        for (const char* r : {"SickSpot", "ThrowUpSpot", "Bed", "Mouth"})
            Put(b, Ref(r));
        Put(b, 321);
        return On("Drunk", "m09_m09_passedout", b);
    }
    M09::SGarbagewaiterVars* Gw(ZScriptC* s) { return reinterpret_cast<M09::SGarbagewaiterVars*>(Root(s)->m_pInstanceVars); }
    // Runs `s` until the notes hold `line` after `from` (at most `frames` frames); the index of
    // its first note there, or -1.
    long RunToNote(ZScriptC* s, const std::string& line, size_t from, int frames = 100)
    {
        for (int i = 0; i < frames; ++i) {
            const std::vector<std::string> notes = Notes(from);
            const auto at = std::find(notes.begin(), notes.end(), line);
            if (at != notes.end())
                return static_cast<long>(from) + (at - notes.begin());
            Run(s, 1, 0.1f);
        }
        return -1;
    }
    // A slot of the instance's table run at once, as a handler runs it.
    template <class L>
    void CallNow(ZScriptC* s, _FUNCTIONCONTROLLER* fn)
    {
        KvHandlerArgs<L> call(KvFunctionOf<L>{fn});
        Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags | _ScriptState::kHandler);
        call.Call(Root(s));
        Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags & ~_ScriptState::kHandler);
    }

    ZScriptC* m_pControl = nullptr;
    uint32_t m_rHand = 0;
};

// One round, from the bag to the container and back to the bag: its steps, the container's
// commands and the bag put back at its spot.
TEST_F(M09Guests, TheWaitersRoundTakesItsStepsInOrder)
{
    ZScriptC* s = NewWaiter();
    const std::string bag = R(Ref("Bag")), box = R(Ref("Container"));
    const long first = RunToNote(s, "walk " + bag + " 0", 0);
    ASSERT_GE(first, 0);
    const size_t from = static_cast<size_t>(first), trace = m_pWorld->m_Trace.size();
    ASSERT_GE(RunToNote(s, "walk " + bag + " 0", from + 1), 0);
    const std::vector<std::string> want = {"walk " + bag + " 0",     "turn " + bag + " 0",   "pickup " + bag,
                                           "walk " + box + " 0",     "turn " + box + " 0",
                                           "place " + bag + " " + box + " 1", "walk " + bag + " 0"};
    EXPECT_EQ(Notes(from), want);
    const long open = FirstTraced("send SendCommand 2146 to " + box, trace);
    const long move = FirstTraced("Scene__Setobjectpositionv3(" + bag, trace);
    const long close = FirstTraced("send SendCommand 2147 to " + box, trace);
    EXPECT_TRUE(open >= 0 && open < move && move < close) << open << " " << move << " " << close;
    EXPECT_EQ(Traced("Scene__Getobjectposition(" + R(Ref("BagSpot")), trace).size(), 1u);
    EXPECT_EQ(Traced("Zactor__Setstopdistance(" + Gs(s) + ", -50)", trace).size(), 1u);
}

// The bell while he walks to the bag: he still picks it up and throws it, then goes to his spot;
// a second bell changes nothing; the wedding's end sends him back to the bag.
TEST_F(M09Guests, TheBellDuringTheWalkToTheBagStillHasItThrown)
{
    ZScriptC* s = NewWaiter();
    const std::string bag = R(Ref("Bag")), box = R(Ref("Container")), spot = R(Ref("AfterSpot"));
    const long first = RunToNote(s, "walk " + bag + " 0", 0);
    ASSERT_GE(first, 0);
    const size_t from = static_cast<size_t>(first);
    s->Command(kScriptMsg_m09_weddingbell, nullptr);
    EXPECT_TRUE(Gw(s)->m_bWeddingWalkPending);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, M09::GwState(M09::kGw_WalkAfterWeddingState));
    EXPECT_EQ(Current(s), M09::GwState(M09::kGw_PickUpGarbageState));  // no change of state now
    ASSERT_GE(RunToNote(s, "use " + spot + " 0", from), 0);
    const std::vector<std::string> want = {"walk " + bag + " 0", "turn " + bag + " 0",  "pickup " + bag,
                                           "walk " + box + " 0", "turn " + box + " 0",
                                           "place " + bag + " " + box + " 1", "use " + spot + " 0"};
    EXPECT_EQ(Notes(from), want);
    EXPECT_EQ(Current(s), M09::GwState(M09::kGw_WalkAfterWeddingState));
    // A second bell: the civilian's flag already set, nothing changes.
    Gw(s)->m_bWeddingWalkPending = 0;
    s->Command(kScriptMsg_m09_weddingbell, nullptr);
    EXPECT_FALSE(Gw(s)->m_bWeddingWalkPending);
    const size_t over = g_Notes.m_Lines.size();
    s->Command(kScriptMsg_m09_weddingover, nullptr);
    ASSERT_GE(RunToNote(s, "walk " + bag + " 0", over, 20), 0);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, M09::GwState(M09::kGw_PickUpGarbageState));
}

// Frightened while carrying: the bag falls from his hand; the next idle fetches it again.
TEST_F(M09Guests, FrightenedWhileCarryingHeDropsTheBagAndFetchesItNext)
{
    ZScriptC* s = NewWaiter();
    const std::string bag = R(Ref("Bag")), box = R(Ref("Container"));
    ASSERT_GE(RunToNote(s, "walk " + box + " 0", 0), 0);
    ASSERT_EQ(m_rHand, Ref("Bag"));
    const size_t trace = m_pWorld->m_Trace.size(), from = g_Notes.m_Lines.size();
    PcVars(Root(s))->m_StoredPerception.m_lLevel = 3;
    ChangeTo(s, CvState(kCv_IdleState));
    Run(s, 1, 0.1f);
    EXPECT_EQ(Traced("Item__Sliplefthanditem(" + Gs(s), trace).size(), 1u);
    EXPECT_LT(FirstTraced("Item__Sliplefthanditem(" + Gs(s), trace),
              FirstTraced(Gs(s) + " enter M09_M09_Garbagewaiter_PickUpGarbageState", trace));
    ASSERT_GE(RunToNote(s, "pickup " + bag, from, 20), 0);
    const std::vector<std::string> want = {"walk " + bag + " 0", "turn " + bag + " 0", "pickup " + bag};
    const std::vector<std::string> notes = Notes(from);
    ASSERT_GE(notes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(notes.begin(), notes.begin() + 3), want);
}

// One visit to the sick state: three bursts per cycle with the Part's waits (0.2 + 0.7 s, then
// 2.3 s), two cycles, then the walk to his bed and the unconscious state; when it ends he is sick
// where he stands.
TEST_F(M09Guests, TheDrunksSickVisitKeepsItsWaitsAndHisComingToStartsWhereHeStands)
{
    ZScriptC* s = NewDrunk();
    const std::string mouth = "send SendCommand 2152 to " + R(Ref("Mouth"));
    EXPECT_EQ(Root(s)->m_ppFunctions[HmOnFleeStarted::kIndex], &M09::g_Passedout.m_OnFleeStarted);
    // The first burst came with his start.
    std::vector<float> bursts(Traced(mouth).size(), m_fNow);
    for (int i = 0; i < 200 && Current(s) != M09::PoState(M09::kPo_LieDownState); ++i) {
        const size_t from = m_pWorld->m_Trace.size();
        Run(s, 1, 0.05f);
        for (size_t n = 0; n < Traced(mouth, from).size(); ++n)
            bursts.push_back(m_fNow);
    }
    ASSERT_EQ(bursts.size(), 6u);
    for (int cycle = 0; cycle < 2; ++cycle) {
        EXPECT_NEAR(bursts[3 * cycle + 1] - bursts[3 * cycle], 0.9f, 0.051f);
        EXPECT_NEAR(bursts[3 * cycle + 2] - bursts[3 * cycle + 1], 2.3f, 0.051f);
    }
    EXPECT_EQ(Traced("Audio__Playsound3D(321, " + Gs(s)).size(), 2u);
    EXPECT_EQ(Traced("Ztk3Actor__Addmouthemitter(" + Gs(s)).size(), 1u);
    EXPECT_EQ(Traced("Audio__Stopsound(44)").size(), 1u);
    for (int i = 0; i < 40 && Current(s) != M09::Library().m_Basefunc.m_apPlaces[kBfPlaceUnconscious]; ++i)
        Run(s, 1, 0.1f);
    const std::vector<std::string> want = {"walk " + R(Ref("SickSpot")) + " 0", "walk " + R(Ref("Bed")) + " 0", "align " + R(Ref("Bed")) + " 0",
                                           "play " + std::to_string(M09::Library().m_Human.m_Statics.savedAnim_UpperBody_Yawn) + " at " + R(Ref("Bed")),
                                           "play " + std::to_string(reinterpret_cast<M09::SPassedoutVars*>(Root(s)->m_pInstanceVars)->m_iSleepSitDownAnim) + " at " + R(Ref("Bed"))};
    EXPECT_EQ(Notes(0), want);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, M09::PoState(M09::kPo_SnoringState));
    EXPECT_EQ(PcVars(Root(s))->m_lMinInterestLevel, 5u);
    // He comes to: going idle is the sick state, without the walk to his spot.
    const size_t awake = g_Notes.m_Lines.size(), trace = m_pWorld->m_Trace.size();
    ChangeTo(s, CvState(kCv_IdleState));
    Run(s, 5, 0.1f);
    EXPECT_EQ(Current(s), M09::PoState(M09::kPo_SnoringState));
    EXPECT_TRUE(Notes(awake).empty());
    EXPECT_EQ(Traced(mouth, trace).size(), 1u);
}

// His body without the sick animation: nothing plays, so nothing ends; each cycle still ends
// after its bursts and he lies down after the second.
TEST_F(M09Guests, WithoutHisSickAnimationTheCyclesStillEndAndHeLiesDown)
{
    m_pWorld->Word("Zlink__Getanim", 0);
    ZScriptC* s = NewDrunk();
    for (int i = 0; i < 200 && Current(s) != M09::PoState(M09::kPo_LieDownState); ++i)
        Run(s, 1, 0.05f);
    EXPECT_EQ(Current(s), M09::PoState(M09::kPo_LieDownState));
    EXPECT_EQ(Traced("send SendCommand 2152 to " + R(Ref("Mouth"))).size(), 6u);
}

TEST_F(M09Guests, TheDrunksFlightSetsHisFleeModeAndItsEndSetsItBack)
{
    ZScriptC* s = NewDrunk();
    auto* v = reinterpret_cast<M09::SPassedoutVars*>(Root(s)->m_pInstanceVars);
    EXPECT_EQ(v->m_iFleeMode, 2);
    for (auto [slot, want] : {std::pair{HmOnFleeStarted::kIndex, 0}, std::pair{HmOnFleeEnded::kIndex, 2}}) {
        CallNow<SHmAnyArgs>(s, Root(s)->m_ppFunctions[slot]);
        EXPECT_EQ(v->m_iFleeMode, want);
    }
}

}  // namespace
