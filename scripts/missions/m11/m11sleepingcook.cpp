// M11_M11_Sleepingcook, the sleeping cook, in its least form until its behaviour is built: its record
// on Alllevels_Civilian, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szSleepingcookName[] = "M11_M11_Sleepingcook";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Sleepingcook =
    KVN_MISSION_LEAST_INIT(g_szSleepingcookName, &g_Library.m_Civilian.m_Class, nullptr, nullptr);

}  // namespace M11
