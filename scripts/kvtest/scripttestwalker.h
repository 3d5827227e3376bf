// Kvtest_Walker: a class of the KVTEST module that sends its character along a path. Its imports
// are a float (the game time in seconds to set off at), a REF (the goal geom) and a float (the
// speed multiplier); its root state enters a state that waits until the game clock reaches that
// time, asks the path to the goal (Zactor__Movetolocationq on move set 0 walking, entry 1) frame
// after frame until the request is taken or refused, and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SWalkerVars {
    float m_fStart;
    uint32_t m_rGoal;
    float m_fSpeed;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Walker;

}  // namespace KvTest
