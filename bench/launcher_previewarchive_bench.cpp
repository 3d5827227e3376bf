// The launcher preview's read of the five scene members of a hideout archive (made by the zip
// tool: 1 MiB GMS, PRM and TEX, smaller BUF and MAT, among 40 other members), against minizip
// reading the same five members by name into buffers it allocates. Ours opens the archive,
// reads its directory, picks the members by ending, then reads and inflates each whole; "ratio"
// is our time over minizip's.
#include "host/launcher/previewload.h"

#include <benchmark/benchmark.h>
#include <unzip.h>

#include <SDL3/SDL_stdinc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The order matters: index m here is also the index into the job's m_apMembers and m_alMemberSizes
// when the two reads are compared.
const char* const s_apszMembers[kPreviewMemberCount] = {"Hideout.gms", "Hideout.buf", "Hideout.prm", "Hideout.tex",
                                                        "Hideout.mat"};
const size_t s_alSizes[kPreviewMemberCount] = {1 << 20, 64 << 10, 1 << 20, 1 << 20, 32 << 10};

std::string Archive()
{
    // Built once, on the first call. A failure is kept too: later calls return the same empty
    // string without trying again.
    static const std::string s_Path = [] {
        char pattern[] = "/tmp/kvn-previewarchive-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            return std::string();
        const std::string src = std::string(dir) + "/SCENES/HIDEOUT";
        if (std::system(("mkdir -p '" + src + "'").c_str()) != 0)
            return std::string();
        // The fixed seed gives the same bytes on every run. It carries on from file to file, so
        // changing the order or sizes of the writes changes the contents of those that follow.
        uint32_t seed = 4242;
        const char* words = "guard door keycard pistol hideout stairs window ladder crate lamp ";
        const auto write = [&](const std::string& name, size_t size) {
            std::vector<unsigned char> data(size);
            for (size_t k = 0; k < size; ++k) {
                seed = seed * 1664525u + 1013904223u;
                // Of every three 2,048-byte blocks, two hold letters from the word list and the
                // third holds noise, so inflating meets both kinds of data. Byte 5000 is in block
                // 2, noise; byte 7000 is in block 3, letters. The index stays below 64, inside the
                // 66-character list.
                data[k] = (k / 2048) % 3 == 2 ? static_cast<unsigned char>(seed >> 24)
                                              : static_cast<unsigned char>(words[(k + (seed >> 28)) % 64]);
            }
            FILE* f = std::fopen((src + "/" + name).c_str(), "wb");
            // The close is checked as well, since buffered bytes may fail to reach the disk only
            // then.
            return f && std::fwrite(data.data(), 1, size, f) == size && std::fclose(f) == 0;
        };
        for (int i = 0; i < 40; ++i)
            if (!write("Other" + std::to_string(i) + ".snd", 8 << 10))
                return std::string();
        for (int m = 0; m < kPreviewMemberCount; ++m)
            if (!write(s_apszMembers[m], s_alSizes[m]))
                return std::string();
        const std::string archive = std::string(dir) + "/Hideout.zip";
        // Zipping from inside the folder stores names that start with SCENES/, which MinizipRead
        // looks up.
        if (std::system(("cd '" + std::string(dir) + "' && zip -q -r '" + archive + "' SCENES").c_str()) != 0)
            return std::string();
        return archive;
    }();
    return s_Path;
}

// minizip: the five members by name, each into a new buffer of its size.
bool MinizipRead(const std::string& archive, std::vector<std::vector<unsigned char>>* out)
{
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return false;
    bool ok = true;
    for (int m = 0; m < kPreviewMemberCount && ok; ++m) {
        const std::string name = std::string("SCENES/HIDEOUT/") + s_apszMembers[m];
        unz_file_info64 info;
        // Each step needs the one before it, and if one fails no member is left open, so the break
        // has only the archive to close.
        ok = unzLocateFile(zip, name.c_str(), 0) == UNZ_OK && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
             unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok)
            break;
        (*out)[m].resize(info.uncompressed_size);
        // Comparing with the full size catches both a short read and a negative error code.
        ok = unzReadCurrentFile(zip, (*out)[m].data(), unsigned(info.uncompressed_size)) == int(info.uncompressed_size);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return ok;
}

void BM_PreviewArchiveFiveMembers(benchmark::State& state)
{
    const std::string archive = Archive();
    if (archive.empty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    double ours = 0, reference = 0;
    // Declared outside the loop, so the buffers keep their storage and later resizes to the same
    // size don't allocate.
    std::vector<std::vector<unsigned char>> theirs(kPreviewMemberCount);
    for (auto _ : state) {
        // A fresh zeroed job for each iteration, set up before the first clock reading so that its
        // cost stays out of our time.
        auto* job = static_cast<SLoadJob*>(SDL_calloc(1, sizeof(SLoadJob)));
        SDL_strlcpy(job->m_szZipPath, archive.c_str(), sizeof job->m_szZipPath);
        const auto t0 = Clock::now();
        const bool read = PreviewReadSceneMembers(job);
        const auto t1 = Clock::now();
        const bool ok = MinizipRead(archive, &theirs);
        const auto t2 = Clock::now();
        bool same = read && ok;
        // Sizes are compared first, so the byte comparison never runs past the shorter buffer.
        for (int m = 0; m < kPreviewMemberCount && same; ++m)
            same = job->m_alMemberSizes[m] == theirs[m].size() &&
                   SDL_memcmp(job->m_apMembers[m], theirs[m].data(), theirs[m].size()) == 0;
        // Freed before the result is tested, so the early exit doesn't leak the job.
        FreeLoadJob(job);
        if (!same) {
            state.SkipWithError("the reads disagree");
            break;
        }
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    // The totals are in seconds; kAvgIterations divides by the iteration count, so 0.5 s over 200
    // iterations shows as 2.5 ms.
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["minizip_ms"] = benchmark::Counter(reference * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = reference > 0 ? ours / reference : 0.0;
}
// The library's own time column covers the whole loop body, both reads and the comparison; only
// the counters separate the two sides.
BENCHMARK(BM_PreviewArchiveFiveMembers)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
