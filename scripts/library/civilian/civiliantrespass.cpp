// The civilian's trespass warning: at most three warnings per trespasser and suit, one every
// 10 s for at most 30 s, following the player between them, then hiding. One civilian of the
// module warns at a time: the door state takes the warner token, the warning gives it back
// however it ends (its clean-up step), and only while it is still its own.
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civilianstates.h"

namespace {

constexpr float kCvTrespassInterval = 10.0f;
// The warning function divides this by three to get the time between warnings: 30 / 3 gives one
// every 10 s.
constexpr float kCvTrespassDeadline = 30.0f;

bool CvTeskerVisible(_ScriptState* ctx)
{
    return CV_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) != 0;
}

float CvTeskerDistance(_ScriptState* ctx)
{
    return CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer());
}

bool CvIdleAnimEnded(_ScriptState* ctx)
{
    return (BfVars(ctx)->m_lBaseFlags & kBfIdleAnimEnded) != 0;
}

// The follow of the player with the stop distance -150 (the margin is the running follow's).
void CvFollowTeskerArgs(SBfFollowArgs& a, float margin, BfFollowUp followUp)
{
    // Clearing the whole block first matters, because the caller passes an argument area and the
    // lines below set just four of its fields.
    a = {};
    a.m_fMargin = margin;
    a.m_fStop = -150.0f;
    a.m_rObject = CvPlayer();
    a.m_pFollowUp = followUp;
}

}  // namespace

float Alllevels_Civilian_WarnAboutTrespassing(_ScriptState* ctx)
{
    // Values needed after a sleep or a call are kept in self->m_Locals; the references and
    // pointers in the block below are used before the first of those.
    KVN_BEGIN(SCvTrespassArgs, kBfCallee);
    {
        SCivilianVars* v = CvVars(ctx);
        const PerceptionRecord& r = self->m_Locals.m_Record;
        // The count belongs to one trespasser in one suit. The same person in another suit starts
        // again at 0, while a return in the same suit carries on from the old count.
        if (r.m_rSource != v->m_rWarnedTrespasser || r.m_lSuit != v->m_lWarnedTrespasserSuit) {
            v->m_rWarnedTrespasser = r.m_rSource;
            v->m_lWarnedTrespasserSuit = r.m_lSuit;
            v->m_cTrespassWarningCount = 0;
        }
    }
    Alllevels_Human_SetRandomAngryMood(ctx);
    // With three warnings already given to this trespasser and suit, the civilian goes straight to
    // hiding without speaking again.
    if (CvVars(ctx)->m_cTrespassWarningCount >= 3) {
        KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    }
    if (!CvTeskerVisible(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlayTenseStandAnimation>(ctx));
        KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    }
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_Record.m_rSource, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    CV_TURN_TO(CvPlayer(), 1u);
    // The event camera is requested only when none is running for this civilian, so a second
    // warning does not start another on top of it.
    if (!(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
        BF_ARGS(SBfEventCameraArgs) = {1, 3.0f, 0, BfOwnGeom(ctx), 4, 0, 0};
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    }
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Deny_Access_01, 0};
    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    // The wait ends with the clip or as soon as the player is out of sight, whichever comes first.
    while (CvTeskerVisible(ctx) && !CvIdleAnimEnded(ctx)) {
        KVN_SLEEP(0.1f);
    }
    self->m_Locals.m_fInterval = kCvTrespassDeadline / 3.0f;
    // Both times are taken here, after the run, the turn and the gesture, so those do not use up
    // the 30 s.
    self->m_Locals.m_fNext = PcNow() + self->m_Locals.m_fInterval;
    self->m_Locals.m_fDeadline = PcNow() + kCvTrespassDeadline;
    self->m_Locals.m_lStillTrespassing = 1;
    CV_TURN_TO(CvPlayer(), 1u);
    for (;;) {
        if (!self->m_Locals.m_lStillTrespassing) {
            KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
        }
        // The count is passed before it is raised, so the warnings are numbered 0, 1 and 2.
        BF_ARGS(SCvWarningArgs) = {static_cast<uint32_t>(CvVars(ctx)->m_cTrespassWarningCount)};
        KVN_CALL(*BfSlot<CvSpeakTrespassWarning>(ctx));
        CvVars(ctx)->m_cTrespassWarningCount = static_cast<int8_t>(CvVars(ctx)->m_cTrespassWarningCount + 1);
        // Tested after speaking, so the third warning is still heard before the civilian hides.
        // With counts 0, 1, 2 going in, the third pass raises the count to 3 and leaves here.
        if (PcNow() > self->m_Locals.m_fDeadline || CvVars(ctx)->m_cTrespassWarningCount >= 3) {
            KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
        }
        // Until the next warning is due, each pass picks one move by distance and sight. In view,
        // up to 300 the civilian stands tense, below 600 he walks after the player, and from 600
        // on he runs; out of view he runs to where the player is.
        while (PcNow() < self->m_Locals.m_fNext && self->m_Locals.m_lStillTrespassing) {
            self->m_Locals.m_fPassStart = PcNow();
            self->m_Locals.m_fDistance = CvTeskerDistance(ctx);
            self->m_Locals.m_lVisible = CvTeskerVisible(ctx) ? 1u : 0u;
            if (self->m_Locals.m_fDistance <= 300.0f && self->m_Locals.m_lVisible) {
                BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense, 0};
                KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
                // Distance is measured again every 0.25 s, so the stand breaks off when the player
                // reaches 300 or the clip ends, and the turning keeps the civilian facing him.
                while (CvTeskerDistance(ctx) < 300.0f && !CvIdleAnimEnded(ctx)) {
                    CV_TURN_TO(CvPlayer(), 0u);
                    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
                    KVN_SLEEP(0.25f);
                }
            } else if (self->m_Locals.m_lVisible && self->m_Locals.m_fDistance < 600.0f) {
                // The follow-up covers a player who draws away during the walk: a walk begun at
                // 450 turns into a run once the gap passes 500.
                CvFollowTeskerArgs(BF_ARGS(SBfFollowArgs), 0.0f, &CivilianInUse()->m_ApproachTeskerIfFar);
                KVN_CALL(*BfSlot<BfFollowObjectWalking>(ctx));
            } else if (self->m_Locals.m_lVisible) {
                CvFollowTeskerArgs(BF_ARGS(SBfFollowArgs), 20.0f, nullptr);
                KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
            } else {
                CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
                BF_ARGS(SBfWaypointArgs) = {CvPlayer(), 0, nullptr, 0, 0};
                KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
            }
            // Distance and sight are those measured at the start of the pass. A player at 1200 and
            // out of sight counts as gone even if the level still reports trespassing; at 1200 but
            // in sight he does not.
            self->m_Locals.m_lStillTrespassing =
                CV_NATIVE(Silevelcontrol__Isteskertrespassing)() &&
                        (self->m_Locals.m_fDistance <= 1000.0f || self->m_Locals.m_lVisible)
                    ? 1u
                    : 0u;
            // A pass that took no game time (its moves ended at once) waits a frame.
            if (PcNow() == self->m_Locals.m_fPassStart) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
        // Adding to the old due time, not to the present, keeps the rhythm even when a move
        // overruns: due times stay at 10, 20 and 30 s after the start.
        self->m_Locals.m_fNext += self->m_Locals.m_fInterval;
    }
    KVN_CLEANUP();
    // The token is compared first because another civilian may have taken it since; clearing it
    // blindly would let two warn at once.
    if (CivilianInUse()->m_Statics.savedTrespassWarner == BfOwnGeom(ctx))
        CivilianInUse()->m_Statics.savedTrespassWarner = 0;
    KVN_RETURN();
    KVN_END();
}

// The follow-up of the walking follow: beyond 500 the civilian runs after the player.
float Alllevels_Civilian_ApproachTeskerIfFar(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (CvTeskerDistance(ctx) > 500.0f) {
        CvFollowTeskerArgs(BF_ARGS(SBfFollowArgs), 20.0f, nullptr);
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
    }
    // The pause spaces out the distance checks when the walking follow calls this repeatedly.
    KVN_SLEEP(0.2f);
    KVN_RETURN();
    KVN_END();
}
