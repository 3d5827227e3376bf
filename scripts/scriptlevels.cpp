// The table of the level modules built into the program (declared in
// engine/script/scriptmodules.h, read by the attach there): each module's level name, library
// entry, data section and heap budget.
#include "engine/script/scriptmodules.h"

#include "engine/script/scriptsection.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "scripts/kvtest/scripttestmodule2.h"
#include "scripts/library/kvlibmodule.h"
#include "scripts/missions/hideout/hideoutmodule.h"
#include "scripts/missions/m00/m00module.h"
#include "scripts/missions/m01/m01module.h"
#include "scripts/missions/m02/m02module.h"
#include "scripts/missions/m03/m03module.h"
#include "scripts/missions/m05/m05module.h"
#include "scripts/missions/m06/m06module.h"
#include "scripts/missions/m09/m09module.h"
#include "scripts/missions/m08/m08module.h"
#include "scripts/missions/m04/m04module.h"
#include "scripts/missions/m12/m12module.h"
#include "scripts/missions/m11/m11module.h"
#include "scripts/missions/m13/m13module.h"
#include "scripts/missions/m10/m10module.h"
#include "scripts/missions/missiontestmodule.h"

KVN_SCRIPT_SECTION_BOUNDS(KVTEST);
KVN_SCRIPT_SECTION_BOUNDS(KVTEST2);
KVN_SCRIPT_SECTION_BOUNDS(KVLIB);
KVN_SCRIPT_SECTION_BOUNDS(KVLIB2);
KVN_SCRIPT_SECTION_BOUNDS(HIDEOUT);
KVN_SCRIPT_SECTION_BOUNDS(M00);
KVN_SCRIPT_SECTION_BOUNDS(M01);
KVN_SCRIPT_SECTION_BOUNDS(M02);
KVN_SCRIPT_SECTION_BOUNDS(M03);
KVN_SCRIPT_SECTION_BOUNDS(M05);
KVN_SCRIPT_SECTION_BOUNDS(M06);
KVN_SCRIPT_SECTION_BOUNDS(M09);
KVN_SCRIPT_SECTION_BOUNDS(M08);
KVN_SCRIPT_SECTION_BOUNDS(M04);
KVN_SCRIPT_SECTION_BOUNDS(M12);
KVN_SCRIPT_SECTION_BOUNDS(M11);
KVN_SCRIPT_SECTION_BOUNDS(M13);
KVN_SCRIPT_SECTION_BOUNDS(M10);
KVN_SCRIPT_SECTION_BOUNDS(KVMISSION);

// The game's level modules (HIDEOUT, M00-M06, M08-M13) join this table as they are built; their
// heap budget is the host's for the level (doubled at attach).
const SScriptLevelRow g_aScriptLevels[] = {
    {"HIDEOUT", &Hideout::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(HIDEOUT), KVN_SCRIPT_SECTION_STOP(HIDEOUT), 0},
    {"M00", &M00::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M00), KVN_SCRIPT_SECTION_STOP(M00), 0},
    {"M01", &M01::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M01), KVN_SCRIPT_SECTION_STOP(M01), 0},
    {"M02", &M02::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M02), KVN_SCRIPT_SECTION_STOP(M02), 0},
    {"M03", &M03::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M03), KVN_SCRIPT_SECTION_STOP(M03), 0},
    {"M05", &M05::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M05), KVN_SCRIPT_SECTION_STOP(M05), 0},
    {"M06", &M06::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M06), KVN_SCRIPT_SECTION_STOP(M06), 0},
    {"M09", &M09::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M09), KVN_SCRIPT_SECTION_STOP(M09), 0},
    {"M08", &M08::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M08), KVN_SCRIPT_SECTION_STOP(M08), 0},
    {"M04", &M04::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M04), KVN_SCRIPT_SECTION_STOP(M04), 0},
    {"M12", &M12::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M12), KVN_SCRIPT_SECTION_STOP(M12), 0},
    {"M11", &M11::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M11), KVN_SCRIPT_SECTION_STOP(M11), 0},
    {"M13", &M13::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M13), KVN_SCRIPT_SECTION_STOP(M13), 0},
    {"M10", &M10::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(M10), KVN_SCRIPT_SECTION_STOP(M10), 0},
    {"KVTEST", &KvTest::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVTEST), KVN_SCRIPT_SECTION_STOP(KVTEST), 65536},
    {"KVTEST2", &KvTest2::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVTEST2), KVN_SCRIPT_SECTION_STOP(KVTEST2),
     16384},
    // KVLIB plays kit scenes of twenty characters of the base-function class, saved and restored
    // in the run: the restore holds the fresh scene's blocks and the saved ones at once.
    {"KVLIB", &KvLib::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVLIB), KVN_SCRIPT_SECTION_STOP(KVLIB), 65536},
    {"KVLIB2", &KvLib::KelvaneScriptLibrary2, KVN_SCRIPT_SECTION_START(KVLIB2), KVN_SCRIPT_SECTION_STOP(KVLIB2), 16384},
    // KVMISSION: a level class over the library's level control, for the level classes' rules.
    {"KVMISSION", &KvMission::KelvaneScriptLibrary, KVN_SCRIPT_SECTION_START(KVMISSION),
     KVN_SCRIPT_SECTION_STOP(KVMISSION), 16384},
};
const uint32_t g_lScriptLevels = sizeof g_aScriptLevels / sizeof g_aScriptLevels[0];
