// Kvtest_CameraBoneAtTime: a class of the KVTEST module that takes the player into a cut
// sequence at a set time and plays his animation "/Cut/KitCamera" there. Its imports are a float (the game
// time in seconds) and a REF (the player); its root state enters a state that waits until the game clock reaches
// that time, pushes the player's state as a cut-sequence list does for a body it takes, starts
// the animation through the player's camera-bone call, and once the animation has ended pops
// the state again.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SCameraBoneAtTimeVars {
    float m_fAt;
    uint32_t m_rPlayer;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_CameraBoneAtTime;

}  // namespace KvTest
