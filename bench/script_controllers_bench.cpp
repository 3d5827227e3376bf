// 100 radios and 100 televisions of the KVLIB module over 1,000 frames of 0.1 s, each script run
// when its sleep is over as the scheduler would, against replaying the native calls they made in
// the same 1,000 frames of a recorded run through the dispatcher. "ratio" is the scripts' frames
// over the replay. A call hook answers the natives the controllers ask (the game time, sounds with
// lengths, emitters' sound objects, random draws) alike in both; the messages to the emitters are
// the scripts' own work. "runs" and "calls" count the recorded frames' scheduled runs and native
// calls: a radio or television waiting in its 0.5-s steps makes one or two calls per run, so each
// run's scheduling (the run loop, the resume, the sleep) is set against one or two dispatches.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/scriptnativebench.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/kvlibmodule.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kEach = 100;
constexpr int kFrames = 1000;
constexpr float kFrame = 0.1f;

using kvnbench::SScriptRecordedCall;

// The world the controllers see: game time, sounds by id (3.5 s) and emitters (4 s), draws.
struct SControllerWorld {
    float m_fNow = 0.0f;
    uint32_t m_lNextSound = 1;
    uint32_t m_lDraw = 12345;
    std::map<uint32_t, float> m_Ends;
    bool m_bRecord = false;
    std::vector<SScriptRecordedCall> m_Calls;
};
SControllerWorld* s_pWorld = nullptr;

uint32_t ControllerHook(const ScriptInterface* row, ScriptCall* call)
{
    SControllerWorld& w = *s_pWorld;
    if (w.m_bRecord)
        w.m_Calls.push_back({row, *call});
    const char* n = row->m_pName;
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    if (std::strcmp(n, "Engine__Gettime") == 0) {
        call->m_fFloatResult = w.m_fNow;
    } else if (std::strcmp(n, "Audio__Playsound3D") == 0) {
        const uint32_t ref = w.m_lNextSound++;
        w.m_Ends[ref] = w.m_fNow + 3.5f;
        call->m_lWordResult = ref;
    } else if (std::strcmp(n, "Audio__Getsndobjsoundobjectref") == 0) {
        w.m_Ends[word(0) | 0x40000000u] = w.m_fNow + 4.0f;
        call->m_lWordResult = word(0) | 0x40000000u;
    } else if (std::strcmp(n, "Audio__Gettimeleft") == 0) {
        const auto e = w.m_Ends.find(word(0));
        call->m_fFloatResult = e == w.m_Ends.end() || e->second <= w.m_fNow ? 0.0f : e->second - w.m_fNow;
    } else if (std::strcmp(n, "Engine__Randomrange") == 0) {
        w.m_lDraw = w.m_lDraw * 1103515245u + 12345u;
        const auto low = static_cast<int32_t>(word(0)), high = static_cast<int32_t>(word(1));
        call->m_lWordResult = static_cast<uint32_t>(low + static_cast<int32_t>((w.m_lDraw >> 16) % uint32_t(high - low)));
    }
    // Stopping sounds, hiding screens and the emitters' auto-delete change nothing here.
    return 1;
}

struct SControllersScene : SBenchGeomScene {
    SControllersScene() : SBenchGeomScene(2048, 1u << 20, 0x8000, 16u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(32u << 20);
        s_pWorld = &m_World;
        g_pScriptCallHook = &ControllerHook;
        uint32_t screens[4], emitters[4];
        for (int i = 0; i < 4; ++i) {
            screens[i] = static_cast<uint32_t>(m_pRoot->CreateGeom("Screen", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
            emitters[i] = static_cast<uint32_t>(m_pRoot->CreateGeom("Emitter", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        }
        for (int i = 0; i < kEach; ++i) {
            // Radios: four tracks, cycling; every other one in order, the rest at random.
            uint8_t radio[46] = {};
            const uint32_t tracks[4] = {11, 12, 13, 14};
            std::memcpy(radio, tracks, 16);
            const uint32_t sw = 99;
            std::memcpy(radio + 32, &sw, 4);
            radio[36] = 1;
            radio[37] = static_cast<uint8_t>(i & 1);
            const float pause = 0.5f;
            std::memcpy(radio + 38, &pause, 4);
            m_apScripts.push_back(Start("Radio", "alllevels_radiocontroller", radio, sizeof radio));
            // Televisions: four channels; every other one random.
            uint8_t tv[41] = {};
            for (int c = 0; c < 4; ++c) {
                std::memcpy(tv + 8 * c, &screens[c], 4);
                std::memcpy(tv + 8 * c + 4, &emitters[c], 4);
            }
            tv[40] = static_cast<uint8_t>(i & 1);
            m_apScripts.push_back(Start("Tv", "alllevels_tvcontroller", tv, sizeof tv));
        }
        m_aDue.assign(m_apScripts.size(), 0.0f);
        // The recorded run: its calls are the reference's work.
        m_World.m_bRecord = true;
        Ours();
        m_World.m_bRecord = false;
        m_lRecordedRuns = m_lRuns;
    }
    ~SControllersScene()
    {
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }

    ZScriptC* Start(const char* name, const char* cls, const uint8_t* props, uint32_t size)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_pClass = ZScriptC::FindScript(cls);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        ScriptInputBegin(props, size, false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        return script;
    }

    [[gnu::noinline]] void Ours()
    {
        for (int f = 0; f < kFrames; ++f) {
            kvnbench::ScriptBenchRunDue(m_apScripts, m_aDue, m_World.m_fNow, m_lRuns);
            m_World.m_fNow += kFrame;
        }
    }
    [[gnu::noinline]] void Reference()
    {
        kvnbench::ScriptBenchReplayRecorded(m_World.m_Calls);
    }

    SControllerWorld m_World;
    uint64_t m_lRuns = 0;  // scheduled runs, the recorded run's included
    uint64_t m_lRecordedRuns = 0;
    std::vector<ZScriptC*> m_apScripts;
    std::vector<float> m_aDue;
};

void BM_ScriptRadiosAndTelevisions(benchmark::State& state)
{
    SControllersScene& s_Scene = kvnbench::BenchScene<SControllersScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, 2.0 * kEach * kFrames, "script-frame");
    // The work of the recorded 1,000 frames: the scripts' runs, and the native calls replayed.
    state.counters["runs"] = double(s_Scene.m_lRecordedRuns);
    state.counters["calls"] = double(s_Scene.m_World.m_Calls.size());
}
BENCHMARK(BM_ScriptRadiosAndTelevisions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
