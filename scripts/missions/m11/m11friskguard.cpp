// M11_M11_Friskguard, a guard who frisks at a post, in its least form until its behaviour is built: its record
// on M11_M11_Baseguard, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szFriskguardName[] = "M11_M11_Friskguard";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Friskguard =
    KVN_MISSION_LEAST_INIT(g_szFriskguardName, &g_Baseguard.m_Class, nullptr, nullptr);

}  // namespace M11
