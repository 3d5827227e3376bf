// Kvtest_ArmedAim: a class of the KVTEST module that arms a game actor and aims him, as the
// behaviour scripts do. Its imports are a REF (the actor), a REF (the weapon item), a REF (the
// target) and a float (the aim time in seconds); its root state makes the item the actor's
// weapon, gives it him, puts it into his right hand, aims it at the target and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SArmedAimVars {
    uint32_t m_rActor;
    uint32_t m_rWeapon;
    uint32_t m_rTarget;
    float m_fAimTime;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_ArmedAim;

}  // namespace KvTest
