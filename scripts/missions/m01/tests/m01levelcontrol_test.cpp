// The M01 module: its class list in the level's order with every class still to come in its least
// form, its own messages' ids, and its level control: both targets registered and the exit's
// actions hidden at start, the objectives in either order of deaths (the agent told before
// objective 2), the exit shown at the second death and at every later one, the plane's outro
// whatever the flags, the son's sniffing flag, and null refs sending nothing.
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <sstream>

#include <string>
#include <vector>

namespace {

class M01Module : public kvntest::MissionBench {
protected:
    M01Module() : MissionBench("M01.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M01::g_Levelcontrol.m_Idle, "state1");
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Remove_Existing_Eventcam", "Zlist__Sendeventtolist"})
            m_pWorld->Word(row, 0);
        m_pWorld->m_bTraceSenders = true;
    }
    // The level control with its five refs (0 where `nulls` says so).
    ZScriptC* NewControl(uint32_t one, uint32_t two, bool nullAgent = false, bool nullList = false, bool nullOutro = false)
    {
        m_rOne = one;
        m_rTwo = two;
        m_rAgent = nullAgent ? 0 : Ref("Agent");
        m_rList = nullList ? 0 : 801;
        m_rOutro = nullOutro ? 0 : Ref("Outro");
        std::vector<uint8_t> b;
        for (uint32_t r : {m_rOne, m_rTwo, m_rAgent, m_rList, m_rOutro})
            Put(b, r);
        return NewScript("Control", "m01_m01_levelcontrol", b);
    }
    uint32_t Flags(ZScriptC* s) const
    {
        return reinterpret_cast<const M01::SLevelcontrolVars*>(Root(s)->m_pInstanceVars)->m_lMissionFlags;
    }
    // The level control's calls and sends of interest from `from` on, in their order.
    std::vector<std::string> Acts(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& t = m_pWorld->m_Trace[i];
            if (t.rfind("Silevelcontrol__", 0) == 0 || t.rfind("Zlist__Sendeventtolist", 0) == 0 ||
                t.rfind("send ", 0) == 0)
                out.push_back(t.substr(0, t.find(" #")));
        }
        return out;
    }
    uint32_t m_rOne = 0, m_rTwo = 0, m_rAgent = 0, m_rList = 0, m_rOutro = 0;
};

TEST_F(M01Module, ItsClassListHoldsTheFiftyTwoClassesInTheLevelsOrder)
{
    const uint64_t* list = M01::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Dog", "Alllevels_Useable_Useable_Consumeobject", "Alllevels_Useable_Useable_Liedown",
        "Alllevels_Useable_Useable_Lookaround", "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss",
        "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Playoneliner",
        "Alllevels_Useable_Useable_Playubanim", "Alllevels_Useable_Useable_Sitdown",
        "Alllevels_Useable_Useable_Sitdownground", "Alllevels_Useable_Useable_Smoking",
        "Alllevels_Useable_Useable_Talk", "Alllevels_Useable_Useable_Wait", "Alllevels_Useable_Useable_Waypointnotify",
        "Alllevels_Kissingcouple", "Alllevels_Radiocontroller", "M01_M01_Donchilean", "M01_M01_Donchileanson",
        "M01_M01_Moviestar", "M01_M01_Moviestaragent", "M01_M01_Escortguard", "M01_M01_Sittingguard",
        "M01_M01_Yardpatrolguard", "M01_M01_Levelcontrol", "M01_M01_Boxmover", "M01_M01_Cameracrew",
        "M01_M01_Cameracrewboss", "M01_M01_Cellarworker", "M01_M01_Cellartourguide", "M01_M01_Cellartourist",
        "M01_M01_Cellartourcontroller", "M01_M01_Cellaraffaircouple", "M01_M01_Touristgotoparty",
        "M01_M01_Touristdrunk", "M01_M01_Useable_Touristoneliner", "M01_M01_Useable_Getautograph",
        "M01_M01_Useable_Tastewine", "M01_M01_Guardhousetvguard", "M01_M01_Phototourists",
        "M01_M01_Receptiontourist", "M01_M01_Useable_Moviestar", "M01_M01_Guardnotwatchingcoke",
        "Alllevels_Useable_Useable_Riflestandguard", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter",
        "Alllevels_Basefunc", "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed",
        "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M01::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM01, M01::Library(), list, M01::kClasses));
}

// Each least form: its base, its property list the base's with its own codes after it, its own
// part after the base's, its statics' first values.
TEST_F(M01Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M01::Library();
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag), I = MissionProp(kMpInt),
                   X = MissionProp(kMpFloat);
    const _SCRIPTCREATOR* guard = &l.m_Guard.m_Class;
    const _SCRIPTCREATOR* civilian = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* armed = &l.m_Armed.m_Class;
    const _SCRIPTCREATOR* object = &l.m_Useable.m_aClasses[kUseObject].m_Class;
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    const std::vector<SWant> table = {
        {M01::kM01Escortguard, guard, {R, R, R, R}},
        {M01::kM01Sittingguard, guard, {R, F, X}},
        {M01::kM01Yardpatrolguard, guard, {R}},
        {M01::kM01Boxmover, civilian, {R, R, R, R, R}},
        {M01::kM01Cameracrew, civilian, {R, R, R, R, R, R}},
        {M01::kM01Cameracrewboss, civilian, {R, R, R, R, F, R, R, R, R, R, R}},
        {M01::kM01Cellarworker, civilian, {F, F}},
        {M01::kM01Cellartourguide, civilian, {R, R, R, R, R, R, R, R}},
        {M01::kM01Cellartourist, civilian, {F, R, R, R, R, R}},
        {M01::kM01Cellartourcontroller, nullptr, {}},
        {M01::kM01Cellaraffaircouple, civilian, {R, R, R}},
        {M01::kM01Touristgotoparty, civilian, {R, R, R}},
        {M01::kM01Touristdrunk, civilian, {}},
        {M01::kM01UseableTouristoneliner, object, {I, I, F}},
        {M01::kM01UseableGetautograph, object, {R, X, R, R}},
        {M01::kM01UseableTastewine, object, {R, R}},
        {M01::kM01Guardhousetvguard, guard, {R, R}},
        {M01::kM01Phototourists, civilian, {R, R, R, R, R, R, R, R, R, R, R, R}},
        {M01::kM01Receptiontourist, civilian, {R, F, R}},
        {M01::kM01UseableMoviestar, object, {I, I, R, R, R}},
        {M01::kM01Guardnotwatchingcoke, guard, {R, R}}};
    ASSERT_EQ(table.size(), static_cast<size_t>(M01::kM01LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M01::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    EXPECT_EQ(M01::g_aLeastForms[M01::kM01Escortguard].m_lOwnAt, offsetof(M01::SEscortguardVars, m_rIdleUseWaypoint));
    EXPECT_GE(M01::g_aLeastForms[M01::kM01Escortguard].m_Class.m_lInstanceSize, sizeof(M01::SEscortguardVars));
    EXPECT_EQ(M01::TastewineStatics().savedAnim_Special_TasteWine_PutDown, 0);
    EXPECT_EQ(M01::GetautographStatics().savedAnim_Movement_Ambient_Stand_Relaxed, 0);
}

TEST_F(M01Module, ItsOwnMessagesKeepTheirIds)
{
    const std::vector<std::pair<const char*, int>> pairs = {
        {"m01_sendacticaterecursive", 2194}, {"m01_exitplane", 2195}, {"m01_agentreadytomeetdonson", 2418},
        {"m01_agentnotreadytomeetdonson", 2419}, {"m01_agentisleaving", 2420}, {"m01_donsonready", 2421},
        {"m01_donsonnotready", 2422}, {"m01_guardreadytoescort", 2423}, {"m01_arrivedatdruglab", 2424},
        {"m01_donsondead", 2425}, {"m01_followagent", 2426}, {"m01_guardagent", 2427},
        {"m01_missioncomplete", 2428}, {"m01_escapecheck", 2429}, {"m01_donsonsniffscoke", 2430},
        {"m01_startfilmingstar", 2431}, {"m01_attourpoint", 2432}, {"m01_nexttourpoint", 2433},
        {"m01_waitfortour", 2434}, {"m01_touristcount", 2435}, {"m01_touristready", 2436},
        {"m01_resettouristcount", 2437}, {"evm01_comekiss", 2438}, {"evm01_kissready", 2439},
        {"evm01_kissgo", 2440}, {"evm01_kissinterrupt", 2441}, {"evm10_comesowecantakepicture", 2741},
        {"evm10_readyforpicture", 2742}, {"evm10_atpoint", 2743}, {"evm10_meetinlobby", 2744},
        {"evm10_movecloser", 2745}, {"evm10_takepicture", 2746}, {"evm10_picturedone", 2747}};
    for (const auto& [name, id] : pairs)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
}

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// classes' own lists.
TEST_F(M01Module, TheKitsPropertyTableIsTheClassesLists)
{
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M01_M01_Levelcontrol", &M01::g_Levelcontrol.m_Class},
        {"M01_M01_Donchilean", &M01::g_Donchilean.m_Class},
        {"M01_M01_Donchileanson", &M01::g_Donchileanson.m_Class},
        {"M01_M01_Moviestar", &M01::g_Moviestar.m_Class},
        {"M01_M01_Moviestaragent", &M01::g_Moviestaragent.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

// The start: the exit list's actions hidden, then target one and target two, in that order.
TEST_F(M01Module, TheStartHidesTheExitAndRegistersBothTargets)
{
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl(Ref("Don"), Ref("Son"));
    EXPECT_EQ(Current(control), &M01::g_Levelcontrol.m_Idle);
    EXPECT_EQ(Acts(from), (std::vector<std::string>{"Zlist__Sendeventtolist(801, event 2128)",
                                                    "Silevelcontrol__Settargetnum(" + std::to_string(m_rOne) + ", 1)",
                                                    "Silevelcontrol__Settargetnum(" + std::to_string(m_rTwo) + ", 2)"}));
    EXPECT_EQ(Flags(control), 0u);
}

// Deaths in either order: each objective at its own target's death, the agent told before
// objective 2 and only then, the exit shown at the second target's death and at each later death;
// a bystander before both are dead changes nothing.
TEST_F(M01Module, TheTargetsDieInEitherOrderAndTheExitOpensAtTheSecond)
{
    struct SRow {
        const char* m_pName;
        bool m_bSonFirst;
    };
    for (const SRow row : {SRow{"owner first", false}, SRow{"son first", true}}) {
        SCOPED_TRACE(row.m_pName);
        ZScriptC* control = NewControl(Ref("Don"), Ref("Son"));
        const std::string one = "Silevelcontrol__Completeobjective(1)", two = "Silevelcontrol__Completeobjective(2)";
        const std::string told = "send SendScriptCommand 2425 to " + std::to_string(m_rAgent) + " from " + G(control);
        const std::string shown = "Zlist__Sendeventtolist(801, event 2127)";
        size_t from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, Ref("Bystander"));
        EXPECT_TRUE(Acts(from).empty());
        from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, row.m_bSonFirst ? m_rTwo : m_rOne);
        EXPECT_EQ(Acts(from), row.m_bSonFirst ? (std::vector<std::string>{told, two}) : std::vector<std::string>{one});
        EXPECT_EQ(Flags(control), row.m_bSonFirst ? M01::kM1TargetTwoDead : M01::kM1TargetOneDead);
        from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, row.m_bSonFirst ? m_rOne : m_rTwo);
        EXPECT_EQ(Acts(from), row.m_bSonFirst ? (std::vector<std::string>{one, shown})
                                              : (std::vector<std::string>{told, two, shown}));
        EXPECT_EQ(Flags(control), M01::kM1TargetOneDead | M01::kM1TargetTwoDead | M01::kM1ExitShown);
        from = m_pWorld->m_Trace.size();
        SendRef(control, kScriptMsg_characterkilled, Ref("Bystander"));
        EXPECT_EQ(Acts(from), std::vector<std::string>{shown});
    }
}

// The plane before any death: objective 3, the event camera dropped, the outro's one zero word;
// the son's sniffing flips bit 2 each time; one actor in both target properties is target one.
TEST_F(M01Module, ThePlaneStartsTheOutroWhateverTheFlagsAndOneActorCountsAsTargetOne)
{
    ZScriptC* control = NewControl(Ref("Don"), Ref("Son"));
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m01_exitplane, nullptr);
    EXPECT_EQ(Acts(from), (std::vector<std::string>{"Silevelcontrol__Completeobjective(3)",
                                                    "Silevelcontrol__Remove_Existing_Eventcam()",
                                                    "send SendCommand 2060 to " + std::to_string(m_rOutro) + " from " +
                                                        G(control)}));
    control->Command(kScriptMsg_m01_donsonsniffscoke, nullptr);
    EXPECT_EQ(Flags(control), M01::kM1SonSniffing);
    control->Command(kScriptMsg_m01_donsonsniffscoke, nullptr);
    EXPECT_EQ(Flags(control), 0u);

    ZScriptC* same = NewControl(Ref("Don"), Ref("Don"));
    from = m_pWorld->m_Trace.size();
    SendRef(same, kScriptMsg_characterkilled, m_rOne);
    EXPECT_EQ(Acts(from), std::vector<std::string>{"Silevelcontrol__Completeobjective(1)"});
    EXPECT_EQ(Flags(same), M01::kM1TargetOneDead);
}

// Null list, outro and agent: every send is addressed to 0, which the host drops (the game's list
// native gets the null list).
TEST_F(M01Module, NullRefsSendNothing)
{
    ZScriptC* control = NewControl(Ref("Don"), Ref("Son"), true, true, true);
    const size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_characterkilled, m_rTwo);
    SendRef(control, kScriptMsg_characterkilled, m_rOne);
    control->Command(kScriptMsg_m01_exitplane, nullptr);
    const std::vector<std::string> sends = From("send ", from);
    EXPECT_EQ(sends.size(), 2u);
    for (const std::string& send : sends)
        EXPECT_NE(send.find(" to 0 "), std::string::npos) << send;
    // Targets not set, and a death message without its word: no objective.
    ZScriptC* unset = NewControl(0, 0);
    const size_t later = m_pWorld->m_Trace.size();
    unset->Command(kScriptMsg_characterkilled, nullptr);
    SendRef(unset, kScriptMsg_characterkilled, 0);
    EXPECT_TRUE(From("Silevelcontrol__Completeobjective", later).empty());
    EXPECT_EQ(From("Zlist__Sendeventtolist(0, event 2127)", from).size(), 1u);
}

}  // namespace
