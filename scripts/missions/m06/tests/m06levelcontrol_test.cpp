// The M06 module: its class list in the level's order with every class still to come in its least
// form, its own messages' ids, and its level control: the targets and objectives in every order
// of the kills, the exit, the delivery and the briefcase, the teasing gaps over 1,000 seeds, the
// failure every 2 s and the answers the other classes call.
#include "scripts/missions/m06/m06characters.h"

#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class M06Module : public kvntest::MissionBench {
protected:
    M06Module() : MissionBench("M06.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M06::g_Levelcontrol.m_TeaseTargets, "TeaseTargetsState");
        m_pWorld->NameState(&M06::g_Levelcontrol.m_MissionFailed, "MissionFailedState");
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Missioncompleted", "Silevelcontrol__Missionfailed"})
            m_pWorld->Word(row, 0);
        m_pWorld->Function("Engine__Randomrange", [this](ScriptCall* c) {
            const int low = static_cast<int>(c->m_aWords[0]), high = static_cast<int>(c->m_aWords[1]);
            m_Ranges.push_back({low, high});
            std::mt19937 seeded(static_cast<uint32_t>(m_Ranges.size()));
            const int drawn = std::uniform_int_distribution<int>(low, high - 1)(seeded);
            m_Draws.push_back(drawn);
            c->m_lWordResult = static_cast<uint64_t>(static_cast<int64_t>(drawn));
        });
    }
    ZScriptC* NewControl()
    {
        m_rT2 = Ref("Raymond");
        m_rT3 = Ref("Angelina");
        m_rT1 = Ref("Leader");
        m_rPolitician = Ref("Politician");
        m_rListener = Ref("Listener");
        m_rExit = Ref("Exit");
        std::vector<uint8_t> b;
        for (uint32_t r : {m_rT2, m_rT3, m_rT1, m_rPolitician, m_rListener, m_rExit, 501u, 502u})
            Put(b, r);
        return NewScript("Control", "m06_m06_levelcontrol", b);
    }
    static std::vector<uint8_t> PropsOf(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
    const M06::SLevelcontrolVars* Vars(ZScriptC* s) const
    {
        return reinterpret_cast<const M06::SLevelcontrolVars*>(Root(s)->m_pInstanceVars);
    }
    std::vector<std::string> Objectives(size_t from) const { return From("Silevelcontrol__Completeobjective", from); }
    static std::string Objective(int n) { return "Silevelcontrol__Completeobjective(" + std::to_string(n) + ")"; }
    std::string Sent(unsigned id, uint32_t to) const
    {
        return "send SendCommand " + std::to_string(id) + " to " + std::to_string(to);
    }

    struct SRange {
        int m_iLow, m_iHigh;
    };
    std::vector<SRange> m_Ranges;
    std::vector<int> m_Draws;
    uint32_t m_rT1 = 0, m_rT2 = 0, m_rT3 = 0, m_rPolitician = 0, m_rListener = 0, m_rExit = 0;
};

TEST_F(M06Module, ItsClassListHoldsTheFiftyFiveClassesInTheLevelsOrder)
{
    const uint64_t* list = M06::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Useable_Useable_Consumeobject", "Alllevels_Useable_Useable_Barguest",
        "Alllevels_Useable_Useable_Liedown", "Alllevels_Useable_Useable_Lookaround", "Alllevels_Useable_Useable_Object",
        "Alllevels_Useable_Useable_Piss", "Alllevels_Useable_Useable_Playubanim", "Alllevels_Useable_Useable_Sitdown",
        "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Kissingcouple", "Alllevels_Armedbartender",
        "Alllevels_Radiocontroller", "M06_M06_Levelcontrol", "M06_M06_Deliveryguy", "M06_M06_Politician",
        "M06_M06_Raymond", "M06_M06_Bookshopclerk", "M06_M06_Bathing", "M06_M06_Waitertrash",
        "M06_M06_Policemanbookshop", "M06_M06_Assassinleader", "M06_M06_Angelina", "M06_M06_Chef",
        "M06_M06_Drunkmale", "M06_M06_Costumeguard", "M06_M06_Costumeguarddoor", "M06_M06_Tvguy",
        "M06_M06_Armedwalkie", "M06_M06_Policemanpartydoor", "M06_M06_Socializingtourist", "M06_M06_Pissqueue",
        "M06_M06_Puker", "M06_M06_Costumeguardoffice", "M06_M06_Deliveryguyfriend", "M06_M06_Pianobackyardguy",
        "M06_M06_Kissingcoupleblues", "M06_M06_Policemansleeping", "M06_M06_Civilianusepoint",
        "M06_M06_Costumeguardhotel", "M06_M06_Hotelroomgirldance", "M06_M06_Hotelroom2Boyfriend",
        "M06_M06_Hotelroom2Girlfriend", "M06_M06_Socializingtouristlistscript", "M06_M06_Policeman",
        "M06_M06_Secretservice", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc",
        "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M06::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM06, M06::Library(), list, M06::kClasses));
}

// Each least form: its base, its property list the base's with its own codes after it, its own
// part after the base's, its root from its base; the statics' first values.
TEST_F(M06Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M06::Library();
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag), I = MissionProp(kMpInt);
    auto refs = [](uint16_t n) { return MissionProp(kMpRef, n); };
    const _SCRIPTCREATOR* civilian = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* guard = &l.m_Guard.m_Class;
    const _SCRIPTCREATOR* walkie = &M06::g_Armedwalkie.m_Class;
    const _SCRIPTCREATOR* police = &M06::g_aLeastForms[M06::kM06Policeman].m_Class;
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    const std::vector<SWant> table = {
        {M06::kM06Politician, civilian, {refs(8)}},
        {M06::kM06Raymond, walkie, {refs(23)}},
        {M06::kM06Bookshopclerk, civilian, {refs(13)}},
        {M06::kM06Bathing, civilian, {}},
        {M06::kM06Waitertrash, civilian, {refs(4)}},
        {M06::kM06Policemanbookshop, police, {}},
        {M06::kM06Angelina, walkie, {refs(3)}},
        {M06::kM06Chef, civilian, {F, F, refs(3)}},
        {M06::kM06Drunkmale, civilian, {}},
        {M06::kM06Tvguy, civilian, {refs(2)}},
        {M06::kM06Policemanpartydoor, police, {}},
        {M06::kM06Socializingtourist, civilian, {refs(3)}},
        {M06::kM06Pissqueue, civilian, {}},
        {M06::kM06Puker, civilian, {refs(3)}},
        {M06::kM06Pianobackyardguy, civilian, {refs(4)}},
        {M06::kM06Kissingcoupleblues, &l.m_Kissingcouple.m_Class, {I, I, R, R, F}},
        {M06::kM06Policemansleeping, civilian, {R}},
        {M06::kM06Civilianusepoint, civilian, {R}},
        {M06::kM06Hotelroomgirldance, civilian, {refs(2)}},
        {M06::kM06Hotelroom2Boyfriend, civilian, {refs(6)}},
        {M06::kM06Hotelroom2Girlfriend, civilian, {refs(7)}},
        {M06::kM06Socializingtouristlistscript, nullptr, {}},
        {M06::kM06Policeman, guard, {}}};
    ASSERT_EQ(table.size(), static_cast<size_t>(M06::kM06LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M06::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    EXPECT_EQ(M06::SocializingtouristStatics().savedTouristCount, 0);
    EXPECT_EQ(M06::SocializingtouristStatics().savedHasActiveTourist, 0);
    EXPECT_EQ(M06::SocializingtouristStatics().savedActiveTouristIndex, 99);
    // The tourists' statics are saved in their order, 60 refs and then the bytes.
    const auto* rows = static_cast<const SPcStaticRow*>(M06::g_aLeastForms[M06::kM06Socializingtourist].m_Class.m_pStatics);
    std::vector<uint32_t> sizes;
    for (; rows && (rows->m_lWord & 0xFFu) != 5; ++rows)
        sizes.push_back(rows->m_lWord >> 8);
    EXPECT_EQ(sizes, (std::vector<uint32_t>{240, 1, 1, 1, 1, 33, 161, 3, 3, 63, 1, 1}));
    // A least form over the walkie carrier reads its own values after the carrier's and waits.
    std::vector<uint8_t> props = PropsOf(&M06::g_aLeastForms[M06::kM06Angelina].m_Class);
    ASSERT_GE(props.size(), 12u);
    const uint32_t suit = Ref("RaymondSuit");
    std::memcpy(props.data() + props.size() - 8, &suit, 4);
    ZScriptC* angelina = NewScript("Angelina", "m06_m06_angelina", props);
    uint32_t read = 0;
    std::memcpy(&read, Root(angelina)->m_pInstanceVars + M06::g_aLeastForms[M06::kM06Angelina].m_lOwnAt + 4, 4);
    EXPECT_EQ(read, suit);
    EXPECT_EQ(angelina->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
}

// The kit's table of the level control's properties (tests/fixtures/missionprops.py) is its list.
TEST_F(M06Module, TheKitsPropertyTableIsTheLevelControlsList)
{
    kvntest::ExpectKitPropertyTables({{"M06_M06_Levelcontrol", &M06::g_Levelcontrol.m_Class}});
}

// The money delivery's classes: each on its base with its own refs after the base's, in the kit's
// table, and the property bytes the mission-message fuzz target gives them.
TEST_F(M06Module, TheMoneyDeliveryClassesReadTheirRefsAfterTheirBases)
{
    const M06::SCostumeguardRecords& cg = M06::g_Costumeguards;
    struct SWant {
        const char* m_pName;
        const _SCRIPTCREATOR* m_pClass;
        const _SCRIPTCREATOR* m_pBase;
        size_t m_nOwnRefs, m_nBytes;
    };
    SLibraryRecords& l = M06::Library();
    const std::vector<SWant> table = {
        {"M06_M06_Assassinleader", &M06::g_Assassinleader.m_Class, &M06::g_Armedwalkie.m_Class, 7, 72},
        {"M06_M06_Deliveryguy", &M06::g_Deliveryguy.m_Class, &l.m_Civilian.m_Class, 10, 59},
        {"M06_M06_Deliveryguyfriend", &M06::g_Deliveryguyfriend.m_Class, &l.m_Civilian.m_Class, 2, 27},
        {"M06_M06_Costumeguard", &cg.m_Base.m_Class, &l.m_Guard.m_Class, 2, 45},
        {"M06_M06_Costumeguarddoor", &cg.m_Door.m_Class, &cg.m_Base.m_Class, 1, 49},
        {"M06_M06_Costumeguardhotel", &cg.m_Hotel.m_Class, &cg.m_Base.m_Class, 1, 49},
        {"M06_M06_Costumeguardoffice", &cg.m_Office.m_Class, &cg.m_Base.m_Class, 4, 61}};
    std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> kit;
    for (const SWant& w : table) {
        SCOPED_TRACE(w.m_pName);
        EXPECT_STREQ(w.m_pClass->m_pName, w.m_pName);
        EXPECT_EQ(w.m_pClass->m_pBase, w.m_pBase);
        std::vector<int> want = kvntest::MissionPropertyKinds(w.m_pBase);
        want.insert(want.end(), w.m_nOwnRefs, kMpRef);
        EXPECT_EQ(kvntest::MissionPropertyKinds(w.m_pClass), want);
        EXPECT_EQ(PropsOf(w.m_pClass).size(), w.m_nBytes);
        EXPECT_GE(w.m_pClass->m_lInstanceSize, w.m_pBase->m_lInstanceSize + 4 * w.m_nOwnRefs);
        EXPECT_EQ(w.m_pClass->m_pRootState->m_nClassLevel, w.m_pBase->m_pRootState->m_nClassLevel + 1);
        kit.push_back({w.m_pName, w.m_pClass});
    }
    kvntest::ExpectKitPropertyTables(kit);
}

TEST_F(M06Module, ItsOwnMessagesKeepTheirIds)
{
    const std::vector<std::pair<const char*, int>> pairs = {
        {"m06_sendactivaterecursive", 2258}, {"m06_briefcasepickedup", 2259}, {"m06_playwalkiespeech", 2260},
        {"m06_walkiespeechref", 2261}, {"m06_walkiepickedup", 2262}, {"m06_startfloats", 2263},
        {"m06_stopfloats", 2264}, {"m06_raymondpos", 2265}, {"m06_assassininmeeting", 2266}, {"m06_exit", 2627},
        {"m06_tease", 2628}, {"m06_deliversuitcaseready", 2629}, {"m06_moneydelivered", 2630},
        {"evm06tellmeyourlocation", 2631}, {"m06_politicianat", 2632}, {"m06_hotelinsideenter", 2633},
        {"m06_die", 2634}, {"m06_raymondat", 2635}, {"m06_bookshopclerk_gethelp", 2636},
        {"m06_bookshopclerk_teskerisgone", 2637}, {"putdownsuitcase", 2638},
        {"telldeliveryguytoputdownsuitcase", 2639}, {"evm06donedancingwithyou", 2640},
        {"evm06donedancingwithotherguest", 2641}, {"evm06cometomefordancing", 2642},
        {"evm06imhereletsdance", 2643}, {"evm06gotoparty", 2644}, {"evm06attacktesker", 2645},
        {"evm06yellfornewbeer", 2646}, {"evm06iamboyfriendhearmetalk", 2647}, {"evm06beerishere", 2648},
        {"evm06someoneisinourroomhelpmeboyfriend", 2649}};
    EXPECT_EQ(pairs.size(), 32u);
    for (const auto& [name, id] : pairs)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
    EXPECT_EQ(kScriptMsg_m06_playwalkiespeech, 2260);
    EXPECT_EQ(kScriptMsg_m06_exit, 2627);
    EXPECT_EQ(kScriptMsg_m06_moneydelivered, 2630);
}

// The start: the exit hidden, the targets numbered 1, 2, 3, then the tease state; every order of
// the three kills completes each target's objective, the fourth at the second assassin, and shows
// the exit once, at the last; a bystander completes nothing.
TEST_F(M06Module, TheKillsCompleteTheirObjectivesInEveryOrderAndTheLastShowsTheExit)
{
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        const size_t start = m_pWorld->m_Trace.size();
        ZScriptC* control = NewControl();
        const std::string g = G(control);
        EXPECT_EQ(From("Silevelcontrol__Settargetnum", start),
                  (std::vector<std::string>{"Silevelcontrol__Settargetnum(" + std::to_string(m_rT1) + ", 1)",
                                            "Silevelcontrol__Settargetnum(" + std::to_string(m_rT2) + ", 2)",
                                            "Silevelcontrol__Settargetnum(" + std::to_string(m_rT3) + ", 3)"}));
        EXPECT_EQ(From(Sent(kScriptMsg_actionhide, m_rExit), start).size(), 1u);
        EXPECT_EQ(Current(control), &M06::g_Levelcontrol.m_TeaseTargets);
        const size_t from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, Ref("Bystander"));
        std::vector<std::string> want;
        bool two = false, three = false;
        for (size_t i = 0; i < order.size(); ++i) {
            const int t = order[i];
            EXPECT_TRUE(From(Sent(kScriptMsg_actionshow, m_rExit), from).empty());
            SendRef(control, kScriptMsg_characterkilled, t == 1 ? m_rT1 : t == 2 ? m_rT2 : m_rT3);
            want.push_back(Objective(t));
            two = two || t == 2;
            three = three || t == 3;
            if (t != 1 && two && three)
                want.push_back(Objective(4));
        }
        EXPECT_EQ(Objectives(from), want);
        EXPECT_EQ(From(Sent(kScriptMsg_actionshow, m_rExit), from).size(), 1u);
        EXPECT_EQ(Vars(control)->m_bTarget1Dead + Vars(control)->m_bTarget2Dead + Vars(control)->m_bTarget3Dead, 3);
        EXPECT_TRUE(From("Silevelcontrol__Missioncompleted", from).empty());
    }
}

// A briefcase before the delivery is dropped; the delivery sets the flag and goes on to the
// leader; a briefcase after it goes to the leader and then the listener. The exit completes
// objective 5 and the mission whatever the targets, and shows nothing.
TEST_F(M06Module, TheBriefcaseGoesOnOnlyAfterTheDeliveryAndTheExitCompletesAtAnyTime)
{
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m06_briefcasepickedup, nullptr);
    EXPECT_TRUE(From("send SendScriptCommand", from).empty());
    control->Command(kScriptMsg_m06_moneydelivered, nullptr);
    EXPECT_EQ(Vars(control)->m_bMoneyDelivered, 1);
    control->Command(kScriptMsg_m06_briefcasepickedup, nullptr);
    const std::string a = std::to_string(kScriptMsg_m06_moneydelivered), b = std::to_string(kScriptMsg_m06_briefcasepickedup);
    const std::string none = " #00000000";  // no payload
    EXPECT_EQ(From("send SendScriptCommand", from),
              (std::vector<std::string>{"send SendScriptCommand " + a + " to " + std::to_string(m_rT1) + none,
                                        "send SendScriptCommand " + b + " to " + std::to_string(m_rT1) + none,
                                        "send SendScriptCommand " + b + " to " + std::to_string(m_rListener) + none}));
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m06_exit, nullptr);
    EXPECT_EQ(Objectives(from), std::vector<std::string>{Objective(5)});
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
    EXPECT_TRUE(From(Sent(kScriptMsg_actionshow, m_rExit), from).empty());
}

// No tease before the delivery; then target 2 and target 3 in turn, each after a whole 30-44 s
// drawn for it (1,000 draws, each from its own seed, every gap seen); a dead target is skipped
// while the sleeps go on, and with both dead the loop keeps sleeping.
TEST_F(M06Module, TheTeasesComeInTurnThirtyToFortyFourSecondsApartAndSkipTheDead)
{
    ZScriptC* control = NewControl();
    Run(control, 300, 1.0f);
    EXPECT_TRUE(From("send SendCommand " + std::to_string(kScriptMsg_m06_tease)).empty());
    EXPECT_TRUE(m_Draws.empty());
    control->Command(kScriptMsg_m06_moneydelivered, nullptr);
    const float t0 = m_fNow;
    struct STease {
        float m_fAt;
        uint32_t m_rTo;
    };
    std::vector<STease> teases;
    const std::string prefix = "send SendCommand " + std::to_string(kScriptMsg_m06_tease) + " to ";
    size_t seen = m_pWorld->m_Trace.size();
    while (m_Draws.size() < 1000) {
        Run(control, 1, 1.0f);
        for (; seen < m_pWorld->m_Trace.size(); ++seen)
            if (m_pWorld->m_Trace[seen].rfind(prefix, 0) == 0)
                teases.push_back({m_fNow, static_cast<uint32_t>(std::stoul(m_pWorld->m_Trace[seen].substr(prefix.size())))});
    }
    ASSERT_GE(teases.size(), 998u);
    std::set<int> gaps;
    float at = t0;
    for (size_t i = 0; i < teases.size(); ++i) {
        const float gap = teases[i].m_fAt - at;
        at = teases[i].m_fAt;
        EXPECT_NEAR(gap, static_cast<float>(m_Draws[i]), 1.01f) << i;
        EXPECT_EQ(teases[i].m_rTo, i % 2 == 0 ? m_rT2 : m_rT3) << i;
        gaps.insert(m_Draws[i]);
    }
    for (const SRange& r : m_Ranges)
        ASSERT_TRUE(r.m_iLow == 30 && r.m_iHigh == 45);
    EXPECT_EQ(gaps.size(), 15u);
    EXPECT_EQ(*gaps.begin(), 30);
    EXPECT_EQ(*gaps.rbegin(), 44);
    // Target 2 dead: only target 3, one tease per two draws.
    SendRef(control, kScriptMsg_characterkilled, m_rT2);
    size_t from = m_pWorld->m_Trace.size();
    const size_t draws = m_Draws.size();
    Run(control, 400, 1.0f);
    EXPECT_TRUE(From(prefix + std::to_string(m_rT2), from).empty());
    EXPECT_GE(From(prefix + std::to_string(m_rT3), from).size(), (m_Draws.size() - draws) / 2 - 1);
    SendRef(control, kScriptMsg_characterkilled, m_rT3);
    from = m_pWorld->m_Trace.size();
    const size_t before = m_Draws.size();
    Run(control, 400, 1.0f);
    EXPECT_TRUE(From(prefix, from).empty());
    EXPECT_GE(m_Draws.size() - before, 8u);
    EXPECT_EQ(Current(control), &M06::g_Levelcontrol.m_TeaseTargets);
}

// The politician's death: the failure 2 s later and every 2 s after, with its text.
TEST_F(M06Module, ThePoliticiansDeathFailsTheMissionEveryTwoSeconds)
{
    ZScriptC* control = NewControl();
    SendRef(control, kScriptMsg_characterkilled, m_rPolitician);
    const float t0 = m_fNow;
    std::vector<float> at;
    size_t seen = m_pWorld->m_Trace.size();
    while (m_fNow < t0 + 7.05f) {
        Run(control, 1, 0.1f);
        for (; seen < m_pWorld->m_Trace.size(); ++seen)
            if (m_pWorld->m_Trace[seen].rfind("Silevelcontrol__Missionfailed", 0) == 0) {
                EXPECT_EQ(m_pWorld->m_Trace[seen], std::string("Silevelcontrol__Missionfailed(\"") + M06::kPoliticianDied + "\")");
                at.push_back(m_fNow - t0);
            }
    }
    EXPECT_EQ(Current(control), &M06::g_Levelcontrol.m_MissionFailed);
    ASSERT_EQ(at.size(), 3u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 2.0f * static_cast<float>(i + 1) + 0.1f, 0.15f) << i;
    EXPECT_TRUE(Objectives(0).empty());
}

}  // namespace
