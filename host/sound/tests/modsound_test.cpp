// Mod sounds: WAV decoding through SDL, voice choice by tag, positional gains, fades, music
// layers and the pitch scale, heard through the mixer.
#include "host/sound/modsound.h"
#include "host/sound/tests/mixertestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using soundtest::FrameWriter;
using soundtest::MixerTest;

class SoundMods : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        Sox("dc.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "0", "dcshift", "0.25"});
        Sox("tone.wav", {"-r", "24000", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.5", "sine", "500"});
        m_dc = Slurp(m_dir / "dc.wav");
        m_tone = Slurp(m_dir / "tone.wav");
        const float at[3] = {0, 0, 0};
        const float axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        SoundModSetListener(at, axes);
    }
    bool Play(const std::string& wav, const char* tag, bool loop = false, float volume = 1.0f)
    {
        return SoundModPlayWav(wav.data(), wav.size(), volume, loop, tag);
    }
    std::string m_dc, m_tone;
};

// A chunk whose length runs past the file (a data length of 0xFFFF0050 on 80 bytes) is read as
// far as the file goes: the decoder never asks for memory by the claimed length.
TEST(SoundModWav, AChunkLongerThanTheFileIsReadAsFarAsItGoes)
{
    std::string data;
    for (int i = 0; i < 20; ++i) {
        const float v = float(i) / 40.0f;
        data.append(reinterpret_cast<const char*>(&v), 4);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const std::string fmt = u16(3) + u16(1) + u32(44100) + u32(44100 * 4) + u16(4) + u16(32);
    for (const uint32_t claimed : {80u, 0xFFFF0050u, 0x7FFFFFF0u}) {
        const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(claimed) + data;
        const std::string wav = "RIFF" + u32(uint32_t(body.size())) + body;
        size_t largest = 0;
        SDL_malloc_func oldMalloc;
        SDL_calloc_func oldCalloc;
        SDL_realloc_func oldRealloc;
        SDL_free_func oldFree;
        SDL_GetMemoryFunctions(&oldMalloc, &oldCalloc, &oldRealloc, &oldFree);
        static size_t* s_pLargest;
        static SDL_malloc_func s_Malloc;
        static SDL_realloc_func s_Realloc;
        s_pLargest = &largest;
        s_Malloc = oldMalloc;
        s_Realloc = oldRealloc;
        ASSERT_TRUE(SDL_SetMemoryFunctions(
            [](size_t n) { *s_pLargest = std::max(*s_pLargest, n); return s_Malloc(n); }, oldCalloc,
            [](void* p, size_t n) { *s_pLargest = std::max(*s_pLargest, n); return s_Realloc(p, n); }, oldFree));
        short* samples = nullptr;
        uint32_t frames = 0, rate = 0, channels = 0;
        const bool decoded = DecodeWavToS16(wav.data(), wav.size(), &samples, &frames, &rate, &channels);
        SDL_SetMemoryFunctions(oldMalloc, oldCalloc, oldRealloc, oldFree);
        EXPECT_LT(largest, size_t(1) << 20) << claimed;
        ASSERT_TRUE(decoded) << claimed;
        EXPECT_EQ(frames, 20u) << claimed;
        EXPECT_EQ(channels, 1u);
        SDL_free(samples);
    }
    // Only RIFF WAVE files are read (the same chunks without the RIFF header are not).
    const std::string bare = "WAVEfmt " + u32(16) + fmt + "data" + u32(0xFFFFFFFFu) + data;
    short* samples = nullptr;
    uint32_t frames = 0, rate = 0, channels = 0;
    EXPECT_FALSE(DecodeWavToS16(bare.data(), bare.size(), &samples, &frames, &rate, &channels));
}

TEST_F(SoundMods, SoxWavFormatsDecodeThroughSdl)
{
    struct {
        const char* name;
        std::vector<std::string> options;
        uint32_t channels;
    } const cases[] = {
        {"u8.wav", {"-r", "22050", "-c", "1", "-b", "8", "-e", "unsigned-integer"}, 1},
        {"s24.wav", {"-r", "44100", "-c", "2", "-b", "24"}, 2},
        {"f32.wav", {"-r", "32000", "-c", "1", "-b", "32", "-e", "floating-point"}, 1},
        {"six.wav", {"-r", "48000", "-c", "6", "-b", "16"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"OUTPUT", "synth", "0.1", "sine", "440", "vol", "0.5"});
        const std::string wav = Slurp(Sox(c.name, args));
        short* samples = nullptr;
        uint32_t frames = 0, rate = 0, channels = 0;
        ASSERT_TRUE(DecodeWavToS16(wav.data(), wav.size(), &samples, &frames, &rate, &channels)) << c.name;
        EXPECT_EQ(channels, c.channels) << c.name;
        EXPECT_EQ(frames, rate / 10) << c.name;
        int peak = 0;
        for (uint32_t i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        EXPECT_NEAR(peak, 16384, 400) << c.name;
        SDL_free(samples);
    }
    short* samples = nullptr;
    uint32_t frames, rate, channels;
    EXPECT_FALSE(DecodeWavToS16(m_dc.data(), 15, &samples, &frames, &rate, &channels));
    EXPECT_FALSE(DecodeWavToS16("RIFF....WAVEfmt xxxxxxxx", 24, &samples, &frames, &rate, &channels));
}

TEST_F(SoundMods, VoicesAreChosenByTag)
{
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(Play(m_dc, nullptr)) << i;
    ASSERT_TRUE(Play(m_tone, nullptr));  // the 17th replaces voice 0
    EXPECT_EQ(s_aModVoices[0].m_lChannels, 2u);
    SoundModStopAll();
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(Play(m_dc, ("t" + std::to_string(i)).c_str()));
    EXPECT_FALSE(Play(m_dc, nullptr));
    EXPECT_FALSE(Play(m_dc, ""));
    EXPECT_FALSE(Play(m_dc, std::string(64, 'x').c_str()));
    ASSERT_TRUE(Play(m_tone, "t5"));  // restarts that voice with the new sound
    EXPECT_EQ(s_aModVoices[5].m_lChannels, 2u);
    SoundModStopEmitters();
    for (const SModVoice& v : s_aModVoices)
        EXPECT_EQ(v.m_bActive, 0);
}

TEST_F(SoundMods, PositionalGainsFadesLayersAndPitch)
{
    FrameWriter frame(*m_pSound);
    short* level = nullptr;
    uint32_t frames, rate, channels;
    ASSERT_TRUE(DecodeWavToS16(m_dc.data(), m_dc.size(), &level, &frames, &rate, &channels));
    const int dc = level[0];
    SDL_free(level);
    // Straight along the listener's first column: 0.35 left, 1.25 right (range far away).
    ASSERT_TRUE(SoundModPlayWav3D(m_dc.data(), m_dc.size(), 100, 0, 0, 1e9f, 1.0f, true, "east"));
    std::vector<int16_t> out = Frame(frame);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out[200], int(0.35f * dc), 2);
    EXPECT_NEAR(out[201], int(1.25f * dc), 2);
    SoundModStopAll();

    // At the listener: centred at full gain; at its range: silent but playing.
    ASSERT_TRUE(SoundModPlayWav3D(m_dc.data(), m_dc.size(), 0, 0, 0, 500, 1.0f, true, "here"));
    out = Frame(frame);
    EXPECT_EQ(out[100], dc);
    EXPECT_EQ(out[101], dc);
    SoundModStopAll();
    ASSERT_TRUE(SoundModPlayWav3D(m_dc.data(), m_dc.size(), 0, 0, 600, 500, 1.0f, true, "far"));
    out = Frame(frame);
    EXPECT_EQ(out[100], 0);
    EXPECT_EQ(s_aModVoices[0].m_bActive, 1);
    EXPECT_GT(s_aModVoices[0].m_dPosition, 0.0);

    // A 2 s fade to 0 that stops at silence frees the voice after 2 s; fade 0 frees at once.
    ASSERT_TRUE(Play(m_dc, "fade", true));
    ASSERT_TRUE(SoundModEmitterGain("fade", 0, 2, true));
    out = Render(frame, 48000 * 2 - 2880);
    EXPECT_EQ(s_aModVoices[1].m_bActive, 1);
    Render(frame, 2 * 2880);
    EXPECT_EQ(s_aModVoices[1].m_bActive, 0);
    ASSERT_TRUE(Play(m_dc, "now", true));
    ASSERT_TRUE(SoundModEmitterGain("now", 0, 0, true));
    EXPECT_EQ(s_aModVoices[1].m_bActive, 0);
    EXPECT_FALSE(SoundModEmitterGain("none", 1, 0, false));
    SoundModStopAll();

    // Music layers: volume 3 is 2; a fade of 0.05 s or less switches at once; no restart.
    ASSERT_TRUE(SoundModSetMusicLayer("Drums", m_dc.data(), m_dc.size(), 3.0f, 0.05f));
    EXPECT_EQ(s_aModVoices[0].m_fGain, 2.0f);
    EXPECT_EQ(s_aModVoices[0].m_fTarget, 2.0f);
    ASSERT_TRUE(SoundModSetMusicLayer("drums", nullptr, 0, 0.5f, 1.0f));
    EXPECT_EQ(s_aModVoices[0].m_fGain, 2.0f);
    EXPECT_EQ(s_aModVoices[0].m_fFadeRate, 1.0f);
    EXPECT_FALSE(SoundModSetMusicLayer("bass", nullptr, 0, 1.0f, 0));
    EXPECT_FALSE(SoundModSetMusicLayer("", m_dc.data(), m_dc.size(), 1.0f, 0));

    // The pitch scale: 0.1 is 0.25; it slows game voices and one-shots but not music layers.
    SoundModSetPitchScale(0.1f);
    EXPECT_EQ(s_fModPitchScale, 0.25f);
    ASSERT_TRUE(Play(m_dc, "shot", true));
    auto waves = InstallKit(R"({"waves": [{"name": "dc", "wav": "dc.wav", "format": "pcm16"}]})");
    FrameWriter::SStart start;
    start.wave = waves["dc"].id;
    start.kind = 1;
    Frame(frame.Start(start));
    EXPECT_DOUBLE_EQ(MixerVoiceOf(1)->m_dPosition, 2880 * 0.25);
    EXPECT_DOUBLE_EQ(s_aModVoices[1].m_dPosition, 2880 * 0.25);
    EXPECT_DOUBLE_EQ(s_aModVoices[0].m_dPosition, 2880.0);
    SoundModStopAll();
    EXPECT_EQ(s_fModPitchScale, 1.0f);
}

// A mod's numbers that are none (Lua's 0/0) take the lower bound: the pitch scale 0.25, volumes,
// gains and music levels 0; a positional voice at no position is silent. Nothing is mixed from
// a gain or position that is none.
TEST_F(SoundMods, NumbersThatAreNoneTakeTheLowerBound)
{
    FrameWriter frame(*m_pSound);
    const float none = std::nanf("");
    SoundModSetPitchScale(none);
    EXPECT_EQ(s_fModPitchScale, 0.25f);
    ASSERT_TRUE(Play(m_dc, "quiet", true, none));
    EXPECT_EQ(s_aModVoices[0].m_fGain, 0.0f);
    EXPECT_EQ(s_aModVoices[0].m_fTarget, 0.0f);
    ASSERT_TRUE(Play(m_dc, "loud", true));
    ASSERT_TRUE(SoundModEmitterGain("loud", none, 0, false));
    EXPECT_EQ(s_aModVoices[1].m_fGain, 0.0f);
    ASSERT_TRUE(SoundModSetMusicLayer("Drums", m_dc.data(), m_dc.size(), none, 0));
    EXPECT_EQ(s_aModVoices[2].m_fTarget, 0.0f);
    ASSERT_TRUE(SoundModPlayWav3D(m_dc.data(), m_dc.size(), none, 0, 0, 500, 1.0f, true, "nowhere"));
    std::vector<int16_t> out = Frame(frame);
    ASSERT_FALSE(out.empty());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_DOUBLE_EQ(s_aModVoices[0].m_dPosition, 2880 * 0.25);
    SoundModStopAll();
}

}  // namespace
