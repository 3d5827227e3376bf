// The M02 level classes whose behaviour is still to come, each in its least form: its record, its
// base (a library class or another class of the module), its property codes after its base's in
// import order, the greeting waiter's saved static with its first value, and a root that
// suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptsection.h"

namespace M02 {

extern SLibraryRecords g_Library;

namespace {

// Each letter stands for one property of its kind, so a row below reads as the class's import
// list. Longer runs use the count instead, as in MissionProp(kMpRef, 16).
constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);

struct SLeastStatics {
    SWaitergreetingStatics m_Waitergreeting;
    // The first row points at the saved static inside this same object, so the two must stay
    // together in storage that does not move. The last row has no pointer.
    SPcStaticRow m_aWaitergreetingRows[2];
};
extern SLeastStatics s_Statics;
KVN_SCRIPT_DATA(M02) SLeastStatics s_Statics = {
    {}, {{1u << 8, 0, &s_Statics.m_Waitergreeting.savedTeskerGreeted}, {5, 0, nullptr}}};

// Puts the static back to its first value whenever it is called. It is handed over in the greeting
// waiter's row, the only one with an initializer and static rows.
void WaitergreetingInitialize()
{
    s_Statics.m_Waitergreeting.savedTeskerGreeted = 0;
}

// Indexed by the same constants as g_aLeastForms, so a class added or moved here must be added or
// moved there too. A name has room for 31 characters and its end; the longest here,
// M02_M02_Ordinaryphotographer, takes 28.
KVN_SCRIPT_DATA(M02) char s_aszNames[kM02LeastForms][32] = {
    "M02_M02_Pornboss",       "M02_M02_Sweetheartassassin", "M02_M02_Kissingcouple",   "M02_M02_Governorson",
    "M02_M02_Santa",          "M02_M02_Waiter",             "M02_M02_Partymember",     "M02_M02_Partyguest",
    "M02_M02_Waitergreeting", "M02_M02_Pianobartender",     "M02_M02_Playboystaff",    "M02_M02_Balconyguy",
    "M02_M02_Studiogirl",     "M02_M02_Studiogirlpat",      "M02_M02_Studiophotographer", "M02_M02_Jacuzzigirl",
    "M02_M02_Grothobunny",    "M02_M02_Showerguy",          "M02_M02_Ordinaryphotographer", "M02_M02_Partygirl",
    "M02_M02_Drinkingvipguest", "M02_M02_Pleasureguest",    "M02_M02_Targetbunny",     "M02_M02_Vipgrottoguard",
    "M02_M02_Casanova",       "M02_M02_Braggingvip"};

#define KVN_M02_CIVILIAN_ &g_Library.m_Civilian.m_Class
// Takes the address of another element of the table. It is fixed before anything runs, so a base
// can be named while the table itself is being initialized.
#define KVN_M02_FORM_(i) &g_aLeastForms[i].m_Class
// The two null arguments stand where the greeting waiter gives its initializer and static rows.
// __VA_OPT__ drops the comma for a class without properties of its own, such as kM02Partymember.
#define KVN_M02_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// Each row must sit at the index of its constant, since names and bases are looked up by it. A row
// lists only the class's own codes: kM02Grothobunny adds four references to the three of
// kM02Jacuzzigirl, seven after the civilian's.
KVN_SCRIPT_DATA(M02) SMissionLeastForm g_aLeastForms[kM02LeastForms] = {
    KVN_M02_LEAST_(kM02Pornboss, KVN_M02_CIVILIAN_, R, R, R, R, R, R),
    KVN_M02_LEAST_(kM02Sweetheartassassin, &g_Library.m_Armed.m_Class, MissionProp(kMpRef, 16), MissionProp(kMpInt, 2)),
    KVN_M02_LEAST_(kM02Kissingcouple, KVN_M02_CIVILIAN_, R, R, R, I, I),
    KVN_M02_LEAST_(kM02Governorson, KVN_M02_CIVILIAN_, R, R, R, R, R, R, R, R, R, R),
    KVN_M02_LEAST_(kM02Santa, KVN_M02_CIVILIAN_, R, R, R, R, R),
    KVN_M02_LEAST_(kM02Waiter, KVN_M02_CIVILIAN_, R, R, R, R, R, R),
    KVN_M02_LEAST_(kM02Partymember, KVN_M02_CIVILIAN_),
    KVN_M02_LEAST_(kM02Partyguest, KVN_M02_FORM_(kM02Partymember), R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM02Waitergreeting], KVN_M02_CIVILIAN_, &WaitergreetingInitialize,
                           s_Statics.m_aWaitergreetingRows, R),
    KVN_M02_LEAST_(kM02Pianobartender, KVN_M02_CIVILIAN_, R, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M02_LEAST_(kM02Playboystaff, KVN_M02_CIVILIAN_),
    KVN_M02_LEAST_(kM02Balconyguy, KVN_M02_CIVILIAN_, R, R),
    KVN_M02_LEAST_(kM02Studiogirl, KVN_M02_CIVILIAN_, R),
    KVN_M02_LEAST_(kM02Studiogirlpat, KVN_M02_CIVILIAN_, R, R, R, R),
    KVN_M02_LEAST_(kM02Studiophotographer, KVN_M02_CIVILIAN_, R, R, R, R, R, R),
    KVN_M02_LEAST_(kM02Jacuzzigirl, KVN_M02_CIVILIAN_, R, R, R),
    KVN_M02_LEAST_(kM02Grothobunny, KVN_M02_FORM_(kM02Jacuzzigirl), R, R, R, R),
    KVN_M02_LEAST_(kM02Showerguy, KVN_M02_CIVILIAN_, R, R),
    KVN_M02_LEAST_(kM02Ordinaryphotographer, KVN_M02_CIVILIAN_, R, R, R, R),
    KVN_M02_LEAST_(kM02Partygirl, KVN_M02_FORM_(kM02Partymember), R, R, R, R),
    KVN_M02_LEAST_(kM02Drinkingvipguest, KVN_M02_CIVILIAN_, R, R, R, R, R, F),
    KVN_M02_LEAST_(kM02Pleasureguest, KVN_M02_CIVILIAN_, R),
    KVN_M02_LEAST_(kM02Targetbunny, KVN_M02_CIVILIAN_),
    KVN_M02_LEAST_(kM02Vipgrottoguard, &g_Library.m_Guard.m_Class),
    KVN_M02_LEAST_(kM02Casanova, &g_Library.m_Poodle.m_Class, R, R),
    KVN_M02_LEAST_(kM02Braggingvip, KVN_M02_CIVILIAN_),
};

// The library argument is not needed, as the rows already hold the addresses of their bases within
// g_Library.
void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order.
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

// Gives the static itself, not a copy, so a change made through it is also seen through the
// class's static row.
SWaitergreetingStatics& WaitergreetingStatics()
{
    return s_Statics.m_Waitergreeting;
}

}  // namespace M02
