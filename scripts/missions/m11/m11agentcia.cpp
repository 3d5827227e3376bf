// M11_M11_Agentcia, the CIA agent: his records and set-up, the suitcase he carries in his left
// hand (put down, picked up, dropped before a reaction and fetched back on return to idle), his
// class-level messages and the restroom visits: the toilet, the sink, the lookout and the walk to
// the female guest, until the visits are used up.
#include "scripts/missions/m11/m11agentcia.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanflight.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace M11 {

using AcIsHoldingSuitcase = KvSlot<kAcSlotIsHoldingSuitcase, SAcResultArgs>;
using AcPickUpSuitcaseSlot = KvSlot<kAcSlotPickUpSuitcase, SAcSuitcaseLocals>;
using AcPlayBathroomOneLinerSlot = KvSlot<kAcSlotPlayBathroomOneLiner, KvNoLocals>;
using AcRetrieveBriefcaseSlot = KvSlot<kAcSlotRetrieveBriefcase, KvNoLocals>;
using AcSuitAcceptedSlot = KvSlot<kAcSlotIsTeskerSuitAccepted, SAcResultArgs>;

// Gives 0 while the perception class is not in use. An item without an owner also reads 0, so
// callers test for 0 before they compare this with an owner or a payload.
uint32_t AcPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0u;
}

// Sends in his own name: his geom goes along as the sender. The const_cast only satisfies the send
// function's signature.
void AcTell(_ScriptState* ctx, uint32_t to, unsigned short id, const void* payload)
{
    ScriptSF::SendScriptCommand(to, id, const_cast<void*>(payload), BfOwnGeom(ctx));
}

// From his position p and level facing d, the case goes 30 to one side and 45 up, turned a quarter
// from his facing. At the origin facing (0,0,1) that is position (30,45,0), direction (1,0,0).
void AcSuitcaseDownPose(const float* p, const float* d, float* position, float* direction)
{
    position[0] = p[0] + 30.0f * d[2];
    position[1] = p[1] + 45.0f;
    position[2] = p[2] - 30.0f * d[0];
    direction[0] = d[2];
    direction[1] = 0.0f;
    direction[2] = -d[0];
}

// Here p and d are the case's own pose, and the result is where he must stand: 30 behind the case
// along its direction and 45 below it. The case at (30,45,0) with direction (1,0,0) gives (0,0,0),
// the spot he put it down from, now facing (0,0,-1).
void AcSuitcasePickUpPose(const float* p, const float* d, float* position, float* direction)
{
    position[0] = p[0] - 30.0f * d[0];
    position[1] = p[1] - 45.0f;
    position[2] = p[2] - 30.0f * d[2];
    direction[0] = d[2];
    direction[1] = 0.0f;
    direction[2] = -d[0];
}

// 100 hit points give 500 and 0.5 gives 2.5, cut to 2.
uint32_t AcFiveTimesHitPoints(float hitPoints)
{
    // Truncated toward zero; a count the engine gives out of range (or not a number) is held to
    // the integer's range instead of overflowing the conversion.
    const float h = hitPoints * 5.0f;
    // The test must come before the clamp: every comparison with NaN is false, so the clamp would
    // hand it on to a conversion that is undefined for it.
    if (std::isnan(h))
        return 0u;
    const float held = std::clamp(h, -2147483648.0f, 2147483520.0f);  // the last float below 2^31
    // The step through int32_t keeps a negative value defined, as a float below zero cast straight
    // to unsigned is not: -2.5 becomes -2 and then 0xFFFFFFFE.
    return static_cast<uint32_t>(static_cast<int32_t>(held));
}

// Places the seat marker relative to the seat, sideways by 54.7 and forward by 8.35. A seat at the
// origin facing (0,0,1) has side (-1,0,0), so the marker lands at (54.7, 0, 8.35).
void AcSeatMarkerPosition(const float* p, const float* d, float* out)
{
    const float side[3] = {-d[2], d[1], d[0]};
    for (int i = 0; i < 3; ++i)
        out[i] = p[i] + side[i] * -54.7f + d[i] * 8.35f;
}

namespace {

// Asks what is in the left hand right now and compares it with the imported case.
// AcIsHoldingSuitcaseFn asks for the owner of the current case instead, so the two can differ.
bool AcHoldsSuitcase(_ScriptState* ctx)
{
    return BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == AcVars(ctx)->m_rSuitcase;
}

// The suitcase falls from his hand when he has a weapon to take up instead.
void AcDropSuitcaseForWeapon(_ScriptState* ctx)
{
    // Both tests are needed: without weapon settings he keeps the case, and without the hand test
    // some other item in his left hand would be dropped.
    if ((BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) && AcHoldsSuitcase(ctx))
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
}

// The armed class's inputs come first in the stream, so its import must run before his own refs
// are read.
void AcImports(_ScriptState* root)
{
    Alllevels_Armed_Imports(root);
    // The refs are read into a local array so that the stream is consumed in full even when there
    // are no instance variables to store them in.
    uint32_t refs[kAgentciaRefs] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // One copy fills all the refs, which holds only while they lie side by side in SAgentciaVars
    // in import order, beginning with m_rSuitcase. A field put between them would shift every ref
    // after it.
    std::memcpy(&AcVars(root)->m_rSuitcase, refs, sizeof refs);
}

// The first four bytes of a payload, or 0 when there is none. The copy makes no demand on the
// payload's alignment.
uint32_t AcWord(const void* payload)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, payload, sizeof w);
    return w;
}

// The player seen: the projector-room report, or an attack on a player holding the suitcase
// while he reacts to nothing.
bool AcSighting(_ScriptState* ctx, void* payload)
{
    // Starts as false, and the slot runs on every sighting, before it is known whether the player
    // is the one seen.
    SAcResultArgs accepted{};
    PcCallSlot<AcSuitAcceptedSlot>(ctx, accepted);
    const uint32_t seen = AcWord(payload);
    const uint32_t player = AcPlayer();
    // A player of 0 is refused first, since an empty payload also reads as 0 and would match it.
    if (!player || seen != player)
        return false;
    // The projector room goes first: once this branch is taken its own result is final, and the
    // suitcase test below is not tried.
    if ((AcFlags(ctx) & kAcPlayerInProjectorRoom) && accepted.m_bResult)
        return AcProjectorRoomSighting(ctx, seen);
    // Ownership counts here, so a case the player has put away is noticed as well as one in his
    // hand. With a stored level other than 0 the sighting is left to the class.
    if (BF_NATIVE(Item__Getowner)(AcVars(ctx)->m_rSuitcase) == player && PcVars(ctx)->m_StoredPerception.m_lLevel == 0) {
        SHmActorArgs visible{player};
        PcCallSlot<HmMakeActorVisible>(ctx, visible);
        return true;
    }
    return false;
}

// Class-level handler: a return means the message is used up, while a break hands it to the class
// below. The zone and arranger messages only change flags, which the states read when they next
// get to their tests.
void AcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The flags live in the instance variables, so without them every message goes to the class
    // unread.
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    uint16_t& f = AcFlags(ctx);
    switch (id) {
    case kScriptMsg_objectvisible:
        if (AcSighting(ctx, payload))
            return;
        break;
    case kScriptMsg_checkinsideenter:
        // The leave message clears only the watched-zone bit. The bit for another zone therefore
        // stays set after he has left that zone, and from then on PutDownSuitcaseAndWaitState
        // counts visits.
        f |= AcWord(payload) == AcVars(ctx)->m_rWatchedZone ? kAcInsideWatchedZone : kAcOtherZoneEntered;
        return;
    case kScriptMsg_checkinsideleave:
        if (AcWord(payload) == AcVars(ctx)->m_rWatchedZone)
            f &= static_cast<uint16_t>(~kAcInsideWatchedZone);
        return;
    case kScriptMsg_evm11_arrangerreadyshow:
        f |= kAcArrangerReadyForShow;
        return;
    case kScriptMsg_evm11_arrangernotreadyshow:
        f &= static_cast<uint16_t>(~kAcArrangerReadyForShow);
        return;
    case kScriptMsg_evm11_teskerinprojectorroomenter:
        f |= kAcPlayerInProjectorRoom;
        return;
    case kScriptMsg_evm11_teskerinprojectorroomleave:
        f &= static_cast<uint16_t>(~kAcPlayerInProjectorRoom);
        return;
    default:
        // The projector part is asked first, and the cuddle part only if that one declines. The
        // class gets what both decline.
        if (AcProjectorClassMessage(ctx, id, payload) || AcCuddleMessage(ctx, id))
            return;
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// The guest's message takes him out of the state wherever its run has got to, even in mid walk.
// Everything else is passed on from this state.
void AcWaitToTalkMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm11_agenttalktofemaleheaven) {
        KvHandlerChangeState(ctx, Ac(kAc_TalkToFemaleGuestState));
        return;
    }
    KvPassOn(ctx, Ac(kAc_WaitToTalkToFemaleGuestState), id, payload);
}

// Looked up at each call instead of once, because the armed class may not be in use yet; then
// there is no enter to run and the result is null.
_FUNCTIONCONTROLLER* AcRootEnterOf()
{
    return ArmedInUse() ? &g_Agentcia.m_RootEnter : nullptr;
}

float AcRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&AcRootEnterOf>(ctx);
}

// Runs the armed class's enter first and only then sets his own values, so that the idle,
// threatening and dangerous states chosen here replace what the base put there.
float AcRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    // Tested again because the nested enter has run in between, and all that follows writes to
    // these variables.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        // None of these locals is used after the closing brace. Past the next call, v and own are
        // fetched anew.
        SAgentciaVars* v = AcVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        auto anim = [own](const char* name) { return static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, name)); };
        v->m_nAnimPickUpSuitcase = anim("/PickPut/PickUp_Suitcase_Ground");
        v->m_nAnimPutDownSuitcase = anim("/Hero_Generic/PutDown_Suitcase");
        v->m_nAnimPissStart = anim("/Piss/Start");
        v->m_nAnimPissStop = anim("/Piss/Stop");
        v->m_nAnimWashHands = anim("/_Special/Wash_Hands");
        v->m_nAnimPackSuitcase = anim("/_Special/PackSuitcase");
        // This animation belongs to the suitcase and not to him, so it is looked up on the item.
        // The imports must have filled m_rSuitcase by now.
        v->m_nAnimSuitcaseUnpack = static_cast<int16_t>(BF_NATIVE(Item__Getanim)(v->m_rSuitcase, "/Movement/M11_CIA_Unpack"));
        v->m_nAnimCuddleStart = anim("/_Special/Cuddle_Start");
        v->m_nAnimCuddle = anim("/_Special/Cuddle");
        v->m_rCurrentSuitcase = 0;
        // Clears the bits of kAcTableBits, leaves the others as they were, then sets the two he
        // starts with. kAcCarriesSuitcase is what makes AcEnterIdle go back for a lost case.
        v->m_nAgentFlags = static_cast<uint16_t>((v->m_nAgentFlags & ~kAcTableBits) | kAcSeatedPosePending | kAcCarriesSuitcase);
        v->m_fSeatedDeadline = 0.0f;
        // PutDownSuitcaseAndWaitState counts this down as it is entered, and
        // WaitToTalkToFemaleGuestState ends the rounds once it is 0.
        v->m_cBathroomVisitsLeft = 2;
        v->m_cSuitcasePickups = 0;
        // Done before the attach below, while the case still lies where the level placed it.
        BF_NATIVE(Zgeom__Copyobjectposdir)(v->m_rSuitcaseDummy, v->m_rSuitcase);
    }
    // BF_ARGS fills the arguments for the KVN_CALL that follows, so no other call may be put
    // between the two.
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), AcVars(ctx)->m_rSuitcase, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    {
        SAgentciaVars* v = AcVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        SPerceptionconverterVars* pc = PcVars(ctx);
        pc->m_pIdleState = Ac(kAc_PutDownSuitcaseAndWaitState);
        pc->m_lPerceptionFlags |= kPcNoRecognitionRoll;
        // Up to here the current case was 0. The put-down and pick-up work on this field, so it
        // must be set before the idle state runs.
        v->m_rCurrentSuitcase = v->m_rSuitcase;
        // Both grades of alarm lead to the same state, which frees his hand before the armed
        // reaction begins.
        pc->m_pDangerousState = pc->m_pThreateningState = Ac(kAc_DropBriefcaseAndArmState);
        // Multiplies the hit points found at this moment, so it belongs to the one-time set-up and
        // not to anything that runs repeatedly.
        BF_NATIVE(Ztk3Actor__Initializehitpoints)(own, AcFiveTimesHitPoints(BF_NATIVE(Ztk3Actor__Gethitpoints)(own)));
        // The marker is optional. With a ref of 0 neither it nor the seat is touched.
        if (v->m_rSeatMarker) {
            float p[3] = {}, d[3] = {}, q[3] = {};
            BF_NATIVE(Zgeom__Getposdir)(v->m_rSeat, p, d);
            AcSeatMarkerPosition(p, d, q);
            BF_NATIVE(Zgeom__Setposdir)(v->m_rSeatMarker, q, d);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Stands in for the armed class's entry into idle: the weapon is put away first, then a lost case
// is fetched, and only with neither left to do does the armed version run.
float AcEnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ctx->m_pInstanceVars || !ArmedInUse()) {
        KVN_RETURN();
    }
    if (HmVars(ctx)->m_iWeaponType != 0 && (HmFlags(ctx) & kHmWeaponPulled)) {
        BF_ARGS(SHmWaitArgs) = {0};
        KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    }
    // He goes back only if he is meant to carry the case, nobody owns it and the limit is not
    // passed. As the count starts at 0 and the comparison includes kAcLastPickup, a limit of 2
    // would allow three fetches.
    if ((AcFlags(ctx) & kAcCarriesSuitcase) && BF_NATIVE(Item__Getowner)(AcVars(ctx)->m_rSuitcase) == 0 &&
        AcVars(ctx)->m_cSuitcasePickups <= kAcLastPickup) {
        KVN_CHANGE_STATE(Ac(kAc_PickUpSuitcaseState));
    }
    // Taken straight from the armed class's table. A call through his own table would find this
    // function again and never end.
    KVN_CALL(*ArmedInUse()->m_apFunctions[ArEnterIdle::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// With the case in his hand he stands relaxed in place of the talking animation; otherwise the
// armed class's version plays it.
float AcPlayTalkingAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (ctx->m_pInstanceVars && AcHoldsSuitcase(ctx)) {
        AcStandRelaxed(ctx);
        KVN_RETURN();
    }
    KVN_CALL(*ArmedInUse()->m_apFunctions[HmPlayTalkingAnimation::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// One body for two replaced slots: the case is dropped if a weapon is to be taken up, then the
// armed class's entry of the same slot runs.
template <uint32_t kSlot>
float AcHolsterBefore(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    if (ctx->m_pInstanceVars)
        AcDropSuitcaseForWeapon(ctx);
    // The arguments he was called with are handed on whole, since the base entry expects the same
    // ones.
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    KVN_CALL(*ArmedInUse()->m_apFunctions[kSlot]);
    KVN_RETURN();
    KVN_END();
}

// Locks or frees movement and upper-body animation together. Each call with true needs its partner
// with false, or he stays rooted to the spot.
void AcLock(_ScriptState* ctx, bool on)
{
    KvHold(ctx, true);
    if (on)
        BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    else
        BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    // The argument runs against the sense of on: 0 goes with the lock, 1 with the release.
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), on ? 0u : 1u);
    KvHold(ctx, false);
}

// Plays the animation in two parts, split at the key frame where the hand lets go. Between the
// parts the case is detached and set to a pose worked out beforehand.
float AcPutDownSuitcase(_ScriptState* ctx)
{
    KVN_BEGIN(SAcSuitcaseLocals, kBfCallee);
    AcLock(ctx, true);
    {
        // The pose is taken before the animation starts, so it rests on where he stands now. It
        // and the key are kept in m_Locals because they are needed after the first part has
        // played.
        float p[3] = {}, d[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(BfOwnGeom(ctx), p, d);
        // Only the level part of the facing counts, which keeps the case from being placed along a
        // slope.
        d[1] = 0.0f;
        AcSuitcaseDownPose(p, d, self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
        self->m_Locals.m_iKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), AcVars(ctx)->m_nAnimPutDownSuitcase, 18);
    }
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPutDownSuitcase, 0, self->m_Locals.m_iKey);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), AcVars(ctx)->m_rCurrentSuitcase, 0};
    KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
    // Set after the detach, so that the pose applies to the free case and no longer to one that
    // hangs on his hand.
    BF_NATIVE(Zgeom__Setposdir)(AcVars(ctx)->m_rCurrentSuitcase, self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPutDownSuitcase, self->m_Locals.m_iKey, -1);
    // The release matches the AcLock at the top. A new way out of this function must pass through
    // here too.
    KVN_CLEANUP();
    AcLock(ctx, false);
    KVN_RETURN();
    KVN_END();
}

// The reverse of AcPutDownSuitcase: he first walks to a spot derived from the case's own pose,
// then plays the animation up to the key frame, takes the case and plays the rest.
float AcPickUpSuitcase(_ScriptState* ctx)
{
    KVN_BEGIN(SAcSuitcaseLocals, kBfCallee);
    AcLock(ctx, true);
    {
        float p[3] = {}, d[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(AcVars(ctx)->m_rCurrentSuitcase, p, d);
        d[1] = 0.0f;
        AcSuitcasePickUpPose(p, d, self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
    }
    {
        // Built from a zeroed struct, so that the fields not copied here reach the walk as 0.
        SBfFaceArgs a{};
        std::memcpy(a.m_afPosition, self->m_Locals.m_afPosition, sizeof a.m_afPosition);
        std::memcpy(a.m_afDirection, self->m_Locals.m_afDirection, sizeof a.m_afDirection);
        BF_ARGS(SBfFaceArgs) = a;
    }
    KVN_CALL(*BfSlot<BfWalkToPositionAndFace>(ctx));
    self->m_Locals.m_iKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), AcVars(ctx)->m_nAnimPickUpSuitcase, 0);
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPickUpSuitcase, 0, self->m_Locals.m_iKey);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), AcVars(ctx)->m_rCurrentSuitcase, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPickUpSuitcase, self->m_Locals.m_iKey, -1);
    KVN_CLEANUP();
    AcLock(ctx, false);
    KVN_RETURN();
    KVN_END();
}

// Ends in one of two ways: with the case in hand and a change to the idle state, or with the
// player made visible to him and a plain return, which the caller has to cope with.
float AcRetrieveBriefcase(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Without the test for a player, a case that nobody owns would match a player of 0 and count
    // as stolen. A case at exactly kAcReach is still within reach.
    if ((AcPlayer() && BF_NATIVE(Item__Getowner)(AcVars(ctx)->m_rSuitcase) == AcPlayer()) ||
        BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), AcVars(ctx)->m_rSuitcase) > kAcReach) {
        BF_ARGS(SHmActorArgs) = {AcPlayer()};
        KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
        KVN_RETURN();
    }
    KVN_CALL(*BfSlot<AcPickUpSuitcaseSlot>(ctx));
    // The put-down states clear this bit. Setting it again lets AcEnterIdle fetch the case if he
    // loses it later.
    AcFlags(ctx) |= kAcCarriesSuitcase;
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

// Tests the single point of the object's position, not its extent. An object that only reaches
// into the box with its edge is outside.
float AcIsObjectInsideBox(_ScriptState* ctx)
{
    KVN_BEGIN(SAcBoxArgs, 0);
    {
        float at[3] = {};
        BF_NATIVE(Scene__Getobjectposition)(at, self->m_Locals.m_rObject);
        self->m_Locals.m_bResult = BF_NATIVE(Scene__Isposinsidebox)(self->m_Locals.m_rBox, at) != 0;
    }
    KVN_RETURN();
    KVN_END();
}

// Judged by the owner of the current case, so it need not be in his hand.
float AcIsHoldingSuitcaseFn(_ScriptState* ctx)
{
    KVN_BEGIN(SAcResultArgs, 0);
    self->m_Locals.m_bResult = BF_NATIVE(Item__Getowner)(AcVars(ctx)->m_rCurrentSuitcase) == BfOwnGeom(ctx);
    KVN_RETURN();
    KVN_END();
}

// Looks inside the current case by item name; any result other than 0 means the item was found.
float AcSuitcaseContainsBomb(_ScriptState* ctx)
{
    KVN_BEGIN(SAcResultArgs, 0);
    self->m_Locals.m_bResult = BF_NATIVE(Item__Getitemincontainer)(AcVars(ctx)->m_rCurrentSuitcase, "Equip_Bomb_01") != 0;
    KVN_RETURN();
    KVN_END();
}

float AcPlayBathroomOneLiner(_ScriptState* ctx)
{
    // A random value below 0.5 picks the first line, any other the second.
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(
        BfOwnGeom(ctx), BF_NATIVE(Engine__Random)() < 0.5f ? "/M11/Oneliners/CIAGuyIdlesBathroom/M11_CGIB_01CIAGuy"
                                                           : "/M11/Oneliners/CIAGuyIdlesBathroom/M11_CGIB_02CIAGuy");
    KVN_RETURN();
    KVN_END();
}

float AcPlayIdleOneLiner(_ScriptState* ctx)
{
    // The caller chooses the line: 1 gives the first, 0 the second. WaitToTalkToFemaleGuestState
    // passes 1 both times.
    KVN_BEGIN(SAcFlagArgs, 0);
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), self->m_Locals.m_bFlag
                                                                         ? "/M11/Oneliners/CIAGuyIdles/M11_CGI_01CIAGuy"
                                                                         : "/M11/Oneliners/CIAGuyIdles/M11_CGI_02CIAGuy");
    KVN_RETURN();
    KVN_END();
}

// The states.
float AcSuspendRun(_ScriptState* ctx)
{
    // For states that do nothing in their run, such as the parents that only group others or those
    // whose work lies in their enter and handlers. The loop puts him back to sleep should anything
    // wake him.
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// For states that are a place to come back to: the resume point is set on entry, before the run
// takes its first step.
template <EAgentciaState kState>
float AcResumeHereEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AcSetResume(ctx, kState);
    KVN_RETURN();
    KVN_END();
}

// The way back from a lost case: walk to it, pick it up, count it and go on with the idle state.
float AcPickUpSuitcaseRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rSuitcase, 1);
    KVN_CALL(*BfSlot<AcPickUpSuitcaseSlot>(ctx));
    // Counted only after the pick-up has ended, so an attempt broken off on the way does not use
    // up the limit.
    ++AcVars(ctx)->m_cSuitcasePickups;
    if (PcVars(ctx)->m_pIdleState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    }
    // Reached only without an idle state. He sleeps, since the run has nowhere to go.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// kAcCarriesSuitcase is left set although the case may fall. That is why AcEnterIdle sends him
// back for it when the alarm is over.
float AcDropBriefcaseAndArmRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    AcDropSuitcaseForWeapon(ctx);
    KVN_CHANGE_STATE(ArState(kAr_InterestResponseState));
    KVN_END_RUN();
}

float AcPutDownSuitcaseAndWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A visit is counted only once another zone has been entered. If that happens during the first
    // round, the entries take the count from 2 to 1 and then to 0, so the third round is the last.
    // At 0 it stays.
    if (AcFlags(ctx) & kAcOtherZoneEntered) {
        if (AcVars(ctx)->m_cBathroomVisitsLeft > 0)
            --AcVars(ctx)->m_cBathroomVisitsLeft;
        if (AcFlags(ctx) & kAcInsideWatchedZone) {
            KVN_CHANGE_STATE(Ac(kAc_PutDownSuitcaseAndSearchState));
        }
    }
    KVN_RETURN();
    KVN_END();
}

float AcPutDownSuitcaseAndWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A reaction that breaks off the walk brings him back to this state, with the case still in
    // his hand.
    AcSetResume(ctx, kAc_PutDownSuitcaseAndWaitState);
    KVN_AC_WALK(AcVars(ctx)->m_rToiletSpot, 1);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, AcVars(ctx)->m_rToiletSpot, 0};
    KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    // Asked again after the walk, as the zone message may have come on the way. Then he goes on to
    // the sink with the case still in his hand.
    if (AcFlags(ctx) & kAcInsideWatchedZone) {
        KVN_CHANGE_STATE(Ac(kAc_PutDownSuitcaseAndSearchState));
    }
    KVN_CALL(g_Agentcia.m_PutDownSuitcase);
    // Cleared only once the case stands on the floor. While it is clear, AcEnterIdle does not take
    // the waiting case for a lost one, and the new resume point sends him to collect it himself.
    AcFlags(ctx) &= static_cast<uint16_t>(~kAcCarriesSuitcase);
    AcSetResume(ctx, kAc_RetrieveBriefcaseState);
    KVN_CHANGE_STATE(Ac(kAc_BathroomAnimationState));
    KVN_END_RUN();
}

// The next state is also the resume point set before this one, so he ends up collecting the case
// whether the animation finishes or is broken off.
float AcBathroomAnimationRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_PLAY(AcVars(ctx)->m_nAnimPissStart);
    KVN_CALL(*BfSlot<AcPlayBathroomOneLinerSlot>(ctx));
    KVN_AC_PLAY(AcVars(ctx)->m_nAnimPissStop);
    KVN_CHANGE_STATE(Ac(kAc_RetrieveBriefcaseState));
    KVN_END_RUN();
}

// Serves both retrievals: from the toilet spot on to the sink, and from the sink spot on to the
// lookout.
template <EAgentciaState kNext, uint32_t SAgentciaVars::*kSpot>
float AcRetrieveRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->*kSpot, 1);
    // Must come before the retrieval, which ends by changing to the idle state and would otherwise
    // lead him back here.
    AcSetResume(ctx, kNext);
    KVN_CALL(*BfSlot<AcRetrieveBriefcaseSlot>(ctx));
    // Reached when the retrieval returned without the case. He waits here for the reaction to the
    // player to take over.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The same order as at the toilet: resume here while the case is in his hand, and at the retrieval
// once it is down.
float AcPutDownSuitcaseAndSearchRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    AcSetResume(ctx, kAc_PutDownSuitcaseAndSearchState);
    KVN_AC_WALK(AcVars(ctx)->m_rSinkSpot, 1);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, AcVars(ctx)->m_rSinkSpot, 0};
    KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    KVN_CALL(g_Agentcia.m_PutDownSuitcase);
    AcFlags(ctx) &= static_cast<uint16_t>(~kAcCarriesSuitcase);
    AcSetResume(ctx, kAc_RetrieveBriefcaseAfterSearchState);
    KVN_CHANGE_STATE(Ac(kAc_SearchAnimationState));
    KVN_END_RUN();
}

float AcSearchAnimationRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_PLAY(AcVars(ctx)->m_nAnimWashHands);
    KVN_CHANGE_STATE(Ac(kAc_RetrieveBriefcaseAfterSearchState));
    KVN_END_RUN();
}

float AcWalkAndLookLeftRightRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rLookoutSpot, 1);
    KVN_AC_LOOK_LEFT_RIGHT();
    KVN_CHANGE_STATE(Ac(kAc_WaitToTalkToFemaleGuestState));
    KVN_END_RUN();
}

// The fork after each round: with visits left he turns back for another, otherwise he announces
// himself to the guest and leaves for the elevator.
float AcWaitToTalkToFemaleGuestRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rGuestApproachSpot, 0);
    if (AcVars(ctx)->m_cBathroomVisitsLeft > 0) {
        BF_ARGS(SAcFlagArgs) = {1, 0};
        KVN_CALL(g_Agentcia.m_PlayIdleOneLiner);
        KVN_AC_LOOK_LEFT_RIGHT();
        KVN_CHANGE_STATE(Ac(kAc_WalkAndLookLeftRightBeforeSuitcaseState));
    }
    AcTell(ctx, AcVars(ctx)->m_rFemaleGuest, kScriptMsg_evm11_agentapproachingfemaleheaven);
    // Gives up his turn once after the message, before he speaks and goes on.
    KVN_SLEEP(0.0f);
    BF_ARGS(SAcFlagArgs) = {1, 0};
    KVN_CALL(g_Agentcia.m_PlayIdleOneLiner);
    KVN_AC_LOOK_LEFT_RIGHT();
    KVN_AC_WALK(AcVars(ctx)->m_rElevatorSpot, 0);
    KVN_CHANGE_STATE(Ac(kAc_WalkToElevatorState));
    KVN_END_RUN();
}

// Closes the circle: the change back to PutDownSuitcaseAndWaitState is the entry that counts the
// next visit.
float AcWalkAndLookLeftRightBeforeSuitcaseRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rReturnSpot, 1);
    KVN_AC_LOOK_LEFT_RIGHT();
    KVN_CHANGE_STATE(Ac(kAc_PutDownSuitcaseAndWaitState));
    KVN_END_RUN();
}

// The frame size comes from Locals, which must be the type the function names in its KVN_BEGIN, or
// its frame would have the wrong size.
#define KVN_AC_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// Filled by position, so entries must keep the order of the struct. The six replaced functions
// follow the replaced list in AgentciaUse and the eight after them follow his slot numbers. The
// tables left empty here are filled by AgentciaUse, which must run before the class is used.
KVN_SCRIPT_DATA(M11) SAgentciaRecords g_Agentcia = {
    {g_Agentcia.m_szName, sizeof(SAgentciaVars), 0, &g_Agentcia.m_Root, nullptr, g_Agentcia.m_apPlaces,
     &AcProcessMessage, nullptr, nullptr, &AcImports, nullptr, nullptr, nullptr, g_Agentcia.m_aProperties},
    {&g_Agentcia.m_RootRun, nullptr, nullptr, nullptr, g_Agentcia.m_apFunctions, 1, 6, kAcSlots, nullptr, nullptr},
    KVN_AC_DESC_(AcRootRun, KvNoLocals),
    KVN_AC_DESC_(AcRootEnter, KvNoLocals),
    {},
    {KVN_AC_DESC_(AcEnterIdle, KvNoLocals), KVN_AC_DESC_(AcPlayTalkingAnimation, KvNoLocals),
     KVN_AC_DESC_(AcPlaySeatedAnimation, SHmAnyArgs), KVN_AC_DESC_(AcOnStandUp, SHmAnyArgs),
     KVN_AC_DESC_(AcHolsterBefore<ArHolsterWeaponBeforeHiding::kIndex>, SHmAnyArgs),
     KVN_AC_DESC_(AcHolsterBefore<ArHolsterWeaponBeforeMovingToHide::kIndex>, SHmAnyArgs)},
    {KVN_AC_DESC_(AcIsObjectInsideBox, SAcBoxArgs), KVN_AC_DESC_(AcIsHoldingSuitcaseFn, SAcResultArgs),
     KVN_AC_DESC_(AcPickUpSuitcase, SAcSuitcaseLocals), KVN_AC_DESC_(AcSuitcaseContainsBomb, SAcResultArgs),
     KVN_AC_DESC_(AcPlayBathroomOneLiner, KvNoLocals), KVN_AC_DESC_(AcRetrieveBriefcase, KvNoLocals),
     KVN_AC_DESC_(AcIsTeskerSuitAccepted, SAcResultArgs),
     KVN_AC_DESC_(AcSendTeskerPerceptionToListedScripts, SAcFlagArgs)},
    KVN_AC_DESC_(AcPutDownSuitcase, SAcSuitcaseLocals),
    KVN_AC_DESC_(AcPlayIdleOneLiner, SAcFlagArgs),
    KVN_AC_DESC_(AcSpeakToFemaleGuest, KvNoLocals),
    KVN_AC_DESC_(AcSendCommandToListedScripts, SAcFlagArgs),
    KVN_AC_DESC_(AcIsWearingListedSuit, SAcResultArgs),
    {},
    {},
    {},
    "M11_M11_Agentcia"};

// Null for any number outside the table, negative ones included.
_STATECONTROLLER* AgentciaState(EAgentciaState state)
{
    return state >= 0 && state < kAcStates ? Ac(state) : nullptr;
}

// Listed in the order of EAgentciaState, so a new state needs its name at the same place. Numbers
// out of range give null.
const char* AgentciaStateName(int state)
{
    static const char* const kNames[kAcStates] = {"PickUpSuitcaseState",
                                                  "state2",
                                                  "state3",
                                                  "WalkAndLookLeftRightState",
                                                  "TalkToFemaleGuestState",
                                                  "WaitToTalkToFemaleGuestState",
                                                  "state7",
                                                  "state8",
                                                  "RetrieveBriefcaseState",
                                                  "BathroomAnimationState",
                                                  "PutDownSuitcaseAndWaitState",
                                                  "state12",
                                                  "RetrieveBriefcaseAfterSearchState",
                                                  "PutDownSuitcaseAndSearchState",
                                                  "SearchAnimationState",
                                                  "WalkAndLookLeftRightBeforeSuitcaseState",
                                                  "WalkToElevatorState",
                                                  "state18",
                                                  "SignalArrangerAtElevatorState",
                                                  "DropBriefcaseAndArmState",
                                                  "WaitForProjectorState",
                                                  "StartRelaxedStandState",
                                                  "IgnoreReservationsState",
                                                  "SitDownState",
                                                  "SeatedWaitForArrangerState",
                                                  "state26",
                                                  "FirstArrangerDialogueState",
                                                  "SecondArrangerDialogueState",
                                                  "SignalArrangerAndWaitState",
                                                  "ExchangeWeaponState",
                                                  "ProjectorAlertState",
                                                  "WalkToProjectorSpotState"};
    return state >= 0 && state < kAcStates ? kNames[state] : nullptr;
}

// The armed class's table with the six replaced entries and the eight appended, his states from
// their rows and their tree, the armed places with his three appended, the property list the
// armed one's with his 23 refs after it.
void AgentciaUse(SLibraryRecords& lib)
{
    SAgentciaRecords& r = g_Agentcia;
    SArmedRecords& ar = lib.m_Armed;
    r.m_Class.m_pBase = &ar.m_Class;
    r.m_Class.m_lStateSize = ar.m_Class.m_lStateSize;
    // The whole armed table is copied first and the replacements are written over it; the other
    // way round they would be lost.
    for (uint32_t i = 0; i < kArSlots; ++i)
        r.m_apFunctions[i] = ar.m_apFunctions[i];
    // Entry i here receives m_aReplaced[i], so this order and that of the records must change
    // together.
    const uint32_t replaced[6] = {ArEnterIdle::kIndex,    HmPlayTalkingAnimation::kIndex,
                                  HmPlaySeatedAnimation::kIndex, HmOnStandUp::kIndex,
                                  ArHolsterWeaponBeforeHiding::kIndex, ArHolsterWeaponBeforeMovingToHide::kIndex};
    for (int i = 0; i < 6; ++i)
        r.m_apFunctions[replaced[i]] = &r.m_aReplaced[i];
    // Slot kArSlots gets m_aOwn[0], the next one m_aOwn[1], and so on up to kAcSlots.
    for (uint32_t i = kArSlots; i < kAcSlots; ++i)
        r.m_apFunctions[i] = &r.m_aOwn[i - kArSlots];
    r.m_Root.m_pPointerMap = ar.m_Root.m_pPointerMap;
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(ar.m_Root.m_nClassLevel + 1);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    using S = EAgentciaState;
    // Row i describes state i. A row out of place would give a state the run and enter of its
    // neighbour.
    const SCvSubclassStateRow rows[kAcStates] = {
        {&AcPickUpSuitcaseRun, nullptr, nullptr, none},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcWalkAndLookLeftRightRun, &AcResumeHereEnter<S::kAc_WalkAndLookLeftRightState>, nullptr, none},
        {&AcTalkToFemaleGuestRun, &AcTalkToFemaleGuestEnter, &AcTalkToFemaleGuestDestroy, none},
        {&AcWaitToTalkToFemaleGuestRun, &AcResumeHereEnter<S::kAc_WaitToTalkToFemaleGuestState>, nullptr, none},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcRetrieveRun<S::kAc_PutDownSuitcaseAndSearchState, &SAgentciaVars::m_rToiletSpot>, nullptr, nullptr, none},
        {&AcBathroomAnimationRun, nullptr, nullptr, none},
        {&AcPutDownSuitcaseAndWaitRun, &AcPutDownSuitcaseAndWaitEnter, nullptr, none},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcRetrieveRun<S::kAc_WalkAndLookLeftRightState, &SAgentciaVars::m_rSinkSpot>, nullptr, nullptr, none},
        {&AcPutDownSuitcaseAndSearchRun, nullptr, nullptr, none},
        {&AcSearchAnimationRun, nullptr, nullptr, none},
        {&AcWalkAndLookLeftRightBeforeSuitcaseRun, &AcResumeHereEnter<S::kAc_WalkAndLookLeftRightBeforeSuitcaseState>,
         nullptr, none},
        {&AcWalkToElevatorRun, &AcWalkToElevatorEnter, &AcWalkToElevatorDestroy, none},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcSignalArrangerAtElevatorRun, &AcSignalArrangerAtElevatorEnter, nullptr, none},
        {&AcDropBriefcaseAndArmRun, nullptr, nullptr, none},
        {&AcSuspendRun, &AcWaitForProjectorEnter, nullptr, none},
        {&AcStartRelaxedStandRun, nullptr, nullptr, none},
        {&AcSuspendRun, &AcIgnoreReservationsEnter, nullptr, none},
        {&AcSitDownRun, nullptr, nullptr, none},
        {&AcSeatedWaitForArrangerRun, nullptr, nullptr, KvFrameSize<SAcWanderLocals>()},
        {&AcSuspendRun, nullptr, nullptr, none},
        {&AcFirstArrangerDialogueRun, &AcFirstArrangerDialogueEnter, nullptr, none},
        {&AcSecondArrangerDialogueRun, &AcSecondArrangerDialogueEnter, nullptr, none},
        {&AcSignalArrangerAndWaitRun, &AcSignalArrangerAndWaitEnter, nullptr, KvFrameSize<SAcWanderLocals>()},
        {&AcExchangeWeaponRun, &AcExchangeWeaponEnter, &AcExchangeWeaponDestroy, KvFrameSize<SAcExchangeLocals>()},
        {&AcProjectorAlertRun, &AcProjectorAlertEnter, &AcProjectorAlertDestroy, none},
        {&AcWalkToProjectorSpotRun, &AcWalkToProjectorSpotEnter, nullptr, none},
    };
    CvFillStateRows(r.m_aStates, rows, kAcStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kAcSlots, &r.m_Root);
    // The tree: each state's parent (-1: the root), listed before its children.
    const int parents[kAcStates] = {-1, -1, S::kAc_state2, S::kAc_state3, S::kAc_state3, S::kAc_state3,
                                    S::kAc_state2, S::kAc_state7, S::kAc_state8, S::kAc_state8, S::kAc_state8,
                                    S::kAc_state7, S::kAc_state12, S::kAc_state12, S::kAc_state12, S::kAc_state2,
                                    S::kAc_state2, -1, S::kAc_state18, -1, -1, S::kAc_WaitForProjectorState,
                                    S::kAc_StartRelaxedStandState, S::kAc_IgnoreReservationsState,
                                    S::kAc_IgnoreReservationsState, S::kAc_StartRelaxedStandState, S::kAc_state26,
                                    S::kAc_state26, S::kAc_state26, S::kAc_StartRelaxedStandState, -1, -1};
    // Depth is the parent's plus one, which works in a single pass only because parents come
    // first. With the root at depth 0, state2 gets 1, state3 gets 2 and WalkAndLookLeftRightState
    // 3.
    for (int i = 0; i < kAcStates; ++i) {
        _STATECONTROLLER& s = r.m_aStates[i].m_State;
        s.m_pParent = parents[i] < 0 ? &r.m_Root : Ac(static_cast<EAgentciaState>(parents[i]));
        s.m_nDepth = static_cast<uint16_t>(s.m_pParent->m_nDepth + 1);
        s.m_pfnHandler = nullptr;
    }
    // Only these states have a handler of their own; the loop above has set every handler to null.
    r.m_aStates[kAc_WaitToTalkToFemaleGuestState].m_State.m_pfnHandler = &AcWaitToTalkMessages;
    r.m_aStates[kAc_WalkToElevatorState].m_State.m_pfnHandler = &AcWalkToElevatorMessages;
    r.m_aStates[kAc_WaitForProjectorState].m_State.m_pfnHandler = &AcVipMessages;
    r.m_aStates[kAc_WalkToProjectorSpotState].m_State.m_pfnHandler = &AcVipMessages;
    r.m_aStates[kAc_SeatedWaitForArrangerState].m_State.m_pfnHandler = &AcSeatedWaitMessages;
    r.m_aStates[kAc_ProjectorAlertState].m_State.m_pfnHandler = &AcAlertMessages;
    _STATECONTROLLER* states[kAcStates];
    for (int i = 0; i < kAcStates; ++i)
        states[i] = Ac(static_cast<EAgentciaState>(i));
    // Must follow the assignments above, since it works from the handlers already in place.
    // StartRelaxedStandState, for one, has none yet, while its parent WaitForProjectorState has
    // AcVipMessages.
    KvInheritHandlers(states, kAcStates);
    KvStateTable(r.m_apPlaces, ar.m_apPlaces,
                 {{kAcPlaceWalkToProjectorSpot, Ac(kAc_WalkToProjectorSpotState)},
                  {kAcPlaceWaitForProjector, Ac(kAc_WaitForProjectorState)},
                  {kAcPlacePickUpSuitcase, Ac(kAc_PickUpSuitcaseState)}});
    // Every one of his own properties is a ref, so they share one code. Their number must equal
    // what AcImports reads.
    uint16_t own[kAgentciaRefs];
    for (uint16_t& code : own)
        code = MissionProp(kMpRef);
    MissionPropertiesAfter(r.m_aProperties, kMissionPropertyRoom, ar.m_Class.m_pProperties, own, kAgentciaRefs,
                           r.m_Class.m_pName);
}

}  // namespace M11
