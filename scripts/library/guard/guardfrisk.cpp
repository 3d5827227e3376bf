// The guard's frisk: the search of a visitor with the hand-held device (FriskSearchState), the
// device drawn and put away, the found weapon handled by the level's frisk operation, the access
// granted to the frisk box, and the turn to a visitor the box let through (FriskTeskerState).
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

// The runtime flag the device test runs under.
constexpr uint16_t kGdDeviceTestFlag = 0x0400;

// Values of the search that must outlast its KVN_CALL and KVN_SLEEP points, so they sit in the
// function's frame and not in C++ locals. GuardFillFriskStates sizes the frame from this type, and
// KVN_BEGIN in the run function must name the same one.
struct SGdSearchLocals {
    uint32_t m_rBox;        // the guard's frisk box (0: none)
    float m_fFoundSoundAt;  // the search's start; 0 once the weapon-found sound played
    uint32_t m_lSurrendered;
};

// Builds a controller from the function and its frame size, with the remaining members zero. The
// frame size must match the locals type the function names in KVN_BEGIN.
_FUNCTIONCONTROLLER GdFriskDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// A zero device reference ends the test before any owner is asked for, so a guard without a device
// simply counts as not holding one.
bool GdOwnsDevice(_ScriptState* ctx)
{
    const uint32_t device = GdVars(ctx)->m_rSecurityDevice;
    return device && BF_NATIVE(Item__Getowner)(device) == BfOwnGeom(ctx);
}

// Plays a part of the left-hand draw or holster animation and waits for it.
#define GD_HAND_RANGE(name, first, last)                                                     \
    BF_ARGS(SBfAnimRangeArgs) = {1, GdAnim(ctx, (name)), (first), (last), 1.0f, 0};          \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

// Expands to two statements, the arguments and then the call, so it needs a braced block: under a
// bare if only the first would be conditional. GD_TURN_ON_TARGET has the same limit.
#define GD_DENY_ANIM()                                                                       \
    BF_ARGS(SBfAnimArgs) = {1, GdAnim(ctx, "/AI/Deny_Access_01"), 0};                        \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))

#define GD_TURN_ON_TARGET()                                                                  \
    BF_ARGS(SHmActorArgs) = {GdVars(ctx)->m_rFriskTarget};                                   \
    KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx))

// Draws the device in two halves of one animation: it changes hands at position 10, between the
// ranges 0 to 10 and 10 to 26. A guard who already owns the device returns at once, without
// animating again.
float Alllevels_Guard_AttachSecurityDevice(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (GdOwnsDevice(ctx)) {
        KVN_RETURN();
    }
    GD_HAND_RANGE("/Weapon/PullGun_Left", 0.0f, 10.0f);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), GdVars(ctx)->m_rSecurityDevice, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    BF_NATIVE(Item__Setitemstate)(GdVars(ctx)->m_rSecurityDevice, 1);
    GD_HAND_RANGE("/Weapon/PullGun_Left", 10.0f, 26.0f);
    KVN_CHECK_TIMEOUT();
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    // Ownership is tested again after the second half, and the attachment is repeated if the
    // device is not with the guard by then.
    if (!GdOwnsDevice(ctx)) {
        BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), GdVars(ctx)->m_rSecurityDevice, 0};
        KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
        BF_NATIVE(Item__Setitemstate)(GdVars(ctx)->m_rSecurityDevice, 1);
    }
    KVN_RETURN();
    KVN_END();
}

// The counterpart of the draw, with the detach at position 10 and item state 2 in place of 1. The
// early return lets callers ask for it repeatedly: HandleFriskFailure may call it twice, and the
// search calls it once more afterwards.
float Alllevels_Guard_PutAwaySecurityDevice(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GdOwnsDevice(ctx)) {
        KVN_RETURN();
    }
    GD_HAND_RANGE("/Weapon/PutGun_Left", 0.0f, 10.0f);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), GdVars(ctx)->m_rSecurityDevice, 0};
    KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
    BF_NATIVE(Item__Setitemstate)(GdVars(ctx)->m_rSecurityDevice, 2);
    GD_HAND_RANGE("/Weapon/PutGun_Left", 10.0f, 26.0f);
    KVN_CHECK_TIMEOUT();
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    if (GdOwnsDevice(ctx)) {
        BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), GdVars(ctx)->m_rSecurityDevice, 0};
        KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
        BF_NATIVE(Item__Setitemstate)(GdVars(ctx)->m_rSecurityDevice, 2);
    }
    KVN_RETURN();
    KVN_END();
}

// Opens the frisk towards the visitor. The event camera is started unless the perception flags say
// one is running already; the line is spoken and the upper-body script animation stopped before
// the deny gesture plays to its end.
float Alllevels_Guard_StartFrisk(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
        BF_ARGS(SBfEventCameraArgs) = {1, 3.0f, 0, BfOwnGeom(ctx), 4, 0, 0};
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    }
    KVN_CALL(*BfSlot<GdSpeakFriskStart>(ctx));
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    GD_DENY_ANIM();
    KVN_RETURN();
    KVN_END();
}

// Whether the frisk box wants the short search-done animation mirrored.
bool GdFriskOkMirrored(_ScriptState* ctx)
{
    return BF_NATIVE(Friskbox__Playfriskokanimmirrored)(BF_NATIVE(Silevelcontrol__Getguardsfriskbox)(BfOwnGeom(ctx)),
                                                        BfOwnGeom(ctx)) != 0;
}

// Both branches play the same animation and wait for it. The mirrored one goes through the range
// call, with 0x8000 as its first argument where the plain one has 1.
float Alllevels_Guard_PlayFriskOkAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<GdSpeakFriskOk>(ctx));
    if (GdFriskOkMirrored(ctx)) {
        BF_ARGS(SBfAnimRangeArgs) = {0x8000, GdAnim(ctx, "/FriskSearch/SearchOKShort"), 0.0f, -1.0f, 1.0f, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    } else {
        BF_ARGS(SBfAnimArgs) = {1, GdAnim(ctx, "/FriskSearch/SearchOKShort"), 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// A weapon was found: by the level's frisk operation the guard takes the weapons, warns (and turns
// on a visitor denied too often) or attacks.
float Alllevels_Guard_HandleFriskFailure(_ScriptState* ctx)
{
    // The frame's locals are the argument itself: the search fills SGdDenialsArgs before the call,
    // and it is read here as self->m_Locals.m_iDenials. The frame size given in
    // GuardFillFriskSlots must therefore be that of SGdDenialsArgs.
    KVN_BEGIN(SGdDenialsArgs, kBfCallee);
    BF_NATIVE(Silevelcontrol__Incfriskfails)();
    if (BF_NATIVE(Silevelcontrol__Getfriskoperation)() == eFriskOp_TakeWeapons) {
        KVN_CALL(*BfSlot<GdSpeakFriskConfiscate>(ctx));
        BF_NATIVE(Ztk3Actor__Transferteskerweaponstoactor)(BfOwnGeom(ctx));
        GD_DENY_ANIM();
    } else if (BF_NATIVE(Silevelcontrol__Getfriskoperation)() == eFriskOp_DefendAreaNormal ||
               BF_NATIVE(Silevelcontrol__Getfriskoperation)() == eFriskOp_DefendAreaAggressive) {
        BF_ARGS(SGdCountArgs) = {self->m_Locals.m_iDenials};
        if (BF_NATIVE(Silevelcontrol__Getfriskoperation)() == eFriskOp_DefendAreaNormal) {
            KVN_CALL(*BfSlot<GdSpeakFriskWithGunWarning>(ctx));
        } else {
            KVN_CALL(*BfSlot<GdSpeakFriskWithGunAggressiveWarning>(ctx));
        }
        // The limit is 3 denials for the normal operation and 2 for the aggressive one. With
        // m_iDenials at 2 the normal guard still makes the deny gesture (2 < 3), while the
        // aggressive one puts the device away and turns on the visitor.
        if (self->m_Locals.m_iDenials <
            (BF_NATIVE(Silevelcontrol__Getfriskoperation)() == eFriskOp_DefendAreaNormal ? 3 : 2)) {
            GD_DENY_ANIM();
        } else {
            KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
            GD_TURN_ON_TARGET();
        }
    } else {
        // Reached for every operation other than taking weapons or the two defending ones: no
        // count is looked at, and the guard attacks on the first find.
        KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
        KVN_CALL(*BfSlot<GdSpeakAttackingPain>(ctx));
        GD_TURN_ON_TARGET();
    }
    // Needed for the branches that end in the deny gesture with the device still drawn. After the
    // other branches it returns early if the guard no longer owns the device.
    KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Runs the search in order: device ready, visitor addressed and approached, device drawn, test
// made, animation played, result acted on, back to idle. The test result is fixed before the
// animation starts, so the animation shows the search but does not decide it.
float Alllevels_Guard_FriskSearchState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdSearchLocals, kBfCallee);
    // The device is made on the guard's first search and its reference kept in the guard's
    // variables, so later searches reuse it. It starts in state 2, the one PutAwaySecurityDevice
    // leaves it in.
    if (!GdVars(ctx)->m_rSecurityDevice) {
        GdVars(ctx)->m_rSecurityDevice = BF_NATIVE(Silevelcontrol__Createsecuritydevicefromtemplate)();
        BF_NATIVE(Item__Setitemstate)(GdVars(ctx)->m_rSecurityDevice, 2);
    }
    self->m_Locals.m_rBox = BF_NATIVE(Silevelcontrol__Getguardsfriskbox)(BfOwnGeom(ctx));
    KVN_CALL(*BfSlot<GdStartFrisk>(ctx));
    {
        // The warning count starts afresh for this visitor, and his position is stored as the
        // anchor before the guard walks up to him.
        SGuardVars* v = GdVars(ctx);
        v->m_cFriskWarningCount = 0;
        v->m_fLastFriskWarningTime = -3.0f;
        BF_NATIVE(Scene__Getobjectposition)(v->m_afFriskAnchor, v->m_rFriskTarget);
    }
    BF_ARGS(SGdAnswerArgs) = {0};
    KVN_CALL(*BfSlot<GdMoveToWarnedActor>(ctx));
    // Movement is locked after the approach, since the guard has to walk to the visitor first, and
    // stays locked while the device is drawn and used.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    KVN_CALL(GuardInUse()->m_AttachSecurityDevice);
    {
        SGuardVars* v = GdVars(ctx);
        // The flag is raised around the weapon and suitcase queries alone and taken down again
        // before the sound starts.
        ctx->m_nFlags |= kGdDeviceTestFlag;
        GdFriskVars(ctx)->m_lWeaponFound = BF_NATIVE(Ztk3Actor__Isweaponfoundattesker)(BfOwnGeom(ctx)) ? 1u : 0u;
        const bool holds = BF_NATIVE(Silevelcontrol__Getsuitcaseinteskershand)() != 0;
        // The bit is cleared before it is set, so a suitcase seen in an earlier search does not
        // linger when the hand is empty now.
        v->m_lGuardFlags = (v->m_lGuardFlags & ~kGdTeskerHoldsSuitcase) | (holds ? kGdTeskerHoldsSuitcase : 0u);
        if (self->m_Locals.m_rBox)
            BF_NATIVE(Friskbox__Setteskerssuitcasechecked)(self->m_Locals.m_rBox, holds ? 1 : 0);
        ctx->m_nFlags &= static_cast<uint16_t>(~kGdDeviceTestFlag);
        // The handle is kept in the state's variables and not in this frame, so that the destroy
        // function can stop the looping sound when the state is left halfway through the search.
        GdFriskVars(ctx)->m_hDetectorSound = BF_NATIVE(Audio__Playsound3D)(
            BF_NATIVE(Ztk3Actor__Getsecuritydeviceloopingsound)(BfOwnGeom(ctx), v->m_rSecurityDevice), BfOwnGeom(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, GdAnim(ctx, "/FriskSearch/Search"), 0};
    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    self->m_Locals.m_fFoundSoundAt = BF_NATIVE(Engine__Gettime)();
    // A search animation that did not start never ends: the search is over at once.
    while (BfVars(ctx)->m_hIdleAnim != 0 && !(BfVars(ctx)->m_lBaseFlags & kBfIdleAnimEnded)) {
        KVN_SLEEP(kBfWaitFrame);
        // A distance of exactly 150 still counts as within reach. Beyond it the lock, the looping
        // sound and the drawn device are undone before the guard turns on the visitor.
        if (BF_NATIVE(Scene__Getdistancebetweenobjects)(GdVars(ctx)->m_rFriskTarget, BfOwnGeom(ctx)) > 150.0f) {
            BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
            BF_NATIVE(Audio__Stopsound)(GdFriskVars(ctx)->m_hDetectorSound);
            KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
            GD_TURN_ON_TARGET();
        }
        KVN_SLEEP(0.04f);
        // The found sound comes more than one second into the search: with a start at 20.0 it
        // stays silent at 21.0 and plays on the first pass after that. Zeroing the time keeps
        // later passes from playing it again.
        if (GdFriskVars(ctx)->m_lWeaponFound && self->m_Locals.m_fFoundSoundAt != 0.0f &&
            BF_NATIVE(Engine__Gettime)() > self->m_Locals.m_fFoundSoundAt + 1.0f) {
            BF_NATIVE(Audio__Playsound3D)(BF_NATIVE(Ztk3Actor__Getsecuritydeviceweaponfoundsound)(
                                              BfOwnGeom(ctx), GdVars(ctx)->m_rSecurityDevice),
                                          BfOwnGeom(ctx));
            self->m_Locals.m_fFoundSoundAt = 0.0f;
        }
    }
    BF_NATIVE(Audio__Stopsound)(GdFriskVars(ctx)->m_hDetectorSound);
    self->m_Locals.m_lSurrendered = 0;
    if (GdFriskVars(ctx)->m_lWeaponFound) {
        // Without a frisk box there is no record of denials, and 1000 stands in. It is above both
        // limits in HandleFriskFailure, so a guard who defends the area turns on the visitor at
        // the first find.
        BF_ARGS(SGdDenialsArgs) = {self->m_Locals.m_rBox ? BF_NATIVE(Scene__Getnumofaccessdenies)(
                                                               self->m_Locals.m_rBox, GdVars(ctx)->m_rFriskTarget)
                                                         : 1000};
        KVN_CALL(*BfSlot<GdHandleFriskFailure>(ctx));
        BF_ARGS(SGdBoxArgs) = {self->m_Locals.m_rBox, 0, 0.0f};
        KVN_CALL(*BfSlot<GdHandleSurrenderWeapon>(ctx));
        // The answer comes back in the argument record. It is reduced to 0 or 1 and stored in the
        // frame, because the calls that follow set up arguments of their own.
        self->m_Locals.m_lSurrendered = BF_ARGS(SGdBoxArgs).m_lResult ? 1u : 0u;
        if (!self->m_Locals.m_lSurrendered) {
            KVN_CALL(*BfSlot<GdOnFriskWeaponWaitFailed>(ctx));
        }
    }
    // A visitor passes if nothing was found or if he gave the weapon up. Otherwise neither access
    // nor a suitcase check follows, and the guard just goes back to idle.
    if (!GdFriskVars(ctx)->m_lWeaponFound || self->m_Locals.m_lSurrendered) {
        // Compares two moments: the suitcase in hand when GdBeginSuitcaseCheck ran, and the hand
        // at the device test. On this path the box is not told to grant access; the suitcase check
        // becomes the idle state instead.
        if (GdVars(ctx)->m_rSuitcaseAtFriskStart && !(GdVars(ctx)->m_lGuardFlags & kGdTeskerHoldsSuitcase)) {
            // The visitor put his suitcase down before the search: it is checked instead.
            KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
            GdVars(ctx)->m_rSuitcaseToCheck = GdVars(ctx)->m_rSuitcaseAtFriskStart;
            if (GdVars(ctx)->m_rSuitcaseToCheck)
                PcVars(ctx)->m_pIdleState = GdState(kGd_SuitcaseCheckState);
        } else {
            // The box is told before the animation plays, so access does not wait for the guard to
            // finish his gesture.
            if (self->m_Locals.m_rBox) {
                GdTellBox(ctx, self->m_Locals.m_rBox, kScriptMsg_friskaccessgranted);
                KVN_CHECK_TIMEOUT();
            }
            KVN_CALL(*BfSlot<GdPlayFriskOkAnimation>(ctx));
            KVN_CALL(*BfSlot<GdPutAwaySecurityDevice>(ctx));
            // Entering the state cleared m_rSuitcaseToCheck, so a value here was set while this
            // search ran. The idle state is chosen ahead of GdEnterIdle below.
            if (self->m_Locals.m_lSurrendered && GdVars(ctx)->m_rSuitcaseToCheck)
                PcVars(ctx)->m_pIdleState = GdState(kGd_SuitcaseCheckState);
        }
    }
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Gives the search a clean start: a surrender left from before is dropped, and the state's
// variables are zeroed so that no old weapon result or sound handle is taken for a new one.
float Alllevels_Guard_FriskSearchState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdVars(ctx)->m_lGuardFlags = (GdVars(ctx)->m_lGuardFlags | kGdFriskInProgress) & ~kGdWeaponSurrendered;
    *GdFriskVars(ctx) = {};
    GdVars(ctx)->m_rSuitcaseToCheck = 0;
    BF_NATIVE(Ztk3Actor__Disableubholdanims)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Undoes on leaving what the state set up, whether the search finished or was cut short. The
// looping sound may already have been stopped by the run function; it is stopped here for the
// exits that skip that step.
float Alllevels_Guard_FriskSearchState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Audio__Stopsound)(GdFriskVars(ctx)->m_hDetectorSound);
    BF_NATIVE(Silevelcontrol__Setactorfriskingtk)(0);
    GdVars(ctx)->m_lGuardFlags &= ~(kGdFriskInProgress | kGdWeaponSurrendered);
    GdTellSelf(ctx, kScriptMsg_hidesurrendweaponaction);
    KVN_CHECK_TIMEOUT();
    BF_NATIVE(Ztk3Actor__Enableubholdanims)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Surrender and stop-follow messages end here; others go on to KvPassOn. That call sits outside
// the check for the context and its variables, so messages are passed on even when these are
// absent.
void Alllevels_Guard_FriskSearchState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx && ctx->m_pInstanceVars) {
        SGuardVars* v = GdVars(ctx);
        if (id == kScriptMsg_surrendweapon) {
            v->m_lGuardFlags |= kGdWeaponSurrendered;
            GdTellSelf(ctx, kScriptMsg_hidesurrendweaponaction);
            return;
        }
        if (id == kScriptMsg_stopfollowfrisktarget) {
            // The bit is cleared before idle is requested, so a second stop message finds it unset
            // and does nothing.
            if (v->m_lGuardFlags & kGdFriskInProgress) {
                v->m_lGuardFlags &= ~kGdFriskInProgress;
                if (_FUNCTIONCONTROLLER* enterIdle = BfSlot<GdEnterIdle>(ctx))
                    KvHandlerCallAny(ctx, enterIdle);
            }
            return;
        }
        if (id == kScriptMsg_perception && payload) {
            // The payload is untyped, so the record is copied out, changed and copied back rather
            // than accessed through a cast. The write changes the sender's buffer in place, and
            // the handlers reached through KvPassOn then see the level Threatening.
            PerceptionRecord r;
            std::memcpy(&r, payload, sizeof r);
            if (r.m_rSource == PerceptionconverterInUse()->m_Statics.m_rTesker && r.m_lReason == ReasonSpecialAction) {
                r.m_lLevel = Threatening;
                std::memcpy(payload, &r, sizeof r);
            }
        }
    }
    KvPassOn(ctx, GdState(kGd_FriskSearchState), id, payload);
}

// The visitor the frisk box let through: the guard turns to him and nods him on.
float Alllevels_Guard_FriskTeskerState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, GdVars(ctx)->m_rGrantedActor, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    KVN_CALL(*BfSlot<GdAfterFriskTurn>(ctx));
    if (GdFriskOkMirrored(ctx)) {
        BF_ARGS(SBfAnimRangeArgs) = {0x8000, GdAnim(ctx, "/FriskSearch/SearchOKShort"), 0.0f, -1.0f, 1.0f, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    } else {
        BF_ARGS(SBfAnimArgs) = {1, GdAnim(ctx, "/FriskSearch/SearchOKShort"), 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Runs on any exit from the state, so the granted visitor is forgotten and the access flag set
// even if the turn or the nod was interrupted.
float Alllevels_Guard_FriskTeskerState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdVars(ctx)->m_rGrantedActor = 0;
    GdVars(ctx)->m_lGuardFlags |= kGdAccessGrantFlag;
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void GdTellSelf(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendCommand(BfOwnGeom(ctx), id, nullptr, BfOwnGeom(ctx));
}

// The payload points at a local copy of the target, which exists until this function returns; a
// receiver must not keep the pointer. Callers test the box for 0 first.
void GdTellBox(_ScriptState* ctx, uint32_t box, unsigned short id)
{
    uint32_t target = GdVars(ctx)->m_rFriskTarget;
    ScriptSF::SendCommand(box, id, &target, BfOwnGeom(ctx));
}

int16_t GdAnim(_ScriptState* ctx, const char* name)
{
    return static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), name));
}

// Lays the frisk variables over the storage for the current state's variables, and the assertion
// keeps them from outgrowing it. The contents mean something during the search state alone, which
// is why its enter function clears them.
SGdFriskVars* GdFriskVars(_ScriptState* ctx)
{
    static_assert(sizeof(SGdFriskVars) <= sizeof(UCvStateVars));
    return reinterpret_cast<SGdFriskVars*>(CvStateVars(ctx));
}

// Returns false and changes nothing while a frisk is in progress, so the visitor being searched is
// not replaced. The in-progress bit itself is set later, when the search state is entered.
bool GdBeginSuitcaseCheck(_ScriptState* ctx, uint32_t actor)
{
    SGuardVars* v = GdVars(ctx);
    if (v->m_lGuardFlags & kGdFriskInProgress)
        return false;
    v->m_rFriskTarget = actor;
    v->m_rSuitcaseAtFriskStart = BF_NATIVE(Silevelcontrol__Getsuitcaseinteskershand)();
    return true;
}

// The array holds the guard's own slots from its element 0, so each index is shifted down by
// kGdFirstOwnSlot. A slot index below that would land before the array.
void GuardFillFriskSlots(SGuardRecords* r)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    r->m_aSlots[GdPutAwaySecurityDevice::kIndex - kGdFirstOwnSlot] = GdFriskDesc(&Alllevels_Guard_PutAwaySecurityDevice, none);
    r->m_aSlots[GdStartFrisk::kIndex - kGdFirstOwnSlot] = GdFriskDesc(&Alllevels_Guard_StartFrisk, none);
    r->m_aSlots[GdPlayFriskOkAnimation::kIndex - kGdFirstOwnSlot] = GdFriskDesc(&Alllevels_Guard_PlayFriskOkAnimation, none);
    r->m_aSlots[GdHandleFriskFailure::kIndex - kGdFirstOwnSlot] =
        GdFriskDesc(&Alllevels_Guard_HandleFriskFailure, KvFrameSize<SGdDenialsArgs>());
    r->m_AttachSecurityDevice = GdFriskDesc(&Alllevels_Guard_AttachSecurityDevice, none);
    r->m_FriskSearchEnter = GdFriskDesc(&Alllevels_Guard_FriskSearchState_enter, none);
    r->m_FriskSearchDestroy = GdFriskDesc(&Alllevels_Guard_FriskSearchState_destroy, none);
    r->m_FriskTeskerDestroy = GdFriskDesc(&Alllevels_Guard_FriskTeskerState_destroy, none);
}

// The states store pointers to controllers inside the same record, so the record must stay at its
// address while the states are in use. The FriskTesker state gets no enter function or message
// handler here.
void GuardFillFriskStates(SGuardRecords* r)
{
    SGdState& search = r->m_aStates[kGd_FriskSearchState];
    search.m_Run = GdFriskDesc(&Alllevels_Guard_FriskSearchState_run, KvFrameSize<SGdSearchLocals>());
    search.m_State.m_pEnter = &r->m_FriskSearchEnter;
    search.m_State.m_pExit = &r->m_FriskSearchDestroy;
    search.m_State.m_pfnHandler = &Alllevels_Guard_FriskSearchState_messages;
    SGdState& tesker = r->m_aStates[kGd_FriskTeskerState];
    tesker.m_Run = GdFriskDesc(&Alllevels_Guard_FriskTeskerState_run, KvFrameSize<KvNoLocals>());
    tesker.m_State.m_pExit = &r->m_FriskTeskerDestroy;
}
