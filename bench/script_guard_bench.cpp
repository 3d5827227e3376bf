// Guards of the KVLIB module against their own native calls: 50 armed guards, 25 standing at
// their posts and 25 following their paths, over 1,000 frames of 1/30 s as in a level (the
// clock runs, animations exist and each lasts until its end message comes, 3 s after it began,
// the ends spread over the guards). Every native is answered by a hook that records its row;
// the guards' quarters and path followers are answered as present, so each guard starts armed,
// registered with its quarters and in its idle state. The reference replays the recorded calls
// through the dispatcher, each with a cleared record, answered by the same hook without
// recording. "ratio" is the guards over the replay: what the scripts cost on top of the calls
// they make.
//
// Where the limit of 3x stands (Release, callgrind, instructions over the three rounds of 50,000
// guard frames): 76.1M against 10.2M (7.4x; timed 6.3x, 10.9x on a loaded machine): 507
// instructions a guard frame against the replay's 68 (0.55 natives a frame). Each guard frame is
// one resume of the guard in the wait its walk or path follow asks for (it tests and waits a
// frame); the resume's machinery alone is some 277 of them (the scheduler's entry and filing 168,
// the frame check 47, the check scope 22, the run's frame 16, the timeout check 13, the trace
// hook 11), 4.1x of the replay before the guard does anything: the one resume a frame bounds the
// ratio above 3x, as for the civilians.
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
#include "scripts/library/guard/guard.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr int kGuards = 50;
constexpr int kGuardFrames = 1000;
constexpr int kGuardAnimFrames = 90;  // 3 s at 30 frames a second
constexpr uint32_t kGuardQuarters = 600;
constexpr uint32_t kGuardFollower = 700;
constexpr uint32_t kGuardTemplate = 500;

enum EGdBenchAnswer : uint8_t {
    kGdAnswerZero,
    kGdAnswerTime,
    kGdAnswerAnim,
    kGdAnswerHandle,
    kGdAnswerController,
    kGdAnswerHasController,
    kGdAnswerOne,
};
constexpr std::pair<const char*, EGdBenchAnswer> kGdBenchRows[] = {
    {"Engine__Gettime", kGdAnswerTime},
    {"Zlink__Getanim", kGdAnswerAnim},
    {"Zlink__Playanimsegment", kGdAnswerHandle},
    {"Zlink__Playanimrange", kGdAnswerHandle},
    {"Zlink__Playanim", kGdAnswerHandle},
    {"Zgeom__Getcontroller", kGdAnswerController},
    {"Scene__Objecthascontroller", kGdAnswerHasController},
    {"Pathfollower__Ispathfollowervalid", kGdAnswerOne},
    {"Ztk3Actor__Currentweaponcanbeholstered", kGdAnswerOne},
    {"Ztk3Actor__Ownsownweapon", kGdAnswerOne},
};

std::vector<const ScriptInterface*>* s_pGdRecording = nullptr;
float s_fGdBenchNow = 0.0f;
uint32_t s_lGdBenchHandle = 0;
std::unordered_set<uint32_t> s_GdOnPaths;  // the geoms of the guards that follow paths

uint32_t GdBenchAnswer(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, EGdBenchAnswer> s_Kinds;
    if (s_pGdRecording)
        s_pGdRecording->push_back(row);
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    switch (kvnbench::ScriptRowKind(s_Kinds, row, kGdBenchRows, kGdAnswerZero)) {
    case kGdAnswerTime: call->m_fFloatResult = s_fGdBenchNow; break;
    case kGdAnswerAnim: call->m_lWordResult = 1; break;
    case kGdAnswerHandle: call->m_lWordResult = ++s_lGdBenchHandle; break;
    case kGdAnswerController: {
        const char* name = reinterpret_cast<const char*>(call->m_aWords[1]);
        const bool follower = name && std::strcmp(name, "PathFollower") == 0;
        call->m_lWordResult = follower ? kGuardFollower : kGuardQuarters;
        break;
    }
    case kGdAnswerHasController:
        call->m_lWordResult = s_GdOnPaths.count(static_cast<uint32_t>(call->m_aWords[0])) ? 1 : 0;
        break;
    case kGdAnswerOne: call->m_lWordResult = 1; break;
    default: break;
    }
    return 1;
}

struct SGuardScene : SBenchGeomScene {
    ~SGuardScene() { kvnbench::DeleteBenchGeomScene(*this); }
    SGuardScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &GdBenchAnswer;
        ZGEOM* quarters = m_pRoot->CreateGeom("Quarters", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const std::vector<uint8_t> props = kvnbench::ScriptBenchGuardProps(kGuardTemplate, static_cast<uint32_t>(quarters->GetRef()), 1);
        for (int i = 0; i < kGuards; ++i) {
            ZGEOM* geom = m_pRoot->CreateGeom("Guard", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            if (i % 2)
                s_GdOnPaths.insert(static_cast<uint32_t>(geom->GetRef()));
            ZScriptC* script = kvnbench::ScriptBenchCreate(geom, "alllevels_guard", props);
            for (int n = 0; n < 30 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++n)
                script->SchedUpdate();
            for (int n = 0; n < 3; ++n)
                script->SchedUpdate();
            m_apGuards.push_back(script);
        }
    }

    // One frame: the clock runs on, the animations that began 3 s ago end, every guard runs.
    void Frame()
    {
        s_fGdBenchNow += 1.0f / 30.0f;
        ++m_iFrame;
        kvnbench::ScriptBenchEndAnimations(m_apGuards, m_iFrame, kGuardAnimFrames,
                                           [](ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot)->m_hWaitedAnim; });
        for (ZScriptC* s : m_apGuards)
            s->SchedUpdate();
    }

    std::vector<ZScriptC*> m_apGuards;
    int m_iFrame = 0;
};

SGuardScene& GuardScene()
{
    SGuardScene& s_Scene = kvnbench::BenchScene<SGuardScene>();
    return s_Scene;
}

struct SGuardFrames {
    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        s_pGdRecording = &m_Calls;
        for (int f = 0; f < kGuardFrames; ++f)
            GuardScene().Frame();
        s_pGdRecording = nullptr;
    }
    [[gnu::noinline]] void Reference() { kvnbench::ScriptBenchReplay(m_Calls); }
    std::vector<const ScriptInterface*> m_Calls;
};

void BM_ScriptGuards(benchmark::State& state)
{
    SGuardFrames& s_Frames = kvnbench::BenchScene<SGuardFrames>();
    s_Frames.m_Calls.reserve(4u << 20);
    SGuardScene& scene = GuardScene();
    kvnbench::TimeAgainstReference(state, s_Frames, double(kGuards) * kGuardFrames, "guard frame");
    state.counters["natives/frame"] = double(s_Frames.m_Calls.size()) / (double(kGuards) * kGuardFrames);
    // Where the guards stand after the run: armed, at their posts or on their paths.
    int armed = 0, onPath = 0;
    for (ZScriptC* s : scene.m_apGuards) {
        _ScriptState* root = s->m_pInfo->m_pRoot;
        armed += (BfVars(root)->m_lBaseFlags & kBfHasWeaponSettings) != 0;
        onPath += root->m_pCurrent == &BasefuncInUse()->m_FollowPath.m_State;
    }
    state.counters["armed"] = armed;
    state.counters["on paths"] = onPath;
}
BENCHMARK(BM_ScriptGuards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
