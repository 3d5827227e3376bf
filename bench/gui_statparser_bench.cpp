// The newspaper's template parser on generated article texts (values, conditions, assignments
// and plain text). A 10 KB text against appending the same text to a zstring one character at a
// time (the target is a ratio of at most 4), and a 100 KB text against the 10 KB one (at most 12,
// that is no growth faster than the length).
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "engine/foundation/zstring.h"
#include "game/campaign/campaignrecord.h"
#include "game/gui/newspaper/statisticsparser.h"

#include <string>

namespace {

std::string StatBenchTemplate(size_t size)
{
    std::string text = "{set k = 0}";
    int i = 0;
    while (text.size() < size) {
        text += "Day " + std::to_string(i) + ": {ShotsFired} shots, {ShotsHit} hits. ";
        text += "{if Alarms equal 0}A quiet night in the city.{else}Alarms rang {Alarms} times.{endif} ";
        text += "{set k = k + 1}Story {k}. {!-- an editor's note --}\n";
        ++i;
    }
    return text;
}

double StatBenchRandom(void*)
{
    return 0.5;
}

const char* StatBenchLocale(void*, const char*)
{
    return nullptr;
}

int StatBenchTargets(void*, int)
{
    return 1;
}

struct SStatParserScene {
    explicit SStatParserScene(size_t ours, size_t reference) : m_Ours(StatBenchTemplate(ours)), m_Reference(StatBenchTemplate(reference))
    {
        m_Stats.shots_fired = 120;
        m_Stats.shots_hit = 80;
        m_Stats.alarms = 2;
        m_Env.m_pfnLocaleText = StatBenchLocale;
        m_Env.m_pfnRandom = StatBenchRandom;
        m_Env.m_pfnNumberOfTargets = StatBenchTargets;
    }
    void Expand(const std::string& text)
    {
        ZStrHash<int> variables(32);
        ZStatisticsParser parser(&m_Stats, &variables);
        parser.SetEnv(m_Env);
        const char* out = parser.ParseArticle(text.c_str());
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    std::string m_Ours;
    std::string m_Reference;
    sStatStruct m_Stats{};
    SStatisticsParserEnv m_Env;
};

// Ours: the 10 KB text; reference: the same text appended to a zstring character by character.
struct SStatParserAppendScene : SStatParserScene {
    SStatParserAppendScene() : SStatParserScene(10 * 1024, 10 * 1024) {}
    void Ours() { Expand(m_Ours); }
    void Reference()
    {
        zstring out;
        for (char c : m_Reference)
            out.append(&c, 1);
        benchmark::DoNotOptimize(out.c_str());
        benchmark::ClobberMemory();
    }
};

struct SStatParserLengthScene : SStatParserScene {
    SStatParserLengthScene() : SStatParserScene(100 * 1024, 10 * 1024) {}
    void Ours() { Expand(m_Ours); }
    void Reference() { Expand(m_Reference); }
};

void BM_GuiStatParserAgainstAppend(benchmark::State& state)
{
    SStatParserAppendScene scene;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_Ours.size()), "byte");
}
BENCHMARK(BM_GuiStatParserAgainstAppend)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GuiStatParserLength(benchmark::State& state)
{
    SStatParserLengthScene scene;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_Ours.size()), "byte");
}
BENCHMARK(BM_GuiStatParserLength)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
