// Kvtest_DoorWalker: a class of the KVTEST module that sends its character to a point, letting
// it open doors on the way. Its imports are a float (the game time in seconds to set off at),
// three floats (the goal point) and a float (the speed multiplier); its root state enters a
// state that waits until the game clock reaches that time, lets the character open doors
// (Zactor__Setcanopendoors) and asks the path to the point (Zactor__Movetoposq on move set 0
// walking, entry 1) frame after frame until the request is taken or refused, and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SDoorWalkerVars {
    float m_fStart;
    float m_vGoal[3];
    float m_fSpeed;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_DoorWalker;

}  // namespace KvTest
