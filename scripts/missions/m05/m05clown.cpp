// M05_M05_Clown, the party clown: an endless circuit of four places (a balloon let fly, a drink,
// a trick for the guests with word to two of them, another drink), a trick for the player once a
// circuit when he comes near in view, and, once he has seen a body, mourning in place of the show.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humaneveryday.h"

#include <cstring>

namespace M05 {

namespace {

// The balloon animation's meta keys, in the order they are read.
constexpr int32_t kBalloonKeys[6] = {0, 1, 5, 2, 16, 18};
// Positions in kBalloonKeys, not key numbers: kKey5 is 2, where the table holds key 5. The two
// lists must be kept in the same order.
enum { kKey0, kKey1, kKey5, kKey2, kKey16, kKey18 };

// An unchecked cast of the instance block, sized by the class record; ClImports, ClProcessMessage
// and ClRootEnter test for a missing block first.
SClownVars* ClVars(_ScriptState* ctx)
{
    return reinterpret_cast<SClownVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* Cl(EClownState s)
{
    return &g_Clown.m_aStates[s].m_State;
}

// Changes that one bit and leaves the other perception flags as they are. It does not end a look
// already under way.
void ClIdleLookAt(_ScriptState* ctx, bool on)
{
    uint32_t& f = PcVars(ctx)->m_lPerceptionFlags;
    f = on ? (f | kPcLookAtPerceived) : (f & ~kPcLookAtPerceived);
}

// The flag goes first so that no new look is begun, then the present target is replaced by none. A
// performance that calls this turns the flag on again at its end.
void ClStopLooking(_ScriptState* ctx)
{
    ClIdleLookAt(ctx, false);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
}

// Starts the animation and returns at once; a caller that wants him to stand for a while has to
// sleep after it.
void ClStandRelaxed(_ScriptState* ctx)
{
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
}

// Bounds are frames of the animation; a last of -1 plays to its end.
SBfAnimRangeArgs ClRange(int16_t anim, float first, float last)
{
    return {1, anim, first, last, 1.0f, 0};
}

// A missing key stays recognisable after the conversion: -1 becomes -1.0f, which the balloon
// ranges test for.
float ClKey(_ScriptState* ctx, int k)
{
    return static_cast<float>(ClVars(ctx)->m_aiBalloonKeys[k]);
}

void ClImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint32_t w[10] = {};
    // All ten words are read before the block is tested, so the input is used up either way.
    for (uint32_t& x : w)
        ScriptSF::PortScriptInput(&x, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // Copies 40 bytes over ten fields that start at m_rBalloonTrickSpot. These must stay next to
    // each other, four bytes each, in the order of the input; a field put between them would shift
    // the refs behind it.
    std::memcpy(&ClVars(root)->m_rBalloonTrickSpot, w, sizeof w);
}

// Only notes that a body was seen; the message goes on to the class in every case. The flag is
// looked at between performances, so one that is playing is not cut off by it, and it stays set
// until ClRootEnter runs again.
void ClProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && ctx->m_pInstanceVars && payload) {
        uint32_t kind = 0;
        // The kind is the first four bytes of the payload, copied out so that nothing is assumed
        // of its type or alignment.
        std::memcpy(&kind, payload, 4);
        if (kind == kSeenBodyKind)
            ClVars(ctx)->m_bMourning = 1;
    }
    KvPassToClass(ctx, id, payload);
}

_FUNCTIONCONTROLLER* ClRootEnterOf()
{
    return &g_Clown.m_RootEnter;
}

float ClRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&ClRootEnterOf>(ctx);
}

float ClRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SClownVars* v = ClVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        v->m_iAnimBalloon = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Balloon"));
        v->m_iAnimTrick = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Trick"));
        v->m_iAnimDrink = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Drink"));
        v->m_iAnimMourning = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Mourning"));
        v->m_iBalloonIndex = 0;
        v->m_bCanNotice = 1;
        v->m_bMourning = 0;
        // Recorded here because the balloon state has no enter of its own to do it. On later
        // rounds the idle state is still the walk to the spot, set by the state before.
        PcVars(ctx)->m_pIdleState = Cl(kClBalloonTrick);
        // Counted once at the start: ClSelectNextBalloon wraps at this number, whatever happens to
        // the list later.
        v->m_iBalloonCount = static_cast<int32_t>(BF_NATIVE(Zlist__Getcount)(v->m_rBalloonList));
        // The drink has to be in the inventory from the start, as ClPlayDrink begins by taking it
        // out.
        BF_NATIVE(Ztk3Actor__Additemtoinventory)(own, v->m_rDrink);
        // Must follow the lookup of m_iAnimBalloon, whose keys these are.
        for (int k = 0; k < 6; ++k)
            v->m_aiBalloonKeys[k] = BF_NATIVE(Zlink__Getmetakeyframenr)(own, v->m_iAnimBalloon, kBalloonKeys[k]);
    }
    KVN_RETURN();
    KVN_END();
}

// The next entry of the list (entry 1 first when it has more than one), made active and hidden.
float ClSelectNextBalloon(_ScriptState* ctx)
{
    KVN_BEGIN(SClBalloonArgs, 0);
    {
        SClownVars* v = ClVars(ctx);
        // With three balloons the index runs 1, 2, 0, 1; with one it stays at 0. Balloons are thus
        // used again once the list is through.
        v->m_iBalloonIndex = v->m_iBalloonIndex < v->m_iBalloonCount - 1 ? v->m_iBalloonIndex + 1 : 0;
        const uint32_t balloon = BF_NATIVE(Zlist__Getref)(v->m_rBalloonList, v->m_iBalloonIndex);
        BF_NATIVE(Zgeom__Makeactive)(balloon);
        // Hidden until ClPullBalloon has it in the hand and shows it.
        BF_NATIVE(Item__Hideitem)(balloon);
        // The result is left in the frame, where the caller reads it through
        // BF_ARGS(SClBalloonArgs).
        self->m_Locals.m_rBalloon = balloon;
    }
    KVN_RETURN();
    KVN_END();
}

float ClPlayMourning(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    ClStopLooking(ctx);
    ClStandRelaxed(ctx);
    BF_ARGS(SBfUbArgs) = {ClVars(ctx)->m_iAnimMourning, 0};
    // Called through the slot, so the entry in his class's function table decides what runs. It
    // returns when the animation is over, and only then may he look around again.
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    ClIdleLookAt(ctx, true);
    KVN_RETURN();
    KVN_END();
}

// A range of the balloon animation; a range that starts at a missing key (-1) is skipped, one that
// ends at it plays to the end.
#define KVN_CL_BALLOON_(first, last)                                                                   \
    if ((first) >= 0.0f) {                                                                             \
        BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimBalloon, (first), (last));             \
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));                                           \
    }

float ClPullBalloon(_ScriptState* ctx)
{
    KVN_BEGIN(SClBalloonArgs, kBfCallee);
    ClStopLooking(ctx);
    KVN_CALL(g_Clown.m_SelectNextBalloon);
    // Read straight after the call, before other arguments are written over it, and kept in the
    // instance block, since it is needed across all the waits below.
    ClVars(ctx)->m_rCurrentBalloon = BF_ARGS(SClBalloonArgs).m_rBalloon;
    // The balloon seems to be blown up: 0.2 while still hidden, then 0.6, 0.8 and 0.99, each set
    // between two ranges of the animation.
    BF_NATIVE(Item__Setscale)(ClVars(ctx)->m_rCurrentBalloon, 0.2f);
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    // Starts at frame 0, so it is played in any case. Were key 5 missing, the range from key 1
    // would play to the end, the one from key 5 would be skipped, and the one from key 2 would
    // play as usual.
    KVN_CL_BALLOON_(0.0f, ClKey(ctx, kKey0));
    BF_NATIVE(Ztk3Actor__Pullitemfromrightpocket)(BfOwnGeom(ctx), ClVars(ctx)->m_rCurrentBalloon);
    BF_NATIVE(Item__Showitem)(ClVars(ctx)->m_rCurrentBalloon);
    KVN_CL_BALLOON_(ClKey(ctx, kKey0), ClKey(ctx, kKey1));
    BF_NATIVE(Item__Setscale)(ClVars(ctx)->m_rCurrentBalloon, 0.6f);
    KVN_CL_BALLOON_(ClKey(ctx, kKey1), ClKey(ctx, kKey5));
    BF_NATIVE(Item__Setscale)(ClVars(ctx)->m_rCurrentBalloon, 0.8f);
    KVN_CL_BALLOON_(ClKey(ctx, kKey5), ClKey(ctx, kKey2));
    BF_NATIVE(Item__Setscale)(ClVars(ctx)->m_rCurrentBalloon, 0.99f);
    KVN_CL_BALLOON_(ClKey(ctx, kKey2), ClKey(ctx, kKey16));
    // From the right hand to the left at key 16. The arguments are filled again for each call and
    // do not carry over from the one before.
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), ClVars(ctx)->m_rCurrentBalloon, 0};
    KVN_CALL(HumanEverydayInUse()->m_DetachItemFromRightHand);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), ClVars(ctx)->m_rCurrentBalloon, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    KVN_CL_BALLOON_(ClKey(ctx, kKey16), ClKey(ctx, kKey18));
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), ClVars(ctx)->m_rCurrentBalloon, 0};
    KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
    // Sent after the balloon has left the hand, so that it moves on its own and is no longer held.
    ScriptSF::SendCommand(ClVars(ctx)->m_rCurrentBalloon, kScriptMsg_objectmoveractivate, nullptr, BfOwnGeom(ctx));
    KVN_CL_BALLOON_(ClKey(ctx, kKey18), kClownBalloonEndFrame);
    ClStandRelaxed(ctx);
    BF_ARGS(SHmLineArgs) = {kClownLaugh, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    ClIdleLookAt(ctx, true);
    // A last check for a right hand that is not empty: the balloon is taken from it and sent off
    // as above. Whatever the hand reports, it is the current balloon that is detached.
    if (BF_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx)) != 0) {
        BF_NATIVE(Item__Detachrhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rCurrentBalloon);
        ScriptSF::SendCommand(ClVars(ctx)->m_rCurrentBalloon, kScriptMsg_objectmoveractivate, nullptr, BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}
#undef KVN_CL_BALLOON_

float ClPlayDrink(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    ClStopLooking(ctx);
    // The three ranges join without a gap: 0 to 112 before the drink is in the hand, 112 to 270
    // with it, 270 to 300 after it is put away. A change to one bound needs the same change in its
    // neighbour.
    BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimDrink, 0.0f, 112.0f);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    // Out of the inventory before it goes into the hand, and out of the hand before it goes back,
    // so it is never in both. The next drink relies on finding it in the inventory.
    BF_NATIVE(Ztk3Actor__Removeitemfrominventory)(BfOwnGeom(ctx), ClVars(ctx)->m_rDrink);
    BF_NATIVE(Item__Attachlhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rDrink);
    // Set to 0 for as long as he has the drink out and back to 1 after the last range; the two
    // calls belong together.
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimDrink, 112.0f, 270.0f);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_NATIVE(Item__Detachlhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rDrink);
    BF_NATIVE(Ztk3Actor__Additemtoinventory)(BfOwnGeom(ctx), ClVars(ctx)->m_rDrink);
    BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimDrink, 270.0f, 300.0f);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    ClIdleLookAt(ctx, true);
    // If the left hand still holds something, the drink is taken from it and stored once more.
    if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) != 0) {
        BF_NATIVE(Item__Detachlhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rDrink);
        BF_NATIVE(Ztk3Actor__Additemtoinventory)(BfOwnGeom(ctx), ClVars(ctx)->m_rDrink);
    }
    KVN_RETURN();
    KVN_END();
}

// Both keys are read before the first range and used after later ones, so they live in the frame,
// which outlasts the waits.
struct SClTrickLocals {
    float m_fKey0, m_fKey2;
};

float ClPlayTrick(_ScriptState* ctx)
{
    KVN_BEGIN(SClTrickLocals, kBfCallee);
    self->m_Locals.m_fKey0 =
        static_cast<float>(BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), ClVars(ctx)->m_iAnimTrick, 0));
    self->m_Locals.m_fKey2 =
        static_cast<float>(BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), ClVars(ctx)->m_iAnimTrick, 2));
    // The same pattern as the drink, with bounds from the animation: the item is in the right hand
    // from key 0 to key 2, and the last range runs to the end.
    BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimTrick, 0.0f, self->m_Locals.m_fKey0);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_NATIVE(Ztk3Actor__Removeitemfrominventory)(BfOwnGeom(ctx), ClVars(ctx)->m_rTrickItem);
    BF_NATIVE(Item__Attachrhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rTrickItem);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimTrick, self->m_Locals.m_fKey0, self->m_Locals.m_fKey2);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_NATIVE(Item__Detachrhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rTrickItem);
    BF_NATIVE(Ztk3Actor__Additemtoinventory)(BfOwnGeom(ctx), ClVars(ctx)->m_rTrickItem);
    BF_ARGS(SBfAnimRangeArgs) = ClRange(ClVars(ctx)->m_iAnimTrick, self->m_Locals.m_fKey2, -1.0f);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    // Started without waiting for it, unlike the laugh in ClPullBalloon, so the steps below follow
    // while he is still laughing.
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kClownLaugh);
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    if (BF_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx)) != 0) {
        BF_NATIVE(Item__Detachrhand)(BfOwnGeom(ctx), ClVars(ctx)->m_rTrickItem);
        BF_NATIVE(Ztk3Actor__Additemtoinventory)(BfOwnGeom(ctx), ClVars(ctx)->m_rTrickItem);
    }
    KVN_RETURN();
    KVN_END();
}

// The walk's function: the player near and in view gets one trick (or mourning) a circuit. The
// walk calls it again as soon as it returns until the path ends: with nothing to do it waits a
// frame, or the walk would spin within the frame.
float ClNoticeTeskerNearby(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The order of the tests counts: the player must exist before the distance to him is asked
    // for. At exactly kClownNoticeDistance he is not yet near.
    if (!ClVars(ctx)->m_bCanNotice || CvPlayer() == 0 ||
        !(BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < kClownNoticeDistance) ||
        !BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
    }
    CV_TURN_TO(CvPlayer(), 0);
    if (ClVars(ctx)->m_bMourning) {
        KVN_CALL(g_Clown.m_PlayMourningAnimation);
    } else {
        KVN_CALL(g_Clown.m_PlayTrickAnimation);
    }
    // Cleared only after the performance, so one that is broken off does not use up the chance.
    // ClWalkToSpotRun sets it again for the next round.
    ClVars(ctx)->m_bCanNotice = 0;
    KVN_RETURN();
    KVN_END();
}

// A row takes a plain function pointer, so the state is a template argument: each state gets an
// enter that makes it the idle state, and he resumes there after an interruption.
template <EClownState state>
float ClIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Cl(state);
    KVN_RETURN();
    KVN_END();
}

float ClBalloonTrickRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The walk is given ClNoticeTeskerNearby, so the player can be noticed on the way, not only at
    // the spot.
    BF_ARGS(SBfWaypointArgs) = {ClVars(ctx)->m_rBalloonTrickSpot, 0, &g_Clown.m_NoticeTeskerNearby, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Read after the walk: a body seen on the way already turns this stop into mourning and a
    // drink.
    if (ClVars(ctx)->m_bMourning) {
        KVN_CALL(g_Clown.m_PlayMourningAnimation);
        KVN_CALL(g_Clown.m_PlayDrinkAnimation);
    } else {
        KVN_CALL(g_Clown.m_PullBalloonFromPocket);
    }
    KVN_CHANGE_STATE(Cl(kClWalkToDrink));
    KVN_END_RUN();
}

float ClWalkToDrinkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {ClVars(ctx)->m_rDrinkWaypoint, 0, &g_Clown.m_NoticeTeskerNearby, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // He drinks here in either mood; mourning shows on this leg only if he notices the player.
    KVN_CALL(g_Clown.m_PlayDrinkAnimation);
    KVN_CHANGE_STATE(Cl(kClEntertain));
    KVN_END_RUN();
}

float ClEntertainRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {ClVars(ctx)->m_rEntertainWaypoint, 1, &g_Clown.m_NoticeTeskerNearby, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    if (ClVars(ctx)->m_bMourning) {
        KVN_CALL(g_Clown.m_PlayMourningAnimation);
        KVN_CALL(g_Clown.m_PlayDrinkAnimation);
    } else {
        BF_ARGS(SHmLineArgs) = {kClownLaugh, 0};
        KVN_CALL(HumanInUse()->m_PlaySpeechLine);
        // The two guests are told before the trick begins, so they can react while it plays. In
        // mourning they get no word.
        ScriptSF::SendScriptCommand(ClVars(ctx)->m_rAudienceA, kScriptMsg_m05_clownentertaining, nullptr, BfOwnGeom(ctx));
        ScriptSF::SendScriptCommand(ClVars(ctx)->m_rAudienceB, kScriptMsg_m05_clownentertaining, nullptr, BfOwnGeom(ctx));
        KVN_CALL(g_Clown.m_PlayTrickAnimation);
    }
    KVN_CHANGE_STATE(Cl(kClPerformDrinkOrMourning));
    KVN_END_RUN();
}

float ClPerformRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // No notice function on this walk: the player gets no trick here.
    BF_ARGS(SBfWaypointArgs) = {ClVars(ctx)->m_rPerformWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    ClStandRelaxed(ctx);
    KVN_SLEEP(3.0f);
    // Mourning comes in addition to the drink here, not in place of it.
    if (ClVars(ctx)->m_bMourning) {
        KVN_CALL(g_Clown.m_PlayMourningAnimation);
    }
    KVN_CALL(g_Clown.m_PlayDrinkAnimation);
    ClStandRelaxed(ctx);
    KVN_SLEEP(3.0f);
    KVN_CHANGE_STATE(Cl(kClWalkToBalloonTrickSpot));
    KVN_END_RUN();
}

float ClWalkToSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Opens the chance for the next round. This walk does not use it, having no notice function;
    // the first that can is the one in ClBalloonTrickRun.
    ClVars(ctx)->m_bCanNotice = 1;
    BF_ARGS(SBfWaypointArgs) = {ClVars(ctx)->m_rBalloonTrickSpot, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(Cl(kClBalloonTrick));
    KVN_END_RUN();
}

// The type must match the one in the function's KVN_BEGIN, as with SClTrickLocals for ClPlayTrick.
#define KVN_CL_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// The fixed part of the class. Base, state size, function table, states, places and properties
// come from ClownUse, which therefore has to run first.
KVN_SCRIPT_DATA(M05) SClownRecords g_Clown = {
    {g_Clown.m_szName, sizeof(SClownVars), 0, &g_Clown.m_Root, nullptr, g_Clown.m_apPlaces, &ClProcessMessage, nullptr,
     nullptr, &ClImports, nullptr, nullptr, nullptr, g_Clown.m_aProperties},
    {&g_Clown.m_RootRun, nullptr, nullptr, nullptr, g_Clown.m_apFunctions, 1, 5, kClSlots, nullptr, nullptr},
    KVN_CL_DESC_(ClRootRun, KvNoLocals),
    KVN_CL_DESC_(ClRootEnter, KvNoLocals),
    {},
    KVN_CL_DESC_(ClSelectNextBalloon, SClBalloonArgs),
    KVN_CL_DESC_(ClPlayMourning, KvNoLocals),
    KVN_CL_DESC_(ClPullBalloon, SClBalloonArgs),
    KVN_CL_DESC_(ClPlayDrink, KvNoLocals),
    KVN_CL_DESC_(ClPlayTrick, SClTrickLocals),
    KVN_CL_DESC_(ClNoticeTeskerNearby, KvNoLocals),
    {},
    {},
    {},
    "M05_M05_Clown"};

_STATECONTROLLER* ClownState(EClownState state)
{
    // Both ends are checked, so kClStates itself gives null and does not read past the states.
    return state >= 0 && state < kClStates ? Cl(state) : nullptr;
}

const char* ClownStateName(int state)
{
    // In the order of EClownState, like the rows in ClownUse.
    static const char* const kNames[kClStates] = {"BalloonTrickState", "WalkToDrinkState", "EntertainSpectatorsState",
                                                  "PerformDrinkOrMourningState", "WalkToBalloonTrickSpotState"};
    return state >= 0 && state < kClStates ? kNames[state] : nullptr;
}

// The civilian's table with the three functions and the root's run and enter appended; the
// civilian's places with the two virtual states appended; the five states; the ten refs after the
// civilian's list.
void ClownUse(SLibraryRecords& lib)
{
    SClownRecords& r = g_Clown;
    SCivilianRecords& cv = lib.m_Civilian;
    r.m_Class.m_pBase = &cv.m_Class;
    r.m_Class.m_lStateSize = cv.m_Class.m_lStateSize;
    // The civilian's functions keep their slots, so inherited calls by slot still work.
    for (uint32_t i = 0; i < kCvSlots; ++i)
        r.m_apFunctions[i] = cv.m_apFunctions[i];
    // Only a call by slot goes through these entries. The clown's own states call the functions
    // directly through g_Clown, so changing an entry here does not change his show.
    r.m_apFunctions[kClSlotSelectNextBalloon] = &r.m_SelectNextBalloon;
    r.m_apFunctions[kClSlotPlayMourning] = &r.m_PlayMourningAnimation;
    r.m_apFunctions[kClSlotPullBalloon] = &r.m_PullBalloonFromPocket;
    // The last two slots, run before enter.
    r.m_apFunctions[kClSlots - 2] = &r.m_RootRun;
    r.m_apFunctions[kClSlots - 1] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = cv.m_Root.m_pPointerMap;
    // One above the civilian's, in place of the number in the initialiser. It has to be set before
    // the rows are filled, as it is handed on there.
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(cv.m_Root.m_nClassLevel + 1);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // In enum order, because Cl indexes the states by it. The first row has no enter; ClRootEnter
    // sets its idle state.
    const SCvSubclassStateRow rows[kClStates] = {
        {&ClBalloonTrickRun, nullptr, nullptr, none},
        {&ClWalkToDrinkRun, &ClIdleEnter<kClWalkToDrink>, nullptr, none},
        {&ClEntertainRun, &ClIdleEnter<kClEntertain>, nullptr, none},
        {&ClPerformRun, &ClIdleEnter<kClPerformDrinkOrMourning>, nullptr, none},
        {&ClWalkToSpotRun, &ClIdleEnter<kClWalkToBalloonTrickSpot>, nullptr, none},
    };
    CvFillStateRows(r.m_aStates, rows, kClStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kClSlots, &r.m_Root);
    KvStateTable(r.m_apPlaces, cv.m_apPlaces,
                 {{kClPlaceBalloonTrick, Cl(kClBalloonTrick)}, {kClPlaceBalloonTrick + 1, Cl(kClEntertain)}});
    // Ten refs for the ten words ClImports reads; the two numbers must change together.
    const uint16_t own[] = {MissionProp(kMpRef, 10)};
    MissionPropertiesAfter(r.m_aProperties, kMissionPropertyRoom, cv.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M05
