// The M09 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m09/m09characters.h"

namespace M09 {

// Defines the module's own copy of the library records. The frame below takes addresses inside
// g_Library, so the records have to stand before it.
KVN_LIBRARY_RECORDS(M09, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M09);
// Turns a value of EM09LeastForm into the address of its class record, so an entry follows the
// enum and not a number written by hand: kM09Guardhangar is 1 and gives &g_aLeastForms[1].m_Class.
// It is needed just for the list below and is undefined right after it.
#define KVN_M09_LEAST_(i) &g_aLeastForms[i].m_Class
// Library classes stand at both ends of the list, with the level's own between them. Levelcontrol,
// Civilian, Guard and Dog appear twice, once from g_Library and once from the level: these are
// different records, not duplicates. The least forms keep their enum order, with built classes
// such as g_Garbagewaiter and g_Passedout set between them where the level's order wants them.
KVN_MISSION_FRAME(M09, kLibModM09, g_Library, kClasses,
                  &g_Library.m_Baseboid.m_Class,
                  &g_Library.m_Alligator.m_Class,
                  &g_Library.m_Dog.m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseLookaround].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseObject].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUsePiss].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUsePlayanim].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUsePlayubanim].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseSitdown].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseSmoking].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseWait].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseWaypointnotify].m_Class,
                  &g_Library.m_Radio.m_Class,
                  &g_Weddingbell.m_Class,
                  &g_Levelcontrol.m_Class,
                  &g_Civilian.m_Class,
                  &g_Guard.m_Class,
                  KVN_M09_LEAST_(kM09Guardwatchdoor),
                  KVN_M09_LEAST_(kM09Guardhangar),
                  KVN_M09_LEAST_(kM09Guardstairs),
                  KVN_M09_LEAST_(kM09Guardteahouse),
                  KVN_M09_LEAST_(kM09Guardweddingbell),
                  KVN_M09_LEAST_(kM09Guardfusebox),
                  KVN_M09_LEAST_(kM09Guardfuseboxtellable),
                  KVN_M09_LEAST_(kM09Crapganggroom),
                  KVN_M09_LEAST_(kM09Priestredneck),
                  KVN_M09_LEAST_(kM09Blackwiddow),
                  KVN_M09_LEAST_(kM09Weddinggangboss),
                  KVN_M09_LEAST_(kM09Piershooter),
                  KVN_M09_LEAST_(kM09Postweddingshooter),
                  KVN_M09_LEAST_(kM09Drinkwaiter),
                  &g_Garbagewaiter.m_Class,
                  KVN_M09_LEAST_(kM09Squaredancer),
                  KVN_M09_LEAST_(kM09Barfighter),
                  &g_Passedout.m_Class,
                  KVN_M09_LEAST_(kM09Loungingguest),
                  &g_Dog.m_Class,
                  KVN_M09_LEAST_(kM09Kissingcouple),
                  KVN_M09_LEAST_(kM09Giftcouple),
                  &g_Ambientsmoking.m_Class,
                  &g_aSmokingSpots[kSpotLean].m_Class,
                  &g_aSmokingSpots[kSpotWiddow].m_Class,
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M09_LEAST_

}  // namespace

// CivilianUse stands before PassedoutUse for a reason: PassedoutUse copies the guest's function
// table, state size and pointer map out of g_Civilian once, and a later change to the guest's
// table would not reach that copy.
KVN_MISSION_ENTRY(&LevelcontrolUse, &WeddingbellUse, &CivilianUse, &GuardUse, &GarbagewaiterUse, &PassedoutUse,
                  &DogUse, &UsePointsUse, &LeastFormsUse)

}  // namespace M09
