// M11_Use_Hellbarguest, the hell bar's use point for guests, in its least form until its behaviour is built: its record
// on Alllevels_Useable_Useable_Barguest, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szUseHellbarguestName[] = "M11_Use_Hellbarguest";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_UseHellbarguest =
    KVN_MISSION_LEAST_INIT(g_szUseHellbarguestName, &g_Library.m_UseBarguest.m_Use.m_Class, nullptr, nullptr);

}  // namespace M11
