// M11_M11_Partyarranger, the party arranger, in its least form until its behaviour is built: its record
// on Alllevels_Armed, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szPartyarrangerName[] = "M11_M11_Partyarranger";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Partyarranger =
    KVN_MISSION_LEAST_INIT(g_szPartyarrangerName, &g_Library.m_Armed.m_Class, nullptr, nullptr);

}  // namespace M11
