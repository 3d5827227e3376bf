// M11_M11_Limo, the limousine, in its least form until its behaviour is built: its record
// on Alllevels_Vehicles_Car, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szLimoName[] = "M11_M11_Limo";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Limo =
    KVN_MISSION_LEAST_INIT(g_szLimoName, &g_Library.m_Car.m_Class, nullptr, nullptr);

}  // namespace M11
