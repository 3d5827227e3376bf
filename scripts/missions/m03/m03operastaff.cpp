// M03_M03_Operastaff, in its least form until its behaviour is built: its record on
// Alllevels_Civilian, its own property codes after its base's in import order, its saved statics
// with their first values, and a root that suspends.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

namespace {

// Shared by all its instances, saved as two bytes: the workers seated, a chat running.
KVN_SCRIPT_DATA(M03) SOperastaffStatics s_OperastaffStatics = {};
KVN_SCRIPT_DATA(M03) SPcStaticRow s_aOperastaffRows[3] = {
    {1u << 8, 0, &s_OperastaffStatics.savedStatic0},
    {1u << 8, 0, &s_OperastaffStatics.savedChatterActive},
    {5, 0, nullptr}};

void M3OperastaffInitialize()
{
    s_OperastaffStatics.savedStatic0 = 0;
    s_OperastaffStatics.savedChatterActive = 0;
}

}  // namespace

KVN_SCRIPT_DATA(M03) char g_szOperastaffName[] = "M03_M03_Operastaff";
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_Operastaff =
    KVN_MISSION_LEAST_INIT(g_szOperastaffName, &g_Library.m_Civilian.m_Class, &M3OperastaffInitialize,
                           s_aOperastaffRows);

SOperastaffStatics& OperastaffStatics()
{
    return s_OperastaffStatics;
}

}  // namespace M03
