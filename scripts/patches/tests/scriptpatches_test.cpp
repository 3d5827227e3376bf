// The script patches on the KVTEST module: applied at each attach only with pc_scripts on, only
// where the slot holds the expected function; the perception converter's patch under a recording
// call hook (the natives answered by the hook, none of them run).
#include "engine/scene/scheduledevent.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpatchkit.h"
#include "scripts/kvtest/scripttestmissions.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "scripts/kvtest/scripttestperception.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/settings.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_aCalls;
// Serves two hooks: RecordCall returns it as the game time, while RecordInLog takes any value
// above zero to mean that the actor asked about is dead.
float s_fNow = 0.0f;

// Stands in for the natives: it notes the name, fills in a result where the patch reads one, and
// returns 1 to say the call has been answered. The distance is a fixed 5.0, which the perception
// record must then carry.
uint32_t RecordCall(const ScriptInterface* row, ScriptCall* call)
{
    s_aCalls.push_back(row->m_pName);
    if (std::strcmp(row->m_pName, "Engine__Gettime") == 0)
        call->m_fFloatResult = s_fNow;
    else if (std::strcmp(row->m_pName, "Zgeom__Getdistancetopos") == 0)
        call->m_fFloatResult = 5.0f;
    // Word 0 is the geom and word 1 the decal, so the entry for decal 7 ends in " 7". The other
    // natives are noted by name alone.
    if (std::strcmp(row->m_pName, "Ztk3Actor__Removedecal") == 0)
        s_aCalls.back() += " " + std::to_string(call->m_aWords[1]);
    return 1;
}

// Natives with their word arguments, in the test geoms' log so that sends and calls keep their order.
uint32_t RecordInLog(const ScriptInterface* row, ScriptCall* call)
{
    std::string line = row->m_pName;
    for (unsigned i = 0; i < row->m_nArgCount && i < 4; ++i)
        line += " " + std::to_string(call->m_aWords[i]);
    // The test objects write the commands they receive to this same log, so one comparison checks
    // both the calls and their order relative to the sends.
    kvntest::STestGeom::Log().push_back(line);
    if (std::strcmp(row->m_pName, "Zactor__Isdead") == 0)
        call->m_lWordResult = s_fNow > 0.0f ? 1u : 0u;
    return 1;
}

// Its address is what counts: it differs from the function the patch expects to find in the slot.
void ForeignHandler(_ScriptState*, unsigned short, void*) {}

std::vector<std::string> Lines(const kvntest::ScriptLogCapture& log)
{
    std::vector<std::string> out;
    for (const auto& line : log.m_Lines)
        out.push_back(line.second);
    return out;
}

// Runs the patches against the KVTEST module. The setting, the call hook, the trace variable and
// the module's attach count outlive a single test, so SetUp and TearDown bring them back to a
// known state. Tests attach or apply first, then create scripts, then install a hook and send
// commands.
class ScriptPatches : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bOldSetting = Settings()->m_bPcScripts;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        s_aCalls.clear();
        KvTest::g_iPerceptionNotes = 0;
        KvTest::g_iMissionNotes = 0;
        s_fNow = 0.0f;
    }
    void TearDown() override
    {
        // The scripts go before the module is detached, because they hold pointers to classes that
        // belong to it.
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        // NewScript attaches once more on top of the test's own attach, so a single detach may not
        // bring the count to zero.
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        Settings()->m_bPcScripts = m_bOldSetting;
        // A hook left behind would answer the natives of the next test; the test that runs without
        // a hook asserts that this is null.
        g_pScriptCallHook = nullptr;
        unsetenv("KELVANE_TRACE_SCRIPT_PATCHES");
        ScriptPatchNotesResetForTests();
        GeomTest::TearDown();
    }

    // Detaches down to zero first, so that the attach is a real one that restores the module's
    // data, and sets the switch before it, because patches are applied during the attach. Returns
    // just the log lines that mention a patch.
    static std::vector<std::string> Attach(bool pcScripts)
    {
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        Settings()->m_bPcScripts = pcScripts;
        kvntest::ScriptLogCapture log;
        EXPECT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        std::vector<std::string> out;
        for (const std::string& line : Lines(log)) {
            if (line.find("patch") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }

    // Applies the rows of the named level to the KVTEST library already in memory, so the mission
    // patches can be tried on its look-alike classes. It neither attaches nor restores anything:
    // callers first use Attach(false) and then turn the setting on. The two addresses are the
    // start and end of the attached script data.
    static std::vector<std::string> Apply(const char* level)
    {
        kvntest::ScriptLogCapture log;
        ScriptPatchesApply(level, KvTest::KelvaneScriptLibrary(), ScriptEngine::GetScriptBaseAddress(),
                           ScriptEngine::GetScriptBaseAddress() + ScriptEngine::GetScriptSize());
        return Lines(log);
    }

    ZScriptC* NewPerception() { return NewScript("kvtest_perceptionconverter", "Converter"); }

    // Builds by hand a running script on a new test object. The order matters: the class is looked
    // up before the thread is created from it, and the info and scheduled thread are in place
    // before Init2 and the first update. The fixture keeps the script and deletes it in TearDown.
    ZScriptC* NewScript(const char* className, const char* geomName)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        // Comes on top of the attach the test has already made, and the patches applied before it
        // have to survive it: the mission tests call Apply first and this afterwards.
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(className);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->SchedUpdate();  // enters its idle state: messages are delivered from now on
        m_apScripts.push_back(script);
        return script;
    }

    bool m_bOldSetting = false;
    std::vector<ZScriptC*> m_apScripts;
};

using VS = std::vector<std::string>;

TEST_F(ScriptPatches, AppliedAtEachAttachOnlyWithPcScriptsAndOnlyOverTheExpectedFunction)
{
    // A reference to the module's own class record, which the patch changes in place, so each
    // check below sees the current handler.
    _SCRIPTCREATOR& c = KvTest::g_Perceptionconverter;
    const VS patched = {"Scripts: KVTEST: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible"};
    EXPECT_EQ(Attach(false), VS{});
    EXPECT_EQ(c.m_pfnProcessMessage, &KvTest::PerceptionconverterMessages);
    EXPECT_EQ(Attach(true), patched);
    EXPECT_EQ(c.m_pfnProcessMessage, &PcPerceptionconverter_ProcessMessage);
    EXPECT_EQ(ScriptPatchesInUse()->m_pPerceptionconverterMessages, &KvTest::PerceptionconverterMessages);
    // Each attach restores the module's data first: off takes effect at the next attach, and
    // on applies afresh.
    EXPECT_EQ(Attach(false), VS{});
    EXPECT_EQ(c.m_pfnProcessMessage, &KvTest::PerceptionconverterMessages);
    EXPECT_EQ(Attach(true), patched);
    EXPECT_EQ(c.m_pfnProcessMessage, &PcPerceptionconverter_ProcessMessage);

    // Level rows over the look-alikes: another level gets the all-levels row only, each mission
    // level its own rows as well.
    struct SLevel {
        const char* m_pLevel;
        VS m_Lines;
    };
    // The lines are compared in order, with the all-levels row ahead of the mission rows.
    const SLevel levels[] = {
        {"M05", {"Scripts: M05: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible"}},
        {"M02",
         {"Scripts: M02: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible",
          "Scripts: M02: pc_scripts patch: M02_M02_Grothobunny_on_evm02_trygovson",
          "Scripts: M02: pc_scripts patch: M02_M02_Targetbunny OnKnockedUnconscious"}},
        {"M03",
         {"Scripts: M03: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible",
          "Scripts: M03: pc_scripts patch: M03_M03_Levelcontrol_on_evm03_exitboxenter and _on_evm03_singerdead"}},
        {"M10",
         {"Scripts: M10: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible",
          "Scripts: M10: pc_scripts patch: M10_M10_Scientist_InspectSuitcaseState_run"}},
    };
    for (const SLevel& l : levels) {
        // The attach has to happen with the setting off. With it on, the all-levels patch would
        // already sit in the slot, and Apply would no longer find the function it expects there.
        Attach(false);
        Settings()->m_bPcScripts = true;
        EXPECT_EQ(Apply(l.m_pLevel), l.m_Lines) << l.m_pLevel;
    }
    // What the last levels' rows replaced, and where they kept it.
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M02");
    // Fetched once and used again after the later M03 and M10 applies, so the checks rely on the
    // records staying at one address.
    ScriptPatchRecords* r = ScriptPatchesInUse();
    // This patch replaces an entry in the root state's function table with a function record,
    // whereas the message patches replace the handler pointer in the class.
    EXPECT_EQ(KvTest::g_Targetbunny.m_pRootState->m_ppFunctions[65], &r->m_TargetbunnyOnKnockedUnconscious);
    EXPECT_EQ(KvTest::g_Grothobunny.m_pfnProcessMessage, &PcGrothobunny_ProcessMessage);
    EXPECT_EQ(r->m_pGrothobunnyMessages, &KvTest::GrothobunnyMessages);
    // The M03 class keeps its own handler under M02, which shows that a mission row stays within
    // its level. The bunny is checked the same way after M03.
    EXPECT_EQ(KvTest::g_LevelcontrolM03.m_pfnProcessMessage, &KvTest::LevelcontrolM03Messages);
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M03");
    EXPECT_EQ(KvTest::g_LevelcontrolM03.m_pfnProcessMessage, &PcLevelcontrolM03_ProcessMessage);
    EXPECT_EQ(r->m_pLevelcontrolM03Messages, &KvTest::LevelcontrolM03Messages);
    EXPECT_EQ(KvTest::g_Grothobunny.m_pfnProcessMessage, &KvTest::GrothobunnyMessages);
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M10");
    // Here the function record stays where it is and its code pointer is swapped, so whatever
    // refers to the record reaches the patch.
    EXPECT_EQ(KvTest::g_InspectSuitcaseStateRun.m_pfnCode, &PcScientist_InspectSuitcaseState_run);
    EXPECT_EQ(r->m_pInspectSuitcaseStateRun, &KvTest::InspectSuitcaseStateRun);

    // A handler replaced by another hand is kept.
    Attach(false);
    // Set after the attach, which would have restored the slot, and before Apply, which must
    // report the mismatch and leave the slot alone.
    c.m_pfnProcessMessage = &ForeignHandler;
    Settings()->m_bPcScripts = true;
    EXPECT_EQ(Apply("KVTEST"), (VS{"Scripts: KVTEST: the patch Alllevels_Perceptionconverter_on_decalvisible finds "
                                   "another function than the PS2's"}));
    EXPECT_EQ(c.m_pfnProcessMessage, &ForeignHandler);
}

TEST_F(ScriptPatches, ADecalSeenIsHandledAsABloodStainAndSentOnAsPerception)
{
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    // The reset follows the change of the trace variable here, as it does in TearDown, so that the
    // notes start afresh under the new setting.
    ScriptPatchNotesResetForTests();
    Attach(true);
    ZScriptC* script = NewPerception();
    uint8_t* vars = script->m_pInfo->m_pRoot->m_pInstanceVars;
    // The handler tests this bit before it considers a removal. Without it the perception would
    // still be sent, but no decal would be removed or noted.
    vars[1] = 0x04;  // decals are removed
    g_pScriptCallHook = &RecordCall;
    struct SCase {
        float m_fNow;
        float m_fSeen;
        uint8_t m_nFirst;
        VS m_Calls;
        const char* m_pNote;
    };
    // The cases build on each other through the time of the last removal. The first sets it to
    // 10.0. At 10.2 just 0.2 s have passed, so the decal is left alone. At 11.0 a full second has
    // passed, but the decal was seen 0.5 s earlier, not within 0.001 s, so it is kept and the
    // stored time stays 10.0.
    const SCase cases[] = {
        {10.0f, 10.0f, 0, {"Engine__Gettime", "Zgeom__Getdistancetopos", "Ztk3Actor__Removedecal 7"},
         "removes decal 7, seen at 10.000 s"},
        // Within half a second of the last one handled: neither removed nor noted.
        {10.2f, 10.2f, 0, {"Engine__Gettime", "Zgeom__Getdistancetopos"}, nullptr},
        {11.0f, 10.5f, 0, {"Engine__Gettime", "Zgeom__Getdistancetopos"},
         "keeps decal 7, seen at 10.500 s and handled at 10.000 s"},
        // Bit 1 of the first variable byte: nothing at all.
        {12.0f, 12.0f, 0x02, {}, nullptr},
    };
    for (const SCase& c : cases) {
        s_aCalls.clear();
        KvTest::g_iPerceptionNotes = 0;
        s_fNow = c.m_fNow;
        vars[0] = c.m_nFirst;
        // Has the same 24-byte layout as the payload the patch copies into its frame: two words,
        // three position floats and the time seen.
        struct {
            uint32_t m_lDecal, m_lType;
            float m_afPos[3];
            float m_fSeen;
        } decal = {7, 0x10, {1.0f, 2.0f, 3.0f}, c.m_fSeen};
        kvntest::ScriptLogCapture log;
        script->Command(2061, &decal);
        EXPECT_EQ(s_aCalls, c.m_Calls) << c.m_fNow;
        size_t notes = 0;
        for (const std::string& line : Lines(log)) {
            if (line.find("Scripts: patch in Kvtest_Perceptionconverter (") == 0) {
                ++notes;
                ASSERT_NE(c.m_pNote, nullptr) << line;
                EXPECT_NE(line.find(std::string("): ") + c.m_pNote), std::string::npos) << line;
            }
        }
        EXPECT_EQ(notes, c.m_pNote ? 1u : 0u) << c.m_fNow;
        // With the bit set the handler skips its whole body, so no perception is sent either and
        // there is no record to check.
        if (c.m_nFirst) {
            EXPECT_EQ(KvTest::g_iPerceptionNotes, 0);
            continue;
        }
        // "perception" reached the converter's own compiled handler with its 40-byte record.
        ASSERT_EQ(KvTest::g_iPerceptionNotes, 1) << c.m_fNow;
        const KvTest::SPerceptionNote& n = KvTest::g_aPerceptionNotes[0];
        EXPECT_EQ(n.m_nId, 2335);
        // Kind 13, distance, position, no source, level 2, no suit, the time, no reason.
        float f[10];
        // The same 40 bytes are looked at twice, as ten floats and as ten words, because the
        // record mixes both kinds. Each field is compared in its own type.
        std::memcpy(f, n.m_alWords, sizeof f);
        EXPECT_EQ(n.m_alWords[0], 13u);
        EXPECT_EQ(f[1], 5.0f);
        EXPECT_EQ(f[2], 1.0f);
        EXPECT_EQ(f[3], 2.0f);
        EXPECT_EQ(f[4], 3.0f);
        EXPECT_EQ(n.m_alWords[5], 0u);
        EXPECT_EQ(n.m_alWords[6], 2u);
        EXPECT_EQ(n.m_alWords[7], 0u);
        // The record carries the time of handling, not the time the decal was seen: in the third
        // case that is 11.0, although the decal was seen at 10.5.
        EXPECT_EQ(f[8], c.m_fNow);
        EXPECT_EQ(n.m_alWords[9], 0u);
    }
    // Other messages go to the compiled handler.
    KvTest::g_iPerceptionNotes = 0;
    // An id other than 2061 goes straight to the handler kept in the records, so the converter's
    // note shows it unchanged.
    script->Command(2050, nullptr);
    ASSERT_EQ(KvTest::g_iPerceptionNotes, 1);
    EXPECT_EQ(KvTest::g_aPerceptionNotes[0].m_nId, 2050);
}

TEST_F(ScriptPatches, TheKnockedOutTargetBunnysBodyCannotBeDragged)
{
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    ScriptPatchNotesResetForTests();
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M02");
    kvntest::STestGeom* geom = Object(m_pRoot, "Bunny");
    // Created without a ZScriptC around it, so the fixture does not know of it and the test frees
    // the parts itself at the end.
    ScriptThreadInfo* info = ZScriptC::CreateScript(&KvTest::g_Targetbunny, static_cast<uint32_t>(geom->GetRef()));
    ASSERT_NE(info, nullptr);
    _ScriptState* root = info->m_pRoot;
    g_pScriptCallHook = &RecordCall;
    // Counts runs of the module's own function. It must still be 0 after the call, because the
    // patch replaces that function and does not go on to it.
    KvTest::g_iKnockedCalls = 0;
    kvntest::ScriptLogCapture log;
    // What a compiled call of entry 65 does from a handler: it runs to its end at once.
    root->m_nFlags |= _ScriptState::kHandler;
    KvHandlerCall(root, root->m_ppFunctions[65]);
    // The handler flag is raised just for this one call and taken off again before the state is
    // examined and freed.
    root->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kHandler);
    EXPECT_EQ(s_aCalls, (VS{"Ztk3Actor__Disabledrag"}));
    EXPECT_EQ(KvTest::g_iKnockedCalls, 0);
    char note[96];
    // The object's reference differs from run to run, so the expected line is built with it in
    // hexadecimal, as the note prints it.
    SDL_snprintf(note, sizeof note, "Scripts: patch in M02_M02_Targetbunny (%x): knocked unconscious: her body cannot "
                 "be dragged", root->m_rGeom);
    EXPECT_EQ(Lines(log), (VS{note}));
    // The frame and the variables are reached through the root state, so they are freed before it,
    // and the info that led to the root goes last.
    ScriptFree(root->m_pFrame);
    ScriptFree(root->m_pInstanceVars);
    ScriptFree(root);
    ScriptFree(info);
}

// The patch notes of a class in a captured log, without their REF.
VS Notes(const kvntest::ScriptLogCapture& log, const std::string& className)
{
    VS out;
    const std::string head = "Scripts: patch in " + className + " (";
    for (const std::string& line : Lines(log)) {
        // rfind with position 0 matches at the start of the line only. The cut is made three
        // characters past the find, which skips the "): " that ends the reference and leaves the
        // note's text.
        if (line.rfind(head, 0) == 0)
            out.push_back(line.substr(line.find("): ") + 3));
    }
    return out;
}

// Gives each note as its name and number, such as "grothobunny 2452", in the order in which the
// module's functions left them.
VS MissionNotes()
{
    VS out;
    for (int i = 0; i < KvTest::g_iMissionNotes; ++i)
        out.push_back(std::string(KvTest::g_apMissionNotes[i]) + " " + std::to_string(KvTest::g_anMissionNoteIds[i]));
    return out;
}

TEST_F(ScriptPatches, ABusyM02BunnyRetriesHerCallIn20SecondsAndAFreeOneSitsDown)
{
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    ScriptPatchNotesResetForTests();
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M02");
    ZScriptC* script = NewScript("m02_m02_grothobunny", "Bunny");
    auto* vars = reinterpret_cast<KvTest::SGrothobunnyVars*>(script->m_pInfo->m_pRoot->m_pInstanceVars);
    const uint32_t self = script->m_pInfo->m_pRoot->m_rGeom;
    g_pScriptCallHook = &RecordCall;
    struct SCase {
        uint32_t m_lFlags;
        int32_t m_iLevel;
        const char* m_pNote;
    };
    // The first case is busy through the flag alone, the second through the perception level
    // alone, so each half of the patch's condition is tried separately.
    const SCase busy[] = {
        {0x100000, 0, "evm02_trygovson while busy (actor flags 100000, perception level 0)"},
        {0x1, 3, "evm02_trygovson while busy (actor flags 1, perception level 3)"},
    };
    for (const SCase& c : busy) {
        vars->m_lHumanFlags = c.m_lFlags;
        vars->m_iPerceptionLevel = c.m_iLevel;
        // Cleared in each round, so that a value found after the update must come from this
        // round's fork.
        vars->m_lRetryThread = 0;
        KvTest::g_iMissionNotes = 0;
        kvntest::ScriptLogCapture log;
        // The command logs the busy note at once but merely queues the retry; the second note
        // appears after the update that follows.
        script->Command(2499, nullptr);
        EXPECT_EQ(Notes(log, "M02_M02_Grothobunny"), VS{c.m_pNote});
        // The queued retry runs at the next schedule: it forks the library's delayed command,
        // which holds the message for herself, and keeps the fork's handle.
        script->SchedUpdate();
        EXPECT_EQ(Notes(log, "M02_M02_Grothobunny"), (VS{c.m_pNote, "evm02_trygovson again in 20 s"}));
        ASSERT_NE(vars->m_lRetryThread, 0u);
        auto* forked = reinterpret_cast<_ScriptState*>(static_cast<uintptr_t>(vars->m_lRetryThread));
        EXPECT_EQ(forked->m_pCurrent, &BasefuncDelayedInUse()->m_DelayedCommandState);
        // The run frame, below its enter's frames until the thread first runs.
        auto* bottom = reinterpret_cast<const ScriptFrame*>(forked->m_pFrame);
        // Follows the caller links down to the outermost frame, the one without a caller, which
        // holds the arguments of the delayed command.
        while (bottom->m_pCaller)
            bottom = bottom->m_pCaller;
        const auto* run = reinterpret_cast<const KvFrame<SBasefuncDelayedCommand>*>(bottom);
        EXPECT_EQ(run->m_Locals.m_fDelay, 20.0f);
        EXPECT_EQ(run->m_Locals.m_rTarget, self);
        EXPECT_EQ(run->m_Locals.m_Message.m_nId, 2499);
        EXPECT_EQ(run->m_Locals.m_Message.m_pPayload, nullptr);
        // No notes from the module: her own handler was not given the message, and the sit-down
        // state was not entered.
        EXPECT_EQ(MissionNotes(), VS{});
    }
    // The delayed command's thread sleeps 20 s, then sends the call to her own object.
    auto* forked = reinterpret_cast<_ScriptState*>(static_cast<uintptr_t>(vars->m_lRetryThread));
    // Kept so that the script can be handed back its own thread once the delayed one has been
    // driven by hand.
    ZScheduledEvent* main = script->m_pScheduled;
    ZScheduledEvent* delayed = forked->m_pThread;
    ASSERT_NE(delayed, nullptr);
    ASSERT_NE(delayed, main);
    kvntest::STestGeom::Log().clear();
    // SchedUpdate works on the thread that m_pScheduled points at, so the forked thread is put
    // there for two updates: one that puts it to sleep and one that wakes it.
    script->m_pScheduled = delayed;
    script->SchedUpdate();
    // Time counts 1024 units to the second, so 20 s is 20480. The log is still empty here, which
    // shows that nothing is sent before the wait is over.
    EXPECT_EQ(delayed->m_tSleep - m_pSys->m_FrameTime.secs, 20 * 1024);
    EXPECT_EQ(kvntest::STestGeom::Log(), VS{});
    // Moves the clock to the exact wake time instead of waiting, so the next update lets the
    // thread go on and send.
    m_pSys->m_FrameTime.secs = delayed->m_tSleep;
    script->SchedUpdate();
    script->m_pScheduled = main;
    EXPECT_EQ(kvntest::STestGeom::Log(), VS{"Bunny:ClassCommand(2499)"});
    // Free: she changes to her sit-down state; other messages go to her compiled handler. No
    // native is called on either path.
    vars->m_lHumanFlags = 0;
    vars->m_iPerceptionLevel = 0;
    KvTest::g_iMissionNotes = 0;
    kvntest::ScriptLogCapture log;
    // Both commands are sent before the update. Message 2452 is handled on arrival while the
    // change of state waits for the schedule, which is why "grothobunny 2452" precedes
    // "sitdown-run 0" in the notes.
    script->Command(2499, nullptr);
    script->Command(2452, nullptr);
    script->SchedUpdate();
    EXPECT_EQ(Notes(log, "M02_M02_Grothobunny"), VS{"evm02_trygovson while free: sits down"});
    EXPECT_EQ(MissionNotes(), (VS{"grothobunny 2452", "sitdown-run 0"}));
    // The recording hook has been in place since before the busy cases, so the empty list covers
    // the retry path as well as this one.
    EXPECT_EQ(s_aCalls, VS{});
}

TEST_F(ScriptPatches, TheM03LevelControlShowsTheExitAndKillsALivingSingerAtTheExitBox)
{
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    ScriptPatchNotesResetForTests();
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M03");
    ZScriptC* script = NewScript("m03_m03_levelcontrol", "Levelcontrol");
    const auto singer = static_cast<uint32_t>(Object(m_pRoot, "Singer")->GetRef());
    const auto exit = static_cast<uint32_t>(Object(m_pRoot, "Exit")->GetRef());
    const auto cut = static_cast<uint32_t>(Object(m_pRoot, "Cut")->GetRef());
    auto* vars = reinterpret_cast<KvTest::SLevelcontrolM03Vars*>(script->m_pInfo->m_pRoot->m_pInstanceVars);
    vars->m_rSingerTarget = singer;
    vars->m_rExitObject = exit;
    vars->m_rExitCutSequence = cut;
    // This hook is chosen over RecordCall because the expected lists mix natives with the commands
    // that reach the exit and the cut sequence.
    g_pScriptCallHook = &RecordInLog;
    const std::string s = std::to_string(singer);
    char showNote[96];
    char killNote[96];
    SDL_snprintf(showNote, sizeof showNote, "evm03_singerdead with both objectives done shows the exit (%x)", exit);
    SDL_snprintf(killNote, sizeof killNote, "evm03_exitboxenter kills the first target %x", singer);
    struct SCase {
        unsigned short m_nId;
        uint32_t m_lDone;   // objective bits before
        float m_fDead;      // > 0: the singer is dead already
        VS m_Calls;         // natives and the objects' commands, in order
        VS m_Notes;
        uint32_t m_lDoneAfter;
    };
    // Singer dead with bits 0 gives 2 and no exit; with bits 1 it gives 3, so the exit gets its
    // command. At the exit box a living singer is killed first, while a dead one is just asked
    // about. The event camera call and the start of the cut sequence follow in both cases, and the
    // bits stay at 3.
    const SCase cases[] = {
        {2544, 0, 0, {"Ztk3Actor__Changemapiconandcharactertype " + s + " 3 1", "Silevelcontrol__Completeobjective 1"}, {}, 2},
        {2544, 1, 0,
         {"Ztk3Actor__Changemapiconandcharactertype " + s + " 3 1", "Silevelcontrol__Completeobjective 1",
          "Exit:ClassCommand(2127)"},
         {showNote}, 3},
        {2535, 3, 0,
         {"Zactor__Isdead " + s, "Ztk3Actor__Die " + s, "Silevelcontrol__Remove_Existing_Eventcam", "Cut:ClassCommand(2060)"},
         {killNote}, 3},
        {2535, 3, 1, {"Zactor__Isdead " + s, "Silevelcontrol__Remove_Existing_Eventcam", "Cut:ClassCommand(2060)"}, {}, 3},
    };
    for (const SCase& c : cases) {
        vars->m_lObjectivesDone = c.m_lDone;
        s_fNow = c.m_fDead;
        kvntest::STestGeom::Log().clear();
        kvntest::ScriptLogCapture log;
        script->Command(c.m_nId, nullptr);
        EXPECT_EQ(kvntest::STestGeom::Log(), c.m_Calls) << c.m_nId << " " << c.m_lDone;
        EXPECT_EQ(Notes(log, "M03_M03_Levelcontrol"), c.m_Notes) << c.m_nId << " " << c.m_lDone;
        EXPECT_EQ(vars->m_lObjectivesDone, c.m_lDoneAfter);
    }
    // Other messages go to the compiled handler.
    kvntest::STestGeom::Log().clear();
    script->Command(2084, nullptr);
    EXPECT_EQ(kvntest::STestGeom::Log(), VS{});
    EXPECT_EQ(MissionNotes(), VS{"levelcontrol 2084"});
}

// The game data's level control hears the objectives it is given.
class SPatchObjectiveLevel : public ZTK3LevelControl {
public:
    // Packs both arguments into one number: objective 1 with its tick-off is 11, and without it
    // 10.
    void CompleteObjective(int index, bool tickOff) override { m_Completed.push_back(index * 10 + (tickOff ? 1 : 0)); }
    std::vector<int> m_Completed;
};

// With no hook to answer them, the natives really run, so this follows the patch's call through
// its import slot down to the game's level control.
TEST_F(ScriptPatches, WithoutACallHookTheM03PatchCompletesObjectiveOneThroughTheLevelControl)
{
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M03");
    ZScriptC* script = NewScript("m03_m03_levelcontrol", "Levelcontrol");
    auto* vars = reinterpret_cast<KvTest::SLevelcontrolM03Vars*>(script->m_pInfo->m_pRoot->m_pInstanceVars);
    vars->m_rSingerTarget = static_cast<uint32_t>(Object(m_pRoot, "Singer")->GetRef());
    vars->m_lObjectivesDone = 0;
    ZGameData* before = g_pGameData;
    {
        ZTK3GameData game;
        g_pGameData = &game;
        // Made once g_pGameData points at the local game data, which must then return this level
        // control. Being declared later, it is also destroyed before the game data.
        kvntest::STestLevelControl<SPatchObjectiveLevel> levelHolder;
        ASSERT_TRUE(levelHolder);
        SPatchObjectiveLevel& level = *levelHolder;
        ASSERT_EQ(game.GetLevelControl(), &level);
        ASSERT_EQ(g_pScriptCallHook, nullptr);
        script->Command(2544, nullptr);
        EXPECT_EQ(level.m_Completed, std::vector<int>{11}) << "objective 1 with its tick-off mark";
        // The global is put back while the local game data still exists, so it does not point at a
        // destroyed object after the block.
        g_pGameData = before;
    }
}

TEST_F(ScriptPatches, TheM10ScientistPutsThePhoneAtTheDropPointAtLabel12ThenRunsHisState)
{
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    ScriptPatchNotesResetForTests();
    Attach(false);
    Settings()->m_bPcScripts = true;
    Apply("M10");
    kvntest::STestGeom* geom = Object(m_pRoot, "Scientist");
    ScriptThreadInfo* info = ZScriptC::CreateScript(&KvTest::g_Scientist, static_cast<uint32_t>(geom->GetRef()));
    ASSERT_NE(info, nullptr);
    _ScriptState* root = info->m_pRoot;
    auto* vars = reinterpret_cast<KvTest::SScientistVars*>(root->m_pInstanceVars);
    // The log prints words in decimal and the note prints them in hexadecimal: 0x1234 appears as
    // 4660 and 0x5678 as 22136.
    vars->m_rPhone = 0x1234;
    vars->m_rPhoneDropPoint = 0x5678;
    g_pScriptCallHook = &RecordInLog;
    // Label 12 places the phone and 10 does not. 0x800C has the top bit set, but 0x800C & 0x7FFF
    // is 12, so it places the phone as well.
    for (uint16_t label : {uint16_t{12}, uint16_t{10}, uint16_t{0x800C}}) {
        kvntest::STestGeom::Log().clear();
        KvTest::g_iMissionNotes = 0;
        kvntest::ScriptLogCapture log;
        auto* frame = reinterpret_cast<ScriptFrame*>(root->m_pFrame);
        // The frame is set up by hand to look as if the state's run function had stopped at the
        // label, since no schedule drives this thread.
        frame->m_pFunction = &KvTest::g_InspectSuitcaseStateRun;
        frame->m_nLabel = label;
        // Goes through the function record, whose code pointer Apply has replaced. The 0.25 comes
        // from the module's own run function, so it shows that the patch hands its result back.
        EXPECT_EQ(KvTest::g_InspectSuitcaseStateRun.m_pfnCode(root), 0.25f);
        const bool placed = (label & 0x7FFF) == 12;
        EXPECT_EQ(kvntest::STestGeom::Log(), placed ? VS{"Zgeom__Copyobjectposdir 4660 22136"} : VS{}) << label;
        EXPECT_EQ(Notes(log, "M10_M10_Scientist"), placed ? VS{"puts the phone 1234 at the drop point 5678"} : VS{});
        // The module's function runs at each of the three labels, whether or not the phone was
        // moved.
        EXPECT_EQ(MissionNotes(), VS{"inspect-run " + std::to_string(label & 0x7FFF)});
    }
    ScriptFree(root->m_pFrame);
    ScriptFree(root->m_pInstanceVars);
    ScriptFree(root);
    ScriptFree(info);
}

}  // namespace
