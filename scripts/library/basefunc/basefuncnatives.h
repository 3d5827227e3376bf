// What the class's functions share: the natives through the converter's import route (the same
// module's table), the callee buffer of functions that call, and the tests of the thread's state
// that the waiting loops ask.
#pragma once

#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionnatives.h"

#define BF_NATIVE(name) PC_NATIVE(name)

// Every function of the class that calls holds a callee buffer this large: it takes any of the
// class's frames and a follow-up of up to kBfFollowUpFrame bytes.
inline constexpr uint16_t kBfCallee = 256;

// The record the next call's arguments go into (the frame's callee buffer).
#define BF_ARGS(L) (reinterpret_cast<KvFrame<L>*>(self->m_Header.m_pCallee)->m_Locals)

inline uint32_t BfOwnGeom(const _ScriptState* ctx)
{
    return ctx->m_rGeom;
}

// A waiting loop cannot wait inside a message delivery, nor for an end message that will no
// longer be delivered.
inline bool BfCannotWait(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & (_ScriptState::kHandler | _ScriptState::kNoMessages)) != 0;
}

inline void BfBusy(_ScriptState* ctx, bool on)
{
    ctx->m_nFlags = static_cast<uint16_t>(on ? (ctx->m_nFlags | kBfBusyFlag) : (ctx->m_nFlags & ~kBfBusyFlag));
}

// The descriptor in a slot of the instance's table (null past it).
template <class Slot>
_FUNCTIONCONTROLLER* BfSlot(const _ScriptState* ctx)
{
    return KvOwnSlot<Slot>(ctx).m_pDescriptor;
}

// A follow-up whose frame fits the callee buffer; a larger one is not called (one line).
_FUNCTIONCONTROLLER* BfFollowUpOrNull(_FUNCTIONCONTROLLER* followUp);

// The wait a function makes when it "waits a frame": its run ends and it resumes next frame.
inline constexpr float kBfWaitFrame = -7.0f;
