// M03_M03_Easterrat, in its least form until its behaviour is built: its record on Alllevels_Rat,
// its own property codes after its base's in import order, and a root that suspends.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M03) char g_szEasterratName[] = "M03_M03_Easterrat";
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_Easterrat =
    KVN_MISSION_LEAST_INIT(g_szEasterratName, &g_Library.m_Rat.m_Class, nullptr, nullptr, kM03Ref);

}  // namespace M03
