// Consumeobject: the user walks to the point, picks the point's item up with its left hand (or
// keeps it when it already holds it), eats or drinks it, makes it whole again and puts it back
// where it lay. An item too far or held by someone else releases the point at once.
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/useable/useablecalls.h"

namespace {

SUseConsumeobjectVars* ConsumeVars(_ScriptState* ctx)
{
    return reinterpret_cast<SUseConsumeobjectVars*>(ctx->m_pInstanceVars);
}

_FUNCTIONCONTROLLER* ConsumeWalk()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WalkToWaypoint : nullptr;
}
_FUNCTIONCONTROLLER* ConsumeFace()
{
    return HumanInUse() ? &HumanInUse()->m_TurnToFaceObject : nullptr;
}
_FUNCTIONCONTROLLER* ConsumeStand()
{
    return HumanInUse() ? &HumanInUse()->m_PlayStandAnimationByTension : nullptr;
}
_FUNCTIONCONTROLLER* ConsumeEat()
{
    return HumanEverydayInUse() ? &HumanEverydayInUse()->m_ConsumeItem : nullptr;
}
_FUNCTIONCONTROLLER* ConsumePlace()
{
    return HumanEverydayInUse() ? &HumanEverydayInUse()->m_PlaceLeftHandItemAtObject : nullptr;
}

// The perception bit 12 (look at perceived things) of the user; cleared, the user stops looking.
void ConsumeLookAtPerceived(_ScriptState* user, bool on)
{
    if (!user)
        return;
    uint32_t& flags = PcVars(user)->m_lPerceptionFlags;
    flags = on ? (flags | kPcLookAtPerceived) : (flags & ~kPcLookAtPerceived);
    if (!on)
        Alllevels_Perceptionconverter_LookAtIfNotAlready(user, 0);
}

// The user's consumeAnimation back to the one it had, when the use swapped it (m_lPicked).
void ConsumeRestoreAnimation(SUseFrame& f)
{
    if (f.m_Use.m_lPicked && UseUserIsHuman(f))
        UseUserHuman(f)->m_nEatAnimation = static_cast<int16_t>(f.m_Use.m_iPhase);
    f.m_Use.m_lPicked = 0;
}

}  // namespace

// The item out of the user's hand (back where it lay with returnItemOnAbort, else slipped from
// the hand), the user's perception as before, the point released.
void Alllevels_Useable_Useable_Consumeobject_ReleaseConsumedObject(_ScriptState* ctx, uint32_t user)
{
    const SUseConsumeobjectVars* v = ConsumeVars(ctx);
    _ScriptState* state = ScriptSF::GetAlienScriptState(user);
    const uint32_t geom = state ? state->m_rGeom : 0;
    if (state && v->m_rConsumedItem && USE_NATIVE(Item__Getowner)(v->m_rConsumedItem) == geom) {
        if (v->m_lUseFlags & kConsumeReturnOnAbort) {
            USE_NATIVE(Item__Detachlhand)(geom, v->m_rConsumedItem);
            USE_NATIVE(Item__Setowner)(0, v->m_rConsumedItem);
            USE_NATIVE(Zgeom__Copyobjectposdir)(v->m_rConsumedItem, v->m_rItemPlace);
        } else {
            USE_NATIVE(Item__Sliplefthanditem)(geom);
        }
    }
    if (state && UseIsBasefunc(state)) {
        ConsumeLookAtPerceived(state, true);
        Alllevels_Perceptionconverter_SetMinInterestLevel(state, 0);
    }
    UseReleaseNow(ctx);
}

// A user that is no person gives the point up at once (the clean-up step).
float Alllevels_Useable_Useable_Consumeobject_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    self->m_Locals.m_Use.m_lPicked = 0;
    Alllevels_Perceptionconverter_SetMinInterestLevel(UseUser(self->m_Locals), 2);
    USE_USER_CALL(ConsumeWalk(), SBfWaypointArgs, ctx->m_rGeom, 0u, nullptr, 0u, 0u);
    {
        const uint32_t item = ConsumeVars(ctx)->m_rConsumedItem;
        const uint32_t geom = UseUserGeom(self->m_Locals);
        if (USE_NATIVE(Scene__Getdistancebetweenobjects)(geom, item) > 170.0f)
            goto use_cleanup;
        const uint32_t owner = USE_NATIVE(Item__Getowner)(item);
        if (owner && owner != geom)
            goto use_cleanup;
        self->m_Locals.m_Use.m_iCount = owner != 0;  // already in the user's hand
    }
    if (self->m_Locals.m_Use.m_iCount) {
        USE_TURN_USER();
    } else {
        USE_USER_CALL(ConsumeFace(), SBfCopyArgs, 0u, 10.0f, ConsumeVars(ctx)->m_rConsumedItem, 0u);
        USE_NATIVE(Zgeom__Copyobjectposdir)(ConsumeVars(ctx)->m_rItemPlace, ConsumeVars(ctx)->m_rConsumedItem);
        USE_USER_CALL(UseUserSlot(self->m_Locals, HmPickUpItemWithLeftHand::kIndex), SHmPickUpArgs,
                      ConsumeVars(ctx)->m_rConsumedItem, 0u);
    }
    ConsumeLookAtPerceived(UseUser(self->m_Locals), false);
    if (UseNamed(ConsumeVars(ctx)->m_pConsumeAnimationName)) {
        SHumanVars* h = UseUserHuman(self->m_Locals);
        self->m_Locals.m_Use.m_iPhase = h->m_nEatAnimation;
        self->m_Locals.m_Use.m_lPicked = 1;
        h->m_nEatAnimation = UseResolve(UseUserGeom(self->m_Locals), ConsumeVars(ctx)->m_pConsumeAnimationName);
    }
    USE_USER_CALL(ConsumeEat(), SHmConsumeArgs, kHmConsumeTakeInfection, ConsumeVars(ctx)->m_iBiteCount,
                  ConsumeVars(ctx)->m_iBiteInterval, ConsumeVars(ctx)->m_rConsumedItem);
    ConsumeRestoreAnimation(self->m_Locals);
    USE_NATIVE(Ztk3Actor__Restoreitembites)(static_cast<int>(UseUserGeom(self->m_Locals)), ConsumeVars(ctx)->m_rConsumedItem, 0);
    USE_TURN_USER();
    USE_USER_CALL(ConsumePlace(), SHmPlaceAtArgs, 1u, ConsumeVars(ctx)->m_rConsumedItem, ConsumeVars(ctx)->m_rItemPlace, 0);
    ConsumeLookAtPerceived(UseUser(self->m_Locals), true);
    USE_USER_CALL(ConsumeStand(), SHmDurationArgs, 0, 0.0f, 0u);
    USE_CLEANUP();
    ConsumeRestoreAnimation(self->m_Locals);
    Alllevels_Useable_Useable_Consumeobject_ReleaseConsumedObject(ctx, self->m_Locals.m_Use.m_Args.m_rUser);
    KVN_RETURN();
    KVN_END();
}
