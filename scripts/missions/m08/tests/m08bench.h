// The M08 module's classes on the level modules' bench: the level control made from its eighteen
// values and the food-cycle controller from its seven, with the natives they call answered, and
// a module function run on an instance as another instance's alien call runs it (at once, with
// the instance's members).
#pragma once

#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptkit.h"
#include "tests/support/missionbench.h"

#include <string>
#include <vector>

namespace kvntest {

class M08Bench : public MissionBench {
protected:
    M08Bench() : MissionBench("M08.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&M08::g_Levelcontrol.m_Idle, "IdleState");
        m_pWorld->NameState(&M08::g_Foodcycle.m_Idle, "IdleState");
        for (const char* row :
             {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjective", "Silevelcontrol__Uncompleteobjective",
              "Silevelcontrol__Changeobjectivetext", "Silevelcontrol__Missioncompleted", "Osd__Addtickoffmark",
              "Item__Setvisibletonpcs", "Item__Enablepickup", "Item__Setforceunpickablebytk", "Audio__Stopsound",
              "Item__Hideitem", "Item__Showitem", "Item__Setowner", "Item__Resetedibleitem"})
            m_pWorld->Word(row, 0);
        m_pWorld->Function("Audio__Playsound3D", [this](ScriptCall* c) { c->m_lWordResult = m_lNextSound++; });
    }

    // The level control: target, six members, exit action, 9, 10, the delivered item, 12, the
    // delivery action, two hidden items, the oven's place and its two sounds.
    ZScriptC* NewControl()
    {
        m_rTarget = Ref("Target");
        for (int i = 0; i < M08::kGangMembers; ++i)
            m_arGang[i] = Ref(("Gang" + std::to_string(i + 1)).c_str());
        m_rExit = Ref("ExitAction");
        m_rItem = Ref("Parcel");
        m_rDelivery = Ref("DeliveryAction");
        std::vector<uint8_t> b;
        Put(b, m_rTarget);
        for (uint32_t g : m_arGang)
            Put(b, g);
        m_rHidden1 = Ref("Hidden1");
        m_rHidden2 = Ref("Hidden2");
        m_rOven = Ref("Oven");
        for (uint32_t w : {m_rExit, 9u, 10u, m_rItem, 12u, m_rDelivery, m_rHidden1, m_rHidden2, m_rOven,
                           kStartSound, kStopSound})
            Put(b, w);
        return NewScript("Control", "m08_m08_levelcontrol", b);
    }
    const M08::SLevelcontrolVars* Lc(ZScriptC* s) const
    {
        return reinterpret_cast<const M08::SLevelcontrolVars*>(Root(s)->m_pInstanceVars);
    }

    // The controller: the stock and plate lists, the slot keys and actions, the template.
    ZScriptC* NewKitchen()
    {
        std::vector<uint8_t> b;
        for (uint32_t w : {kStock, kPlates, kKey1, kKey2, kAction1, kAction2, 777u})
            Put(b, w);
        return NewScript("Kitchen", "m08_foodcyclecontroller", b);
    }
    M08::SFoodcycleVars* Fc(ZScriptC* s) const { return reinterpret_cast<M08::SFoodcycleVars*>(Root(s)->m_pInstanceVars); }

    // A function with its record run on `s`'s instance as a handler runs it; the record after.
    template <class L>
    L RunOn(ZScriptC* s, _FUNCTIONCONTROLLER& fn, const L& args)
    {
        _ScriptState* ctx = Root(s);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<L> call(KvFunctionOf<L>{&fn});
        call.Locals() = args;
        call.Call(ctx);
        ctx->m_nFlags = flags;
        return call.Locals();
    }

    static constexpr uint32_t kStartSound = 4101, kStopSound = 4102;
    static constexpr uint32_t kStock = 501, kPlates = 502, kKey1 = 301, kKey2 = 302, kAction1 = 311, kAction2 = 312;
    uint32_t m_lNextSound = 70;
    uint32_t m_rTarget = 0, m_arGang[M08::kGangMembers] = {}, m_rExit = 0, m_rItem = 0, m_rDelivery = 0, m_rHidden1 = 0,
             m_rHidden2 = 0, m_rOven = 0;
};

}  // namespace kvntest
