// SitDownOnChair, the M00 module's own function: a character of the human class (or one derived
// from it) sits down at once at a free place by the chair, for a number of seconds or for good.
// No class of the module calls it yet.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"

namespace M00 {

namespace {

float M0SitDownOnChair(_ScriptState* ctx)
{
    KVN_BEGIN(SSitDownOnChairArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    if (!HumanInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    BF_ARGS(SHmSitFindArgs) = {0, static_cast<int32_t>(self->m_Locals.m_rChair), 0, 0};
    KVN_CALL(*BfSlot<HmFindSitDownPosition>(ctx));
    if (!BF_ARGS(SHmSitFindArgs).m_lResult) {
        KVN_RETURN();
    }
    {
        SHumanVars* v = HmVars(ctx);
        const SHumanStatics& s = HumanInUse()->m_Statics;
        if (HmFlags(ctx) & kHmBarSeat) {
            HmUseBarAnimations(ctx);
        } else {
            Alllevels_Human_MirrorSitAnimationsForBodyPosition(ctx);
        }
        HmCopyFastGetUp(ctx);
        // In whole seconds of 16 bits, 65535 (-1) for no end; a time that wraps onto that mark is
        // moved off it, as the library's own sit-down does.
        const int32_t seconds = self->m_Locals.m_iSeconds;
        v->m_nStandUpTime = seconds != 0 ? HmStandUpTimeAfter(BF_NATIVE(Engine__Gettime)(), seconds) : int16_t{-1};
        BfVars(ctx)->m_hWaitedAnim = 0;
        BfVars(ctx)->m_lBaseFlags &= ~kBfWaitedAnimEnded;
        const uint32_t mirror = (HmFlags(ctx) & kHmSitMirrored) ? 1u : 0u;
        BfVars(ctx)->m_hWaitedAnim = BF_NATIVE(Ztk3Actor__Sitdowninstant)(BfOwnGeom(ctx), v->m_nSitDownAnim, mirror);
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 0);
        v->m_nSitDownAnim = s.savedAnim_Sit_SitDownFront;
        if (HmFlags(ctx) & kHmPullChair) {
            HmFlags(ctx) = (HmFlags(ctx) & ~kHmActionAnimFinished) | kHmChairPulledIn;
            BF_NATIVE(Ztk3Actor__Movechair)(BfOwnGeom(ctx), s.savedAnim_Sit_SitPullChair, 0);
        }
    }
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M00) _FUNCTIONCONTROLLER g_SitDownOnChair = {&M0SitDownOnChair, KvFrameSize<SSitDownOnChairArgs>(), 0,
                                                             0, nullptr};

}  // namespace M00
