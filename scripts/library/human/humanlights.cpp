// A person and the light switches: walking to a switch and pressing it, and the three reactions
// (a broken light, a dark room entered, a switch someone else changed, complained about more
// sharply when it happens again within ten seconds in view of the player).
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

float& SecondsSinceReaction(_ScriptState* ctx)
{
    return *reinterpret_cast<float*>(ctx->m_pStateVars);
}

void Speak(_ScriptState* ctx, uint32_t speech)
{
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), speech, 0);
}

// The state to go back to, taken (cleared) as the change to it is asked for.
_STATECONTROLLER* TakeReturnState(_ScriptState* ctx)
{
    _STATECONTROLLER* back = HmVars(ctx)->m_pLightStateReturnState;
    HmVars(ctx)->m_pLightStateReturnState = nullptr;
    return back;
}

}  // namespace

// The push animation up to the frame of its meta key 5 (the moment of pressing); nothing
// without that key.
float Alllevels_Human_PushButtonWithLeftHand(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const int16_t anim = HumanInUse()->m_Statics.savedAnim_Hero_Generic_PushButtonLeft;
        const int key = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), anim, 5);
        if (key < 1) {
            KVN_RETURN();
        }
        BF_ARGS(SBfAnimRangeArgs) = {1, anim, 0.0f, static_cast<float>(key), 1.0f, 0};
    }
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The walk stops 15 short of the switch; the switch is changed at the moment of pressing, with
// the character's own toggle marked so its report is not taken for someone else's.
float Alllevels_Human_WalkToAndToggleLightSwitch(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLightToggleArgs, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -15.0f);
    BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_rSwitch, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, self->m_Locals.m_rSwitch, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    KVN_CALL(HumanInUse()->m_PushButtonWithLeftHand);
    HmFlags(ctx) |= kHmIgnoresLightSwitches;
    BF_NATIVE(Ztk3Actor__Togglelightswitch)(BfOwnGeom(ctx), self->m_Locals.m_rSwitch, self->m_Locals.m_lWanted);
    if (BfSlot<HmPressButton>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPressButton>(ctx));
    }
    HmFlags(ctx) &= ~kHmIgnoresLightSwitches;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ReactToBrokenLightState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SHmLightToggleArgs) = {1, HmVars(ctx)->m_rChangedLightSwitch};
        KVN_CALL(HumanInUse()->m_WalkToAndToggleLightSwitch);
        Speak(ctx, 40);
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_ScratchHead, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        BF_ARGS(SHmLightToggleArgs) = {1, HmVars(ctx)->m_rChangedLightSwitch};
        KVN_CALL(HumanInUse()->m_WalkToAndToggleLightSwitch);
        if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

float Alllevels_Human_ToggleLightOnEnterRoomState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SHmLightToggleArgs) = {1, HmVars(ctx)->m_rChangedLightSwitch};
        KVN_CALL(HumanInUse()->m_WalkToAndToggleLightSwitch);
        if (HmVars(ctx)->m_pLightStateReturnState) {
            KVN_CHANGE_STATE(TakeReturnState(ctx));
        } else if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

// A reaction more than 30 s after the last one starts the complaints over.
float Alllevels_Human_ReactToLightSwitchChangedState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SHumanVars* v = HmVars(ctx);
        const float now = PcNow();
        if (ctx->m_pStateVars)
            SecondsSinceReaction(ctx) = now - v->m_fLastLightSwitchReactionTime;
        v->m_fLastLightSwitchReactionTime = now;
        if (ctx->m_pStateVars && SecondsSinceReaction(ctx) > 30.0f && v->m_cLightSwitchReactionCount > 0)
            v->m_cLightSwitchReactionCount = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// Speech 41, 42, then 43 with a sighting of the player at level 4 for every further quick switch.
// It ends in EnterIdle.
float Alllevels_Human_ReactToLightSwitchChangedState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (((HmFlags(ctx) & kHmLightSwitchOn) != 0) != ((HmFlags(ctx) & kHmWantsLightOn) != 0)) {
        BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmVars(ctx)->m_rChangedLightSwitch, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        if (ctx->m_pStateVars && SecondsSinceReaction(ctx) < 10.0f &&
            BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            if (HmVars(ctx)->m_cLightSwitchReactionCount >= 2) {
                Speak(ctx, 43);
                BF_ARGS(SBfSendPerceptionArgs) = {PcStatics().m_rTesker, 0, 4, 2, {}};
                KVN_CALL(BasefuncInUse()->m_SendPerception);
                HmVars(ctx)->m_cLightSwitchReactionCount = 2;
            } else if (HmVars(ctx)->m_cLightSwitchReactionCount == 1) {
                Speak(ctx, 42);
                HmVars(ctx)->m_cLightSwitchReactionCount = 2;
            } else {
                Speak(ctx, 41);
                HmVars(ctx)->m_cLightSwitchReactionCount = 1;
            }
        } else if (HmFlags(ctx) & kHmWantsLightOn) {
            Speak(ctx, BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) ? 39 : 40);
        }
        BF_ARGS(SHmLightToggleArgs) = {(HmFlags(ctx) & kHmWantsLightOn) ? 1u : 0u, HmVars(ctx)->m_rChangedLightSwitch};
        KVN_CALL(HumanInUse()->m_WalkToAndToggleLightSwitch);
    }
    if (BfSlot<PcEnterIdle>(ctx)) {
        KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}
