// The M09 level classes whose behaviour is still to come (past the guard base, the dog, the use
// points and two guests), each in its least form: its record, its
// base, its property codes after its base's in import order, and its base's start (a guest or a
// guard starts as its base does and goes to the civilian's idle state). They keep the module's
// class list whole in its order. The groom's and the bride's forms also hold the member the
// wedding bell reads after their properties.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptsection.h"
#include "scripts/missions/missionleastforms.h"

namespace M09 {

extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);

KVN_SCRIPT_DATA(M09) char s_aszNames[kM09LeastForms][40] = {
    "M09_M09_Guardwatchdoor", "M09_M09_Guardhangar",     "M09_M09_Guardstairs",      "M09_M09_Guardteahouse",
    "M09_M09_Guardweddingbell", "M09_M09_Guardfusebox",  "M09_M09_Guardfuseboxtellable", "M09_M09_Crapganggroom",
    "M09_M09_Priestredneck",  "M09_M09_Blackwiddow",     "M09_M09_Weddinggangboss",  "M09_M09_Piershooter",
    "M09_M09_Postweddingshooter", "M09_M09_Drinkwaiter", "M09_M09_Squaredancer",     "M09_M09_Barfighter",
    "M09_M09_Loungingguest",  "M09_M09_Kissingcouple",   "M09_M09_Giftcouple"};

#define KVN_M09_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)
#define KVN_M09_GUEST_ &g_Civilian.m_Class
#define KVN_M09_GUARD_ &g_Guard.m_Class

}  // namespace

KVN_SCRIPT_DATA(M09) SMissionLeastForm g_aLeastForms[kM09LeastForms] = {
    KVN_M09_LEAST_(kM09Guardwatchdoor, KVN_M09_GUARD_, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Guardhangar, KVN_M09_GUARD_, R),
    KVN_M09_LEAST_(kM09Guardstairs, KVN_M09_GUARD_, R, F, R),
    KVN_M09_LEAST_(kM09Guardteahouse, &g_aLeastForms[kM09Guardwatchdoor].m_Class, R, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Guardweddingbell, KVN_M09_GUARD_, R, R, R, R),
    KVN_M09_LEAST_(kM09Guardfusebox, KVN_M09_GUARD_, R, R),
    KVN_M09_LEAST_(kM09Guardfuseboxtellable, &g_aLeastForms[kM09Guardfusebox].m_Class),
    KVN_M09_LEAST_(kM09Crapganggroom, KVN_M09_GUEST_, R, R, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Priestredneck, KVN_M09_GUEST_, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Blackwiddow, KVN_M09_GUEST_, R, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Weddinggangboss, KVN_M09_GUEST_, R, R, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Piershooter, KVN_M09_GUEST_, I, R, R, R, R, R, R, I),
    KVN_M09_LEAST_(kM09Postweddingshooter, KVN_M09_GUEST_, R),
    KVN_M09_LEAST_(kM09Drinkwaiter, KVN_M09_GUEST_, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Squaredancer, KVN_M09_GUEST_, R, R, R, R),
    KVN_M09_LEAST_(kM09Barfighter, KVN_M09_GUEST_, R, R, I, R, R),
    KVN_M09_LEAST_(kM09Loungingguest, KVN_M09_GUEST_, I, R, R, R, R, R, R),
    KVN_M09_LEAST_(kM09Kissingcouple, KVN_M09_GUEST_, R, R, R),
    KVN_M09_LEAST_(kM09Giftcouple, KVN_M09_GUEST_, R),
};

void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order.
    MissionLeastUseAll(g_aLeastForms, kM09LeastForms);
    // The members past the properties that the wedding bell reads.
    auto grow = [](SMissionLeastForm& form, uint32_t size) {
        if (form.m_Class.m_lInstanceSize < size)
            form.m_Class.m_lInstanceSize = (size + 7u) & ~7u;
    };
    grow(g_aLeastForms[kM09Crapganggroom], sizeof(SCrapganggroomVars));
    grow(g_aLeastForms[kM09Blackwiddow], sizeof(SBlackwiddowVars));
}

}  // namespace M09
#undef KVN_M09_LEAST_
#undef KVN_M09_GUEST_
#undef KVN_M09_GUARD_
