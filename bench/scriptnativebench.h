// What the script benches that answer every native through one hook share: the answer kind of
// a row found once by its name and kept, the test LCG, the replay of recorded rows through the
// dispatcher, a property block written value by value, and a KVLIB script started on a geom
// with its properties and filed in the scheduler's first run list.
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

#include <cstdint>
#include <cstring>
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

inline void ScriptBenchPut(std::vector<uint8_t>& block, const void* value, size_t size)
{
    const auto* c = static_cast<const uint8_t*>(value);
    block.insert(block.end(), c, c + size);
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
