// Kvtest_Damage: a class of the KVTEST module that hurts one body once at a set time. Its imports
// are a float (the game time in seconds), a REF (the body) and a float (the damage); its root
// state enters a state that waits until the game clock reaches that time, sends the body the
// engine's "ProjectileHit" carrying a damage record (no hit line, no weapon, the instance's geom
// the attacker: damage that is not a projectile's) and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SDamageVars {
    float m_fTime;
    uint32_t m_rTarget;
    float m_fAmount;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Damage;

}  // namespace KvTest
