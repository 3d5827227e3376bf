// Kvtest_WorldRows: a class of the KVTEST module that calls the natives of the HUD, weapons,
// security cameras, the M13 position controller, blood trails and cigarettes, of the cover list,
// the radio and the fight controller, of guard quarters, dialogues, use points, frisk points and
// the crowd boids (138 rows) once each, in row order, through the module's import slots as a
// compiled behaviour script does, on its own geom and a second REF (its one import, "other").
// Its root state makes the calls in its first run, keeps each answer in g_aWorldRows and then
// sleeps.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/kvtest/scripttestactorrows.h"

#include <cstdint>

namespace KvTest {

constexpr int kWorldRowTotal = 138;
extern SActorRowAnswer g_aWorldRows[kWorldRowTotal];
// Rows called since the last reset; the answers of one run, in row order.
extern int g_iWorldRows;

extern _SCRIPTCREATOR g_WorldRows;

}  // namespace KvTest
