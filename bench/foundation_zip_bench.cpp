// The ZIP reader against minizip's unzip API on the same large archive made by the zip tool
// (64 members of 512 KiB, half text, half random bytes). Each iteration reads every member
// whole with both; our reader goes the program's own way: the archive registered by the file
// object on the emulated disc and read through the sector reader. "ratio" is our time over
// minizip's.
#include "engine/foundation/fszip.h"
#include "engine/foundation/strreftab.h"
#include "host/disc.h"
#include "host/sysfilesdl.h"

#include <benchmark/benchmark.h>
#include <unzip.h>

#include <SDL3/SDL_filesystem.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The two paths are filled in before the archive exists, so a caller must check m_bReady before
// using them. It turns true only when the zip command exits with status 0.
struct SArchive {
    std::string m_Root;     // the installation folder
    std::string m_Zip;      // the archive in it
    bool m_bReady = false;
};

// Succeeds only if every byte was written and the close succeeded too, since buffered data may
// reach the disk only in fclose. The close comes first in the return expression, so the handle is
// released after a short write as well.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// Builds the archive on the first call and hands out the same object afterwards. A failed build is
// kept too: m_bReady stays false and later calls do not try again.
const SArchive& Archive()
{
    static SArchive s_Archive = [] {
        SArchive a;
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/kvn-zip-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            return a;
        a.m_Root = std::string(dir) + "/install";
        const std::string src = std::string(dir) + "/src";
        // SDL_CreateDirectory also makes missing parents, which is how the install and src folders
        // come to exist.
        if (!SDL_CreateDirectory((a.m_Root + "/Scenes").c_str()) || !SDL_CreateDirectory((src + "/Data").c_str()))
            return a;
        // The fixed seed gives the same bytes on every run, and the state carries on from one
        // member to the next, so the members differ.
        uint32_t seed = 12345;
        const char* words = "the quick brown fox jumps over the lazy dog and keeps on running ";
        for (int i = 0; i < 64; ++i) {
            std::vector<unsigned char> data(512 * 1024);
            for (size_t k = 0; k < data.size(); ++k) {
                seed = seed * 1664525u + 1013904223u;
                // Odd members take the generator's top byte, which deflate can hardly shrink. Even
                // ones take a letter of the sentence at a place shifted by 0 to 15: k = 100 with a
                // shift of 5 gives 105 % 64 = 41, the "o" of "dog". The modulo keeps the index
                // inside the 65-character string.
                data[k] = i % 2 ? static_cast<unsigned char>(seed >> 24) : static_cast<unsigned char>(words[(k + (seed >> 28)) % 64]);
            }
            if (!WriteFile(src + "/Data/member" + std::to_string(i) + ".bin", data))
                return a;
        }
        a.m_Zip = a.m_Root + "/Scenes/TeskerAshenTally.ZIP";
        // Zipping from inside src makes the member names relative, such as Data/member0.bin.
        const std::string command = "cd '" + src + "' && zip -q -r '" + a.m_Zip + "' .";
        a.m_bReady = std::system(command.c_str()) == 0;
        return a;
    }();
    return s_Archive;
}

// Returns the number of uncompressed bytes read, or 0 if the archive cannot be opened. An error
// stops the walk early, and the short total then shows up in the caller's comparison.
uint64_t ReadAllMinizip(const std::string& path, std::vector<unsigned char>& buffer)
{
    uint64_t total = 0;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The buffer only grows, and both readers share it, so with members of equal size it is
        // allocated once for the whole run.
        if (info.uncompressed_size > buffer.size())
            buffer.resize(info.uncompressed_size);
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(info.uncompressed_size));
        unzCloseCurrentFile(zip);
        if (n > 0)
            total += static_cast<uint64_t>(n);
    }
    unzClose(zip);
    return total;
}

// Takes the list of names first, then asks for the size and the data of each by name, so the
// lookups are part of the measured time.
uint64_t ReadAllOurs(FsZip_t& zip, std::vector<unsigned char>& buffer)
{
    uint64_t total = 0;
    STRREFTAB names(256, 0);
    zip.GetDirectory(&names);
    for (int i = 0; i < names.Count(); ++i) {
        const char* name = STRREFTAB::Text(names.GetRefPtrNr(i));
        const int32_t size = zip.GetSize(name);
        // Entries without data add nothing to minizip's total either, so skipping them keeps the
        // two sums equal.
        if (size <= 0)
            continue;
        if (static_cast<size_t>(size) > buffer.size())
            buffer.resize(static_cast<size_t>(size));
        const int32_t n = zip.Load(name, buffer.data(), size, 0);
        if (n > 0)
            total += static_cast<uint64_t>(n);
    }
    return total;
}

void BM_ZipReadAllMembers(benchmark::State& state)
{
    const SArchive& archive = Archive();
    if (!archive.m_bReady || !DiscOpen(archive.m_Root.c_str())) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    ZSysFileSDL files;
    // The name ends in .gms while the file on disk ends in .ZIP, so registration relies on AddBig
    // to get from one to the other. The base name here must match the one in Archive().
    FsZip_t* zip = files.AddBig("host0:\\Scenes\\TeskerAshenTally.gms", false);
    if (!zip) {
        state.SkipWithError("the archive could not be registered");
        // The disc is open from here on, so this exit has to close it, unlike the one above.
        DiscClose();
        return;
    }
    std::vector<unsigned char> buffer;
    double ours = 0;
    double reference = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const uint64_t a = ReadAllOurs(*zip, buffer);
        const auto t1 = Clock::now();
        const uint64_t b = ReadAllMinizip(archive.m_Zip, buffer);
        const auto t2 = Clock::now();
        // A reader that stopped early would look fast, so the times count only while both totals
        // agree. A complete pass is 64 * 524,288 = 33,554,432 bytes.
        if (a != b) {
            state.SkipWithError("the readers disagree on the bytes read");
            break;
        }
        bytes += a;
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["minizip_ms"] = benchmark::Counter(reference * 1000.0, benchmark::Counter::kAvgIterations);
    // Both sums cover the same iterations, so the ratio needs no averaging. The test avoids
    // dividing by zero when the loop broke off before any time was added.
    state.counters["ratio"] = reference > 0 ? ours / reference : 0.0;
    // The archives are dropped while the disc they are read through is still open.
    files.RemoveAllBigs();
    DiscClose();
}
BENCHMARK(BM_ZipReadAllMembers)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
