// M11_M11_Bartenderassassin, the bartender assassin, in its least form until its behaviour is built: its record
// on Alllevels_Armedbartender, and a root that suspends.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptsection.h"

namespace M11 {

extern SLibraryRecords g_Library;

KVN_SCRIPT_DATA(M11) char g_szBartenderassassinName[] = "M11_M11_Bartenderassassin";
KVN_SCRIPT_DATA(M11) SMissionLeastForm g_Bartenderassassin =
    KVN_MISSION_LEAST_INIT(g_szBartenderassassinName, &g_Library.m_Armedbartender.m_Class, nullptr, nullptr);

}  // namespace M11
