/*
 * Moves one geom to a given position when the game clock reaches a given time. The class's import
 * function takes in the time, the geom and the position; the root state then goes on to the wait
 * state, which sleeps until the time, makes the one call and sleeps for good.
 */
#include "scripts/kvtest/scripttestplacer.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

namespace {

KVN_DECLARE(PlacerRootRun);
KVN_DECLARE(PlacerWaitRun);
KVN_DESCRIPTOR(KVTEST, PlacerRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, PlacerWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_PlacerRoot = {
    &PlacerRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_PlacerWait = {
    &PlacerWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_PlacerRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szPlacer[] = "Kvtest_Placer";
// A float, a REF and three floats: 20 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aPlacerProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 3, 1 * 8 + 3, 1 * 8 + 3, 6};

const KvTest::SPlacerVars* PlacerVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SPlacerVars*>(ctx->m_pInstanceVars);
}

void PlacerImports(_ScriptState* root)
{
    // The whole struct is imported, so its packed size, 20 bytes, must match what
    // s_aPlacerProperties describes: five values of 4 bytes in the same order.
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SPlacerVars));
}

float PlacerRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_PlacerWait);
    KVN_END_RUN();
}

float PlacerNow()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

// Waits by the game clock, as Kvtest_Sender does.
float PlacerWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Looks at the clock again after each sleep, so waking early does not move the geom too soon:
    // at 3.0 with a set time of 5.0 it sleeps 2.0 and checks once more. A time already past skips
    // the loop.
    while (PlacerNow() < PlacerVars(ctx)->m_fAt) {
        KVN_SLEEP(PlacerVars(ctx)->m_fAt - PlacerNow());
    }
    {
        // The pointer lives in a block without a sleep. The run function is resumed by label and
        // declares no saved locals, so the waits fetch the variables anew instead.
        const KvTest::SPlacerVars* v = PlacerVars(ctx);
        ScriptImport::Zgeom__Setposition(KvTest::Imports())(v->m_rGeom, v->m_vPosition[0], v->m_vPosition[1],
                                                              v->m_vPosition[2]);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Placer = {
    s_szPlacer, sizeof(SPlacerVars), 0, &s_PlacerRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &PlacerImports, nullptr, nullptr, nullptr, s_aPlacerProperties};
