// What the script benches that answer every native through one hook share: the answer kind of
// a row found once by its name and kept, the test LCG, the replay of recorded rows through the
// dispatcher, a property block written value by value (a guard's whole), a KVLIB script started
// on a geom with its properties (by hand or filed in the scheduler's first run list), the ends of
// last frame's moves and clips delivered, and a frame under the scheduler.
#pragma once

#include "engine/scene/basegeom.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvnbench {

// The kind of a row: its entry in `rows` by name, `fallback` for any other; found once a row.
template <class TKind, size_t N>
TKind ScriptRowKind(std::unordered_map<const ScriptInterface*, TKind>& known, const ScriptInterface* row,
                    const std::pair<const char*, TKind> (&rows)[N], TKind fallback)
{
    auto it = known.find(row);
    if (it != known.end())
        return it->second;
    TKind kind = fallback;
    for (const auto& r : rows) {
        if (row->m_pName && std::strcmp(row->m_pName, r.first) == 0)
            kind = r.second;
    }
    known.emplace(row, kind);
    return kind;
}

// x = (1103515245 x + 12345) mod 2^31, each draw x / 2^31.
inline float ScriptBenchDraw(uint32_t& state)
{
    state = (1103515245u * state + 12345u) & 0x7FFFFFFFu;
    return static_cast<float>(state) / 2147483648.0f;
}

// The recorded rows through the dispatcher, each with a cleared record.
inline void ScriptBenchReplay(const std::vector<const ScriptInterface*>& calls)
{
    ScriptCall call;
    for (const ScriptInterface* row : calls) {
        ScriptCallClear(call);
        ScriptDispatch(row, &call);
    }
}

// A native call as the hook saw it: its row and its whole record, arguments included.
struct SScriptRecordedCall {
    const ScriptInterface* m_pRow;
    ScriptCall m_Call;
};

// The recorded calls through the dispatcher, each with its recorded arguments.
inline void ScriptBenchReplayRecorded(const std::vector<SScriptRecordedCall>& calls)
{
    for (const SScriptRecordedCall& r : calls) {
        ScriptCall call = r.m_Call;
        ScriptDispatch(r.m_pRow, &call);
        benchmark::DoNotOptimize(call.m_lWordResult);
    }
}

// One frame at game time `now` of scripts run by hand: each whose due time has come runs once
// (counted in `runs`) and is due again after the sleep its thread returned, never when stopped.
inline void ScriptBenchRunDue(const std::vector<ZScriptC*>& scripts, std::vector<float>& due, float now,
                              uint64_t& runs)
{
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (due[i] > now + 1e-4f)
            continue;
        ZScriptC* s = scripts[i];
        ++runs;
        s->SchedUpdate();
        const int32_t sleep = s->m_pScheduled->m_tSleep;
        due[i] = sleep >= 0 ? now + float(sleep) / 1024.0f : std::numeric_limits<float>::infinity();
    }
}

inline void ScriptBenchPut(std::vector<uint8_t>& block, const void* value, size_t size)
{
    const auto* c = static_cast<const uint8_t*>(value);
    block.insert(block.end(), c, c + size);
}

// A guard's property block: the civilian's 19 bytes, then its weapon template, combat profile 1,
// radio channel (none) and quarters geom, and the quarters and always-drawn bytes.
inline std::vector<uint8_t> ScriptBenchGuardProps(uint32_t weaponTemplate, uint32_t quartersGeom, uint8_t usesQuarters)
{
    std::vector<uint8_t> b(19, 0);
    const uint32_t words[4] = {weaponTemplate, 1, 0xFFFFFFFFu, quartersGeom};
    for (uint32_t w : words)
        ScriptBenchPut(b, &w, 4);
    b.push_back(usesQuarters);
    b.push_back(0);
    return b;
}

// A script of class `cls` on `geom`, its properties imported (a class may import none), set up to
// be updated by hand.
inline ZScriptC* ScriptBenchCreate(ZGEOM* geom, const char* cls, const std::vector<uint8_t>& props)
{
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    geom->AttachEvent(*script);
    script->m_pClass = ZScriptC::FindScript(cls);
    script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
    if (script->m_pClass->m_pfnImports) {
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
    }
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
    script->Init2();
    return script;
}

// Deletes a script made by ScriptBenchCreate, and every thread of its circle with it.
inline void ScriptBenchDelete(ZScriptC* script)
{
    std::vector<ZScheduledEvent*> threads;
    if (ZScheduledEvent* t = script->m_pScheduled) {
        do {
            threads.push_back(t);
            t = t->GetNextThread();
        } while (t && t != script->m_pScheduled);
    }
    ZEventBase::Delete(script);
    for (ZScheduledEvent* t : threads)
        delete t;
}

// Ends the animation each script waits for (`waited(script)`, 0: none) every `every` frames, the
// ends spread over the scripts by their place in the list.
template <class TWaited>
void ScriptBenchEndAnimations(const std::vector<ZScriptC*>& scripts, int frame, int every, TWaited waited)
{
    for (size_t i = 0; i < scripts.size(); ++i) {
        if ((frame + static_cast<int>(i)) % every != 0)
            continue;
        uint32_t handle = waited(scripts[i]);
        if (handle)
            scripts[i]->Command(kScriptMsg_lnkanimend, &handle);
    }
}

// Last frame's moves arrive (path notify and finished) and its clips end, each at the script
// `live(geom)` gives (null: gone); both lists are emptied.
template <class TLive>
void ScriptBenchDeliverEnds(std::vector<uint32_t>& arrivals, std::vector<std::pair<uint32_t, uint32_t>>& clipEnds,
                            TLive live)
{
    std::vector<uint32_t> moved;
    moved.swap(arrivals);
    for (uint32_t geom : moved) {
        if (ZScriptC* s = live(geom)) {
            s->Command(kScriptMsg_pathnotify, nullptr);
            s->Command(kScriptMsg_pathfinished, nullptr);
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> ends;
    ends.swap(clipEnds);
    for (auto& [geom, handle] : ends) {
        if (ZScriptC* s = live(geom)) {
            int32_t id = static_cast<int32_t>(handle);
            s->Command(kScriptMsg_lnkanimend, &id);
        }
    }
}

// One frame of a scene under the scheduler: the clock (`now`) moves on by `step`, last frame's
// moves arrive and clips end (ScriptBenchDeliverEnds), the scheduler runs what is due.
template <class TScene, class TLive>
void ScriptBenchFrame(TScene& scene, float& now, float step, std::vector<uint32_t>& arrivals,
                      std::vector<std::pair<uint32_t, uint32_t>>& clipEnds, TLive live)
{
    now += step;
    scene.m_pSystem->SetTime(static_cast<int32_t>(now * 1024.0f + 0.5f));
    scene.m_pSystem->m_fDeltaFrameTime = step;
    ScriptBenchDeliverEnds(arrivals, clipEnds, live);
    scene.m_pDb->ScheduledUpdate();
}

// The script on `geom` among `byGeom` while it lives, else null.
inline ZScriptC* ScriptBenchLive(const std::unordered_map<uint32_t, ZScriptC*>& byGeom, uint32_t geom)
{
    auto it = byGeom.find(geom);
    return it != byGeom.end() && it->second->m_pInfo ? it->second : nullptr;
}

// The replay, with the draws (`lcg`) and clip numbers (`handles`) its answers move put back after
// it, so that the next round goes on from where the scripts left them.
inline void ScriptBenchReplayKeeping(const std::vector<const ScriptInterface*>& calls, uint32_t& lcg, uint32_t& handles)
{
    const uint32_t keptLcg = lcg, keptHandles = handles;
    ScriptBenchReplay(calls);
    lcg = keptLcg;
    handles = keptHandles;
}

// A script of class `cls` on `geom`, its properties imported, started and runnable.
inline ZScriptC* ScriptBenchStart(ZScheduledUpdate* scheduler, ZGEOM* geom, const char* cls,
                                  const std::vector<uint8_t>& props)
{
    ZScriptC* script = ScriptBenchCreate(geom, cls, props);
    script->m_eStatus = ZEventBase::eStatusRunning;
    scheduler->m_RunLists[0].Insert(script->m_pScheduled);
    return script;
}

}  // namespace kvnbench
