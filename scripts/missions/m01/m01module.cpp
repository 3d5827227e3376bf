// The M01 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m01/m01module.h"

namespace M01 {

// Stands outside the unnamed namespace because the least forms' records refer to it by name for
// their bases.
KVN_LIBRARY_RECORDS(M01, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M01);
// Takes an enum index and gives the address of a finished record; the macro of the same name in
// the least forms' source builds one instead. Both helpers are undefined again after the list.
#define KVN_M01_LEAST_(i) &g_aLeastForms[i].m_Class
#define KVN_M01_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
// The list has 52 entries, the number the header gives KVN_MISSION_MODULE: 26 library classes, 21
// least forms and 5 level classes with records of their own. The least forms do not form one run,
// since the level control stands between the yard patrol guard and the box mover, so they are
// named one by one. Derived classes stand before their bases here, with the guard last, so this
// order cannot serve as the order for setting up bases.
KVN_MISSION_FRAME(M01, kLibModM01, g_Library, kClasses,
                  &g_Library.m_Dog.m_Class,
                  KVN_M01_USE_(kUseConsumeobject),
                  KVN_M01_USE_(kUseLiedown),
                  KVN_M01_USE_(kUseLookaround),
                  KVN_M01_USE_(kUseObject),
                  KVN_M01_USE_(kUsePiss),
                  KVN_M01_USE_(kUsePlayanim),
                  KVN_M01_USE_(kUsePlayoneliner),
                  KVN_M01_USE_(kUsePlayubanim),
                  KVN_M01_USE_(kUseSitdown),
                  KVN_M01_USE_(kUseSitdownground),
                  KVN_M01_USE_(kUseSmoking),
                  KVN_M01_USE_(kUseTalk),
                  KVN_M01_USE_(kUseWait),
                  KVN_M01_USE_(kUseWaypointnotify),
                  &g_Library.m_Kissingcouple.m_Class,
                  &g_Library.m_Radio.m_Class,
                  &g_Donchilean.m_Class,
                  &g_Donchileanson.m_Class,
                  &g_Moviestar.m_Class,
                  &g_Moviestaragent.m_Class,
                  KVN_M01_LEAST_(kM01Escortguard),
                  KVN_M01_LEAST_(kM01Sittingguard),
                  KVN_M01_LEAST_(kM01Yardpatrolguard),
                  &g_Levelcontrol.m_Class,
                  KVN_M01_LEAST_(kM01Boxmover),
                  KVN_M01_LEAST_(kM01Cameracrew),
                  KVN_M01_LEAST_(kM01Cameracrewboss),
                  KVN_M01_LEAST_(kM01Cellarworker),
                  KVN_M01_LEAST_(kM01Cellartourguide),
                  KVN_M01_LEAST_(kM01Cellartourist),
                  KVN_M01_LEAST_(kM01Cellartourcontroller),
                  KVN_M01_LEAST_(kM01Cellaraffaircouple),
                  KVN_M01_LEAST_(kM01Touristgotoparty),
                  KVN_M01_LEAST_(kM01Touristdrunk),
                  KVN_M01_LEAST_(kM01UseableTouristoneliner),
                  KVN_M01_LEAST_(kM01UseableGetautograph),
                  KVN_M01_LEAST_(kM01UseableTastewine),
                  KVN_M01_LEAST_(kM01Guardhousetvguard),
                  KVN_M01_LEAST_(kM01Phototourists),
                  KVN_M01_LEAST_(kM01Receptiontourist),
                  KVN_M01_LEAST_(kM01UseableMoviestar),
                  KVN_M01_LEAST_(kM01Guardnotwatchingcoke),
                  KVN_M01_USE_(kUseRiflestandguard),
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M01_USE_
#undef KVN_M01_LEAST_

}  // namespace

// A class with its own records needs its Use function here as well as its place in the list:
// g_Levelcontrol, for one, starts with a null base that only LevelcontrolUse fills in.
// LeastFormsUse covers all 21 least forms in one call, so a new least form needs no entry here,
// only its enum value, name, record and list line.
KVN_MISSION_ENTRY(&LevelcontrolUse, &MoviestarUse, &MoviestaragentUse, &DonchileanUse, &DonchileansonUse, &LeastFormsUse)

}  // namespace M01
