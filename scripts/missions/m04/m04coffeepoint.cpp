// M04_Useable_Drinkcoffeeandrefill: the coffee corner's use point. Its user fetches the cup
// (unless he holds it), refills it at the machine when it is empty (one user at the machine at a
// time: a second one waits near it), drinks, grumbles one of three lines and puts the cup back.
// The point drives its user by running library functions on the user's script, nested in the
// use the user runs on the point; the end releases the machine and the point, also when a
// change of the user's state cuts the use short.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/useable/useablecalls.h"

namespace M04 {

namespace {

// UseObject's frame: the use's locals, then the machine's controller script and whether the user
// brought the cup. No pointers: a save in mid-use carries it as it is.
struct SM4CoffeeFrame : SUseFrame {
    uint32_t m_rMachine;
    uint32_t m_lBrought;
};

SCoffeepointVars* M4CpVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCoffeepointVars*>(ctx->m_pInstanceVars);
}

_FUNCTIONCONTROLLER* M4CpWalk()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WalkToWaypoint : nullptr;
}
_FUNCTIONCONTROLLER* M4CpFace()
{
    return HumanInUse() ? &HumanInUse()->m_TurnToFaceObject : nullptr;
}
_FUNCTIONCONTROLLER* M4CpStand()
{
    return HumanInUse() ? &HumanInUse()->m_PlayStandAnimationByTension : nullptr;
}
_FUNCTIONCONTROLLER* M4CpLine()
{
    return HumanInUse() ? &HumanInUse()->m_PlaySpeechLine : nullptr;
}
_FUNCTIONCONTROLLER* M4CpDrink()
{
    return HumanEverydayInUse() ? &HumanEverydayInUse()->m_ConsumeItem : nullptr;
}
_FUNCTIONCONTROLLER* M4CpPlace()
{
    return HumanEverydayInUse() ? &HumanEverydayInUse()->m_PlaceLeftHandItemAtObject : nullptr;
}

int M4CpBites(const SUseFrame& f, uint32_t cup)
{
    return USE_NATIVE(Ztk3Actor__Getitemnumbites)(static_cast<int>(UseUserGeom(f)), cup);
}

// The base's properties (none), then the cup, its place and the machine.
void M4CpImports(_ScriptState* root)
{
    Alllevels_Useable_Useable_Object_Imports(root);
    uint32_t refs[3] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SCoffeepointVars* v = M4CpVars(root);
    v->m_rCoffeeCup = refs[0];
    v->m_rCupPlace = refs[1];
    v->m_rCoffeeMachine = refs[2];
}

// The root's enter (the base's is not run): the point free, its three lines.
float M4CpRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    ctx->m_ppFunctions = g_Coffeepoint.m_apFunctions;
    {
        SCoffeepointVars* v = M4CpVars(ctx);
        v->m_lReservedFlags &= ~kCoffeeReserved;
        for (int i = 0; i < kCoffeeLines; ++i)
            v->m_apCoffeeLines[i] = g_aszCoffeeLines[i];
    }
    KVN_CHANGE_STATE(&g_Coffeepoint.m_State1);
    KVN_END_RUN();
}

float M4CpState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Taken: 0; free: reserved, the point locked, 1. The would-be user is not looked at.
float M4CpTryReserveUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (ctx->m_pInstanceVars && !(M4CpVars(ctx)->m_lReservedFlags & kCoffeeReserved)) {
        M4CpVars(ctx)->m_lReservedFlags |= kCoffeeReserved;
        USE_NATIVE(Zusepoint__Lock)(ctx->m_rGeom);
        self->m_Locals.m_lResult = 1;
    }
    KVN_RETURN();
    KVN_END();
}

// The reservation given up (slot 1, which a user's walk to the point calls when the walk did not
// arrive): the point free and unlocked again. The base's release does nothing, which would leave
// the point reserved and locked for good after one failed walk.
float M4CpReleaseUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseResultArgs, 0);
    self->m_Locals.m_lResult = 0;
    if (ctx->m_pInstanceVars && (M4CpVars(ctx)->m_lReservedFlags & kCoffeeReserved)) {
        M4CpVars(ctx)->m_lReservedFlags &= ~kCoffeeReserved;
        USE_NATIVE(Zusepoint__Unlock)(ctx->m_rGeom);
        self->m_Locals.m_lResult = 1;
    }
    KVN_RETURN();
    KVN_END();
}

// The user's script gone at a check: the thread the use runs on ends.
#define M4CP_CHECK_USER() USE_FETCH_USER()

// The use, run in the user's thread. Every library step runs on the user's script; the end (the
// clean-up step) releases the machine and the point.
float M4CpUseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SM4CoffeeFrame, kUseCallee);
    USE_FETCH_USER();
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    self->m_Locals.m_rMachine =
        ScriptSF::FindScriptStateByRef(M4CpVars(ctx)->m_rCoffeeMachine, "m04.m04_coffeemachinecontroller");
    self->m_Locals.m_lBrought = 0;
    // 2: to the point's facing.
    USE_TURN_USER();
    M4CP_CHECK_USER();
    // 3: the cup: brought, in the player's hands (the use ends here, the point left reserved and
    // locked), or fetched.
    {
        const uint32_t owner = USE_NATIVE(Item__Getowner)(M4CpVars(ctx)->m_rCoffeeCup);
        if (owner != 0 && owner == UseUserGeom(self->m_Locals)) {
            self->m_Locals.m_lBrought = 1;
        } else if (owner != 0 && owner == USE_NATIVE(Silevelcontrol__Gettesker)()) {
            KVN_RETURN();
        }
    }
    if (!self->m_Locals.m_lBrought) {
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfFollowObjectWalking::kIndex), SBfFollowArgs, 0.0f,
                      kCoffeeCupStopDistance, M4CpVars(ctx)->m_rCoffeeCup, 0u, nullptr);
        M4CP_CHECK_USER();
        USE_USER_CALL(M4CpFace(), SBfCopyArgs, 0u, 10.0f, M4CpVars(ctx)->m_rCoffeeCup, 0u);
        M4CP_CHECK_USER();
        USE_USER_CALL(UseUserSlot(self->m_Locals, HmPickUpItemWithLeftHand::kIndex), SHmPickUpArgs,
                      M4CpVars(ctx)->m_rCoffeeCup, 0u);
        M4CP_CHECK_USER();
    }
    // 4: an empty cup is refilled; a machine in use makes him wait near it.
    if (M4CpBites(self->m_Locals, M4CpVars(ctx)->m_rCoffeeCup) == 0) {
        USE_CALL_IN(self->m_Locals.m_rMachine, &g_Coffeemachine.m_ReserveForUser, SCoffeeUserArgs,
                    self->m_Locals.m_Use.m_Args.m_rUser, 0u);
        M4CP_CHECK_USER();
        if (!USE_ARGS(SCoffeeUserArgs).m_lResult) {
            USE_NATIVE(Zactor__Setstopdistance)(UseUserGeom(self->m_Locals), kCoffeeQueueStopDistance);
            USE_USER_CALL(M4CpWalk(), SBfWaypointArgs, M4CpVars(ctx)->m_rCoffeeMachine, 0u, nullptr, 0u, 0u);
            M4CP_CHECK_USER();
            for (;;) {
                USE_CALL_IN(self->m_Locals.m_rMachine, &g_Coffeemachine.m_ReserveForUser, SCoffeeUserArgs,
                            self->m_Locals.m_Use.m_Args.m_rUser, 0u);
                M4CP_CHECK_USER();
                if (USE_ARGS(SCoffeeUserArgs).m_lResult)
                    break;
                self->m_Locals.m_Use.m_fEnd = PcNow();
                USE_USER_CALL(M4CpStand(), SHmDurationArgs, 0, 0.0f, 0u);
                M4CP_CHECK_USER();
                // A stand that took no time (no animation played) waits a frame, so that the
                // wait cannot spin within one run.
                if (PcNow() == self->m_Locals.m_Use.m_fEnd) {
                    KVN_SLEEP(-7.0f);
                }
            }
        }
        USE_USER_CALL(M4CpWalk(), SBfWaypointArgs, M4CpVars(ctx)->m_rCoffeeMachine, 1u, nullptr, 0u, 0u);
        M4CP_CHECK_USER();
        USE_NATIVE(Ztk3Actor__Lockubanim)(UseUserGeom(self->m_Locals), 0);
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                      UseResolve(UseUserGeom(self->m_Locals), "/_Special/CoffeeMachine"), 0u);
        M4CP_CHECK_USER();
        USE_NATIVE(Ztk3Actor__Lockubanim)(UseUserGeom(self->m_Locals), 1);
        USE_NATIVE(Ztk3Actor__Restoreitembites)(static_cast<int>(UseUserGeom(self->m_Locals)),
                                                M4CpVars(ctx)->m_rCoffeeCup, 0);
        USE_CALL_IN(self->m_Locals.m_rMachine, &g_Coffeemachine.m_ReleaseUserReservation, SCoffeeUserArgs,
                    self->m_Locals.m_Use.m_Args.m_rUser, 0u);
        M4CP_CHECK_USER();
        USE_USER_CALL(M4CpWalk(), SBfWaypointArgs, ctx->m_rGeom, 1u, nullptr, 0u, 0u);
        M4CP_CHECK_USER();
    }
    // 5: a cup with fewer than two bites makes him shrug; else he drinks and grumbles.
    if (M4CpBites(self->m_Locals, M4CpVars(ctx)->m_rCoffeeCup) < 2) {
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                      UseResolve(UseUserGeom(self->m_Locals), "/UpperBody/Shrug_Shoulder"), 0u);
        M4CP_CHECK_USER();
    } else {
        USE_USER_CALL(M4CpWalk(), SBfWaypointArgs, ctx->m_rGeom, 1u, nullptr, 0u, 0u);
        M4CP_CHECK_USER();
        USE_USER_CALL(M4CpDrink(), SHmConsumeArgs, kHmConsumeTakeInfection, 2, 5, M4CpVars(ctx)->m_rCoffeeCup);
        M4CP_CHECK_USER();
        self->m_Locals.m_Use.m_iPhase = USE_NATIVE(Engine__Randomrange)(0, kCoffeeLines);
        // A draw outside 0..2 (an answer the native never gives) says no line.
        if (self->m_Locals.m_Use.m_iPhase >= 0 && self->m_Locals.m_Use.m_iPhase < kCoffeeLines) {
            USE_USER_CALL(M4CpLine(), SHmLineArgs, M4CpVars(ctx)->m_apCoffeeLines[self->m_Locals.m_Use.m_iPhase], 0u);
            M4CP_CHECK_USER();
        }
    }
    // 6: the cup back where it belongs, unless he brought it.
    if (!self->m_Locals.m_lBrought) {
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfFollowObjectWalking::kIndex), SBfFollowArgs, 0.0f,
                      kCoffeeCupStopDistance, M4CpVars(ctx)->m_rCupPlace, 0u, nullptr);
        M4CP_CHECK_USER();
        USE_USER_CALL(M4CpFace(), SBfCopyArgs, 0u, 10.0f, M4CpVars(ctx)->m_rCupPlace, 0u);
        M4CP_CHECK_USER();
        USE_USER_CALL(M4CpPlace(), SHmPlaceAtArgs, 1u, M4CpVars(ctx)->m_rCoffeeCup, M4CpVars(ctx)->m_rCupPlace, 0);
        M4CP_CHECK_USER();
    }
    // 7: the machine and the point released (also when a change of state cuts the use short).
    // The clean-up runs in one pass, so the machine's release is its plain work on the
    // controller's members.
    KVN_CLEANUP();
    CoffeeReleaseUser(ScriptSF::GetAlienScriptState(self->m_Locals.m_rMachine), self->m_Locals.m_Use.m_Args.m_rUser);
    if (ctx->m_pInstanceVars)
        M4CpVars(ctx)->m_lReservedFlags &= ~kCoffeeReserved;
    USE_NATIVE(Zusepoint__Unlock)(ctx->m_rGeom);
    KVN_RETURN();
    KVN_END();
}

#undef M4CP_CHECK_USER

}  // namespace

KVN_SCRIPT_DATA(M04) char g_aszCoffeeLines[kCoffeeLines][48] = {"M04/Oneliners/GuardsHateCoffee/M04_GHC_01HGM",
                                                                "M04/Oneliners/GuardsHateCoffee/M04_GHC_02HGM",
                                                                "M04/Oneliners/GuardsHateCoffee/M04_GHC_03HGM"};

KVN_SCRIPT_DATA(M04) SCoffeepointRecords g_Coffeepoint = {
    {g_Coffeepoint.m_szName, sizeof(SCoffeepointVars), 0, &g_Coffeepoint.m_Root, nullptr, nullptr, nullptr, nullptr,
     nullptr, &M4CpImports, nullptr, nullptr, nullptr, g_Coffeepoint.m_aProperties},
    {&g_Coffeepoint.m_RootRun, nullptr, nullptr, nullptr, g_Coffeepoint.m_apFunctions, 1, 2, kUseSlots, nullptr,
     g_Coffeepoint.m_aPointerMap},
    {&M4CpRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Coffeepoint.m_State1Run, nullptr, nullptr, nullptr, g_Coffeepoint.m_apFunctions, 2, 2, kUseSlots,
     &g_Coffeepoint.m_Root, nullptr},
    {&M4CpState1Run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M4CpTryReserveUsePoint, KvFrameSize<SUseUserArgs>(), 0, 0, nullptr},
    {&M4CpReleaseUsePoint, KvFrameSize<SUseResultArgs>(), 0, 0, nullptr},
    {&M4CpUseObject, KvFrameSize<SM4CoffeeFrame>(), 0, 0, nullptr},
    {},
    {MissionProp(kMpRef, 3), kMpEnd},
    // coffeeLines: three texts in the module's data.
    {1, offsetof(SCoffeepointVars, m_apCoffeeLines), sizeof(SCoffeepointVars), 0},
    "M04_Useable_Drinkcoffeeandrefill"};

// The base's table with the point's reservation in slot 0, its release in slot 1 and its use in
// slot 6; its property
// list the base's with the three refs after it.
void CoffeepointUse(SLibraryRecords& lib)
{
    SUseClassRecords& base = lib.m_Useable.m_aClasses[kUseObject];
    _SCRIPTCREATOR& c = g_Coffeepoint.m_Class;
    c.m_pBase = &base.m_Class;
    for (uint32_t i = 0; i < kUseSlots; ++i)
        g_Coffeepoint.m_apFunctions[i] = base.m_apFunctions[i];
    g_Coffeepoint.m_apFunctions[0] = &g_Coffeepoint.m_TryReserveUsePoint;
    g_Coffeepoint.m_apFunctions[1] = &g_Coffeepoint.m_ReleaseUsePoint;
    g_Coffeepoint.m_apFunctions[6] = &g_Coffeepoint.m_UseObject;
    g_Coffeepoint.m_Root.m_nClassLevel = static_cast<uint16_t>(base.m_Root.m_nClassLevel + 1);
    g_Coffeepoint.m_State1.m_nClassLevel = g_Coffeepoint.m_Root.m_nClassLevel;
    const uint16_t own[] = {MissionProp(kMpRef, 3)};
    MissionPropertiesAfter(g_Coffeepoint.m_aProperties, sizeof g_Coffeepoint.m_aProperties / sizeof(uint16_t),
                           base.m_Class.m_pProperties, own, 1, c.m_pName);
}

}  // namespace M04
