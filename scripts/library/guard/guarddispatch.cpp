// The guard's dispatch of a perception record (slot 169): the guard's own checks in their order,
// then the civilian's dispatch for everything else.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanslots.h"

namespace {

// Both halves must hold: a running-close record at Suspicious passes, while the same reason at
// another level falls through to the civilian's dispatch.
bool GdIsCloseMovement(const PerceptionRecord& r)
{
    return r.m_lLevel == Suspicious && (r.m_lReason == ReasonRunningClose || r.m_lReason == ReasonSneakingClose);
}

}  // namespace

// The first test that matches wins, so the order is the priority. Some branches end the dispatch
// with a return; the others do their part and let the record run on to the later tests and, if
// none of those ends it, to the civilian's dispatch.
float Alllevels_Guard_ReactToPerceivedEvent(_ScriptState* ctx)
{
    KVN_BEGIN(SCvEventArgs, kBfCallee);
    if (self->m_Locals.m_Record.m_lKind == SeenViewFlagged) {
        Alllevels_Perceptionconverter_SetFightTarget(ctx, self->m_Locals.m_Record.m_lSuit,
                                                     PerceptionconverterInUse()->m_Statics.m_rTesker);
        // The stored level is raised before the state change, so that the new state already finds
        // a threatening perception.
        PcVars(ctx)->m_StoredPerception.m_lLevel = Threatening;
        KVN_CHANGE_STATE(HmState(kHm_ApproachHidingClosetState));
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lReason == ReasonLockpicking) {
        KVN_CHANGE_STATE(GdState(kGd_WarnAboutLockpickingState));
        KVN_RETURN();
    }
    // No return follows the body, access, cloth and report branches. A frisk record also runs on
    // when GdBeginSuitcaseCheck answers false.
    if (self->m_Locals.m_Record.m_lReason == ReasonBaggableBody) {
        BF_ARGS(SCvGeomArgs) = {self->m_Locals.m_Record.m_rSource};
        KVN_CALL(*BfSlot<GdReactToVisibleBody>(ctx));
    } else if (self->m_Locals.m_Record.m_lKind == AccessDenied) {
        BF_ARGS(SCvGeomArgs) = {self->m_Locals.m_Record.m_rSource};
        KVN_CALL(*BfSlot<GdDenyAccess>(ctx));
    } else if (self->m_Locals.m_Record.m_lKind == InvalidClothDenied) {
        BF_ARGS(SCvGeomArgs) = {self->m_Locals.m_Record.m_rSource};
        KVN_CALL(GuardInUse()->m_CheckAndDenyAccess);
    } else if (self->m_Locals.m_Record.m_lKind == FriskInitiated) {
        if (GdBeginSuitcaseCheck(ctx, self->m_Locals.m_Record.m_rSource)) {
            KVN_CHANGE_STATE(GdPlace(ctx, kGdPlaceFriskSearch));
            KVN_RETURN();
        }
    } else if (self->m_Locals.m_Record.m_lKind == DeadBodyReported) {
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
        BF_ARGS(SBfAnimArgs) = {1, static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/UpperBody/Headset")),
                                0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    if (self->m_Locals.m_Record.m_lKind == HeardHelpRequest) {
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lKind == SeenInUnallowedZone &&
        self->m_Locals.m_Record.m_lReason == ReasonUnallowedZone) {
        // One guard at a time holds the responder token. If it is 0, this guard takes it and
        // responds; a second guard that sees the same trespass finds it set and just approaches.
        if (GuardInUse()->m_Statics.savedTrespassResponder) {
            BF_ARGS(SGdTrespassArgs) = {self->m_Locals.m_Record, 0, 0.0f, 0.0f, 0.0f, {}, 0.0f};
            KVN_CALL(GuardInUse()->m_ApproachTrespasser);
        } else {
            // Taken before the call, which can last many frames in which other guards dispatch
            // their own records.
            GuardInUse()->m_Statics.savedTrespassResponder = BfOwnGeom(ctx);
            BF_ARGS(SGdTrespassArgs) = {self->m_Locals.m_Record, 0, 0.0f, 0.0f, 0.0f, {}, 0.0f};
            KVN_CALL(*BfSlot<GdRespondToTrespassingTesker>(ctx));
        }
        KVN_RETURN();
    }
    if (GdIsCloseMovement(self->m_Locals.m_Record)) {
        KVN_CHANGE_STATE(GdState(kGd_ConfrontIntruderState));
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lReason == ReasonSuspiciousMovement) {
        KVN_CHANGE_STATE(GdState(kGd_InvestigateClimbingTeskerState));
        KVN_RETURN();
    }
    BF_ARGS(SCvEventArgs) = {self->m_Locals.m_Record, 0, 0, 0};
    // Called from the civilian's records, because the guard's function table has this very
    // function in that slot and would call it again.
    KVN_CALL(CivilianInUse()->m_aSlots[CvReactToPerceivedEvent::kIndex - kCvFirstOwnSlot]);
    KVN_RETURN();
    KVN_END();
}
