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
#include <vector>

namespace kvnbench {

// Every event of `events` and every thread of theirs. The scheduler goes first (it reaps the
// threads in its lists); the threads left are each event's circle, deleted after the events.
inline void DeleteEventsAndThreads(ZEventBuffer* events)
{
    if (g_pEngineData)
        g_pEngineData->FreeScheduledUpdate();
    std::vector<ZScheduledEvent*> threads;
    for (uint32_t slot = 0; events && slot < ZEventBuffer::kSlots; ++slot) {
        const ZEventBase* event = events->SlotEvent(slot);
        ZScheduledEvent* start = event ? event->m_pScheduled : nullptr;
        for (ZScheduledEvent* t = start; t; t = t->GetNextThread() == start ? nullptr : t->GetNextThread())
            if (std::find(threads.begin(), threads.end(), t) == threads.end())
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

// The scene scripts however often attached, and the script messages.
inline void DetachScripts()
{
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    ScriptEngine::DestroyScriptMessages();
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
