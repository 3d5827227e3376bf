// The M03 kit variant's instances (its level control, stage controller, deaf-maker and physics
// object) over 600 frames of 0.1 s, each script run when its sleep is over as the scheduler would,
// against replaying the native calls they made in the same 600 frames of a recorded run through
// the dispatcher. Each iteration starts them anew (untimed) and plays the variant's minute: the
// player in the actor's costume and the five other performers arrive at frame 10, the first
// performance starts, its music is asked for and starts 0.5 s later, and the controller polls the
// play position for the cue every 0.1 s to the end. "ratio" is the scripts' frames over the
// replay; "runs" and "calls" count one iteration's scheduled runs and native calls.
//
// Release (three runs, machine under load): ratio 1.6-1.8, 427 runs and 728 calls an iteration
// (the cue wait's 0.1-s polls with their two reads of the play position are most of both).
// Counted by callgrind: 425,000 instructions an iteration against the replay's 229,000.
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

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 600;
constexpr float kFrame = 0.1f;
constexpr int kArrivalFrame = 10;
constexpr uint32_t kSuit = 501, kSound = 909;

using kvnbench::SScriptRecordedCall;

// What the variant's scripts see: the game time, the level control, the player's suit, the lists,
// the rooms' noise and the music's play position.
struct SM03World {
    float m_fNow = 0.0f;
    float m_fMusicAt = -1.0f;
    uint32_t m_rLevelControl = 0;
    std::map<uint32_t, std::vector<uint32_t>> m_Lists;
    bool m_bRecord = false;
    std::vector<SScriptRecordedCall> m_Calls;
};
SM03World* s_pWorld = nullptr;

uint32_t M03Hook(const ScriptInterface* row, ScriptCall* call)
{
    SM03World& w = *s_pWorld;
    if (w.m_bRecord)
        w.m_Calls.push_back({row, *call});
    const char* n = row->m_pName;
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    if (std::strcmp(n, "Engine__Gettime") == 0) {
        call->m_fFloatResult = w.m_fNow;
    } else if (std::strcmp(n, "Silevelcontrol__Getlevelcontrol") == 0) {
        call->m_lWordResult = w.m_rLevelControl;
    } else if (std::strcmp(n, "Silevelcontrol__Getcurrentteskersuit") == 0) {
        call->m_lWordResult = kSuit;
    } else if (std::strcmp(n, "Zlist__Getcount") == 0) {
        call->m_lWordResult = w.m_Lists[word(0)].size();
    } else if (std::strcmp(n, "Zlist__Getref") == 0) {
        const std::vector<uint32_t>& l = w.m_Lists[word(0)];
        call->m_lWordResult = word(1) < l.size() ? l[word(1)] : 0;
    } else if (std::strcmp(n, "Scene__Getnoiselevel") == 0) {
        call->m_lWordResult = 2;
    } else if (std::strcmp(n, "Audio__Getplayposition") == 0) {
        call->m_fFloatResult = w.m_fMusicAt < 0.0f ? 0.0f : w.m_fNow - w.m_fMusicAt;
    }
    // The rest (targets, noise levels set, the pause object) change nothing here.
    return 1;
}

struct SM03FrameScene : SBenchGeomScene {
    SM03FrameScene() : SBenchGeomScene(256, 1u << 18, 0x4000, 4u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("M03.ps2");
        ScriptHeapCreate(8u << 20);
        s_pWorld = &m_World;
        g_pScriptCallHook = &M03Hook;
        for (const char* name : {"Singer", "Actor", "Choreographer", "Four", "Five", "Six", "Secretary", "StageBox",
                                 "Deaf", "Control", "Ambassador", "Exit", "AlarmBox", "Chandelier", "Rope", "LightRig",
                                 "ExitCut", "Anchor", "Sandbag", "Crate", "Stage", "Physics"})
            m_Refs[name] = static_cast<uint32_t>(
                m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        m_World.m_rLevelControl = m_Refs["Control"];
        m_World.m_Lists[kNoise] = {m_Refs["Singer"], m_Refs["Actor"]};
        m_World.m_Lists[kActivation] = {m_Refs["Exit"]};
        m_World.m_Lists[kDeafList] = {m_Refs["Four"], m_Refs["Five"]};
        // The recorded run: its calls are the reference's work.
        Prepare();
        m_World.m_bRecord = true;
        Ours();
        m_World.m_bRecord = false;
        m_lRecordedRuns = m_lRuns;
    }
    ~SM03FrameScene()
    {
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }

    void Put(std::vector<uint8_t>& b, uint32_t word)
    {
        const size_t at = b.size();
        b.resize(at + 4);
        std::memcpy(b.data() + at, &word, 4);
    }
    ZScriptC* Start(const char* geomName, const char* cls, const std::vector<uint8_t>& props)
    {
        return kvnbench::ScriptBenchCreate(ZGEOM::RefToPtr(m_Refs[geomName]), cls, props);
    }
    // The variant's four instances, new, at the time 0 of a minute.
    void Prepare()
    {
        for (ZScriptC* s : m_apScripts)
            kvnbench::ScriptBenchDelete(s);
        m_apScripts.clear();
        m_World.m_fNow = 0.0f;
        m_World.m_fMusicAt = -1.0f;
        m_lRuns = 0;
        std::vector<uint8_t> control, stage, deaf, physics;
        for (const char* n : {"Ambassador", "Singer", "Exit", "AlarmBox", "Chandelier", "Rope", "LightRig", "ExitCut"})
            Put(control, m_Refs[n]);
        for (const char* n : {"Singer", "Actor", "Choreographer", "Four", "Five", "Six", "Secretary", "StageBox"})
            Put(stage, m_Refs[n]);
        for (uint32_t w : {kSuit, 505u, 506u, m_Refs["Deaf"], kNoise, 0u, kActivation})
            Put(stage, w);
        Put(deaf, kDeafList);
        for (const char* n : {"Anchor", "Sandbag", "Crate"})
            Put(physics, m_Refs[n]);
        m_apScripts = {Start("Control", "m03_m03_levelcontrol", control), Start("Stage", "m03_m03_stagecontroller", stage),
                       Start("Deaf", "m03_m03_stagecontrollerdeaf", deaf),
                       Start("Physics", "m03_m03_physics", physics)};
        m_aDue.assign(m_apScripts.size(), 0.0f);
    }

    [[gnu::noinline]] void Ours()
    {
        ZScriptC* stage = m_apScripts[1];
        for (int f = 0; f < kFrames; ++f) {
            if (f == kArrivalFrame) {
                uint64_t box[2] = {m_Refs["StageBox"], 0};
                stage->Command(kScriptMsg_checkinsideenter, box);
                for (const char* n : {"Singer", "Choreographer", "Four", "Five", "Six"}) {
                    uint64_t who[2] = {m_Refs[n], 0};
                    stage->Command(kScriptMsg_evm03_actorarrived, who);
                }
                m_aDue[1] = m_World.m_fNow;
            }
            // The music starts half a second after it was asked for (1 + 19 + 2 s after the call).
            if (m_World.m_fMusicAt < 0.0f && f == kArrivalFrame + 225) {
                uint32_t started[2] = {0, kSound};
                stage->Command(kScriptMsg_msg_soundnotifystarted, started);
                m_World.m_fMusicAt = m_World.m_fNow;
            }
            kvnbench::ScriptBenchRunDue(m_apScripts, m_aDue, m_World.m_fNow, m_lRuns);
            m_World.m_fNow += kFrame;
        }
    }
    [[gnu::noinline]] void Reference()
    {
        kvnbench::ScriptBenchReplayRecorded(m_World.m_Calls);
    }

    static constexpr uint32_t kNoise = 701, kActivation = 702, kDeafList = 703;
    SM03World m_World;
    std::map<std::string, uint32_t> m_Refs;
    uint64_t m_lRuns = 0;
    uint64_t m_lRecordedRuns = 0;
    std::vector<ZScriptC*> m_apScripts;
    std::vector<float> m_aDue;
};

void BM_ScriptM03Frame(benchmark::State& state)
{
    SM03FrameScene& s_Scene = kvnbench::BenchScene<SM03FrameScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, double(kFrames), "frame");
    state.counters["runs"] = double(s_Scene.m_lRecordedRuns);
    state.counters["calls"] = double(s_Scene.m_World.m_Calls.size());
}
BENCHMARK(BM_ScriptM03Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
