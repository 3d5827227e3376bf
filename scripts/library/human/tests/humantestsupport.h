// The human class's test bench: people with an Alllevels_Human (or Kvlib_TestGuard) instance of
// the KVLIB module on the base functions' bench. Animation look-ups answer a fixed id per path
// (0 for the paths a test takes out of the set) and are counted per path.
#pragma once

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/tests/basefunctestsupport.h"
#include "scripts/library/human/human.h"

#include <map>
#include <set>
#include <string>

namespace kvntest {

class HumanBench : public BasefuncBench {
protected:
    void SetUp() override
    {
        BasefuncBench::SetUp();
        if (HasFatalFailure())
            return;
        KvLib::g_TestGuard = {};
        m_Lookups.clear();
        m_Missing.clear();
        HumanAnswers();
        for (KvLib::SModule m : {KvLib::Module1(), KvLib::Module2()}) {
            SHumanRecords& h = m.m_pLibrary->m_Human;
            m_pWorld->NameState(&h.m_Root, "root");
        }
    }

    void HumanAnswers()
    {
        m_pWorld->Function("Zlink__Getanim", [this](ScriptCall* c) {
            const char* text = reinterpret_cast<const char*>(c->m_aWords[1]);
            const std::string path = text ? text : "";
            ++m_Lookups[path];
            c->m_lWordResult = m_Missing.count(path) ? uint32_t(m_iMissAnswer) : AnimId(path);
        });
        m_pWorld->Float("Engine__Random", 0.5f);
        m_pWorld->Word("Zactor__Setmoveset", 0);
        m_pWorld->Word("Zgeom__Getposdir", 0);
    }
    // The id an animation set gives a path: a small hash, never 0.
    static uint32_t AnimId(const std::string& path)
    {
        uint32_t h = 7;
        for (char ch : path)
            h = (h * 31 + static_cast<unsigned char>(ch)) % 30011;
        return h + 1;
    }
    int Lookups() const
    {
        int n = 0;
        for (const auto& [path, count] : m_Lookups)
            n += count;
        return n;
    }

    SHumanRecords& Hm() const { return Module().m_pLibrary->m_Human; }
    _STATECONTROLLER* St(EHumanState s) const { return &Hm().m_aStates[s].m_State; }
    // Whether the character's current state is `group` or one of its children.
    bool InState(ZScriptC* s, EHumanState group) const
    {
        for (const _STATECONTROLLER* c = s->m_pInfo->m_pRoot->m_pCurrent; c; c = c->m_pParent) {
            if (c == St(group))
                return true;
        }
        return false;
    }

    // A person, started: root enter, the yield, then the class's first state.
    ZScriptC* NewHuman(const char* geomName = "Person", const char* cls = "alllevels_human", int32_t temperament = 0,
                       bool settle = true)
    {
        STestGeom* geom = Object(m_pRoot, geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(cls);
        EXPECT_NE(script->m_pClass, nullptr) << cls;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        uint8_t props[14] = {};
        std::memcpy(props + 10, &temperament, 4);
        ScriptInputBegin(props, sizeof props, false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        if (settle) {
            // Root enter (which yields between the car seats when the run's time is up), the
            // yield, then the class's first state.
            for (int n = 0; n < 20 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++n)
                script->SchedUpdate();
        }
        m_apScripts.push_back(script);
        return script;
    }
    static SHumanVars* HVars(ZScriptC* s) { return HmVars(s->m_pInfo->m_pRoot); }
    static uint32_t& Flags(ZScriptC* s) { return HmFlags(s->m_pInfo->m_pRoot); }

    std::map<std::string, int> m_Lookups;
    std::set<std::string> m_Missing;
    // What the look-up answers for a path the set lacks (the engine answers -1).
    int32_t m_iMissAnswer = 0;
};

}  // namespace kvntest
