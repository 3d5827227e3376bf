// What a benchmark that builds its own scene undoes at its end, so that the next benchmark finds
// the process as this one found it: the scheduler and the script threads, also those made by hand
// outside any scheduler list (they come from the scheduler's fixed pool, which the benchmarks
// share), the events, and the scene scripts and script messages it attached.
#pragma once

#include "bench/benchgeomscene.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptengine.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kvnbench {

// Every event of `events` and the threads of theirs in no scheduler list. The scene database's
// scheduler goes first (it reaps the threads in its lists); the threads left of each event's
// circle are deleted after the events.
inline void DeleteEventsAndThreads(ZEventBuffer* events)
{
    if (g_pEngineData)
        g_pEngineData->FreeScheduledUpdate();
    // Threads in a list belong to the scheduler of that list, which reaps them when it goes.
    std::vector<ZScheduledEvent*> threads;
    for (uint32_t slot = 0; events && slot < ZEventBuffer::kSlots; ++slot) {
        const ZEventBase* event = events->SlotEvent(slot);
        ZScheduledEvent* start = event ? event->m_pScheduled : nullptr;
        for (ZScheduledEvent* t = start; t; t = t->GetNextThread() == start ? nullptr : t->GetNextThread())
            if (!t->m_pNext && std::find(threads.begin(), threads.end(), t) == threads.end())
                threads.push_back(t);
    }
    for (uint32_t slot = 0; events && slot < ZEventBuffer::kSlots; ++slot)
        ZEventBase::Delete(events->SlotEvent(slot));
    // Deleting events may have made a scheduler to tell; it holds none of the threads left.
    if (g_pEngineData)
        g_pEngineData->FreeScheduledUpdate();
    for (ZScheduledEvent* t : threads)
        delete t;
}

// One event and its threads in no scheduler list (a script started by hand).
inline void DeleteEventAndThreads(ZEventBase* event)
{
    std::vector<ZScheduledEvent*> threads;
    ZScheduledEvent* start = event ? event->m_pScheduled : nullptr;
    for (ZScheduledEvent* t = start; t; t = t->GetNextThread() == start ? nullptr : t->GetNextThread())
        if (!t->m_pNext)
            threads.push_back(t);
    ZEventBase::Delete(event);
    for (ZScheduledEvent* t : threads)
        delete t;
}

// The scene scripts however often attached, and the script messages.
inline void DetachScripts()
{
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    ScriptEngine::DestroyScriptMessages();
}

// The ends of the scenes BenchScene built, oldest first.
inline std::vector<std::function<void()>>& BenchSceneEnds()
{
    static std::vector<std::function<void()>> s_Ends;
    return s_Ends;
}

// The scene of type T for the benchmark that runs: built at its first use, shared by whatever
// asks for it until the benchmark ends, and then destroyed by EndBenchScenes.
template <class T>
T& BenchScene()
{
    static T* s_pScene = nullptr;
    if (!s_pScene) {
        s_pScene = new T();
        BenchSceneEnds().push_back([] {
            delete s_pScene;
            s_pScene = nullptr;
        });
    }
    return *s_pScene;
}

// Destroys the scenes BenchScene built, newest first (a scene built while another was being built
// goes after it); the benchmarks' main calls this after each benchmark.
inline void EndBenchScenes()
{
    std::vector<std::function<void()>>& ends = BenchSceneEnds();
    while (!ends.empty()) {
        const std::function<void()> end = ends.back();
        ends.pop_back();
        end();
    }
}

// A whole geom scene, built by SBenchGeomScene: its threads and events, scripts, objects, buffer,
// database and system object.
inline void DeleteBenchGeomScene(SBenchGeomScene& scene)
{
    DeleteEventsAndThreads(scene.m_pBuffer->m_pEventBuffer);
    DetachScripts();
    scene.m_pDb->m_pRoot = nullptr;
    scene.m_pRoot->Delete();
    for (unsigned slot = 0; slot < scene.m_pBuffer->m_nSlots; ++slot) {
        if (scene.m_pBuffer->SlotUsed(slot)) {
            ZBaseGeom* record = scene.m_pBuffer->Record(slot);
            record->m_pGeom ? record->m_pGeom->Delete() : delete record;
        }
    }
    scene.m_pDb->m_pGeomBuffer = nullptr;
    delete scene.m_pBuffer;
    delete scene.m_pDb;
    delete scene.m_pSystem;
}

}  // namespace kvnbench
