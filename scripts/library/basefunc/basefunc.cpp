// The class frame: the records in use, Initialize and Imports, the root's start, state11, the
// empty hooks and the dead state (the damage, push and camera states have files of their own).
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

SBasefuncRecords* s_pBasefunc = nullptr;

}  // namespace

void BasefuncUse(SBasefuncRecords* records)
{
    s_pBasefunc = records;
    BasefuncDelayedUse(records ? &records->m_Delayed : nullptr);
}

SBasefuncRecords* BasefuncInUse()
{
    return s_pBasefunc;
}

SBasefuncVars* BfVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBasefuncVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* BfPlace(const _ScriptState* ctx, uint32_t place)
{
    if (place >= kBfPlaces)
        return nullptr;
    for (const _SCRIPTCREATOR* c = ctx ? ctx->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c->m_ppStates)
            return c->m_ppStates[place];
    }
    return s_pBasefunc ? s_pBasefunc->m_apPlaces[place] : nullptr;
}

_FUNCTIONCONTROLLER* BfFollowUpOrNull(_FUNCTIONCONTROLLER* followUp)
{
    if (followUp && followUp->m_nFrameSize > kBfFollowUpFrame) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: a follow-up function's frame of %u bytes is too large",
                     followUp->m_nFrameSize);
        return nullptr;
    }
    return followUp;
}

void Alllevels_Basefunc_Initialize()
{
    if (!s_pBasefunc)
        return;
    SBasefuncStatics& s = s_pBasefunc->m_Statics;
    s = {};
    s.m_bCoverListLookupPending = 1;
    s.m_iDamageUnarmed = 2;
    s.m_iDamageStrangulate = 4;
    s.m_iDamageCutThroat = 6;
    s.m_iDamageExplosive = 7;
    s.m_iDamageCloseCombat = 8;
    s.m_iDamagePoison = 13;
    s.m_iDamageAnesthetic = 14;
    s.m_iDamageStrangleInElevator = 16;
    s.m_iDamageAphrodisiac = 17;
}

// The converter's two bytes, then characterType and hidingPlaces (4 bytes each).
void Alllevels_Basefunc_Imports(_ScriptState* root)
{
    Alllevels_Perceptionconverter_Imports(root);
    int32_t type = 0;
    uint32_t places = 0;
    ScriptSF::PortScriptInput(&type, 4);
    ScriptSF::PortScriptInput(&places, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    BfVars(root)->m_iCharacterType = type;
    BfVars(root)->m_rHidingPlaces = places;
}

// The start of a character whose most derived class is this one.
float Alllevels_Basefunc_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (s_pBasefunc) {
        ctx->m_ppFunctions = s_pBasefunc->m_apFunctions;
        KVN_CALL(s_pBasefunc->m_RootEnter);
    }
    KVN_SLEEP(0.0f);
    if (s_pBasefunc) {
        KVN_CHANGE_STATE(&s_pBasefunc->m_State11.m_State);
    }
    KVN_END_RUN();
}

float Alllevels_Basefunc_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pBasefunc || !PerceptionconverterInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(PerceptionconverterInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SBasefuncVars* v = BfVars(ctx);
        v->m_rPathObjectScript = 0;
        v->m_pDragPace = nullptr;
        v->m_lBaseFlags = (v->m_lBaseFlags & ~kBfStartMask) | kBfStartSet;
        v->m_fLethalFallHeight = 200.0f;
        v->m_fOtherDamageIgnoreChance = 0.9f;
        v->m_fLastPainTime = 0.0f;
        v->m_fWaypointNotifyDistance = -200.0f;
        v->m_iDelayedCommandCount = 0;
        v->m_nDizzyBodyPosition = 0;
        v->m_cPendingDamageKind = 0;
        v->m_pInfectionThread = nullptr;
        v->m_pOneWayPathReturnState = nullptr;
        BF_NATIVE(Ztk3Actor__Setcharactertype)(BfOwnGeom(ctx), v->m_iCharacterType);
    }
    if (BfSlot<BfFetchLevelCoverList>(ctx)) {
        KVN_CALL(*BfSlot<BfFetchLevelCoverList>(ctx));
    }
    if (BF_NATIVE(Ztk3Actor__Gethitpoints)(BfOwnGeom(ctx)) == 0.0f) {
        const sDifficultySettings& d = PcStatics().m_DifficultySettings;
        const int32_t type = BfVars(ctx)->m_iCharacterType;
        const int32_t hp = type == 1 || type == 5 ? d.GuardHitpoints : type == 3 ? d.TargetHitpoints : d.CivilianHitpoints;
        BF_NATIVE(Ztk3Actor__Initializehitpoints)(BfOwnGeom(ctx), hp);
    }
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_state11_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(100.0f);
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

float Alllevels_Basefunc_EmptyStateFunction(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// The run of a state whose behaviour belongs to the damage and push parts: it suspends.
float Alllevels_Basefunc_SuspendingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The handler of those states: everything goes on to the class handler.
void Alllevels_Basefunc_OwnStateMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    KvPassOn(ctx, ctx->m_pCurrent, id, payload);
}

// Death: everything running is unwound, the actor dies, stops and forgets its alert; a function
// waiting for an animation's end stops waiting.
float Alllevels_Basefunc_DeadState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    __kv_rt_unwind(ctx);
    PcCallSlot<BfPrepareForDeath>(ctx);
    BF_NATIVE(Ztk3Actor__Die)(BfOwnGeom(ctx));
    {
        SPcLevelArgs level{0};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
    }
    if (BfSlot<BfStopMovement>(ctx)) {
        KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    }
    BfVars(ctx)->m_lBaseFlags = (BfVars(ctx)->m_lBaseFlags & ~kBfSedated) | kBfWaitedAnimEnded;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_DeadState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// Death is the end: HandleDeath, then no more messages; woken again, HandleDeath again.
float Alllevels_Basefunc_DeadState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        if (BfSlot<BfHandleDeath>(ctx)) {
            KVN_CALL(*BfSlot<BfHandleDeath>(ctx));
        }
        ctx->m_nFlags |= _ScriptState::kNoMessages;
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Until then only an animation's end reaches the class handler.
void Alllevels_Basefunc_DeadState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_lnkanimend)
        KvPassOn(ctx, ctx->m_pCurrent, id, payload);
}

// The countdown thread takes no messages.
void Alllevels_Basefunc_DropMessages(_ScriptState*, unsigned short, void*) {}

float Alllevels_Basefunc_EmptyHook(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_EmptyGeomHook(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_EmptyHurtHook(_ScriptState* ctx)
{
    KVN_BEGIN(SBfHurtArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 52: no waypoint is skipped here.
float Alllevels_Basefunc_CheckWaypointUsable(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_WaitOneSecond(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(1.0f);
    KVN_RETURN();
    KVN_END();
}

bool Alllevels_Basefunc_GetStatusBit8(_ScriptState* ctx)
{
    return (BfVars(ctx)->m_lBaseFlags & kBfIdleAnimEnded) != 0;
}

bool Alllevels_Basefunc_GetStatusBit10(_ScriptState* ctx)
{
    return (BfVars(ctx)->m_lBaseFlags & kBfUbAnimEnded) != 0;
}
