// Eight security cameras' sightings a frame to a camera guard at its monitors, against the same
// sightings as "objectvisible" to a plain guard, both of the KVLIB module, over 1,000 frames. Each
// sighting is of the player, so both take the perception converter's road for the player: the
// flags kept, the suit asked, the kind, the distance and position, the class's level and on.
// The stored level is put back to 0 after each sighting, so the camera guard keeps watching and
// neither guard takes the shorter road of a thing already known. The camera guard is set
// watching (its monitoring flag) where its walk to the post would have set it. A hook answers
// every native with 0 but the hit points (40: both guards alive), the player's suit (1) and any
// controller asked for (the guards' quarters, so both start and take messages), the same for
// both. "ratio" is the camera guard over the plain guard: what the
// sighting's way through the camera guard's own handling costs. "classified/sighting" shows that
// every sighting on both sides reached the classification (the player's flags kept).
//
// The limit is 1.5x (Release, callgrind, instructions over five rounds of 8,000 sightings): the
// camera guard 155.0M against the plain guard's 199.7M, 0.78x (3.9k a sighting against 5.0k;
// timed 0.56-1.01x on a loaded machine). The camera guard's handler hands a sighting straight to
// the classification with the camera as perceiver; the plain guard's "objectvisible" first passes
// its class's and the converter's handlers.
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
#include "script/scriptmsgids.h"
#include "scripts/library/guard/cameraguard.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kCameraBenchCameras = 8;
constexpr int kCameraBenchFrames = 1000;
constexpr uint32_t kCameraBenchSeenFlags = 1u << 6;

enum ECameraBenchAnswer : uint8_t { kCbaZero, kCbaHitPoints, kCbaSuit, kCbaController };

uint32_t CameraBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, ECameraBenchAnswer> s_Kinds;
    static const std::pair<const char*, ECameraBenchAnswer> kRows[] = {
        {"Ztk3Actor__Gethitpoints", kCbaHitPoints},
        {"Silevelcontrol__Getcurrentteskersuit", kCbaSuit},
        {"Zgeom__Getcontroller", kCbaController},
    };
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    switch (kvnbench::ScriptRowKind(s_Kinds, row, kRows, kCbaZero)) {
    case kCbaHitPoints: call->m_fFloatResult = 40.0f; break;
    case kCbaSuit: call->m_lWordResult = 1; break;
    case kCbaController: call->m_lWordResult = 600; break;
    default: break;
    }
    return 1;
}

// A guard's properties with the camera guard's after them: no chair waypoint, no standing post
// or facing target, plain flags, no chair.
std::vector<uint8_t> CameraBenchGuardProps()
{
    std::vector<uint8_t> b = kvnbench::ScriptBenchGuardProps(500, 0, 0);
    b.resize(b.size() + 18, 0);
    return b;
}

struct SCameraGuardScene : SBenchGeomScene {
    ~SCameraGuardScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SCameraGuardScene() : SBenchGeomScene(256, 1u << 20, 0x8000, 4u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(8u << 20);
        g_pScriptCallHook = &CameraBenchAnswer;
        m_rPlayer = Geom("Player");
        for (uint32_t& camera : m_arCameras)
            camera = Geom("Camera");
        m_pWatcher = Start("Watcher", "alllevels_cameraguard", CameraBenchGuardProps());
        m_pGuard = Start("Guard", "alllevels_guard", kvnbench::ScriptBenchGuardProps(500, 0, 0));
        CgVars(m_pWatcher->m_pInfo->m_pRoot)->m_lCameraGuardFlags |= kCgMonitoring;
        PerceptionconverterInUse()->m_Statics.m_rTesker = m_rPlayer;
    }
    uint32_t Geom(const char* name)
    {
        return static_cast<uint32_t>(m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
    }
    ZScriptC* Start(const char* name, const char* cls, const std::vector<uint8_t>& props)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ZScriptC* script = kvnbench::ScriptBenchCreate(geom, cls, props);
        for (int n = 0; n < 30 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++n)
            script->SchedUpdate();
        for (int n = 0; n < 3; ++n)
            script->SchedUpdate();
        return script;
    }
    // Whether the sighting reached the classification; the flags and the store cleared for the
    // next.
    static uint64_t Classified(ZScriptC* s)
    {
        SPerceptionconverterVars* v = PcVars(s->m_pInfo->m_pRoot);
        const uint64_t reached = v->m_lLastTeskerFlags == kCameraBenchSeenFlags;
        v->m_lLastTeskerFlags = 0;
        v->m_StoredPerception.m_lLevel = 0;
        return reached;
    }

    [[gnu::noinline]] void Ours()
    {
        // The engine's form of a camera's sighting: the camera and the seen thing as REFs, then
        // the camera's two values.
        struct {
            uint64_t m_rCamera, m_rSeen;
            uint32_t m_lFirst, m_lSecond;
        } payload = {0, m_rPlayer, kCameraBenchSeenFlags, 0};
        for (int f = 0; f < kCameraBenchFrames; ++f) {
            for (uint32_t camera : m_arCameras) {
                payload.m_rCamera = camera;
                m_pWatcher->Command(kScriptMsg_securitycamera_objectvisible, &payload);
                m_lOurs += Classified(m_pWatcher);
            }
        }
    }
    [[gnu::noinline]] void Reference()
    {
        uint32_t payload[3] = {m_rPlayer, kCameraBenchSeenFlags, 0};
        for (int f = 0; f < kCameraBenchFrames; ++f) {
            for (int c = 0; c < kCameraBenchCameras; ++c) {
                m_pGuard->Command(kScriptMsg_objectvisible, payload);
                m_lReference += Classified(m_pGuard);
            }
        }
    }

    ZScriptC* m_pWatcher = nullptr;
    ZScriptC* m_pGuard = nullptr;
    uint32_t m_rPlayer = 0;
    uint32_t m_arCameras[kCameraBenchCameras] = {};
    uint64_t m_lOurs = 0;
    uint64_t m_lReference = 0;
};

void BM_ScriptCameraGuardSightings(benchmark::State& state)
{
    SCameraGuardScene& s_Scene = kvnbench::BenchScene<SCameraGuardScene>();
    const uint64_t ours = s_Scene.m_lOurs, reference = s_Scene.m_lReference;
    const double sightings = double(kCameraBenchCameras) * kCameraBenchFrames;
    kvnbench::TimeAgainstReference(state, s_Scene, sightings, "sighting");
    const double rounds = double(state.iterations());
    state.counters["classified/sighting"] = double(s_Scene.m_lOurs - ours) / (sightings * rounds);
    state.counters["reference classified/sighting"] = double(s_Scene.m_lReference - reference) / (sightings * rounds);
}
BENCHMARK(BM_ScriptCameraGuardSightings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
