// The M03 module: its class list in the level's order with every class still to come in its least
// form, the statics Initialize resets at each attach, its messages' ids, its patch rows, its level
// control (the targets, the objectives and the exit, the explosion alarms; with the patch set off
// and on) and the physics object's draws.
#include "scripts/missions/m03/m03characters.h"
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpatches.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/settings.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionrecord.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Builds the M03 module's tables and script objects on a bench that keeps a text trace of what the
// scripts call and send, and compares them with written-out expectations. The fixture picks the
// patch setting before the base set-up attaches the module, answers the engine calls the scripts
// make and keeps the box alarms they raise. A behaviour test creates a script object, notes the
// trace's length, sends it commands and reads the trace from that point on. NewControl has to come
// before helpers that use the refs, because it fills them in. The patched fixture differs by one
// flag and runs the same case functions.
class M03Module : public kvntest::MissionBench {
protected:
    M03Module() : MissionBench("M03.ps2") {}
    void SetUp() override
    {
        // The attach of the bench's set-up applies the patch rows or not.
        m_bOldPcScripts = Settings()->m_bPcScripts;
        // m_bPatch already has its final value here, since the fixture's constructors run before
        // SetUp. Set after the base set-up, it would come too late for the attach, and the patched
        // tests would run the unpatched handler.
        Settings()->m_bPcScripts = m_bPatch;
        MissionBench::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so control comes
        // back here. Without this check the lines below would go on with a bench that did not come
        // up.
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M03::g_Levelcontrol.m_Idle, "IdleState");
        m_pWorld->NameState(&M03::g_Levelcontrol.m_Chandelier, "ChandelierExplosionState");
        m_pWorld->NameState(&M03::g_Levelcontrol.m_LightRig, "LightRigExplosionState");
        // These eight calls are answered with 0. The tests judge them by the trace, looking up the
        // call's name and arguments, and not by a result.
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Ztk3Actor__Changemapiconandcharactertype", "Ztk3Actor__Die",
                                "Silevelcontrol__Remove_Existing_Eventcam", "Zgeom__Makeinactive", "Physics__Setvelocity",
                                "Physics__Releasebone"})
            m_pWorld->Word(row, 0);
        // The bench's default answer is that nobody is dead. PatchCases sets this again for each
        // case it runs.
        m_pWorld->Word("Zactor__Isdead", 0);
        // The alarm call needs a handler of its own because the record it carries lies behind a
        // pointer, which the trace text would not give byte for byte. ExplosionCases reads what is
        // gathered here.
        m_pWorld->Function("Actorcommunication__Sendeventtoactorsinbox", [this](ScriptCall* c) {
            SAlarm a{static_cast<uint32_t>(c->m_aWords[0]), static_cast<uint16_t>(c->m_aWords[1]), {}, m_fNow};
            // The id is narrowed from a call word to 16 bits, and the bytes start as zeros, so a
            // call without a payload leaves a zero record. m_fNow stamps the alarm so that a test
            // can measure the delay.
            if (c->m_apPayloads[1])
                std::memcpy(a.m_aBytes, c->m_apPayloads[1], sizeof a.m_aBytes);
            m_Alarms.push_back(a);
            c->m_lWordResult = 0;
        });
    }
    void TearDown() override
    {
        // The base takes the bench down while the setting still has the value the module was
        // attached under. The old value goes back after that, so that the next test does not
        // inherit this one's choice.
        MissionBench::TearDown();
        Settings()->m_bPcScripts = m_bOldPcScripts;
        // PatchCases sets this variable. It is cleared here because TearDown also runs after a
        // failed test.
        unsetenv("KELVANE_TRACE_SCRIPT_PATCHES");
        ScriptPatchNotesResetForTests();
    }
    // The level control with its eight refs.
    ZScriptC* NewControl(const char* geom = "Control")
    {
        // The refs are kept in members because the tests build the expected trace text from their
        // numbers. PatchCases calls this once per case and reads the members after that.
        m_rSecond = Ref("Ambassador");
        m_rSinger = Ref("Singer");
        m_rExit = Ref("Exit");
        m_rAlarmBox = Ref("AlarmBox");
        m_rChandelier = Ref("Chandelier");
        m_rRemoved = Ref("ChandelierRope");
        m_rLightRig = Ref("LightRig");
        m_rCut = Ref("ExitCut");
        std::vector<uint8_t> b;
        // The order is that of the class's property list, as the bytes carry no names. With two
        // refs swapped the script would still start, but would, for example, hide the alarm box in
        // place of the exit.
        for (uint32_t r : {m_rSecond, m_rSinger, m_rExit, m_rAlarmBox, m_rChandelier, m_rRemoved, m_rLightRig, m_rCut})
            Put(b, r);
        return NewScript(geom, "m03_m03_levelcontrol", b);
    }
    // Reads the script's own variables through its root. The cast is unchecked, so the script
    // passed in has to be one that NewControl made.
    const M03::SLevelcontrolVars* Lc(ZScriptC* s) const
    {
        return reinterpret_cast<const M03::SLevelcontrolVars*>(Root(s)->m_pInstanceVars);
    }
    // The message's body is the ref of whoever died. The level control tells its two targets from
    // a bystander by comparing it.
    void Killed(ZScriptC* s, uint32_t who) { SendRef(s, kScriptMsg_characterkilled, who); }
    void PatchCases();
    void ExplosionCases();
    // Counts the exit's show commands since trace position `from`; 2127 is the id of actionshow.
    // It needs m_rExit, so a control must have been made first.
    size_t Shows(size_t from) const { return From("send SendCommand 2127 to " + std::to_string(m_rExit), from).size(); }

    // One alarm as it was sent: the box it went to, the message id, the raw record and the bench
    // time. The 40 bytes are the record's ten fields of four bytes, the layout that ExplosionCases
    // packs for comparison.
    struct SAlarm {
        uint32_t m_rBox;
        uint16_t m_nId;
        uint8_t m_aBytes[40];
        float m_fAt;
    };
    std::vector<SAlarm> m_Alarms;
    // The setting as it was before this test, put back by TearDown.
    bool m_bOldPcScripts = false;
    // Read twice: by SetUp, to attach with or without the patch rows, and by PatchCases, to choose
    // the cases that fit that attach.
    bool m_bPatch = false;
    // Zero until NewControl runs.
    uint32_t m_rSecond = 0, m_rSinger = 0, m_rExit = 0, m_rAlarmBox = 0, m_rChandelier = 0, m_rRemoved = 0,
             m_rLightRig = 0, m_rCut = 0;
};

TEST_F(M03Module, ItsClassListHoldsTheFiftySixClassesInTheLevelsOrder)
{
    // The first 64-bit word is a number and not a class, so the creators begin one word later. The
    // same step of one is needed wherever the list is walked.
    const uint64_t* list = M03::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Baseboid", "Alllevels_Bird", "Alllevels_Rat", "Alllevels_Useable_Useable_Consumeobject",
        "Alllevels_Useable_Useable_Lookaround", "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss",
        "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Playanim_Pickup",
        "Alllevels_Useable_Useable_Playoneliner", "Alllevels_Useable_Useable_Playubanim",
        "Alllevels_Useable_Useable_Sitdown", "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Radiocontroller", "M03_M03_Actormauser",
        "M03_M03_Baseworker", "M03_M03_Bodyguardclosetosecretary", "M03_M03_Bodyguardsleeping", "M03_M03_Carpenter",
        "M03_M03_Carpenter2", "M03_M03_Carpentershootingrats", "M03_M03_Choreographer",
        "M03_M03_Choreographerassistant", "M03_M03_Easterfightrats", "M03_M03_Easterpokerrats",
        "M03_M03_Easterwaitressrats", "M03_M03_Easterrat", "M03_M03_Cratemover", "M03_M03_Guardlighttech",
        "M03_M03_Guardstagedoor", "M03_M03_Levelcontrol", "M03_M03_Lobbyphototourists", "M03_M03_Operaactorstage",
        "M03_M03_Operasinger", "M03_M03_Operastaff", "M03_M03_Operatourguide", "M03_M03_Operatourist",
        "M03_M03_Operaworkerchanderler", "M03_M03_Operaworkerlighttech", "M03_M03_Painter", "M03_M03_Physics",
        "M03_M03_Screamingciviliangirl", "M03_M03_Secretary", "M03_M03_Stagecontroller",
        "M03_M03_Stagecontrollerdeaf", "M03_M03_Wardrobeguard", "Alllevels_Levelcontrol",
        "Alllevels_Perceptionconverter", "Alllevels_Basefunc", "Alllevels_Vehicles_Car", "Alllevels_Human",
        "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    // The walk stops at the null entry that ends the list.
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    // Whole lists are compared, so a missing, extra or swapped class fails. The 56 are 16 shared
    // classes, the level's 32 and 8 more shared ones, in that order.
    EXPECT_EQ(got, want);
    EXPECT_EQ(M03::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM03, M03::Library(), list, M03::kClasses));
    // The tables: 716 imports, 27 services, the five patch rows.
    const ScriptLibraryTables* tables = M03::KelvaneScriptLibrary();
    EXPECT_EQ(tables->m_lInterfaceCount, 716u);
    EXPECT_EQ(tables->m_lServiceCount, 27u);
    EXPECT_EQ(tables->m_lPatchCount, 5u);
    // The tables must point at the very list checked above, not at an equal copy.
    EXPECT_EQ(reinterpret_cast<const uint64_t*>(tables->m_ppCreators), list);
    // A class the level does not carry finds nothing.
    EXPECT_EQ(ZScriptC::FindScript("alllevels_cameraguard"), nullptr);
    EXPECT_EQ(ZScriptC::FindScript("alllevels_dog"), nullptr);
    // A name that must be found shows that the two nulls above do not come from a lookup that
    // fails for everything. The list spells it M03_M03_Stagecontroller, so the lookup does not
    // depend on case.
    EXPECT_NE(ZScriptC::FindScript("m03_m03_stagecontroller"), nullptr);
}

// Of the five rows, the perception converter's and the level control's name this module's
// classes; the other levels' three name the placeholder.
TEST_F(M03Module, ItsPatchRowsNameItsLevelControlAndThePlaceholder)
{
    const ScriptLibraryTables* tables = M03::KelvaneScriptLibrary();
    const auto* rows = static_cast<const SScriptPatchRow*>(tables->m_pPatches);
    // The rows are read by position, so a row put in between moves the indexes in this test.
    EXPECT_EQ(rows[0].m_pTarget, &M03::Library().m_Perceptionconverter.m_Class);
    EXPECT_STREQ(rows[3].m_pLevel, "M03");
    EXPECT_EQ(rows[3].m_pTarget, &M03::g_Levelcontrol.m_Class);
    // The expected pointer is the level control's unpatched message handler. PatchCases checks the
    // other side of it: the class has this handler with the patch set off and a different one with
    // it on.
    EXPECT_EQ(rows[3].m_pExpected, reinterpret_cast<void*>(&M03::LevelcontrolMessages));
    for (int i : {1, 2, 4})
        EXPECT_EQ(rows[i].m_pTarget, reinterpret_cast<void*>(&KelvaneScriptAbsent)) << i;
}

TEST_F(M03Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M03::Library();
    // What one least form has to look like: its index in g_apLeastForms, the class it is based on,
    // and the kinds of the properties it adds after the base's.
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    // The one-letter names keep the table readable. A row such as {R, R, R, I} means three refs
    // and then an int, in the order the level's data gives them.
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag), I = MissionProp(kMpInt);
    const _SCRIPTCREATOR* guard = &l.m_Guard.m_Class;
    const _SCRIPTCREATOR* civ = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* rat = &l.m_Rat.m_Class;
    auto refs = [R](int n) { return std::vector<uint16_t>(static_cast<size_t>(n), R); };
    const std::vector<SWant> table = {
        {M03::kM03Baseworker, civ, {}},
        {M03::kM03Bodyguardclosetosecretary, guard, {R, I, R, F}},
        {M03::kM03Bodyguardsleeping, guard, {F, R, R, R, R, R, R, R}},
        {M03::kM03Carpenter, civ, refs(13)},
        {M03::kM03Carpenter2, civ, refs(6)},
        {M03::kM03Carpentershootingrats, civ, refs(6)},
        {M03::kM03Choreographer, civ, refs(8)},
        {M03::kM03Choreographerassistant, civ, refs(6)},
        {M03::kM03Easterfightrats, rat, {R}},
        {M03::kM03Easterpokerrats, rat, {F}},
        {M03::kM03Easterwaitressrats, rat, {}},
        {M03::kM03Easterrat, rat, {R}},
        {M03::kM03Cratemover, civ, {R, R, R, I}},
        {M03::kM03Guardlighttech, guard, {R, R}},
        {M03::kM03Guardstagedoor, guard, {F, R, R}},
        {M03::kM03Lobbyphototourists, civ, refs(8)},
        {M03::kM03Operaactorstage, civ, refs(6)},
        {M03::kM03Operastaff, civ, {}},
        {M03::kM03Operatourguide, guard, refs(7)},
        {M03::kM03Operatourist, civ, refs(5)},
        {M03::kM03Operaworkerchanderler, civ, refs(2)},
        {M03::kM03Operaworkerlighttech, civ, refs(8)},
        {M03::kM03Painter, civ, refs(4)},
        {M03::kM03Screamingciviliangirl, civ, refs(2)},
        {M03::kM03Secretary, civ, refs(12)},
        {M03::kM03Wardrobeguard, guard, refs(8)}};
    // The loop goes by the table's rows, so a form without a row would pass unseen. Comparing the
    // count catches it: 26 rows, which with the six classes written in full make up the level's
    // 32.
    ASSERT_EQ(table.size(), static_cast<size_t>(M03::kM03LeastForms));
    for (const SWant& w : table) {
        const SMissionLeastForm& f = *M03::g_apLeastForms[w.m_iForm];
        SCOPED_TRACE(f.m_Class.m_pName);
        EXPECT_EQ(f.m_Class.m_pBase, w.m_pBase);
        std::vector<uint16_t> props;
        // The low three bits of a property word hold its kind, and the end kind closes the list.
        // The base's end word is left out here because the class's own properties follow directly.
        for (const uint16_t* e = w.m_pBase->m_pProperties; (*e & 7u) != kMpEnd; ++e)
            props.push_back(*e);
        props.insert(props.end(), w.m_Own.begin(), w.m_Own.end());
        props.push_back(kMpEnd);
        // The expected list is the base's words, then the class's own, then the end word. For the
        // crate mover that is the civilian's list and five words more. As the end word is part of
        // the comparison, an extra property in the class's list fails too.
        EXPECT_EQ(std::vector<uint16_t>(f.m_Class.m_pProperties, f.m_Class.m_pProperties + props.size()), props);
        // The form's own properties must start at or behind the end of the base's instance.
        // Starting earlier, they would overwrite the base's variables.
        EXPECT_GE(f.m_lOwnAt, w.m_pBase->m_lInstanceSize);
        // The instance must have room for the own properties counted from where they start, or
        // writing the last of them would run past its end.
        EXPECT_GE(f.m_Class.m_lInstanceSize,
                  f.m_lOwnAt + static_cast<uint32_t>(MissionPropertyBytes(w.m_Own.data(), w.m_Own.size())));
        // One class level below the base, but with the base's function table itself and not a
        // copy, so a least form overrides nothing.
        EXPECT_EQ(f.m_Class.m_pRootState->m_nClassLevel, w.m_pBase->m_pRootState->m_nClassLevel + 1);
        EXPECT_EQ(f.m_Class.m_pRootState->m_ppFunctions, w.m_pBase->m_pRootState->m_ppFunctions);
        // It starts as its base does.
        EXPECT_EQ(f.m_Class.m_pRootState->m_pRun->m_pfnCode, w.m_pBase->m_pRootState->m_pRun->m_pfnCode);
    }
    // The four classes without a base: their own records, no base.
    for (const _SCRIPTCREATOR* own : {&M03::g_Physics.m_Class, &M03::g_Stagecontroller.m_Class,
                                      &M03::g_Stagecontrollerdeaf.m_Class})
        EXPECT_EQ(own->m_pBase, nullptr) << own->m_pName;
    EXPECT_EQ(M03::g_Levelcontrol.m_Class.m_pBase, &l.m_Levelcontrol.m_Class);
}

// Initialize at every attach: the bodyguards', the staff's, the tourists' and the girls' statics
// take their first values; the girls' list stays as stored.
TEST_F(M03Module, EveryAttachResetsTheSavedStaticsButTheGirlsList)
{
    // The test takes the attach count down to zero, so it is noted here and built up again at the
    // end.
    const int attached = ScriptEngine::GetAttachCount();
    // The second round repeats the check on a module that has already been attached, changed and
    // detached.
    for (int attach = 0; attach < 2; ++attach) {
        SCOPED_TRACE(attach);
        // Scripts may be attached more than once. Going down to zero makes the attach below a
        // first one and not one more on top.
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("M03.ps2"));
        EXPECT_EQ(M03::BodyguardclosetosecretaryStatics().savedSecretaryDead, 0);
        EXPECT_EQ(M03::BodyguardclosetosecretaryStatics().savedTrespassWarningCount, 0);
        EXPECT_EQ(M03::OperastaffStatics().savedStatic0, 0);
        EXPECT_EQ(M03::OperastaffStatics().savedChatterActive, 0);
        EXPECT_EQ(M03::OperatouristStatics().savedStatic0, 0.0f);
        EXPECT_EQ(M03::OperatouristStatics().savedStatic1, 0);
        EXPECT_EQ(M03::OperatouristStatics().savedFarthestPointFromTesker, 0u);
        EXPECT_EQ(M03::ScreamingciviliangirlStatics().savedStatic1, 0);
        EXPECT_EQ(M03::ScreamingciviliangirlStatics().savedRunGirlsPending, 1);
        // Each class's Initialize on values a level left: the first values again, the girls kept.
        M03::BodyguardclosetosecretaryStatics() = {1, 5};
        M03::OperastaffStatics() = {3, 1};
        M03::OperatouristStatics() = {12.5f, 4, 77};
        // The values are chosen to differ from the first ones. The pending flag starts at 1, so it
        // is left at 0 here; had it been left at 1, an Initialize that skipped it would go
        // unnoticed.
        M03::ScreamingciviliangirlStatics() = {{11, 12, 13}, 2, 0};
        int initialized = 0;
        for (_SCRIPTCREATOR* const* c = reinterpret_cast<_SCRIPTCREATOR* const*>(M03::ClassList() + 1); *c; ++c) {
            // The name's first four letters keep this to the level's own classes. A class without
            // anything to reset has a null Initialize, which must not be called.
            if ((*c)->m_pfnInitialize && std::strncmp((*c)->m_pName, "M03_", 4) == 0) {
                (*c)->m_pfnInitialize();
                ++initialized;
            }
        }
        // The four are the secretary's bodyguard, the opera staff, the tourists and the screaming
        // girls. A class that gains an Initialize fails here until its statics are checked as
        // well.
        EXPECT_EQ(initialized, 4);
        EXPECT_EQ(M03::BodyguardclosetosecretaryStatics().savedSecretaryDead, 0);
        EXPECT_EQ(M03::BodyguardclosetosecretaryStatics().savedTrespassWarningCount, 0);
        EXPECT_EQ(M03::OperastaffStatics().savedStatic0, 0);
        EXPECT_EQ(M03::OperastaffStatics().savedChatterActive, 0);
        EXPECT_EQ(M03::OperatouristStatics().savedStatic0, 0.0f);
        EXPECT_EQ(M03::OperatouristStatics().savedStatic1, 0);
        EXPECT_EQ(M03::OperatouristStatics().savedFarthestPointFromTesker, 0u);
        EXPECT_EQ(M03::ScreamingciviliangirlStatics().savedStatic1, 0);
        EXPECT_EQ(M03::ScreamingciviliangirlStatics().savedRunGirlsPending, 1);
        const uint32_t girls[3] = {11, 12, 13};
        // The three refs written above must still be there, although the two values stored beside
        // them were reset.
        EXPECT_EQ(std::memcmp(M03::ScreamingciviliangirlStatics().savedGirls, girls, sizeof girls), 0);
    }
    // Brings the count back to what the bench's set-up left, before its tear-down runs.
    while (ScriptEngine::GetAttachCount() < attached)
        ScriptEngine::AttachSceneScripts("M03.ps2");
}

TEST_F(M03Module, ItsMessagesKeepTheirIds)
{
    // The ids are written as numbers and not through the kScriptMsg_ constants, so that a shift in
    // the numbering shows. Other tests here match such numbers in trace text, for example 2127 and
    // 2128 for showing and hiding the exit.
    const std::vector<std::pair<const char*, int>> pairs = {
        {"m03_startoperamusic", 2229}, {"evm03_chanderlerblownup", 2230}, {"evm03_bombonwinch", 2233},
        {"evm03_bomboffwinch", 2234}, {"evm03_teskerinsecretaryroom", 2235}, {"m03_sendacticaterecursive", 2236},
        {"evm03_ignoreweapons", 2237}, {"evm03_actorshotsinger", 2522}, {"evm03_operaguarddeadoperasinger", 2523},
        {"evm03_dialogbodyguards", 2524}, {"evm03_cartentercometalktome", 2525}, {"evm03pissoneliner", 2526},
        {"evm03_choreographerasksactors", 2527}, {"evm03_choreographercallsfive", 2528},
        {"evm03_choreographerwantsquiet", 2529}, {"evm03_choreographeriaminneutralstate", 2530},
        {"evm03_choreographerassistantgototalk", 2531}, {"evm03_dialogchoreassis", 2532},
        {"evm03_dialogchoreactor", 2533}, {"evm03ratsync", 2534}, {"evm03_exitboxenter", 2535},
        {"evm03_lightrigblownup", 2536}, {"evm03_walkandaim", 2537}, {"evm03_legalfortktoshootnow", 2538},
        {"evm03_tkplayingmauseractor", 2539}, {"evm03_tkplayingoneoftheactors", 2540},
        {"evm03_tkshouldhavefiredshootnow", 2541}, {"evm03_singerdead", 2544}, {"evm03_guardrunningdead", 2545},
        {"evm03_singerstartrehearsalcamera", 2546}, {"evm03_bodyguardfollowme", 2547}, {"m03_nexttourpoint", 2548},
        {"m03_waithere", 2549}, {"m03_touristsreturntolobby", 2550}, {"m03_touristsrunorflee", 2551},
        {"m03_touristsdied", 2552}, {"m03_touristsfollowingtesker", 2553},
        {"evm03_operaworkerlightguardpanic", 2554}, {"evm03_operaworkerlighttechdialogover", 2555},
        {"m03_physicvelocity", 2556}, {"evm03_rungirls", 2557}, {"evm03_secretaryapplaudactor", 2558},
        {"evm03_secretaryrunningtosinger", 2559}, {"evm03_secretarystanding", 2560}, {"evm03_secretarydead", 2561},
        {"evm03_secretarysecretarycool", 2562}, {"evm03_secretaryprotectforever", 2565},
        {"evm03_secrerarygetup", 2566}, {"evm03_actboys", 2567}, {"evm03_operasingerisdead", 2568},
        {"evm03_cometostage", 2569}, {"evm03_cometostageagain", 2570}, {"evm03_actorshootingnow", 2571},
        {"evm03_actorleavestage", 2572}, {"evm03_rehersalover", 2573}, {"evm03_tellalltoleavestage", 2574},
        {"evm03_choreographerareyouinneutralstate", 2575}, {"evm03_actorgobackyouarelate", 2576},
        {"evm03_lookforlastactor", 2577}, {"evm03_actorarrived", 2578}, {"evm03_rehearsal", 2579},
        {"evm03_makedeaf", 2580}, {"evm03_makeundeaf", 2581}, {"m03_talklobby", 2582},
        {"evm10_comesowecantakepicture", 2741}, {"evm10_readyforpicture", 2742}, {"evm10_atpoint", 2743},
        {"evm10_meetinlobby", 2744}, {"evm10_movecloser", 2745}, {"evm10_takepicture", 2746},
        {"evm10_picturedone", 2747}, {"actionshow", 2127}, {"actionhide", 2128}, {"physicreleasebone", 2107},
        {"msg_soundnotifystarted", 2143}, {"makedeaf", 2341}, {"unmakedeaf", 2342}};
    // The name table begins at the first message id, so id 2229 is found at 2229 -
    // kScriptMsgFirst. An id below the first would index in front of the table.
    for (const auto& [name, id] : pairs)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
    // The payload sizes the level's messages carry.
    EXPECT_EQ(GetMessageBodySize(kScriptMsg_m03_startoperamusic), 12);
    EXPECT_EQ(GetMessageBodySize(kScriptMsg_m03_nexttourpoint), 2);
    EXPECT_EQ(GetMessageBodySize(kScriptMsg_evm03_dialogchoreassis), 3);
    EXPECT_EQ(GetMessageBodySize(kScriptMsg_evm03_ignoreweapons), 1);
}

// The start: the exit hidden, target 2 then target 1. Then the objectives: the second target
// first (objective 2, twice as often as it dies), the singer once; from then on every death shows
// the exit again.
TEST_F(M03Module, TheLevelControlCompletesTheObjectivesAndShowsTheExitOnceBothAreDone)
{
    // Taken before the control is made, because the hide command and the two targets go out while
    // it is being created.
    const size_t start = m_pWorld->m_Trace.size();
    ZScriptC* control = NewControl();
    ASSERT_EQ(Current(control), &M03::g_Levelcontrol.m_Idle);
    EXPECT_EQ(From("send SendCommand 2128 to " + std::to_string(m_rExit), start).size(), 1u);
    EXPECT_EQ(From("Silevelcontrol__Settargetnum", start),
              (std::vector<std::string>{"Silevelcontrol__Settargetnum(" + std::to_string(m_rSecond) + ", 2)",
                                        "Silevelcontrol__Settargetnum(" + std::to_string(m_rSinger) + ", 1)"}));
    EXPECT_EQ(Lc(control)->m_Base.m_iLightDebugLine, -1);
    const size_t from = m_pWorld->m_Trace.size();
    Killed(control, m_rSecond);
    // The same target dying twice completes objective 2 again but must not pass for both
    // objectives, so the exit is still hidden after it.
    Killed(control, m_rSecond);
    EXPECT_EQ(Shows(from), 0u);
    Killed(control, m_rSinger);
    EXPECT_EQ(Shows(from), 1u);
    // Neither of these deaths completes an objective, yet each shows the exit again, so the count
    // goes from 1 to 3. The objectives below therefore stay at 2, 2, 1.
    Killed(control, m_rSinger);
    Killed(control, Ref("Bystander"));
    EXPECT_EQ(Shows(from), 3u);
    EXPECT_EQ(From("Silevelcontrol__Completeobjective", from),
              (std::vector<std::string>{"Silevelcontrol__Completeobjective(2)", "Silevelcontrol__Completeobjective(2)",
                                        "Silevelcontrol__Completeobjective(1)"}));
    EXPECT_EQ(Lc(control)->m_lObjectivesDone, 3u);
}

// The level control's cases with the patch set off and on (the set is read at the bench's
// attach): each case's objectives, exit shows, deaths and cut sequence, and the patch notes only
// with the patch set on.
void M03Module::PatchCases()
{
    // One run of messages on a control of its own, with what it must cause: exit shows, completed
    // objectives in order, singer's deaths and patch notes.
    struct SCase {
        const char* m_pName;
        bool m_bPatch;
        bool m_bSingerDead;  // what Zactor__Isdead answers
        std::vector<std::pair<unsigned short, int>> m_Messages;  // id, killed (1 second, 2 singer, 3 other)
        size_t m_nShows;
        std::vector<std::string> m_Objectives;
        size_t m_nDies;
        size_t m_nNotes;
    };
    const unsigned short K = kScriptMsg_characterkilled, D = kScriptMsg_evm03_singerdead,
                         X = kScriptMsg_evm03_exitboxenter;
    const std::string o1 = "Silevelcontrol__Completeobjective(1)", o2 = "Silevelcontrol__Completeobjective(2)";
    // The rows mostly come in pairs that differ by the patch flag. After {K, 1}, {D, 0} both
    // objectives are complete; unpatched, the exit is not shown until some later death, as the row
    // with {K, 3} has it, while patched the singer's message shows it at once and leaves one note.
    // A kill followed by the singer's message completes objective 1 twice in both forms.
    const std::vector<SCase> cases = {
        {"second then singer", false, false, {{K, 1}, {K, 2}}, 1, {o2, o1}, 0, 0},
        {"second then singer, patched", true, false, {{K, 1}, {K, 2}}, 1, {o2, o1}, 0, 0},
        {"singer twice, second twice", false, false, {{K, 2}, {K, 2}, {K, 1}, {K, 1}}, 2, {o1, o2, o2}, 0, 0},
        {"singer twice, second twice, patched", true, false, {{K, 2}, {K, 2}, {K, 1}, {K, 1}}, 2, {o1, o2, o2}, 0, 0},
        {"singer dead after the kill", false, false, {{K, 2}, {D, 0}}, 0, {o1, o1}, 0, 0},
        {"singer dead after the kill, patched", true, false, {{K, 2}, {D, 0}}, 0, {o1, o1}, 0, 0},
        {"singer dead alone, second dead", false, false, {{K, 1}, {D, 0}}, 0, {o2, o1}, 0, 0},
        {"singer dead alone, second dead, later death", false, false, {{K, 1}, {D, 0}, {K, 3}}, 1, {o2, o1}, 0, 0},
        {"singer dead alone, second dead, patched", true, false, {{K, 1}, {D, 0}}, 1, {o2, o1}, 0, 1},
        {"exit box, singer alive", false, false, {{X, 0}}, 0, {}, 0, 0},
        {"exit box, singer alive, patched", true, false, {{X, 0}}, 0, {}, 1, 1},
        {"exit box, singer dead, patched", true, true, {{X, 0}}, 0, {}, 0, 0},
    };
    // Makes the patches write the note lines that the cases count. It has to be set before the
    // first message is sent.
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    ScriptPatchNotesResetForTests();
    for (const SCase& c : cases) {
        // The rows were applied or not at the attach, so a case for the other setting cannot run
        // in this fixture. Each fixture runs six of the twelve.
        if (c.m_bPatch != m_bPatch)
            continue;
        SCOPED_TRACE(c.m_pName);
        // A capture per case, so that notes from an earlier case are not counted again.
        kvntest::ScriptLogCapture log;
        // A new control starts with no objective done. Its geom is named by the case's place in
        // the table, Control0 for the first, so that names do not repeat.
        ZScriptC* control = NewControl(("Control" + std::to_string(&c - cases.data())).c_str());
        // Both sides are booleans: unpatched, the class must have its own handler; patched, it
        // must have another. This shows that the attach really followed the setting before the
        // results are judged.
        EXPECT_EQ(M03::g_Levelcontrol.m_Class.m_pfnProcessMessage == &M03::LevelcontrolMessages, !c.m_bPatch);
        // Set for each case, so that a dead singer in one does not carry over to the next.
        m_pWorld->Word("Zactor__Isdead", c.m_bSingerDead ? 1 : 0);
        // Taken after the control is made, which leaves the commands it sends at its start out of
        // the counts.
        const size_t from = m_pWorld->m_Trace.size();
        // The second number matters for a kill alone, where it picks the victim. The other two
        // messages are sent without a body.
        for (const auto& [id, who] : c.m_Messages) {
            if (id == K)
                Killed(control, who == 1 ? m_rSecond : who == 2 ? m_rSinger : Ref("Bystander"));
            else
                control->Command(id, nullptr);
        }
        EXPECT_EQ(Shows(from), c.m_nShows);
        EXPECT_EQ(From("Silevelcontrol__Completeobjective", from), c.m_Objectives);
        EXPECT_EQ(From("Ztk3Actor__Die", from).size(), c.m_nDies);
        size_t notes = 0;
        for (const auto& [priority, line] : log.m_Lines)
            notes += line.find("Scripts: patch in M03_M03_Levelcontrol") != std::string::npos ? 1u : 0u;
        EXPECT_EQ(notes, c.m_nNotes);
        // In the exit box cases that message comes first and is the sole one. The cut sequence and
        // the removal of the event camera are then expected once, patched or not, and not at all
        // in the other cases.
        const bool exitBox = c.m_Messages.front().first == X;
        EXPECT_EQ(From("send SendCommand 2060 to " + std::to_string(m_rCut), from).size(), exitBox ? 1u : 0u);
        EXPECT_EQ(From("Silevelcontrol__Remove_Existing_Eventcam", from).size(), exitBox ? 1u : 0u);
        if (exitBox && c.m_nDies) {
            // The singer dies before the event camera goes and the cut sequence starts.
            const auto& t = m_pWorld->m_Trace;
            // Both start at 0, so if either call were missing from the trace the comparison below
            // would fail unless the death was the one missing; the count of deaths above covers
            // that.
            size_t die = 0, cam = 0;
            for (size_t i = from; i < t.size(); ++i) {
                die = t[i].rfind("Ztk3Actor__Die", 0) == 0 ? i : die;
                cam = t[i].rfind("Silevelcontrol__Remove_Existing_Eventcam", 0) == 0 ? i : cam;
            }
            EXPECT_LT(die, cam);
        }
        // The singer's own death message changes her map icon once, whether or not her kill was
        // reported before it, and with either patch setting.
        if (std::find(c.m_Messages.begin(), c.m_Messages.end(), std::make_pair(D, 0)) != c.m_Messages.end())
            EXPECT_EQ(From("Ztk3Actor__Changemapiconandcharactertype(" + std::to_string(m_rSinger) + ", 3, 1)", from).size(),
                      1u);
    }
}

// Sets the flag in its constructor, since by the time a test body runs the attach has already
// happened.
class M03ModulePatched : public M03Module {
protected:
    M03ModulePatched() { m_bPatch = true; }
};

TEST_F(M03Module, WithThePatchSetOffTheLevelControlKeepsItsOwnExitAndSingerHandling)
{
    PatchCases();
}

TEST_F(M03ModulePatched, WithThePatchSetOnTheExitBoxKillsALivingSingerAndHerDeathShowsTheExit)
{
    PatchCases();
}

// The chandelier: its rope geom goes at once, the alarm 2 s later, the record as Python's struct
// packs it. The light rig blown up during the chandelier's wait replaces that alarm.
void M03Module::ExplosionCases()
{
    ZScriptC* control = NewControl();
    // The three coordinates are exact in a 32-bit float, so the packed bytes can be compared
    // without rounding getting in the way.
    m_pWorld->Vec3("Scene__Getobjectposition", 10.5f, -2.0f, 300.25f);
    const size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_evm03_chanderlerblownup, nullptr);
    Run(control, 1);
    EXPECT_EQ(Current(control), &M03::g_Levelcontrol.m_Chandelier);
    EXPECT_EQ(From("Zgeom__Makeinactive(" + std::to_string(m_rRemoved) + ")", from).size(), 1u);
    // Taken after the one step that brought the control into its waiting state, so the two seconds
    // are counted from there.
    const float t0 = m_fNow;
    // Gives up after 40 steps, so a control that never goes back to idle fails the test and does
    // not hang it.
    ASSERT_TRUE(RunUntil(control, &M03::g_Levelcontrol.m_Idle, 40));
    ASSERT_EQ(m_Alarms.size(), 1u);
    EXPECT_NEAR(m_Alarms[0].m_fAt - t0, 2.0f, 0.15f);
    EXPECT_EQ(m_Alarms[0].m_rBox, m_rAlarmBox);
    EXPECT_EQ(m_Alarms[0].m_nId, kScriptMsg_perception);
    PerceptionRecord got{};
    std::memcpy(&got, m_Alarms[0].m_aBytes, sizeof got);
    // The format is little-endian without padding: ten fields of four bytes, 40 in all, like the
    // bytes kept with the alarm. The time is taken from the record itself because the bench's
    // clock sets it, so the byte comparison proves nothing about that field; the check against
    // m_fNow does.
    const std::string pack = "import struct,sys\nsys.stdout.write(struct.pack('<IffffIIIfI', 22, 0.0, 10.5, -2.0, 300.25, " +
                             std::to_string(m_rChandelier) + ", 5, 0, " + std::to_string(got.m_fTime) +
                             ", 0).hex())";
    kvntest::SProcessResult py = kvntest::RunPython({"-c", pack});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::string hex;
    // Two lower-case digits per byte, which is how Python's hex() writes them, so the strings
    // compare directly.
    for (uint8_t b : m_Alarms[0].m_aBytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, py.out);
    EXPECT_NEAR(got.m_fTime, m_fNow, 0.2f);

    // The light rig during the chandelier's wait: only its alarm, 2 s after it.
    m_Alarms.clear();
    control->Command(kScriptMsg_evm03_chanderlerblownup, nullptr);
    // Five steps end well inside the two-second wait, so the light rig's message arrives while the
    // chandelier's alarm is still pending.
    Run(control, 5);
    control->Command(kScriptMsg_evm03_lightrigblownup, nullptr);
    const float t1 = m_fNow;
    Run(control, 1);
    EXPECT_EQ(Current(control), &M03::g_Levelcontrol.m_LightRig);
    ASSERT_TRUE(RunUntil(control, &M03::g_Levelcontrol.m_Idle, 40));
    ASSERT_EQ(m_Alarms.size(), 1u);
    // t1 was read before the step that enters the light rig's state, whereas t0 was read after the
    // matching step. The time measured is longer by that step, hence 2.1 and not 2.0.
    EXPECT_NEAR(m_Alarms[0].m_fAt - t1, 2.1f, 0.15f);
    std::memcpy(&got, m_Alarms[0].m_aBytes, sizeof got);
    EXPECT_EQ(got.m_rSource, m_rLightRig);
    // Goes on for longer than a whole wait, so that a chandelier alarm merely delayed, and not
    // dropped, would show up as a second one.
    Run(control, 40);
    EXPECT_EQ(m_Alarms.size(), 1u);
}

TEST_F(M03Module, AnExplosionAlarmsTheBoxTwoSecondsLaterWithADangerousExplosionAtTheObject)
{
    ExplosionCases();
}

TEST_F(M03ModulePatched, WithThePatchSetOnTheExplosionsAlarmTheBoxAsWithout)
{
    ExplosionCases();
}

// Each draw's angle: -n below 10, n from 10 on (9 and 10 at the edge), drawn also without an
// object; the release needs both its refs.
TEST_F(M03Module, ThePhysicsObjectTurnsByADrawnAngleAndReleasesOnlyWithBothRefs)
{
    // The three refs in the order the class lists them. A zero stands for a ref the level leaves
    // unset.
    struct SProps {
        uint32_t m_rAnchor, m_rReleased, m_rLaunched;
    };
    const char* const geoms[] = {"Physics0", "Physics1", "Physics2"};
    int n = 0;
    // The first object has all three refs, the second lacks the anchor and the third the released
    // object. Together they show that the release needs both, while the velocity message goes
    // ahead without a launched object.
    for (const SProps& p : {SProps{Ref("Anchor"), Ref("Sandbag"), Ref("Crate")}, SProps{0, Ref("Sandbag"), 0},
                            SProps{Ref("Anchor"), 0, 0}}) {
        std::vector<uint8_t> b;
        for (uint32_t r : {p.m_rAnchor, p.m_rReleased, p.m_rLaunched})
            Put(b, r);
        ZScriptC* physics = NewScript(geoms[n++], "m03_m03_physics", b);
        EXPECT_EQ(Current(physics), &M03::g_Physics.m_State1);
        // The pairs give the drawn number and the angle expected from it. 9 and 10 stand on either
        // side of the change of sign, 5 and 14 further out.
        for (const auto& [draw, angle] : std::vector<std::pair<int, int>>{{9, -9}, {10, 10}, {5, -5}, {14, 14}}) {
            m_pWorld->Word("Engine__Randomrange", static_cast<uint64_t>(draw));
            const size_t from = m_pWorld->m_Trace.size();
            physics->Command(kScriptMsg_m03_physicvelocity, nullptr);
            // One draw per message, with the range's bounds passed as they stand; the number that
            // comes back is the one set above.
            EXPECT_EQ(From("Engine__Randomrange(5, 15)", from).size(), 1u);
            EXPECT_EQ(From("send SendCommand 2152 to " + std::to_string(p.m_rLaunched), from).size(), 1u);
            const std::vector<std::string> v = From("Physics__Setvelocity", from);
            ASSERT_EQ(v.size(), 1u);
            // Searches within the call's text and does not compare the whole of it, so arguments
            // after the zero vector are left unchecked.
            EXPECT_NE(v[0].find(std::to_string(p.m_rLaunched) + ", 0, 0, " + std::to_string(angle) + ", (0 0 0)"),
                      std::string::npos)
                << v[0];
        }
        m_pWorld->Vec3("Zgeom__Getposition", 1.0f, 2.0f, 3.0f);
        const size_t from = m_pWorld->m_Trace.size();
        physics->Command(kScriptMsg_physicreleasebone, nullptr);
        const std::vector<std::string> r = From("Physics__Releasebone", from);
        // One release for the first object and none for the other two. The fatal form keeps an
        // unexpected count from being followed by checks on the wrong entry.
        ASSERT_EQ(r.size(), p.m_rAnchor && p.m_rReleased ? 1u : 0u);
        if (!r.empty())
            EXPECT_EQ(r[0].rfind("Physics__Releasebone(" + std::to_string(p.m_rReleased) + ", (1 2 3), 100", 0), 0u)
                << r[0];
    }
    // The same edge on the function itself, without a script object around it.
    EXPECT_EQ(M03::PhysicsAngle(9), -9.0f);
    EXPECT_EQ(M03::PhysicsAngle(10), 10.0f);
}

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// classes' own lists, kind by kind.
TEST_F(M03Module, TheKitsPropertyTableIsTheClassesLists)
{
    // The six classes the module has in full form; the other level classes have their lists
    // checked with the least forms. A class that moves from one group to the other moves between
    // the two tests as well.
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M03_M03_Levelcontrol", &M03::g_Levelcontrol.m_Class},
        {"M03_M03_Stagecontroller", &M03::g_Stagecontroller.m_Class},
        {"M03_M03_Stagecontrollerdeaf", &M03::g_Stagecontrollerdeaf.m_Class},
        {"M03_M03_Physics", &M03::g_Physics.m_Class},
        {"M03_M03_Operasinger", &M03::g_Operasinger.m_Class},
        {"M03_M03_Actormauser", &M03::g_Actormauser.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

// The singer and the actor on the civilian: one class level below it, its table with their own
// slots (the singer's stage states on her second table), its virtual states with their own after.
TEST_F(M03Module, TheSingerAndTheActorStandOnTheCivilianWithTheirOwnTables)
{
    SLibraryRecords& l = M03::Library();
    const SCivilianRecords& cv = l.m_Civilian;
    const M03::SOperasingerRecords& sg = M03::g_Operasinger;
    const M03::SActormauserRecords& am = M03::g_Actormauser;
    for (const _SCRIPTCREATOR* c : {&sg.m_Class, &am.m_Class}) {
        SCOPED_TRACE(c->m_pName);
        EXPECT_EQ(c->m_pBase, &cv.m_Class);
        EXPECT_EQ(c->m_pRootState->m_nClassLevel, cv.m_Root.m_nClassLevel + 1);
        // 184 slots in the first table: each class's own functions take 181 to 183, behind the
        // inherited ones.
        EXPECT_EQ(c->m_pRootState->m_lFunctionCount, 184u);
    }
    // Inherited slots must hold the civilian's own records, by address. The singer's first table
    // replaces one of them, the perception level at slot 11, and her second table also replaces
    // the sound level at slot 9. A further override has to be excepted here and checked by itself
    // below.
    for (uint32_t i = 0; i < kCvSlots; ++i) {
        if (i != PcAdjustFinalPerceptionLevel::kIndex)
            EXPECT_EQ(sg.m_apFunctions[i], cv.m_apFunctions[i]) << i;
        // The actor replaces none of the inherited slots, so there is no exception for him.
        EXPECT_EQ(am.m_apFunctions[i], cv.m_apFunctions[i]) << i;
        if (i != PcAdjustFinalPerceptionLevel::kIndex && i != KvAdjustSoundPerceptionLevel::kIndex)
            EXPECT_EQ(sg.m_apSecond[i], cv.m_apFunctions[i]) << i;
    }
    EXPECT_EQ(sg.m_apFunctions[11], &sg.m_AdjustFinalPerceptionLevel);
    EXPECT_EQ(sg.m_apFunctions[181], &sg.m_StopSpeech);
    EXPECT_EQ(sg.m_apFunctions[182], &sg.m_SayComplaint);
    EXPECT_EQ(sg.m_apFunctions[183], &sg.m_SayAngryLine);
    EXPECT_EQ(sg.m_apSecond[9], &sg.m_ReportTeskerStateF9);
    // The second table reaches one slot further than the first, whose last is 183.
    EXPECT_EQ(sg.m_apSecond[184], &sg.m_ReportTeskerStateF184);
    EXPECT_EQ(am.m_apFunctions[181], &am.m_MoveToTargetIfEnabled);
    EXPECT_EQ(am.m_apFunctions[182], &am.m_RootRun);
    EXPECT_EQ(am.m_apFunctions[183], &am.m_RootEnter);
    using S = M03::EOperasingerState;
    // The state's table pointer decides which overrides hold while she is in it. These nine use
    // the second table, so in them slot 9 is her own function and not the civilian's. A state
    // listed under the wrong table would run but answer with the other set.
    for (S second : {M03::kSg_ReportTeskerState, M03::kSg_LookForLastActorState, M03::kSg_StageControllerStandState,
                     M03::kSg_TheatricalDeathState, M03::kSg_FinishDeathReturnToIdleState,
                     M03::kSg_AccidentKillNotifyState, M03::kSg_SingRehearsalState, M03::kSg_AngryAtTeskerState,
                     M03::kSg_ActBoysState})
        EXPECT_EQ(M03::OperasingerState(second)->m_ppFunctions, sg.m_apSecond) << second;
    // These keep the first table, in which slot 9 is still the civilian's.
    for (S first : {M03::kSg_StartFollowPathState, M03::kSg_ComeToStageState, M03::kSg_LeaveStagePerceptionState,
                    M03::kSg_ReturnToStageState, M03::kSg_LeaveStageState, M03::kSg_state7})
        EXPECT_EQ(M03::OperasingerState(first)->m_ppFunctions, sg.m_apFunctions) << first;
    // The virtual states follow the same pattern: the civilian's places are shared by address, and
    // the classes add their own from place 24 on, two for the singer and one for the actor.
    for (uint32_t i = 0; i < kCvPlaces; ++i) {
        EXPECT_EQ(sg.m_apPlaces[i], cv.m_apPlaces[i]) << i;
        EXPECT_EQ(am.m_apPlaces[i], cv.m_apPlaces[i]) << i;
    }
    EXPECT_EQ(sg.m_apPlaces[24], M03::OperasingerState(M03::kSg_ComeToStageState));
    EXPECT_EQ(sg.m_apPlaces[25], M03::OperasingerState(M03::kSg_ReportTeskerState));
    EXPECT_EQ(am.m_apPlaces[24], M03::ActormauserState(M03::kAm_InspectPistolsState));
    // The stage states below the group and the rehearsal's area state.
    EXPECT_EQ(M03::OperasingerState(M03::kSg_SingRehearsalState)->m_pParent, M03::OperasingerState(M03::kSg_state7));
    // Her states nest: the accident state lies within the death state, as the rehearsal lies
    // within state7 above.
    EXPECT_EQ(M03::OperasingerState(M03::kSg_AccidentKillNotifyState)->m_pParent,
              M03::OperasingerState(M03::kSg_TheatricalDeathState));
    EXPECT_EQ(M03::ActormauserState(M03::kAm_FreakoutState)->m_pfnHandler, &M03::AmWaitForDialogMessages);
}

}  // namespace
