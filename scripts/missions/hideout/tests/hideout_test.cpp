// The HIDEOUT module: its class list in the level's order, the level control's item checks (the
// first list wholly before the second, the count read again before every item, the upgrades only
// for items the player owns) and its exit, the canary's perch and clip draws (each a quarter of
// 10,000 passes), the explosion it ignores, and the happy rats' count, time line and deaths.
#include "scripts/missions/hideout/hideoutmodule.h"
#include "scripts/missions/m00/m00module.h"
#include "scripts/missions/missionframe.h"

#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <set>

namespace {

class HideoutModule : public kvntest::MissionBench {
protected:
    HideoutModule() : MissionBench("Hideout.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&::Hideout::g_Levelcontrol.m_Idle, "IdleState");
        m_pWorld->NameState(&::Hideout::g_Canary.m_IdleOnPerch, "IdleOnPerchState");
        m_pWorld->NameState(&::Hideout::g_Happyrat.m_RunToHappyPlace, "RunToHappyPlaceState");
        SRatRecords& r = ::Hideout::Library().m_Rat;
        for (int i = 0; i < kRatStates; ++i)
            m_pWorld->NameState(&r.m_aStates[i].m_State, RatStateName(i));
        // The rats' run is noted and takes a frame.
        Stub(::Hideout::Library().m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        m_pWorld->Word("Zactor__Copytoref", 1);
        m_pWorld->Word("Silevelcontrol__Missioncompleted", 0);
        m_pWorld->Word("Holevelcontrol__Checkcustomweaponstate", 0);
        m_pWorld->Word("Holevelcontrol__Showhappysubtitle", 0);
        m_pWorld->Function("Holevelcontrol__Hideoutcheckitem", [this](ScriptCall* c) {
            c->m_lWordResult = m_Owned.count(static_cast<uint32_t>(c->m_aWords[0])) ? 1 : 0;
        });
    }
    _STATECONTROLLER* Rs(ERatState s) const { return &::Hideout::Library().m_Rat.m_aStates[s].m_State; }
    ZScriptC* NewRat(const char* name, uint32_t happyPlace)
    {
        std::vector<uint8_t> b(14, 0);
        Put(b, happyPlace);
        return NewScript(name, "hideout_hideout_happyrat", b, 3);
    }
    static void Hit(ZScriptC* s, unsigned short id)
    {
        uint64_t payload[16] = {};
        s->Command(id, payload);
    }
    std::set<uint32_t> m_Owned;
};

TEST_F(HideoutModule, ItsClassListHoldsTheFourteenClassesInTheLevelsOrder)
{
    const uint64_t* list = ::Hideout::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Baseboid",   "Alllevels_Bird",          "Alllevels_Rat",      "Hideout_Hideout_Levelcontrol",
        "Hideout_Hideout_Canary", "Hideout_Hideout_Happyrat", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter",
        "Alllevels_Basefunc",   "Alllevels_Vehicles_Car",  "Alllevels_Human",    "Alllevels_Civilian",
        "Alllevels_Armed",      "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(::Hideout::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModHideout, ::Hideout::Library(), list, ::Hideout::kClasses));
    // The module's own messages keep their ids.
    EXPECT_EQ(kScriptMsg_ho_leavehideout, 2877);
    EXPECT_EQ(kScriptMsg_ho_happyfunness, 2878);
    // The rats' statics: a flag, a float and a 32-bit count, in this order.
    const auto* rows = static_cast<const SPcStaticRow*>(::Hideout::g_Happyrat.m_Class.m_pStatics);
    EXPECT_EQ(rows[0].m_lWord, 1u << 8);
    EXPECT_EQ(rows[1].m_lWord, 4u << 8);
    EXPECT_EQ(rows[2].m_lWord, 4u << 8);
    EXPECT_EQ(rows[3].m_lWord, 5u);
}

TEST_F(HideoutModule, TheLevelControlChecksTheFirstListWhollyBeforeTheSecondAndLeavesOnItsMessage)
{
    const uint32_t a = 700, b = 701, empty = 702;
    m_Lists[a] = {11, 12, 13};
    m_Lists[b] = {21, 22};
    m_Owned = {11, 13, 22};
    for (const auto& [lists, want] : std::vector<std::pair<std::pair<uint32_t, uint32_t>, std::vector<std::string>>>{
             {{a, b},
              {"Zlist__Getcount(700) -> 3", "Zlist__Getref(700, 0) -> 11", "Holevelcontrol__Hideoutcheckitem(11) -> 1",
               "Holevelcontrol__Checkcustomweaponstate(11) -> 0", "Zlist__Getcount(700) -> 3",
               "Zlist__Getref(700, 1) -> 12", "Holevelcontrol__Hideoutcheckitem(12) -> 0", "Zlist__Getcount(700) -> 3",
               "Zlist__Getref(700, 2) -> 13", "Holevelcontrol__Hideoutcheckitem(13) -> 1",
               "Holevelcontrol__Checkcustomweaponstate(13) -> 0", "Zlist__Getcount(700) -> 3",
               "Zlist__Getcount(701) -> 2", "Zlist__Getref(701, 0) -> 21", "Holevelcontrol__Hideoutcheckitem(21) -> 0",
               "Zlist__Getcount(701) -> 2", "Zlist__Getref(701, 1) -> 22", "Holevelcontrol__Hideoutcheckitem(22) -> 1",
               "Holevelcontrol__Checkcustomweaponstate(22) -> 0", "Zlist__Getcount(701) -> 2"}},
             {{empty, empty}, {"Zlist__Getcount(702) -> 0", "Zlist__Getcount(702) -> 0"}}}) {
        const size_t from = m_pWorld->m_Trace.size();
        std::vector<uint8_t> props;
        Put(props, lists.first);
        Put(props, lists.second);
        ZScriptC* control = NewScript("Control", "hideout_hideout_levelcontrol", props);
        std::vector<std::string> checks;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            if (l.rfind("Zlist__", 0) == 0 || l.rfind("Holevelcontrol__", 0) == 0)
                checks.push_back(l);
        }
        EXPECT_EQ(checks, want);
        EXPECT_EQ(Current(control), &::Hideout::g_Levelcontrol.m_Idle);
        EXPECT_EQ(control->m_pScheduled->m_tSleep, static_cast<int32_t>((m_fNow + 1000.0f) * 1024.0f + 0.5f));
    }
    ZScriptC* control = m_apScripts.back();
    const size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_ho_happyfunness, nullptr);
    EXPECT_TRUE(From("Silevelcontrol__Missioncompleted", from).empty());
    control->Command(kScriptMsg_ho_leavehideout, nullptr);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
}

TEST_F(HideoutModule, TheCanarySitsOnItsPerchAndDrawsEachClipAQuarterOfTenThousandPasses)
{
    m_pWorld->Vec3("Zgeom__Getposition", 10.0f, 5.0f, 20.0f);
    std::vector<uint8_t> props = BirdBytes(kvntest::SBirdProps{});
    Put(props, Ref("Perch"));
    ZScriptC* canary = NewScript("Canary", "hideout_hideout_canary", props);
    ASSERT_EQ(Current(canary), &::Hideout::g_Canary.m_IdleOnPerch);
    const std::vector<std::string> tail(m_Resolved.end() - 4, m_Resolved.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"/Movement/Eating", "/Movement/Stand_Relax", "/Movement/Whistle_Long",
                                              "/Movement/Whistle_Short"}));
    EXPECT_FALSE(From("Zgeom__Setposition(" + G(canary) + ", 10, 5, 20)").empty());
    // A clip plays to its end (the frame after its start) before the next pass.
    const size_t played = m_Played.size();
    Run(canary, 4);
    EXPECT_GE(m_Played.size(), played + 1);
    // An explosion never reaches the library bird: the canary stays where it is.
    const size_t from = m_pWorld->m_Trace.size();
    canary->Command(kScriptMsg_tk3explodebomb, nullptr);
    Run(canary, 2);
    EXPECT_EQ(Current(canary), &::Hideout::g_Canary.m_IdleOnPerch);
    EXPECT_TRUE(From(G(canary) + " leave", from).empty());
    // Ten thousand passes of clips that do not start: each pass waits a frame, and each of the
    // four clips is asked a quarter of the time.
    const auto* v = reinterpret_cast<const ::Hideout::SCanaryVars*>(Root(canary)->m_pInstanceVars);
    std::map<int16_t, int> asked;
    m_pWorld->Function("Zlink__Playanimsegment", [&asked](ScriptCall* c) {
        ++asked[static_cast<int16_t>(c->m_aWords[1])];
        c->m_lWordResult = 0;
    });
    m_pWorld->m_bTrace = false;
    Run(canary, 10000);
    m_pWorld->m_bTrace = true;
    int passes = 0;
    for (const auto& [anim, n] : asked)
        passes += n;
    EXPECT_GE(passes, 9999);
    EXPECT_LE(passes, 10001);
    for (int16_t anim : {v->m_nAnimEating, v->m_nAnimStandRelax, v->m_nAnimWhistleLong, v->m_nAnimWhistleShort}) {
        SCOPED_TRACE(anim);
        EXPECT_NEAR(asked[anim] / static_cast<double>(passes), 0.25, 0.015);
    }
}

TEST_F(HideoutModule, FourSentRatsDyingShowTheTimeSinceTheFirstAndTheFifthShowsItAgain)
{
    const uint32_t place = Ref("HappyPlace");
    std::vector<ZScriptC*> rats;
    for (const char* name : {"Rat1", "Rat2", "Rat3", "Rat4", "Rat5", "Rat6"})
        rats.push_back(NewRat(name, place));
    ::Hideout::SHappyratStatics& s = ::Hideout::g_Happyrat.m_Statics;
    EXPECT_EQ(s.savedRatsCounted, 0);
    for (ZScriptC* r : rats)
        ASSERT_EQ(Current(r), Rs(kRat_PatrolState));
    // Sent: each runs to the place, takes its spot and stands tense.
    for (int i = 0; i < 5; ++i)
        rats[static_cast<size_t>(i)]->Command(kScriptMsg_ho_happyfunness, nullptr);
    Run(rats[0], 3, 0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Current(rats[static_cast<size_t>(i)]), &::Hideout::g_Happyrat.m_RunToHappyPlace);
    EXPECT_EQ(Noted("waypoint " + std::to_string(place)).size(), 5u);
    EXPECT_EQ(From("Zactor__Copytoref").size(), 5u);
    const size_t from = m_pWorld->m_Trace.size();
    const float deaths[] = {10.0f, 12.5f, 20.0f, 22.34f};
    for (int i = 0; i < 4; ++i) {
        m_fNow = deaths[i];
        Hit(rats[static_cast<size_t>(i)], i == 1 ? kScriptMsg_actordamage : kScriptMsg_actordead);
        if (i == 1)
            Hit(rats[1], kScriptMsg_actordamage);  // a second hit counts no more
    }
    EXPECT_EQ(s.savedRatsCounted, 4);
    EXPECT_EQ(s.savedTimerStarted, 1);
    EXPECT_EQ(s.savedStartTime, 10.0f);
    const std::string line = "Holevelcontrol__Showhappysubtitle(\"You sent all the\nrats to a happy\nplace in\", ";
    EXPECT_EQ(From("Holevelcontrol__Showhappysubtitle", from), std::vector<std::string>{line + "12.34)"});
    m_fNow = 30.0f;
    Hit(rats[4], kScriptMsg_actordead);
    EXPECT_EQ(From("Holevelcontrol__Showhappysubtitle", from),
              (std::vector<std::string>{line + "12.34)", line + "20)"}));
    // A rat never sent dies uncounted and without a line.
    Hit(rats[5], kScriptMsg_actordead);
    EXPECT_EQ(s.savedRatsCounted, 5);
    EXPECT_EQ(From("Holevelcontrol__Showhappysubtitle", from).size(), 2u);
    Run(rats[0], 2, 0.0f);
    for (ZScriptC* r : rats)
        EXPECT_EQ(Current(r), Rs(kRat_DeathState));
}

TEST_F(HideoutModule, ASentRatSwallowsWhatItDoesNotTakeAndAnUnsentOnePassesItOn)
{
    ZScriptC* sent = NewRat("Sent", Ref("Place"));
    ZScriptC* unsent = NewRat("Unsent", Ref("Place"));
    sent->Command(kScriptMsg_ho_happyfunness, nullptr);
    Run(sent, 2, 0.0f);
    ASSERT_EQ(Current(sent), &::Hideout::g_Happyrat.m_RunToHappyPlace);
    // A frightening sound: the library rat flees, the sent one keeps to its place.
    for (ZScriptC* r : {sent, unsent}) {
        PerceptionRecord p{};
        p.m_lKind = HeardShot;
        p.m_lLevel = 4;
        p.m_rSource = Ref("Shooter");
        Perceive(r, p);
    }
    Run(sent, 3, 0.1f);
    EXPECT_EQ(Current(sent), &::Hideout::g_Happyrat.m_RunToHappyPlace);
    EXPECT_NE(Current(unsent), Rs(kRat_PatrolState));
}

}  // namespace

namespace {

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// classes' own lists.
TEST_F(HideoutModule, TheKitsPropertyTableIsTheClassesLists)
{
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"Hideout_Hideout_Levelcontrol", &::Hideout::g_Levelcontrol.m_Class},
        {"Hideout_Hideout_Canary", &::Hideout::g_Canary.m_Class},
        {"Hideout_Hideout_Happyrat", &::Hideout::g_Happyrat.m_Class},
        {"M00_M00_Levelcontrol", &M00::g_Levelcontrol.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

}  // namespace

namespace {

// Saved with two rats counted (the timer running), one sent and not yet dead, one never sent,
// the canary on its perch and the level control idle: the load brings back the rats' statics
// (1 + 4 + 4 bytes, in the class list's order) and their flags, and the next deaths count on from
// the saved two. The script-save fuzz target's seed of its HIDEOUT road (first byte 18).
TEST_F(HideoutModule, ASaveWithTwoRatsCountedLoadsTheirStaticsAndCountsOn)
{
    const uint32_t place = Ref("HappyPlace");
    std::vector<uint8_t> props;
    Put(props, Ref("ItemsA"));
    Put(props, Ref("ItemsB"));
    ZScriptC* control = NewScript("Control", "hideout_hideout_levelcontrol", props);
    std::vector<uint8_t> bird = BirdBytes(kvntest::SBirdProps{});
    Put(bird, Ref("Perch"));
    ZScriptC* canary = NewScript("Canary", "hideout_hideout_canary", bird);
    std::vector<ZScriptC*> rats;
    for (const char* name : {"Rat1", "Rat2", "Rat3", "Rat4"})
        rats.push_back(NewRat(name, place));
    for (int i = 0; i < 3; ++i)
        rats[static_cast<size_t>(i)]->Command(kScriptMsg_ho_happyfunness, nullptr);
    Run(rats[0], 2, 0.0f);
    m_fNow = 10.0f;
    Hit(rats[0], kScriptMsg_actordead);
    m_fNow = 11.5f;
    Hit(rats[1], kScriptMsg_actordamage);
    Run(rats[0], 2, 0.0f);
    const std::vector<ZScriptC*> all = {control, canary, rats[0], rats[1], rats[2], rats[3]};
    const ::Hideout::SHappyratStatics before = ::Hideout::g_Happyrat.m_Statics;
    ASSERT_EQ(before.savedRatsCounted, 2);
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("hideout_ratscounted", '\x12', saved);
    // The game goes on before the load: the statics start over, the third rat dies.
    ::Hideout::g_Happyrat.m_Statics = {};
    Hit(rats[2], kScriptMsg_actordead);
    Run(rats[0], 2, 0.0f);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(::Hideout::g_Happyrat.m_Statics.savedRatsCounted, 2);
    EXPECT_EQ(::Hideout::g_Happyrat.m_Statics.savedTimerStarted, 1);
    EXPECT_EQ(::Hideout::g_Happyrat.m_Statics.savedStartTime, 10.0f);
    const auto* third = reinterpret_cast<const ::Hideout::SHappyratVars*>(Root(rats[2])->m_pInstanceVars);
    EXPECT_EQ(third->m_bSent, 1);
    EXPECT_EQ(third->m_bCounted, 0);
    EXPECT_EQ(Current(rats[2]), &::Hideout::g_Happyrat.m_RunToHappyPlace);
    EXPECT_EQ(Current(canary), &::Hideout::g_Canary.m_IdleOnPerch);
    // Two more deaths: the fourth counted shows the line, measured from the saved first death.
    const size_t from = m_pWorld->m_Trace.size();
    m_fNow = 20.0f;
    Hit(rats[2], kScriptMsg_actordead);
    rats[3]->Command(kScriptMsg_ho_happyfunness, nullptr);
    Run(rats[3], 2, 0.0f);
    m_fNow = 25.0f;
    Hit(rats[3], kScriptMsg_actordead);
    EXPECT_EQ(::Hideout::g_Happyrat.m_Statics.savedRatsCounted, 4);
    ASSERT_EQ(From("Holevelcontrol__Showhappysubtitle", from).size(), 1u);
    EXPECT_NE(From("Holevelcontrol__Showhappysubtitle", from)[0].find(", 15)"), std::string::npos);
}

}  // namespace
