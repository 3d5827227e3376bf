// The M04 module: its class list in the level's order with every class still to come in its least
// form, the ids of the level's messages by name, an unknown class, a re-attach, and its level
// control: parked in state1 taking no message, its therapyPatient word read and written from
// another script through GetAlienScriptState.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class M04Module : public kvntest::MissionBench {
protected:
    M04Module() : MissionBench("M04.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M04::g_Levelcontrol.m_State1, "state1");
    }
};

TEST_F(M04Module, ItsClassListHoldsTheFortySixClassesInTheLevelsOrder)
{
    const uint64_t* list = M04::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Cameraguard", "Alllevels_Rat", "Alllevels_Useable_Useable_Ambientub",
        "Alllevels_Useable_Useable_Liedown", "Alllevels_Useable_Useable_Lookaround", "Alllevels_Useable_Useable_Object",
        "Alllevels_Useable_Useable_Piss", "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Playubanim",
        "Alllevels_Useable_Useable_Sitdown", "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Radiocontroller", "M04_M04_Civilian",
        "M04_M04_Talkandwalkguard", "M04_M04_Talkandwalknurse", "M04_M04_Levelcontrol", "M04_M04_Agentsmith",
        "M04_M04_Therapist", "M04_M04_Talkingnurse", "M04_M04_Rehabtargetbase", "M04_M04_Bodyguardbase",
        "M04_Use_Waitforformation", "M04_M04_Rehabtarget_Fat", "M04_M04_Rehabtarget_Small", "M04_M04_Rehabtarget_Tall",
        "M04_M04_Receptionguard", "M04_M04_Receptionnurse", "M04_M04_Metaldoorguard", "M04_M04_Wardenremovingagent",
        "M04_M04_Outsidedrinkingpatient", "M04_M04_Outsidebalconyguy", "M04_M04_Medicalwingpatient",
        "M04_M04_Wardenbase", "M04_M04_Basementcoffewarden", "M04_M04_Coffeemachinecontroller",
        "M04_Useable_Drinkcoffeeandrefill", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter",
        "Alllevels_Basefunc", "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed",
        "Alllevels_Guard"};
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M04::kClasses, want.size());
    // The 22 library classes are those the library's table gives M04, and the check passes.
    _SCRIPTCREATOR* given[64] = {};
    EXPECT_EQ(LibraryManifestCreators(kLibModM04, M04::Library(), given, 64), 22u);
    EXPECT_TRUE(MissionClassListCheck(kLibModM04, M04::Library(), list, M04::kClasses));
    // No level class has saved statics; the descriptor functions are empty.
    for (size_t i = 0; c[i]; ++i) {
        if (LibraryManifestRow(c[i]->m_pName) >= 0)
            continue;
        SCOPED_TRACE(c[i]->m_pName);
        EXPECT_EQ(c[i]->m_pfnInitialize, nullptr);
        EXPECT_EQ(c[i]->m_pStatics, nullptr);
        EXPECT_EQ(c[i]->m_pfnStaticImports, nullptr);
        EXPECT_EQ(c[i]->m_pfnUnpackResources, nullptr);
        EXPECT_EQ(c[i]->m_pfnUnpackStaticResources, nullptr);
    }
}

// Each class's base as the level's table of base chains gives it; each least form's property list
// the base's with its own codes after it, its own part after the base's, and a root that suspends.
TEST_F(M04Module, TheLevelClassesStandOnTheirBaseChains)
{
    SLibraryRecords& l = M04::Library();
    const _SCRIPTCREATOR* guard = &l.m_Guard.m_Class;
    const _SCRIPTCREATOR* civilian = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* object = &l.m_Useable.m_aClasses[kUseObject].m_Class;
    EXPECT_EQ(M04::g_Levelcontrol.m_Class.m_pBase, &l.m_Levelcontrol.m_Class);
    EXPECT_EQ(M04::g_Coffeemachine.m_Class.m_pBase, nullptr);
    EXPECT_EQ(M04::g_Coffeepoint.m_Class.m_pBase, object);
    EXPECT_EQ(M04::g_Civilian.m_Class.m_pBase, civilian);
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        int m_iRefs;
    };
    using namespace M04;
    const _SCRIPTCREATOR* rehab = &g_aLeastForms[kM04Rehabtargetbase].m_Class;
    const _SCRIPTCREATOR* warden = &g_aLeastForms[kM04Wardenbase].m_Class;
    const std::vector<SWant> table = {
        {kM04Talkandwalkguard, guard, 1},     {kM04Talkandwalknurse, civilian, 1},
        {kM04Agentsmith, civilian, 8},        {kM04Therapist, civilian, 4},
        {kM04Talkingnurse, civilian, 1},      {kM04Rehabtargetbase, civilian, 4},
        {kM04Bodyguardbase, guard, 4},        {kM04Waitforformation, object, 0},
        {kM04RehabtargetFat, rehab, 6},       {kM04RehabtargetSmall, rehab, 4},
        {kM04RehabtargetTall, rehab, 5},      {kM04Receptionguard, guard, 2},
        {kM04Receptionnurse, civilian, 5},    {kM04Metaldoorguard, &l.m_Cameraguard.m_Class, 3},
        {kM04Wardenremovingagent, warden, 6}, {kM04Outsidedrinkingpatient, civilian, 4},
        {kM04Outsidebalconyguy, civilian, 3}, {kM04Medicalwingpatient, civilian, 5},
        {kM04Wardenbase, guard, 0},           {kM04Basementcoffewarden, warden, 0}};
    ASSERT_EQ(table.size(), static_cast<size_t>(kM04LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(g_aLeastForms[w.m_iForm], w.m_pBase, std::vector<uint16_t>(static_cast<size_t>(w.m_iRefs), MissionProp(kMpRef)));
    // The own classes' property lists: the use point's three refs after the base's, the
    // civilian's four bytes after the library civilian's.
    std::vector<uint16_t> civ;
    for (const uint16_t* e = civilian->m_pProperties; (*e & 7u) != kMpEnd; ++e)
        civ.push_back(*e);
    civ.push_back(MissionProp(kMpFlag, 4));
    civ.push_back(kMpEnd);
    EXPECT_EQ(std::vector<uint16_t>(g_Civilian.m_aProperties, g_Civilian.m_aProperties + civ.size()), civ);
    EXPECT_EQ(g_Coffeepoint.m_aProperties[0], MissionProp(kMpRef, 3));
    EXPECT_EQ(g_Coffeepoint.m_aProperties[1], kMpEnd);
    EXPECT_EQ(g_Levelcontrol.m_aProperties[0], kMpEnd);
    EXPECT_EQ(g_Coffeemachine.m_aProperties[0], kMpEnd);
    // The civilian keeps the library civilian's table and its 24 virtual states.
    EXPECT_EQ(g_Civilian.m_Root.m_ppFunctions, l.m_Civilian.m_Root.m_ppFunctions);
    EXPECT_EQ(g_Civilian.m_Class.m_ppStates, l.m_Civilian.m_Class.m_ppStates);
    EXPECT_EQ(g_Civilian.m_Root.m_nClassLevel, 5);
    // The use point's table: the base's, with its own reservation, release and use in slots 0, 1
    // and 6.
    for (uint32_t s = 0; s < kUseSlots; ++s) {
        const _FUNCTIONCONTROLLER* want = s == 0   ? &g_Coffeepoint.m_TryReserveUsePoint
                                          : s == 1 ? &g_Coffeepoint.m_ReleaseUsePoint
                                          : s == 6 ? &g_Coffeepoint.m_UseObject
                                                   : l.m_Useable.m_aClasses[kUseObject].m_apFunctions[s];
        EXPECT_EQ(g_Coffeepoint.m_apFunctions[s], want) << s;
    }
}

// Every id of the level's message table by its name, the unnamed ones by the names the id table
// gives them, with the payload sizes the level's classes rely on.
TEST_F(M04Module, TheLevelsMessagesKeepTheirIds)
{
    const std::vector<std::pair<const char*, int>> pairs = {
        {"lnkanimend", 2051}, {"msg_unlockdoor", 2093}, {"dooropen", 2095}, {"checkinsideenter", 2097},
        {"checkinsideleave", 2098}, {"enterboxenter", 2099}, {"enterboxexit", 2100}, {"checkdistanceenter", 2103},
        {"checkdistanceleave", 2104}, {"actionshow", 2127}, {"actionhide", 2128}, {"msg_soundnotifystopped", 2144},
        {"activate", 2152}, {"deactivate", 2153}, {"breakutilbox", 2155}, {"utilboxrepaired", 2156},
        {"actorisspeaking", 2158}, {"stungunfinished", 2174}, {"m04_teskerplacedadmissionpaper", 2205},
        {"m04_startsedating", 2206}, {"m04_settargetphoto", 2208}, {"m04_teskerpickedupkeycard", 2209},
        {"m04_startwakeup", 2210}, {"m04_agentarrivedtomorgue", 2211}, {"starttomove", 2214},
        {"waitforformation", 2215}, {"m04_talktoagent", 2216}, {"m04_openglobe", 2217}, {"m04_closeglobe", 2218},
        {"m04_enableoperateglobe", 2219}, {"m04_dropweight", 2220}, {"m04_hidedropweightaction", 2221},
        {"m04_showdropweightaction", 2222}, {"m04_opengas", 2223}, {"m04_closegas", 2224},
        {"m04_protectwintergarden", 2225}, {"m04_teskerpickedupadmissionpaper", 2226}, {"perception", 2335},
        {"waypointnotify", 2387}, {"hidetalkaction", 2583}, {"escort", 2588}, {"guardpoint1", 2589},
        {"guardpoint2", 2590}};
    EXPECT_EQ(pairs.size(), 43u);
    for (const auto& [name, id] : pairs)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
    EXPECT_EQ(kScriptMsg_dooropen, 2095);
    EXPECT_EQ(kScriptMsg_m04_enableoperateglobe, 2219);
    EXPECT_EQ(kScriptMsg_hidetalkaction, 2583);
    EXPECT_EQ(GetMessageBodySize(kScriptMsg_dooropen), 4);
    EXPECT_EQ(GetMessageBodySize(kScriptMsg_m04_enableoperateglobe), 1);
}

// A scene naming a class the level does not have gets no instance of it; a re-attach brings the
// module's data back to what it was before its first attach, and the classes stay whole.
TEST_F(M04Module, AnUnknownClassFindsNothingAndAReattachRestoresTheData)
{
    EXPECT_EQ(ZScriptC::FindScript("m04_m04_securitycamera"), nullptr);
    EXPECT_EQ(ZScriptC::FindScript("m04_m04_civilian"), &M04::g_Civilian.m_Class);
    EXPECT_EQ(ZScriptC::FindScript("m04_useable_drinkcoffeeandrefill"), &M04::g_Coffeepoint.m_Class);
    M04::g_aszCoffeeLines[1][0] = 'X';
    M04::g_Levelcontrol.m_szName[0] = 'X';
    ScriptLevel level{};
    ASSERT_TRUE(ScriptLevelAttach(m_pLevel, &level));
    EXPECT_EQ(level.m_ppCreators, reinterpret_cast<_SCRIPTCREATOR* const*>(M04::ClassList()));
    EXPECT_STREQ(M04::g_aszCoffeeLines[1], "M04/Oneliners/GuardsHateCoffee/M04_GHC_02HGM");
    EXPECT_STREQ(M04::g_Levelcontrol.m_szName, "M04_M04_Levelcontrol");
    EXPECT_EQ(M04::g_Coffeepoint.m_apFunctions[6], &M04::g_Coffeepoint.m_UseObject);
    EXPECT_TRUE(MissionClassListCheck(kLibModM04, M04::Library(), M04::ClassList(), M04::kClasses));
}

// A scene with only the level control: it parks in state1 with therapyPatient 0 and takes no
// message itself (they reach the library's level control, which takes none of these). Another
// script reads and writes therapyPatient through GetAlienScriptState, as the rehab targets do.
TEST_F(M04Module, TheLevelControlParksAndHoldsTheTherapyPatientForOthers)
{
    ZScriptC* control = NewScript("Control", "m04_m04_levelcontrol", {});
    ASSERT_NE(control->m_pInfo, nullptr);
    EXPECT_EQ(Current(control), &M04::g_Levelcontrol.m_State1);
    auto* v = reinterpret_cast<M04::SLevelcontrolVars*>(Root(control)->m_pInstanceVars);
    EXPECT_EQ(v->m_Base.m_iLightDebugLine, -1);
    EXPECT_EQ(v->m_rTherapyPatient, 0u);
    const size_t from = m_pWorld->m_Trace.size();
    for (unsigned short id : {kScriptMsg_checkinsideenter, kScriptMsg_m04_talktoagent, kScriptMsg_activate,
                              kScriptMsg_perception})
        SendRef(control, id, Ref("Tesker"));
    for (int i = 0; i < 5; ++i)
        Run(control, 1, 0.1f);
    EXPECT_EQ(Current(control), &M04::g_Levelcontrol.m_State1);
    EXPECT_EQ(control->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
    for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
        EXPECT_EQ(m_pWorld->m_Trace[i].rfind("send", 0), std::string::npos) << m_pWorld->m_Trace[i];
    // The look-alike: the level control found by its geom, its word at 4 read and written.
    const uint32_t script = ScriptSF::FindScriptStateByRef(Root(control)->m_rGeom, "m04.m04_levelcontrol");
    ASSERT_NE(script, 0u);
    _ScriptState* alien = ScriptSF::GetAlienScriptState(script);
    ASSERT_NE(alien, nullptr);
    uint32_t word = 0;
    std::memcpy(&word, alien->m_pInstanceVars + offsetof(M04::SLevelcontrolVars, m_rTherapyPatient), 4);
    EXPECT_EQ(word, 0u);
    const uint32_t patient = Ref("RehabTall");
    std::memcpy(alien->m_pInstanceVars + 4, &patient, 4);
    EXPECT_EQ(v->m_rTherapyPatient, patient);
    // Written back to 0 by the other script, read the same way.
    std::memset(alien->m_pInstanceVars + 4, 0, 4);
    EXPECT_EQ(v->m_rTherapyPatient, 0u);
}

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the built
// classes' own lists, kind by kind.
TEST_F(M04Module, TheKitsPropertyTableIsTheClassesLists)
{
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M04_M04_Levelcontrol", &M04::g_Levelcontrol.m_Class},
        {"M04_M04_Coffeemachinecontroller", &M04::g_Coffeemachine.m_Class},
        {"M04_Useable_Drinkcoffeeandrefill", &M04::g_Coffeepoint.m_Class},
        {"M04_M04_Civilian", &M04::g_Civilian.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

}  // namespace
