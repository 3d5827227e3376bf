// The M13 module: its class list in the level's order with the classes still to come in their
// least form, its own messages' ids and bodies, and its level control: the player, in his suit, as
// everyone's fight target three seconds in and again three seconds after each wake.
#include "scripts/missions/m13/tests/m13bench.h"

#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"

namespace {

class M13Module : public kvntest::M13Bench {};

TEST_F(M13Module, ItsClassListHoldsTheTwentySixClassesInTheLevelsOrder)
{
    const uint64_t* list = M13::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Baseboid", "Alllevels_Bird", "Alllevels_Useable_Useable_Lookaround",
        "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Playanim_Pickup",
        "Alllevels_Useable_Useable_Playubanim", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "M13_Wheelchair", "M13_Wheelchairguy", "M13_M13_Levelcontrol",
        "M13_Journalist", "M13_Priest", "M13_Sniper", "M13_Limodriver", "M13_M13_Guard", "M13_Secretservice",
        "M13_Albino", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc",
        "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M13::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM13, M13::Library(), list, M13::kClasses));
}

// Each grown class's base, its property list the base's with its own codes after it, its class
// level one above its base's; the classes still to come in their least form; the kit's table of
// the classes' properties their own lists.
TEST_F(M13Module, EachLevelClassStandsOnItsBaseWithItsOwnPropertiesAfterTheBases)
{
    SLibraryRecords& l = M13::Library();
    const uint16_t I = MissionProp(kMpInt);
    auto refs = [](uint16_t n) { return MissionProp(kMpRef, n); };
    struct SWant {
        const _SCRIPTCREATOR* m_pClass;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    const std::vector<SWant> table = {
        {&M13::g_Wheelchair.m_Class, &l.m_Basefunc.m_Class, {refs(2)}},
        {&M13::g_Wheelchairguy.m_Class, &l.m_Armed.m_Class, {refs(7)}},
        {&M13::g_Journalist.m_Class, &l.m_Civilian.m_Class, {refs(6)}},
        {&M13::g_Priest.m_Class, &l.m_Civilian.m_Class, {refs(3)}},
        {&M13::g_Limodriver.m_Class, &l.m_Civilian.m_Class, {refs(1)}}};
    for (const SWant& w : table) {
        SCOPED_TRACE(w.m_pClass->m_pName);
        EXPECT_EQ(w.m_pClass->m_pBase, w.m_pBase);
        std::vector<uint16_t> props;
        for (const uint16_t* e = w.m_pBase->m_pProperties; (*e & 7u) != kMpEnd; ++e)
            props.push_back(*e);
        props.insert(props.end(), w.m_Own.begin(), w.m_Own.end());
        props.push_back(kMpEnd);
        EXPECT_EQ(std::vector<uint16_t>(w.m_pClass->m_pProperties, w.m_pClass->m_pProperties + props.size()), props);
        EXPECT_EQ(w.m_pClass->m_pRootState->m_nClassLevel, w.m_pBase->m_pRootState->m_nClassLevel + 1);
        EXPECT_GE(w.m_pClass->m_lInstanceSize,
                  w.m_pBase->m_lInstanceSize + static_cast<uint32_t>(MissionPropertyBytes(w.m_Own.data(), w.m_Own.size())));
    }
    EXPECT_EQ(M13::g_Levelcontrol.m_Class.m_pBase, &l.m_Levelcontrol.m_Class);
    const SMissionLeastForm* f = M13::g_aLeastForms;
    kvntest::ExpectMissionLeastForm(f[M13::kM13Guard], &l.m_Guard.m_Class, {refs(4)});
    kvntest::ExpectMissionLeastForm(f[M13::kM13Sniper], &l.m_Armed.m_Class, {I, refs(4)});
    kvntest::ExpectMissionLeastForm(f[M13::kM13Secretservice], &f[M13::kM13Guard].m_Class, {refs(5)});
    kvntest::ExpectMissionLeastForm(f[M13::kM13Albino], &l.m_Guard.m_Class, {refs(2)});
    // The guards' counters start at 0, the agents' list at six entries and 20 s between checks.
    EXPECT_EQ(M13::GuardStatics().savedPostingGuardCount, 0);
    EXPECT_EQ(M13::SecretserviceStatics().savedRadioCheckActorCount, 6);
    EXPECT_EQ(M13::SecretserviceStatics().savedStatic4, 20.0f);
    kvntest::ExpectKitPropertyTables({{"M13_M13_Levelcontrol", &M13::g_Levelcontrol.m_Class},
                                      {"M13_Wheelchair", &M13::g_Wheelchair.m_Class},
                                      {"M13_Wheelchairguy", &M13::g_Wheelchairguy.m_Class},
                                      {"M13_Journalist", &M13::g_Journalist.m_Class},
                                      {"M13_Priest", &M13::g_Priest.m_Class},
                                      {"M13_Limodriver", &M13::g_Limodriver.m_Class}});
}

TEST_F(M13Module, ItsOwnMessagesKeepTheirIdsAndBodies)
{
    const std::vector<std::pair<int, const char*>> ids = {
        {2325, "disablewheelchairlock"}, {2326, "enterlimo"},     {2327, "lowerpodium"},
        {2328, "podiumintooven"},        {2329, "wcgotocar"},     {2330, "wcreachedcar"},
        {2332, "creditsend"},            {2333, "settarget"},     {2870, "walktoposcommand"},
        {2871, "walktorefcommand"},      {2872, "wcgpanic"},      {2873, "talkpointreached"},
        {2874, "teskerleaveschurch"},    {2875, "bombthrownevent"}, {2876, "radiocheck"}};
    for (const auto& [id, name] : ids) {
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
        const int want = id == 2333 || id == 2872 ? 8 : id == 2870 ? 12 : id == 2871 || id == 2875 ? 4 : 0;
        EXPECT_EQ(GetMessageBodySize(static_cast<unsigned short>(id)), want) << id;
    }
    EXPECT_EQ(kScriptMsg_settarget, 2333);
    EXPECT_EQ(kScriptMsg_wcgpanic, 2872);
}

// Three seconds in (3,072 ticks) one ranged settarget of radius 100000 with the player and his
// suit; nothing more until woken, then again three seconds later.
TEST_F(M13Module, TheLevelControlAnnouncesThePlayerAsFightTargetThreeSecondsInAndAfterEachWake)
{
    m_pWorld->Word("Silevelcontrol__Gettesker", 777);
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 5);
    std::vector<std::pair<int32_t, std::vector<uint32_t>>> sent;
    m_pWorld->Function("Actorcommunication__Sendrangedmessage", [this, &sent](ScriptCall* c) {
        EXPECT_EQ(c->m_afFloats[0], 100000.0f);
        EXPECT_EQ(static_cast<unsigned short>(c->m_aWords[1]), kScriptMsg_settarget);
        const auto* p = static_cast<const uint32_t*>(c->m_apPayloads[1]);
        ASSERT_NE(p, nullptr);
        sent.push_back({static_cast<int32_t>(m_fNow * 1024.0f + 0.5f), {p[0], p[1]}});
    });
    ZScriptC* control = NewScript("Control", "m13_m13_levelcontrol", {}, 1);
    EXPECT_EQ(Current(control), &M13::g_Levelcontrol.m_AnnounceTarget);
    const int32_t start = static_cast<int32_t>(m_fNow * 1024.0f + 0.5f);
    for (int i = 0; i < 4000 && sent.empty(); ++i)
        Run(control, 1, 1.0f / 1024.0f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first - start, 3072);
    EXPECT_EQ(sent[0].second, (std::vector<uint32_t>{777u, 5u}));
    Run(control, 100);
    EXPECT_EQ(sent.size(), 1u);
    Root(control)->m_pThread->Sleep(0.0f);
    Run(control, 29);
    EXPECT_EQ(sent.size(), 1u);
    Run(control, 2);
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
