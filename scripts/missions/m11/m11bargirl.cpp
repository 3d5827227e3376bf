// M11_M11_Bargirl, the heaven bar's bar girl, in its least form until its behaviour is built: its record
// on M11_M11_Baseguest, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szBargirlName[] = "M11_M11_Bargirl";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Bargirl =
    KVN_MISSION_LEAST_INIT(g_szBargirlName, &g_Baseguest.m_Class, nullptr, nullptr);

}  // namespace M11
