// Alllevels_Basefunc, the second class of every character script: on top of the perception
// converter it gives the character its body — the class record and its message handler, moving
// and path following with use points and the cover list, the animation functions with their end
// flags, and (with the damage and push states) the states a character falls into.
//
// The code is compiled once; each module places its own copy of the records through the
// library's KVN_LIBRARY_RECORDS, and its library entry points the code at them (LibraryUse).
// Functions a subclass may replace are slots 16-70 of the function table (slots 0-15 are the
// converter's); functions that wait but are not replaceable have their own descriptors in the
// records; functions that never wait are plain calls on the instance's root state.
//
// The names of subsystem 22's classes for the same fields are kept beside them.
#pragma once

#include "engine/script/scriptkit.h"
#include "game/actors/tk3tkas.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// baseFlags bits (animationFlags).
enum : uint32_t {
    // Root enter sets this bit while clearing kBfUsingPathObject and kBfPathFailed, so a character
    // that has not been sent anywhere yet reads as having arrived, with no failed path behind it.
    kBfWaypointReached = 1u << 0,
    kBfUsingPathObject = 1u << 1,
    kBfPathFailed = 1u << 2,
    kBfHasWeaponSettings = 1u << 7,
    // Bits 8 to 11 start set, so a character that has not played anything yet counts as finished
    // with it. GetStatusBit8 returns this bit and GetStatusBit10 returns kBfUbAnimEnded; both test
    // the constant, so moving a bit here would leave the number in the function's name wrong.
    kBfIdleAnimEnded = 1u << 8,
    // Besides root enter, DeadState's enter sets this bit directly, without any animation having
    // ended. Code that reads it cannot take it as proof that the animation in m_hWaitedAnim played
    // to its last frame.
    kBfWaitedAnimEnded = 1u << 9,
    kBfUbAnimEnded = 1u << 10,
    kBfWaitedUbAnimEnded = 1u << 11,
    // DeadState's enter clears this bit in the same assignment that sets kBfWaitedAnimEnded, so a
    // sedated character that dies no longer carries the mark.
    kBfSedated = 1u << 12,
    // The highest bit inside kBfStartMask. A new flag at bit 14 or above survives root enter with
    // its old value unless the mask is widened with it.
    kBfStrangledInElevator = 1u << 13,
};
// Root enter sets these, clears bits 1-7, 12 and 13, and keeps the higher bits.
inline constexpr uint32_t kBfStartSet = kBfWaypointReached | kBfIdleAnimEnded | kBfWaitedAnimEnded | kBfUbAnimEnded |
                                        kBfWaitedUbAnimEnded;
// Covers bits 0 to 13. Root enter computes (flags & ~mask) | kBfStartSet, where kBfStartSet is
// 0x0F01. With old flags 0x4084 (bits 14, 7 and 2), the mask leaves 0x4000 and the result is
// 0x4F01: bits 2 and 7 are gone, bit 14 is kept and the five start bits are on.
inline constexpr uint32_t kBfStartMask = 0x3FFFu;

// The runtime's busy flag (a thread flag): no queued call starts while it is set; every return
// from a script function clears it.
inline constexpr uint16_t kBfBusyFlag = 0x0001;

// The class's instance variables, in order after the converter's.
struct SBasefuncVars {
    // Must stay the first member: the converter's variables and this class's share one instance
    // block, which BfVars simply casts to this struct. It takes up the first 280 bytes, so growth
    // in the converter's variables moves every field below and trips the assertion after the
    // struct.
    SPerceptionconverterVars m_Converter;
    uint32_t m_lBaseFlags;               // animationFlags
    uint8_t m_nDizzyBodyPosition;        // infectionState
    // Root enter zeroes this byte and m_nDizzyBodyPosition, but does not touch
    // m_cInfectionCountdown beside them.
    int8_t m_cPendingDamageKind;         // damageReactionType
    int8_t m_cInfectionCountdown;        // dizzyWaitFlag
    // Root enter does not reset the four animation handles; it only sets the four matching end
    // bits. Read a handle together with its bit in m_lBaseFlags, since the handle alone does not
    // tell whether anything is still playing.
    uint32_t m_hIdleAnim;                // idleAnimation
    uint32_t m_hWaitedAnim;              // awaitedAnimation
    uint32_t m_hUbAnim;                  // upperBodyAnimation
    uint32_t m_hWaitedUbAnim;            // awaitedUpperBodyAnimation
    int32_t m_iDelayedCommandCount;      // delayedCommandId
    float m_fDelayedCommandDelay;        // delayedCommandDelay
    // Root enter writes the defaults of this group: 200 for this limit, 0.9 for
    // m_fOtherDamageIgnoreChance, 0 for m_fLastPainTime and -200 for m_fWaypointNotifyDistance. A
    // subclass that wants other values has to write them after m_RootEnter has run, or they are
    // overwritten.
    float m_fLethalFallHeight;           // fallHeightLimit
    float m_fOtherDamageIgnoreChance;
    float m_fLastPainTime;
    float m_fWaypointNotifyDistance;
    uint32_t m_rDelayedCommandTarget;
    // The m_r fields are 32-bit references rather than pointers, so they have no range in
    // m_aPointerMap. Turning one into a real pointer would change the layout and call for an entry
    // there.
    uint32_t m_rKiller;
    uint32_t m_rKnockoutCulprit;         // alertTarget
    int32_t m_iKnockoutCulpritDress;     // alertTargetInfo
    uint32_t m_rCurrentWaypoint;
    // Null from root enter on, until a countdown thread is stored. It lies at bytes 352 to 360,
    // which m_aPointerMap lists under code 2, while the controller pointers of this struct are
    // listed under code 3.
    _ScriptState* m_pInfectionThread;    // infectionCountdownThread
    _STATECONTROLLER* m_pOneWayPathReturnState;  // pathEndState
    SBasefuncMessageBlock m_DelayedCommandMessage;  // delayedCommandPayload
    uint32_t m_rPathObjectScript;        // resetWord
    // Null after root enter. As a pointer it needs 8-byte alignment, and its range 392 to 400 is
    // written out as numbers in m_aPointerMap.
    _FUNCTIONCONTROLLER* m_pDragPace;    // dragAmbientState
    // Filled by Imports, which has to come before root enter: that passes the value to the actor
    // and, if the actor has 0 hit points, picks the amount by it. Types 1 and 5 get
    // GuardHitpoints, 3 gets TargetHitpoints, and everything else, 0 included, gets
    // CivilianHitpoints.
    int32_t m_iCharacterType;            // actorKind
    int32_t m_iSavedPathType;            // previousPathType
    int16_t m_nPoisonDeathAnim;
    // Held by value at offset 412. With m_rHidingPlaces fixed at 448, the record and any padding
    // have 36 bytes; a larger _sCover fails the assertion below.
    _sCover m_CoverSlot;                 // currentCover
    uint32_t m_rHidingPlaces;            // hidingCoverList
    uint32_t m_lHumanFlags;              // behaviourFlags: the human class's flag word
};
// The offsets are fixed because other data states them as bare numbers: the ranges 352-360,
// 360-368 and 392-400 in m_aPointerMap are m_pInfectionThread, m_pOneWayPathReturnState and
// m_pDragPace. When a field is added or resized, change these numbers and the map together; the
// assertion cannot see the map.
static_assert(offsetof(SBasefuncVars, m_lBaseFlags) == 280 && offsetof(SBasefuncVars, m_hIdleAnim) == 288 &&
              offsetof(SBasefuncVars, m_rCurrentWaypoint) == 344 && offsetof(SBasefuncVars, m_pInfectionThread) == 352 &&
              offsetof(SBasefuncVars, m_pOneWayPathReturnState) == 360 &&
              offsetof(SBasefuncVars, m_DelayedCommandMessage) == 368 && offsetof(SBasefuncVars, m_pDragPace) == 392 &&
              offsetof(SBasefuncVars, m_iCharacterType) == 400 && offsetof(SBasefuncVars, m_CoverSlot) == 412 &&
              offsetof(SBasefuncVars, m_rHidingPlaces) == 448 && sizeof(SBasefuncVars) == 456);

// FollowPathState's state variables.
enum : uint32_t { kBfUseWalk = 1u << 0, kBfPlayAnimsWhileWalking = 1u << 1 };
// The push state's bits (shared with FallingState).
enum : uint32_t { kBfFellInWater = 1u << 1, kBfFallEvaluated = 1u << 2 };
// UnconsciousState's bit.
enum : uint32_t { kBfReviveRequested = 1u << 0 };
// The state variables of a running state: each state uses its own part (a thread is in one
// state at a time; the forked threads have blocks of their own).
struct SBasefuncStateVars {
    // The class record gives sizeof(SBasefuncStateVars) as the size of the state variables, so a
    // state's fields must be added here to have room. Nothing in the layout marks which state is
    // using the block, so a state should write its fields before it reads them.
    uint32_t m_lFollowFlags;   // FollowPathState
    uint32_t m_rPathFollower;
    // Holds kBfFellInWater (value 2) and kBfFallEvaluated (value 4). FallingState is a child of
    // WaitForPushEndState in the records, and both work on this one word, so a bit changed by one
    // is seen by the other.
    uint32_t m_lPushFlags;     // WaitForPushEndState and FallingState
    int32_t m_iPushDamage;
    float m_fFallHeight;
    float m_afCurrentPosition[3];
    float m_afStartPosition[3];
    // Uses kBfReviveRequested, which has the same value, 1, as kBfUseWalk in m_lFollowFlags. The
    // bit names of the different state words overlap, so each may be tested only against its own
    // word.
    uint32_t m_lReviveFlags;   // UnconsciousState
    uint32_t m_rReviver;
    uint32_t m_hEventCamera;   // EventCameraState
};

// The class statics of one module, in their saved order.
struct SBasefuncStatics {
    // Initialize zeroes the whole struct before setting the few fields that start otherwise, so
    // both animation ids begin as 0 and any field added here does too, unless it gets a line
    // there.
    int16_t m_nAnimStandRelaxed;
    int16_t m_nAnimFacialPain;
    uint32_t m_rCoverList;
    // The one flag Initialize starts at 1, while m_rCoverList starts at 0. Slot 48, which root
    // enter calls for each character, is the function that fetches the list.
    uint8_t m_bCoverListLookupPending;
    // Initialize gives this and the next eight fields their damage codes: 2, 4, 6, 7, 8, 13, 14,
    // 16 and 17 in the order declared. They are ordinary variables, so they hold 0 until
    // Initialize has run, and a comparison made before that matches kind 0 instead.
    int32_t m_iDamageUnarmed;
    int32_t m_iDamageStrangulate;
    int32_t m_iDamageCutThroat;
    int32_t m_iDamageExplosive;
    int32_t m_iDamageCloseCombat;
    int32_t m_iDamagePoison;
    int32_t m_iDamageAnesthetic;
    int32_t m_iDamageStrangleInElevator;
    int32_t m_iDamageAphrodisiac;
    float m_fLastNearDeathTime;
    // This and the fields down to m_fEventCameraDuration describe one camera for the whole module.
    // They are shared by all characters of the module, so a second request works on the same
    // fields as the first, unlike m_hEventCamera, which belongs to a thread's state variables.
    int32_t m_iEventCameraType;
    int32_t m_iEventCameraPriority;
    uint32_t m_rEventCameraOwner;
    uint32_t m_rEventCameraSubject;
    uint32_t m_rEventCameraLookAt;
    int32_t m_iEventCameraPosition;
    uint32_t m_hEventCameraBoneAnimation;
    float m_fEventCameraDuration;
};
// The struct is saved as one block: its size goes into the first row of m_aStaticRows shifted left
// by 8, here 84 << 8 = 21504. Two 16-bit ids, a reference and the flag with three bytes of padding
// put m_iDamageUnarmed at 12. Reordering fields of equal size passes this check yet still changes
// the saved order.
static_assert(offsetof(SBasefuncStatics, m_iDamageUnarmed) == 12 && sizeof(SBasefuncStatics) == 84);

// The argument and result records of the class's functions (their frames' locals). A follow-up
// is a function of the caller without arguments (null: none); its frame fits kBfFollowUpFrame.
inline constexpr uint16_t kBfFollowUpFrame = 256;
using BfFollowUp = _FUNCTIONCONTROLLER*;

// Shared by the replaceable slot 16 and by MoveToPositionWaitingForElevator, which has a
// descriptor of its own. The caller fills the record, the function runs with it as its frame's
// locals, and m_lResult is read back from the same record.
struct SBfMoveArgs {  // MoveToPositionWaitingForElevator, slot 16
    uint32_t m_lGait;
    float m_fSpeed;
    uint32_t m_lMoveSet;
    float m_afPosition[3];
    uint32_t m_rLocation;
    uint32_t m_lResult;
};
struct SBfPositionArgs {  // slots 23, 28
    float m_afPosition[3];
    uint32_t m_lResult;
};
// The general record for a function that takes one object. EmptyGeomHook, the default of slots 54,
// 55, 56 and 62, does not write m_lResult, so a caller that reads the result should set it
// beforehand; the default of slot 52 does write it, as 0.
struct SBfGeomArgs {  // slots 18, 20, 26, 52-56, 62; UseWaypointObject
    uint32_t m_rGeom;
    uint32_t m_lResult;
};
struct SBfWaitArgs {  // WaitForMovementToFinish, WaitForAnimationToEnd (46), WaitForIdleAnimation
    // Null means no follow-up. BfFollowUpOrNull turns a descriptor whose frame is larger than 256
    // bytes into null and logs an error, so an oversized follow-up is dropped while the wait
    // itself can go on without it.
    BfFollowUp m_pFollowUp;
    uint32_t m_lResult;
};
struct SBfPositionFollowArgs {  // Walk/RunToPositionWithFollowUp
    float m_afPosition[3];
    uint32_t m_lResult;
    BfFollowUp m_pFollowUp;
};
// Slot 29 is the walking form and can be replaced by a subclass; the running form has only its own
// descriptor. Both use this record, so a change of its fields affects both.
struct SBfFaceArgs {  // slot 29, RunToPositionAndFace
    float m_afPosition[3];
    float m_afDirection[3];
    BfFollowUp m_pFollowUp;
    uint32_t m_lResult;
};
struct SBfDistanceArgs {  // slot 31, WalkIfNearElseRunToPosition
    float m_fWalkDistance;
    float m_afPosition[3];
    uint32_t m_lResult;
};
// Four functions share this record, two walking and two running. The fields after m_lResult are
// working space of the running function; callers need not fill them, but they count towards the
// frame size and BfCallNow copies them back with the rest.
struct SBfOffsetArgs {  // slots 25, 30; WalkToObjectRelativePosition, RunToOffsetFromObject
    float m_afOffset[3];
    uint32_t m_rObject;
    BfFollowUp m_pFollowUp;
    uint32_t m_lResult;
    // The function's own.
    float m_afTarget[3];
    float m_afNew[3];
    float m_fRadius;
    uint32_t m_lRefused;
};
struct SBfFollowArgs {  // slots 24, 27
    float m_fMargin;  // FollowObjectRunning only
    float m_fStop;
    uint32_t m_rObject;
    uint32_t m_lResult;
    BfFollowUp m_pFollowUp;
    // The function's own.
    float m_afTarget[3];
    float m_afNow[3];
    float m_fDistance;
};
// Used by slots 21 and 22 as well as by the plain walk and run to a waypoint. m_rScript at the end
// is working space, not an argument.
struct SBfWaypointArgs {  // slots 21, 22; Walk/RunToWaypoint
    uint32_t m_rWaypoint;
    uint32_t m_lOption;
    BfFollowUp m_pFollowUp;
    uint32_t m_lResult;
    uint32_t m_rScript;  // the function's own
};
// The frames of the functions whose own locals follow their record (the descriptors' sizes).
struct SBfUseLocals {
    // Kept in the frame rather than passed in: the two records that embed this place it behind the
    // arguments, so callers never fill it.
    uint32_t m_rScript;
    _FUNCTIONCONTROLLER* m_pEntry;
};
// m_Args must stay first. Callers know only SBfGeomArgs and write it at the start of the locals,
// while the descriptor is sized from this whole struct so that m_Use has room behind it.
struct SBfUseFrame {  // UseWaypointObject
    SBfGeomArgs m_Args;
    SBfUseLocals m_Use;
};
// The same arrangement for slot 22: the slot type BfF22 names SBfWaypointArgs, but the descriptor
// in m_aSlots is sized from this frame. Sizing it from the arguments alone would leave m_Use
// outside the frame.
struct SBfF22Frame {  // slot 22
    SBfWaypointArgs m_Args;
    SBfUseLocals m_Use;
};
struct SBfFollowPathLocals {  // FollowPathState's run
    uint16_t m_nGo;
    uint16_t m_nNoticedAtOnce;  // the last walk's notice came with its request
    uint32_t m_rTarget;
    _FUNCTIONCONTROLLER* m_pEntry;
};
// Two 16-bit fields, a 32-bit reference and a pointer make 2 + 2 + 4 + 8 = 16 bytes without
// padding. One more field of any size makes the frame larger, and frames stored in existing saved
// games would no longer fit it.
static_assert(sizeof(SBfFollowPathLocals) == 16, "the run's frame keeps its size in saved games");
struct SBfCopyArgs {  // slot 50
    uint32_t m_lRun;
    float m_fTolerance;
    uint32_t m_rReference;
    uint32_t m_lResult;
};
// The cover found is returned by value in m_Result, so the caller's record must live until the
// call has ended and the result has been read.
struct SBfCoverArgs {  // slot 49
    float m_fRange;
    int32_t m_iDirection;
    float m_afPosition[3];
    _sCover m_Result;
};
// One record for five slots and several functions outside the table. m_lResult matters for the Try
// forms; the plain-call versions of these functions take mode and anim as parameters and return a
// bool instead.
struct SBfAnimArgs {  // slots 35, 36, 38, 39, 41; the Pf and plain variants
    uint32_t m_lMode;
    int16_t m_nAnim;
    uint32_t m_lResult;
};
struct SBfAnimRangeArgs {  // slots 33, 34; the idle ranges
    uint32_t m_lMode;
    int16_t m_nAnim;
    float m_fFirst;
    float m_fLast;
    float m_fSpeed;
    uint32_t m_lResult;
};
// Also passed by const reference to PlayIdleInterpolatedAnimation, which is a plain call and so
// cannot hand anything back through the record.
struct SBfInterpolatedArgs {  // slot 40, PlayIdleInterpolatedAnimation
    uint32_t m_lMode;
    int16_t m_nAnim;
    float m_afPosition[3];
    float m_afDirection[3];
    float m_fArrival;
    float m_fFirst;
    float m_fLast;
    float m_fSpeed;
    BfFollowUp m_pFollowUp;
};
// One record for three functions, filled by name; each reads only its own fields:
//   slot 37 PlayIdleInterpolatedAnimationAtObject: speed, arrival, anim, object (mode is 1);
//   PlayInterpolatedAnimationAtObjectAndWait: mode, anim, object, arrival, first, last, speed;
//   PlayInterpolatedAnimationAtObjectAndWaitForEnd: mode, arrival, anim, object.
struct SBfAtObjectArgs {
    // Left unset by a caller of slot 37, where the mode is fixed at 1. Since each of the three
    // functions reads a different subset, fill the record by field name; a positional initialiser
    // easily puts a value into a field the called function ignores.
    uint32_t m_lMode;
    float m_fSpeed;
    float m_fArrival;
    float m_fFirst;
    float m_fLast;
    int16_t m_nAnim;
    uint32_t m_rObject;
};
struct SBfRagdollArgs {  // PlayAnimationSegmentWithRagdoll
    uint32_t m_lMode;
    int16_t m_nAnim;
    float m_fDelay;
};
struct SBfPainArgs {  // PlayPainFacialExpression
    uint32_t m_lMode;
    uint32_t m_rAttacker;
    int16_t m_nAnim;
};
struct SBfUbArgs {  // slots 42, 44; PlayScriptUbAnimationLooped
    int16_t m_nAnim;
    uint32_t m_lOption;
};
// The action of PlayAnimationWithHandTarget is called with this record.
struct SBfHandActionArgs {
    uint32_t m_lHand;
    uint32_t m_rTarget;
};
// The first six fields are the caller's. m_pAction names a function that is called with an
// SBfHandActionArgs record, so its descriptor must be one whose locals start with that hand and
// target pair.
struct SBfHandTargetArgs {  // slot 47
    uint32_t m_lHand;
    uint32_t m_lMode;
    int32_t m_iHold;
    uint32_t m_rTarget;
    _FUNCTIONCONTROLLER* m_pAction;
    int16_t m_nAnim;
    // The function's own.
    int32_t m_iLast;
    uint32_t m_lSecondPart;
    float m_fStart;
    float m_fWeight;
};
struct SBfResolveArgs {  // slot 32
    const char* m_pName;
    int16_t m_nCached;
    int16_t m_nResult;
};
// The attacker, weapon, zone and kind come from the caller; the two floats at the end are
// ApplyDamage's own values. m_iDamageKind is of the same family of codes as the m_iDamage fields
// of SBasefuncStatics, for example 7 for the explosive one.
struct SBfDamageArgs {  // slot 63, ApplyDamage
    int32_t m_iHitAnimMode;
    int32_t m_iAmount;
    int32_t m_iDamageKind;
    int32_t m_iHitZone;
    uint32_t m_rAttacker;
    uint32_t m_rWeapon;
    int16_t m_nHitAnim;
    // The function's own.
    float m_fHitPoints;
    float m_fNow;
};
// Shared by slot 57 and by BeginInfectionCountdown, which is not in the table. A subclass can
// replace the first, but a call through the second descriptor does not reach that replacement.
struct SBfSecondsArgs {  // slot 57, BeginInfectionCountdown
    int32_t m_iSeconds;
};
struct SBfAfterAnimArgs {  // slot 61
    uint32_t m_hAnim;
    uint32_t m_rAttacker;
};
struct SBfUnconsciousLocals {  // UnconsciousState's run
    float m_fMoanCounter;
    uint32_t m_rGuardScript;
};
struct SBfFightTargetArgs {  // SetFightTarget in another character's script
    uint32_t m_lSuit;
    uint32_t m_rTarget;
};
// StartEventCamera (m_iCode the type), slot 69 StartEventCameraWithPosition (the position code),
// StartEventCameraWithAnimation (the bone animation; the look-at unused).
struct SBfEventCameraArgs {
    // Three ways of starting the camera share this record, and m_iCode changes its meaning with
    // the function called: the camera type for StartEventCamera, the position code for slot 69.
    // Check which descriptor receives the record before setting it.
    int32_t m_iPriority;
    float m_fDuration;
    uint32_t m_rLookAt;
    uint32_t m_rSubject;
    int32_t m_iCode;
    uint32_t m_hBoneAnimation;
    int32_t m_iKind;  // the function's own
};
// The default of slot 68 is EmptyHurtHook, which declares these locals but does nothing with them,
// so without a replacement in a subclass the animation given here has no effect.
struct SBfHurtArgs {  // slot 68
    int16_t m_nAnim;
};
// The module functions.
struct SBfSendPerceptionArgs {
    // Only the first four fields are arguments; the PerceptionRecord behind them is built by the
    // function in its own frame. SendPerceptionNow takes the same four values as parameters, for
    // message handlers that cannot wait.
    uint32_t m_rObject;
    uint32_t m_lDetail;
    uint32_t m_lLevel;
    uint32_t m_lKind;
    PerceptionRecord m_Record;  // the function's own
};
struct SBfDamagePerceptionArgs {
    uint32_t m_rAttacker;
    PerceptionRecord m_Record;  // the function's own
};
struct SBfExternalWaypointsArgs {
    uint32_t m_rList;
    _STATECONTROLLER* m_pReturnState;
};

// The slots 16-70, in order.
using BfMoveToLocationWaitingForElevator = KvSlot<16, SBfMoveArgs>;
using BfStopMovement = KvSlot<17, KvNoLocals>;
using BfSetPathFollowerWaypointList = KvSlot<18, SBfGeomArgs>;
using BfPlayWaitingIdle = KvSlot<19, KvNoLocals>;
using BfWalkToLocation = KvSlot<20, SBfGeomArgs>;
using BfWalkToWaypointAndUseObject = KvSlot<21, SBfWaypointArgs>;
using BfF22 = KvSlot<22, SBfWaypointArgs>;
using BfWalkToPosition = KvSlot<23, SBfPositionArgs>;
using BfFollowObjectWalking = KvSlot<24, SBfFollowArgs>;
using BfWalkToOffsetFromObject = KvSlot<25, SBfOffsetArgs>;
using BfRunToLocation = KvSlot<26, SBfGeomArgs>;
using BfFollowObjectRunning = KvSlot<27, SBfFollowArgs>;
using BfRunToPosition = KvSlot<28, SBfPositionArgs>;
using BfWalkToPositionAndFace = KvSlot<29, SBfFaceArgs>;
using BfRunToObjectRelativePosition = KvSlot<30, SBfOffsetArgs>;
using BfWalkOrRunToPositionByDistance = KvSlot<31, SBfDistanceArgs>;
using BfResolveAnimationId = KvSlot<32, SBfResolveArgs>;
using BfPlayAnimationRangeAndWait = KvSlot<33, SBfAnimRangeArgs>;
using BfTryPlayIdleAnimationRangePf = KvSlot<34, SBfAnimRangeArgs>;
using BfTryPlayAnimationSegment = KvSlot<35, SBfAnimArgs>;
using BfPlayIdleAnimationSegment = KvSlot<36, SBfAnimArgs>;
using BfPlayIdleInterpolatedAnimationAtObject = KvSlot<37, SBfAtObjectArgs>;
using BfTryPlayIdleAnimationSegment = KvSlot<38, SBfAnimArgs>;
using BfPlayAnimationSegmentAndWait = KvSlot<39, SBfAnimArgs>;
using BfPlayInterpolatedAnimationAndWait = KvSlot<40, SBfInterpolatedArgs>;
using BfTryPlayAnimationSegmentAndWait = KvSlot<41, SBfAnimArgs>;
using BfPlayScriptUbAnimation = KvSlot<42, SBfUbArgs>;
using BfStopScriptUbAnimation = KvSlot<43, KvNoLocals>;
using BfPlayScriptUbAnimationAndWait = KvSlot<44, SBfUbArgs>;
using BfResetScriptUbAnimation = KvSlot<45, KvNoLocals>;
using BfWaitForAnimationToEnd = KvSlot<46, SBfWaitArgs>;
using BfPlayAnimationWithHandTarget = KvSlot<47, SBfHandTargetArgs>;
using BfFetchLevelCoverList = KvSlot<48, KvNoLocals>;
using BfFindBestCoverFromPosition = KvSlot<49, SBfCoverArgs>;
using BfCopyActorToReference = KvSlot<50, SBfCopyArgs>;
using BfWaitOneSecond = KvSlot<51, KvNoLocals>;
using BfCheckWaypointUsable = KvSlot<52, SBfGeomArgs>;
using BfInitializeFollowPath = KvSlot<53, KvNoLocals>;
using BfArriveAtWaypoint = KvSlot<54, SBfGeomArgs>;
using BfPerformWaypointAction = KvSlot<55, SBfGeomArgs>;
using BfUseAtWaypoint = KvSlot<56, SBfGeomArgs>;
using BfStartInfectionCountdown = KvSlot<57, SBfSecondsArgs>;
using BfReactToDamageStatus = KvSlot<58, KvNoLocals>;
using BfReactToHit = KvSlot<59, KvNoLocals>;
using BfEnterNearDeathState = KvSlot<60, KvNoLocals>;
using BfSendDamagePerceptionAfterAnimation = KvSlot<61, SBfAfterAnimArgs>;
using BfPlayHitReaction = KvSlot<62, SBfGeomArgs>;
using BfApplyDamage = KvSlot<63, SBfDamageArgs>;
using BfRecoverFromUnconsciousness = KvSlot<64, KvNoLocals>;
using BfOnKnockedUnconscious = KvSlot<65, KvNoLocals>;
using BfPrepareForDeath = KvSlot<66, KvNoLocals>;
using BfHandleDeath = KvSlot<67, KvNoLocals>;
using BfStartHurtReaction = KvSlot<68, SBfHurtArgs>;
using BfStartEventCameraWithPosition = KvSlot<69, SBfEventCameraArgs>;
using BfSendDelayedMessageInFork = KvSlot<70, SBasefuncDelayedSend>;
// One past the last slot. It sizes m_apFunctions and is stored in every state controller. A new
// slot 71 needs this raised, a pointer in the function table and a descriptor; m_aSlots is
// computed as kBfSlots - kPcSlots - 1 because slot 70 alone has its descriptor in m_Delayed.
inline constexpr uint32_t kBfSlots = 71;

// The places of the virtual-state table.
enum : uint32_t {
    // Indices into m_apPlaces, whose initialiser lists the states in just this order. BfPlace
    // takes the nearest class up the base chain that has a state table and reads this index there,
    // so a subclass with its own table must fill every place, not only the ones it changes.
    kBfPlaceDragAmbient = 0,
    kBfPlaceWaitUntilDizzy = 1,
    kBfPlaceUnconscious = 2,
    kBfPlaceDead = 3,
    // Leads to WaitForPushEndState. FallingState is its child but has no place of its own, so a
    // subclass cannot replace it through the table.
    kBfPlacePush = 4,
    kBfPlaceBeingStrangled = 5,
    kBfPlaceDelayedCommand = 6,
};
// BfPlace returns null for any index from here on, before it looks at a class. Raise it together
// with the list of states in the records, or the new place starts out null.
inline constexpr uint32_t kBfPlaces = 7;

// A state with its run, enter and destroy descriptors.
struct SBfState {
    // The controller points at the descriptors beside it in the same struct. A copy of a state
    // therefore still points at the original's descriptors, so each module's records have to be
    // initialised in place under their own name.
    _STATECONTROLLER m_State;
    _FUNCTIONCONTROLLER m_Run;
    _FUNCTIONCONTROLLER m_Enter;
    _FUNCTIONCONTROLLER m_Destroy;
};

// One module's records of the class (the module functions' included).
struct SBasefuncRecords {
    // The records are initialised by position in KVN_BASEFUNC_RECORDS_INIT, so the order of the
    // members here and of the entries there must match. Neighbouring members of the same type are
    // the risk: swapping two descriptors compiles and makes one function run in place of the
    // other.
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    // Kept as a descriptor outside the function table so that root_run here can call it by name.
    // It begins by calling the converter's own m_RootEnter, so whoever calls this one should not
    // call that as well.
    _FUNCTIONCONTROLLER m_RootEnter;
    // Where root_run ends up when this class is the most derived one. Its controller has an enter
    // descriptor that does nothing, and neither a destroy function nor a message handler.
    SBfState m_State11;
    SBfState m_DamageReaction;
    SBfState m_Unconscious;
    SBfState m_Dead;
    SBfState m_WaitUntilDizzy;
    SBfState m_WaitForPushEnd;
    // The only state of depth 3: its parent is m_WaitForPushEnd.m_State, where the others listed
    // in the initialiser hang directly under m_Root at depth 2. Changing the parent means changing
    // the depth with it.
    SBfState m_Falling;
    SBfState m_HeldAsHumanShield;
    SBfState m_BeingStrangled;
    SBfState m_DragAmbient;
    SBfState m_FollowPath;
    SBfState m_EventCamera;
    // BasefuncUse passes the address of this member on to BasefuncDelayedUse, so the
    // delayed-command code always works on the same module's records as the class. It also
    // supplies the last entry of both m_apFunctions and m_apPlaces.
    SBasefuncDelayedRecords m_Delayed;  // DelayedCommandState and SendDelayedMessageInFork
    // The waiting functions that are not slots.
    _FUNCTIONCONTROLLER m_MoveToPositionWaitingForElevator;
    // From here to m_StartEventCameraWithAnimation the descriptors are called directly, by member.
    // A subclass cannot replace them; to make one replaceable it has to be given a slot.
    _FUNCTIONCONTROLLER m_WaitForMovementToFinish;
    _FUNCTIONCONTROLLER m_WalkToPositionWithFollowUp;
    _FUNCTIONCONTROLLER m_RunToPositionWithFollowUp;
    _FUNCTIONCONTROLLER m_RunToPositionAndFace;
    _FUNCTIONCONTROLLER m_WalkIfNearElseRunToPosition;
    _FUNCTIONCONTROLLER m_WalkToObjectRelativePosition;
    _FUNCTIONCONTROLLER m_RunToOffsetFromObject;
    _FUNCTIONCONTROLLER m_WalkToWaypoint;
    _FUNCTIONCONTROLLER m_RunToWaypoint;
    _FUNCTIONCONTROLLER m_UseWaypointObject;
    _FUNCTIONCONTROLLER m_PlayAnimationSegmentWithRagdoll;
    _FUNCTIONCONTROLLER m_PlayInterpolatedAnimationAtObjectAndWait;
    _FUNCTIONCONTROLLER m_PlayInterpolatedAnimationAtObjectAndWaitForEnd;
    _FUNCTIONCONTROLLER m_PlayPainFacialExpression;
    _FUNCTIONCONTROLLER m_WaitForIdleAnimation;
    _FUNCTIONCONTROLLER m_BeginInfectionCountdown;
    _FUNCTIONCONTROLLER m_SetFightTarget;
    _FUNCTIONCONTROLLER m_StartEventCamera;
    _FUNCTIONCONTROLLER m_StartEventCameraWithAnimation;
    // The module functions (FollowExternalWaypoints carries the module's name).
    _FUNCTIONCONTROLLER m_SendPerception;
    _FUNCTIONCONTROLLER m_SendDamagePerception;
    _FUNCTIONCONTROLLER m_FollowExternalWaypoints;
    // Holds the module name followed by a suffix of 24 characters. With the closing zero that
    // leaves 15 characters for the module's name; a longer one does not compile. The name must be
    // a string literal, because the two are joined by the preprocessor's literal concatenation.
    char m_szFollowExternalWaypoints[40];
    // Descriptor of slot n is at n - 16, so slot 52, CheckWaypointUsable, is entry 36. There are
    // 71 - 16 - 1 = 54 entries. Slots whose default does nothing still need one of the empty
    // hooks, with the hook's locals matching the slot's record.
    _FUNCTIONCONTROLLER m_aSlots[kBfSlots - kPcSlots - 1];  // 16-69; 70 is the delayed command's
    // The table used for dispatch: 16 pointers into the converter's records, 54 into m_aSlots and
    // one into m_Delayed. All of this class's states refer to this one table, and root_run also
    // stores it in the running context before it calls anything.
    _FUNCTIONCONTROLLER* m_apFunctions[kBfSlots];
    // The class record points at this table, and BfPlace also falls back to it when no class in an
    // instance's chain has a state table.
    _STATECONTROLLER* m_apPlaces[kBfPlaces];
    // Groups of three, a code followed by the start and end offset in the instance variables,
    // closed by 0. Five groups and the 0 fill all 16 elements, so another pointer field means
    // enlarging the array. The first two ranges, 32-80 and 184-224, lie inside the converter's
    // variables.
    uint16_t m_aPointerMap[16];
    // An entry holds a count shifted left by 3 with a code in the low bits: (2 << 3) | 0 = 16
    // stands for the converter's two bytes, then 10 and 13 for one value each. The order must be
    // the one in which Imports reads them.
    uint16_t m_aProperties[4];  // the converter's two bytes, characterType, hidingPlaces
    SBasefuncStatics m_Statics;
    // The first row describes m_Statics by size and address, the second, with a null address,
    // follows it. The row points into this same record, so each module saves its own statics.
    SPcStaticRow m_aStaticRows[2];
    char m_szName[24];
};

// Points the class's code at a module's records (LibraryUse calls it).
void BasefuncUse(SBasefuncRecords* records);
// Null until BasefuncUse has been given records, and again after it is called with null. There is
// one such pointer for the shared code, so it has to be switched to a module's records before that
// module's characters run; Initialize too resets the statics of whichever records are in use.
SBasefuncRecords* BasefuncInUse();

// A plain cast of the instance block without a null check on either the context or the block.
// Imports and root enter test m_pInstanceVars before using it; other callers must know that the
// instance has its variables.
SBasefuncVars* BfVars(_ScriptState* ctx);
// The state in a place of the instance's class's virtual-state table.
_STATECONTROLLER* BfPlace(const _ScriptState* ctx, uint32_t place);

// Class entry points.
void Alllevels_Basefunc_Initialize();
// Both 4-byte values are read before the root is checked, so the script input moves on by the full
// amount even when there is no instance to store them in. Returning earlier would leave the next
// reader at the wrong position.
void Alllevels_Basefunc_Imports(_ScriptState* root);
// The class handler. State handlers that pass a message on with KvPassOn rely on it, so a message
// dropped by a state, as DeadState does with nearly all of them, never gets here.
void Alllevels_Basefunc_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
// Runs root enter, yields once with a sleep of 0, then changes to state 11. Without records in use
// it skips both steps and simply reaches its end.
float Alllevels_Basefunc_root_run(_ScriptState* ctx);
// Order matters: the converter's root enter runs first, the instance variables are checked again
// after it, then the defaults are written and only then is slot 48 called. Hit points are filled
// in only when the actor reports exactly 0, so an amount already given is kept. Without records or
// instance variables it returns with nothing set.
float Alllevels_Basefunc_root_enter(_ScriptState* ctx);
// An idle loop that wakes every 100 seconds to check for a timeout and goes back to sleep.
float Alllevels_Basefunc_state11_run(_ScriptState* ctx);
// Fills enter and destroy descriptors that have nothing to do. In states built with KVN_BF_STATE_
// the descriptor exists even where the controller's pointer is null, so the struct keeps the same
// shape.
float Alllevels_Basefunc_EmptyStateFunction(_ScriptState* ctx);
// Sleeps with -1, which sets no time to wake, unlike state 11's periodic sleep. Something else has
// to move the thread on.
float Alllevels_Basefunc_SuspendingRun(_ScriptState* ctx);
void Alllevels_Basefunc_OwnStateMessages(_ScriptState* ctx, unsigned short id, void* payload);
// Slot 67 is called again each time the thread is woken, so a replacement for HandleDeath must
// stand being run more than once. The flag that stops messages is set only after it returns, which
// leaves the animation-end message available while it waits.
float Alllevels_Basefunc_DeadState_run(_ScriptState* ctx);
void Alllevels_Basefunc_DeadState_messages(_ScriptState* ctx, unsigned short id, void* payload);
// Ignores all its arguments. Use it where a thread needs a handler but nothing may reach the class
// handler; a handler that passes on is OwnStateMessages.
void Alllevels_Basefunc_DropMessages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Basefunc_FollowPathState_enter(_ScriptState* ctx);
float Alllevels_Basefunc_FollowPathState_run(_ScriptState* ctx);
float Alllevels_Basefunc_FollowPathState_destroy(_ScriptState* ctx);
void Alllevels_Basefunc_FollowPathState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The on_ twins of the messages the class handler takes.
void Alllevels_Basefunc_on_lnkanimend(_ScriptState* ctx, uint32_t handle);
void Alllevels_Basefunc_on_scriptlnkubanimend(_ScriptState* ctx, uint32_t handle);
void Alllevels_Basefunc_on_teskerisdead(_ScriptState* ctx);
void Alllevels_Basefunc_on_patherror(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathfinished(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathcanceled(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathrequest(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathchanged(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathnotify(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathopendoor(_ScriptState* ctx);
void Alllevels_Basefunc_on_pathonewaypathended(_ScriptState* ctx);
void Alllevels_Basefunc_on_dizzybyinfection(_ScriptState* ctx);
void Alllevels_Basefunc_on_actordamage(_ScriptState* ctx, void* report);
void Alllevels_Basefunc_on_actordead(_ScriptState* ctx);
void Alllevels_Basefunc_on_actorunconscious(_ScriptState* ctx);
void Alllevels_Basefunc_on_actorpushed(_ScriptState* ctx);
void Alllevels_Basefunc_on_actorpushedfalling(_ScriptState* ctx);
void Alllevels_Basefunc_on_enterhumanshieldstate(_ScriptState* ctx);
void Alllevels_Basefunc_on_enterstranglestate(_ScriptState* ctx);
void Alllevels_Basefunc_on_makedeaf(_ScriptState* ctx);
void Alllevels_Basefunc_on_unmakedeaf(_ScriptState* ctx);
void Alllevels_Basefunc_on_actordropitemsinhands(_ScriptState* ctx);
void Alllevels_Basefunc_on_disarm(_ScriptState* ctx);
void Alllevels_Basefunc_on_resumescript(_ScriptState* ctx);
// SetAlertTarget (the damage states fill it): the character falls unconscious with the culprit.
void Alllevels_Basefunc_SetAlertTarget(_ScriptState* ctx, uint32_t culprit);

// Small queries.
bool Alllevels_Basefunc_GetStatusBit8(_ScriptState* ctx);
// True straight after root enter, because kBfUbAnimEnded is one of the start bits. Like
// GetStatusBit8 it reads the instance variables without a check.
bool Alllevels_Basefunc_GetStatusBit10(_ScriptState* ctx);

// Movement (basefuncmove.cpp).
void Alllevels_Basefunc_ResetPathStatus(_ScriptState* ctx);
// Functions returning float are the ones put into descriptors: they take only the context and find
// their arguments in their frame's locals. Start them through a slot or descriptor; a direct C++
// call has no frame with the arguments in it.
float Alllevels_Basefunc_MoveToPositionWaitingForElevator(_ScriptState* ctx);
float Alllevels_Basefunc_MoveToLocationWaitingForElevator(_ScriptState* ctx);
float Alllevels_Basefunc_WalkToPosition(_ScriptState* ctx);
float Alllevels_Basefunc_RunToPosition(_ScriptState* ctx);
float Alllevels_Basefunc_WalkToLocation(_ScriptState* ctx);
float Alllevels_Basefunc_RunToLocation(_ScriptState* ctx);
float Alllevels_Basefunc_StopMovement(_ScriptState* ctx);
float Alllevels_Basefunc_WaitForMovementToFinish(_ScriptState* ctx);
float Alllevels_Basefunc_WalkToPositionWithFollowUp(_ScriptState* ctx);
float Alllevels_Basefunc_RunToPositionWithFollowUp(_ScriptState* ctx);
// This form sits in slot 29, while RunToPositionAndFace below is called by its own descriptor.
// Replacing the walking form in a subclass leaves the running one unchanged.
float Alllevels_Basefunc_WalkToPositionAndFace(_ScriptState* ctx);
float Alllevels_Basefunc_RunToPositionAndFace(_ScriptState* ctx);
float Alllevels_Basefunc_WalkOrRunToPositionByDistance(_ScriptState* ctx);
float Alllevels_Basefunc_WalkIfNearElseRunToPosition(_ScriptState* ctx);
// Of the four relative moves, RunToObjectRelativePosition (slot 30) and WalkToOffsetFromObject
// (slot 25) can be replaced; this one and RunToOffsetFromObject have descriptors of their own. The
// names do not show the difference, so check the records before overriding.
float Alllevels_Basefunc_WalkToObjectRelativePosition(_ScriptState* ctx);
float Alllevels_Basefunc_RunToObjectRelativePosition(_ScriptState* ctx);
float Alllevels_Basefunc_WalkToOffsetFromObject(_ScriptState* ctx);
float Alllevels_Basefunc_RunToOffsetFromObject(_ScriptState* ctx);
float Alllevels_Basefunc_FollowObjectWalking(_ScriptState* ctx);
float Alllevels_Basefunc_FollowObjectRunning(_ScriptState* ctx);
// Waypoints, use points and cover (basefuncpath.cpp).
float Alllevels_Basefunc_WalkToWaypoint(_ScriptState* ctx);
float Alllevels_Basefunc_RunToWaypoint(_ScriptState* ctx);
float Alllevels_Basefunc_CopyActorToReference(_ScriptState* ctx);
float Alllevels_Basefunc_WalkToWaypointAndUseObject(_ScriptState* ctx);
float Alllevels_Basefunc_UseWaypointObject(_ScriptState* ctx);
float Alllevels_Basefunc_F22(_ScriptState* ctx);
float Alllevels_Basefunc_SetPathFollowerWaypointList(_ScriptState* ctx);
float Alllevels_Basefunc_FetchLevelCoverList(_ScriptState* ctx);
float Alllevels_Basefunc_FindBestCoverFromPosition(_ScriptState* ctx);
// Takes no frame and returns nothing, so unlike slot 48 it can be called from plain code. Such a
// call goes straight to this function and does not look at what a subclass has put in the slot.
void Alllevels_Basefunc_FetchLevelCoverListNow(_ScriptState* ctx);
// Animation (basefuncanim.cpp).
float Alllevels_Basefunc_ResolveAnimationId(_ScriptState* ctx);
float Alllevels_Basefunc_PlayAnimationRangeAndWait(_ScriptState* ctx);
float Alllevels_Basefunc_TryPlayIdleAnimationRangePf(_ScriptState* ctx);
float Alllevels_Basefunc_TryPlayAnimationSegment(_ScriptState* ctx);
float Alllevels_Basefunc_PlayIdleAnimationSegment(_ScriptState* ctx);
float Alllevels_Basefunc_PlayIdleInterpolatedAnimationAtObject(_ScriptState* ctx);
float Alllevels_Basefunc_TryPlayIdleAnimationSegment(_ScriptState* ctx);
float Alllevels_Basefunc_PlayAnimationSegmentAndWait(_ScriptState* ctx);
float Alllevels_Basefunc_PlayInterpolatedAnimationAndWait(_ScriptState* ctx);
float Alllevels_Basefunc_TryPlayAnimationSegmentAndWait(_ScriptState* ctx);
float Alllevels_Basefunc_PlayScriptUbAnimation(_ScriptState* ctx);
float Alllevels_Basefunc_StopScriptUbAnimation(_ScriptState* ctx);
float Alllevels_Basefunc_PlayScriptUbAnimationAndWait(_ScriptState* ctx);
float Alllevels_Basefunc_ResetScriptUbAnimation(_ScriptState* ctx);
float Alllevels_Basefunc_WaitForAnimationToEnd(_ScriptState* ctx);
float Alllevels_Basefunc_WaitForIdleAnimation(_ScriptState* ctx);
float Alllevels_Basefunc_PlayAnimationWithHandTarget(_ScriptState* ctx);
float Alllevels_Basefunc_PlayAnimationSegmentWithRagdoll(_ScriptState* ctx);
float Alllevels_Basefunc_PlayInterpolatedAnimationAtObjectAndWait(_ScriptState* ctx);
float Alllevels_Basefunc_PlayInterpolatedAnimationAtObjectAndWaitForEnd(_ScriptState* ctx);
float Alllevels_Basefunc_PlayPainFacialExpression(_ScriptState* ctx);
// The animation functions that never wait, as plain calls.
void Alllevels_Basefunc_StartAnimationSegment(_ScriptState* ctx, uint32_t mode, int16_t anim);
bool Alllevels_Basefunc_TryPlayAnimationSegmentPf(_ScriptState* ctx, uint32_t mode, int16_t anim);
// The plain-call counterpart of slot 36. Being called directly, it is not affected by a
// replacement of that slot, so use the slot where a subclass's version should take part.
void Alllevels_Basefunc_PlayIdleAnimationSegmentNow(_ScriptState* ctx, uint32_t mode, int16_t anim);
bool Alllevels_Basefunc_TryPlayIdleAnimationSegmentPf(_ScriptState* ctx, uint32_t mode, int16_t anim);
void Alllevels_Basefunc_PlayIdleAnimationRange(_ScriptState* ctx, uint32_t mode, int16_t anim, float first, float last,
                                               float speed);
bool Alllevels_Basefunc_TryPlayIdleAnimationRange(_ScriptState* ctx, uint32_t mode, int16_t anim, float first,
                                                  float last, float speed);
void Alllevels_Basefunc_PlayIdleInterpolatedAnimation(_ScriptState* ctx, const SBfInterpolatedArgs& args);
void Alllevels_Basefunc_PlayScriptUbAnimationLooped(_ScriptState* ctx, int16_t anim, uint32_t option);
bool Alllevels_Basefunc_SetScriptUbAnimationAndLock(_ScriptState* ctx, int16_t anim);
void Alllevels_Basefunc_StopScriptUbAnimationNow(_ScriptState* ctx);
// The empty hooks and the states the damage and push parts fill (least forms).
float Alllevels_Basefunc_EmptyHook(_ScriptState* ctx);
float Alllevels_Basefunc_EmptyGeomHook(_ScriptState* ctx);
float Alllevels_Basefunc_EmptyHurtHook(_ScriptState* ctx);
// Writes 0 as its result, and 0 is what lets the waypoint be used. A subclass that wants one
// skipped returns something else from its own slot 52.
float Alllevels_Basefunc_CheckWaypointUsable(_ScriptState* ctx);
float Alllevels_Basefunc_WaitOneSecond(_ScriptState* ctx);
// Damage, unconsciousness and death (basefuncdamage.cpp, basefuncbody.cpp).
float Alllevels_Basefunc_ApplyDamage(_ScriptState* ctx);
float Alllevels_Basefunc_SendDamagePerceptionAfterAnimation(_ScriptState* ctx);
float Alllevels_Basefunc_StartInfectionCountdown(_ScriptState* ctx);
float Alllevels_Basefunc_BeginInfectionCountdown(_ScriptState* ctx);
// The function behind m_SetFightTarget; the descriptor's name has no Call at the end. Its record
// is SBfFightTargetArgs.
float Alllevels_Basefunc_SetFightTargetCall(_ScriptState* ctx);
// Half a second of lying knocked out: a draw of 0 to 1 added to the counter; past 20 the moan
// (speech 46) and the count starts over.
void Alllevels_Basefunc_UnconsciousMoanStep(_ScriptState* ctx, float* counter);
void Alllevels_Basefunc_SetAlertTargetVars(_ScriptState* ctx, uint32_t culprit);
// Declares the four functions of a state under the exact names KVN_BF_OWN_STATE_ builds from the
// same argument. A state initialised with that macro needs all four declared and defined, even if
// one is empty; DeadState's are declared by hand instead.
#define KVN_BF_STATE_DECL_(st)                                                                                    \
    float Alllevels_Basefunc_##st##_run(_ScriptState* ctx);                                                         \
    float Alllevels_Basefunc_##st##_enter(_ScriptState* ctx);                                                       \
    float Alllevels_Basefunc_##st##_destroy(_ScriptState* ctx);                                                     \
    void Alllevels_Basefunc_##st##_messages(_ScriptState* ctx, unsigned short id, void* payload)
KVN_BF_STATE_DECL_(DamageReactionState);
KVN_BF_STATE_DECL_(UnconsciousState);
KVN_BF_STATE_DECL_(WaitUntilDizzyState);
// Pushes, falls, the human shield, strangling and dragging (basefuncpush.cpp).
KVN_BF_STATE_DECL_(WaitForPushEndState);
KVN_BF_STATE_DECL_(FallingState);
KVN_BF_STATE_DECL_(HeldAsHumanShieldState);
KVN_BF_STATE_DECL_(BeingStrangledState);
// Has only a run function. Its record gets null for enter, destroy and the message handler, so it
// is declared without the macro above.
float Alllevels_Basefunc_DragAmbientState_run(_ScriptState* ctx);
// The level's one event camera (basefunccamera.cpp).
float Alllevels_Basefunc_StartEventCamera(_ScriptState* ctx);
float Alllevels_Basefunc_StartEventCameraWithPosition(_ScriptState* ctx);
float Alllevels_Basefunc_StartEventCameraWithAnimation(_ScriptState* ctx);
float Alllevels_Basefunc_EventCameraState_run(_ScriptState* ctx);
void Alllevels_Basefunc_EventCameraState_messages(_ScriptState* ctx, unsigned short id, void* payload);
// Unwinds first, so whatever the character was doing is gone before slot 66 runs and the actor
// dies. The alert level then goes to 0, movement stops through slot 17 if the table has it, and
// the flag change comes last, after that call has returned.
float Alllevels_Basefunc_DeadState_enter(_ScriptState* ctx);
float Alllevels_Basefunc_DeadState_destroy(_ScriptState* ctx);
// Module functions (basefuncmodule.cpp).
float Alllevels_Basefunc_SendPerception(_ScriptState* ctx);
// The same without waiting (for message handlers): the record sent as perception to the own script.
void Alllevels_Basefunc_SendPerceptionNow(_ScriptState* ctx, uint32_t object, uint32_t detail, uint32_t level,
                                          uint32_t kind);
float Alllevels_Basefunc_SendDamagePerception(_ScriptState* ctx);
// The descriptor takes a waypoint list and the state to return to. It is the one function here
// whose stored name depends on the module.
float Alllevels_Basefunc_FollowExternalWaypoints(_ScriptState* ctx);

// Calls a function with its record from a message handler or a running thread, to its end at once
// (as PcCallSlot does for slots).
template <class L>
void BfCallNow(_ScriptState* ctx, _FUNCTIONCONTROLLER* descriptor, L& args)
{
    // A missing function is no error: the call is skipped and args keeps the values the caller
    // gave, so a result field should be preset to what a skipped call is to mean.
    if (!descriptor)
        return;
    KvFunctionOf<L> f{descriptor};
    // Remembers the flags as they were on entry. Together with keep below, this lets nested calls
    // leave the marks of the outer call alone.
    const uint16_t flags = ctx->m_nFlags;
    auto* frame = reinterpret_cast<ScriptFrame*>(ctx->m_pFrame);
    // Outside a handler the thread has to look like one for the length of the call. Inside a
    // handler the flag is already set, and neither the flag nor the frame's label is touched here.
    const bool outside = !(flags & _ScriptState::kHandler);
    // Records whether the label already had its top bit, so that a mark set by someone else is not
    // removed at the end.
    const bool keep = frame && (frame->m_nLabel & 0x8000);
    if (outside) {
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        // Marks the current frame by the label's top bit and leaves the lower 15 bits, the label
        // itself, intact: 0x0003 becomes 0x8003 and returns to 0x0003 at the end. A thread without
        // a frame skips this.
        if (frame)
            frame->m_nLabel |= 0x8000;
    }
    {
        // Lives in a block of its own so that it is destroyed before the flags and the label are
        // put back.
        KvHandlerArgs<L> call(f);
        call.Locals() = args;
        call.Call(ctx);
        // Copies the whole record back, which is how results reach the caller. Fields marked as
        // the function's own come back changed as well, so a record that is used again should have
        // its arguments checked first.
        args = call.Locals();
    }
    if (outside) {
        // Restores only the handler bit. Other flags that the called function changed, such as the
        // one that stops messages, stay as it left them; writing the saved value back whole would
        // undo them.
        ctx->m_nFlags = static_cast<uint16_t>((ctx->m_nFlags & ~_ScriptState::kHandler) | (flags & _ScriptState::kHandler));
        // The called function may have ended or replaced the frame, as a state's unwinding does.
        // Comparing with the current frame pointer keeps the old one from being written to once it
        // is no longer in use.
        if (frame && !keep && ctx->m_pFrame == reinterpret_cast<uint8_t*>(frame))
            frame->m_nLabel &= 0x7FFF;
    }
}

// The frame size comes from the Locals type named here, so it must cover the one the function
// itself names in KVN_BEGIN. If a function is given a larger record, change both; the compiler
// does not compare them.
#define KVN_BF_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}
// A state with its own run, enter, destroy and message handler, all named after it.
#define KVN_BF_OWN_STATE_(name, member, st, RunLocals, parent, depth)                                              \
    {{&name.member.m_Run, &name.member.m_Enter, &name.member.m_Destroy, &Alllevels_Basefunc_##st##_messages,          \
      name.m_apFunctions, depth, 2, kBfSlots, parent, nullptr},                                                     \
     KVN_BF_DESC_(Alllevels_Basefunc_##st##_run, RunLocals),                                                        \
     KVN_BF_DESC_(Alllevels_Basefunc_##st##_enter, KvNoLocals),                                                     \
     KVN_BF_DESC_(Alllevels_Basefunc_##st##_destroy, KvNoLocals)}
// For states without a full set of functions. The st argument picks the function by name, while
// run, enter, destroy and handler are the pointers stored in the controller and may be null. The
// enter and destroy descriptors are filled with the empty function either way. DragAmbient and
// EventCamera are built with it.
#define KVN_BF_STATE_(name, st, run, enter, destroy, handler, parent, depth)                                     \
    {{run, enter, destroy, handler, name.m_apFunctions, depth, 2, kBfSlots, parent, nullptr},                     \
     {&Alllevels_Basefunc_##st, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                       \
     KVN_BF_DESC_(Alllevels_Basefunc_EmptyStateFunction, KvNoLocals),                                            \
     KVN_BF_DESC_(Alllevels_Basefunc_EmptyStateFunction, KvNoLocals)}
// A least-form state (it suspends) with its own handler that passes everything on.
#define KVN_BF_LEAST_STATE_(name, member, enter, destroy)                                                         \
    KVN_BF_STATE_(name, SuspendingRun, &name.member.m_Run, (enter) ? &name.member.m_Enter : nullptr,              \
                  (destroy) ? &name.member.m_Destroy : nullptr, &Alllevels_Basefunc_OwnStateMessages, &name.m_Root, 2)

// The class's records under `name`; `pc` names the converter's records of the same module, `module`
// the module's name as text (FollowExternalWaypoints is named after it).
#define KVN_BASEFUNC_RECORDS_INIT(name, pc, module)                                                               \
    {{name.m_szName, sizeof(SBasefuncVars), sizeof(SBasefuncStateVars), &name.m_Root, &pc.m_Class, name.m_apPlaces, \
      &Alllevels_Basefunc_ProcessMessage, &Alllevels_Basefunc_Initialize, name.m_aStaticRows,                       \
      &Alllevels_Basefunc_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                                  \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 2, kBfSlots, nullptr, name.m_aPointerMap},  \
     KVN_BF_DESC_(Alllevels_Basefunc_root_run, KvNoLocals),                                                         \
     KVN_BF_DESC_(Alllevels_Basefunc_root_enter, KvNoLocals),                                                       \
     {{&name.m_State11.m_Run, &name.m_State11.m_Enter, nullptr, nullptr, name.m_apFunctions, 2, 2, kBfSlots,        \
       &name.m_Root, nullptr},                                                                                      \
      KVN_BF_DESC_(Alllevels_Basefunc_state11_run, KvNoLocals),                                                     \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyStateFunction, KvNoLocals),                                              \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyStateFunction, KvNoLocals)},                                             \
     KVN_BF_OWN_STATE_(name, m_DamageReaction, DamageReactionState, KvNoLocals, &name.m_Root, 2),                   \
     KVN_BF_OWN_STATE_(name, m_Unconscious, UnconsciousState, SBfUnconsciousLocals, &name.m_Root, 2),                \
     KVN_BF_OWN_STATE_(name, m_Dead, DeadState, KvNoLocals, &name.m_Root, 2),                                        \
     KVN_BF_OWN_STATE_(name, m_WaitUntilDizzy, WaitUntilDizzyState, KvNoLocals, &name.m_Root, 2),                    \
     KVN_BF_OWN_STATE_(name, m_WaitForPushEnd, WaitForPushEndState, KvNoLocals, &name.m_Root, 2),                   \
     KVN_BF_OWN_STATE_(name, m_Falling, FallingState, KvNoLocals, &name.m_WaitForPushEnd.m_State, 3),               \
     KVN_BF_OWN_STATE_(name, m_HeldAsHumanShield, HeldAsHumanShieldState, KvNoLocals, &name.m_Root, 2),             \
     KVN_BF_OWN_STATE_(name, m_BeingStrangled, BeingStrangledState, KvNoLocals, &name.m_Root, 2),                   \
     KVN_BF_STATE_(name, DragAmbientState_run, &name.m_DragAmbient.m_Run, nullptr, nullptr, nullptr, &name.m_Root, 2), \
     {{&name.m_FollowPath.m_Run, &name.m_FollowPath.m_Enter, &name.m_FollowPath.m_Destroy,                          \
       &Alllevels_Basefunc_FollowPathState_messages, name.m_apFunctions, 2, 2, kBfSlots, &name.m_Root, nullptr},     \
      KVN_BF_DESC_(Alllevels_Basefunc_FollowPathState_run, SBfFollowPathLocals),                                             \
      KVN_BF_DESC_(Alllevels_Basefunc_FollowPathState_enter, KvNoLocals),                                           \
      KVN_BF_DESC_(Alllevels_Basefunc_FollowPathState_destroy, KvNoLocals)},                                        \
     KVN_BF_STATE_(name, EventCameraState_run, &name.m_EventCamera.m_Run, nullptr, nullptr,                         \
                   &Alllevels_Basefunc_EventCameraState_messages, &name.m_Root, 2),                                     \
     KVN_BASEFUNC_DELAYED_INIT(name.m_Delayed),                                                                     \
     {&Alllevels_Basefunc_MoveToPositionWaitingForElevator, KvFrameSize<SBfMoveArgs>(), 0, 0, nullptr},             \
     KVN_BF_DESC_(Alllevels_Basefunc_WaitForMovementToFinish, SBfWaitArgs),                                         \
     KVN_BF_DESC_(Alllevels_Basefunc_WalkToPositionWithFollowUp, SBfPositionFollowArgs),                            \
     KVN_BF_DESC_(Alllevels_Basefunc_RunToPositionWithFollowUp, SBfPositionFollowArgs),                             \
     KVN_BF_DESC_(Alllevels_Basefunc_RunToPositionAndFace, SBfFaceArgs),                                            \
     KVN_BF_DESC_(Alllevels_Basefunc_WalkIfNearElseRunToPosition, SBfDistanceArgs),                                 \
     KVN_BF_DESC_(Alllevels_Basefunc_WalkToObjectRelativePosition, SBfOffsetArgs),                                  \
     KVN_BF_DESC_(Alllevels_Basefunc_RunToOffsetFromObject, SBfOffsetArgs),                                         \
     KVN_BF_DESC_(Alllevels_Basefunc_WalkToWaypoint, SBfWaypointArgs),                                              \
     KVN_BF_DESC_(Alllevels_Basefunc_RunToWaypoint, SBfWaypointArgs),                                               \
     KVN_BF_DESC_(Alllevels_Basefunc_UseWaypointObject, SBfUseFrame),                                               \
     KVN_BF_DESC_(Alllevels_Basefunc_PlayAnimationSegmentWithRagdoll, SBfRagdollArgs),                              \
     KVN_BF_DESC_(Alllevels_Basefunc_PlayInterpolatedAnimationAtObjectAndWait, SBfAtObjectArgs),                    \
     KVN_BF_DESC_(Alllevels_Basefunc_PlayInterpolatedAnimationAtObjectAndWaitForEnd, SBfAtObjectArgs),              \
     KVN_BF_DESC_(Alllevels_Basefunc_PlayPainFacialExpression, SBfPainArgs),                                        \
     KVN_BF_DESC_(Alllevels_Basefunc_WaitForIdleAnimation, SBfWaitArgs),                                            \
     KVN_BF_DESC_(Alllevels_Basefunc_BeginInfectionCountdown, SBfSecondsArgs),                                      \
     KVN_BF_DESC_(Alllevels_Basefunc_SetFightTargetCall, SBfFightTargetArgs),                                       \
     KVN_BF_DESC_(Alllevels_Basefunc_StartEventCamera, SBfEventCameraArgs),                                         \
     KVN_BF_DESC_(Alllevels_Basefunc_StartEventCameraWithAnimation, SBfEventCameraArgs),                            \
     KVN_BF_DESC_(Alllevels_Basefunc_SendPerception, SBfSendPerceptionArgs),                                        \
     KVN_BF_DESC_(Alllevels_Basefunc_SendDamagePerception, SBfDamagePerceptionArgs),                                \
     KVN_BF_DESC_(Alllevels_Basefunc_FollowExternalWaypoints, SBfExternalWaypointsArgs),                            \
     module "_FollowExternalWaypoints",                                                                             \
     {KVN_BF_DESC_(Alllevels_Basefunc_MoveToLocationWaitingForElevator, SBfMoveArgs),                               \
      KVN_BF_DESC_(Alllevels_Basefunc_StopMovement, KvNoLocals),                                                    \
      KVN_BF_DESC_(Alllevels_Basefunc_SetPathFollowerWaypointList, SBfGeomArgs),                                    \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_WalkToLocation, SBfGeomArgs),                                                 \
      KVN_BF_DESC_(Alllevels_Basefunc_WalkToWaypointAndUseObject, SBfWaypointArgs),                                 \
      KVN_BF_DESC_(Alllevels_Basefunc_F22, SBfF22Frame),                                                        \
      KVN_BF_DESC_(Alllevels_Basefunc_WalkToPosition, SBfPositionArgs),                                             \
      KVN_BF_DESC_(Alllevels_Basefunc_FollowObjectWalking, SBfFollowArgs),                                          \
      KVN_BF_DESC_(Alllevels_Basefunc_WalkToOffsetFromObject, SBfOffsetArgs),                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_RunToLocation, SBfGeomArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_FollowObjectRunning, SBfFollowArgs),                                          \
      KVN_BF_DESC_(Alllevels_Basefunc_RunToPosition, SBfPositionArgs),                                              \
      KVN_BF_DESC_(Alllevels_Basefunc_WalkToPositionAndFace, SBfFaceArgs),                                          \
      KVN_BF_DESC_(Alllevels_Basefunc_RunToObjectRelativePosition, SBfOffsetArgs),                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_WalkOrRunToPositionByDistance, SBfDistanceArgs),                              \
      KVN_BF_DESC_(Alllevels_Basefunc_ResolveAnimationId, SBfResolveArgs),                                          \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayAnimationRangeAndWait, SBfAnimRangeArgs),                                 \
      KVN_BF_DESC_(Alllevels_Basefunc_TryPlayIdleAnimationRangePf, SBfAnimRangeArgs),                               \
      KVN_BF_DESC_(Alllevels_Basefunc_TryPlayAnimationSegment, SBfAnimArgs),                                        \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayIdleAnimationSegment, SBfAnimArgs),                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayIdleInterpolatedAnimationAtObject, SBfAtObjectArgs),                      \
      KVN_BF_DESC_(Alllevels_Basefunc_TryPlayIdleAnimationSegment, SBfAnimArgs),                                    \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayAnimationSegmentAndWait, SBfAnimArgs),                                    \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayInterpolatedAnimationAndWait, SBfInterpolatedArgs),                       \
      KVN_BF_DESC_(Alllevels_Basefunc_TryPlayAnimationSegmentAndWait, SBfAnimArgs),                                 \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayScriptUbAnimation, SBfUbArgs),                                            \
      KVN_BF_DESC_(Alllevels_Basefunc_StopScriptUbAnimation, KvNoLocals),                                           \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayScriptUbAnimationAndWait, SBfUbArgs),                                     \
      KVN_BF_DESC_(Alllevels_Basefunc_ResetScriptUbAnimation, KvNoLocals),                                          \
      KVN_BF_DESC_(Alllevels_Basefunc_WaitForAnimationToEnd, SBfWaitArgs),                                          \
      KVN_BF_DESC_(Alllevels_Basefunc_PlayAnimationWithHandTarget, SBfHandTargetArgs),                              \
      KVN_BF_DESC_(Alllevels_Basefunc_FetchLevelCoverList, KvNoLocals),                                             \
      KVN_BF_DESC_(Alllevels_Basefunc_FindBestCoverFromPosition, SBfCoverArgs),                                     \
      KVN_BF_DESC_(Alllevels_Basefunc_CopyActorToReference, SBfCopyArgs),                                           \
      KVN_BF_DESC_(Alllevels_Basefunc_WaitOneSecond, KvNoLocals),                                                   \
      KVN_BF_DESC_(Alllevels_Basefunc_CheckWaypointUsable, SBfGeomArgs),                                            \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyGeomHook, SBfGeomArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyGeomHook, SBfGeomArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyGeomHook, SBfGeomArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_StartInfectionCountdown, SBfSecondsArgs),                                     \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_SendDamagePerceptionAfterAnimation, SBfAfterAnimArgs),                        \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyGeomHook, SBfGeomArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_ApplyDamage, SBfDamageArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHook, KvNoLocals),                                                       \
      KVN_BF_DESC_(Alllevels_Basefunc_EmptyHurtHook, SBfHurtArgs),                                                  \
      KVN_BF_DESC_(Alllevels_Basefunc_StartEventCameraWithPosition, SBfEventCameraArgs)},                           \
     {&pc.m_aSlots[0], &pc.m_aSlots[1], &pc.m_aSlots[2], &pc.m_aSlots[3], &pc.m_aSlots[4], &pc.m_aSlots[5],         \
      &pc.m_aSlots[6], &pc.m_aSlots[7], &pc.m_aSlots[8], &pc.m_aSlots[9], &pc.m_aSlots[10], &pc.m_aSlots[11],       \
      &pc.m_aSlots[12], &pc.m_aSlots[13], &pc.m_aSlots[14], &pc.m_aSlots[15], &name.m_aSlots[0],                   \
      &name.m_aSlots[1], &name.m_aSlots[2], &name.m_aSlots[3], &name.m_aSlots[4], &name.m_aSlots[5],               \
      &name.m_aSlots[6], &name.m_aSlots[7], &name.m_aSlots[8], &name.m_aSlots[9], &name.m_aSlots[10],              \
      &name.m_aSlots[11], &name.m_aSlots[12], &name.m_aSlots[13], &name.m_aSlots[14], &name.m_aSlots[15],          \
      &name.m_aSlots[16], &name.m_aSlots[17], &name.m_aSlots[18], &name.m_aSlots[19], &name.m_aSlots[20],          \
      &name.m_aSlots[21], &name.m_aSlots[22], &name.m_aSlots[23], &name.m_aSlots[24], &name.m_aSlots[25],          \
      &name.m_aSlots[26], &name.m_aSlots[27], &name.m_aSlots[28], &name.m_aSlots[29], &name.m_aSlots[30],          \
      &name.m_aSlots[31], &name.m_aSlots[32], &name.m_aSlots[33], &name.m_aSlots[34], &name.m_aSlots[35],          \
      &name.m_aSlots[36], &name.m_aSlots[37], &name.m_aSlots[38], &name.m_aSlots[39], &name.m_aSlots[40],          \
      &name.m_aSlots[41], &name.m_aSlots[42], &name.m_aSlots[43], &name.m_aSlots[44], &name.m_aSlots[45],          \
      &name.m_aSlots[46], &name.m_aSlots[47], &name.m_aSlots[48], &name.m_aSlots[49], &name.m_aSlots[50],          \
      &name.m_aSlots[51], &name.m_aSlots[52], &name.m_aSlots[53], &name.m_Delayed.m_SendDelayedMessageInFork},                         \
     {&name.m_DragAmbient.m_State, &name.m_WaitUntilDizzy.m_State, &name.m_Unconscious.m_State,                    \
      &name.m_Dead.m_State, &name.m_WaitForPushEnd.m_State, &name.m_BeingStrangled.m_State,                        \
      &name.m_Delayed.m_DelayedCommandState},                                                                       \
     {3, 32, 80, 3, 184, 224, 2, 352, 360, 3, 360, 368, 3, 392, 400, 0},                                             \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, 6},                                                                 \
     {},                                                                                                            \
     {{static_cast<uint32_t>(sizeof(SBasefuncStatics)) << 8, 0, &name.m_Statics}, {5, 0, nullptr}},                 \
     "Alllevels_Basefunc"}
