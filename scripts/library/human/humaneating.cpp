// Eating and drinking bite by bite in a thread of its own, letting an item slip from a hand, taking
// an item off a hand, and the hand pick-up that reaches for an item within arm's length.
#include "scripts/library/human/humaneveryday.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

void HmEndThisThread(_ScriptState* ctx)
{
    KvHandlerChangeState(ctx, ScriptRuntimeRecordsInUse()->m_pTerminate);
}

// The animation of an edible or drinkable item: the one in use, else the default (kept for the
// items after it).
int16_t HmEatAnimation(_ScriptState* ctx, int16_t fallback)
{
    SHumanVars* v = HmVars(ctx);
    if (v->m_nEatAnimation == 0)
        v->m_nEatAnimation = fallback;
    return v->m_nEatAnimation;
}

bool HmDetachNow(_ScriptState* ctx, uint32_t actor, uint32_t item, bool right)
{
    BfBusy(ctx, true);
    if (BF_NATIVE(Item__Getowner)(item) != actor)
        return false;
    if (!(right ? BF_NATIVE(Item__Detachrhand)(actor, item) : BF_NATIVE(Item__Detachlhand)(actor, item)))
        return false;
    BF_NATIVE(Item__Setowner)(0, item);
    return true;
}

// The hand pick-up within 150 (the hand value and mode of the direct one take the right hand).
template <bool Direct>
float HmPickUpByDistance(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    self->m_Locals.m_lLocked = 0;
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rItem) > 150.0f) {
        KVN_RETURN();
    }
    self->m_Locals.m_nAnim = Alllevels_Human_ChoosePickUpAnimationByDistance(ctx, self->m_Locals.m_rItem);
    HmFlags(ctx) &= ~kHmItemAttached;
    self->m_Locals.m_iKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, 0);
    if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) != 0 || BF_NATIVE(Item__Isitemhidden)(self->m_Locals.m_rItem)) {
        KVN_RETURN();
    }
    self->m_Locals.m_lLocked = 1;
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    {
        SBfHandTargetArgs& a = BF_ARGS(SBfHandTargetArgs);
        a = {};
        a.m_lHand = Direct ? 1u : 0u;
        a.m_lMode = Direct ? 32769u : 1u;
        a.m_iHold = self->m_Locals.m_iKey;
        a.m_rTarget = self->m_Locals.m_rItem;
        a.m_pAction = HmTableSlot(ctx, HmAttachItemToHand::kIndex);
        a.m_nAnim = self->m_Locals.m_nAnim;
    }
    KVN_CALL(*BfSlot<BfPlayAnimationWithHandTarget>(ctx));
    KVN_CLEANUP();
    if (self->m_Locals.m_lLocked) {
        BfBusy(ctx, true);
        BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
        self->m_Locals.m_lResult = (HmFlags(ctx) & kHmItemAttached) ? 1u : 0u;
    }
    KVN_RETURN();
    KVN_END();
}

// The drop states: the hand lets go half a second later and the thread ends.
template <bool Right>
float HmDropRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP(0.5f);
    if (Right)
        BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    else
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

}  // namespace

// Slot 143: maxBites 0 or less eats every bite. An item without bites starts no thread; a fork
// the runtime refuses is tried again next frame.
float Alllevels_Human_StartEatingBites(_ScriptState* ctx)
{
    KVN_BEGIN(SHmEatArgs, kBfCallee);
    {
        SHumanVars* v = HmVars(ctx);
        v->m_rConsumedItem = self->m_Locals.m_rItem;
        int32_t bites = BF_NATIVE(Ztk3Actor__Getitemnumbites)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
        if (self->m_Locals.m_iMaxBites > 0 && self->m_Locals.m_iMaxBites < bites)
            bites = self->m_Locals.m_iMaxBites;
        v->m_cBitesLeft = static_cast<int8_t>(bites > 127 ? 127 : bites < -128 ? -128 : bites);
    }
    if (HmVars(ctx)->m_cBitesLeft < 1) {
        KVN_RETURN();
    }
    HmVars(ctx)->m_cBitePause = static_cast<int8_t>(self->m_Locals.m_iPause);
    for (;;) {
        KVN_FORK(HmPlace(ctx, kHmPlaceConsumeItem));
        if (KvForkedState())
            break;
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

// The eating thread: a bite per pass, bitePause apart; after the last it tells its character,
// whose handler in this state ends the thread.
float Alllevels_Human_ConsumeItemState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SHmConsumeArgs) = {kHmConsumeTakeInfection, 1, 0, HmVars(ctx)->m_rConsumedItem, 0, 0, 0, 0, 0};
        KVN_CALL(HumanEverydayInUse()->m_ConsumeItem);
        HmVars(ctx)->m_cBitesLeft = static_cast<int8_t>(HmVars(ctx)->m_cBitesLeft - 1);
        if (HmVars(ctx)->m_cBitesLeft <= 0)
            break;
        KVN_SLEEP(static_cast<float>(HmVars(ctx)->m_cBitePause));
    }
    ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_consumeobjectthreadinterrupted, nullptr, BfOwnGeom(ctx));
    for (;;) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

void Alllevels_Human_ConsumeItemState_messages(_ScriptState* ctx, unsigned short id, void*)
{
    if (id != kScriptMsg_consumeobjectthreadinterrupted || !ctx->m_pInstanceVars)
        return;
    HmVars(ctx)->m_nEatAnimation = 0;
    HmEndThisThread(ctx);
}

void Alllevels_Human_DropLeftHandItemState_messages(_ScriptState*, unsigned short, void*) {}
void Alllevels_Human_DropRightHandItemState_messages(_ScriptState*, unsigned short, void*) {}

void Alllevels_Human_InterruptConsumeObjectThread(_ScriptState* ctx)
{
    ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_consumeobjectthreadinterrupted, nullptr, BfOwnGeom(ctx));
}

// Bites of an edible item play the eat animation up to its key frame, take the bite and play the
// rest (without a key frame the whole animation over the upper body, then the bite); a drink
// plays over the upper body and then takes its bite. The look-at is let go while eating and put
// back at the end, also when a state change cuts it short.
float Alllevels_Human_ConsumeItem(_ScriptState* ctx)
{
    KVN_BEGIN(SHmConsumeArgs, kBfCallee);
    {
        BfBusy(ctx, true);
        SHumanVars* v = HmVars(ctx);
        uint32_t& pf = PcVars(ctx)->m_lPerceptionFlags;
        v->m_rSavedLookAtTarget = BF_NATIVE(Zactor__Getlookat)(BfOwnGeom(ctx));
        HmFlags(ctx) = (HmFlags(ctx) & ~kHmSavedAutoLookAt) | ((pf & kPcLookAtPerceived) ? kHmSavedAutoLookAt : 0u);
        BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), 0);
        pf &= ~kPcLookAtPerceived;
        BfBusy(ctx, false);
        self->m_Locals.m_iBites = self->m_Locals.m_iBiteCount != 0
                                      ? self->m_Locals.m_iBiteCount
                                      : BF_NATIVE(Ztk3Actor__Getitemnumbites)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
        if (self->m_Locals.m_lOptions & kHmConsumeTakeInfection)
            BfVars(ctx)->m_cPendingDamageKind = static_cast<int8_t>(
                BF_NATIVE(Ztk3Actor__Getiteminfectiontype)(BfOwnGeom(ctx), self->m_Locals.m_rItem));
        self->m_Locals.m_iTaken = 0;
    }
    for (;;) {
        KVN_CHECK_TIMEOUT();
        self->m_Locals.m_iLeft = 0;
        if (BF_NATIVE(Ztk3Actor__Isitemedible)(BfOwnGeom(ctx), self->m_Locals.m_rItem)) {
            self->m_Locals.m_nAnim = HmEatAnimation(ctx, HumanInUse()->m_Statics.savedAnim_Eat_Drink_UB_Stand_Eat);
            self->m_Locals.m_iKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, 1);
            if (self->m_Locals.m_iKey != -1) {
                BF_ARGS(SBfAnimRangeArgs) = {2048, self->m_Locals.m_nAnim, 0.0f, static_cast<float>(self->m_Locals.m_iKey),
                                             1.0f, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
                self->m_Locals.m_iLeft = BF_NATIVE(Ztk3Actor__Removeitembite)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
                BF_ARGS(SBfAnimRangeArgs) = {2048, self->m_Locals.m_nAnim, static_cast<float>(self->m_Locals.m_iKey),
                                             -1.0f, 1.0f, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
            } else {
                BF_ARGS(SBfUbArgs) = {self->m_Locals.m_nAnim, 0};
                KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
                self->m_Locals.m_iLeft = BF_NATIVE(Ztk3Actor__Removeitembite)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
            }
        } else if (BF_NATIVE(Ztk3Actor__Isitemdrinkable)(BfOwnGeom(ctx), self->m_Locals.m_rItem)) {
            self->m_Locals.m_nAnim = HmEatAnimation(ctx, HumanInUse()->m_Statics.savedAnim_Eat_Drink_UB_Stand_Drink);
            BF_ARGS(SBfUbArgs) = {self->m_Locals.m_nAnim, 0};
            KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
            self->m_Locals.m_iLeft = BF_NATIVE(Ztk3Actor__Removeitembite)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
        }
        if (self->m_Locals.m_iTaken == 0 && (BfVars(ctx)->m_cPendingDamageKind == 14 || BfVars(ctx)->m_cPendingDamageKind == 13)) {
            BF_ARGS(SBfSecondsArgs) = {BfVars(ctx)->m_cPendingDamageKind == 14 ? 10 : 3};
            KVN_CALL(BasefuncInUse()->m_BeginInfectionCountdown);
        }
        ++self->m_Locals.m_iTaken;
        if (self->m_Locals.m_iLeft < 1 || self->m_Locals.m_iTaken >= self->m_Locals.m_iBites)
            break;
        KVN_SLEEP(static_cast<float>(self->m_Locals.m_iPause));
    }
    if (self->m_Locals.m_lOptions & kHmConsumeClearAnimation)
        HmVars(ctx)->m_nEatAnimation = 0;
    KVN_CLEANUP();
    BfBusy(ctx, true);
    BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), HmVars(ctx)->m_rSavedLookAtTarget);
    PcVars(ctx)->m_lPerceptionFlags = (PcVars(ctx)->m_lPerceptionFlags & ~kPcLookAtPerceived) |
                                      ((HmFlags(ctx) & kHmSavedAutoLookAt) ? kPcLookAtPerceived : 0u);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_DropLeftHandItemState_run(_ScriptState* ctx)
{
    return HmDropRun<false>(ctx);
}
float Alllevels_Human_DropRightHandItemState_run(_ScriptState* ctx)
{
    return HmDropRun<true>(ctx);
}

// Slot 89 and its right-hand twin: only the actor's own item comes off, left where it is.
float Alllevels_Human_DetachItemFromLeftHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmItemArgs, 0);
    self->m_Locals.m_lResult = HmDetachNow(ctx, self->m_Locals.m_rActor, self->m_Locals.m_rItem, false) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}
float Alllevels_Human_DetachItemFromRightHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmItemArgs, 0);
    self->m_Locals.m_lResult = HmDetachNow(ctx, self->m_Locals.m_rActor, self->m_Locals.m_rItem, true) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

// Slot 95: the outcome is left in itemAttached.
float Alllevels_Human_AttachItemToHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAttachToHandArgs, kBfCallee);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rTarget, 0};
    if (self->m_Locals.m_lHand != 0) {
        KVN_CALL(HumanInUse()->m_AttachItemToRightHand);
    } else {
        KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    }
    HmFlags(ctx) = (HmFlags(ctx) & ~kHmItemAttached) | (BF_ARGS(SHmItemArgs).m_lResult ? kHmItemAttached : 0u);
    KVN_RETURN();
    KVN_END();
}

// Slot 96.
float Alllevels_Human_PickUpItemWithDistanceAnimation(_ScriptState* ctx)
{
    return HmPickUpByDistance<false>(ctx);
}
// With the left hand busy.
float Alllevels_Human_PickUpItemWithDistanceAnimationDirect(_ScriptState* ctx)
{
    return HmPickUpByDistance<true>(ctx);
}
