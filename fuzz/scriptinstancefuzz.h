// Shared by the fuzz targets that drive instances of the KVLIB module's classes: the engine they
// need (made once a process), an instance's start, one scheduler pass over its threads, and the
// end of an input (the instances with their threads, the module, the natives' hook).
#pragma once

#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"

#include <SDL3/SDL_log.h>

namespace scriptinstancefuzz {

// A scene-less engine: the system interface, the engine database and the event buffer, the
// engine's message table, and only critical lines in the log. Once a process:
//   static const bool engine = ScriptFuzzEngine();
inline bool ScriptFuzzEngine()
{
    new kvntest::TestSysInterface();
    new ZEngineDataBase("fuzz");
    new ZEventBuffer(1u << 20);
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    return true;
}

// A new instance of class `cls` of the module `level` (the KVLIB test module unless named: a
// level module by its file name, "M00.ps2") on `geom` (none: object 0), attached and with its
// main thread, not yet started (Init2 is the caller's, after it points the natives' answers at
// the input). Each instance holds the module attached until ScriptFuzzEnd.
inline ZScriptC* ScriptFuzzInstance(const char* cls, ZGEOM* geom = nullptr, const char* level = "KVLIB")
{
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    if (!script)
        __builtin_trap();
    if (geom)
        geom->AttachEvent(*script);
    ScriptEngine::AttachSceneScripts(level);
    script->m_bAttached = true;
    script->m_pClass = ZScriptC::FindScript(cls);
    if (!script->m_pClass)
        __builtin_trap();
    script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, geom ? static_cast<uint32_t>(geom->GetRef()) : 0);
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
    return script;
}

// The first 16 threads of the ring from `main` on, into `ring`; their count.
inline int ScriptFuzzRing(ZScheduledEvent* main, ZScheduledEvent* (&ring)[16])
{
    int count = 0;
    ZScheduledEvent* t = main;
    do {
        ring[count++] = t;
        t = t->GetNextThread();
    } while (t && t != main && count < 16);
    return count;
}

// Every thread of the script once, as the scheduler would; the ring is read again after each run
// (a run may end its own thread or fork one). Only the main thread when `mainOnly` (a thread it
// forks then meets the next message before its first run).
inline void ScriptFuzzRunThreads(ZScriptC* script, bool mainOnly = false)
{
    ZScheduledEvent* main = script->m_pScheduled;
    for (int i = 0; i < (mainOnly ? 1 : 16); ++i) {
        ZScheduledEvent* ring[16];
        const int count = ScriptFuzzRing(main, ring);
        if (i >= count)
            break;
        if (ring[i]->m_tSleep == ZScheduledEvent::kTerminated)
            continue;
        script->m_pScheduled = ring[i];
        script->SchedUpdate();
        script->m_pScheduled = main;
    }
}

// Every live thread of the script once, as the ring stood before the first ran (a thread a run
// forks waits for the next pass).
inline void ScriptFuzzRunRing(ZScriptC* script)
{
    ZScheduledEvent* main = script->m_pScheduled;
    ZScheduledEvent* ring[16];
    const int count = ScriptFuzzRing(main, ring);
    for (int i = 0; i < count; ++i) {
        if (ring[i]->m_tSleep == ZScheduledEvent::kTerminated)
            continue;
        script->m_pScheduled = ring[i];
        script->SchedUpdate();
        script->m_pScheduled = main;
    }
}

// Deletes the instance; the scheduler owns its threads, so they go with it.
inline void ScriptFuzzDelete(ZScriptC* script)
{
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
}

// After the input's instances are deleted: the module let go of and the natives' hook cleared.
inline void ScriptFuzzEnd()
{
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    g_pScriptCallHook = nullptr;
}

}  // namespace scriptinstancefuzz
