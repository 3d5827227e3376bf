// PC banked-wave decoding against zlib: a ten-minute stereo IMA ADPCM wave (22,050 Hz, sox's
// encoding of two tones under a slow tremolo, in its 512-byte blocks) decoded whole, and zlib
// inflating the decoded samples' own compressed image, the same number of output bytes. Both
// write into a buffer newly allocated for the call, as the decoder must return one: fresh pages
// cost as much as the decoding itself on some machines. "ratio" is our time over zlib's.
#include "host/pcdata/pcsoundwaves.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct SImaWave {
    std::vector<uint8_t> m_Data;        // the "data" chunk
    // Bytes per ADPCM block, copied from the "fmt " chunk; it stays 0 when no such chunk comes
    // before "data".
    uint32_t m_lBlockAlign = 0;
    std::vector<uint8_t> m_Compressed;  // the decoded samples, deflated
    size_t m_nPcmBytes = 0;
    bool m_bReady = false;
};

// Reads the file in one go, taking its size from the position after a seek to the end. A file that
// can't be opened or a short read gives false, and the caller must then ignore what is in `out`.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    out->resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    const bool ok = std::fread(out->data(), 1, out->size(), f) == out->size();
    std::fclose(f);
    return ok;
}

// Copies through memcpy because a chunk field can sit at an offset not aligned for a uint32_t. The
// bytes are taken in host order, which matches the little-endian WAV fields on a little-endian
// machine. The caller must have checked that four bytes remain at `at`.
uint32_t WavU32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// Rate and channel count repeat the -r 22050 and -c 2 of the sox command in Wave(), so the two
// must change together. Only the data size and block size come from the file that was read.
SWaveHeaderFields Header(const SImaWave& w)
{
    SWaveHeaderFields h{};
    h.m_nFormat = 17;
    h.m_lRate = 22050;
    h.m_lChannels = 2;
    h.m_lDataSize = uint32_t(w.m_Data.size());
    h.m_lBlockSize = w.m_lBlockAlign;
    return h;
}

const SImaWave& Wave()
{
    // The lambda runs once, on the first call, and its result is kept for the whole process. Each
    // early return hands back a wave with m_bReady still false, so a failed sox run is remembered
    // and not tried again.
    static SImaWave s_Wave = [] {
        SImaWave w;
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kvn-ima-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            return w;
        const std::string path = std::string(dir) + "/wave.wav";
        const std::string command = "sox -D -n -r 22050 -c 2 -e ima-adpcm '" + path +
                                    "' synth 600 sine 440 sine 660 tremolo 0.5 60 vol 0.6 2>/dev/null";
        std::vector<uint8_t> wav;
        const bool made = std::system(command.c_str()) == 0 && ReadWhole(path, &wav);
        // Cleaning up before `made` is looked at leaves nothing behind on failure either. The file
        // goes first because rmdir removes only an empty directory.
        std::remove(path.c_str());
        rmdir(dir);
        if (!made)
            return w;
        // Chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size
        // ahead of its body. The loop stops when fewer than 8 bytes are left for a chunk header.
        for (size_t at = 12; at + 8 <= wav.size();) {
            const uint32_t size = WavU32(wav, at + 4);
            // The block size is a little-endian 16-bit field 12 bytes into the chunk body, so 20
            // from the chunk's start: bytes 0x00 0x02 give 0 | 2 << 8 = 512.
            if (std::memcmp(&wav[at], "fmt ", 4) == 0 && at + 22 <= wav.size())
                w.m_lBlockAlign = uint32_t(wav[at + 20] | wav[at + 21] << 8);
            if (std::memcmp(&wav[at], "data", 4) == 0 && at + 8 + size <= wav.size()) {
                w.m_Data.assign(wav.begin() + long(at + 8), wav.begin() + long(at + 8 + size));
                break;
            }
            // Chunk bodies are padded to an even length that the size field leaves out: a body of
            // 3 bytes moves on by 8 + 3 + 1 = 12.
            at += 8 + size + (size & 1);
        }
        short* samples = nullptr;
        uint32_t frames = 0;
        if (w.m_Data.empty() || !PcSoundDecodeBankedWave(w.m_Data.data(), w.m_Data.size(), Header(w), &samples, &frames))
            return w;
        // A frame is two 16-bit samples, hence 4 bytes.
        w.m_nPcmBytes = size_t(frames) * 4;
        // `bound` goes in as the room available and comes back as the length compress2 used, which
        // is why the vector is resized a second time below.
        uLongf bound = compressBound(uLong(w.m_nPcmBytes));
        w.m_Compressed.resize(bound);
        const int rc = compress2(w.m_Compressed.data(), &bound, reinterpret_cast<const Bytef*>(samples),
                                 uLong(w.m_nPcmBytes), 6);
        std::free(samples);
        w.m_Compressed.resize(bound);
        w.m_bReady = rc == Z_OK;
        return w;
    }();
    return s_Wave;
}

void BM_PcImaWaveDecode(benchmark::State& state)
{
    const SImaWave& wave = Wave();
    if (!wave.m_bReady) {
        state.SkipWithError("the wave could not be made (sox)");
        return;
    }
    const SWaveHeaderFields header = Header(wave);
    double ours = 0, reference = 0;
    uint64_t bytes = 0;
    // There is no manual time here, so the time the library reports per iteration spans decoding,
    // inflating and comparing. The separate costs are found only in the counters, from the three
    // clock readings.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        short* samples = nullptr;
        uint32_t frames = 0;
        const bool decoded =
            PcSoundDecodeBankedWave(wave.m_Data.data(), wave.m_Data.size(), header, &samples, &frames);
        const auto t1 = Clock::now();
        auto* inflated = static_cast<Bytef*>(std::malloc(wave.m_nPcmBytes));
        uLongf length = uLongf(wave.m_nPcmBytes);
        const int rc = inflated ? uncompress(inflated, &length, wave.m_Compressed.data(), uLong(wave.m_Compressed.size()))
                                : Z_MEM_ERROR;
        const auto t2 = Clock::now();
        // Compared after t2, so that neither side pays for it. The order of the tests matters:
        // memcmp runs only once both sides have succeeded with equal lengths.
        const bool same = decoded && rc == Z_OK && length == size_t(frames) * 4 &&
                          std::memcmp(samples, inflated, length) == 0;
        benchmark::DoNotOptimize(samples);
        // Both buffers are released before the result is acted on, so leaving the loop on a
        // mismatch leaks neither.
        std::free(samples);
        std::free(inflated);
        if (!same) {
            state.SkipWithError("the decoded and inflated samples differ");
            break;
        }
        bytes += length;
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["zlib_ms"] = benchmark::Counter(reference * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = reference > 0 ? ours / reference : 0.0;
}
BENCHMARK(BM_PcImaWaveDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
