// The M00 module's section: its library records (named by its least forms' records) and its frame
// with its class list (in the level's own order), and its entry, which uses its own classes.
#include "scripts/missions/m00/m00module.h"

namespace M00 {

// Builds the level module from three sources: the library's records in g_Library, the shared array
// of least forms, and the full records of classes such as g_Swingking. The frame takes the
// addresses of their class records. The entry takes the Use functions that connect these records
// to the library. A class therefore needs a place in the frame and a Use function that covers it.
KVN_LIBRARY_RECORDS(M00, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M00);
// Turns an EM00LeastForm value into the address of its class record: kM00Basebird is 0, so it
// gives &g_aLeastForms[0].m_Class.
#define KVN_M00_LEAST_(i) &g_aLeastForms[i].m_Class
// Both level controls are listed, the level's g_Levelcontrol and the library's own, because they
// are separate records. A class with its own record, such as g_Friskguard, stands between the
// least forms and has no EM00LeastForm value.
KVN_MISSION_FRAME(M00, kLibModM00, g_Library, kClasses,
                  &g_Library.m_Baseboid.m_Class,
                  &g_Library.m_Bird.m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseObject].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUsePiss].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseSitdown].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseSmoking].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseWait].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUsePlayanim].m_Class,
                  &g_Library.m_Useable.m_aClasses[kUseWaypointnotify].m_Class,
                  &g_Levelcontrol.m_Class,
                  KVN_M00_LEAST_(kM00Basebird),
                  KVN_M00_LEAST_(kM00Peckingbird),
                  KVN_M00_LEAST_(kM00Entrancebird),
                  KVN_M00_LEAST_(kM00Entrancebirdsgroundbox),
                  KVN_M00_LEAST_(kM00Gangstabase),
                  KVN_M00_LEAST_(kM00Talkinggangstac),
                  KVN_M00_LEAST_(kM00Talkinggangstab),
                  &g_Friskguard.m_Class,
                  KVN_M00_LEAST_(kM00Torturegangster),
                  KVN_M00_LEAST_(kM00Lawyer),
                  KVN_M00_LEAST_(kM00Testergangster01),
                  KVN_M00_LEAST_(kM00Sittinggangster),
                  KVN_M00_LEAST_(kM00Playinggangster),
                  KVN_M00_LEAST_(kM00Tensiongangster),
                  KVN_M00_LEAST_(kM00Pissinggangster),
                  &g_Gateguard.m_Class,
                  KVN_M00_LEAST_(kM00Sniper),
                  KVN_M00_LEAST_(kM00Chemist),
                  KVN_M00_LEAST_(kM00Druggirl),
                  KVN_M00_LEAST_(kM00Druglabgangster),
                  &g_Swingking.m_Class,
                  &g_Secretary.m_Class,
                  &g_Flirtingguard.m_Class,
                  &g_Outsidepatrol.m_Class,
                  &g_Guardinelevator.m_Class,
                  KVN_M00_LEAST_(kM00Scoop),
                  KVN_M00_LEAST_(kM00Scoopsvictim),
                  KVN_M00_LEAST_(kM00Scoopsguards),
                  KVN_M00_LEAST_(kM00Scoopsbiatch),
                  &g_Library.m_Levelcontrol.m_Class,
                  &g_Library.m_Perceptionconverter.m_Class,
                  &g_Library.m_Basefunc.m_Class,
                  &g_Library.m_Car.m_Class,
                  &g_Library.m_Human.m_Class,
                  &g_Library.m_Civilian.m_Class,
                  &g_Library.m_Armed.m_Class,
                  &g_Library.m_Guard.m_Class);
#undef KVN_M00_LEAST_

}  // namespace

// LeastFormsUse stands for the whole array of least forms, while the other eight functions each
// serve one class. A class that moves out of the least forms needs its own function here as well
// as its own record in the frame.
KVN_MISSION_ENTRY(&LevelcontrolUse, &LeastFormsUse, &SwingkingUse, &SecretaryUse, &FlirtingguardUse,
                  &GuardinelevatorUse, &FriskguardUse, &GateguardUse, &OutsidepatrolUse)

}  // namespace M00
