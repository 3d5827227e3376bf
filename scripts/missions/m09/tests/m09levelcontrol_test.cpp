// The M09 module: its class list in the level's order with every class still to come in its least
// form, its own messages' ids, and its level control: the ceremony from the three arrivals in
// every order through its seven speeches, the ceremony action over its six bits, the clothes, the
// zones, the exits and the timeout; and the wedding bell: its ring, its cancel, the fireworks,
// the end of the wedding and the abort.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m09/tests/m09bench.h"
#include "tests/support/missionmodule.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A participant's call of the abort in the level controller's script (the bride, groom and priest
// call the wedding off so), its record in the module's section as theirs will be.
struct SInControlLocals {
    uint32_t m_hControl;
};
float CallAbortInControl(_ScriptState* ctx)
{
    KVN_BEGIN(SInControlLocals, 256);
    KVN_ALIEN_CALL(self->m_Locals.m_hControl, &M09::g_Levelcontrol.m_AbortWeddingViaBell);
    KVN_RETURN();
    KVN_END();
}
KVN_SCRIPT_DATA(M09) _FUNCTIONCONTROLLER g_CallInControl = {&CallAbortInControl, KvFrameSize<SInControlLocals>(), 0, 0,
                                                           nullptr};

class M09Module : public kvntest::M09Bench {
protected:
    void SetUp() override
    {
        M09Bench::SetUp();
        if (HasFatalFailure())
            return;
        const M09::SLevelcontrolRecords& lc = M09::g_Levelcontrol;
        m_pWorld->NameState(&lc.m_WaitForWeddingTimeout, "WaitForWeddingTimeoutState");
        m_pWorld->NameState(&lc.m_WeddingCeremony, "WeddingCeremonyState");
        m_pWorld->NameState(&lc.m_WeddingByTesker, "WeddingByTeskerState");
        m_pWorld->NameState(&lc.m_BlackWidowKilled, "BlackWidowKilledState");
        const M09::SWeddingbellRecords& wb = M09::g_Weddingbell;
        m_pWorld->NameState(&wb.m_Idle, "BellIdleState");
        m_pWorld->NameState(&wb.m_WeddingBellActive, "WeddingBellActiveState");
        m_pWorld->NameState(&wb.m_Fireworks, "FireworksState");
        m_pWorld->NameState(&wb.m_EndWedding, "EndWeddingState");
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Completeobjectivenotickoffmark", "Silevelcontrol__Uncompleteobjective",
                                "Silevelcontrol__Missioncompleted", "Silevelcontrol__Missionfailed",
                                "Tk3Gui__Displaypipinfo", "Zlist__Sendeventtolist"})
            m_pWorld->Word(row, 0);
        m_pWorld->Function("Silevelcontrol__Getcurrentteskersuit", [this](ScriptCall* c) { c->m_lWordResult = m_rSuit; });
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
    }
    // The wedding bell on its geom, its guest list 700.
    ZScriptC* NewBell()
    {
        std::vector<uint8_t> b;
        Put(b, kGuests);
        return On("Bell" + m_Suffix, "m09_m09_weddingbellscript", b);
    }
    // The level control with its nineteen refs (the bell's script made first, when asked).
    ZScriptC* NewControl()
    {
        const char* names[19] = {"Exit1", "Exit2", "Spare", "Groom", "Second", "Bride", "Priest", "Zone", "Action",
                                 "Bell", "PriestSuit", "Ring", "KissEnd", "BoatKey", "OwnSuit", "Cut", "", "", "Toilet"};
        std::vector<uint8_t> b;
        for (int i = 0; i < 19; ++i) {
            m_aRefs[i] = i == 16 ? kSecondList : i == 17 ? kSuitList : Ref(names[i] + m_Suffix);
            Put(b, m_aRefs[i]);
        }
        ZScriptC* control = On("Control" + m_Suffix, "m09_m09_levelcontrol", b);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Ref("Control" + m_Suffix));
        return control;
    }
    M09::SLevelcontrolVars* Lc(ZScriptC* s) { return M09::LcVars(Root(s)); }
    uint32_t R(int property) const { return m_aRefs[property - 1]; }
    std::string S(int property) const { return std::to_string(R(property)); }
    void Arrive(ZScriptC* control, int who)
    {
        static const unsigned short ids[3] = {kScriptMsg_m09_blackwiddowarrived, kScriptMsg_m09_crapganggroomarrived,
                                              kScriptMsg_m09_priestarrived};
        control->Command(ids[who], nullptr);
    }
    // Each speech answered with m09_speechdone a frame later, `frames` frames.
    void Speak(ZScriptC* control, int frames)
    {
        size_t seen = m_pWorld->m_Trace.size();
        for (int i = 0; i < frames; ++i) {
            Run(control, 1, 0.1f);
            const auto spoken = From("send SendCommand 2683", seen);
            seen = m_pWorld->m_Trace.size();
            if (!spoken.empty())
                control->Command(kScriptMsg_m09_speechdone, nullptr);
        }
    }
    std::vector<std::string> Speakers(size_t from)
    {
        std::vector<std::string> out;
        for (const std::string& line : From("send SendCommand 2683 to ", from))
            out.push_back(line.substr(std::string("send SendCommand 2683 to ").size()));
        return out;
    }
    void Item(ZScriptC* control, uint32_t item, bool putDown)
    {
        uint64_t w[2] = {item, putDown ? 1u : 0u};
        control->Command(kScriptMsg_itemwatch, w);
    }

    static constexpr uint32_t kGuests = 700, kSecondList = 701, kSuitList = 702;
    uint32_t m_aRefs[19] = {};
    std::string m_Suffix;  // a fresh set of geoms for each bell and control a test makes again
    uint32_t m_rSuit = 0;
};

TEST_F(M09Module, ItsClassListHoldsTheFiftyClassesInTheLevelsOrder)
{
    NewBell();
    const uint64_t* list = M09::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Baseboid", "Alllevels_Alligator", "Alllevels_Dog", "Alllevels_Useable_Useable_Lookaround",
        "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss", "Alllevels_Useable_Useable_Playanim",
        "Alllevels_Useable_Useable_Playubanim", "Alllevels_Useable_Useable_Sitdown",
        "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Radiocontroller", "M09_M09_Weddingbellscript",
        "M09_M09_Levelcontrol", "M09_M09_Civilian", "M09_M09_Guard", "M09_M09_Guardwatchdoor", "M09_M09_Guardhangar",
        "M09_M09_Guardstairs", "M09_M09_Guardteahouse", "M09_M09_Guardweddingbell", "M09_M09_Guardfusebox",
        "M09_M09_Guardfuseboxtellable", "M09_M09_Crapganggroom", "M09_M09_Priestredneck", "M09_M09_Blackwiddow",
        "M09_M09_Weddinggangboss", "M09_M09_Piershooter", "M09_M09_Postweddingshooter", "M09_M09_Drinkwaiter",
        "M09_M09_Garbagewaiter", "M09_M09_Squaredancer", "M09_M09_Barfighter", "M09_M09_Passedout",
        "M09_M09_Loungingguest", "M09_M09_Dog", "M09_M09_Kissingcouple", "M09_M09_Giftcouple",
        "M09_M09_Useable_Ambientsmoking", "M09_M09_Useable_Smoking_Lean", "M09_M09_Useable_Smoking_Widdow",
        "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc", "Alllevels_Vehicles_Car",
        "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M09::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM09, M09::Library(), list, M09::kClasses));
    // Found by their dotted names.
    for (const char* name : {"m09_m09_levelcontrol", "m09_m09_weddingbellscript", "m09_m09_crapganggroom",
                             "m09_m09_blackwiddow", "m09_m09_civilian", "m09_m09_useable_smoking_widdow",
                             "alllevels_radiocontroller"})
        EXPECT_NE(ZScriptC::FindScript(name), nullptr) << name;
}

// Each least form: its base, its property list the base's with its own codes after it, its own
// part after the base's, and the groom's and bride's members the bell reads past their parts.
TEST_F(M09Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M09::Library();
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag), I = MissionProp(kMpInt);
    const _SCRIPTCREATOR* guest = &M09::g_Civilian.m_Class;
    const _SCRIPTCREATOR* guard = &M09::g_Guard.m_Class;
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    const std::vector<SWant> table = {
        {M09::kM09Guardwatchdoor, guard, {R, R, R, R, R}},
        {M09::kM09Guardhangar, guard, {R}},
        {M09::kM09Guardstairs, guard, {R, F, R}},
        {M09::kM09Guardteahouse, &M09::g_aLeastForms[M09::kM09Guardwatchdoor].m_Class, {R, R, R, R, R, R, R}},
        {M09::kM09Guardweddingbell, guard, {R, R, R, R}},
        {M09::kM09Guardfusebox, guard, {R, R}},
        {M09::kM09Guardfuseboxtellable, &M09::g_aLeastForms[M09::kM09Guardfusebox].m_Class, {}},
        {M09::kM09Crapganggroom, guest, {R, R, R, R, R, R, R, R}},
        {M09::kM09Priestredneck, guest, std::vector<uint16_t>(16, R)},
        {M09::kM09Blackwiddow, guest, {R, R, R, R, R, R, R}},
        {M09::kM09Weddinggangboss, guest, std::vector<uint16_t>(8, R)},
        {M09::kM09Piershooter, guest, {I, R, R, R, R, R, R, I}},
        {M09::kM09Postweddingshooter, guest, {R}},
        {M09::kM09Drinkwaiter, guest, std::vector<uint16_t>(12, R)},
        {M09::kM09Squaredancer, guest, {R, R, R, R}},
        {M09::kM09Barfighter, guest, {R, R, I, R, R}},
        {M09::kM09Loungingguest, guest, {I, R, R, R, R, R, R}},
        {M09::kM09Kissingcouple, guest, {R, R, R}},
        {M09::kM09Giftcouple, guest, {R}}};
    ASSERT_EQ(table.size(), static_cast<size_t>(M09::kM09LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M09::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    EXPECT_EQ(M09::g_aLeastForms[M09::kM09Crapganggroom].m_lOwnAt, sizeof(M09::SGuestVars));
    EXPECT_GE(M09::g_aLeastForms[M09::kM09Crapganggroom].m_Class.m_lInstanceSize, sizeof(M09::SCrapganggroomVars));
    EXPECT_GE(M09::g_aLeastForms[M09::kM09Blackwiddow].m_Class.m_lInstanceSize, sizeof(M09::SBlackwiddowVars));
    // The guest's own three refs after the armed civilian's list.
    std::vector<uint16_t> guestProps;
    for (const uint16_t* e = l.m_Armed.m_Class.m_pProperties; (*e & 7u) != kMpEnd; ++e)
        guestProps.push_back(*e);
    guestProps.push_back(MissionProp(kMpRef, 3));
    guestProps.push_back(kMpEnd);
    EXPECT_EQ(std::vector<uint16_t>(guest->m_pProperties, guest->m_pProperties + guestProps.size()), guestProps);
}

TEST_F(M09Module, ItsOwnMessagesKeepTheirIds)
{
    const char* const first[] = {"m09_exittkboat", "m09_exitpriestboat", "m09_displayboatkeyhint",
                                 "m09_allobjectivescomplete", "m09_weddingbell", "m09_weddingbegin",
                                 "m09_weddingover", "m09_stoplookat", "m09_playteskeraspriestanim",
                                 "m09_teskercandance", "m09_teskercannotdance", "m09_teskerwantstodance",
                                 "m09_teskerdancenow", "m09_stopdancing"};
    for (int i = 0; i < 14; ++i)
        EXPECT_STREQ(Uniques[2272 + i - kScriptMsgFirst], first[i]) << 2272 + i;
    const char* const second[] = {
        "m09_waitforme", "m09_nevermind", "m09_drinkoffer", "m09_yesplease", "m09_takethedrink", "m09_nothanks",
        "m09_comegetemptyglass", "m09_heretopickupemptyglass", "m09_hereisemptyglass", "m09_fireworksbegin",
        "m09_fireworksend", "m09_youshouldtakeapiss", "m09_friendguardfounddeaddog", "m09_staybythewindow",
        "m09_crapganggroomarrived", "m09_blackwiddowarrived", "m09_priestarrived", "m09_weddingbeginbytk",
        "m09_continuewalking", "m09_ceremonyspeech", "m09_speechdone", "m09_ringthebell", "m09_chatblackwiddow",
        "m09_chatcouple", "m09_groomdead", "m09_abortwedding", "m09_stopwatchingtv", "m09_getreadytodance",
        "m09_readytodance", "m09_begindance", "m09_waitfortktoleave", "m09_tkleave", "m09_gofight",
        "m09_startwatchfight", "m09_stopwatchfight", "m09_waspushed", "m09_dogbarking", "evm09kissready",
        "evm09kissnotready", "evm09kissgo", "evm09kissinterrupt", "evm09kisssync"};
    for (int i = 0; i < 42; ++i)
        EXPECT_STREQ(Uniques[2664 + i - kScriptMsgFirst], second[i]) << 2664 + i;
    EXPECT_EQ(kScriptMsg_m09_ceremonyspeech, 2683);
    EXPECT_EQ(kScriptMsg_m09_chatcouple, 2687);
    EXPECT_EQ(kScriptMsg_m09_abortwedding, 2689);
}

TEST_F(M09Module, TheControlStartsWithItsTargetsHiddenExitsAndTheBridesObjective)
{
    ZScriptC* bell = NewBell();
    ZScriptC* control = NewControl();
    ASSERT_EQ(Current(control), &M09::g_Levelcontrol.m_WaitForWeddingTimeout);
    const M09::SLevelcontrolVars* v = Lc(control);
    EXPECT_EQ(v->m_iFlags, M09::kLcOwnSuit);
    EXPECT_EQ(v->m_iCeremonyStep, 0);
    EXPECT_EQ(v->m_rTesker, m_rTesker);
    EXPECT_NE(v->m_pWeddingBellScript, 0u);
    EXPECT_EQ(ScriptSF::GetAlienScriptState(v->m_pWeddingBellScript)->m_rGeom, Root(bell)->m_rGeom);
    EXPECT_EQ(From("Silevelcontrol__Settargetnum"),
              (std::vector<std::string>{"Silevelcontrol__Settargetnum(" + S(4) + ", 1)",
                                        "Silevelcontrol__Settargetnum(" + S(5) + ", 2)"}));
    EXPECT_EQ(From("Silevelcontrol__Completeobjectivenotickoffmark"),
              std::vector<std::string>{"Silevelcontrol__Completeobjectivenotickoffmark(3)"});
    EXPECT_EQ(From("send SendCommand 2128 to " + S(1)).size(), 1u);
    EXPECT_EQ(From("send SendCommand 2128 to " + S(2)).size(), 1u);
    EXPECT_EQ(M09::g_Levelcontrol.m_Class.m_ppStates[M09::kLcPlaceWeddingCeremony], &M09::g_Levelcontrol.m_WeddingCeremony);
    EXPECT_EQ(M09::g_Levelcontrol.m_Class.m_ppStates[M09::kLcPlaceBlackWidowKilled],
              &M09::g_Levelcontrol.m_BlackWidowKilled);
    EXPECT_EQ(M09::g_Levelcontrol.m_Root.m_lFunctionCount, 4u);
}

// The three arrivals in all six orders, each repeated: one ceremony, its three weddingbegins at
// its start, its seven speeches to priest, bride, priest, bride, priest, groom, priest, the kiss
// info, activate to the end geom and weddingover to the bell's guests; the bell ends the
// fireworks 10 s later.
TEST_F(M09Module, TheArrivalsInEveryOrderGiveOneCeremonyOfSevenSpeeches)
{
    std::array<int, 3> order = {0, 1, 2};
    int orders = 0;
    do {
        SCOPED_TRACE(orders);
        m_Suffix = std::to_string(orders);
        ZScriptC* bell = NewBell();
        ZScriptC* control = NewControl();
        const size_t from = m_pWorld->m_Trace.size();
        for (size_t i = 0; i < 3; ++i) {
            Arrive(control, order[i]);
            Arrive(control, order[i]);
            if (i < 2) {
                Run(control, 2, 0.1f);
                EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WaitForWeddingTimeout);
            }
        }
        Run(control, 1, 0.1f);
        ASSERT_EQ(Current(control), &M09::g_Levelcontrol.m_WeddingCeremony);
        EXPECT_TRUE(Lc(control)->m_iFlags & M09::kLcWeddingBegun);
        EXPECT_EQ(From("send SendCommand 2277", from),
                  (std::vector<std::string>{"send SendCommand 2277 to " + S(7), "send SendCommand 2277 to " + S(4),
                                            "send SendCommand 2277 to " + S(6)}));
        Speak(control, 40);
        EXPECT_EQ(Speakers(from), (std::vector<std::string>{S(7), S(6), S(7), S(6), S(7), S(4), S(7)}));
        EXPECT_EQ(From("send SendCommand 2277", from).size(), 3u);
        EXPECT_EQ(Lc(control)->m_iCeremonyStep, 8);
        EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WaitForWeddingTimeout);
        EXPECT_EQ(From("send SendCommand 2152 to " + S(13), from).size(), 1u);
        EXPECT_EQ(From("Tk3Gui__Displaypipinfo(\"/M09/Info/KissingCouple\")", from).size(), 1u);
        EXPECT_EQ(From("Zlist__Sendeventtolist(700, event 2278)", from).size(), 1u);
        Run(bell, 1, 0.1f);
        EXPECT_EQ(Current(bell), &M09::g_Weddingbell.m_EndWedding);
        for (int i = 0; i < 105; ++i)
            Step({bell, control}, 0.1f);
        EXPECT_EQ(From("Zlist__Sendeventtolist(700, event 2674)", from).size(), 1u);
        EXPECT_EQ(Current(bell), &M09::g_Weddingbell.m_Idle);
        // A late arrival or speech starts nothing again.
        Arrive(control, 0);
        control->Command(kScriptMsg_m09_speechdone, nullptr);
        Run(control, 3, 0.1f);
        EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WaitForWeddingTimeout);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);
}

// The action over the six bits: shown only with the first five set and the wedding not begun.
TEST_F(M09Module, TheCeremonyActionShowsOnlyWithExactlyTheFirstFiveBits)
{
    const uint16_t bits[6] = {M09::kLcBrideArrived, M09::kLcGroomArrived, M09::kLcHoldsCeremonyItem,
                              M09::kLcInCeremonyZone, M09::kLcWatchedSuit, M09::kLcWeddingBegun};
    int shown = 0;
    for (int mask = 0; mask < 64; ++mask) {
        uint16_t flags = M09::kLcOwnSuit | M09::kLcSecondTargetDead;
        for (int b = 0; b < 6; ++b)
            if (mask & (1 << b))
                flags |= bits[b];
        shown += M09::LcCeremonyActionShown(flags) ? 1 : 0;
        EXPECT_EQ(M09::LcCeremonyActionShown(flags), mask == 31) << mask;
    }
    EXPECT_EQ(shown, 1);
    // Through the messages: the zone, the item and the arrivals check again; the clothes do not.
    NewBell();
    ZScriptC* control = NewControl();
    const std::string action = S(9);
    auto last = [&](size_t from) {
        const auto shows = From("send SendCommand 2127 to " + action, from);
        const auto hides = From("send SendCommand 2128 to " + action, from);
        return std::make_pair(shows.size(), hides.size());
    };
    m_rSuit = R(11);
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_teskerchangeclothes, nullptr);
    EXPECT_EQ(Lc(control)->m_iFlags & (M09::kLcWatchedSuit | M09::kLcOwnSuit), M09::kLcWatchedSuit);
    EXPECT_EQ(last(from), std::make_pair(size_t{0}, size_t{0}));  // the clothes re-check nothing
    SendRef(control, kScriptMsg_checkinsideenter, R(8));
    Item(control, R(12), false);
    Arrive(control, 0);
    EXPECT_EQ(last(from), std::make_pair(size_t{0}, size_t{3}));
    Arrive(control, 1);
    EXPECT_EQ(last(from), std::make_pair(size_t{1}, size_t{3}));
    from = m_pWorld->m_Trace.size();
    Item(control, R(12), true);  // put down
    EXPECT_EQ(last(from), std::make_pair(size_t{0}, size_t{1}));
    Item(control, R(12), false);
    EXPECT_EQ(last(from), std::make_pair(size_t{1}, size_t{1}));
    // Leaving the zone hides, and so does leaving it again when nothing was shown.
    SendRef(control, kScriptMsg_checkinsideleave, R(8));
    SendRef(control, kScriptMsg_checkinsideleave, R(8));
    EXPECT_EQ(last(from), std::make_pair(size_t{1}, size_t{3}));
    EXPECT_FALSE(Lc(control)->m_iFlags & M09::kLcInCeremonyZone);
    // Another zone is the other bit only.
    SendRef(control, kScriptMsg_checkinsideenter, Ref("Garden"));
    EXPECT_TRUE(Lc(control)->m_iFlags & M09::kLcInOtherZone);
    SendRef(control, kScriptMsg_checkinsideleave, Ref("Garden"));
    EXPECT_FALSE(Lc(control)->m_iFlags & M09::kLcInOtherZone);
    // A clothes change that would hide it leaves the action as it was.
    SendRef(control, kScriptMsg_checkinsideenter, R(8));
    from = m_pWorld->m_Trace.size();
    m_rSuit = R(15);
    control->Command(kScriptMsg_teskerchangeclothes, nullptr);
    EXPECT_EQ(last(from), std::make_pair(size_t{0}, size_t{0}));
    EXPECT_EQ(Lc(control)->m_iFlags & (M09::kLcWatchedSuit | M09::kLcOwnSuit), M09::kLcOwnSuit);
}

TEST_F(M09Module, TheSuitBitsFollowTheSuitAndItsLists)
{
    NewBell();
    ZScriptC* control = NewControl();
    m_Lists[kSecondList] = {901, 902};
    m_Lists[kSuitList] = {902, 903};
    struct SCase {
        uint32_t m_rSuit;
        uint16_t m_iWant;
    };
    const SCase cases[] = {{R(15), M09::kLcOwnSuit},
                           {R(11), M09::kLcWatchedSuit},
                           {901, M09::kLcSuitInSecondList},
                           {902, M09::kLcSuitInSecondList | M09::kLcSuitInSuitList},
                           {903, M09::kLcSuitInSuitList},
                           {904, 0}};
    const uint16_t all = M09::kLcOwnSuit | M09::kLcWatchedSuit | M09::kLcSuitInSecondList | M09::kLcSuitInSuitList;
    for (const SCase& c : cases) {
        m_rSuit = c.m_rSuit;
        control->Command(kScriptMsg_teskerchangeclothes, nullptr);
        EXPECT_EQ(Lc(control)->m_iFlags & all, c.m_iWant) << c.m_rSuit;
    }
}

// The exit actions at the second death in either order (a death repeated shows them again);
// the boat key's pick-up and put-down run the check again; the boats' exits.
TEST_F(M09Module, TheExitsOpenAtTheSecondDeathAndTheBoatsEndTheMission)
{
    for (bool firstFirst : {true, false}) {
        m_Suffix = firstFirst ? "a" : "b";
        NewBell();
        ZScriptC* control = NewControl();
        size_t from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, firstFirst ? R(4) : R(5));
        EXPECT_TRUE(From("send SendCommand 2127", from).empty());
        SendRef(control, kScriptMsg_characterkilled, firstFirst ? R(5) : R(4));
        EXPECT_EQ(From("send SendCommand 2127", from),
                  (std::vector<std::string>{"send SendCommand 2127 to " + S(1), "send SendCommand 2127 to " + S(2)}));
        EXPECT_EQ(From("Silevelcontrol__Completeobjective(", from),
                  (firstFirst ? std::vector<std::string>{"Silevelcontrol__Completeobjective(1)",
                                                         "Silevelcontrol__Completeobjective(2)"}
                              : std::vector<std::string>{"Silevelcontrol__Completeobjective(2)",
                                                         "Silevelcontrol__Completeobjective(1)"}));
        from = m_pWorld->m_Trace.size();
        Item(control, R(14), false);
        EXPECT_TRUE(Lc(control)->m_iFlags & M09::kLcHoldsBoatKey);
        Item(control, R(14), true);
        EXPECT_FALSE(Lc(control)->m_iFlags & M09::kLcHoldsBoatKey);
        EXPECT_EQ(From("send SendCommand 2127", from).size(), 4u);
    }
    // Before the deaths the key checks and shows nothing.
    m_Suffix = "c";
    NewBell();
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    Item(control, R(14), false);
    EXPECT_TRUE(From("send SendCommand 2127", from).empty());
    // The priest's boat without the key: the hint to its own geom; with it, the mission ends.
    Item(control, R(14), true);
    control->Command(kScriptMsg_m09_exitpriestboat, nullptr);
    EXPECT_EQ(From("send SendCommand 2274 to " + G(control), from).size(), 1u);
    EXPECT_TRUE(From("Silevelcontrol__Missioncompleted", from).empty());
    Item(control, R(14), false);
    control->Command(kScriptMsg_m09_exitpriestboat, nullptr);
    EXPECT_EQ(From("Silevelcontrol__Completeobjective(4)", from).size(), 1u);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
    // The player's own boat, without the key.
    Item(control, R(14), true);
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m09_exittkboat, nullptr);
    EXPECT_EQ(From("Silevelcontrol__Completeobjective(4)", from).size(), 1u);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
    EXPECT_TRUE(From("send SendCommand 2274", from).empty());
}

// The bride's death from any state fails the mission after 2 s, and nothing is taken then.
TEST_F(M09Module, TheBridesDeathFailsTheMissionAndSilencesTheControl)
{
    NewBell();
    ZScriptC* control = NewControl();
    for (int who : {0, 1, 2})
        Arrive(control, who);
    Run(control, 2, 0.1f);
    ASSERT_EQ(Current(control), &M09::g_Levelcontrol.m_WeddingCeremony);
    const size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_characterkilled, R(6));
    Run(control, 1, 0.1f);
    ASSERT_EQ(Current(control), &M09::g_Levelcontrol.m_BlackWidowKilled);
    EXPECT_EQ(From("Silevelcontrol__Uncompleteobjective(3)", from).size(), 1u);
    Run(control, 15, 0.1f);
    EXPECT_TRUE(From("Silevelcontrol__Missionfailed", from).empty());
    Run(control, 10, 0.1f);
    EXPECT_EQ(From("Silevelcontrol__Missionfailed(\"M09/MissionFailed/BlackWiddowDied\")", from).size(), 1u);
    const uint16_t flags = Lc(control)->m_iFlags;
    SendRef(control, kScriptMsg_characterkilled, R(4));
    control->Command(kScriptMsg_m09_exittkboat, nullptr);
    control->Command(kScriptMsg_m09_speechdone, nullptr);
    EXPECT_EQ(Lc(control)->m_iFlags, flags);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 0u);
    EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_BlackWidowKilled);
}

// The 360-s mark: checked every 10 s, set past 360 s, also after a wedding by the player.
TEST_F(M09Module, TheTimeoutBitIsSetPastSixMinutesAlsoAfterAWedding)
{
    ZScriptC* bell = NewBell();
    ZScriptC* control = NewControl();
    // The wedding by the player: both told, the cut sequence started with the control's geom.
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_activate, nullptr);
    Run(control, 2, 0.1f);
    ASSERT_EQ(Current(control), &M09::g_Levelcontrol.m_WeddingByTesker);
    EXPECT_EQ(From("send SendCommand 2681", from),
              (std::vector<std::string>{"send SendCommand 2681 to " + S(4), "send SendCommand 2681 to " + S(6)}));
    EXPECT_EQ(From("send SendCommand 2080 to " + S(16), from).size(), 1u);
    EXPECT_TRUE(Lc(control)->m_iFlags & M09::kLcWeddingBegun);
    Run(control, 20, 0.1f);
    EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WeddingByTesker);
    control->Command(kScriptMsg_cutend, nullptr);
    Run(control, 2, 0.1f);
    EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WaitForWeddingTimeout);
    EXPECT_FALSE(Lc(control)->m_iFlags & M09::kLcCutEnded);
    EXPECT_EQ(From("Zlist__Sendeventtolist(700, event 2278)", from).size(), 1u);
    Run(bell, 1, 0.1f);
    EXPECT_EQ(Current(bell), &M09::g_Weddingbell.m_EndWedding);
    // The arrivals no longer start a ceremony.
    for (int who : {0, 1, 2})
        Arrive(control, who);
    Run(control, 2, 0.1f);
    EXPECT_EQ(Current(control), &M09::g_Levelcontrol.m_WaitForWeddingTimeout);
    // 360 s from the start (the start time truncated), checked every 10 s.
    const float start = static_cast<float>(Lc(control)->m_iStartTime);
    while (m_fNow < start + 355.0f)
        Step({bell, control}, 1.0f);
    EXPECT_FALSE(Lc(control)->m_iFlags & M09::kLcTimeoutPassed);
    while (m_fNow < start + 375.0f)
        Step({bell, control}, 1.0f);
    EXPECT_TRUE(Lc(control)->m_iFlags & M09::kLcTimeoutPassed);
    EXPECT_EQ(control->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
}

// A start time no 32-bit second count holds (the mission-message fuzz target's answer) is held
// at the end of the range instead of overflowing; the mark then never passes.
TEST_F(M09Module, AStartTimeOutOfRangeIsHeldAtItsEnd)
{
    NewBell();
    m_pWorld->Float("Engine__Gettime", 3.2e30f);
    ZScriptC* control = NewControl();
    EXPECT_EQ(Lc(control)->m_iStartTime, INT32_MAX);
    m_pWorld->Float("Engine__Gettime", -3.2e30f);
    m_Suffix = "n";
    NewBell();
    ZScriptC* second = NewControl();
    EXPECT_EQ(Lc(second)->m_iStartTime, INT32_MIN);
    Run(second, 120, 0.1f);
    EXPECT_FALSE(Lc(second)->m_iFlags & M09::kLcTimeoutPassed);
}

// ---------------------------------------------------------------------------------------------
// The wedding bell.

class M09Bell : public M09Module {
protected:
    // The bell, the control, and the groom's and bride's least forms on the control's refs.
    void Make()
    {
        m_pBell = NewBell();
        m_pControl = NewControl();
        m_pGroom = On("Groom" + m_Suffix, "m09_m09_crapganggroom", Zeroes(&M09::g_aLeastForms[M09::kM09Crapganggroom].m_Class));
        m_pBride = On("Bride" + m_Suffix, "m09_m09_blackwiddow", Zeroes(&M09::g_aLeastForms[M09::kM09Blackwiddow].m_Class));
    }
    void Frames(int n, float step = 0.1f)
    {
        for (int i = 0; i < n; ++i)
            Step({m_pBell, m_pControl}, step);
    }
    M09::SCrapganggroomVars* Groom() { return reinterpret_cast<M09::SCrapganggroomVars*>(Root(m_pGroom)->m_pInstanceVars); }
    M09::SBlackwiddowVars* Bride() { return reinterpret_cast<M09::SBlackwiddowVars*>(Root(m_pBride)->m_pInstanceVars); }
    size_t Told(unsigned short id, size_t from)
    {
        return From("Zlist__Sendeventtolist(700, event " + std::to_string(id) + ")", from).size();
    }
    // The abort run in the controller's script from the groom's thread, as the participants will
    // run it: queued there as a handler queues a call, the groom woken for it.
    void AbortFromGroom()
    {
        const SInControlLocals abort{
            ScriptSF::FindScriptStateByRef(Root(m_pControl)->m_rGeom, "m09.m09_levelcontrol")};
        QueueCall(m_pGroom, &g_CallInControl, abort);
    }
    ZScriptC *m_pBell = nullptr, *m_pControl = nullptr, *m_pGroom = nullptr, *m_pBride = nullptr;
};

TEST_F(M09Bell, ItRingsOnceTenSecondsAfterActivateAndThenHidesItsAction)
{
    Make();
    const std::string bell = G(m_pBell);
    size_t from = m_pWorld->m_Trace.size();
    m_pBell->Command(kScriptMsg_activate, nullptr);
    Frames(1);
    ASSERT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_WeddingBellActive);
    EXPECT_EQ(From("send SendCommand 2128 to " + bell, from).size(), 1u);
    Frames(95);
    EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), 0u);
    Frames(10);
    EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), 1u);
    EXPECT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_Idle);
    EXPECT_EQ(M09::WbVars(Root(m_pBell))->m_lRung, 1u);
    // After the ring: nothing, and the action stays hidden.
    from = m_pWorld->m_Trace.size();
    m_pBell->Command(kScriptMsg_activate, nullptr);
    m_pBell->Command(kScriptMsg_deactivate, nullptr);
    Frames(120);
    EXPECT_TRUE(From("send SendCommand 212", from).empty());
    EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), 0u);
    EXPECT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_Idle);
}

TEST_F(M09Bell, DeactivateWithinTheTenSecondsShowsTheActionAndRearms)
{
    Make();
    const std::string bell = G(m_pBell);
    size_t from = m_pWorld->m_Trace.size();
    m_pBell->Command(kScriptMsg_activate, nullptr);
    Frames(50);
    m_pBell->Command(kScriptMsg_deactivate, nullptr);
    Frames(1);
    EXPECT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_Idle);
    EXPECT_EQ(From("send SendCommand 2127 to " + bell, from).size(), 1u);
    Frames(100);
    EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), 0u);
    EXPECT_EQ(M09::WbVars(Root(m_pBell))->m_lRung, 0u);
    // Deactivate while idle does nothing; activate rings again.
    m_pBell->Command(kScriptMsg_deactivate, nullptr);
    EXPECT_EQ(From("send SendCommand 2127 to " + bell, from).size(), 1u);
    m_pBell->Command(kScriptMsg_activate, nullptr);
    Frames(110);
    EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), 1u);
}

// The two silencing flags: either keeps the guests from hearing the ring, which still counts.
TEST_F(M09Bell, TheGroomsPublicDeathOrTheBridesFoundBodySilenceTheRing)
{
    for (int which : {0, 1, 2}) {
        SCOPED_TRACE(which);
        m_Suffix = std::to_string(which);
        Make();
        Groom()->m_bDeathPublic = which == 0 ? 1 : 0;
        Bride()->m_bBodyFound = which == 1 ? 1 : 0;
        const size_t from = m_pWorld->m_Trace.size();
        m_pBell->Command(kScriptMsg_activate, nullptr);
        Frames(110);
        EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), which == 2 ? 1u : 0u);
        EXPECT_EQ(M09::WbVars(Root(m_pBell))->m_lRung, 1u);
    }
}

// Without the bride's script the ring ends the bell's script (as the controller's absence does).
TEST_F(M09Bell, AMissingBrideScriptEndsTheBell)
{
    m_pBell = NewBell();
    m_pControl = NewControl();
    const size_t from = m_pWorld->m_Trace.size();
    m_pBell->Command(kScriptMsg_activate, nullptr);
    Frames(110);
    EXPECT_EQ(Told(kScriptMsg_m09_weddingbell, from), 0u);
    // The bell's script has ended: an activate now is taken by no one.
    m_apScripts.erase(std::remove(m_apScripts.begin(), m_apScripts.end(), m_pBell), m_apScripts.end());
    m_Boids.erase(std::remove(m_Boids.begin(), m_Boids.end(), m_pBell), m_Boids.end());
}

// The fireworks: 2673, 30 s, 2674; a second weddingover meanwhile restarts nothing; an abort in
// the middle goes idle without 2674 and tells the guests 2689.
TEST_F(M09Bell, TheFireworksRunOnceAndAnAbortCutsThemShort)
{
    Make();
    size_t from = m_pWorld->m_Trace.size();
    m_pBell->Command(kScriptMsg_m09_weddingover, nullptr);
    Frames(100);
    m_pBell->Command(kScriptMsg_m09_weddingover, nullptr);
    Frames(150);
    EXPECT_EQ(Told(kScriptMsg_m09_fireworksbegin, from), 1u);
    EXPECT_EQ(Told(kScriptMsg_m09_fireworksend, from), 0u);
    Frames(60);
    EXPECT_EQ(Told(kScriptMsg_m09_fireworksend, from), 1u);
    EXPECT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_Idle);
    // Again, aborted through the control's function as the participants run it.
    from = m_pWorld->m_Trace.size();
    m_pBell->Command(kScriptMsg_m09_weddingover, nullptr);
    Frames(50);
    ASSERT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_Fireworks);
    AbortFromGroom();
    Frames(2);
    EXPECT_EQ(Told(kScriptMsg_m09_abortwedding, from), 1u);
    EXPECT_EQ(Current(m_pBell), &M09::g_Weddingbell.m_Idle);
    Frames(400);
    EXPECT_EQ(Told(kScriptMsg_m09_fireworksend, from), 0u);
}

// Saved at the ceremony's fourth speech: the load brings back the step and the state, and the
// ceremony goes on from there, the fifth speech to the priest after the bride's answer. The
// script-save fuzz target's seed of its M09 road (first byte 27).
TEST_F(M09Bell, ASaveAtTheFourthSpeechLoadsTheStepAndTheCeremonyGoesOn)
{
    Make();
    for (int who : {0, 1, 2})
        Arrive(m_pControl, who);
    for (int i = 0; i < 40 && Lc(m_pControl)->m_iCeremonyStep < 4; ++i) {
        const size_t seen = m_pWorld->m_Trace.size();
        Frames(1);
        if (!From("send SendCommand 2683", seen).empty() && Lc(m_pControl)->m_iCeremonyStep < 4)
            m_pControl->Command(kScriptMsg_m09_speechdone, nullptr);
    }
    Frames(2);
    ASSERT_EQ(Lc(m_pControl)->m_iCeremonyStep, 4);
    ASSERT_EQ(Current(m_pControl), &M09::g_Levelcontrol.m_WeddingCeremony);
    const uint16_t flags = Lc(m_pControl)->m_iFlags;
    // The road's other four classes beside them, as they start.
    std::vector<ZScriptC*> all = {m_pControl, m_pBell, m_pGroom, m_pBride};
    for (const _SCRIPTCREATOR* c : {&M09::g_Guard.m_Class, &M09::g_Garbagewaiter.m_Class, &M09::g_Passedout.m_Class,
                                    &M09::g_Dog.m_Class}) {
        std::string lower = c->m_pName;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        all.push_back(On(lower, lower.c_str(), Zeroes(c)));
    }
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m09_ceremonystep4", '\x1b', saved);
    // The game goes on past the step; then the load.
    m_pControl->Command(kScriptMsg_m09_speechdone, nullptr);
    Frames(3);
    ASSERT_EQ(Lc(m_pControl)->m_iCeremonyStep, 5);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(Lc(m_pControl)->m_iCeremonyStep, 4);
    EXPECT_EQ(Lc(m_pControl)->m_iFlags, flags);
    EXPECT_EQ(Current(m_pControl), &M09::g_Levelcontrol.m_WeddingCeremony);
    EXPECT_EQ(kvntest::ScriptSaveBytes(all), saved);
    const size_t from = m_pWorld->m_Trace.size();
    m_pControl->Command(kScriptMsg_m09_speechdone, nullptr);
    Frames(3);
    EXPECT_EQ(Speakers(from), std::vector<std::string>{S(7)});
    EXPECT_EQ(Lc(m_pControl)->m_iCeremonyStep, 5);
}

}  // namespace
