// The M12 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptsection.h"

#include <cstring>

namespace M12 {

// Only addresses inside these records are taken below, so the tables do not depend on the
// library's contents being filled in first.
extern SLibraryRecords g_Library;

namespace {

// Each one-letter code stands for a single property, which keeps a class's row in g_aLeastForms
// short.
constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t I = MissionProp(kMpInt);
constexpr uint16_t F = MissionProp(kMpFloat);
constexpr uint16_t B = MissionProp(kMpFlag);
// Folds a run of references into one code with a count. Both spellings occur below: Marinexray
// lists R three times, while Touristpushable gives Refs(3).
constexpr uint16_t Refs(uint16_t n)
{
    return MissionProp(kMpRef, n);
}

// Each class's statics in their saved order, then its rows.
struct SLeastStatics {
    // The values sit in one block and the row arrays after it point back into it, so a field that
    // moves or changes size is followed by its row automatically.
    SLeastClassStatics m_Values;
    // One row for each animation plus the closing row. The initialiser writes out eight animation
    // rows, so a smaller kDrillAnims would not compile, and a larger one would leave zeroed rows
    // behind the closing one.
    SPcStaticRow m_aDrillRows[kDrillAnims + 1];
    SPcStaticRow m_aCarpenterRows[2];
    SPcStaticRow m_aMarineRows[4];
    SPcStaticRow m_aTouristRows[3];
    SPcStaticRow m_aSuitcaseRows[2];
};
extern SLeastStatics s_Statics;
// The field's size in bytes goes above the low eight bits, which stay zero: a four-byte field
// gives 4 << 8 = 1024. The last member is the field's address.
#define KVN_M12_ROW_(field) {static_cast<uint32_t>(sizeof(field)) << 8, 0, &field}
#define KVN_M12_DRILL_(i) KVN_M12_ROW_(s_Statics.m_Values.m_anDrillAnims[i])
KVN_SCRIPT_DATA(M12) SLeastStatics s_Statics = {
    {},
    {KVN_M12_DRILL_(0), KVN_M12_DRILL_(1), KVN_M12_DRILL_(2), KVN_M12_DRILL_(3), KVN_M12_DRILL_(4), KVN_M12_DRILL_(5),
     KVN_M12_DRILL_(6), KVN_M12_DRILL_(7), {5, 0, nullptr}},
    {KVN_M12_ROW_(s_Statics.m_Values.m_rCarpenterWatcher), {5, 0, nullptr}},
    {KVN_M12_ROW_(s_Statics.m_Values.m_cMarinesAtLady), KVN_M12_ROW_(s_Statics.m_Values.m_iArmingMarineCount),
     KVN_M12_ROW_(s_Statics.m_Values.m_rFirstLadySeeker), {5, 0, nullptr}},
    {KVN_M12_ROW_(s_Statics.m_Values.m_bRemarkPlayed), KVN_M12_ROW_(s_Statics.m_Values.m_iCompletedActivities),
     {5, 0, nullptr}},
    {KVN_M12_ROW_(s_Statics.m_Values.m_rSuitcaseReactor), {5, 0, nullptr}}};
#undef KVN_M12_DRILL_
#undef KVN_M12_ROW_

// Restores the same zeros s_Statics starts with. Like the other initialisers here, it touches only
// the fields its own class's rows describe.
void DrillInitialize()
{
    std::memset(s_Statics.m_Values.m_anDrillAnims, 0, sizeof s_Statics.m_Values.m_anDrillAnims);
}
void CarpenterInitialize()
{
    s_Statics.m_Values.m_rCarpenterWatcher = 0;
}
// These three fields are exactly the ones listed in m_aMarineRows. A new marine static needs a
// member, a row there, a larger row count and a reset here.
void MarineInitialize()
{
    s_Statics.m_Values.m_cMarinesAtLady = 0;
    s_Statics.m_Values.m_iArmingMarineCount = 0;
    s_Statics.m_Values.m_rFirstLadySeeker = 0;
}
void TouristInitialize()
{
    s_Statics.m_Values.m_bRemarkPlayed = 0;
    s_Statics.m_Values.m_iCompletedActivities = 0;
}
void SuitcaseInitialize()
{
    s_Statics.m_Values.m_rSuitcaseReactor = 0;
}

// Names are looked up by the kM12 index, so their order must follow it. Each entry holds 35
// characters and the terminator; a longer name fails to compile, but a missing one only leaves an
// empty string at the end.
KVN_SCRIPT_DATA(M12) char s_aszNames[kM12LeastForms][36] = {
    "M12_M12_Guardbase",
    "M12_M12_Marinebase",
    "M12_M12_Marinexray",
    "M12_M12_Museumstaff",
    "M12_Useable_Touristwatchart",
    "M12_Useable_Hammerwithnailgun",
    "M12_Useable_Marinedrillpoint",
    "M12_Useable_Inspect",
    "M12_Useable_Multitalk",
    "M12_M12_Carpenteralt",
    "M12_M12_Firstlady",
    "M12_M12_Justice",
    "M12_M12_Marinebasementcomputer",
    "M12_M12_Marinecameraguard",
    "M12_M12_Marineeastwingdoor",
    "M12_M12_Marineentrance",
    "M12_M12_Marineroofguard",
    "M12_M12_Mrx",
    "M12_M12_Museumstaffinshower",
    "M12_M12_Officebase",
    "M12_M12_Securitycheckpoint",
    "M12_M12_Securitycheckpointguard",
    "M12_M12_Securityxray",
    "M12_M12_Sleepingsecretserviceguy",
    "M12_M12_Ssaffairguy",
    "M12_M12_Tourguide",
    "M12_M12_Tourist",
    "M12_M12_Touristpushable",
    "M12_M12_Touristwithsuitcase"};

#define KVN_M12_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M12_OBJECT_ &g_Library.m_Useable.m_aClasses[kUseObject].m_Class
// Points at another entry of the same table by index, so a base from this module needs no record
// of its own elsewhere.
#define KVN_M12_FORM_(i) &g_aLeastForms[i].m_Class
// For classes without statics: the two null arguments stand where the initialiser and the static
// rows go, so the five classes that have them use KVN_MISSION_LEAST_INIT directly. __VA_OPT__
// drops the comma when a class adds no properties, as with Museumstaff.
#define KVN_M12_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// An entry's place in the array and the index inside it must be the same, because KVN_M12_FORM_
// finds bases by place while the name is found by index. Marineentrance, for example, leads to
// Marinexray, then Marinebase, then Guardbase, then the library's guard; an entry out of order
// would break such a chain without a compile error.
KVN_SCRIPT_DATA(M12) SMissionLeastForm g_aLeastForms[kM12LeastForms] = {
    KVN_M12_LEAST_(kM12Guardbase, &g_Library.m_Guard.m_Class),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM12Marinebase], KVN_M12_FORM_(kM12Guardbase), &MarineInitialize,
                           s_Statics.m_aMarineRows, I, R),
    KVN_M12_LEAST_(kM12Marinexray, KVN_M12_FORM_(kM12Marinebase), R, R, R),
    KVN_M12_LEAST_(kM12Museumstaff, KVN_M12_CIVILIAN_),
    KVN_M12_LEAST_(kM12Touristwatchart, KVN_M12_OBJECT_, F),
    KVN_M12_LEAST_(kM12Hammerwithnailgun, KVN_M12_OBJECT_),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM12Marinedrillpoint], KVN_M12_OBJECT_, &DrillInitialize, s_Statics.m_aDrillRows,
                           I, F, B),
    KVN_M12_LEAST_(kM12Inspect, KVN_M12_OBJECT_, F, R),
    KVN_M12_LEAST_(kM12Multitalk, KVN_M12_OBJECT_, I, R, R, F, R, I),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM12Carpenteralt], KVN_M12_CIVILIAN_, &CarpenterInitialize,
                           s_Statics.m_aCarpenterRows, Refs(7)),
    KVN_M12_LEAST_(kM12Firstlady, KVN_M12_CIVILIAN_, Refs(15)),
    KVN_M12_LEAST_(kM12Justice, &g_Library.m_Poodle.m_Class),
    KVN_M12_LEAST_(kM12Marinebasementcomputer, KVN_M12_FORM_(kM12Marinebase), R),
    KVN_M12_LEAST_(kM12Marinecameraguard, KVN_M12_FORM_(kM12Marinebase), Refs(5), B, R),
    KVN_M12_LEAST_(kM12Marineeastwingdoor, KVN_M12_FORM_(kM12Marinebase)),
    KVN_M12_LEAST_(kM12Marineentrance, KVN_M12_FORM_(kM12Marinexray), R),
    KVN_M12_LEAST_(kM12Marineroofguard, KVN_M12_FORM_(kM12Marinebase), B),
    KVN_M12_LEAST_(kM12Mrx, &g_Library.m_Armed.m_Class, Refs(10)),
    KVN_M12_LEAST_(kM12Museumstaffinshower, KVN_M12_FORM_(kM12Museumstaff), R),
    KVN_M12_LEAST_(kM12Officebase, KVN_M12_CIVILIAN_),
    KVN_M12_LEAST_(kM12Securitycheckpoint, nullptr, Refs(4)),
    KVN_M12_LEAST_(kM12Securitycheckpointguard, KVN_M12_FORM_(kM12Marinebase), Refs(7)),
    KVN_M12_LEAST_(kM12Securityxray, nullptr, Refs(7)),
    KVN_M12_LEAST_(kM12Sleepingsecretserviceguy, &g_Library.m_Guard.m_Class, Refs(2)),
    KVN_M12_LEAST_(kM12Ssaffairguy, &g_Library.m_Guard.m_Class, Refs(7)),
    KVN_M12_LEAST_(kM12Tourguide, KVN_M12_CIVILIAN_, Refs(6)),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM12Tourist], KVN_M12_CIVILIAN_, &TouristInitialize, s_Statics.m_aTouristRows,
                           Refs(7), I, R),
    KVN_M12_LEAST_(kM12Touristpushable, KVN_M12_CIVILIAN_, Refs(3)),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM12Touristwithsuitcase], KVN_M12_CIVILIAN_, &SuitcaseInitialize,
                           s_Statics.m_aSuitcaseRows, Refs(13)),
};

// The library argument is not read, since the table already holds the addresses of its bases in
// g_Library.
void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order.
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

// Returns the live block, not a copy: a write through the reference changes the very fields the
// static rows point to.
SLeastClassStatics& LeastStatics()
{
    return s_Statics.m_Values;
}

}  // namespace M12
