// The M09 guard base's noise filter: 200 shots of the player heard by one M09 guard, each taken
// through the estate's filter (the player's height, the outside and zone tests, the record kept)
// and passed down the library guard's road, the guard's thread run after each as the scheduler
// runs it, against the same 200 records heard by a plain library guard (the reference). Both
// guards stand at their posts in the same module, every native answered by one hook (the player
// and the level control found, the rest 0: everyone inside, so the filter passes each record
// on). "ratio" is the M09 guard over the plain one. The second row gives the plain guard the
// estate's reaction levels for the three sounds, so that past the filter both take the same
// road: its ratio is the filter's own cost.
//
// Where the limit of 1.5x stands (Release, callgrind collecting only inside the timed calls, the
// 4,000 noises of 20 rounds): the M09 guard 14.88M instructions (3,721 a noise), the plain guard
// 6.75M (1,688): 2.20x. The plain guard given only the estate's levels is 10.30M (2,575): the
// estate's guard takes a shot at reaction level 3 where the library guard's own levels give 4,
// and at 3 every shot goes through the library's reaction state and its handler (4.70M of the
// 10.30M; the plain guard's road at 4 never reaches it). So the levels the guard's root enter sets bound
// the ratio at 2,575 / 1,688 = 1.53x before a single step of the filter; the filter's steps (six
// natives, the level control's lookup, the decision and the record kept) add 1,146 a noise, 1.44x
// against the same road. Wall time (Release, three runs on the loaded machine): 2.19x to 2.50x
// against the plain guard, 1.48x to 1.52x against the one with the estate's levels.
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
#include "scripts/library/perception/perceptionconverter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kNoises = 200;

struct SM09NoiseWorld {
    float m_fNow = 10.0f;
    uint32_t m_rPlayer = 0;
    uint32_t m_rControl = 0;
    uint32_t m_lHandle = 100;
};
SM09NoiseWorld* s_pNoiseWorld = nullptr;

enum EM09Answer { kZero, kTime, kPlayer, kControl, kYes, kController, kHandle };
const std::pair<const char*, EM09Answer> kM09Rows[] = {
    {"Engine__Gettime", kTime},           {"Silevelcontrol__Gettesker", kPlayer},
    {"Silevelcontrol__Getlevelcontrol", kControl}, {"Ztk3Actor__Ownsownweapon", kYes},
    {"Zgeom__Getcontroller", kController}, {"Zlink__Getanim", kYes},
    {"Zlink__Playanimsegment", kHandle},  {"Zlink__Playaniminterpolated", kHandle}};

uint32_t M09NoiseHook(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, EM09Answer> s_Known;
    SM09NoiseWorld& w = *s_pNoiseWorld;
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    switch (kvnbench::ScriptRowKind(s_Known, row, kM09Rows, kZero)) {
    case kTime: call->m_fFloatResult = w.m_fNow; break;
    case kPlayer: call->m_lWordResult = w.m_rPlayer; break;
    case kControl: call->m_lWordResult = w.m_rControl; break;
    case kYes: call->m_lWordResult = 1; break;
    case kController: call->m_lWordResult = 900; break;
    case kHandle: call->m_lWordResult = ++w.m_lHandle; break;
    default: break;
    }
    return 1;
}

struct SM09NoiseScene : SBenchGeomScene {
    SM09NoiseScene() : SBenchGeomScene(256, 1u << 18, 0x4000, 4u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("M09.ps2");
        ScriptHeapCreate(8u << 20);
        s_pNoiseWorld = &m_World;
        g_pScriptCallHook = &M09NoiseHook;
        m_World.m_rPlayer = Geom("Player");
        m_World.m_rControl = Geom("Control");
        m_pControl = kvnbench::ScriptBenchCreate(ZGEOM::RefToPtr(m_World.m_rControl), "m09_m09_levelcontrol",
                                                 std::vector<uint8_t>(76, 0));
        for (int n = 0; n < 4; ++n)
            m_pControl->SchedUpdate();
        m_rOurs = Geom("EstateGuard");
        m_rPlain = Geom("PlainGuard");
    }
    ~SM09NoiseScene()
    {
        for (ZScriptC* s : {m_pOurs, m_pPlain, m_pControl})
            if (s)
                kvnbench::ScriptBenchDelete(s);
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }
    uint32_t Geom(const char* name)
    {
        return static_cast<uint32_t>(m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
    }
    // A guard's 37 property bytes: zero but for his weapon template, no radio channel and his
    // quarters.
    static std::vector<uint8_t> GuardBytes()
    {
        std::vector<uint8_t> b(37, 0);
        const uint32_t words[4] = {0x600, 0, 0xFFFFFFFFu, 0x601};
        std::memcpy(b.data() + 19, words, sizeof words);
        return b;
    }
    ZScriptC* NewGuard(uint32_t geom, const char* cls)
    {
        ZScriptC* s = kvnbench::ScriptBenchCreate(ZGEOM::RefToPtr(geom), cls, GuardBytes());
        for (int n = 0; n < 8; ++n)
            s->SchedUpdate();
        return s;
    }
    // Both guards new at their posts.
    void Prepare()
    {
        for (ZScriptC** s : {&m_pOurs, &m_pPlain})
            if (*s)
                kvnbench::ScriptBenchDelete(*s);
        m_World.m_fNow = 10.0f;
        m_pOurs = NewGuard(m_rOurs, "m09_m09_guard");
        m_pPlain = NewGuard(m_rPlain, "alllevels_guard");
        // The estate's reaction levels for the three sounds on the plain guard too, so that both
        // roads past the filter are the same.
        if (m_bEstateLevels)
            std::memcpy(PcVars(m_pPlain->m_pInfo->m_pRoot)->m_alSoundLevels,
                        PcVars(m_pOurs->m_pInfo->m_pRoot)->m_alSoundLevels,
                        sizeof PcVars(m_pOurs->m_pInfo->m_pRoot)->m_alSoundLevels);
    }
    void Hear(ZScriptC* guard)
    {
        PerceptionRecord p{};
        p.m_lKind = HeardShot;
        p.m_fDistance = 700.0f;
        p.m_rSource = m_World.m_rPlayer;
        for (int i = 0; i < kNoises; ++i) {
            p.m_fTime = m_World.m_fNow;
            guard->Command(kScriptMsg_perception, &p);
            guard->SchedUpdate();
        }
    }
    [[gnu::noinline]] void Ours() { Hear(m_pOurs); }
    [[gnu::noinline]] void Reference() { Hear(m_pPlain); }

    SM09NoiseWorld m_World;
    bool m_bEstateLevels = false;
    uint32_t m_rOurs = 0, m_rPlain = 0;
    ZScriptC* m_pControl = nullptr;
    ZScriptC* m_pOurs = nullptr;
    ZScriptC* m_pPlain = nullptr;
};

// Against the plain library guard as it is.
void BM_ScriptM09GuardNoise(benchmark::State& state)
{
    SM09NoiseScene& scene = kvnbench::BenchScene<SM09NoiseScene>();
    scene.m_bEstateLevels = false;
    kvnbench::TimeAgainstReference(state, scene, double(kNoises), "noise");
}
BENCHMARK(BM_ScriptM09GuardNoise)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Against the plain guard given the estate's three reaction levels: the filter's own cost.
void BM_ScriptM09GuardNoiseEstateLevels(benchmark::State& state)
{
    SM09NoiseScene& scene = kvnbench::BenchScene<SM09NoiseScene>();
    scene.m_bEstateLevels = true;
    kvnbench::TimeAgainstReference(state, scene, double(kNoises), "noise");
}
BENCHMARK(BM_ScriptM09GuardNoiseEstateLevels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
