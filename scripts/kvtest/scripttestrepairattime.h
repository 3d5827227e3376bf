// Kvtest_RepairAtTime: a class of the KVTEST module that sends a game actor to repair a utility
// box at a set time. Its imports are a float (the game time in seconds) and two REFs (the actor
// and the box); its root state enters a state that waits until the game clock reaches that time,
// calls Ztk3Actor__Repairutilbox through the module's import table (so the call is traced and
// hooked as a compiled script's) and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SRepairAtTimeVars {
    float m_fAt;
    uint32_t m_rActor;
    uint32_t m_rBox;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_RepairAtTime;

}  // namespace KvTest
