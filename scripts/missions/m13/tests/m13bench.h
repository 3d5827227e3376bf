// The M13 classes on the mission bench: property blocks of the right size with the level's own
// values at their end, the level's states named in the trace, and the answers the classes ask for
// (the path follower, distances, the random draws).
#pragma once

#include "scripts/missions/m13/m13module.h"
#include "tests/support/missionbench.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class M13Bench : public MissionBench {
protected:
    M13Bench() : MissionBench("M13.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M13::kWgStates; ++i)
            m_pWorld->NameState(M13::WheelchairguyState(static_cast<M13::EWheelchairguyState>(i)),
                                M13::WheelchairguyStateName(i));
        for (int i = 0; i < M13::kJnStates; ++i)
            m_pWorld->NameState(M13::JournalistState(static_cast<M13::EJournalistState>(i)), M13::JournalistStateName(i));
        for (int i = 0; i < M13::kPrStates; ++i)
            m_pWorld->NameState(M13::PriestState(static_cast<M13::EPriestState>(i)), M13::PriestStateName(i));
        m_pWorld->NameState(&M13::g_Levelcontrol.m_AnnounceTarget, "AnnounceTargetState");
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) {
            c->m_fFloatResult = m_fRandom >= 0.0f ? m_fRandom : m_Lcg.Next();
        });
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", kLevelGeom);
    }
    static constexpr uint32_t kLevelGeom = 4343;
    // The base's bytes, then the class's own refs.
    static std::vector<uint8_t> WithRefs(const _SCRIPTCREATOR* base, const std::vector<uint32_t>& refs)
    {
        std::vector<uint8_t> b = ZeroProperties(base);
        for (uint32_t r : refs)
            Put(b, r);
        return b;
    }
    ZScriptC* New(const char* geom, const char* cls, const _SCRIPTCREATOR* base, const std::vector<uint32_t>& refs,
                  int settle = 3)
    {
        return NewScript(geom, cls, WithRefs(base, refs), settle);
    }
    template <class V>
    static V* VarsOf(ZScriptC* s)
    {
        return reinterpret_cast<V*>(Root(s)->m_pInstanceVars);
    }
    std::string Send(unsigned short id, uint32_t to) const
    {
        return "send SendCommand " + std::to_string(id) + " to " + std::to_string(to);
    }
    size_t Count(const std::string& text, size_t from = 0) const { return Traced(text, from).size(); }
    // A named geom of the bench, made once.
    uint32_t N(const char* name)
    {
        auto it = m_Named.find(name);
        if (it == m_Named.end())
            it = m_Named.emplace(name, Ref(name)).first;
        return it->second;
    }
    std::map<std::string, uint32_t> m_Named;
    float m_fRandom = -1.0f;
    ScriptWorldLcg m_Lcg{1313};
};

}  // namespace kvntest
