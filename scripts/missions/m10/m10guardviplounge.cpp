// M10_M10_Guard_Viplounge, the VIP lounge's guard: the level guard whose trespass warnings go
// through three fixed lines, the third repeated from then on.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"

namespace M10 {

namespace {

// Gives the level guard a trespass warning of its own by replacing one entry in a copy of the
// guard's function table. M10VlRootEnter runs the guard's enter and sets the instance's counter to
// 1, and M10VlSpeakTrespassWarning picks the line from that counter and moves it on.
// GuardViploungeUse builds the table from g_Guard, so GuardUse has to run first.
SViploungeVars* M10VlVars(_ScriptState* ctx)
{
    return reinterpret_cast<SViploungeVars*>(ctx->m_pInstanceVars);
}

float M10VlRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, &g_GuardViplounge.m_Base.m_RootEnter, CvState(kCv_IdleState));
}

float M10VlRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(g_Guard.m_RootEnter);
    if (ctx->m_pInstanceVars)
        M10VlVars(ctx)->m_iTrespassWarning = 1;
    KVN_RETURN();
    KVN_END();
}

// The library's warning level is not looked at: the guard's own number picks the line.
float M10VlSpeakTrespassWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    if (ctx->m_pInstanceVars) {
        SViploungeVars* v = M10VlVars(ctx);
        const int line = v->m_iTrespassWarning == 1 ? 0 : v->m_iTrespassWarning == 2 ? 1 : 2;
        BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kTrespassLines[line]);
        if (v->m_iTrespassWarning <= 2)
            ++v->m_iTrespassWarning;
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M10) SViploungeRecords g_GuardViplounge = {
    {{g_GuardViplounge.m_Base.m_szName, sizeof(SViploungeVars), 0, &g_GuardViplounge.m_Base.m_Root, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, g_GuardViplounge.m_Base.m_aProperties},
     {&g_GuardViplounge.m_Base.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 7, 0, nullptr, nullptr},
     {&M10VlRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
     {&M10VlRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
     {},
     "M10_M10_Guard_Viplounge"},
    {&M10VlSpeakTrespassWarning, KvFrameSize<SGdCountArgs>(), 0, 0, nullptr},
    {}};

// The guard's table with the trespass warning replaced.
void GuardViploungeUse(SLibraryRecords&)
{
    SViploungeRecords& r = g_GuardViplounge;
    BaseUse(r.m_Base, &g_Guard.m_Class, {});
    // The guard's import function fills the instance as SGuardVars, so SViploungeVars must begin
    // with that layout.
    r.m_Base.m_Class.m_pfnImports = g_Guard.m_Class.m_pfnImports;
    const _STATECONTROLLER& base = g_Guard.m_Root;
    // Slots the guard's table does not reach become null. A guard table still empty at this point
    // would leave nothing but the warning below.
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r.m_apFunctions[i] = base.m_ppFunctions && i < base.m_lFunctionCount ? base.m_ppFunctions[i] : nullptr;
    // Has to come after the loop, which would overwrite it with the guard's own warning.
    r.m_apFunctions[GdSpeakTrespassWarning::kIndex] = &r.m_SpeakTrespassWarning;
    r.m_Base.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Base.m_Root.m_lFunctionCount = kGdSlots;
}

}  // namespace M10
