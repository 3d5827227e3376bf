// Kvtest_Gunshot: a class of the KVTEST module that fires one bullet at a set time. Its imports
// are a float (the game time in seconds), a REF (the bullet, a geom carrying a projectile
// routine), a REF (the target), a REF (the weapon item the shot counts as, its template the
// shot's) and a float (the height above the target's root aimed at); its root state enters a
// state that waits until the game clock reaches that time, sends the bullet "Activate" from the
// instance's geom towards the target (30,000 units a second, 5,000 long) and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SGunshotVars {
    float m_fTime;
    uint32_t m_rBullet;
    uint32_t m_rTarget;
    uint32_t m_rWeapon;
    float m_fHeight;
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Gunshot;

}  // namespace KvTest
