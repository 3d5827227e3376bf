// Kvtest_CarryRows: a class of the KVTEST module that calls the game actor's natives for
// speech, sound, messages and surroundings, for weapons, items, inventory and clothes (82 rows)
// and the item natives (44 rows) once each, in row order, through the module's import slots as
// a compiled behaviour script does, on its own geom and a second REF (its one import, "other").
// Its root state makes the calls in its first run, keeps each answer in g_aCarryRows and then
// sleeps.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/kvtest/scripttestactorrows.h"

#include <cstdint>

namespace KvTest {

constexpr int kCarryRows = 126;
extern SActorRowAnswer g_aCarryRows[kCarryRows];
// Rows called since the last reset; the answers of one run, in row order.
extern int g_iCarryRows;

extern _SCRIPTCREATOR g_CarryRows;

}  // namespace KvTest
