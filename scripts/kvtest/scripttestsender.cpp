#include "scripts/kvtest/scripttestsender.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"
#include "script/scriptmsgids.h"

#include <cstring>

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

// Waits by the game clock rather than by the length of one sleep.
float SenderWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (KvTest::Now() < Vars(ctx)->m_fDelay) {
        KVN_SLEEP(KvTest::WaitUntil(Vars(ctx)->m_fDelay));
    }
    ScriptSF::SendCommand(Vars(ctx)->m_rReceiver, Vars(ctx)->m_nMessage, nullptr, ctx->m_rGeom);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

KVN_DECLARE(CueRootRun);
KVN_DECLARE(CueWaitRun);
KVN_DESCRIPTOR(KVTEST, CueRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, CueWaitRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CueRoot = {
    &CueRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CueWait = {
    &CueWaitRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_CueRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szCue[] = "Kvtest_Cue";
// A float, a REF, a 16-bit value, three REFs, a float and a 32-bit value: 30 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aCueProperties[] = {1 * 8 + 3, 1 * 8 + 5, 1 * 8 + 1, 3 * 8 + 5,
                                                       1 * 8 + 3, 1 * 8 + 2, 6};

const KvTest::SCueVars* CueVars(const _ScriptState* ctx)
{
    return reinterpret_cast<const KvTest::SCueVars*>(ctx->m_pInstanceVars);
}

void CueImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(KvTest::SCueVars));
}

float CueRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_CueWait);
    KVN_END_RUN();
}

// The body as the receiver reads the message: at most 68 bytes (the light-switch notice).
void CueSend(const _ScriptState* ctx)
{
    const KvTest::SCueVars* v = CueVars(ctx);
    uint32_t body[17] = {};
    switch (v->m_nMessage) {
    case kScriptMsg_car_follow_path:
        body[0] = v->m_arRefs[0];
        std::memcpy(&body[1], &v->m_fValue, 4);
        body[2] = v->m_lWord;
        body[3] = v->m_arRefs[1];
        break;
    case kScriptMsg_levelctrl_lightswitchchanged:
        body[0] = v->m_arRefs[0];
        body[1] = v->m_arRefs[1];
        body[8] = v->m_arRefs[2];
        body[9] = v->m_arRefs[2];
        body[16] = v->m_lWord;
        break;
    // A message naming one object: the person served to the alligator, the guard area entered.
    case kScriptMsg_dinnerisserved:
    case kScriptMsg_checkinsideenter:
    case kScriptMsg_checkinsideleave: body[0] = v->m_arRefs[0]; break;
    // A perception record (40 bytes): the kind the word, at the distance the value, perceived
    // now from the REF first where it stands; level, suit and reason 0.
    case kScriptMsg_perception: {
        const float now = KvTest::Now();
        float at[3] = {0.0f, 0.0f, 0.0f};
        if (v->m_arRefs[0])
            ScriptImport::Zgeom__Getposition(KvTest::Imports())(at, v->m_arRefs[0]);
        body[0] = v->m_lWord;
        std::memcpy(&body[1], &v->m_fValue, 4);
        std::memcpy(&body[2], at, sizeof at);
        body[5] = v->m_arRefs[0];
        std::memcpy(&body[8], &now, 4);
        break;
    }
    default: body[0] = v->m_lWord; break;
    }
    ScriptSF::SendCommand(v->m_rReceiver, v->m_nMessage, body, ctx->m_rGeom);
}

float CueWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (KvTest::Now() < CueVars(ctx)->m_fDelay) {
        KVN_SLEEP(KvTest::WaitUntil(CueVars(ctx)->m_fDelay));
    }
    CueSend(ctx);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Cue = {
    s_szCue, sizeof(SCueVars), 0, &s_CueRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &CueImports, nullptr, nullptr, nullptr, s_aCueProperties};
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Sender = {
    s_szSender, sizeof(SSenderVars), 0, &s_SenderRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &SenderImports, nullptr, nullptr, nullptr, s_aSenderProperties};
