// The M13 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m13/m13module.h"

#include "engine/script/scriptsection.h"

#include <cstring>

namespace M13 {

extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t I = MissionProp(kMpInt);
constexpr uint16_t Refs(uint16_t n)
{
    return MissionProp(kMpRef, n);
}

struct SLeastStatics {
    SGuardClassStatics m_Guard;
    SSecretserviceClassStatics m_Secretservice;
    SAlbinoClassStatics m_Albino;
    SPcStaticRow m_aGuardRows[9];
    SPcStaticRow m_aSecretserviceRows[8];
    SPcStaticRow m_aAlbinoRows[2];
};
extern SLeastStatics s_Statics;
#define KVN_M13_ROW_(field) {static_cast<uint32_t>(sizeof(s_Statics.field)) << 8, 0, &s_Statics.field}
KVN_SCRIPT_DATA(M13) SLeastStatics s_Statics = {
    {},
    {},
    {},
    {KVN_M13_ROW_(m_Guard.savedTeskerZoneList), KVN_M13_ROW_(m_Guard.savedGuardPosts),
     KVN_M13_ROW_(m_Guard.savedGuardPostCount), KVN_M13_ROW_(m_Guard.savedPostingGuardCount),
     KVN_M13_ROW_(m_Guard.savedWaitingGuardCount), KVN_M13_ROW_(m_Guard.savedBombTarget),
     KVN_M13_ROW_(m_Guard.savedThrownBomb), KVN_M13_ROW_(m_Guard.savedStatic0), {5, 0, nullptr}},
    {KVN_M13_ROW_(m_Secretservice.savedRadioCheckActorCount), KVN_M13_ROW_(m_Secretservice.savedRadioCheckIndex),
     KVN_M13_ROW_(m_Secretservice.savedRadioChecksEnabled), KVN_M13_ROW_(m_Secretservice.savedRadioCheckBusy),
     KVN_M13_ROW_(m_Secretservice.savedStatic4), KVN_M13_ROW_(m_Secretservice.savedStatic5),
     KVN_M13_ROW_(m_Secretservice.savedStatic6), {5, 0, nullptr}},
    {KVN_M13_ROW_(m_Albino.savedStatic0), {5, 0, nullptr}}};
#undef KVN_M13_ROW_

// The counters, the thrower and the time of the last search at 0.
void GuardInitialize()
{
    SGuardClassStatics& g = s_Statics.m_Guard;
    g.savedPostingGuardCount = g.savedWaitingGuardCount = g.savedGuardPostCount = 0;
    g.savedThrownBomb = 0;
    g.savedStatic0 = 0.0f;
}
// Six agents on the list, the first to be called, 20 s between checks, none under way. The
// times of the next check and of the patrols' start are set from the clock when the agents'
// behaviour is built; until then they stay 0.
void SecretserviceInitialize()
{
    SSecretserviceClassStatics& s = s_Statics.m_Secretservice;
    s.savedRadioCheckActorCount = 6;
    s.savedRadioCheckIndex = 0;
    s.savedRadioCheckBusy = 0;
    s.savedStatic4 = 20.0f;
}
void AlbinoInitialize() {}

KVN_SCRIPT_DATA(M13) char s_aszNames[kM13LeastForms][24] = {"M13_M13_Guard", "M13_Sniper", "M13_Secretservice",
                                                             "M13_Albino"};

}  // namespace

KVN_SCRIPT_DATA(M13) SMissionLeastForm g_aLeastForms[kM13LeastForms] = {
    KVN_MISSION_LEAST_INIT(s_aszNames[kM13Guard], &g_Library.m_Guard.m_Class, &GuardInitialize, s_Statics.m_aGuardRows,
                           Refs(4)),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM13Sniper], &g_Library.m_Armed.m_Class, nullptr, nullptr, I, Refs(4)),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM13Secretservice], &g_aLeastForms[kM13Guard].m_Class, &SecretserviceInitialize,
                           s_Statics.m_aSecretserviceRows, Refs(5)),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM13Albino], &g_Library.m_Guard.m_Class, &AlbinoInitialize,
                           s_Statics.m_aAlbinoRows, Refs(2)),
};

void LeastFormsUse(SLibraryRecords&)
{
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

SGuardClassStatics& GuardStatics()
{
    return s_Statics.m_Guard;
}
SSecretserviceClassStatics& SecretserviceStatics()
{
    return s_Statics.m_Secretservice;
}
SAlbinoClassStatics& AlbinoStatics()
{
    return s_Statics.m_Albino;
}

}  // namespace M13
