// 50 people of the human class engaging a target in the open over 1,000 frames (the firing loop:
// the turn, the shooting pose, the aim and the burst, the wait between bursts), against their own
// native calls. The natives run their real bodies on plain geoms, but for the answers that make a
// plain geom a fighter: the animation ids, the target at 500 units, in sight and in front, the
// weapon its own and drawn, the aim in position and on the target. A hook answers (or passes on)
// every call and records its row and argument words; the reference replays the recorded calls
// through the dispatcher with those words, answered by the same hook without recording, so it
// runs the same real bodies on the same geoms. "ratio" is the fighters over the replay: what the
// scripts cost on top of the calls they make. "natives/run" counts the natives of one fighter's
// run and "shots/run" the shots fired.
//
// Release, callgrind, three rounds, the fighters' states running with the fight states' table of
// 165 slots: the fighters 657.8M instructions, the replay 160.6M (4.1x, the limit 5x): 4,385
// against 1,071 a fighter run. By time the replay's tight loop over its record runs more
// instructions a cycle than the fighters' runs over their frames and the heap: on a loaded machine
// runs read 3.7x to 13.6x, the fastest of each side 535 against 87 ns a run (6.2x). 29 % of the
// fighters' instructions (193M) are the heap's allocation, clearing and freeing of the callee
// buffers that the turn, the aim and the fire functions take at each call.
#include "bench/benchgeomscene.h"
#include "bench/benchteardown.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/zstdobj.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "scripts/library/human/human.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kFighters = 50;
constexpr int kFrames = 1000;

// What the hook answers for a row: nothing (the real body), a word, a float, or a count of shots.
enum EEngageAnswer { kRealBody, kWord, kFloat, kShot };
struct SEngageAnswer {
    const char* m_pName;
    EEngageAnswer m_eKind;
    uint32_t m_lWord;
    float m_fFloat;
};
constexpr SEngageAnswer kEngageAnswers[] = {
    {"Zlink__Getanim", kWord, 17, 0.0f},
    {"Zgeom__Getdistancetoobject", kFloat, 0, 500.0f},
    {"Zgeom__Getangletoobject", kFloat, 0, 0.0f},
    {"Ztk3Actor__Isobjectvisible", kWord, 1, 0.0f},
    {"Ztk3Actor__Ownsownweapon", kWord, 1, 0.0f},
    {"Ztk3Actor__Isweapondrawn", kWord, 1, 0.0f},
    {"Ztk3Actor__Isaiminposition", kWord, 1, 0.0f},
    {"Ztk3Actor__Isaimingattarget", kWord, 1, 0.0f},
    {"Ztk3Actor__Fireweapon", kShot, 0, 0.0f},
};

// Rows are known by name at their first call and by address after it, in a small open-addressed
// table (the hook is the bench's work, not the fighters').
struct SEngageRow {
    const ScriptInterface* m_pRow;
    const SEngageAnswer* m_pAnswer;
};
constexpr uint32_t kEngageRowSlots = 1024;  // more than there are natives: never full
SEngageRow s_aEngageRows[kEngageRowSlots];
uint64_t s_lShots = 0;

// A recorded call: its row, its first word and float arguments. Pointers and records the script
// passed point into its frames; the replay passes a scratch block of zeros in their place.
constexpr int kEngageWords = 6;
constexpr int kEngageFloats = 4;
struct SEngageRecorded {
    const ScriptInterface* m_pRow;
    uint64_t m_aWords[kEngageWords];
    float m_afFloats[kEngageFloats];
    uint8_t m_nPointers;  // bit i: word i was a pointer or a record
};
std::vector<SEngageRecorded>* s_pEngageRecording = nullptr;

void RecordEngageCall(const ScriptInterface* row, const ScriptCall* call)
{
    SEngageRecorded r{row, {}, {}, 0};
    int word = 0;
    for (int a = 0; a < row->m_nArgCount && word < kEngageWords; ++a) {
        const uint8_t code = row->m_pArgCodes[a];
        if (code == kScriptArgFloat)
            continue;
        if (code == kScriptArgWord)
            r.m_aWords[word] = call->m_aWords[word];
        else
            r.m_nPointers = static_cast<uint8_t>(r.m_nPointers | (1u << word));
        ++word;
    }
    for (int f = 0; f < kEngageFloats; ++f)
        r.m_afFloats[f] = call->m_afFloats[f];
    s_pEngageRecording->push_back(r);
}

uint32_t AnswerFighters(const ScriptInterface* row, ScriptCall* call)
{
    if (s_pEngageRecording)
        RecordEngageCall(row, call);
    uint32_t i = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(row) >> 3) & (kEngageRowSlots - 1);
    while (s_aEngageRows[i].m_pRow && s_aEngageRows[i].m_pRow != row)
        i = (i + 1) & (kEngageRowSlots - 1);
    if (!s_aEngageRows[i].m_pRow) {
        const SEngageAnswer* found = nullptr;
        for (const SEngageAnswer& each : kEngageAnswers) {
            if (std::strcmp(row->m_pName, each.m_pName) == 0)
                found = &each;
        }
        s_aEngageRows[i] = {row, found};
    }
    const SEngageAnswer* a = s_aEngageRows[i].m_pAnswer;
    if (!a)
        return 0;
    switch (a->m_eKind) {
    case kWord: call->m_lWordResult = a->m_lWord; return 1;
    case kFloat: call->m_fFloatResult = a->m_fFloat; return 1;
    case kShot: ++s_lShots; return 0;
    default: return 0;
    }
}

struct SEngageScene : SBenchGeomScene {
    SEngageScene() : SBenchGeomScene(1024, 1u << 20, 0x8000, 8u << 20)
    {
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ScriptEngine::AttachSceneScripts("KVLIB");
        ScriptHeapCreate(16u << 20);
        g_pScriptCallHook = &AnswerFighters;
        Alllevels_Human_Initialize();
        m_rTarget = static_cast<uint32_t>(
            m_pRoot->CreateGeom("Target", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef());
        for (int i = 0; i < kFighters; ++i) {
            m_Fighters.push_back(Start("Fighter"));
        }
        for (ZScriptC* s : m_Fighters) {
            _ScriptState* root = s->m_pInfo->m_pRoot;
            BfVars(root)->m_lBaseFlags |= kBfHasWeaponSettings;
            PcVars(root)->m_lPerceptionFlags |= kPcArmed | kPcSuspectInSight;
            PcVars(root)->m_rFightTarget = m_rTarget;
            HmVars(root)->m_iWeaponType = 3;
            // Sent into the fight as a message handler would send it.
            const uint16_t flags = root->m_nFlags;
            root->m_nFlags |= _ScriptState::kHandler;
            KvHandlerChangeState(root, HmState(kHm_EngageTargetState));
            root->m_nFlags = flags;
            s->SchedUpdate();
        }
    }

    ~SEngageScene()
    {
        g_pScriptCallHook = nullptr;
        kvnbench::DeleteBenchGeomScene(*this);
    }

    ZScriptC* Start(const char* name)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_pClass = ZScriptC::FindScript("alllevels_human");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < 20 && script->m_pInfo->m_pRoot->m_pCurrent == script->m_pClass->m_pRootState; ++n)
            script->SchedUpdate();
        script->m_pInfo->m_pRoot->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kKeepRunning);
        return script;
    }

    [[gnu::noinline]] void Ours()
    {
        m_Calls.clear();
        const uint64_t shots = s_lShots;
        s_pEngageRecording = &m_Calls;
        for (int f = 0; f < kFrames; ++f) {
            for (ZScriptC* s : m_Fighters)
                s->SchedUpdate();
        }
        s_pEngageRecording = nullptr;
        m_lNatives += m_Calls.size();
        m_lShots += s_lShots - shots;
        ++m_lRounds;
    }
    [[gnu::noinline]] void Reference()
    {
        alignas(16) static uint8_t s_aScratch[512];
        ScriptCall call;
        for (const SEngageRecorded& r : m_Calls) {
            ScriptCallClear(call);
            for (int w = 0; w < kEngageWords; ++w)
                call.m_aWords[w] = (r.m_nPointers >> w) & 1u ? reinterpret_cast<uintptr_t>(s_aScratch) : r.m_aWords[w];
            for (int f = 0; f < kEngageFloats; ++f)
                call.m_afFloats[f] = r.m_afFloats[f];
            ScriptDispatch(r.m_pRow, &call);
            if (r.m_nPointers)
                std::memset(s_aScratch, 0, sizeof s_aScratch);
        }
    }

    uint32_t m_rTarget = 0;
    std::vector<ZScriptC*> m_Fighters;
    std::vector<SEngageRecorded> m_Calls;
    uint64_t m_lNatives = 0;
    uint64_t m_lShots = 0;
    uint64_t m_lRounds = 0;
};

void BM_ScriptHumanEngage(benchmark::State& state)
{
    SEngageScene scene;
    scene.m_Calls.reserve(4u << 20);
    kvnbench::TimeAgainstReference(state, scene, double(kFrames) * kFighters, "run");
    const double runs = double(scene.m_lRounds) * kFrames * kFighters;
    state.counters["natives/run"] = double(scene.m_lNatives) / runs;
    state.counters["shots/run"] = double(scene.m_lShots) / runs;
    // Every fighter still engages at the end (none fled, hunted or stood down).
    int engaged = 0;
    for (ZScriptC* s : scene.m_Fighters)
        engaged += s->m_pInfo->m_pRoot->m_pCurrent == HmState(kHm_EngageTargetState) ? 1 : 0;
    state.counters["engaged"] = engaged;
}
BENCHMARK(BM_ScriptHumanEngage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
