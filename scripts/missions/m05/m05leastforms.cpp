// The M05 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptsection.h"

namespace M05 {

extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t I = MissionProp(kMpInt);
constexpr uint16_t F = MissionProp(kMpFloat);

KVN_SCRIPT_DATA(M05) char s_aszNames[kM05LeastForms][32] = {
    "M05_M05_Witness",     "M05_M05_Witnesswife", "M05_M05_Witnessguard",
    "M05_M05_Jogger",      "M05_M05_Gardener",    "M05_M05_Garbageman",
    "M05_M05_Caterer",     "M05_M05_Cameraguard",
    "M05_M05_Collectinggarbageman", "M05_M05_Poolcleaner", "M05_M05_Donutguard"};

#define KVN_M05_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M05_GUARD_ &g_Guard.m_Class
#define KVN_M05_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

KVN_SCRIPT_DATA(M05) SMissionLeastForm g_aLeastForms[kM05LeastForms] = {
    KVN_M05_LEAST_(kM05Witness, &g_Library.m_Armed.m_Class, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M05_LEAST_(kM05Witnesswife, KVN_M05_CIVILIAN_, MissionProp(kMpRef, 26), I, MissionProp(kMpRef, 7)),
    KVN_M05_LEAST_(kM05Witnessguard, KVN_M05_GUARD_, MissionProp(kMpRef, 12)),
    KVN_M05_LEAST_(kM05Jogger, KVN_M05_CIVILIAN_, R, R, I),
    KVN_M05_LEAST_(kM05Gardener, KVN_M05_CIVILIAN_, MissionProp(kMpRef, 7), I),
    KVN_M05_LEAST_(kM05Garbageman, KVN_M05_CIVILIAN_, R, R, I),
    KVN_M05_LEAST_(kM05Caterer, KVN_M05_CIVILIAN_, MissionProp(kMpRef, 17)),
    KVN_M05_LEAST_(kM05Cameraguard, &g_Library.m_Cameraguard.m_Class, MissionProp(kMpRef, 6)),
    KVN_M05_LEAST_(kM05Collectinggarbageman, KVN_M05_CIVILIAN_, R, R, F, R, R, R, R, R),
    KVN_M05_LEAST_(kM05Poolcleaner, KVN_M05_CIVILIAN_, MissionProp(kMpRef, 7)),
    KVN_M05_LEAST_(kM05Donutguard, &g_aLeastForms[kM05Cameraguard].m_Class, MissionProp(kMpRef, 9)),
};

void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order (the guard's are filled first).
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

}  // namespace M05
