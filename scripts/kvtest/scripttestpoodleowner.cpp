/*
 * Plays the part of a poodle's owner: it sets a need on the poodle at two set times and answers
 * the poodle's question about being picked up. The thread in OwnerWaitRun handles the needs and
 * OwnerMessages the answers; they share the instance variables but do not wait for each other, so
 * a question can be answered before either need is set.
 */
#include "scripts/kvtest/scripttestpoodleowner.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"
#include "script/scriptmsgids.h"

#include <cstring>

namespace {

void OwnerMessages(_ScriptState* ctx, unsigned short id, void* payload);

KVN_DECLARE(OwnerRootRun);
KVN_DECLARE(OwnerWaitRun);
KVN_DESCRIPTOR(KVTEST, OwnerRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, OwnerWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_OwnerRoot = {
    &OwnerRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_OwnerWait = {
    &OwnerWaitRun_fc, nullptr, nullptr, &OwnerMessages, nullptr, 2, 1, 0, &s_OwnerRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szOwner[] = "Kvtest_PoodleOwner";
// Two floats, a REF, a float, a REF and a float: 24 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aOwnerProperties[] = {2 * 8 + 3, 1 * 8 + 5, 1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 3, 6};

KvTest::SPoodleOwnerVars* Vars(_ScriptState* ctx)
{
    return reinterpret_cast<KvTest::SPoodleOwnerVars*>(ctx->m_pInstanceVars);
}

void OwnerImports(_ScriptState* root)
{
    // Passes the imports' size and not the struct's: the variables also hold m_lNeedsSet, the
    // script's own progress.
    ScriptSF::PortScriptInput(root->m_pInstanceVars, KvTest::kPoodleOwnerImports);
}

float OwnerRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_OwnerWait);
    KVN_END_RUN();
}

float OwnerWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The counter is kept in the instance variables, so it survives the sleeps, and it is also the
    // index of the next time. The times are taken in order: with 5.0 and 3.0 both needs are set at
    // 5.0.
    while (Vars(ctx)->m_lNeedsSet < 2) {
        while (KvTest::Now() < Vars(ctx)->m_afNeedTimes[Vars(ctx)->m_lNeedsSet]) {
            // WaitUntil gives at least one tick, so this loop cannot spin on an unchanged clock.
            KVN_SLEEP(KvTest::WaitUntil(Vars(ctx)->m_afNeedTimes[Vars(ctx)->m_lNeedsSet]));
        }
        ScriptImport::Ztk3Actor__Setneed(KvTest::Imports())(Vars(ctx)->m_rPoodle, 2, Vars(ctx)->m_fNeedValue);
        ++Vars(ctx)->m_lNeedsSet;
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The answer goes out from the handler: the asking poodle's thread is busy sending, so the
// runtime queues it for the poodle's next turn.
void OwnerMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_evsmdog_canyoupickmeup || !payload)
        return;
    uint32_t poodle = 0;
    // The payload's first four bytes name the poodle that asks; copying them makes no demand on
    // the payload's alignment.
    std::memcpy(&poodle, payload, 4);
    // Before m_fAnswerFrom the question gets no reply at all; at exactly that time it is answered.
    // A zero poodle leaves nobody to send to.
    if (poodle == 0 || KvTest::Now() < Vars(ctx)->m_fAnswerFrom)
        return;
    uint32_t answer[2] = {1, Vars(ctx)->m_rCarryPoint};
    ScriptSF::SendScriptCommand(poodle, kScriptMsg_evsmdog_pickupresponse, answer, ctx->m_rGeom);
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_PoodleOwner = {
    s_szOwner, sizeof(SPoodleOwnerVars), 0, &s_OwnerRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &OwnerImports, nullptr, nullptr, nullptr, s_aOwnerProperties};
