// The M12 albino's fight from cover with 16 escape points, over 600 frames of 0.1 s, each run of
// his script when its sleep is over as the scheduler would, against replaying the native calls
// he made in the same 600 frames of a recorded run through the dispatcher. He starts the fight
// tense (the showdown's draw, an empty getaway route), the player seen 900 away: at each cover
// point he weighs the 16 points, runs there (the move arrives the next frame), checks his two
// armed bombs, aims, turns and fires once every 0.25 s until his 5-15 s hold is over. "ratio" is
// his frames over the replay; "runs" and "calls" count one iteration's runs and native calls.
//
// Release, three runs with the machine loaded by other builds: ratio 6.8, 9.5 and 15.0 by the
// wall clock (M03's frame bench beside it 14.6, 1.7 and 13.2 in the same runs, so the clock says
// little here); the sanitized Debug build 8.1. Counted by callgrind (Release, 20 iterations and
// the recording): 1,476,000 instructions an iteration against the replay's 463,000, 3.2 by count;
// 211 runs and 2,798 calls an iteration, six stints (six choices among the 16 points). Of the
// 1,476,000: the natives themselves 463,000 (as in the replay, 165 a call); the bench's
// deliveries of last frame's path and clip ends to his handlers 280,000; his script's own
// 730,000. His steps themselves bound the last above the replay's: every shot pass is four library
// calls (the aim, the turn, the aim-and-fire and its fire) around some ten natives, and each call
// is a frame whose 256-byte callee buffer the library clears (the clears alone 170,000 an
// iteration), so the loop's own work is about 1.6 natives' worth a native, past the 2 copies with
// the deliveries.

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
#include "scripts/library/human/human.h"
#include "scripts/missions/m12/m12module.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 600;
constexpr float kFrame = 0.1f;
constexpr int kEscapePoints = 16;
constexpr float kPlayerDistance = 900.0f;

using kvnbench::SScriptRecordedCall;

// What his fight sees: the clock, the player, the lists, the points' positions and heights.
struct SM12World {
    float m_fNow = 0.0f;
    uint32_t m_rPlayer = 0;
    uint32_t m_lDraw = 288;
    uint32_t m_lHandle = 100;
    std::map<uint32_t, std::vector<uint32_t>> m_Lists;
    std::map<uint32_t, std::vector<float>> m_Positions;
    bool m_bRecord = false;
    std::vector<SScriptRecordedCall> m_Calls;
};
SM12World* s_pWorld = nullptr;

enum EM12Answer { kZero, kTime, kPlayer, kYes, kDraw, kCount, kRef, kPosition, kSize, kDistance, kTension, kHandle };
const std::pair<const char*, EM12Answer> kM12Rows[] = {
    {"Engine__Gettime", kTime},
    {"Silevelcontrol__Gettesker", kPlayer},
    {"Engine__Random", kDraw},
    {"Zlist__Getcount", kCount},
    {"Zlist__Getref", kRef},
    {"Zgeom__Getposition", kPosition},
    {"Zgeom__Getsize", kSize},
    {"Zgeom__Getdistancetoobject", kDistance},
    {"Scene__Getdistancebetweenobjects", kDistance},
    {"Ztk3Actor__Gettension", kTension},
    {"Ztk3Actor__Isteskervisible", kYes},
    {"Ztk3Actor__Ownsownweapon", kYes},
    {"Ztk3Actor__Isweapondrawn", kYes},
    {"Ztk3Actor__Isaiminposition", kYes},
    {"Ztk3Actor__Isaimingattarget", kYes},
    {"Zactor__Movetoposq", kYes},
    {"Zactor__Movetolocationq", kYes},
    {"Zlink__Getanim", kYes},
    {"Zlink__Playanimsegment", kHandle},
    {"Zlink__Playaniminterpolated", kHandle}};

uint32_t M12Hook(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, EM12Answer> s_Known;
    SM12World& w = *s_pWorld;
    if (w.m_bRecord)
        w.m_Calls.push_back({row, *call});
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    switch (kvnbench::ScriptRowKind(s_Known, row, kM12Rows, kZero)) {
    case kTime: call->m_fFloatResult = w.m_fNow; break;
    case kPlayer: call->m_lWordResult = w.m_rPlayer; break;
    case kYes: call->m_lWordResult = 1; break;
    case kDraw: call->m_fFloatResult = kvnbench::ScriptBenchDraw(w.m_lDraw); break;
    case kCount: call->m_lWordResult = w.m_Lists[word(0)].size(); break;
    case kRef: {
        const std::vector<uint32_t>& l = w.m_Lists[word(0)];
        call->m_lWordResult = word(1) < l.size() ? l[word(1)] : 0;
        break;
    }
    case kPosition: {
        auto it = w.m_Positions.find(word(1));
        static const float kNone[3] = {};
        std::memcpy(reinterpret_cast<float*>(call->m_aWords[0]), it == w.m_Positions.end() ? kNone : it->second.data(),
                    3 * sizeof(float));
        break;
    }
    case kSize: {
        const float size[3] = {100.0f, (word(1) & 1u) ? 40.0f : 120.0f, 100.0f};
        std::memcpy(reinterpret_cast<float*>(call->m_aWords[0]), size, sizeof size);
        break;
    }
    case kDistance:
        call->m_fFloatResult = word(0) == w.m_rPlayer || word(1) == w.m_rPlayer ? kPlayerDistance : 5000.0f;
        break;
    case kTension: call->m_fFloatResult = 30.0f; break;
    case kHandle: call->m_lWordResult = ++w.m_lHandle; break;
    default: call->m_lWordResult = 0; call->m_fFloatResult = 0.0f; break;
    }
    return 1;
}

struct SM12CoverScene : SBenchGeomScene {
    SM12CoverScene() : SBenchGeomScene(256, 1u << 18, 0x4000, 4u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("M12.ps2");
        ScriptHeapCreate(8u << 20);
        s_pWorld = &m_World;
        g_pScriptCallHook = &M12Hook;
        m_rAlbino = Geom("Albino");
        m_World.m_rPlayer = Geom("Player");
        m_World.m_Positions[m_World.m_rPlayer] = {0.0f, 0.0f, 0.0f};
        m_World.m_Positions[m_rAlbino] = {900.0f, 0.0f, 0.0f};
        std::vector<uint32_t>& points = m_World.m_Lists[kEscapeList];
        for (int i = 0; i < kEscapePoints; ++i) {
            const uint32_t p = Geom(("Escape" + std::to_string(i)).c_str());
            points.push_back(p);
            m_World.m_Positions[p] = {400.0f + 60.0f * float(i), 0.0f, (i % 2 ? -1.0f : 1.0f) * (200.0f + 40.0f * float(i))};
        }
        m_World.m_Lists[kBombList] = {Geom("BombA"), Geom("BombB")};
        // The recorded run: its calls are the reference's work.
        Prepare();
        m_World.m_bRecord = true;
        Ours();
        m_World.m_bRecord = false;
        m_lRecordedRuns = m_lRuns;
    }
    ~SM12CoverScene()
    {
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }
    uint32_t Geom(const char* name)
    {
        return static_cast<uint32_t>(m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
    }
    static void Put(std::vector<uint8_t>& b, uint32_t word)
    {
        const size_t at = b.size();
        b.resize(at + 4);
        std::memcpy(b.data() + at, &word, 4);
    }

    // Him, new, past his set-up and into the fight at time 0: tense at the showdown, so he draws
    // and, his getaway route empty, fights from cover at once.
    void Prepare()
    {
        if (m_pAlbino)
            kvnbench::ScriptBenchDelete(m_pAlbino);
        m_World.m_fNow = 0.0f;
        m_World.m_Lists[kArmedList].clear();
        m_lRuns = 0;
        std::vector<uint8_t> props(28, 0);
        float closeRange = 100.0f;
        uint32_t close = 0;
        std::memcpy(&close, &closeRange, 4);
        for (uint32_t w : {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, Geom("Spread"), kEscapeList, kRouteList, close,
                           kBombList, kArmedList, 0u, 0u, 0u, 0u, 0u})
            Put(props, w);
        m_pAlbino = kvnbench::ScriptBenchCreate(ZGEOM::RefToPtr(m_rAlbino), "m12_m12_albinoassassin", props);
        for (int n = 0; n < 6; ++n)
            m_pAlbino->SchedUpdate();
        _ScriptState* root = m_pAlbino->m_pInfo->m_pRoot;
        // As his weapon's settings give them.
        BfVars(root)->m_lBaseFlags |= kBfHasWeaponSettings;
        HmVars(root)->m_fTimeBetweenShots = 0.25f;
        m_pAlbino->Command(kScriptMsg_m12_startshowdown, nullptr);
        for (int n = 0; n < 6; ++n)
            m_pAlbino->SchedUpdate();
        m_aDue.assign(1, 0.0f);
    }

    [[gnu::noinline]] void Ours()
    {
        const std::vector<ZScriptC*> all = {m_pAlbino};
        for (int f = 0; f < kFrames; ++f) {
                _ScriptState* root = m_pAlbino->m_pInfo->m_pRoot;
            // A move asked for last frame has arrived; an animation waited for has ended.
            if (PcVars(root)->m_lPathStatus == 0) {
                m_pAlbino->Command(kScriptMsg_pathfinished, nullptr);
                m_aDue[0] = m_World.m_fNow;
            }
            kvnbench::ScriptBenchEndAnimations(all, f, 1, [](ZScriptC* s) { return BfVars(s->m_pInfo->m_pRoot)->m_hWaitedAnim; });
            kvnbench::ScriptBenchRunDue(all, m_aDue, m_World.m_fNow, m_lRuns);
            // A wait for the scheduler's next pass is due at the next frame.
            if (m_pAlbino->m_pScheduled->m_tSleep == ZScheduledEvent::kNextFrame)
                m_aDue[0] = m_World.m_fNow + kFrame;
            m_World.m_fNow += kFrame;
        }
    }
    [[gnu::noinline]] void Reference() { kvnbench::ScriptBenchReplayRecorded(m_World.m_Calls); }

    static constexpr uint32_t kEscapeList = 721, kRouteList = 722, kBombList = 723, kArmedList = 724;
    SM12World m_World;
    uint32_t m_rAlbino = 0;
    ZScriptC* m_pAlbino = nullptr;
    uint64_t m_lRuns = 0;
    uint64_t m_lRecordedRuns = 0;
    std::vector<float> m_aDue;
};

void BM_ScriptM12Cover(benchmark::State& state)
{
    SM12CoverScene& s_Scene = kvnbench::BenchScene<SM12CoverScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, double(kFrames), "frame");
    state.counters["runs"] = double(s_Scene.m_lRecordedRuns);
    state.counters["calls"] = double(s_Scene.m_World.m_Calls.size());
    // The stints: each choice reads the 16 points' sizes.
    size_t sizes = 0;
    for (const SScriptRecordedCall& c : s_Scene.m_World.m_Calls)
        sizes += c.m_pRow->m_pName && std::strcmp(c.m_pRow->m_pName, "Zgeom__Getsize") == 0;
    state.counters["stints"] = double(sizes) / kEscapePoints;
}
BENCHMARK(BM_ScriptM12Cover)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
