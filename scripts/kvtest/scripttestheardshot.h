// Kvtest_HeardShotAtTime: a class of the KVTEST module for a spot where a shot is heard at a set
// time. Its imports are a float (the game time in seconds) and a REF (the game actor who hears
// it); its root state enters a state that waits until the game clock reaches that time, sends
// the actor the "perception" a game actor makes of a heard shot (kind 19, the distance from the
// actor's root to the spot, the spot's position, the instance's geom as the source, the game
// time) and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SHeardShotVars {
    float m_fAt;
    uint32_t m_rListener;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_HeardShotAtTime;

}  // namespace KvTest
