// The module-only functions and the table of which record serves a module's function.
#include "scripts/library/librarymodulefns.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptrecords.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>
#include <initializer_list>

namespace {

uint32_t* LmWords(_ScriptState* ctx)
{
    return reinterpret_cast<uint32_t*>(ctx->m_pInstanceVars);
}

// Starts an animation for the caller: the running-animation word and the ended bit cleared
// first, the animation stored after.
void LmStarted(_ScriptState* ctx, uint32_t handle)
{
    LmWords(ctx)[2] = handle;
}

void LmBeforeStart(_ScriptState* ctx)
{
    LmWords(ctx)[2] = 0;
    LmWords(ctx)[0] &= ~kLmAwaitedAnimEnded;
}

// The caller's class must hold the three words the helpers use.
bool LmCallerFits(const _ScriptState* ctx)
{
    return ctx->m_pInstanceVars && ctx->m_pClass && ctx->m_pClass->m_lInstanceSize >= 3 * sizeof(uint32_t);
}

bool LmAwaiting(_ScriptState* ctx)
{
    return LmWords(ctx)[2] != 0 && !(LmWords(ctx)[0] & kLmAwaitedAnimEnded) && !BfCannotWait(ctx);
}


struct SLmFunctionRow {
    const char* m_pName;
    uint32_t m_lModules;
    _FUNCTIONCONTROLLER* (*m_pfnRecord)(SLibraryRecords& lib);
};

constexpr uint32_t LmOf(std::initializer_list<ELibraryModule> modules)
{
    uint32_t bits = 1u << kLibModKvlib;  // the test module carries every one
    for (ELibraryModule m : modules)
        bits |= 1u << m;
    return bits;
}

// The module copies whose records are the library's own (a copy built inline is an ordinary
// call of the same function), and the module-only functions.
const SLmFunctionRow kLmFunctions[] = {
    {"FollowWaypointListOnce", LmOf({kLibModM01, kLibModM04, kLibModM10, kLibModM12}),
     [](SLibraryRecords& lib) { return &lib.m_Basefunc.m_FollowExternalWaypoints; }},
    {"WaitForMovementToFinish", LmOf({kLibModM01}),
     [](SLibraryRecords& lib) { return &lib.m_Basefunc.m_WaitForMovementToFinish; }},
    {"MoveToPositionWaitingForElevator", LmOf({kLibModM04}),
     [](SLibraryRecords& lib) { return &lib.m_Basefunc.m_MoveToPositionWaitingForElevator; }},
    {"WalkToWaypoint", LmOf({kLibModM02}), [](SLibraryRecords& lib) { return &lib.m_Basefunc.m_WalkToWaypoint; }},
    // The drop by reach is the right-hand placing's choice: the probe 50 ahead up to 130, the
    // bands below 10, 85 and 110.
    {"SelectDropAnimationByReach", LmOf({kLibModM00}),
     [](SLibraryRecords& lib) { return &lib.m_HumanEveryday.m_PlaceRightHandItem; }},
    {"PickUpItemWithRightHand", LmOf({kLibModM00}),
     [](SLibraryRecords& lib) { return &lib.m_HumanEveryday.m_PickUpItemWithRightHand; }},
    {"PlaceLeftHandItemAtObject", LmOf({kLibModM03}),
     [](SLibraryRecords& lib) { return &lib.m_HumanEveryday.m_PlaceLeftHandItemAtObject; }},
    {"PlayAnimationIfAllowed", LmOf({kLibModM04}), [](SLibraryRecords& lib) { return &lib.m_Human.m_PlayAnimationIfAllowed; }},
    {"PlayInterpolatedAnimation", LmOf({kLibModM09}), [](SLibraryRecords& lib) { return &lib.m_ModuleFns.m_PlayInterpolatedAnimation; }},
    {"PlayAnimationSegment", LmOf({kLibModM11}), [](SLibraryRecords& lib) { return &lib.m_ModuleFns.m_PlayAnimationSegment; }},
    {"WaitSeconds", LmOf({kLibModM11}), [](SLibraryRecords& lib) { return &lib.m_ModuleFns.m_WaitSeconds; }},
    {"NoOpStub1", LmOf({kLibModM01, kLibModM05, kLibModM08, kLibModM12}), [](SLibraryRecords& lib) { return &lib.m_ModuleFns.m_NoOpStub1; }},
    // The seat reservation of the human class: from a message handler the car's script refuses the
    // reservation, so the walk to the car that would then run without a break never starts.
    {"ReserveSeatAndEnterCar", LmOf({kLibModM05}),
     [](SLibraryRecords& lib) { return &lib.m_HumanCar.m_ReserveSeatAndEnterCar; }},
    // The module's move that waits for the car's arrival, run in the car's script.
    {"DriveCarToPosition", LmOf({kLibModM11}), [](SLibraryRecords& lib) { return &lib.m_CarDrive.m_ModuleMoveCarToAndWait; }},
};

}  // namespace

float Alllevels_Module_PlayAnimationSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SLmSegmentArgs, 0);
    if (!LmCallerFits(ctx)) {
        KVN_RETURN();
    }
    LmBeforeStart(ctx);
    LmStarted(ctx, BF_NATIVE(Zlink__Playanimsegment)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, 1, 0.0f, -1.0f, 1.0f));
    while (LmAwaiting(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Module_PlayInterpolatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SLmInterpolatedArgs, 0);
    if (!LmCallerFits(ctx)) {
        KVN_RETURN();
    }
    LmBeforeStart(ctx);
    {
        const SLmInterpolatedArgs& a = self->m_Locals;
        LmStarted(ctx, BF_NATIVE(Zlink__Playaniminterpolated)(BfOwnGeom(ctx), a.m_nAnim, a.m_afPosition,
                                                              a.m_afDirection, a.m_fFrame, a.m_fStart, a.m_fEnd,
                                                              a.m_fSpeed, a.m_lFlags));
    }
    while (LmAwaiting(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

// Sleeps a tenth of a second at a time until the game time reaches the end.
float Alllevels_Module_WaitSeconds(_ScriptState* ctx)
{
    KVN_BEGIN(SLmWaitArgs, 0);
    self->m_Locals.m_fEnd = BF_NATIVE(Engine__Gettime)() + self->m_Locals.m_fSeconds;
    while (BF_NATIVE(Engine__Gettime)() < self->m_Locals.m_fEnd) {
        KVN_CHECK_TIMEOUT();
        KVN_SLEEP(0.1f);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Module_NoOpStub1(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

void LibraryModuleFnsUse(SLibraryModuleFnRecords* r)
{
    if (!r)
        return;
    r->m_PlayInterpolatedAnimation = {&Alllevels_Module_PlayInterpolatedAnimation, KvFrameSize<SLmInterpolatedArgs>(),
                                      0, 0, nullptr};
    r->m_PlayAnimationSegment = {&Alllevels_Module_PlayAnimationSegment, KvFrameSize<SLmSegmentArgs>(), 0, 0, nullptr};
    r->m_WaitSeconds = {&Alllevels_Module_WaitSeconds, KvFrameSize<SLmWaitArgs>(), 0, 0, nullptr};
    r->m_NoOpStub1 = {&Alllevels_Module_NoOpStub1, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
}

_FUNCTIONCONTROLLER* LibraryModuleFunction(ELibraryModule module, SLibraryRecords& lib, const char* name)
{
    for (const SLmFunctionRow& row : kLmFunctions) {
        if (name && std::strcmp(row.m_pName, name) == 0)
            return module < kLibraryModules && (row.m_lModules & (1u << module)) ? row.m_pfnRecord(lib) : nullptr;
    }
    return nullptr;
}
