// The M08 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m08/m08module.h"

namespace M08 {

// Binds the level together as data: its copy of the library records, its script runtime, the
// ordered table of class records handed to the mission frame, and the entry that takes the
// functions setting the level's own records up. The table holds the addresses of class records,
// not their contents, so the Use functions can fill those records in without touching it. A new
// class needs a place in the table and setup from one of the entry's functions.
KVN_LIBRARY_RECORDS(M08, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M08);
// Both shorthands pick a record by its enumerator, so a reordered enum still yields the right
// class here.
#define KVN_M08_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
// The index is not the place in the list, because classes with full records stand in between:
// kM08Keyguard is 0 but the 17th entry, and kM08Pokerguy is 5 but the 25th.
#define KVN_M08_LEAST_(i) &g_aLeastForms[i].m_Class
// The order is not one of dependency: g_Vipwaiter stands well before g_Basewaiter, the class it is
// built on. Setup order is therefore kept by the Use functions, and this list should not be sorted
// to match it.
KVN_MISSION_FRAME(M08, kLibModM08, g_Library, kClasses,
                  KVN_M08_USE_(kUseConsumeobject),
                  KVN_M08_USE_(kUseLiedown),
                  KVN_M08_USE_(kUseLightswitch),
                  KVN_M08_USE_(kUseLookaround),
                  KVN_M08_USE_(kUseObject),
                  KVN_M08_USE_(kUsePiss),
                  KVN_M08_USE_(kUsePlayanim),
                  KVN_M08_USE_(kUsePlayoneliner),
                  KVN_M08_USE_(kUsePlayubanim),
                  KVN_M08_USE_(kUseSitdown),
                  KVN_M08_USE_(kUseSmoking),
                  KVN_M08_USE_(kUseTalk),
                  KVN_M08_USE_(kUseWait),
                  KVN_M08_USE_(kUseWaypointnotify),
                  &g_Library.m_Radio.m_Class,
                  &g_Foodcycle.m_Class,
                  KVN_M08_LEAST_(kM08Keyguard),
                  &g_Boatboss.m_Class,
                  KVN_M08_LEAST_(kM08Captain),
                  KVN_M08_LEAST_(kM08Waitforcheckinside),
                  KVN_M08_LEAST_(kM08Kissingguard),
                  KVN_M08_LEAST_(kM08Kissingguest),
                  &g_Vipwaiter.m_Class,
                  &g_Hallwaiter.m_Class,
                  KVN_M08_LEAST_(kM08Pokerguy),
                  KVN_M08_LEAST_(kM08Engineguy),
                  &g_Elevatorguy.m_Class,
                  KVN_M08_LEAST_(kM08Eatingtourist),
                  KVN_M08_LEAST_(kM08Buffetwaitergator),
                  KVN_M08_LEAST_(kM08Champagnetourist),
                  KVN_M08_LEAST_(kM08Drunktourist),
                  KVN_M08_LEAST_(kM08Shovelguy),
                  KVN_M08_LEAST_(kM08Chef),
                  KVN_M08_LEAST_(kM08Cakechef),
                  KVN_M08_LEAST_(kM08Socializingtourist),
                  KVN_M08_LEAST_(kM08Socializingtouriststartup),
                  &g_Levelcontrol.m_Class,
                  &g_Basewaiter.m_Class,
                  KVN_M08_LEAST_(kM08Vipwaiteratdoor),
                  KVN_M08_LEAST_(kM08Pokerplayer),
                  KVN_M08_LEAST_(kM08Pianoplayer),
                  KVN_M08_LEAST_(kM08Buffetwaiter),
                  KVN_M08_LEAST_(kM08Gangmember),
                  KVN_M08_LEAST_(kM08UseableRandomtalk),
                  KVN_M08_LEAST_(kM08UseableDrunkatdoor),
                  KVN_M08_LEAST_(kM08Socializingtouristlistscript),
                  KVN_M08_LEAST_(kM08Gangmemberfrisk),
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M08_LEAST_
#undef KVN_M08_USE_

}  // namespace

// VipwaiterUse is not named here because WaitersUse covers all three waiter classes, and the VIP
// waiter has to be set up after the waiter base.
KVN_MISSION_ENTRY(&LevelcontrolUse, &FoodcycleUse, &ElevatorguyUse, &WaitersUse, &BoatbossUse, &LeastFormsUse)

}  // namespace M08
