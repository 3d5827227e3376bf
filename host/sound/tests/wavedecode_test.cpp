// Wave decoding beyond the tone formats: stereo SPU ADPCM in the bank and in the stream file,
// stereo 8-bit and u-law, sample-count limits, and streamed chunks of near silence that only
// look like lip blocks.
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

namespace {

using soundtest::MixerTest;

class SoundWaveDecode : public MixerTest {};

TEST_F(SoundWaveDecode, StereoFormatsAndSampleLimitsDecodeAsTheKitWrites)
{
    Sox("s.wav", {"-r", "22050", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.3", "sine", "500", "sine", "700",
                  "vol", "0.6"});
    Sox("m.wav", {"-r", "16000", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.3", "sine", "900", "vol", "0.6"});
    auto waves = InstallKit(R"({"waves": [
      {"name": "spu2", "wav": "s.wav", "format": "spu"},
      {"name": "spu2strm", "wav": "s.wav", "format": "spu", "streamed": true, "lip": 1000},
      {"name": "pcm8s", "wav": "s.wav", "format": "pcm8"},
      {"name": "ulaw2", "wav": "s.wav", "format": "ulaw"},
      {"name": "ulaw2strm", "wav": "s.wav", "format": "ulaw", "streamed": true, "lip": 2},
      {"name": "spulimit", "wav": "m.wav", "format": "spu", "samples": 1000},
      {"name": "pcm8limit", "wav": "m.wav", "format": "pcm8", "samples": 1001},
      {"name": "pcm16odd", "wav": "m.wav", "format": "pcm16", "samples": 77},
      {"name": "ulawstrmlimit", "wav": "m.wav", "format": "ulaw", "streamed": true, "samples": 500}]})");
    ASSERT_EQ(waves.size(), 9u);
    for (const auto& [name, wave] : waves) {
        SCOPED_TRACE(name);
        SDecodedWave* decoded = WaveLookup(wave.id);
        ASSERT_NE(decoded, nullptr);
        while (!decoded->m_bComplete)
            MixerPumpStreams();
        const std::vector<int16_t> expect = Expected(name);
        ASSERT_EQ(decoded->m_lChannels, wave.channels);
        ASSERT_EQ(decoded->m_lReady, wave.frames);
        ASSERT_EQ(size_t(decoded->m_lReady) * decoded->m_lChannels, expect.size());
        EXPECT_EQ(std::memcmp(decoded->m_pSamples, expect.data(), expect.size() * 2), 0);
    }
    // The limits as written: SPU ADPCM and 8-bit waves stop at the sample count (streamed ones
    // when they have no lip blocks), 16-bit ones not.
    EXPECT_EQ(waves["spulimit"].frames, 1000u);
    EXPECT_EQ(waves["ulawstrmlimit"].frames, 500u);
    EXPECT_EQ(waves["pcm8limit"].frames, 1001u);
    EXPECT_EQ(waves["pcm16odd"].frames, 4800u);
}

// A streamed 16-bit wave that begins with a tenth of a second of digital silence: its chunks have
// far more than 2,048 zero bytes and are lip candidates while the interval is not yet known, but
// no half-word of magnitude 4,096 or more, so they are audio.
TEST_F(SoundWaveDecode, NearSilentChunksAtLipPositionsAreAudio)
{
    Sox("quiet.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.5", "sine", "1000", "vol",
                      "0.05", "pad", "0.1", "0"});
    auto waves = InstallKit(R"({"waves": [
      {"name": "quiet", "wav": "quiet.wav", "format": "pcm16", "streamed": true, "lip": 3}]})");
    SDecodedWave* decoded = WaveLookup(waves["quiet"].id);
    ASSERT_NE(decoded, nullptr);
    while (!decoded->m_bComplete)
        MixerPumpStreams();
    const std::vector<int16_t> expect = Expected("quiet");
    ASSERT_EQ(decoded->m_lReady, 28800u);
    ASSERT_EQ(expect.size(), 28800u);
    EXPECT_EQ(decoded->m_lLipInterval, 3u);
    EXPECT_EQ(std::memcmp(decoded->m_pSamples, expect.data(), expect.size() * 2), 0);
}

// One console budget of 524,288 bytes a frame for all streams, newest first; a new stream reads its
// first budget at once.
TEST_F(SoundWaveDecode, StreamsShareOneReadBudgetPerFrame)
{
    Sox("long.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "12.0", "sine", "440", "vol", "0.5"});
    auto waves = InstallKit(R"({"waves": [{"name": "a", "wav": "long.wav", "format": "pcm16", "streamed": true},
                                          {"name": "b", "wav": "long.wav", "format": "pcm16", "streamed": true}]})");
    SDecodedWave* a = WaveLookup(waves["a"].id);
    SDecodedWave* b = WaveLookup(waves["b"].id);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_lReady, 262144u);
    EXPECT_EQ(b->m_lReady, 262144u);
    MixerPumpStreams();  // the newest takes the whole budget
    EXPECT_EQ(b->m_lReady, 524288u);
    EXPECT_EQ(a->m_lReady, 262144u);
    MixerPumpStreams();  // b's last 103,424 bytes, then the rest of the budget in whole chunks to a
    EXPECT_TRUE(b->m_bComplete);
    EXPECT_EQ(b->m_lReady, 576000u);
    EXPECT_EQ(a->m_lReady, 262144u + 417792u / 2);
    EXPECT_FALSE(a->m_bComplete);
}

// The walk over the header table's records: from byte 16, stepping 64 bytes (120 for a long
// record) rounded down to 16, within the first word's end and the table.
TEST(SoundWaveTable, TheWalkStepsOverLongRecordsAndStopsAtBothEnds)
{
    struct {
        uint32_t size;
        uint32_t end;                    // the first word
        std::vector<uint32_t> longAt;    // records whose flags mark them long
        std::vector<uint32_t> visited;
    } const cases[] = {
        {80, 80, {}, {16}},
        {79, 79, {}, {}},
        {80, 71, {}, {}},
        {80, 72, {}, {16}},
        {400, 400, {16}, {16, 128, 192, 256, 320}},
        {400, 200, {16}, {16, 128}},
        {400, 1000, {16, 128}, {16, 128, 240, 304}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " end " << c.end);
        auto* table = static_cast<uint8_t*>(SDL_calloc(c.size, 1));
        std::memcpy(table, &c.end, 4);
        for (uint32_t at : c.longAt)
            table[at + 11] = 0x80;
        s_pWaveHeaderData = table;
        s_lWaveHeaderDataSize = c.size;
        std::vector<uint32_t> visited;
        WaveTableWalk([](uint32_t id, const SWaveHeaderRecord&, void* context) {
            static_cast<std::vector<uint32_t>*>(context)->push_back(id);
        }, &visited);
        WaveTablesFree();
        EXPECT_EQ(visited, c.visited);
    }
}

}  // namespace
