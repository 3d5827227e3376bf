// Alllevels_Armedbartender, an armed civilian behind a bar: between guests it goes back to its
// place, puts away what it holds and polishes a glass or wipes the counter; a guest at the bar's
// guest spot asks for a drink through messages and the bartender pours it and tells the spot
// where the glass stands. This header holds the class's data: its instance variables, slots,
// states, the guest spot's words it reads and one module's records.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/civilian/armed.h"

#include <cstddef>
#include <cstdint>

// bartenderFlags bits.
enum : uint8_t {
    kBtServing = 1u << 0,
    kBtRequestPending = 1u << 1,
    kBtOnDuty = 1u << 2,
};

// The class's instance variables, in order after the armed civilian's.
struct SArmedbartenderVars {
    SArmedVars m_Armed;
    uint8_t m_nBartenderFlags;   // bartenderFlags
    uint8_t m_nRequestOption;    // requestOption
    uint32_t m_rGlassCloth;      // glassCloth
    uint32_t m_rRequestingGuest; // requestingGuest
    uint32_t m_rTableCloth;      // tableCloth
    uint32_t m_rCurrentGuest;    // currentGuest
    uint32_t m_lDrinkType;       // drinkType
    int16_t m_nCleanGlassAnim;   // cleanGlassAnimation
    int16_t m_nCleanTableAnim;   // cleanTableAnimation
    int16_t m_nPourAnim;         // pourAnimation
    int16_t m_nStandAnim;        // standAnimation
    uint32_t m_rBarWaypoint;     // barWaypoint
    uint32_t m_rBottle;          // bottle
    uint32_t m_rBottleMarker;    // bottleMarker
    uint32_t m_rGlass;           // glass
    uint32_t m_rGlassMarker;     // glassMarker
    uint32_t m_rGuestSpot;       // guestSpot
};
#define KVN_BT_AT_(field, at, width) \
    static_assert(offsetof(SArmedbartenderVars, field) == (at) && sizeof(SArmedbartenderVars::field) == (width))
KVN_BT_AT_(m_nBartenderFlags, 768, 1);
KVN_BT_AT_(m_nRequestOption, 769, 1);
KVN_BT_AT_(m_rGlassCloth, 772, 4);
KVN_BT_AT_(m_rRequestingGuest, 776, 4);
KVN_BT_AT_(m_rTableCloth, 780, 4);
KVN_BT_AT_(m_rCurrentGuest, 784, 4);
KVN_BT_AT_(m_lDrinkType, 788, 4);
KVN_BT_AT_(m_nCleanGlassAnim, 792, 2);
KVN_BT_AT_(m_nStandAnim, 798, 2);
KVN_BT_AT_(m_rBarWaypoint, 800, 4);
KVN_BT_AT_(m_rGuestSpot, 820, 4);
#undef KVN_BT_AT_
static_assert(sizeof(SArmedbartenderVars) == 824);

// The bar guest spot's variables as the bartender reads them (its own class keeps them so):
// useFlags, bartender, glass, glassMarker, guestScript (the guest using it, 0: none), drinkType.
struct SBtGuestSpotWords {
    uint32_t m_lUseFlags;
    uint32_t m_rBartender;
    uint32_t m_rGlass;
    uint32_t m_rGlassMarker;
    uint32_t m_hGuestScript;
    uint32_t m_lDrinkType;
};
static_assert(offsetof(SBtGuestSpotWords, m_hGuestScript) == 16 && sizeof(SBtGuestSpotWords) == 24);

// ev_takedrink's payload; ev_giveglass's (the option a byte after the guest).
struct SBtTakeDrinkMsg {
    uint32_t m_rGlass;
    uint32_t m_rGlassMarker;
    uint32_t m_lDrinkType;
};
struct SBtGiveGlassMsg {
    uint32_t m_rGuest;
    uint8_t m_nOption;
};

// Records of the slots and functions.
struct SBtOptionArgs {  // 185 ServeDrink
    uint32_t m_lOption;
};
struct SBtRequestArgs {  // 187 RequestGlass; ServeDrinkToGuest
    uint32_t m_lOption;
    uint32_t m_rGuest;
};
struct SBtReadyArgs {  // 190 CheckReadyToServeGuest
    uint32_t m_lResult;
};
struct SBtTableLocals {  // CleanTableWithCloth's own
    int32_t m_iFirstKey;
    int32_t m_iSecondKey;
};

using BtGreetGuest = KvSlot<183, KvNoLocals>;
using BtFinishServing = KvSlot<184, KvNoLocals>;
using BtServeDrink = KvSlot<185, SBtOptionArgs>;
using BtF186 = KvSlot<186, KvNoLocals>;
using BtRequestGlass = KvSlot<187, SBtRequestArgs>;
using BtCleanGlassWithCloth = KvSlot<188, KvNoLocals>;
using BtPutAwayGlassesAndCloths = KvSlot<189, KvNoLocals>;
using BtCheckReadyToServeGuest = KvSlot<190, SBtReadyArgs>;
inline constexpr uint32_t kBtFirstOwnSlot = 183;
inline constexpr uint32_t kBtSlots = 191;

// The distance within which glass and bottle count as on their markers; the polish's share.
inline constexpr float kBtOnMarker = 100.0f;
inline constexpr float kBtPolishChance = 0.15f;

// A subject placed from the bar waypoint's position P and facing D: P + forward D + side S (S the
// facing turned a quarter turn about the vertical), at the subject's own height, facing D or -D.
void BtBarPlacement(const float* barPosition, const float* barDirection, float subjectHeight, float forward,
                    float side, bool reverse, float* outPosition, float* outDirection);

#define KVN_ARMEDBARTENDER_STATES(X) X(RunBartenderRoutineState)
enum EArmedbartenderState : int {
#define KVN_ARMEDBARTENDER_STATE_ENUM_(n) kBt_##n,
    KVN_ARMEDBARTENDER_STATES(KVN_ARMEDBARTENDER_STATE_ENUM_)
#undef KVN_ARMEDBARTENDER_STATE_ENUM_
        kBtStates
};

// One module's records of the class.
struct SArmedbartenderRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kBtStates];
    _FUNCTIONCONTROLLER m_RunBartenderRoutine;
    _FUNCTIONCONTROLLER m_CleanTableWithCloth;
    _FUNCTIONCONTROLLER m_ServeDrinkToGuest;
    _FUNCTIONCONTROLLER m_SignalGuestTrigger;
    _FUNCTIONCONTROLLER m_aSlots[kBtSlots - kBtFirstOwnSlot];
    _FUNCTIONCONTROLLER* m_apFunctions[kBtSlots];
    _STATECONTROLLER* m_apPlaces[kArPlaces];
    uint16_t m_aProperties[12];  // the armed civilian's, then the bartender's nine
    SPcStaticRow m_aStaticRows[1];
    char m_szName[32];
};

void ArmedbartenderUse(SArmedbartenderRecords* records, SArmedRecords* armed);
SArmedbartenderRecords* ArmedbartenderInUse();

SArmedbartenderVars* BtVars(_ScriptState* ctx);
_STATECONTROLLER* BtState(EArmedbartenderState state);
const char* BtStateName(int state);

void Alllevels_Armedbartender_Initialize();
void Alllevels_Armedbartender_Imports(_ScriptState* root);
void Alllevels_Armedbartender_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Armedbartender_root_run(_ScriptState* ctx);
float Alllevels_Armedbartender_root_enter(_ScriptState* ctx);
void Alllevels_Armedbartender_PlaceSubjectRelativeToBarMarker(_ScriptState* ctx, bool reverse, float forward, float side,
                                                              uint32_t subject);

#define KVN_BT_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states and table are filled by ArmedbartenderUse). Its block
// holds no pointers past the human's: the human's pointer map describes it.
#define KVN_ARMEDBARTENDER_RECORDS_INIT(name, ar, hm)                                                              \
    {{name.m_szName, sizeof(SArmedbartenderVars), sizeof(UArStateVars), &name.m_Root, &ar.m_Class, name.m_apPlaces, \
      &Alllevels_Armedbartender_ProcessMessage, &Alllevels_Armedbartender_Initialize, name.m_aStaticRows,          \
      &Alllevels_Armedbartender_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                           \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 6, kBtSlots, nullptr, hm.m_aPointerMap},   \
     KVN_BT_DESC_(Alllevels_Armedbartender_root_run, KvNoLocals),                                                  \
     KVN_BT_DESC_(Alllevels_Armedbartender_root_enter, KvNoLocals),                                                \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 0, (1 << 3) | 5,           \
      (1 << 3) | 0, (1 << 3) | 2, (8 << 3) | 5, (1 << 3) | 2, 6},                                                  \
     {{5, 0, nullptr}},                                                                                            \
     "Alllevels_Armedbartender"}
