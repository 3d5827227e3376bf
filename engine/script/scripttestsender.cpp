#include "engine/script/scripttestsender.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "script/scriptimports.h"

namespace {

KVN_DECLARE(SenderRootRun);
KVN_DECLARE(SenderWaitRun);
KVN_DESCRIPTOR(KVTEST, SenderRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, SenderWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_SenderRoot = {
    &SenderRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_SenderWait = {
    &SenderWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_SenderRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szSender[] = "Kvtest_Sender";
// A float, a REF and a 16-bit value: 10 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aSenderProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 1, 6};

const KvTest::SSenderVars* Vars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SSenderVars*>(ctx->m_pInstanceVars);
}

void SenderImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SSenderVars));
}

float SenderRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_SenderWait);
    KVN_END_RUN();
}

// The game clock, read through the module's import slot as compiled scripts read it: the call
// passes the dispatcher, its trace and its hooks.
float Now()
{
    return ScriptImport::Engine__Gettime(KvTest::Imports())();
}

// Waits by the game clock rather than by the length of one sleep: a new instance's first run
// goes on past its sleeps within the run's budget.
float SenderWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (Now() < Vars(ctx)->m_fDelay) {
        KVN_SLEEP(Vars(ctx)->m_fDelay - Now());
    }
    ScriptSF::SendCommand(Vars(ctx)->m_rReceiver, Vars(ctx)->m_nMessage, nullptr, ctx->m_rGeom);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Sender = {
    s_szSender, sizeof(SSenderVars), 0, &s_SenderRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &SenderImports, nullptr, nullptr, nullptr, s_aSenderProperties};
