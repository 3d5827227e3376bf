// Taking damage: the damage report, ApplyDamage with its pain, hit reaction, near-death and death
// decisions, the damage perception sent once the hit animation ended, and the infection
// countdown (its thread, WaitUntilDizzyState).
#include "scripts/library/basefunc/basefunc.h"

#include "engine/script/scriptmsgrecords.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

uint32_t DamagePlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

const SBasefuncStatics& DamageStatics()
{
    return BasefuncInUse()->m_Statics;
}

// A queued call of the instance's slot with its record: it runs on the character's thread once
// the delivery is over (at once outside a handler).
template <class Slot>
void QueueSlot(_ScriptState* ctx, const typename Slot::Args& args)
{
    KvFunctionOf<typename Slot::Args> f = KvOwnSlot<Slot>(ctx);
    if (!f.m_pDescriptor)
        return;
    KvHandlerArgs<typename Slot::Args> call(f);
    call.Locals() = args;
    call.Queue(ctx);
}

void ChangeToPlace(_ScriptState* ctx, uint32_t place)
{
    if (_STATECONTROLLER* state = BfPlace(ctx, place))
        KvHandlerChangeState(ctx, state);
}

}  // namespace

void Alllevels_Basefunc_on_actordamage(_ScriptState* ctx, void* payload)
{
    if (!payload || !BasefuncInUse())
        return;
    auto* report = static_cast<SScriptActorDamage*>(payload);
    const SBasefuncStatics& s = DamageStatics();
    SBasefuncVars* v = BfVars(ctx);
    const bool anesthetic = report->m_iDamageKind == s.m_iDamageAnesthetic;
    if (report->m_iHitZone == 1 && report->m_iAmount >= 1 && !anesthetic)
        report->m_iAmount = 1000;  // a head hit kills
    if (anesthetic) {
        v->m_cPendingDamageKind = static_cast<int8_t>(report->m_iDamageKind);
        report->m_iAmount = 1;
        QueueSlot<BfStartInfectionCountdown>(ctx, SBfSecondsArgs{2});
    }
    if (ScriptSF::GetPriority(ctx) >= 1)
        ScriptSF::SetPriority(ctx, 0);
    if (report->m_rAttacker != 0 && report->m_rAttacker != DamagePlayer() &&
        BF_NATIVE(Engine__Random)() < v->m_fOtherDamageIgnoreChance && report->m_iDamageKind != s.m_iDamageExplosive)
        report->m_iAmount = 0;  // nine hits in ten from other characters do nothing
    SBfDamageArgs args{};
    args.m_iHitAnimMode = report->m_iHitAnimMode;
    args.m_iAmount = report->m_iAmount;
    args.m_iDamageKind = report->m_iDamageKind;
    args.m_iHitZone = report->m_iHitZone;
    args.m_rAttacker = report->m_rAttacker;
    args.m_rWeapon = report->m_rWeapon;
    args.m_nHitAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), report->m_pHitAnimName));
    if (_FUNCTIONCONTROLLER* f = BfSlot<BfApplyDamage>(ctx))
        BfCallNow(ctx, f, args);
}

// Slot 63. Nothing in it waits: it runs to its end from the handler or from a state's run.
float Alllevels_Basefunc_ApplyDamage(_ScriptState* ctx)
{
    KVN_BEGIN(SBfDamageArgs, 0);
    {
        SBfDamageArgs& a = self->m_Locals;
        KvHold(ctx, true);
        if (a.m_iAmount == 0 || !BasefuncInUse()) {
            KvHold(ctx, false);
            KVN_RETURN();
        }
        const SBasefuncStatics& s = DamageStatics();
        SBasefuncVars* v = BfVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        ScriptSF::SetPriority(ctx, 0);
        PcCallSlot<BfReactToHit>(ctx);
        a.m_fHitPoints = BF_NATIVE(Ztk3Actor__Takedamage)(own, static_cast<float>(a.m_iAmount));
        if (a.m_fHitPoints > 0.0f) {
            a.m_fNow = BF_NATIVE(Engine__Gettime)();
            if (v->m_fLastPainTime + 1.0f < a.m_fNow) {
                v->m_fLastPainTime = a.m_fNow;
                SBfAnimArgs pain{1, s.m_nAnimFacialPain, 0};
                PcCallSlot<BfPlayIdleAnimationSegment>(ctx, pain);
                const bool pushed =
                    a.m_rAttacker == DamagePlayer() && BF_NATIVE(Ztk3Actor__Triggerweaponpush)(own, a.m_rWeapon) != 0;
                if (!pushed) {
                    SBfAnimArgs hit{static_cast<uint32_t>(a.m_iHitAnimMode), a.m_nHitAnim, 0};
                    PcCallSlot<BfTryPlayIdleAnimationSegment>(ctx, hit);
                    if (!hit.m_lResult) {
                        SBfGeomArgs reaction{a.m_rAttacker, 0};
                        PcCallSlot<BfPlayHitReaction>(ctx, reaction);
                    }
                    QueueSlot<BfSendDamagePerceptionAfterAnimation>(ctx, SBfAfterAnimArgs{v->m_hIdleAnim, a.m_rAttacker});
                }
            }
            if (a.m_iHitZone != 2)
                BF_NATIVE(Ztk3Actor__Playactorspeech)(own, 70, 4);
            BF_NATIVE(Silevelcontrol__Characterharmed)(own);
            bool nearDeath = false;
            if (a.m_fHitPoints < 8.0f) {
                // The draw, then the clock: two calls in one expression would run in either order.
                const float r = BF_NATIVE(Engine__Random)();
                const float x = r + (BF_NATIVE(Engine__Gettime)() - s.m_fLastNearDeathTime) * 0.1f;
                nearDeath = x > 1.0f && a.m_iHitZone == 2 && !BF_NATIVE(Ztk3Actor__Isenteringorleavingelevator)(own);
            }
            if (nearDeath) {
                BF_NATIVE(Ztk3Actor__Playactorspeech)(own, 70, 4);
                __kv_rt_unwind(ctx);
                PcCallSlot<BfEnterNearDeathState>(ctx);
            } else {
                BF_NATIVE(Ztk3Actor__Playactorspeech)(own, 0, 4);
            }
            KvHold(ctx, false);
            KVN_RETURN();
        }
        // Death.
        v->m_rKiller = a.m_rAttacker;
        ctx->m_nFlags |= _ScriptState::kNoMessages;
        BF_NATIVE(Ztk3Actor__Stopspeech)(own);
        const int32_t kind = a.m_iDamageKind;
        if (kind == s.m_iDamageStrangleInElevator) {
            v->m_lBaseFlags |= kBfStrangledInElevator;
            BF_NATIVE(Silevelcontrol__Incclosecombatkill)();
        } else if (kind == s.m_iDamagePoison) {
            BF_NATIVE(Ztk3Actor__Setleavebloodtrail)(own, 0);
            // Poisoned targets are counted for character types 1 and 5 (guards), as the
            // statistics have always counted them.
            if (v->m_iCharacterType == 1 || v->m_iCharacterType == 5)
                BF_NATIVE(Silevelcontrol__Inctargetspoisoned)();
        } else if (kind == s.m_iDamageCloseCombat || kind == s.m_iDamageCutThroat || kind == s.m_iDamageStrangulate ||
                   kind == s.m_iDamageUnarmed) {
            BF_NATIVE(Silevelcontrol__Incclosecombatkill)();
        } else if (a.m_iAmount != 1000) {
            BF_NATIVE(Ztk3Actor__Playactorspeech)(own, 1, 5);
        }
        if (v->m_iCharacterType == 3 && BF_NATIVE(Tk3Weapon__Issniper)(a.m_rWeapon))
            BF_NATIVE(Silevelcontrol__Inctargetssniped)();
        BF_NATIVE(Silevelcontrol__Weaponused)(a.m_rWeapon, own);
        Alllevels_Perceptionconverter_StorePerception(ctx, own, 0, 2, 11);
        __kv_rt_unwind(ctx);
        ChangeToPlace(ctx, kBfPlaceDead);
        KvHold(ctx, false);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 61: the damage perception goes out once the hit animation no longer runs.
float Alllevels_Basefunc_SendDamagePerceptionAfterAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAfterAnimArgs, kBfCallee);
    while (BF_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), static_cast<int32_t>(self->m_Locals.m_hAnim)) &&
           !BfCannotWait(ctx)) {
        KVN_CHECK_TIMEOUT();
        KVN_SLEEP(0.01f);
    }
    if (BasefuncInUse()) {
        BF_ARGS(SBfDamagePerceptionArgs) = {};
        BF_ARGS(SBfDamagePerceptionArgs).m_rAttacker = self->m_Locals.m_rAttacker;
        KVN_CALL(BasefuncInUse()->m_SendDamagePerception);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 57 and its named twin: one countdown at a time; a fork the runtime cannot make yet is
// tried again the next frame.
float Alllevels_Basefunc_StartInfectionCountdown(_ScriptState* ctx)
{
    KVN_BEGIN(SBfSecondsArgs, 0);
    if (!BasefuncInUse() || BfVars(ctx)->m_pInfectionThread) {
        KVN_RETURN();
    }
    BfVars(ctx)->m_cInfectionCountdown = static_cast<int8_t>(self->m_Locals.m_iSeconds);
    for (;;) {
        KVN_FORK(&BasefuncInUse()->m_WaitUntilDizzy.m_State);
        if (KvForkedState())
            break;
        KVN_SLEEP(kBfWaitFrame);
    }
    BfVars(ctx)->m_pInfectionThread = KvForkedState();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_BeginInfectionCountdown(_ScriptState* ctx)
{
    return Alllevels_Basefunc_StartInfectionCountdown(ctx);
}

// The countdown thread: a second at a time, then dizziness for its character.
float Alllevels_Basefunc_WaitUntilDizzyState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    do {
        KVN_SLEEP(1.0f);
        BfVars(ctx)->m_cInfectionCountdown = static_cast<int8_t>(BfVars(ctx)->m_cInfectionCountdown - 1);
    } while (BfVars(ctx)->m_cInfectionCountdown > 0);
    ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_dizzybyinfection, nullptr, BfOwnGeom(ctx));
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

float Alllevels_Basefunc_WaitUntilDizzyState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_WaitUntilDizzyState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars)
        BfVars(ctx)->m_pInfectionThread = nullptr;
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Basefunc_WaitUntilDizzyState_messages(_ScriptState*, unsigned short, void*) {}
