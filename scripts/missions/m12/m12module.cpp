// The M12 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m12/m12module.h"

namespace M12 {

// Ties the M12 level's classes together for the script system: the module's library records, a
// frame with the class list, and the entry. The class list holds only addresses. The records
// behind them are g_Library for the library classes, g_aLeastForms for the level classes in least
// form, and a named global such as g_Sweep for each of the others. g_Library is also used outside
// this source: SetRequestedTarget walks a script's base classes and compares them with the address
// of its poodle record.
KVN_LIBRARY_RECORDS(M12, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M12);
// Takes an EM12LeastForm value, so an entry is tied to its record by name and stays right if the
// enum is reordered.
#define KVN_M12_LEAST_(i) &g_aLeastForms[i].m_Class
#define KVN_M12_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
// The order here is independent of the enum's, which puts bases before derived classes:
// kM12Touristwatchart has index 4 yet is listed well before kM12Guardbase, index 0. The list can't
// be replaced by a loop over g_aLeastForms. g_Levelcontrol and g_Library.m_Levelcontrol are
// separate records, and both are listed.
KVN_MISSION_FRAME(M12, kLibModM12, g_Library, kClasses,
                  &g_Library.m_Poodle.m_Class,
                  KVN_M12_USE_(kUseConsumeobject),
                  KVN_M12_USE_(kUseLiedown),
                  KVN_M12_USE_(kUseLookaround),
                  KVN_M12_USE_(kUseObject),
                  KVN_M12_USE_(kUsePiss),
                  KVN_M12_USE_(kUsePlayanim),
                  KVN_M12_USE_(kUseSitdown),
                  KVN_M12_USE_(kUseSmoking),
                  KVN_M12_USE_(kUseTalk),
                  KVN_M12_USE_(kUseWait),
                  KVN_M12_USE_(kUseWaypointnotify),
                  &g_Library.m_Radio.m_Class,
                  KVN_M12_LEAST_(kM12Touristwatchart),
                  KVN_M12_LEAST_(kM12Hammerwithnailgun),
                  KVN_M12_LEAST_(kM12Marinedrillpoint),
                  KVN_M12_LEAST_(kM12Inspect),
                  KVN_M12_LEAST_(kM12Multitalk),
                  &g_Albino.m_Class,
                  KVN_M12_LEAST_(kM12Carpenteralt),
                  &g_Entrance.m_Class,
                  KVN_M12_LEAST_(kM12Firstlady),
                  KVN_M12_LEAST_(kM12Guardbase),
                  KVN_M12_LEAST_(kM12Justice),
                  &g_Levelcontrol.m_Class,
                  &g_Mainhall.m_Class,
                  KVN_M12_LEAST_(kM12Marinebase),
                  KVN_M12_LEAST_(kM12Marinebasementcomputer),
                  KVN_M12_LEAST_(kM12Marinecameraguard),
                  KVN_M12_LEAST_(kM12Marineeastwingdoor),
                  KVN_M12_LEAST_(kM12Marineentrance),
                  KVN_M12_LEAST_(kM12Marineroofguard),
                  KVN_M12_LEAST_(kM12Marinexray),
                  &g_Alarm.m_Class,
                  KVN_M12_LEAST_(kM12Mrx),
                  KVN_M12_LEAST_(kM12Museumstaff),
                  KVN_M12_LEAST_(kM12Museumstaffinshower),
                  KVN_M12_LEAST_(kM12Officebase),
                  KVN_M12_LEAST_(kM12Securitycheckpoint),
                  KVN_M12_LEAST_(kM12Securitycheckpointguard),
                  KVN_M12_LEAST_(kM12Securityxray),
                  KVN_M12_LEAST_(kM12Sleepingsecretserviceguy),
                  &g_Sprinkler.m_Class,
                  KVN_M12_LEAST_(kM12Ssaffairguy),
                  &g_BasementCamera.m_Class,
                  &g_Sweep.m_Class,
                  &g_Thunder.m_Class,
                  KVN_M12_LEAST_(kM12Tourguide),
                  KVN_M12_LEAST_(kM12Tourist),
                  KVN_M12_LEAST_(kM12Touristpushable),
                  KVN_M12_LEAST_(kM12Touristwithsuitcase),
                  &g_Wwbomb.m_Class,
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M12_USE_
#undef KVN_M12_LEAST_

}  // namespace

// These three functions each take the library records by reference. The sprinkler and sweep
// controllers have none, as their records are filled entirely by static initializers.
KVN_MISSION_ENTRY(&LevelcontrolUse, &LeastFormsUse, &AlbinoUse)

}  // namespace M12
