#include "scripts/kvtest/scripttestheardlog.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"

#include <algorithm>
#include <cstddef>

#include <cstring>

KvTest::SHeardLog KvTest::g_aHeardLog[KvTest::kHeardLogMax] = {};
int KvTest::g_iHeardLog = 0;

namespace {

void HeardLogMessages(_ScriptState* ctx, unsigned short id, void* payload);

KVN_DECLARE(HeardLogRootRun);
KVN_DECLARE(HeardLogListenRun);
KVN_DESCRIPTOR(KVTEST, HeardLogRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, HeardLogListenRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_HeardLogRoot = {
    &HeardLogRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_HeardLogListen = {
    &HeardLogListenRun_fc, nullptr, nullptr, &HeardLogMessages, nullptr, 2, 1, 0, &s_HeardLogRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szHeardLog[] = "Kvtest_HeardLog";

// A new instance queues its messages until its first state change: the root goes on at once
// to the state that hears them.
float HeardLogRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_HeardLogListen);
    KVN_END_RUN();
}

float HeardLogListenRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Only the script table's messages (ids from 2048) are kept; the scene's own, with payloads
// of their senders' making, pass by. A payload with a layout arrives in a zeroed buffer of the
// script's layout (larger than the bytes kept); one without is read no further than the
// table's body size, as a compiled script reads it.
void HeardLogMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id < kScriptMsgFirst || KvTest::g_iHeardLog >= KvTest::kHeardLogMax)
        return;
    KvTest::SHeardLog& heard = KvTest::g_aHeardLog[KvTest::g_iHeardLog++];
    heard = {};
    heard.m_rGeom = ctx->m_rGeom;
    heard.m_nId = id;
    heard.m_bPayload = payload != nullptr;
    if (!payload)
        return;
    size_t size = sizeof heard.m_aBytes;
    if (!FindScriptMessageLayout(id)) {
        const int body = GetMessageBodySize(id);
        size = body < 0 ? 0 : std::min(size, size_t(body));
    }
    std::memcpy(heard.m_aBytes, payload, size);
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_HeardLog = {
    s_szHeardLog, 16, 0, &s_HeardLogRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr};
