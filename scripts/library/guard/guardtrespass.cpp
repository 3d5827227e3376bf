// Trespassers: one guard of the module at a time answers (the savedTrespassResponder token): it
// goes to the player, warns him three times 10 s apart while following, then raises the threat
// every round while he stays; the other guards who see him shadow him 200-500 short and take over
// a token that falls free. The token is given back however the answer ends.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

// Two polling loops work against one shared word, savedTrespassResponder, which holds the
// answering guard's geom or zero when nobody answers. ApproachTrespasser waits for it to become
// zero, writes its own geom there and calls RespondToTrespassingTesker with the same perception
// record. The responder walks up, warns against a deadline kept in its frame and releases the word
// only if it still names itself. While it runs after the player, CheckTrespassPeriodically is
// handed to the follow call and stops the movement once the trespass is over.
constexpr float kGdTrespassInterval = 30.0f / 3.0f;
// Also sets how fast the countdown shrinks for a player who stands close and still, since the cut
// is made once a round. At warning 1 it is 1 * 0.05 + 0.2 = 0.25 s for each 0.25 s round, so the
// deadline comes about twice as fast.
constexpr float kGdTrespassRound = 0.25f;

struct SGdCheckLocals {
    // Carries the decision out of the inner block to the call that acts on it.
    uint32_t m_lStop;
};

uint32_t& GdResponder()
{
    // One word for all guards of the module, returned by reference so that callers can test it and
    // write it.
    return GuardInUse()->m_Statics.savedTrespassResponder;
}

bool GdTrespassing()
{
    return BF_NATIVE(Silevelcontrol__Isteskertrespassing)() != 0;
}

bool GdSeesTesker(_ScriptState* ctx)
{
    return BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) != 0;
}

float GdTeskerDistance(_ScriptState* ctx)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer());
}

// The relaxed stand near a visible player, unless an idle animation already runs.
bool GdIdleAnimRunning(_ScriptState* ctx)
{
    // Keeps the loops from starting the relaxed stand afresh every quarter of a second.
    return BF_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), static_cast<int32_t>(BfVars(ctx)->m_hIdleAnim)) != 0;
}

void GdReleaseResponder(_ScriptState* ctx)
{
    // The comparison makes the call harmless for a guard that does not hold the token: it cannot
    // free one that another guard has taken, and a second release does nothing.
    if (GdResponder() == BfOwnGeom(ctx))
        GdResponder() = 0;
}

// The player more than 50 from the anchor: the anchor moves to him.
bool GdAnchorMoved(float* anchor)
{
    float at[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(at, CvPlayer());
    // The anchor stays put on false, so small steps add up: 30 and then another 30 the same way
    // make 60, and the second call returns true.
    if (BF_NATIVE(Math__Vdist)(at, anchor) <= 50.0f)
        return false;
    for (int i = 0; i < 3; ++i)
        anchor[i] = at[i];
    return true;
}

void GdUnallowedZoneThreat(SBfSendPerceptionArgs& a)
{
    a = {CvPlayer(), ReasonUnallowedZone, Threatening, SeenInUnallowedZone, {}};
}

// The slot is a parameter because one use waits for the animation and the loops use the idle
// variant. It expands to two statements and needs braces under an if.
#define GD_RELAXED_STAND(Slot)                                                                          \
    BF_ARGS(SBfAnimArgs) = {1, GdAnim(ctx, "/Movement/Ambient/Stand_Relaxed"), 0};                      \
    KVN_CALL(*BfSlot<Slot>(ctx))

// A warning's speech and gesture (one wait point a line).
#define GD_WARN_SPEECH(n)                                                                               \
    BF_ARGS(SCvWarningArgs) = {static_cast<uint32_t>(n)};                                              \
    KVN_CALL(*BfSlot<CvSpeakTrespassWarning>(ctx))
// Reads m_Record from the frame, so it works only in functions whose frame is SGdTrespassArgs.
#define GD_WARN_GESTURE(n)                                                                              \
    BF_ARGS(SHmSpeakArgs) = {(n), self->m_Locals.m_Record.m_rSource};                                  \
    KVN_CALL(HumanInUse()->m_FaceTargetAndSpeak)

// Slot 182: the responder's answer.
float Alllevels_Guard_RespondToTrespassingTesker(_ScriptState* ctx)
{
    KVN_BEGIN(SGdTrespassArgs, kBfCallee);
    Alllevels_Human_SetRandomAngryMood(ctx);
    {
        SCivilianVars* v = CvVars(ctx);
        const PerceptionRecord& r = self->m_Locals.m_Record;
        // The same player in the same suit continues the count, while a change of suit starts it
        // again at 0. His first answer counts 0 and his fourth counts 3, which raises the threat
        // before any warning.
        if (r.m_rSource == v->m_rWarnedTrespasser && r.m_lSuit == v->m_lWarnedTrespasserSuit) {
            v->m_cTrespassWarningCount = static_cast<int8_t>(v->m_cTrespassWarningCount + 1);
        } else {
            v->m_rWarnedTrespasser = r.m_rSource;
            v->m_lWarnedTrespasserSuit = r.m_lSuit;
            v->m_cTrespassWarningCount = 0;
        }
    }
    if (CvVars(ctx)->m_cTrespassWarningCount >= 3) {
        GdUnallowedZoneThreat(BF_ARGS(SBfSendPerceptionArgs));
        KVN_CALL(BasefuncInUse()->m_SendPerception);
    }
    CV_TURN_TO(CvPlayer(), 0u);
    // Out of sight, the guard can only run to the place recorded in the perception; in sight, it
    // warns and follows the player himself.
    if (!GdSeesTesker(ctx)) {
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
        BF_ARGS(SBfPositionFollowArgs) = {};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SBfPositionFollowArgs).m_afPosition[i] = self->m_Locals.m_Record.m_afPosition[i];
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    } else {
        BF_ARGS(SCvWarningArgs) = {1};
        KVN_CALL(*BfSlot<CvSpeakTrespassWarning>(ctx));
        BF_ARGS(SBfFollowArgs) = {20.0f, -200.0f, self->m_Locals.m_Record.m_rSource, 0,
                                  &GuardInUse()->m_CheckTrespassPeriodically};
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        // The first follow may end without the player in view, so a second one goes on with -50 in
        // place of -200.
        if (!GdSeesTesker(ctx)) {
            BF_ARGS(SBfFollowArgs) = {20.0f, -50.0f, self->m_Locals.m_Record.m_rSource, 0,
                                      &GuardInUse()->m_CheckTrespassPeriodically};
            KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        }
    }
    CV_TURN_TO(CvPlayer(), 0u);
    if (!Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 27)) {
        // Given back before the stand animation, which is waited for, so that a guard waiting in
        // ApproachTrespasser can take over meanwhile.
        GdReleaseResponder(ctx);
        GD_RELAXED_STAND(BfPlayAnimationSegmentAndWait);
    } else {
        self->m_Locals.m_iWarning = 0;
        if (!(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
            BF_ARGS(SBfEventCameraArgs) = {1, 3.0f, 0, BfOwnGeom(ctx), 4, 0, 0};
            KVN_CALL(BasefuncInUse()->m_StartEventCamera);
        }
        // Warning 0 comes at once, before the countdown starts. Without the shortening below, 2
        // follows after 10 s, 3 after 20 s and the threat from 30 s on.
        GD_WARN_SPEECH(self->m_Locals.m_iWarning);
        GD_WARN_GESTURE(self->m_Locals.m_iWarning);
        self->m_Locals.m_iWarning = 1;
        self->m_Locals.m_fInterval = kGdTrespassInterval;
        self->m_Locals.m_fDeadline = PcNow() + self->m_Locals.m_fInterval;
        self->m_Locals.m_fLastMove = PcNow();
        // The first anchor is where the player stands now, so the guard does not set off again
        // until he is more than 50 from it.
        BF_NATIVE(Scene__Getobjectposition)(self->m_Locals.m_afAnchor, CvPlayer());
        while (GdTrespassing()) {
            KVN_CHECK_TIMEOUT();
            if (PcNow() > self->m_Locals.m_fDeadline) {
                if (self->m_Locals.m_iWarning < 3) {
                    // Counted on from the old deadline and not from now, so the time taken by
                    // speech and gesture does not stretch the interval.
                    self->m_Locals.m_fDeadline += self->m_Locals.m_fInterval;
                    self->m_Locals.m_iWarning += 1;
                    GD_WARN_SPEECH(self->m_Locals.m_iWarning);
                    GD_WARN_GESTURE(self->m_Locals.m_iWarning);
                    BF_NATIVE(Ztk3Actor__Increasetension)(
                        BfOwnGeom(ctx), static_cast<int>(PcVars(ctx)->m_StoredPerception.m_lLevel), 10.0f);
                } else {
                    // The deadline is not moved on here, so from now on every round comes back to
                    // this branch for as long as the trespass lasts.
                    GdUnallowedZoneThreat(BF_ARGS(SBfSendPerceptionArgs));
                    KVN_CALL(BasefuncInUse()->m_SendPerception);
                }
                // The round's wait comes first in every case: a threat raised again at once would
                // spin the loop within one run.
                KVN_SLEEP(kGdTrespassRound);
                continue;
            }
            // Measured once a round and kept in the frame, because the perception call below may
            // wait before the later tests use it.
            self->m_Locals.m_fDistance = GdTeskerDistance(ctx);
            if (self->m_Locals.m_fDistance < 400.0f && BF_NATIVE(Silevelcontrol__Isteskerincloset)(0)) {
                BF_ARGS(SBfSendPerceptionArgs) = {CvPlayer(), ReasonViewFlag, Threatening, SeenViewFlagged, {}};
                KVN_CALL(BasefuncInUse()->m_SendPerception);
            }
            if (self->m_Locals.m_fDistance > 300.0f || !GdSeesTesker(ctx)) {
                // Without this test the guard would start a new walk every round towards a player
                // who has not moved. On false it just waits the round out.
                if (GdAnchorMoved(self->m_Locals.m_afAnchor)) {
                    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
                    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
                    BF_ARGS(SBfGeomArgs) = {CvPlayer(), 0};
                    // At 650 the guard runs and at 450 it walks; a player nearer than 300 but out
                    // of sight is walked to as well.
                    if (self->m_Locals.m_fDistance >= 600.0f) {
                        KVN_CALL(*BfSlot<BfRunToLocation>(ctx));
                    } else {
                        KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
                    }
                    // Taken after the walk, so the time spent walking does not count as the player
                    // standing still.
                    self->m_Locals.m_fLastMove = PcNow();
                }
            } else {
                Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
                if (!GdIdleAnimRunning(ctx)) {
                    GD_RELAXED_STAND(BfPlayIdleAnimationSegment);
                }
                // A player standing close and still is warned sooner.
                if (PcNow() - self->m_Locals.m_fLastMove > 3.0f)
                    self->m_Locals.m_fDeadline -= static_cast<float>(self->m_Locals.m_iWarning) * 0.05f + 0.2f;
            }
            KVN_SLEEP(kGdTrespassRound);
        }
    }
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    // Given back before the idle change, which does not return here.
    GdReleaseResponder(ctx);
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_CLEANUP();
    // Covers an answer that ends before the release above. After a normal pass the token is
    // already free or belongs to another guard, and the comparison leaves it alone.
    GdReleaseResponder(ctx);
    KVN_RETURN();
    KVN_END();
}

// A guard who sees the trespasser while another answers: it keeps 200-500 away and takes over when
// the answer ends with the player still in the zone.
float Alllevels_Guard_ApproachTrespasser(_ScriptState* ctx)
{
    // Uses the responder's frame type, so the record can be handed straight on when this guard
    // takes over.
    KVN_BEGIN(SGdTrespassArgs, kBfCallee);
    Alllevels_Human_SetRandomAngryMood(ctx);
    while (GdTrespassing() && GdResponder()) {
        KVN_CHECK_TIMEOUT();
        self->m_Locals.m_fDistance = GdTeskerDistance(ctx);
        if (self->m_Locals.m_fDistance > 500.0f || !GdSeesTesker(ctx)) {
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
            // Drawn anew for each approach: a random value of 0.5 gives 350.
            BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -(300.0f * BF_NATIVE(Engine__Random)() + 200.0f));
            BF_ARGS(SBfGeomArgs) = {CvPlayer(), 0};
            // Walks between 500 and 600, or when nearer but without sight of the player, and runs
            // from 600 on.
            if (self->m_Locals.m_fDistance < 600.0f) {
                KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
            } else {
                KVN_CALL(*BfSlot<BfRunToLocation>(ctx));
            }
        } else {
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
            if (!GdIdleAnimRunning(ctx)) {
                GD_RELAXED_STAND(BfPlayIdleAnimationSegment);
            }
        }
        KVN_SLEEP(kGdTrespassRound);
    }
    // The loop ends for either of two reasons, so both are tested again: if the trespass is over,
    // the guard only goes back to idle.
    if (GdTrespassing() && !GdResponder()) {
        // Taken before the call, with no wait between test and store, so that two waiting guards
        // do not both become the responder.
        GdResponder() = BfOwnGeom(ctx);
        // Only the record matters here; the responder sets the other fields itself before it reads
        // them.
        BF_ARGS(SGdTrespassArgs) = {self->m_Locals.m_Record, 0, 0.0f, 0.0f, 0.0f, {}, 0.0f};
        KVN_CALL(*BfSlot<GdRespondToTrespassingTesker>(ctx));
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The responder's follow looks, once a second over all guards, whether the trespass goes on.
float Alllevels_Guard_CheckTrespassPeriodically(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCheckLocals, kBfCallee);
    {
        const float now = PcNow();
        float& last = GuardInUse()->m_Statics.savedLastTrespassCheckTime;
        self->m_Locals.m_lStop = 0;
        // The time is shared, so one guard's look uses up the second for all. After a look at 20.0
        // a guard asking at 20.5 gets no stop, and the next look comes after 21.0.
        if (now > last + 1.0f) {
            last = now;
            self->m_Locals.m_lStop = GdTrespassing() ? 0u : 1u;
        }
    }
    if (self->m_Locals.m_lStop) {
        KVN_CALL(*BfSlot<BfStopMovement>(ctx));
        PcVars(ctx)->m_lPathStatus = 3;
    }
    KVN_SLEEP(0.1f);
    KVN_RETURN();
    KVN_END();
}

_FUNCTIONCONTROLLER GdTrespassDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

void GuardFillTrespassSlots(SGuardRecords* r)
{
    // The responder goes into a numbered slot, from which ApproachTrespasser calls it. The
    // periodic check is a plain record field whose address is given to the follow calls, so the
    // records must not move while a guard follows.
    r->m_aSlots[GdRespondToTrespassingTesker::kIndex - kGdFirstOwnSlot] =
        GdTrespassDesc(&Alllevels_Guard_RespondToTrespassingTesker, KvFrameSize<SGdTrespassArgs>());
    r->m_ApproachTrespasser = GdTrespassDesc(&Alllevels_Guard_ApproachTrespasser, KvFrameSize<SGdTrespassArgs>());
    r->m_CheckTrespassPeriodically =
        GdTrespassDesc(&Alllevels_Guard_CheckTrespassPeriodically, KvFrameSize<SGdCheckLocals>());
}
