// The benchmarks' main: Google Benchmark's own run; after each benchmark the scenes it built
// through kvnbench::BenchScene end, and a check sees that it left the process as it found it. A benchmark that leaves blocks in one of the engine's pools
// (script threads in the scheduler's, say) would hand the next ones a fuller pool, or none;
// the check names the benchmark and the pool, and the run then ends with a failure status. So
// does a run in which a benchmark reported an error (its line shows it).
#include "bench/benchteardown.h"
#include "engine/foundation/poolalloc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SPoolUse {
    const ZPoolAllocator* m_pPool;
    uint32_t m_lUsed;
};

std::vector<SPoolUse> PoolUse()
{
    std::vector<SPoolUse> use;
    for (int i = 0; i < ZPoolAllocator::s_iNumPoolAllocators; ++i)
        if (const ZPoolAllocator* pool = ZPoolAllocator::s_PoolAllocators[i])
            use.push_back({pool, pool->m_lUsed});
    return use;
}

// The reporter that --benchmark_format names, and the check after each benchmark's runs.
class SLeftoverCheck : public benchmark::BenchmarkReporter {
public:
    explicit SLeftoverCheck(const std::string& format) : m_Before(PoolUse())
    {
        if (format == "json")
            m_pShown = std::make_unique<benchmark::JSONReporter>();
        else
            m_pShown = std::make_unique<benchmark::ConsoleReporter>();
    }

    bool ReportContext(const Context& context) override { return m_pShown->ReportContext(context); }
    void Finalize() override { m_pShown->Finalize(); }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        m_pShown->ReportRuns(reports);
        for (const Run& run : reports)
            m_bErrors = m_bErrors || run.error_occurred;
        kvnbench::EndBenchScenes();
        const std::vector<SPoolUse> now = PoolUse();
        for (const SPoolUse& after : now) {
            uint32_t before = 0;
            for (const SPoolUse& b : m_Before)
                if (b.m_pPool == after.m_pPool)
                    before = b.m_lUsed;
            if (after.m_lUsed != before) {
                std::fprintf(stderr, "bench: %s left the pool %s at %u bytes in use (%u before)\n",
                             reports.empty() ? "?" : reports.front().benchmark_name().c_str(), after.m_pPool->Name(),
                             unsigned(after.m_lUsed), unsigned(before));
                m_bLeftovers = true;
            }
        }
        m_Before = now;
    }

    bool m_bLeftovers = false;
    bool m_bErrors = false;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_pShown;
    std::vector<SPoolUse> m_Before;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            format = argv[i] + 19;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SLeftoverCheck check(format);
    benchmark::RunSpecifiedBenchmarks(&check);
    benchmark::Shutdown();
    if (check.m_bErrors)
        std::fprintf(stderr, "bench: a benchmark reported an error\n");
    return check.m_bLeftovers || check.m_bErrors ? 1 : 0;
}
