// Sound-stream container decoding against a plain copy: a Vorbis entry of 96,000 stereo frames
// (two seconds at 48 kHz, ffmpeg's libvorbis encoding of two tones) opened and decoded whole
// through the container reader, and the same number of 16-bit stereo frames copied from memory
// into a fresh buffer. Reported: milliseconds per budget for both, their ratio (ours / copy) and
// the share of one 60 fps frame (16.7 ms) the decoding takes.
#include "host/sound/pcstreams.h"
#include "host/sysfilesdl.h"

#include <SDL3/SDL_filesystem.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kFrames = 96000;

// The engine's file object over host paths.
class BenchFiles : public ZSysFileSDL {
public:
    // Opens and closes the file on each call. Returns the bytes read, which may be fewer than
    // asked near the end of the file, or -1 when it cannot be opened.
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool /*discOnly*/) override
    {
        FILE* f = std::fopen(name, "rb");
        if (!f)
            return -1;
        std::fseek(f, offset, SEEK_SET);
        const size_t got = std::fread(buffer, 1, size_t(size), f);
        std::fclose(f);
        return int32_t(got);
    }
};

struct SContainer {
    std::string m_Path;
    uint32_t m_lOffset = 0;
    bool m_bReady = false;
};

// Builds the container on the first call and keeps the result, good or bad, for the rest of the
// process. The benchmark body may run several times, and the external tools should run only once.
// On any failure m_bReady stays false.
const SContainer& Container()
{
    static SContainer s_Container = [] {
        SContainer c;
        // A writable array, since mkdtemp puts the directory's real name over the X characters in
        // place.
        char pattern[] = "/tmp/kvn-pcstream-bench-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            return c;
        const std::string d = dir;
        const std::string spec = d + "/spec.json";
        if (FILE* f = std::fopen(spec.c_str(), "w")) {
            // The sample count covers both channels: 96,000 stereo frames are written as 192000.
            std::fprintf(f, R"({"entries": [{"name": "m.wav", "codec": 4, "data": "%s/v.ogg", "channels": 2,
                         "rate": 48000, "samples": %u}]})",
                         d.c_str(), kFrames * 2);
            std::fclose(f);
        }
        // The environment variable wins; without it the source root is taken to be two levels
        // above the executable's directory.
        const char* source = std::getenv("KVN_SOURCE_DIR");
        const char* base = SDL_GetBasePath();
        const std::string root = source ? std::string(source) : std::string(base ? base : "./") + "../..";
        // Each step reads what the one before wrote, so they are chained with && and the first
        // failure gives the nonzero status tested below. The -D switch turns off sox's dither,
        // which keeps random noise out of the input.
        const std::string command = "sox -D -n -r 48000 -c 2 -b 16 '" + d + "/s.wav' synth 2 sine 440 sine 660 " +
                                    "vol 0.6 2>/dev/null && ffmpeg -v error -y -i '" + d + "/s.wav' -c:a libvorbis " +
                                    "-q:a 4 '" + d + "/v.ogg' && /usr/bin/python3 '" + root +
                                    "/tests/fixtures/pcstreams.py' build '" + spec + "' '" + d +
                                    "/pc_eng.str' > '" + d + "/offsets.txt'";
        if (std::system(command.c_str()) != 0)
            return c;
        if (FILE* f = std::fopen((d + "/offsets.txt").c_str(), "r")) {
            char name[64];
            // Ready only when both the name and the offset were read; the width of 63 leaves room
            // in the array for the terminator.
            c.m_bReady = std::fscanf(f, "%63s %u", name, &c.m_lOffset) == 2;
            std::fclose(f);
        }
        c.m_Path = d + "/pc_eng.str";
        return c;
    }();
    return s_Container;
}

void BM_VorbisEntryAgainstCopy(benchmark::State& state)
{
    const SContainer& c = Container();
    static BenchFiles s_Files;
    if (!c.m_bReady || !PcStreamsInstall(c.m_Path.c_str())) {
        state.SkipWithError("no container (sox, ffmpeg and python3 are needed)");
        return;
    }
    // The channels, rate and name repeat those in the spec written by Container, and the offset is
    // the one its build step printed; a change to one side needs the other.
    const SPcStreamEntry* entry = PcStreamsFind(c.m_lOffset, 2, 48000, "m.wav");
    if (!entry) {
        state.SkipWithError("no entry");
        return;
    }
    std::vector<int16_t> source(size_t(kFrames) * 2, 1234);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // Allocated and zeroed before the clock starts, so our time covers only opening, decoding
        // and closing.
        std::vector<int16_t> out(size_t(kFrames) * 2);
        const auto t0 = Clock::now();
        SPcStreamReader* reader = PcStreamOpen(entry);
        bool ended = false;
        uint32_t done = 0;
        // A read may return fewer frames than asked, so the loop goes on until the buffer is full
        // or the stream reports its end. The count is in frames and the buffer in samples: after
        // 1,000 frames the next read writes at sample 2000. A reader that failed to open skips the
        // loop.
        while (reader && !ended && done < kFrames)
            done += PcStreamRead(reader, out.data() + size_t(done) * 2, kFrames - done, &ended);
        PcStreamClose(reader);
        const auto t1 = Clock::now();
        // The allocation is inside the timed span, so the copy also pays for touching new memory;
        // the free comes after the clock has stopped.
        auto* copy = static_cast<int16_t*>(std::malloc(source.size() * 2));
        std::memcpy(copy, source.data(), source.size() * 2);
        // Keeps the compiler from dropping a copy that nothing reads.
        benchmark::DoNotOptimize(copy);
        const auto t2 = Clock::now();
        std::free(copy);
        benchmark::DoNotOptimize(out.data());
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        reference += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["copy_ms"] = reference / n;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    // The whole two-second entry against one frame: 5 ms of decoding gives 0.3.
    state.counters["frame_share"] = ours / n / (1000.0 / 60.0);
}
BENCHMARK(BM_VorbisEntryAgainstCopy)->Unit(benchmark::kMillisecond);

}  // namespace
