// The converter's test bench: a character geom with an Alllevels_Perceptionconverter instance
// of the KVLIB module, natives answered by a scripted world (the player's geom, time, and
// whatever a test gives), and the module's reaction recorders put into chosen slots.
#pragma once

#include "engine/scene/scheduledevent.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptmodules.h"
#include "scripts/library/kvlibmodule.h"
#include "tests/support/scriptworld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace kvntest {

// Runs converter scripts without the real game: SetUp builds a scripted world and attaches the
// level's scripts, NewConverter creates and starts instances, and See and Perceive send them
// messages. What the converter then calls through a recorded slot lands in the KvLib::g_aNotes
// list, which Noted and NotedSlots read back. The recorders sit in the module's function table, so
// they act for every converter of that module, not for one instance. A test moves time by
// assigning m_fNow.
class PerceptionBench : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        m_pWorld = std::make_unique<ScriptWorld>();
        // Both modules' states get names, so traces read the same whichever of the two m_pLevel
        // selects.
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SPerceptionconverterRecords& r = m.m_pLibrary->m_Perceptionconverter;
            m_pWorld->NameState(&r.m_Root, "root");
            m_pWorld->NameState(&r.m_Idle, "IdleState");
            m_pWorld->NameState(&r.m_ScriptPaused, "ScriptPausedState");
        }
        KvLib::g_iNotes = 0;
        m_pTesker = Object(m_pRoot, "Tesker");
        m_rTesker = static_cast<uint32_t>(m_pTesker->GetRef());
        // Needs m_rTesker, so the geom is made first; otherwise the Gettesker native would answer
        // 0.
        StandardAnswers();
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts(m_pLevel));
    }
    void TearDown() override
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        // SetUp attaches once and each NewConverter attaches again, so a single detach would not
        // be enough; the loop runs until the count is back to zero.
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        m_pWorld.reset();
        GeomTest::TearDown();
    }

    void StandardAnswers()
    {
        m_pWorld->Reset();
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
        // Reads m_fNow at the time of each call, so a later change to the field is seen without
        // giving the answer again.
        m_pWorld->Function("Engine__Gettime", [this](ScriptCall* c) { c->m_fFloatResult = m_fNow; });
        m_pWorld->Float("Ztk3Actor__Gettension", 0.0f);
        m_pWorld->Word("Zactor__Getlookat", 0);
        m_pWorld->Word("Zactor__Isdead", 0);
        m_pWorld->Word("Zgeom__Isinview", 0);
        m_pWorld->Vec3("Pathfinder__Getposaroundpos", 0.0f, 0.0f, 0.0f);
        m_pWorld->Vec3("Scene__Getobjectposition", 0.0f, 0.0f, 0.0f);
    }

    KvLib::SModule Module() const
    {
        // A level module's library wins over m_pLevel and comes with a null recorder table, so
        // Record and RecordReactions must not be used with it.
        if (m_pModuleLibrary)
            return {m_pModuleLibrary, nullptr};
        return std::strcmp(m_pLevel, "KVLIB2") == 0 ? KvLib::Module2() : KvLib::Module1();
    }
    SPerceptionconverterRecords& Records() const { return Module().m_pLibrary->m_Perceptionconverter; }
    // Puts the module's recorder into a slot of the converter's table.
    void Record(uint32_t slot) { Records().m_apFunctions[slot] = &Module().m_pRecorders[slot]; }
    void RecordReactions()
    {
        for (uint32_t slot = 4; slot <= 8; ++slot)
            Record(slot);
    }

    // A converter instance on a new character geom, started (root enter run, in its idle state).
    ZScriptC* NewConverter(const char* geomName = "Guard", uint8_t pausable = 0, uint8_t distance = 0)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_perceptionconverter");
        // Checks that the class found by name is the one in Records(), since the other helpers
        // change and compare those records. EXPECT rather than ASSERT, because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_EQ(script->m_pClass, &Records().m_Class);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        // The import reads these bytes in this order, between ScriptInputBegin and ScriptInputEnd.
        const uint8_t props[2] = {pausable, distance};
        ScriptInputBegin(props, 2, false);
        Alllevels_Perceptionconverter_Imports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->SchedUpdate();
        // Hands the script to TearDown, which deletes it.
        m_apScripts.push_back(script);
        return script;
    }
    static SPerceptionconverterVars* Vars(ZScriptC* s) { return PcVars(s->m_pInfo->m_pRoot); }
    static _ScriptState* Root(ZScriptC* s) { return s->m_pInfo->m_pRoot; }

    void See(ZScriptC* s, uint32_t geom, uint32_t flags, uint32_t flags2 = 0)
    {
        uint32_t payload[3] = {geom, flags, flags2};
        s->Command(2056, payload);
    }
    // The record is taken by value, so whatever the handler does through the pointer leaves the
    // test's own record unchanged.
    void Perceive(ZScriptC* s, PerceptionRecord r) { s->Command(2335, &r); }
    // The records the recorder in a slot was given, in order.
    static std::vector<PerceptionRecord> Noted(uint32_t slot)
    {
        std::vector<PerceptionRecord> out;
        for (int i = 0; i < KvLib::g_iNotes; ++i) {
            if (KvLib::g_aNotes[i].m_lSlot == slot)
                out.push_back(KvLib::g_aNotes[i].m_Record);
        }
        return out;
    }
    // Notes pile up from SetUp on; a test that sets g_iNotes to 0 sees just what follows, such as
    // {7} after one perception that reached slot 7.
    static std::vector<uint32_t> NotedSlots()
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < KvLib::g_iNotes; ++i)
            out.push_back(KvLib::g_aNotes[i].m_lSlot);
        return out;
    }

    // SetUp already attaches with this name, so another level has to be chosen before SetUp runs.
    const char* m_pLevel = "KVLIB";
    // A level module's library when the bench runs one (its records instead of KVLIB's; it has no
    // reaction recorders).
    SLibraryRecords* m_pModuleLibrary = nullptr;
    std::unique_ptr<ScriptWorld> m_pWorld;
    STestGeom* m_pTesker = nullptr;
    uint32_t m_rTesker = 0;
    float m_fNow = 10.0f;
    std::vector<ZScriptC*> m_apScripts;
};

}  // namespace kvntest
