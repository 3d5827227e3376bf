/*
 * Holds one repair order back until a set game time, as a script of two states. The creator record
 * at the end ties the class name to the import routine and the root state; the root state only
 * hands over to the waiting state, which reads the time, actor and box from the instance's
 * variables. The clock and the repair order both go through the module's import table.
 */
#include "scripts/kvtest/scripttestrepairattime.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

namespace {

KVN_DECLARE(RepairAtTimeRootRun);
KVN_DECLARE(RepairAtTimeWaitRun);
KVN_DESCRIPTOR(KVTEST, RepairAtTimeRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, RepairAtTimeWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_RepairAtTimeRoot = {
    &RepairAtTimeRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_RepairAtTimeWait = {
    &RepairAtTimeWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_RepairAtTimeRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szRepairAtTime[] = "Kvtest_RepairAtTime";
// A float and two REFs: 12 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aRepairAtTimeProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 5, 6};

// The instance variables are one raw block, so the struct must stay packed and in the order of the
// property list: time at byte 0, actor at 4, box at 8.
const KvTest::SRepairAtTimeVars* RepairAtTimeVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SRepairAtTimeVars*>(ctx->m_pInstanceVars);
}

void RepairAtTimeImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SRepairAtTimeVars));
}

float RepairAtTimeRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_RepairAtTimeWait);
    KVN_END_RUN();
}

float RepairAtTimeNow()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

float RepairAtTimeWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The clock is read again after each sleep, so an early wake only sleeps for the rest: with
    // m_fAt 10 and the clock at 7.5 it asks for 2.5. A time already past skips the loop.
    while (RepairAtTimeNow() < RepairAtTimeVars(ctx)->m_fAt) {
        KVN_SLEEP(RepairAtTimeVars(ctx)->m_fAt - RepairAtTimeNow());
    }
    {
        const KvTest::SRepairAtTimeVars* v = RepairAtTimeVars(ctx);
        ScriptImport::Ztk3Actor__Repairutilbox(KvTest::Imports())(v->m_rActor, v->m_rBox);
    }
    // Looping on the sleep keeps the state from running on, so the repair is ordered once.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_RepairAtTime = {
    s_szRepairAtTime, sizeof(SRepairAtTimeVars), 0, &s_RepairAtTimeRoot, nullptr, nullptr, nullptr, nullptr,
    nullptr, &RepairAtTimeImports, nullptr, nullptr, nullptr, s_aRepairAtTimeProperties};
