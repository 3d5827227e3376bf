// The guard closing in on the visitor it frisks: the follow to a point in the visitor's frame
// (or to the visitor when that point cannot be reached), the warnings to a visitor who will not
// stand still, and the wait for a visitor to give his weapon up.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

_FUNCTIONCONTROLLER GdApproachDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// The follow's goal into `goal`: the offset point in the target's frame with a stop of 15, or,
// when that point is behind a wall, in an elevator area or off the mesh, the target itself with
// a stop of the offset's length + 20. True when the guard is already that close to the target
// (on the ground plane when `flat`).
bool GdFollowGoal(_ScriptState* ctx, SGdFollowArgs& a, float* goal, bool flat)
{
    BF_NATIVE(Zgeom__Getobjectrelpos)(goal, a.m_rTarget, a.m_afOffset[0], a.m_afOffset[1], a.m_afOffset[2]);
    float at[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(at, a.m_rTarget);
    const bool unusable = BF_NATIVE(Pathfinder__Iswallbetweenpoints)(at, goal) ||
                          BF_NATIVE(Ztk3Actor__Ispointinsideelevatorarea)(BfOwnGeom(ctx), goal) ||
                          !BF_NATIVE(Pathfinder__Isvectinside)(goal);
    if (!unusable) {
        a.m_fStop = 15.0f;
        return false;
    }
    a.m_fStop = BF_NATIVE(Math__Vlen)(a.m_afOffset) + 20.0f;
    for (int i = 0; i < 3; ++i)
        goal[i] = at[i];
    const float d = flat ? BF_NATIVE(Scene__Getdistbetweenobjectandpos2D)(BfOwnGeom(ctx), goal)
                         : BF_NATIVE(Scene__Getdistbetweenobjectandpos)(BfOwnGeom(ctx), goal);
    return d < a.m_fStop;
}

// Result: 1 a move could not be started, 2 the guard is close enough to the target (its offset
// point unusable), else the path status at arrival.
float Alllevels_Guard_FollowTargetWithOffset(_ScriptState* ctx)
{
    KVN_BEGIN(SGdFollowArgs, kBfCallee);
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    self->m_Locals.m_iResult = -1;
    self->m_Locals.m_lMove = 1;
    self->m_Locals.m_lMoved = 0;
    if (GdFollowGoal(ctx, self->m_Locals, self->m_Locals.m_afGoal, false))
        self->m_Locals.m_iResult = 2;
    while (self->m_Locals.m_iResult < 0) {
        if (self->m_Locals.m_lMove) {
            self->m_Locals.m_lMove = 0;
            BF_ARGS(SBfPositionArgs) = {};
            for (int i = 0; i < 3; ++i)
                BF_ARGS(SBfPositionArgs).m_afPosition[i] = self->m_Locals.m_afGoal[i];
            if (BF_NATIVE(Scene__Getdistbetweenobjectandpos)(BfOwnGeom(ctx), self->m_Locals.m_afGoal) >
                self->m_Locals.m_fRunDistance) {
                KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
            } else {
                KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
            }
            if (!BF_ARGS(SBfPositionArgs).m_lResult) {
                self->m_Locals.m_iResult = 1;
                break;
            }
        }
        if (!self->m_Locals.m_lMoved) {
            if (BF_NATIVE(Scene__Getdistbetweenobjectandpos2D)(BfOwnGeom(ctx), self->m_Locals.m_afGoal) <
                self->m_Locals.m_fStop) {
                self->m_Locals.m_iResult = static_cast<int32_t>(PcVars(ctx)->m_lPathStatus);
                break;
            }
            KVN_SLEEP(kBfWaitFrame);
            if (GdFollowGoal(ctx, self->m_Locals, self->m_Locals.m_afNew, true)) {
                self->m_Locals.m_iResult = 2;
                break;
            }
            if (BF_NATIVE(Math__Vdist)(self->m_Locals.m_afGoal, self->m_Locals.m_afNew) > 15.0f) {
                for (int i = 0; i < 3; ++i)
                    self->m_Locals.m_afGoal[i] = self->m_Locals.m_afNew[i];
                self->m_Locals.m_lMove = 1;
                self->m_Locals.m_lMoved = 1;
                continue;
            }
        }
        self->m_Locals.m_lMoved = 0;
        KVN_SLEEP(0.3f);
        if (self->m_Locals.m_pWhileWaiting) {
            KVN_CALL(*self->m_Locals.m_pWhileWaiting);
        }
    }
    // However the follow ends, cut short too, the guard keeps to reservations again.
    KVN_CLEANUP();
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// While the guard closes in: a visitor more than 100 from where he was last warned is warned at
// most every 3 s (speech 54, 52, 53); the fourth time the guard turns on him.
float Alllevels_Guard_WarnActor(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        SGuardVars* v = GdVars(ctx);
        if (!(BF_NATIVE(Scene__Getdistbetweenobjectandpos)(v->m_rFriskTarget, v->m_afFriskAnchor) > 100.0f &&
              v->m_cFriskWarningCount <= 3 && BF_NATIVE(Engine__Gettime)() > v->m_fLastFriskWarningTime + 3.0f)) {
            KVN_RETURN();
        }
    }
    if (GdVars(ctx)->m_cFriskWarningCount > 2) {
        BF_ARGS(SHmActorArgs) = {GdVars(ctx)->m_rFriskTarget};
        KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
    } else {
        BF_ARGS(SGdCountArgs) = {GdVars(ctx)->m_cFriskWarningCount};
        KVN_CALL(*BfSlot<GdSpeakFriskWontStandStillWarning>(ctx));
        BF_NATIVE(Scene__Getobjectposition)(GdVars(ctx)->m_afFriskAnchor, GdVars(ctx)->m_rFriskTarget);
        BF_ARGS(SBfUbArgs) = {GdAnim(ctx, "/Ambient_02/UB_Greeting_02"), 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
        BF_NATIVE(Ztk3Actor__Increasetension)(BfOwnGeom(ctx), PcVars(ctx)->m_StoredPerception.m_lLevel, 10.0f);
    }
    GdVars(ctx)->m_fLastFriskWarningTime = BF_NATIVE(Engine__Gettime)();
    GdVars(ctx)->m_cFriskWarningCount = static_cast<int8_t>(GdVars(ctx)->m_cFriskWarningCount + 1);
    KVN_RETURN();
    KVN_END();
}

// Slot 197: the guard goes up to a visitor more than 80 away, warning him while it waits, and
// turns to him; the turn's result.
float Alllevels_Guard_MoveToWarnedActor(_ScriptState* ctx)
{
    KVN_BEGIN(SGdAnswerArgs, kBfCallee);
    if (BF_NATIVE(Scene__Getdistancebetweenobjects)(GdVars(ctx)->m_rFriskTarget, BfOwnGeom(ctx)) > 80.0f) {
        BF_ARGS(SGdFollowArgs) = {500.0f, {0.0f, 0.0f, -80.0f}, GdVars(ctx)->m_rFriskTarget, &GuardInUse()->m_WarnActor,
                                  0, {}, {}, 0.0f, 0, 0};
        KVN_CALL(GuardInUse()->m_FollowTargetWithOffset);
    }
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, GdVars(ctx)->m_rFriskTarget, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    self->m_Locals.m_lResult = BF_ARGS(SBfCopyArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// Slot 202: where the frisk box allows it, the guard waits up to 60 s, facing the player, for him
// to give up his weapon; true when he did (his weapons and a suitcase put down with them are the
// guard's then).
float Alllevels_Guard_HandleSurrenderWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SGdBoxArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    if (!BF_NATIVE(Friskbox__Issurrendweaponenabled)(self->m_Locals.m_rBox)) {
        KVN_RETURN();
    }
    GdTellSelf(ctx, kScriptMsg_showsurrendweaponaction);
    KVN_CHECK_TIMEOUT();
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, GdVars(ctx)->m_rFriskTarget);
    KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
    self->m_Locals.m_fStart = BF_NATIVE(Engine__Gettime)();
    for (;;) {
        if (BF_NATIVE(Engine__Gettime)() >= self->m_Locals.m_fStart + 60.0f) {
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
            GdTellSelf(ctx, kScriptMsg_hidesurrendweaponaction);
            KVN_CHECK_TIMEOUT();
            KVN_RETURN();
        }
        KVN_SLEEP(kBfWaitFrame);
        {
            float a = BF_NATIVE(Zgeom__Getangletoobject)(BfOwnGeom(ctx), PerceptionconverterInUse()->m_Statics.m_rTesker);
            if (a < 0.0f)
                a += 360.0f;
            self->m_Locals.m_lResult = a <= 45.0f || a >= 315.0f ? 1u : 0u;  // the player is in front
        }
        if (self->m_Locals.m_lResult) {
            self->m_Locals.m_lResult = 0;
            if (!BF_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), static_cast<int32_t>(BfVars(ctx)->m_hIdleAnim))) {
                BF_ARGS(SBfAnimArgs) = {1, GdAnim(ctx, "/Movement/Ambient/Stand_Relaxed"), 0};
                KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
            }
        } else {
            BF_ARGS(SBfCopyArgs) = {1, 10.0f, PerceptionconverterInUse()->m_Statics.m_rTesker, 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        }
        if (GdVars(ctx)->m_lGuardFlags & kGdWeaponSurrendered)
            break;
        KVN_SLEEP(0.01f);
    }
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    if (GdVars(ctx)->m_rSuitcaseAtFriskStart && !BF_NATIVE(Silevelcontrol__Getsuitcaseinteskershand)()) {
        GdVars(ctx)->m_lGuardFlags &= ~kGdTeskerHoldsSuitcase;
        BF_NATIVE(Friskbox__Setteskerssuitcasechecked)(self->m_Locals.m_rBox, 0);
    }
    GdVars(ctx)->m_rSuitcaseToCheck = BF_NATIVE(Ztk3Actor__Transferteskerweaponstoactor)(BfOwnGeom(ctx));
    KVN_SLEEP(1.5f);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void GuardFillApproachSlots(SGuardRecords* r)
{
    r->m_FollowTargetWithOffset = GdApproachDesc(&Alllevels_Guard_FollowTargetWithOffset, KvFrameSize<SGdFollowArgs>());
    r->m_WarnActor = GdApproachDesc(&Alllevels_Guard_WarnActor, KvFrameSize<KvNoLocals>());
    r->m_aSlots[GdMoveToWarnedActor::kIndex - kGdFirstOwnSlot] =
        GdApproachDesc(&Alllevels_Guard_MoveToWarnedActor, KvFrameSize<SGdAnswerArgs>());
    r->m_aSlots[GdHandleSurrenderWeapon::kIndex - kGdFirstOwnSlot] =
        GdApproachDesc(&Alllevels_Guard_HandleSurrenderWeapon, KvFrameSize<SGdBoxArgs>());
}
