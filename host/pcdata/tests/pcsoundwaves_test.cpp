// PC wave headers and banked waves: IMA ADPCM that sox encodes decodes as sox decodes it, block
// sizes, names inside the table, and refusals; sound-definition tables, the equal-length test,
// the pairing of console and PC waves, envelope correlation and the choice of side.
#include "host/pcdata/pcsoundwaves.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

uint32_t Le32(const std::string& s, size_t at)
{
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// The "fmt " block align and the "data" chunk of a WAV file.
bool WavData(const std::string& wav, uint32_t* blockAlign, std::string* data)
{
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t size = Le32(wav, at + 4);
        if (wav.compare(at, 4, "fmt ") == 0)
            *blockAlign = uint16_t(uint8_t(wav[at + 20]) | uint8_t(wav[at + 21]) << 8);
        if (wav.compare(at, 4, "data") == 0) {
            *data = wav.substr(at + 8, size);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

TEST(PcSoundWaves, ImaAdpcmDecodesAsSoxDecodesIt)
{
    kvntest::TempDir dir;
    for (int channels : {1, 2}) {
        const std::string ima = dir / "ima.wav", pcm = dir / "back.raw";
        const std::string ch = std::to_string(channels);
        ASSERT_EQ(kvntest::RunProcess({"sox", "-D", "-n", "-r", "22050", "-c", ch, "-e", "ima-adpcm", ima, "synth",
                                       "0.3", "sine", "440", "sine", "660", "vol", "0.7"})
                      .exitCode,
                  0);
        ASSERT_EQ(kvntest::RunProcess({"sox", "-D", ima, "-e", "signed-integer", "-b", "16", "-t", "raw", pcm}).exitCode,
                  0);
        std::string wav, data, expect;
        ASSERT_TRUE(kvntest::ReadFile(ima, &wav));
        ASSERT_TRUE(kvntest::ReadFile(pcm, &expect));
        uint32_t blockAlign = 0;
        ASSERT_TRUE(WavData(wav, &blockAlign, &data));
        SWaveHeaderFields header{};
        header.m_nFormat = 17;
        header.m_lRate = 22050;
        header.m_lChannels = uint32_t(channels);
        header.m_lDataSize = uint32_t(data.size());
        header.m_lBlockSize = blockAlign;
        header.m_lFrames = uint32_t(expect.size() / 2 / channels);
        short* samples = nullptr;
        uint32_t frames = 0;
        ASSERT_TRUE(PcSoundDecodeBankedWave(reinterpret_cast<const uint8_t*>(data.data()), data.size(), header,
                                            &samples, &frames));
        ASSERT_EQ(frames * 2 * channels, expect.size());
        EXPECT_EQ(std::memcmp(samples, expect.data(), expect.size()), 0) << channels;
        std::free(samples);
    }
}

// sox writes 256 bytes a channel; for other block sizes it decodes a WAV file we write around
// pseudo-random IMA ADPCM blocks (valid step indices), and our decoding must match its output.
TEST(PcSoundWaves, ImaAdpcmBlockSizesDecodeAsSoxDecodesThem)
{
    kvntest::TempDir dir;
    uint32_t seed = 99;
    for (const auto& [channels, block] : {std::pair{1u, 1024u}, {1u, 36u}, {2u, 1024u}, {2u, 2048u}, {2u, 72u}}) {
        const uint32_t blocks = 5, perBlock = PcSoundImaFramesPerBlock(block, channels);
        std::string data(size_t(blocks) * block, '\0');
        for (size_t i = 0; i < data.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            data[i] = char(seed >> 24);
        }
        for (uint32_t b = 0; b < blocks; ++b)
            for (uint32_t c = 0; c < channels; ++c) {
                data[b * block + 4 * c + 2] = char(uint8_t(data[b * block + 4 * c + 2]) % 89);
                data[b * block + 4 * c + 3] = 0;
            }
        std::string wav = "RIFF....WAVEfmt ";
        auto put = [&wav](uint32_t v, int bytes) {
            for (int k = 0; k < bytes; ++k)
                wav += char(v >> (8 * k));
        };
        put(20, 4);
        put(0x11, 2);
        put(channels, 2);
        put(22050, 4);
        put(22050 * block / perBlock, 4);
        put(block, 2);
        put(4, 2);
        put(2, 2);
        put(perBlock, 2);
        wav += "fact";
        put(4, 4);
        put(blocks * perBlock, 4);
        wav += "data";
        put(uint32_t(data.size()), 4);
        wav += data;
        const uint32_t riff = uint32_t(wav.size() - 8);
        std::memcpy(&wav[4], &riff, 4);
        const std::string ima = dir / "blocks.wav", pcm = dir / "blocks.raw";
        ASSERT_TRUE(kvntest::WriteFile(ima, wav));
        const kvntest::SProcessResult sox =
            kvntest::RunProcess({"sox", "-D", ima, "-e", "signed-integer", "-b", "16", "-t", "raw", pcm});
        ASSERT_EQ(sox.exitCode, 0) << sox.err;
        std::string expect;
        ASSERT_TRUE(kvntest::ReadFile(pcm, &expect));
        ASSERT_EQ(expect.size(), size_t(blocks) * perBlock * channels * 2) << channels << " " << block;
        SWaveHeaderFields header{};
        header.m_nFormat = 17;
        header.m_lRate = 22050;
        header.m_lChannels = channels;
        header.m_lDataSize = uint32_t(data.size());
        header.m_lBlockSize = block;
        short* samples = nullptr;
        uint32_t frames = 0;
        ASSERT_TRUE(PcSoundDecodeBankedWave(reinterpret_cast<const uint8_t*>(data.data()), data.size(), header,
                                            &samples, &frames));
        ASSERT_EQ(size_t(frames) * channels * 2, expect.size());
        EXPECT_EQ(std::memcmp(samples, expect.data(), expect.size()), 0) << channels << " " << block;
        std::free(samples);
    }
}

TEST(PcSoundWaves, BlocksNamesAndRefusals)
{
    short out[64];
    uint8_t mono[14] = {0x10, 0x00, 100, 0};  // step index 100 is used as 88
    EXPECT_EQ(PcSoundDecodeImaBlock(mono, sizeof mono, 1, out), 21u);
    uint8_t clamped[14] = {0x10, 0x00, 88, 0};
    short same[64];
    PcSoundDecodeImaBlock(clamped, sizeof clamped, 1, same);
    EXPECT_EQ(std::memcmp(out, same, 21 * 2), 0);
    uint8_t stereo[20] = {};
    EXPECT_EQ(PcSoundDecodeImaBlock(stereo, sizeof stereo, 2, out), 9u);
    EXPECT_EQ(PcSoundDecodeImaBlock(stereo, 7, 2, out), 0u);
    EXPECT_EQ(PcSoundDecodeImaBlock(stereo, 8, 3, out), 0u);
    EXPECT_EQ(PcSoundImaFramesPerBlock(1024, 1), 2041u);
    EXPECT_EQ(PcSoundImaFramesPerBlock(1024, 2), 1017u);
    EXPECT_EQ(PcSoundImaFramesPerBlock(3, 1), 0u);

    // A table: 16 bytes, a name, then a 48-byte header that names it.
    std::vector<uint8_t> table(16 + 8 + 48, 0);
    std::memcpy(&table[16], "door.wav", 7);
    table[23] = 0;
    const uint32_t at = 24;
    table[at + 4] = 16;
    EXPECT_STREQ(PcSoundWaveHeaderName(table.data(), table.size(), at), "door.wa");
    table[at + 4] = 24;  // the header's own offset: not before it
    EXPECT_EQ(PcSoundWaveHeaderName(table.data(), table.size(), at), nullptr);
    table[at + 4] = 8;   // inside the first 16 bytes
    EXPECT_EQ(PcSoundWaveHeaderName(table.data(), table.size(), at), nullptr);
    table[at + 4] = 16;
    table[18] = 7;       // not printable
    EXPECT_EQ(PcSoundWaveHeaderName(table.data(), table.size(), at), nullptr);
    SWaveHeaderFields header;
    EXPECT_FALSE(PcSoundReadWaveHeader(table.data(), table.size(), at + 1, &header));
    EXPECT_TRUE(PcSoundReadWaveHeader(table.data(), table.size(), at, &header));

    // Banked PCM within the bank, frames limited by the header; refusals.
    const uint8_t bank[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    SWaveHeaderFields pcm{};
    pcm.m_nFormat = 1;
    pcm.m_lBits = 16;
    pcm.m_lChannels = 1;
    pcm.m_lDataSize = 8;
    pcm.m_lFrames = 3;
    short* samples = nullptr;
    uint32_t frames = 0;
    ASSERT_TRUE(PcSoundDecodeBankedWave(bank, sizeof bank, pcm, &samples, &frames));
    EXPECT_EQ(frames, 3u);
    EXPECT_EQ(samples[2], 3);
    std::free(samples);
    struct {
        uint32_t offset, size, channels, bits;
        uint16_t format;
    } const refused[] = {{1, 8, 1, 16, 1}, {0, 0, 1, 16, 1}, {0, 8, 3, 16, 1}, {0, 8, 1, 8, 1}, {0, 8, 1, 16, 2}};
    for (const auto& r : refused) {
        SWaveHeaderFields h = pcm;
        h.m_lDataOffset = r.offset;
        h.m_lDataSize = r.size;
        h.m_lChannels = r.channels;
        h.m_lBits = r.bits;
        h.m_nFormat = r.format;
        EXPECT_FALSE(PcSoundDecodeBankedWave(bank, sizeof bank, h, &samples, &frames)) << r.offset << r.format;
    }
}

}  // namespace

namespace {

void SwPut32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    std::memcpy(&b[at], &v, 4);
}

void SwPutF32(std::vector<uint8_t>& b, size_t at, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    SwPut32(b, at, bits);
}

bool SwSame(const SSoundMapWave& a, const SSoundMapWave& b)
{
    return a.m_lHeaderOffset == b.m_lHeaderOffset && a.m_fDuration == b.m_fDuration && a.m_bClass == b.m_bClass &&
           a.m_bHasHeader == b.m_bHasHeader && a.m_bStreamed == b.m_bStreamed;
}

SSoundMapWave SwWave(float duration, uint8_t classByte = 3, uint8_t streamed = 0, uint8_t hasHeader = 1)
{
    SSoundMapWave w{};
    w.m_fDuration = duration;
    w.m_bClass = classByte;
    w.m_bHasHeader = hasHeader;
    w.m_bStreamed = streamed;
    return w;
}

TEST(PcSoundWaves, BlockSizeZeroAndHeaderFrames)
{
    // Two stereo blocks of the default 1024 bytes: 1017 frames each; a header's smaller frame
    // count wins, a larger one does not.
    std::vector<uint8_t> bank(2048, 0x11);
    SWaveHeaderFields h{};
    h.m_nFormat = 17;
    h.m_lChannels = 2;
    h.m_lDataSize = 2048;
    for (const auto& [given, expect] : {std::pair{0u, 2034u}, {1000u, 1000u}, {5000u, 2034u}}) {
        h.m_lFrames = given;
        short* samples = nullptr;
        uint32_t frames = 0;
        ASSERT_TRUE(PcSoundDecodeBankedWave(bank.data(), bank.size(), h, &samples, &frames));
        EXPECT_EQ(frames, expect) << given;
        std::free(samples);
    }
}

TEST(PcSoundWaves, SoundTableReadsRecordsInListOrder)
{
    // Header table: a header with data and the streamed flag at 64, one without data at 112.
    std::vector<uint8_t> table(160, 0);
    SwPut32(table, 64 + 12, 22050);
    SwPut32(table, 64 + 24, 4096);
    table[64 + 10] = 0x80;
    SwPut32(table, 112 + 12, 22050);

    // Member: header block at 8, list at 300 of four records (the last one past the end).
    std::vector<uint8_t> snd(8 + 212, 0);
    SwPut32(snd, 0, 8);
    SwPut32(snd, 8 + 28, 4);
    SwPut32(snd, 8 + 128, 300);
    const uint32_t records[] = {340, 400, 440, 0xFFFFFFF0u};
    for (uint32_t i = 0; i < 4; ++i)
        SwPut32(snd, 300 + 4 * i, records[i]);
    const struct {
        uint32_t header;
        float duration;
        uint8_t classByte;
    } values[] = {{65, 1.5f, 7}, {112, 0.25f, 2}, {1, 3.0f, 9}};
    for (uint32_t i = 0; i < 3; ++i) {
        SwPut32(snd, records[i] + 20, values[i].header);
        SwPutF32(snd, records[i] + 24, values[i].duration);
        snd[records[i] + 4] = values[i].classByte;
    }
    ASSERT_EQ(PcSoundWaveTableCount(snd.data(), snd.size()), 4u);
    SSoundMapWave out[4];
    std::memset(out, 0x5A, sizeof out);
    ASSERT_EQ(PcSoundReadWaveTable(snd.data(), snd.size(), table.data(), table.size(), out, 4), 4u);
    EXPECT_EQ(out[0].m_lHeaderOffset, 64u);
    EXPECT_EQ(out[0].m_fDuration, 1.5f);
    EXPECT_EQ(out[0].m_bClass, 7);
    EXPECT_EQ(out[0].m_bHasHeader, 1);
    EXPECT_EQ(out[0].m_bStreamed, 1);
    EXPECT_EQ(out[1].m_lHeaderOffset, 112u);
    EXPECT_EQ(out[1].m_bHasHeader, 0);  // a rate but no data
    EXPECT_EQ(out[2].m_lHeaderOffset, 0u);
    EXPECT_EQ(out[2].m_fDuration, 3.0f);
    EXPECT_EQ(out[2].m_bHasHeader, 0);
    EXPECT_TRUE(SwSame(out[3], SSoundMapWave{}));
    EXPECT_EQ(PcSoundReadWaveTable(snd.data(), snd.size(), table.data(), table.size(), out, 2), 2u);

    // The same description for a console wave; a header past the table's end is no header.
    SSoundMapWave console;
    PcSoundDescribeWave(65, 1.5f, 7, table.data(), table.size(), &console);
    EXPECT_TRUE(SwSame(console, out[0]));
    PcSoundDescribeWave(120, 1.5f, 7, table.data(), table.size(), &console);
    EXPECT_EQ(console.m_bHasHeader, 0);

    // Malformed members: too many records, a header block or a list that does not fit.
    struct {
        uint32_t block, count, list;
        size_t size;
    } const bad[] = {{8, 16385, 300, 300 + 4 * 16385}, {8, 4, 300, 8 + 211}, {8, 4, 300, 315},
                     {0xFFFFFFFFu, 4, 300, snd.size()}};
    for (const auto& b : bad) {
        std::vector<uint8_t> m = snd;
        SwPut32(m, 0, b.block);
        if (b.block == 8) {
            SwPut32(m, 8 + 28, b.count);
            SwPut32(m, 8 + 128, b.list);
        }
        m.resize(b.size);
        EXPECT_EQ(PcSoundWaveTableCount(m.data(), m.size()), 0u) << b.count << " " << b.size;
        EXPECT_EQ(PcSoundReadWaveTable(m.data(), m.size(), table.data(), table.size(), out, 4), 0u);
    }
    EXPECT_EQ(PcSoundWaveTableCount(nullptr, 100), 0u);
    std::vector<uint8_t> longest = snd;
    SwPut32(longest, 8 + 28, 16384);
    longest.resize(300 + 4 * 16384);
    EXPECT_EQ(PcSoundWaveTableCount(longest.data(), longest.size()), 16384u);
}

TEST(PcSoundWaves, EqualLengthAndSideChoice)
{
    const struct {
        SSoundMapWave a, b;
        bool agree;
    } cases[] = {
        {SwWave(2.000f), SwWave(2.011f), true},   // 2.011 x 0.005 + 0.0015 = 0.01156
        {SwWave(2.000f), SwWave(2.012f), false},
        {SwWave(2.0f, 3), SwWave(2.0f, 4), false},  // class bytes differ
        {SwWave(2.0f, 3, 1), SwWave(2.0f, 3, 0), false},
        {SwWave(2.0f, 3, 0, 0), SwWave(2.0f), false},
        {SwWave(0.0f), SwWave(0.0f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PcSoundWavesAgree(c.a, c.b), c.agree) << c.a.m_fDuration << " " << c.b.m_fDuration;

    EXPECT_TRUE(PcSoundPreferPc(22050, 11025, 1.0f, 1.03f));  // above 1.0215
    EXPECT_FALSE(PcSoundPreferPc(22050, 11025, 1.0f, 1.02f));
    EXPECT_TRUE(PcSoundPreferPc(22050, 22050, 1.0f, 0.5f));   // as fine a rate

    // Position pairs: the correlation decides; only "not computable" falls back on the lengths.
    EXPECT_FALSE(PcSoundPositionPairAccepted(0.79, SwWave(2.0f), SwWave(2.0f)));
    EXPECT_TRUE(PcSoundPositionPairAccepted(0.8, SwWave(2.0f), SwWave(9.0f)));
    EXPECT_TRUE(PcSoundPositionPairAccepted(-2, SwWave(2.0f, 3), SwWave(2.011f, 4)));
    EXPECT_FALSE(PcSoundPositionPairAccepted(-2, SwWave(2.0f), SwWave(2.012f)));
    EXPECT_FALSE(PcSoundPositionPairAccepted(-1.5, SwWave(2.0f), SwWave(2.0f)));
}

TEST(PcSoundWaves, PairingAlignsSearchesNearbyAndFillsGaps)
{
    struct SCase {
        std::vector<SSoundMapWave> console, pc;
        std::vector<int32_t> pairs;
        std::vector<uint8_t> kinds;
    };
    const SSoundMapWave streamed = SwWave(7.0f, 3, 1);
    const SCase cases[] = {
        // The middle wave differs in length: paired by position between two aligned pairs.
        {{SwWave(1), SwWave(2), SwWave(3)}, {SwWave(1), SwWave(9), SwWave(3)}, {0, 1, 2}, {1, 2, 1}},
        // Swapped neighbours: the alignment keeps one, the nearby search finds the other.
        {{SwWave(1), SwWave(2), SwWave(3)}, {SwWave(2), SwWave(1), SwWave(3)}, {1, 0, 2}, {1, 1, 1}},
        // Extra PC waves in front and a swap: the nearby search starts at the preceding pair's shift.
        {{SwWave(1), SwWave(2), SwWave(3)}, {SwWave(8), SwWave(9), SwWave(2), SwWave(1), SwWave(3)}, {3, 2, 4}, {1, 1, 1}},
        // Gaps of unequal counts or unequally streamed waves stay unpaired.
        {{SwWave(1), SwWave(2), SwWave(3)}, {SwWave(1), SwWave(8), SwWave(9), SwWave(3)}, {0, -1, 3}, {1, 0, 1}},
        {{SwWave(1), SwWave(2), SwWave(3)}, {SwWave(1), streamed, SwWave(3)}, {0, -1, 2}, {1, 0, 1}},
        // Nothing agrees: the whole lists are one gap; waves without a header are skipped.
        {{SwWave(1), SwWave(2, 3, 0, 0), SwWave(3)}, {SwWave(5), SwWave(6)}, {0, -1, 1}, {2, 0, 2}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const SCase& k = cases[c];
        std::vector<int32_t> pairs(k.console.size(), 77);
        std::vector<uint8_t> kinds(k.console.size(), 77);
        const uint32_t made = PcSoundPairWaves(k.console.data(), uint32_t(k.console.size()), k.pc.data(),
                                               uint32_t(k.pc.size()), pairs.data(), kinds.data());
        EXPECT_EQ(pairs, k.pairs) << "case " << c;
        EXPECT_EQ(kinds, k.kinds) << "case " << c;
        uint32_t expect = 0;
        for (int32_t p : k.pairs)
            expect += p >= 0;
        EXPECT_EQ(made, expect) << "case " << c;
    }

    // Empty or overlong lists pair nothing, and every output is reset.
    std::vector<SSoundMapWave> many(kSoundMapMaxWaves + 1, SwWave(1));
    std::vector<int32_t> pairs(many.size(), 5);
    std::vector<uint8_t> kinds(many.size(), 5);
    EXPECT_EQ(PcSoundPairWaves(many.data(), 3, many.data(), 0, pairs.data(), kinds.data()), 0u);
    EXPECT_EQ(pairs[2], -1);
    EXPECT_EQ(kinds[2], 0);
    EXPECT_EQ(PcSoundPairWaves(many.data(), uint32_t(many.size()), many.data(), 1, pairs.data(), kinds.data()), 0u);
    EXPECT_EQ(pairs.back(), -1);
    EXPECT_EQ(kinds.back(), 0);
}

// Console samples at 1000 Hz whose 10-sample windows hold one value each; the PC wave holds the
// same shape (scaled and shifted) at twice the rate, so every PC instant is a whole sample.
TEST(PcSoundWaves, EnvelopeCorrelation)
{
    const short levels[] = {100, 900, 300, 2000, 50, 700};
    std::vector<short> console, pc, reversed;
    for (short l : levels)
        for (int k = 0; k < 10; ++k)
            console.push_back(l);
    for (size_t s = 0; s < console.size() * 2; ++s) {
        pc.push_back(short(3 * console[s / 2] + 40));
        reversed.push_back(short(3000 - console[s / 2]));
    }
    const uint32_t n = uint32_t(console.size());
    EXPECT_NEAR(PcSoundEnvelopeCorrelation(console.data(), n, 1000, pc.data(), 2 * n, 2000), 1.0, 1e-9);
    EXPECT_NEAR(PcSoundEnvelopeCorrelation(console.data(), n, 1000, reversed.data(), 2 * n, 2000), -1.0, 1e-9);
    // A PC wave cut short reads 0 past its end: still correlated, no longer exactly.
    const double cut = PcSoundEnvelopeCorrelation(console.data(), n, 1000, pc.data(), 70, 2000);
    EXPECT_LT(cut, 0.999);
    EXPECT_GT(cut, -1.0);

    const std::vector<short> silence(200, 0), flat(200, 500);
    EXPECT_EQ(PcSoundEnvelopeCorrelation(silence.data(), 200, 1000, flat.data(), 200, 1000), 1.0);
    EXPECT_EQ(PcSoundEnvelopeCorrelation(console.data(), n, 1000, flat.data(), 200, 1000), 0.0);

    // Not computable: absent or empty runs, a rate of 0, two windows or fewer.
    EXPECT_EQ(PcSoundEnvelopeCorrelation(nullptr, n, 1000, pc.data(), n, 1000), -2.0);
    EXPECT_EQ(PcSoundEnvelopeCorrelation(console.data(), n, 1000, pc.data(), 0, 1000), -2.0);
    EXPECT_EQ(PcSoundEnvelopeCorrelation(console.data(), n, 0, pc.data(), n, 1000), -2.0);
    EXPECT_EQ(PcSoundEnvelopeCorrelation(console.data(), 29, 1000, pc.data(), n, 1000), -2.0);
    EXPECT_NE(PcSoundEnvelopeCorrelation(console.data(), 30, 1000, pc.data(), n, 1000), -2.0);
    EXPECT_EQ(PcSoundEnvelopeCorrelation(console.data(), 2, 50, pc.data(), n, 1000), -2.0);  // 1-sample windows
}

}  // namespace

namespace {

// Waves sox makes (tones under a tremolo, at the console's and at other rates) correlate as an
// independent numpy reading of the envelope rules says; the same shape passes, another does not.
TEST(PcSoundWaves, EnvelopeCorrelationOfSoxWavesMatchesNumpy)
{
    kvntest::TempDir dir;
    struct SSound {
        const char* name;
        const char* rate;
        std::vector<std::string> effects;
    } const sounds[] = {
        {"console", "22050", {"synth", "1.5", "sine", "440", "tremolo", "3", "80"}},
        {"same", "44100", {"synth", "1.5", "square", "300", "tremolo", "3", "80", "vol", "0.5"}},
        {"other", "11025", {"synth", "1.5", "sine", "440", "fade", "t", "0", "1.5", "1.4"}},
        {"short", "32000", {"synth", "0.6", "sine", "440", "tremolo", "3", "80"}},
    };
    std::vector<std::vector<short>> samples;
    for (const SSound& s : sounds) {
        std::vector<std::string> argv = {"sox", "-D", "-n", "-r", s.rate, "-c", "1", "-e", "signed-integer", "-b", "16",
                                         dir / (std::string(s.name) + ".raw")};
        argv.insert(argv.end(), s.effects.begin(), s.effects.end());
        ASSERT_EQ(kvntest::RunProcess(argv).exitCode, 0) << s.name;
        std::string raw;
        ASSERT_TRUE(kvntest::ReadFile(dir / (std::string(s.name) + ".raw"), &raw));
        samples.emplace_back(raw.size() / 2);
        std::memcpy(samples.back().data(), raw.data(), samples.back().size() * 2);
    }
    double results[4] = {};
    for (size_t k = 1; k < std::size(sounds); ++k) {
        const double ours = PcSoundEnvelopeCorrelation(samples[0].data(), uint32_t(samples[0].size()), 22050,
                                                       samples[k].data(), uint32_t(samples[k].size()),
                                                       uint32_t(std::atoi(sounds[k].rate)));
        const kvntest::SProcessResult oracle =
            kvntest::RunPython({kvntest::FixturePath("envelope.py"), dir / "console.raw", "22050",
                                dir / (std::string(sounds[k].name) + ".raw"), sounds[k].rate});
        ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
        EXPECT_NEAR(ours, std::atof(oracle.out.c_str()), 1e-9) << sounds[k].name;
        results[k] = ours;
    }
    EXPECT_GT(results[1], 0.9);   // the same tremolo at another rate and timbre
    EXPECT_LT(results[2], 0.8);   // a steady tone that fades
    EXPECT_LT(results[3], 0.8);   // the same shape, cut short
}

}  // namespace

namespace {

// Name rules at their edges: the offset 16 and up, printable bytes 0x20-0x7E, 1 to 512 of them.
TEST(PcSoundWaves, WaveNameEdges)
{
    struct {
        uint32_t nameOffset;
        std::string name;
        bool ok;
    } const cases[] = {
        {16, "a~ z", true},   {12, "abc", false},  {16, "ab\x7F", false}, {16, "ab\x1F", false},
        {16, "", false},       {16, std::string(512, 'n'), true},         {16, std::string(513, 'n'), false},
    };
    for (const auto& c : cases) {
        const uint32_t at = 16 + 520;
        std::vector<uint8_t> table(at + 48, 0);
        std::memcpy(&table[16], c.name.data(), c.name.size());
        table[at + 4] = uint8_t(c.nameOffset);
        if (c.nameOffset == 12)
            std::memcpy(&table[12], c.name.data(), c.name.size());
        const char* name = PcSoundWaveHeaderName(table.data(), table.size(), at);
        if (c.ok) {
            ASSERT_NE(name, nullptr) << c.name.size();
            EXPECT_EQ(std::string(name), c.name);
        } else {
            EXPECT_EQ(name, nullptr) << c.nameOffset << " " << c.name.size();
        }
    }
}

}  // namespace
