// M10_M10_Armed, the level's armed character: the library's, always a possible trespass warner,
// with three switches a scene sets per character that decide three library flags at the start,
// over whatever the library's own start set.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"

namespace M10 {

namespace {

// Puts the level's armed character on top of the library's by wrapping its import and start steps.
// M10ArImports lets the library take its inputs first, then stores three switch bytes in the
// instance. M10ArRootEnter later runs the library's enter and turns those bytes into flags through
// the BaseSet functions. ArmedUse ties g_Armed to its base class and declares the three
// properties.
SArmedVars* M10ArVars(_ScriptState* ctx)
{
    return reinterpret_cast<SArmedVars*>(ctx->m_pInstanceVars);
}

void M10ArImports(_ScriptState* root)
{
    Alllevels_Armed_Imports(root);
    // The three bytes are taken even when there is no instance to hold them. Their order must stay
    // in step with the fields filled below and with the count of 3 in ArmedUse.
    uint8_t b[3] = {};
    for (uint8_t& x : b)
        ScriptSF::PortScriptInput(&x, 1);
    if (!root || !root->m_pInstanceVars)
        return;
    SArmedVars* v = M10ArVars(root);
    v->m_bInitIgnoresTrespassing = b[0];
    v->m_bInitDeaf = b[1];
    v->m_bInitBlind = b[2];
}

float M10ArRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_Armed.m_RootEnter, CvState(kCv_IdleState));
}

float M10ArRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        const SArmedVars* v = M10ArVars(ctx);
        // These writes must follow the library's enter to have the last word. A switch of 0 clears
        // its flag too; it does not keep the library's value.
        BaseSetWarnsTrespassers(ctx, true);
        BaseSetIgnoresTrespassing(ctx, v->m_bInitIgnoresTrespassing != 0);
        BaseSetDeaf(ctx, v->m_bInitDeaf != 0);
        BaseSetBlind(ctx, v->m_bInitBlind != 0);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M10) SBaseRecords g_Armed = {
    {g_Armed.m_szName, sizeof(SArmedVars), 0, &g_Armed.m_Root, nullptr, nullptr, nullptr, nullptr, nullptr,
     &M10ArImports, nullptr, nullptr, nullptr, g_Armed.m_aProperties},
    {&g_Armed.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 6, 0, nullptr, nullptr},
    {&M10ArRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M10ArRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    "M10_M10_Armed"};

void ArmedUse(SLibraryRecords& lib)
{
    BaseUse(g_Armed, &lib.m_Armed.m_Class, {MissionProp(kMpFlag, 3)});
}

}  // namespace M10
