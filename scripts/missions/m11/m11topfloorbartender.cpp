// M11_M11_Topfloorbartender, the heaven bar's bartender, in its least form until its behaviour is built: its record
// on Alllevels_Armedbartender, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szTopfloorbartenderName[] = "M11_M11_Topfloorbartender";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Topfloorbartender =
    KVN_MISSION_LEAST_INIT(g_szTopfloorbartenderName, &g_Library.m_Armedbartender.m_Class, nullptr, nullptr);

}  // namespace M11
