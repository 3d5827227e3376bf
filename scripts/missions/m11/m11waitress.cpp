// M11_M11_Waitress, a waitress, in its least form until its behaviour is built: its record
// on Alllevels_Civilian, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szWaitressName[] = "M11_M11_Waitress";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Waitress =
    KVN_MISSION_LEAST_INIT(g_szWaitressName, &g_Library.m_Civilian.m_Class, nullptr, nullptr);

}  // namespace M11
