// Hideout_Hideout_Happyrat: a library rat that the level's objects can send to a happy place
// ("ho_happyfunness"); once sent it runs there and stands tense until it dies. Every death or
// damage of a sent rat is counted once; from the fourth counted rat on, an on-screen line gives
// the time since the first counted rat died. A rat never sent just dies, uncounted.
#include "scripts/missions/hideout/hideoutmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/missions/missionframe.h"

namespace Hideout {

namespace {

SHappyratVars* HoRtVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHappyratVars*>(ctx->m_pInstanceVars);
}

void HoRtInitialize()
{
    g_Happyrat.m_Statics = {};
}

void HoRtImports(_ScriptState* root)
{
    Alllevels_Rat_Imports(root);
    uint32_t place = 0;
    ScriptSF::PortScriptInput(&place, 4);
    if (root && root->m_pInstanceVars)
        HoRtVars(root)->m_rHappyPlace = place;
}

void HoRtProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars)
        return;
    switch (id) {
    case kScriptMsg_ho_happyfunness:
        HoRtVars(ctx)->m_bSent = 1;
        KvHandlerChangeState(ctx, &g_Happyrat.m_RunToHappyPlace);
        return;
    case kScriptMsg_actordamage:
    case kScriptMsg_actordead:
        ShowHappyRatSubtitle(ctx);
        return;
    default:
        if (!HoRtVars(ctx)->m_bSent)
            KvPassToClass(ctx, id, payload);
        return;
    }
}

// The rat's entry, then patrolling; a rat whose states lead back to the root ends, as the
// library rat does.
float HoRtRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!RatInUse() || !ctx->m_pInstanceVars || KvPreviousState(ctx)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(RatInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        HoRtVars(ctx)->m_bSent = 0;
        HoRtVars(ctx)->m_bCounted = 0;
    }
    KVN_CHANGE_STATE(RatState(kRat_PatrolState));
    KVN_END_RUN();
}

float HoRtRunToHappyPlaceRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {HoRtVars(ctx)->m_rHappyPlace, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HoRtVars(ctx)->m_rHappyPlace, 0};
    KVN_CALL(*BfSlot<BfCopyActorToReference>(ctx));
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HoRtVars(ctx)->m_Base.m_nAnimStandTense);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

void ShowHappyRatSubtitle(_ScriptState* ctx)
{
    SHappyratVars* v = HoRtVars(ctx);
    if (v->m_bSent && !v->m_bCounted) {
        SHappyratStatics& s = g_Happyrat.m_Statics;
        v->m_bCounted = 1;
        s.savedRatsCounted += 1;
        if (s.savedRatsCounted >= 4)
            BF_NATIVE(Holevelcontrol__Showhappysubtitle)(kHappyRatsText, BF_NATIVE(Engine__Gettime)() - s.savedStartTime);
        if (!s.savedTimerStarted) {
            s.savedTimerStarted = 1;
            s.savedStartTime = BF_NATIVE(Engine__Gettime)();
        }
    } else if (v->m_bSent) {
        return;  // counted already
    }
    KvHandlerChangeState(ctx, RatState(kRat_DeathState));
}

KVN_SCRIPT_DATA(HIDEOUT) SHappyratRecords g_Happyrat = {
    {g_Happyrat.m_szName, sizeof(SHappyratVars), sizeof(SBasefuncStateVars), &g_Happyrat.m_Root, nullptr, nullptr,
     &HoRtProcessMessage, &HoRtInitialize, g_Happyrat.m_aStaticRows, &HoRtImports, nullptr, nullptr, nullptr,
     g_Happyrat.m_aProperties},
    {&g_Happyrat.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 4, 0, nullptr, nullptr},
    {&HoRtRootRun, kBfCallee, 0, 0, nullptr},
    {&g_Happyrat.m_RunToHappyPlaceRun, nullptr, nullptr, nullptr, nullptr, 2, 4, 0, &g_Happyrat.m_Root, nullptr},
    {&HoRtRunToHappyPlaceRun, kBfCallee, 0, 0, nullptr},
    {},
    {{1u << 8, 0, &g_Happyrat.m_Statics.savedTimerStarted},
     {4u << 8, 0, &g_Happyrat.m_Statics.savedStartTime},
     {4u << 8, 0, &g_Happyrat.m_Statics.savedRatsCounted},
     {5, 0, nullptr}},
    {},
    "Hideout_Hideout_Happyrat"};

void HappyratUse(SLibraryRecords& lib)
{
    SHappyratRecords& r = g_Happyrat;
    const uint16_t own[] = {MissionProp(kMpRef)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {&r.m_RunToHappyPlace}, &lib.m_Rat.m_Class, r.m_aProperties,
                         sizeof r.m_aProperties / sizeof r.m_aProperties[0], own, 1);
}

}  // namespace Hideout
