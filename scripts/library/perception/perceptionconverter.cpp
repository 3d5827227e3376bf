// The converter's records in use, its start-up (properties, Initialize, root enter), its states
// and its message dispatcher, and the small slots and helpers.
#include "scripts/library/perception/perceptionconverter.h"

#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace {

// Null while the converter is out of use. Code that can go on after a yield tests it again,
// because the records may have been taken away in between.
SPerceptionconverterRecords* s_pRecords = nullptr;

// Indexed by the perception kind minus HeardShot. RootEnter copies the table into each instance,
// so changing one instance's levels leaves these defaults and the other actors alone.
constexpr uint32_t kDefaultSoundLevels[14] = {3, 3, 4, 3, 3, 2, 2, 2, 2, 2, 0, 2, 3, 0};

// Reads the payload in words of four bytes, so index 2 is the word at byte 8. A null payload reads
// as 0; the length is not known here, so the index must lie within the message. The memcpy spares
// the payload any alignment.
uint32_t Word(const void* payload, int index)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * index, 4);
    return w;
}

// The slot gets a pointer to the stored perception itself, not a copy, so the record must be up to
// date before the call.
void CallPriority(_ScriptState* ctx)
{
    SPcRecordArgs args{&PcVars(ctx)->m_StoredPerception};
    PcCallSlot<PcComputePerceptionPriority>(ctx, args);
}

}  // namespace

void* const* g_ppPerceptionconverterImports = nullptr;

// Keeps the pointers as they are. Both must be set before natives are called, and the methods that
// run on messages or script calls test for that.
void PerceptionconverterUse(SPerceptionconverterRecords* records, void* const* imports)
{
    s_pRecords = records;
    g_ppPerceptionconverterImports = imports;
}

SPerceptionconverterRecords* PerceptionconverterInUse()
{
    return s_pRecords;
}

// Makes no check of its own: the caller must know that ctx has instance variables and that the
// converter's block lies at their start.
SPerceptionconverterVars* PcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPerceptionconverterVars*>(ctx->m_pInstanceVars);
}

// Resets the values that all instances of the module share. Clearing m_bDifficultyRead makes the
// next RootEnter read the difficulty again, and until then the level stands at 1.
void Alllevels_Perceptionconverter_Initialize()
{
    if (!s_pRecords)
        return;
    SPerceptionconverterStatics& s = s_pRecords->m_Statics;
    s.m_fStatic10 = 0.0f;
    s.m_lDifficultyLevel = 1;
    // One second before zero, so that the recognition roll, which waits a second after the last
    // one, lets a record at time 0 pass.
    s.m_fStatic11 = -1.0f;
    s.m_bDebugOutput = 0;
    s.m_bDifficultyRead = 0;
    s.m_iNotoriety = 0;
}

// Two bytes: bit 0 of the first makes the script pausable, bit 0 of the second makes its
// priority follow the distance to the player.
void Alllevels_Perceptionconverter_Imports(_ScriptState* root)
{
    // Both inputs are asked for before the instance is tested, so the number of bytes requested is
    // the same whether or not there is somewhere to store them.
    uint8_t bytes[2] = {};
    ScriptSF::PortScriptInput(&bytes[0], 1);
    ScriptSF::PortScriptInput(&bytes[1], 1);
    if (!root || !root->m_pInstanceVars)
        return;
    uint32_t& flags = PcVars(root)->m_lPerceptionFlags;
    // Both flags are cleared first, so a zero bit turns its flag off. Bytes 1 and 2 give
    // kPcPausable alone, since only the lowest bit of each counts.
    flags = (flags & ~(kPcPausable | kPcDistancePriority)) | ((bytes[0] & 1u) ? kPcPausable : 0u) |
            ((bytes[1] & 1u) ? kPcDistancePriority : 0u);
}

// The root enter: resets, clears the blood trails (yielding between records when the run's time
// is spent), reads the difficulty once per module run, the notoriety and vision every time.
float Alllevels_Perceptionconverter_RootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(uint32_t, 0);
    if (!s_pRecords || !g_ppPerceptionconverterImports || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SPerceptionconverterVars* v = PcVars(ctx);
        // The two flags from the script inputs are the only ones to survive the reset; without
        // this the line below would wipe what Imports has just set.
        const uint32_t keep = v->m_lPerceptionFlags & (kPcPausable | kPcDistancePriority);
        // Zones, containers and the body bag rule start switched off; a derived class that wants
        // them has to clear these flags after this enter has run.
        v->m_lPerceptionFlags = keep | kPcBodyBagRuleOff | kPcIgnoreContainers | kPcIgnoreZones | kPcLookAtPerceived;
        v->m_lLastTeskerFlags2 = 0;
        v->m_lLastTeskerFlags = 0;
        v->m_fMoveSpeedFactor = 1.0f;
        v->m_fTeskerLostTime = 0.0f;
        v->m_fLastInterestPointTime = 0.0f;
        v->m_rLastInterestPoint = 0;
        // No behaviour state is chosen here, so these pointers stay null until other code fills
        // them in.
        v->m_pDangerousState = v->m_pInterestingState = v->m_pIdleState = nullptr;
        v->m_pStrangeState = v->m_pSuspiciousState = v->m_pThreateningState = nullptr;
        v->m_lAlertLevel = 0;
        v->m_lMinInterestLevel = 0;
        v->m_lMoveSet = 0;
        v->m_lPathStatus = 2;
        v->m_StoredPerception.m_lKind = NoPerception;
        v->m_StoredPerception.m_lLevel = Neutral;
        std::memcpy(v->m_alSoundLevels, kDefaultSoundLevels, sizeof kDefaultSoundLevels);
    }
    // The counter lives in the script's own locals because a C++ local would not survive the yield
    // in the loop. For the same reason the records are tested on each pass and once more after it,
    // and v and s are fetched anew below.
    for (self->m_Locals = 0; self->m_Locals < 5; ++self->m_Locals) {
        if (s_pRecords)
            s_pRecords->m_Statics.m_aBloodTrails[self->m_Locals] = {};
        KVN_CHECK_TIMEOUT();
    }
    if (!s_pRecords || !g_ppPerceptionconverterImports) {
        KVN_RETURN();
    }
    {
        SPerceptionconverterVars* v = PcVars(ctx);
        SPerceptionconverterStatics& s = s_pRecords->m_Statics;
        PC_NATIVE(Ztk3Actor__Setignoredisguise)(PcOwnGeom(ctx), 1);
        PC_NATIVE(Ztk3Actor__Setignorehelprequests)(PcOwnGeom(ctx), (v->m_lPerceptionFlags & kPcIgnoreHelp) ? 1 : 0);
        v->m_StoredPerception.m_lLevel = Neutral;
        // The classification knows the player by comparing the object seen with this value, and
        // each root enter refreshes it for all actors of the module.
        s.m_rTesker = s.m_rTeskerActor = PC_NATIVE(Silevelcontrol__Gettesker)();
        CallPriority(ctx);
        // The first instance to get here reads the settings for all the others, as flag and
        // settings are both statics. The vision ranges below depend on them and so must come
        // after.
        if (!s.m_bDifficultyRead) {
            s.m_lDifficultyLevel = static_cast<uint32_t>(PC_NATIVE(Silevelcontrol__Getdifficulty)());
            s.m_bDifficultyRead = 1;
            // The row writes the whole record through its result pointer.
            PC_NATIVE(Silevelcontrol__Getdifficultysettings)(&s.m_DifficultySettings);
            // DebugLogDifficultySettings does nothing with its copy.
        }
        s.m_iNotoriety = PC_NATIVE(Silevelcontrol__Getnotoriety)();
        const sDifficultySettings& d = s.m_DifficultySettings;
        PC_NATIVE(Ztk3Actor__Setvisionrangesandfovs)(PcOwnGeom(ctx), d.ActorRelaxedVisionRange, d.ActorRelaxedFOV,
                                                     d.ActorAlertVisionRange, d.ActorAlertFOV);
        v->m_StoredPerception.m_lKind = NoPerception;
    }
    KVN_RETURN();
    KVN_END();
}

// Runs RootEnter to its end, yields included, and only then moves to the idle state. The records
// are tested before each step because they may be gone by the second.
float Alllevels_Perceptionconverter_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    if (s_pRecords) {
        KVN_CALL(s_pRecords->m_RootEnter);
    }
    if (s_pRecords) {
        KVN_CHANGE_STATE(&s_pRecords->m_Idle);
    }
    KVN_END_RUN();
}

// Has no work of its own; while the instance is in this state it acts on the messages it receives.
float Alllevels_Perceptionconverter_IdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Perceptionconverter_ScriptPausedState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Pauses and blinds the actor as a pair; the state's destroy function takes both back.
float Alllevels_Perceptionconverter_ScriptPausedState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (g_ppPerceptionconverterImports) {
        PC_NATIVE(Zactor__Setscriptpaused)(PcOwnGeom(ctx), 1);
        PC_NATIVE(Ztk3Actor__Setseerblind)(PcOwnGeom(ctx), 1);
    }
    KVN_RETURN();
    KVN_END();
}

// Mirrors the enter function: anything switched on there needs its opposite here, or the actor
// would stay blind or paused after leaving the state.
float Alllevels_Perceptionconverter_ScriptPausedState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (g_ppPerceptionconverterImports) {
        PC_NATIVE(Zactor__Setscriptpaused)(PcOwnGeom(ctx), 0);
        PC_NATIVE(Ztk3Actor__Setseerblind)(PcOwnGeom(ctx), 0);
    }
    KVN_RETURN();
    KVN_END();
}

// Handles the unpause message itself and passes all others on. Unpausing calls the EnterIdle slot,
// which is empty in this class, so leaving the paused state depends on the derived class's
// version.
void Alllevels_Perceptionconverter_ScriptPausedState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kPcMsgUnpauseScript) {
        Alllevels_Perceptionconverter_CallEnterIdle(ctx);
        return;
    }
    KvPassOn(ctx, s_pRecords ? &s_pRecords->m_ScriptPaused : nullptr, id, payload);
}

// The form that scripts can call, with the arguments in the frame. Unlike the message path, which
// passes 0, it can name a camera, and the result then goes out as kPcMsgCameraPerception.
float Alllevels_Perceptionconverter_ClassifyVisualPerceptionCall(_ScriptState* ctx)
{
    KVN_BEGIN(SPcClassifyVisualArgs, 0);
    Alllevels_Perceptionconverter_ClassifyVisualPerception(ctx, self->m_Locals.m_rSeen, self->m_Locals.m_lFlags,
                                                           self->m_Locals.m_lFlags2, self->m_Locals.m_rCamera);
    KVN_CHECK_TIMEOUT();
    KVN_RETURN();
    KVN_END();
}

// Dispatches the messages of the own actor; ids not listed are ignored. Sightings, decals and
// perceptions need a payload and are skipped without one, whereas the cases that read it through
// Word alone see zeros.
void Alllevels_Perceptionconverter_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!s_pRecords || !g_ppPerceptionconverterImports || !ctx || !ctx->m_pInstanceVars)
        return;
    SPerceptionconverterVars* v = PcVars(ctx);
    switch (id) {
    case kPcMsgLeaveCamera:
        // The flag changes before the call so that the priority slot already finds the new value.
        v->m_lPerceptionFlags &= ~kPcInEventCamera;
        CallPriority(ctx);
        break;
    case kPcMsgEnterCamera:
        v->m_lPerceptionFlags |= kPcInEventCamera;
        CallPriority(ctx);
        break;
    case kPcMsgObjectVisible:
    case kPcMsgObjectVisibleUpdate:
        if (payload)
            Alllevels_Perceptionconverter_ClassifyVisualPerception(ctx, Word(payload, 0), Word(payload, 1),
                                                                   Word(payload, 2), 0);
        break;
    case kPcMsgObjectNotVisible: {
        const uint32_t geom = Word(payload, 0);
        // The gaze is released only if it rests on the object just lost, so a look at something
        // else goes on.
        if ((v->m_lPerceptionFlags & kPcLookAtPerceived) &&
            static_cast<uint32_t>(PC_NATIVE(Zactor__Getlookat)(PcOwnGeom(ctx))) == geom)
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        Alllevels_Perceptionconverter_HandleLostPerceptionSource(ctx, geom);
        break;
    }
    case kPcMsgDecalVisible:
        if (payload) {
            float position[3];
            // The position follows two leading words, hence byte 8; copying it out avoids reading
            // floats from a payload that may not be aligned.
            std::memcpy(position, static_cast<const uint8_t*>(payload) + 8, sizeof position);
            Alllevels_Perceptionconverter_HandleBloodStainPerception(ctx, Word(payload, 0), Word(payload, 1), position);
        }
        break;
    case kPcMsgPauseScript:
        // A request that arrives in an elevator is dropped and not remembered, so pausing then
        // takes another message.
        if ((v->m_lPerceptionFlags & kPcPausable) && !PC_NATIVE(Ztk3Actor__Isinorusingelevator)(PcOwnGeom(ctx)))
            KvHandlerChangeState(ctx, &s_pRecords->m_ScriptPaused);
        break;
    case kPcMsgSetTarget:
        // The message holds the target first and the suit second, the reverse of the parameters. A
        // null payload sets both to 0.
        Alllevels_Perceptionconverter_SetFightTarget(ctx, Word(payload, 1), Word(payload, 0));
        break;
    case kPcMsgUpdateScriptPriority:
        if (v->m_lPerceptionFlags & kPcDistancePriority)
            CallPriority(ctx);
        break;
    case kPcMsgPerception:
        if (payload) {
            PerceptionRecord record;
            // Works on a copy, so OnPerception does not depend on the payload's alignment or
            // lifetime.
            std::memcpy(&record, payload, sizeof record);
            Alllevels_Perceptionconverter_OnPerception(ctx, record);
        }
        break;
    default:
        break;
    }
}

// Slot 0.
float Alllevels_Perceptionconverter_SetAlertLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcLevelArgs, 0);
    if (g_ppPerceptionconverterImports && ctx->m_pInstanceVars) {
        SPerceptionconverterVars* v = PcVars(ctx);
        // The old level's tension is released while m_lAlertLevel still holds it; storing the new
        // level first would release the wrong one.
        PC_NATIVE(Ztk3Actor__Releasetension)(PcOwnGeom(ctx), static_cast<int>(v->m_lAlertLevel));
        PC_NATIVE(Ztk3Actor__Settension)(PcOwnGeom(ctx), static_cast<int>(self->m_Locals.m_lLevel));
        v->m_lAlertLevel = self->m_Locals.m_lLevel;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 2.
float Alllevels_Perceptionconverter_IsSameTargetAndDress(_ScriptState* ctx)
{
    KVN_BEGIN(SPcSameTargetArgs, 0);
    if (ctx->m_pInstanceVars) {
        const SPerceptionconverterVars* v = PcVars(ctx);
        // Object and suit must both match: with a target stored in suit 3, the same player seen in
        // suit 5 is not the same target. Without instance variables the result stays as the caller
        // set it.
        self->m_Locals.m_lResult = self->m_Locals.m_rGeom == v->m_rFightTarget &&
                                   self->m_Locals.m_lSuit == v->m_lFightTargetSuit;
    }
    KVN_RETURN();
    KVN_END();
}

// Slots 3 to 8 are empty here; derived classes fill them.
float Alllevels_Perceptionconverter_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Perceptionconverter_ReactToPerception(_ScriptState* ctx)
{
    // The argument type stays although nothing here reads it, because callers of the slot pass a
    // record.
    KVN_BEGIN(SPcRecordArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 9: the level unchanged.
float Alllevels_Perceptionconverter_AdjustSoundPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SKvSoundLevelArgs, 0);
    self->m_Locals.m_lResult = self->m_Locals.m_lLevel;
    KVN_RETURN();
    KVN_END();
}

// Slot 10: no container is suspicious here.
float Alllevels_Perceptionconverter_IsContainerSuspicious(_ScriptState* ctx)
{
    KVN_BEGIN(SPcGeomArgs, 0);
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}

// Slot 11: the level unchanged.
float Alllevels_Perceptionconverter_AdjustFinalPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, 0);
    self->m_Locals.m_lResult = self->m_Locals.m_lLevel;
    KVN_RETURN();
    KVN_END();
}

// Slot 13: the level of a Damaged perception unchanged.
float Alllevels_Perceptionconverter_F13(_ScriptState* ctx)
{
    KVN_BEGIN(SPcDamagedLevelArgs, 0);
    self->m_Locals.m_lResult = self->m_Locals.m_lLevel;
    KVN_RETURN();
    KVN_END();
}

// Passing 0 ends the look. Nothing is sent if the actor already looks at geom.
void Alllevels_Perceptionconverter_LookAtIfNotAlready(_ScriptState* ctx, uint32_t geom)
{
    if (static_cast<uint32_t>(PC_NATIVE(Zactor__Getlookat)(PcOwnGeom(ctx))) != geom)
        PC_NATIVE(Zactor__Lookat)(PcOwnGeom(ctx), geom);
}

// Gives way to any look in progress: the idle look starts only if the actor looks at nothing.
void Alllevels_Perceptionconverter_IdleLookAtIfNotLooking(_ScriptState* ctx, uint32_t geom)
{
    if (PC_NATIVE(Zactor__Getlookat)(PcOwnGeom(ctx)) == 0)
        PC_NATIVE(Ztk3Actor__Idlelookat)(PcOwnGeom(ctx), geom);
}

// Only breaks ties: the levels must be equal, and then the lower kind value wins, which makes the
// order of the kinds a ranking. With equal levels, kind 3 beats a stored kind 5. A record with a
// higher level gives false here, so callers have to compare levels themselves.
bool Alllevels_Perceptionconverter_IsPerceptionStrongerThanStored(_ScriptState* ctx, const PerceptionRecord& record)
{
    const PerceptionRecord& stored = PcVars(ctx)->m_StoredPerception;
    return record.m_lLevel == stored.m_lLevel && record.m_lKind < stored.m_lKind;
}

// Rewrites the whole stored perception, with distance, position and time taken at the moment of
// the call and not when the source was noticed. The suit is filled in only for the player. Four
// parameters in a row share one type, so the compiler will not notice swapped arguments.
void Alllevels_Perceptionconverter_StorePerception(_ScriptState* ctx, uint32_t source, uint32_t reason, uint32_t level,
                                                   uint32_t kind)
{
    if (!s_pRecords || !g_ppPerceptionconverterImports)
        return;
    PerceptionRecord& stored = PcVars(ctx)->m_StoredPerception;
    stored.m_lKind = kind;
    stored.m_lLevel = level;
    stored.m_rSource = source;
    stored.m_lReason = reason;
    stored.m_fDistance = PC_NATIVE(Zgeom__Getdistancetoobject)(PcOwnGeom(ctx), source);
    PC_NATIVE(Scene__Getobjectposition)(stored.m_afPosition, source);
    stored.m_lSuit = source == s_pRecords->m_Statics.m_rTesker
                         ? static_cast<uint32_t>(PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)())
                         : 0u;
    stored.m_fTime = PcNow();
}

// Suit comes first, target second. The two fields belong together, since slot 2 compares them as a
// pair, and the fight controller is told the same values.
void Alllevels_Perceptionconverter_SetFightTarget(_ScriptState* ctx, uint32_t suit, uint32_t target)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    v->m_rFightTarget = target;
    v->m_lFightTargetSuit = suit;
    PC_NATIVE(Fightcontroller__Updatetargetinfo)(PcOwnGeom(ctx), target, static_cast<int>(suit));
}

// There is room for one set: a second save overwrites the first. The idle state is not part of it.
void Alllevels_Perceptionconverter_SaveBehaviorStates(_ScriptState* ctx)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    v->m_pSavedInterestingState = v->m_pInterestingState;
    v->m_pSavedStrangeState = v->m_pStrangeState;
    v->m_pSavedSuspiciousState = v->m_pSuspiciousState;
    v->m_pSavedThreateningState = v->m_pThreateningState;
    v->m_pSavedDangerousState = v->m_pDangerousState;
}

// Needs an earlier save. The saved copies are kept, so restoring twice gives the same states.
void Alllevels_Perceptionconverter_RestoreSavedBehaviorStates(_ScriptState* ctx)
{
    SPerceptionconverterVars* v = PcVars(ctx);
    v->m_pInterestingState = v->m_pSavedInterestingState;
    v->m_pStrangeState = v->m_pSavedStrangeState;
    v->m_pSuspiciousState = v->m_pSavedSuspiciousState;
    v->m_pThreateningState = v->m_pSavedThreateningState;
    v->m_pDangerousState = v->m_pSavedDangerousState;
}

// Saves before it overwrites, so that RestoreSavedBehaviorStates can undo it. Called twice without
// a restore between, the second save stores the state set by the first and the earlier ones are
// lost.
void Alllevels_Perceptionconverter_SaveThenSetAllBehaviorStates(_ScriptState* ctx, _STATECONTROLLER* state)
{
    Alllevels_Perceptionconverter_SaveBehaviorStates(ctx);
    SPerceptionconverterVars* v = PcVars(ctx);
    v->m_pInterestingState = v->m_pStrangeState = v->m_pSuspiciousState = state;
    v->m_pThreateningState = v->m_pDangerousState = state;
}

// Accepts 0 to 15 and ignores other values without a word. The override flag stays set until
// ClearPriorityOverride, and the hold is put back as it was found.
void Alllevels_Perceptionconverter_SetScriptPriority(_ScriptState* ctx, int32_t priority)
{
    if (priority < 0 || priority > 15)
        return;
    const bool held = (ctx->m_nFlags & kKvHoldFlag) != 0;
    KvHold(ctx, true);
    PcVars(ctx)->m_lPerceptionFlags |= kPcPriorityOverride;
    ScriptSF::SetPriority(ctx, static_cast<unsigned>(priority));
    KvHold(ctx, held);
}

void Alllevels_Perceptionconverter_CallEnterIdle(_ScriptState* ctx)
{
    PcCallSlot<PcEnterIdle>(ctx);
}

// Judges by the flags of the last sighting of the player, not by a new look. Bits 4 and 17 count
// only together, while one of bits 9, 10, 16 or 23 is enough.
bool Alllevels_Perceptionconverter_IsMovementVisible(_ScriptState* ctx)
{
    const uint32_t f = PcVars(ctx)->m_lLastTeskerFlags;
    return ((f & (1u << 4)) && (f & (1u << 17))) || (f & ((1u << 9) | (1u << 10) | (1u << 16) | (1u << 23)));
}

// The range is tested before the shift, which would be undefined for a negative bit or for 32 and
// above; such values give false.
bool Alllevels_Perceptionconverter_HasLastVisualKindBit(_ScriptState* ctx, int bit)
{
    return bit >= 0 && bit < 32 && (PcVars(ctx)->m_lLastTeskerFlags & (1u << bit));
}

void Alllevels_Perceptionconverter_SetMinInterestLevel(_ScriptState* ctx, uint32_t level)
{
    PcVars(ctx)->m_lMinInterestLevel = level;
}

// Lifts the flag only; the priority that was set stays in force until something sets it again.
void Alllevels_Perceptionconverter_ClearPriorityOverride(_ScriptState* ctx)
{
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcPriorityOverride;
}
