// Kvtest_Placer: a class of the KVTEST module that moves one geom at a set time. Its
// imports are a float (the game time in seconds), a REF (the geom) and three floats (the world
// position); its root state enters a state that waits until the game clock reaches that time,
// sets the geom's world position (Zgeom__Setposition through the module's import table, so the
// call is traced and hooked as a compiled script's) and then stops.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SPlacerVars {
    float m_fAt;
    uint32_t m_rGeom;
    float m_vPosition[3];
};
#pragma pack(pop)

extern _SCRIPTCREATOR g_Placer;

}  // namespace KvTest
