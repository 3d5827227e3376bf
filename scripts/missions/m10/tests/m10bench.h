// The M10 module on the level modules' bench: refs of the scene's objects as small numbers the
// scripts only pass on (no geom behind them), a player position per object and box contents for
// the inside tests, the awake answer per actor, and the messages the scripts sent since a mark
// with their times.
#pragma once

#include "scripts/missions/m10/m10module.h"
#include "tests/support/missionbench.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvntest {

class M10Bench : public MissionBench {
protected:
    M10Bench() : MissionBench("M10.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective",
                                "Silevelcontrol__Missioncompleted", "Zgeom__Makeinactive", "Zgeom__Makeactive",
                                "Actorcommunication__Sendeventtoactorsinbox2", "Zgeom__Getcurrentroom"})
            m_pWorld->Word(row, 0);
        // An object's position is its ref on the first axis; a box holds the objects put in it.
        m_pWorld->Function("Scene__Getobjectposition", [](ScriptCall* c) {
            auto* out = reinterpret_cast<float*>(c->m_aWords[0]);
            out[0] = static_cast<float>(static_cast<uint32_t>(c->m_aWords[1]));
            out[1] = out[2] = 0.0f;
        });
        m_pWorld->Function("Scene__Isposinsidebox", [this](ScriptCall* c) {
            const auto* at = reinterpret_cast<const float*>(c->m_aWords[1]);
            const auto box = static_cast<uint32_t>(c->m_aWords[0]);
            c->m_lWordResult = at && m_Inside[box].count(static_cast<uint32_t>(at[0])) ? 1 : 0;
        });
        m_pWorld->Function("Zgeom__Getcurrentroom", [this](ScriptCall* c) {
            c->m_lWordResult = m_Room[static_cast<uint32_t>(c->m_aWords[0])];
        });
        m_pWorld->Function("Zactor__Isawake", [this](ScriptCall* c) {
            c->m_lWordResult = m_Asleep.count(static_cast<uint32_t>(c->m_aWords[0])) ? 0 : 1;
        });
        m_pWorld->Function("Silevelcontrol__Getcurrentteskersuit", [this](ScriptCall* c) { c->m_lWordResult = m_rSuit; });
    }
    // The sends since `from` as "<id> to <ref> #<hash>".
    std::vector<std::string> Sent(size_t from = 0) const
    {
        std::vector<std::string> out;
        for (const std::string& line : From("send SendCommand ", from))
            out.push_back(line.substr(17));
        return out;
    }
    // A send's line for a message, its receiver and its payload's hash.
    static std::string Line(unsigned id, uint32_t to, uint32_t hash)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%u to %u #%08x", id, to, hash);
        return text;
    }
    std::map<uint32_t, std::set<uint32_t>> m_Inside;
    std::map<uint32_t, uint32_t> m_Room;
    std::set<uint32_t> m_Asleep;
    uint32_t m_rSuit = 0;
};

}  // namespace kvntest
