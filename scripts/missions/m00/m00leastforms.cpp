// The M00 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptsection.h"

namespace M00 {

extern SLibraryRecords g_Library;

namespace {

constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);

// Keeps the values and the rows that point at them in one object. Each list of rows ends with one
// whose pointer is null, so a class with one saved static needs two rows and one with two needs
// three.
struct SLeastStatics {
    SGangstabaseStatics m_Gangstabase;
    STestergangsterStatics m_Tester;
    SPlayinggangsterStatics m_Playing;
    SPcStaticRow m_aGangstabaseRows[2];
    SPcStaticRow m_aTesterRows[3];
    SPcStaticRow m_aPlayingRows[3];
};
extern SLeastStatics s_Statics;
// The rows hold addresses inside this same object, so the values must stay where they are. Their
// first values are set by the initialize functions below, not here.
KVN_SCRIPT_DATA(M00) SLeastStatics s_Statics = {
    {},
    {},
    {},
    {{1u << 8, 0, &s_Statics.m_Gangstabase.savedUrinationSpeechPlayed}, {5, 0, nullptr}},
    {{1u << 8, 0, &s_Statics.m_Tester.savedStatic1}, {4u << 8, 0, &s_Statics.m_Tester.savedDrugTestingLineIndex},
     {5, 0, nullptr}},
    {{1u << 8, 0, &s_Statics.m_Playing.savedTeskerNotYetSeen},
     {4u << 8, 0, &s_Statics.m_Playing.savedImpatienceLineIndex},
     {5, 0, nullptr}}};

void GangstabaseInitialize()
{
    s_Statics.m_Gangstabase.savedUrinationSpeechPlayed = 0;
}
// Writes both values, the zero included, so that a further call gives the same start whatever was
// left from before. The line index starts at 1 here, while the playing gangster's starts at 0.
void TestergangsterInitialize()
{
    s_Statics.m_Tester.savedStatic1 = 0;
    s_Statics.m_Tester.savedDrugTestingLineIndex = 1;
}
void PlayinggangsterInitialize()
{
    s_Statics.m_Playing.savedTeskerNotYetSeen = 1;
    s_Statics.m_Playing.savedImpatienceLineIndex = 0;
}

// Indexed by the kM00 constants, so the order must be theirs: a name moved here would go to
// another class's record. The longest, M00_Entrancebirdsgroundbox, has 26 characters and fits the
// 32 with its end mark.
KVN_SCRIPT_DATA(M00) char s_aszNames[kM00LeastForms][32] = {
    "M00_M00_Basebird",        "M00_Peckingbird",         "M00_Entrancebird",          "M00_Entrancebirdsgroundbox",
    "M00_M00_Gangstabase",     "M00_M00_Talkinggangstac", "M00_M00_Talkinggangstab",   "M00_Torturegangster",
    "M00_Lawyer",              "M00_M00_Testergangster_01", "M00_M00_Sittinggangster", "M00_M00_Playinggangster",
    "M00_M00_Tensiongangster", "M00_M00_Pissinggangster", "M00_M00_Sniper",            "M00_Chemist",
    "M00_Druggirl",            "M00_M00_Druglabgangster", "M00_Scoop",                 "M00_M00_Scoopsvictim",
    "M00_M00_Scoopsguards",    "M00_M00_Scoopsbiatch"};

#define KVN_M00_GUARD_ &g_Library.m_Guard.m_Class
#define KVN_M00_CIVILIAN_ &g_Library.m_Civilian.m_Class
// The index picks only the name; the place in the table is given by the order of the entries.
// __VA_OPT__ adds the comma only if property codes follow, so that a class without any, such as
// the sniper, still compiles.
#define KVN_M00_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// Entries stand in the order of the kM00 constants, because derived classes find their base by
// index: the playing and pissing gangsters point at the entry of kM00Gangstabase. An entry put in
// the wrong place would silently change names, bases or both. The codes after the base are the
// class's own, one for each imported value and in that order; the lawyer has three references and
// then an integer. The ground box has no base at all.
KVN_SCRIPT_DATA(M00) SMissionLeastForm g_aLeastForms[kM00LeastForms] = {
    KVN_M00_LEAST_(kM00Basebird, &g_Library.m_Bird.m_Class),
    KVN_M00_LEAST_(kM00Peckingbird, &g_aLeastForms[kM00Basebird].m_Class, R),
    KVN_M00_LEAST_(kM00Entrancebird, &g_aLeastForms[kM00Basebird].m_Class, F),
    KVN_M00_LEAST_(kM00Entrancebirdsgroundbox, nullptr, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM00Gangstabase], KVN_M00_GUARD_, &GangstabaseInitialize,
                           s_Statics.m_aGangstabaseRows),
    KVN_M00_LEAST_(kM00Talkinggangstac, KVN_M00_GUARD_, R, R, R, R),
    KVN_M00_LEAST_(kM00Talkinggangstab, KVN_M00_GUARD_, R, R, R, R),
    KVN_M00_LEAST_(kM00Torturegangster, KVN_M00_GUARD_, R, R, R, R, R),
    KVN_M00_LEAST_(kM00Lawyer, &g_Library.m_Human.m_Class, R, R, R, I),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM00Testergangster01], KVN_M00_GUARD_, &TestergangsterInitialize,
                           s_Statics.m_aTesterRows, R, R),
    KVN_M00_LEAST_(kM00Sittinggangster, KVN_M00_GUARD_),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM00Playinggangster], &g_aLeastForms[kM00Gangstabase].m_Class,
                           &PlayinggangsterInitialize, s_Statics.m_aPlayingRows, R, R, R, F, R, R),
    KVN_M00_LEAST_(kM00Tensiongangster, KVN_M00_GUARD_, R),
    KVN_M00_LEAST_(kM00Pissinggangster, &g_aLeastForms[kM00Gangstabase].m_Class, R, R),
    KVN_M00_LEAST_(kM00Sniper, KVN_M00_GUARD_),
    KVN_M00_LEAST_(kM00Chemist, KVN_M00_CIVILIAN_, R, R, R, R, R, R, R),
    KVN_M00_LEAST_(kM00Druggirl, KVN_M00_CIVILIAN_, R, R, R, R, R, I),
    KVN_M00_LEAST_(kM00Druglabgangster, KVN_M00_GUARD_, R, R, R, R, F, R),
    KVN_M00_LEAST_(kM00Scoop, KVN_M00_GUARD_, R, R, R, R, R, R, R),
    KVN_M00_LEAST_(kM00Scoopsvictim, KVN_M00_GUARD_, R, R, R, R),
    KVN_M00_LEAST_(kM00Scoopsguards, KVN_M00_GUARD_, R, R, R, R, R, R),
    KVN_M00_LEAST_(kM00Scoopsbiatch, KVN_M00_CIVILIAN_, R, R, R, R),
};

// The library argument is not needed, since the table already points into g_Library.
void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order.
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
}

// Hands out a reference to the module's single copy, the same one the saved rows point at, so a
// change made through it is a change to the saved value. The two functions below work alike.
SGangstabaseStatics& GangstabaseStatics()
{
    return s_Statics.m_Gangstabase;
}
STestergangsterStatics& TestergangsterStatics()
{
    return s_Statics.m_Tester;
}
SPlayinggangsterStatics& PlayinggangsterStatics()
{
    return s_Statics.m_Playing;
}

}  // namespace M00
