// M03_M03_Operatourist, in its least form until its behaviour is built: its record on
// Alllevels_Civilian, its own property codes after its base's in import order, its saved statics
// with their first values, and a root that suspends.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

namespace {

// Shared by all its instances, saved as 4 + 1 + 4 bytes: the time of the last tourist speech,
// the idle-speech counter, the flee point chosen last.
KVN_SCRIPT_DATA(M03) SOperatouristStatics s_OperatouristStatics = {};
KVN_SCRIPT_DATA(M03) SPcStaticRow s_aOperatouristRows[4] = {
    {4u << 8, 0, &s_OperatouristStatics.savedStatic0},
    {1u << 8, 0, &s_OperatouristStatics.savedStatic1},
    {4u << 8, 0, &s_OperatouristStatics.savedFarthestPointFromTesker},
    {5, 0, nullptr}};

void M3OperatouristInitialize()
{
    s_OperatouristStatics.savedStatic0 = 0.0f;
    s_OperatouristStatics.savedStatic1 = 0;
    s_OperatouristStatics.savedFarthestPointFromTesker = 0;
}

}  // namespace

KVN_SCRIPT_DATA(M03) char g_szOperatouristName[] = "M03_M03_Operatourist";
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_Operatourist =
    KVN_MISSION_LEAST_INIT(g_szOperatouristName, &g_Library.m_Civilian.m_Class, &M3OperatouristInitialize,
                           s_aOperatouristRows, kM03Ref, kM03Ref, kM03Ref, kM03Ref, kM03Ref);

SOperatouristStatics& OperatouristStatics()
{
    return s_OperatouristStatics;
}

}  // namespace M03
