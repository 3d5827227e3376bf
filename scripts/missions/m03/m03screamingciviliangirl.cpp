// M03_M03_Screamingciviliangirl, in its least form until its behaviour is built: its record on
// Alllevels_Civilian, its own property codes after its base's in import order, its saved statics
// with their first values, and a root that suspends.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

namespace {

// Shared by all its instances, saved as 12 + 1 + 1 bytes: the girls in the order they started,
// how many there are, the alarm still to give. Initialize leaves the girls as stored.
KVN_SCRIPT_DATA(M03) SScreamingciviliangirlStatics s_ScreamingciviliangirlStatics = {};
KVN_SCRIPT_DATA(M03) SPcStaticRow s_aScreamingciviliangirlRows[4] = {
    {12u << 8, 0, &s_ScreamingciviliangirlStatics.savedGirls},
    {1u << 8, 0, &s_ScreamingciviliangirlStatics.savedStatic1},
    {1u << 8, 0, &s_ScreamingciviliangirlStatics.savedRunGirlsPending},
    {5, 0, nullptr}};

void M3ScreamingciviliangirlInitialize()
{
    s_ScreamingciviliangirlStatics.savedStatic1 = 0;
    s_ScreamingciviliangirlStatics.savedRunGirlsPending = 1;
}

}  // namespace

KVN_SCRIPT_DATA(M03) char g_szScreamingciviliangirlName[] = "M03_M03_Screamingciviliangirl";
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_Screamingciviliangirl =
    KVN_MISSION_LEAST_INIT(g_szScreamingciviliangirlName, &g_Library.m_Civilian.m_Class,
                           &M3ScreamingciviliangirlInitialize, s_aScreamingciviliangirlRows, kM03Ref, kM03Ref);

SScreamingciviliangirlStatics& ScreamingciviliangirlStatics()
{
    return s_ScreamingciviliangirlStatics;
}

}  // namespace M03
