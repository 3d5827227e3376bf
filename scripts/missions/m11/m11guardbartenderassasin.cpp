// M11_M11_Guardbartenderassasin, a guard posted by the duel room, in its least form until its behaviour is built: its record
// on Alllevels_Guard, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szGuardbartenderassasinName[] = "M11_M11_Guardbartenderassasin";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Guardbartenderassasin =
    KVN_MISSION_LEAST_INIT(g_szGuardbartenderassasinName, &g_Library.m_Guard.m_Class, nullptr, nullptr);

}  // namespace M11
