// The M09 module on the level modules' bench, with its geoms named once: a name gives the same
// geom every time, and a script can be put on a geom that other scripts' properties already name.
#pragma once

#include "scripts/missions/m09/m09module.h"
#include "tests/support/missionbench.h"

#include <map>
#include <string>
#include <vector>

namespace kvntest {

class M09Bench : public MissionBench {
protected:
    M09Bench() : MissionBench("M09.ps2") {}
    STestGeom* Geom(const std::string& name)
    {
        STestGeom*& g = m_Geoms[name];
        if (!g)
            g = Object(m_pRoot, name.c_str());
        return g;
    }
    uint32_t Ref(const std::string& name) { return static_cast<uint32_t>(Geom(name)->GetRef()); }
    // An instance of `cls` on the geom `name`, its properties imported from `props`, run to its
    // first wait (the bench's NewBoid on a named geom).
    ZScriptC* On(const std::string& name, const char* cls, const std::vector<uint8_t>& props, int settle = 2)
    {
        STestGeom* geom = Geom(name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(cls);
        EXPECT_NE(script->m_pClass, nullptr) << cls;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        const std::vector<uint8_t> bytes = props.empty() ? std::vector<uint8_t>(4, 0) : props;
        ScriptInputBegin(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->m_eStatus = ZEventBase::eStatusRunning;
        m_pDb->GetEventScheduler()->m_RunLists[0].Insert(script->m_pScheduled);
        m_apScripts.push_back(script);
        m_Boids.push_back(script);
        for (int n = 0; n < settle; ++n)
            Step({script}, 0.0f);
        return script;
    }
    // The zeroed property bytes of a class (its whole list).
    static std::vector<uint8_t> Zeroes(const _SCRIPTCREATOR* c, size_t tail = 0)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        return std::vector<uint8_t>(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)) - tail, 0);
    }
    // The trace lines from `from` on that start with `prefix`, without their payload's hash.
    std::vector<std::string> From(const std::string& prefix, size_t from = 0) const
    {
        std::vector<std::string> out = MissionBench::From(prefix, from);
        for (std::string& line : out) {
            const size_t hash = line.rfind(" #");
            if (hash != std::string::npos && line.size() - hash == 10)
                line.erase(hash);
        }
        return out;
    }
    std::map<std::string, STestGeom*> m_Geoms;
};

}  // namespace kvntest
