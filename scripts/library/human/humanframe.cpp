// The class frame: the records in use and what HumanUse fills in them, Initialize and Imports,
// the start (root run and root enter), the places, and the small functions of the class that
// attach items, ask about pushes and play an animation where it may.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanstatelist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Set by HumanUse and null until then. The pointer is kept as given, not copied, so the records
// must outlive their use here. The lookups and start functions below test it before reading
// through it.
SHumanRecords* s_pHuman = nullptr;

}  // namespace

SHumanRecords* HumanInUse()
{
    return s_pHuman;
}

// A plain cast of the instance block with no test of its own. A caller that may run without the
// block checks m_pInstanceVars first, as Imports and root enter do.
SHumanVars* HmVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHumanVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* HmState(EHumanState state)
{
    // Null answers both an index outside the list and a call made before HumanUse has set the
    // records.
    return s_pHuman && state >= 0 && state < kHmStates ? &s_pHuman->m_aStates[state].m_State : nullptr;
}

_STATECONTROLLER* HmPlace(const _ScriptState* ctx, uint32_t place)
{
    // The base functions' places need no human class, so they are answered before the tests on the
    // records and the class.
    if (place < kBfPlaces)
        return BfPlace(ctx, place);
    if (place >= kHmPlaces || !s_pHuman)
        return nullptr;
    // Only a human (or a class derived from it) has the places past the base functions'.
    bool human = false;
    // Classes are compared by address up the base chain, so a derived class passes as soon as the
    // walk reaches the human class record.
    for (const _SCRIPTCREATOR* c = ctx ? ctx->m_pClass : nullptr; c && !human; c = c->m_pBase)
        human = c == &s_pHuman->m_Class;
    if (!human)
        return nullptr;
    // The walk starts at the most derived class and the first table found wins. A class without a
    // table of its own uses its base's. The index is not checked against the table's length, so a
    // derived class's own table has to reach the human places too.
    for (const _SCRIPTCREATOR* c = ctx->m_pClass; c; c = c->m_pBase) {
        if (c->m_ppStates)
            return c->m_ppStates[place];
    }
    return nullptr;
}

void HumanUse(SHumanRecords* records, SBasefuncRecords* base)
{
    // Set before anything is filled, because HmState reads it: with the old order reversed, the
    // place table below would be built from null states. Passing null records takes the class out
    // of use.
    s_pHuman = records;
    if (!records || !base)
        return;
    HmFillStates(records);
    HmFillSlots(records, base);
    KvStateTable(records->m_apPlaces, base->m_apPlaces,
                 {{kBfPlaceUnconscious, HmState(kHm_UnconsciousState)},
                  {kHmPlaceExitCar, HmState(kHm_ExitCarState)},
                  {kHmPlaceAttackTarget, HmState(kHm_AttackTargetState)},
                  {kHmPlaceDropRightHandItem, HmState(kHm_DropRightHandItemState)},
                  {kHmPlaceConsumeItem, HmState(kHm_ConsumeItemState)},
                  {kHmPlaceSit, HmState(kHm_SitState)},
                  {kHmPlaceSleep, HmState(kHm_SleepState)},
                  {kHmPlaceReactToBrokenLight, HmState(kHm_ReactToBrokenLightState)},
                  {kHmPlaceToggleLightSwitch, HmState(kHm_ToggleLightSwitchState)},
                  {kHmPlaceFleeFromThreat, HmState(kHm_FleeFromThreatState)},
                  {kHmPlaceRagdollWait, HmState(kHm_RagdollWaitState)},
                  {kHmPlaceZombie, HmState(kHm_ZombieState)}});
}

// Every static 0, but the four constants.
void Alllevels_Human_Initialize()
{
    if (!s_pHuman)
        return;
    SHumanStatics& s = s_pHuman->m_Statics;
    // The clearing has to come before the four constants, or it would wipe them.
    s = {};
    s.savedStatic94 = 1;
    s.savedStatic95 = 2;
    s.savedStatic96 = 4;
    s.savedStatic97 = 8;
}

// The base's properties, then temperament (4 bytes).
void Alllevels_Human_Imports(_ScriptState* root)
{
    Alllevels_Basefunc_Imports(root);
    int32_t temperament = 0;
    // The four bytes are read into a local whether or not there is an instance block; only the
    // store depends on it.
    ScriptSF::PortScriptInput(&temperament, 4);
    if (root && root->m_pInstanceVars)
        HmVars(root)->m_iTemperament = temperament;
}

// The start of a character whose most derived class is this one. A change that is refused (one
// is already pending) ends the thread; the pending change decides where the character is.
float Alllevels_Human_root_run(_ScriptState* ctx)
{
    return HmRunRoot(ctx, s_pHuman ? &s_pHuman->m_RootEnter : nullptr, HmState(kHm_WalkToSuitcasePlaceState));
}

// A derived class can share this start by passing its own enter function and first state.
float HmRunRoot(_ScriptState* ctx, _FUNCTIONCONTROLLER* enter, _STATECONTROLLER* first)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Without the class's records (its module not attached) the thread waits for good.
    while (!enter) {
        KVN_SLEEP(-1.0f);
    }
    // The root state's function table becomes current before enter is called, so enter does not
    // run with whatever table the context held before.
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(*enter);
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(first);
    // Reached only when the state change did not take. The callee buffer is freed, and its pointer
    // and size are cleared together so that the header does not keep pointing at released memory.
    ScriptFree(self->m_Header.m_pCallee);
    self->m_Header.m_pCallee = nullptr;
    self->m_Header.m_nCalleeSize = 0;
    return -2.0f;
    KVN_END_RUN();
}

namespace {

// The largest float below 2300, about 2299.9998. A draw of 0 gives a distance of 1700, 0.5 gives
// 2000, and one that rounds up to 2300 is cut to this value.
const float kHmEngageDistanceBelow = std::nextafter(2300.0f, 0.0f);

// The seat counter lives in the frame, not in a C++ local, so it survives if the timeout check in
// the loop suspends the function.
struct SHmRootEnterLocals {
    int32_t m_iSeat;
};

// Narrows the handle to the 16 bits the animation fields hold. The drop item animation is looked
// up without this helper and keeps its full width.
int16_t Anim(_ScriptState* ctx, const char* path)
{
    return static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), path));
}

}  // namespace

float Alllevels_Human_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(SHmRootEnterLocals, kBfCallee);
    if (!s_pHuman || !BasefuncInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The base's enter runs first, so the human values written afterwards have the last word. The
    // instance block is tested again after the call because everything below writes through it.
    KVN_CALL(BasefuncInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SHumanVars* v = HmVars(ctx);
        v->m_cSitSide = 0;
        v->m_rDialoguePartner = 0;
        v->m_hSpeechSound = 0;
        v->m_rCarScript = 0;
        v->m_pAfterCarState = nullptr;
        // Clears first and sets second: a bit in both masks ends up set, and a bit in neither
        // keeps its value.
        HmFlags(ctx) = (HmFlags(ctx) & ~kHmStartClear) | kHmStartSet;
        // Not 0, which is a seat index in the loop below.
        v->m_cCarSeat = -1;
        v->m_nRadioChannel = -1;
        v->m_nPickUpAnim = Anim(ctx, "/PickPut/Left");
        v->m_nPickUpAnim75 = Anim(ctx, "/PickPut/Left75");
        v->m_nPickUpAnim100 = Anim(ctx, "/PickPut/Left100");
        v->m_nPickUpAnim120 = Anim(ctx, "/PickPut/Left120");
        v->m_nDrinkPickUpAnim = Anim(ctx, "/PickPut/PickUp_120_Left_Drink");
        v->m_nChampagnePickUpAnim = Anim(ctx, "/PickPut/PickUp_120_Left_Champagne");
        v->m_nDrinkPutDownAnim = Anim(ctx, "/PickPut/Put_Down_120_Left_Drink");
        v->m_nChampagnePutDownAnim = Anim(ctx, "/PickPut/Put_Down_120_Left_Champagne");
        v->m_hDropItemAnim = BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/PickPut/UB_DropItem_Left");
        v->m_fAimDelayWeapon = 1.0f;
        v->m_fAimDelayBase = 1.0f;
        v->m_fAimDelayProfile = 3.0f;
        // A draw just below 1 would round up to 2300 itself: the distance stays below it.
        v->m_fEngageDistance = std::min(1700.0f + 600.0f * BF_NATIVE(Engine__Random)(), kHmEngageDistanceBelow);
        v->m_rLastHumanShield = 0;
        v->m_nBodyPositionBeforeSitting = 0;
        v->m_rToggledLightSwitch = 0;
        v->m_rChangedLightSwitch = 0;
        v->m_cLightSwitchReactionCount = 0;
        v->m_rAlarmWaypoint = 0;
        v->m_rChosenWeapon = 0;
        v->m_nEatAnimation = 0;
        v->m_nSitDownAnim = 0;
        v->m_nSittingIdleAnim = 0;
        v->m_nSittingUbIdleAnim = 0;
        v->m_nGetUpAnim = 0;
        v->m_nGetUpFastAnim = 0;
        v->m_nStandUpLeadInAnim = 0;
        v->m_nSitDownFollowUpAnim = 0;
        v->m_nStandUpTime = 0;
        // The fight-back tests want more than 10 s since this time, so with 0 here they refuse
        // until the clock has passed 10.
        v->m_fLastFightTargetTime = 0.0f;
        v->m_pLightStateReturnState = nullptr;
        v->m_pStateAfterStandUp = nullptr;
        v->m_iNoAnimation = -1;
        // Lies 99 s before time zero, so the last reaction already counts as long past when the
        // clock is at 0.
        v->m_fLastLightSwitchReactionTime = -99.0f;
    }
    for (self->m_Locals.m_iSeat = 0; self->m_Locals.m_iSeat < 4; ++self->m_Locals.m_iSeat) {
        HmVars(ctx)->m_anCarSeatEnterAnimations[self->m_Locals.m_iSeat] = 0;
        HmVars(ctx)->m_anCarSeatExitAnimations[self->m_Locals.m_iSeat] = 0;
        KVN_CHECK_TIMEOUT();
    }
    // Home is the place and direction the character has at this point of its start.
    BF_NATIVE(Zgeom__Getposdir)(BfOwnGeom(ctx), HmVars(ctx)->m_afHomePosition, HmVars(ctx)->m_afHomeDirection);
    KVN_CALL(s_pHuman->m_RegisterAnimations);
    // The slot may be empty, and then the start goes on without default sit animations.
    if (BfSlot<HmSetDefaultSitAnimations>(ctx)) {
        KVN_CALL(*BfSlot<HmSetDefaultSitAnimations>(ctx));
    }
    BF_NATIVE(Zactor__Setmoveset)(BfOwnGeom(ctx), PcVars(ctx)->m_lMoveSet, 1);
    KVN_RETURN();
    KVN_END();
}

// An unowned item in sight becomes the actor's; the actor's own item (hidden or not) is taken
// as it is; someone else's item, or a hidden one without an owner, is not.
bool Alllevels_Human_AttachItemToHandNow(_ScriptState* ctx, uint32_t actor, uint32_t item, bool left)
{
    BfBusy(ctx, true);
    const uint32_t owner = BF_NATIVE(Item__Getowner)(item);
    // A hidden item without an owner fails this test and falls to the next branch, where owner 0
    // differs from the actor and the item is refused.
    if (owner == 0 && !BF_NATIVE(Item__Isitemhidden)(item)) {
        // Ownership comes before the attaching; if it cannot be set, the item is not put in the
        // hand.
        if (!BF_NATIVE(Item__Setowner)(actor, item))
            return false;
    } else if (owner != actor) {
        return false;
    }
    return left ? BF_NATIVE(Item__Attachlhand)(actor, item) != 0 : BF_NATIVE(Item__Attachrhand)(actor, item) != 0;
}

float Alllevels_Human_AttachItemToLeftHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmItemArgs, 0);
    // The result goes back in the same argument block the caller filled, so the caller reads it
    // there after the call.
    self->m_Locals.m_lResult =
        Alllevels_Human_AttachItemToHandNow(ctx, self->m_Locals.m_rActor, self->m_Locals.m_rItem, true) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_AttachItemToRightHand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmItemArgs, 0);
    self->m_Locals.m_lResult =
        Alllevels_Human_AttachItemToHandNow(ctx, self->m_Locals.m_rActor, self->m_Locals.m_rItem, false) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_IsActorBeingPushed(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, 0);
    self->m_Locals.m_lResult = BF_NATIVE(Ztk3Actor__Actorbeingpushed)(BfOwnGeom(ctx)) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

bool Alllevels_Human_IsObjectInFront(_ScriptState* ctx, uint32_t object)
{
    return BF_NATIVE(Ztk3Actor__Objectisinfront)(BfOwnGeom(ctx), object) != 0;
}

void Alllevels_Human_StopMovingAtDistance(_ScriptState* ctx, float distance)
{
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcRunning;
    BF_NATIVE(Zactor__Stopmovementatdistance)(BfOwnGeom(ctx), distance);
}

// Mode 1 plays the animation as stored, 32769 mirrored.
float Alllevels_Human_PlayAnimationIfAllowed(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnimIfArgs, kBfCallee);
    // Preset so that the early return below reports a refusal.
    self->m_Locals.m_lResult = 0;
    if (!BF_NATIVE(Ztk3Actor__Canplayanimpf)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, self->m_Locals.m_lMode)) {
        KVN_RETURN();
    }
    BF_ARGS(SBfAnimArgs) = {self->m_Locals.m_lMode, self->m_Locals.m_nAnim, 0};
    // With an empty slot nothing is played, yet the result is still 1: it says that the animation
    // was allowed, not that it ran.
    if (BfSlot<BfPlayAnimationSegmentAndWait>(ctx)) {
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
