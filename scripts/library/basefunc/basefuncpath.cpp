// Waypoints and path following: walking and running to waypoints, the use points of useable
// objects at them (reserved, used and released through the object script's table entries 0, 1,
// 3 and 6), FollowPathState, the path follower's external list, and the level's cover list.
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

constexpr const char* kUseable = "alllevels.useable.useable_object";
// The byte offsets of the use point's entries in the object script's table.
constexpr int kTryReserveUsePoint = 0;
constexpr int kReleaseUsePoint = 4;
constexpr int kGetUseableObject = 12;
constexpr int kUseObject = 24;

SBasefuncStateVars* StateVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars);
}

uint32_t OwnBasefuncScript(_ScriptState* ctx)
{
    return ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.basefunc");
}

uint32_t UseableScript(uint32_t geom)
{
    return ScriptSF::FindScriptStateByRef(geom, kUseable);
}

uint32_t& Flags(_ScriptState* ctx)
{
    return BfVars(ctx)->m_lBaseFlags;
}

// A walk or run to a waypoint, its wait, and the alignment on arrival with option bit 0.
float ToWaypoint(_ScriptState* ctx, bool run)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    BF_ARGS(SBfGeomArgs) = {self->m_Locals.m_rWaypoint, 0};
    if (run) {
        KVN_CALL(*BfSlot<BfRunToLocation>(ctx));
    } else {
        KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
    }
    if (!BF_ARGS(SBfGeomArgs).m_lResult) {
        self->m_Locals.m_lResult = 1;
        KVN_RETURN();
    }
    BF_ARGS(SBfWaitArgs) = {self->m_Locals.m_pFollowUp, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForMovementToFinish);
    self->m_Locals.m_lResult = BF_ARGS(SBfWaitArgs).m_lResult;
    if (PcVars(ctx)->m_lPathStatus == 2 && (self->m_Locals.m_lOption & 1u)) {
        BF_ARGS(SBfCopyArgs) = {run ? 1u : 0u, 10.0f, self->m_Locals.m_rWaypoint, 0};
        KVN_CALL(*BfSlot<BfCopyActorToReference>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

float Alllevels_Basefunc_WalkToWaypoint(_ScriptState* ctx)
{
    return ToWaypoint(ctx, false);
}

float Alllevels_Basefunc_RunToWaypoint(_ScriptState* ctx)
{
    return ToWaypoint(ctx, true);
}

// Slot 50 here: the actor put at the reference at once.
float Alllevels_Basefunc_CopyActorToReference(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    BF_NATIVE(Zactor__Copytoref)(BfOwnGeom(ctx), self->m_Locals.m_rReference);
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_WalkToWaypointAndUseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, kBfCallee);
    {
        SBfWaypointArgs& a = BF_ARGS(SBfWaypointArgs);
        a = {};
        a.m_rWaypoint = self->m_Locals.m_rWaypoint;
        a.m_lOption = self->m_Locals.m_lOption;
        a.m_pFollowUp = self->m_Locals.m_pFollowUp;
    }
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    self->m_Locals.m_lResult = BF_ARGS(SBfWaypointArgs).m_lResult;
    if (PcVars(ctx)->m_lPathStatus == 2) {
        BF_ARGS(SBfGeomArgs) = {self->m_Locals.m_rWaypoint, 0};
        KVN_CALL(BasefuncInUse()->m_UseWaypointObject);
    }
    KVN_RETURN();
    KVN_END();
}

// The waypoint's use point reserved, then used; nothing without a useable-object script.
float Alllevels_Basefunc_UseWaypointObject(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUseFrame, kBfCallee);
    if (!BF_NATIVE(Scene__Objecthascontroller)(self->m_Locals.m_Args.m_rGeom, "ScriptC")) {
        KVN_RETURN();
    }
    self->m_Locals.m_Use.m_rScript = UseableScript(self->m_Locals.m_Args.m_rGeom);
    self->m_Locals.m_Use.m_pEntry =
        self->m_Locals.m_Use.m_rScript ? ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_Use.m_rScript, kTryReserveUsePoint)
                                       : nullptr;
    if (!self->m_Locals.m_Use.m_pEntry) {
        KVN_RETURN();
    }
    BF_ARGS(SBfGeomArgs) = {OwnBasefuncScript(ctx), 0};
    KVN_ALIEN_CALL(self->m_Locals.m_Use.m_rScript, self->m_Locals.m_Use.m_pEntry);
    if (!BF_ARGS(SBfGeomArgs).m_lResult) {
        KVN_RETURN();
    }
    self->m_Locals.m_Use.m_pEntry = ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_Use.m_rScript, kUseObject);
    if (self->m_Locals.m_Use.m_pEntry) {
        BF_ARGS(SBfGeomArgs) = {ScriptSF::GetRootScriptStateRef(), 0};
        KVN_ALIEN_CALL(self->m_Locals.m_Use.m_rScript, self->m_Locals.m_Use.m_pEntry);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 22: reserve the object's use point first (3 when it is taken), walk, then use or release.
float Alllevels_Basefunc_F22(_ScriptState* ctx)
{
    KVN_BEGIN(SBfF22Frame, kBfCallee);
    self->m_Locals.m_Use.m_rScript = UseableScript(self->m_Locals.m_Args.m_rWaypoint);
    self->m_Locals.m_Use.m_pEntry =
        self->m_Locals.m_Use.m_rScript ? ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_Use.m_rScript, kTryReserveUsePoint)
                                       : nullptr;
    if (self->m_Locals.m_Use.m_pEntry) {
        BF_ARGS(SBfGeomArgs) = {OwnBasefuncScript(ctx), 0};
        KVN_ALIEN_CALL(self->m_Locals.m_Use.m_rScript, self->m_Locals.m_Use.m_pEntry);
    }
    if (!self->m_Locals.m_Use.m_pEntry || !BF_ARGS(SBfGeomArgs).m_lResult) {
        self->m_Locals.m_Args.m_lResult = 3;
        KVN_RETURN();
    }
    {
        SBfWaypointArgs& a = BF_ARGS(SBfWaypointArgs);
        a = {};
        a.m_rWaypoint = self->m_Locals.m_Args.m_rWaypoint;
        a.m_lOption = self->m_Locals.m_Args.m_lOption;
        a.m_pFollowUp = self->m_Locals.m_Args.m_pFollowUp;
    }
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    self->m_Locals.m_Args.m_lResult = BF_ARGS(SBfWaypointArgs).m_lResult;
    if (PcVars(ctx)->m_lPathStatus == 2) {
        if (BF_NATIVE(Scene__Objecthascontroller)(self->m_Locals.m_Args.m_rWaypoint, "ScriptC")) {
            self->m_Locals.m_Use.m_pEntry = ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_Use.m_rScript, kUseObject);
            if (self->m_Locals.m_Use.m_pEntry) {
                BF_ARGS(SBfGeomArgs) = {ScriptSF::GetRootScriptStateRef(), 0};
                KVN_ALIEN_CALL(self->m_Locals.m_Use.m_rScript, self->m_Locals.m_Use.m_pEntry);
            }
        }
    } else {
        self->m_Locals.m_Use.m_pEntry = ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_Use.m_rScript, kReleaseUsePoint);
        if (self->m_Locals.m_Use.m_pEntry) {
            KVN_ALIEN_CALL(self->m_Locals.m_Use.m_rScript, self->m_Locals.m_Use.m_pEntry);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_SetPathFollowerWaypointList(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    BF_NATIVE(Pathfollower__Setexternalwaypointlist)(BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower"),
                                                     self->m_Locals.m_rGeom);
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Basefunc_FetchLevelCoverListNow(_ScriptState* ctx)
{
    SBasefuncStatics& s = BasefuncInUse()->m_Statics;
    s.m_rCoverList = BF_NATIVE(Silevelcontrol__Getcoverlist)();
    BfVars(ctx)->m_CoverSlot.m_iIndex = -1;
    if (!s.m_rCoverList)
        s.m_bCoverListLookupPending = 0;
}

float Alllevels_Basefunc_FetchLevelCoverList(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (BasefuncInUse())
        Alllevels_Basefunc_FetchLevelCoverListNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_FindBestCoverFromPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCoverArgs, 0);
    {
        SBfCoverArgs& a = self->m_Locals;
        const uint32_t list = BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
        a.m_Result = {};
        a.m_Result.m_iIndex = -1;
        if (list)
            BF_NATIVE(Coverlist__Getbestcoverfrompos)(&a.m_Result, list, BfOwnGeom(ctx), a.m_afPosition, a.m_fRange,
                                                      static_cast<_eDirection>(a.m_iDirection));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_FollowPathState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (SBasefuncStateVars* s = StateVars(ctx)) {
        s->m_lFollowFlags = kBfUseWalk | kBfPlayAnimsWhileWalking;
        PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
        s->m_rPathFollower = BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower");
        const bool walk = BF_NATIVE(Pathfollower__Getusewalk)(s->m_rPathFollower) != 0;
        const bool anims = BF_NATIVE(Pathfollower__Getplayanimswhilewalking)(s->m_rPathFollower) != 0;
        s->m_lFollowFlags = (walk ? kBfUseWalk : 0u) | (anims ? kBfPlayAnimsWhileWalking : 0u);
    }
    Flags(ctx) &= ~kBfPathFailed;
    KVN_RETURN();
    KVN_END();
}

// A use point reserved for the walk under way and not yet handed to its use is given up: its
// reservation would otherwise outlive the follower (the use, once begun, releases it itself).
float Alllevels_Basefunc_FollowPathState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    if ((Flags(ctx) & kBfUsingPathObject) &&
        ScriptSF::GetAlienVirtualTableEntry(BfVars(ctx)->m_rPathObjectScript, kReleaseUsePoint)) {
        Flags(ctx) &= ~kBfUsingPathObject;
        BF_ARGS(SBfGeomArgs) = {OwnBasefuncScript(ctx), 0};
        KVN_ALIEN_CALL(BfVars(ctx)->m_rPathObjectScript,
                       ScriptSF::GetAlienVirtualTableEntry(BfVars(ctx)->m_rPathObjectScript, kReleaseUsePoint));
    }
    Flags(ctx) &= ~kBfUsingPathObject;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_FollowPathState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFollowPathLocals, kBfCallee);
    while (!StateVars(ctx)) {
        KVN_SLEEP(-1.0f);
    }
    for (;;) {
        self->m_Locals.m_nGo = 0;
        KVN_CALL(*BfSlot<BfInitializeFollowPath>(ctx));
        // Choosing the waypoint: only once the last walk has ended.
        while (!self->m_Locals.m_nGo && (Flags(ctx) & kBfWaypointReached)) {
            KVN_CHECK_TIMEOUT();
            Flags(ctx) &= ~kBfUsingPathObject;
            BfVars(ctx)->m_rCurrentWaypoint = BF_NATIVE(Pathfollower__Getnextwaypoint)(StateVars(ctx)->m_rPathFollower);
            BF_ARGS(SBfGeomArgs) = {BfVars(ctx)->m_rCurrentWaypoint, 0};
            KVN_CALL(*BfSlot<BfCheckWaypointUsable>(ctx));
            if (BF_ARGS(SBfGeomArgs).m_lResult)
                continue;
            {
                const uint32_t wp = BfVars(ctx)->m_rCurrentWaypoint;
                const uint32_t script = BF_NATIVE(Scene__Objecthascontroller)(wp, "ScriptC") ? UseableScript(wp) : 0;
                self->m_Locals.m_pEntry = script ? ScriptSF::GetAlienVirtualTableEntry(script, kTryReserveUsePoint) : nullptr;
                if (!script) {
                    self->m_Locals.m_nGo = 1;
                } else {
                    BfVars(ctx)->m_rPathObjectScript = script;
                    BF_ARGS(SBfGeomArgs) = {OwnBasefuncScript(ctx), 0};
                }
            }
            // The object's flag stands for a reservation held: set only once the point grants it.
            if (self->m_Locals.m_pEntry) {
                KVN_ALIEN_CALL(BfVars(ctx)->m_rPathObjectScript, self->m_Locals.m_pEntry);
                self->m_Locals.m_nGo = BF_ARGS(SBfGeomArgs).m_lResult != 0 ? 1 : 0;
                if (self->m_Locals.m_nGo)
                    Flags(ctx) |= kBfUsingPathObject;
            }
        }
        // Walking.
        self->m_Locals.m_pEntry = nullptr;
        if (Flags(ctx) & kBfUsingPathObject) {
            self->m_Locals.m_pEntry = ScriptSF::GetAlienVirtualTableEntry(BfVars(ctx)->m_rPathObjectScript, kGetUseableObject);
            BF_ARGS(SBfGeomArgs) = {BfOwnGeom(ctx), 0};
        }
        if (self->m_Locals.m_pEntry) {
            KVN_ALIEN_CALL(BfVars(ctx)->m_rPathObjectScript, self->m_Locals.m_pEntry);
        }
        {
            const bool object = (Flags(ctx) & kBfUsingPathObject) != 0;
            self->m_Locals.m_rTarget = object ? BF_ARGS(SBfGeomArgs).m_lResult : BfVars(ctx)->m_rCurrentWaypoint;
            BF_NATIVE(Zactor__Setpathnotify)(BfOwnGeom(ctx), object ? -0.1f : BfVars(ctx)->m_fWaypointNotifyDistance);
            Flags(ctx) &= ~kBfWaypointReached;
            BF_ARGS(SBfGeomArgs) = {self->m_Locals.m_rTarget, 0};
        }
        if (StateVars(ctx)->m_lFollowFlags & kBfUseWalk) {
            KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
        } else {
            KVN_CALL(*BfSlot<BfRunToLocation>(ctx));
        }
        // A walk to a plain waypoint whose notice came with its request (its path shorter than
        // the notify distance) takes no time: counted here, up to two in a row (see the pass's
        // end). A walk to a useable object goes on to its use, which takes its own time.
        if ((Flags(ctx) & (kBfWaypointReached | kBfPathFailed | kBfUsingPathObject)) == kBfWaypointReached)
            self->m_Locals.m_nNoticedAtOnce = self->m_Locals.m_nNoticedAtOnce ? 2 : 1;
        else
            self->m_Locals.m_nNoticedAtOnce = 0;
        BF_ARGS(SBfGeomArgs) = {BfVars(ctx)->m_rCurrentWaypoint, 0};
        KVN_CALL(*BfSlot<BfArriveAtWaypoint>(ctx));
        // Waiting at the waypoint.
        if ((StateVars(ctx)->m_lFollowFlags & (kBfUseWalk | kBfPlayAnimsWhileWalking)) ==
            (kBfUseWalk | kBfPlayAnimsWhileWalking)) {
            while (!(Flags(ctx) & kBfWaypointReached)) {
                KVN_CHECK_TIMEOUT();
                KVN_CALL(*BfSlot<BfPlayWaitingIdle>(ctx));
                KVN_SLEEP(0.001f);
            }
        } else {
            while (!(Flags(ctx) & kBfWaypointReached) && !BfCannotWait(ctx)) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
        if (!(Flags(ctx) & kBfPathFailed)) {
            BF_ARGS(SBfGeomArgs) = {BfVars(ctx)->m_rCurrentWaypoint, 0};
            KVN_CALL(*BfSlot<BfPerformWaypointAction>(ctx));
        }
        if ((Flags(ctx) & kBfUsingPathObject) && !(Flags(ctx) & kBfPathFailed)) {
            BF_ARGS(SBfGeomArgs) = {BfVars(ctx)->m_rCurrentWaypoint, 0};
            KVN_CALL(*BfSlot<BfUseAtWaypoint>(ctx));
            self->m_Locals.m_pEntry = ScriptSF::GetAlienVirtualTableEntry(BfVars(ctx)->m_rPathObjectScript, kUseObject);
            if (self->m_Locals.m_pEntry) {
                // From here the use owns the reservation (and releases it in its clean-up).
                Flags(ctx) &= ~kBfUsingPathObject;
                BF_ARGS(SBfGeomArgs) = {ScriptSF::GetRootScriptStateRef(), 0};
                KVN_ALIEN_CALL(BfVars(ctx)->m_rPathObjectScript, self->m_Locals.m_pEntry);
            }
        }
        // A failed walk gives up the point it had reserved, so the point is free for others and
        // for this follower's next round.
        if ((Flags(ctx) & kBfPathFailed) && (Flags(ctx) & kBfUsingPathObject)) {
            Flags(ctx) &= ~kBfUsingPathObject;
            self->m_Locals.m_pEntry = ScriptSF::GetAlienVirtualTableEntry(BfVars(ctx)->m_rPathObjectScript, kReleaseUsePoint);
            if (self->m_Locals.m_pEntry) {
                BF_ARGS(SBfGeomArgs) = {OwnBasefuncScript(ctx), 0};
                KVN_ALIEN_CALL(BfVars(ctx)->m_rPathObjectScript, self->m_Locals.m_pEntry);
            }
        }
        // A failed walk is tried again the next frame: a path that fails at once would otherwise
        // be asked for over and over within one run until its time is up.
        if (Flags(ctx) & kBfPathFailed) {
            Flags(ctx) &= ~kBfPathFailed;
            KVN_SLEEP(kBfWaitFrame);
        }
        // So is the second walk in a row whose notice came with its request: standing within the
        // notify distance of the waypoints in turn, the state would otherwise ask for one path
        // after another within one run until its time is up.
        if (self->m_Locals.m_nNoticedAtOnce == 2) {
            self->m_Locals.m_nNoticedAtOnce = 1;
            KVN_SLEEP(kBfWaitFrame);
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

void Alllevels_Basefunc_FollowPathState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars)
        return;
    if (id == kScriptMsg_pathnotify) {
        Flags(ctx) = (Flags(ctx) | kBfWaypointReached) & ~kBfPathFailed;
        return;
    }
    if (id == kScriptMsg_pathcanceled || id == kScriptMsg_patherror)
        Flags(ctx) |= kBfWaypointReached | kBfPathFailed;
    KvPassOn(ctx, BasefuncInUse() ? &BasefuncInUse()->m_FollowPath.m_State : nullptr, id, payload);
}
