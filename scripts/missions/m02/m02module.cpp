// The M02 module's section: its library records and its frame with its class list (in the
// level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m02/m02module.h"

namespace M02 {

// Ties the level together: it creates the module's copy of the library records, lists the classes
// the level offers, and names the functions that fill its own class records. The list holds
// addresses of records that exist statically, while much of their content is written later by the
// functions handed to the entry. Those functions receive the library records, so a level class can
// take its base's tables from this module's own copy.
KVN_LIBRARY_RECORDS(M02, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M02);
// Both macros turn an index into the address of the class inside its record, so an entry below
// stays correct if the records around it are reordered along with their enum. They are undefined
// right after the list.
#define KVN_M02_LEAST_(i) &g_aLeastForms[i].m_Class
#define KVN_M02_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
// The order here is not derivation order: the library's guard comes last, well after the pilot,
// whose base it is. The level's g_Levelcontrol and the library's m_Levelcontrol are two separate
// classes, and both are listed.
KVN_MISSION_FRAME(M02, kLibModM02, g_Library, kClasses,
                  &g_Library.m_Baseboid.m_Class,
                  &g_Library.m_Poodle.m_Class,
                  &g_Library.m_Tv.m_Class,
                  KVN_M02_USE_(kUseAmbientub),
                  KVN_M02_USE_(kUseLookaround),
                  KVN_M02_USE_(kUseObject),
                  KVN_M02_USE_(kUsePiss),
                  KVN_M02_USE_(kUsePlayanim),
                  KVN_M02_USE_(kUsePlayubanim),
                  KVN_M02_USE_(kUseSitdown),
                  KVN_M02_USE_(kUseSmoking),
                  KVN_M02_USE_(kUseWait),
                  KVN_M02_USE_(kUseWaypointnotify),
                  &g_Library.m_Cameraguard.m_Class,
                  &g_Library.m_Radio.m_Class,
                  KVN_M02_LEAST_(kM02Pornboss),
                  KVN_M02_LEAST_(kM02Sweetheartassassin),
                  KVN_M02_LEAST_(kM02Kissingcouple),
                  KVN_M02_LEAST_(kM02Governorson),
                  &g_Pierguard.m_Class,
                  KVN_M02_LEAST_(kM02Santa),
                  KVN_M02_LEAST_(kM02Waiter),
                  KVN_M02_LEAST_(kM02Partymember),
                  KVN_M02_LEAST_(kM02Partyguest),
                  KVN_M02_LEAST_(kM02Waitergreeting),
                  KVN_M02_LEAST_(kM02Pianobartender),
                  KVN_M02_LEAST_(kM02Playboystaff),
                  &g_Levelcontrol.m_Class,
                  KVN_M02_LEAST_(kM02Balconyguy),
                  KVN_M02_LEAST_(kM02Studiogirl),
                  KVN_M02_LEAST_(kM02Studiogirlpat),
                  KVN_M02_LEAST_(kM02Studiophotographer),
                  KVN_M02_LEAST_(kM02Jacuzzigirl),
                  KVN_M02_LEAST_(kM02Grothobunny),
                  &g_Laserbeamguard.m_Class,
                  KVN_M02_LEAST_(kM02Showerguy),
                  KVN_M02_LEAST_(kM02Ordinaryphotographer),
                  &g_Staffwelcomeguard.m_Class,
                  KVN_M02_LEAST_(kM02Partygirl),
                  KVN_M02_LEAST_(kM02Drinkingvipguest),
                  &g_Fuseboxguard.m_Class,
                  KVN_M02_LEAST_(kM02Pleasureguest),
                  KVN_M02_LEAST_(kM02Targetbunny),
                  KVN_M02_LEAST_(kM02Vipgrottoguard),
                  &g_Pilot.m_Class,
                  &g_Studioguard.m_Class,
                  &g_Friskalarmguard.m_Class,
                  KVN_M02_LEAST_(kM02Casanova),
                  KVN_M02_LEAST_(kM02Braggingvip),
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M02_USE_
#undef KVN_M02_LEAST_

}  // namespace

// A class with its own records needs its filling function here as well as its entry in the list
// above. Without PilotUse, for example, g_Pilot would be listed with an empty function table and
// no states.
KVN_MISSION_ENTRY(&LevelcontrolUse, &LeastFormsUse, &PilotUse, &DoorGuardsUse, &PostGuardsUse, &FuseboxguardUse,
                  &LaserbeamguardUse)

}  // namespace M02
