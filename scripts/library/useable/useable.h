// The usable objects: Alllevels_Useable_Useable_Object, the script of a use point, and its
// subclasses, one per kind of use. An object never acts on its own: it sleeps in its idle state
// and characters call the slots of its table, slot 0 to reserve the point, slot 6 to use it (in
// the user's thread, by alien call), slot 1 to give a reservation up. The object reads and writes
// the user's variables in place and calls the user's functions in the user's state.
//
// The code is compiled once; each module places its own copy of the records through the
// library's KVN_LIBRARY_RECORDS, and its library entry points the code at them (UseableUse,
// which also fills each class's descriptor, states, table and property list).
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// The classes, in their records' order.
enum EUseableClass : int {
    kUseObject,
    kUseSitdown,
    kUseSitdownground,
    kUseLiedown,
    kUsePlayanim,
    kUseRiflestandguard,
    kUsePlayubanim,
    kUsePlayanimPickup,
    kUseWait,
    kUseAmbientub,
    kUseLookaround,
    kUseWaypointnotify,
    kUsePlayoneliner,
    kUseLightswitch,
    kUseSmoking,
    kUseConsumeobject,
    kUsePiss,
    kUseTalk,
    kUseBarCleantable,
    kUseBarguest,
    kUseClasses
};

// The classes whose records sit in SUseableRecords; the later ones' records are appended at the
// end of the library's records, so the records laid out after these keep their places.
inline constexpr int kUseHeldClasses = kUseBarCleantable;

// The interface slots every class keeps; a class's own functions follow from 7.
inline constexpr uint32_t kUseSlots = 7;
inline constexpr uint32_t kUseMaxSlots = 11;

// The argument and result records of the slots.
struct SUseUserArgs {  // slot 0 (would-be user's base-function script), slot 6 (user's root script)
    uint32_t m_rUser;
    uint32_t m_lResult;
};
struct SUseResultArgs {  // slots 1, 2, 5
    uint32_t m_lResult;
};
// Slot 3: the caller's first word is not read; the use point's geom comes back in the second.
using SUseObjectArgs = SUseUserArgs;
struct SUseLineArgs {  // slot 7 PlayOneLiner (Playoneliner)
    uint32_t m_rUser;
    int32_t m_iIndex;
    // The function's own.
    uint32_t m_hSound;
};
struct SUsePuffArgs {  // slot 8 TakePuff (Smoking); slots 7 and 9 take the user alone
    uint32_t m_rUser;
    // The function's own.
    int32_t m_iWait;
};
struct SUseRemoveArgs {  // slot 10 RemoveCigarette (Smoking)
    uint32_t m_rCigarette;
    uint32_t m_rParent;
    uint32_t m_rEmitter;
    uint32_t m_rSmoker;
    uint32_t m_rSource;
};
struct SUseInterpolatedArgs {  // slot 7 PlayInterpolatedAnimation (Playanim, Riflestandguard)
    uint32_t m_rUser;
    int16_t m_nAnim;
    // The function's own.
    int32_t m_iChecks;
};

// UseObject's frame: the user's script, what it is at. It holds no pointer (the user's state is
// fetched from its ref at each step), so a save in mid-use carries it as it is.
struct SUseLocals {
    SUseUserArgs m_Args;
    int32_t m_iPhase;
    int32_t m_iCount;
    float m_fEnd;
    uint32_t m_lPicked;
};

// useFlags bits of each class.
enum : uint32_t {
    kSitSimple = 1u << 0,
    kSitInstantFirst = 1u << 1,
    kSitRelaxed = 1u << 2,
    kSitHasChair = 1u << 3,
    kSitFirstUse = 1u << 4,
    kSitReserved = 1u << 5,
    kGroundReserved = 1u << 0,
    kLieDownFlag = 1u << 0,
    kPlayHoldOff = 1u << 0,
    kPlaySkipGun = 1u << 1,
    kPlayReserved = 1u << 2,
    kPlayCheckTesker = 1u << 3,
    kRifleStandGuard = 1u << 0,
    kRifleReserved = 1u << 1,
    kRifleCheckTesker = 1u << 2,
    kUbUpperBodyOnly = 1u << 0,
    kUbReserved = 1u << 1,
    kPickupReserved = 1u << 0,
    kWaitReserved = 1u << 0,
    kTurnToPoint = 1u << 0,
    kLineInterruptSpeech = 1u << 0,
    kLineReserved = 1u << 1,
    kLineRandom = 1u << 2,
    kLineCharacterSpeech = 1u << 3,
    kLightWantOn = 1u << 0,
    kLightReserved = 1u << 1,
    kSmokeHoldOff = 1u << 0,
    kSmokeUseRightHand = 1u << 1,
    kSmokeWithRightHand = 1u << 2,
    kConsumeReturnOnAbort = 1u << 0,
    kConsumeReserved = 1u << 1,
    kPissReserved = 1u << 0,
    kTalkFirstArrived = 1u << 1,
    kTalkSecondArrived = 1u << 2,
    kBarDrinkDone = 1u << 0,
    kBarBartenderReady = 1u << 1,
    kBarReserved = 1u << 2,
};

// The instance variables of each class (the base class has none).
struct SUseSitdownVars {
    uint32_t m_lUseFlags;                          // useFlags
    int32_t m_iSitDuration;                        // sitDuration
    const char* m_pSeatedUpperBodyAnimationName;   // seatedUpperBodyAnimationName
    int32_t m_iSitSide;                            // sitSide
    uint16_t m_nSeatedUpperBodyAnimation;          // seatedUpperBodyAnimation
};
struct SUseDurationVars {  // Sitdownground (sitDuration), Liedown (lieDuration)
    uint32_t m_lUseFlags;
    int32_t m_iDuration;
};
struct SUsePlayanimVars {
    uint32_t m_lUseFlags;
    int32_t m_aiAnimCount[3];   // animCount1-3
    float m_fTeskerNearDistance;
    uint32_t m_rHeldItem;
    const char* m_apAnimName[3];
    uint16_t m_anAnim[3];
};
struct SUseRiflestandguardVars {
    uint32_t m_lUseFlags;
    int32_t m_iStandCount;
    float m_fTeskerNearDistance;
    uint16_t m_nStandAnimation;
};
struct SUsePlayubanimVars {
    uint32_t m_lUseFlags;
    int32_t m_aiAnimCount[3];
    uint32_t m_rHeldItem;
    const char* m_apAnimName[3];
    uint16_t m_anAnim[3];
};
struct SUsePickupVars {
    uint32_t m_lUseFlags;
    int32_t m_aiAnimCount[3];
    uint32_t m_rPickupItem;
    uint32_t m_rPlaceTarget;
    const char* m_apAnimName[3];
    uint16_t m_anAnim[3];
};
struct SUseWaitVars {
    uint32_t m_lUseFlags;
    float m_afAnimChance[3];  // animChance1-3
    float m_fWaitDuration;
    const char* m_apAnimName[3];
    uint16_t m_anAnim[3];
};
struct SUseFlagsVars {  // Ambientub
    uint32_t m_lUseFlags;
};
struct SUseLookaroundVars {
    uint32_t m_lUseFlags;
    int32_t m_iLookCount;
};
struct SUseWaypointnotifyVars {
    int32_t m_iNotifyCode;
};
struct SUsePlayonelinerVars {
    uint32_t m_lUseFlags;
    int32_t m_iVolume;                 // 0-100; any other value leaves a sound's volume as it is
    int32_t m_iSpeakChance;            // percent
    const char* m_apLine[4];           // line1-4
    const char* m_apAvailableLines[4]; // the set lines, in order, filled at each use
};
struct SUseLightswitchVars {  // one byte of flags: wantLightOn, reserved
    uint8_t m_nUseFlags;
};
struct SUseSmokingVars {
    uint32_t m_lUseFlags;
    int32_t m_iIdleTimeRange;  // seconds
    int32_t m_iPuffCount;
    uint32_t m_rCigaretteSource;
};
struct SUseConsumeobjectVars {
    uint32_t m_lUseFlags;
    int32_t m_iBiteCount;                  // 0: the item's own number of bites
    int32_t m_iBiteInterval;               // seconds between bites
    uint32_t m_rConsumedItem;
    const char* m_pConsumeAnimationName;   // may be empty
    uint32_t m_rItemPlace;                 // a marker of where the item lay
};
struct SUsePissVars {
    uint32_t m_lUseFlags;
    int32_t m_iStreamCount;  // how many times the start segment plays
};
struct SUseTalkVars {
    uint32_t m_lUseFlags;
    float m_fTalkDuration;  // seconds each user stays
    uint32_t m_rFirstPartner;
    uint32_t m_rSecondPartner;
    const char* m_pDialogueKey;
    const char* m_pFirstPartnerLines;
    const char* m_pSecondPartnerLines;
    uint32_t m_rPartnerPoint;  // where the second partner stands
};
// The bar guest spot's; the bartender reads guestScript at its offset (the layout is shared).
struct SUseBarguestVars {
    uint32_t m_lUseFlags;
    uint32_t m_rBartender;    // the only property
    uint32_t m_rGlass;        // from ev_takedrink
    uint32_t m_rGlassMarker;
    uint32_t m_hGuestScript;  // the guest's script while one is at the spot, else 0
    uint32_t m_lDrinkType;    // 0 a drink, 1 champagne, else a standing drink
};
#define KVN_USE_AT_(rec, field, at) static_assert(offsetof(rec, field) == (at))
KVN_USE_AT_(SUseSitdownVars, m_pSeatedUpperBodyAnimationName, 8);
KVN_USE_AT_(SUseSitdownVars, m_iSitSide, 16);
KVN_USE_AT_(SUseSitdownVars, m_nSeatedUpperBodyAnimation, 20);
KVN_USE_AT_(SUsePlayanimVars, m_rHeldItem, 20);
KVN_USE_AT_(SUsePlayanimVars, m_apAnimName, 24);
KVN_USE_AT_(SUsePlayanimVars, m_anAnim, 48);
KVN_USE_AT_(SUseRiflestandguardVars, m_nStandAnimation, 12);
KVN_USE_AT_(SUsePlayubanimVars, m_apAnimName, 24);
KVN_USE_AT_(SUsePlayubanimVars, m_anAnim, 48);
KVN_USE_AT_(SUsePickupVars, m_rPlaceTarget, 20);
KVN_USE_AT_(SUsePickupVars, m_apAnimName, 24);
KVN_USE_AT_(SUseWaitVars, m_fWaitDuration, 16);
KVN_USE_AT_(SUseWaitVars, m_apAnimName, 24);
KVN_USE_AT_(SUseWaitVars, m_anAnim, 48);
KVN_USE_AT_(SUsePlayonelinerVars, m_apLine, 16);
KVN_USE_AT_(SUseConsumeobjectVars, m_pConsumeAnimationName, 16);
KVN_USE_AT_(SUseConsumeobjectVars, m_rItemPlace, 24);
KVN_USE_AT_(SUseTalkVars, m_pDialogueKey, 16);
KVN_USE_AT_(SUseTalkVars, m_rPartnerPoint, 40);
KVN_USE_AT_(SUsePlayonelinerVars, m_apAvailableLines, 48);
KVN_USE_AT_(SUseBarguestVars, m_hGuestScript, 16);
static_assert(sizeof(SUseBarguestVars) == 24);
static_assert(sizeof(SUseLightswitchVars) == 1);
#undef KVN_USE_AT_

// The class statics of one module: each class's animation ids, 0 after its Initialize.
struct SUseableStatics {
    int16_t savedAnim_Special_Sleep_SitDown;       // Sitdownground
    int16_t savedAnim_Special_Sleep_Ambient;
    int16_t savedAnim_Special_Sleep_GetUp;
    int16_t savedPlayanimPullGun;                  // Playanim's savedAnim_Weapon_PullGun_Left
    int16_t savedPlayanimPutGun;                   // and savedAnim_Weapon_PutGun_Left
    int16_t savedPlayubanimPullGun;                // Playubanim's two
    int16_t savedPlayubanimPutGun;
    int16_t savedPickupPullGun;                    // Playanim_Pickup's two
    int16_t savedPickupPutGun;
    int16_t savedAnim_UpperBody_Cough;             // Ambientub
    int16_t savedAnim_UpperBody_Grumble;
    int16_t savedAnim_UpperBody_ScratchHead;
    int16_t savedAnim_UpperBody_Yawn;
    int16_t savedAnim_UpperBody_ShrugShoulder;
    int16_t savedAnim_UpperBody_HeadLook;          // Lookaround
    int16_t savedAnim_Ambient_02_Smoking;          // Smoking
    int16_t savedSmokingStandRelaxed;              // and its savedAnim_Movement_Ambient_Stand_Relaxed
    int16_t savedAnim_Piss_Start;                  // Piss
    int16_t savedAnim_Piss_Stop;
};

// One class's records in a module (filled by UseableUse at attach).
struct SUseClassRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER m_aOwn[kUseMaxSlots];
    _FUNCTIONCONTROLLER* m_apFunctions[kUseMaxSlots];
    uint16_t m_aProperties[12];
    uint16_t m_aPointerMap[4];
    SPcStaticRow m_aStaticRows[2];
    char m_szName[48];
};

// The module's records of all the classes, and the descriptors of the user's side that the
// objects call (the human class's sit-down at a seat and right-hand pick-up).
struct SUseableRecords {
    SUseClassRecords m_aClasses[kUseHeldClasses];
    _FUNCTIONCONTROLLER m_SitDownWithAnimations;
    _FUNCTIONCONTROLLER m_PickUpItemWithRightHand;
    SUseableStatics m_Statics;
    // Bar_Cleantable's animation, kept outside the saved block: after a restore the next use
    // resolves it again from its user.
    int16_t savedAnim_Special_Clean_Table;
};

// TakeDrinkState's run frame (its locals live in useablebarguest.cpp).
inline constexpr uint16_t kUseTakeDrinkFrame = 48;

// The bar guest spot's records: the class's own (its table, root and WaitForDrinkState in the
// place of the idle state), TakeDrinkState and the virtual-state table.
struct SUseBarguestRecords {
    SUseClassRecords m_Use;
    _STATECONTROLLER m_TakeDrink;
    _FUNCTIONCONTROLLER m_TakeDrinkRun;
    _FUNCTIONCONTROLLER m_TakeDrinkEnter;
    _FUNCTIONCONTROLLER m_TakeDrinkDestroy;
    _STATECONTROLLER* m_apStates[1];  // slot 0: WaitForDrinkState
    // The drink animation of the current glass, resolved again for each drink (not saved).
    int16_t savedAnim_Eat_Drink_UB_Drink_Drink;
};

void UseableUse(SUseableRecords* records, SUseClassRecords* cleantable, SUseBarguestRecords* barguest);
SUseBarguestRecords* UseBarguestInUse();
SUseableRecords* UseableInUse();
// A class's records in the module in use (the held ones or the appended ones).
SUseClassRecords* UseRecordsOf(SUseableRecords* records, int c);
inline SUseClassRecords* UseClass(EUseableClass c)
{
    return UseableInUse() ? UseRecordsOf(UseableInUse(), c) : nullptr;
}

// The records of the user's side that the objects call.
struct SUseSitArgs {  // SitDown (slot 85 of the human table)
    int32_t m_iDuration;
    int32_t m_iSide;
    uint32_t m_lInstant;
};
struct SUseSitAnimArgs {  // SitDownWithAnimations
    int32_t m_iDuration;
    uint32_t m_rUsePoint;
    int32_t m_iSide;
    uint32_t m_lInstant;
};
struct SUseLieArgs {  // LieDown (slot 86)
    int32_t m_iDuration;
    uint32_t m_lFlag;
};
struct SUsePickupArgs {  // PickUpItemWithRightHand
    uint32_t m_rItem;
    uint32_t m_lResult;
};
struct SUsePlaceArgs {  // PlaceRightHandItemAtObject (slot 107)
    uint32_t m_lWithDirection;
    uint32_t m_rItem;
    uint32_t m_rTarget;
};
inline constexpr uint32_t kUseHumanSitDownSlot = 85;
inline constexpr uint32_t kUseHumanLieDownSlot = 86;
inline constexpr uint32_t kUseHumanPlaceRightHandItemAtObjectSlot = 107;
inline constexpr uint32_t kUseHumanTurnSlot = 50;

// Class entry points (useablebase.cpp).
void Alllevels_Useable_Useable_Object_Initialize();
float Alllevels_Useable_Useable_Object_root_run(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_IdleState_run(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_SleepingIdle_run(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_TryReserveUsePoint(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_ReleaseUsePoint(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_IsReserved(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_GetUseableObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_F4(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_F5(_ScriptState* ctx);
float Alllevels_Useable_Useable_Object_UseObject(_ScriptState* ctx);
// The reservation of every reserving class: its `reserved` bit, lock, and relocation for the
// moving kinds; and its release (slot 1 of every reserving class).
float Alllevels_Useable_Useable_Reserving_TryReserveUsePoint(_ScriptState* ctx);
float Alllevels_Useable_Useable_Reserving_ReleaseUsePoint(_ScriptState* ctx);
float Alllevels_Useable_Useable_Reserving_IsReserved(_ScriptState* ctx);

// Per-class UseObject (useablesit.cpp, useableanim.cpp, useablewait.cpp) and own functions.
float Alllevels_Useable_Useable_Sitdown_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Sitdownground_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Liedown_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Playanim_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Playanim_PlayInterpolatedAnimation(_ScriptState* ctx);
float Alllevels_Useable_Useable_Riflestandguard_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Playubanim_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Playanim_Pickup_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Wait_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Ambientub_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Lookaround_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Waypointnotify_TryReserveUsePoint(_ScriptState* ctx);
float Alllevels_Useable_Useable_Waypointnotify_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Playoneliner_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Playoneliner_PlayOneLiner(_ScriptState* ctx);
float Alllevels_Useable_Useable_Lightswitch_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Smoking_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Smoking_BeginSmoking(_ScriptState* ctx);
float Alllevels_Useable_Useable_Smoking_TakePuff(_ScriptState* ctx);
float Alllevels_Useable_Useable_Smoking_EndSmoking(_ScriptState* ctx);
float Alllevels_Useable_Useable_Smoking_RemoveCigarette(_ScriptState* ctx);
bool Alllevels_Useable_Useable_Smoking_AttachCigaretteToHand(_ScriptState* ctx, uint32_t smoker, uint32_t cigarette);
float Alllevels_Useable_Useable_Consumeobject_UseObject(_ScriptState* ctx);
void Alllevels_Useable_Useable_Consumeobject_ReleaseConsumedObject(_ScriptState* ctx, uint32_t user);
float Alllevels_Useable_Useable_Piss_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Bar_Cleantable_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Barguest_UseObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Barguest_GuestHook(_ScriptState* ctx);  // slots 7 and 8
float Alllevels_Useable_Useable_Barguest_PlayDrinkAnimation(_ScriptState* ctx);
float Alllevels_Useable_Useable_Barguest_ChooseGlassOption(_ScriptState* ctx);
float Alllevels_Useable_Useable_Barguest_TakeDrinkState_enter(_ScriptState* ctx);
float Alllevels_Useable_Useable_Barguest_TakeDrinkState_run(_ScriptState* ctx);
float Alllevels_Useable_Useable_Barguest_TakeDrinkState_destroy(_ScriptState* ctx);
void Alllevels_Useable_Useable_Barguest_WaitForDrinkState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Useable_Useable_Barguest_TakeDrinkState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Useable_Useable_Talk_TryReserveUsePoint(_ScriptState* ctx);
float Alllevels_Useable_Useable_Talk_GetUseableObject(_ScriptState* ctx);
float Alllevels_Useable_Useable_Talk_F4(_ScriptState* ctx);
float Alllevels_Useable_Useable_Talk_UseObject(_ScriptState* ctx);
void Alllevels_Useable_Useable_Talk_PlacePartnerPoint(_ScriptState* ctx);
bool Alllevels_Useable_Useable_Playoneliner_IsVolumeInRange(const SUsePlayonelinerVars* v);

// Imports of each class (useableimports.cpp).
void Alllevels_Useable_Useable_Object_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Sitdown_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Duration_Imports(_ScriptState* root);  // Sitdownground
void Alllevels_Useable_Useable_Liedown_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Playanim_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Riflestandguard_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Playubanim_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Playanim_Pickup_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Wait_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Ambientub_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Lookaround_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Waypointnotify_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Playoneliner_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Lightswitch_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Smoking_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Consumeobject_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Piss_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Talk_Imports(_ScriptState* root);
void Alllevels_Useable_Useable_Barguest_Imports(_ScriptState* root);

// The reserved bit of a class (0 for the classes that do not reserve) and whether reserving
// moves its point.
uint32_t UseReservedBit(const _SCRIPTCREATOR* c);
bool UseMovesOnReserve(const _SCRIPTCREATOR* c);
// The class of an instance, among the module's records (kUseClasses when none).
EUseableClass UseClassOf(const _SCRIPTCREATOR* c);
// An object's 32-bit useFlags (null for the classes without them or with narrower ones).
uint32_t* UseFlags(_ScriptState* ctx);
// The reserved bit of an instance, in its useFlags whatever their width (false, no effect, for
// the classes that do not reserve).
bool UseIsReservedNow(_ScriptState* ctx);
void UseSetReserved(_ScriptState* ctx, bool on);
// Clears the reserved bit and unlocks the point: the release every reserving use ends with.
void UseReleaseNow(_ScriptState* ctx);

// The one record the module's library records initialize (filled at attach).
#define KVN_USEABLE_RECORDS_INIT(name) {}
