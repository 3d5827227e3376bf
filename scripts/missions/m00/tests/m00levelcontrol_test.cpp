// The M00 module: its class list in the level's order with every class still to come in its least
// form, its own messages' ids, and its level control: the target, the four-part briefing against
// scripted sound ends (a part whose sound did not start advancing at the next check), the
// objectives, the blast and blackout scenery, the physics push's angles over 10,000 draws, the
// crate tip and the exit; and SitDownOnChair with and without a place at the chair.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "scripts/library/guard/guard.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "tests/support/missionmodule.h"
#include "tests/support/missionbench.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Shared bench for the tests below. It scripts the engine calls the level control makes, keeps the
// refs handed to it, and records when each sound was started and with which line. A test sets
// m_Handles before the first sound starts, sends messages, lets frames pass with Run or Step, and
// then reads the trace through From.
class M00Module : public kvntest::MissionBench {
protected:
    M00Module() : MissionBench("M00.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so it has to be asked
        // for here. Without this return the lines below would go on with a bench that is not fully
        // set up.
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M00::g_Levelcontrol.m_Idle, "IdleState");
        m_pWorld->NameState(&M00::g_Levelcontrol.m_Briefing, "MissionBriefingState");
        // These calls only need an answer, and 0 does for all of them. The tests judge them by
        // their entries in the trace. The physics test later puts a function of its own in place
        // of the answer for Physics__Setvelocity.
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Missioncompleted", "Audio__Setnotifytarget", "Zlist__Sendeventtolist",
                                "Zgeom__Makeactive", "Zgeom__Makeinactive", "Physics__Setvelocity"})
            m_pWorld->Word(row, 0);
        // The game's level control gets a number of its own, so that a message sent to it can be
        // told in the trace from one the script under test sends to itself.
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 4242);
        m_pWorld->Function("Audio__Playlocaleresource2D", [this](ScriptCall* c) {
            m_Started.push_back({m_fNow, reinterpret_cast<const char*>(c->m_aWords[0])});
            // The start is recorded first, so size() - 1 is the index of this very start. Starts
            // beyond the end of m_Handles get its last entry: with {101, 0, 103, 104} the second
            // start gets 0, and a fifth would get 104 again. An empty list answers 0, a sound that
            // did not start.
            c->m_lWordResult = m_Handles.empty() ? 0 : m_Handles[std::min(m_Started.size() - 1, m_Handles.size() - 1)];
        });
    }
    // The level control with its eight refs.
    ZScriptC* NewControl()
    {
        m_rTarget = Ref("SwingKing");
        m_rSecond = Ref("Lawyer");
        m_rGate = Ref("GateGuard");
        m_rPhysics = Ref("Crate");
        // The two lists are plain numbers and not named refs. 801 is the key under which a test
        // fills m_Lists, and 802 shows up in the trace as the list an event was sent to.
        m_rBlastList = 801;
        m_rRemoved = Ref("Wall");
        m_rShown = Ref("Rubble");
        m_rBlackout = 802;
        std::vector<uint8_t> b;
        // The block carries no names, only the values one after another, so this order has to
        // match the class's property list. Two refs swapped here would still load, and would show
        // up only as messages going to the wrong object.
        for (uint32_t r : {m_rTarget, m_rSecond, m_rGate, m_rPhysics, m_rBlastList, m_rRemoved, m_rShown, m_rBlackout})
            Put(b, r);
        return NewScript("Control", "m00_m00_levelcontrol", b);
    }
    // The target, the secretary and the gate guard with zero values.
    std::vector<ZScriptC*> NewOffice()
    {
        return {NewScript("SwingKingScript", "m00_swingking", PropsOf(&M00::g_Swingking.m_Class), 4),
                NewScript("SecretaryScript", "m00_secretary", PropsOf(&M00::g_Secretary.m_Class), 4),
                NewScript("GateGuardScript", "m00_m00_gateguard", PropsOf(&M00::g_Gateguard.m_Class), 4)};
    }
    // Builds a zeroed property block of the size the class reads. The entries are counted up to
    // the end mark, which is told by the low three bits of a code, and the count is turned into
    // bytes. As a class's own values follow its base's, a test can fill them in by writing over
    // the tail of the block.
    static std::vector<uint8_t> PropsOf(const _SCRIPTCREATOR* c)
    {
        size_t n = 0;
        // The pointer is tested first because a class may have no property list at all; the count
        // then stays 0.
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
    }
    // Reads the variables of whatever state is current as the briefing's, with no check of the
    // state. It has a meaning only while m_Briefing is current. The pointer shows live values, so
    // a test that wants to compare later takes a copy.
    const M00::SBriefingVars* Briefing(ZScriptC* s) const
    {
        return reinterpret_cast<const M00::SBriefingVars*>(Root(s)->m_pStateVars);
    }
    // Plays the engine's part when a sound ends. The first word of the payload is the handle,
    // which the briefing compares with the one it is waiting for; the other two words are zero.
    void Stopped(ZScriptC* s, uint32_t handle)
    {
        uint32_t payload[3] = {handle, 0, 0};
        s->Command(kScriptMsg_msg_soundnotifystopped, payload);
    }

    struct SStart {
        float m_fAt;
        std::string m_Line;
    };
    // The starts in order, over the whole test and over all its level controls. Nothing clears it
    // between rounds, so its size also decides which handle the next start is given.
    std::vector<SStart> m_Started;
    std::vector<uint32_t> m_Handles;
    uint32_t m_rTarget = 0, m_rSecond = 0, m_rGate = 0, m_rPhysics = 0, m_rBlastList = 0, m_rRemoved = 0,
             m_rShown = 0, m_rBlackout = 0;
};

TEST_F(M00Module, ItsClassListHoldsTheFortySevenClassesInTheLevelsOrder)
{
    const uint64_t* list = M00::ClassList();
    ASSERT_EQ(list[0], 948u);
    // The first word is a number and not a class, so the pointers begin one entry later. Reading
    // the 64-bit entries as pointers relies on pointers being eight bytes wide.
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    const std::vector<std::string> want = {
        "Alllevels_Baseboid", "Alllevels_Bird", "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss",
        "Alllevels_Useable_Useable_Sitdown", "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Playanim", "Alllevels_Useable_Useable_Waypointnotify", "M00_M00_Levelcontrol",
        "M00_M00_Basebird", "M00_Peckingbird", "M00_Entrancebird", "M00_Entrancebirdsgroundbox", "M00_M00_Gangstabase",
        "M00_M00_Talkinggangstac", "M00_M00_Talkinggangstab", "M00_M00_Friskguard", "M00_Torturegangster",
        "M00_Lawyer", "M00_M00_Testergangster_01", "M00_M00_Sittinggangster", "M00_M00_Playinggangster",
        "M00_M00_Tensiongangster", "M00_M00_Pissinggangster", "M00_M00_Gateguard", "M00_M00_Sniper", "M00_Chemist",
        "M00_Druggirl", "M00_M00_Druglabgangster", "M00_Swingking", "M00_Secretary", "M00_Flirtingguard",
        "M00_Outsidepatrol", "M00_Guardinelevator", "M00_Scoop", "M00_M00_Scoopsvictim", "M00_M00_Scoopsguards",
        "M00_M00_Scoopsbiatch", "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc",
        "Alllevels_Vehicles_Car", "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> got;
    // The list ends with a null entry, and the walk relies on that alone. The count constant is
    // compared only afterwards, so a wrong constant cannot hide a class that is missing or one too
    // many.
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M00::kClasses, want.size());
    EXPECT_TRUE(MissionClassListCheck(kLibModM00, M00::Library(), list, M00::kClasses));
}

// Each least form: its base, its property list the base's with its own codes after it, its own
// part after the base's in the instance, its statics' first values, and a root that suspends.
TEST_F(M00Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M00::Library();
    // One row for each least form: its index in g_aLeastForms, the class it stands on, and the
    // property codes it adds. A null base means that the form stands on no class, and its list is
    // then its own codes alone.
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    const uint16_t R = MissionProp(kMpRef), F = MissionProp(kMpFlag), I = MissionProp(kMpInt);
    const _SCRIPTCREATOR* guard = &l.m_Guard.m_Class;
    const _SCRIPTCREATOR* civilian = &l.m_Civilian.m_Class;
    // These two bases are least forms themselves. The playing and the pissing gangster stand on
    // the gangster base and not directly on the guard, so a code added to that base would move
    // their own values too.
    const _SCRIPTCREATOR* basebird = &M00::g_aLeastForms[M00::kM00Basebird].m_Class;
    const _SCRIPTCREATOR* gangsta = &M00::g_aLeastForms[M00::kM00Gangstabase].m_Class;
    const std::vector<SWant> table = {
        {M00::kM00Basebird, &l.m_Bird.m_Class, {}},
        {M00::kM00Peckingbird, basebird, {R}},
        {M00::kM00Entrancebird, basebird, {F}},
        {M00::kM00Entrancebirdsgroundbox, nullptr, {R}},
        {M00::kM00Gangstabase, guard, {}},
        {M00::kM00Talkinggangstac, guard, {R, R, R, R}},
        {M00::kM00Talkinggangstab, guard, {R, R, R, R}},
        {M00::kM00Torturegangster, guard, {R, R, R, R, R}},
        {M00::kM00Lawyer, &l.m_Human.m_Class, {R, R, R, I}},
        {M00::kM00Testergangster01, guard, {R, R}},
        {M00::kM00Sittinggangster, guard, {}},
        {M00::kM00Playinggangster, gangsta, {R, R, R, F, R, R}},
        {M00::kM00Tensiongangster, guard, {R}},
        {M00::kM00Pissinggangster, gangsta, {R, R}},
        {M00::kM00Sniper, guard, {}},
        {M00::kM00Chemist, civilian, {R, R, R, R, R, R, R}},
        {M00::kM00Druggirl, civilian, {R, R, R, R, R, I}},
        {M00::kM00Druglabgangster, guard, {R, R, R, R, F, R}},
        {M00::kM00Scoop, guard, {R, R, R, R, R, R, R}},
        {M00::kM00Scoopsvictim, guard, {R, R, R, R}},
        {M00::kM00Scoopsguards, guard, {R, R, R, R, R, R}},
        {M00::kM00Scoopsbiatch, civilian, {R, R, R, R}}};
    // A form added to the module without a row here stops the test at this count, before any form
    // is compared.
    ASSERT_EQ(table.size(), static_cast<size_t>(M00::kM00LeastForms));
    for (const SWant& w : table)
        kvntest::ExpectMissionLeastForm(M00::g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    EXPECT_EQ(M00::GangstabaseStatics().savedUrinationSpeechPlayed, 0);
    EXPECT_EQ(M00::TestergangsterStatics().savedStatic1, 0);
    EXPECT_EQ(M00::TestergangsterStatics().savedDrugTestingLineIndex, 1);
    EXPECT_EQ(M00::PlayinggangsterStatics().savedTeskerNotYetSeen, 1);
    EXPECT_EQ(M00::PlayinggangsterStatics().savedImpatienceLineIndex, 0);
    // A least form reads its own values after its base's and waits.
    std::vector<uint8_t> props = PropsOf(&M00::g_aLeastForms[M00::kM00Tensiongangster].m_Class);
    // Keeps the subtraction below from wrapping round. This class adds a single ref, so its own
    // value is exactly the last four bytes of the block, and size() - 4 finds it however long the
    // guard's part is.
    ASSERT_GE(props.size(), 4u);
    const uint32_t post = Ref("Post");
    std::memcpy(props.data() + props.size() - 4, &post, 4);
    ZScriptC* tension = NewScript("Tension", "m00_m00_tensiongangster", props);
    uint32_t read = 0;
    // m_lOwnAt is the offset at which the class's own part starts in the instance. Copying the
    // bytes out makes no demand on their alignment.
    std::memcpy(&read, Root(tension)->m_pInstanceVars + M00::g_aLeastForms[M00::kM00Tensiongangster].m_lOwnAt, 4);
    EXPECT_EQ(read, post);
    // The root has suspended: its event is kept but has no time at which it would wake by itself.
    EXPECT_EQ(tension->m_pScheduled->m_tSleep, ZScheduledEvent::kStopped);
}

// The office's characters built in full: each on its base with its own values after the base's,
// its table the base's with its overrides in their slots and its root's run and enter after
// them (its states on the same table), its own virtual states after the base's; the kit's table
// of their properties is theirs.
TEST_F(M00Module, TheOfficeCharactersStandOnTheirBasesWithTheirOverridesAndVirtualStates)
{
    SLibraryRecords& l = M00::Library();
    using Fn = _FUNCTIONCONTROLLER;
    // What one character must look like, seen from its base. An override pairs a slot of the
    // base's function table with the function that takes it over. m_pAnyState is one state taken
    // as a sample to show that the states use the root's table.
    struct SWant {
        const _SCRIPTCREATOR* m_pClass;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
        std::vector<std::pair<uint32_t, const Fn*>> m_Overrides;
        const Fn* m_pRootRun;
        const Fn* m_pRootEnter;
        std::vector<const _STATECONTROLLER*> m_Added;  // at the base's count of virtual states on
        const _STATECONTROLLER* m_pAnyState;
    };
    // A run of refs is one code that carries its count, so R4 adds a single entry to the list and
    // not four. In the same way the target's fifteen values are two codes, 13 refs and 2 ints.
    const uint16_t R = MissionProp(kMpRef), R4 = MissionProp(kMpRef, 4);
    auto& sk = M00::g_Swingking;
    auto& se = M00::g_Secretary;
    auto& fg = M00::g_Flirtingguard;
    auto& ge = M00::g_Guardinelevator;
    auto& fr = M00::g_Friskguard;
    auto& gg = M00::g_Gateguard;
    auto& op = M00::g_Outsidepatrol;
    // In each row the sample state is one that is not among the added virtual states, so a state
    // reached only by its own pointer is covered as well. The last row adds no virtual states and
    // overrides nothing, and still has a root run and enter of its own.
    const std::vector<SWant> table = {
        {&sk.m_Class, &l.m_Civilian.m_Class, {MissionProp(kMpRef, 13), MissionProp(kMpInt, 2)},
         {{PcReactToThreateningPerception::kIndex, &sk.m_aOwn[0]}, {HmOnFleeStarted::kIndex, &sk.m_aOwn[1]},
          {PcAdjustFinalPerceptionLevel::kIndex, &sk.m_aOwn[2]}, {HmPlayTalkingAnimation::kIndex, &sk.m_aOwn[3]}},
         &sk.m_RootRun, &sk.m_RootEnter,
         {M00::SwingkingState(M00::kSk_WaitForPhoneRingState), M00::SwingkingState(M00::kSk_AnswerPhoneState),
          M00::SwingkingState(M00::kSk_PerceptionReactionState), M00::SwingkingState(M00::kSk_BegForLifeState)},
         M00::SwingkingState(M00::kSk_FleeFromThreatState)},
        {&se.m_Class, &l.m_Civilian.m_Class, {MissionProp(kMpRef, 8)},
         {{PcReactToThreateningPerception::kIndex, &se.m_aOwn[M00::kSeOwnReact]},
          {HmOnFleeStarted::kIndex, &se.m_aOwn[M00::kSeOwnFlee]}},
         &se.m_RootRun, &se.m_RootEnter,
         {M00::SecretaryState(M00::kSe_CupRoutineState), M00::SecretaryState(M00::kSe_SpeakAndReturnState),
          M00::SecretaryState(M00::kSe_WalkAndNotifyState)},
         M00::SecretaryState(M00::kSe_SitAtDeskState)},
        {&fg.m_Class, &l.m_Guard.m_Class, {R4}, {}, &fg.m_RootRun, &fg.m_RootEnter,
         {&fg.m_aStates[M00::kFg_FlirtDialogueState].m_State}, &fg.m_aStates[M00::kFg_IdleState].m_State},
        {&ge.m_Class, &l.m_Guard.m_Class, {R}, {}, &ge.m_RootRun, &ge.m_RootEnter,
         {&ge.m_aStates[M00::kGe_StandIdleState].m_State}, &ge.m_aStates[M00::kGe_ElevatorIdleState].m_State},
        {&fr.m_Class, &l.m_Guard.m_Class, {},
         {{PcAdjustFinalPerceptionLevel::kIndex, &fr.m_aOwn[0]}, {GdReactToIntrusion::kIndex, &fr.m_aOwn[1]},
          {GdSpeakTrespassWarning::kIndex, &fr.m_aOwn[2]}},
         &fr.m_RootRun, &fr.m_RootEnter, {&fr.m_aStates[M00::kFr_StandIdleState].m_State},
         &fr.m_aStates[M00::kFr_SpeechContextState].m_State},
        {&gg.m_Class, &l.m_Civilian.m_Class, {R4}, {{BfOnKnockedUnconscious::kIndex, &gg.m_aOwn[0]}},
         &gg.m_RootRun, &gg.m_RootEnter, {&gg.m_aStates[M00::kGg_WaitForTeskerAtGateState].m_State},
         &gg.m_aStates[M00::kGg_GateDialogueState].m_State},
        {&op.m_Class, &l.m_Guard.m_Class, {}, {}, &op.m_RootRun, &op.m_RootEnter, {}, &op.m_aStates[0].m_State},
    };
    for (const SWant& w : table) {
        SCOPED_TRACE(w.m_pClass->m_pName);
        EXPECT_EQ(w.m_pClass->m_pBase, w.m_pBase);
        std::vector<uint16_t> props;
        // The base's end mark is left out here, because the own codes continue the same list. One
        // end mark closes the whole, and comparing it too catches a class whose list has a code
        // more than expected.
        for (const uint16_t* e = w.m_pBase->m_pProperties; (*e & 7u) != kMpEnd; ++e)
            props.push_back(*e);
        props.insert(props.end(), w.m_Own.begin(), w.m_Own.end());
        props.push_back(kMpEnd);
        EXPECT_EQ(std::vector<uint16_t>(w.m_pClass->m_pProperties, w.m_pClass->m_pProperties + props.size()), props);
        const _STATECONTROLLER* root = w.m_pClass->m_pRootState;
        const _STATECONTROLLER* baseRoot = w.m_pBase->m_pRootState;
        EXPECT_EQ(root->m_nClassLevel, baseRoot->m_nClassLevel + 1);
        // Starts from a copy of the base's table and puts the overrides into their slots, so code
        // that calls by slot number reaches the derived function. Run and enter are then added in
        // that order: on a base with n functions run is slot n, enter is slot n + 1, and the table
        // has n + 2 entries.
        std::vector<const Fn*> want(baseRoot->m_ppFunctions, baseRoot->m_ppFunctions + baseRoot->m_lFunctionCount);
        // The checked access throws for a slot the base does not have, which fails the test where
        // a plain index would write past the end.
        for (const auto& [slot, fn] : w.m_Overrides)
            want.at(slot) = fn;
        want.push_back(w.m_pRootRun);
        want.push_back(w.m_pRootEnter);
        EXPECT_EQ(std::vector<const Fn*>(root->m_ppFunctions, root->m_ppFunctions + root->m_lFunctionCount), want);
        // The pointers are compared and not the contents: the state must use the very table of the
        // root and not a copy of it.
        EXPECT_EQ(w.m_pAnyState->m_ppFunctions, root->m_ppFunctions);
        EXPECT_EQ(w.m_pAnyState->m_nClassLevel, root->m_nClassLevel);
        // The bases in this table are the guard and the civilian only, so two counts are enough. A
        // row on another base needs its own count here, or its added states would be looked for at
        // the wrong places.
        const uint32_t basePlaces = w.m_pBase == &l.m_Guard.m_Class ? kGdPlaces : kCvPlaces;
        // The inherited states keep their indices, so the added ones may only start after the last
        // of them.
        for (uint32_t i = 0; i < basePlaces; ++i)
            EXPECT_EQ(w.m_pClass->m_ppStates[i], w.m_pBase->m_ppStates[i]) << i;
        for (size_t i = 0; i < w.m_Added.size(); ++i)
            EXPECT_EQ(w.m_pClass->m_ppStates[basePlaces + i], w.m_Added[i]) << basePlaces + i;
    }
    kvntest::ExpectKitPropertyTables({{"M00_Swingking", &sk.m_Class},
                                      {"M00_Secretary", &se.m_Class},
                                      {"M00_Flirtingguard", &fg.m_Class},
                                      {"M00_Guardinelevator", &ge.m_Class},
                                      {"M00_M00_Friskguard", &fr.m_Class},
                                      {"M00_M00_Gateguard", &gg.m_Class},
                                      {"M00_Outsidepatrol", &op.m_Class},
                                      {"M00_M00_Levelcontrol", &M00::g_Levelcontrol.m_Class}});
}

TEST_F(M00Module, ItsOwnMessagesKeepTheirIds)
{
    // The ids are not one unbroken run: 2189 is left out, for example, and 2192 is followed by
    // 2388. That is why each name is paired with its number, and a name put in or taken out of the
    // table of names shows up as a shift.
    const std::vector<std::pair<const char*, int>> pairs = {
        {"m00_cokeguardunconscious", 2177}, {"m00_cokeguardwakeup", 2178}, {"m00_killtargethint", 2179},
        {"m00_swaplawyermodel", 2180}, {"m00_tkincontrolroom", 2181}, {"m00_showdropcratetip", 2182},
        {"m00_skipsecretaryhint", 2183}, {"m00_skiphumanshieldhint", 2184},
        {"m00_resetgasolineandburnemitters", 2185}, {"m00_testeroverrail", 2186},
        {"m00_sendacticaterecursive", 2187}, {"m00_itemwatch", 2188}, {"m00_knockknock", 2190},
        {"m00_officedialogended", 2191}, {"m00_psychobobunconscious", 2192}, {"m00_physicstweak", 2388},
        {"m00_exit", 2389}, {"m00_missionbriefingdone", 2390}, {"m00_triggergateguardbackup", 2391},
        {"m00_teskerisinshop", 2392}, {"m00_distractdialog01", 2393}, {"m00_enterroom", 2398},
        {"m00_chemistenterroomcountdown", 2400}, {"m00_girlcoli", 2401}, {"m00_swingkingpip", 2402},
        {"m00_callsecretary", 2403}, {"m00_startdialog", 2404}, {"m00_startbuzzcounter", 2405},
        {"m00_scoopshoot", 2406}, {"m00_startblowjob", 2407}, {"m00_stopblowjob", 2408}, {"m00_searcharea", 2409}};
    EXPECT_EQ(pairs.size(), 32u);
    for (const auto& [name, id] : pairs)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
    // The tests below look for these three messages in the trace by their bare numbers, so the
    // constants are tied to those numbers here.
    EXPECT_EQ(kScriptMsg_m00_swingkingpip, 2402);
    EXPECT_EQ(kScriptMsg_m00_missionbriefingdone, 2390);
    EXPECT_EQ(kScriptMsg_m00_triggergateguardbackup, 2391);
}

// Part 1 at the entry; a notice for another sound is passed on; part 2 at the first check after
// part 1's sound stopped (telling the target); part 2's sound never started (handle 0): part 3 at
// the next check; part 4 at the check after part 3 stopped, and the state is left, telling the
// gate guard. A second entry sends nothing.
TEST_F(M00Module, TheBriefingPlaysItsFourPartsAgainstTheSoundsEnds)
{
    // The second start is answered with 0, so part 2 has no sound and no end of it will ever be
    // announced. The briefing has to go on without one.
    m_Handles = {101, 0, 103, 104};
    ZScriptC* control = NewControl();
    // The target is announced while the script is being created, before any message reaches it.
    EXPECT_EQ(From("Silevelcontrol__Settargetnum"), std::vector<std::string>{"Silevelcontrol__Settargetnum(" +
                                                                              std::to_string(m_rTarget) + ", 1)"});
    ASSERT_EQ(Current(control), &M00::g_Levelcontrol.m_Idle);
    const float t0 = m_fNow;
    const size_t from = m_pWorld->m_Trace.size();
    uint64_t enter[2] = {Ref("Tesker"), Ref("Zone")};
    control->Command(kScriptMsg_checkinsideenter, enter);
    // The gate guard is told inside the message's handler, before a single frame has run. The
    // briefing itself is current only after the next frame.
    EXPECT_EQ(From("send SendCommand 2391 to " + std::to_string(m_rGate), from).size(), 1u);
    Run(control, 1, 0.1f);
    ASSERT_EQ(Current(control), &M00::g_Levelcontrol.m_Briefing);
    ASSERT_EQ(m_Started.size(), 1u);
    // Runs single frames up to the wanted time. The small margin is needed because sums of 0.1 are
    // not exact: a clock that stands a hair below 2.5 after 25 frames would otherwise run one
    // frame too many.
    auto runTo = [&](float t) {
        while (m_fNow < t - 1e-3f)
            Run(control, 1, 0.1f);
    };
    // Part 1 starts near 0.1 s, so the checks fall near 1.1, 2.1 and 3.1. The sound ends at 2.5,
    // between two checks, and part 2 therefore starts at 3.1, three seconds after part 1 and not
    // at once.
    runTo(t0 + 2.5f);
    Stopped(control, 999);  // another sound's end: passed on
    EXPECT_EQ(Briefing(control)->m_bPartPlaying, 1);
    Stopped(control, 101);
    // The end of the sound only clears the mark. The next part has to wait for the next check,
    // which is why no new start is expected here.
    EXPECT_EQ(Briefing(control)->m_bPartPlaying, 0);
    runTo(t0 + 7.0f);
    control->Command(kScriptMsg_checkinsideenter, enter);
    // Part 2 began near 3.1 without a sound, so part 3 followed one check later, near 4.1. It has
    // a real handle and holds the briefing until its end is announced at 7.0; part 4 then starts
    // near 7.1.
    ASSERT_EQ(m_Started.size(), 3u);
    Stopped(control, 103);
    runTo(t0 + 10.0f);
    ASSERT_EQ(m_Started.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Started[static_cast<size_t>(i)].m_Line, M00::kBriefingLines[i]);
    // The checks come once a second from the entry's frame.
    EXPECT_NEAR(m_Started[0].m_fAt - t0, 0.1f, 0.11f);
    // The tolerance is a little over one frame of 0.1 s, as a check can only take place on a
    // frame.
    EXPECT_NEAR(m_Started[1].m_fAt - m_Started[0].m_fAt, 3.0f, 0.11f);
    EXPECT_NEAR(m_Started[2].m_fAt - m_Started[1].m_fAt, 1.0f, 0.11f);
    EXPECT_NEAR(m_Started[3].m_fAt - m_Started[2].m_fAt, 3.0f, 0.11f);
    EXPECT_EQ(Current(control), &M00::g_Levelcontrol.m_Idle);
    const std::string t = std::to_string(m_rTarget), g = std::to_string(m_rGate);
    // The expected lines are taken from the trace itself, since the search text is only their
    // beginning. The comparison still proves the order, first the target and then the gate guard,
    // and that there was no third message; at(0) throws if one of them was never sent.
    EXPECT_EQ(From("send SendScriptCommand", from),
              (std::vector<std::string>{From("send SendScriptCommand 2402 to " + t, from).at(0),
                                        From("send SendScriptCommand 2390 to " + g, from).at(0)}));
    EXPECT_EQ(From("send SendCommand 2391", from).size(), 1u);
    // Four starts and four requests to be told of the end, so the part whose sound did not start
    // is counted too.
    EXPECT_EQ(From("Audio__Setnotifytarget(" + G(control), from).size(), 4u);
}

TEST_F(M00Module, TheLevelControlsMessagesActOnTheirObjectsAndNothingElse)
{
    ZScriptC* control = NewControl();
    size_t from = m_pWorld->m_Trace.size();
    // Objectives: the target, the second character, anyone else.
    for (uint32_t killed : {m_rTarget, m_rSecond, Ref("Bystander")})
        SendRef(control, kScriptMsg_characterkilled, killed);
    EXPECT_EQ(From("Silevelcontrol__Completeobjective", from),
              (std::vector<std::string>{"Silevelcontrol__Completeobjective(1)", "Silevelcontrol__Completeobjective(2)"}));
    // The blast: shown, removed, then the list from its last entry to its first.
    m_Lists[m_rBlastList] = {901, 902, 903};
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_tk3explodebomb, nullptr);
    std::vector<std::string> blast;
    // One walk over the trace takes both calls together, so the order between showing and removing
    // is tested too, and not just the order within each of them.
    for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
        if (m_pWorld->m_Trace[i].rfind("Zgeom__Make", 0) == 0)
            blast.push_back(m_pWorld->m_Trace[i]);
    EXPECT_EQ(blast, (std::vector<std::string>{"Zgeom__Makeactive(" + std::to_string(m_rShown) + ")",
                                               "Zgeom__Makeinactive(" + std::to_string(m_rRemoved) + ")",
                                               "Zgeom__Makeinactive(903)", "Zgeom__Makeinactive(902)",
                                               "Zgeom__Makeinactive(901)"}));
    // With an empty list the walk from the last entry down must not take a single step. What is
    // left is one call, for the removed object.
    m_Lists[m_rBlastList] = {};
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_tk3explodebomb, nullptr);
    EXPECT_EQ(From("Zgeom__Makeinactive", from).size(), 1u);
    // The blackout list, the crate tip to the game's level control, the item watch to itself, the exit.
    from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_breakutilbox, 0);
    SendRef(control, kScriptMsg_utilboxrepaired, 0);
    control->Command(kScriptMsg_m00_tkincontrolroom, nullptr);
    // The engine's message is sent on as the level's own message 2188, addressed to the script
    // itself, and it is looked for under the script's own number below.
    uint64_t watch[2] = {Ref("Item"), 7};
    control->Command(kScriptMsg_itemwatch, watch);
    control->Command(kScriptMsg_m00_exit, nullptr);
    EXPECT_EQ(From("Zlist__Sendeventtolist", from),
              (std::vector<std::string>{"Zlist__Sendeventtolist(802, event 2155)", "Zlist__Sendeventtolist(802, event 2156)"}));
    EXPECT_EQ(From("send SendCommand 2182 to 4242", from).size(), 1u);
    EXPECT_EQ(From("send SendCommand 2188 to " + G(control), from).size(), 1u);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
}

TEST_F(M00Module, ThePhysicsPushTurnsByNineToFiveOneWayOrTenToFourteenTheOther)
{
    ZScriptC* control = NewControl();
    // A fixed seed makes the 10,000 draws the same on every run, so the test cannot fail by
    // chance.
    kvntest::ScriptWorldLcg lcg{4711};
    m_pWorld->Function("Engine__Randomrange", [&lcg](ScriptCall* c) {
        const auto low = static_cast<int32_t>(c->m_aWords[0]);
        const auto high = static_cast<int32_t>(c->m_aWords[1]);
        // The fraction is cut off, so the upper bound is left out as long as the draw stays below
        // 1: with 10 and 15 a draw of 0.99 gives 10 + 4 = 14. The bounds are read as signed above,
        // since they may be negative.
        c->m_lWordResult = static_cast<uint32_t>(low + static_cast<int32_t>(lcg.Next() * float(high - low)));
    });
    std::map<int, int> angles;
    int activates = 0;
    m_pWorld->Function("Physics__Setvelocity", [&angles](ScriptCall* c) {
        ++angles[static_cast<int>(c->m_afFloats[2])];
        c->m_lWordResult = 0;
    });
    const size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m00_physicstweak, nullptr);
    // One push is made with the trace on, to see that the object is sent its message exactly once.
    activates = static_cast<int>(From("send SendCommand 2152 to " + std::to_string(m_rPhysics), from).size());
    EXPECT_EQ(activates, 1);
    // The trace would otherwise grow with each of the remaining pushes. The loop starts at 1
    // because the push above is already in the angle counts, which makes 10,000 in all.
    m_pWorld->m_bTrace = false;
    for (int i = 1; i < 10000; ++i)
        control->Command(kScriptMsg_m00_physicstweak, nullptr);
    m_pWorld->m_bTrace = true;
    std::set<int> seen;
    int total = 0;
    for (const auto& [a, n] : angles) {
        seen.insert(a);
        total += n;
    }
    EXPECT_EQ(total, 10000);
    // Equality of the sets says two things: each of the ten angles came up at least once, and
    // nothing between -5 and 10 or outside the two ranges ever did.
    EXPECT_EQ(seen, (std::set<int>{-9, -8, -7, -6, -5, 10, 11, 12, 13, 14}));
}

TEST_F(M00Module, SitDownOnChairWithoutAPlaceChangesNothingAndAnswersFalse)
{
    ZScriptC* human = NewScript("Sitter", "alllevels_human", PropsOf(&M00::Library().m_Human.m_Class), 3);
    ASSERT_NE(human->m_pInfo, nullptr);
    const uint32_t chair = Ref("Chair");
    // The value stands for three things at once: the engine's answer on whether there is a place,
    // the result expected from the function, and the number of times the character may be seated.
    for (const uint32_t found : {0u, 1u}) {
        SCOPED_TRACE(found);
        m_pWorld->Word("Ztk3Actor__Findsitdowngeom", found);
        m_pWorld->Word("Ztk3Actor__Sitdowninstant", 55);
        const size_t from = m_pWorld->m_Trace.size();
        const int16_t standUp = HmVars(Root(human))->m_nStandUpTime;
        // Called as a handler calls it (at once), with the character's members.
        _ScriptState* ctx = Root(human);
        const uint16_t flags = ctx->m_nFlags;
        // The flag marks the context as being inside a handler, which makes the call run to its
        // end at once. The old flags are put back afterwards, so the character's script is left as
        // it was.
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<M00::SSitDownOnChairArgs> call(KvFunctionOf<M00::SSitDownOnChairArgs>{&M00::g_SitDownOnChair});
        // The 7 is neither of the two valid results, so a function that returned without writing
        // its answer would be noticed.
        call.Locals() = {chair, 0, 7};
        call.Call(ctx);
        ctx->m_nFlags = flags;
        const M00::SSitDownOnChairArgs* args = &call.Locals();
        EXPECT_EQ(args->m_lResult, found);
        EXPECT_EQ(From("Ztk3Actor__Sitdowninstant", from).size(), found);
        // Zero seconds with a place means a stay without end, stored as -1, which is 65535 in 16
        // bits. Without a place the earlier time has to stay untouched.
        EXPECT_EQ(HmVars(Root(human))->m_nStandUpTime, found ? int16_t{-1} : standUp);
    }
}

// A stay of some seconds ends at the game time plus those seconds in 16 bits, also where that sum
// wraps onto 65535, the mark of a stay without end.
TEST_F(M00Module, SitDownOnChairForSomeSecondsSetsAStandUpTimeThatEnds)
{
    ZScriptC* human = NewScript("Sitter", "alllevels_human", PropsOf(&M00::Library().m_Human.m_Class), 3);
    ASSERT_NE(human->m_pInfo, nullptr);
    m_pWorld->Word("Ztk3Actor__Findsitdowngeom", 1);
    m_pWorld->Word("Ztk3Actor__Sitdowninstant", 55);
    const float before = m_fNow;
    // The game time loses its fraction first: 100 + 30 is 130. 65530 + 5 is 65535, which would
    // read as a stay without end, so it moves on to 0. 65531 + 10 is 65541, and less 65536 that
    // leaves 5.
    for (const auto& [now, seconds, want] : std::vector<std::tuple<float, int32_t, int16_t>>{
             {100.5f, 30, int16_t{130}}, {65530.25f, 5, int16_t{0}}, {65531.5f, 10, int16_t{5}}}) {
        SCOPED_TRACE(now);
        m_fNow = now;
        _ScriptState* ctx = Root(human);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<M00::SSitDownOnChairArgs> call(KvFunctionOf<M00::SSitDownOnChairArgs>{&M00::g_SitDownOnChair});
        call.Locals() = {Ref("Chair"), seconds, 0};
        call.Call(ctx);
        ctx->m_nFlags = flags;
        EXPECT_EQ(call.Locals().m_lResult, 1u);
        EXPECT_EQ(HmVars(Root(human))->m_nStandUpTime, want);
    }
    m_fNow = before;
}

}  // namespace

namespace {

// Saved while the second part plays: the load brings back the briefing's variables (part 3 next,
// the sound's handle) and its state, and the briefing goes on from there as it would have. The
// script-save fuzz target's seed of its M00 road (first byte 19).
TEST_F(M00Module, ASaveMidBriefingLoadsItsVariablesAndTheBriefingGoesOn)
{
    m_Handles = {101, 102, 103, 104};
    ZScriptC* control = NewControl();
    // The office's characters at their start beside it (the script-save road's instances).
    const std::vector<ZScriptC*> office = NewOffice();
    uint64_t enter[2] = {Ref("Tesker"), Ref("Zone")};
    control->Command(kScriptMsg_checkinsideenter, enter);
    Run(control, 1, 0.1f);
    Stopped(control, 101);
    // Twelve frames are 1.2 s, longer than the second between two checks, so one check is sure to
    // fall in them. Should a second one fall in too, it finds part 2 playing and starts nothing.
    for (int i = 0; i < 12; ++i)
        Run(control, 1, 0.1f);
    ASSERT_EQ(m_Started.size(), 2u);
    ASSERT_EQ(Current(control), &M00::g_Levelcontrol.m_Briefing);
    // A copy, because the live block is changed by the part that follows and then written over by
    // the load.
    const M00::SBriefingVars before = *Briefing(control);
    EXPECT_EQ(before.m_iPart, 3);
    EXPECT_EQ(before.m_hSound, 102u);
    // The load further down is given the same scripts in the same order as this save.
    const std::string saved = kvntest::ScriptSaveBytes({control, office[0], office[1], office[2]});
    // Files are written only when the variable is set; an ordinary run just compares.
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m00_midbriefing", '\x13', saved);
    // The game goes on: the part ends, the next starts; then the load.
    Stopped(control, 102);
    for (int i = 0; i < 12; ++i)
        Run(control, 1, 0.1f);
    ASSERT_EQ(m_Started.size(), 3u);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {control, office[0], office[1], office[2]}));
    EXPECT_EQ(Current(control), &M00::g_Levelcontrol.m_Briefing);
    // Compared byte by byte, so a member added to the block later is covered without a change
    // here.
    EXPECT_EQ(std::memcmp(Briefing(control), &before, sizeof before), 0);
    // This mark is in the instance's variables and not in the state's block, so the comparison
    // above says nothing about it.
    EXPECT_EQ(reinterpret_cast<const M00::SLevelcontrolVars*>(Root(control)->m_pInstanceVars)->m_bBriefingStarted, 1);
    // The restored briefing: part 2's end starts part 3, then part 3's starts part 4 and leaves.
    const size_t from = m_pWorld->m_Trace.size();
    // The restored block waits for handle 102 again, although that sound's end was already
    // announced once before the load.
    Stopped(control, 102);
    for (int i = 0; i < 12; ++i)
        Run(control, 1, 0.1f);
    // The handle is read from the block because it is not 103 this time. The starts from before
    // the load still count, so the replayed part 3 is the fourth start and is given 104.
    Stopped(control, Briefing(control)->m_hSound);
    for (int i = 0; i < 12; ++i)
        Run(control, 1, 0.1f);
    EXPECT_EQ(From("Audio__Playlocaleresource2D", from).size(), 2u);
    EXPECT_EQ(Current(control), &M00::g_Levelcontrol.m_Idle);
    EXPECT_EQ(From("send SendScriptCommand 2390", from).size(), 1u);
}

// The office saved with the target on the phone after his ring (the ring time, the beg line, the
// wife's voice), the secretary in her cup routine and the gate guard briefed and triggered:
// loaded into the same instances, each has its state and members back and goes on from them.
TEST_F(M00Module, ASaveOfTheOfficeMidPhoneCallLoadsItsCharactersAndTheyGoOn)
{
    // An item that was never entered is owned by 0, that is by nobody. The function holds the map
    // by reference, so an owner entered later in the test counts from the next question on.
    std::map<uint32_t, uint32_t> owners;
    m_pWorld->Function("Item__Getowner", [&owners](ScriptCall* c) {
        c->m_lWordResult = owners[static_cast<uint32_t>(c->m_aWords[0])];
    });
    for (const char* row : {"Zgeom__Copyobjectposdir", "Ztk3Actor__Isspeechplaying", "Ztk3Actor__Playlocaleresourceasspeech",
                            "Item__Getlhanditem", "Item__Getrhanditem", "Zactor__Movetolocationq"})
        m_pWorld->Word(row, 0);
    m_pWorld->Word("Audio__Playsound3D", 77);
    m_pWorld->Float("Audio__Gettimeleft", 1.0f);
    const uint32_t phone = Ref("Handset");
    m_Distance = [](uint32_t, uint32_t) { return 50.0f; };
    ZScriptC* control = NewControl();
    ZScriptC* king = NewScript("SwingKingScript", "m00_swingking",
                               [&] {
                                   std::vector<uint8_t> b = PropsOf(&M00::g_Swingking.m_Class);
                                   const uint32_t own[15] = {Ref("Secretary"), 0, 0, Ref("StandSpot"), Ref("Hiding"),
                                                             Ref("Briefcase"), phone, Ref("PhoneSpot"), 0,
                                                             Ref("Phone"), Ref("BegPlace"), Ref("PlayerMeet"),
                                                             Ref("Meet"), 3101, 3102};
                                   // Puts the target's fifteen own values, 13 refs and 2 ints of
                                   // four bytes each, over the last 60 bytes of the zeroed block.
                                   // What comes before belongs to his bases and stays zero. The
                                   // order must be that of his property list.
                                   std::memcpy(b.data() + b.size() - sizeof own, own, sizeof own);
                                   return b;
                               }(),
                               4);
    ZScriptC* secretary = NewScript("SecretaryScript", "m00_secretary", PropsOf(&M00::g_Secretary.m_Class), 4);
    ZScriptC* gate = NewScript("GateGuardScript", "m00_m00_gateguard", PropsOf(&M00::g_Gateguard.m_Class), 4);
    Step({king, secretary, gate});
    auto* k = reinterpret_cast<M00::SSwingkingVars*>(Root(king)->m_pInstanceVars);
    auto* g = reinterpret_cast<M00::SGateguardVars*>(Root(gate)->m_pInstanceVars);
    // The counter, the ring, the talk with her and the phone picked up.
    king->Command(kScriptMsg_m00_startbuzzcounter, nullptr);
    // The guard is triggered but not yet briefed. This half-way point is what gets saved, and the
    // end of the test depends on it.
    gate->Command(kScriptMsg_checkinsideenter, nullptr);
    for (int i = 0; i < 3; ++i)
        Step({king, secretary, gate});
    ASSERT_GT(k->m_fRingTime, m_fNow + 25.0f);
    // The states are set directly, so the test need not wait for the ring time, which is still
    // more than 25 seconds ahead.
    kvntest::ScriptChangeStateAsHandler(Root(king), M00::SwingkingState(M00::kSk_AnswerPhoneState));
    kvntest::ScriptChangeStateAsHandler(Root(secretary), M00::SecretaryState(M00::kSe_CupRoutineState));
    // From here on the engine says that he has the handset, as it would once he had picked it up.
    // It is set before the steps so that they run with the phone in his hand.
    owners[phone] = Root(king)->m_rGeom;
    for (int i = 0; i < 20; ++i)
        Step({king, secretary, gate});
    ASSERT_EQ(Current(king), M00::SwingkingState(M00::kSk_AnswerPhoneState));
    // Values written by hand that differ from a fresh start. A load that left these members out
    // would not pass unnoticed.
    k->m_nBegLine = 3;
    k->m_nFlags = M00::kSkPlayerInRoom;
    k->m_hWifeVoice = 4711;
    const M00::SSwingkingVars kingBefore = *k;
    const M00::SGateguardVars gateBefore = *g;
    const _STATECONTROLLER* secretaryBefore = Current(secretary);
    EXPECT_EQ(gateBefore.m_bGateTriggered, 1);
    const std::string saved = kvntest::ScriptSaveBytes({control, king, secretary, gate});
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m00_officecall", '\x13', saved);
    // The game goes on: he is called to his meeting, the guard briefed; then the load.
    king->Command(kScriptMsg_checkinsideroomleave, nullptr);
    gate->Command(kScriptMsg_m00_missionbriefingdone, nullptr);
    // Takes him out of the call, so that the state found after the load can only have come from
    // the save.
    kvntest::ScriptChangeStateAsHandler(Root(king), M00::SwingkingState(M00::kSk_BegForLifeState));
    for (int i = 0; i < 10; ++i)
        Step({king, secretary, gate});
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {control, king, secretary, gate}));
    EXPECT_EQ(Current(king), M00::SwingkingState(M00::kSk_AnswerPhoneState));
    EXPECT_EQ(Current(secretary), secretaryBefore);
    EXPECT_EQ(std::memcmp(Root(king)->m_pInstanceVars, &kingBefore, sizeof kingBefore), 0);
    EXPECT_EQ(std::memcmp(Root(gate)->m_pInstanceVars, &gateBefore, sizeof gateBefore), 0);
    // Restored, the guard still waits for his briefing and goes to his post on it.
    gate->Command(kScriptMsg_m00_missionbriefingdone, nullptr);
    Step({king, secretary, gate});
    EXPECT_EQ(Current(gate), &M00::g_Gateguard.m_aStates[M00::kGg_WalkToGatePostState].m_State);
}

TEST_F(M00Module, ASavedBriefingPartNoBriefingHasEndsTheBriefingWithoutASound)
{
    m_Handles = {101, 102, 103, 104};
    // The briefing has parts 1 to 4, so these are the neighbours on both sides and the extremes of
    // the type. The smallest value is written as a subtraction because 2147483648 does not fit an
    // int, and the minus sign is applied only after the number is read.
    for (int32_t part : {0, -1, -2147483647 - 1, 5, 2147483647}) {
        SCOPED_TRACE(part);
        // Each round has a level control of its own but shares the record of starts. The five
        // rounds are therefore given 101, 102, 103, 104 and 104 again, which is why the sound's
        // end below is sent with the handle from the block.
        ZScriptC* control = NewControl();
        uint64_t enter[2] = {Ref("Tesker"), Ref("Zone")};
        control->Command(kScriptMsg_checkinsideenter, enter);
        Run(control, 1, 0.1f);
        ASSERT_EQ(Current(control), &M00::g_Levelcontrol.m_Briefing);
        // The save with the briefing's block {playing, part, sound} given another part.
        M00::SBriefingVars block = *Briefing(control);
        std::string saved = kvntest::ScriptSaveBytes({control});
        std::string was(reinterpret_cast<const char*>(&block), sizeof block);
        const size_t at = saved.find(was);
        ASSERT_NE(at, std::string::npos);
        // The block is found by its bytes alone. A second match would leave open which of them is
        // the briefing, so the test stops instead of changing the wrong place.
        ASSERT_EQ(saved.find(was, at + 1), std::string::npos);
        block.m_iPart = part;
        // Old and new bytes have the same length, so all that follows in the save keeps its
        // position.
        saved.replace(at, sizeof block, reinterpret_cast<const char*>(&block), sizeof block);
        ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {control}));
        ASSERT_EQ(Briefing(control)->m_iPart, part);
        const size_t from = m_pWorld->m_Trace.size();
        const size_t started = m_Started.size();
        Stopped(control, block.m_hSound);
        for (int i = 0; i < 12; ++i)
            Run(control, 1, 0.1f);
        // The restored part is still playing, so it takes the sound's end and one check before the
        // number is used. No sound may start then, yet the state is left in the usual way and the
        // gate guard gets his message, so he is not kept waiting.
        EXPECT_EQ(m_Started.size(), started);
        EXPECT_EQ(Current(control), &M00::g_Levelcontrol.m_Idle);
        EXPECT_EQ(From("send SendScriptCommand 2390", from).size(), 1u);
    }
}

}  // namespace
