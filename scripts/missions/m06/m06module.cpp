// The M06 module's section: its runtime and library records, its frame with its class list (in
// the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m06/m06characters.h"

namespace M06 {

// Stands outside the unnamed namespace because m06leastforms.cpp declares g_Library extern and
// takes the addresses of its base classes from it.
KVN_LIBRARY_RECORDS(M06, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M06);
// Takes a kM06 constant, not a list position: the least forms are interleaved with classes that
// have records of their own, so the two numberings differ.
#define KVN_M06_LEAST_(i) &g_aLeastForms[i].m_Class
// Serves the use classes held in the m_aClasses array; UseBarguest has a separate record and is
// therefore written out in the list.
#define KVN_M06_USE_(i) &g_Library.m_Useable.m_aClasses[i].m_Class
// Library use classes and helpers come first, then the level's classes, then the library's bases.
// The entries are plain addresses, so a class may stand before its base: Policemanbookshop
// precedes Policeman, and the assassin leader precedes the walkie carrier. The order in which
// records are filled is set by KVN_MISSION_ENTRY below and inside LeastFormsUse, not by this list.
// Nothing here is generated from g_aLeastForms, so a new least form needs its constant, its name,
// its table line and an entry here. Moving an entry changes the class order the module presents.
KVN_MISSION_FRAME(M06, kLibModM06, g_Library, kClasses,
                  KVN_M06_USE_(kUseConsumeobject),
                  &g_Library.m_UseBarguest.m_Use.m_Class,
                  KVN_M06_USE_(kUseLiedown),
                  KVN_M06_USE_(kUseLookaround),
                  KVN_M06_USE_(kUseObject),
                  KVN_M06_USE_(kUsePiss),
                  KVN_M06_USE_(kUsePlayubanim),
                  KVN_M06_USE_(kUseSitdown),
                  KVN_M06_USE_(kUseSmoking),
                  KVN_M06_USE_(kUseWait),
                  KVN_M06_USE_(kUseWaypointnotify),
                  &g_Library.m_Kissingcouple.m_Class,
                  &g_Library.m_Armedbartender.m_Class,
                  &g_Library.m_Radio.m_Class,
                  &g_Levelcontrol.m_Class,
                  &g_Deliveryguy.m_Class,
                  KVN_M06_LEAST_(kM06Politician),
                  KVN_M06_LEAST_(kM06Raymond),
                  KVN_M06_LEAST_(kM06Bookshopclerk),
                  KVN_M06_LEAST_(kM06Bathing),
                  KVN_M06_LEAST_(kM06Waitertrash),
                  KVN_M06_LEAST_(kM06Policemanbookshop),
                  &g_Assassinleader.m_Class,
                  KVN_M06_LEAST_(kM06Angelina),
                  KVN_M06_LEAST_(kM06Chef),
                  KVN_M06_LEAST_(kM06Drunkmale),
                  &g_Costumeguards.m_Base.m_Class,
                  &g_Costumeguards.m_Door.m_Class,
                  KVN_M06_LEAST_(kM06Tvguy),
                  &g_Armedwalkie.m_Class,
                  KVN_M06_LEAST_(kM06Policemanpartydoor),
                  KVN_M06_LEAST_(kM06Socializingtourist),
                  KVN_M06_LEAST_(kM06Pissqueue),
                  KVN_M06_LEAST_(kM06Puker),
                  &g_Costumeguards.m_Office.m_Class,
                  &g_Deliveryguyfriend.m_Class,
                  KVN_M06_LEAST_(kM06Pianobackyardguy),
                  KVN_M06_LEAST_(kM06Kissingcoupleblues),
                  KVN_M06_LEAST_(kM06Policemansleeping),
                  KVN_M06_LEAST_(kM06Civilianusepoint),
                  &g_Costumeguards.m_Hotel.m_Class,
                  KVN_M06_LEAST_(kM06Hotelroomgirldance),
                  KVN_M06_LEAST_(kM06Hotelroom2Boyfriend),
                  KVN_M06_LEAST_(kM06Hotelroom2Girlfriend),
                  KVN_M06_LEAST_(kM06Socializingtouristlistscript),
                  KVN_M06_LEAST_(kM06Policeman),
                  &g_Secretservice.m_Class,
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M06_USE_
#undef KVN_M06_LEAST_

}  // namespace

// The walkie carrier is the base of the leader and of three least forms, so it is filled before them.
KVN_MISSION_ENTRY(&LevelcontrolUse, &ArmedwalkieUse, &SecretserviceUse, &AssassinleaderUse, &DeliveryUse,
                  &CostumeguardsUse, &LeastFormsUse)

}  // namespace M06
