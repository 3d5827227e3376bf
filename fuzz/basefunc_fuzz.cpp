// Damage reports and the body messages delivered to an Alllevels_Basefunc instance of the KVLIB
// module, every native answered from the input. Each message is one byte choosing its kind: most
// are "actordamage" with an amount, a zone, a damage kind (small values reach the class's kinds),
// an attacker (none, the player or another) and a hit-animation name pointer (null or one of the
// script texts below); some start a delayed command (a delay, a target and one of the messages
// below with or without payload bytes from the input) or an event camera (one of the three
// starts, a priority, a duration and a type) as a call queued on the character's thread, or kill
// one of the script's threads by its own handle; the rest are one of the class's other messages
// (pushes, the shield, the countdown's end, reviving, resuming, a killed thread, a cancelled
// camera) with or without payload bytes from the input. After each message every thread of the
// script runs once (the countdown, delayed-command and camera threads too), or only the main one
// after some delayed-command starts, so that the next message meets the new thread before its
// first run; then the instance's delayed-command count must match its live command threads.
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "fuzz/scriptanswerfuzz.h"
#include "fuzz/scriptinstancefuzz.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptruntime.h"
#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace scriptanswerfuzz;
using namespace scriptinstancefuzz;

constexpr unsigned short kBodyIds[] = {
    kScriptMsg_actordead,        kScriptMsg_actorunconscious, kScriptMsg_actorpushed,     kScriptMsg_actorpushedfalling,
    kScriptMsg_enterhumanshieldstate, kScriptMsg_enterstranglestate, kScriptMsg_dizzybyinfection, kScriptMsg_revive,
    kScriptMsg_resumescript,     kScriptMsg_ragdollinwater,   kScriptMsg_disarm,          kScriptMsg_resumefromzombie,
    kScriptMsg_lnkanimend,       kScriptMsg_killthread,       kScriptMsg_canceleventcamera, kScriptMsg_actorhurt,
};
// What a delayed command may carry: messages without text pointers in their payloads.
constexpr unsigned short kDelayedIds[] = {
    kScriptMsg_pathfinished, kScriptMsg_patherror,       kScriptMsg_revive,        kScriptMsg_resumescript,
    kScriptMsg_killthread,   kScriptMsg_canceleventcamera, kScriptMsg_dizzybyinfection, kScriptMsg_actordead,
    kScriptMsg_lnkanimend,   kScriptMsg_ragdollinwater,  kScriptMsg_disarm,        kScriptMsg_actorpushed,
};
const char* const kNames[] = {nullptr, "/Hit/TorsoFront", "/Hit/Head", "", "/Hit/TorsoBack/Very/Long/Name/Of/A/Hit"};

// A call of `function` with its record, queued on the character's thread as a handler would
// queue it (it runs at the thread's next run).
template <class L>
void QueueCall(_ScriptState* root, _FUNCTIONCONTROLLER* function, const L& record)
{
    if (!root || !function)
        return;
    KvHandlerArgs<L> call(KvFunctionOf<L>{function});
    call.Locals() = record;
    __kv_rt_queue_call(root, call.Frame(), 0, function);
}

// The payload a delayed command is started with; it outlives the queued call.
alignas(8) uint8_t s_aDelayedPayload[kBasefuncDelayedPayloadMax];

void StartDelayedCommand(_ScriptState* root)
{
    SBasefuncDelayedSend send{};
    send.m_fDelay = 0.05f * static_cast<float>(Take8());
    send.m_rTarget = Take8() & 1 ? 0x1234 : 0;
    const uint8_t which = Take8();
    send.m_Message.m_nId = kDelayedIds[which % (sizeof kDelayedIds / sizeof kDelayedIds[0])];
    if (which & 0x80) {
        for (int k = 0; k < 16; ++k)
            s_aDelayedPayload[k] = Take8();
        send.m_Message.m_pPayload = s_aDelayedPayload;
    }
    if (SBasefuncDelayedRecords* d = BasefuncDelayedInUse())
        QueueCall(root, &d->m_SendDelayedMessageInFork, send);
}

void StartCamera(_ScriptState* root, uint8_t pick)
{
    SBasefuncRecords* b = BasefuncInUse();
    if (!b)
        return;
    SBfEventCameraArgs a{};
    a.m_iPriority = Take8() % 4;
    a.m_fDuration = 0.05f * static_cast<float>(Take8());
    a.m_rLookAt = Take8();
    a.m_rSubject = Take8();
    a.m_iCode = Take8() % 10;
    a.m_hBoneAnimation = Take8();
    _FUNCTIONCONTROLLER* const starts[] = {&b->m_StartEventCamera, b->m_apFunctions[BfStartEventCameraWithPosition::kIndex],
                                           &b->m_StartEventCameraWithAnimation};
    QueueCall(root, starts[pick % 3], a);
}

// A "killthread" naming one of the script's threads by its root state (the handle a delayed
// command's caller keeps), its top bit flipped for some.
void KillThread(ZScriptC* script)
{
    const uint8_t which = Take8();
    ZScheduledEvent* t = script->m_pScheduled;
    for (int i = 0; t && i < (which & 15); ++i)
        t = t->GetNextThread();
    const auto* info = t ? static_cast<const ScriptThreadInfo*>(t->m_pThreadState) : nullptr;
    if (!info || !info->m_pRoot)
        return;
    SScriptKillThread kill{reinterpret_cast<uintptr_t>(info->m_pRoot) ^ (which & 0x80 ? uint64_t{1} << 63 : 0)};
    script->Command(kScriptMsg_killthread, &kill);
}

// The instance's delayed-command count against its live delayed-command threads (those whose
// state is the delayed command's, not yet ended): a count that drifts is a fault.
void CheckDelayedCount(ZScriptC* script)
{
    SBasefuncDelayedRecords* d = BasefuncDelayedInUse();
    _ScriptState* root = script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr;
    if (!d || !root || !root->m_pInstanceVars)
        return;
    int32_t live = 0;
    ZScheduledEvent* t = script->m_pScheduled;
    for (int i = 0; t && i < 64; ++i) {
        const auto* info = static_cast<const ScriptThreadInfo*>(t->m_pThreadState);
        if (t->m_tSleep != ZScheduledEvent::kTerminated && info && info->m_pRoot &&
            info->m_pRoot->m_pCurrent == &d->m_DelayedCommandState)
            ++live;
        t = t->GetNextThread();
        if (t == script->m_pScheduled)
            break;
    }
    if (BfVars(root)->m_iDelayedCommandCount != live)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool engine = ScriptFuzzEngine();
    (void)engine;
    if (size < 2)
        return 0;
    g_pScriptCallHook = &AnswerFromInput;
    ZScriptC* script = ScriptFuzzInstance("alllevels_basefunc");
    s_pData = data + 2;
    s_lLeft = size - 2;
    script->Init2();
    script->SchedUpdate();
    script->SchedUpdate();
    if (script->m_pInfo && script->m_pInfo->m_pRoot && script->m_pInfo->m_pRoot->m_pInstanceVars)
        BfVars(script->m_pInfo->m_pRoot)->m_iCharacterType = data[0] % 7;
    const uint32_t attackers[] = {0, PerceptionconverterInUse() ? PcStatics().m_rTesker : 0, 0x1234, data[1]};
    for (int messages = 0; s_lLeft > 0 && messages < 48; ++messages) {
        const uint8_t pick = Take8();
        bool mainOnly = false;
        if (pick < 0x80) {
            SActorDamage d{};
            const uint8_t amount = Take8();
            d.m_iDamage = amount < 0xF0 ? amount - 8 : static_cast<int32_t>(Take32());
            d.m_iBone = static_cast<int8_t>(Take8()) % 4;
            const uint8_t kind = Take8();
            d.m_iKind = kind < 0xE0 ? kind % 20 : static_cast<int32_t>(Take32());
            d.m_rAttacker = attackers[pick % 4];
            d.m_pHitAnimName = kNames[(pick >> 2) % (sizeof kNames / sizeof kNames[0])];
            d.m_rWeapon = Take8();
            d.m_lHitFlags = static_cast<int32_t>(Take8()) - 4;
            script->Command(kScriptMsg_actordamage, &d);
        } else if (pick < 0x90) {
            StartDelayedCommand(script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr);
            mainOnly = pick & 1;
        } else if (pick < 0x98) {
            StartCamera(script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr, pick);
        } else if (pick < 0xA0) {
            KillThread(script);
        } else {
            const unsigned short id = kBodyIds[pick % (sizeof kBodyIds / sizeof kBodyIds[0])];
            // Script-layout texts are handed as pointers: only ours go in.
            alignas(8) uint8_t payload[48] = {};
            if (id == kScriptMsg_actorhurt) {
                const char* name = kNames[Take8() % (sizeof kNames / sizeof kNames[0])];
                std::memcpy(payload, &name, sizeof name);
            } else {
                for (int k = 0; k < 8; ++k)
                    payload[k] = Take8();
            }
            script->Command(id, (pick & 0x10) && id != kScriptMsg_actorhurt ? nullptr : payload);
        }
        ScriptFuzzRunThreads(script, mainOnly);
        CheckDelayedCount(script);
    }
    ScriptFuzzDelete(script);
    ScriptFuzzEnd();
    return 0;
}
