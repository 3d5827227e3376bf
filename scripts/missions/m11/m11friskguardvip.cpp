// M11_M11_Friskguardvip, a VIP-room frisk guard, in its least form until its behaviour is built: its record
// on M11_M11_Friskguard, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szFriskguardvipName[] = "M11_M11_Friskguardvip";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Friskguardvip =
    KVN_MISSION_LEAST_INIT(g_szFriskguardvipName, &g_Friskguard.m_Class, nullptr, nullptr);

}  // namespace M11
