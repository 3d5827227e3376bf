// The M06 mission bench with the level control's script on its geom (its targets, its exit and
// the guards' outfit the characters ask it for) and the engine side of its walkie lines attached
// there; a failing test prints the bench's trace when M06_DUMP is set.
#pragma once

#include "scripts/missions/m06/tests/m06walkielines.h"
#include "tests/support/missionbench.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/eventbuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kvntest {

class M06ControlBench : public MissionBench {
protected:
    M06ControlBench() : MissionBench("M06.ps2") {}
    // The level control and its walkie lines, which name each line's sound to its speaker among
    // `scripts`.
    void MakeControl(std::vector<ZScriptC*>* scripts)
    {
        std::vector<uint8_t> b;
        for (uint32_t r : {Ref("Raymond"), Ref("Angelina"), Ref("Leader"), Ref("Politician"), 0u, Ref("Exit"),
                           kGuardSuit, kGuardWeapon})
            Put(b, r);
        m_pControl = NewScript("Control", "m06_m06_levelcontrol", b);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Root(m_pControl)->m_rGeom);
        m_pLines = ZEventBuffer::m_Instance->NewEvent<M06WalkieLines>();
        m_pLines->m_pScripts = scripts;
        m_pLines->m_eStatus = ZEventBase::eStatusRunning;
        RTP::GeomFromRef(Root(m_pControl)->m_rGeom)->AttachEvent(*m_pLines);
    }
    void TearDown() override
    {
        if (HasFailure() && std::getenv("M06_DUMP"))
            for (const std::string& l : m_pWorld->m_Trace)
                std::printf("T %s\n", l.c_str());
        MissionBench::TearDown();
    }

    static constexpr uint32_t kGuardSuit = 501, kGuardWeapon = 502;
    ZScriptC* m_pControl = nullptr;
    M06WalkieLines* m_pLines = nullptr;
};

}  // namespace kvntest
