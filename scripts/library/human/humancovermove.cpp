// Moving along a cover with the cover walk, in whole steps whose length matches the feet, and
// taking a position by a way that depends on the difficulty: from the highest one on, by hopping
// from cover to cover.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// Brings a character into cover in two ways. WalkToCoverPosition measures the distance, plays one
// full walk cycle per step and measures again until at most one step is left, then covers the rest
// in two equal pieces; TakePositionInCover chooses between runs, looks and cover hops by
// difficulty. Both are resumable: what has to outlast a KVN_CALL is kept in self->m_Locals or the
// character's variables, and the arguments of a call are written to BF_ARGS before it.
uint32_t HmCoverList()
{
    return BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
}

// Which way the character sidesteps into the spot: pose 0 to its left, 1 mirrored, else neither.
uint32_t HmCoverWalkMode(int32_t pose)
{
    // TakePositionInCover skips its sidestep on 0, while WalkToCoverPosition passes 0 on as the
    // mode and walks all the same. The mirrored mode is the plain one with bit 0x8000 added.
    return pose == 0 ? 1u : pose == 1 ? 0x8001u : 0u;
}

// Both vectors are copied into the argument record, so callers may pass arrays from a block that
// has ended by the time the animation plays. The whole record is cleared first, so a field that
// should differ has to be set after this call.
void HmCoverWalkStep(SBfInterpolatedArgs& p, uint32_t mode, const float* to, const float* facing, float arrival,
                     float first, float last)
{
    p = {};
    p.m_lMode = mode;
    p.m_nAnim = HumanInUse()->m_Statics.savedAnim_Cover_Cover_Walk_Left;
    std::memcpy(p.m_afPosition, to, sizeof p.m_afPosition);
    std::memcpy(p.m_afDirection, facing, sizeof p.m_afDirection);
    p.m_fArrival = arrival;
    p.m_fFirst = first;
    p.m_fLast = last;
    p.m_fSpeed = 1.0f;
    p.m_pFollowUp = nullptr;
}

// Position and distance are refreshed together and have to be taken again after a step, because
// the loop test and the midpoint of the last stretch both use the stored values.
void HmMeasure(_ScriptState* ctx, SHmCoverWalkArgs& a)
{
    BF_NATIVE(Zgeom__Getposition)(a.m_afOwn, BfOwnGeom(ctx));
    a.m_fDistance = BF_NATIVE(Math__Vdist)(a.m_Cover.m_vPos, a.m_afOwn);
}

}  // namespace

// The last stretch, at most a step, is walked with the beginning and the end of one cycle, each
// as long as half the stretch needs, so the walk always ends at the cycle's end. A step that
// brings the character no nearer (the animation refused, or something in the way) ends the walk.
float Alllevels_Human_WalkToCoverPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SHmCoverWalkArgs, kBfCallee);
    self->m_Locals.m_lMode = HmCoverWalkMode(self->m_Locals.m_Cover.m_iCode);
    HmMeasure(ctx, self->m_Locals);
    // Strictly greater, so a distance of exactly one step is left to the last stretch, which
    // splits it into two half cycles.
    while (self->m_Locals.m_fDistance > kHmCoverStep) {
        KVN_CHECK_TIMEOUT();
        {
            SHmCoverWalkArgs& a = self->m_Locals;
            float point[3] = {};
            BF_NATIVE(Coverlist__Getintermediateposition)(point, HmCoverList(), &a.m_Cover, a.m_afOwn, a.m_Cover.m_vPos,
                                                          kHmCoverStep);
            a.m_fLastDistance = a.m_fDistance;
            HmCoverWalkStep(BF_ARGS(SBfInterpolatedArgs), a.m_lMode, point, a.m_Cover.m_vDir, kHmCoverStepFrames, 0.0f,
                            kHmCoverStepFrames);
        }
        KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
        HmMeasure(ctx, self->m_Locals);
        // Equal counts as no progress: 250 before and 250 after returns here, without the last
        // stretch and short of the cover. A pass that goes on has a smaller distance than the one
        // before.
        if (self->m_Locals.m_fDistance >= self->m_Locals.m_fLastDistance) {
            KVN_RETURN();
        }
    }
    {
        SHmCoverWalkArgs& a = self->m_Locals;
        float middle[3] = {};
        float sum[3] = {};
        BF_NATIVE(Math__Vadd)(sum, a.m_Cover.m_vPos, a.m_afOwn);
        BF_NATIVE(Math__Vscalar)(middle, sum, 0.5f);
        // Frames for half of what is left. With half a step to go this is a quarter of the cycle:
        // the first piece plays from 0 to a quarter and the second from three quarters to the end.
        // Kept in the locals because the second piece needs it after the first call.
        a.m_fFrames = a.m_fDistance / kHmCoverStep * kHmCoverStepFrames * 0.5f;
        HmCoverWalkStep(BF_ARGS(SBfInterpolatedArgs), a.m_lMode, middle, a.m_Cover.m_vDir, a.m_fFrames, 0.0f,
                        a.m_fFrames);
    }
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    HmCoverWalkStep(BF_ARGS(SBfInterpolatedArgs), self->m_Locals.m_lMode, self->m_Locals.m_Cover.m_vPos,
                    self->m_Locals.m_Cover.m_vDir, self->m_Locals.m_fFrames, kHmCoverStepFrames - self->m_Locals.m_fFrames,
                    kHmCoverStepFrames);
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The end step releases whatever cover the character holds, at every difficulty and when a state
// change cuts the function short.
float Alllevels_Human_TakePositionInCover(_ScriptState* ctx)
{
    KVN_BEGIN(SHmTakeCoverArgs, kBfCallee);
    // No switch here: the resume labels of the calls belong to the function's own.
    self->m_Locals.m_iLastCoverId = static_cast<int32_t>(PcStatics().m_lDifficultyLevel);
    // Up to the cover hopping, m_iLastCoverId holds the difficulty, which is tested again after
    // the walk. A value outside 0 to 3 matches no branch and goes straight to the end step.
    if (self->m_Locals.m_iLastCoverId == 0 || self->m_Locals.m_iLastCoverId == 1) {
        BF_ARGS(SBfDistanceArgs) = {0.0f, {self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                           self->m_Locals.m_afPosition[2]}, 0};
        KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
        if (self->m_Locals.m_iLastCoverId == 1) {
            BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
            KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        }
    } else if (self->m_Locals.m_iLastCoverId == 2) {
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        // Set once ahead of the first walk and still in force for the second; this function does
        // not put it back.
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -500.0f);
        BF_ARGS(SBfDistanceArgs) = {0.0f, {self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                           self->m_Locals.m_afPosition[2]}, 0};
        KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        BF_ARGS(SBfDistanceArgs) = {0.0f, {self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                           self->m_Locals.m_afPosition[2]}, 0};
        KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
    } else if (self->m_Locals.m_iLastCoverId == 3) {
        // The flag is tested first, so the weapon type is looked at only for a character with
        // weapon settings. Type 0 or a weapon already pulled skips the drawing.
        if ((BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) && HmVars(ctx)->m_iWeaponType != 0 &&
            !(HmFlags(ctx) & kHmWeaponPulled)) {
            BF_ARGS(SHmWaitArgs) = {1};
            KVN_CALL(HumanInUse()->m_DrawWeapon);
        }
        // From here on the field holds a cover index. Left at difficulty 3, it would make cover 3
        // look like the one just visited and end the hopping before it began.
        self->m_Locals.m_iLastCoverId = -1;
        for (;;) {
            KVN_CHECK_TIMEOUT();
            BF_ARGS(SBfCoverArgs) = {1000.0f, 4, {self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                                  self->m_Locals.m_afPosition[2]}, {}};
            KVN_CALL(*BfSlot<BfFindBestCoverFromPosition>(ctx));
            // Copied from the argument record to the character's variables, which the steps below
            // and the clean-up read.
            BfVars(ctx)->m_CoverSlot = BF_ARGS(SBfCoverArgs).m_Result;
            // Only the cover visited just before is compared. If the searches give 7, 9 and 9, the
            // character hops to 7 and to 9, and the third search sends it to the wanted position
            // itself.
            if (BfVars(ctx)->m_CoverSlot.m_iIndex == -1 ||
                BfVars(ctx)->m_CoverSlot.m_iIndex == self->m_Locals.m_iLastCoverId) {
                BF_ARGS(SBfDistanceArgs) = {0.0f, {self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                                   self->m_Locals.m_afPosition[2]}, 0};
                KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
                break;
            }
            self->m_Locals.m_iLastCoverId = BfVars(ctx)->m_CoverSlot.m_iIndex;
            BF_NATIVE(Coverlist__Getcoverposdir_Pos)(HmCoverList(), &BfVars(ctx)->m_CoverSlot,
                                                     self->m_Locals.m_afPosition);
            // A run that comes back with a path status other than 2 is started again, with its
            // arguments built afresh from the cover slot.
            do {
                KVN_CHECK_TIMEOUT();
                {
                    const _sCover& c = BfVars(ctx)->m_CoverSlot;
                    BF_ARGS(SBfFaceArgs) = {{c.m_vPos[0], c.m_vPos[1], c.m_vPos[2]},
                                            {c.m_vDir[0], c.m_vDir[1], c.m_vDir[2]},
                                            nullptr,
                                            0};
                }
                KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
            } while (PcVars(ctx)->m_lPathStatus != 2);
            BF_NATIVE(Coverlist__Getshootposdir_Pos)(HmCoverList(), &BfVars(ctx)->m_CoverSlot,
                                                     self->m_Locals.m_afPosition, 0);
            if (HmCoverWalkMode(BfVars(ctx)->m_CoverSlot.m_iCode) != 0) {
                {
                    const _sCover& c = BfVars(ctx)->m_CoverSlot;
                    SBfInterpolatedArgs& p = BF_ARGS(SBfInterpolatedArgs);
                    HmCoverWalkStep(p, HmCoverWalkMode(c.m_iCode), c.m_vPos, c.m_vDir, -1.0f, 0.0f, -1.0f);
                    // Has to follow HmCoverWalkStep, which fills in the cover walk animation.
                    p.m_nAnim = HumanInUse()->m_Statics.savedAnim_Movement_Walk_Left;
                }
                KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
            }
            // Let go before the next search, whose result overwrites the slot.
            BF_NATIVE(Coverlist__Releasecover)(HmCoverList(), &BfVars(ctx)->m_CoverSlot);
        }
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    // The search that ends the hopping leaves its result in the slot without passing the release
    // in the loop, as does a hop that is cut short.
    BF_NATIVE(Coverlist__Releasecover)(HmCoverList(), &BfVars(ctx)->m_CoverSlot);
    KVN_RETURN();
    KVN_END();
}
