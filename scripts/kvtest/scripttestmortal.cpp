/*
 * Gives an actor a script that waits for one message and then has the actor die. The root state
 * goes on to a listening state, whose thread does nothing but sleep; the work is done in
 * MortalMessages, which runs when a message comes in.
 */
#include "scripts/kvtest/scripttestmortal.h"

#include "game/natives/ztk3actor.h"
#include "engine/script/scriptkit.h"
#include "script/scriptmsgids.h"

namespace {

void MortalMessages(_ScriptState* ctx, unsigned short id, void* payload);

KVN_DECLARE(MortalRootRun);
KVN_DECLARE(MortalListenRun);
KVN_DESCRIPTOR(KVTEST, MortalRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, MortalListenRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MortalRoot = {
    &MortalRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
// The handler belongs to this state and not to the class record, so the root state has none.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MortalListen = {
    &MortalListenRun_fc, nullptr, nullptr, &MortalMessages, nullptr, 2, 1, 0, &s_MortalRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szMortal[] = "Kvtest_Mortal";

// A new instance queues its messages until its first state change: the root goes on at once to
// the state that hears them.
float MortalRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_MortalListen);
    KVN_END_RUN();
}

float MortalListenRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        // Inside a loop, so a thread that is woken goes back to sleep and the state stays in
        // force.
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

void MortalMessages(_ScriptState* ctx, unsigned short id, void*)
{
    if (id != kScriptMsg_actordead)
        return;
    Ztk3Actor__Die(ctx->m_rGeom);
    // Set after the death is asked for, so a second "actordead" does not ask again.
    ctx->m_nFlags |= _ScriptState::kNoMessages;
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Mortal = {
    s_szMortal, 16, 0, &s_MortalRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr};
