// Kvtest_LevelRows: a class of the KVTEST module that calls the level-control natives
// (Silevelcontrol, 91 rows) and the mission level-control natives (M04, M11, M12 and the
// hideout, 33 rows) once each, in row order, through the module's import slots as a compiled
// mission script does, on its own geom and a second REF (its one import, "other"). Its root
// state makes the calls in its first run, keeps each answer in g_aLevelRows and then sleeps.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/kvtest/scripttestactorrows.h"

#include <cstdint>

namespace KvTest {

constexpr int kLevelRows = 124;
extern SActorRowAnswer g_aLevelRows[kLevelRows];
// Rows called since the last reset; the answers of one run, in row order.
extern int g_iLevelRows;
// The 164-byte record the difficulty row writes, with a canary word after it.
extern uint32_t g_aLevelRowsRecord[42];

extern _SCRIPTCREATOR g_LevelRows;

// Kvtest_MissionScript: a mission script's two calls through its import slots in its first run,
// objective 1 completed and a head shot counted, then it sleeps.
constexpr int kMissionScriptRows = 2;
extern SActorRowAnswer g_aMissionScript[kMissionScriptRows];
extern int g_iMissionScript;
extern _SCRIPTCREATOR g_MissionScript;

}  // namespace KvTest
