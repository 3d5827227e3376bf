// Moving a character: move requests (held back while the actor enters or leaves an elevator,
// repeated until taken), walking and running to positions, locations and points beside objects,
// following moving objects, and waiting for the path's outcome.
#include "scripts/library/basefunc/basefunc.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

void Copy3(float* to, const float* from)
{
    std::memcpy(to, from, 3 * sizeof(float));
}

// The status the path messages leave: 0 while no outcome is known, 1 after an error, 2 when
// finished, 3 when canceled.
uint32_t PathStatus(_ScriptState* ctx)
{
    return PcVars(ctx)->m_lPathStatus;
}

// Placing a target beside an object: the point at the offset in the object's axes, or, refused
// (a wall between it and the object, inside an elevator's area, off the navigation area), the
// object's own position with the radius the offset's length (+20 walking); else radius 15.
bool PlaceTarget(_ScriptState* ctx, const float* offset, uint32_t object, bool walking, float* target, float* radius)
{
    // The wanted point goes into target at once, because the three checks below test it; a refusal
    // overwrites it with the object's position.
    BF_NATIVE(Zgeom__Getobjectrelpos)(target, object, offset[0], offset[1], offset[2]);
    float at[3];
    BF_NATIVE(Zgeom__Getposition)(at, object);
    const bool refused = BF_NATIVE(Pathfinder__Iswallbetweenpoints)(at, target) ||
                         BF_NATIVE(Ztk3Actor__Ispointinsideelevatorarea)(BfOwnGeom(ctx), target) ||
                         !BF_NATIVE(Pathfinder__Isvectinside)(target);
    if (!refused) {
        *radius = 15.0f;
        return false;
    }
    // For an offset of 30, 40, 0 the length is 50, so the radius becomes 70 when walking and 50
    // when running.
    Copy3(target, at);
    *radius = BF_NATIVE(Math__Vlen)(offset) + (walking ? 20.0f : 0.0f);
    return true;
}

bool Within(_ScriptState* ctx, const float* point, float radius)
{
    return BF_NATIVE(Scene__Getdistbetweenobjectandpos)(BfOwnGeom(ctx), point) < radius;
}

// Both requests: the position's or the location's.
float MoveWaitingForElevator(_ScriptState* ctx, bool location)
{
    // The result is 1 when the request was taken and no outcome has come in yet, and 0 when the
    // path was already over. Callers read it in that sense, which is not that of the path status.
    KVN_BEGIN(SBfMoveArgs, 0);
    while (BF_NATIVE(Ztk3Actor__Isenteringorleavingelevator)(BfOwnGeom(ctx))) {
        KVN_SLEEP(0.0f);
    }
    for (;;) {
        KVN_CHECK_TIMEOUT();
        {
            SBfMoveArgs& a = self->m_Locals;
            // Cleared anew for each attempt, so an outcome left by an earlier path is not taken
            // for the one of this request.
            PcVars(ctx)->m_lPathStatus = 0;
            // The hold covers nothing but the request and is lifted on both outcomes, before the
            // loop can sleep or the function return.
            KvHold(ctx, true);
            const int taken =
                location ? BF_NATIVE(Zactor__Movetolocationq)(BfOwnGeom(ctx), a.m_rLocation, a.m_fSpeed,
                                                              static_cast<int>(a.m_lMoveSet), static_cast<int>(a.m_lGait))
                         : BF_NATIVE(Zactor__Movetoposq)(BfOwnGeom(ctx), a.m_afPosition, a.m_fSpeed,
                                                         static_cast<int>(a.m_lMoveSet), static_cast<int>(a.m_lGait));
            KvHold(ctx, false);
            if (taken)
                break;
        }
        // A refused request is repeated after a short sleep with no limit on attempts; the timeout
        // check at the top of each round is the only other step between them.
        KVN_SLEEP(0.001f);
    }
    self->m_Locals.m_lResult = PathStatus(ctx) == 0;
    KVN_RETURN();
    KVN_END();
}

// The walk or run requests: the status reset, isRunning set or cleared, the request (to a
// location for SBfGeomArgs, to a position for SBfPositionArgs).
void FillMove(SBfMoveArgs& a, const SBfGeomArgs& l)
{
    // Only the location is written, the position stays zero from the clearing before; the overload
    // below does the reverse.
    a.m_rLocation = l.m_rGeom;
}
void FillMove(SBfMoveArgs& a, const SBfPositionArgs& p)
{
    Copy3(a.m_afPosition, p.m_afPosition);
}

// The argument type decides the request at compile time, so walking and running to either kind of
// goal share this body. The function returns once the request is taken and does not wait for
// arrival.
template <class L>
float MoveRequest(_ScriptState* ctx, bool run)
{
    constexpr bool location = std::is_same_v<L, SBfGeomArgs>;
    KVN_BEGIN(L, kBfCallee);
    {
        SPerceptionconverterVars* v = PcVars(ctx);
        Alllevels_Basefunc_ResetPathStatus(ctx);
        v->m_lPerceptionFlags = run ? (v->m_lPerceptionFlags | kPcRunning) : (v->m_lPerceptionFlags & ~kPcRunning);
        // The callee finds its arguments in this block and leaves its result in the same one, so
        // it is cleared and filled before the call and read straight after it.
        SBfMoveArgs& a = BF_ARGS(SBfMoveArgs);
        a = {};
        // Gait 1 is the walk and 2 the run; the speed factor and move set come from the instance
        // and are the same for both.
        a.m_lGait = run ? 2 : 1;
        a.m_fSpeed = v->m_fMoveSpeedFactor;
        a.m_lMoveSet = v->m_lMoveSet;
        FillMove(a, self->m_Locals);
    }
    // Locations go through the instance's slot, positions straight to the function in the class
    // records.
    if (location) {
        KVN_CALL(*BfSlot<BfMoveToLocationWaitingForElevator>(ctx));
    } else {
        KVN_CALL(BasefuncInUse()->m_MoveToPositionWaitingForElevator);
    }
    self->m_Locals.m_lResult = BF_ARGS(SBfMoveArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// A walk or run to a position through its slot, then the wait for its outcome.
float PositionWithFollowUp(_ScriptState* ctx, bool run)
{
    KVN_BEGIN(SBfPositionFollowArgs, kBfCallee);
    Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, self->m_Locals.m_afPosition);
    if (run) {
        KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
    } else {
        KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    }
    // A result of 0 means the path was over before any waiting could start. It is reported as 1,
    // the same number on_patherror leaves, and the follow-up is never called.
    if (!BF_ARGS(SBfPositionArgs).m_lResult) {
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
    }
    BF_ARGS(SBfWaitArgs) = {self->m_Locals.m_pFollowUp, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForMovementToFinish);
    self->m_Locals.m_lResult = BF_ARGS(SBfWaitArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// Moves and waits through the follow-up variant, then puts the actor exactly on the position and
// turns it to the direction.
float PositionAndFace(_ScriptState* ctx, bool run)
{
    KVN_BEGIN(SBfFaceArgs, kBfCallee);
    {
        SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
        a = {};
        Copy3(a.m_afPosition, self->m_Locals.m_afPosition);
        a.m_pFollowUp = self->m_Locals.m_pFollowUp;
    }
    if (run) {
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    } else {
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    }
    self->m_Locals.m_lResult = BF_ARGS(SBfPositionFollowArgs).m_lResult;
    // Only a finished path (2) ends in the exact pose; after an error or a cancel the actor stays
    // where it stopped.
    if (PathStatus(ctx) == 2)
        BF_NATIVE(Zactor__Setactorposdir)(BfOwnGeom(ctx), self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
    KVN_RETURN();
    KVN_END();
}

// The comparison is strict: at exactly the given distance the character does not count as nearer
// and will run.
bool NearerThan(_ScriptState* ctx, float distance, const float* position)
{
    float own[3];
    BF_NATIVE(Scene__Getobjectposition)(own, BfOwnGeom(ctx));
    return BF_NATIVE(Math__Vdist)(own, position) < distance;
}

float OffsetFromObject(_ScriptState* ctx, bool run)
{
    KVN_BEGIN(SBfOffsetArgs, kBfCallee);
    // Reservations are ignored for the whole approach. Each return below switches them on again
    // first, and any new way out must do the same or the actor would go on ignoring them.
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    {
        SBfOffsetArgs& a = self->m_Locals;
        a.m_lRefused = PlaceTarget(ctx, a.m_afOffset, a.m_rObject, !run, a.m_afTarget, &a.m_fRadius);
        // A walker already within the fallback radius of the object has nowhere better to go and
        // gets 2 without a request. A runner makes his request first and meets the same test in
        // the loop.
        if (!run && a.m_lRefused && Within(ctx, a.m_afTarget, a.m_fRadius)) {
            BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
            a.m_lResult = 2;
            KVN_RETURN();
        }
        Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, a.m_afTarget);
    }
    if (run) {
        KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
    } else {
        KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    }
    if (!BF_ARGS(SBfPositionArgs).m_lResult) {
        BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
    }
    for (;;) {
        // Arrival is judged by distance and not by the path, so the result may be 0 here: close
        // enough while the path is still going on.
        if (Within(ctx, self->m_Locals.m_afTarget, self->m_Locals.m_fRadius)) {
            BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
            self->m_Locals.m_lResult = PathStatus(ctx);
            KVN_RETURN();
        }
        KVN_CHECK_TIMEOUT();
        {
            SBfOffsetArgs& a = self->m_Locals;
            float radius = 0.0f;
            // The object may have moved, so the point is worked out anew each round. It goes into
            // its own field because the target last asked for is needed for the comparison below.
            const bool refused = PlaceTarget(ctx, a.m_afOffset, a.m_rObject, !run, a.m_afNew, &radius);
            if (refused && Within(ctx, a.m_afNew, radius)) {
                BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
                a.m_lResult = 2;
                KVN_RETURN();
            }
            a.m_fRadius = radius;
            // From here the field means that a new request is due, no longer that the place was
            // refused. A point that shifted by 10 keeps the present path, one that shifted by 20
            // starts another. A runner also asks again when his path has ended short of the
            // target; a walker does not.
            a.m_lRefused = BF_NATIVE(Math__Vdist)(a.m_afNew, a.m_afTarget) > 15.0f || (run && PathStatus(ctx) != 0);
            if (a.m_lRefused) {
                Copy3(a.m_afTarget, a.m_afNew);
                Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, a.m_afTarget);
            }
        }
        if (self->m_Locals.m_lRefused) {
            if (run) {
                KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
            } else {
                KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
            }
            // A renewed request that is over at once ends the approach with 1, just as the first
            // one does.
            if (!BF_ARGS(SBfPositionArgs).m_lResult) {
                BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
                self->m_Locals.m_lResult = 1;
                KVN_RETURN();
            }
        }
        KVN_SLEEP(0.3f);
        if (BfFollowUpOrNull(self->m_Locals.m_pFollowUp)) {
            KVN_CALL(*self->m_Locals.m_pFollowUp);
        }
    }
    KVN_END();
}

// Keeps asking for the object's latest position until the character is close enough. The target
// field holds the position last asked for, so small movements of the object do not start a new
// path each round.
float FollowObject(_ScriptState* ctx, bool run)
{
    KVN_BEGIN(SBfFollowArgs, kBfCallee);
    BF_NATIVE(Scene__Getobjectposition)(self->m_Locals.m_afTarget, self->m_Locals.m_rObject);
    // The stop distance is handed over with its sign, while the comparisons below use its absolute
    // value.
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), self->m_Locals.m_fStop);
    Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, self->m_Locals.m_afTarget);
    if (run) {
        KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
        // The runner's distance is measured here and again after each sleep, the walker's at the
        // top of the loop, so both have a value before the first test.
        self->m_Locals.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rObject);
    } else {
        KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    }
    for (;;) {
        if (!run)
            self->m_Locals.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rObject);
        // With a stop distance of 100 a walker is done at 120 or nearer; a runner with a margin of
        // 50 is done at 150.
        if (self->m_Locals.m_fDistance <= std::fabs(self->m_Locals.m_fStop) + (run ? self->m_Locals.m_fMargin : 20.0f)) {
            // Only the runner is stopped here; a walker's path is left to end by itself, so his
            // result may still be 0.
            if (run) {
                KVN_CALL(*BfSlot<BfStopMovement>(ctx));
            }
            self->m_Locals.m_lResult = PathStatus(ctx);
            KVN_RETURN();
        }
        KVN_CHECK_TIMEOUT();
        {
            SBfFollowArgs& a = self->m_Locals;
            BF_NATIVE(Scene__Getobjectposition)(a.m_afNow, a.m_rObject);
            const float stop = std::fabs(a.m_fStop);
            // Bit 15 of the converter's flags: the character is in the camera's view.
            const bool near = !run || (PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera) || a.m_fDistance < 2.0f * stop;
            // The threshold is how far the object may move before a new path is asked for. With a
            // stop distance of 200, a runner out of view and 500 away tolerates 200; at 350, which
            // is under twice the stop distance, only 50.
            const float threshold = near ? 50.0f : stop;
            // The result field serves as the flag for a new request until a return gives it its
            // final value. A path that has ended also counts, as the character is not yet close
            // enough.
            a.m_lResult = BF_NATIVE(Math__Vdist)(a.m_afNow, a.m_afTarget) > threshold || PathStatus(ctx) != 0;
            if (a.m_lResult) {
                Copy3(a.m_afTarget, a.m_afNow);
                BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), a.m_fStop);
                Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, a.m_afTarget);
            }
        }
        // The first request above is not examined: if its path has already ended, the nonzero
        // status brings a new request here, and this one's failure ends the function with 1.
        if (self->m_Locals.m_lResult) {
            if (run) {
                KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
            } else {
                KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
            }
            if (!BF_ARGS(SBfPositionArgs).m_lResult) {
                self->m_Locals.m_lResult = 1;
                KVN_RETURN();
            }
        }
        if (run) {
            KVN_SLEEP(0.1f);
        } else {
            KVN_SLEEP(0.3f);
        }
        if (BfFollowUpOrNull(self->m_Locals.m_pFollowUp)) {
            KVN_CALL(*self->m_Locals.m_pFollowUp);
        }
        if (run)
            self->m_Locals.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rObject);
        {
            // A cancel ends the following. An error, or a finished path to an object still on the
            // navigation area, goes round again and leads to a new request if the object is still
            // too far away.
            const uint32_t status = PathStatus(ctx);
            if (status == 3) {
                self->m_Locals.m_lResult = 3;
                KVN_RETURN();
            }
            // The position tested is the one read before the sleep. Off the navigation area no
            // path can bring the character closer, so the finished one is accepted with 2.
            if (status == 2 && !BF_NATIVE(Pathfinder__Isvectinside)(self->m_Locals.m_afNow)) {
                self->m_Locals.m_lResult = 2;
                KVN_RETURN();
            }
        }
    }
    KVN_END();
}

}  // namespace

// Makes the status read as no outcome yet, which the waiting functions need before a new path
// begins.
void Alllevels_Basefunc_ResetPathStatus(_ScriptState* ctx)
{
    PcVars(ctx)->m_lPathStatus = 0;
}

float Alllevels_Basefunc_MoveToPositionWaitingForElevator(_ScriptState* ctx)
{
    return MoveWaitingForElevator(ctx, false);
}

float Alllevels_Basefunc_MoveToLocationWaitingForElevator(_ScriptState* ctx)
{
    return MoveWaitingForElevator(ctx, true);
}

float Alllevels_Basefunc_WalkToPosition(_ScriptState* ctx)
{
    return MoveRequest<SBfPositionArgs>(ctx, false);
}

float Alllevels_Basefunc_RunToPosition(_ScriptState* ctx)
{
    return MoveRequest<SBfPositionArgs>(ctx, true);
}

float Alllevels_Basefunc_WalkToLocation(_ScriptState* ctx)
{
    return MoveRequest<SBfGeomArgs>(ctx, false);
}

float Alllevels_Basefunc_RunToLocation(_ScriptState* ctx)
{
    return MoveRequest<SBfGeomArgs>(ctx, true);
}

// The status is not written here, so code waiting on it goes on until a path message sets it.
float Alllevels_Basefunc_StopMovement(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcRunning;
    BF_NATIVE(Zactor__Stoppath)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Gives the path's outcome as 1, 2 or 3. It has two loops: one sleeps between looks at the status,
// the other runs the follow-up instead.
float Alllevels_Basefunc_WaitForMovementToFinish(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaitArgs, kBfCallee);
    if (!BfFollowUpOrNull(self->m_Locals.m_pFollowUp)) {
        for (;;) {
            if (PathStatus(ctx) != 0) {
                self->m_Locals.m_lResult = PathStatus(ctx);
                KVN_RETURN();
            }
            // A thread that may not wait leaves with 0, so callers must not read 0 as an arrival.
            if (BfCannotWait(ctx)) {
                self->m_Locals.m_lResult = 0;
                KVN_RETURN();
            }
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    for (;;) {
        // The status is looked at before each call, so a path that is already over returns without
        // running the follow-up.
        if (PathStatus(ctx) != 0) {
            self->m_Locals.m_lResult = PathStatus(ctx);
            KVN_RETURN();
        }
        KVN_CHECK_TIMEOUT();
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_END();
}

float Alllevels_Basefunc_WalkToPositionWithFollowUp(_ScriptState* ctx)
{
    return PositionWithFollowUp(ctx, false);
}

float Alllevels_Basefunc_RunToPositionWithFollowUp(_ScriptState* ctx)
{
    return PositionWithFollowUp(ctx, true);
}

float Alllevels_Basefunc_WalkToPositionAndFace(_ScriptState* ctx)
{
    return PositionAndFace(ctx, false);
}

float Alllevels_Basefunc_RunToPositionAndFace(_ScriptState* ctx)
{
    return PositionAndFace(ctx, true);
}

// Returns as soon as the request is made: the result tells whether the path is under way, not how
// it ended.
float Alllevels_Basefunc_WalkOrRunToPositionByDistance(_ScriptState* ctx)
{
    KVN_BEGIN(SBfDistanceArgs, kBfCallee);
    Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, self->m_Locals.m_afPosition);
    if (NearerThan(ctx, self->m_Locals.m_fWalkDistance, self->m_Locals.m_afPosition)) {
        KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    } else {
        KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
    }
    self->m_Locals.m_lResult = BF_ARGS(SBfPositionArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// Chooses by the same distance test as the function above but waits for the end, so its result is
// the path's outcome. The cleared arguments leave the follow-up null, which selects the sleeping
// wait.
float Alllevels_Basefunc_WalkIfNearElseRunToPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SBfDistanceArgs, kBfCallee);
    BF_ARGS(SBfPositionFollowArgs) = {};
    Copy3(BF_ARGS(SBfPositionFollowArgs).m_afPosition, self->m_Locals.m_afPosition);
    if (NearerThan(ctx, self->m_Locals.m_fWalkDistance, self->m_Locals.m_afPosition)) {
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    } else {
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    self->m_Locals.m_lResult = BF_ARGS(SBfPositionFollowArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// The point is worked out once, so an object that moves afterwards is not followed.
// WalkToOffsetFromObject checks the point and works it out again each round.
float Alllevels_Basefunc_WalkToObjectRelativePosition(_ScriptState* ctx)
{
    KVN_BEGIN(SBfOffsetArgs, kBfCallee);
    BF_NATIVE(Zgeom__Getobjectrelpos)(self->m_Locals.m_afTarget, self->m_Locals.m_rObject, self->m_Locals.m_afOffset[0],
                                      self->m_Locals.m_afOffset[1], self->m_Locals.m_afOffset[2]);
    Copy3(BF_ARGS(SBfPositionArgs).m_afPosition, self->m_Locals.m_afTarget);
    KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    if (!BF_ARGS(SBfPositionArgs).m_lResult) {
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
    }
    BF_ARGS(SBfWaitArgs) = {self->m_Locals.m_pFollowUp, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForMovementToFinish);
    self->m_Locals.m_lResult = BF_ARGS(SBfWaitArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// The run variant also fixes its point once and leaves both request and wait to
// RunToPositionWithFollowUp; the point is used as it is, without the checks PlaceTarget makes.
float Alllevels_Basefunc_RunToObjectRelativePosition(_ScriptState* ctx)
{
    KVN_BEGIN(SBfOffsetArgs, kBfCallee);
    BF_ARGS(SBfPositionFollowArgs) = {};
    BF_NATIVE(Zgeom__Getobjectrelpos)(BF_ARGS(SBfPositionFollowArgs).m_afPosition, self->m_Locals.m_rObject,
                                      self->m_Locals.m_afOffset[0], self->m_Locals.m_afOffset[1],
                                      self->m_Locals.m_afOffset[2]);
    BF_ARGS(SBfPositionFollowArgs).m_pFollowUp = self->m_Locals.m_pFollowUp;
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    self->m_Locals.m_lResult = BF_ARGS(SBfPositionFollowArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_WalkToOffsetFromObject(_ScriptState* ctx)
{
    return OffsetFromObject(ctx, false);
}

float Alllevels_Basefunc_RunToOffsetFromObject(_ScriptState* ctx)
{
    return OffsetFromObject(ctx, true);
}

// The walk ignores the caller's margin and uses 20, and it looks again every 0.3 where the run
// does so every 0.1.
float Alllevels_Basefunc_FollowObjectWalking(_ScriptState* ctx)
{
    return FollowObject(ctx, false);
}

float Alllevels_Basefunc_FollowObjectRunning(_ScriptState* ctx)
{
    return FollowObject(ctx, true);
}
