// Kvtest_WardenAtTime: a class of the KVTEST module that starts the warden's removal of a game
// actor on a bed at a set time. Its imports are a float (the game time in seconds) and seven
// REFs (the removed actor, the warden, the bed, the cell door, the elevator door and the event
// camera's two points); its root state enters a state that waits until the game clock reaches
// that time and starts the removal on the actor directly, with a navigation obstacle around the
// bed as the M04 level control gives it (none without navigation). Then it watches the removal
// and logs one "warden test:" line at each of its stages and at its end, and stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SWardenAtTimeVars {
    float m_fAt;
    uint32_t m_rAgent;
    uint32_t m_rWarden;
    uint32_t m_rBed;
    uint32_t m_rCellDoor;
    uint32_t m_rElevatorDoor;
    uint32_t m_rCameraPos1;
    uint32_t m_rCameraPos2;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_WardenAtTime;

}  // namespace KvTest
