// The armed civilian's trespass warning (slot 174). One that confronts trespassers goes up to the
// player with its weapon drawn, warns him every 20/3 s while he stays and, from the fourth
// interval on, raises the alarm once a pass (a pass waits kArAlarmPass, so that a player who
// stays does not keep the character busy within one run); the others warn as civilians do.
#include "scripts/library/civilian/armed.h"

#include "scripts/library/civilian/civiliancalls.h"

namespace {

// About 6.67 seconds, the time between two spoken warnings.
constexpr float kArWarningInterval = 20.0f * 0.3333333f;

bool ArTeskerVisible(_ScriptState* ctx)
{
    return CV_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) != 0;
}

bool ArStillTrespassing()
{
    return CV_NATIVE(Silevelcontrol__Isteskertrespassing)() != 0;
}

// Used in two places: before the approach, for a repeat trespasser, and in the warning loop once
// the spoken warnings are used up.
void ArRaiseAlarm(_ScriptState* ctx)
{
    Alllevels_Basefunc_SendPerceptionNow(ctx, CvPlayer(), ReasonUnallowedZone, Threatening, SeenInUnallowedZone);
}

void ArFollowArgs(SBfFollowArgs& a, uint32_t object, float stop)
{
    // Clears the whole record first, so the fields not set below are zero and keep nothing from an
    // earlier call.
    a = {};
    a.m_fMargin = 20.0f;
    a.m_fStop = stop;
    a.m_rObject = object;
}

}  // namespace

// Runs in stages: count the offence, approach, give up if the player is out of sight, then draw
// and warn until he leaves the zone. Values needed across the waiting calls (record, warning
// number, next warning time) are kept in m_Locals.
float Alllevels_Armed_WarnAboutTrespassing(_ScriptState* ctx)
{
    KVN_BEGIN(SArTrespassArgs, kBfCallee);
    if (!(ArVars(ctx)->m_lArmedFlags & kArConfrontsTrespassers)) {
        BF_ARGS(SCvTrespassArgs) = {};
        BF_ARGS(SCvTrespassArgs).m_Record = self->m_Locals.m_Record;
        // Calls the civilian class's own record directly, at index 174 - 161 = 13, instead of
        // going through the instance's slot.
        KVN_CALL(CivilianInUse()->m_aSlots[CvWarnAboutTrespassing::kIndex - kCvFirstOwnSlot]);
        KVN_RETURN();
    }
    {
        SCivilianVars* v = CvVars(ctx);
        const PerceptionRecord& r = self->m_Locals.m_Record;
        // Source and suit must both match to count as a repeat; the same trespasser in another
        // suit starts again at 0.
        if (r.m_rSource == v->m_rWarnedTrespasser && r.m_lSuit == v->m_lWarnedTrespasserSuit) {
            // Stops at 127, the int8_t maximum; wrapping to a negative count would drop it below
            // the alarm threshold.
            if (v->m_cTrespassWarningCount < 127)
                v->m_cTrespassWarningCount = static_cast<int8_t>(v->m_cTrespassWarningCount + 1);
        } else {
            v->m_rWarnedTrespasser = r.m_rSource;
            v->m_lWarnedTrespasserSuit = r.m_lSuit;
            v->m_cTrespassWarningCount = 0;
        }
        // The first offence stores 0, so 3 is reached on the fourth in a row, and the alarm then
        // precedes the approach.
        if (v->m_cTrespassWarningCount >= 3)
            ArRaiseAlarm(ctx);
    }
    CV_TURN_TO(CvPlayer(), 0u);
    if (ArTeskerVisible(ctx)) {
        CvSpeak(ctx, 37);
        ArFollowArgs(BF_ARGS(SBfFollowArgs), self->m_Locals.m_Record.m_rSource, -200.0f);
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        // Sight was lost during the first follow, so a second one uses a stop value of 50 in place
        // of 200.
        if (!ArTeskerVisible(ctx)) {
            ArFollowArgs(BF_ARGS(SBfFollowArgs), self->m_Locals.m_Record.m_rSource, -50.0f);
            KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        }
    } else {
        // With the player out of sight, the run goes to the position stored in the record and not
        // to the player himself.
        CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
        {
            SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
            a = {};
            for (int i = 0; i < 3; ++i)
                a.m_afPosition[i] = self->m_Locals.m_Record.m_afPosition[i];
        }
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    CV_TURN_TO(CvPlayer(), 0u);
    // Gives up here, before the weapon is drawn and any numbered warning is spoken. The warner
    // entry is cleared only if this character holds it, so another's claim survives.
    if (!Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 27)) {
        if (CivilianInUse()->m_Statics.savedTrespassWarner == BfOwnGeom(ctx))
            CivilianInUse()->m_Statics.savedTrespassWarner = 0;
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Patrol_UB_Stand_Guard, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
        KVN_CALL(*BfSlot<ArEnterIdle>(ctx));
        KVN_RETURN();
    }
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    self->m_Locals.m_iWarning = 0;
    if (!(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
        BF_ARGS(SBfEventCameraArgs) = {1, 3.0f, 0, BfOwnGeom(ctx), 4, 0, 0};
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    }
    BF_ARGS(SCvWarningArgs) = {0};
    KVN_CALL(*BfSlot<CvSpeakTrespassWarning>(ctx));
    BF_ARGS(SHmSpeakArgs) = {0, self->m_Locals.m_Record.m_rSource};
    KVN_CALL(HumanInUse()->m_FaceTargetAndSpeak);
    self->m_Locals.m_fInterval = kArWarningInterval;
    // Warning 0 has just been spoken; the next is due one interval from now.
    self->m_Locals.m_fNext = PcNow() + self->m_Locals.m_fInterval;
    while (ArStillTrespassing()) {
        if (self->m_Locals.m_fNext < PcNow()) {
            // Warnings 1, 2 and 3 fall due about 6.7, 13.3 and 20 seconds after the start, and the
            // alarm at about 26.7. m_fNext is not advanced here, so this branch is taken on each
            // later pass.
            if (self->m_Locals.m_iWarning > 2) {
                // The alarm again on every pass, one pass every kArAlarmPass.
                ArRaiseAlarm(ctx);
                KVN_SLEEP(kArAlarmPass);
                continue;
            }
            // Advances from the due time, not from now, so time spent speaking or walking does not
            // shift the schedule.
            self->m_Locals.m_fNext += self->m_Locals.m_fInterval;
            ++self->m_Locals.m_iWarning;
            BF_ARGS(SCvWarningArgs) = {static_cast<uint32_t>(self->m_Locals.m_iWarning)};
            KVN_CALL(*BfSlot<CvSpeakTrespassWarning>(ctx));
            BF_ARGS(SHmSpeakArgs) = {self->m_Locals.m_iWarning, self->m_Locals.m_Record.m_rSource};
            KVN_CALL(HumanInUse()->m_FaceTargetAndSpeak);
            CV_NATIVE(Ztk3Actor__Increasetension)(BfOwnGeom(ctx),
                                                   static_cast<int>(PcVars(ctx)->m_StoredPerception.m_lLevel), 10.0f);
        }
        // Complements the due test above: a pass that is not yet due sleeps in here, so the outer
        // loop does not spin without waiting.
        while (PcNow() <= self->m_Locals.m_fNext && ArStillTrespassing()) {
            // Stands only if the player is both visible and within 300. Otherwise it closes in,
            // walking below 600 and running from 600 on: seen at 450 it walks, and unseen at 250
            // it walks too.
            if (ArTeskerVisible(ctx) &&
                CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) <= 300.0f) {
                Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
                // Starts the idle animation only when it is not running, so repeated passes do not
                // restart it.
                if (!CV_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), BfVars(ctx)->m_hIdleAnim)) {
                    BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
                    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
                }
            } else {
                Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
                CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
                BF_ARGS(SBfGeomArgs) = {CvPlayer(), 0};
                if (CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < 600.0f) {
                    KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
                } else {
                    KVN_CALL(*BfSlot<BfRunToLocation>(ctx));
                }
            }
            KVN_SLEEP(kArAlarmPass);
        }
    }
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL(*BfSlot<ArEnterIdle>(ctx));
    KVN_CLEANUP();
    // Same holder check as in the give-up branch, which returns earlier and so has to release the
    // entry itself.
    if (CivilianInUse()->m_Statics.savedTrespassWarner == BfOwnGeom(ctx))
        CivilianInUse()->m_Statics.savedTrespassWarner = 0;
    KVN_RETURN();
    KVN_END();
}
