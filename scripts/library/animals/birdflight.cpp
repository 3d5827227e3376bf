// The bird in the air: the flight states under StartFlyingState (flocking set-up, cruising and
// gliding descents that hand over to each other by growing chances, the flight to a landing spot
// and back to the flight area) and the fall of a bird shot in flight.
#include "scripts/library/animals/bird.h"

#include "script/scriptmsgids.h"

namespace {

// The formulas below rely on a result between 0 and 1.
float Rnd()
{
    return BB_NATIVE(Engine__Random)();
}

// Returns at once, so a state goes on steering while the animation plays. A second call replaces
// the primary id, and the end of the earlier animation is then no longer noticed.
void Primary(_ScriptState* ctx, int16_t anim)
{
    Alllevels_Baseboid_PlayPrimaryAnimationSegment(ctx, anim, 5, 0.0f, -1.0f, 1.0f);
}

// Flight and Approach view the same bytes of the state union, so each is valid only in its own
// states, and a state's enter has to write a field before its run reads it.
SBirdFlightVars& Flight(_ScriptState* ctx)
{
    return BirdStateVars(ctx)->m_Flight;
}

SBirdApproachVars& Approach(_ScriptState* ctx)
{
    return BirdStateVars(ctx)->m_Approach;
}

// The state's run locals: a deadline or a distance, and the approach's mark.
struct SBirdFlightRun {
    float m_fValue;
    // 1 until the bird first comes within 400 of the landing position; it makes the change from
    // flapping to gliding happen once.
    uint32_t m_lFar;
};

}  // namespace

float Alllevels_Bird_StartFlyingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(BirdState(kBird_FlockingFlightState));
    KVN_END_RUN();
}

// Lays down the steering that cruise and descent build on: those two change force, speed and
// animation but do not switch these behaviours on again. A bird coming back from
// FlyToPositionState passes through here for that reason.
float Alllevels_Bird_FlockingFlightState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SBirdVars* v = BirdVars(ctx);
        const uint32_t g = ctx->m_rGeom;
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, v->m_fMinSpeed, v->m_fMaxSpeed);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, v->m_fMaxForce);
        // Without a flight area no box is set, and the wander below has no bounds from this
        // set-up.
        if (v->m_rFlightArea != 0)
            BB_NATIVE(Ztk3Boid__Enablestayinbox)(g, v->m_rFlightArea, 1);
        // The third number is spread evenly over -30 to 30: a random 0.25 gives (0.5 - 1) * 30 =
        // -15.
        BB_NATIVE(Ztk3Boid__Enablewander2D)(g, 0.1f, 40.0f, (2.0f * Rnd() - 1.0f) * 30.0f, 100.0f, 1);
        BB_NATIVE(Ztk3Boid__Enablebanking)(g, 1);
        BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 1);
        if (v->m_lBirdFlags & kBirdFlocks) {
            BB_NATIVE(Ztk3Boid__Enablecohesion)(g, 1);
            BB_NATIVE(Ztk3Boid__Enableseparation)(g, 80.0f, 1);
            BB_NATIVE(Ztk3Boid__Enableallignment)(g, 1);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_FlockingFlightState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // An even choice between starting with a climb and starting with a descent.
    if (Rnd() < 0.5f) {
        KVN_CHANGE_STATE(BirdState(kBird_CruiseFlightState));
    } else {
        KVN_CHANGE_STATE(BirdState(kBird_DescendingApproachState));
    }
    KVN_END_RUN();
}

float Alllevels_Bird_CruiseFlightState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SBirdVars* v = BirdVars(ctx);
        const uint32_t g = ctx->m_rGeom;
        // The starting chance of leaving; the run passes it to slot 2 and stores the value that
        // comes back for the next round.
        Flight(ctx).m_fLeaveChance = 0.5f;
        // The upward push is the counterpart of the -30 in the descent, so alternating the two
        // states keeps the bird from drifting one way.
        BB_NATIVE(Ztk3Boid__Applyconstantforce)(g, 0.0f, 30.0f, 0.0f, 1);
        // The floor of 150 replaces the instance's own minimum, and the ceiling varies per cruise:
        // a maximum of 300 with a random 0.5 becomes 315.
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 150.0f, v->m_fMaxSpeed + Rnd() * 30.0f);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, v->m_fMaxForce + Rnd() * 50.0f);
        Primary(ctx, v->m_nAnimFlyFlap);
        Alllevels_Bird_PlayProximitySoundNow(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_CruiseFlightState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBbCallee);
    for (;;) {
        // An empty slot must not be called through, so the state idles and looks again.
        if (!KvOwnSlot<BirdWaitThenChooseNextBehavior>(ctx).m_pDescriptor) {
            KVN_SLEEP(-1.0f);
            continue;
        }
        // Argument and result share the callee's record: it is filled right before the call, and
        // the result is read before the next round overwrites it.
        BB_ARGS(SBirdChanceArgs) = {Flight(ctx).m_fLeaveChance, 0.0f};
        KVN_CALL(*KvOwnSlot<BirdWaitThenChooseNextBehavior>(ctx).m_pDescriptor);
        Flight(ctx).m_fLeaveChance = BB_ARGS(SBirdChanceArgs).m_fResult;
    }
    KVN_END_RUN();
}

// CruiseFlightState's and FlyToPositionState's exit.
float Alllevels_Bird_SoundState_exit(_ScriptState* ctx)
{
    // Pairs with the PlayProximitySoundNow call that both states make in their enter.
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Bird_StopSound(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_DescendingApproachState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const SBirdVars* v = BirdVars(ctx);
        const uint32_t g = ctx->m_rGeom;
        Flight(ctx).m_fLeaveChance = 0.5f;
        BB_NATIVE(Ztk3Boid__Applyconstantforce)(g, 0.0f, -30.0f, 0.0f, 1);
        // Sets the plain maximum again, dropping the random extra a preceding cruise may have
        // added; the force limit below does the same.
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 150.0f, v->m_fMaxSpeed);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, v->m_fMaxForce);
        Primary(ctx, v->m_nAnimFlyGlide);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_DescendingApproachState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        KVN_SLEEP(2.0f + 2.0f * Rnd());
        Alllevels_Bird_PlaySecondSound(ctx);
        // The chance goes 0.5, 0.7, 0.9, 1.1, so the fourth test succeeds at the latest and a
        // glide lasts at most four waits of 2 to 4. About 0.5 * 0.3 * 0.1 = 1.5% of glides get
        // that far.
        if (Rnd() < Flight(ctx).m_fLeaveChance) {
            KVN_CHANGE_STATE(BirdState(kBird_CruiseFlightState));
        }
        Flight(ctx).m_fLeaveChance += 0.2f;
    }
    KVN_END_RUN();
}

// Picks the spot and takes a point spot out of the shared list, without a wait between. An empty
// list gives no spot (0): the set-up is skipped and the run goes back to the descent.
float Alllevels_Bird_FlyToLandingSpotState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SBirdVars* v = BirdVars(ctx);
        SBirdApproachVars& a = Approach(ctx);
        const uint32_t g = ctx->m_rGeom;
        if (v->m_rLandingSpots != 0) {
            v->m_rLandingSpot = BB_NATIVE(Zlist__Getrndref)(v->m_rLandingSpots);
            if (v->m_rLandingSpot == 0) {
                KVN_RETURN();
            }
            // A box can take several birds and stays in the list; a point holds one bird and is
            // reserved by removing it.
            a.m_lSpotIsArea = BB_NATIVE(Scene__Isbox)(v->m_rLandingSpot) != 0 ? 1u : 0u;
            if (!a.m_lSpotIsArea) {
                BB_NATIVE(Scene__Getobjectposition)(v->m_afLandingPosition, v->m_rLandingSpot);
                // From here the bird owes the spot to the list:
                // Alllevels_Bird_FlightState_messages puts it back if the bird is hit on the way.
                BB_NATIVE(Zlist__Remove)(v->m_rLandingSpots, v->m_rLandingSpot);
            } else {
                BB_NATIVE(Scene__Getposinbox)(v->m_afLandingPosition, v->m_rLandingSpot);
            }
        }
        a.m_afApproachPoint[0] = v->m_afLandingPosition[0];
        // Aims 50 above the spot, for example 170 for a spot at height 120, so the bird comes in
        // from above; the run lowers the target to the spot itself once it is near.
        a.m_afApproachPoint[1] = v->m_afLandingPosition[1] + 50.0f;
        a.m_afApproachPoint[2] = v->m_afLandingPosition[2];
        // Clears the wander and box behaviours of the flocking set-up, which would pull against
        // the seek.
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Enableseekpos)(g, a.m_afApproachPoint, 1);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, v->m_fMinSpeed, v->m_fMaxSpeed);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, v->m_fMaxForce);
        BB_NATIVE(Ztk3Boid__Enablebanking)(g, 1);
        BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 1);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_FlyToLandingSpotState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBirdFlightRun, kBbCallee);
    // Catches the early return of the enter function, where no steering towards a spot was set up,
    // as well as a bird without a list.
    if (BirdVars(ctx)->m_rLandingSpot == 0 || BirdVars(ctx)->m_rLandingSpots == 0) {
        KVN_CHANGE_STATE(BirdState(kBird_DescendingApproachState));
    }
    self->m_Locals.m_lFar = 1;
    self->m_Locals.m_fValue = BB_NATIVE(Scene__Getdistbetweenobjectandpos)(ctx->m_rGeom, BirdVars(ctx)->m_afLandingPosition);
    Primary(ctx, BirdVars(ctx)->m_nAnimFlyFlap);
    // With distances 520, 390 and 240, the bird flaps at 520, changes target and glides at 390,
    // and leaves the loop at 240. If it starts within 250 the loop is skipped and it goes straight
    // to the landing.
    while (self->m_Locals.m_fValue > 250.0f) {
        KVN_SLEEP(0.1f);
        self->m_Locals.m_fValue =
            BB_NATIVE(Scene__Getdistbetweenobjectandpos)(ctx->m_rGeom, BirdVars(ctx)->m_afLandingPosition);
        if (self->m_Locals.m_fValue < 400.0f && self->m_Locals.m_lFar) {
            self->m_Locals.m_lFar = 0;
            BB_NATIVE(Ztk3Boid__Enableseekpos)(ctx->m_rGeom, BirdVars(ctx)->m_afLandingPosition, 1);
            Primary(ctx, BirdVars(ctx)->m_nAnimFlyGlide);
        }
    }
    // The player's distance is tested once, at the end of the approach. If slot 5 is empty, or its
    // function returns here, the landing goes on.
    if (BB_NATIVE(Zgeom__Getdistancetopos)(BaseboidTesker(), BirdVars(ctx)->m_afLandingPosition) <
        BirdVars(ctx)->m_fPlayerNearDistance) {
        if (KvOwnSlot<BirdFlyToNewPosition>(ctx).m_pDescriptor) {
            KVN_CALL(*KvOwnSlot<BirdFlyToNewPosition>(ctx).m_pDescriptor);
        }
    }
    {
        const uint32_t g = ctx->m_rGeom;
        SBirdApproachVars& a = Approach(ctx);
        // Steering is switched off and the speed reset before the interpolated animation, which is
        // to bring the bird onto the spot without the boid moving it as well.
        BB_NATIVE(Ztk3Boid__Enablebanking)(g, 0);
        BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 0);
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Resetspeed)(g);
        BB_NATIVE(Ztk3Boid__Getfacing)(a.m_afLandingHeading, g);
        // Flattens the heading so that the bird lands level: (0.6, 0.8, 0) becomes (0.6, 0, 0)
        // and, normalised, (1, 0, 0).
        a.m_afLandingHeading[1] = 0.0f;
        BB_NATIVE(Math__Vnorm)(a.m_afLandingHeading);
        SBbInterpolatedArgs& land = BB_ARGS(SBbInterpolatedArgs);
        // The slot 5 call may have used this same callee buffer, so it is cleared first. No other
        // call may come between filling it and the KVN_CALL below.
        land = {};
        land.m_nAnim = BirdVars(ctx)->m_nAnimFlyFlapBeforeLanding;
        for (int i = 0; i < 3; ++i)
            land.m_afPosition[i] = BirdVars(ctx)->m_afLandingPosition[i];
        land.m_fAlignFrame = -1.0f;
        land.m_fFromFrame = 0.0f;
        land.m_fToFrame = -1.0f;
        land.m_iFlags = 1;
        if (!a.m_lSpotIsArea) {
            float spot[3] = {}, own[3] = {}, ownPos[3] = {}, spotPos[3] = {};
            BB_NATIVE(Zgeom__Getposdir)(BirdVars(ctx)->m_rLandingSpot, spotPos, spot);
            BB_NATIVE(Zgeom__Getposdir)(g, ownPos, own);
            own[1] = 0.0f;
            const float angle = BB_NATIVE(Zgeom__Getangletodir)(BirdVars(ctx)->m_rLandingSpot, own);
            // Picks one of the two ways along the spot's axis by the bird's level direction: an
            // angle of 30 turns the spot's direction round, one of 120 keeps it, and exactly 90
            // keeps it too.
            if (angle < 90.0f && angle > -90.0f)
                BB_NATIVE(Math__Vneg)(spot);
            for (int i = 0; i < 3; ++i)
                land.m_afDirection[i] = spot[i];
            land.m_fSpeed = 1.0f;
        } else {
            // An area has no direction to line up with, so the bird keeps the heading it arrived
            // with.
            for (int i = 0; i < 3; ++i)
                land.m_afDirection[i] = a.m_afLandingHeading[i];
            land.m_fSpeed = 2.0f;
        }
    }
    // Returns when the landing animation has ended, so slot 8 takes over a bird that is already
    // down.
    KVN_CALL(BaseboidInUse()->m_Anims.m_InterpolatedUntilDone);
    if (KvOwnSlot<BirdLand>(ctx).m_pDescriptor) {
        KVN_CALL(*KvOwnSlot<BirdLand>(ctx).m_pDescriptor);
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Bird_FlyToPositionState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        // Without kBirdReturnsToFlightArea the target is whatever m_afFlyToPosition already holds,
        // so it has to be set before this state is entered.
        SBirdVars* v = BirdVars(ctx);
        const uint32_t g = ctx->m_rGeom;
        // A bird with no flight area has nowhere to return to: it makes off from where it is,
        // rather than for the world's origin that a position of no object would give.
        if (v->m_lBirdFlags & kBirdReturnsToFlightArea)
            BB_NATIVE(Scene__Getobjectposition)(v->m_afFlyToPosition, v->m_rFlightArea != 0 ? v->m_rFlightArea : g);
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Resetspeed)(g);
        BB_NATIVE(Ztk3Boid__Enablebanking)(g, 1);
        BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 1);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, v->m_fMinSpeed, v->m_fMaxSpeed);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, v->m_fMaxForce);
        // Lifts the bird while it seeks its target; the run switches this push off on arrival.
        BB_NATIVE(Ztk3Boid__Applyconstantforce)(g, 0.0f, 50.0f, 0.0f, 1);
        BB_NATIVE(Ztk3Boid__Enableseekpos)(g, v->m_afFlyToPosition, 1);
        Alllevels_Bird_PlayProximitySoundNow(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_FlyToPositionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBirdFlightRun, kKvMinCallee);
    self->m_Locals.m_fValue = BB_NATIVE(Scene__Getdistbetweenobjectandpos)(ctx->m_rGeom, BirdVars(ctx)->m_afFlyToPosition);
    Primary(ctx, BirdVars(ctx)->m_nAnimFlyFlap);
    // There is no time limit, only the distance. A bird sent to its own position starts at about
    // 0, skips the loop and goes straight on to flocking.
    while (self->m_Locals.m_fValue > 200.0f) {
        KVN_SLEEP(0.5f);
        self->m_Locals.m_fValue =
            BB_NATIVE(Scene__Getdistbetweenobjectandpos)(ctx->m_rGeom, BirdVars(ctx)->m_afFlyToPosition);
    }
    // The closing 0 switches the seek off, as it does for the upward push on the next line.
    BB_NATIVE(Ztk3Boid__Enableseekpos)(ctx->m_rGeom, BirdVars(ctx)->m_afFlyToPosition, 0);
    BB_NATIVE(Ztk3Boid__Applyconstantforce)(ctx->m_rGeom, 0.0f, 0.0f, 0.0f, 0);
    KVN_CHANGE_STATE(BirdState(kBird_FlockingFlightState));
    KVN_END_RUN();
}

float Alllevels_Bird_ShotDownFallState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The field shares its bytes with other states' variables: a leave chance of 0.5 left there
    // would read as non-zero, and the fall would end before it began.
    BirdStateVars(ctx)->m_Fall.m_lGroundHit = 0;
    KVN_RETURN();
    KVN_END();
}

// Falls under gravity until the ground is hit or 10 s have passed, then the boid is switched off.
float Alllevels_Bird_ShotDownFallState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBirdFlightRun, kKvMinCallee);
    {
        const uint32_t g = ctx->m_rGeom;
        // Everything else is cleared first so that the fall alone moves the bird.
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 0);
        BB_NATIVE(Ztk3Boid__Die)(g);
        BB_NATIVE(Ztk3Boid__Enablefallbehavior)(g, 0.0f, -982.0f, 0.0f, 1);
        // The force limit is raised to the size of the downward push, since the flight's own
        // maximum could be lower and hold the fall back.
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, 982.0f);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 10.0f, 650.0f);
        // The deadline covers a bird that never reports the ground: started at time 42, the fall
        // is given up after 52.
        self->m_Locals.m_fValue = BB_NATIVE(Engine__Gettime)() + 10.0f;
        Alllevels_Bird_ActivateListedObjectsNow(ctx);
        Primary(ctx, BirdVars(ctx)->m_nAnimDieTumble);
    }
    // The message handler sets m_lGroundHit while this loop sleeps, so a hit is noticed at the
    // next wake.
    while (!BirdStateVars(ctx)->m_Fall.m_lGroundHit && BB_NATIVE(Engine__Gettime)() <= self->m_Locals.m_fValue) {
        KVN_SLEEP(0.1f);
    }
    BB_NATIVE(Ztk3Boid__Disableboid)(ctx->m_rGeom);
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

// StartFlyingState and the flight states but the fall: any hit or death falls through slot 4.
void Alllevels_Bird_FlightState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actordamage || id == kScriptMsg_actordead) {
        // Hit on the way to a point spot: the spot was taken out of the shared list at the pick
        // and goes back before the fall, or no other bird could ever use it.
        if (ctx->m_pCurrent == BirdState(kBird_FlyToLandingSpotState))
            Alllevels_Bird_AddDestinationToList(ctx);
        // With slot 4 empty the hit is still used up here and goes no further.
        if (_FUNCTIONCONTROLLER* fall = KvOwnSlot<BirdFallWhenShotDown>(ctx).m_pDescriptor)
            KvHandlerCall(ctx, fall);
        return;
    }
    // Animation ends leave by this route as well; the wait in the landing depends on their
    // reaching the class handler.
    KvPassOn(ctx, BirdState(kBird_StartFlyingState), id, payload);
}

// A falling bird takes the ground and animation ends; further hits are dropped.
void Alllevels_Bird_ShotDownFallState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_groundhit) {
        BB_NATIVE(Zlink__Stopallanims)(ctx->m_rGeom);
        // Releases the run's loop, which then disables the boid and ends the script; the calls
        // around it stop tumble and movement without waiting for that.
        BirdStateVars(ctx)->m_Fall.m_lGroundHit = 1;
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(ctx->m_rGeom);
        BB_NATIVE(Ztk3Boid__Resetspeed)(ctx->m_rGeom);
        return;
    }
    // Passed on so that the class handler can keep the animation flags right; anything else, a
    // second hit included, stops here and cannot start another fall.
    if (id == kScriptMsg_lnkanimend)
        KvPassToClass(ctx, id, payload);
}
