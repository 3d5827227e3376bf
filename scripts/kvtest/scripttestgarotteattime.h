// Kvtest_GarotteAtTime: a class of the KVTEST module that has a game actor strangled in an
// elevator car at a set time. Its imports are a float (the game time in seconds) and four REFs
// (the actor, the car, and the items for his right and left hands, either 0 for none); its root
// state puts the items in the actor's hands and enters a state that waits until the game clock
// reaches that time, puts the actor in the car (as riding it would), starts the strangling on
// him directly and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SGarotteAtTimeVars {
    float m_fAt;
    uint32_t m_rActor;
    uint32_t m_rCar;
    uint32_t m_rRightItem;
    uint32_t m_rLeftItem;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_GarotteAtTime;

}  // namespace KvTest
