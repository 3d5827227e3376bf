// PC wave headers and banked waves: IMA ADPCM that sox encodes decodes as sox decodes it, block
// sizes, names inside the table, and refusals.
#include "host/pcdata/pcsoundwaves.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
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
