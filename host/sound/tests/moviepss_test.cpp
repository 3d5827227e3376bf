// Console movie sound tracks: an ffmpeg MPEG-2 program stream with PCM injected by
// tests/fixtures/pssmovie.py de-interleaves to its sox source bit for bit; invalid "SShd" values
// fall back as documented; damaged streams end the scan without reading past the data.
#include "host/sound/moviepss.h"

#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Slurp(const std::string& path)
{
    std::string data;
    kvntest::ReadFile(path, &data);
    return data;
}

// A failed ASSERT_EQ leaves through a plain return, so the helper has to be void. It marks the
// test as failed and ends only this helper; the calling test runs on.
void RunTool(const std::vector<std::string>& argv)
{
    kvntest::SProcessResult r = kvntest::RunProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST(MoviePss, SoundTracksDeinterleaveToTheirSource)
{
    kvntest::TempDir dir;
    // One second of test video is muxed once and serves as the carrier for every case; only the
    // injected sound differs between them.
    RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "1", "-c:v",
         "mpeg2video", "-f", "vob", dir / "v.mpg"});
    // The first four fields go into the stream, the want fields are what the parser has to report.
    // They differ where a value is replaced, as with a rate of 200000, which is read as 48000.
    struct SCase {
        int channels, rate, interleave, block;
        int wantRate, wantChannels;
    } cases[] = {
        {2, 44100, 512, 512, 44100, 2},
        {2, 0, 512, 512, 48000, 2},        // rate 0 plays at 48,000
        {2, 32000, 513, 512, 32000, 2},    // an odd interleave is read as 512
        {1, 22050, 1024, 1024, 22050, 1},  // one channel is left as it is
        {3, 200000, 2048, 2048, 48000, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch, rate " + std::to_string(c.rate) + ", interleave " +
                     std::to_string(c.interleave));
        const std::string raw = dir / "s.raw", pss = dir / "m.pss";
        // Whole blocks of samples, so the source is exactly the track.
        const std::string samples = std::to_string(c.block / 2 * 40) + "s";
        // The source is made at 48000 Hz whatever the rate of the case. That rate is only a number
        // passed to the stream builder, and the samples are compared as bytes, so the two need not
        // agree.
        std::vector<std::string> sox{"sox", "-D", "-n", "-r", "48000", "-c", std::to_string(c.channels), "-b", "16",
                                     "-e", "signed-integer", "-t", "raw", raw, "synth", samples};
        // Each channel gets its own tone, 300, 500 and 700 Hz for three channels, so channels
        // swapped or joined at the wrong block would fail the byte comparison.
        for (int k = 0; k < c.channels; ++k) {
            sox.push_back("sine");
            sox.push_back(std::to_string(300 + 200 * k));
        }
        RunTool(sox);
        RunTool({"/usr/bin/python3", kvntest::FixturePath("pssmovie.py"), "build", dir / "v.mpg", raw,
             std::to_string(c.channels), std::to_string(c.rate), std::to_string(c.interleave), pss,
             std::to_string(c.block)});
        const std::string file = Slurp(pss), source = Slurp(raw);
        SMoviePssAudio audio;
        ASSERT_TRUE(MoviePssParseAudio(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &audio));
        EXPECT_EQ(audio.m_iRate, c.wantRate);
        EXPECT_EQ(audio.m_iChannels, c.wantChannels);
        // Two channels with a block of 512 bytes give 512 / 2 * 40 = 10240 samples per channel,
        // 40960 bytes in all. The sizes must match before memcmp reads that many bytes from both
        // sides.
        ASSERT_EQ(audio.m_lBytes, source.size());
        EXPECT_EQ(std::memcmp(audio.m_pSamples, source.data(), source.size()), 0);
        MoviePssFree(&audio);
    }
}

TEST(MoviePss, DamagedStreamsStayInsideTheirData)
{
    // Builds one private stream packet: start code, 16 bit length with the high byte first, then
    // the payload. The MPEG-2 form puts three header bytes and the stuffing before the payload and
    // counts them in the length, so "abcdefgh" with no stuffing has length 8 + 3 = 11.
    auto pes = [](const std::string& payload, bool mpeg2, int headerLength = 0) {
        std::string p("\0\0\1\xbd", 4);
        const size_t length = payload.size() + (mpeg2 ? 3 + size_t(headerLength) : 0);
        p += char(length >> 8);
        p += char(length & 255);
        if (mpeg2) {
            p += "\x81";
            p += '\0';
            p += char(headerLength);
            p += std::string(size_t(headerLength), '\xff');
        }
        return p + payload;
    };
    // The sound field is the expected return value and bytes the expected m_lBytes. Two cases cut
    // a 17 byte packet: substr(0, 8) drops the header length so that 0xf0, or 240, can take its
    // place before 8 bytes of payload, and substr(0, 12) leaves 3 of the 8 payload bytes.
    struct SCase {
        const char* what;
        std::string stream;
        bool sound;
        uint32_t bytes;
    } cases[] = {
        {"no packets", std::string(100, '\0'), false, 0},
        {"an MPEG-1 payload", pes("abcdefgh", false), true, 8},
        {"a header length past the packet", pes("abcdefgh", true, 0).substr(0, 8) + std::string("\xf0", 1) + "abcdefgh",
         false, 0},
        {"a packet past the end", pes("abcdefgh", true).substr(0, 12), false, 0},
        {"an SShd size past the payload", pes(std::string("SShd\xff\xff\xff\x7f", 8) + std::string(16, 'x'), true),
         false, 0},
        {"an SSbd then data", pes(std::string("SSbd\0\0\0\0", 8) + "wxyz", true), true, 4},
        {"a sub-stream header cut short", pes("\xff\xa0", true), false, 0},
        {"a pack header cut short", std::string("\0\0\1\xba\x44\0\4\4\0\1\x86\x66\xdc", 13), false, 0},
        {"the end code stops the scan", std::string("\0\0\1\xb9", 4) + pes("abcd1234", false), false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SMoviePssAudio audio;
        EXPECT_EQ(MoviePssParseAudio(reinterpret_cast<const uint8_t*>(c.stream.data()), c.stream.size(), &audio),
                  c.sound);
        // The byte count is checked for the cases without sound too, so a parse that returns false
        // still has to leave it at 0.
        EXPECT_EQ(audio.m_lBytes, c.bytes);
        // Runs after failed parses as well, so it has to accept a result that holds no samples.
        MoviePssFree(&audio);
    }
}

}  // namespace
