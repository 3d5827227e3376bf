// The base-function class's test bench: characters with an Alllevels_Basefunc instance of the
// KVLIB module on the converter's bench (natives answered by the scripted world), and a driver
// that runs one of the class's functions from the character's own thread: the driver takes the
// place of state11's run, copies the record in, calls, copies the record out and suspends.
#pragma once

#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/tests/perceptiontestsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

inline KvLib::SBasefuncDriver& g_BfDriver = KvLib::g_BasefuncDriver;

class BasefuncBench : public PerceptionBench {
protected:
    void SetUp() override
    {
        PerceptionBench::SetUp();
        if (HasFatalFailure())
            return;
        g_BfDriver = {};
        KvLib::g_iUseNotes = 0;
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SBasefuncRecords& b = m.m_pLibrary->m_Basefunc;
            m_pWorld->NameState(&b.m_Root, "root");
            m_pWorld->NameState(&b.m_State11.m_State, "state11");
            m_pWorld->NameState(&b.m_FollowPath.m_State, "FollowPathState");
            m_pWorld->NameState(&b.m_HeldAsHumanShield.m_State, "HeldAsHumanShieldState");
            m_pWorld->NameState(&b.m_WaitForPushEnd.m_State, "WaitForPushEndState");
            m_pWorld->NameState(&b.m_Falling.m_State, "FallingState");
            m_pWorld->NameState(&b.m_Dead.m_State, "DeadState");
            m_pWorld->NameState(&b.m_DamageReaction.m_State, "DamageReactionState");
        }
        BasefuncAnswers();
    }

    // What a character's start asks: no elevator, hit points already set, no cover list.
    void BasefuncAnswers()
    {
        m_pWorld->Float("Ztk3Actor__Gethitpoints", 40.0f);
        m_pWorld->Word("Ztk3Actor__Isenteringorleavingelevator", 0);
        m_pWorld->Word("Silevelcontrol__Getcoverlist", 0);
        m_pWorld->Word("Ztk3Actor__Setcharactertype", 0);
        m_pWorld->Word("Ztk3Actor__Initializehitpoints", 0);
        m_pWorld->Word("Ztk3Actor__Lockubanim", 0);
        m_pWorld->Word("Zactor__Movetoposq", 1);
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Word("Zactor__Stoppath", 0);
        m_pWorld->Word("Zactor__Setstopdistance", 0);
        m_pWorld->Word("Zactor__Setpathnotify", 0);
        m_pWorld->Word("Zactor__Ignorereservations", 0);
        m_pWorld->Word("Zactor__Usereservations", 0);
        m_pWorld->Word("Zactor__Sethandtarget", 0);
        m_pWorld->Word("Ztk3Actor__Stopspeech", 0);
        m_pWorld->Word("Zgeom__Getcontroller", 900);
    }

    SBasefuncRecords& Bf() const { return Module().m_pLibrary->m_Basefunc; }

    // A base-function character, started: root enter run, in state11 (whose run is the driver).
    ZScriptC* NewCharacter(const char* geomName = "Guard", int32_t type = 0)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        Bf().m_State11.m_State.m_pRun = KvLib::BasefuncDriverRun();
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_basefunc");
        EXPECT_EQ(script->m_pClass, &Bf().m_Class);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        uint8_t props[10] = {};
        std::memcpy(props + 2, &type, 4);
        ScriptInputBegin(props, sizeof props, false);
        Alllevels_Basefunc_Imports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->SchedUpdate();  // root enter, then the yield
        script->SchedUpdate();  // into state11: the driver runs (and suspends without a call)
        m_apScripts.push_back(script);
        return script;
    }
    static SBasefuncVars* BVars(ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot); }
    static std::string G(ZScriptC* s) { return std::to_string(Root(s)->m_rGeom); }
    static int32_t Sleep(ZScriptC* s) { return s->m_pScheduled->m_tSleep; }

    // Runs `call` with `record` from the character's thread (the driver resumed), one schedule.
    template <class L>
    void Drive(ZScriptC* s, _FUNCTIONCONTROLLER* call, const L& record)
    {
        static_assert(sizeof(L) <= sizeof KvLib::SBasefuncDriver::m_aRecord);
        g_BfDriver.m_pCall = call;
        g_BfDriver.m_bDone = false;
        std::memset(g_BfDriver.m_aRecord, 0, sizeof g_BfDriver.m_aRecord);
        std::memcpy(g_BfDriver.m_aRecord, &record, sizeof record);
        // The suspended driver starts over: its frame is cleared by the change back to state11.
        auto* frame = reinterpret_cast<ScriptFrame*>(Root(s)->m_pFrame);
        if (frame)
            frame->m_nLabel = 0;
        s->SchedUpdate();
    }
    template <class L>
    static L Result()
    {
        L out;
        std::memcpy(&out, g_BfDriver.m_aRecord, sizeof out);
        return out;
    }
    // The trace's lines from `from` on that name natives (not messages or states).
    std::vector<std::string> Natives(size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            const std::string& l = m_pWorld->m_Trace[i];
            if (l.find("__") != std::string::npos)
                out.push_back(l);
        }
        return out;
    }
};

}  // namespace kvntest
