// A save state's files against writing the same bytes with SDL_SaveFile, in the same run.
// DebugStateWriteFiles over an existing state writes the two blocks of a kit-level scene's saved
// game through the memory-card streams, pads them to 25,600 and 689,152 bytes in 1,024-byte
// writes, closes and checks both, writes the record, and renames the three temporary files over
// the state. The reference writes the padded control block, the padded data block and a record of
// the same length with one SDL_SaveFile each. "ratio" is ours over the reference (limit 1.5).
//
// The bound from the steps. Of what ours does beyond the reference's bytes only the number of
// write calls is large: with the C library's 4 KiB file buffer the three files took about 171 write
// calls a save against the reference's 5, and a write call more cost 4.4-4.9 us (timed alone on the
// same core, medians of 400; 17-20 us while the disk was busy): 0.76 ms. The rest, about 18 path
// checks (1.8 us each), 3 existing folders (1.4 us) and 3 new files instead of truncated ones (5 us
// more), is 0.06 ms. The 1,024-byte padding writes are copies into the file buffer. The renames
// stand for the reference's truncation: ext4 allocates a replaced file's new blocks at the rename
// for ours and at the truncated file's close for the reference. So 0.82 ms over a 1.65 ms
// reference, a bound of 1.50; measured (Release, taskset -c 14, 7 repetitions of 1 s) median 1.59,
// 1.35-1.74. Card files are written through a 64 KiB buffer: about 13 write calls, a bound of 1.06
// (0.10 ms over 1.65 ms); measured median 1.11 (2.04 against 1.84 ms), 1.02-1.15, and while the
// disk was busy median 1.00 (11.1 against 11.2 ms).
#include "host/launcher/devtools/savestates.h"
#include "host/userdir.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

namespace {

// What the engine writes of the kit level's scene before the padding (its save-state run logs
// "saved state a (16392 control, 16392 data bytes)").
constexpr size_t kBenchStateControlWritten = 16392;
constexpr size_t kBenchStateDataWritten = 16392;

struct SBenchStateBlocks {
    std::vector<unsigned char> m_Control;
    std::vector<unsigned char> m_Data;
};

std::vector<unsigned char> BenchStateBytes(size_t n, uint32_t seed)
{
    std::vector<unsigned char> bytes(n);
    for (unsigned char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

void BenchStateWriteBlocks(IOutputStream& control, IOutputStream& data, void* user)
{
    const auto* blocks = static_cast<const SBenchStateBlocks*>(user);
    control.Write(blocks->m_Control.data(), blocks->m_Control.size());
    data.Write(blocks->m_Data.data(), blocks->m_Data.size());
}

// A scratch save root of the run's own; the run removes it at its end.
std::string BenchStateRoot()
{
    char pattern[] = "/tmp/kvn-savestate-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return std::string();
    UserSetRoot(dir);
    return std::string(dir) + "/";
}

void BM_DebugStateWriteFiles(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string root = BenchStateRoot();
    struct SBenchStateScratch {
        const std::string& m_Root;
        ~SBenchStateScratch()
        {
            std::error_code ignored;
            if (!m_Root.empty())
                std::filesystem::remove_all(m_Root, ignored);
        }
    } const scratch{root};
    if (root.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    DebugStateInitialize();
    const SBenchStateBlocks blocks{BenchStateBytes(kBenchStateControlWritten, 1),
                                   BenchStateBytes(kBenchStateDataWritten, 2)};
    char message[512];
    const char* scene = "host0:SCENES\\KitLevel\\KitLevel.gms";
    if (!DebugStateWriteFiles("bench", scene, 58, BenchStateWriteBlocks, const_cast<SBenchStateBlocks*>(&blocks),
                              message, sizeof(message))) {
        state.SkipWithError(message);
        return;
    }
    // The reference's bytes: the blocks as padded on disk and the record's length.
    std::vector<unsigned char> control = blocks.m_Control;
    control.resize(kDebugStateControlBytes, 0);
    std::vector<unsigned char> data = blocks.m_Data;
    data.resize(kDebugStateDataBytes, 0);
    char record[kDebugStateRecordMax];
    char recordPath[kUserPathMax];
    size_t recordBytes = 0;
    if (UserSavePath("mc0/savestates/bench.txt", recordPath)) {
        void* text = SDL_LoadFile(recordPath, &recordBytes);
        if (text && recordBytes <= sizeof(record))
            SDL_memcpy(record, text, recordBytes);
        SDL_free(text);
    }
    if (recordBytes == 0 || recordBytes > sizeof(record)) {
        state.SkipWithError("no record");
        return;
    }
    const std::string reference = root + "reference.";
    double ours = 0;
    double base = 0;
    const auto timeOurs = [&](bool* ok) {
        const auto t0 = Clock::now();
        *ok = DebugStateWriteFiles("bench", scene, 58, BenchStateWriteBlocks, const_cast<SBenchStateBlocks*>(&blocks),
                                   message, sizeof(message));
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    const auto timeReference = [&](bool* ok) {
        const auto t0 = Clock::now();
        *ok = SDL_SaveFile((reference + "control").c_str(), control.data(), control.size()) &&
              SDL_SaveFile((reference + "data").c_str(), data.data(), data.size()) &&
              SDL_SaveFile((reference + "txt").c_str(), record, recordBytes);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    // The side that runs first alternates, so neither always meets the other's dirty pages.
    bool oursFirst = true;
    for (auto _ : state) {
        bool saved = false;
        bool written = false;
        if (oursFirst) {
            ours += timeOurs(&saved);
            base += timeReference(&written);
        } else {
            base += timeReference(&written);
            ours += timeOurs(&saved);
        }
        oursFirst = !oursFirst;
        if (!saved || !written) {
            state.SkipWithError("a write failed");
            break;
        }
    }
    DebugStateShutdown();
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["reference_ms"] = benchmark::Counter(base * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = base > 0 ? ours / base : 0.0;
}
BENCHMARK(BM_DebugStateWriteFiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
