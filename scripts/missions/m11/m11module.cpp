// The M11 module's section: its runtime and library records, its frame with its class list (in the
// level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m11/m11module.h"

namespace M11 {

// The one definition behind the extern g_Library that the class files declare. It stays in
// namespace M11 and outside the unnamed namespace below, since internal linkage would leave those
// declarations, and the base pointers taken from its members, without a definition to link to.
KVN_LIBRARY_RECORDS(M11, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M11);
// Takes the record object itself, not a pointer: KVN_M11_LEAST_(g_Limo) becomes &g_Limo.m_Class,
// the class record inside the least form.
#define KVN_M11_LEAST_(form) &form.m_Class
// Takes an index into the useable classes' array, so kUseWait gives the address of that element's
// class record. The bar guest has its own library member and is listed without this macro.
#define KVN_M11_USE_(i) &g_Library.m_Useable.m_aClasses[i].m_Class
// List order is not base order: g_Bargirl stands before its base g_Baseguest, and the library's
// civilian comes long after g_Barfingguy, which derives from it. Bases are therefore filled
// separately, by the functions given to the entry below. A new least form needs a line here and
// one in g_apLeastForms, with kM11LeastForms raised to match; too large a count would leave null
// pointers at the table's end for LeastFormsUse to pass on. The two camera guards are distinct
// records, the library's class and the level's class derived from it.
KVN_MISSION_FRAME(M11, kLibModM11, g_Library, kClasses,
                  &g_Library.m_Baseboid.m_Class,
                  &g_Library.m_UseBarguest.m_Use.m_Class,
                  KVN_M11_USE_(kUseLookaround),
                  KVN_M11_USE_(kUseObject),
                  KVN_M11_USE_(kUsePiss),
                  KVN_M11_USE_(kUsePlayanim),
                  KVN_M11_USE_(kUsePlayoneliner),
                  KVN_M11_USE_(kUsePlayubanim),
                  KVN_M11_USE_(kUseSitdown),
                  KVN_M11_USE_(kUseSmoking),
                  KVN_M11_USE_(kUseWait),
                  KVN_M11_USE_(kUseWaypointnotify),
                  &g_Library.m_Kissingcouple.m_Class,
                  &g_Library.m_Cameraguard.m_Class,
                  &g_Library.m_Armedbartender.m_Class,
                  &g_Library.m_Radio.m_Class,
                  &g_Agentcia.m_Class,
                  KVN_M11_LEAST_(g_Barfingguy),
                  KVN_M11_LEAST_(g_Bargirl),
                  KVN_M11_LEAST_(g_Bartenderassassin),
                  KVN_M11_LEAST_(g_Bartenderdualcontroller),
                  KVN_M11_LEAST_(g_Baseguard),
                  KVN_M11_LEAST_(g_Baseguest),
                  KVN_M11_LEAST_(g_Entranceguard),
                  KVN_M11_LEAST_(g_Cameraguard),
                  KVN_M11_LEAST_(g_Chef),
                  KVN_M11_LEAST_(g_Cuddlingguest),
                  KVN_M11_LEAST_(g_Dancingguest),
                  KVN_M11_LEAST_(g_Drinkingguest),
                  KVN_M11_LEAST_(g_Friskguard),
                  KVN_M11_LEAST_(g_Friskguardvip),
                  KVN_M11_LEAST_(g_Guardbartenderassasin),
                  KVN_M11_LEAST_(g_Guystrikingout),
                  KVN_M11_LEAST_(g_Lapdance),
                  &g_Levelcontrol.m_Class,
                  KVN_M11_LEAST_(g_Limo),
                  &g_Karaoke.m_Class,
                  KVN_M11_LEAST_(g_Partyarranger),
                  KVN_M11_LEAST_(g_Partygirlassassin),
                  &g_Projector.m_Class,
                  &g_Pyro.m_Class,
                  &g_Rig.m_Class,
                  KVN_M11_LEAST_(g_Receptionofficeguard),
                  KVN_M11_LEAST_(g_Shark),
                  KVN_M11_LEAST_(g_Sleepingcook),
                  KVN_M11_LEAST_(g_Topfloorbartender),
                  KVN_M11_LEAST_(g_Waiter),
                  KVN_M11_LEAST_(g_Waitress),
                  KVN_M11_LEAST_(g_UseHellbarguest),
                  KVN_M11_LEAST_(g_UseHeavenbarguest),
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M11_USE_
#undef KVN_M11_LEAST_

}  // namespace

// The controllers have no base; the least forms' bases are the library's and then their own
// (the guard and guest bases before the classes derived from them).
KVN_MISSION_ENTRY(&LevelcontrolUse, &AgentciaUse, &LeastFormsUse)

}  // namespace M11
