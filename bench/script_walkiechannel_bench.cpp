// 20 walkie carriers of the M06 module queueing on their shared walkie channel for 1,000 frames
// under the engine's scheduler (each asks for a line as soon as its last one ended; a stand-in
// for the engine side of the level control answers each line with a sound that stops 12 frames
// later; every native is answered: the animation look-ups with an id, the plays with a handle,
// the walkie's owner with its carrier, the rest with 0), against 20 threads of the test module
// that call an empty function and sleep 0, under a scheduler of their own. The two scenes need
// their own modules attached, so each iteration builds one, runs it and takes it down, then the
// other. A thread that sleeps 0 stays runnable, and the scheduler runs its threads again and again
// until the frame's cycle budget is spent: a reference frame costs that budget however many
// threads there are (20 threads ran 26 times each a frame). The reference is therefore one run of
// each thread a frame: the time per run times threads and frames. "ratio" is the carriers' frames
// over those reference frames; "lines" the lines spoken; "ref runs/thread-frame" the runs the
// budget gave.
//
// Measured once in the test build (Debug, ASan+UBSan, machine shared with other builds, load 26):
// 84 lines in the 1,000 frames (the channel serialises them, one per 12-frame sound), 7.0 us per
// carrier-frame against 6.1 us per reference thread-run, ratio 1.15, within the 2x the channel is
// allowed. (Timed per frame instead, the budget-bound reference stood at 168 us per thread-frame
// and gave 0.04; the crowd bench spends the same budget on 200 threads, hence its 18.9 us.) A
// waiting carrier's frame is one test of two statics and a frame's wait; the speaker's is one test
// of its speech flag.
#include "bench/scriptnativebench.h"
#include "bench/scriptsleeperbench.h"
#include "engine/scene/eventbuffer.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "script/scriptmsgids.h"
#include "scripts/missions/m06/m06module.h"
#include "tests/support/scripthandlerqueue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kCarriers = 20;
constexpr int kFrames = 1000;
constexpr int kLineFrames = 12;

struct SWcWorld {
    uint32_t m_rControl = 0;
    std::map<uint32_t, uint32_t> m_Owners;  // walkie -> carrier
    std::set<uint32_t> m_Talking;
    uint32_t m_lHandle = 0;
};
SWcWorld s_World;

enum EWcAnswer : uint8_t { kWcZero, kWcAnim, kWcHandle, kWcControl, kWcOwner, kWcLoop, kWcStop };
constexpr std::pair<const char*, EWcAnswer> kWcRows[] = {
    {"Zlink__Getanim", kWcAnim},
    {"Zlink__Playanimsegment", kWcHandle},
    {"Zlink__Playaniminterpolated", kWcHandle},
    {"Silevelcontrol__Getlevelcontrol", kWcControl},
    {"Item__Getowner", kWcOwner},
    {"Ztk3Actor__Playscriptubanimloop", kWcLoop},
    {"Ztk3Actor__Stopscriptubanimplay", kWcStop},
};

uint32_t WcAnswer(const ScriptInterface* row, ScriptCall* call)
{
    static std::unordered_map<const ScriptInterface*, EWcAnswer> s_Kinds;
    call->m_lWordResult = 0;
    call->m_fFloatResult = 0.0f;
    switch (kvnbench::ScriptRowKind(s_Kinds, row, kWcRows, kWcZero)) {
    case kWcAnim: call->m_lWordResult = 17; break;
    case kWcHandle: call->m_lWordResult = ++s_World.m_lHandle; break;
    case kWcControl: call->m_lWordResult = s_World.m_rControl; break;
    case kWcOwner: {
        auto it = s_World.m_Owners.find(static_cast<uint32_t>(call->m_aWords[0]));
        call->m_lWordResult = it == s_World.m_Owners.end() ? 0u : it->second;
        break;
    }
    case kWcLoop: s_World.m_Talking.insert(static_cast<uint32_t>(call->m_aWords[0])); break;
    case kWcStop: s_World.m_Talking.erase(static_cast<uint32_t>(call->m_aWords[0])); break;
    default: break;
    }
    return 1;
}

// The engine side of the level control for the walkie lines: a sound for each line, named to its
// speaker at once, stopped kLineFrames frames later.
class WcLines : public ZEventBase {
public:
    int DoEvent(int kind, int arg, void* data) override
    {
        return kind == ZGEOM::kCallCommand ? Command(static_cast<unsigned short>(arg & 0xFFFF), data) : 0;
    }
    int Command(unsigned short id, void* data) override
    {
        if (id != kScriptMsg_m06_playwalkiespeech || !data)
            return 0;
        uint64_t speaker = 0;
        std::memcpy(&speaker, data, sizeof speaker);
        ZScriptC* s = Of(static_cast<uint32_t>(speaker));
        if (!s)
            return 0;
        const uint32_t sound = ++m_lNext;
        m_Due.push_back({m_iFrame + kLineFrames, {s, sound}});
        uint32_t ref[2] = {sound, 0};
        s->Command(kScriptMsg_m06_walkiespeechref, ref);
        ++m_lLines;
        return 0;
    }
    ZScriptC* Of(uint32_t geom) const
    {
        for (ZScriptC* s : *m_pCarriers)
            if (s->m_pInfo && s->m_pInfo->m_pRoot->m_rGeom == geom)
                return s;
        return nullptr;
    }
    // This frame's line ends.
    void EndLines()
    {
        ++m_iFrame;
        std::vector<std::pair<int, std::pair<ZScriptC*, uint32_t>>> due;
        due.swap(m_Due);
        for (auto& [frame, line] : due) {
            if (frame > m_iFrame) {
                m_Due.push_back({frame, line});
                continue;
            }
            uint32_t payload[3] = {line.second, 0, 0};
            line.first->Command(kScriptMsg_msg_soundnotifystopped, payload);
        }
    }
    std::vector<ZScriptC*>* m_pCarriers = nullptr;
    std::vector<std::pair<int, std::pair<ZScriptC*, uint32_t>>> m_Due;
    uint32_t m_lNext = 900;
    int m_iFrame = 0;
    uint64_t m_lLines = 0;
};

// A line asked of a carrier as a handler asks it: a call of PlayWalkieSpeech queued for its thread.
void WcAsk(ZScriptC* s)
{
    _ScriptState* root = s->m_pInfo->m_pRoot;
    kvntest::ScriptQueueAsHandler(root, [root] {
        KvHandlerArgs<M06::SPlayWalkieSpeechArgs> call(
            KvFunctionOf<M06::SPlayWalkieSpeechArgs>{&M06::g_Armedwalkie.m_PlayWalkieSpeech});
        call->m_pName = "/M06/Dialogue/M06_Bench";
        call->m_lWaitForEnd = 1;
        call.Queue(root);
    });
}

struct SWcScene : kvnbench::SScriptSleeperScene {
    SWcScene() : SScriptSleeperScene(&WcAnswer)
    {
        s_World = {};
        ScriptEngine::AttachSceneScripts("M06.ps2");
        ZGEOM* control = Geom("Control");
        s_World.m_rControl = static_cast<uint32_t>(control->GetRef());
        std::vector<uint8_t> lc(32, 0);
        const uint32_t outfit[2] = {501, 502};
        std::memcpy(lc.data() + 24, outfit, sizeof outfit);
        m_pControl = kvnbench::ScriptBenchStart(&m_Scheduler, control, "m06_m06_levelcontrol", lc);
        m_pLines = ZEventBuffer::m_Instance->NewEvent<WcLines>();
        m_pLines->m_pCarriers = &m_Scripts;
        m_pLines->m_eStatus = ZEventBase::eStatusRunning;
        control->AttachEvent(*m_pLines);
        for (int i = 0; i < kCarriers; ++i) {
            ZGEOM* geom = Geom("Carrier");
            ZGEOM* walkie = Geom("Walkie");
            s_World.m_Owners[static_cast<uint32_t>(walkie->GetRef())] = static_cast<uint32_t>(geom->GetRef());
            std::vector<uint8_t> props(44, 0);
            const uint32_t refs[4] = {static_cast<uint32_t>(walkie->GetRef()), 0, 0, 0};
            std::memcpy(props.data() + 28, refs, sizeof refs);
            m_Scripts.push_back(kvnbench::ScriptBenchStart(&m_Scheduler, geom, "m06_m06_armedwalkie", props));
        }
        Frames(10);
        m_pLines->m_lLines = 0;
    }

    void BeforeFrame() override
    {
        m_pLines->EndLines();
        for (ZScriptC* s : m_Scripts) {
            const uint32_t g = s->m_pInfo->m_pRoot->m_rGeom;
            const bool talking = s_World.m_Talking.count(g) != 0;
            if (!talking && !m_Asked.count(g)) {
                m_Asked.insert(g);
                WcAsk(s);
            } else if (talking) {
                m_Asked.erase(g);
            }
        }
    }

    ZScriptC* m_pControl = nullptr;
    WcLines* m_pLines = nullptr;
    std::vector<ZScriptC*> m_Scripts;
    std::set<uint32_t> m_Asked;
};

void BM_ScriptWalkieChannel(benchmark::State& state)
{
    double ours = 0.0, reference = 0.0, lines = 0.0, referenceRuns = 0.0;
    for (auto _ : state) {
        double a = 0.0;
        {
            SWcScene carriers;
            a = carriers.TimedFrames(kFrames);
            lines += double(carriers.m_pLines->m_lLines);
        }
        s_World = {};
        reference += kvnbench::ScriptSleeperReference(kCarriers, kFrames, &referenceRuns);
        ours += a;
        state.SetIterationTime(a);
    }
    g_pScriptCallHook = nullptr;
    state.counters["ratio"] = ours / reference;
    state.counters["lines"] = lines / double(state.iterations());
    state.counters["us/carrier-frame"] = ours * 1e6 / (double(state.iterations()) * kFrames * kCarriers);
    state.counters["ref us/thread-frame"] = reference * 1e6 / (double(state.iterations()) * kFrames * kCarriers);
    state.counters["ref runs/thread-frame"] = referenceRuns / (double(state.iterations()) * kFrames * kCarriers);
}
BENCHMARK(BM_ScriptWalkieChannel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
