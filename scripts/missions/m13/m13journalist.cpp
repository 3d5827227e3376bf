// M13_Journalist: the civilian who walks beside the man in the wheelchair with an item in the
// left hand. Waiting for his walk commands, following the point beside him at the pace of the
// actor that sets it, waiting again at his talk points, standing at a place of its own on a
// notification; a push drops the item; a kind-39 perception sends it banging on the source; the
// player approaching while it is alarmed gets one plea before it flees.
#include "scripts/missions/m13/m13module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"

#include <algorithm>
#include <cstring>

namespace M13 {

namespace {

// The instance variables are how the handlers and the state bodies talk to each other: a handler
// stores a target or a source here and then changes state, and the new state's loop reads it on
// every pass. The pointer can be null, so the import and the handlers that use it test it first,
// while the state bodies take it as present.
SJournalistVars* JnVars(_ScriptState* ctx)
{
    return reinterpret_cast<SJournalistVars*>(ctx->m_pInstanceVars);
}

// Indexes without a range check, for the constants used in this code; JournalistState is the
// checked way in for a number from elsewhere.
_STATECONTROLLER* Jn(EJournalistState state)
{
    return &g_Journalist.m_aStates[state].m_State;
}

// Holds m_lFirstFollow, which the wait and the follow share: entering the wait or reaching a talk
// point sets it, and the follow clears it when it makes its first approach. The state variables
// may be null, so users test ctx->m_pStateVars before calling this.
SJournalistWaitVars* JnWait(_ScriptState* ctx)
{
    return reinterpret_cast<SJournalistWaitVars*>(ctx->m_pStateVars);
}

// Reads the payload's 32-bit word number i; i = 5 starts at byte 20. The copy avoids any demand on
// the payload's alignment, and a null payload reads as 0. The length is not known here, so the
// index must lie within the body of the message being handled.
uint32_t JnWord(const void* payload, int i)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * i, 4);
    return w;
}

// Gives 0 while no perception converter is in use, so a caller can get a reference to nothing.
uint32_t JnPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

void JnImports(_ScriptState* root)
{
    // The civilian's inputs come first in the property list, so they must be taken before the
    // journalist's six.
    Alllevels_Civilian_Imports(root);
    uint32_t refs[6] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    // Tested after the six reads, so the inputs are consumed in full even when there is nowhere to
    // store them.
    if (!root || !root->m_pInstanceVars)
        return;
    // Fills six neighbouring 4-byte fields in one copy, starting at m_rHandItem. Their order in
    // SJournalistVars must stay that of the property list, and no other field may be put between
    // them.
    std::memcpy(&JnVars(root)->m_rHandItem, refs, sizeof refs);
}

// Class-wide: the kind-39 perception and the player's approach; the rest goes on.
void JnProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        if (id == kScriptMsg_perception && JnWord(payload, 0) == kPanicKindJournalist) {
            // Stored before the state change, because the panic loop takes its destination from
            // here.
            JnVars(ctx)->m_rPanicSource = JnWord(payload, 5);
            KvHandlerChangeState(ctx, Jn(kJnPanic));
            return;
        }
        if (id == kScriptMsg_checkdistanceenter) {
            // Level 4 is the lowest that counts as alarmed, and the panic state sets 5. When the
            // test fails the message still ends here and does not reach the civilian.
            if (PcVars(ctx)->m_StoredPerception.m_lLevel >= 4 && !JnVars(ctx)->m_bHasPleaded)
                KvHandlerChangeState(ctx, Jn(kJnPleadWithTesker));
            return;
        }
    }
    KvPassToClass(ctx, id, payload);
}

void JnPanicMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // A repeat during the panic is dropped. Passed on, it could reach the class handler, which
    // would replace the source and start the state afresh.
    if (id == kScriptMsg_perception && JnWord(payload, 0) == kPanicKindJournalist)
        return;
    KvPassOn(ctx, Jn(kJnPanic), id, payload);
}

// The pushes drop the item once (then go on); the walk command starts the follow; a notification
// of value 1 sends it to its stand place.
void JnWaitMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassOn(ctx, Jn(kJnWaitForLeader), id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_actorpushed:
    case kScriptMsg_actorpushedfalling:
        // The flag is set before the detach is called, so a second push finds it and leaves the
        // hand alone. Either way the push goes on to the handlers above, which still get to react
        // to it.
        if (!JnVars(ctx)->m_bItemDropped) {
            JnVars(ctx)->m_bItemDropped = 1;
            SHmItemArgs drop{BfOwnGeom(ctx), JnVars(ctx)->m_rHandItem, 0};
            PcCallSlot<HmDetachItemFromLeftHand>(ctx, drop);
        }
        break;
    case kScriptMsg_walktorefcommand:
        // The target must be in place before the change, since the follow walks to it on its first
        // pass.
        JnVars(ctx)->m_rWalkTarget = JnWord(payload, 0);
        KvHandlerChangeState(ctx, Jn(kJnFollowLeader));
        return;
    case kScriptMsg_waypointnotify:
        // The value is the payload's second word. Notifications with another value are swallowed
        // here.
        if (JnWord(payload, 1) == 1)
            KvHandlerChangeState(ctx, Jn(kJnWalkToWaypoint));
        return;
    default:
        break;
    }
    KvPassOn(ctx, Jn(kJnWaitForLeader), id, payload);
}

// A talk point ends the follow: back to waiting, whose next follow starts with the pause.
void JnFollowMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_talkpointreached) {
        // Set here as well as in the wait's enter, so the pause and the walk to the first waypoint
        // come again after each talk point.
        if (ctx->m_pStateVars)
            JnWait(ctx)->m_lFirstFollow = 1;
        KvHandlerChangeState(ctx, Jn(kJnWaitForLeader));
        return;
    }
    KvPassOn(ctx, Jn(kJnFollowLeader), id, payload);
}

// At the stand place walk commands are lost; the next notification starts the follow.
void JnStandMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // This state lies below the wait, whose handler would answer the command by starting the
    // follow; dropping it here keeps the journalist at its place.
    if (id == kScriptMsg_walktorefcommand)
        return;
    // Unlike in the wait, the notification's value is not looked at. The walk target is left alone
    // too, so the follow goes to the last one a walk command stored.
    if (id == kScriptMsg_waypointnotify) {
        KvHandlerChangeState(ctx, Jn(kJnFollowLeader));
        return;
    }
    KvPassOn(ctx, Jn(kJnWalkToWaypoint), id, payload);
}

float JnRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's own set-up runs first and may take time, so the instance variables are tested
    // again once it returns.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        // The pointer lives in a block without calls. What has to outlast a KVN_CALL or a
        // KVN_SLEEP is kept in self->m_Locals instead, and the same split is used in the functions
        // below.
        SJournalistVars* v = JnVars(ctx);
        v->m_rPanicSource = 0;
        v->m_bHasPleaded = 0;
        v->m_bItemDropped = 0;
        // Looked up once and kept, since the panic loop plays it on every pass.
        v->m_iAnimBangDoor = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kBangDoorAnim));
    }
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), JnVars(ctx)->m_rHandItem, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    // Set after the civilian's enter has finished, so whatever idle state that chose is replaced
    // by the wait.
    PcVars(ctx)->m_pIdleState = Jn(kJnWaitForLeader);
    BF_NATIVE(Ztk3Actor__Setneed)(BfOwnGeom(ctx), 4, 100.0f);
    KVN_RETURN();
    KVN_END();
}

float JnRootRun(_ScriptState* ctx)
{
    // Begins in the signal-panic state, which goes straight to the idle call; by then the root
    // enter has made the wait the idle state. Without a civilian library no enter is handed over.
    return HmRunRoot(ctx, CivilianInUse() ? &g_Journalist.m_RootEnter : nullptr, Jn(kJnSignalPanic));
}

float JnSignalPanicEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ScriptSF::FindScriptStateByRef(JnVars(ctx)->m_rWheelchairguy, "m13.wheelchairguy");
    KVN_RETURN();
    KVN_END();
}

float JnSignalPanicRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

struct SJnPassLocals {
    float m_fPassStart;
};

float JnPanicEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Level 5 has two effects elsewhere: the player's approach now passes the class handler's test
    // for the plea, and AskForHelp may choose a spoken line.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 5;
    KVN_RETURN();
    KVN_END();
}

// Runs to the source unless within 10 of it, then shouts and bangs, again and again (a pass that
// took no time waits a frame).
float JnPanicRun(_ScriptState* ctx)
{
    KVN_BEGIN(SJnPassLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        // Measured again on each pass, so a source that moves away, or a journalist pushed off,
        // leads to another run. At exactly the limit it stays and bangs.
        if (BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), JnVars(ctx)->m_rPanicSource) > kBangDistance) {
            BF_ARGS(SBfWaypointArgs) = {JnVars(ctx)->m_rPanicSource, 1, nullptr, 0, 0};
            KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        }
        Alllevels_Human_SetRandomDistressedMood(ctx);
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 4, 0);
        BF_ARGS(SBfAnimArgs) = {1, JnVars(ctx)->m_iAnimBangDoor, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float JnPleadRun(_ScriptState* ctx)
{
    KVN_BEGIN(SJnPassLocals, kBfCallee);
    // Movement is stopped before the turn and the crouch, as the state can be entered in the
    // middle of the panic run.
    Alllevels_Human_StopMovingAtDistance(ctx, kPleaStopDistance);
    BF_ARGS(SBfCopyArgs) = {0x100, 10.0f, JnPlayer(), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Surrender_Crouch, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // Set once the crouch has been played and ahead of the loop, so further approaches no longer
    // restart the state. A plea broken off before this line does not count, and the next approach
    // can begin it again.
    JnVars(ctx)->m_bHasPleaded = 1;
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kJournalistPlea);
    // Keeps surrendering for as long as it is in view, tested between animations. If it is out of
    // view already, the loop is skipped and it rises and flees at once.
    while (BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx))) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Surrender, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Crouch_Rise_Hide_Crouch_Up, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // The plea ends in the human's flee state and does not return to the follow or the wait.
    KVN_CHANGE_STATE(HmState(kHm_FleeFromThreatState));
    KVN_END_RUN();
}

float JnWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Each of the wait, follow and stand states names itself as the idle state on entry, so a
    // later return to idle resumes the one last entered.
    PcVars(ctx)->m_pIdleState = Jn(kJnWaitForLeader);
    if (ctx->m_pStateVars)
        JnWait(ctx)->m_lFirstFollow = 1;
    KVN_RETURN();
    KVN_END();
}

// The stand by tension again and again (one a frame at most).
float JnWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(SJnPassLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float JnFollowEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Jn(kJnFollowLeader);
    KVN_RETURN();
    KVN_END();
}

float JnFollowRun(_ScriptState* ctx)
{
    KVN_BEGIN(SJnPassLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        if (ctx->m_pStateVars && JnWait(ctx)->m_lFirstFollow) {
            // Cleared before the pause, so a follow broken off during the pause or the first walk
            // does not repeat them when it starts again.
            JnWait(ctx)->m_lFirstFollow = 0;
            KVN_SLEEP(1.0f);
            BF_ARGS(SBfWaypointArgs) = {JnVars(ctx)->m_rFirstWaypoint, 0, nullptr, 0, 0};
            KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        }
        BF_ARGS(SBfGeomArgs) = {JnVars(ctx)->m_rWalkTarget, 0};
        KVN_CALL(*BfSlot<BfWalkToLocation>(ctx));
        // Returns when a renewed walk fails to start. The loop then goes back to the walk target
        // and tries the follow from there.
        KVN_CALL(g_Journalist.m_FollowLeader);
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Kept across the steps of the follow: the goal last walked to, against which the point's movement
// is measured, and the multiplier, since each new one is worked out from the one before.
struct SJnFollowLocals {
    float m_afGoal[3];
    float m_fMultiplier;
    uint32_t m_lResult;
};

void JnPosition(uint32_t geom, float* out)
{
    BF_NATIVE(Scene__Getobjectposition)(out, geom);
}

// Walks to the follow point and keeps its pace; a new goal when the point moved more than 50
// from the last or the path ended. Ends (1) when a walk does not start.
float JnFollowLeader(_ScriptState* ctx)
{
    KVN_BEGIN(SJnFollowLocals, kBfCallee);
    JnPosition(JnVars(ctx)->m_rFollowPoint, self->m_Locals.m_afGoal);
    self->m_Locals.m_fMultiplier = 1.0f;
    {
        SBfPositionArgs& walk = BF_ARGS(SBfPositionArgs);
        // Emptied first so that no value left in the argument area from an earlier call is taken
        // for one of this call's.
        walk = {};
        std::memcpy(walk.m_afPosition, self->m_Locals.m_afGoal, sizeof walk.m_afPosition);
    }
    KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    for (;;) {
        {
            SJournalistVars* v = JnVars(ctx);
            float own[3], point[3];
            JnPosition(BfOwnGeom(ctx), own);
            JnPosition(v->m_rFollowPoint, point);
            const float d = BF_NATIVE(Math__Vdist)(own, point);
            const float pacer = BF_NATIVE(Zactor__Getactorspeed)(BfOwnGeom(ctx), v->m_rPaceSetter);
            const float speed = BF_NATIVE(Zactor__Getactorspeed)(BfOwnGeom(ctx), BfOwnGeom(ctx));
            self->m_Locals.m_fMultiplier = FollowMultiplier(self->m_Locals.m_fMultiplier, pacer, speed, d);
            BF_NATIVE(Zactor__Setmovespeedmultiplier)(BfOwnGeom(ctx), self->m_Locals.m_fMultiplier);
            // The movement is measured from the last goal and not from the last step, so small
            // moves add up: a point drifting 20 a step in one direction gives 20, 40, then 60, and
            // the third step passes 50 and renews the walk. A path status other than 0 renews it
            // even if the point stands still. m_lResult serves here as the renew mark and only
            // later as the return value.
            self->m_Locals.m_lResult = BF_NATIVE(Math__Vdist)(point, self->m_Locals.m_afGoal) > kFollowMoved ||
                                       PcVars(ctx)->m_lPathStatus != 0;
            // The goal changes only together with a new walk; updating it at every step would hide
            // a slow drift.
            if (self->m_Locals.m_lResult)
                std::memcpy(self->m_Locals.m_afGoal, point, sizeof point);
        }
        if (self->m_Locals.m_lResult) {
            {
                SBfPositionArgs& walk = BF_ARGS(SBfPositionArgs);
                walk = {};
                std::memcpy(walk.m_afPosition, self->m_Locals.m_afGoal, sizeof walk.m_afPosition);
            }
            KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
            // Read straight after the call, while the argument area still holds the answer of this
            // walk.
            if (!BF_ARGS(SBfPositionArgs).m_lResult) {
                self->m_Locals.m_lResult = 1;
                KVN_RETURN();
            }
        }
        KVN_SLEEP(kFollowStep);
    }
    KVN_END();
}

float JnStandEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Jn(kJnWalkToWaypoint);
    KVN_RETURN();
    KVN_END();
}

float JnStandRun(_ScriptState* ctx)
{
    KVN_BEGIN(SJnPassLocals, kBfCallee);
    // Walks to the place again on every pass, so a journalist moved away from it comes back after
    // the current stand animation.
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SBfWaypointArgs) = {JnVars(ctx)->m_rStandWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Slot 149: below level 4 the audio event alone; above it one draw in two adds a line.
float JnAskForHelp(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const uint32_t own = BfOwnGeom(ctx);
        // The random number is drawn only from level 4 up, because the level is tested first. At
        // level 4 itself the spoken branch is already possible.
        if (PcVars(ctx)->m_StoredPerception.m_lLevel < 4 || BF_NATIVE(Engine__Random)() <= 0.5f) {
            BF_NATIVE(Ztk3Actor__Generateaudioevent)(own, 15);
        } else {
            const float r2 = BF_NATIVE(Engine__Random)();
            if (r2 < 0.25f) {
                BF_NATIVE(Ztk3Actor__Playactorspeech)(own, 4, 15);
            } else {
                BF_NATIVE(Ztk3Actor__Generateaudioevent)(own, 15);
                BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(own, kJournalistLines[r2 < 0.5f ? 0 : r2 < 0.75f ? 1 : 2]);
            }
        }
    }
    KVN_RETURN();
    KVN_END();
}

// The frame size is taken from the Locals type, so this must be the same type the function gives
// to KVN_BEGIN; a smaller one would leave its locals without room.
#define KVN_JN_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

float FollowMultiplier(float m, float pacer, float own, float d)
{
    // A speed under 0.01 either way counts as 1, so a journalist who is standing still does not
    // cause a division by almost zero.
    if (own * own < 0.0001f)
        own = 1.0f;
    const float f = d > kFollowFar ? kFollowFaster : d < kFollowNear ? kFollowSlower : 1.0f;
    // Scales the previous multiplier by how far the own speed misses the pacer's. With m = 1,
    // pacer 60, own 50 and a distance in the middle band the result is 1.2 before the limits. A
    // pacer at rest gives 0, which is raised to kFollowMin, so the multiplier does not fall to
    // nothing.
    return std::clamp(m * (pacer / own) * f, kFollowMin, kFollowMax);
}

// The record points into itself, so it must stay where it is and not be copied. The base class,
// the function table, the states, the places and the properties are still empty here;
// JournalistUse has to fill them before the class is used.
KVN_SCRIPT_DATA(M13) SJournalistRecords g_Journalist = {
    {g_Journalist.m_szName, sizeof(SJournalistVars), 0, &g_Journalist.m_Root, nullptr, g_Journalist.m_apPlaces,
     &JnProcessMessage, nullptr, nullptr, &JnImports, nullptr, nullptr, nullptr, g_Journalist.m_aProperties},
    {&g_Journalist.m_RootRun, nullptr, nullptr, nullptr, g_Journalist.m_apFunctions, 1, 5, kJnSlots, nullptr, nullptr},
    KVN_JN_DESC_(JnRootRun, KvNoLocals),
    KVN_JN_DESC_(JnRootEnter, KvNoLocals),
    {},
    KVN_JN_DESC_(JnAskForHelp, KvNoLocals),
    KVN_JN_DESC_(JnFollowLeader, SJnFollowLocals),
    {},
    {},
    {},
    "M13_Journalist"};

_STATECONTROLLER* JournalistState(EJournalistState state)
{
    return state >= 0 && state < kJnStates ? Jn(state) : nullptr;
}

const char* JournalistStateName(int state)
{
    // The names stand in the order of EJournalistState, as do the state rows in JournalistUse; a
    // new state needs its entry at the same position in both.
    static const char* const kNames[kJnStates] = {"SignalPanicState",   "PanicState",       "PleadWithTeskerState",
                                                  "WaitForLeaderState", "FollowLeaderState", "WalkToWaypointState"};
    return state >= 0 && state < kJnStates ? kNames[state] : nullptr;
}

// The civilian's table with AskForHelp and the roots, the states (the follow and the stand place
// below the wait), the civilian's places with the plea and the wait appended, the property list
// the civilian's with the six refs after it.
void JournalistUse(SLibraryRecords& lib)
{
    SJournalistRecords& r = g_Journalist;
    SCivilianRecords& cv = lib.m_Civilian;
    r.m_Class.m_pBase = &cv.m_Class;
    r.m_Class.m_lStateSize = cv.m_Class.m_lStateSize;
    // The whole civilian table is copied first and the journalist's own entries written over it;
    // the other way round they would be lost.
    for (uint32_t i = 0; i < kCvSlots; ++i)
        r.m_apFunctions[i] = cv.m_apFunctions[i];
    r.m_apFunctions[HmAskForHelp::kIndex] = &r.m_AskForHelp;
    r.m_apFunctions[kJnSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kJnSlotRootRun + 1] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = cv.m_Root.m_pPointerMap;
    // One level below the civilian. It must be set before the state rows are filled, since it is
    // passed to them.
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(cv.m_Root.m_nClassLevel + 1);
    const uint16_t pass = KvFrameSize<SJnPassLocals>();
    // One row per state in enum order: run, enter, a third function unused here, and the frame
    // size. The size must match the locals type the run function gives to KVN_BEGIN.
    const SCvSubclassStateRow rows[kJnStates] = {
        {&JnSignalPanicRun, &JnSignalPanicEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&JnPanicRun, &JnPanicEnter, nullptr, pass},
        {&JnPleadRun, nullptr, nullptr, pass},
        {&JnWaitRun, &JnWaitEnter, nullptr, pass},
        {&JnFollowRun, &JnFollowEnter, nullptr, pass},
        {&JnStandRun, &JnStandEnter, nullptr, pass},
    };
    CvFillStateRows(r.m_aStates, rows, kJnStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kJnSlots, &r.m_Root);
    // The fill is given the root for all six rows, so the two children get their parent and depth
    // afterwards. Being below the wait is what lets a push or a walk command that the follow does
    // not handle reach JnWaitMessages.
    for (EJournalistState child : {kJnFollowLeader, kJnWalkToWaypoint}) {
        r.m_aStates[child].m_State.m_nDepth = 3;
        r.m_aStates[child].m_State.m_pParent = Jn(kJnWaitForLeader);
    }
    // Four states have a handler of their own, set after the fill. The signal-panic and plead
    // states keep what the fill gave them.
    r.m_aStates[kJnPanic].m_State.m_pfnHandler = &JnPanicMessages;
    r.m_aStates[kJnWaitForLeader].m_State.m_pfnHandler = &JnWaitMessages;
    r.m_aStates[kJnFollowLeader].m_State.m_pfnHandler = &JnFollowMessages;
    r.m_aStates[kJnWalkToWaypoint].m_State.m_pfnHandler = &JnStandMessages;
    KvStateTable(r.m_apPlaces, cv.m_apPlaces, {{kJnPlacePlead, Jn(kJnPleadWithTesker)}, {kJnPlacePlead + 1, Jn(kJnWaitForLeader)}});
    // Six references, matching in number and order what JnImports reads after the civilian's
    // inputs; the two must be changed together.
    const uint16_t own[] = {MissionProp(kMpRef, 6)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           cv.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M13
