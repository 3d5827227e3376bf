// Reading a 4 MiB deflated member of a mod archive (made by the zip tool) with
// ModPackageReadFile, against zlib's raw inflate of the same compressed bytes already in memory
// into a buffer made beforehand. Our read opens the archive anew, reads the local header and
// the compressed bytes, allocates and inflates; "ratio" is our time over zlib's.
#include "host/mods/modpackage.h"
#include "host/mods/modzip.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// m_bReady turns true only at the very end of the build, once the inflated size has been checked,
// so an early return at any step leaves it false. The archive stays on disk because the benchmark
// opens it again by path.
struct SMember {
    std::string m_Archive;
    std::vector<unsigned char> m_Packed;   // the member's raw deflate stream
    size_t m_lSize = 0;                    // its inflated size
    bool m_bReady = false;
};

const SMember& Member()
{
    // The static runs the build once, on the first call, however often the benchmark function is
    // entered to settle its iteration count. A failed build is kept as well and is not tried
    // again.
    static SMember s_Member = [] {
        SMember m;
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, and
        // `dir` points into it.
        char pattern[] = "/tmp/kvn-modpackage-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            return m;
        const std::string src = std::string(dir) + "/pack";
        const std::string command0 = "mkdir -p '" + src + "'";
        if (std::system(command0.c_str()) != 0)
            return m;
        std::vector<unsigned char> data(4 * 1024 * 1024);
        // The fixed seed gives the same bytes on every run. Of every four 4,096-byte blocks the
        // last is noise and the rest are text with a jitter of 0 to 15 places: k = 12288 is in
        // block 3, so noise, while k = 16384 is in block 4, so text again. The result deflates,
        // but not to almost nothing.
        uint32_t seed = 777;
        const char* words = "the quick brown fox jumps over the lazy dog and keeps on running ";
        for (size_t k = 0; k < data.size(); ++k) {
            seed = seed * 1664525u + 1013904223u;
            data[k] = (k / 4096) % 4 == 3 ? static_cast<unsigned char>(seed >> 24)
                                          : static_cast<unsigned char>(words[(k + (seed >> 28)) % 64]);
        }
        FILE* f = std::fopen((src + "/member.bin").c_str(), "wb");
        if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0)
            return m;
        m.m_Archive = std::string(dir) + "/bench.kvmod";
        // The cd makes zip store the bare name "member.bin", which is the name looked up below and
        // in the benchmark. The archive path is absolute, so it still holds after the cd.
        const std::string command = "cd '" + src + "' && zip -q '" + m.m_Archive + "' member.bin";
        if (std::system(command.c_str()) != 0)
            return m;
        SModPackage* package = ModPackageOpen(m.m_Archive.c_str());
        const SModZipEntry* entry = package ? FindZipEntry(package, "member.bin") : nullptr;
        // Method 8 is deflate. A member stored any other way has no raw deflate stream for
        // InflateRaw, so the setup stays not ready.
        if (entry && entry->m_uMethod == 8) {
            size_t length = 0;
            unsigned char* whole = static_cast<unsigned char*>(SDL_LoadFile(m.m_Archive.c_str(), &length));
            const size_t at = entry->m_uLocalHeaderOffset;
            if (whole && at + 30 <= length) {
                // The data follows the 30 fixed bytes of the local header, the name and the extra
                // field, whose little-endian lengths stand at 26 and 28. With the 10-byte name
                // and, say, 28 extra bytes, it starts at `at` + 68.
                const size_t data0 = at + 30 + (whole[at + 26] | whole[at + 27] << 8) + (whole[at + 28] | whole[at + 29] << 8);
                if (data0 + entry->m_uCompressedSize <= length) {
                    m.m_Packed.assign(whole + data0, whole + data0 + entry->m_uCompressedSize);
                    m.m_lSize = entry->m_uUncompressedSize;
                    m.m_bReady = m.m_lSize == data.size();
                }
            }
            SDL_free(whole);
        }
        ModPackageClose(package);
        return m;
    }();
    return s_Member;
}

// `out` must have room for size + 1 bytes, not just size. True means that the stream ended and
// gave exactly `size` bytes.
bool InflateRaw(const std::vector<unsigned char>& packed, unsigned char* out, size_t size)
{
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum that a zip
    // member does not carry.
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out;
    z.avail_out = static_cast<uInt>(size + 1);
    const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return ok;
}

void BM_ModPackageReadDeflated(benchmark::State& state)
{
    const SMember& member = Member();
    SModPackage* package = member.m_bReady ? ModPackageOpen(member.m_Archive.c_str()) : nullptr;
    if (!package) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    std::vector<unsigned char> buffer(member.m_lSize + 1);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        // The first span includes the allocation inside ModPackageReadFile. The comparison and the
        // SDL_free come after t2, so neither side is charged for them.
        const auto t0 = Clock::now();
        size_t size = 0;
        uint8_t* data = ModPackageReadFile(package, "member.bin", &size);
        const auto t1 = Clock::now();
        const bool ok = InflateRaw(member.m_Packed, buffer.data(), member.m_lSize);
        const auto t2 = Clock::now();
        const bool same = data && ok && size == member.m_lSize && SDL_memcmp(data, buffer.data(), size) == 0;
        SDL_free(data);
        if (!same) {
            state.SkipWithError("the reads disagree");
            break;
        }
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    ModPackageClose(package);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(member.m_lSize));
    // kAvgIterations divides the sum by the iteration count: 0.06 s over 3 iterations is reported
    // as 20 ms.
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["zlib_ms"] = benchmark::Counter(reference * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = reference > 0 ? ours / reference : 0.0;
}
BENCHMARK(BM_ModPackageReadDeflated)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
