// Alllevels_Perceptionconverter, the root class of every character script: it turns sightings,
// sounds, interest points and scripted reports into perception records graded 0-5, keeps the
// strongest as the stored perception, sets the thread priority from it and hands it to the
// reaction slots 4-8 that derived classes fill.
//
// The code is compiled once; each module that carries the class places its own copy of the
// records (descriptors, states, function table, statics) in its data section
// (KVN_PERCEPTIONCONVERTER_RECORDS, through the library's KVN_LIBRARY_RECORDS) and its library
// entry points the code at them (LibraryUse). The class's non-virtual functions are plain calls
// that complete at once; its virtual ones are the function-table slots below, called through the
// instance's table so that derived classes' overrides run.
#pragma once

#include "engine/script/scriptkit.h"
#include "game/campaign/difficultysettings.h"
#include "scripts/library/perception/perceptionrecord.h"

#include <cstddef>
#include <cstdint>

// perceptionFlags bits.
enum : uint32_t {
    kPcPausable = 1u << 0,
    kPcBlind = 1u << 1,
    kPcDeaf = 1u << 2,
    kPcDistancePriority = 1u << 3,
    kPcFootstepCheckOff = 1u << 4,
    kPcIgnoreHelp = 1u << 5,
    kPcBodyBagRuleOff = 1u << 6,
    kPcNoRecognitionRoll = 1u << 7,
    kPcIgnoreContainers = 1u << 8,
    kPcIgnoreZones = 1u << 9,
    kPcArmed = 1u << 10,
    kPcRunning = 1u << 11,
    kPcLookAtPerceived = 1u << 12,
    kPcPriorityOverride = 1u << 13,
    kPcSuspectInSight = 1u << 14,
    kPcInEventCamera = 1u << 15,
};

// The class's instance variables, in order; derived classes' variables follow.
struct SPerceptionconverterVars {
    uint32_t m_lPerceptionFlags;
    uint32_t m_lLastTeskerFlags2;
    uint32_t m_lLastTeskerFlags;
    float m_fMoveSpeedFactor;
    float m_fTeskerLostTime;
    float m_fLastInterestPointTime;
    uint32_t m_lFightTargetSuit;
    uint32_t m_rLastInterestPoint;
    _STATECONTROLLER* m_pDangerousState;
    _STATECONTROLLER* m_pInterestingState;
    _STATECONTROLLER* m_pIdleState;
    _STATECONTROLLER* m_pStrangeState;
    _STATECONTROLLER* m_pSuspiciousState;
    _STATECONTROLLER* m_pThreateningState;
    uint32_t m_lAlertLevel;
    uint32_t m_lMinInterestLevel;
    uint32_t m_lMoveSet;
    uint32_t m_lPathStatus;
    uint32_t m_lVisualReason;
    uint32_t m_rFightTarget;
    PerceptionRecord m_StoredPerception;
    PerceptionRecord m_LastShotPerception;
    _STATECONTROLLER* m_pSavedInterestingState;
    _STATECONTROLLER* m_pSavedStrangeState;
    _STATECONTROLLER* m_pSavedSuspiciousState;
    _STATECONTROLLER* m_pSavedThreateningState;
    _STATECONTROLLER* m_pSavedDangerousState;
    uint32_t m_alSoundLevels[14];
};
static_assert(offsetof(SPerceptionconverterVars, m_pDangerousState) == 32 &&
              offsetof(SPerceptionconverterVars, m_lAlertLevel) == 80 &&
              offsetof(SPerceptionconverterVars, m_StoredPerception) == 104 &&
              offsetof(SPerceptionconverterVars, m_pSavedInterestingState) == 184 &&
              sizeof(SPerceptionconverterVars) == 280);

// One blood trail's record in the class statics.
struct SPcBloodTrail {
    uint32_t m_lSightings;
    uint32_t m_lFinished;
    uint8_t m_bHandled;
};

// The class statics of one module.
struct SPerceptionconverterStatics {
    sDifficultySettings m_DifficultySettings;
    SPcBloodTrail m_aBloodTrails[5];
    uint32_t m_rTesker;
    uint32_t m_rTeskerActor;
    float m_fStatic10;
    uint32_t m_lDifficultyLevel;
    float m_fStatic11;
    uint8_t m_bDebugOutput;
    uint8_t m_bDifficultyRead;
    int32_t m_iNotoriety;
};

// A row of a class's statics table, as saves read it: kind (0 data, 5 the end) and size in the
// first word, the data at byte 8.
struct SPcStaticRow {
    uint32_t m_lWord;
    uint32_t m_lPad;
    void* m_pData;
};

// The argument and result records of the function-table slots.
struct SPcLevelArgs {  // slot 0
    uint32_t m_lLevel;
};
struct SPcRecordArgs {  // slots 1, 4-8, 15
    const PerceptionRecord* m_pRecord;
};
struct SPcSameTargetArgs {  // slot 2
    uint32_t m_lSuit;
    uint32_t m_rGeom;
    uint32_t m_lResult;
};
struct SPcGeomArgs {  // slot 10
    uint32_t m_rGeom;
    uint32_t m_lResult;
};
struct SPcFinalLevelArgs {  // slot 11
    uint32_t m_lFlags;
    uint32_t m_lFlags2;
    uint32_t m_lLevel;
    uint32_t m_lResult;
    const PerceptionRecord* m_pRecord;
};
struct SPcClassifyLevelArgs {  // slot 12
    uint32_t m_lFlags;
    uint32_t m_lFlags2;
    uint32_t m_lResult;
    uint32_t m_lPad;
    const PerceptionRecord* m_pRecord;
};
struct SPcDamagedLevelArgs {  // slot 13
    uint32_t m_lLevel;
    uint32_t m_lResult;
    const PerceptionRecord* m_pRecord;
};
struct SPcFilterArgs {  // slot 14
    const PerceptionRecord* m_pRecord;
    uint32_t m_lResult;
};
static_assert(sizeof(SKvSoundLevelArgs) == 16);

using PcSetAlertLevel = KvSlot<0, SPcLevelArgs>;
using PcComputePerceptionPriority = KvSlot<1, SPcRecordArgs>;
using PcIsSameTargetAndDress = KvSlot<2, SPcSameTargetArgs>;
using PcEnterIdle = KvSlot<3, KvNoLocals>;
using PcReactToInterestingPerception = KvSlot<4, SPcRecordArgs>;
using PcReactToStrangePerception = KvSlot<5, SPcRecordArgs>;
using PcReactToSuspiciousPerception = KvSlot<6, SPcRecordArgs>;
using PcReactToThreateningPerception = KvSlot<7, SPcRecordArgs>;
using PcReactToDangerousPerception = KvSlot<8, SPcRecordArgs>;
using PcAdjustSoundPerceptionLevel = KvAdjustSoundPerceptionLevel;
using PcIsContainerSuspicious = KvSlot<10, SPcGeomArgs>;
using PcAdjustFinalPerceptionLevel = KvSlot<11, SPcFinalLevelArgs>;
using PcClassifyPerceptionLevel = KvSlot<12, SPcClassifyLevelArgs>;
using PcF13 = KvSlot<13, SPcDamagedLevelArgs>;
using PcFilterPerceptionEvent = KvSlot<14, SPcFilterArgs>;
using PcDispatchPerceptionToHandler = KvSlot<15, SPcRecordArgs>;
inline constexpr uint32_t kPcSlots = 16;

// ClassifyVisualPerception's record, for callers in a running thread (camera watchers).
struct SPcClassifyVisualArgs {
    uint32_t m_rSeen;
    uint32_t m_lFlags;
    uint32_t m_lFlags2;
    uint32_t m_rCamera;
};

// One module's records of the class.
struct SPerceptionconverterRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _STATECONTROLLER m_Idle;
    _STATECONTROLLER m_ScriptPaused;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER m_PausedRun;
    _FUNCTIONCONTROLLER m_PausedEnter;
    _FUNCTIONCONTROLLER m_PausedDestroy;
    _FUNCTIONCONTROLLER m_ClassifyVisualPerception;
    _FUNCTIONCONTROLLER m_aSlots[kPcSlots];
    _FUNCTIONCONTROLLER* m_apFunctions[kPcSlots];
    uint16_t m_aPointerMap[7];
    uint16_t m_aProperties[2];
    SPerceptionconverterStatics m_Statics;
    SPcStaticRow m_aStaticRows[2];
    char m_szName[32];
};

// The class's functions, one per slot, in slot order.
float Alllevels_Perceptionconverter_SetAlertLevel(_ScriptState* ctx);
float Alllevels_Perceptionconverter_ComputePerceptionPriority(_ScriptState* ctx);
float Alllevels_Perceptionconverter_IsSameTargetAndDress(_ScriptState* ctx);
float Alllevels_Perceptionconverter_EnterIdle(_ScriptState* ctx);
float Alllevels_Perceptionconverter_ReactToPerception(_ScriptState* ctx);  // slots 4-8: empty
float Alllevels_Perceptionconverter_AdjustSoundPerceptionLevel(_ScriptState* ctx);
float Alllevels_Perceptionconverter_IsContainerSuspicious(_ScriptState* ctx);
float Alllevels_Perceptionconverter_AdjustFinalPerceptionLevel(_ScriptState* ctx);
float Alllevels_Perceptionconverter_ClassifyPerceptionLevel(_ScriptState* ctx);
float Alllevels_Perceptionconverter_F13(_ScriptState* ctx);
float Alllevels_Perceptionconverter_FilterPerceptionEvent(_ScriptState* ctx);
float Alllevels_Perceptionconverter_DispatchPerceptionToHandler(_ScriptState* ctx);
// States.
float Alllevels_Perceptionconverter_root_run(_ScriptState* ctx);
float Alllevels_Perceptionconverter_RootEnter(_ScriptState* ctx);
float Alllevels_Perceptionconverter_IdleState_run(_ScriptState* ctx);
float Alllevels_Perceptionconverter_ScriptPausedState_run(_ScriptState* ctx);
float Alllevels_Perceptionconverter_ScriptPausedState_enter(_ScriptState* ctx);
float Alllevels_Perceptionconverter_ScriptPausedState_destroy(_ScriptState* ctx);
void Alllevels_Perceptionconverter_ScriptPausedState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Perceptionconverter_ClassifyVisualPerceptionCall(_ScriptState* ctx);
// The class's message dispatcher, Imports and Initialize.
void Alllevels_Perceptionconverter_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Perceptionconverter_Imports(_ScriptState* root);
void Alllevels_Perceptionconverter_Initialize();

// The non-virtual functions (complete at once; ctx is the instance's root state).
SPerceptionconverterVars* PcVars(_ScriptState* ctx);
void Alllevels_Perceptionconverter_ClassifyVisualPerception(_ScriptState* ctx, uint32_t seen, uint32_t flags,
                                                            uint32_t flags2, uint32_t camera);
uint32_t Alllevels_Perceptionconverter_RollRecognitionLevel(_ScriptState* ctx, const PerceptionRecord& record);
uint32_t Alllevels_Perceptionconverter_ClassifySoundPerception(_ScriptState* ctx, const PerceptionRecord& record);
void Alllevels_Perceptionconverter_OnPerception(_ScriptState* ctx, PerceptionRecord record);
void Alllevels_Perceptionconverter_HandleLostPerceptionSource(_ScriptState* ctx, uint32_t geom);
void Alllevels_Perceptionconverter_HandleBloodStainPerception(_ScriptState* ctx, uint32_t decal, uint32_t word,
                                                              const float* position);
void Alllevels_Perceptionconverter_LookAtIfNotAlready(_ScriptState* ctx, uint32_t geom);
void Alllevels_Perceptionconverter_IdleLookAtIfNotLooking(_ScriptState* ctx, uint32_t geom);
bool Alllevels_Perceptionconverter_IsPerceptionStrongerThanStored(_ScriptState* ctx, const PerceptionRecord& record);
void Alllevels_Perceptionconverter_StorePerception(_ScriptState* ctx, uint32_t source, uint32_t reason, uint32_t level,
                                                   uint32_t kind);
void Alllevels_Perceptionconverter_SetFightTarget(_ScriptState* ctx, uint32_t suit, uint32_t target);
void Alllevels_Perceptionconverter_SaveBehaviorStates(_ScriptState* ctx);
void Alllevels_Perceptionconverter_RestoreSavedBehaviorStates(_ScriptState* ctx);
void Alllevels_Perceptionconverter_SaveThenSetAllBehaviorStates(_ScriptState* ctx, _STATECONTROLLER* state);
void Alllevels_Perceptionconverter_SetScriptPriority(_ScriptState* ctx, int32_t priority);
void Alllevels_Perceptionconverter_CallEnterIdle(_ScriptState* ctx);
bool Alllevels_Perceptionconverter_IsMovementVisible(_ScriptState* ctx);
// HasLastVisualKindBitN: bit N of lastTeskerFlags.
bool Alllevels_Perceptionconverter_HasLastVisualKindBit(_ScriptState* ctx, int bit);
void Alllevels_Perceptionconverter_SetMinInterestLevel(_ScriptState* ctx, uint32_t level);
void Alllevels_Perceptionconverter_ClearPriorityOverride(_ScriptState* ctx);

// Points the class's code at a module's records and import table (the library entry calls it).
void PerceptionconverterUse(SPerceptionconverterRecords* records, void* const* imports);
SPerceptionconverterRecords* PerceptionconverterInUse();
// Forgets the once-per-attach log lines of the classification (LibraryUse calls it).
void PcClassifyResetLogs();
// The import table in use (every native call of the library's classes reads it).
extern void* const* g_ppPerceptionconverterImports;
inline void* const* PerceptionconverterImports()
{
    return g_ppPerceptionconverterImports;
}

// Runs a slot of the instance's table at once (a handler's call; from a running thread the
// frame's label is kept as a delivery keeps it). A slot past the table leaves the record as it is.
template <class Slot>
void PcCallSlot(_ScriptState* ctx, typename Slot::Args& args)
{
    KvFunctionOf<typename Slot::Args> f = KvOwnSlot<Slot>(ctx);
    if (!f.m_pDescriptor)
        return;
    const uint16_t flags = ctx->m_nFlags;
    auto* frame = reinterpret_cast<ScriptFrame*>(ctx->m_pFrame);
    const bool outside = !(flags & _ScriptState::kHandler);
    const bool keep = frame && (frame->m_nLabel & 0x8000);
    if (outside) {
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        if (frame)
            frame->m_nLabel |= 0x8000;
    }
    {
        KvHandlerArgs<typename Slot::Args> call(f);
        call.Locals() = args;
        call.Call(ctx);
        args = call.Locals();
    }
    if (outside) {
        ctx->m_nFlags = static_cast<uint16_t>((ctx->m_nFlags & ~_ScriptState::kHandler) | (flags & _ScriptState::kHandler));
        if (frame && !keep && ctx->m_pFrame == reinterpret_cast<uint8_t*>(frame))
            frame->m_nLabel &= 0x7FFF;
    }
}
template <class Slot>
void PcCallSlot(_ScriptState* ctx)
    requires std::is_same_v<typename Slot::Args, KvNoLocals>
{
    KvNoLocals none;
    PcCallSlot<Slot>(ctx, none);
}

#define KVN_PC_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in `level`'s data section under `name` (its class has no base).
#define KVN_PERCEPTIONCONVERTER_RECORDS_INIT(name)                                                                    \
    {{name.m_szName, sizeof(SPerceptionconverterVars), 0, &name.m_Root, nullptr, nullptr,                             \
      &Alllevels_Perceptionconverter_ProcessMessage, &Alllevels_Perceptionconverter_Initialize, name.m_aStaticRows,    \
      &Alllevels_Perceptionconverter_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                          \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 1, kPcSlots, nullptr, name.m_aPointerMap},     \
     {&name.m_IdleRun, nullptr, nullptr, nullptr, name.m_apFunctions, 2, 1, kPcSlots, &name.m_Root, nullptr},           \
     {&name.m_PausedRun, &name.m_PausedEnter, &name.m_PausedDestroy,                                                   \
      &Alllevels_Perceptionconverter_ScriptPausedState_messages, name.m_apFunctions, 2, 1, kPcSlots, &name.m_Root,      \
      nullptr},                                                                                                       \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_root_run, KvNoLocals),                                                \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_RootEnter, uint32_t),                                                 \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_IdleState_run, KvNoLocals),                                           \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_ScriptPausedState_run, KvNoLocals),                                   \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_ScriptPausedState_enter, KvNoLocals),                                 \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_ScriptPausedState_destroy, KvNoLocals),                               \
     KVN_PC_DESC_(Alllevels_Perceptionconverter_ClassifyVisualPerceptionCall, SPcClassifyVisualArgs),                 \
     {KVN_PC_DESC_(Alllevels_Perceptionconverter_SetAlertLevel, SPcLevelArgs),                                        \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ComputePerceptionPriority, SPcRecordArgs),                           \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_IsSameTargetAndDress, SPcSameTargetArgs),                            \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_EnterIdle, KvNoLocals),                                              \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ReactToPerception, SPcRecordArgs),                                   \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ReactToPerception, SPcRecordArgs),                                   \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ReactToPerception, SPcRecordArgs),                                   \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ReactToPerception, SPcRecordArgs),                                   \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ReactToPerception, SPcRecordArgs),                                   \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_AdjustSoundPerceptionLevel, SKvSoundLevelArgs),                      \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_IsContainerSuspicious, SPcGeomArgs),                                 \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_AdjustFinalPerceptionLevel, SPcFinalLevelArgs),                      \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_ClassifyPerceptionLevel, SPcClassifyLevelArgs),                      \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_F13, SPcDamagedLevelArgs),                                           \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_FilterPerceptionEvent, SPcFilterArgs),                               \
      KVN_PC_DESC_(Alllevels_Perceptionconverter_DispatchPerceptionToHandler, SPcRecordArgs)},                        \
     {&name.m_aSlots[0], &name.m_aSlots[1], &name.m_aSlots[2], &name.m_aSlots[3], &name.m_aSlots[4],                  \
      &name.m_aSlots[5], &name.m_aSlots[6], &name.m_aSlots[7], &name.m_aSlots[8], &name.m_aSlots[9],                  \
      &name.m_aSlots[10], &name.m_aSlots[11], &name.m_aSlots[12], &name.m_aSlots[13], &name.m_aSlots[14],             \
      &name.m_aSlots[15]},                                                                                            \
     {3, 32, 80, 3, 184, 224, 0},                                                                                     \
     {(2 << 3) | 0, 6},                                                                                               \
     {{}, {}, 0, 0, 0.0f, 1, -1.0f, 0, 0, 0},                                                                          \
     {{static_cast<uint32_t>(sizeof(SPerceptionconverterStatics)) << 8, 0, &name.m_Statics}, {5, 0, nullptr}},       \
     "Alllevels_Perceptionconverter"}
