// The M06 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m06/m06module.h"

#include "engine/script/scriptsection.h"

#include <cstring>

namespace M06 {

// Defined in m06module.cpp; the macros below only take addresses inside it, so building the table
// reads none of its contents.
extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);
// One code stands for a run of n references, as the level control's record does with
// MissionProp(kMpRef, 8) for the eight its import reads. Chef's F, F, Refs(3) is thus three codes
// for five properties.
constexpr uint16_t Refs(uint16_t n)
{
    return MissionProp(kMpRef, n);
}

// Keeps the values and the rows that describe them in one object; the rows point back at their
// sibling m_Tourist.
struct SLeastStatics {
    SSocializingtouristStatics m_Tourist;
    SPcStaticRow m_aTouristRows[13];
};
extern SLeastStatics s_Statics;
// Packs the field's size above the low byte, which stays zero: a 4-byte field gives 4 << 8 =
// 0x400. The size is taken from the field itself, so changing its type needs no edit here.
#define KVN_M06_ROW_(field) {static_cast<uint32_t>(sizeof(s_Statics.field)) << 8, 0, &s_Statics.field}
// Twelve field rows and the closing row with a null address fill the 13 places. A new saved field
// needs its own row before the closing one and a larger array. The 99 is not written here but by
// SocializingtouristInitialize.
KVN_SCRIPT_DATA(M06) SLeastStatics s_Statics = {
    {},
    {KVN_M06_ROW_(m_Tourist.savedScripts), KVN_M06_ROW_(m_Tourist.savedTouristCount),
     KVN_M06_ROW_(m_Tourist.savedGroupCount), KVN_M06_ROW_(m_Tourist.savedPrimarySpotCount),
     KVN_M06_ROW_(m_Tourist.savedAlternateSpotCount), KVN_M06_ROW_(m_Tourist.savedPrimarySpotOwners),
     KVN_M06_ROW_(m_Tourist.savedAlternateSpotOwners), KVN_M06_ROW_(m_Tourist.savedPrimarySpotsExhausted),
     KVN_M06_ROW_(m_Tourist.savedAlternateSpotsExhausted), KVN_M06_ROW_(m_Tourist.savedSpotSelectionOrder),
     KVN_M06_ROW_(m_Tourist.savedHasActiveTourist), KVN_M06_ROW_(m_Tourist.savedActiveTouristIndex),
     {5, 0, nullptr}}};
#undef KVN_M06_ROW_

// No tourist, group or spot registered yet, and nobody holds the search turn (99).
void SocializingtouristInitialize()
{
    // Clears m_Tourist alone, since wiping all of s_Statics would also erase the row table. It
    // must come before the next line, or the index would end as 0 instead of 99.
    std::memset(&s_Statics.m_Tourist, 0, sizeof s_Statics.m_Tourist);
    s_Statics.m_Tourist.savedActiveTouristIndex = 99;
}

// Indexed by the same kM06 constants as g_aLeastForms, so the order must match theirs. The longest
// name, the tourist list script's, takes 36 characters and its terminator, 37 of the 40 bytes.
KVN_SCRIPT_DATA(M06) char s_aszNames[kM06LeastForms][40] = {
    "M06_M06_Politician",           "M06_M06_Raymond",
    "M06_M06_Bookshopclerk",        "M06_M06_Bathing",
    "M06_M06_Waitertrash",          "M06_M06_Policemanbookshop",
    "M06_M06_Angelina",             "M06_M06_Chef",
    "M06_M06_Drunkmale",            "M06_M06_Tvguy",
    "M06_M06_Policemanpartydoor",   "M06_M06_Socializingtourist",
    "M06_M06_Pissqueue",            "M06_M06_Puker",
    "M06_M06_Pianobackyardguy",     "M06_M06_Kissingcoupleblues",
    "M06_M06_Policemansleeping",    "M06_M06_Civilianusepoint",
    "M06_M06_Hotelroomgirldance",   "M06_M06_Hotelroom2Boyfriend",
    "M06_M06_Hotelroom2Girlfriend", "M06_M06_Socializingtouristlistscript",
    "M06_M06_Policeman"};

#define KVN_M06_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M06_GUARD_ &g_Library.m_Guard.m_Class
#define KVN_M06_WALKIE_ &g_Armedwalkie.m_Class
// Points into the table being initialised, so a form may name a base that stands later in it, as
// both policeman variants do with kM06Policeman.
#define KVN_M06_FORM_(i) &g_aLeastForms[i].m_Class
// The two nulls stand where Socializingtourist passes its initialise function and its saved rows.
// __VA_OPT__ adds the comma only when property codes follow, so Bathing, which has none, still
// expands cleanly.
#define KVN_M06_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// Entries are placed by position while i only picks the name, so each line must stand at its
// constant's index. Otherwise KVN_M06_FORM_ and the module's class list would reach another
// class's record.
KVN_SCRIPT_DATA(M06) SMissionLeastForm g_aLeastForms[kM06LeastForms] = {
    KVN_M06_LEAST_(kM06Politician, KVN_M06_CIVILIAN_, Refs(8)),
    KVN_M06_LEAST_(kM06Raymond, KVN_M06_WALKIE_, Refs(23)),
    KVN_M06_LEAST_(kM06Bookshopclerk, KVN_M06_CIVILIAN_, Refs(13)),
    KVN_M06_LEAST_(kM06Bathing, KVN_M06_CIVILIAN_),
    KVN_M06_LEAST_(kM06Waitertrash, KVN_M06_CIVILIAN_, Refs(4)),
    KVN_M06_LEAST_(kM06Policemanbookshop, KVN_M06_FORM_(kM06Policeman)),
    KVN_M06_LEAST_(kM06Angelina, KVN_M06_WALKIE_, Refs(3)),
    KVN_M06_LEAST_(kM06Chef, KVN_M06_CIVILIAN_, F, F, Refs(3)),
    KVN_M06_LEAST_(kM06Drunkmale, KVN_M06_CIVILIAN_),
    KVN_M06_LEAST_(kM06Tvguy, KVN_M06_CIVILIAN_, Refs(2)),
    KVN_M06_LEAST_(kM06Policemanpartydoor, KVN_M06_FORM_(kM06Policeman)),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM06Socializingtourist], KVN_M06_CIVILIAN_, &SocializingtouristInitialize,
                           s_Statics.m_aTouristRows, Refs(3)),
    KVN_M06_LEAST_(kM06Pissqueue, KVN_M06_CIVILIAN_),
    KVN_M06_LEAST_(kM06Puker, KVN_M06_CIVILIAN_, Refs(3)),
    KVN_M06_LEAST_(kM06Pianobackyardguy, KVN_M06_CIVILIAN_, Refs(4)),
    KVN_M06_LEAST_(kM06Kissingcoupleblues, &g_Library.m_Kissingcouple.m_Class, I, I, R, R, F),
    KVN_M06_LEAST_(kM06Policemansleeping, KVN_M06_CIVILIAN_, R),
    KVN_M06_LEAST_(kM06Civilianusepoint, KVN_M06_CIVILIAN_, R),
    KVN_M06_LEAST_(kM06Hotelroomgirldance, KVN_M06_CIVILIAN_, Refs(2)),
    KVN_M06_LEAST_(kM06Hotelroom2Boyfriend, KVN_M06_CIVILIAN_, Refs(6)),
    KVN_M06_LEAST_(kM06Hotelroom2Girlfriend, KVN_M06_CIVILIAN_, Refs(7)),
    KVN_M06_LEAST_(kM06Socializingtouristlistscript, nullptr),
    KVN_M06_LEAST_(kM06Policeman, KVN_M06_GUARD_),
};

// The library argument goes unused because the bases are already addresses in the table; the
// parameter keeps the signature shared with the other functions given to KVN_MISSION_ENTRY.
void LeastFormsUse(SLibraryRecords&)
{
    // The base that stands after classes derived from it goes first (the walkie carrier, the
    // other base, is filled before the least forms).
    MissionLeastUse(&g_aLeastForms[kM06Policeman]);
    // Reaches Policeman a second time, so MissionLeastUse has to bear a repeated call on the same
    // record.
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

// Hands out the one shared block by reference, as s_Statics cannot be named outside this file.
// Writes through it land in the very storage the saved rows point at.
SSocializingtouristStatics& SocializingtouristStatics()
{
    return s_Statics.m_Tourist;
}

}  // namespace M06
