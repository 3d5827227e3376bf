// Alllevels_Basefunc's delayed command: SendDelayedMessageInFork forks DelayedCommandState, which
// sends a message to a target after a delay from its own thread. The code is compiled once; each
// module that carries the class places its own copy of the records in its data section (in the
// class's records, or alone with KVN_BASEFUNC_DELAYED_RECORDS) and its library entry points the
// code at them (BasefuncDelayedUse).
// Stands in for the library class: a delayed command ends on a "killthread" naming its own
// thread; no delayedCommandCount or thread priority yet.
#pragma once

#include "engine/script/scriptkit.h"

#include <cstddef>
#include <cstdint>

// A message block: the 16-bit message id, the payload pointer at byte 8 (null for none).
struct SBasefuncMessageBlock {
    uint16_t m_nId;
    uint16_t m_aPad[3];
    void* m_pPayload;
};
static_assert(sizeof(SBasefuncMessageBlock) == 16);

// The frame of SendDelayedMessageInFork (72 bytes): the caller writes delay, target and message;
// the function leaves the forked thread's handle.
struct SBasefuncDelayedSend {
    float m_fDelay;
    uint32_t m_rTarget;
    SBasefuncMessageBlock m_Message;
    uint64_t m_lHandle;
    uint64_t m_lReserved;
};
static_assert(sizeof(KvFrame<SBasefuncDelayedSend>) == 72);

// What a delayed command's thread sends, in its run frame.
struct SBasefuncDelayedCommand {
    float m_fDelay;
    uint32_t m_rTarget;
    SBasefuncMessageBlock m_Message;
};

// One module's records of the delayed command. The send's frame maps the handle it leaves as a
// running state of the script (kind 2), so a save carries it to the thread it names.
struct SBasefuncDelayedRecords {
    _FUNCTIONCONTROLLER m_SendDelayedMessageInFork;
    _FUNCTIONCONTROLLER m_DelayedCommandRun;
    _STATECONTROLLER m_DelayedCommandState;
    uint16_t m_aSendMap[4];
};
static_assert(offsetof(KvFrame<SBasefuncDelayedSend>, m_Locals.m_lHandle) == 56);

float Alllevels_Basefunc_SendDelayedMessageInFork(_ScriptState* ctx);
float Alllevels_Basefunc_DelayedCommandState_run(_ScriptState* ctx);
// The delayed command's thread takes only "killthread" whose handle is its own (the instance's
// other threads get the rest).
void Alllevels_Basefunc_DelayedCommandState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void BasefuncDelayedUse(SBasefuncDelayedRecords* records);
SBasefuncDelayedRecords* BasefuncDelayedInUse();

// The records' initializer, for a records struct that holds them.
#define KVN_BASEFUNC_DELAYED_INIT(name)                                                                           \
    {{&Alllevels_Basefunc_SendDelayedMessageInFork, KvFrameSize<SBasefuncDelayedSend>(), 0, 0, name.m_aSendMap},     \
     {&Alllevels_Basefunc_DelayedCommandState_run, KvFrameSize<SBasefuncDelayedCommand>(), 0, 0, nullptr},          \
     {&name.m_DelayedCommandRun, nullptr, nullptr, &Alllevels_Basefunc_DelayedCommandState_messages, nullptr, 0, 0, 0, \
      nullptr, nullptr},                                                                                            \
     {2, 56, 64, 0}}
#define KVN_BASEFUNC_DELAYED_RECORDS(level, name) KVN_SCRIPT_DATA(level) SBasefuncDelayedRecords name = KVN_BASEFUNC_DELAYED_INIT(name)
