// M10_M10_Guard, the level's guard: the library's, always a possible trespass warner, with three
// switches a scene sets per character that decide three library flags at the start, over
// whatever the library's own start set.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/guard/guard.h"

namespace M10 {

namespace {

// Wraps the library's guard in the same two steps as the level's armed character: imports first,
// flags at the start. M10GdImports keeps three switch bytes in the instance, and M10GdRootEnter
// applies them once the library's enter is done. The finished g_Guard serves in turn as the base
// of other guard classes of the level, so GuardUse must run before theirs.
SGuardVars* M10GdVars(_ScriptState* ctx)
{
    return reinterpret_cast<SGuardVars*>(ctx->m_pInstanceVars);
}

void M10GdImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    // The library's own inputs are taken before these three, the same order as in the class's
    // property list, where the base's codes come first.
    uint8_t b[3] = {};
    for (uint8_t& x : b)
        ScriptSF::PortScriptInput(&x, 1);
    if (!root || !root->m_pInstanceVars)
        return;
    SGuardVars* v = M10GdVars(root);
    v->m_bInitIgnoresTrespassing = b[0];
    v->m_bInitDeaf = b[1];
    v->m_bInitBlind = b[2];
}

float M10GdRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_Guard.m_RootEnter, CvState(kCv_IdleState));
}

float M10GdRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Without a library guard in use or an instance the enter ends at once and no flag is touched.
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        const SGuardVars* v = M10GdVars(ctx);
        // Warning is fixed to on, which is why the guard has three switches and the civilian four.
        BaseSetWarnsTrespassers(ctx, true);
        BaseSetIgnoresTrespassing(ctx, v->m_bInitIgnoresTrespassing != 0);
        BaseSetDeaf(ctx, v->m_bInitDeaf != 0);
        BaseSetBlind(ctx, v->m_bInitBlind != 0);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M10) SBaseRecords g_Guard = {
    {g_Guard.m_szName, sizeof(SGuardVars), 0, &g_Guard.m_Root, nullptr, nullptr, nullptr, nullptr, nullptr,
     &M10GdImports, nullptr, nullptr, nullptr, g_Guard.m_aProperties},
    {&g_Guard.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 6, 0, nullptr, nullptr},
    {&M10GdRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M10GdRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    "M10_M10_Guard"};

void GuardUse(SLibraryRecords& lib)
{
    BaseUse(g_Guard, &lib.m_Guard.m_Class, {MissionProp(kMpFlag, 3)});
}

}  // namespace M10
