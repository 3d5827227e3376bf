// M06_M06_Secretservice: a guard who holds his post. Orders to walk or run somewhere report
// success and move nothing; at rest he faces the direction of his post; instead of hunting the
// player he fights from cover; killed, he dies on the spot without a ragdoll.
#include "scripts/missions/m06/m06module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace M06 {

namespace {

// Bit 8 of the first word (the perception flags) that the agent sets at start.
constexpr uint32_t kSsStartFlag = 1u << 8;

SSecretserviceStatics& SsStatics()
{
    return g_Secretservice.m_Statics;
}

float SsRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    SsStatics().savedAnim_Die_Die_OnSpot = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kDieOnSpotAnim));
    BF_NATIVE(Ztk3Actor__Disableragdollanddieanim)(BfOwnGeom(ctx));
    PcVars(ctx)->m_lPerceptionFlags |= kSsStartFlag;
    BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 0);
    PcVars(ctx)->m_pIdleState = &g_Secretservice.m_FaceSuitcaseDirection;
    KVN_RETURN();
    KVN_END();
}

float SsRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, GuardInUse() ? &g_Secretservice.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

// Walks and runs, to a geom or a position: done at once, in place.
float SsStayGeom(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}
float SsStayPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPositionArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

float SsStartHuntingTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kKvMinCallee);
    KVN_CHANGE_STATE(GdState(kGd_FightFromCoverState));
    KVN_RETURN();
    KVN_END();
}

float SsFaceEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

struct SSsFaceLocals {
    float m_fStart;
};

// Turned to the post's direction, then the stand by tension again and again; a stand that
// ended at once (none to play) waits a frame before the next.
float SsFaceRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSsFaceLocals, kBfCallee);
    {
        SHmFaceDirectionArgs& a = BF_ARGS(SHmFaceDirectionArgs);
        a = {0, 10.0f, {}, 0};
        std::memcpy(a.m_afDirection, HmVars(ctx)->m_afHomeDirection, sizeof a.m_afDirection);
    }
    if (BfSlot<HmTurnToFaceDirection>(ctx)) {
        KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
    }
    for (;;) {
        self->m_Locals.m_fStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SHmDurationArgs) = {};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Shots no longer throw him; the alert off, movement stopped, the sedation mark cleared, dead.
float SsDeathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Setdisableragdollforshots)(BfOwnGeom(ctx), 1);
    {
        SPcLevelArgs level{0};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
    }
    if (BfSlot<BfStopMovement>(ctx)) {
        KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    }
    BfVars(ctx)->m_lBaseFlags &= ~kBfSedated;
    BF_NATIVE(Ztk3Actor__Die)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float SsDeathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (BfSlot<BfHandleDeath>(ctx)) {
        KVN_CALL(*BfSlot<BfHandleDeath>(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, SsStatics().savedAnim_Die_Die_OnSpot, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Takes nothing of its own: only the death animation's end goes on (the wait for it needs it);
// nothing else reaches a dead agent's reactions.
void SsDeathMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_lnkanimend)
        KvPassOn(ctx, &g_Secretservice.m_Death, id, payload);
}

void SsInitialize() {}

#define KVN_SS_DESC_(fn, Locals, frame) {&fn, (frame) > KvFrameSize<Locals>() ? (frame) : KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

KVN_SCRIPT_DATA(M06) SSecretserviceRecords g_Secretservice = {
    {g_Secretservice.m_szName, 0, 0, &g_Secretservice.m_Root, nullptr, g_Secretservice.m_apPlaces, nullptr,
     &SsInitialize, g_Secretservice.m_aStaticRows, &Alllevels_Guard_Imports, nullptr, nullptr, nullptr,
     g_Secretservice.m_aProperties},
    {&g_Secretservice.m_RootRun, nullptr, nullptr, nullptr, g_Secretservice.m_apFunctions, 1, 6, kSsSlots, nullptr,
     nullptr},
    KVN_SS_DESC_(SsRootRun, KvNoLocals, kKvMinCallee),
    KVN_SS_DESC_(SsRootEnter, KvNoLocals, 0),
    {&g_Secretservice.m_DeathRun, &g_Secretservice.m_DeathEnter, nullptr, &SsDeathMessages,
     g_Secretservice.m_apFunctions, 2, 6, kSsSlots, &g_Secretservice.m_Root, nullptr},
    KVN_SS_DESC_(SsDeathRun, KvNoLocals, 0),
    KVN_SS_DESC_(SsDeathEnter, KvNoLocals, 0),
    {&g_Secretservice.m_FaceSuitcaseDirectionRun, &g_Secretservice.m_FaceSuitcaseDirectionEnter, nullptr, nullptr,
     g_Secretservice.m_apFunctions, 2, 6, kSsSlots, &g_Secretservice.m_Root, nullptr},
    KVN_SS_DESC_(SsFaceRun, SSsFaceLocals, 0),
    KVN_SS_DESC_(SsFaceEnter, KvNoLocals, 0),
    KVN_SS_DESC_(SsStayGeom, SBfGeomArgs, 0),
    KVN_SS_DESC_(SsStayPosition, SBfPositionArgs, 0),
    KVN_SS_DESC_(SsStartHuntingTarget, SHmAnyArgs, 0),
    {},
    {},
    {},
    {{2u << 8, 0, &g_Secretservice.m_Statics.savedAnim_Die_Die_OnSpot}, {5, 0, nullptr}},
    {},
    "M06_M06_Secretservice"};

void SecretserviceUse(SLibraryRecords& lib)
{
    SSecretserviceRecords& r = g_Secretservice;
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &lib.m_Guard.m_Class, r.m_aProperties,
                         sizeof r.m_aProperties / sizeof r.m_aProperties[0], nullptr, 0);
    r.m_Class.m_lInstanceSize = lib.m_Guard.m_Class.m_lInstanceSize;
    r.m_Class.m_lStateSize = lib.m_Guard.m_Class.m_lStateSize;
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r.m_apFunctions[i] = lib.m_Guard.m_apFunctions[i];
    r.m_apFunctions[BfWalkToLocation::kIndex] = &r.m_StayGeom;
    r.m_apFunctions[BfRunToLocation::kIndex] = &r.m_StayGeom;
    r.m_apFunctions[BfWalkToPosition::kIndex] = &r.m_StayPosition;
    r.m_apFunctions[BfRunToPosition::kIndex] = &r.m_StayPosition;
    r.m_apFunctions[HmStartHuntingTarget::kIndex] = &r.m_StartHuntingTarget;
    r.m_apFunctions[kSsSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kSsSlotRootEnter] = &r.m_RootEnter;
    for (_STATECONTROLLER* s : {&r.m_Root, &r.m_Death, &r.m_FaceSuitcaseDirection}) {
        s->m_ppFunctions = r.m_apFunctions;
        s->m_lFunctionCount = kSsSlots;
    }
    r.m_Death.m_nClassLevel = r.m_FaceSuitcaseDirection.m_nClassLevel = r.m_Root.m_nClassLevel;
    for (uint32_t i = 0; i < kGdPlaces; ++i)
        r.m_apPlaces[i] = lib.m_Guard.m_apPlaces[i];
    r.m_apPlaces[kBfPlaceDead] = &r.m_Death;
    r.m_Class.m_ppStates = r.m_apPlaces;
}

}  // namespace M06
