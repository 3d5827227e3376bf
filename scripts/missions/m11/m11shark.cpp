// M11_M11_Shark, the water tank's shark, in its least form until its behaviour is built: its record
// on Alllevels_Baseboid, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szSharkName[] = "M11_M11_Shark";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Shark =
    KVN_MISSION_LEAST_INIT(g_szSharkName, &g_Library.m_Baseboid.m_Class, nullptr, nullptr);

}  // namespace M11
