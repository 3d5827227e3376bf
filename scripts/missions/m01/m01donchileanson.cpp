// M01_M01_Donchileanson, the owner's son: sniffs cocaine, looks about, ties his shoelaces and
// walks his round; while the meeting with the star's agent is pending he calls the agent from the
// meeting spot every 2 seconds for 15 seconds, greets him when he comes, talks, leads him to the
// lab watching that he keeps up, and shows him the operation. The player near the meeting spot
// breaks the meeting off; a dead agent ends it.
#include "scripts/missions/m01/m01characters.h"
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/library/perception/perceptionrecord.h"

#include <cstring>

namespace M01 {

// Declared ahead because the walks below take its address as their watch; the record itself is
// defined after the functions.
extern _FUNCTIONCONTROLLER g_WaitForAgentToCatchUp;

namespace {

SDonchileansonVars* M1DsVars(_ScriptState* ctx)
{
    return reinterpret_cast<SDonchileansonVars*>(ctx->m_pInstanceVars);
}
_STATECONTROLLER* M1DsState(EM1DonchileansonState s)
{
    return DonchileansonState(s);
}
void M1DsSetIdle(_ScriptState* ctx, EM1DonchileansonState s)
{
    PcVars(ctx)->m_pIdleState = M1DsState(s);
}
// Valid only in a state whose state variables are an SM1DeadlineVars; here the waiting state's
// enter and run use it.
float& M1DsDeadline(_ScriptState* ctx)
{
    return reinterpret_cast<SM1DeadlineVars*>(ctx->m_pStateVars)->m_fTime;
}
float M1DsPlayerDistance(_ScriptState* ctx)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M1Player());
}
void M1DsTellAgent(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendScriptCommand(M1DsVars(ctx)->m_rMovieStarAgent, id, nullptr, BfOwnGeom(ctx));
}
bool M1DsAgentDead(_ScriptState* ctx)
{
    return BF_NATIVE(Zactor__Isdead)(M1DsVars(ctx)->m_rMovieStarAgent) != 0;
}

void M1DsImports(_ScriptState* root)
{
    uint32_t w[11] = {};
    M1ReadRefs(root, &Alllevels_Armed_Imports, w, 11);
    if (!root || !root->m_pInstanceVars)
        return;
    // Copies all 11 words in one go, starting at the agent's ref. The fields from there on must be
    // 32-bit refs lying next to each other in the property order; a field put in between would
    // shift the ones after it.
    std::memcpy(&M1DsVars(root)->m_rMovieStarAgent, w, sizeof w);
}

void M1DsProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Whatever is done here, the message still goes on to the class.
    if (id == kScriptMsg_perception && payload && ctx->m_pInstanceVars) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == 9 && r.m_lLevel == 4) {
            SHmActorArgs a{M1Player()};
            PcCallSlot<HmMakeActorVisible>(ctx, a);
        }
    }
    KvPassToClass(ctx, id, payload);
}

// The waiting state's own handler. It acts on the player's entry at once, while
// M1DsWaitForAgentRun looks at the distance only every 2 seconds.
void M1DsWaitForAgentMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m01_agentreadytomeetdonson) {
        KvHandlerChangeState(ctx, M1DsState(kM1Ds_MeetAgentAnimationState));
        return;
    }
    if (id == kScriptMsg_checkinsideenter) {
        KvHandlerChangeState(ctx, M1DsState(kM1Ds_WatchTeskerState));
        return;
    }
    KvPassOn(ctx, M1DsState(kM1Ds_WaitForAgentState), id, payload);
}

void M1DsMeetAgentMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m01_agentnotreadytomeetdonson) {
        KvHandlerChangeState(ctx, M1DsState(kM1Ds_ApproachMeetingSpotState));
        return;
    }
    // The instance variables are needed because the agent's ref is read from them; without them
    // the message is passed on. The agent is told before the state changes, so that he hears the
    // meeting is off.
    if (id == kScriptMsg_checkinsideenter && ctx->m_pInstanceVars) {
        M1DsTellAgent(ctx, kScriptMsg_m01_donsonnotready);
        KvHandlerChangeState(ctx, M1DsState(kM1Ds_WatchTeskerState));
        return;
    }
    KvPassOn(ctx, M1DsState(kM1Ds_MeetAgentAnimationState), id, payload);
}

_FUNCTIONCONTROLLER* M1DsRootEnterOf()
{
    return &g_Donchileanson.m_RootEnter;
}

float M1DsRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M1DsRootEnterOf>(ctx);
}

float M1DsRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SDonchileansonVars* v = M1DsVars(ctx);
        const uint32_t geom = BfOwnGeom(ctx);
        // Clears the two lowest bits and then marks the meeting as pending, leaving the higher
        // bits alone. M1DsWalkToAgentRun reads the mark to choose between the meeting and the
        // plain round.
        v->m_lSonFlags = (v->m_lSonFlags & ~3u) | kM1SonMeetingPending;
        v->m_nAnimMeetAgent = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Meet_Agent"));
        v->m_nAnimOpenEntrance = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/OpenEntrance"));
        v->m_nAnimDoDrugs = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/_Special/Do_Drugs"));
        v->m_nAnimSedated = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/UpperBody/Sedated"));
        v->m_nAnimGreeting = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Ambient_02/UB_Greeting_01"));
        v->m_nAnimLookLeftRight = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/UpperBody/LookLeftRight"));
        v->m_nAnimTieShoelaces = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(geom, "/Ambient_02/Tie_Shoelaces"));
        M1DsSetIdle(ctx, kM1Ds_StartSniffCokeState);
        PcVars(ctx)->m_alSoundLevels[5] = 1;
    }
    KVN_RETURN();
    KVN_END();
}

// The idle state named need not be the state entered: the rows give the walk to the loop waypoint
// the walk to the agent, and the stand before the chat the chat itself.
template <EM1DonchileansonState idle>
float M1DsIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M1DsSetIdle(ctx, idle);
    KVN_RETURN();
    KVN_END();
}

// Only hands on to the sniffing state. It is the first state in the list and the parent of most
// others, and the idle state he starts with.
float M1DsStartSniffCokeRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(M1DsState(kM1Ds_SniffCokeState));
    KVN_END_RUN();
}

void M1DsSniffed(_ScriptState* ctx)
{
    ScriptSF::SendCommand(M1DsVars(ctx)->m_rLevelControl, kScriptMsg_m01_donsonsniffscoke, nullptr, BfOwnGeom(ctx));
}

// The round runs from here to the look-around, on to the walk to the agent, and back here by way
// of the loop waypoint or out to the meeting. The level control is told twice in a pass, before
// the animations and after them.
float M1DsSniffCokeRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The raised interest level is meant for the walk alone and goes back to 0 when he arrives.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_M1_WALK(M1DsVars(ctx)->m_rCokeSpot, nullptr, 1);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    M1DsSniffed(ctx);
    KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimDoDrugs, 1);
    KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimSedated, 1);
    CV_STAND();
    KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimSedated, 1);
    M1DsSniffed(ctx);
    // The round's walks and animations may all end at once: a frame between passes.
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(M1DsState(kM1Ds_LookLeftRightState));
    KVN_END_RUN();
}

float M1DsLookLeftRightRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M1_WALK(M1DsVars(ctx)->m_rLookAroundWaypoint, nullptr, 1);
    BF_ARGS(SBfUbArgs) = {M1DsVars(ctx)->m_nAnimLookLeftRight, 0};
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    KVN_M1_WALK(M1DsVars(ctx)->m_rShoelaceWaypoint, nullptr, 1);
    KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimTieShoelaces, 1);
    CV_STAND();
    KVN_CHANGE_STATE(M1DsState(kM1Ds_WalkToAgentState));
    KVN_END_RUN();
}

float M1DsWalkToAgentRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M1_WALK_USE(M1DsVars(ctx)->m_rAgentWaypoint, 1);
    // Still pending, the meeting is tried again on each round. Once the flag is gone he takes the
    // loop waypoint and the round closes.
    if (M1DsVars(ctx)->m_lSonFlags & kM1SonMeetingPending) {
        KVN_CHANGE_STATE(M1DsState(kM1Ds_ApproachMeetingSpotState));
    }
    KVN_CHANGE_STATE(M1DsState(kM1Ds_WalkToWaypointState));
    KVN_END_RUN();
}

float M1DsWalkToWaypointRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M1_WALK_USE(M1DsVars(ctx)->m_rLoopWaypoint, 1);
    KVN_CHANGE_STATE(M1DsState(kM1Ds_SniffCokeState));
    KVN_END_RUN();
}

float M1DsSuspendRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Whatever ends a sleep, the loop starts the next one, so this state is left only by a change
    // from outside. It is the parent of the five states from the approach to the watching of the
    // player.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float M1DsApproachEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M1DsSetIdle(ctx, kM1Ds_ApproachMeetingSpotState);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

// Shared by the approach and the waiting state, both of which raise the level to 2.
float M1DsInterestOffDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M1DsApproachRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M1_WALK(M1DsVars(ctx)->m_rMeetingSpot, nullptr, 1);
    // The walk has to be over before movement is locked; the copy to the spot and the stand follow
    // with him held in place.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, M1DsVars(ctx)->m_rMeetingSpot, 0};
    KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    M1StandRelaxed(ctx);
    KVN_CHANGE_STATE(M1DsState(kM1Ds_WaitForAgentState));
    KVN_END_RUN();
}

float M1DsWaitForAgentEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M1DsSetIdle(ctx, kM1Ds_WaitForAgentState);
    // Set on entry, so each new wait gets its full 15 seconds: entered at 100, the deadline is
    // 115.
    M1DsDeadline(ctx) = BF_NATIVE(Engine__Gettime)() + 15.0f;
    KVN_RETURN();
    KVN_END();
}

float M1DsWaitForAgentRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        KVN_SLEEP(2.0f);
        // Exactly 150 counts as near here, but as away in the meeting and watching states, which
        // test for less than 150.
        if (M1DsPlayerDistance(ctx) <= 150.0f) {
            KVN_CHANGE_STATE(M1DsState(kM1Ds_WatchTeskerState));
        }
        Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
        M1DsTellAgent(ctx, kScriptMsg_m01_donsonready);
        // Tested after the call, so the agent is called once more before he gives up. Entered at
        // 100 with a deadline of 115, he calls at about 102, 104 and so on to 116, and leaves
        // then. The meeting stays pending, so the next round brings him back.
        if (M1DsDeadline(ctx) < BF_NATIVE(Engine__Gettime)()) {
            KVN_CHANGE_STATE(M1DsState(kM1Ds_SniffCokeState));
        }
    }
    KVN_END_RUN();
}

float M1DsMeetAgentEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Names the next state and not this one, so going back to the idle state does not play the
    // meeting animation a second time.
    M1DsSetIdle(ctx, kM1Ds_StandBeforeChatState);
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float M1DsMeetAgentRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Comes before anything is changed for the animation. The agent is told first, since he has
    // been called and is expecting the meeting.
    if (M1DsPlayerDistance(ctx) < 150.0f) {
        M1DsTellAgent(ctx, kScriptMsg_m01_donsonnotready);
        KVN_CHANGE_STATE(M1DsState(kM1Ds_WatchTeskerState));
    }
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    // He neither sees nor hears while the animation plays; M1DsMeetAgentDestroy gives both back.
    PcVars(ctx)->m_lPerceptionFlags |= kPcBlind | kPcDeaf;
    {
        SBfInterpolatedArgs a{};
        const uint32_t spot = M1DsVars(ctx)->m_rMeetingSpot;
        const int16_t anim = M1DsVars(ctx)->m_nAnimMeetAgent;
        // Fills position and direction from the spot. The direction is then reversed, so he faces
        // against the spot's own, and the position is replaced by the end point worked out for the
        // animation. The end point therefore has to come after this call.
        BF_NATIVE(Zgeom__Getposdir)(spot, a.m_afPosition, a.m_afDirection);
        BF_NATIVE(Math__Vneg)(a.m_afDirection);
        BF_NATIVE(Zlink__Getanimendpoint)(BfOwnGeom(ctx), anim, spot, a.m_afPosition);
        a.m_lMode = 1;
        a.m_nAnim = anim;
        a.m_fArrival = 3.0f;
        a.m_fFirst = 0.0f;
        a.m_fLast = -1.0f;
        a.m_fSpeed = 1.0f;
        BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 0.0f);
        // The filled struct is copied into the call's arguments, so nothing of this block is
        // needed once it closes and the call begins.
        BF_ARGS(SBfInterpolatedArgs) = a;
    }
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_CHANGE_STATE(M1DsState(kM1Ds_StandBeforeChatState));
    KVN_END_RUN();
}

// Undoes what enter and run changed together: the lock from the enter, the perception bits, pool
// weight and interest level from the run. The run may leave before it has set its part; plain
// writes of the normal values do no harm then.
float M1DsMeetAgentDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags &= ~(kPcBlind | kPcDeaf);
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 1.0f);
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M1DsStandBeforeChatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_STAND();
    KVN_SLEEP(10.0f);
    KVN_CHANGE_STATE(M1DsState(kM1Ds_AgentChatDialogueState));
    KVN_END_RUN();
}

float M1DsWatchTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_TURN_TO(M1Player(), 1);
    M1StandRelaxed(ctx);
    KVN_SLEEP(1.0f);
    // After a second's look, a player still within 150 is left to the library's footstep
    // investigation. Otherwise he goes back to the meeting spot, and the wait for the agent starts
    // anew.
    if (M1DsPlayerDistance(ctx) < 150.0f) {
        KVN_CHANGE_STATE(CvState(kCv_InvestigateFootstepsState));
    }
    KVN_CHANGE_STATE(M1DsState(kM1Ds_ApproachMeetingSpotState));
    KVN_END_RUN();
}

// The lead's enter functions: the state named as the idle state, and a dead agent ends the meeting.
template <EM1DonchileansonState own>
float M1DsLeadEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M1DsSetIdle(ctx, own);
    // A walk that was broken off may have left nested watches counted; the new walk starts from 0.
    M1DsVars(ctx)->m_nWatchDepth = 0;
    if (M1DsAgentDead(ctx)) {
        // Cleared before the change because M1DsWalkToAgentRun reads it; still set, it would send
        // him back to the meeting spot to wait for a dead man.
        M1DsVars(ctx)->m_lSonFlags &= ~kM1SonMeetingPending;
        KVN_CHANGE_STATE(M1DsState(kM1Ds_WalkToAgentState));
    }
    KVN_RETURN();
    KVN_END();
}

float M1DsAgentChatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Has to be set before the walk: the watch reads it to know where to go on after a stop.
    M1DsVars(ctx)->m_rCurrentWaypoint = M1DsVars(ctx)->m_rChatWaypoint;
    KVN_M1_WALK(M1DsVars(ctx)->m_rChatWaypoint, &g_WaitForAgentToCatchUp, 1);
    CV_STAND();
    // Moved on before the talk begins, so that a return to the idle state leads to the walk and
    // does not start the same dialogue over.
    M1DsSetIdle(ctx, kM1Ds_WalkAheadOfAgentState);
    KVN_M1_DIALOGUE("/M01/Dialogue/DonChileanSonAgentChat/M01_DCSO_", "DonCSon", "MovStarAgent",
                    M1DsVars(ctx)->m_rMovieStarAgent);
    CV_STAND();
    KVN_CHANGE_STATE(M1DsState(kM1Ds_WalkAheadOfAgentState));
    KVN_END_RUN();
}

float M1DsWalkAheadRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M1DsVars(ctx)->m_rCurrentWaypoint = M1DsVars(ctx)->m_rLabWaypointA;
    KVN_M1_WALK(M1DsVars(ctx)->m_rLabWaypointA, &g_WaitForAgentToCatchUp, 1);
    CV_STAND();
    KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimTieShoelaces, 1);
    // Each leg names its own goal. Left at the first waypoint, the watch would turn him back there
    // during the second leg.
    M1DsVars(ctx)->m_rCurrentWaypoint = M1DsVars(ctx)->m_rLabWaypointB;
    KVN_M1_WALK(M1DsVars(ctx)->m_rLabWaypointB, &g_WaitForAgentToCatchUp, 1);
    KVN_CHANGE_STATE(M1DsState(kM1Ds_ShowOperationDialogueState));
    KVN_END_RUN();
}

float M1DsShowOperationRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    ScriptSF::SendCommand(M1DsVars(ctx)->m_rMovieStarAgent, kScriptMsg_m01_arrivedatdruglab, nullptr, BfOwnGeom(ctx));
    // The meeting counts as done on arrival, before the dialogue, and the idle state becomes the
    // sniffing. If he is called away from here, his later rounds pass the meeting spot by.
    M1DsVars(ctx)->m_lSonFlags &= ~kM1SonMeetingPending;
    M1DsSetIdle(ctx, kM1Ds_SniffCokeState);
    KVN_M1_DIALOGUE("/M01/Dialogue/DonChileanSonShowsOperation/M01_DCSSO_", "DonCSon", "MovStarAgent",
                    M1DsVars(ctx)->m_rMovieStarAgent);
    // After the talk he stays in this state, and only a change from outside takes him out of it.
    for (;;) {
        KVN_SLEEP(100.0f);
    }
    KVN_END_RUN();
}

struct SM1CatchUpLocals {
    uint32_t m_lNested;  // this call counted a nested walk
};

// The watch of his walks while he leads the agent. Each walk it takes up again nests under the
// one it watches; the walk at the bound runs unwatched, so an agent held far away cannot nest
// frames without end.
float M1DsWaitForAgentToCatchUp(_ScriptState* ctx)
{
    KVN_BEGIN(SM1CatchUpLocals, kBfCallee);
    self->m_Locals.m_lNested = 0;
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // Once a pass of the walk: the walk's wait calls its watch again at once, so a watch that
    // finds nothing to do (the agent near, or dead and the meeting over) would run over and over
    // until the run's time is up.
    if (M1DsAgentDead(ctx)) {
        // Here only the marks change and the current walk goes on. With the flag cleared, the walk
        // to the agent that is now his idle state leads on into the plain round.
        M1DsVars(ctx)->m_lSonFlags &= ~kM1SonMeetingPending;
        M1DsSetIdle(ctx, kM1Ds_WalkToAgentState);
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
    }
    // Up to 600 he just walks on. The second test uses 450, so he does not stop and start around
    // one limit: at 620 he stops and beckons; if the agent is at 430 after 3 seconds he walks on,
    // at 500 he runs to him first.
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M1DsVars(ctx)->m_rMovieStarAgent) <= 600.0f) {
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
    }
    // Stops the walk being watched before he turns; the call further down takes it up again.
    BF_NATIVE(Zactor__Stoppath)(BfOwnGeom(ctx));
    CV_TURN_TO(M1DsVars(ctx)->m_rMovieStarAgent, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, M1DsVars(ctx)->m_rMovieStarAgent);
    KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimGreeting, 32769);
    M1StandRelaxed(ctx);
    KVN_SLEEP(3.0f);
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M1DsVars(ctx)->m_rMovieStarAgent) > 450.0f) {
        BF_ARGS(SBfFollowArgs) = {20.0f, -150.0f, M1DsVars(ctx)->m_rMovieStarAgent, 0, nullptr, {}, {}, 0.0f};
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        KVN_M1_PLAY(M1DsVars(ctx)->m_nAnimGreeting, 32769);
    }
    // Ends the look at the agent before he walks on.
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    {
        SDonchileansonVars* v = M1DsVars(ctx);
        // Noted in the frame together with the count, so that the end of this call gives back just
        // what it took.
        self->m_Locals.m_lNested = 1;
        v->m_nWatchDepth = static_cast<uint8_t>(v->m_nWatchDepth + 1);
        // The nested walk heads for the goal its leg has set. Were kM1WatchDepth 3, the walks at
        // depth 1 and 2 would be watched and the one at depth 3 not.
        BF_ARGS(SBfWaypointArgs) = {v->m_rCurrentWaypoint, 0,
                                    v->m_nWatchDepth < kM1WatchDepth ? &g_WaitForAgentToCatchUp : nullptr, 0, 0};
    }
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CLEANUP();
    // Calls that returned early or never got as far as the walk have counted nothing and take
    // nothing off. The test for more than 0 matters because M1DsLeadEnter may have reset the count
    // meanwhile, and a uint8_t would wrap from 0 to 255.
    if (self->m_Locals.m_lNested && ctx->m_pInstanceVars && M1DsVars(ctx)->m_nWatchDepth > 0)
        M1DsVars(ctx)->m_nWatchDepth = static_cast<uint8_t>(M1DsVars(ctx)->m_nWatchDepth - 1);
    // Cleared so that a second pass through these lines cannot take the same walk off twice.
    self->m_Locals.m_lNested = 0;
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M01) SDonchileansonRecords g_Donchileanson =
    KVN_M1_CHARACTER_INIT(g_Donchileanson, SDonchileansonVars, &M1DsProcessMessage, &M1DsImports, M1DsRootRun,
                          M1DsRootEnter, "M01_M01_Donchileanson");
KVN_SCRIPT_DATA(M01) _FUNCTIONCONTROLLER g_WaitForAgentToCatchUp = {
    &M1DsWaitForAgentToCatchUp, KvFrameSize<SM1CatchUpLocals>(), 0, 0, nullptr};

_STATECONTROLLER* DonchileansonState(EM1DonchileansonState state)
{
    // An index out of range gives null.
    return state >= 0 && state < kM1DsStates ? &g_Donchileanson.m_aStates[state].m_State : nullptr;
}

void DonchileansonUse(SLibraryRecords& lib)
{
    const uint16_t none = KvFrameSize<KvNoLocals>();
    using S = EM1DonchileansonState;
    // The position is the state's number, shared with the shapes below and with
    // DonchileansonState. A row moved here without its shape would get another state's parent and
    // handler.
    const SCvSubclassStateRow rows[kM1DsStates] = {
        {&M1DsStartSniffCokeRun, nullptr, nullptr, none},
        {&M1DsSniffCokeRun, &M1DsIdleEnter<S::kM1Ds_SniffCokeState>, nullptr, none},
        {&M1DsLookLeftRightRun, &M1DsIdleEnter<S::kM1Ds_LookLeftRightState>, nullptr, none},
        {&M1DsWalkToAgentRun, &M1DsIdleEnter<S::kM1Ds_WalkToAgentState>, nullptr, none},
        {&M1DsWalkToWaypointRun, &M1DsIdleEnter<S::kM1Ds_WalkToAgentState>, nullptr, none},
        {&M1DsSuspendRun, nullptr, nullptr, none},
        {&M1DsApproachRun, &M1DsApproachEnter, &M1DsInterestOffDestroy, none},
        {&M1DsWaitForAgentRun, &M1DsWaitForAgentEnter, &M1DsInterestOffDestroy, none},
        {&M1DsMeetAgentRun, &M1DsMeetAgentEnter, &M1DsMeetAgentDestroy, none},
        {&M1DsStandBeforeChatRun, &M1DsIdleEnter<S::kM1Ds_AgentChatDialogueState>, nullptr, none},
        {&M1DsWatchTeskerRun, &M1DsIdleEnter<S::kM1Ds_WatchTeskerState>, nullptr, none},
        {&M1DsAgentChatRun, &M1DsLeadEnter<S::kM1Ds_AgentChatDialogueState>, nullptr, none},
        {&M1DsWalkAheadRun, &M1DsLeadEnter<S::kM1Ds_WalkAheadOfAgentState>, nullptr, none},
        {&M1DsShowOperationRun, &M1DsIdleEnter<S::kM1Ds_ShowOperationDialogueState>, nullptr, none}};
    // States 6 to 10, the meeting, sit under the suspended state 5; the lead to the lab sits under
    // state 0 again. Only 7 and 8 have handlers of their own, so the agent's ready and not-ready
    // messages count just there.
    const SM1StateShape shapes[kM1DsStates] = {{-1, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr},
                                               {0, nullptr},  {0, nullptr}, {5, nullptr}, {5, &M1DsWaitForAgentMessages},
                                               {5, &M1DsMeetAgentMessages}, {5, nullptr}, {5, nullptr}, {0, nullptr},
                                               {0, nullptr},  {0, nullptr}};
    // He replaces no slot, so no table is given and the armed civilian's is used as it is. The 11
    // own refs have to match the words M1DsImports reads.
    M1CharacterUse(&g_Donchileanson.m_Class, &g_Donchileanson.m_Root, g_Donchileanson.m_aStates, rows, shapes,
                   kM1DsStates, &lib.m_Armed.m_Class, nullptr, 0, g_Donchileanson.m_aProperties, 11);
}

}  // namespace M01
