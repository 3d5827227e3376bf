// The M10 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, and its base's start (a character
// starts as its nearest built base does and goes to the civilian's idle state). They keep the
// module's class list whole in its order.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptsection.h"
#include "scripts/missions/missionleastforms.h"

namespace M10 {

// Lists forty classes of the level as table rows, each joining a name, a base class record and the
// codes of the properties it adds. The short macros keep a row to its index, base and codes, and
// LeastFormsUse hands the whole table over in one call. The constants kM10… tie name and row
// together, so the enumeration, s_aszNames and g_aLeastForms must keep one common order. Some rows
// build on the level's own classes, some on the library's, and one on another row of the same
// table.
extern SLibraryRecords g_Library;

namespace {

// Each letter is the code for a single property. A run can also be one code with a count:
// MissionProp(kMpRef, 17) covers seventeen refs, where R, R covers two refs with two codes.
constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);
constexpr uint16_t T = MissionProp(kMpText);

// Indexed by the kM10… constants, so a name put in at the wrong place shifts the names of the rows
// after it. An entry holds up to 39 characters and the closing zero; the longest here has 35.
KVN_SCRIPT_DATA(M10) char s_aszNames[kM10LeastForms][40] = {
    "M10_M10_Croupier_Blackjack",   "M10_M10_Gambler_Blackjack",     "M10_M10_Angryneighbor",
    "M10_M10_Pokerplayer",          "M10_M10_Cowboy",                "M10_M10_Civilian_Dialog",
    "M10_M10_Guard_Dialog",         "M10_M10_Afrikaaner",            "M10_M10_Scientist",
    "M10_M10_Scientistbodyguard",   "M10_M10_Scientistbodyguard2",   "M10_M10_Sheik",
    "M10_M10_Sheikbodyguard",       "M10_M10_Sheikbodyguard_Kemal",  "M10_M10_Checkpointguard",
    "M10_M10_Sittingguard",         "M10_M10_Receptionist",          "M10_M10_Bartender",
    "M10_M10_Waitress",             "M10_M10_Drunkenfemale",         "M10_M10_Drunkenmale",
    "M10_M10_Usepoint_Bar",         "M10_M10_Croupierroulette",      "M10_M10_Gambler",
    "M10_M10_Flirters",             "M10_M10_Welcomegirl",           "M10_M10_Bellydancer",
    "M10_M10_Cleaningstaff",        "M10_M10_Lobbysuitecasemover",   "M10_M10_Lobbyphototourists",
    "M10_M10_Slotmachinegambler",   "M10_M10_Casinobarpatron",       "M10_M10_Waitress_Buzzgirl",
    "M10_M10_Drunkmaninbar",        "M10_M10_Ledgerpigeon",          "M10_M10_Floor7_Waiter",
    "M10_M10_Civilian_Nexttoscientistguy", "M10_M10_Civilian_Smokingwaiter", "M10_M10_Scientistbodyguard_Room",
    "M10_M10_Tourist_Arrive"};

// __VA_OPT__ drops the comma when a row has no codes of its own, as with kM10Ledgerpigeon, which
// would otherwise pass an empty last argument.
#define KVN_M10_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)
// The level's civilian, so a class on this base also has its four switches ahead of its own
// properties. KVN_M10_LCV_ goes straight to the library's civilian and has none of them; choosing
// the wrong one shifts the inputs that follow.
#define KVN_M10_CV_ &g_Civilian.m_Class
#define KVN_M10_CVR_ &g_CivilianRoom.m_Base.m_Class
#define KVN_M10_GD_ &g_Guard.m_Class
#define KVN_M10_LCV_ &g_Library.m_Civilian.m_Class
#define KVN_M10_LGD_ &g_Library.m_Guard.m_Class
// Expands to eight separate codes, not one code with a count of eight.
#define KVN_M10_R8_ R, R, R, R, R, R, R, R

}  // namespace

// The index in a row only selects the name, while g_aLeastForms[…] finds a row by its position.
// Moving a row without its constant would leave kM10SheikbodyguardKemal pointing at some other
// class as its base. Only addresses of the base records are taken here, so those records may still
// be unfilled when the table is initialised.
KVN_SCRIPT_DATA(M10) SMissionLeastForm g_aLeastForms[kM10LeastForms] = {
    KVN_M10_LEAST_(kM10CroupierBlackjack, KVN_M10_CV_, KVN_M10_R8_),
    KVN_M10_LEAST_(kM10GamblerBlackjack, KVN_M10_LCV_, R, R),
    KVN_M10_LEAST_(kM10Angryneighbor, KVN_M10_CVR_, R, R, R),
    KVN_M10_LEAST_(kM10Pokerplayer, KVN_M10_CVR_, R, R, R, F),
    KVN_M10_LEAST_(kM10Cowboy, KVN_M10_CVR_, R, R),
    KVN_M10_LEAST_(kM10CivilianDialog, KVN_M10_CV_, R, I, T, T, T, R),
    KVN_M10_LEAST_(kM10GuardDialog, KVN_M10_LGD_, R, I, T, T, T, R),
    KVN_M10_LEAST_(kM10Afrikaaner, &g_ArmedRoom.m_Base.m_Class, MissionProp(kMpRef, 12), MissionProp(kMpRef, 12)),
    KVN_M10_LEAST_(kM10Scientist, KVN_M10_CVR_, MissionProp(kMpRef, 17)),
    KVN_M10_LEAST_(kM10Scientistbodyguard, &g_GuardRoom.m_Base.m_Class, MissionProp(kMpRef, 10)),
    KVN_M10_LEAST_(kM10Scientistbodyguard2, KVN_M10_LGD_, R, R, R, R),
    KVN_M10_LEAST_(kM10Sheik, KVN_M10_LCV_, MissionProp(kMpRef, 16), I, MissionProp(kMpRef, 9)),
    KVN_M10_LEAST_(kM10Sheikbodyguard, KVN_M10_LGD_, R, R, I, R, R, R, R),
    KVN_M10_LEAST_(kM10SheikbodyguardKemal, &g_aLeastForms[kM10Sheikbodyguard].m_Class, R),
    KVN_M10_LEAST_(kM10Checkpointguard, KVN_M10_LGD_, KVN_M10_R8_),
    KVN_M10_LEAST_(kM10Sittingguard, KVN_M10_LGD_, R),
    KVN_M10_LEAST_(kM10Receptionist, KVN_M10_CV_, KVN_M10_R8_),
    KVN_M10_LEAST_(kM10Bartender, KVN_M10_CV_, MissionProp(kMpRef, 11)),
    KVN_M10_LEAST_(kM10Waitress, KVN_M10_CV_, R, R, R, R, R, R),
    KVN_M10_LEAST_(kM10Drunkenfemale, KVN_M10_LCV_, MissionProp(kMpRef, 13), I, I),
    KVN_M10_LEAST_(kM10Drunkenmale, KVN_M10_LCV_, R, R),
    KVN_M10_LEAST_(kM10UsepointBar, &g_Library.m_Useable.m_aClasses[kUseObject].m_Class, R, R, R, R, R, R),
    KVN_M10_LEAST_(kM10Croupierroulette, KVN_M10_CV_, R, R, R, R, R),
    KVN_M10_LEAST_(kM10Gambler, KVN_M10_LCV_, R),
    KVN_M10_LEAST_(kM10Flirters, KVN_M10_LCV_, R, R),
    KVN_M10_LEAST_(kM10Welcomegirl, KVN_M10_LCV_, R, R),
    KVN_M10_LEAST_(kM10Bellydancer, KVN_M10_LCV_, MissionProp(kMpRef, 17)),
    KVN_M10_LEAST_(kM10Cleaningstaff, KVN_M10_LCV_, R, R, R),
    KVN_M10_LEAST_(kM10Lobbysuitecasemover, KVN_M10_LCV_, R, R, R),
    KVN_M10_LEAST_(kM10Lobbyphototourists, KVN_M10_LCV_, MissionProp(kMpRef, 12)),
    KVN_M10_LEAST_(kM10Slotmachinegambler, KVN_M10_LCV_, R, I),
    KVN_M10_LEAST_(kM10Casinobarpatron, KVN_M10_LCV_, R, R, R, T, T, T, F),
    KVN_M10_LEAST_(kM10WaitressBuzzgirl, KVN_M10_CV_, MissionProp(kMpRef, 12)),
    KVN_M10_LEAST_(kM10Drunkmaninbar, KVN_M10_CV_, R, R, R, R),
    KVN_M10_LEAST_(kM10Ledgerpigeon, &g_Library.m_Bird.m_Class),
    KVN_M10_LEAST_(kM10Floor7Waiter, KVN_M10_CV_, R, R, R, R, R),
    KVN_M10_LEAST_(kM10CivilianNexttoscientistguy, KVN_M10_CVR_, R, R, R, R, R, R),
    KVN_M10_LEAST_(kM10CivilianSmokingwaiter, KVN_M10_CV_, R, R),
    KVN_M10_LEAST_(kM10ScientistbodyguardRoom, KVN_M10_GD_, R, R, R, R, R, F),
    KVN_M10_LEAST_(kM10TouristArrive, KVN_M10_CV_, R),
};

// The library's records are not needed as an argument because the rows already reach them through
// g_Library.
void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order.
    MissionLeastUseAll(g_aLeastForms, kM10LeastForms);
}

}  // namespace M10
#undef KVN_M10_LEAST_
#undef KVN_M10_CV_
#undef KVN_M10_CVR_
#undef KVN_M10_GD_
#undef KVN_M10_LCV_
#undef KVN_M10_LGD_
#undef KVN_M10_R8_
