// The quick save's write and the profile list against the work they cannot avoid, in the same
// run. SaveQuickSaveWrite of a 689,152-byte data block (and a 25,600-byte control block) into an
// existing profile, against compressing and encoding both blocks and one write of a text of the
// profile's size: "ratio" is ours over that. SaveProfileList over 32 profiles of about 1 MB each
// (most of it a quick save's text), against reading the same 32 files whole; the list's own
// step, parsing each whole document (the Part reads every profile as one JSON document), is
// timed beside it: "parse_ratio" is ours over reading and parsing the same files.
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/profilefile.h"
#include "game/campaign/saves/quicksave.h"
#include "host/userdir.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Save-like bytes: runs of words and numbers with some noise, so that zlib has work to do.
std::vector<unsigned char> Block(size_t n, uint32_t seed)
{
    std::vector<unsigned char> data(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        data[i] = (seed >> 29) == 0 ? static_cast<unsigned char>(seed >> 16) : static_cast<unsigned char>("EngineData"[i % 10]);
    }
    return data;
}

std::string Folder()
{
    static std::string s_Folder = [] {
        char pattern[] = "/tmp/kvn-saves-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            return std::string();
        UserSetRoot(dir);
        char folder[kProfilePathSize];
        SaveRootDir(folder);
        return std::string(folder);
    }();
    return s_Folder;
}

void BM_SaveQuickSaveWrite(benchmark::State& state)
{
    if (Folder().empty()) {
        state.SkipWithError("no folder");
        return;
    }
    const std::vector<unsigned char> control = Block(25600, 1);
    const std::vector<unsigned char> data = Block(689152, 2);
    if (!SaveQuickSaveWrite(control.data(), control.size(), data.data(), data.size(), 1, "M01")) {
        state.SkipWithError("the first save failed");
        return;
    }
    char path[kProfilePathSize];
    SaveProfilePath("quicksave", path);
    const std::string reference = Folder() + "reference.txt";
    double ours = 0;
    double base = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool saved = SaveQuickSaveWrite(control.data(), control.size(), data.data(), data.size(), 1, "M01");
        const auto t1 = Clock::now();
        char* a = CompressToBase64(control.data(), control.size());
        char* b = CompressToBase64(data.data(), data.size());
        std::string text = std::string("{\"quicksave\": {\"control_zlib_b64\": \"") + a + "\", \"data_zlib_b64\": \"" + b + "\"}}\n";
        const bool written = SDL_SaveFile(reference.c_str(), text.data(), text.size());
        const auto t2 = Clock::now();
        SDL_free(a);
        SDL_free(b);
        if (!saved || !written) {
            state.SkipWithError("a write failed");
            break;
        }
        ours += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["reference_ms"] = benchmark::Counter(base * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = base > 0 ? ours / base : 0.0;
}
BENCHMARK(BM_SaveQuickSaveWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SaveProfileList(benchmark::State& state)
{
    if (Folder().empty()) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string folder = Folder() + "list/";
    SDL_CreateDirectory(folder.c_str());
    UserSetRoot(folder.c_str());
    const std::vector<unsigned char> control = Block(25600, 3);
    const std::vector<unsigned char> data = Block(689152 * 4, 4);
    std::vector<std::string> files;
    for (int i = 0; i < 32; ++i) {
        char name[32];
        SDL_snprintf(name, sizeof name, "quicksave");
        SaveQuickSaveWrite(control.data(), control.size(), data.data(), data.size(), 1, "M01");
        char from[kProfilePathSize];
        SaveProfilePath("quicksave", from);
        const std::string to = folder + "p" + std::to_string(i) + kProfileSuffix;
        SDL_RenamePath(from, to.c_str());
        SDL_RemovePath((std::string(from) + ".bak").c_str());
        files.push_back(to);
    }
    static SKvnProfileSummary s_Summaries[32];
    double ours = 0;
    double base = 0;
    double parsed = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int n = SaveProfileList(s_Summaries, 32);
        const auto t1 = Clock::now();
        for (const std::string& f : files) {
            size_t size = 0;
            void* p = SDL_LoadFile(f.c_str(), &size);
            bytes += size;
            SDL_free(p);
        }
        const auto t2 = Clock::now();
        for (const std::string& f : files) {
            size_t size = 0;
            void* p = SDL_LoadFile(f.c_str(), &size);
            ModJsonFree(ModJsonParse(static_cast<const char*>(p), size));
            SDL_free(p);
        }
        const auto t3 = Clock::now();
        parsed += std::chrono::duration<double>(t3 - t2).count();
        if (n != 32) {
            state.SkipWithError("not every profile was listed");
            break;
        }
        ours += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["reads_ms"] = benchmark::Counter(base * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = base > 0 ? ours / base : 0.0;
    state.counters["parse_ms"] = benchmark::Counter(parsed * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["parse_ratio"] = parsed > 0 ? ours / parsed : 0.0;
    UserSetRoot(Folder().c_str());
}
BENCHMARK(BM_SaveProfileList)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
