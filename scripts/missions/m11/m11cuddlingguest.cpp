// M11_M11_Cuddlingguest, a seated guest cuddling a partner, in its least form until its behaviour is built: its record
// on M11_M11_Baseguest, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szCuddlingguestName[] = "M11_M11_Cuddlingguest";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Cuddlingguest =
    KVN_MISSION_LEAST_INIT(g_szCuddlingguestName, &g_Baseguest.m_Class, nullptr, nullptr);

}  // namespace M11
