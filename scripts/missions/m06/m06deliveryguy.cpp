// M06_M06_Deliveryguy: the man who brings the assassins' money in a suitcase. He walks one of
// three routes chosen at random, announces himself to the leader at the route's notification
// point, and puts the suitcase down at the drop point when the office guard tells him to, which
// delivers the money. Threatened he surrenders (or, before the announcement, runs to the drop
// point); knocked out he picks the suitcase up again and runs there. M06_M06_Deliveryguyfriend
// goes to his post and chats with him.
#include "scripts/missions/m06/m06characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M06 {

namespace {

// Bits 7 and 9 of the shared instance flags word.
constexpr uint32_t kDgStartFlags = (1u << 7) | (1u << 9);

// Unchecked, like the friend's version below: the index must be a real state. DeliveryguyState
// does the range check for outside callers.
_STATECONTROLLER* Dg(EDeliveryguyState state)
{
    return &g_Deliveryguy.m_aStates[state].m_State;
}
_STATECONTROLLER* Df(EDeliveryguyfriendState state)
{
    return &g_Deliveryguyfriend.m_aStates[state].m_State;
}
_STATECONTROLLER* DgFollowPath()
{
    return &BasefuncInUse()->m_FollowPath.m_State;
}

SDeliveryguyfriendVars* DfVars(_ScriptState* ctx)
{
    return reinterpret_cast<SDeliveryguyfriendVars*>(ctx->m_pInstanceVars);
}

// Sent as true when he announces himself, and as false after the delivery and at his death. A new
// way of ending the meeting has to send false too, or the level control keeps the last value it
// was told.
void DgTellMeeting(_ScriptState* ctx, bool inMeeting)
{
    uint32_t flag = inMeeting ? 1u : 0u;  // one byte read; the word keeps the rest zero
    ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_m06_assassininmeeting, &flag,
                          BfOwnGeom(ctx));
}

void DgImports(_ScriptState* root)
{
    // The civilian's inputs come first in the property order; the ten below must match the ten
    // references declared in DeliveryUse.
    Alllevels_Civilian_Imports(root);
    uint32_t refs[10] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SDeliveryguyVars* v = DgVars(root);
    // Takes refs 0 to 2, the three routes. The array must hold exactly three references, because
    // the suitcase is read from index 3.
    std::memcpy(v->m_rDeliveryList, refs, sizeof v->m_rDeliveryList);
    v->m_rSuitcase = refs[3];
    v->m_rDropPoint = refs[4];
    v->m_rAfterDeliveryList = refs[5];
    v->m_rLeader = refs[6];
    v->m_rMoneyNotify = refs[7];
    v->m_rEntryPoint = refs[8];
    v->m_rHitEffectList = refs[9];
}

// The route and put-down messages end here. Perception and damage get extra work and still go on
// to the class, even when the perception has already changed his state.
void DgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SDeliveryguyVars* v = DgVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_waypointnotify:
        // Waypoint notices carry a number in their second word. A value of 1 marks the place of
        // the announcement; other values are used up without effect.
        if (words && words[1] == 1)
            KvHandlerChangeState(ctx, Dg(kDgWalkDeliveryRoute));
        return;
    case kScriptMsg_putdownsuitcase:
        // He obeys while the suitcase is in his left hand. Once it has been put down, a repeated
        // order does nothing. The test against 0 keeps an empty hand from matching a suitcase
        // reference of 0.
        if (v->m_rSuitcase != 0 && PC_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == v->m_rSuitcase)
            KvHandlerChangeState(ctx, Dg(kDgPutDownSuitcase));
        return;
    case kScriptMsg_perception:
        // Word 5 is compared with the leader, and the test against 0 rules out a match when no
        // leader is set. Both the idle and the threatened state are replaced before the change, so
        // he does not fall back to running for the drop point.
        if (words && words[0] == SeenBody && words[5] != 0 && words[5] == v->m_rLeader) {
            PcVars(ctx)->m_pIdleState = CvState(kCv_WalkToSuitcasePlaceState);
            PcVars(ctx)->m_pThreateningState = Dg(kDgSurrender);
            KvHandlerChangeState(ctx, Dg(kDgSurrender));
        }
        break;
    case kScriptMsg_actordamage:
        ShowHitEffects(ctx, v->m_rHitEffectList, payload);
        break;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

_FUNCTIONCONTROLLER* DgRootEnterDesc()
{
    return &g_Deliveryguy.m_RootEnter;
}

float DgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&DgRootEnterDesc>(ctx);
}

float DgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's start comes first, so the states and flags set below are not overwritten by
    // it.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    DgVars(ctx)->m_bDelivered = 0;
    // Holds until DgRouteEnter or a finished run to the drop point changes it to surrender.
    PcVars(ctx)->m_pThreateningState = Dg(kDgRunToDropPoint);
    PcVars(ctx)->m_lPerceptionFlags |= kDgStartFlags;
    // The route is drawn once, at his creation. DeliveryRouteFor turns the random number into an
    // index from 0 to 2, which fits the three lists.
    BF_ARGS(SBfGeomArgs) = {DgVars(ctx)->m_rDeliveryList[DeliveryRouteFor(BF_NATIVE(Engine__Random)())], 0};
    KVN_CALL(*BfSlot<BfSetPathFollowerWaypointList>(ctx));
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), DgVars(ctx)->m_rSuitcase, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    // His first idle state, used for the way in; DgLeaveRun replaces it as soon as it starts.
    PcVars(ctx)->m_pIdleState = Dg(kDgLeaveThroughExit);
    KVN_RETURN();
    KVN_END();
}

float DgLeaveRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Set before the walk, so the entrance is not repeated: if he is interrupted on the way, idle
    // already means following his route.
    PcVars(ctx)->m_pIdleState = DgFollowPath();
    BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rEntryPoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SHmDurationArgs) = {5, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    // Read again after the walk and the pause, since other code may have set a different idle
    // state meanwhile. A null falls back to the path.
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState ? PcVars(ctx)->m_pIdleState : DgFollowPath());
    KVN_END_RUN();
}

// From the announcement on, a threat makes him surrender instead of run.
float DgRouteEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pThreateningState = Dg(kDgSurrender);
    KVN_RETURN();
    KVN_END();
}

// Without the suitcase: the after-delivery path. With it: the announcement, then he waits.
float DgRouteRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Asks who owns the suitcase instead of relying on m_bDelivered, so it also covers a suitcase
    // that was lost or taken. The new waypoint list is set before the change to the path state,
    // which then starts on it.
    if (BF_NATIVE(Item__Getowner)(DgVars(ctx)->m_rSuitcase) != BfOwnGeom(ctx)) {
        BF_ARGS(SBfGeomArgs) = {DgVars(ctx)->m_rAfterDeliveryList, 0};
        KVN_CALL(*BfSlot<BfSetPathFollowerWaypointList>(ctx));
        KVN_CHANGE_STATE(DgFollowPath());
    }
    // The level control hears of the meeting before the leader is told that the suitcase is ready.
    DgTellMeeting(ctx, true);
    ScriptSF::SendCommand(DgVars(ctx)->m_rLeader, kScriptMsg_m06_deliversuitcaseready, nullptr, BfOwnGeom(ctx));
    // The loop has no exit of its own. A message such as the order to put the suitcase down moves
    // him on by changing his state.
    for (;;) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// The suitcase put down at the drop point delivers the money; the delivery and its mark are one
// step no other script runs between.
float DgPutDownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    PC_NATIVE(Tk3Gui__Displaypipinfo)(kSuitcaseDeliveredInfo);
    BF_ARGS(SBfEventCameraArgs) = {1, kDeliveryCameraSeconds, 0, BfOwnGeom(ctx), kDeliveryCameraType, 0, 0};
    KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    // The delivery is reported after this call has returned. If he is stopped before that,
    // m_bDelivered is still 0 and DgPickUpSuitcaseRun sends him for the suitcase again.
    BF_ARGS(SHmPlaceAtArgs) = {0, DgVars(ctx)->m_rSuitcase, DgVars(ctx)->m_rDropPoint, 0};
    KVN_CALL(HumanEverydayInUse()->m_PlaceLeftHandItemAtObject);
    // Between the two holds the message goes out and the mark is set together. If something could
    // run in between, the money might count as delivered while he still went back for the
    // suitcase.
    KvHold(ctx, true);
    ScriptSF::SendCommand(DgVars(ctx)->m_rMoneyNotify, kScriptMsg_m06_moneydelivered, nullptr, BfOwnGeom(ctx));
    DgVars(ctx)->m_bDelivered = 1;
    KvHold(ctx, false);
    // The list for the way out is in place before the path state starts; without it he would carry
    // on along his delivery route.
    BF_ARGS(SBfGeomArgs) = {DgVars(ctx)->m_rAfterDeliveryList, 0};
    KVN_CALL(*BfSlot<BfSetPathFollowerWaypointList>(ctx));
    DgTellMeeting(ctx, false);
    KVN_CHANGE_STATE(DgFollowPath());
    KVN_END_RUN();
}

// Repeats the gesture and the call for help until something outside changes his state.
float DgSurrenderRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Surrender, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        KVN_CALL(*BfSlot<HmAskForHelp>(ctx));
        // A surrender animation that is not there ends at once: one round a frame at most.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float DgRunToDropEnter(_ScriptState* ctx)
{
    // Makes the run his idle state as well, so an interrupted run is taken up again until
    // DgRunToDropRun reaches the point and sets another.
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Dg(kDgRunToDropPoint);
    KVN_RETURN();
    KVN_END();
}

// Lives in the script frame because the mark has to outlast the sleeps between attempts; an
// ordinary local would not. DeliveryUse sizes the frame of this state from it.
struct SDgRunLocals {
    uint32_t m_lLogged;
};

// Runs to the drop point until he arrives; a run that does not arrive is tried again after a
// second (a point out of reach would otherwise start a run every frame), with one line the first
// time.
float DgRunToDropRun(_ScriptState* ctx)
{
    KVN_BEGIN(SDgRunLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rDropPoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        // The result comes back in the argument area of the call, so it is read before anything
        // else uses that area. Any value other than kRunArrived counts as a failed attempt.
        if (BF_ARGS(SBfWaypointArgs).m_lResult == kRunArrived)
            break;
        if (!self->m_Locals.m_lLogged) {
            self->m_Locals.m_lLogged = 1;
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M06: the delivery guy cannot reach his drop point");
        }
        KVN_SLEEP(kDropPointRetrySeconds);
    }
    // He has arrived, so the idle state that kept him running is replaced and a further threat
    // means surrender. The alert level then drops to 0 before the route state begins.
    PcVars(ctx)->m_pIdleState = CvState(kCv_WalkToSuitcasePlaceState);
    PcVars(ctx)->m_pThreateningState = Dg(kDgSurrender);
    {
        SPcLevelArgs level{0};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
    }
    // The route state checks the suitcase again: with it he announces himself as usual, without it
    // he takes the path for after the delivery.
    KVN_CHANGE_STATE(Dg(kDgWalkDeliveryRoute));
    KVN_END_RUN();
}

float DgPickUpSuitcaseRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // After the delivery there is nothing left to fetch, so he goes on with his idle state, or
    // with the path if none is set.
    if (DgVars(ctx)->m_bDelivered) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState ? PcVars(ctx)->m_pIdleState : DgFollowPath());
    }
    BF_ARGS(SHmWalkToItemArgs) = {DgVars(ctx)->m_rSuitcase, 0, 0, 0.0f};
    KVN_CALL(HumanEverydayInUse()->m_WalkToAndPickUpItemWithLeftHand);
    // Taken whether or not he got hold of the suitcase; DgRouteRun asks for its owner later.
    KVN_CHANGE_STATE(Dg(kDgRunToDropPoint));
    KVN_END_RUN();
}

// Slot 64: back on his feet he goes for the suitcase (instead of the inherited recovery).
float DgRecover(_ScriptState* ctx)
{
    // Also used when the money is already delivered. DgPickUpSuitcaseRun sorts that case out and
    // sends him back to idle.
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(Dg(kDgPickUpSuitcase));
    KVN_RETURN();
    KVN_END();
}

// Slot 67, replacing the inherited hook.
float DgHandleDeath(_ScriptState* ctx)
{
    // Sent without asking whether he had announced himself, so the level control gets the same
    // message for a death on the way in.
    KVN_BEGIN(KvNoLocals, 0);
    DgTellMeeting(ctx, false);
    KVN_RETURN();
    KVN_END();
}

// The class's own virtual function: turned to the suitcase, picked up with the left hand.
float DgPickUpSuitcase(_ScriptState* ctx)
{
    // Turns first, then picks up through the slot. It has no walk of its own, unlike
    // DgPickUpSuitcaseRun, which uses the everyday library to go there.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, DgVars(ctx)->m_rSuitcase, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmPickUpArgs) = {DgVars(ctx)->m_rSuitcase, 0, 0, 0, 0};
    KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
    KVN_RETURN();
    KVN_END();
}

// --- the friend -----------------------------------------------------------------------------------

void DfImports(_ScriptState* root)
{
    // Again the civilian's inputs first, then two of his own, matching the two references declared
    // in DeliveryUse.
    Alllevels_Civilian_Imports(root);
    uint32_t refs[2] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    DfVars(root)->m_rPostWaypoint = refs[0];
    DfVars(root)->m_rDeliveryGuy = refs[1];
}

_FUNCTIONCONTROLLER* DfRootEnterDesc()
{
    return &g_Deliveryguyfriend.m_RootEnter;
}

float DfRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&DfRootEnterDesc>(ctx);
}

float DfRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    // Chatting is his first idle state; DfChatRun replaces it as soon as it starts.
    if (ctx->m_pInstanceVars)
        PcVars(ctx)->m_pIdleState = Df(kDfChatWithDeliveryGuy);
    KVN_RETURN();
    KVN_END();
}

float DfChatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // Once the chat has begun, idle means standing at the post. If something interrupts him,
        // he returns there and does not take up the chat again.
        PcVars(ctx)->m_pIdleState = Df(kDfWalkToPost);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, DfVars(ctx)->m_rDeliveryGuy);
        BF_ARGS(SBfWaypointArgs) = {DfVars(ctx)->m_rPostWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, DfVars(ctx)->m_rDeliveryGuy, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        KVN_SLEEP(3.0f);
        // Both speakers' script states are looked up anew for each round, so no pointer is kept
        // across the walk and the pause.
        BF_ARGS(SHmDialogueArgs) = {1,
                                    kFriendChatPrefix,
                                    "Guard",
                                    "DelGuy",
                                    ScriptSF::FindScriptStateByRef(DfVars(ctx)->m_rDeliveryGuy, "alllevels.human"),
                                    ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.human"),
                                    0};
        KVN_CALL(HumanInUse()->m_RunDialogueExchange);
    }
    KVN_END_RUN();
}

float DfChatDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Ends the look at the delivery guy that DfChatRun set, whichever way the state is left.
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float DfWalkToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Goes back to the post each round, so a friend who was moved away returns after his stand of
    // 25. The frame wait limits the loop to one round a frame if both calls return at once.
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {DfVars(ctx)->m_rPostWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        BF_ARGS(SHmDurationArgs) = {25, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// As with the guards, Locals must be the type used in the function's KVN_BEGIN, because it gives
// the frame size.
#define KVN_DG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// Points into itself; the empty tables are filled by DeliveryUse, which must run before the class
// is used.
KVN_SCRIPT_DATA(M06) SDeliveryguyRecords g_Deliveryguy = {
    {g_Deliveryguy.m_szName, sizeof(SDeliveryguyVars), 0, &g_Deliveryguy.m_Root, nullptr, g_Deliveryguy.m_apPlaces,
     &DgProcessMessage, nullptr, nullptr, &DgImports, nullptr, nullptr, nullptr, g_Deliveryguy.m_aProperties},
    {&g_Deliveryguy.m_RootRun, nullptr, nullptr, nullptr, g_Deliveryguy.m_apFunctions, 1, 5, kDgSlots, nullptr,
     nullptr},
    KVN_DG_DESC_(DgRootRun, KvNoLocals),
    KVN_DG_DESC_(DgRootEnter, KvNoLocals),
    KVN_DG_DESC_(DgPickUpSuitcase, KvNoLocals),
    KVN_DG_DESC_(DgRecover, KvNoLocals),
    KVN_DG_DESC_(DgHandleDeath, KvNoLocals),
    {},
    {},
    {},
    {},
    "M06_M06_Deliveryguy"};

// Built like the record above, but with a null message handler: the friend adds no message
// handling of his own.
KVN_SCRIPT_DATA(M06) SDeliveryguyfriendRecords g_Deliveryguyfriend = {
    {g_Deliveryguyfriend.m_szName, sizeof(SDeliveryguyfriendVars), 0, &g_Deliveryguyfriend.m_Root, nullptr,
     g_Deliveryguyfriend.m_apPlaces, nullptr, nullptr, nullptr, &DfImports, nullptr, nullptr, nullptr,
     g_Deliveryguyfriend.m_aProperties},
    {&g_Deliveryguyfriend.m_RootRun, nullptr, nullptr, nullptr, g_Deliveryguyfriend.m_apFunctions, 1, 5, kDfSlots,
     nullptr, nullptr},
    KVN_DG_DESC_(DfRootRun, KvNoLocals),
    KVN_DG_DESC_(DfRootEnter, KvNoLocals),
    {},
    {},
    {},
    {},
    "M06_M06_Deliveryguyfriend"};

SDeliveryguyVars* DgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SDeliveryguyVars*>(ctx->m_pInstanceVars);
}

int DeliveryRouteFor(float r)
{
    // For example 0.1 gives 0, 0.5 gives 1 and 0.9 gives 2. The limits belong to the upper route,
    // so 0.33f gives 1 and 0.66f gives 2. No input leads outside 0 to 2, which keeps the index
    // within the route list.
    return r < 0.33f ? 0 : r < 0.66f ? 1 : 2;
}

_STATECONTROLLER* DeliveryguyState(EDeliveryguyState state)
{
    return state >= 0 && state < kDgStates ? Dg(state) : nullptr;
}

const char* DeliveryguyStateName(int state)
{
    // Indexed by EDeliveryguyState; the names must keep the order of the enum and of the rows in
    // DeliveryUse.
    static const char* const kNames[kDgStates] = {"WalkDeliveryRouteState", "PutDownSuitcaseState",
                                                  "PickUpSuitcaseState",    "SurrenderState",
                                                  "RunToDropPointState",    "LeaveThroughExitState"};
    return state >= 0 && state < kDgStates ? kNames[state] : nullptr;
}

void DeliveryUse(SLibraryRecords& lib)
{
    SCivilianRecords& cv = lib.m_Civilian;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    {
        SDeliveryguyRecords& r = g_Deliveryguy;
        // Ten references, the same number that DgImports reads. A change to one needs the same
        // change to the other.
        const uint16_t own[] = {MissionProp(kMpRef, 10)};
        MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &cv.m_Class, r.m_aProperties,
                             sizeof r.m_aProperties / sizeof r.m_aProperties[0], own, 1);
        r.m_Class.m_lStateSize = cv.m_Class.m_lStateSize;
        // The inherited functions are copied first and the class's own are laid over them; the
        // other way round, the copy would undo the replacements.
        for (uint32_t i = 0; i < kCvSlots; ++i)
            r.m_apFunctions[i] = cv.m_apFunctions[i];
        r.m_apFunctions[BfRecoverFromUnconsciousness::kIndex] = &r.m_RecoverFromUnconsciousness;
        r.m_apFunctions[BfHandleDeath::kIndex] = &r.m_HandleDeath;
        r.m_apFunctions[kDgSlotPickUpSuitcase] = &r.m_PickUpSuitcase;
        r.m_apFunctions[kDgSlotRootRun] = &r.m_RootRun;
        r.m_apFunctions[kDgSlotRootEnter] = &r.m_RootEnter;
        r.m_Root.m_ppFunctions = r.m_apFunctions;
        r.m_Root.m_lFunctionCount = kDgSlots;
        // One row per state in the order of EDeliveryguyState. The run to the drop point is the
        // one state with locals, so it alone asks for a larger frame than none.
        const SCvSubclassStateRow rows[kDgStates] = {
            {&DgRouteRun, &DgRouteEnter, nullptr, none},
            {&DgPutDownRun, nullptr, nullptr, none},
            {&DgPickUpSuitcaseRun, nullptr, nullptr, none},
            {&DgSurrenderRun, nullptr, nullptr, none},
            {&DgRunToDropRun, &DgRunToDropEnter, nullptr, KvFrameSize<SDgRunLocals>()},
            {&DgLeaveRun, nullptr, nullptr, none},
        };
        CvFillStateRows(r.m_aStates, rows, kDgStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kDgSlots, &r.m_Root);
        // Puts the put-down state under the route state, with the depth to match. It has to come
        // after CvFillStateRows, which writes the state records.
        r.m_aStates[kDgPutDownSuitcase].m_State.m_pParent = Dg(kDgWalkDeliveryRoute);
        r.m_aStates[kDgPutDownSuitcase].m_State.m_nDepth = 3;
        // Starts from the civilian's places and replaces the two where this class has its own
        // state.
        KvStateTable(r.m_apPlaces, cv.m_apPlaces,
                     {{kDgPlaceWalkDeliveryRoute, Dg(kDgWalkDeliveryRoute)},
                      {kDgPlacePickUpSuitcase, Dg(kDgPickUpSuitcase)}});
        r.m_Class.m_ppStates = r.m_apPlaces;
    }
    {
        SDeliveryguyfriendRecords& r = g_Deliveryguyfriend;
        const uint16_t own[] = {MissionProp(kMpRef, 2)};
        MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &cv.m_Class, r.m_aProperties,
                             sizeof r.m_aProperties / sizeof r.m_aProperties[0], own, 1);
        r.m_Class.m_lStateSize = cv.m_Class.m_lStateSize;
        for (uint32_t i = 0; i < kCvSlots; ++i)
            r.m_apFunctions[i] = cv.m_apFunctions[i];
        // The root's run and enter functions take two neighbouring slots, run first.
        r.m_apFunctions[kDfSlotRootRun] = &r.m_RootRun;
        r.m_apFunctions[kDfSlotRootRun + 1] = &r.m_RootEnter;
        r.m_Root.m_ppFunctions = r.m_apFunctions;
        r.m_Root.m_lFunctionCount = kDfSlots;
        const SCvSubclassStateRow rows[kDfStates] = {
            {&DfWalkToPostRun, nullptr, nullptr, none},
            {&DfChatRun, nullptr, &DfChatDestroy, none},
        };
        CvFillStateRows(r.m_aStates, rows, kDfStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kDfSlots, &r.m_Root);
        // Only the walk to the post takes a place in the table; the chat is reached through the
        // idle state that DfRootEnter sets.
        KvStateTable(r.m_apPlaces, cv.m_apPlaces, {{kDfPlaceWalkToPost, Df(kDfWalkToPost)}});
        r.m_Class.m_ppStates = r.m_apPlaces;
    }
}

}  // namespace M06
