// The M06 money delivery on the mission bench: the level control on its geom (the characters ask
// it whether the money is delivered and for the guards' outfit), the items' owners and left
// hands, the player's zone, suit and weapon, the random draw and the level's states named.
#pragma once

#include "scripts/missions/m06/m06characters.h"
#include "scripts/missions/m06/tests/m06controlbench.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/eventbuffer.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvntest {

class M06DeliveryBench : public M06ControlBench {
protected:
    void SetUp() override
    {
        M06ControlBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M06::kAlStates; ++i)
            m_pWorld->NameState(M06::AssassinleaderState(static_cast<M06::EAssassinleaderState>(i)),
                                M06::AssassinleaderStateName(i));
        for (int i = 0; i < M06::kDgStates; ++i)
            m_pWorld->NameState(M06::DeliveryguyState(static_cast<M06::EDeliveryguyState>(i)),
                                M06::DeliveryguyStateName(i));
        for (int i = 0; i < M06::kCgStates; ++i)
            m_pWorld->NameState(M06::CostumeguardState(static_cast<M06::ECostumeguardState>(i)),
                                M06::CostumeguardStateName(i));
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) {
            auto it = m_Owner.find(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_lWordResult = it == m_Owner.end() ? 0u : it->second;
        });
        m_pWorld->Function("Item__Getlhanditem", [this](ScriptCall* c) {
            auto it = m_LeftHand.find(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_lWordResult = it == m_LeftHand.end() ? 0u : it->second;
        });
        m_pWorld->Function("Silevelcontrol__Getcurrentzone", [this](ScriptCall* c) { c->m_lWordResult = m_lZone; });
        m_pWorld->Function("Silevelcontrol__Getcurrentteskersuit", [this](ScriptCall* c) { c->m_lWordResult = m_rSuit; });
        m_pWorld->Function("Silevelcontrol__Getcurrentteskerweapontemplate",
                           [this](ScriptCall* c) { c->m_lWordResult = m_rWeapon; });
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) {
            c->m_fFloatResult = m_fRandom >= 0.0f ? m_fRandom : m_Lcg.Next();
        });
        for (const char* row : {"Silevelcontrol__Incimpersonations", "Silevelcontrol__Settargetnum",
                                "Silevelcontrol__Completeobjective", "Tk3Gui__Displaypipinfo"})
            m_pWorld->Word(row, 0);
        // A guard's start answered as the library's guard bench answers it.
        for (const char* row : {"Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon",
                                "Guardquartercontroller__Initializeweaponstorage", "Guardquartercontroller__Registeractor",
                                "Guardquartercontroller__Accepttask", "Silevelcontrol__Isdooropen",
                                "Ztk3Actor__Getiteminfectiontype"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        // A walk or run arrives a frame later, or fails there when its target is out of reach.
        for (const char* walk : {"Zactor__Movetolocationq", "Zactor__Movetoposq"})
            m_pWorld->Function(walk, [this, walk](ScriptCall* c) {
                const uint32_t target = std::string(walk) == "Zactor__Movetolocationq" ? static_cast<uint32_t>(c->m_aWords[1]) : 0u;
                m_Moves.push_back({static_cast<uint32_t>(c->m_aWords[0]), target});
                c->m_lWordResult = 1;
            });
        MakeControl(&m_All);
        m_pLines->m_pNow = &m_fNow;
        m_pLines->m_fStopAfter = 1.0f;
    }
    // A named geom of the bench, made once.
    uint32_t N(const char* name)
    {
        auto it = m_Named.find(name);
        if (it == m_Named.end())
            it = m_Named.emplace(name, Ref(name)).first;
        return it->second;
    }
    // The base's bytes, then the class's own refs.
    ZScriptC* New(const char* geom, const char* cls, const _SCRIPTCREATOR* base, const std::vector<uint32_t>& refs,
                  int settle = 3)
    {
        std::vector<uint8_t> b = ZeroProperties(base);
        for (uint32_t r : refs)
            Put(b, r);
        ZScriptC* s = NewScript(geom, cls, b, settle);
        m_All.push_back(s);
        return s;
    }
    // The guard's bytes with a weapon template and no radio channel, then the class's own refs.
    ZScriptC* NewGuard(const char* geom, const char* cls, const std::vector<uint32_t>& refs)
    {
        std::vector<uint8_t> b = ZeroProperties(&M06::Library().m_Guard.m_Class);
        const uint32_t weapon = kGuardWeapon;
        const int32_t noChannel = -1;
        std::memcpy(b.data() + b.size() - 18, &weapon, 4);
        std::memcpy(b.data() + b.size() - 10, &noChannel, 4);
        for (uint32_t r : refs)
            Put(b, r);
        ZScriptC* s = NewScript(geom, cls, b, 3);
        m_All.push_back(s);
        return s;
    }
    // One frame: last frame's moves end, then the scheduler's step.
    void Frame(float step = 0.1f)
    {
        std::vector<std::pair<uint32_t, uint32_t>> moves;
        moves.swap(m_Moves);
        for (auto& [actor, target] : moves)
            for (ZScriptC* s : m_All)
                if (s->m_pInfo && Root(s) && Root(s)->m_rGeom == actor)
                    s->Command(m_Unreachable.count(target) ? kScriptMsg_patherror : kScriptMsg_pathfinished, nullptr);
        m_pLines->StopDue();
        Step(m_All, step);
    }
    void Frames(int n, float step = 0.1f)
    {
        for (int i = 0; i < n; ++i)
            Frame(step);
    }
    bool FramesUntil(ZScriptC* s, const _STATECONTROLLER* state, int frames = 300)
    {
        for (int i = 0; i < frames && Current(s) != state; ++i)
            Frame();
        return Current(s) == state;
    }
    // A message sent through `service` ("SendCommand" or "SendScriptCommand").
    std::string Sent(unsigned id, uint32_t to, const std::string& service = "SendCommand") const
    {
        return "send " + service + " " + std::to_string(id) + " to " + std::to_string(to);
    }
    // The meeting flag's line to the level control (one byte).
    std::string Meeting(bool on) const
    {
        const uint8_t flag = on ? 1 : 0;
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x", ScriptPayloadHash(&flag, 1));
        return Sent(kScriptMsg_m06_assassininmeeting, Root(m_pControl)->m_rGeom) + " #" + hash;
    }
    size_t Count(const std::string& text, size_t from = 0) const { return Traced(text, from).size(); }
    size_t Mark() const { return m_pWorld->m_Trace.size(); }
    const M06::SLevelcontrolVars* Control() const
    {
        return reinterpret_cast<const M06::SLevelcontrolVars*>(Root(m_pControl)->m_pInstanceVars);
    }
    void SetDelivered(bool delivered)
    {
        reinterpret_cast<M06::SLevelcontrolVars*>(Root(m_pControl)->m_pInstanceVars)->m_bMoneyDelivered = delivered;
    }
    static void Perceive(ZScriptC* s, uint32_t kind, uint32_t source, uint32_t level = 3)
    {
        PerceptionRecord r{};
        r.m_lKind = kind;
        r.m_rSource = source;
        r.m_lLevel = level;
        s->Command(kScriptMsg_perception, &r);
    }

    std::vector<ZScriptC*> m_All;
    std::map<std::string, uint32_t> m_Named;
    std::map<uint32_t, uint32_t> m_Owner, m_LeftHand;
    std::vector<std::pair<uint32_t, uint32_t>> m_Moves;  // mover and target of the moves begun
    std::set<uint32_t> m_Unreachable;
    uint64_t m_lZone = 0, m_rSuit = 0, m_rWeapon = 0;
    float m_fRandom = -1.0f;
    ScriptWorldLcg m_Lcg{606};
};

}  // namespace kvntest
