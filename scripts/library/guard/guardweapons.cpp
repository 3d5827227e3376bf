// A weapon the guard takes to the storage: the weapon the quarters offered fetched from where it
// lies, a picked-up weapon carried to the storage (a small one in the pocket) or, by a guard
// outside the quarters, to its post, and the put-down at the storage, which drops the weapon out
// of sight when the storage takes no more.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

constexpr uint32_t kGdWeaponCarried = 1u << 7;  // behaviourFlags: a confiscated weapon in hand
constexpr uint16_t kGdWeaponHandFlag = 0x0400;

struct SGdStoreLocals {
    uint32_t m_rStorageRef;
    float m_afPosition[3];
    float m_afDirection[3];
};

_FUNCTIONCONTROLLER GdWeaponDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

bool GdHoldsConfiscated(_ScriptState* ctx)
{
    const uint32_t w = GdVars(ctx)->m_rConfiscatedWeapon;
    return w && BF_NATIVE(Item__Getowner)(w) == BfOwnGeom(ctx);
}

void GdEndWeaponTask(_ScriptState* ctx)
{
    if (GdVars(ctx)->m_rQuarterController)
        BF_NATIVE(Guardquartercontroller__Taskdone)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
}

// The storage position and facing the quarters give, into the locals.
void GdStoragePose(_ScriptState* ctx, SGdStoreLocals& l)
{
    BF_NATIVE(Guardquartercontroller__Getstorageposdirref)(GdVars(ctx)->m_rQuarterController, l.m_afPosition,
                                                           l.m_afDirection, &l.m_rStorageRef);
}

void GdFaceArgs(SBfFaceArgs& a, const SGdStoreLocals& l)
{
    a = {};
    for (int i = 0; i < 3; ++i) {
        a.m_afPosition[i] = l.m_afPosition[i];
        a.m_afDirection[i] = l.m_afDirection[i];
    }
}

#define GD_PICK_PUT(first, last)                                                                       \
    BF_ARGS(SBfAnimRangeArgs) = {1, HmVars(ctx)->m_nPickUpAnim, (first), (last), 1.0f, 0};             \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

// Slot 125: a quarters guard takes the weapon to the storage (a small one by the pocket, as its
// idle state); another guard keeps a small weapon and takes a large one to its post.
float Alllevels_Guard_HandlePickedUpWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    {
        SGuardVars* v = GdVars(ctx);
        v->m_rConfiscatedWeapon = self->m_Locals.m_alWords[0];
        self->m_Locals.m_alWords[1] = BF_NATIVE(Tk3Weapon__Weaponissmall)(v->m_rConfiscatedWeapon) ? 1u : 0u;
        if (GdQuartersGuard(ctx) && v->m_rQuarterController) {
            BF_NATIVE(Guardquartercontroller__Actornotavailable)(v->m_rQuarterController, BfOwnGeom(ctx));
            if (self->m_Locals.m_alWords[1]) {
                v->m_pIdleBeforeTask = PcVars(ctx)->m_pIdleState;
                PcVars(ctx)->m_pIdleState = GdState(kGd_StoreHeldWeaponState);
            }
        } else if (self->m_Locals.m_alWords[1]) {
            self->m_Locals.m_alWords[1] = 2;  // stays with the guard
        }
    }
    if (self->m_Locals.m_alWords[1] == 1) {
        KVN_CHANGE_STATE(GdState(kGd_StoreHeldWeaponState));
    } else if (self->m_Locals.m_alWords[1] == 0) {
        KVN_CHANGE_STATE(GdState(kGd_StoreConfiscatedWeaponState));
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 128.
float Alllevels_Guard_HandlePickedUpProjectileWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 14, 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 184: the weapon goes into the storage, or falls unseen where the guard stands when the
// storage takes no more.
float Alllevels_Guard_StoreConfiscatedWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SGdWeaponArgs, kBfCallee);
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    if (BF_NATIVE(Guardquartercontroller__Canaddweapontostorage)(GdVars(ctx)->m_rQuarterController,
                                                                self->m_Locals.m_rWeapon)) {
        self->m_Locals.m_iKey = BF_NATIVE(Zlink__Getmetakeyframenr)(BfOwnGeom(ctx), HmVars(ctx)->m_nPickUpAnim, 0);
        if (self->m_Locals.m_iKey == -1)
            self->m_Locals.m_iKey = 25;
        GD_PICK_PUT(0.0f, static_cast<float>(self->m_Locals.m_iKey));
        ctx->m_nFlags |= kGdWeaponHandFlag;
        BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rWeapon, 0};
        KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
        BF_NATIVE(Ztk3Actor__Makeiteminvisible)(BfOwnGeom(ctx), GdVars(ctx)->m_rConfiscatedWeapon);
        ctx->m_nFlags &= static_cast<uint16_t>(~kGdWeaponHandFlag);
        if (self->m_Locals.m_rStorageRef != BfOwnGeom(ctx))
            BF_NATIVE(Guardquartercontroller__Placeweaponinstorage)(GdVars(ctx)->m_rQuarterController,
                                                                    self->m_Locals.m_rWeapon);
        GD_PICK_PUT(static_cast<float>(self->m_Locals.m_iKey), 45.0f);
    } else {
        ctx->m_nFlags |= kGdWeaponHandFlag;
        BF_NATIVE(Item__Sliplefthanditemnoevent)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Makeiteminvisible)(BfOwnGeom(ctx), GdVars(ctx)->m_rConfiscatedWeapon);
        ctx->m_nFlags &= static_cast<uint16_t>(~kGdWeaponHandFlag);
    }
    KVN_CHECK_TIMEOUT();
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// The quarters' task of a weapon: the guard runs to it and picks it up; slot 125 takes it on.
float Alllevels_Guard_PickUpConfiscatedWeaponState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    BF_ARGS(SBfWaypointArgs) = {GdVars(ctx)->m_rConfiscatedWeapon, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    if (!BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rConfiscatedWeapon)) {
        BF_ARGS(SHmPickUpArgs) = {GdVars(ctx)->m_rConfiscatedWeapon, 0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmPickUpItemWithDistanceAnimation>(ctx));
    }
    HmFlags(ctx) |= kGdWeaponCarried;
    PcVars(ctx)->m_pIdleState = GdSavedIdle(ctx, GdVars(ctx)->m_pIdleBeforeTask);
    if (GdHoldsConfiscated(ctx)) {
        BF_ARGS(SHmAnyArgs) = {{GdVars(ctx)->m_rConfiscatedWeapon}};
        KVN_CALL(*BfSlot<HmHandlePickedUpWeapon>(ctx));
    }
    GdEndWeaponTask(ctx);
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// A large weapon carried by hand: to the storage, or by a guard outside the quarters to its post,
// where a quarters guard is asked to fetch it.
float Alllevels_Guard_StoreConfiscatedWeaponState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdStoreLocals, kBfCallee);
    self->m_Locals.m_rStorageRef = 0;
    if (GdQuartersGuard(ctx)) {
        BF_ARGS(SBfWaypointArgs) = {GdVars(ctx)->m_rQuartersGeom, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        GdStoragePose(ctx, self->m_Locals);
        GdFaceArgs(BF_ARGS(SBfFaceArgs), self->m_Locals);
        KVN_CALL(*BfSlot<BfWalkToPositionAndFace>(ctx));
    } else {
        BF_ARGS(SBfPositionFollowArgs) = {};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SBfPositionFollowArgs).m_afPosition[i] = HmVars(ctx)->m_afHomePosition[i];
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    }
    if (GdHoldsConfiscated(ctx)) {
        if (!self->m_Locals.m_rStorageRef)
            self->m_Locals.m_rStorageRef = BfOwnGeom(ctx);
        BF_ARGS(SGdWeaponArgs) = {GdVars(ctx)->m_rConfiscatedWeapon, self->m_Locals.m_rStorageRef, 0, 0};
        KVN_CALL(*BfSlot<GdStoreConfiscatedWeapon>(ctx));
    }
    if (GdVars(ctx)->m_rQuarterController) {
        if (GdQuartersGuard(ctx)) {
            GdEndWeaponTask(ctx);
        } else {
            BF_NATIVE(Guardquartercontroller__Delegatetask)(GdVars(ctx)->m_rQuarterController,
                                                             ScriptTask{1, GdVars(ctx)->m_rConfiscatedWeapon});
        }
    }
    HmFlags(ctx) &= ~kGdWeaponCarried;
    GdVars(ctx)->m_rConfiscatedWeapon = 0;
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Left early with the weapon in hand: it falls and the guard is free again.
float Alllevels_Guard_StoreConfiscatedWeaponState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (HmFlags(ctx) & kGdWeaponCarried) {
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
        GdVars(ctx)->m_rConfiscatedWeapon = 0;
        HmFlags(ctx) &= ~kGdWeaponCarried;
        if (GdQuartersGuard(ctx))
            GdEndWeaponTask(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

// A small weapon carried in the pocket to the storage; as the idle state, an interrupted guard
// comes back to it. Each step goes on only while the guard still has the weapon.
float Alllevels_Guard_StoreHeldWeaponState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdStoreLocals, kBfCallee);
    KVN_SLEEP(1.0f);
    if (GdHoldsConfiscated(ctx)) {
        BF_ARGS(SBfWaypointArgs) = {GdVars(ctx)->m_rQuartersGeom, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    if (GdHoldsConfiscated(ctx)) {
        GdStoragePose(ctx, self->m_Locals);
        GdFaceArgs(BF_ARGS(SBfFaceArgs), self->m_Locals);
        KVN_CALL(*BfSlot<BfWalkToPositionAndFace>(ctx));
    }
    if (GdHoldsConfiscated(ctx))
        BF_NATIVE(Ztk3Actor__Pullitemfromleftpocket)(BfOwnGeom(ctx), GdVars(ctx)->m_rConfiscatedWeapon);
    if (GdHoldsConfiscated(ctx)) {
        if (!self->m_Locals.m_rStorageRef)
            self->m_Locals.m_rStorageRef = BfOwnGeom(ctx);
        BF_ARGS(SGdWeaponArgs) = {GdVars(ctx)->m_rConfiscatedWeapon, self->m_Locals.m_rStorageRef, 0, 0};
        KVN_CALL(*BfSlot<GdStoreConfiscatedWeapon>(ctx));
    }
    GdEndWeaponTask(ctx);
    GdVars(ctx)->m_rConfiscatedWeapon = 0;
    HmFlags(ctx) &= ~kGdWeaponCarried;
    PcVars(ctx)->m_pIdleState = GdSavedIdle(ctx, GdVars(ctx)->m_pIdleBeforeTask);
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

}  // namespace

void GuardFillWeaponSlots(SGuardRecords* r)
{
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    r->m_HandlePickedUpWeapon = GdWeaponDesc(&Alllevels_Guard_HandlePickedUpWeapon, any);
    r->m_HandlePickedUpProjectileWeapon = GdWeaponDesc(&Alllevels_Guard_HandlePickedUpProjectileWeapon, any);
    r->m_aSlots[GdStoreConfiscatedWeapon::kIndex - kGdFirstOwnSlot] =
        GdWeaponDesc(&Alllevels_Guard_StoreConfiscatedWeapon, KvFrameSize<SGdWeaponArgs>());
    r->m_StoreConfiscatedDestroy =
        GdWeaponDesc(&Alllevels_Guard_StoreConfiscatedWeaponState_destroy, KvFrameSize<KvNoLocals>());
}

void GuardFillWeaponStates(SGuardRecords* r)
{
    r->m_aStates[kGd_PickUpConfiscatedWeaponState].m_Run =
        GdWeaponDesc(&Alllevels_Guard_PickUpConfiscatedWeaponState_run, KvFrameSize<KvNoLocals>());
    SGdState& store = r->m_aStates[kGd_StoreConfiscatedWeaponState];
    store.m_Run = GdWeaponDesc(&Alllevels_Guard_StoreConfiscatedWeaponState_run, KvFrameSize<SGdStoreLocals>());
    store.m_State.m_pExit = &r->m_StoreConfiscatedDestroy;
    r->m_aStates[kGd_StoreHeldWeaponState].m_Run =
        GdWeaponDesc(&Alllevels_Guard_StoreHeldWeaponState_run, KvFrameSize<SGdStoreLocals>());
}
