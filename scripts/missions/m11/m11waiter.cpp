// M11_M11_Waiter, a waiter with a tray, in its least form until its behaviour is built: its record
// on Alllevels_Civilian, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szWaiterName[] = "M11_M11_Waiter";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Waiter =
    KVN_MISSION_LEAST_INIT(g_szWaiterName, &g_Library.m_Civilian.m_Class, nullptr, nullptr);

}  // namespace M11
