// A person's start on the KVLIB module: the start values, the flag bits root enter keeps, the
// engage distance over many draws, animation sets that lack a path, a refused first change,
// and the hand attachment's owner rules.
#include "scripts/library/human/tests/humantestsupport.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using kvntest::HumanBench;

class HumanStart : public HumanBench {
protected:
    // The trace's calls of a row since the last clear.
    int Calls(const std::string& row) const
    {
        int n = 0;
        for (const std::string& l : m_pWorld->m_Trace)
            n += l.rfind(row + "(", 0) == 0 ? 1 : 0;
        return n;
    }
    // Root enter again on a started person, run to its end from a handler's context.
    void RootEnterAgain(ZScriptC* s)
    {
        KvNoLocals none;
        BfCallNow(Root(s), &Hm().m_RootEnter, none);
    }
};

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(HumanStart, TheStartSetsItsValuesAndSettlesAtTheHomePlace)
{
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        auto* pos = reinterpret_cast<float*>(c->m_aWords[1]);
        auto* dir = reinterpret_cast<float*>(c->m_aWords[2]);
        pos[0] = 10.0f, pos[1] = 20.0f, pos[2] = 30.0f;
        dir[0] = 0.0f, dir[1] = 1.0f, dir[2] = 0.0f;
    });
    m_pWorld->Float("Engine__Random", 0.25f);
    ZScriptC* s = NewHuman("Person", "alllevels_human", -7);
    SHumanVars* v = HVars(s);
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    // The home place runs with the class's table grown by the fight's four functions.
    EXPECT_EQ(Root(s)->m_ppFunctions, Module().m_pLibrary->m_HumanFightTable.m_apFunctions);
    EXPECT_EQ(v->m_iTemperament, -7);
    EXPECT_EQ(v->m_cCarSeat, -1);
    EXPECT_EQ(v->m_nRadioChannel, -1);
    EXPECT_EQ(v->m_iNoAnimation, -1);
    EXPECT_EQ(v->m_fLastLightSwitchReactionTime, -99.0f);
    EXPECT_EQ(v->m_fEngageDistance, 1850.0f);
    EXPECT_EQ(v->m_fAimDelayBase, 1.0f);
    EXPECT_EQ(v->m_fAimDelayProfile, 3.0f);
    EXPECT_EQ(v->m_fAimDelayWeapon, 1.0f);
    EXPECT_EQ(v->m_afHomePosition[2], 30.0f);
    EXPECT_EQ(v->m_afHomeDirection[1], 1.0f);
    EXPECT_EQ(v->m_nPickUpAnim, static_cast<int16_t>(AnimId("/PickPut/Left")));
    EXPECT_EQ(v->m_nChampagnePutDownAnim, static_cast<int16_t>(AnimId("/PickPut/Put_Down_120_Left_Champagne")));
    EXPECT_EQ(v->m_hDropItemAnim, AnimId("/PickPut/UB_DropItem_Left"));
    // The default sitting animations come from the class statics RegisterAnimations filled.
    EXPECT_EQ(v->m_nGetUpAnim, static_cast<int16_t>(AnimId("/Sit/GetUpFront")));
    EXPECT_EQ(v->m_nGetUpFastAnim, static_cast<int16_t>(AnimId("/Sit/GetUpFrontFast")));
    EXPECT_EQ(v->m_nSitDownAnim, static_cast<int16_t>(AnimId("/Sit/SitDownFront")));
    EXPECT_EQ(v->m_nSittingIdleAnim, static_cast<int16_t>(AnimId("/Sit/SitRelaxed")));
    EXPECT_EQ(v->m_nSittingUbIdleAnim, -1);
    EXPECT_EQ(v->m_nStandUpLeadInAnim, 0);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(v->m_anCarSeatEnterAnimations[seat] | v->m_anCarSeatExitAnimations[seat], 0);
    EXPECT_TRUE(Has(m_pWorld->m_Trace, "Zactor__Setmoveset(" + G(s) + ", " +
                                           std::to_string(PcVars(Root(s))->m_lMoveSet) + ", 1)"));
    EXPECT_EQ(Hm().m_Statics.savedStatic94 + Hm().m_Statics.savedStatic95 * 10 + Hm().m_Statics.savedStatic96 * 100 +
                  Hm().m_Statics.savedStatic97 * 1000,
              8421);
}

TEST_F(HumanStart, RootEnterSetsClearsAndKeepsTheFlagBits)
{
    ZScriptC* s = NewHuman();
    for (uint32_t before : {0xFFFFFFFFu, 0u, 0x01B01430u}) {
        Flags(s) = before;
        RootEnterAgain(s);
        EXPECT_EQ(Flags(s), (before & ~kHmStartClear) | kHmStartSet) << before;
    }
    // The kept ones, by name.
    Flags(s) = 0xFFFFFFFFu;
    RootEnterAgain(s);
    for (int bit : {4, 5, 10, 12, 21, 23, 24})
        EXPECT_TRUE(Flags(s) & (1u << bit)) << bit;
    for (int bit : {0, 1, 2, 3, 6, 7, 8, 9, 11, 14, 15, 16, 17, 19, 20, 28})
        EXPECT_FALSE(Flags(s) & (1u << bit)) << bit;
    Flags(s) = 0;
    RootEnterAgain(s);
    for (int bit : {4, 5, 10, 12, 21, 23, 24})
        EXPECT_FALSE(Flags(s) & (1u << bit)) << bit;
    EXPECT_EQ(Flags(s), kHmStartSet);
}

TEST_F(HumanStart, TheEngageDistanceLiesInItsRangeOverAThousandDraws)
{
    ZScriptC* s = NewHuman();
    float draw = 0.0f;
    m_pWorld->Function("Engine__Random", [&](ScriptCall* c) { c->m_fFloatResult = draw; });
    float lowest = 1e9f, highest = 0.0f;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        std::mt19937 rng(seed);
        draw = std::generate_canonical<float, 24>(rng);
        RootEnterAgain(s);
        const float d = HVars(s)->m_fEngageDistance;
        ASSERT_GE(d, 1700.0f) << seed;
        ASSERT_LT(d, 2300.0f) << seed;
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    EXPECT_LT(lowest, 1720.0f);
    EXPECT_GT(highest, 2280.0f);
    // The ends of the draw's range: the largest draw below 1 rounds up to 2300 in single
    // precision, and is held below it.
    for (float edge : {0.0f, std::nextafter(1.0f, 0.0f)}) {
        draw = edge;
        RootEnterAgain(s);
        EXPECT_GE(HVars(s)->m_fEngageDistance, 1700.0f);
        EXPECT_LT(HVars(s)->m_fEngageDistance, 2300.0f);
    }
}

TEST_F(HumanStart, ASetWithoutAPathGivesZeroAndTheNextCharacterTriesAgain)
{
    m_Missing = {"/PickPut/UB_DropItem_Left", "/Sit/GetUpFront"};
    ZScriptC* first = NewHuman("First");
    EXPECT_EQ(HVars(first)->m_hDropItemAnim, 0u);
    EXPECT_EQ(HVars(first)->m_nGetUpAnim, 0);
    EXPECT_EQ(Hm().m_Statics.savedAnim_Sit_GetUpFront, 0);
    EXPECT_EQ(m_Lookups["/Sit/GetUpFront"], 1);
    m_Missing.clear();
    ZScriptC* second = NewHuman("Second");
    EXPECT_EQ(HVars(second)->m_hDropItemAnim, AnimId("/PickPut/UB_DropItem_Left"));
    EXPECT_EQ(HVars(second)->m_nGetUpAnim, static_cast<int16_t>(AnimId("/Sit/GetUpFront")));
    EXPECT_EQ(m_Lookups["/Sit/GetUpFront"], 2);
    EXPECT_EQ(HVars(first)->m_nGetUpAnim, 0);  // the first keeps what it took
}

// A change already pending when the root run asks for its own: the root's request is refused,
// the thread ends its root run, and the pending change decides the state.
// A change already asked for (the thread busy with it) when the root run asks for the first
// state: the request is refused and the root run ends the script (-2) at once, without running
// root enter again (falling off its end would start the root run anew). The same for the test
// subclass's own root.
TEST_F(HumanStart, ARefusedFirstChangeEndsTheThread)
{
    for (const char* cls : {"alllevels_human", "kvlib_testguard"}) {
        ZScriptC* s = NewHuman("Person", cls, 0, false);
        // Root enter's last step: the start's own transition is over and another change has been
        // asked for (the thread busy, not changing), so the root run's request is refused.
        m_pWorld->Function("Zactor__Setmoveset", [s](ScriptCall* c) {
            Root(s)->m_nFlags = static_cast<uint16_t>((Root(s)->m_nFlags & ~_ScriptState::kChanging) | _ScriptState::kBusy);
            c->m_lWordResult = 0;
        });
        ZScheduledEvent* thread = s->m_pScheduled;
        for (int n = 0; n < 20 && s->m_pInfo; ++n)
            s->SchedUpdate();
        EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated) << cls;
        EXPECT_EQ(s->m_pInfo, nullptr) << cls;
        EXPECT_EQ(Calls("Zactor__Setmoveset"), 1) << cls << ": root enter ran again";
        m_pWorld->Word("Zactor__Setmoveset", 0);
        m_pWorld->m_Trace.clear();
    }
}

// A handler's change during the start is the one in force: the first state is not entered.
TEST_F(HumanStart, AChangeFromAHandlerDuringTheStartIsTheOneInForce)
{
    ZScriptC* s = NewHuman("Person", "alllevels_human", 0, false);
    s->SchedUpdate();  // into root enter
    s->Command(kScriptMsg_sitdown, nullptr);
    for (int i = 0; i < 10; ++i)
        s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_SitDownState));
    // An undisturbed start ends in the home-place state.
    ZScriptC* other = NewHuman("Other");
    for (int i = 0; i < 3; ++i)
        other->SchedUpdate();
    EXPECT_EQ(Root(other)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
}

TEST_F(HumanStart, AHandTakesAnUnownedVisibleItemOrItsOwnAndNothingElse)
{
    ZScriptC* s = NewHuman();
    const uint32_t self = Root(s)->m_rGeom;
    constexpr uint32_t kItem = 500, kOther = 77;
    struct SCase {
        uint32_t m_rOwner;
        uint32_t m_bHidden;
        uint32_t m_bSetOwner;
        uint32_t m_lResult;
        bool m_bSetOwnerAsked;
        bool m_bAttachAsked;
    };
    const SCase cases[] = {
        {0, 0, 1, 1, true, true},        // unowned and in sight: becomes the actor's
        {0, 0, 0, 0, true, false},       // the owner could not be set
        {0, 1, 1, 0, false, false},      // hidden, without owner
        {kOther, 0, 1, 0, false, false}, // someone else's
        {kOther, 1, 1, 0, false, false},
        {self, 1, 1, 1, false, true},    // the actor's own, hidden or not
        {self, 0, 1, 1, false, true},
    };
    m_pWorld->Word("Item__Attachlhand", 1);
    for (const SCase& c : cases) {
        m_pWorld->Word("Item__Getowner", c.m_rOwner);
        m_pWorld->Word("Item__Isitemhidden", c.m_bHidden);
        m_pWorld->Word("Item__Setowner", c.m_bSetOwner);
        m_pWorld->m_Trace.clear();
        SHmItemArgs a{self, kItem, 99};
        BfCallNow(Root(s), Hm().m_apFunctions[HmAttachItemToLeftHand::kIndex], a);
        EXPECT_EQ(a.m_lResult, c.m_lResult) << c.m_rOwner << " " << c.m_bHidden << " " << c.m_bSetOwner;
        EXPECT_EQ(Calls("Item__Setowner"), c.m_bSetOwnerAsked ? 1 : 0);
        EXPECT_EQ(Calls("Item__Attachlhand"), c.m_bAttachAsked ? 1 : 0);
        EXPECT_EQ(Calls("Item__Attachrhand"), 0);
    }
    // The busy flag is up while the owner is asked and the hand attached, and down after the
    // return, in every outcome.
    for (uint32_t owner : {self, kOther}) {
        uint16_t seen = 0;
        m_pWorld->Function("Item__Getowner", [&seen, s, owner](ScriptCall* c) {
            seen = Root(s)->m_nFlags & kBfBusyFlag;
            c->m_lWordResult = owner;
        });
        m_pWorld->Function("Item__Attachlhand", [&seen, s](ScriptCall* c) {
            seen &= Root(s)->m_nFlags & kBfBusyFlag;
            c->m_lWordResult = 1;
        });
        SHmItemArgs a{self, kItem, 0};
        BfCallNow(Root(s), Hm().m_apFunctions[HmAttachItemToLeftHand::kIndex], a);
        EXPECT_EQ(seen, kBfBusyFlag) << owner;
        EXPECT_EQ(Root(s)->m_nFlags & kBfBusyFlag, 0) << owner;
        EXPECT_EQ(a.m_lResult, owner == self ? 1u : 0u);
    }
    // The right-hand twin attaches with the right hand.
    m_pWorld->Word("Item__Getowner", self);
    m_pWorld->Word("Item__Attachrhand", 1);
    m_pWorld->m_Trace.clear();
    SHmItemArgs a{self, kItem, 0};
    BfCallNow(Root(s), &Hm().m_AttachItemToRightHand, a);
    EXPECT_EQ(a.m_lResult, 1u);
    EXPECT_EQ(Calls("Item__Attachrhand"), 1);
}

TEST_F(HumanStart, AnAnimationNotAllowedIsNotPlayed)
{
    ZScriptC* s = NewHuman();
    m_pWorld->Word("Ztk3Actor__Canplayanimpf", 0);
    m_pWorld->m_Trace.clear();
    SHmAnimIfArgs a{32769, 44, 9};
    BfCallNow(Root(s), &Hm().m_PlayAnimationIfAllowed, a);
    EXPECT_EQ(a.m_lResult, 0u);
    EXPECT_EQ(Natives(), (std::vector<std::string>{"Ztk3Actor__Canplayanimpf(" + G(s) + ", 44, 32769) -> 0"}));
    m_pWorld->Word("Ztk3Actor__Actorbeingpushed", 1);
    SHmResultArgs pushed{0};
    BfCallNow(Root(s), Hm().m_apFunctions[HmIsActorBeingPushed::kIndex], pushed);
    EXPECT_EQ(pushed.m_lResult, 1u);
}

}  // namespace
