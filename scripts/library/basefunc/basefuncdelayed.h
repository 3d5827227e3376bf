// Alllevels_Basefunc's delayed command: SendDelayedMessageInFork forks DelayedCommandState, which
// sends a message to a target after a delay from its own thread. The code is compiled once; each
// module that carries the class places its own copy of the records in its data section (in the
// class's records, or alone with KVN_BASEFUNC_DELAYED_RECORDS) and its library entry points the
// code at them (BasefuncDelayedUse).
// A module whose class is not a base-function class uses the records alone: its commands run
// the same way but without the instance's hand-over variables and count.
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

// What a delayed command's thread sends, in its run frame: the payload is copied in at the fork
// (its registered size, at most 256 bytes), so the sender's block may be gone by the time the
// delay is over; the block's own pointer is not kept.
inline constexpr uint16_t kBasefuncDelayedPayloadMax = 256;
struct SBasefuncDelayedCommand {
    float m_fDelay;
    uint32_t m_rTarget;
    SBasefuncMessageBlock m_Message;  // its payload pointer null
    uint16_t m_nPayloadSize;          // 0: no payload
    uint16_t m_aPad[3];
    alignas(8) uint8_t m_aPayload[kBasefuncDelayedPayloadMax];
};

// One module's records of the delayed command. The send's frame maps the handle it leaves as a
// running state of the script (kind 2), so a save carries it to the thread it names.
struct SBasefuncDelayedRecords {
    _FUNCTIONCONTROLLER m_SendDelayedMessageInFork;
    _FUNCTIONCONTROLLER m_DelayedCommandRun;
    _FUNCTIONCONTROLLER m_DelayedCommandEnter;
    _FUNCTIONCONTROLLER m_DelayedCommandDestroy;
    _STATECONTROLLER m_DelayedCommandState;
    uint16_t m_aSendMap[4];
};
static_assert(offsetof(KvFrame<SBasefuncDelayedSend>, m_Locals.m_lHandle) == 56);

float Alllevels_Basefunc_SendDelayedMessageInFork(_ScriptState* ctx);
float Alllevels_Basefunc_DelayedCommandState_run(_ScriptState* ctx);
float Alllevels_Basefunc_DelayedCommandState_enter(_ScriptState* ctx);
float Alllevels_Basefunc_DelayedCommandState_destroy(_ScriptState* ctx);
// The bytes a payload of the message carries (0 for none or an unknown message), at most 256.
uint16_t BasefuncDelayedPayloadSize(unsigned short id);
// The delayed command's thread takes only "killthread" whose handle is its own (the instance's
// other threads get the rest).
void Alllevels_Basefunc_DelayedCommandState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void BasefuncDelayedUse(SBasefuncDelayedRecords* records);
SBasefuncDelayedRecords* BasefuncDelayedInUse();

// The records' initializer, for a records struct that holds them.
#define KVN_BASEFUNC_DELAYED_INIT(name)                                                                           \
    {{&Alllevels_Basefunc_SendDelayedMessageInFork, KvFrameSize<SBasefuncDelayedSend>(), 0, 0, name.m_aSendMap},     \
     {&Alllevels_Basefunc_DelayedCommandState_run, KvFrameSize<SBasefuncDelayedCommand>(), 0, 0, nullptr},          \
     {&Alllevels_Basefunc_DelayedCommandState_enter, 32, 0, 0, nullptr},                                            \
     {&Alllevels_Basefunc_DelayedCommandState_destroy, 32, 0, 0, nullptr},                                          \
     {&name.m_DelayedCommandRun, &name.m_DelayedCommandEnter, &name.m_DelayedCommandDestroy,                         \
      &Alllevels_Basefunc_DelayedCommandState_messages, nullptr, 0, 0, 0, nullptr, nullptr},                        \
     {2, 56, 64, 0}}
#define KVN_BASEFUNC_DELAYED_RECORDS(level, name) KVN_SCRIPT_DATA(level) SBasefuncDelayedRecords name = KVN_BASEFUNC_DELAYED_INIT(name)
