// M11_M11_Entranceguard, the entrance guard, in its least form until its behaviour is built: its record
// on M11_M11_Baseguard, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szEntranceguardName[] = "M11_M11_Entranceguard";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Entranceguard =
    KVN_MISSION_LEAST_INIT(g_szEntranceguardName, &g_Baseguard.m_Class, nullptr, nullptr);

}  // namespace M11
