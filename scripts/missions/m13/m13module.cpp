// The M13 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m13/m13module.h"

namespace M13 {

KVN_LIBRARY_RECORDS(M13, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M13);
#define KVN_M13_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
#define KVN_M13_LEAST_(i) &g_aLeastForms[i].m_Class
KVN_MISSION_FRAME(M13, kLibModM13, g_Library, kClasses,
                  &g_Library.m_Baseboid.m_Class,
                  &g_Library.m_Bird.m_Class,
                  KVN_M13_USE_(kUseLookaround),
                  KVN_M13_USE_(kUseObject),
                  KVN_M13_USE_(kUsePlayanimPickup),
                  KVN_M13_USE_(kUsePlayubanim),
                  KVN_M13_USE_(kUseWait),
                  KVN_M13_USE_(kUseWaypointnotify),
                  &g_Wheelchair.m_Class,
                  &g_Wheelchairguy.m_Class,
                  &g_Levelcontrol.m_Class,
                  &g_Journalist.m_Class,
                  &g_Priest.m_Class,
                  KVN_M13_LEAST_(kM13Sniper),
                  &g_Limodriver.m_Class,
                  KVN_M13_LEAST_(kM13Guard),
                  KVN_M13_LEAST_(kM13Secretservice),
                  KVN_M13_LEAST_(kM13Albino),
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M13_USE_
#undef KVN_M13_LEAST_

}  // namespace

KVN_MISSION_ENTRY(&LevelcontrolUse, &WheelchairUse, &WheelchairguyUse, &JournalistUse, &PriestUse, &LimodriverUse,
                  &LeastFormsUse)

}  // namespace M13
