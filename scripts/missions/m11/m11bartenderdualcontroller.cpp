// M11_M11_Bartenderdualcontroller, the duel room's controller, in its least form until its behaviour is built: its record
// without a base class, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szBartenderdualcontrollerName[] = "M11_M11_Bartenderdualcontroller";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Bartenderdualcontroller =
    KVN_MISSION_LEAST_INIT(g_szBartenderdualcontrollerName, nullptr, nullptr, nullptr);

}  // namespace M11
