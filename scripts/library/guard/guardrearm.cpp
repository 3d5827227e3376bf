// An unarmed guard fetches a weapon before it goes back to its idle state: its own weapon when it
// lies unowned nearby, else one of its kind from the quarters' storage, waiting at the storage
// until one is there.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

// Shared by the fetch and the wait. The wait leaves the template field alone and asks for the
// guard's stored m_rWeaponTemplate instead.
struct SGdRearmLocals {
    uint32_t m_rTemplate;  // set only by the pick-up of the own weapon
    uint32_t m_rWeapon;
    uint32_t m_rRef;
    float m_afPosition[3];
    float m_afDirection[3];
};

_FUNCTIONCONTROLLER GdRearmDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Goes by the settings flag, not by the weapon handle: an unarmed guard can still have a handle to
// the weapon it lost, which is how the fetch finds its own weapon again.
bool GdArmed(_ScriptState* ctx)
{
    return (BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) != 0;
}

bool GdAlwaysDrawn(_ScriptState* ctx)
{
    return (GdVars(ctx)->m_lGuardFlags & kGdWeaponAlwaysDrawn) != 0;
}

// True for the two states of the fetch itself. It keeps either of them from being saved as the
// idle state to return to.
bool GdRearming(const _STATECONTROLLER* s)
{
    return s == GdState(kGd_GetWeaponFromStorageState) || s == GdState(kGd_QuartersIdleState);
}

void GdRearmPose(_ScriptState* ctx, SGdRearmLocals& l)
{
    BF_NATIVE(Guardquartercontroller__Getstorageposdirref)(GdVars(ctx)->m_rQuarterController, l.m_afPosition,
                                                           l.m_afDirection, &l.m_rRef);
}

// The whole struct is cleared first, so the fields other than position and direction reach the
// call as zero.
void GdRearmFaceArgs(SBfFaceArgs& a, const SGdRearmLocals& l)
{
    a = {};
    for (int i = 0; i < 3; ++i) {
        a.m_afPosition[i] = l.m_afPosition[i];
        a.m_afDirection[i] = l.m_afDirection[i];
    }
}

// The weapon `weapon` becomes the guard's: its template set and its settings loaded.
#define GD_TAKE_WEAPON(weapon, templ)                                                                   \
    BF_NATIVE(Ztk3Actor__Resetweapon)(BfOwnGeom(ctx));                                                  \
    BF_NATIVE(Ztk3Actor__Setweapon)(BfOwnGeom(ctx), (weapon));                                          \
    (templ) = BF_NATIVE(Ztk3Actor__Getweapontemplate)(BfOwnGeom(ctx));                                  \
    if (templ) {                                                                                        \
        BF_NATIVE(Ztk3Actor__Setweapontemplate)(BfOwnGeom(ctx), (templ));                               \
        BF_ARGS(SHmWeaponSettingsArgs) = {1, (templ), GdVars(ctx)->m_iCombatProfile};                   \
        KVN_CALL(*BfSlot<HmLoadWeaponSettings>(ctx));                                                   \
    }

// Expands to a bare if with a script call inside, so it belongs at statement level in a KVN
// function that has ctx in scope.
#define GD_HOLSTER_UNLESS_DRAWN()                                                                       \
    if (!GdAlwaysDrawn(ctx)) {                                                                          \
        BF_ARGS(SHmWaitArgs) = {1};                                                                     \
        KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));                                                        \
    }

// The saved idle state has to be put back before EnterIdle is called, otherwise the guard would
// idle in the fetch or the wait again. These are two statements, so the body of an if needs braces
// around them.
#define GD_BACK_TO_IDLE()                                                                               \
    PcVars(ctx)->m_pIdleState = GdSavedIdle(ctx, GdVars(ctx)->m_pIdleBeforeRearm);                      \
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx))

// Called by every EnterIdle: holsters after a failed holster, empties the pockets, and sends an
// unarmed guard to fetch a weapon.
float Alllevels_Guard_GetWeaponFromStorage(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GdAlwaysDrawn(ctx) && (HmFlags(ctx) & kHmWeaponPulled)) {
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL_ANY(*BfSlot<HmHolsterWeapon>(ctx));
    }
    KVN_CALL_ANY(CivilianInUse()->m_PullItemsFromPockets);
    // The flag alone decides. That is why the fetch has to mark the guard as armed before it goes
    // idle again, or this test would send it straight back.
    if (!GdArmed(ctx)) {
        KVN_CHANGE_STATE(GdState(kGd_GetWeaponFromStorageState));
    }
    KVN_RETURN();
    KVN_END();
}

// A stored weapon taken from the storage into the right hand.
float Alllevels_Guard_RetrieveStoredWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SGdWeaponArgs, kBfCallee);
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    // Movement stays locked through both halves of the animation and the holstering, and is
    // unlocked just before the return.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    // The frame at which the hand takes the weapon, looked up in the animation. It splits the
    // animation in two: with the fallback of 25 it plays 0 to 25, the weapon is attached, then 25
    // to 45 follows.
    self->m_Locals.m_iKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), HmVars(ctx)->m_nPickUpAnim, 0);
    if (self->m_Locals.m_iKey == -1)
        self->m_Locals.m_iKey = 25;
    BF_ARGS(SBfAnimRangeArgs) = {0x8001, HmVars(ctx)->m_nPickUpAnim, 0.0f, static_cast<float>(self->m_Locals.m_iKey),
                                 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rWeapon, 0};
    KVN_CALL(HumanInUse()->m_AttachItemToRightHand);
    // Taken off the storage's stock only once it is in the hand, and before its settings are
    // loaded.
    BF_NATIVE(Guardquartercontroller__Removeweaponfromstorage)(GdVars(ctx)->m_rQuarterController,
                                                               self->m_Locals.m_rWeapon);
    GD_TAKE_WEAPON(self->m_Locals.m_rWeapon, self->m_Locals.m_rTemplate);
    BF_ARGS(SBfAnimRangeArgs) = {0x8001, HmVars(ctx)->m_nPickUpAnim, static_cast<float>(self->m_Locals.m_iKey), 45.0f,
                                 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    GD_HOLSTER_UNLESS_DRAWN();
    KVN_CHECK_TIMEOUT();
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// The weapon fetch. The idle state from before the fetch is kept while the fetch and the wait at
// the storage run, however often a reaction interrupts them.
float Alllevels_Guard_GetWeaponFromStorageState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdRearmLocals, kBfCallee);
    // Saves the real idle state on the first run only. Suppose a patrol state was idle: it is
    // saved, and this state becomes the idle one. When a reaction interrupts the fetch and the
    // guard goes idle, it comes back here, the test fails, and the patrol state stays saved.
    if (!GdRearming(PcVars(ctx)->m_pIdleState)) {
        GdVars(ctx)->m_pIdleBeforeRearm = PcVars(ctx)->m_pIdleState;
        PcVars(ctx)->m_pIdleState = GdState(kGd_GetWeaponFromStorageState);
    }
    // A guard that got armed in the meantime, for example during an interruption, has nothing to
    // fetch.
    if (GdArmed(ctx)) {
        GD_BACK_TO_IDLE();
        // Holds the function here until the state change takes over. Nothing returns at this
        // point, so without the sleep the guard would go on into the fetch below.
        KVN_SLEEP(-1.0f);
    }
    self->m_Locals.m_rWeapon = BF_NATIVE(Ztk3Actor__Getweapon)(BfOwnGeom(ctx));
    // Its own weapon counts only when it has one, nobody holds it and it lies within 500.
    // Otherwise the storage is tried.
    if (self->m_Locals.m_rWeapon && !BF_NATIVE(Item__Getowner)(self->m_Locals.m_rWeapon) &&
        BF_NATIVE(Scene__Getdistancebetweenobjects)(self->m_Locals.m_rWeapon, BfOwnGeom(ctx)) < 500.0f) {
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, self->m_Locals.m_rWeapon, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
        BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_rWeapon, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rWeapon, 0, 0, 0, 0};
        KVN_CALL(HumanInUse()->m_PickUpItemWithDistanceAnimationDirect);
        // The result lies in the shared argument area and must be read before the weapon macro
        // fills that area again. A failed pick-up is no end: the guard goes on to the storage.
        if (BF_ARGS(SHmPickUpArgs).m_lResult) {
            GD_TAKE_WEAPON(self->m_Locals.m_rWeapon, self->m_Locals.m_rTemplate);
            GD_HOLSTER_UNLESS_DRAWN();
        }
    }
    // The pick-up above may have armed the guard, so this is asked again. The storage calls below
    // are all made on the controller, hence its test here.
    if (GdArmed(ctx) || !GdVars(ctx)->m_rQuarterController) {
        GD_BACK_TO_IDLE();
        KVN_SLEEP(-1.0f);
    }
    if (BF_NATIVE(Guardquartercontroller__Isweaponinstorage)(GdVars(ctx)->m_rQuarterController,
                                                            self->m_Locals.m_rTemplate)) {
        GdRearmPose(ctx, self->m_Locals);
        GdRearmFaceArgs(BF_ARGS(SBfFaceArgs), self->m_Locals);
        KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
        self->m_Locals.m_rWeapon = BF_NATIVE(Guardquartercontroller__Getweaponreffromstorage)(
            GdVars(ctx)->m_rQuarterController, self->m_Locals.m_rTemplate);
        // The weapon was seen in stock before the run, but its handle is asked for only on
        // arrival. If someone else took it on the way the handle is zero and the guard goes over
        // to waiting.
        if (self->m_Locals.m_rWeapon) {
            BF_ARGS(SGdWeaponArgs) = {self->m_Locals.m_rWeapon, 0, 0, 0};
            KVN_CALL(GuardInUse()->m_RetrieveStoredWeapon);
            // Must be set before the return to idle: GetWeaponFromStorage, called on going idle,
            // sends a guard without this flag to fetch again.
            BfVars(ctx)->m_lBaseFlags |= kBfHasWeaponSettings;
            GD_BACK_TO_IDLE();
            KVN_SLEEP(-1.0f);
        }
    }
    // Reached when the storage had no fitting weapon or it was gone on arrival. The saved idle
    // state is left untouched for the wait to restore.
    KVN_CHANGE_STATE(GdState(kGd_QuartersIdleState));
    GD_BACK_TO_IDLE();
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Guard_QuartersIdleState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The wait makes itself the idle state, so a guard called away by a reaction returns to
    // waiting and does not start the fetch from the beginning. The state saved before the fetch is
    // kept.
    PcVars(ctx)->m_pIdleState = GdState(kGd_QuartersIdleState);
    KVN_RETURN();
    KVN_END();
}

// The wait at the storage, some way short of it, until a weapon of the guard's kind is stored.
float Alllevels_Guard_QuartersIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdRearmLocals, kBfCallee);
    while (true) {
        GdRearmPose(ctx, self->m_Locals);
        // A random stop distance between 50 and 150, so that guards waiting together do not all
        // stop at the same distance; a random value of 0.5 gives 100.
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -(100.0f * BF_NATIVE(Engine__Random)() + 50.0f));
        BF_ARGS(SBfPositionFollowArgs) = {};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SBfPositionFollowArgs).m_afPosition[i] = self->m_Locals.m_afPosition[i];
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
        // The stand animation is played over and over, with the stock asked for again after each
        // one.
        while (!BF_NATIVE(Guardquartercontroller__Isweaponinstorage)(GdVars(ctx)->m_rQuarterController,
                                                                    GdVars(ctx)->m_rWeaponTemplate)) {
            KVN_CHECK_TIMEOUT();
            BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
            KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        }
        // The pose was last asked for before a wait of unknown length, so it is fetched again for
        // the final approach.
        GdRearmPose(ctx, self->m_Locals);
        GdRearmFaceArgs(BF_ARGS(SBfFaceArgs), self->m_Locals);
        KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
        self->m_Locals.m_rWeapon = BF_NATIVE(Guardquartercontroller__Getweaponreffromstorage)(
            GdVars(ctx)->m_rQuarterController, GdVars(ctx)->m_rWeaponTemplate);
        // With several guards waiting, another may empty the storage during this run. The handle
        // is then zero and the loop goes back to the waiting distance.
        if (self->m_Locals.m_rWeapon) {
            BF_ARGS(SGdWeaponArgs) = {self->m_Locals.m_rWeapon, 0, 0, 0};
            KVN_CALL(GuardInUse()->m_RetrieveStoredWeapon);
            BfVars(ctx)->m_lBaseFlags |= kBfHasWeaponSettings;
            GD_BACK_TO_IDLE();
            KVN_SLEEP(-1.0f);
        }
        // Lets a frame pass before the next try, so the loop cannot spin within one frame.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

}  // namespace

void GuardFillRearmSlots(SGuardRecords* r)
{
    r->m_GetWeaponFromStorage = GdRearmDesc(&Alllevels_Guard_GetWeaponFromStorage, KvFrameSize<KvNoLocals>());
    r->m_RetrieveStoredWeapon = GdRearmDesc(&Alllevels_Guard_RetrieveStoredWeapon, KvFrameSize<SGdWeaponArgs>());
    r->m_QuartersIdleEnter = GdRearmDesc(&Alllevels_Guard_QuartersIdleState_enter, KvFrameSize<KvNoLocals>());
}

void GuardFillRearmStates(SGuardRecords* r)
{
    r->m_aStates[kGd_GetWeaponFromStorageState].m_Run =
        GdRearmDesc(&Alllevels_Guard_GetWeaponFromStorageState_run, KvFrameSize<SGdRearmLocals>());
    SGdState& wait = r->m_aStates[kGd_QuartersIdleState];
    wait.m_Run = GdRearmDesc(&Alllevels_Guard_QuartersIdleState_run, KvFrameSize<SGdRearmLocals>());
    // Only the address is stored, so it does not matter whether this or GuardFillRearmSlots runs
    // first, but both must be given the same record.
    wait.m_State.m_pEnter = &r->m_QuartersIdleEnter;
}
