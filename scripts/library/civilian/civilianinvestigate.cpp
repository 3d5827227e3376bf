// The civilian's investigations: footsteps (the interesting level), the player at a keyhole, blood
// stains and trails, and bodies: a body that is not a civilian is reported by its finder, a
// civilian's body drives its finding from its own script.
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civilianstates.h"

#include "script/scriptmsgids.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Frames the footstep investigation's end waits for a fork thread before it gives the look up.
constexpr int kCvForkTries = 30;

// The stored perception is read anew at each call, so a turn repeated in a loop aims at whatever
// source is stored by then, not at the one that started the state.
uint32_t CvSource(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_rSource;
}

// Meaningful only once InvestigateFootstepsState_enter has filled the block. The message handler,
// run and destroy then share it, which is how a score raised by a message reaches the loop in run.
SCvFootstepVars& CvFootsteps(_ScriptState* ctx)
{
    return CvStateVars(ctx)->m_Footsteps;
}

SCvTrailVars& CvTrail(_ScriptState* ctx)
{
    return CvStateVars(ctx)->m_Trail;
}

// Both tests are strict. An investigation entered at time 100 ends at 104: at 103.9 with the
// player 199 away it goes on, and it stops at 104 or at a distance of 200.
bool CvFootstepsGoOn(_ScriptState* ctx)
{
    return CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < 200.0f &&
           PcNow() < CvFootsteps(ctx).m_fInvestigationEndTime;
}

// Whether the finder's script still exists and its geom (0 when it is gone).
uint32_t CvFinderGeom(uint32_t finder)
{
    // A finder of 0 is answered without a lookup, so callers can test the result alone.
    _ScriptState* s = finder ? ScriptSF::GetAlienScriptState(finder) : nullptr;
    return s ? s->m_rGeom : 0;
}

int16_t CvKneel()
{
    return HumanInUse()->m_Statics.savedAnim_Ambient_02_Spot_Body_Kneel;
}

// The event camera of a first announcement, unless the character is in one already.
void CvBodyCameraArgs(_ScriptState* ctx, SBfEventCameraArgs& a, uint32_t body)
{
    // Filling the arguments also sets the shared mark that a body was reported, so call this only
    // where the camera is then started. ReactToBodyFound reads the mark to decide whether a later
    // body is announced.
    HumanInUse()->m_Statics.savedBodyReported = 1;
    a = {1, 3.0f, body, BfOwnGeom(ctx), 1, 0, 0};
}

// When the camera is refused, savedBodyReported stays as it was, so a later body can still count
// as the first announcement. The kneeling goes on either way.
bool CvCameraDue(_ScriptState* ctx, uint32_t announce)
{
    return announce && !(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera);
}

}  // namespace

SPcBloodTrail* CvBloodTrail(int32_t trail)
{
    // Accepts 0 to 4. The number is signed here, so an unsigned all-ones result arrives as -1 and
    // is refused like 5 is. Callers must test for null, which also comes back while the perception
    // converter is not in use.
    if (trail < 0 || trail >= 5 || !PerceptionconverterInUse())
        return nullptr;
    // Points into the shared table, not at a copy: counts written by one follower are seen by the
    // others.
    return &PerceptionconverterInUse()->m_Statics.m_aBloodTrails[trail];
}

// Armed, or one draw in four, follows; the others hide and mark the trail handled. A trail number
// outside the five entries is never followed and leaves the table as it is.
void Alllevels_Civilian_ChooseBloodTrail(_ScriptState* ctx, const PerceptionRecord& record, bool* follow)
{
    *follow = false;
    const int32_t n = static_cast<int32_t>(CV_NATIVE(Bloodtrail__Gettrailnumber)(record.m_rSource));
    SPcBloodTrail* entry = CvBloodTrail(n);
    if (!entry) {
        SCivilianRecords* r = CivilianInUse();
        // The flag sits in the record shared by the class, so the warning is written once in all,
        // not once for each trail or civilian.
        if (r && !r->m_bTrailOutsideLogged) {
            r->m_bTrailOutsideLogged = true;
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                        "Scripts: blood trail %d of geom %u has no entry; such trails are not followed",
                        static_cast<int>(n), record.m_rSource);
        }
        return;
    }
    // The armed test comes first, so an armed civilian follows without using up a random draw.
    if (CvArmed(ctx) || CV_NATIVE(Engine__Random)() < 0.25f)
        *follow = true;
    else
        entry->m_bHandled = 1;
}

float Alllevels_Civilian_ReactToFootstepsState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Footsteps go to their own state. The sleep after the change parks this run; without it
    // control would fall through into the general reaction below.
    if (PcVars(ctx)->m_StoredPerception.m_lKind == HeardFootsteps) {
        KVN_CHANGE_STATE(CvState(kCv_InvestigateFootstepsState));
        KVN_SLEEP(-1.0f);
    }
    CV_TURN_TO(CvSource(ctx), 0u);
    BF_ARGS(SCvEventArgs) = {PcVars(ctx)->m_StoredPerception, 0, 0, 0};
    KVN_CALL(*BfSlot<CvReactToPerceivedEvent>(ctx));
    // Only a sound gets the stand-down line. Kind and level are read from the stored perception
    // after the event call has returned, not from the copy handed to that call.
    if (PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
        BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
        KVN_CALL(*BfSlot<CvSpeakStandDown>(ctx));
    }
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Civilian_InvestigateFootstepsState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        // The time is read once so that both deadlines count from the same moment. The end is
        // fixed here: further footsteps raise the score but do not prolong the investigation.
        const float now = PcNow();
        CvFootsteps(ctx) = {now + 4.0f, 0.0f, now + 5.0f, 0};
    }
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Civilian_InvestigateFootstepsState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The state variables are tested first because the score lives in them. The payload must begin
    // with the 32-bit kind, which is copied out bytewise so that its alignment does not matter.
    // Each message is passed on afterwards, counted or not.
    if (id == kScriptMsg_perception && payload && ctx && ctx->m_pStateVars) {
        uint32_t kind = 0;
        std::memcpy(&kind, payload, sizeof kind);
        if (kind == HeardFootsteps)
            CvFootsteps(ctx).m_fScore += 0.05f;
    }
    KvPassOn(ctx, CvState(kCv_InvestigateFootstepsState), id, payload);
}

// Faces the footsteps while the player is near, for at most 4 s, rebuking by the score and time.
float Alllevels_Civilian_InvestigateFootstepsState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    CV_TURN_TO(CvSource(ctx), 0u);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
    while (CvFootstepsGoOn(ctx)) {
        // A nonzero result, read before the argument block is filled for another call, raises the
        // score. With the half-second sleeps at most about eight passes fit into 4 s, so turning
        // alone adds about 0.4; heard footsteps add their 0.05 on top.
        CV_TURN_TO(CvSource(ctx), 1u);
        if (BF_ARGS(SBfCopyArgs).m_lResult)
            CvFootsteps(ctx).m_fScore += 0.05f;
        // While the idle animation still runs there is nothing new to start, so the pass ends
        // after the sleep. The continue goes back to the loop's test, so distance and time are
        // still checked every half second.
        if (CV_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), BfVars(ctx)->m_hIdleAnim)) {
            KVN_SLEEP(0.5f);
            continue;
        }
        if (CvRebukeDue(PcNow(), CvFootsteps(ctx).m_fNextRebukeTime, CvFootsteps(ctx).m_fScore)) {
            // Both values are set before the first wait below, so the score that led to this
            // rebuke is spent and a new one has to build up from 0, even if messages arrive during
            // the animation.
            CvFootsteps(ctx).m_fNextRebukeTime = PcNow() + 10.0f;
            CvFootsteps(ctx).m_fScore = 0.0f;
            // Repeats the turn until its result is 0, so that the line is spoken facing the
            // source. The short sleep gives other scripts their time. Distance and end time are
            // not tested here, so a rebuke once begun may run past the end.
            for (;;) {
                CV_TURN_TO(CvSource(ctx), 1u);
                if (!BF_ARGS(SBfCopyArgs).m_lResult)
                    break;
                KVN_SLEEP(0.01f);
            }
            CvSpeak(ctx, 21);
            BF_ARGS(SBfAnimArgs) = CvDenyAccessArgs();
            KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        }
        BF_ARGS(SBfAnimArgs) = CvStandRelaxedArgs();
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        KVN_SLEEP(0.5f);
    }
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// After the full time the look goes on in a fork; else the look stops. While no fork thread is
// free the fork is tried again each frame, for at most kCvForkTries frames (the next state waits
// meanwhile); then the look stops as after a short investigation, with one line.
float Alllevels_Civilian_InvestigateFootstepsState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Leaving before the end time, whether the player moved off or another state took over, counts
    // as a short investigation. Entered at 100 and left at 102, the look stops at once; left at
    // 104 or later, it is handed to the fork.
    if (PcNow() < CvFootsteps(ctx).m_fInvestigationEndTime) {
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        KVN_RETURN();
    }
    // The counter is kept in the state variables because it has to survive the sleep between
    // tries. KvForkedState is asked directly after each fork. Failures 1 to 29 each wait a frame;
    // the 30th gives up without another wait.
    for (CvFootsteps(ctx).m_iForkTries = 0;;) {
        KVN_FORK(CvState(kCv_LookAtTargetState));
        if (KvForkedState())
            break;
        if (++CvFootsteps(ctx).m_iForkTries >= kCvForkTries) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: geom %u found no free thread for its look; it stops",
                        BfOwnGeom(ctx));
            Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
            break;
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_KeyholeReactionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
    BF_ARGS(SBfWaypointArgs) = {CvPlayer(), 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    // Asked on arrival, because the run takes time and the player may have left the keyhole; in
    // that case the civilian only stands and goes idle.
    if (CV_NATIVE(Silevelcontrol__Isteskerloookingthroughkeyhole)()) {
        CvSpeak(ctx, 20);
        CV_GESTURE(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
        // Asked a second time after the line and the gesture. A player still at the keyhole makes
        // the civilian hide, and the sleep after the change keeps this run from reaching the idle
        // call below.
        if (CV_NATIVE(Silevelcontrol__Isteskerloookingthroughkeyhole)()) {
            KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
            KVN_SLEEP(-1.0f);
        }
    } else {
        CV_STAND();
    }
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Civilian_RunToDisturbanceState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    {
        SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
        a = {};
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    {
        // The centre is copied from the stored perception again after the run, so the search takes
        // place around whatever position is stored by then. Clearing the block first leaves no
        // values of the previous call in the other fields.
        SHmCoverSearchArgs& a = BF_ARGS(SHmCoverSearchArgs);
        a = {};
        std::memcpy(a.m_afCentre, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afCentre);
    }
    KVN_CALL(*BfSlot<HmSearchAroundCovers>(ctx));
    CV_STAND();
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Runs to the perceived position as RunToDisturbanceState does, but then hides instead of
// searching the covers, so it does not go idle from here.
float Alllevels_Civilian_RunToPositionThenFollowUpState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    {
        SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
        a = {};
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    CV_STAND();
    KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The follower is counted as it enters (a change that is refused leaves no count behind).
float Alllevels_Civilian_FollowBloodTrailState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SCvTrailVars& t = CvTrail(ctx);
        t.m_lTrailFinished = 0;
        Alllevels_Human_SetRandomDistressedMood(ctx);
        // The trail point serves as the follower's place on the trail and as the key to its entry:
        // destroy looks the entry up through the point reached by then. This relies on the points
        // of one trail giving the same trail number.
        t.m_rTrailPoint = CvSource(ctx);
        // Must be saved before run, which may set the move set to 9; destroy writes this value
        // back however the state ends.
        t.m_lMoveSetBeforeTrail = PcVars(ctx)->m_lMoveSet;
        SPcBloodTrail* entry =
            CvBloodTrail(static_cast<int32_t>(CV_NATIVE(Bloodtrail__Gettrailnumber)(t.m_rTrailPoint)));
        // A trail without an entry is still walked, but no follower is counted for it.
        if (entry)
            ++entry->m_lSightings;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_FollowBloodTrailState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (CvArmed(ctx)) {
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    {
        SBfDistanceArgs& a = BF_ARGS(SBfDistanceArgs);
        a = {};
        a.m_fWalkDistance = 500.0f;
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
    KVN_CALL(CivilianInUse()->m_ReactToSeeingBlood);
    if (CV_NATIVE(Engine__Random)() > 0.5f)
        PcVars(ctx)->m_lMoveSet = 9;
    // The next point is stored only if there is one, so the last point stays in m_rTrailPoint for
    // the search and for destroy. For points A, B, C seen at A: the civilian reacts at the
    // perceived position, walks to B and C, reacting at each, and breaks with C still stored.
    for (;;) {
        {
            const uint32_t next = CV_NATIVE(Bloodtrail__Getnexttrailpoint)(CvTrail(ctx).m_rTrailPoint);
            if (!next)
                break;
            CvTrail(ctx).m_rTrailPoint = next;
        }
        CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
        BF_ARGS(SBfWaypointArgs) = {CvTrail(ctx).m_rTrailPoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        KVN_CALL(CivilianInUse()->m_ReactToSeeingBlood);
        KVN_SLEEP(0.0f);
    }
    {
        SHmCoverSearchArgs& a = BF_ARGS(SHmCoverSearchArgs);
        a = {};
        CV_NATIVE(Scene__Getobjectposition)(a.m_afCentre, CvTrail(ctx).m_rTrailPoint);
        // Set before the cover search, so a follower interrupted while searching still counts as
        // having finished the trail.
        CvTrail(ctx).m_lTrailFinished |= 1u;
    }
    KVN_CALL(*BfSlot<HmSearchAroundCovers>(ctx));
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The last follower to finish (or to find a body) counts and deactivates the trail and clears
// its entry; one that leaves early lowers the follow count (never below 0).
float Alllevels_Civilian_FollowBloodTrailState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SCvTrailVars& t = CvTrail(ctx);
        SPcBloodTrail* entry =
            CvBloodTrail(static_cast<int32_t>(CV_NATIVE(Bloodtrail__Gettrailnumber)(t.m_rTrailPoint)));
        if (entry) {
            // With two followers m_lSightings is 2. The first to finish makes m_lFinished 1 and
            // leaves the trail active; the second makes it 2, and the trail is counted once,
            // deactivated and its entry cleared for new use.
            if (PcVars(ctx)->m_StoredPerception.m_lKind == SeenBody || (t.m_lTrailFinished & 1u)) {
                ++entry->m_lFinished;
                if (entry->m_lFinished >= entry->m_lSightings) {
                    CV_NATIVE(Silevelcontrol__Incbloodtrailsfound)();
                    CV_NATIVE(Bloodtrail__Deactivatetrail)(t.m_rTrailPoint);
                    *entry = {};
                }
            } else if (entry->m_lSightings > 0) {
                --entry->m_lSightings;
            }
        }
        // Outside the entry test, so the move set is restored for trails without an entry too.
        PcVars(ctx)->m_lMoveSet = t.m_lMoveSetBeforeTrail;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_ReactToSeeingBlood(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CvSpeak(ctx, 16);
    BF_ARGS(SBfAnimArgs) = {
        1, CV_NATIVE(Engine__Random)() > 0.5f ? HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook : CvKneel(), 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The civilian's own report of a body that is not a civilian's.
float Alllevels_Civilian_ReportDeadBody(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomAnxiousMood(ctx);
    KVN_CALL(*BfSlot<CvF175>(ctx));
    {
        SBfDistanceArgs& a = BF_ARGS(SBfDistanceArgs);
        a = {};
        a.m_fWalkDistance = 500.0f;
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
    CV_TURN_TO(CvSource(ctx), 0u);
    BF_ARGS(SBfAnimArgs) = {1, CvKneel(), 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // Registered only after the walk, the turn and the kneeling, so a report broken off earlier
    // registers nothing.
    CV_NATIVE(Ztk3Actor__Registerdeadbody)(BfOwnGeom(ctx), CvSource(ctx));
    KVN_RETURN();
    KVN_END();
}

// On the body's script, in the finder's thread. The clean-up step gives the body back only while
// it is still this finder's.
float Alllevels_Civilian_ReactToBodyFound(_ScriptState* ctx)
{
    KVN_BEGIN(SCvBodyFoundArgs, kBfCallee);
    {
        // Here ctx is the body, so "own" is the body's geom and CvVars are the body's variables.
        // The finder is known only through m_rFinder. What is needed after a call is kept in
        // m_Locals, since the block's own variables end before the first wait.
        const uint32_t own = BfOwnGeom(ctx);
        const bool dead = CV_NATIVE(Zactor__Isdead)(own) != 0;
        const bool unconscious = !dead && CV_NATIVE(Zactor__Isunconscious)(own) != 0;
        self->m_Locals.m_lReportVisible = 0;
        // 2 is dead, 1 unconscious, 0 neither. With 0 nothing is counted or reported, and control
        // goes straight to the final wait and the clean-up.
        self->m_Locals.m_lBodyState = dead ? 2u : (unconscious ? 1u : 0u);
        self->m_Locals.m_lAnnounce = 0;
        if (!dead && !unconscious)
            goto done;
        SCivilianVars* v = CvVars(ctx);
        // The two flags live on the body, so several finders add it only once to each total. A
        // body found unconscious and later found dead is counted once in both.
        if (dead && !(v->m_nCivilianFlags & kCvBodyCounted)) {
            v->m_nCivilianFlags |= kCvBodyCounted;
            CV_NATIVE(Silevelcontrol__Incbodiesfound)(own);
        } else if (unconscious && !(v->m_nCivilianFlags & kCvSedatedBodyCounted)) {
            v->m_nCivilianFlags |= kCvSedatedBodyCounted;
            CV_NATIVE(Silevelcontrol__Incsedatedbodiesfound)();
        }
        self->m_Locals.m_lMissingClothes = CV_NATIVE(Ztk3Actor__Iswearingclothes)(own, own) ? 0u : 1u;
    }
    // A zero investigator means the body is free. The first finder claims it, announces and
    // investigates; one arriving while the claim stands skips this block but still reaches the
    // dead-body report below.
    if (CvVars(ctx)->m_rBodyInvestigator == 0) {
        if (!CvFinderGeom(self->m_Locals.m_rFinder)) {
            KVN_RETURN();
        }
        // m_rFinder is a script reference while the claim holds a geom, hence the conversion. The
        // clean-up compares geoms in the same way.
        CvVars(ctx)->m_rBodyInvestigator = CvFinderGeom(self->m_Locals.m_rFinder);
        {
            const uint32_t own = BfOwnGeom(ctx);
            const uint32_t suit = CV_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
            const bool wears =
                self->m_Locals.m_lMissingClothes && suit == CV_NATIVE(Ztk3Actor__Getoriginalsuit)(own, own);
            SHumanStatics& s = CvHumanStatics();
            // Announced if no body was reported yet, or if the player wears this body's suit and
            // that suit was not the last one announced. With suit 7 worn and 3 saved, the warning
            // shows and 7 is saved; another undressed body of suit 7 then stays silent.
            const bool announce =
                !s.savedBodyReported || (wears && static_cast<int32_t>(suit) != s.savedMissingClothesSuit);
            self->m_Locals.m_lReportVisible =
                self->m_Locals.m_lBodyState == 1u && !self->m_Locals.m_lMissingClothes ? 1u : 0u;
            if (announce) {
                if (wears) {
                    s.savedMissingClothesSuit = static_cast<int32_t>(suit);
                    CV_NATIVE(Tk3Gui__Displaypipwarning)("/AllLevels/Info/BodyMissingClothes");
                } else {
                    CV_NATIVE(Tk3Gui__Displaypipinfo)("/AllLevels/Info/GuardsFoundBody");
                }
            }
            self->m_Locals.m_lAnnounce = announce ? 1u : 0u;
        }
        // Runs InvestigateBody on the finder, while the body argument is still taken from this
        // script's ctx.
        CV_ALIEN_CALL(self->m_Locals.m_rFinder, &CivilianInUse()->m_InvestigateBody, SCvInvestigateArgs,
                      (a.m_lAnnounce = self->m_Locals.m_lAnnounce, a.m_rBody = BfOwnGeom(ctx)));
        if (self->m_Locals.m_lReportVisible) {
            CV_ALIEN_CALL(self->m_Locals.m_rFinder, CvAlienSlot(self->m_Locals.m_rFinder, HmReportCorpseVisible::kIndex),
                          SHmBodyArgs, a.m_rBody = BfOwnGeom(ctx));
        }
    }
    // A dressed unconscious body gets the visible report above, and only from the finder that
    // claimed it. A dead body, or an unconscious one without clothes, gets this report from each
    // finder, so no body gets both kinds.
    if (self->m_Locals.m_lBodyState == 2u || (self->m_Locals.m_lBodyState == 1u && self->m_Locals.m_lMissingClothes)) {
        CV_ALIEN_CALL(self->m_Locals.m_rFinder, CvAlienSlot(self->m_Locals.m_rFinder, HmReportDeadBody::kIndex),
                      SHmBodyArgs, a.m_rBody = BfOwnGeom(ctx));
    }
done:
    KVN_SLEEP(kBfWaitFrame);
    KVN_CLEANUP();
    {
        const uint32_t finder = CvFinderGeom(self->m_Locals.m_rFinder);
        if (finder && CvVars(ctx)->m_rBodyInvestigator == finder)
            CvVars(ctx)->m_rBodyInvestigator = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// In the finder's script: looks, takes its place at the body's check point, kneels at a near body
// (the first announcement with its event camera), or stands at a far one.
float Alllevels_Civilian_InvestigateBody(_ScriptState* ctx)
{
    KVN_BEGIN(SCvInvestigateArgs, kBfCallee);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    // A body bag is investigated without the line spoken at the sight of a body.
    if (!CV_NATIVE(Ztk3Actor__Isbodybag)(BfOwnGeom(ctx), self->m_Locals.m_rBody)) {
        KVN_CALL(*BfSlot<HmSpeakSeeBody>(ctx));
    }
    self->m_Locals.m_lCheckPoint =
        CV_NATIVE(Ztk3Actor__Getbodycheckposdir)(BfOwnGeom(ctx), self->m_Locals.m_rBody, self->m_Locals.m_afPosition,
                                                 self->m_Locals.m_afDirection)
            ? 1u
            : 0u;
    // Without a check point the body's own position is the goal. The direction then has no value,
    // so only the check-point branch below may read it.
    if (!self->m_Locals.m_lCheckPoint)
        CV_NATIVE(Scene__Getobjectposition)(self->m_Locals.m_afPosition, self->m_Locals.m_rBody);
    {
        SHmTakeCoverArgs& a = BF_ARGS(SHmTakeCoverArgs);
        a = {};
        std::memcpy(a.m_afPosition, self->m_Locals.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(HumanInUse()->m_TakePositionInCover);
    // If the goal is outside the path finder's area the investigation ends here, with neither
    // kneeling nor camera, so the body is not marked as reported.
    if (!CV_NATIVE(Pathfinder__Isposinside)(self->m_Locals.m_afPosition[0], self->m_Locals.m_afPosition[1],
                                            self->m_Locals.m_afPosition[2])) {
        KVN_RETURN();
    }
    // Exactly 150 already counts as far. A far body, or one in a water box, is only faced from a
    // standing pose at the end.
    if (CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rBody) < 150.0f &&
        !CV_NATIVE(Silevelcontrol__Isactorinwaterbox)(self->m_Locals.m_rBody)) {
        Alllevels_Human_SetRandomAnxiousMood(ctx);
        if (self->m_Locals.m_lCheckPoint) {
            // Read after the walk: the place handed to the animation is where the finder now
            // stands, not the check point, so only the facing comes from the check point.
            CV_NATIVE(Zgeom__Getposition)(self->m_Locals.m_afOwn, BfOwnGeom(ctx));
            {
                SBfInterpolatedArgs& a = BF_ARGS(SBfInterpolatedArgs);
                a = {};
                a.m_lMode = 1;
                a.m_nAnim = CvKneel();
                std::memcpy(a.m_afPosition, self->m_Locals.m_afOwn, sizeof a.m_afPosition);
                std::memcpy(a.m_afDirection, self->m_Locals.m_afDirection, sizeof a.m_afDirection);
                // Frames 0 to 10 bring it into its place at frame 10; the range below goes on
                // from frame 11.
                a.m_fArrival = 10.0f;
                a.m_fFirst = 0.0f;
                a.m_fLast = 10.0f;
                a.m_fSpeed = 1.0f;
            }
            KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
            // Started between the two parts of the kneeling, when the finder is in place and
            // before frames 11 to 115 play.
            if (CvCameraDue(ctx, self->m_Locals.m_lAnnounce)) {
                CvBodyCameraArgs(ctx, BF_ARGS(SBfEventCameraArgs), self->m_Locals.m_rBody);
                KVN_CALL(BasefuncInUse()->m_StartEventCamera);
            }
            BF_ARGS(SBfAnimRangeArgs) = {1, CvKneel(), 11.0f, 115.0f, 1.0f, 0};
            KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
        } else {
            // With no direction to blend into, the finder turns to the body first and then plays
            // the kneeling in one piece.
            CV_TURN_TO(self->m_Locals.m_rBody, 0u);
            if (CvCameraDue(ctx, self->m_Locals.m_lAnnounce)) {
                CvBodyCameraArgs(ctx, BF_ARGS(SBfEventCameraArgs), self->m_Locals.m_rBody);
                KVN_CALL(BasefuncInUse()->m_StartEventCamera);
            }
            BF_ARGS(SBfAnimArgs) = {1, CvKneel(), 0};
            KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        }
        KVN_RETURN();
    }
    CV_TURN_TO(self->m_Locals.m_rBody, 0u);
    CV_STAND();
    KVN_RETURN();
    KVN_END();
}

// Slot 134: 18, or 57 for a female civilian's body.
float Alllevels_Civilian_SpeakSeeCorpse(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, 0);
    {
        uint32_t type = 18;
        // The class name limits the lookup to civilians, so another kind of body gives 0 and keeps
        // 18. The gender tested is the body's, not the speaker's. A civilian body whose script or
        // variables are gone gets no line at all.
        const uint32_t ref = ScriptSF::FindScriptStateByRef(self->m_Locals.m_rBody, "alllevels.civilian");
        if (ref) {
            _ScriptState* body = ScriptSF::GetAlienScriptState(ref);
            if (!body || !body->m_pInstanceVars) {
                KVN_RETURN();
            }
            if (CvVars(body)->m_lGender == 1)
                type = 57;
        }
        CvSpeak(ctx, type);
    }
    KVN_RETURN();
    KVN_END();
}
