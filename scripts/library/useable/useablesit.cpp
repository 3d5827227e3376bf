// Sitting and lying: a seat (Sitdown), sitting down on the ground to doze (Sitdownground) and
// lying down (Liedown). The user's own functions do the pose; the objects choose the variant,
// fill in the user's sit animations, switch its vision and interest level for the call, and
// release the point. The use lasts until the pose has been started.
#include "scripts/library/useable/useablecalls.h"

namespace {

// The cast is unchecked: V has to be the variable layout of the class whose function is running,
// because ctx holds only an untyped pointer to its instance variables.
template <class V>
V* Own(_ScriptState* ctx)
{
    return reinterpret_cast<V*>(ctx->m_pInstanceVars);
}

}  // namespace

// Prepares the user's sit variables first and calls the user's own sit function second, since that
// call carries only duration, side and phase, not the upper-body, idle or chair choices. Those
// stay written in the user afterwards.
float Alllevels_Useable_Useable_Sitdown_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        SUseSitdownVars* v = Own<SUseSitdownVars>(ctx);
        SHumanVars* user = UseUserHuman(self->m_Locals);
        const uint32_t geom = UseUserGeom(self->m_Locals);
        const bool named = UseNamed(v->m_pSeatedUpperBodyAnimationName);
        // The id is kept in the point's variables, so a name is resolved once and later users get
        // the same id. A result of 0 counts as not resolved and is tried again at the next use.
        if (v->m_nSeatedUpperBodyAnimation == 0 && named)
            v->m_nSeatedUpperBodyAnimation = static_cast<uint16_t>(UseResolve(geom, v->m_pSeatedUpperBodyAnimationName));
        // Without a name the user keeps the upper-body idle it already had.
        if (named)
            user->m_nSittingUbIdleAnim = static_cast<int16_t>(v->m_nSeatedUpperBodyAnimation);
        if ((v->m_lUseFlags & kSitRelaxed) && HumanInUse()) {
            const SHumanStatics& s = HumanInUse()->m_Statics;
            user->m_nSitDownFollowUpAnim = s.savedAnim_Sit_SitRelaxed_Start;
            user->m_nStandUpLeadInAnim = s.savedAnim_Sit_SitRelaxed_Stop;
            user->m_nSittingIdleAnim = s.savedAnim_Sit_SitRelaxed_Lean;
        }
        // The phase is 1 only if both bits are set. With kSitInstantFirst alone, or kSitFirstUse
        // alone, the masked value differs from the pair and the phase is 0.
        self->m_Locals.m_Use.m_iPhase =
            (v->m_lUseFlags & (kSitInstantFirst | kSitFirstUse)) == (kSitInstantFirst | kSitFirstUse) ? 1 : 0;
        if (v->m_lUseFlags & kSitSimple) {
            uint32_t& flags = user->m_Base.m_lHumanFlags;
            // The bit is written both ways, so a pull-chair setting left from an earlier seat does
            // not carry over to a seat without a chair.
            flags = (v->m_lUseFlags & kSitHasChair) ? (flags | kHmPullChair) : (flags & ~kHmPullChair);
        }
    }
    if (Own<SUseSitdownVars>(ctx)->m_lUseFlags & kSitSimple) {
        USE_USER_CALL(UseUserSlot(self->m_Locals, kUseHumanSitDownSlot), SUseSitArgs, Own<SUseSitdownVars>(ctx)->m_iSitDuration, Own<SUseSitdownVars>(ctx)->m_iSitSide, static_cast<uint32_t>(self->m_Locals.m_Use.m_iPhase));
    } else {
        USE_USER_CALL(&UseableInUse()->m_SitDownWithAnimations, SUseSitAnimArgs, Own<SUseSitdownVars>(ctx)->m_iSitDuration, ctx->m_rGeom, Own<SUseSitdownVars>(ctx)->m_iSitSide, static_cast<uint32_t>(self->m_Locals.m_Use.m_iPhase));
    }
    USE_CLEANUP();
    // Clearing the bit makes the instant start a one-time matter: the next use of this point
    // computes phase 0 above, even if kSitInstantFirst is still set.
    Own<SUseSitdownVars>(ctx)->m_lUseFlags &= ~kSitFirstUse;
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Sitdownground_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        const uint32_t geom = UseUserGeom(self->m_Locals);
        // One id stands for all three: while the sit-down id is 0, the whole set is resolved
        // again. The ids live in the class statics, so all points of this kind share them.
        if (s.savedAnim_Special_Sleep_SitDown == 0) {
            s.savedAnim_Special_Sleep_SitDown = UseResolve(geom, "/_Special/Sleep_SitDown");
            s.savedAnim_Special_Sleep_Ambient = UseResolve(geom, "/_Special/Sleep_Ambient");
            s.savedAnim_Special_Sleep_GetUp = UseResolve(geom, "/_Special/Sleep_GetUp");
        }
        _ScriptState* user = UseUser(self->m_Locals);
        Alllevels_Perceptionconverter_SetMinInterestLevel(user, 2);
        USE_NATIVE(Ztk3Actor__Disablevision)(geom, geom);
        // Blindness is held in two places, the actor's vision and this perception bit. Both are
        // set before the pose starts and have to be undone together in the clean-up.
        PcVars(user)->m_lPerceptionFlags |= kPcBlind;
        SHumanVars* h = HmVars(user);
        // The call below has no argument for animations, so the three ids must be in the user's
        // variables before it is made.
        h->m_nGetUpAnim = s.savedAnim_Special_Sleep_GetUp;
        h->m_nSitDownAnim = s.savedAnim_Special_Sleep_SitDown;
        h->m_nSittingIdleAnim = s.savedAnim_Special_Sleep_Ambient;
    }
    USE_USER_CALL(&UseableInUse()->m_SitDownWithAnimations, SUseSitAnimArgs, Own<SUseDurationVars>(ctx)->m_iDuration, ctx->m_rGeom, 0, 0u);
    USE_CLEANUP();
    // Only a person was made blind (any other user came straight here).
    if (UseUserIsHuman(self->m_Locals)) {
        _ScriptState* user = UseUser(self->m_Locals);
        const uint32_t geom = UseUserGeom(self->m_Locals);
        // The level goes back to the fixed value 0, not to whatever the user had before the call
        // raised it to 2.
        Alllevels_Perceptionconverter_SetMinInterestLevel(user, 0);
        USE_NATIVE(Ztk3Actor__Enablevision)(geom, geom);
        PcVars(user)->m_lPerceptionFlags &= ~kPcBlind;
    }
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Liedown_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER();
    USE_NATIVE(Ztk3Actor__Disablevision)(UseUserGeom(self->m_Locals), UseUserGeom(self->m_Locals));
    // The mask lets only kLieDownFlag through; other use flags of the point do not reach the
    // user's function.
    USE_USER_CALL(UseUserSlot(self->m_Locals, kUseHumanLieDownSlot), SUseLieArgs, Own<SUseDurationVars>(ctx)->m_iDuration, Own<SUseDurationVars>(ctx)->m_lUseFlags & kLieDownFlag);
    KVN_CLEANUP();
    // Standing after the clean-up mark, this also runs when the use is broken off, so the user
    // does not stay without vision.
    USE_NATIVE(Ztk3Actor__Enablevision)(UseUserGeom(self->m_Locals), UseUserGeom(self->m_Locals));
    KVN_RETURN();
    KVN_END();
}
