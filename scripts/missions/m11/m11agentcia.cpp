// M11_M11_Agentcia, the CIA agent, in its least form until its behaviour is built: its record
// on Alllevels_Armed, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szAgentciaName[] = "M11_M11_Agentcia";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Agentcia =
    KVN_MISSION_LEAST_INIT(g_szAgentciaName, &g_Library.m_Armed.m_Class, nullptr, nullptr);

}  // namespace M11
