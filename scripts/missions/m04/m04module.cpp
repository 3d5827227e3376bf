// The M04 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m04/m04module.h"

namespace M04 {

// Defines g_Library, this module's own set of library class records. The class list below takes
// addresses inside it, and the Use functions named in the entry receive a SLibraryRecords so that
// the level's classes can be tied to their library bases.
KVN_LIBRARY_RECORDS(M04, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M04);
// The index is an EM04LeastForm value, so kM04Therapist, the fourth enumerator, picks
// g_aLeastForms[3]. Reordering the enum without the array would put another class's record in the
// slot.
#define KVN_M04_LEAST_(i) &g_aLeastForms[i].m_Class
#define KVN_M04_USE_(c) &g_Library.m_Useable.m_aClasses[c].m_Class
// A class's place in this list is not its enum value: g_Levelcontrol stands between least forms 1
// and 2. The level's civilian and level control are listed as well as the library's, since they
// are separate records. Only addresses are taken here, so a class may come before its base.
KVN_MISSION_FRAME(M04, kLibModM04, g_Library, kClasses,
                  &g_Library.m_Cameraguard.m_Class,
                  &g_Library.m_Rat.m_Class,
                  KVN_M04_USE_(kUseAmbientub),
                  KVN_M04_USE_(kUseLiedown),
                  KVN_M04_USE_(kUseLookaround),
                  KVN_M04_USE_(kUseObject),
                  KVN_M04_USE_(kUsePiss),
                  KVN_M04_USE_(kUsePlayanim),
                  KVN_M04_USE_(kUsePlayubanim),
                  KVN_M04_USE_(kUseSitdown),
                  KVN_M04_USE_(kUseSmoking),
                  KVN_M04_USE_(kUseWait),
                  KVN_M04_USE_(kUseWaypointnotify),
                  &g_Library.m_Radio.m_Class,
                  &g_Civilian.m_Class,
                  KVN_M04_LEAST_(kM04Talkandwalkguard),
                  KVN_M04_LEAST_(kM04Talkandwalknurse),
                  &g_Levelcontrol.m_Class,
                  KVN_M04_LEAST_(kM04Agentsmith),
                  KVN_M04_LEAST_(kM04Therapist),
                  KVN_M04_LEAST_(kM04Talkingnurse),
                  KVN_M04_LEAST_(kM04Rehabtargetbase),
                  KVN_M04_LEAST_(kM04Bodyguardbase),
                  KVN_M04_LEAST_(kM04Waitforformation),
                  KVN_M04_LEAST_(kM04RehabtargetFat),
                  KVN_M04_LEAST_(kM04RehabtargetSmall),
                  KVN_M04_LEAST_(kM04RehabtargetTall),
                  KVN_M04_LEAST_(kM04Receptionguard),
                  KVN_M04_LEAST_(kM04Receptionnurse),
                  KVN_M04_LEAST_(kM04Metaldoorguard),
                  KVN_M04_LEAST_(kM04Wardenremovingagent),
                  KVN_M04_LEAST_(kM04Outsidedrinkingpatient),
                  KVN_M04_LEAST_(kM04Outsidebalconyguy),
                  KVN_M04_LEAST_(kM04Medicalwingpatient),
                  KVN_M04_LEAST_(kM04Wardenbase),
                  KVN_M04_LEAST_(kM04Basementcoffewarden),
                  &g_Coffeemachine.m_Class,
                  &g_Coffeepoint.m_Class,
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M04_USE_
#undef KVN_M04_LEAST_

}  // namespace

// LevelcontrolUse shows what such a function does: it points its class's m_pBase at the library's
// record. A new class with a library base therefore needs its Use function here as well as its
// entry in the list above.
KVN_MISSION_ENTRY(&LevelcontrolUse, &CoffeemachineUse, &CoffeepointUse, &CivilianUse, &LeastFormsUse)

}  // namespace M04
