#include "engine/script/scripttestheard122.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"

#include <algorithm>
#include <cstddef>

#include <cstring>

KvTest::SHeard122 KvTest::g_aHeard122[KvTest::kHeard122Max] = {};
int KvTest::g_iHeard122 = 0;

namespace {

void Heard122Messages(_ScriptState* ctx, unsigned short id, void* payload);

KVN_DECLARE(Heard122RootRun);
KVN_DECLARE(Heard122ListenRun);
KVN_DESCRIPTOR(KVTEST, Heard122RootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Heard122ListenRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Heard122Root = {
    &Heard122RootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Heard122Listen = {
    &Heard122ListenRun_fc, nullptr, nullptr, &Heard122Messages, nullptr, 2, 1, 0, &s_Heard122Root, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szHeard122[] = "Kvtest_Heard122";

// A new instance queues its messages until its first state change: the root goes on at once
// to the state that hears them.
float Heard122RootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_Heard122Listen);
    KVN_END_RUN();
}

float Heard122ListenRun(_ScriptState* ctx)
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
void Heard122Messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id < kScriptMsgFirst || KvTest::g_iHeard122 >= KvTest::kHeard122Max)
        return;
    KvTest::SHeard122& heard = KvTest::g_aHeard122[KvTest::g_iHeard122++];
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

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Heard122 = {
    s_szHeard122, 16, 0, &s_Heard122Root, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr};
