// Damage reports and the body messages delivered to an Alllevels_Basefunc instance of the KVLIB
// module, every native answered from the input. Each message is one byte choosing its kind: most
// are "actordamage" with an amount, a zone, a damage kind (small values reach the class's kinds),
// an attacker (none, the player or another) and a hit-animation name pointer (null or one of the
// script texts below), the rest one of the class's other messages (pushes, the shield, the
// countdown's end, reviving, resuming, a killed thread) with payload bytes from the input. After
// each message every thread of the script runs once (the countdown and delayed threads too).
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "game/actors/tk3actordamage.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const uint8_t* s_pData = nullptr;
size_t s_lLeft = 0;

uint32_t Take32()
{
    uint32_t w = 0;
    size_t n = s_lLeft < 4 ? s_lLeft : 4;
    std::memcpy(&w, s_pData, n);
    s_pData += n;
    s_lLeft -= n;
    return w;
}

uint8_t Take8()
{
    if (s_lLeft == 0)
        return 0;
    --s_lLeft;
    return *s_pData++;
}

// Every native answers from the input: a word, a float, or three floats through the result
// pointer. A word or float starts with a byte: below 0x80 it is a small answer (a word 0 or 1, a
// float of ten times the byte, so the rules' tests at 150, 300 and 500 units are reached), else
// the next four bytes are the whole value.
uint32_t AnswerFromInput(const ScriptInterface* row, ScriptCall* call)
{
    const char result = row->m_pSignature ? row->m_pSignature[0] : 'v';
    if (result == 'm') {
        if (auto* out = reinterpret_cast<float*>(call->m_aWords[0])) {
            for (int i = 0; i < 3; ++i) {
                uint32_t w = Take32();
                std::memcpy(&out[i], &w, 4);
            }
        }
    } else if (result == 'f') {
        const uint8_t b = Take8();
        if (b < 0x80) {
            call->m_fFloatResult = 10.0f * static_cast<float>(b);
        } else {
            uint32_t w = Take32();
            std::memcpy(&call->m_fFloatResult, &w, 4);
        }
    } else {
        const uint8_t b = Take8();
        call->m_lWordResult = b < 0x80 ? (b & 1u) : Take32();
    }
    return 1;
}

struct SBasefuncFuzzScene {
    SBasefuncFuzzScene()
    {
        new kvntest::TestSysInterface();
        new ZEngineDataBase("fuzz");
        new ZEventBuffer(1u << 20);
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    }
};

constexpr unsigned short kBodyIds[] = {
    kScriptMsg_actordead,        kScriptMsg_actorunconscious, kScriptMsg_actorpushed,     kScriptMsg_actorpushedfalling,
    kScriptMsg_enterhumanshieldstate, kScriptMsg_enterstranglestate, kScriptMsg_dizzybyinfection, kScriptMsg_revive,
    kScriptMsg_resumescript,     kScriptMsg_ragdollinwater,   kScriptMsg_disarm,          kScriptMsg_resumefromzombie,
    kScriptMsg_lnkanimend,       kScriptMsg_killthread,       kScriptMsg_canceleventcamera, kScriptMsg_actorhurt,
};
const char* const kNames[] = {nullptr, "/Hit/TorsoFront", "/Hit/Head", "", "/Hit/TorsoBack/Very/Long/Name/Of/A/Hit"};

// Every thread of the script once, as the scheduler would; the ring is read again after each run
// (a run may end its own thread).
void RunThreads(ZScriptC* script)
{
    ZScheduledEvent* main = script->m_pScheduled;
    for (int i = 0; i < 16; ++i) {
        ZScheduledEvent* ring[16];
        int count = 0;
        ZScheduledEvent* t = main;
        do {
            ring[count++] = t;
            t = t->GetNextThread();
        } while (t && t != main && count < 16);
        if (i >= count)
            break;
        if (ring[i]->m_tSleep == ZScheduledEvent::kTerminated)
            continue;
        script->m_pScheduled = ring[i];
        script->SchedUpdate();
        script->m_pScheduled = main;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SBasefuncFuzzScene scene;
    if (size < 2)
        return 0;
    g_pScriptCallHook = &AnswerFromInput;
    ScriptEngine::AttachSceneScripts("KVLIB");
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    if (!script)
        __builtin_trap();
    script->m_bAttached = true;
    script->m_pClass = ZScriptC::FindScript("alllevels_basefunc");
    script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, 0);
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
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
        if (pick < 0xA0) {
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
            script->Command(id, (pick & 1) && id != kScriptMsg_actorhurt ? nullptr : payload);
        }
        RunThreads(script);
    }
    // The scheduler owns the threads: they go with the event.
    ZScheduledEvent* threads[64];
    int count = 0;
    if (ZScheduledEvent* t = script->m_pScheduled) {
        do {
            threads[count++] = t;
            t = t->GetNextThread();
        } while (t && t != script->m_pScheduled && count < 64);
    }
    ZEventBase::Delete(script);
    for (int i = 0; i < count; ++i)
        delete threads[i];
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    g_pScriptCallHook = nullptr;
    return 0;
}
