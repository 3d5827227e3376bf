// The M03 singer and actor on the stage, each message going through their stage dispatchers and
// class handlers to the civilian's: a damage report from somebody other than the player and a
// perception of level 2 to the singer (the stage controller told, then the library's
// perception work), the same perception to the actor; against replaying the native calls those
// messages made in a recorded round through the dispatcher. "ratio" is the messages' time over
// the replay's; "calls" counts one round's native calls.
//
// Test build (Debug with ASan and UBSan, one run): ratio 0.62, 14 native calls a round (1.1 us
// against the replay's 1.7 us).
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/scriptnativebench.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 200;
using kvnbench::SScriptRecordedCall;

struct SM03SingerWorld {
    float m_fNow = 0.0f;
    uint32_t m_rTesker = 0;
    bool m_bRecord = false;
    std::vector<SScriptRecordedCall> m_Calls;
};
SM03SingerWorld* s_pSingerWorld = nullptr;

uint32_t M03SingerHook(const ScriptInterface* row, ScriptCall* call)
{
    SM03SingerWorld& w = *s_pSingerWorld;
    if (w.m_bRecord)
        w.m_Calls.push_back({row, *call});
    const char* n = row->m_pName;
    if (std::strcmp(n, "Engine__Gettime") == 0)
        call->m_fFloatResult = w.m_fNow;
    else if (std::strcmp(n, "Silevelcontrol__Gettesker") == 0)
        call->m_lWordResult = w.m_rTesker;
    else if (std::strcmp(n, "Scene__Getdistancebetweenobjects") == 0 || std::strcmp(n, "Zgeom__Getdistancetoobject") == 0)
        call->m_fFloatResult = 1000.0f;
    return 1;
}

struct SM03SingerScene : SBenchGeomScene {
    SM03SingerScene() : SBenchGeomScene(256, 1u << 18, 0x4000, 4u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("M03.ps2");
        ScriptHeapCreate(8u << 20);
        s_pSingerWorld = &m_World;
        g_pScriptCallHook = &M03SingerHook;
        for (const char* name : {"Singer", "Actor", "Tesker", "Stranger", "Gun", "Stage", "Mark", "Waypoint", "Box"})
            m_Refs[name] = static_cast<uint32_t>(
                m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        m_World.m_rTesker = m_Refs["Tesker"];
        std::vector<uint8_t> singer(19, 0), actor(19, 0);
        for (const char* n : {"Mark", "Stage", "Stage", "Box", "Stage", "Waypoint", "Box", "Box", "Box", "Gun", "Mark",
                              "Stage", "Stage"})
            Put(singer, m_Refs[n]);
        for (int i = 0; i < 16; ++i)
            Put(actor, m_Refs[i == 4 ? "Singer" : i == 6 ? "Stage" : "Mark"]);
        m_pSinger = kvnbench::ScriptBenchCreate(ZGEOM::RefToPtr(m_Refs["Singer"]), "m03_m03_operasinger", singer);
        m_pActor = kvnbench::ScriptBenchCreate(ZGEOM::RefToPtr(m_Refs["Actor"]), "m03_m03_actormauser", actor);
        // Started, then called back to the stage: both walk to it in states of the stage group.
        for (int i = 0; i < 5; ++i)
            Step();
        m_pSinger->Command(kScriptMsg_evm03_cometostageagain, nullptr);
        m_pActor->Command(kScriptMsg_evm03_cometostageagain, nullptr);
        for (int i = 0; i < 3; ++i)
            Step();
        m_Damage = DamageReport(m_Refs["Stranger"], m_Refs["Gun"]);
        m_Seen = {};
        m_Seen.m_lKind = 2;
        m_Seen.m_rSource = m_Refs["Tesker"];
        m_Seen.m_lLevel = 2;
        m_World.m_bRecord = true;
        Round();
        m_World.m_bRecord = false;
    }
    ~SM03SingerScene()
    {
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }
    static void Put(std::vector<uint8_t>& b, uint32_t word)
    {
        const size_t at = b.size();
        b.resize(at + 4);
        std::memcpy(b.data() + at, &word, 4);
    }
    // In the engine's layout: the attacker's and the weapon's REFs 8 bytes wide, word 11 as 1.
    static std::array<uint8_t, 80> DamageReport(uint32_t attacker, uint32_t weapon)
    {
        std::array<uint8_t, 80> b{};
        const uint64_t a = attacker, w = weapon;
        const uint32_t one = 1;
        std::memcpy(b.data() + 32, &a, 8);
        std::memcpy(b.data() + 52, &one, 4);
        std::memcpy(b.data() + 64, &w, 8);
        return b;
    }
    void Step()
    {
        for (ZScriptC* s : {m_pSinger, m_pActor})
            s->SchedUpdate();
        m_World.m_fNow += 0.1f;
    }
    void Round()
    {
        m_pSinger->Command(kScriptMsg_actordamage, m_Damage.data());
        m_pSinger->Command(kScriptMsg_perception, &m_Seen);
        m_pActor->Command(kScriptMsg_perception, &m_Seen);
    }
    [[gnu::noinline]] void Prepare() {}
    [[gnu::noinline]] void Ours()
    {
        for (int i = 0; i < kRounds; ++i)
            Round();
    }
    [[gnu::noinline]] void Reference()
    {
        for (int i = 0; i < kRounds; ++i)
            kvnbench::ScriptBenchReplayRecorded(m_World.m_Calls);
    }

    SM03SingerWorld m_World;
    std::map<std::string, uint32_t> m_Refs;
    ZScriptC* m_pSinger = nullptr;
    ZScriptC* m_pActor = nullptr;
    std::array<uint8_t, 80> m_Damage{};
    struct {
        uint32_t m_lKind;
        float m_fDistance;
        float m_afPosition[3];
        uint32_t m_rSource;
        uint32_t m_lLevel;
        uint32_t m_lSuit;
        float m_fTime;
        uint32_t m_lReason;
    } m_Seen{};
};

void BM_ScriptM03SingerMessages(benchmark::State& state)
{
    SM03SingerScene& s_Scene = kvnbench::BenchScene<SM03SingerScene>();
    kvnbench::TimeAgainstReference(state, s_Scene, double(kRounds), "round");
    state.counters["calls"] = double(s_Scene.m_World.m_Calls.size());
}
BENCHMARK(BM_ScriptM03SingerMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
