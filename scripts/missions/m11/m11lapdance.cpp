// M11_M11_Lapdance, either half of the lap-dance couple, in its least form until its behaviour is built: its record
// on Alllevels_Civilian, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szLapdanceName[] = "M11_M11_Lapdance";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Lapdance =
    KVN_MISSION_LEAST_INIT(g_szLapdanceName, &g_Library.m_Civilian.m_Class, nullptr, nullptr);

}  // namespace M11
