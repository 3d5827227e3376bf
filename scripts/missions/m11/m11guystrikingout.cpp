// M11_M11_Guystrikingout, the guest chatting up women, in its least form until its behaviour is built: its record
// on M11_M11_Baseguest, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szGuystrikingoutName[] = "M11_M11_Guystrikingout";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Guystrikingout =
    KVN_MISSION_LEAST_INIT(g_szGuystrikingoutName, &g_Baseguest.m_Class, nullptr, nullptr);

}  // namespace M11
