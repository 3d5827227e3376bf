// M03_M03_Bodyguardclosetosecretary, in its least form until its behaviour is built: its record on
// Alllevels_Guard, its own property codes after its base's in import order, its saved statics with
// their first values, and a root that suspends.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

namespace {

// Shared by all its instances, saved as two bytes: the secretary has died, the trespass warnings given.
KVN_SCRIPT_DATA(M03) SBodyguardclosetosecretaryStatics s_BodyguardclosetosecretaryStatics = {};
KVN_SCRIPT_DATA(M03) SPcStaticRow s_aBodyguardclosetosecretaryRows[3] = {
    {1u << 8, 0, &s_BodyguardclosetosecretaryStatics.savedSecretaryDead},
    {1u << 8, 0, &s_BodyguardclosetosecretaryStatics.savedTrespassWarningCount},
    {5, 0, nullptr}};

void M3BodyguardclosetosecretaryInitialize()
{
    s_BodyguardclosetosecretaryStatics.savedSecretaryDead = 0;
    s_BodyguardclosetosecretaryStatics.savedTrespassWarningCount = 0;
}

}  // namespace

KVN_SCRIPT_DATA(M03) char g_szBodyguardclosetosecretaryName[] = "M03_M03_Bodyguardclosetosecretary";
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_Bodyguardclosetosecretary =
    KVN_MISSION_LEAST_INIT(g_szBodyguardclosetosecretaryName, &g_Library.m_Guard.m_Class,
                           &M3BodyguardclosetosecretaryInitialize, s_aBodyguardclosetosecretaryRows, kM03Ref, kM03Int,
                           kM03Ref, kM03Flag);

SBodyguardclosetosecretaryStatics& BodyguardclosetosecretaryStatics()
{
    return s_BodyguardclosetosecretaryStatics;
}

}  // namespace M03
