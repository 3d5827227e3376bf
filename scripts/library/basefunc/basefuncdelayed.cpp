#include "scripts/library/basefunc/basefuncdelayed.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptpayload.h"
#include "scripts/library/basefunc/basefunc.h"

#include <cstring>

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

namespace {

// The instance of a base-function class (its hand-over variables and count), or null.
SBasefuncVars* DelayedOwnVars(const _ScriptState* ctx)
{
    const SBasefuncRecords* b = BasefuncInUse();
    if (!b || !ctx || !ctx->m_pInstanceVars)
        return nullptr;
    for (const _SCRIPTCREATOR* c = ctx->m_pClass; c; c = c->m_pBase) {
        if (c == &b->m_Class)
            return reinterpret_cast<SBasefuncVars*>(ctx->m_pInstanceVars);
    }
    return nullptr;
}

}  // namespace

uint16_t BasefuncDelayedPayloadSize(unsigned short id)
{
    int size = GetMessageBodySize(id);
    if (const SScriptMessageLayout* layout = FindScriptMessageLayout(id))
        size = layout->m_nScriptSize > size ? layout->m_nScriptSize : size;
    if (size <= 0)
        return 0;
    return static_cast<uint16_t>(size > kBasefuncDelayedPayloadMax ? kBasefuncDelayedPayloadMax : size);
}

// Hands the arguments over (the instance's variables), forks the delayed command's state and
// leaves the new thread's handle in this frame; a fork the runtime cannot make is tried again the
// next frame. The new thread is counted and gets its own copy of the arguments and the payload
// at once, so two calls in a row keep theirs and the caller's payload may go away.
float Alllevels_Basefunc_SendDelayedMessageInFork(_ScriptState* ctx)
{
    KVN_BEGIN(SBasefuncDelayedSend, 0);
    if (!s_pDelayedRecords) {
        KVN_RETURN();
    }
    if (SBasefuncVars* v = DelayedOwnVars(ctx)) {
        v->m_rDelayedCommandTarget = self->m_Locals.m_rTarget;
        v->m_DelayedCommandMessage = self->m_Locals.m_Message;
        v->m_fDelayedCommandDelay = self->m_Locals.m_fDelay;
    }
    for (;;) {
        KVN_FORK(&s_pDelayedRecords->m_DelayedCommandState);
        if (KvForkedState())
            break;
        KVN_SLEEP(-7.0f);  // a frame
    }
    {
        _ScriptState* forked = KvForkedState();
        // The run frame sits below the enter's frames until the enter has run.
        auto* frame = reinterpret_cast<ScriptFrame*>(forked->m_pFrame);
        while (frame && frame->m_pCaller)
            frame = frame->m_pCaller;
        auto* run = reinterpret_cast<KvFrame<SBasefuncDelayedCommand>*>(frame);
        SBasefuncDelayedCommand& c = run->m_Locals;
        c.m_fDelay = self->m_Locals.m_fDelay;
        c.m_rTarget = self->m_Locals.m_rTarget;
        c.m_Message = self->m_Locals.m_Message;
        c.m_Message.m_pPayload = nullptr;
        c.m_nPayloadSize = 0;
        if (self->m_Locals.m_Message.m_pPayload) {
            c.m_nPayloadSize = BasefuncDelayedPayloadSize(c.m_Message.m_nId);
            std::memcpy(c.m_aPayload, self->m_Locals.m_Message.m_pPayload, c.m_nPayloadSize);
        }
        self->m_Locals.m_lHandle = reinterpret_cast<uintptr_t>(forked);
        // Counted here rather than in the enter: a killthread that comes before the thread's
        // first run leaves the state (its destroy counts down) without entering it.
        if (SBasefuncVars* v = DelayedOwnVars(ctx))
            ++v->m_iDelayedCommandCount;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_DelayedCommandState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ScriptSF::SetPriority(ctx, 0);  // the count went up at the fork
    KVN_RETURN();
    KVN_END();
}

// Also when the command is killed before it sent.
float Alllevels_Basefunc_DelayedCommandState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (SBasefuncVars* v = DelayedOwnVars(ctx))
        --v->m_iDelayedCommandCount;
    KVN_RETURN();
    KVN_END();
}

// Waits the delay, sends the message (the instance as sender) and ends the thread.
float Alllevels_Basefunc_DelayedCommandState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBasefuncDelayedCommand, 64);
    KVN_SLEEP_DELAY(self->m_Locals.m_fDelay);
    ScriptSF::SendCommand(self->m_Locals.m_rTarget, self->m_Locals.m_Message.m_nId,
                          self->m_Locals.m_nPayloadSize ? self->m_Locals.m_aPayload : nullptr, ctx->m_rGeom);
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
