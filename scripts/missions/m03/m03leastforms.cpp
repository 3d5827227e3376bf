// The M03 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptsection.h"

namespace M03 {

extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);

struct SLeastStatics {
    SBodyguardclosetosecretaryStatics m_Bodyguard;
    SOperastaffStatics m_Staff;
    SOperatouristStatics m_Tourist;
    SScreamingciviliangirlStatics m_Girl;
    SPcStaticRow m_aBodyguardRows[3];
    SPcStaticRow m_aStaffRows[3];
    SPcStaticRow m_aTouristRows[4];
    SPcStaticRow m_aGirlRows[4];
};
extern SLeastStatics s_Statics;
KVN_SCRIPT_DATA(M03) SLeastStatics s_Statics = {
    {},
    {},
    {},
    {},
    {{1u << 8, 0, &s_Statics.m_Bodyguard.savedSecretaryDead},
     {1u << 8, 0, &s_Statics.m_Bodyguard.savedTrespassWarningCount},
     {5, 0, nullptr}},
    {{1u << 8, 0, &s_Statics.m_Staff.savedStatic0}, {1u << 8, 0, &s_Statics.m_Staff.savedChatterActive}, {5, 0, nullptr}},
    {{4u << 8, 0, &s_Statics.m_Tourist.savedStatic0},
     {1u << 8, 0, &s_Statics.m_Tourist.savedStatic1},
     {4u << 8, 0, &s_Statics.m_Tourist.savedFarthestPointFromTesker},
     {5, 0, nullptr}},
    {{12u << 8, 0, &s_Statics.m_Girl.savedGirls},
     {1u << 8, 0, &s_Statics.m_Girl.savedStatic1},
     {1u << 8, 0, &s_Statics.m_Girl.savedRunGirlsPending},
     {5, 0, nullptr}}};

void BodyguardclosetosecretaryInitialize()
{
    s_Statics.m_Bodyguard.savedSecretaryDead = 0;
    s_Statics.m_Bodyguard.savedTrespassWarningCount = 0;
}
void OperastaffInitialize()
{
    s_Statics.m_Staff.savedStatic0 = 0;
    s_Statics.m_Staff.savedChatterActive = 0;
}
void OperatouristInitialize()
{
    s_Statics.m_Tourist.savedStatic0 = 0.0f;
    s_Statics.m_Tourist.savedStatic1 = 0;
    s_Statics.m_Tourist.savedFarthestPointFromTesker = 0;
}
// savedGirls is left as stored.
void ScreamingciviliangirlInitialize()
{
    s_Statics.m_Girl.savedStatic1 = 0;
    s_Statics.m_Girl.savedRunGirlsPending = 1;
}

KVN_SCRIPT_DATA(M03) char s_aszNames[kM03LeastForms][40] = {
    "M03_M03_Actormauser",          "M03_M03_Baseworker",           "M03_M03_Bodyguardclosetosecretary",
    "M03_M03_Bodyguardsleeping",    "M03_M03_Carpenter",            "M03_M03_Carpenter2",
    "M03_M03_Carpentershootingrats", "M03_M03_Choreographer",       "M03_M03_Choreographerassistant",
    "M03_M03_Easterfightrats",      "M03_M03_Easterpokerrats",      "M03_M03_Easterwaitressrats",
    "M03_M03_Easterrat",            "M03_M03_Cratemover",           "M03_M03_Guardlighttech",
    "M03_M03_Guardstagedoor",       "M03_M03_Lobbyphototourists",   "M03_M03_Operaactorstage",
    "M03_M03_Operasinger",          "M03_M03_Operastaff",           "M03_M03_Operatourguide",
    "M03_M03_Operatourist",         "M03_M03_Operaworkerchanderler", "M03_M03_Operaworkerlighttech",
    "M03_M03_Painter",              "M03_M03_Screamingciviliangirl", "M03_M03_Secretary",
    "M03_M03_Wardrobeguard"};

#define KVN_M03_GUARD_ &g_Library.m_Guard.m_Class
#define KVN_M03_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M03_RAT_ &g_Library.m_Rat.m_Class
#define KVN_M03_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// A sound or speech resource a class reads is one word, as its other values.
KVN_SCRIPT_DATA(M03) SMissionLeastForm g_aLeastForms[kM03LeastForms] = {
    KVN_M03_LEAST_(kM03Actormauser, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Baseworker, KVN_M03_CIVILIAN_),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM03Bodyguardclosetosecretary], KVN_M03_GUARD_, &BodyguardclosetosecretaryInitialize,
                           s_Statics.m_aBodyguardRows, R, I, R, F),
    KVN_M03_LEAST_(kM03Bodyguardsleeping, KVN_M03_GUARD_, F, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Carpenter, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Carpenter2, KVN_M03_CIVILIAN_, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Carpentershootingrats, KVN_M03_CIVILIAN_, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Choreographer, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Choreographerassistant, KVN_M03_CIVILIAN_, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Easterfightrats, KVN_M03_RAT_, R),
    KVN_M03_LEAST_(kM03Easterpokerrats, KVN_M03_RAT_, F),
    KVN_M03_LEAST_(kM03Easterwaitressrats, KVN_M03_RAT_),
    KVN_M03_LEAST_(kM03Easterrat, KVN_M03_RAT_, R),
    KVN_M03_LEAST_(kM03Cratemover, KVN_M03_CIVILIAN_, R, R, R, I),
    KVN_M03_LEAST_(kM03Guardlighttech, KVN_M03_GUARD_, R, R),
    KVN_M03_LEAST_(kM03Guardstagedoor, KVN_M03_GUARD_, F, R, R),
    KVN_M03_LEAST_(kM03Lobbyphototourists, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Operaactorstage, KVN_M03_CIVILIAN_, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Operasinger, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM03Operastaff], KVN_M03_CIVILIAN_, &OperastaffInitialize,
                           s_Statics.m_aStaffRows),
    KVN_M03_LEAST_(kM03Operatourguide, KVN_M03_GUARD_, R, R, R, R, R, R, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM03Operatourist], KVN_M03_CIVILIAN_, &OperatouristInitialize,
                           s_Statics.m_aTouristRows, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Operaworkerchanderler, KVN_M03_CIVILIAN_, R, R),
    KVN_M03_LEAST_(kM03Operaworkerlighttech, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Painter, KVN_M03_CIVILIAN_, R, R, R, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM03Screamingciviliangirl], KVN_M03_CIVILIAN_, &ScreamingciviliangirlInitialize,
                           s_Statics.m_aGirlRows, R, R),
    KVN_M03_LEAST_(kM03Secretary, KVN_M03_CIVILIAN_, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M03_LEAST_(kM03Wardrobeguard, KVN_M03_GUARD_, R, R, R, R, R, R, R, R),
};

#undef KVN_M03_LEAST_
#undef KVN_M03_RAT_
#undef KVN_M03_CIVILIAN_
#undef KVN_M03_GUARD_

void LeastFormsUse(SLibraryRecords&)
{
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

SBodyguardclosetosecretaryStatics& BodyguardclosetosecretaryStatics()
{
    return s_Statics.m_Bodyguard;
}
SOperastaffStatics& OperastaffStatics()
{
    return s_Statics.m_Staff;
}
SOperatouristStatics& OperatouristStatics()
{
    return s_Statics.m_Tourist;
}
SScreamingciviliangirlStatics& ScreamingciviliangirlStatics()
{
    return s_Statics.m_Girl;
}

}  // namespace M03
