// The M04 coffee corner's nested chains, and the M04 variant's frame.
//
// BM_ScriptM04CoffeeChains: 100 M04 civilians each use a coffee use point of their own (its own
// machine, an empty cup and its place): each runs the library's use (slot 22) from his own
// thread, which calls the point's UseObject by alien call, which runs every library step on the
// user's script by alien call in turn (the nested chain). Against it, in the same run, 100 other
// civilians call the same library functions in the same order with the same records in their
// own thread. The library steps are the bench's stand-ins on both sides (each does its part to
// the cup and takes a frame, as on the coffee corner's test bench): what is measured is the
// chain, not the walks and clips. A hook answers every native (owners, bites, random draws, the
// rest 0). "ratio" is the chains over the own-thread calls; "frames" counts one round's frames.
//
// BM_ScriptM04Frame: the kit's M04 variant on the bench: the level control, the machine's
// controller, the point with its cup, and three civilians who use the point in turn (at frames
// 10, 200 and 400), over 600 frames of 0.1 s, against replaying the native calls they made in the
// same frames of a recorded run through the dispatcher. "ratio" is the scripts over the replay.
// The three civilians do nothing but their uses here (the kit's path-follower polls between uses
// are not on the bench).
//
// Release, five runs of 100 rounds on a machine loaded by other builds (load average near 40): the
// chains 1.76, 1.78, 1.73, 2.11 and 1.87 times the own-thread calls (15 frames a round on both
// sides, 100 uses each); the variant's frame 124, 114, 122, 130 and 210 times its replay (25
// native calls in 600 frames, 3 uses).
// Counted by callgrind (instructions inside the timed rounds): the chains 4.67M a round
// (46,700 a use) against the own-thread calls' 2.58M (25,800 a use), 1.81: within 2. The nested
// chain's own part is the point's UseObject with its 19 alien calls a use (slot 22's two, the
// machine's three, the fourteen steps), their state look-ups and callee frames.
// The variant's frame: 450,000 instructions a run against the replay's 4,120 (25 natives), 109.
// Its bound by its own steps: the scheduler's 600 passes over the parked instances cost 320,000
// with no script run at all (78 times the replay alone), and the three uses' runs 96,000 (23
// times), each use a chain of 19 alien calls around 8 natives. The limit of 3 cannot hold for
// this variant: its instances wait far more than they call.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/scriptnativebench.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/missions/m04/m04module.h"
#include "tests/support/m04coffeesteps.h"
#include "tests/support/scripthandlerqueue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kCoffeeUsers = 100;
constexpr int kCoffeeMaxFrames = 400;
constexpr int kFrameFrames = 600;
constexpr float kCoffeeFrame = 0.1f;
constexpr int kFullBites = 6;
constexpr uint32_t kCoffeeTesker = 59999u;
constexpr int16_t kCoffeeAnim = 7;

enum ECoffeeAnswer : uint8_t { kCaZero, kCaOne, kCaOwner, kCaBites, kCaRestore, kCaTesker, kCaAnim, kCaRange };

// One user: his point, cup, place and machine (geoms), whether he calls the steps in his own
// thread, and whether his use is over.
struct SCoffeeUser {
    uint32_t m_rPoint = 0, m_rCup = 0, m_rPlace = 0, m_rMachine = 0;
    bool m_bOwnThread = false;
    bool m_bDone = false;
    bool m_bArmed = false;  // his use asked for and not yet begun
    int m_iStep = 0;
    _FUNCTIONCONTROLLER* m_pStep = nullptr;
};

struct SCoffeeWorld {
    std::unordered_map<const ScriptInterface*, ECoffeeAnswer> m_Kinds;
    std::unordered_map<uint32_t, uint32_t> m_Owner;  // item -> holder's geom
    std::unordered_map<uint32_t, int> m_Bites;       // item -> bites left
    std::unordered_map<uint32_t, SCoffeeUser> m_Users;  // user geom -> his use
    std::vector<kvnbench::SScriptRecordedCall>* m_pRecording = nullptr;
    uint32_t m_lLcg = 4711;
    int m_iDone = 0;
};
SCoffeeWorld s_Coffee;

ECoffeeAnswer CoffeeKind(const ScriptInterface* row)
{
    static const std::pair<const char*, ECoffeeAnswer> kRows[] = {
        {"Scene__Objecthascontroller", kCaOne},
        {"Item__Getowner", kCaOwner},
        {"Ztk3Actor__Getitemnumbites", kCaBites},
        {"Ztk3Actor__Restoreitembites", kCaRestore},
        {"Silevelcontrol__Gettesker", kCaTesker},
        {"Zlink__Getanim", kCaAnim},
        {"Engine__Randomrange", kCaRange},
    };
    return kvnbench::ScriptRowKind(s_Coffee.m_Kinds, row, kRows, kCaZero);
}

uint32_t CoffeeAnswer(const ScriptInterface* row, ScriptCall* call)
{
    SCoffeeWorld& w = s_Coffee;
    if (w.m_pRecording)
        w.m_pRecording->push_back({row, *call});
    const auto word = [call](int i) { return static_cast<uint32_t>(call->m_aWords[i]); };
    uint64_t result = 0;
    switch (CoffeeKind(row)) {
    case kCaOne: result = 1; break;
    case kCaOwner: result = w.m_Owner[word(0)]; break;
    case kCaBites: result = static_cast<uint32_t>(w.m_Bites[word(1)]); break;
    case kCaRestore: w.m_Bites[word(1)] = kFullBites; break;
    case kCaTesker: result = kCoffeeTesker; break;
    case kCaAnim: result = static_cast<uint16_t>(kCoffeeAnim); break;
    case kCaRange: {
        const auto low = static_cast<int32_t>(word(0)), high = static_cast<int32_t>(word(1));
        result = static_cast<uint32_t>(low + static_cast<int32_t>(kvnbench::ScriptBenchDraw(w.m_lLcg) * float(high - low)));
        break;
    }
    default: break;
    }
    call->m_lWordResult = result;
    call->m_fFloatResult = 0.0f;
    return 1;
}

// The library steps' stand-ins: each does its part to the cup and takes a frame.
M04_COFFEE_STEP(StepWalk, SBfWaypointArgs, {
    PcVars(ctx)->m_lPathStatus = 2;
    self->m_Locals.m_lResult = 2;
})
M04_COFFEE_STEP(StepFollow, SBfFollowArgs, {})
M04_COFFEE_STEP(StepTurn, SBfCopyArgs, {})
M04_COFFEE_STEP(StepFace, SBfCopyArgs, {})
M04_COFFEE_STEP(StepPickUp, SHmPickUpArgs, {
    s_Coffee.m_Owner[self->m_Locals.m_rItem] = ctx->m_rGeom;
    self->m_Locals.m_lResult = 1;
})
M04_COFFEE_STEP(StepLine, SHmLineArgs, {})
M04_COFFEE_STEP(StepPlace, SHmPlaceAtArgs, { s_Coffee.m_Owner[self->m_Locals.m_rItem] = 0; })
M04_COFFEE_STEP(StepStand, SHmDurationArgs, {})
M04_COFFEE_STEP(StepDrink, SHmConsumeArgs, { s_Coffee.m_Bites[self->m_Locals.m_rItem] -= self->m_Locals.m_iBiteCount; })
M04_COFFEE_STEP(StepAnim, SBfAnimArgs, {})

_ScriptState* RootOf(ZScriptC* s)
{
    return s->m_pInfo->m_pRoot;
}

template <class L>
L& CalleeRecord(ScriptFrame& header)
{
    return reinterpret_cast<KvFrame<L>*>(header.m_pCallee)->m_Locals;
}

// The own-thread use: the steps of a whole use of an empty cup, in the order and with the
// records the point gives them (the walk to the point is the library use's own).
_FUNCTIONCONTROLLER* OwnStep(ScriptFrame& header, const SCoffeeUser& u)
{
    SLibraryRecords& l = M04::Library();
    const auto slot = [](uint32_t i) { return ScriptSF::GetAlienVirtualTableEntry(ScriptSF::GetRootScriptStateRef(), int(4 * i)); };
    // The record cleared, then the fields the point gives.
    std::memset(header.m_pCallee + sizeof(ScriptFrame), 0, header.m_nCalleeSize - sizeof(ScriptFrame));
    switch (u.m_iStep) {
    case 0: CalleeRecord<SBfWaypointArgs>(header) = {u.m_rPoint, 0u, nullptr, 0u, 0u}; return &l.m_Basefunc.m_WalkToWaypoint;
    case 1: CalleeRecord<SBfCopyArgs>(header) = {0u, 10.0f, u.m_rPoint, 0u}; return slot(kUseHumanTurnSlot);
    case 2:
        CalleeRecord<SBfFollowArgs>(header).m_fStop = M04::kCoffeeCupStopDistance;
        CalleeRecord<SBfFollowArgs>(header).m_rObject = u.m_rCup;
        return slot(BfFollowObjectWalking::kIndex);
    case 3: CalleeRecord<SBfCopyArgs>(header) = {0u, 10.0f, u.m_rCup, 0u}; return &l.m_Human.m_TurnToFaceObject;
    case 4: CalleeRecord<SHmPickUpArgs>(header).m_rItem = u.m_rCup; return slot(HmPickUpItemWithLeftHand::kIndex);
    case 5: CalleeRecord<SBfWaypointArgs>(header) = {u.m_rMachine, 1u, nullptr, 0u, 0u}; return &l.m_Basefunc.m_WalkToWaypoint;
    case 6: CalleeRecord<SBfAnimArgs>(header) = {1u, kCoffeeAnim, 0u}; return slot(BfPlayAnimationSegmentAndWait::kIndex);
    case 7:
    case 8: CalleeRecord<SBfWaypointArgs>(header) = {u.m_rPoint, 1u, nullptr, 0u, 0u}; return &l.m_Basefunc.m_WalkToWaypoint;
    case 9:
        CalleeRecord<SHmConsumeArgs>(header).m_lOptions = kHmConsumeTakeInfection;
        CalleeRecord<SHmConsumeArgs>(header).m_iBiteCount = 2;
        CalleeRecord<SHmConsumeArgs>(header).m_iPause = 5;
        CalleeRecord<SHmConsumeArgs>(header).m_rItem = u.m_rCup;
        return &l.m_HumanEveryday.m_ConsumeItem;
    case 10: CalleeRecord<SHmLineArgs>(header) = {M04::g_aszCoffeeLines[0], 0u}; return &l.m_Human.m_PlaySpeechLine;
    case 11:
        CalleeRecord<SBfFollowArgs>(header).m_fStop = M04::kCoffeeCupStopDistance;
        CalleeRecord<SBfFollowArgs>(header).m_rObject = u.m_rPlace;
        return slot(BfFollowObjectWalking::kIndex);
    case 12: CalleeRecord<SBfCopyArgs>(header) = {0u, 10.0f, u.m_rPlace, 0u}; return &l.m_Human.m_TurnToFaceObject;
    case 13:
        CalleeRecord<SHmPlaceAtArgs>(header) = {1u, u.m_rCup, u.m_rPlace, 0};
        return &l.m_HumanEveryday.m_PlaceLeftHandItemAtObject;
    default: return nullptr;
    }
}

// The users' state11 run: a use of his point through the library's use (slot 22), or the same
// steps in his own thread; then he waits for ever.
float CoffeeDriverRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 256);
    // A run of the state not asked for by the bench (the state entered again) waits.
    if (!s_Coffee.m_Users[ctx->m_rGeom].m_bArmed) {
        for (;;) {
            KVN_SLEEP(-1.0f);
        }
    }
    s_Coffee.m_Users[ctx->m_rGeom].m_bArmed = false;
    if (!s_Coffee.m_Users[ctx->m_rGeom].m_bOwnThread) {
        std::memset(self->m_Header.m_pCallee + sizeof(ScriptFrame), 0, self->m_Header.m_nCalleeSize - sizeof(ScriptFrame));
        CalleeRecord<SBfF22Frame>(self->m_Header) = {{s_Coffee.m_Users[ctx->m_rGeom].m_rPoint, 0u, nullptr, 0u, 0u}, {}};
        KVN_CALL(*ScriptSF::GetAlienVirtualTableEntry(ScriptSF::GetRootScriptStateRef(), int(4 * BfF22::kIndex)));
    } else {
        for (s_Coffee.m_Users[ctx->m_rGeom].m_iStep = 0;
             (s_Coffee.m_Users[ctx->m_rGeom].m_pStep = OwnStep(self->m_Header, s_Coffee.m_Users[ctx->m_rGeom])) != nullptr;
             ++s_Coffee.m_Users[ctx->m_rGeom].m_iStep) {
            KVN_CALL(*s_Coffee.m_Users[ctx->m_rGeom].m_pStep);
        }
    }
    s_Coffee.m_Users[ctx->m_rGeom].m_bDone = true;
    ++s_Coffee.m_iDone;
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

struct SCoffeeScene : SBenchGeomScene {
    ~SCoffeeScene()
    {
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }
    explicit SCoffeeScene(int chains = kCoffeeUsers) : SBenchGeomScene(2048, 1u << 21, 0x10000, 16u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("M04.ps2");
        ScriptHeapCreate(32u << 20);
        g_pScriptCallHook = &CoffeeAnswer;
        m_pScheduler = m_pDb->GetEventScheduler();
        const _SCRIPTCREATOR& civilian = M04::g_Civilian.m_Class;
        size_t n = 0;
        while ((civilian.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        m_CivilianProps.assign(static_cast<size_t>(MissionPropertyBytes(civilian.m_pProperties, n)), 0);
        // The variant: its level control, one corner and three users.
        m_pControl = Start("Control", "m04_m04_levelcontrol", {});
        m_aFrameUsers = Corner(3, false);
        // The chains' corners and users, and the own-thread users (their refs the chains' own).
        m_aChains = Corner(chains, false);
        for (int i = 0; i < chains; ++i) {
            SCoffeeUser u = s_Coffee.m_Users[RootOf(m_aChains[static_cast<size_t>(i)])->m_rGeom];
            u.m_bOwnThread = true;
            m_aOwn.push_back(User(u));
        }
        for (int f = 0; f < 3; ++f)
            Frame();
        // The stand-ins go in after the attach; state11's run is the users' driver.
        kvntest::M04CoffeeStepsInstall({&StepWalk, &StepFollow, &StepAnim, &StepTurn, &StepPickUp, &StepFace, &StepStand,
                                        &StepLine, &StepDrink, &StepPlace, &CoffeeDriverRun});
        // Every user waits in the driver's state until his round.
        for (auto& [geom, s] : m_ByGeom)
            if (s_Coffee.m_Users.count(geom))
                ChangeTo(s, &M04::Library().m_Basefunc.m_State11.m_State);
        for (int f = 0; f < 3; ++f)
            Frame();
    }

    ZScriptC* Start(const char* name, const char* cls, const std::vector<uint8_t>& props)
    {
        ZScriptC* s = kvnbench::ScriptBenchStart(
            m_pScheduler, m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false), cls,
            props.empty() ? std::vector<uint8_t>(4, 0) : props);
        m_ByGeom.emplace(RootOf(s)->m_rGeom, s);
        return s;
    }
    uint32_t Geom(const char* name) { return static_cast<uint32_t>(m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef()); }
    ZScriptC* User(SCoffeeUser u)
    {
        ZScriptC* s = Start("User", "m04_m04_civilian", m_CivilianProps);
        s_Coffee.m_Users[RootOf(s)->m_rGeom] = u;
        return s;
    }
    // `points` points, each with its machine, cup and place, and a user for each.
    std::vector<ZScriptC*> Corner(int points, bool ownThread)
    {
        std::vector<ZScriptC*> users;
        for (int i = 0; i < points; ++i) {
            SCoffeeUser u;
            ZScriptC* machine = Start("Machine", "m04_m04_coffeemachinecontroller", {});
            u.m_rMachine = RootOf(machine)->m_rGeom;
            u.m_rCup = Geom("Cup");
            u.m_rPlace = Geom("CupPlace");
            std::vector<uint8_t> props;
            for (uint32_t r : {u.m_rCup, u.m_rPlace, u.m_rMachine})
                kvnbench::ScriptBenchPut(props, &r, 4);
            u.m_rPoint = RootOf(Start("Point", "m04_useable_drinkcoffeeandrefill", props))->m_rGeom;
            u.m_bOwnThread = ownThread;
            users.push_back(User(u));
        }
        return users;
    }

    void Frame()
    {
        m_fNow += kCoffeeFrame;
        m_pSystem->SetTime(static_cast<int32_t>(m_fNow * 1024.0f + 0.5f));
        m_pSystem->m_fDeltaFrameTime = kCoffeeFrame;
        m_pDb->ScheduledUpdate();
    }
    // A change of state asked from outside, as a handler asks it; a sleeper is woken for it.
    static void ChangeTo(ZScriptC* s, _STATECONTROLLER* state) { kvntest::ScriptChangeStateAsHandler(RootOf(s), state); }
    // The users' cups empty and in their places, their uses not begun.
    void Arm(const std::vector<ZScriptC*>& users)
    {
        for (ZScriptC* s : users) {
            SCoffeeUser& u = s_Coffee.m_Users[RootOf(s)->m_rGeom];
            u.m_bDone = false;
            s_Coffee.m_Owner[u.m_rCup] = 0;
            s_Coffee.m_Bites[u.m_rCup] = 0;
        }
        s_Coffee.m_iDone = 0;
    }
    void Begin(ZScriptC* user)
    {
        s_Coffee.m_Users[RootOf(user)->m_rGeom].m_bArmed = true;
        ChangeTo(user, &M04::Library().m_Basefunc.m_State11.m_State);
    }
    // The users' uses run to their ends; the frames it took.
    int Round(const std::vector<ZScriptC*>& users)
    {
        for (ZScriptC* s : users)
            Begin(s);
        int f = 0;
        while (s_Coffee.m_iDone < static_cast<int>(users.size()) && f < kCoffeeMaxFrames) {
            Frame();
            ++f;
        }
        return f;
    }

    [[gnu::noinline]] int ChainsRound() { return Round(m_aChains); }
    [[gnu::noinline]] int OwnRound() { return Round(m_aOwn); }

    ZScheduledUpdate* m_pScheduler = nullptr;
    std::unordered_map<uint32_t, ZScriptC*> m_ByGeom;
    std::vector<uint8_t> m_CivilianProps;
    ZScriptC* m_pControl = nullptr;
    std::vector<ZScriptC*> m_aFrameUsers, m_aChains, m_aOwn;
    float m_fNow = 0.0f;
};

void BM_ScriptM04CoffeeChains(benchmark::State& state)
{
    SCoffeeScene& scene = kvnbench::BenchScene<SCoffeeScene>();
    using Clock = std::chrono::steady_clock;
    double ours = 0.0, reference = 0.0;
    int frames = 0, ownFrames = 0, done = 0, ownDone = 0;
    for (auto _ : state) {
        scene.Arm(scene.m_aChains);
        Clock::time_point start = Clock::now();
        frames = scene.ChainsRound();
        const double a = std::chrono::duration<double>(Clock::now() - start).count();
        done = s_Coffee.m_iDone;
        scene.Arm(scene.m_aOwn);
        start = Clock::now();
        ownFrames = scene.OwnRound();
        const double b = std::chrono::duration<double>(Clock::now() - start).count();
        ownDone = s_Coffee.m_iDone;
        ours += a;
        reference += b;
        state.SetIterationTime(a);
    }
    state.counters["ratio"] = ours / reference;
    state.counters["frames"] = frames;
    state.counters["own frames"] = ownFrames;
    state.counters["uses"] = done;
    state.counters["own uses"] = ownDone;
    state.counters["us/use"] = ours * 1e6 / (double(state.iterations()) * kCoffeeUsers);
}
BENCHMARK(BM_ScriptM04CoffeeChains)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The variant alone: no chains' users beside its own.
struct SM04FrameScene : SCoffeeScene {
    SM04FrameScene() : SCoffeeScene(0) {}
};

// The variant's 600 frames: the three users start their uses at frames 10, 200 and 400.
struct SM04Frame {
    SM04Frame() : m_Scene(kvnbench::BenchScene<SM04FrameScene>())
    {
        m_Calls.reserve(1u << 16);
        Prepare();
        s_Coffee.m_pRecording = &m_Calls;
        Ours();
        s_Coffee.m_pRecording = nullptr;
    }
    void Prepare()
    {
        const std::vector<ZScriptC*>& users = m_Scene.m_aFrameUsers;
        m_Scene.Arm(users);
        // The three share the first's point, cup and machine, as the kit's do.
        for (ZScriptC* s : users) {
            SCoffeeUser& u = s_Coffee.m_Users[RootOf(s)->m_rGeom];
            u = {s_Coffee.m_Users[RootOf(users[0])->m_rGeom].m_rPoint, s_Coffee.m_Users[RootOf(users[0])->m_rGeom].m_rCup,
                 s_Coffee.m_Users[RootOf(users[0])->m_rGeom].m_rPlace,
                 s_Coffee.m_Users[RootOf(users[0])->m_rGeom].m_rMachine, false, false, false, 0, nullptr};
        }
        m_lLcg = s_Coffee.m_lLcg;
    }
    [[gnu::noinline]] void Ours()
    {
        const std::vector<ZScriptC*>& users = m_Scene.m_aFrameUsers;
        for (int f = 0; f < kFrameFrames; ++f) {
            for (size_t i = 0; i < users.size(); ++i)
                if (f == kStarts[i])
                    m_Scene.Begin(users[i]);
            m_Scene.Frame();
        }
        m_iUses = s_Coffee.m_iDone;
    }
    [[gnu::noinline]] void Reference()
    {
        const uint32_t kept = s_Coffee.m_lLcg;
        kvnbench::ScriptBenchReplayRecorded(m_Calls);
        s_Coffee.m_lLcg = kept;
    }

    static constexpr int kStarts[3] = {10, 200, 400};
    SCoffeeScene& m_Scene;
    std::vector<kvnbench::SScriptRecordedCall> m_Calls;
    uint32_t m_lLcg = 0;
    int m_iUses = 0;
};

void BM_ScriptM04Frame(benchmark::State& state)
{
    SM04Frame& frame = kvnbench::BenchScene<SM04Frame>();
    kvnbench::TimeAgainstReference(state, frame, double(kFrameFrames), "frame");
    state.counters["calls"] = double(frame.m_Calls.size());
    state.counters["uses"] = frame.m_iUses;
}
BENCHMARK(BM_ScriptM04Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
