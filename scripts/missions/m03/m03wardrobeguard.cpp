// M03_M03_Wardrobeguard, in its least form until its behaviour is built: its record on
// Alllevels_Guard, its own property codes after its base's in import order, and a root that
// suspends.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M03) char g_szWardrobeguardName[] = "M03_M03_Wardrobeguard";
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_Wardrobeguard =
    KVN_MISSION_LEAST_INIT(g_szWardrobeguardName, &g_Library.m_Guard.m_Class, nullptr, nullptr, kM03Ref, kM03Ref,
                           kM03Ref, kM03Ref, kM03Ref, kM03Ref, kM03Ref, kM03Ref);

}  // namespace M03
