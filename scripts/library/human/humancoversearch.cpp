// Searching the covers around a place, the patrol's look back for the player, and the rest of the
// button press after the frame at which the hand meets the button.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

// Slot 137. At most six covers within 1000 of the centre, in the list's order; with at most one
// the character also searches five spots around the centre, unless told not to. The searching
// and help-request settings come back however the search ends.
float Alllevels_Human_SearchAroundCovers(_ScriptState* ctx)
{
    KVN_BEGIN(SHmCoverSearchArgs, kBfCallee);
    BfBusy(ctx, true);
    BF_NATIVE(Ztk3Actor__Setissearching)(BfOwnGeom(ctx), 1);
    BF_NATIVE(Ztk3Actor__Setignorehelprequests)(BfOwnGeom(ctx), 1);
    BfBusy(ctx, false);
    {
        SHmCoverSearchArgs& a = self->m_Locals;
        const uint32_t list = BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
        std::memset(a.m_aiIndexes, 0, sizeof a.m_aiIndexes);
        const int32_t count = static_cast<int32_t>(
            BF_NATIVE(Coverlist__Getcoverindexesaroundpos)(list, a.m_afCentre, 1000.0f, kHmSearchCovers, a.m_aiIndexes));
        a.m_iCount = count < 0 ? 0 : count > kHmSearchCovers ? kHmSearchCovers : count;
    }
    for (self->m_Locals.m_iAt = 0; self->m_Locals.m_iAt < self->m_Locals.m_iCount; ++self->m_Locals.m_iAt) {
        KVN_CHECK_TIMEOUT();
        {
            SHmCoverSearchArgs& a = self->m_Locals;
            const uint32_t list = BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
            BF_NATIVE(Coverlist__Getcoverposition)(a.m_afPosition, list, a.m_aiIndexes[a.m_iAt], BfOwnGeom(ctx),
                                                   a.m_afCentre);
            BF_ARGS(SBfPositionFollowArgs) = {{a.m_afPosition[0], a.m_afPosition[1], a.m_afPosition[2]}, 0, nullptr};
        }
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    if (self->m_Locals.m_iCount <= 1 && !self->m_Locals.m_lNoFallback) {
        {
            const float* c = self->m_Locals.m_afCentre;
            BF_ARGS(SHmSearchArgs) = {1, 5, 500.0f, {c[0], c[1], c[2]}, 0, {}};
        }
        KVN_CALL(HumanInUse()->m_FindSearchPosition);
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    BF_NATIVE(Ztk3Actor__Setissearching)(BfOwnGeom(ctx), 0);
    BF_NATIVE(Ztk3Actor__Setignorehelprequests)(BfOwnGeom(ctx),
                                                (PcVars(ctx)->m_lPerceptionFlags & kPcIgnoreHelp) ? 1 : 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 139: two seconds, the ordinary half turn, two seconds, then whether the player is seen.
float Alllevels_Human_IsTeskerVisible(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    KVN_SLEEP(2.0f);
    BF_ARGS(SHmTurnArgs) = {0, 180.0f, {}, {}};
    KVN_CALL(*BfSlot<HmTurnByAngle>(ctx));
    KVN_SLEEP(2.0f);
    self->m_Locals.m_lResult = BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

// Slot 148: the button animation from its meta key 5 to its end. Without the key the segment's
// first frame is negative and the animation code plays nothing.
float Alllevels_Human_PressButton(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const int16_t anim = HumanInUse()->m_Statics.savedAnim_Hero_Generic_PushButtonLeft;
        const int key = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), anim, 5);
        BF_ARGS(SBfAnimRangeArgs) = {1, anim, static_cast<float>(key), -1.0f, 1.0f, 0};
    }
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}
