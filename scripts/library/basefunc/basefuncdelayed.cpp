#include "scripts/library/basefunc/basefuncdelayed.h"

#include "engine/script/scriptmsgrecords.h"

namespace {

SBasefuncDelayedRecords* s_pDelayedRecords = nullptr;

}  // namespace

void BasefuncDelayedUse(SBasefuncDelayedRecords* records)
{
    s_pDelayedRecords = records;
}

SBasefuncDelayedRecords* BasefuncDelayedInUse()
{
    return s_pDelayedRecords;
}

// Forks the delayed command's state, hands it the arguments in its run frame and leaves the new
// thread's handle in this frame; a fork the runtime cannot make is tried again the next frame.
float Alllevels_Basefunc_SendDelayedMessageInFork(_ScriptState* ctx)
{
    KVN_BEGIN(SBasefuncDelayedSend, 0);
    if (!s_pDelayedRecords) {
        KVN_RETURN();
    }
    for (;;) {
        KVN_FORK(&s_pDelayedRecords->m_DelayedCommandState);
        if (KvForkedState())
            break;
        KVN_SLEEP(0.0f);
    }
    {
        _ScriptState* forked = KvForkedState();
        auto* run = reinterpret_cast<KvFrame<SBasefuncDelayedCommand>*>(forked->m_pFrame);
        run->m_Locals.m_fDelay = self->m_Locals.m_fDelay;
        run->m_Locals.m_rTarget = self->m_Locals.m_rTarget;
        run->m_Locals.m_Message = self->m_Locals.m_Message;
        self->m_Locals.m_lHandle = reinterpret_cast<uintptr_t>(forked);
    }
    KVN_RETURN();
    KVN_END();
}

// Waits the delay, sends the message (the instance as sender) and ends the thread.
float Alllevels_Basefunc_DelayedCommandState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBasefuncDelayedCommand, 64);
    KVN_SLEEP(self->m_Locals.m_fDelay);
    ScriptSF::SendCommand(self->m_Locals.m_rTarget, self->m_Locals.m_Message.m_nId, self->m_Locals.m_Message.m_pPayload,
                          ctx->m_rGeom);
    KVN_CHECK_TIMEOUT();
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

// The handle is compared at its full width: a character may run several delayed commands.
void Alllevels_Basefunc_DelayedCommandState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_killthread || !payload)
        return;
    const auto* kill = static_cast<const SScriptKillThread*>(payload);
    if (kill->m_lHandle == reinterpret_cast<uintptr_t>(ctx))
        KvHandlerChangeState(ctx, ScriptRuntimeRecordsInUse()->m_pTerminate);
}
