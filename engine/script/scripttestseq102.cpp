/*
 * Makes one repair call per script instance once the game clock reaches a set time. The root state
 * only hands over to the wait state, which sleeps until m_fAt, calls the repair import with the
 * instance's two REFs and then sleeps in an endless loop. The clock and the repair call both go
 * through the module's import slots.
 */
#include "engine/script/scripttestseq102.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "script/scriptimports.h"

namespace {

KVN_DECLARE(Seq102RepairRootRun);
KVN_DECLARE(Seq102RepairWaitRun);
KVN_DESCRIPTOR(KVTEST, Seq102RepairRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Seq102RepairWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Seq102RepairRoot = {
    &Seq102RepairRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Seq102RepairWait = {
    &Seq102RepairWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_Seq102RepairRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szSeq102Repair[] = "Kvtest_Seq102Repair";
// A float and two REFs: 12 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aSeq102RepairProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 5, 6};

const KvTest::SSeq102RepairVars* Seq102RepairVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SSeq102RepairVars*>(ctx->m_pInstanceVars);
}

void Seq102RepairImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SSeq102RepairVars));
}

float Seq102RepairRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_Seq102RepairWait);
    KVN_END_RUN();
}

float Seq102RepairNow()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

float Seq102RepairWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The clock is tested again after each sleep, because a sleep may return early. With m_fAt 5.0
    // and the clock at 3.5 it asks for 1.5; at 5.0 or later the loop is skipped.
    while (Seq102RepairNow() < Seq102RepairVars(ctx)->m_fAt) {
        KVN_SLEEP(Seq102RepairVars(ctx)->m_fAt - Seq102RepairNow());
    }
    {
        const KvTest::SSeq102RepairVars* v = Seq102RepairVars(ctx);
        ScriptImport::Ztk3Actor__Repairutilbox(KvTest::Imports())(v->m_rActor, v->m_rBox);
    }
    // Never leaves the state, so the repair is not called a second time.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Seq102Repair = {
    s_szSeq102Repair, sizeof(SSeq102RepairVars), 0, &s_Seq102RepairRoot, nullptr, nullptr, nullptr, nullptr,
    nullptr, &Seq102RepairImports, nullptr, nullptr, nullptr, s_aSeq102RepairProperties};
