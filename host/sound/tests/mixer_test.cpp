// The software mixer through an unbound SDL audio stream: sox tones from every wave format,
// pitch and pan, the voice loop against an independent model, and the frame's edge cases.
#include "host/mods/tests/modtestsupport.h"
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using soundtest::FrameWriter;
using soundtest::MixerTest;

// Plays generated tones through the mixer and checks what comes out. Sox writes the source waves,
// InstallKit builds them into wave tables, FrameWriter issues the start and stop commands, and
// Frame and Render collect the mixed output. Pitch and level are measured by a Python script,
// which also holds the independent voice-loop model, while edge cases are checked sample by
// sample. The names in this table are the keys under which the tests find their waves again.
constexpr const char* kTone = R"({"waves": [
  {"name": "pcm16", "wav": "t48.wav", "format": "pcm16"},
  {"name": "pcm8", "wav": "t24.wav", "format": "pcm8"},
  {"name": "ulaw", "wav": "t22.wav", "format": "ulaw"},
  {"name": "spu", "wav": "t24.wav", "format": "spu"},
  {"name": "stereo", "wav": "t44s.wav", "format": "pcm16"},
  {"name": "streamed", "wav": "t32s.wav", "format": "pcm16", "streamed": true, "lip": 5},
  {"name": "streamedulaw", "wav": "t24.wav", "format": "ulaw", "streamed": true, "lip": 3},
  {"name": "streamedspu", "wav": "t24.wav", "format": "spu", "streamed": true}]})";

// Adds the shared tones and a play-and-measure path to the mixer fixture; its tests need sox and
// Python to run.
class SoundMixer : public MixerTest {
protected:
    void MakeTones()
    {
        // The tones share a frequency and amplitude but not a sample rate, so a wrong resampling
        // step shows up as a wrong pitch.
        Sox("t48.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "1000", "vol", "0.5"});
        Sox("t24.wav", {"-r", "24000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "1000", "vol", "0.5"});
        Sox("t22.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "1000", "vol", "0.5"});
        Sox("t44s.wav", {"-r", "44100", "-c", "2", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "1000", "vol", "0.5"});
        Sox("t32s.wav", {"-r", "32000", "-c", "2", "-b", "16", "OUTPUT", "synth", "5.0", "sine", "1000", "vol", "0.5"});
    }
    // Frequency and level of each channel of a stereo block.
    struct STone {
        double freq[2];
        double db[2];
    };
    STone Measure(const std::vector<int16_t>& samples)
    {
        WriteRaw(m_dir / "measure.raw", samples);
        const std::string out = Python({kvntest::FixturePath("soundmix.py"), "tone", m_dir / "measure.raw"});
        // Zeroed first, so output that cannot be parsed reads as 0 Hz and fails the comparisons.
        STone t{};
        // The skipped part, %*[^}], passes over whatever other fields follow the left channel's
        // level, up to its closing brace.
        std::sscanf(out.c_str(), "{\"left\": {\"freq\": %lf, \"rms_db\": %lf, %*[^}]}, \"right\": {\"freq\": %lf, \"rms_db\": %lf",
                    &t.freq[0], &t.db[0], &t.freq[1], &t.db[1]);
        return t;
    }
    // Plays a wave for a second and returns 40,000 frames from its middle.
    std::vector<int16_t> PlayMiddle(FrameWriter& frame, const FrameWriter::SStart& start)
    {
        std::vector<int16_t> out = Frame(frame.Start(start));
        // 46000 frames is less than the one-second tones last at normal pitch, so such a wave
        // cannot end within the measured part.
        out = Render(frame, 46000, out);
        // Stopping the voice keeps it out of the next measurement.
        Frame(frame.Stop(start.ref));
        // Frames 3000 to 43000, with two samples per frame; the cut removes the start and the
        // tail, where fades would disturb the level.
        return std::vector<int16_t>(out.begin() + 2 * 3000, out.begin() + 2 * 43000);
    }
};

TEST_F(SoundMixer, EveryWaveFormatDecodesExactlyAndPlaysItsTone)
{
    MakeTones();
    auto waves = InstallKit(kTone);
    ASSERT_EQ(waves.size(), 8u);
    FrameWriter frame(*m_pSound);
    uint32_t ref = 0x200;
    for (const auto& [name, wave] : waves) {
        SCOPED_TRACE(name);
        SDecodedWave* decoded = WaveLookup(wave.id);
        ASSERT_NE(decoded, nullptr);
        // Streamed waves decode piece by piece, so the stream is pumped until the whole wave can
        // be compared.
        while (!decoded->m_bComplete)
            MixerPumpStreams();
        const std::vector<int16_t> expect = Expected(name);
        ASSERT_EQ(decoded->m_lReady, wave.frames);
        ASSERT_EQ(decoded->m_lChannels, wave.channels);
        ASSERT_EQ(size_t(decoded->m_lReady) * decoded->m_lChannels, expect.size());
        // An exact comparison, in bytes: the lossy formats too must match the expected decoding
        // bit for bit.
        EXPECT_EQ(std::memcmp(decoded->m_pSamples, expect.data(), expect.size() * 2), 0);

        // 1 kHz at the level of the volume: sine amplitude 0.5 is -9.03 dB, volume 8,192 of
        // 16,383 another -6.02 dB.
        FrameWriter::SStart start;
        // A fresh reference for each wave, so each start makes a new voice instead of updating the
        // previous one.
        start.ref = ++ref;
        start.wave = wave.id;
        start.volume = 8192;
        start.kind = 1;
        STone t = Measure(PlayMiddle(frame, start));
        // 0.5 / sqrt(2) is the sine's RMS value; with the volume factor the result is about -15.05
        // dB on both channels.
        const double level = 20 * std::log10(0.5 / std::sqrt(2.0) * 8192.0 / 16383.0);
        for (int c = 0; c < 2; ++c) {
            EXPECT_NEAR(t.freq[c], 1000.0, 1.0);
            EXPECT_NEAR(t.db[c], level, 0.1);
        }
    }
}

// A mod's replacement WAV (24-bit stereo at 32 kHz, decoded through SDL) plays its tone at the
// volume's level in place of the table's wave.
TEST_F(SoundMixer, AModReplacementWavePlaysItsTone)
{
    // The table's own wave is 300 Hz, so measuring 1000 Hz proves that the replacement was played.
    Sox("t48.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "300", "vol", "0.5"});
    Sox("mod.wav", {"-r", "32000", "-c", "2", "-b", "24", "OUTPUT", "synth", "1.0", "sine", "1000", "vol", "0.5"});
    auto waves = InstallKit(R"({"waves": [{"name": "pcm16", "wav": "t48.wav", "format": "pcm16"}]})");
    const std::string wav = Slurp(m_dir / "mod.wav");
    char path[64];
    // The replacement is found by the wave's id in six hex digits, which is why the kit has to be
    // installed before the mod is built.
    SDL_snprintf(path, sizeof path, "assets/sounds/global/%06x.wav", waves["pcm16"].id);
    hosttest::SettingsSandbox sandbox;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("sounds.kvmod", "sounds", {{path, wav}}));
    // Has to come before the first start of the wave, which is when the replacement must already
    // be known.
    mods.Start();
    FrameWriter frame(*m_pSound);
    FrameWriter::SStart start;
    start.ref = 5;
    start.wave = waves["pcm16"].id;
    start.volume = 8192;
    start.kind = 1;
    const STone t = Measure(PlayMiddle(frame, start));
    const double level = 20 * std::log10(0.5 / std::sqrt(2.0) * 8192.0 / 16383.0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(t.freq[c], 1000.0, 1.0);
        EXPECT_NEAR(t.db[c], level, 0.1);
    }
}

TEST_F(SoundMixer, PitchDoublesTheToneAndPanSilencesTheRightChannel)
{
    Sox("t48.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "1000", "vol", "0.5"});
    auto waves = InstallKit(R"({"waves": [{"name": "pcm16", "wav": "t48.wav", "format": "pcm16"}]})");
    FrameWriter frame(*m_pSound);
    FrameWriter::SStart start;
    start.wave = waves["pcm16"].id;
    start.ref = 7;
    // Pitch is relative to 4096, so 8192 doubles the playback step and the 1 kHz tone comes out at
    // 2 kHz.
    start.pitch = 8192;  // +1200 cents
    STone t = Measure(PlayMiddle(frame, start));
    EXPECT_NEAR(t.freq[0], 2000.0, 1.0);

    start.ref = 8;
    start.pitch = 4096;
    start.kind = 0;  // positional
    start.direction = 90;
    std::vector<int16_t> out = PlayMiddle(frame, start);
    bool anyLeft = false;
    for (size_t i = 0; i < out.size(); i += 2) {
        // Exactly zero is required, not merely quiet: a hard pan leaves nothing in the far
        // channel.
        ASSERT_EQ(out[i + 1], 0) << i;
        anyLeft = anyLeft || out[i] != 0;
    }
    // Guards against a pass on complete silence, which would satisfy the zero test above.
    EXPECT_TRUE(anyLeft);
}

// An update that pans a playing voice hard left, then back to the middle: each channel's gain
// glides to its new value over at most 128 output frames (a step of the gain on a playing wave
// is a click), and then holds it.
TEST_F(SoundMixer, APanChangeGlidesInsteadOfStepping)
{
    // A second of a constant level (the first half of a 0.5 Hz square).
    Sox("dc.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "square", "0.5", "vol", "0.5"});
    auto waves = InstallKit(R"({"waves": [{"name": "dc", "wav": "dc.wav", "format": "pcm16"}]})");
    FrameWriter frame(*m_pSound);
    FrameWriter::SStart start;
    start.ref = 9;
    start.wave = waves["dc"].id;
    start.kind = 0;   // positional
    std::vector<int16_t> before = Frame(frame.Start(start));
    ASSERT_EQ(before.size(), 2u * 2880);
    // Taken from the block's last frame, when any fade at the start is over.
    const int level = before[2 * 2879];
    ASSERT_GT(level, 16000);
    // Direction 0 is the middle, so both channels must agree before the pan begins.
    ASSERT_EQ(before[2 * 2879 + 1], level);
    // With the same reference and this mode, the following Start commands change the playing voice
    // instead of restarting it.
    start.startMode = 0;
    const struct {
        int32_t direction;
        int from, to;   // the right channel's level
    } pans[] = {{90, level, 0}, {0, 0, level}};
    // The order matters: the second pan starts from the silence on the right that the first one
    // left behind.
    for (const auto& pan : pans) {
        SCOPED_TRACE(pan.direction);
        start.direction = pan.direction;
        const std::vector<int16_t> block = Render(frame, 2880, Frame(frame.Start(start)));
        ASSERT_GE(block.size(), 2u * 2880);
        int previous = pan.from;
        for (size_t i = 0; i < 2880; ++i) {
            // The left channel is at full gain in both positions, so it must not move during the
            // glide.
            EXPECT_EQ(block[2 * i], level) << i;
            const int right = block[2 * i + 1];
            // A linear glide over 128 frames moves by level / 128 per frame, about 128 for a level
            // of 16384, and 2 is allowed for rounding. A stepped gain would jump by the whole
            // level at once.
            ASSERT_LE(std::abs(right - previous), level / 128 + 2) << "frame " << i;
            if (i >= 128)
                ASSERT_EQ(right, pan.to) << "frame " << i;
            previous = right;
        }
    }
}

// Three voices (a panned mono voice at a fractional step that is stopped, a looping stereo
// voice, a full-scale square that saturates) against the Python model of the voice loop.
TEST_F(SoundMixer, VoiceLoopMatchesTheModelSampleForSample)
{
    // Each wave stresses another part of the loop: rates of 48000, 44100 and 22050, mono and
    // stereo, and a square at full scale.
    Sox("a.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.2", "sine", "700", "vol", "0.9"});
    Sox("b.wav", {"-r", "44100", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.05", "sine", "300", "sine", "450",
                  "vol", "0.7"});
    Sox("c.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.3", "square", "90"});
    auto waves = InstallKit(R"({"waves": [{"name": "a", "wav": "a.wav", "format": "pcm16"},
                                          {"name": "b", "wav": "b.wav", "format": "pcm16"},
                                          {"name": "c", "wav": "c.wav", "format": "pcm16"}]})");
    FrameWriter frame(*m_pSound);
    FrameWriter::SStart a, b, c;
    // 5611 / 4096 is about 1.37, so the read position falls between samples and interpolation is
    // exercised.
    a.ref = 1, a.wave = waves["a"].id, a.volume = 12000, a.direction = 30, a.pitch = 5611, a.kind = 0;
    // At 0.05 s the wave is far shorter than the 0.24 s rendered, so the loop point is crossed
    // several times.
    b.ref = 2, b.wave = waves["b"].id, b.volume = 16383, b.loop = 1, b.kind = 10, b.direction = 300, b.offset256 = 3;
    c.ref = 3, c.wave = waves["c"].id, c.volume = 16383, c.kind = 1, c.pitch = 3000;
    std::vector<int16_t> out = Frame(frame.Start(a).Start(b).Start(c));
    out = Render(frame, 2 * 2880, out);
    // The stop arrives with the third block, which the model's spec gives as stop_before_block 2,
    // counted from zero.
    std::vector<int16_t> tail = Frame(frame.Stop(1));
    out.insert(out.end(), tail.begin(), tail.end());
    out = Render(frame, 4 * 2880, out);
    ASSERT_EQ(out.size(), 4u * 2880 * 2);
    WriteRaw(m_dir / "mixer.raw", out);
    // The model receives the expected decoded samples, so a difference points to the voice loop
    // and not to a decoder.
    for (const char* name : {"a", "b", "c"})
        WriteRaw(m_dir / (std::string(name) + ".raw"), Expected(name));
    // Repeats the settings of a, b and c above; a change to one must be made in the other. The
    // unity pitch of 4096 for b is written out here.
    const std::string spec = R"({"blocks": [2880, 2880, 2880, 2880], "voices": [
      {"samples": ")" + m_dir / "a.raw" + R"(", "channels": 1, "rate": 48000, "volume": 12000, "direction": 30,
       "pitch": 5611, "kind": 0, "loop": 0, "offset256": 0, "stop_before_block": 2},
      {"samples": ")" + m_dir / "b.raw" + R"(", "channels": 2, "rate": 44100, "volume": 16383, "direction": 300,
       "pitch": 4096, "kind": 10, "loop": 1, "offset256": 3},
      {"samples": ")" + m_dir / "c.raw" + R"(", "channels": 1, "rate": 22050, "volume": 16383, "direction": 0,
       "pitch": 3000, "kind": 1, "loop": 0, "offset256": 0}]})";
    ASSERT_TRUE(kvntest::WriteFile(m_dir / "model.json", spec));
    Python({kvntest::FixturePath("soundmix.py"), "model", m_dir / "model.json", m_dir / "model.raw"});
    const std::string model = Slurp(m_dir / "model.raw");
    // Two bytes per sample; equal sizes are asserted first so the loop below cannot read past the
    // model's data.
    ASSERT_EQ(model.size(), out.size() * 2);
    size_t differ = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        int16_t m;
        std::memcpy(&m, model.data() + 2 * i, 2);
        // The counter rises only on a mismatch, so the first five are reported while all of them
        // are counted.
        if (m != out[i] && differ++ < 5)
            ADD_FAILURE() << "sample " << i << ": mixer " << out[i] << ", model " << m;
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(MixerVoiceOf(1), nullptr);  // the stop fade ended
}

}  // namespace
