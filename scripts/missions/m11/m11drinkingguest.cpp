// M11_M11_Drinkingguest, a guest drinking at a spot, in its least form until its behaviour is built: its record
// on M11_M11_Baseguest, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szDrinkingguestName[] = "M11_M11_Drinkingguest";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Drinkingguest =
    KVN_MISSION_LEAST_INIT(g_szDrinkingguestName, &g_Baseguest.m_Class, nullptr, nullptr);

}  // namespace M11
