// The M05 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m05/m05module.h"

namespace M05 {

// Joins the level's classes into one module: the library copy held in g_Library, the level's own
// records and the entry that completes them. The frame takes a list of class record addresses, so
// a library class, a least form and a fully built class all appear in the same way, as the m_Class
// of their record. The entry then names the Use functions, which take the library records and fill
// in the level classes that build on them.
KVN_LIBRARY_RECORDS(M05, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M05);
// Takes an EM05LeastForm value; that enum follows the order in which the least forms appear in the
// list below.
#define KVN_M05_LEAST_(i) &g_aLeastForms[i].m_Class
#define KVN_M05_USE_(k) &g_Library.m_Useable.m_aClasses[k].m_Class
// Level and library classes with like names are separate entries, such as g_Guard and
// g_Library.m_Guard. The list has 42 entries, the figure the header passes to KVN_MISSION_MODULE.
KVN_MISSION_FRAME(M05, kLibModM05, g_Library, kClasses,
                  &g_Library.m_Dog.m_Class,
                  KVN_M05_USE_(kUseLiedown),
                  KVN_M05_USE_(kUseLookaround),
                  KVN_M05_USE_(kUseObject),
                  KVN_M05_USE_(kUsePlayanim),
                  KVN_M05_USE_(kUseSitdown),
                  KVN_M05_USE_(kUseSmoking),
                  KVN_M05_USE_(kUseTalk),
                  KVN_M05_USE_(kUseWait),
                  KVN_M05_USE_(kUseWaypointnotify),
                  &g_Library.m_Tv.m_Class,
                  &g_Library.m_Radio.m_Class,
                  &g_Library.m_Cameraguard.m_Class,
                  KVN_M05_LEAST_(kM05Witness),
                  KVN_M05_LEAST_(kM05Witnesswife),
                  KVN_M05_LEAST_(kM05Witnessguard),
                  &g_Levelcontrol.m_Class,
                  &g_Phone.m_Class,
                  &g_Backup.m_Class,
                  KVN_M05_LEAST_(kM05Jogger),
                  KVN_M05_LEAST_(kM05Gardener),
                  KVN_M05_LEAST_(kM05Garbageman),
                  &g_Clown.m_Class,
                  &g_Sniffingfbi.m_Class,
                  KVN_M05_LEAST_(kM05Caterer),
                  &g_Dog.m_Class,
                  KVN_M05_LEAST_(kM05Cameraguard),
                  &g_Backupguard.m_Class,
                  &g_Dogguard.m_Class,
                  KVN_M05_LEAST_(kM05Collectinggarbageman),
                  KVN_M05_LEAST_(kM05Poolcleaner),
                  KVN_M05_LEAST_(kM05Donutguard),
                  &g_Guard.m_Class,
                  &g_Bbq.m_Class,
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M05_USE_
#undef KVN_M05_LEAST_

}  // namespace

// GuardUse stands before SniffingfbiUse and DogguardUse, whose classes are filled from the M05
// guard's. The phone and barbecue controllers need no function here, as their records are complete
// once initialised.
KVN_MISSION_ENTRY(&LevelcontrolUse, &GuardUse, &SniffingfbiUse, &DogguardUse, &M05DogUse, &ClownUse, &LeastFormsUse, &BackupguardUse)

}  // namespace M05
