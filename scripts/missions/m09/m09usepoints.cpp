// The M09 use points: the idle spot where the user smokes, coughs, yawns and looks about (a set
// number of animations per use), the leaning smoking spot (lean forward, smoke, lean back) and
// the bride's nervous smoking spot. Their functions run in the user's thread on the point's
// script and drive the user by calls into the user's script.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/useable/useablecalls.h"

#include <SDL3/SDL_log.h>

namespace M09 {

namespace {

_FUNCTIONCONTROLLER* UseSlotOfUser(uint32_t user, uint32_t slot)
{
    return ScriptSF::GetAlienVirtualTableEntry(user, static_cast<int>(4 * slot));
}

SAmbientsmokingVars* AsVars(_ScriptState* ctx)
{
    return reinterpret_cast<SAmbientsmokingVars*>(ctx->m_pInstanceVars);
}

_FUNCTIONCONTROLLER* UpWalk()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WalkToWaypoint : nullptr;
}

void AsImports(_ScriptState* root)
{
    Alllevels_Useable_Useable_Object_Imports(root);
    int32_t count = 0;
    ScriptSF::PortScriptInput(&count, 4);
    if (root && root->m_pInstanceVars)
        AsVars(root)->m_iAnimationCount = count;
}

float AsRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    ctx->m_ppFunctions = g_Ambientsmoking.m_apFunctions;
    KVN_CHANGE_STATE(&g_Ambientsmoking.m_State1);
    KVN_END_RUN();
}

float AsState1Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// One use: the four ids looked up for this user, the walk, the alignment, then the count's
// animations by a draw each. An animation that returns at once (missing on the user's body)
// yields a frame, so that a use of many of them never spins.
float AsUseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER();
    KvHold(ctx, true);
    {
        const uint32_t geom = UseUserGeom(self->m_Locals);
        SAmbientsmokingVars* v = AsVars(ctx);
        v->m_nSmoking = UseResolve(geom, "/Ambient_02/Smoking");
        v->m_nCough = UseResolve(geom, "/UpperBody/Cough");
        v->m_nYawn = UseResolve(geom, "/UpperBody/Yawn");
        v->m_nLookLeftRight = UseResolve(geom, "/UpperBody/LookLeftRight");
    }
    KvHold(ctx, false);
    USE_USER_CALL(UpWalk(), SBfWaypointArgs, ctx->m_rGeom, 0u, nullptr, 0u, 0u);
    USE_FETCH_USER();
    USE_TURN_USER();
    for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < AsVars(ctx)->m_iAnimationCount;
         ++self->m_Locals.m_Use.m_iCount) {
        USE_FETCH_USER();
        self->m_Locals.m_Use.m_fEnd = USE_NATIVE(Engine__Gettime)();
        {
            const float r = USE_NATIVE(Engine__Random)();
            const SAmbientsmokingVars* v = AsVars(ctx);
            self->m_Locals.m_Use.m_iPhase = r < 0.3f ? v->m_nLookLeftRight
                                            : r < 0.4f ? v->m_nYawn
                                            : r < 0.6f ? v->m_nCough
                                                       : v->m_nSmoking;
        }
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                      static_cast<int16_t>(self->m_Locals.m_Use.m_iPhase), 0u);
        if (USE_NATIVE(Engine__Gettime)() == self->m_Locals.m_Use.m_fEnd) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// ---------------------------------------------------------------------------------------------
// The smoking spots.

SSmokingSpotRecords& Spot(int spot)
{
    return g_aSmokingSpots[spot];
}

int SpotOf(const _ScriptState* ctx)
{
    return ctx && ctx->m_pClass == &Spot(kSpotWiddow).m_Class ? kSpotWiddow : kSpotLean;
}

// The root: the spot's table, the base's reset of the smoking pose flag (bit 2) from the first
// boolean (bit 1), then the class's own pose, and the base's idle.
template <int Which>
float SpotRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars || !UseClass(kUseSmoking)) {
        KVN_SLEEP(-1.0f);
    }
    ctx->m_ppFunctions = Spot(Which).m_apFunctions;
    {
        uint32_t& flags = reinterpret_cast<SUseSmokingVars*>(ctx->m_pInstanceVars)->m_lUseFlags;
        const bool first = (flags & kSmokeUseRightHand) != 0;
        const bool pose = Which == kSpotLean ? !first : true;
        flags = (flags & ~kSmokeWithRightHand) | (pose ? kSmokeWithRightHand : 0u);
    }
    KVN_CHANGE_STATE(&UseClass(kUseSmoking)->m_Idle);
    KVN_SLEEP(-2.0f);
    KVN_END_RUN();
}

// The ids resolved through the user, once for all instances of the class. The bride's spot
// knows only its smoking animation: its start and end stay 0.
float SpotLookUp(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, kUseCallee);
    if (Spot(SpotOf(ctx)).m_Statics.m_bLookedUp) {
        KVN_RETURN();
    }
    if (SpotOf(ctx) == kSpotLean) {
        USE_CALL_IN(self->m_Locals.m_rUser, UseSlotOfUser(self->m_Locals.m_rUser, BfResolveAnimationId::kIndex),
                    SBfResolveArgs, "/_Special/Smoking_LeanForward", Spot(kSpotLean).m_Statics.m_anAnim[0], 0);
        Spot(kSpotLean).m_Statics.m_anAnim[0] = USE_ARGS(SBfResolveArgs).m_nResult;
        USE_CALL_IN(self->m_Locals.m_rUser, UseSlotOfUser(self->m_Locals.m_rUser, BfResolveAnimationId::kIndex),
                    SBfResolveArgs, "/_Special/Smoking", Spot(kSpotLean).m_Statics.m_anAnim[1], 0);
        Spot(kSpotLean).m_Statics.m_anAnim[1] = USE_ARGS(SBfResolveArgs).m_nResult;
        USE_CALL_IN(self->m_Locals.m_rUser, UseSlotOfUser(self->m_Locals.m_rUser, BfResolveAnimationId::kIndex),
                    SBfResolveArgs, "/_Special/Smoking_LeanBackward", Spot(kSpotLean).m_Statics.m_anAnim[2], 0);
        Spot(kSpotLean).m_Statics.m_anAnim[2] = USE_ARGS(SBfResolveArgs).m_nResult;
    } else {
        if (!Spot(kSpotWiddow).m_Statics.m_bLookedUp)
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M09: the bride's smoking spot has no start or end animation; it plays id 0 for both");
        USE_CALL_IN(self->m_Locals.m_rUser, UseSlotOfUser(self->m_Locals.m_rUser, BfResolveAnimationId::kIndex),
                    SBfResolveArgs, "/_Special/Nervous_Smoking", Spot(kSpotWiddow).m_Statics.m_anAnim[1], 0);
        Spot(kSpotWiddow).m_Statics.m_anAnim[1] = USE_ARGS(SBfResolveArgs).m_nResult;
    }
    Spot(SpotOf(ctx)).m_Statics.m_bLookedUp = 1;
    KVN_RETURN();
    KVN_END();
}

// Begin: the ids on the first use, then the start animation at the point.
float SpotBegin(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, kUseCallee);
    if (UseFit(ctx, &self->m_Header, &Spot(SpotOf(ctx)).m_aOwn[3])) {
        USE_ARGS(SUseUserArgs) = {self->m_Locals.m_rUser, 0u};
        KVN_CALL(Spot(SpotOf(ctx)).m_aOwn[3]);
    }
    USE_CALL_IN(self->m_Locals.m_rUser,
                BasefuncInUse() ? &BasefuncInUse()->m_PlayInterpolatedAnimationAtObjectAndWaitForEnd : nullptr,
                SBfAtObjectArgs, 1u, 0.0f, 10.0f, 0.0f, 0.0f, Spot(SpotOf(ctx)).m_Statics.m_anAnim[0], ctx->m_rGeom);
    KVN_RETURN();
    KVN_END();
}

// The puff (index 1) and the end (index 2): played by the user and waited for.
template <int Index>
float SpotPlay(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, kUseCallee);
    USE_CALL_IN(self->m_Locals.m_rUser, UseSlotOfUser(self->m_Locals.m_rUser, BfPlayAnimationSegmentAndWait::kIndex),
                SBfAnimArgs, 1u, Spot(SpotOf(ctx)).m_Statics.m_anAnim[Index], 0u);
    KVN_RETURN();
    KVN_END();
}

template <int Which>
void SpotInitialize()
{
    Spot(Which).m_Statics = {};
}

}  // namespace

KVN_SCRIPT_DATA(M09) SAmbientsmokingRecords g_Ambientsmoking = {
    {g_Ambientsmoking.m_szName, sizeof(SAmbientsmokingVars), 0, &g_Ambientsmoking.m_Root, nullptr, nullptr, nullptr,
     nullptr, nullptr, &AsImports, nullptr, nullptr, nullptr, g_Ambientsmoking.m_aProperties},
    {&g_Ambientsmoking.m_RootRun, nullptr, nullptr, nullptr, g_Ambientsmoking.m_apFunctions, 1, 2, kUseSlots, nullptr,
     nullptr},
    {&AsRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Ambientsmoking.m_State1Run, nullptr, nullptr, nullptr, g_Ambientsmoking.m_apFunctions, 2, 2, kUseSlots,
     &g_Ambientsmoking.m_Root, nullptr},
    {&AsState1Run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&AsUseObject, KvFrameSize<SUseFrame>(), 0, 0, nullptr},
    {},
    {},
    "M09_M09_Useable_Ambientsmoking"};

#define KVN_M09_SPOT_(which, name)                                                                                  \
    {{g_aSmokingSpots[which].m_szName, 0, 0, &g_aSmokingSpots[which].m_Root, nullptr, nullptr, nullptr,              \
      &SpotInitialize<which>, g_aSmokingSpots[which].m_aStaticRows, &Alllevels_Useable_Useable_Smoking_Imports,      \
      nullptr, nullptr, nullptr, nullptr},                                                                           \
     {&g_aSmokingSpots[which].m_RootRun, nullptr, nullptr, nullptr, g_aSmokingSpots[which].m_apFunctions, 1, 2,      \
      kUseMaxSlots, nullptr, nullptr},                                                                               \
     {&SpotRootRun<which>, kKvMinCallee, 0, 0, nullptr},                                                             \
     {{&SpotBegin, KvFrameSize<SUseUserArgs>(), 0, 0, nullptr},                                                      \
      {&SpotPlay<1>, KvFrameSize<SUseUserArgs>(), 0, 0, nullptr},                                                    \
      {&SpotPlay<2>, KvFrameSize<SUseUserArgs>(), 0, 0, nullptr},                                                    \
      {&SpotLookUp, KvFrameSize<SUseUserArgs>(), 0, 0, nullptr}},                                                    \
     {},                                                                                                             \
     {},                                                                                                             \
     {{2u << 8, 0, &g_aSmokingSpots[which].m_Statics.m_anAnim[0]},                                                   \
      {2u << 8, 0, &g_aSmokingSpots[which].m_Statics.m_anAnim[1]},                                                   \
      {2u << 8, 0, &g_aSmokingSpots[which].m_Statics.m_anAnim[2]},                                                   \
      {1u << 8, 0, &g_aSmokingSpots[which].m_Statics.m_bLookedUp},                                                   \
      {5, 0, nullptr}},                                                                                              \
     name}
KVN_SCRIPT_DATA(M09) SSmokingSpotRecords g_aSmokingSpots[kSpots] = {
    KVN_M09_SPOT_(kSpotLean, "M09_M09_Useable_Smoking_Lean"),
    KVN_M09_SPOT_(kSpotWiddow, "M09_M09_Useable_Smoking_Widdow"),
};
#undef KVN_M09_SPOT_

// The idle spot: the use-object table with its use in slot 6 and its count after the base's
// (empty) properties. The smoking spots: the smoking table with Begin, TakePuff and End in slots
// 7-9, the base's properties.
void UsePointsUse(SLibraryRecords& lib)
{
    SUseClassRecords& object = lib.m_Useable.m_aClasses[kUseObject];
    SAmbientsmokingRecords& a = g_Ambientsmoking;
    a.m_Class.m_pBase = &object.m_Class;
    for (uint32_t i = 0; i < kUseSlots; ++i)
        a.m_apFunctions[i] = object.m_apFunctions[i];
    a.m_apFunctions[6] = &a.m_UseObject;
    a.m_Root.m_nClassLevel = static_cast<uint16_t>(object.m_Root.m_nClassLevel + 1);
    a.m_State1.m_nClassLevel = a.m_Root.m_nClassLevel;
    const uint16_t own[] = {MissionProp(kMpInt)};
    MissionPropertiesAfter(a.m_aProperties, sizeof a.m_aProperties / sizeof(uint16_t), object.m_Class.m_pProperties,
                           own, 1, a.m_Class.m_pName);
    SUseClassRecords& smoking = lib.m_Useable.m_aClasses[kUseSmoking];
    for (SSmokingSpotRecords& s : g_aSmokingSpots) {
        s.m_Class.m_pBase = &smoking.m_Class;
        s.m_Class.m_lInstanceSize = smoking.m_Class.m_lInstanceSize;
        s.m_Class.m_pProperties = smoking.m_Class.m_pProperties;
        for (uint32_t i = 0; i < kUseMaxSlots; ++i)
            s.m_apFunctions[i] = smoking.m_apFunctions[i];
        s.m_apFunctions[7] = &s.m_aOwn[0];
        s.m_apFunctions[8] = &s.m_aOwn[1];
        s.m_apFunctions[9] = &s.m_aOwn[2];
        s.m_Root.m_nClassLevel = static_cast<uint16_t>(smoking.m_Root.m_nClassLevel + 1);
        s.m_Root.m_lFunctionCount = smoking.m_Root.m_lFunctionCount;
        s.m_Root.m_pPointerMap = smoking.m_Root.m_pPointerMap;
    }
}

}  // namespace M09
