// How a dog grades what it perceives and turns levels into states: the reactions (EnterIdle and
// slots 4-8), the sound levels per kind, the visual classification, and the class handler that
// switches between the ordinary and the guard tables as the dog enters and leaves its area.
#include "scripts/library/animals/dog.h"

#include "script/scriptmsgids.h"
#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

_STATECONTROLLER* DogStateForLevel(_ScriptState* ctx, uint32_t level)
{
    SPerceptionconverterVars* pc = PcVars(ctx);
    switch (level) {
    case Neutral: return pc->m_pIdleState;
    case Interesting: return pc->m_pInterestingState;
    case Strange: return pc->m_pStrangeState;
    case Suspicious: return pc->m_pSuspiciousState;
    case Threatening: return pc->m_pThreateningState;
    case Dangerous: return pc->m_pDangerousState;
    default: return nullptr;
    }
}

// The level of a reaction slot: its place among the five reaction descriptors.
uint32_t DogReactionLevel(const _ScriptState* ctx, const ScriptFrame& frame)
{
    if (!DogInUse())
        return 0;
    const _FUNCTIONCONTROLLER* first = &DogInUse()->m_aSlots[kDogSlots - kDogFirstOwnSlot + 1];
    const ptrdiff_t at = frame.m_pFunction - first;
    (void)ctx;
    return at >= 0 && at < 5 ? static_cast<uint32_t>(at) + 1 : 0;
}

constexpr bool DogBit(uint32_t flags, int bit)
{
    return (flags >> bit) & 1u;
}

}  // namespace

uint32_t DogVisualLevel(uint32_t flags, uint32_t perceptionFlags, bool sameTargetAndDress)
{
    if (DogBit(flags, 24) || sameTargetAndDress || (DogBit(flags, 27) && !(perceptionFlags & kPcIgnoreZones)))
        return Threatening;
    if (DogBit(flags, 26) || DogBit(flags, 22) || DogBit(flags, 17) ||
        (DogBit(flags, 29) && (DogBit(flags, 5) || DogBit(flags, 6) || DogBit(flags, 7))))
        return Interesting;
    return Neutral;
}

float Alllevels_Dog_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    if (!PcVars(ctx)->m_pIdleState) {
        KVN_RETURN();
    }
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

// Slots 4-8: the alert level of the slot, then the state of its field; nothing when it is empty.
float Alllevels_Dog_React(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kBfCallee);
    if (!DogStateForLevel(ctx, DogReactionLevel(ctx, self->m_Header))) {
        KVN_RETURN();
    }
    BF_ARGS(SPcLevelArgs) = {DogReactionLevel(ctx, self->m_Header)};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_CHANGE_STATE(DogStateForLevel(ctx, DogReactionLevel(ctx, self->m_Header)));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_ClassifyPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcClassifyLevelArgs, kBfCallee);
    BF_ARGS(SPcSameTargetArgs) = {self->m_Locals.m_pRecord ? self->m_Locals.m_pRecord->m_lSuit : 0,
                                  self->m_Locals.m_pRecord ? self->m_Locals.m_pRecord->m_rSource : 0, 0};
    KVN_CALL(*BfSlot<PcIsSameTargetAndDress>(ctx));
    {
        const bool same = BF_ARGS(SPcSameTargetArgs).m_lResult != 0;
        const uint32_t level = DogVisualLevel(self->m_Locals.m_lFlags, PcVars(ctx)->m_lPerceptionFlags, same);
        BF_ARGS(SPcFinalLevelArgs) = {self->m_Locals.m_lFlags, self->m_Locals.m_lFlags2, level, level,
                                      self->m_Locals.m_pRecord};
    }
    KVN_CALL(*BfSlot<PcAdjustFinalPerceptionLevel>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SPcFinalLevelArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// The converter's level per sound kind (kinds 19-32); explosions and moaning keep its defaults.
void Alllevels_Dog_SetSoundReactionLevelsNow(_ScriptState* ctx)
{
    uint32_t* levels = PcVars(ctx)->m_alSoundLevels;
    auto set = [levels](uint32_t kind, uint32_t level) { levels[kind - HeardShot] = level; };
    for (uint32_t kind : {HeardShot, HeardPain, HeardDeathCry})
        set(kind, Threatening);
    for (uint32_t kind : {HeardBulletImpact, HeardStrangling, HeardSilencedShot, HeardThroatCut, HeardDistraction})
        set(kind, Interesting);
    for (uint32_t kind : {HeardReload, HeardFootsteps, HeardHelpRequest, HeardDoor})
        set(kind, Neutral);
}

float Alllevels_Dog_SetSoundReactionLevels(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Dog_SetSoundReactionLevelsNow(ctx);
    KVN_RETURN();
    KVN_END();
}

// Entering and leaving the own guard area switch the tables; the state stays as it is.
void Alllevels_Dog_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!DogInUse() || !ctx || !ctx->m_pInstanceVars ||
        (id != kScriptMsg_checkinsideenter && id != kScriptMsg_checkinsideleave)) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    uint32_t area = 0;
    if (payload)
        std::memcpy(&area, payload, 4);
    const uint32_t own = DogVars(ctx)->m_rGuardArea;
    if (own == 0 || area != own) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    if (id == kScriptMsg_checkinsideenter)
        PcCallSlot<DogChooseDefaultStates>(ctx);
    else
        Alllevels_Dog_InitializeDefaultStates(ctx);
}
