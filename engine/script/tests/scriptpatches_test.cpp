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
#include "engine/script/scripttestmodule.h"
#include "engine/script/scripttestperception.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Natives called since the last clear, in call order. It lives at file level because the hook is a
// plain function with no object to reach.
std::vector<std::string> s_aCalls;
// The time in seconds that RecordCall answers for Engine__Gettime; a test sets it before it sends
// a message.
float s_fNow = 0.0f;

// Stands in for the natives once it is set as g_pScriptCallHook. It notes the name of each call
// and fills in a result for the two natives whose answers the test checks: the clock and a fixed
// distance of 5.
uint32_t RecordCall(const ScriptInterface* row, ScriptCall* call)
{
    s_aCalls.push_back(row->m_pName);
    if (std::strcmp(row->m_pName, "Engine__Gettime") == 0)
        call->m_fFloatResult = s_fNow;
    else if (std::strcmp(row->m_pName, "Zgeom__Getdistancetopos") == 0)
        call->m_fFloatResult = 5.0f;
    // Word 1 holds the decal number, so removing decal 7 is recorded as "Ztk3Actor__Removedecal 7"
    // and the test can check which decal was meant.
    if (std::strcmp(row->m_pName, "Ztk3Actor__Removedecal") == 0)
        s_aCalls.back() += " " + std::to_string(call->m_aWords[1]);
    return 1;
}

// Only its address matters: it differs from both the module's handler and the patch, so the slot
// check must reject it.
void ForeignHandler(_ScriptState*, unsigned short, void*) {}

std::vector<std::string> Lines(const kvntest::ScriptLogCapture& log)
{
    std::vector<std::string> out;
    for (const auto& line : log.m_Lines)
        out.push_back(line.second);
    return out;
}

// Fixture around state that outlives a test: the pc_scripts setting, the attach count, the message
// tables, the call hook and the trace variable. SetUp and TearDown must put each of them back, or
// later tests would see the patches or the hook.
class ScriptPatches : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bOldSetting = Settings()->m_bPcScripts;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        s_aCalls.clear();
        KvTest::g_iPerceptionNotes = 0;
    }
    // Undoes the setup from the inside out: the scripts go first, while the module and the scene
    // they point into still exist, and the base fixture goes last.
    void TearDown() override
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        // More than one attach can be open, since Attach and NewPerception each call
        // AttachSceneScripts.
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        Settings()->m_bPcScripts = m_bOldSetting;
        g_pScriptCallHook = nullptr;
        unsetenv("KELVANE_TRACE_SCRIPT_PATCHES");
        ScriptPatchNotesResetForTests();
        GeomTest::TearDown();
    }

    // Attaches KVTEST afresh and returns the log lines that mention a patch. The setting has to be
    // in place before the attach, because patches are applied during it. The capture starts after
    // the detaching, so that its lines are left out.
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

    // Applies the patches for any level name to the module that is attached now, passing its
    // memory as base and base plus size. A module must therefore be attached first. Unlike Attach,
    // it returns every captured line.
    static std::vector<std::string> Apply(const char* level)
    {
        kvntest::ScriptLogCapture log;
        ScriptPatchesApply(level, KvTest::KelvaneScriptLibrary(), ScriptEngine::GetScriptBaseAddress(),
                           ScriptEngine::GetScriptBaseAddress() + ScriptEngine::GetScriptSize());
        return Lines(log);
    }

    // Builds a running perception converter by hand on a new geom. The module must be attached
    // before FindScript can find the class, and the class is needed to create the state. TearDown
    // deletes the script, so the caller must not.
    ZScriptC* NewPerception()
    {
        kvntest::STestGeom* geom = Object(m_pRoot, "Converter");
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_perceptionconverter");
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
    _SCRIPTCREATOR& c = KvTest::g_Perceptionconverter;
    const VS patched = {"Scripts: KVTEST: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible"};
    EXPECT_EQ(Attach(false), VS{});
    EXPECT_EQ(c.m_pfnProcessMessage, &KvTest::PerceptionconverterMessages);
    EXPECT_EQ(Attach(true), patched);
    EXPECT_EQ(c.m_pfnProcessMessage, &PcPerceptionconverter_ProcessMessage);
    // The replaced function is remembered here, which lets the patch pass messages on to the
    // compiled handler.
    EXPECT_EQ(ScriptPatchesInUse()->m_pPerceptionconverterMessages, &KvTest::PerceptionconverterMessages);
    // Each attach restores the module's data first: off takes effect at the next attach, and
    // on applies afresh.
    EXPECT_EQ(Attach(false), VS{});
    EXPECT_EQ(c.m_pfnProcessMessage, &KvTest::PerceptionconverterMessages);
    EXPECT_EQ(Attach(true), patched);
    EXPECT_EQ(c.m_pfnProcessMessage, &PcPerceptionconverter_ProcessMessage);

    // Level rows: another level gets the all-levels row only; of M02's rows the target bunny's
    // finds its look-alike, the other names a class this module lacks.
    Attach(false);
    // Switched on only after the attach, so the attach itself patches nothing and Apply still
    // finds the module's own functions in the slots.
    Settings()->m_bPcScripts = true;
    EXPECT_EQ(Apply("M05"), (VS{"Scripts: M05: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible"}));
    Attach(false);
    Settings()->m_bPcScripts = true;
    EXPECT_EQ(Apply("M02"),
              (VS{"Scripts: M02: pc_scripts patch: Alllevels_Perceptionconverter_on_decalvisible",
                  "Scripts: M02: the patch M02_M02_Grothobunny_on_evm02_trygovson names nothing in the level's script data",
                  "Scripts: M02: pc_scripts patch: M02_M02_Targetbunny OnKnockedUnconscious"}));
    // The slot holds the address of a function record inside the patch data, so that data must
    // stay in place as long as the module is patched.
    EXPECT_EQ(KvTest::g_Targetbunny.m_pRootState->m_ppFunctions[65], &ScriptPatchesInUse()->m_TargetbunnyOnKnockedUnconscious);

    // A handler replaced by another hand is kept.
    Attach(false);
    c.m_pfnProcessMessage = &ForeignHandler;
    Settings()->m_bPcScripts = true;
    EXPECT_EQ(Apply("KVTEST"), (VS{"Scripts: KVTEST: the patch Alllevels_Perceptionconverter_on_decalvisible finds "
                                   "another function than the PS2's"}));
    EXPECT_EQ(c.m_pfnProcessMessage, &ForeignHandler);
}

TEST_F(ScriptPatches, ADecalSeenIsHandledAsABloodStainAndSentOnAsPerception)
{
    setenv("KELVANE_TRACE_SCRIPT_PATCHES", "1", 1);
    ScriptPatchNotesResetForTests();
    Attach(true);
    ZScriptC* script = NewPerception();
    uint8_t* vars = script->m_pInfo->m_pRoot->m_pInstanceVars;
    vars[1] = 0x04;  // decals are removed
    // Set only after the script is built, so the hook does not answer anything called during its
    // setup.
    g_pScriptCallHook = &RecordCall;
    struct SCase {
        float m_fNow;
        float m_fSeen;
        uint8_t m_nFirst;
        VS m_Calls;
        const char* m_pNote;
    };
    // The rows run in order on one script and depend on each other. The first handles a decal at
    // 10.0 s; the third row's note still quotes that time, so the second, 0.2 s later, must not
    // have moved it.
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
            if (line.find("Scripts: patch in Alllevels_Perceptionconverter (") == 0) {
                ++notes;
                // Stops the test before a null note is joined to a string below.
                ASSERT_NE(c.m_pNote, nullptr) << line;
                EXPECT_NE(line.find(std::string("): ") + c.m_pNote), std::string::npos) << line;
            }
        }
        EXPECT_EQ(notes, c.m_pNote ? 1u : 0u) << c.m_fNow;
        if (c.m_nFirst) {
            EXPECT_EQ(KvTest::g_iPerceptionNotes, 0);
            continue;
        }
        // "perception" reached the converter's own compiled handler with its 40-byte record.
        ASSERT_EQ(KvTest::g_iPerceptionNotes, 1) << c.m_fNow;
        const KvTest::SPerceptionNote& n = KvTest::g_aPerceptionNotes[0];
        EXPECT_EQ(n.m_nId, 2335);
        float f[9];
        // The record mixes integers and floats, so its words are copied to be read as floats:
        // words 1 to 4 and 6 are floats, 0 and 5 integers.
        std::memcpy(f, n.m_alWords, sizeof f);
        EXPECT_EQ(n.m_alWords[0], 13u);
        // The distance RecordCall answered; the next three words are the position from the decal
        // message.
        EXPECT_EQ(f[1], 5.0f);
        EXPECT_EQ(f[2], 1.0f);
        EXPECT_EQ(f[3], 2.0f);
        EXPECT_EQ(f[4], 3.0f);
        EXPECT_EQ(n.m_alWords[5], 2u);
        // The clock, not the time the decal was seen: the third row gives 11.0 here, not 10.5.
        EXPECT_EQ(f[6], c.m_fNow);
    }
    // Other messages go to the compiled handler.
    KvTest::g_iPerceptionNotes = 0;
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
    // Created straight from the class record without a ZScriptC, so TearDown does not know of it
    // and the test frees it itself.
    ScriptThreadInfo* info = ZScriptC::CreateScript(&KvTest::g_Targetbunny, static_cast<uint32_t>(geom->GetRef()));
    ASSERT_NE(info, nullptr);
    _ScriptState* root = info->m_pRoot;
    g_pScriptCallHook = &RecordCall;
    KvTest::g_iKnockedCalls = 0;
    kvntest::ScriptLogCapture log;
    // What a compiled call of entry 65 does from a handler: it runs to its end at once.
    root->m_nFlags |= _ScriptState::kHandler;
    KvHandlerCall(root, root->m_ppFunctions[65]);
    root->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kHandler);
    EXPECT_EQ(s_aCalls, (VS{"Ztk3Actor__Disabledrag"}));
    // The patch replaces the module's own function and does not call it as well.
    EXPECT_EQ(KvTest::g_iKnockedCalls, 0);
    char note[96];
    SDL_snprintf(note, sizeof note, "Scripts: patch in M02_M02_Targetbunny (%x): knocked unconscious: her body cannot "
                 "be dragged", root->m_rGeom);
    EXPECT_EQ(Lines(log), (VS{note}));
    // The frame and the variables are reached through root, so they are freed before it.
    ScriptFree(root->m_pFrame);
    ScriptFree(root->m_pInstanceVars);
    ScriptFree(root);
    ScriptFree(info);
}

}  // namespace
