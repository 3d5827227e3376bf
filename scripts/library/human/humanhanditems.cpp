// Picking items up and putting them down by hand. Every operation is one reach animation played
// in two segments: the item changes hands at the key frame between them. The right hand plays the
// left hand's animations mirrored. Each procedure locks the character's movement and releases
// its upper-body lock while it plays, and undoes both in its clean-up step, so a state change
// in the middle leaves the character free.
#include "scripts/library/human/humaneveryday.h"

#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// One reach: the animation, the meta key of its key frame, the frame used when the key is
// missing, the end of the second segment (-1 the last frame) and the hand.
struct SHmReach {
    int16_t m_nAnim;
    int32_t m_iMeta;
    // Used by HmReachKey when the animation answers a negative key frame, so that the hand-over
    // still has a frame to happen at.
    int32_t m_iMissingKey;
    int32_t m_iEnd;
    bool m_bRight;
};

// Pointers to members, not animation numbers: the numbers are read from the character's own
// SHumanVars through HmVars. The index is the height class, 0 to 3, and kHmReachKeys and
// kHmReachEnds must keep the same order.
constexpr int16_t SHumanVars::*kHmReachAnims[kHmReachClasses] = {
    &SHumanVars::m_nPickUpAnim, &SHumanVars::m_nPickUpAnim75, &SHumanVars::m_nPickUpAnim100,
    &SHumanVars::m_nPickUpAnim120};
// Each fallback frame lies before the end of the same class in kHmReachEnds (class 1: 21 before
// 38), so the second segment still runs forward when the key is missing.
constexpr int32_t kHmReachKeys[kHmReachClasses] = {25, 21, 17, 19};
constexpr int32_t kHmReachEnds[kHmReachClasses] = {45, 38, 33, 39};

// The height class must be 0 to 3, since it indexes the three tables directly. Class 2 for the
// right hand gives m_nPickUpAnim100, meta key 0, fallback frame 17, end 33 and the mirrored hand.
SHmReach HmReachOf(_ScriptState* ctx, int heightClass, bool right)
{
    return {HmVars(ctx)->*kHmReachAnims[heightClass], 0, kHmReachKeys[heightClass], kHmReachEnds[heightClass], right};
}

// The callers keep the answer in m_iKey before the first wait and use it for both segments. Asking
// again for the second one could split the animation at another frame.
int32_t HmReachKey(_ScriptState* ctx, const SHmReach& r)
{
    const int32_t key = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), r.m_nAnim, static_cast<uint32_t>(r.m_iMeta));
    return key < 0 ? r.m_iMissingKey : key;
}

// The two segments, as the record of PlayAnimationRangeAndWait.
SBfAnimRangeArgs HmFirstSegment(const SHmReach& r, int32_t key)
{
    // This segment ends on the frame where HmSecondSegment starts, so the motion neither jumps nor
    // repeats around the hand-over. With key 25 the class 0 reach plays 0 to 25 and then 25 to 45.
    return {HmHandMode(r.m_bRight), r.m_nAnim, 0.0f, static_cast<float>(key), 1.0f, 0};
}
SBfAnimRangeArgs HmSecondSegment(const SHmReach& r, int32_t key)
{
    // An end of -1 in the row passes through as -1.0 and plays to the last frame; the drink rows
    // use this because they have no fixed end.
    return {HmHandMode(r.m_bRight), r.m_nAnim, static_cast<float>(key), static_cast<float>(r.m_iEnd), 1.0f, 0};
}

// Called before the first wait of a procedure, so whatever interrupts it later, HmHandUnlock has a
// matching lock to undo.
void HmHandLock(_ScriptState* ctx)
{
    BfBusy(ctx, true);
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    BfBusy(ctx, false);
}
// Runs from the clean-up step, so it holds nothing but direct native calls and never waits. Any
// lock added to HmHandLock needs its counterpart here.
void HmHandUnlock(_ScriptState* ctx)
{
    BfBusy(ctx, true);
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
}

// The left record is looked up through the character, the right one is taken from the records in
// use, whichever character asks.
_FUNCTIONCONTROLLER* HmAttachFor(_ScriptState* ctx, bool right)
{
    return right ? &HumanInUse()->m_AttachItemToRightHand : BfSlot<HmAttachItemToLeftHand>(ctx);
}
_FUNCTIONCONTROLLER* HmDetachFor(_ScriptState* ctx, bool right)
{
    // The right-hand record lives in the everyday records, so HumanEverydayUse must have been
    // given a set before a right-hand item is put down at an object.
    return right ? &HumanEverydayInUse()->m_DetachItemFromRightHand : BfSlot<HmDetachItemFromLeftHand>(ctx);
}

// The height of an object over the character (the second coordinate is the vertical one).
float HmHeightOver(_ScriptState* ctx, uint32_t object)
{
    float own[3] = {};
    float at[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(own, BfOwnGeom(ctx));
    BF_NATIVE(Scene__Getobjectposition)(at, object);
    // Positive when the object is above the character's own position: an item at 95 with the
    // character at 20 gives 75, which is pick-up class 1. The height classes are meant for this
    // difference and not for a world height.
    return at[1] - own[1];
}

// The pick-up members and the drink pick-up: one procedure over a row.
template <int Class, bool Right>
struct HmPickRow {
    using Args = SHmPickUpArgs;
    // The arguments are unused because class and hand are fixed by the template. The parameter is
    // there so that HmPickUpProcedure can call this row and HmDrinkPickRow in the same way.
    static SHmReach Get(_ScriptState* ctx, const Args&) { return HmReachOf(ctx, Class, Right); }
};
struct HmDrinkPickRow {
    using Args = SHmDrinkPickUpArgs;
    static SHmReach Get(_ScriptState* ctx, const Args& a)
    {
        const SHumanVars* v = HmVars(ctx);
        // The reach is the left hand's whatever the height of the drink. Without a key the
        // hand-over falls on frame 18, and the animation then plays to its end.
        return {a.m_lIsDrink ? v->m_nDrinkPickUpAnim : v->m_nChampagnePickUpAnim, 0, 18, -1, false};
    }
};

// Someone's item, or a hidden one, is not taken and nothing plays. The second segment plays
// whether or not the hand took the item.
template <class Row>
float HmPickUpProcedure(_ScriptState* ctx)
{
    // What has to outlive a wait (the item, m_iKey, m_lResult) is kept in m_Locals; the row is
    // cheap and is built again from the arguments at each use.
    KVN_BEGIN(typename Row::Args, kBfCallee);
    // Cleared first because the branch below is the one place that sets it: a refused item must
    // report 0 to the caller.
    self->m_Locals.m_lResult = 0;
    HmHandLock(ctx);
    // The test comes after the lock, so a refused item still passes through the clean-up and is
    // unlocked there. Owner 0 means that nobody holds the item.
    if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) == 0 && !BF_NATIVE(Item__Isitemhidden)(self->m_Locals.m_rItem)) {
        self->m_Locals.m_iKey = HmReachKey(ctx, Row::Get(ctx, self->m_Locals));
        BF_ARGS(SBfAnimRangeArgs) = HmFirstSegment(Row::Get(ctx, self->m_Locals), self->m_Locals.m_iKey);
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
        // The attach happens between the two segments, with the hand at the item. Its outcome
        // comes back in the same argument record.
        BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rItem, 0};
        KVN_CALL(*HmAttachFor(ctx, Row::Get(ctx, self->m_Locals).m_bRight));
        // Copied out as 1 or 0 before the next call's arguments are written, since BF_ARGS is
        // filled anew for the second segment.
        self->m_Locals.m_lResult = BF_ARGS(SHmItemArgs).m_lResult ? 1u : 0u;
        BF_ARGS(SBfAnimRangeArgs) = HmSecondSegment(Row::Get(ctx, self->m_Locals), self->m_Locals.m_iKey);
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    }
    // Reached both after a full reach and straight after a refusal, so the unlock stands in one
    // place for both paths.
    KVN_CLEANUP();
    HmHandUnlock(ctx);
    KVN_RETURN();
    KVN_END();
}

// The place-in-front members: the item in the hand goes to the ground in front (the Default
// reach probes 75 units ahead, the others 50).
template <int Class, bool Right>
float HmPlaceProcedure(_ScriptState* ctx)
{
    // The item in the arguments is not read here: the natives below put down whatever the hand
    // holds, by actor and position alone.
    KVN_BEGIN(SHmPlaceArgs, kBfCallee);
    HmHandLock(ctx);
    // Probed once, before the reach, and kept in m_afPosition until the hand-over. The answer
    // itself is dropped, because the class was already chosen by the caller; what counts here is
    // the position written.
    BF_NATIVE(Ztk3Actor__Chkcolibeforeactor)(BfOwnGeom(ctx), Class == 0 ? 75.0f : 50.0f, 130.0f,
                                               self->m_Locals.m_afPosition);
    self->m_Locals.m_iKey = HmReachKey(ctx, HmReachOf(ctx, Class, Right));
    BF_ARGS(SBfAnimRangeArgs) = HmFirstSegment(HmReachOf(ctx, Class, Right), self->m_Locals.m_iKey);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    // The hand is a template constant, so each instance has one of the two calls. The put-down
    // sits between the segments, when the hand has reached the ground.
    if (Right)
        BF_NATIVE(Item__Putrhitemtopos)(BfOwnGeom(ctx), self->m_Locals.m_afPosition);
    else
        BF_NATIVE(Item__Putlhitemtopos)(BfOwnGeom(ctx), self->m_Locals.m_afPosition);
    BF_ARGS(SBfAnimRangeArgs) = HmSecondSegment(HmReachOf(ctx, Class, Right), self->m_Locals.m_iKey);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    KVN_CLEANUP();
    HmHandUnlock(ctx);
    KVN_RETURN();
    KVN_END();
}

// A zero flag copies the position alone, so the item keeps the direction it had in the hand;
// otherwise it takes over the target's direction too.
void HmCopyToTarget(uint32_t withDirection, uint32_t item, uint32_t target)
{
    if (withDirection)
        BF_NATIVE(Zgeom__Copyobjectposdir)(item, target);
    else
        BF_NATIVE(Zgeom__Copyobjectpos)(item, target);
}

// The at-object members, the put-down at a pose and the drink put-down: one procedure over a row.
template <int Class, bool Right>
struct HmAtObjectRow {
    using Args = SHmPlaceAtArgs;
    static SHmReach Get(_ScriptState* ctx, const Args&) { return HmReachOf(ctx, Class, Right); }
    // Called by HmPlaceAtProcedure after the detach, never before it.
    static void Put(const Args& a) { HmCopyToTarget(a.m_lWithDirection, a.m_rItem, a.m_rTarget); }
};
struct HmAtPoseRow {
    using Args = SHmPlaceAtPoseArgs;
    // The pose's height is not measured: class 3 with the left hand is used for each pose, that is
    // m_nPickUpAnim120 with fallback frame 19 and end 39.
    static SHmReach Get(_ScriptState* ctx, const Args&) { return HmReachOf(ctx, 3, false); }
    static void Put(const Args& a)
    {
        // With a direction both are set in one call; without one the item is moved and its
        // direction left alone.
        if (a.m_lWithDirection)
            BF_NATIVE(Zgeom__Setposdir)(a.m_rItem, a.m_afPosition, a.m_afDirection);
        else
            BF_NATIVE(Zgeom__Setposition)(a.m_rItem, a.m_afPosition[0], a.m_afPosition[1], a.m_afPosition[2]);
    }
};
struct HmDrinkPutRow {
    using Args = SHmDrinkPutDownArgs;
    static SHmReach Get(_ScriptState* ctx, const Args& a)
    {
        const SHumanVars* v = HmVars(ctx);
        // The first 18 is the meta key asked for, the second the frame used when the animation
        // lacks that key. The pick-up row asks for key 0 instead.
        return {a.m_lIsDrink ? v->m_nDrinkPutDownAnim : v->m_nChampagnePutDownAnim, 18, 18, -1, false};
    }
    static void Put(const Args& a) { HmCopyToTarget(a.m_lWithDirection, a.m_rItem, a.m_rTarget); }
};

template <class Row>
float HmPlaceAtProcedure(_ScriptState* ctx)
{
    // Unlike HmPlaceProcedure this one works on the item named in the arguments: it is detached
    // first and then moved by the row's Put, which is what allows an exact target pose.
    KVN_BEGIN(typename Row::Args, kBfCallee);
    HmHandLock(ctx);
    self->m_Locals.m_iKey = HmReachKey(ctx, Row::Get(ctx, self->m_Locals));
    BF_ARGS(SBfAnimRangeArgs) = HmFirstSegment(Row::Get(ctx, self->m_Locals), self->m_Locals.m_iKey);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rItem, 0};
    // Waited for before Put, so that the pose is given to an item that has left the hand. The
    // detach result is not looked at; Put follows either way.
    KVN_CALL(*HmDetachFor(ctx, Row::Get(ctx, self->m_Locals).m_bRight));
    Row::Put(self->m_Locals);
    BF_ARGS(SBfAnimRangeArgs) = HmSecondSegment(Row::Get(ctx, self->m_Locals), self->m_Locals.m_iKey);
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    KVN_CLEANUP();
    HmHandUnlock(ctx);
    KVN_RETURN();
    KVN_END();
}

// The position in each of these six tables is the height class, which must equal the class in the
// template argument. The accessors below index them without translating.
constexpr ScriptFunction kHmPickLeft[kHmReachClasses] = {
    &HmPickUpProcedure<HmPickRow<0, false>>, &HmPickUpProcedure<HmPickRow<1, false>>,
    &HmPickUpProcedure<HmPickRow<2, false>>, &HmPickUpProcedure<HmPickRow<3, false>>};
constexpr ScriptFunction kHmPickRight[kHmReachClasses] = {
    &HmPickUpProcedure<HmPickRow<0, true>>, &HmPickUpProcedure<HmPickRow<1, true>>,
    &HmPickUpProcedure<HmPickRow<2, true>>, &HmPickUpProcedure<HmPickRow<3, true>>};
constexpr ScriptFunction kHmPlaceLeft[kHmReachClasses] = {&HmPlaceProcedure<0, false>, &HmPlaceProcedure<1, false>,
                                                          &HmPlaceProcedure<2, false>, &HmPlaceProcedure<3, false>};
constexpr ScriptFunction kHmPlaceRight[kHmReachClasses] = {&HmPlaceProcedure<0, true>, &HmPlaceProcedure<1, true>,
                                                           &HmPlaceProcedure<2, true>, &HmPlaceProcedure<3, true>};
constexpr ScriptFunction kHmAtLeft[kHmReachClasses] = {
    &HmPlaceAtProcedure<HmAtObjectRow<0, false>>, &HmPlaceAtProcedure<HmAtObjectRow<1, false>>,
    &HmPlaceAtProcedure<HmAtObjectRow<2, false>>, &HmPlaceAtProcedure<HmAtObjectRow<3, false>>};
constexpr ScriptFunction kHmAtRight[kHmReachClasses] = {
    &HmPlaceAtProcedure<HmAtObjectRow<0, true>>, &HmPlaceAtProcedure<HmAtObjectRow<1, true>>,
    &HmPlaceAtProcedure<HmAtObjectRow<2, true>>, &HmPlaceAtProcedure<HmAtObjectRow<3, true>>};

// The frame size must come from the same argument record that the procedure opens with KVN_BEGIN,
// as in KvFrameSize<SHmPickUpArgs> for the pick-up members.
_FUNCTIONCONTROLLER HmDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Borrowed, not owned: the caller of HumanEverydayUse keeps the records alive. The right-hand
// procedures read through it directly, so it must be set before any of them runs.
SHumanEverydayRecords* s_pEveryday = nullptr;

}  // namespace

_FUNCTIONCONTROLLER* HmTableSlot(const _ScriptState* ctx, uint32_t slot)
{
    return ScriptOwnFunction(ctx, slot);
}

// Each limit belongs to the class above it: 39.9 is class 0, 40 is class 1, 88 is class 2 and 110
// is class 3. An item below the character's position also falls in class 0.
int HmPickHeightClass(float height)
{
    return height < 40.0f ? 0 : height < 88.0f ? 1 : height < 110.0f ? 2 : 3;
}
// The lower limits differ from those for picking up: a height of 30 is class 0 for a pick-up but
// class 1 here, so the two functions can't be swapped.
int HmPlaceHeightClass(float height)
{
    return height < 10.0f ? 0 : height < 85.0f ? 1 : height < 110.0f ? 2 : 3;
}

// The class must be 0 to 3. HmFillHandSlots takes the left-hand members from here and
// HumanEverydayUse the right-hand ones.
ScriptFunction HmPickUpMember(int heightClass, bool right)
{
    return (right ? kHmPickRight : kHmPickLeft)[heightClass];
}
ScriptFunction HmPlaceMember(int heightClass, bool right)
{
    return (right ? kHmPlaceRight : kHmPlaceLeft)[heightClass];
}
ScriptFunction HmPlaceAtObjectMember(int heightClass, bool right)
{
    return (right ? kHmAtRight : kHmAtLeft)[heightClass];
}

// Gives the animation that the pick-up choosers would use for this item, without playing it or
// moving anything.
int16_t Alllevels_Human_ChoosePickUpAnimationByDistance(_ScriptState* ctx, uint32_t item)
{
    return HmVars(ctx)->*kHmReachAnims[HmPickHeightClass(HmHeightOver(ctx, item))];
}

// Slot 94 and its right-hand twin: the member of the item's height class.
float Alllevels_Human_PickUpItemWithLeftHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, kBfCallee);
    BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0, 0, 0, 0};
    // The four members stand in consecutive slots, so an item 95 over the character (class 2) is
    // taken by the member at kHmFirstPickUpSlot + 2. The height is measured at the moment of the
    // call.
    KVN_CALL(*HmTableSlot(ctx, kHmFirstPickUpSlot + HmPickHeightClass(HmHeightOver(ctx, self->m_Locals.m_rItem))));
    // The member's result sits in the callee's record and has to be carried up, because
    // HmWalkToAndPickUp reads it from this procedure's own arguments.
    self->m_Locals.m_lResult = BF_ARGS(SHmPickUpArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}
float Alllevels_Human_PickUpItemWithRightHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, kBfCallee);
    BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0, 0, 0, 0};
    // The right-hand members have no slots in the character's table; they come from the everyday
    // records, indexed by the same class.
    KVN_CALL(s_pEveryday->m_aPickUpRight[HmPickHeightClass(HmHeightOver(ctx, self->m_Locals.m_rItem))]);
    self->m_Locals.m_lResult = BF_ARGS(SHmPickUpArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_PickUpDrinkWithLeftHand(_ScriptState* ctx)
{
    // Shares the caller's context and opens no frame of its own, which is why its descriptor is
    // sized by SHmDrinkPickUpArgs.
    return HmPickUpProcedure<HmDrinkPickRow>(ctx);
}
// Slot 108.
float Alllevels_Human_PutDownDrinkFromLeftHand(_ScriptState* ctx)
{
    return HmPlaceAtProcedure<HmDrinkPutRow>(ctx);
}
float Alllevels_Human_PlaceLeftHandItemAtPose(_ScriptState* ctx)
{
    return HmPlaceAtProcedure<HmAtPoseRow>(ctx);
}

// Slot 101 and its right-hand twin: the member of the probe's height class.
float Alllevels_Human_PlaceLeftHandItem(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceArgs, kBfCallee);
    // m_iKey holds the height class here and not a key frame. A probe answer of 90 gives class 2.
    self->m_Locals.m_iKey = HmPlaceHeightClass(
        BF_NATIVE(Ztk3Actor__Chkcolibeforeactor)(BfOwnGeom(ctx), 50.0f, 130.0f, self->m_Locals.m_afPosition));
    // The position found by this probe is not handed on: the member probes again itself, and for
    // class 0 it does so 75 ahead instead of 50.
    BF_ARGS(SHmPlaceArgs) = {self->m_Locals.m_rItem, 0, {}};
    KVN_CALL(*HmTableSlot(ctx, kHmFirstPlaceSlot + static_cast<uint32_t>(self->m_Locals.m_iKey)));
    KVN_RETURN();
    KVN_END();
}
float Alllevels_Human_PlaceRightHandItem(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceArgs, kBfCallee);
    self->m_Locals.m_iKey = HmPlaceHeightClass(
        BF_NATIVE(Ztk3Actor__Chkcolibeforeactor)(BfOwnGeom(ctx), 50.0f, 130.0f, self->m_Locals.m_afPosition));
    BF_ARGS(SHmPlaceArgs) = {self->m_Locals.m_rItem, 0, {}};
    KVN_CALL(s_pEveryday->m_aPlaceRight[self->m_Locals.m_iKey]);
    KVN_RETURN();
    KVN_END();
}

// The at-object choosers: the member of the target's height class.
float Alllevels_Human_PlaceLeftHandItemAtObject(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceAtArgs, kBfCallee);
    // Uses the pick-up limits, since the height is that of an object over the character and not a
    // probe answer.
    self->m_Locals.m_iKey = HmPickHeightClass(HmHeightOver(ctx, self->m_Locals.m_rTarget));
    BF_ARGS(SHmPlaceAtArgs) = {self->m_Locals.m_lWithDirection, self->m_Locals.m_rItem, self->m_Locals.m_rTarget, 0};
    KVN_CALL(*HmTableSlot(ctx, kHmFirstPlaceAtObjectSlot + static_cast<uint32_t>(self->m_Locals.m_iKey)));
    KVN_RETURN();
    KVN_END();
}
// Slot 107; the 120 member is slot 106.
float Alllevels_Human_PlaceRightHandItemAtObject(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceAtArgs, kBfCallee);
    self->m_Locals.m_iKey = HmPickHeightClass(HmHeightOver(ctx, self->m_Locals.m_rTarget));
    BF_ARGS(SHmPlaceAtArgs) = {self->m_Locals.m_lWithDirection, self->m_Locals.m_rItem, self->m_Locals.m_rTarget, 0};
    // The everyday array holds classes 0 to 2 only, while class 3 sits in slot 106 of the
    // character's table. Indexing the array with 3 would read past its filled entries.
    KVN_CALL(*(self->m_Locals.m_iKey == 3 ? HmTableSlot(ctx, 106) : &s_pEveryday->m_aPlaceRightAtObject[self->m_Locals.m_iKey]));
    KVN_RETURN();
    KVN_END();
}

// Walking to an item: within 100 it is taken at once; someone's, or 500 or more away, the
// character looks about and shrugs; otherwise it looks, turns and walks until within 110 (or
// until someone else has taken it) and takes it.
template <bool Right>
float HmWalkToAndPickUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmWalkToItemArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    // A null item skips all of this and ends in the look and the shrug with result 0.
    if (self->m_Locals.m_rItem != 0) {
        self->m_Locals.m_rOwner = BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem);
        self->m_Locals.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
        // A free item at 60 skips this block and is taken below; one at 300 is approached first.
        if (self->m_Locals.m_rOwner == 0 && self->m_Locals.m_fDistance >= 100.0f && self->m_Locals.m_fDistance < 500.0f) {
            BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
            KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            BF_ARGS(SBfCopyArgs) = {0, 10.0f, self->m_Locals.m_rItem, 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
            // The limit is 110 although the block starts at 100: at 105 the character looks and
            // turns but takes no step.
            while (self->m_Locals.m_rOwner == 0 && self->m_Locals.m_fDistance > 110.0f) {
                BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
                BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_rItem, 0, nullptr, 0, 0};
                KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
                // Owner and distance are read again after each walk, because someone may have
                // taken the item meanwhile and the walk may have ended short of it.
                self->m_Locals.m_rOwner = BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem);
                self->m_Locals.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
                KVN_CHECK_TIMEOUT();
            }
        }
        // Tested again because the walk may have changed both values. From here the procedure
        // returns without the shrug, even if the pick-up itself reports 0.
        if (self->m_Locals.m_rOwner == 0 && self->m_Locals.m_fDistance < 500.0f) {
            BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0, 0, 0, 0};
            KVN_CALL(Right ? s_pEveryday->m_PickUpItemWithRightHand : *BfSlot<HmPickUpItemWithLeftHand>(ctx));
            self->m_Locals.m_lResult = BF_ARGS(SHmPickUpArgs).m_lResult;
            KVN_RETURN();
        }
    }
    // Reached for a null item, one with an owner, one 500 or more away, and one taken by someone
    // else during the walk. The result is still the 0 set at the start.
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_Shrug_Shoulder, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_WalkToAndPickUpItemWithLeftHand(_ScriptState* ctx)
{
    return HmWalkToAndPickUp<false>(ctx);
}
// Slot 109.
float Alllevels_Human_WalkToAndPickUpItemWithRightHand(_ScriptState* ctx)
{
    return HmWalkToAndPickUp<true>(ctx);
}

SHumanEverydayRecords* HumanEverydayInUse()
{
    // Null until HumanEverydayUse is given records, and again after it is given null.
    return s_pEveryday;
}

void HmFillHandSlots(SHumanRecords* r)
{
    // Slot numbers are those of the whole table, while m_aSlots begins at kHmFirstOwnSlot, so a
    // slot below that must not be passed.
    auto own = [&](uint32_t slot) -> _FUNCTIONCONTROLLER& { return r->m_aSlots[slot - kHmFirstOwnSlot]; };
    const uint16_t pick = KvFrameSize<SHmPickUpArgs>();
    const uint16_t place = KvFrameSize<SHmPlaceArgs>();
    const uint16_t at = KvFrameSize<SHmPlaceAtArgs>();
    // Class c goes to first slot + c, the same sum the choosers use to find it.
    for (int c = 0; c < kHmReachClasses; ++c) {
        own(kHmFirstPickUpSlot + c) = HmDesc(HmPickUpMember(c, false), pick);
        own(kHmFirstPlaceSlot + c) = HmDesc(HmPlaceMember(c, false), place);
        own(kHmFirstPlaceAtObjectSlot + c) = HmDesc(HmPlaceAtObjectMember(c, false), at);
    }
    own(HmPickUpItemWithLeftHand::kIndex) = HmDesc(&Alllevels_Human_PickUpItemWithLeftHand, pick);
    own(HmPlaceLeftHandItem::kIndex) = HmDesc(&Alllevels_Human_PlaceLeftHandItem, place);
    // The right hand's class 3 member, kept apart from its other three, which HumanEverydayUse
    // places in the everyday records.
    own(106) = HmDesc(HmPlaceAtObjectMember(3, true), at);
    own(HmPlaceRightHandItemAtObject::kIndex) = HmDesc(&Alllevels_Human_PlaceRightHandItemAtObject, at);
    own(HmPutDownDrinkFromLeftHand::kIndex) =
        HmDesc(&Alllevels_Human_PutDownDrinkFromLeftHand, KvFrameSize<SHmDrinkPutDownArgs>());
    own(HmWalkToAndPickUpItemWithRightHand::kIndex) =
        HmDesc(&Alllevels_Human_WalkToAndPickUpItemWithRightHand, KvFrameSize<SHmWalkToItemArgs>());
    own(HmDetachItemFromLeftHand::kIndex) = HmDesc(&Alllevels_Human_DetachItemFromLeftHand, KvFrameSize<SHmItemArgs>());
    own(HmAttachItemToHand::kIndex) = HmDesc(&Alllevels_Human_AttachItemToHand, KvFrameSize<SHmAttachToHandArgs>());
    own(HmPickUpItemWithDistanceAnimation::kIndex) = HmDesc(&Alllevels_Human_PickUpItemWithDistanceAnimation, pick);
    own(HmStartEatingBites::kIndex) = HmDesc(&Alllevels_Human_StartEatingBites, KvFrameSize<SHmEatArgs>());
    own(HmSitDown::kIndex) = HmDesc(&Alllevels_Human_SitDown, KvFrameSize<SHmSitDownArgs>());
    own(HmLieDown::kIndex) = HmDesc(&Alllevels_Human_LieDown, KvFrameSize<SHmLieDownArgs>());
    own(HmDisableUpperBodyHoldAnimations::kIndex) =
        HmDesc(&Alllevels_Human_DisableUpperBodyHoldAnimations, KvFrameSize<SHmAnyArgs>());
    own(HmOnStandUp::kIndex) = HmDesc(&Alllevels_Human_OnStandUp, KvFrameSize<SHmAnyArgs>());
}

void HumanEverydayUse(SHumanEverydayRecords* r)
{
    // Stored before the null test, so that passing null switches the everyday records off.
    s_pEveryday = r;
    if (!r)
        return;
    for (int c = 0; c < kHmReachClasses; ++c) {
        r->m_aPickUpRight[c] = HmDesc(HmPickUpMember(c, true), KvFrameSize<SHmPickUpArgs>());
        r->m_aPlaceRight[c] = HmDesc(HmPlaceMember(c, true), KvFrameSize<SHmPlaceArgs>());
        // Class 3 is left out because PlaceRightHandItemAtObject fetches it from slot 106.
        if (c < kHmReachClasses - 1)
            r->m_aPlaceRightAtObject[c] = HmDesc(HmPlaceAtObjectMember(c, true), KvFrameSize<SHmPlaceAtArgs>());
    }
    r->m_PickUpItemWithRightHand = HmDesc(&Alllevels_Human_PickUpItemWithRightHand, KvFrameSize<SHmPickUpArgs>());
    r->m_WalkToAndPickUpItemWithLeftHand =
        HmDesc(&Alllevels_Human_WalkToAndPickUpItemWithLeftHand, KvFrameSize<SHmWalkToItemArgs>());
    r->m_PickUpDrinkWithLeftHand = HmDesc(&Alllevels_Human_PickUpDrinkWithLeftHand, KvFrameSize<SHmDrinkPickUpArgs>());
    r->m_PlaceRightHandItem = HmDesc(&Alllevels_Human_PlaceRightHandItem, KvFrameSize<SHmPlaceArgs>());
    r->m_PlaceLeftHandItemAtObject = HmDesc(&Alllevels_Human_PlaceLeftHandItemAtObject, KvFrameSize<SHmPlaceAtArgs>());
    r->m_PlaceLeftHandItemAtPose = HmDesc(&Alllevels_Human_PlaceLeftHandItemAtPose, KvFrameSize<SHmPlaceAtPoseArgs>());
    r->m_DetachItemFromRightHand = HmDesc(&Alllevels_Human_DetachItemFromRightHand, KvFrameSize<SHmItemArgs>());
    r->m_ConsumeItem = HmDesc(&Alllevels_Human_ConsumeItem, KvFrameSize<SHmConsumeArgs>());
    r->m_SitDownWithAnimations = HmDesc(&Alllevels_Human_SitDownWithAnimations, KvFrameSize<SHmSitWithAnimsArgs>());
    r->m_SetSitAnimations = HmDesc(&Alllevels_Human_SetSitAnimations, KvFrameSize<SHmSitAnimsArgs>());
}
