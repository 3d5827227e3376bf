// Piss: the user puts both hand items away, turns to the urinal and, when nobody is watching and
// the user is a man, plays the stream's start segment as often as the point says and its stop;
// otherwise it only stands. The pocketed items are taken back before the point is released.
#include "scripts/library/useable/useablehands.h"

namespace {

SUsePissVars* PissVars(_ScriptState* ctx)
{
    return reinterpret_cast<SUsePissVars*>(ctx->m_pInstanceVars);
}

_FUNCTIONCONTROLLER* PissStand()
{
    return HumanInUse() ? &HumanInUse()->m_PlayStandAnimationByTension : nullptr;
}

// The player seen by the user, or nearer than 150 and in front of it.
bool PissWatched(uint32_t user)
{
    if (USE_NATIVE(Ztk3Actor__Isteskervisible)(user))
        return true;
    const uint32_t player = USE_NATIVE(Silevelcontrol__Gettesker)();
    return USE_NATIVE(Zgeom__Getdistancetoobject)(user, player) < 150.0f &&
           USE_NATIVE(Ztk3Actor__Objectisinfront)(user, player) != 0;
}

bool PissOnlyStands(const SUseFrame& f)
{
    const SCivilianVars* c = UseUserCivilian(f);
    return (c && c->m_lGender != 0) || PissWatched(UseUserGeom(f));
}

}  // namespace

// A user that is no person gives the point up untouched; a person that is no civilian (its
// pockets unknown) ends its script. A use broken off only releases the point: the civilian's
// idle pulls the pocketed items out.
float Alllevels_Useable_Useable_Piss_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    if (!UseUserCivilian(self->m_Locals)) {
        ScriptFree(self->m_Header.m_pCallee);
        self->m_Header.m_pCallee = nullptr;
        self->m_Header.m_nCalleeSize = 0;
        return -2.0f;
    }
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        const uint32_t geom = UseUserGeom(self->m_Locals);
        if (s.savedAnim_Piss_Start == 0)
            s.savedAnim_Piss_Start = UseResolve(geom, "/Piss/Start");
        if (s.savedAnim_Piss_Stop == 0)
            s.savedAnim_Piss_Stop = UseResolve(geom, "/Piss/Stop");
    }
    if (UseFreeHand(self->m_Locals, false)) {
        KVN_SLEEP(1.0f);
    }
    if (UseFreeHand(self->m_Locals, true)) {
        KVN_SLEEP(1.0f);
    }
    USE_TURN_USER();
    if (PissOnlyStands(self->m_Locals)) {
        USE_USER_CALL(PissStand(), SHmDurationArgs, 0, 0.0f, 0u);
    } else {
        for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < PissVars(ctx)->m_iStreamCount; ++self->m_Locals.m_Use.m_iCount) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                          UseableInUse()->m_Statics.savedAnim_Piss_Start, 0u);
        }
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                      UseableInUse()->m_Statics.savedAnim_Piss_Stop, 0u);
    }
    // Left then right, each tried every 0.2 s within the civilian's own bound.
    for (self->m_Locals.m_Use.m_iCount = 0; !UsePullBackBounded(self->m_Locals, false, self->m_Locals.m_Use.m_iCount);) {
        KVN_SLEEP(0.2f);
    }
    for (self->m_Locals.m_Use.m_iCount = 0; !UsePullBackBounded(self->m_Locals, true, self->m_Locals.m_Use.m_iCount);) {
        KVN_SLEEP(0.2f);
    }
    USE_CLEANUP();
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}
