// M11_M11_Cameraguard, the guard at the camera monitors, in its least form until its behaviour is built: its record
// on Alllevels_Cameraguard, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szCameraguardName[] = "M11_M11_Cameraguard";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Cameraguard =
    KVN_MISSION_LEAST_INIT(g_szCameraguardName, &g_Library.m_Cameraguard.m_Class, nullptr, nullptr);

}  // namespace M11
