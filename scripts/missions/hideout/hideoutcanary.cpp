// Hideout_Hideout_Canary: a bird that sits on its perch for the whole scene, picking one of four
// idle clips at random (eating, relaxed standing, long and short whistle) and playing it to its
// end, again and again; explosions ("tk3explodebomb") never reach the library bird.
#include "scripts/missions/hideout/hideoutmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/missionframe.h"

namespace Hideout {

namespace {

SCanaryVars* HoCnVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCanaryVars*>(ctx->m_pInstanceVars);
}

struct SHoCnLocals {
    int16_t m_nAnim;
};

void HoCnImports(_ScriptState* root)
{
    Alllevels_Bird_Imports(root);
    uint32_t perch = 0;
    ScriptSF::PortScriptInput(&perch, 4);
    if (root && root->m_pInstanceVars)
        HoCnVars(root)->m_rPerch = perch;
}

void HoCnProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_tk3explodebomb)
        return;
    KvPassToClass(ctx, id, payload);
}

int16_t HoCnAnim(_ScriptState* ctx, const char* path)
{
    return static_cast<int16_t>(BB_NATIVE(Zlink__Getanim)(ctx->m_rGeom, path));
}

float HoCnRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    Alllevels_Bird_RootEnter(ctx);
    {
        SCanaryVars* v = HoCnVars(ctx);
        v->m_nAnimEating = HoCnAnim(ctx, "/Movement/Eating");
        v->m_nAnimStandRelax = HoCnAnim(ctx, "/Movement/Stand_Relax");
        v->m_nAnimWhistleLong = HoCnAnim(ctx, "/Movement/Whistle_Long");
        v->m_nAnimWhistleShort = HoCnAnim(ctx, "/Movement/Whistle_Short");
    }
    KVN_CHANGE_STATE(&g_Canary.m_IdleOnPerch);
    KVN_END_RUN();
}

float HoCnIdleOnPerchEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float HoCnIdleOnPerchRun(_ScriptState* ctx)
{
    KVN_BEGIN(SHoCnLocals, kBbCallee);
    for (;;) {
        {
            SCanaryVars* v = HoCnVars(ctx);
            float at[3] = {};
            BB_NATIVE(Zgeom__Getposition)(at, v->m_rPerch);
            BB_NATIVE(Zgeom__Setposition)(ctx->m_rGeom, at[0], at[1], at[2]);
            const float r = BB_NATIVE(Engine__Random)() * 4.0f;
            self->m_Locals.m_nAnim = r < 1.0f   ? v->m_nAnimEating
                                     : r < 2.0f ? v->m_nAnimStandRelax
                                     : r < 3.0f ? v->m_nAnimWhistleLong
                                                : v->m_nAnimWhistleShort;
            BB_ARGS(SBbClipArgs) = {self->m_Locals.m_nAnim};
        }
        KVN_CALL(BaseboidInUse()->m_Anims.m_ClipUntilDone);
        // A clip that did not start (a missing animation) ends at once: a pass that waited for
        // nothing then waits a frame, so that the loop cannot spin within one run.
        if (BaseboidVars(ctx)->m_iSecondaryAnimId == 0) {
            KVN_SLEEP(kBbWaitFrame);
        }
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(HIDEOUT) SCanaryRecords g_Canary = {
    {g_Canary.m_szName, sizeof(SCanaryVars), sizeof(UBirdStateVars), &g_Canary.m_Root, nullptr, nullptr,
     &HoCnProcessMessage, nullptr, nullptr, &HoCnImports, nullptr, nullptr, nullptr, g_Canary.m_aProperties},
    {&g_Canary.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 3, 0, nullptr, nullptr},
    {&HoCnRootRun, kKvMinCallee, 0, 0, nullptr},
    {&g_Canary.m_IdleOnPerchRun, &g_Canary.m_IdleOnPerchEnter, nullptr, nullptr, nullptr, 2, 3, 0, &g_Canary.m_Root,
     nullptr},
    {&HoCnIdleOnPerchRun, KvFrameSize<SHoCnLocals>(), 0, 0, nullptr},
    {&HoCnIdleOnPerchEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    "Hideout_Hideout_Canary"};

void CanaryUse(SLibraryRecords& lib)
{
    SCanaryRecords& c = g_Canary;
    const uint16_t own[] = {MissionProp(kMpRef)};
    MissionClassFromBase(&c.m_Class, &c.m_Root, {&c.m_IdleOnPerch}, &lib.m_Bird.m_Class, c.m_aProperties,
                         sizeof c.m_aProperties / sizeof c.m_aProperties[0], own, 1);
}

}  // namespace Hideout
