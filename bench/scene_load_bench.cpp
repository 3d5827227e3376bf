// Scene loading: the load sequence over a kit scene of 5,000 objects read from memory (blob
// unpacking, the static buffer, object creation from the objects data and the property stream,
// the default camera, the initialisation stages), then the release of the scene. The reference
// reads the same data without building anything: it unpacks the objects blob and walks the
// property stream with the packed reader. Both report their time per object (per_object), and
// ratio_vs_read tells how much creating the scene costs over reading its data.
#include "tests/support/testsysinterface.h"
#include <benchmark/benchmark.h>

#include "engine/foundation/fszip.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/memoryscene.h"

#include <chrono>
#include <vector>

namespace {

constexpr int kObjects = 5000;   // the sample's four objects and 4,996 boxes

const kvntest::SMemorySceneFiles* Files()
{
    static kvntest::SMemorySceneFiles s_Files;
    static const bool s_bMade = s_Files.MakeSample(kObjects - 4);
    return s_bMade ? &s_Files : nullptr;
}

// Counts what the packed reader delivers.
class CCounter : public ISerializerVisitor {
public:
    void BeginObject(ZToken) override { ++m_lObjects; }
    void End() override { m_bEnded = true; }
    long m_lObjects = 0;
    bool m_bEnded = false;
};

double s_fReadSeconds = 0.0;

void BM_SceneDataRead(benchmark::State& state)
{
    const kvntest::SMemorySceneFiles* files = Files();
    if (!files) {
        state.SkipWithError("the scene kit could not write the scene");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ZPackedDataChunk chunk;
        chunk.Set(reinterpret_cast<const uint8_t*>(files->gms.data()), static_cast<uint32_t>(files->gms.size()), false);
        std::vector<uint8_t> objects(chunk.m_lUncompressedSize);
        chunk.unzip(objects.data(), static_cast<uint32_t>(objects.size()));
        ZMemoryInputStream source(files->prp.data(), static_cast<unsigned>(files->prp.size()));
        ZPackedInput in(source, nullptr);
        CCounter counter;
        while (!counter.m_bEnded && in.Visit(counter)) {
        }
        benchmark::DoNotOptimize(counter.m_lObjects);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    s_fReadSeconds = seconds / static_cast<double>(state.iterations());
    state.counters["per_object"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneDataRead)->Unit(benchmark::kMillisecond);

void BM_SceneLoad(benchmark::State& state)
{
    const kvntest::SMemorySceneFiles* files = Files();
    if (!files) {
        state.SkipWithError("the scene kit could not write the scene");
        return;
    }
    kvntest::TestSysInterface system;
    double seconds = 0.0;
    for (auto _ : state) {
        ZEventBase::m_DefaultStatus = 0;
        ZGEOM::m_PreferedStatus = 0;
        EngineGeomControl.Clear();
        kvntest::CMemorySceneDatabase db(*files);
        auto start = std::chrono::steady_clock::now();
        const bool loaded = db.AllocSequence(nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded) {
            state.SkipWithError("the scene did not load");
            break;
        }
        state.PauseTiming();
        db.FreeSceneMemory();
        state.ResumeTiming();
    }
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    state.counters["per_object"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (s_fReadSeconds > 0.0 && state.iterations() > 0)
        state.counters["ratio_vs_read"] = seconds / static_cast<double>(state.iterations()) / s_fReadSeconds;
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
