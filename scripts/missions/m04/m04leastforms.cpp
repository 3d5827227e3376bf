// The M04 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, and a root that suspends. No class of
// the level has saved statics. They keep the module's class list whole in its order.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptsection.h"

namespace M04 {

extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t R = MissionProp(kMpRef);

KVN_SCRIPT_DATA(M04) char s_aszM04LeastNames[kM04LeastForms][36] = {
    "M04_M04_Talkandwalkguard",     "M04_M04_Talkandwalknurse",   "M04_M04_Agentsmith",
    "M04_M04_Therapist",            "M04_M04_Talkingnurse",       "M04_M04_Rehabtargetbase",
    "M04_M04_Bodyguardbase",        "M04_Use_Waitforformation",   "M04_M04_Rehabtarget_Fat",
    "M04_M04_Rehabtarget_Small",    "M04_M04_Rehabtarget_Tall",   "M04_M04_Receptionguard",
    "M04_M04_Receptionnurse",       "M04_M04_Metaldoorguard",     "M04_M04_Wardenremovingagent",
    "M04_M04_Outsidedrinkingpatient", "M04_M04_Outsidebalconyguy", "M04_M04_Medicalwingpatient",
    "M04_M04_Wardenbase",           "M04_M04_Basementcoffewarden"};

#define KVN_M04_GUARD_ &g_Library.m_Guard.m_Class
#define KVN_M04_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M04_FORM_(i) &g_aLeastForms[i].m_Class
#define KVN_M04_LEAST_(i, base, ...) \
    KVN_MISSION_LEAST_INIT(s_aszM04LeastNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

KVN_SCRIPT_DATA(M04) SMissionLeastForm g_aLeastForms[kM04LeastForms] = {
    KVN_M04_LEAST_(kM04Talkandwalkguard, KVN_M04_GUARD_, R),
    KVN_M04_LEAST_(kM04Talkandwalknurse, KVN_M04_CIVILIAN_, R),
    // bed, spare, talk notice, run waypoint, the bed's and the morgue's sound geoms, the two sounds
    KVN_M04_LEAST_(kM04Agentsmith, KVN_M04_CIVILIAN_, R, R, R, R, R, R, R, R),
    KVN_M04_LEAST_(kM04Therapist, KVN_M04_CIVILIAN_, R, R, R, R),
    KVN_M04_LEAST_(kM04Talkingnurse, KVN_M04_CIVILIAN_, R),
    KVN_M04_LEAST_(kM04Rehabtargetbase, KVN_M04_CIVILIAN_, R, R, R, R),
    KVN_M04_LEAST_(kM04Bodyguardbase, KVN_M04_GUARD_, R, R, R, R),
    KVN_M04_LEAST_(kM04Waitforformation, &g_Library.m_Useable.m_aClasses[kUseObject].m_Class),
    KVN_M04_LEAST_(kM04RehabtargetFat, KVN_M04_FORM_(kM04Rehabtargetbase), R, R, R, R, R, R),
    KVN_M04_LEAST_(kM04RehabtargetSmall, KVN_M04_FORM_(kM04Rehabtargetbase), R, R, R, R),
    KVN_M04_LEAST_(kM04RehabtargetTall, KVN_M04_FORM_(kM04Rehabtargetbase), R, R, R, R, R),
    KVN_M04_LEAST_(kM04Receptionguard, KVN_M04_GUARD_, R, R),
    KVN_M04_LEAST_(kM04Receptionnurse, KVN_M04_CIVILIAN_, R, R, R, R, R),
    KVN_M04_LEAST_(kM04Metaldoorguard, &g_Library.m_Cameraguard.m_Class, R, R, R),
    KVN_M04_LEAST_(kM04Wardenremovingagent, KVN_M04_FORM_(kM04Wardenbase), R, R, R, R, R, R),
    KVN_M04_LEAST_(kM04Outsidedrinkingpatient, KVN_M04_CIVILIAN_, R, R, R, R),
    KVN_M04_LEAST_(kM04Outsidebalconyguy, KVN_M04_CIVILIAN_, R, R, R),
    KVN_M04_LEAST_(kM04Medicalwingpatient, KVN_M04_CIVILIAN_, R, R, R, R, R),
    KVN_M04_LEAST_(kM04Wardenbase, KVN_M04_GUARD_),
    KVN_M04_LEAST_(kM04Basementcoffewarden, KVN_M04_FORM_(kM04Wardenbase)),
};

#undef KVN_M04_LEAST_
#undef KVN_M04_FORM_
#undef KVN_M04_CIVILIAN_
#undef KVN_M04_GUARD_

void LeastFormsUse(SLibraryRecords&)
{
    // Bases before the classes derived from them: the warden base stands after its two wardens in
    // the class list, so it is filled first.
    MissionLeastUse(&g_aLeastForms[kM04Wardenbase]);
    for (int i = 0; i < kM04LeastForms; ++i)
        if (i != kM04Wardenbase)
            MissionLeastUse(&g_aLeastForms[i]);
}

}  // namespace M04
