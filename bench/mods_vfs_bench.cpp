// 2,048-byte sector reads through ModVfsReadRange over a 16 MiB deflated member of an active mod
// archive, once the range cache holds the member, against memcpy of the same ranges from one
// buffer holding the same bytes. Each iteration reads the whole member sector by sector both
// ways; "ratio" is our time over memcpy's. Every read of ours also takes the manager's mutex
// and compares the path with the cached one.
#include "host/mods/modmanager.h"
#include "host/mods/modvfs.h"
#include "host/userdir.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL_stdinc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The size is a whole number of sectors, 16 MiB / 2,048 = 8,192, so the last read is a full one
// and the memcpy loop never passes the end of the buffer.
constexpr size_t kMemberSize = 16 * 1024 * 1024;
constexpr size_t kSector = 2048;
const char* const kPath = "raw/Scenes/Big.bin";

struct SSetup {
    std::vector<unsigned char> m_Data;   // the member's bytes
    bool m_bReady = false;
};

// The close counts towards success, since stdio may hold the last bytes back until then and a full
// disk can show only there.
bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    return f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0;
}

// Besides making the files, the first call sets up the mod manager and an environment variable for
// the whole process. The result, good or bad, is kept for later calls.
const SSetup& Setup()
{
    static SSetup s_Setup = [] {
        SSetup s;
        char pattern[] = "/tmp/kvn-modvfs-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            return s;
        const std::string dir = made;
        const std::string pack = dir + "/pack";
        if (std::system(("mkdir -p '" + pack + "/raw/Scenes' '" + dir + "/mods' '" + dir + "/builtin' '" + dir +
                         "/user'")
                            .c_str()) != 0)
            return s;
        s.m_Data.resize(kMemberSize);
        // Every third 4,096-byte block is noise, the others are letters with a jitter of 0 to 7
        // places: k = 8192 is in block 2, so noise, and k = 12288 in block 3, so letters. The
        // fixed seed repeats the same bytes on every run.
        uint32_t seed = 99;
        for (size_t k = 0; k < s.m_Data.size(); ++k) {
            seed = seed * 1664525u + 1013904223u;
            s.m_Data[k] = (k / 4096) % 3 == 2 ? static_cast<unsigned char>(seed >> 24)
                                              : static_cast<unsigned char>('a' + (k + (seed >> 29)) % 26);
        }
        const char manifest[] = "{\"id\": \"bench\", \"name\": \"Bench\"}";
        // The - 1 leaves the string's terminating zero out of the JSON file. The id in the
        // manifest is the one enabled below.
        if (!WriteFile(pack + "/raw/Scenes/Big.bin", s.m_Data.data(), s.m_Data.size()) ||
            !WriteFile(pack + "/mod.json", manifest, sizeof manifest - 1))
            return s;
        // Zipping from inside the pack folder puts mod.json and raw/ at the archive's root, so the
        // member's name equals kPath.
        if (std::system(("cd '" + pack + "' && zip -q -r '" + dir + "/mods/bench.kvmod' mod.json raw").c_str()) != 0)
            return s;
        // The user, built-in and mods folders all lie in the new temporary directory, and they are
        // set before ModManagerInit runs.
        UserSetRoot((dir + "/user").c_str());
        setenv("KELVANE_BUILTIN_MODS_DIR", (dir + "/builtin").c_str(), 1);
        ModManagerSetCliModsDir((dir + "/mods").c_str());
        ModManagerAddCliEnableMod("bench");
        ModManagerInit(false);
        // One read of the whole member checks every byte against the source; a short or failed
        // read also leaves m_bReady false. It comes before the benchmark takes its fill count, so
        // this first fill is not held against the timed loop.
        std::vector<unsigned char> first(s.m_Data.size());
        s.m_bReady = ModVfsReadRange(kPath, 0, first.data(), first.size()) == int64_t(first.size()) &&
                     first == s.m_Data;
        return s;
    }();
    return s_Setup;
}

void BM_ModVfsSectorReads(benchmark::State& state)
{
    const SSetup& setup = Setup();
    if (!setup.m_bReady) {
        state.SkipWithError("the mod archive could not be made or read");
        return;
    }
    unsigned char ours[kSector];
    unsigned char theirs[kSector];
    double oursSeconds = 0;
    double memcpySeconds = 0;
    const uint32_t fills = ModVfsRangeFillCount();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (size_t at = 0; at < kMemberSize; at += kSector) {
            benchmark::DoNotOptimize(ModVfsReadRange(kPath, at, ours, kSector));
            // The barrier makes the compiler assume that the buffer is read here. Without one,
            // copies that the next pass overwrites could be dropped, above all in the memcpy loop.
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (size_t at = 0; at < kMemberSize; at += kSector) {
            std::memcpy(theirs, setup.m_Data.data() + at, kSector);
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        // Each pass reuses one sector buffer, so this compares the last sector, at offset
        // 16,775,168. The full comparison was made in Setup.
        if (std::memcmp(ours, theirs, kSector) != 0) {
            state.SkipWithError("the reads disagree");
            break;
        }
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // A changed count means that the member was filled again during the loop, and the times would
    // then hold more than cached reads.
    if (ModVfsRangeFillCount() != fills)
        state.SkipWithError("the member was read again");
    const double reads = double(kMemberSize / kSector);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMemberSize));
    // Total seconds become nanoseconds per sector, then per iteration: 1 ms for one pass of 8,192
    // reads is about 122 ns a read.
    state.counters["ours_ns_per_read"] =
        benchmark::Counter(oursSeconds * 1e9 / reads, benchmark::Counter::kAvgIterations);
    state.counters["memcpy_ns_per_read"] =
        benchmark::Counter(memcpySeconds * 1e9 / reads, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = memcpySeconds > 0 ? oursSeconds / memcpySeconds : 0.0;
}
BENCHMARK(BM_ModVfsSectorReads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
