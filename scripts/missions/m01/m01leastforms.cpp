// The M01 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order. The
// escort guard's part holds room for the members KeepNearTarget reads.
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptsection.h"

namespace M01 {

// The base macros below take addresses inside this object, so its definition has to keep external
// linkage in namespace M01.
extern SLibraryRecords g_Library;

namespace {

// These four codes use MissionProp without a count, so the tables below spell out each property.
// The escort guard's R, R, R, R stands for four refs, where the level control packs its five into
// one MissionProp(kMpRef, 5).
constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t F = MissionProp(kMpFlag);
constexpr uint16_t I = MissionProp(kMpInt);
constexpr uint16_t X = MissionProp(kMpFloat);

// The handles and the rows that point at them share one object. Each row table has one row per
// handle plus a closing row with a null address: 3 + 1 = 4 and 5 + 1 = 6. A new handle needs its
// own row and a larger array.
struct SLeastStatics {
    STastewineStatics m_Tastewine;
    SGetautographStatics m_Getautograph;
    SPcStaticRow m_aTastewineRows[4];
    SPcStaticRow m_aGetautographRows[6];
};
extern SLeastStatics s_Statics;
// The rows hold addresses of members of this very object, so a copy of it would still point at the
// handles here.
KVN_SCRIPT_DATA(M01) SLeastStatics s_Statics = {
    {},
    {},
    {{2u << 8, 0, &s_Statics.m_Tastewine.savedAnim_Special_TasteWine},
     {2u << 8, 0, &s_Statics.m_Tastewine.savedAnim_Special_TasteWine_PickUp},
     {2u << 8, 0, &s_Statics.m_Tastewine.savedAnim_Special_TasteWine_PutDown},
     {5, 0, nullptr}},
    {{2u << 8, 0, &s_Statics.m_Getautograph.savedAnim_Special_WriteAutograph},
     {2u << 8, 0, &s_Statics.m_Getautograph.savedAnim_Special_Ask_Autograph},
     {2u << 8, 0, &s_Statics.m_Getautograph.savedAnim_Special_Pull_Paper},
     {2u << 8, 0, &s_Statics.m_Getautograph.savedAnim_Special_Put_Paper},
     {2u << 8, 0, &s_Statics.m_Getautograph.savedAnim_Movement_Ambient_Stand_Relaxed},
     {5, 0, nullptr}}};

// Clears only the three handles. The row table must keep its addresses, which is why the whole of
// s_Statics is not assigned.
void TastewineInitialize()
{
    s_Statics.m_Tastewine = {};
}
void GetautographInitialize()
{
    s_Statics.m_Getautograph = {};
}

// Indexed by EM01LeastForm, so the order must match the enum. A name left out in the middle shifts
// the later ones and still compiles, with an empty last row. The longest name has 31 characters,
// 32 with its terminator, and fits the 36.
KVN_SCRIPT_DATA(M01) char s_aszNames[kM01LeastForms][36] = {
                      
        "M01_M01_Escortguard",            "M01_M01_Sittingguard",
    "M01_M01_Yardpatrolguard",   "M01_M01_Boxmover",               "M01_M01_Cameracrew",
    "M01_M01_Cameracrewboss",    "M01_M01_Cellarworker",           "M01_M01_Cellartourguide",
    "M01_M01_Cellartourist",     "M01_M01_Cellartourcontroller",   "M01_M01_Cellaraffaircouple",
    "M01_M01_Touristgotoparty",  "M01_M01_Touristdrunk",           "M01_M01_Useable_Touristoneliner",
    "M01_M01_Useable_Getautograph", "M01_M01_Useable_Tastewine",   "M01_M01_Guardhousetvguard",
    "M01_M01_Phototourists",     "M01_M01_Receptiontourist",       "M01_M01_Useable_Moviestar",
    "M01_M01_Guardnotwatchingcoke"};

#define KVN_M01_GUARD_ &g_Library.m_Guard.m_Class
#define KVN_M01_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M01_ARMED_ &g_Library.m_Armed.m_Class
#define KVN_M01_OBJECT_ &g_Library.m_Useable.m_aClasses[kUseObject].m_Class
// For classes without saved statics: the two nulls stand where the autograph and wine classes pass
// their initializer and rows. __VA_OPT__ drops the comma when a class has no property codes, as
// with kM01Touristdrunk.
#define KVN_M01_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// Entries are placed by position but looked up by enum, here and in the module's class list.
// Swapping two lines would keep each name with its base, yet hand out the wrong record for both
// indices.
KVN_SCRIPT_DATA(M01) SMissionLeastForm g_aLeastForms[kM01LeastForms] = {
    KVN_M01_LEAST_(kM01Escortguard, KVN_M01_GUARD_, R, R, R, R),
    KVN_M01_LEAST_(kM01Sittingguard, KVN_M01_GUARD_, R, F, X),
    KVN_M01_LEAST_(kM01Yardpatrolguard, KVN_M01_GUARD_, R),
    KVN_M01_LEAST_(kM01Boxmover, KVN_M01_CIVILIAN_, R, R, R, R, R),
    KVN_M01_LEAST_(kM01Cameracrew, KVN_M01_CIVILIAN_, R, R, R, R, R, R),
    KVN_M01_LEAST_(kM01Cameracrewboss, KVN_M01_CIVILIAN_, R, R, R, R, F, R, R, R, R, R, R),
    KVN_M01_LEAST_(kM01Cellarworker, KVN_M01_CIVILIAN_, F, F),
    KVN_M01_LEAST_(kM01Cellartourguide, KVN_M01_CIVILIAN_, R, R, R, R, R, R, R, R),
    KVN_M01_LEAST_(kM01Cellartourist, KVN_M01_CIVILIAN_, F, R, R, R, R, R),
    KVN_M01_LEAST_(kM01Cellartourcontroller, nullptr),
    KVN_M01_LEAST_(kM01Cellaraffaircouple, KVN_M01_CIVILIAN_, R, R, R),
    KVN_M01_LEAST_(kM01Touristgotoparty, KVN_M01_CIVILIAN_, R, R, R),
    KVN_M01_LEAST_(kM01Touristdrunk, KVN_M01_CIVILIAN_),
    KVN_M01_LEAST_(kM01UseableTouristoneliner, KVN_M01_OBJECT_, I, I, F),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM01UseableGetautograph], KVN_M01_OBJECT_, &GetautographInitialize,
                           s_Statics.m_aGetautographRows, R, X, R, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM01UseableTastewine], KVN_M01_OBJECT_, &TastewineInitialize,
                           s_Statics.m_aTastewineRows, R, R),
    KVN_M01_LEAST_(kM01Guardhousetvguard, KVN_M01_GUARD_, R, R),
    KVN_M01_LEAST_(kM01Phototourists, KVN_M01_CIVILIAN_, R, R, R, R, R, R, R, R, R, R, R, R),
    KVN_M01_LEAST_(kM01Receptiontourist, KVN_M01_CIVILIAN_, R, F, R),
    KVN_M01_LEAST_(kM01UseableMoviestar, KVN_M01_OBJECT_, I, I, R, R, R),
    KVN_M01_LEAST_(kM01Guardnotwatchingcoke, KVN_M01_GUARD_, R, R),
};

void LeastFormsUse(SLibraryRecords&)
{
    // Bases come before the classes derived from them in this order.
    for (SMissionLeastForm& form : g_aLeastForms)
        MissionLeastUse(&form);
    // The escort guard's part has room for the members its module function reads.
    SMissionLeastForm& escort = g_aLeastForms[kM01Escortguard];
    // The guard part and four refs take 848 + 16 = 864 bytes, but KeepNearTarget also uses
    // m_nWatchDepth at 867 and m_rCurrentSpot at 868, so the instance needs all 872. The check
    // follows the loop to act on the size MissionLeastUse leaves, and it never shrinks a larger
    // one.
    if (escort.m_Class.m_lInstanceSize < sizeof(SEscortguardVars))
        escort.m_Class.m_lInstanceSize = sizeof(SEscortguardVars);
}

// Hands out the live handles, not a copy: a value stored through the reference is the one the wine
// rows point at.
STastewineStatics& TastewineStatics()
{
    return s_Statics.m_Tastewine;
}
SGetautographStatics& GetautographStatics()
{
    return s_Statics.m_Getautograph;
}

}  // namespace M01
