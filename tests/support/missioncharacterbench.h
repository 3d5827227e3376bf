// The level characters' bench on the civilian bench's notes: named geoms made at their first use,
// named states, the scene's scheduler run frame by frame with the bench's clock, the trace's lines
// by text, and a character made from its property bytes (the base's zeros, then its own refs).
#pragma once

#include "scripts/library/civilian/tests/civiliantestsupport.h"
#include "scripts/missions/missionframe.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class MissionCharacterBench : public CivilianBench {
protected:
    void TearDown() override
    {
        m_pDb->FreeScheduledUpdate();
        CivilianBench::TearDown();
    }
    // A speech line: noted by its name.
    static float SpeechNote(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmLineArgs, 0);
        if (g_CvNotes.m_pWorld)
            g_CvNotes.m_pWorld->Note(std::string("speech ") + (self->m_Locals.m_pName ? self->m_Locals.m_pName : "-"));
        KVN_RETURN();
        KVN_END();
    }
    // The ref of the geom of that name, made at its first use.
    STestGeom* Geom(const std::string& name)
    {
        auto it = m_Geoms.find(name);
        if (it == m_Geoms.end())
            it = m_Geoms.emplace(name, Object(m_pRoot, name.c_str())).first;
        return it->second;
    }
    uint32_t Ref(const std::string& name) { return static_cast<uint32_t>(Geom(name)->GetRef()); }
    // One frame of every script on the scheduler (the clock on by `step`; a note that takes
    // time has moved it on already).
    void Step(float step = 0.1f)
    {
        m_fNow += step;
        m_pSys->SetTime(static_cast<int32_t>(m_fNow * 1024.0f + 0.5f));
        m_pSys->m_fDeltaFrameTime = step;
        m_pDb->ScheduledUpdate();
    }
    void Frames(ZScriptC*, int frames, float step = 0.1f) { Frames(frames, step); }
    void Frames(int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i)
            Step(step);
    }
    void NameIt(const _STATECONTROLLER* state, const std::string& name)
    {
        m_pWorld->NameState(state, name.c_str());
        m_Names[state] = name;
    }
    std::string Name(ZScriptC* s) const
    {
        auto it = m_Names.find(Current(s));
        return it == m_Names.end() ? "?" : it->second;
    }
    // The trace's lines from `from` on that contain `text`, and the first one's index (-1: none).
    std::vector<std::string> Traced(const std::string& text, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            if (m_pWorld->m_Trace[i].find(text) != std::string::npos)
                out.push_back(m_pWorld->m_Trace[i]);
        return out;
    }
    long FirstTraced(const std::string& text, size_t from = 0) const
    {
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i)
            if (m_pWorld->m_Trace[i].find(text) != std::string::npos)
                return static_cast<long>(i);
        return -1;
    }
    // A character of class `c` (lower-case name `cls`) on the geom `geomName`, with its own refs
    // after the base's zeros, on the scene's scheduler: run out of its root and `settle` frames
    // more; with `settle` below 0 not run at all.
    ZScriptC* NewLevelCharacter(const char* geomName, const char* cls, const _SCRIPTCREATOR* c,
                                const std::vector<uint32_t>& refs, int settle = 2)
    {
        size_t n = 0;
        while ((c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
        const size_t at = b.size() - 4 * refs.size();
        for (size_t i = 0; i < refs.size(); ++i)
            std::memcpy(b.data() + at + 4 * i, &refs[i], 4);
        STestGeom* geom = Geom(geomName);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(cls);
        EXPECT_EQ(script->m_pClass, c);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(b.data(), static_cast<uint32_t>(b.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        // Run by the scene's scheduler: sleeps last their time.
        script->m_eStatus = ZEventBase::eStatusRunning;
        m_pDb->GetEventScheduler()->m_RunLists[0].Insert(script->m_pScheduled);
        m_apScripts.push_back(script);
        if (settle < 0)
            return script;
        for (int i = 0; i < 30 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++i)
            Step(0.0f);
        for (int i = 0; i < settle; ++i)
            Step(0.0f);
        return script;
    }

    std::map<std::string, STestGeom*> m_Geoms;
    std::map<const _STATECONTROLLER*, std::string> m_Names;
};

}  // namespace kvntest
