// M08_Boatboss, the boat gang's boss: a guard who walks his path, whose waypoint objects start his
// routines (greeting his VIP waiter, telling the hall waiter to stay for a spanking, calling the
// VIP waiter to the toilet, checking the door of his rooms); he calls over or follows the player
// in an accepted outfit, and once the served item is placed for him he growls over it and checks
// the food, poisoned food starting the infection countdown. He is a guard in everything else.
#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"

#include <cstring>

namespace M08 {

namespace {

// Only casts, without a null test: the message handlers, the root enter and the follow path
// override test m_pInstanceVars themselves before they come here, and a new entry point has to do
// the same.
SBoatbossVars* M8BbVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBoatbossVars*>(ctx->m_pInstanceVars);
}

// The index is the position in m_aStates, which BoatbossUse fills row by row, so the enum and the
// row table there have to keep the same order.
_STATECONTROLLER* M8BbState(EBoatbossState s)
{
    return &g_Boatboss.m_aStates[s].m_State;
}

// This state belongs to the base function library and not to g_Boatboss, which is why it can't be
// had through M8BbState.
_STATECONTROLLER* M8BbFollowPath()
{
    return &BasefuncInUse()->m_FollowPath.m_State;
}

// Frame storage for values that are read again after a KVN_CALL or KVN_ALIEN_CALL, such as the
// stop counter of the door search, whose loop body waits on several animations.
struct SM8BbLocals {
    uint32_t m_rWaiterScript;  // the hall waiter's instance during the spanking
    int32_t m_iStop;
};

// Gives 0 while no perception converter is in use, so callers that compare the result with another
// ref have to rule out 0 first.
uint32_t M8BbPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

float M8BbNow()
{
    return BF_NATIVE(Engine__Gettime)();
}

// The comparison is strict and one timestamp serves the calling, waiting and following states
// alike. With the gap of 25 s and a last call at 100, a call at 125 is still too early and one at
// 125.1 is due.
bool M8BbCallDue(_ScriptState* ctx)
{
    return M8BbNow() - M8BbVars(ctx)->m_fLastCallTime > kBossCallGap;
}

// The test for 0 comes first because an item that nobody carries has owner 0 too; without it, a
// missing player would count as the holder of an unowned item.
bool M8BbPlayerHoldsServed(_ScriptState* ctx)
{
    const uint32_t player = M8BbPlayer();
    return player != 0 && BF_NATIVE(Item__Getowner)(M8BbVars(ctx)->m_rServedItem) == player;
}

void M8BbSpeak(_ScriptState* ctx, const char* line)
{
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), line);
}

// Replaces only the idle state; the caller still changes state itself. Routines whose enter made
// themselves the idle state need this before they leave, or the idle state would go on naming
// them.
void M8BbToFollowPath(_ScriptState* ctx)
{
    PcVars(ctx)->m_pIdleState = M8BbFollowPath();
}

// The guard's inputs are read first and then these 21 words. They land as one block from
// m_rVipWaiter up to m_bSuitAccepted, in the order of the properties listed in BoatbossUse: 5
// refs, 4 ints, 10 refs and 2 ints.
void M8BbImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    uint32_t words[21] = {};
    // The words are read before the instance is tested, so the same number of inputs is taken
    // whether or not there is an instance to hold them.
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // 21 words of 4 bytes make 84 bytes; a field added or removed inside the block stops the build
    // here instead of shifting the fields after it.
    static_assert(sizeof words == offsetof(SBoatbossVars, m_bSuitAccepted) - offsetof(SBoatbossVars, m_rVipWaiter));
    std::memcpy(&M8BbVars(root)->m_rVipWaiter, words, sizeof words);
}

// A perception of the player, kind 2 at level 4, to himself.
void M8BbPerceivePlayer(_ScriptState* ctx)
{
    // This runs from a message handler and not from a state's run, so the call goes through
    // KvHandlerArgs instead of KVN_CALL.
    KvHandlerArgs<SBfSendPerceptionArgs> call(KvFunctionOf<SBfSendPerceptionArgs>{&BasefuncInUse()->m_SendPerception});
    call.Locals().m_rObject = M8BbPlayer();
    call.Locals().m_lLevel = 4;
    call.Locals().m_lKind = 2;
    call.Call(ctx);
}

// A case that returns has consumed the message; a case that breaks lets it go on to the guard
// class at the end. Anything the guard must still see has to leave by break.
void M8BbProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without an instance or the base library none of the cases below can work, so the message
    // goes to the class untouched.
    if (!ctx->m_pInstanceVars || !BasefuncInUse()) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SBoatbossVars* v = M8BbVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    const uint32_t w0 = words ? words[0] : 0u;
    switch (id) {
    case kScriptMsg_objectvisible: {
        const uint32_t player = M8BbPlayer();
        // Goes on only for the player, while no perception is stored and the call zone flag is
        // set. Otherwise the guard handles the sighting and m_bSuitAccepted keeps its old value.
        if (player == 0 || w0 != player || PcVars(ctx)->m_StoredPerception.m_lLevel != 0 || !v->m_bInCallZone)
            break;
        // This test comes before the outfit, so the door item in the player's left hand is noticed
        // even in an accepted suit. An item without an owner never counts, whatever the hand query
        // gives.
        if (BF_NATIVE(Item__Getowner)(v->m_rDoorItem) != 0 && BF_NATIVE(Item__Getlhanditem)(player) == v->m_rDoorItem) {
            M8BbPerceivePlayer(ctx);
            return;
        }
        const uint32_t suit = BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
        // With an accepted suit there are three outcomes: the player holds the served item and is
        // called over; he doesn't and it isn't placed yet, so he is followed; or it is already
        // placed and nothing starts. In all three the sighting is consumed and does not reach the
        // guard.
        if (suit == v->m_iAcceptedSuit1 || suit == v->m_iAcceptedSuit2) {
            v->m_bSuitAccepted = 1;
            if (M8BbPlayerHoldsServed(ctx))
                KvHandlerChangeState(ctx, M8BbState(kBbCallTeskerToBoss));
            else if (!v->m_bServedItemPlaced)
                KvHandlerChangeState(ctx, M8BbState(kBbFollowTesker));
            return;
        }
        // The flag holds the verdict of the last sighting that got this far; the item watch below
        // relies on it without looking at the suit again.
        v->m_bSuitAccepted = 0;
        break;
    }
    case kScriptMsg_itemwatch:
        // For the served item the second word must be 1, and both the remembered suit verdict and
        // the present owner must agree before he starts to growl. No item watch message reaches
        // the guard, whichever item it names.
        if (words && w0 == v->m_rServedItem && words[1] == 1) {
            if (v->m_bSuitAccepted && M8BbPlayerHoldsServed(ctx))
                KvHandlerChangeState(ctx, M8BbState(kBbGrowlIdle));
        } else if (words && w0 == v->m_rDoorItem && BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            // The item watch is no sighting, so he has to see the player at this moment for the
            // door item to matter.
            M8BbPerceivePlayer(ctx);
        }
        return;
    case kScriptMsg_checkinsideenter:
    case kScriptMsg_checkinsideleave: {
        // One body serves both messages: entering stores 1 and leaving stores 0. A zone that is
        // neither of his two goes on to the guard.
        const uint8_t inside = id == kScriptMsg_checkinsideenter ? 1 : 0;
        if (w0 == v->m_rStayZone)
            v->m_bInStayZone = inside;
        else if (w0 == v->m_rCallZone)
            v->m_bInCallZone = inside;
        else
            break;
        return;
    }
    case kScriptMsg_itemplaced:
        // Here the placing is only noted. The growl starts later, at waypoint 5 or when the follow
        // path is next initialized; the calling states have their own case that starts it at once.
        v->m_bServedItemPlaced = 1;
        return;
    case kScriptMsg_waypointnotify: {
        // The second word is the waypoint's number; a null payload gives 0, which starts nothing
        // but is still consumed. Number 5 asks only whether the item is placed and not
        // m_bGrowlDone, so the growl can play again on a later round.
        const uint32_t n = words ? words[1] : 0u;
        if (n == 1)
            ScriptSF::SendScriptCommand(v->m_rVipWaiter, kScriptMsg_m08_comeandsaluteme, nullptr, BfOwnGeom(ctx));
        else if (n == 2)
            KvHandlerChangeState(ctx, M8BbState(kBbTellWaiterToStay));
        else if (n == 3)
            KvHandlerChangeState(ctx, M8BbState(kBbCallVipWaiter));
        else if (n == 4)
            KvHandlerChangeState(ctx, M8BbState(kBbCloseDoor));
        else if (n == 5 && v->m_bServedItemPlaced)
            KvHandlerChangeState(ctx, M8BbState(kBbGrowlIdle));
        return;
    }
    case kScriptMsg_m08_comeandsaluteme:
        // The greeting is returned only while he is seated, a flag kept by the two sitting
        // overrides further down. When he is not, the message is dropped without an answer.
        if (v->m_bSeated) {
            ScriptSF::SendScriptCommand(v->m_rVipWaiter, kScriptMsg_m08_comeandsaluteme, nullptr, BfOwnGeom(ctx));
            M8BbSpeak(ctx, "/M08/Oneliners/BossCallsVIPWaiter/M08_BCVW_01PB");
        }
        return;
    case kScriptMsg_m08_illwaitforyoutospankme:
        KvHandlerChangeState(ctx, M8BbState(kBbSpankWaiter));
        return;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// The calling states' handler (CallTeskerToBossState and its two children).
void M8BbCallingMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    const auto* words = static_cast<const uint32_t*>(payload);
    // Unlike the root's case for this message, which only sets the flag, this one breaks off the
    // calling and goes to the food at once.
    if (ctx->m_pInstanceVars && id == kScriptMsg_itemplaced) {
        M8BbVars(ctx)->m_bServedItemPlaced = 1;
        KvHandlerChangeState(ctx, M8BbState(kBbGrowlIdle));
        return;
    }
    // The flag is cleared here because the message is consumed and the root's zone case won't see
    // it. If the player no longer holds the served item, the message is passed on and the root
    // clears the flag instead.
    if (ctx->m_pInstanceVars && id == kScriptMsg_checkinsideleave && words && words[0] == M8BbVars(ctx)->m_rCallZone &&
        M8BbPlayerHoldsServed(ctx)) {
        M8BbVars(ctx)->m_bInCallZone = 0;
        KvHandlerChangeState(ctx, M8BbState(kBbApproachTesker));
        return;
    }
    // The parent state is named even when one of its children is current, since the children share
    // this handler.
    KvPassOn(ctx, M8BbState(kBbCallTeskerToBoss), id, payload);
}

void M8BbSpankMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cancel ends the spanking by a plain state change; the idle state needs no reset, as this
    // state's enter never touched it.
    if (ctx->m_pInstanceVars && id == kScriptMsg_m08_waiterspankcanceled) {
        KvHandlerChangeState(ctx, M8BbFollowPath());
        return;
    }
    // There is no return after the cancel call: the path message must still be passed on for its
    // normal handling.
    if (ctx->m_pInstanceVars && (id == kScriptMsg_patherror || id == kScriptMsg_pathcanceled))
        KvHandlerCallAny(ctx, &g_Boatboss.m_CancelWaiterSpank);
    KvPassOn(ctx, M8BbState(kBbSpankWaiter), id, payload);
}

// The waiter's message has the same id as the one the run sent. While this state is current it is
// answered by sending the request again, and it goes no further.
void M8BbCallVipMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_m08_impissingcomeandsee) {
        ScriptSF::SendScriptCommand(M8BbVars(ctx)->m_rVipWaiter, kScriptMsg_m08_impissingcomeandsee, nullptr,
                                    BfOwnGeom(ctx));
        return;
    }
    KvPassOn(ctx, M8BbState(kBbCallVipWaiter), id, payload);
}

// A function instead of a plain pointer, so that it can be the template argument of
// CvSubclassRootRun.
_FUNCTIONCONTROLLER* M8BbRootEnterRecord()
{
    return &g_Boatboss.m_RootEnter;
}

float M8BbRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M8BbRootEnterRecord>(ctx);
}

// The guard's root enter runs first and the boss's own setup after it, so the values set here, the
// idle state among them, stand over what the guard left.
float M8BbRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // Tested again because the guard's enter has run in between.
    if (ctx->m_pInstanceVars) {
        SBoatbossVars* v = M8BbVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        v->m_iAnimLickFinger = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/LickFinger"));
        v->m_iAnimRubHands = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Rub_Hands"));
        v->m_iAnimSpankWaiter = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Spank_Waiter"));
        // The count of follows starts anew with the root enter and is reset nowhere else, so the
        // limit holds across all visits to the follow state.
        v->m_iFollowCalls = 0;
        v->m_bSuitAccepted = v->m_bServedItemPlaced = v->m_bGrowlDone = v->m_bInCallZone = v->m_bSeated =
            v->m_bInStayZone = 0;
        M8BbToFollowPath(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

// These macros expand to two statements, the filling of the argument block and the call that reads
// it. Under an if or a loop they need braces, or only the filling would depend on the condition.
#define M8BB_WALK_(waypoint, aligned)                                                                      \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), (aligned), nullptr, 0, 0};                                     \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
#define M8BB_RUN_(waypoint)                                                                                \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), 0, nullptr, 0, 0};                                             \
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint)
// The animation calls go through the instance's function slots, so an override in the table takes
// effect, while walking, running and speech lines call their library records directly.
#define M8BB_PLAY_(anim)                                                                                   \
    BF_ARGS(SBfAnimArgs) = {1, (anim), 0};                                                                 \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
#define M8BB_UB_(anim)                                                                                     \
    BF_ARGS(SBfUbArgs) = {(anim), 0};                                                                      \
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx))
#define M8BB_LINE_(line)                                                                                   \
    BF_ARGS(SHmLineArgs) = {(line), 0};                                                                    \
    KVN_CALL(HumanInUse()->m_PlaySpeechLine)

int16_t M8BbRelaxed()
{
    return BasefuncInUse()->m_Statics.m_nAnimStandRelaxed;
}

// BoatbossUse gives every state an enter record, so a state with nothing to do on entry uses this
// one. Such a state leaves the idle state as it was.
float M8BbNoEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// The enter of the routines that make themselves his idle state.
float M8BbIdleHereEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // At this point m_pCurrent is already the state being entered, so one function serves closing
    // the door, telling the waiter and the door search.
    PcVars(ctx)->m_pIdleState = ctx->m_pCurrent;
    KVN_RETURN();
    KVN_END();
}

float M8BbInterestEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = ctx->m_pCurrent;
    // Raised for the growl and follow states and put back to 0 by M8BbInterestDestroy, so the two
    // must stay paired in the row table.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

float M8BbInterestDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    // M8BbFollowRun locks his facing to the player and never releases it itself; passing 0 here
    // frees it on every way out.
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

float M8BbUnlockDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Releases the lock on the player taken by the calling and waiting runs, neither of which
    // unlocks before changing state.
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

float M8BbGrowlRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M8BB_PLAY_(M8BbRelaxed());
    KVN_SLEEP(2.0f);
    M8BB_WALK_(M8BbVars(ctx)->m_rGrowlWaypoint, 1);
    CV_TURN_TO(M8BbVars(ctx)->m_rServedItem, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, M8BbVars(ctx)->m_rServedItem);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, M8BbRelaxed());
    M8BbSpeak(ctx, "/M08/ActorSounds/BoatGangBossGrowling");
    M8BB_PLAY_(M8BbVars(ctx)->m_iAnimRubHands);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    M8BB_PLAY_(M8BbVars(ctx)->m_iAnimLickFinger);
    {
        // CheckItemInfected: the food's infection type kept in his own, true when there is one.
        const uint32_t t = BF_NATIVE(Ztk3Actor__Getiteminfectiontype)(BfOwnGeom(ctx), M8BbVars(ctx)->m_rServedFood);
        BfVars(ctx)->m_cPendingDamageKind = static_cast<int8_t>(t);
        // The seconds double as the verdict, because t ends with this block and the test below
        // reads the argument instead. An infection type of 2 leaves 3 and the countdown begins; a
        // type of 0 puts 0 here and it is skipped.
        BF_ARGS(SBfSecondsArgs) = {3};
        if (t == 0)
            BF_ARGS(SBfSecondsArgs).m_iSeconds = 0;
    }
    if (BF_ARGS(SBfSecondsArgs).m_iSeconds != 0) {
        KVN_CALL(BasefuncInUse()->m_BeginInfectionCountdown);
    }
    // Set only once the whole routine is through: if he is drawn away earlier, the follow path
    // override sends him back to the food. It must also come before the change to the follow path,
    // or that override would start the growl over.
    M8BbVars(ctx)->m_bGrowlDone = 1;
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

float M8BbCallEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The idle state is set before the holder is tested; if the player has nothing to bring, the
    // follow state's own enter replaces it.
    PcVars(ctx)->m_pIdleState = M8BbState(kBbCallTeskerToBoss);
    if (!M8BbPlayerHoldsServed(ctx)) {
        KVN_CHANGE_STATE(M8BbState(kBbFollowTesker));
    }
    KVN_RETURN();
    KVN_END();
}

float M8BbCallRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Outside the call zone he only turns, says his line to the end and goes back to his path.
    // Inside it he goes on to the waiting state.
    if (!M8BbVars(ctx)->m_bInCallZone) {
        CV_TURN_TO(M8BbPlayer(), 0);
        BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), M8BbPlayer());
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, M8BbRelaxed());
        M8BB_LINE_("/M08/Oneliners/TKComeToBoss/M08_TKCTB_03Boss");
        M8BbToFollowPath(ctx);
        KVN_CHANGE_STATE(M8BbFollowPath());
    }
    // The gap silences only the line; he goes on to wait for the player either way.
    if (M8BbCallDue(ctx)) {
        CV_TURN_TO(M8BbPlayer(), 0);
        M8BbSpeak(ctx, "/M08/Oneliners/TKComeToBoss/M08_TKCTB_02Boss");
        M8BbVars(ctx)->m_fLastCallTime = M8BbNow();
    }
    KVN_CHANGE_STATE(M8BbState(kBbWaitForTeskerToCome));
    KVN_END_RUN();
}

float M8BbWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The pass count lives in the instance and not in the frame, so it has to be cleared on each
    // entry for a new wait to get its full four passes.
    M8BbVars(ctx)->m_iWaitPasses = 0;
    if (!M8BbPlayerHoldsServed(ctx)) {
        KVN_CHANGE_STATE(M8BbState(kBbFollowTesker));
    }
    PcVars(ctx)->m_pIdleState = M8BbState(kBbWaitForTeskerToCome);
    KVN_RETURN();
    KVN_END();
}

float M8BbWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        M8BB_WALK_(M8BbVars(ctx)->m_rWaitWaypoint, 0);
        CV_TURN_TO(M8BbPlayer(), 0);
        BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), M8BbPlayer());
        CV_STAND();
        // When a call is due the zone is not looked at in this pass, so an empty zone leads to the
        // approach only on a later one. The time is taken before the line, so the gap runs from
        // the start of his words.
        if (M8BbCallDue(ctx)) {
            M8BbVars(ctx)->m_fLastCallTime = M8BbNow();
            M8BB_LINE_("/M08/Oneliners/TKComeToBoss/M08_TKCTB_02Boss");
        } else if (!M8BbVars(ctx)->m_bInCallZone) {
            KVN_CHANGE_STATE(M8BbState(kBbApproachTesker));
        }
        // Passes 1 to 3 go round again; the fourth makes him give up and return to his path.
        if (++M8BbVars(ctx)->m_iWaitPasses >= 4) {
            M8BbVars(ctx)->m_iWaitPasses = 0;
            M8BbToFollowPath(ctx);
            KVN_CHANGE_STATE(M8BbFollowPath());
        }
        // A pass in which nothing waited yields a frame.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float M8BbApproachRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Spoken without waiting, so that he talks while he walks; M8BB_LINE_ would hold him in place
    // until the line ended.
    M8BbSpeak(ctx, "/M08/Oneliners/TKComeToBoss/M08_TKCTB_03Boss");
    M8BB_WALK_(M8BbPlayer(), 0);
    CV_TURN_TO(M8BbPlayer(), 0);
    M8BB_PLAY_(M8BbRelaxed());
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

// He follows at most four times in a mission, his lines at least 25 s apart.
float M8BbFollowRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // If any of the three conditions fails he goes straight back to his path. With a limit of 4,
    // counts 0 to 3 let him follow and a count of 4 no longer does.
    if (M8BbCallDue(ctx) && M8BbVars(ctx)->m_bInCallZone && M8BbVars(ctx)->m_iFollowCalls < kBossFollowCalls) {
        BF_ARGS(SBfFollowArgs) = {};
        BF_ARGS(SBfFollowArgs).m_fStop = -250.0f;
        BF_ARGS(SBfFollowArgs).m_rObject = M8BbPlayer();
        KVN_CALL(*BfSlot<BfFollowObjectWalking>(ctx));
        CV_TURN_TO(M8BbPlayer(), 0);
        BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), M8BbPlayer());
        M8BB_LINE_("/M08/Oneliners/TKComeToBoss/M08_TKCTB_04Boss");
        // Time and count are taken after the line, so a follow that is broken off before this uses
        // up neither the gap nor one of the four.
        M8BbVars(ctx)->m_fLastCallTime = M8BbNow();
        M8BbVars(ctx)->m_iFollowCalls += 1;
    }
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

void M8BbCloseTheDoor(_ScriptState* ctx)
{
    uint32_t payload[2] = {BfOwnGeom(ctx), 0};
    ScriptSF::SendCommand(M8BbVars(ctx)->m_rDoor, kScriptMsg_doorclose, payload, BfOwnGeom(ctx));
}

// The door item more than 110 from the door, or carried by anyone.
bool M8BbDoorItemMissing(_ScriptState* ctx)
{
    // The distance test is strict: at exactly 110 the item still counts as being at the door. An
    // item within reach is missing all the same once it has an owner.
    const SBoatbossVars* v = M8BbVars(ctx);
    return BF_NATIVE(Scene__Getdistancebetweenobjects)(v->m_rDoor, v->m_rDoorItem) > kBossDoorItemReach ||
           BF_NATIVE(Item__Getowner)(v->m_rDoorItem) != 0;
}

float M8BbCloseDoorRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_TURN_TO(M8BbVars(ctx)->m_rDoor, 0);
    // A closed door skips straight to the growl. An open one is walked to and closed if the door
    // item is in place; if it is missing, the running search takes over and the rest of this
    // routine is dropped.
    if (BF_NATIVE(Silevelcontrol__Isdooropen)(M8BbVars(ctx)->m_rDoor)) {
        if (M8BbDoorItemMissing(ctx)) {
            KVN_CHANGE_STATE(M8BbState(kBbRunAndCloseDoor));
        }
        M8BB_WALK_(M8BbVars(ctx)->m_rDoorWaypoint, 1);
        M8BbCloseTheDoor(ctx);
    }
    CV_TURN_TO(M8BbVars(ctx)->m_rFacePoint, 0);
    M8BB_PLAY_(M8BbRelaxed());
    M8BbSpeak(ctx, "/M08/ActorSounds/BoatGangBossGrowling");
    M8BB_PLAY_(M8BbVars(ctx)->m_iAnimRubHands);
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

// Three search stops: at the door, at the search waypoint and at the door again.
float M8BbRunAndCloseDoorRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM8BbLocals, kBfCallee);
    M8BB_RUN_(M8BbVars(ctx)->m_rDoorWaypoint);
    for (self->m_Locals.m_iStop = 0; self->m_Locals.m_iStop < 3; ++self->m_Locals.m_iStop) {
        // Stop 0 needs no run, since he has just reached the door. Stop 1 takes him to the search
        // waypoint and stop 2 back to the door, so he stands there when the door is closed after
        // the loop.
        if (self->m_Locals.m_iStop > 0) {
            M8BB_RUN_(self->m_Locals.m_iStop == 1 ? M8BbVars(ctx)->m_rSearchWaypoint : M8BbVars(ctx)->m_rDoorWaypoint);
        }
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense);
        M8BB_UB_(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
        M8BB_UB_(HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook);
    }
    M8BbCloseTheDoor(ctx);
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

float M8BbTellWaiterRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Outside the stay zone the waiter hears nothing, but he still stands through both animations
    // before he walks on.
    if (M8BbVars(ctx)->m_bInStayZone)
        ScriptSF::SendCommand(M8BbVars(ctx)->m_rHallWaiter, kScriptMsg_m08_staythereillspankyou, nullptr, BfOwnGeom(ctx));
    CV_STAND();
    CV_STAND();
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

// Looked up afresh on each use instead of being kept in the instance. The result is 0 when no such
// script is found, and callers must test it before an alien call.
uint32_t M8BbWaiterScript(_ScriptState* ctx)
{
    return ScriptSF::FindScriptStateByRef(M8BbVars(ctx)->m_rHallWaiter, "m08.bosshallwaiter");
}

float M8BbSpankRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM8BbLocals, kBfCallee);
    M8BB_WALK_(M8BbVars(ctx)->m_rSpankSpot, 1);
    M8BB_PLAY_(M8BbVars(ctx)->m_iAnimRubHands);
    {
        SBfInterpolatedArgs a{};
        a.m_lMode = 1;
        a.m_nAnim = M8BbVars(ctx)->m_iAnimSpankWaiter;
        // Position and direction come from the spank spot and not from where he happens to stand,
        // so the animation plays in the same place however his walk ended.
        BF_NATIVE(Zgeom__Getposdir)(M8BbVars(ctx)->m_rSpankSpot, a.m_afPosition, a.m_afDirection);
        self->m_Locals.m_rWaiterScript = M8BbWaiterScript(ctx);
        a.m_fArrival = -1.0f;
        a.m_fFirst = -1.0f;
        a.m_fLast = 1.0f;
        a.m_fSpeed = 0.0f;
        Alllevels_Basefunc_PlayIdleInterpolatedAnimation(ctx, a);
    }
    // His own animation has been started without waiting, so the waiter's can run alongside it on
    // the waiter's instance. With no instance found he plays his part alone.
    if (self->m_Locals.m_rWaiterScript != 0) {
        KVN_ALIEN_CALL(self->m_Locals.m_rWaiterScript, &g_Hallwaiter.m_PlayGetSpankedAnimation);
    }
    BF_ARGS(SBfWaitArgs) = {nullptr, 0};
    // Holds the state open until his animation is over; leaving it earlier would run the destroy
    // and send the cancel in the middle of it.
    KVN_CALL(BasefuncInUse()->m_WaitForIdleAnimation);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

// Every way out of the spanking tells the hall waiter it is off.
float M8BbSpankDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(SM8BbLocals, kBfCallee);
    self->m_Locals.m_rWaiterScript = M8BbWaiterScript(ctx);
    if (self->m_Locals.m_rWaiterScript != 0) {
        KVN_ALIEN_CALL(self->m_Locals.m_rWaiterScript, &g_Boatboss.m_SendWaiterSpankCanceled);
    }
    KVN_RETURN();
    KVN_END();
}

// CancelWaiterSpank: SendWaiterSpankCanceled run on the hall waiter's instance.
float M8BbCancelWaiterSpank(_ScriptState* ctx)
{
    KVN_BEGIN(SM8BbLocals, kBfCallee);
    // This is called from a message handler, so the instance is tested before M8BbWaiterScript
    // reads it.
    self->m_Locals.m_rWaiterScript = ctx->m_pInstanceVars ? M8BbWaiterScript(ctx) : 0u;
    if (self->m_Locals.m_rWaiterScript != 0) {
        KVN_ALIEN_CALL(self->m_Locals.m_rWaiterScript, &g_Boatboss.m_SendWaiterSpankCanceled);
    }
    KVN_RETURN();
    KVN_END();
}

// Run on the hall waiter's instance: its own geom is hers.
float M8BbSendWaiterSpankCanceled(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // M8BbVars must not be used here: the context is the waiter's, and its instance vars are not
    // an SBoatbossVars.
    ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_m08_waiterspankcanceled, nullptr, ctx->m_rGeom);
    KVN_RETURN();
    KVN_END();
}

float M8BbCallVipRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Sent before he sets off, so a reply can arrive while he is still walking;
    // M8BbCallVipMessages answers it.
    ScriptSF::SendScriptCommand(M8BbVars(ctx)->m_rVipWaiter, kScriptMsg_m08_impissingcomeandsee, nullptr, BfOwnGeom(ctx));
    BF_ARGS(SBfWaypointArgs) = {M8BbVars(ctx)->m_rToiletWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
    M8BbToFollowPath(ctx);
    KVN_CHANGE_STATE(M8BbFollowPath());
    KVN_END_RUN();
}

// The overrides.
float M8BbInitializeFollowPath(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Catches an item that was placed while he was busy with something else. Placed and not yet
    // growled over sends him to the food; once m_bGrowlDone is set he simply walks his path.
    if (ctx->m_pInstanceVars && M8BbVars(ctx)->m_bServedItemPlaced && !M8BbVars(ctx)->m_bGrowlDone) {
        KVN_CHANGE_STATE(M8BbState(kBbGrowlIdle));
    }
    KVN_RETURN();
    KVN_END();
}

float M8BbDisableUpperBodyHoldAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    // The seated flag and the raised interest level go together; M8BbOnStandUp takes both back.
    M8BbVars(ctx)->m_bSeated = 1;
    KVN_RETURN();
    KVN_END();
}

float M8BbOnStandUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    M8BbVars(ctx)->m_bSeated = 0;
    KVN_RETURN();
    KVN_END();
}

float M8BbSpeakTrespassWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    // The count among the arguments is not read: the same line is spoken for every warning,
    // without waiting for it to end.
    M8BbSpeak(ctx, "/M08/Oneliners/TKComeToBoss/M08_TKCTB_01Boss");
    KVN_RETURN();
    KVN_END();
}

// Locals has to be the type the function names in its KVN_BEGIN, because the frame size is worked
// out from it.
#define KVN_M8BB_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

struct SM8BbRow {
    ScriptFunction m_pRun, m_pEnter, m_pDestroy;
    ScriptMessageHandler m_pHandler;
    int m_iParent;  // -1: the root
};

}  // namespace

// The records point into g_Boatboss itself. The state records, function table and places are left
// empty here and filled by BoatbossUse, which also refers to the four overrides by their position.
KVN_SCRIPT_DATA(M08) SBoatbossRecords g_Boatboss = {
    {g_Boatboss.m_szName, sizeof(SBoatbossVars), sizeof(UCvStateVars), &g_Boatboss.m_Root, nullptr, g_Boatboss.m_apPlaces,
     &M8BbProcessMessage, nullptr, nullptr, &M8BbImports, nullptr, nullptr, nullptr, g_Boatboss.m_aProperties},
    {&g_Boatboss.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 6, 0, nullptr, nullptr},
    KVN_M8BB_DESC_(M8BbRootRun, KvNoLocals),
    KVN_M8BB_DESC_(M8BbRootEnter, KvNoLocals),
    {},
    {KVN_M8BB_DESC_(M8BbInitializeFollowPath, KvNoLocals), KVN_M8BB_DESC_(M8BbDisableUpperBodyHoldAnimations, SHmAnyArgs),
     KVN_M8BB_DESC_(M8BbOnStandUp, SHmAnyArgs), KVN_M8BB_DESC_(M8BbSpeakTrespassWarning, SGdCountArgs)},
    KVN_M8BB_DESC_(M8BbCancelWaiterSpank, SM8BbLocals),
    KVN_M8BB_DESC_(M8BbSendWaiterSpankCanceled, KvNoLocals),
    {},
    {},
    {},
    "M08_Boatboss"};

// The guard's records must be complete before this runs, since its class, function table and
// places are taken over as they are at this moment.
void BoatbossUse(SLibraryRecords& lib)
{
    SBoatbossRecords& r = g_Boatboss;
    // Order and counts have to match the block read by M8BbImports; 5 + 4 + 10 + 2 gives its 21
    // words.
    const uint16_t own[] = {MissionProp(kMpRef, 5), MissionProp(kMpInt, 4), MissionProp(kMpRef, 10),
                            MissionProp(kMpInt, 2)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &lib.m_Guard.m_Class, r.m_aProperties, kMissionPropertyRoom, own,
                         sizeof own / sizeof own[0]);
    // The guard's functions are copied first and the four overrides written over them; the other
    // way round the copy would wipe them out.
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r.m_apFunctions[i] = lib.m_Guard.m_apFunctions[i];
    r.m_apFunctions[BfInitializeFollowPath::kIndex] = &r.m_aOverrides[0];
    r.m_apFunctions[145] = &r.m_aOverrides[1];
    r.m_apFunctions[146] = &r.m_aOverrides[2];
    r.m_apFunctions[GdSpeakTrespassWarning::kIndex] = &r.m_aOverrides[3];
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kGdSlots;
    // Row i becomes state i, so a new state needs its row at the place its enum value gives.
    const SM8BbRow rows[kBbStates] = {
        {&M8BbGrowlRun, &M8BbInterestEnter, &M8BbInterestDestroy, nullptr, -1},
        {&M8BbCallRun, &M8BbCallEnter, &M8BbUnlockDestroy, &M8BbCallingMessages, -1},
        {&M8BbApproachRun, &M8BbNoEnter, nullptr, nullptr, kBbCallTeskerToBoss},
        {&M8BbWaitRun, &M8BbWaitEnter, &M8BbUnlockDestroy, nullptr, kBbCallTeskerToBoss},
        {&M8BbFollowRun, &M8BbInterestEnter, &M8BbInterestDestroy, nullptr, -1},
        {&M8BbCloseDoorRun, &M8BbIdleHereEnter, nullptr, nullptr, -1},
        {&M8BbTellWaiterRun, &M8BbIdleHereEnter, nullptr, nullptr, -1},
        {&M8BbRunAndCloseDoorRun, &M8BbIdleHereEnter, nullptr, nullptr, -1},
        {&M8BbSpankRun, &M8BbNoEnter, &M8BbSpankDestroy, &M8BbSpankMessages, -1},
        {&M8BbCallVipRun, &M8BbNoEnter, nullptr, &M8BbCallVipMessages, -1},
    };
    for (int i = 0; i < kBbStates; ++i) {
        SBoatbossState& s = r.m_aStates[i];
        const SM8BbRow& row = rows[i];
        const bool nested = row.m_iParent >= 0;
        // Every run and destroy gets a frame with room for SM8BbLocals, used or not, while an
        // enter gets none; an enter that needs locals would need a larger size here.
        s.m_Run = {row.m_pRun, KvFrameSize<SM8BbLocals>(), 0, 0, nullptr};
        s.m_Enter = {row.m_pEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
        s.m_Destroy = row.m_pDestroy ? _FUNCTIONCONTROLLER{row.m_pDestroy, KvFrameSize<SM8BbLocals>(), 0, 0, nullptr}
                                     : _FUNCTIONCONTROLLER{};
        // The calling states' children take their parent's handler.
        ScriptMessageHandler handler = row.m_pHandler ? row.m_pHandler : nested ? &M8BbCallingMessages : nullptr;
        // A nested state gets 3 and its parent's record, a top one 2 and the root. The approach
        // row, for example, names kBbCallTeskerToBoss as parent and has no handler, so it ends up
        // with M8BbCallingMessages, 3 and the calling state.
        s.m_State = {&s.m_Run, &s.m_Enter, row.m_pDestroy ? &s.m_Destroy : nullptr, handler, r.m_apFunctions,
                     static_cast<uint16_t>(nested ? 3 : 2), r.m_Root.m_nClassLevel, kGdSlots,
                     nested ? &r.m_aStates[row.m_iParent].m_State : &r.m_Root, nullptr};
    }
    // Four states take the places directly after the guard's own; the other six are reached only
    // by pointer through M8BbState.
    KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces,
                 {{kGdPlaces, M8BbState(kBbTellWaiterToStay)},
                  {kGdPlaces + 1, M8BbState(kBbRunAndCloseDoor)},
                  {kGdPlaces + 2, M8BbState(kBbGrowlIdle)},
                  {kGdPlaces + 3, M8BbState(kBbFollowTesker)}});
    r.m_Class.m_ppStates = r.m_apPlaces;
}

}  // namespace M08
