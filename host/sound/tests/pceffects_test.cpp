// PC effect pairing on a console scene and the PC scene of the same name, written by
// tests/fixtures/pceffects.py from sox tones: a PC wave of the same length and a higher rate
// replaces its console wave (once per wave id), one of a lower rate is kept out, a stereo PC wave
// paired by position stands on its duration alone.
#include "host/disc.h"
#include "host/settings.h"
#include "host/sound/pceffects.h"
#include "host/sound/tests/mixertestsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

using soundtest::MixerTest;

// PcEffectsInstall is handed the base fixture's m_pSound, so the pairing is shut down before the
// base class runs its own teardown.
class PcEffects : public MixerTest {
protected:
    void TearDown() override
    {
        PcEffectsShutdown();
        MixerTest::TearDown();
    }
    // Maps each wave name to its id. All five columns are read, although only two are kept, so
    // that the next read starts at a name again. Reading stops at the first line that does not
    // fit, and a repeated name keeps its last id.
    std::map<std::string, uint32_t> Ids(const std::string& file)
    {
        std::map<std::string, uint32_t> ids;
        std::istringstream lines(Slurp(file));
        std::string name;
        uint32_t id, frames, channels, rate;
        while (lines >> name >> id >> frames >> channels >> rate)
            ids[name] = id;
        return ids;
    }
};

TEST_F(PcEffects, PairsBetterPcWavesOncePerWave)
{
    // Each console wave and its PC partner share a tone that no other pair uses. At 0.3 s, "a" has
    // 6615 frames at 22050 Hz and its partner 13230 at 44100 Hz: the same length in time, not in
    // frames.
    Sox("a.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.3", "sine", "440", "vol", "0.5"});
    Sox("a44.wav", {"-r", "44100", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.3", "sine", "440", "vol", "0.5"});
    Sox("b.wav", {"-r", "44100", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.5", "sine", "600", "vol", "0.5"});
    Sox("b22.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.5", "sine", "600", "vol", "0.5"});
    Sox("c.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.4", "sine", "800", "vol", "0.5"});
    Sox("cs.wav", {"-r", "44100", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.4", "sine", "800", "vol", "0.5"});
    Sox("d.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.6", "sine", "900", "vol", "0.5"});
    Sox("ds.wav", {"-r", "44100", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.66", "sine", "900", "vol", "0.5"});
    // "a" is banked twice, so four names make five banked waves, the total in the log line checked
    // below.
    ASSERT_TRUE(kvntest::WriteFile(m_dir / "effects.json", R"({"scene": "M01/M01_Main",
      "console": [{"name": "a", "wav": "a.wav", "format": "pcm16", "copies": 2},
                  {"name": "b", "wav": "b.wav", "format": "pcm16"},
                  {"name": "c", "wav": "c.wav", "format": "pcm16"},
                  {"name": "d", "wav": "d.wav", "format": "pcm16"}],
      "pc": [{"name": "a44", "wav": "a44.wav", "format": "pcm16"},
             {"name": "b22", "wav": "b22.wav", "format": "pcm16"},
             {"name": "cs", "wav": "cs.wav", "format": "pcm16", "class": 2},
             {"name": "ds", "wav": "ds.wav", "format": "pcm16", "class": 2}]})"));
    Python({kvntest::FixturePath("pceffects.py"), "build", m_dir / "effects.json", m_dir.path()});
    const std::string console = m_dir / "console";
    auto ids = Ids(console + "/ids.txt");
    ASSERT_EQ(ids.size(), 4u);
    const std::string whd = Slurp(console + "/scene.whd"), snd = Slurp(console + "/scene.snd");
    ASSERT_TRUE(m_pSound->InstallWaveHeaders(int(whd.size()), (console + "/scene.whd").c_str()));
    ASSERT_TRUE(m_pSound->InstallWaves(int(Slurp(console + "/scene.wav").size()), (console + "/scene.wav").c_str()));
    // The bytes are copied to a heap block because the string keeps its own buffer. The block is
    // handed to m_PackedData, and the test does not delete it.
    char* block = new char[snd.size()];
    std::memcpy(block, snd.data(), snd.size());
    m_pSound->m_PackedData.Install(block, uint32_t(snd.size()));
    // The disc path is in capitals with an extension, while effects.json names the scene
    // M01/M01_Main.
    const char* scenePath = "cdrom0:\\SCENES\\M01\\M01_MAIN.WHD";
    // Points into the string whd, which therefore has to stay alive and unchanged up to the last
    // PcEffectsInstall of this test.
    const auto* table = reinterpret_cast<const uint8_t*>(whd.data());
    short* samples = nullptr;
    uint32_t frames = 0, rate = 0, channels = 0;

    // Off, or without an installation: nothing is paired.
    PcEffectsInstall(m_pSound, scenePath, table, uint32_t(whd.size()), DecodePs2BankedWave);
    EXPECT_FALSE(PcEffectsDecode(ids["a"], &samples, &frames, &rate, &channels, nullptr));
    // Both settings are filled in before PcEffectsInstall is called again; the pairs tested below
    // come from that second call.
    Settings()->m_bPcSoundEffects = true;
    SDL_strlcpy(Settings()->m_szPcInstall, (m_dir / "install").c_str(), sizeof Settings()->m_szPcInstall);
    // Created after the first PcEffectsInstall, so the counts below concern the second one.
    hosttest::LogCapture log;
    PcEffectsInstall(m_pSound, scenePath, table, uint32_t(whd.size()), DecodePs2BankedWave);
    // Both copies of "a" have the one pair; "b" is kept, "c" paired by position, "d" rejected.
    EXPECT_EQ(log.Count("pc effects: 3 of 5 banked waves of cdrom0:\\SCENES\\M01\\M01_MAIN.WHD from "), 1) << log.All();
    // These numbers count wave ids, not banked copies: one each for "a", "c", "d" and "b". The
    // line above counts copies, so the two of "a" and the one of "c" make 3 of 5. No duration is
    // taken from the PC, since "c" already lasts as long as its partner.
    EXPECT_EQ(log.Count("(1 records of the same length, 1 paired by position and checked, 1 rejected by their sound, "
                        "1 kept for their higher PS2 rate, 0 durations from the PC; "), 1);

    // Bit 0 of the id is forced on here, unlike in the other calls, and the pair has to be found
    // all the same.
    ASSERT_TRUE(PcEffectsDecode(ids["a"] | 1, &samples, &frames, &rate, &channels, nullptr));
    const std::string a44 = Slurp(m_dir / "pc/a44.expect.raw");
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, 1u);
    // A mono frame is 2 bytes, so 0.3 s at 44100 Hz is 13230 frames or 26460 bytes. The size is
    // asserted first because memcmp reads a44.size() bytes from samples.
    ASSERT_EQ(size_t(frames) * 2, a44.size());
    EXPECT_EQ(std::memcmp(samples, a44.data(), a44.size()), 0);
    SDL_free(samples);
    EXPECT_FALSE(PcEffectsDecode(ids["b"], &samples, &frames, &rate, &channels, nullptr));  // lower rate, same length
    ASSERT_TRUE(PcEffectsDecode(ids["c"], &samples, &frames, &rate, &channels, nullptr));   // stereo, same duration
    EXPECT_EQ(channels, 2u);
    // 0.4 s * 44100 = 17640. A frame holds one sample of each channel, so stereo does not double
    // the number.
    EXPECT_EQ(frames, 17640u);
    SDL_free(samples);
    EXPECT_FALSE(PcEffectsDecode(ids["d"], &samples, &frames, &rate, &channels, nullptr));  // stereo, 10 % longer

    // Shut down, nothing is paired.
    PcEffectsShutdown();
    // The settings are still on and the install path is still set, so the pairs have to be gone
    // through the shutdown alone.
    EXPECT_FALSE(PcEffectsDecode(ids["a"], &samples, &frames, &rate, &channels, nullptr));

    // The game running on PC data: its effects are the PC's already, nothing is paired.
    ASSERT_TRUE(SDL_CreateDirectory((m_dir / "pcgame/Scenes").c_str()));
    // A two byte file under this name in Scenes is enough for DiscIsPcInstall to return true, as
    // asserted below; it need not be a real archive. The folder has to exist before the file is
    // written.
    ASSERT_TRUE(kvntest::WriteFile(m_dir / "pcgame/Scenes/TeskerAshenTally.ZIP", "PK"));
    ASSERT_TRUE(HostOpen((m_dir / "pcgame").c_str(), false));
    ASSERT_TRUE(DiscIsPcInstall());
    PcEffectsInstall(m_pSound, scenePath, table, uint32_t(whd.size()), DecodePs2BankedWave);
    EXPECT_FALSE(PcEffectsDecode(ids["a"], &samples, &frames, &rate, &channels, nullptr));
    // Closes the PC data opened above so that it does not stay open for the tests that follow.
    DiscClose();
}

TEST_F(PcEffects, APositionPairTakesThePcDuration)
{
    // One console wave and one PC wave of a different length: paired by their place in the
    // tables, checked by their envelopes, and the console's wave object takes the PC's duration.
    Sox("e.wav", {"-r", "22050", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.4", "sine", "700", "vol", "0.5"});
    // 0.45 s against 0.4 s is 12.5 % longer, more than the 10 % that rules out the stereo "ds" in
    // the test above. This pair is mono on both sides, so its envelopes can be compared and the
    // longer wave is still accepted.
    Sox("ef.wav", {"-r", "44100", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.45", "sine", "700", "vol", "0.5"});
    ASSERT_TRUE(kvntest::WriteFile(m_dir / "effects.json", R"({"scene": "M01/M01_Main",
      "console": [{"name": "e", "wav": "e.wav", "format": "pcm16"}],
      "pc": [{"name": "ef", "wav": "ef.wav", "format": "pcm16"}]})"));
    Python({kvntest::FixturePath("pceffects.py"), "build", m_dir / "effects.json", m_dir.path()});
    const std::string console = m_dir / "console";
    auto ids = Ids(console + "/ids.txt");
    const std::string whd = Slurp(console + "/scene.whd"), snd = Slurp(console + "/scene.snd");
    ASSERT_TRUE(m_pSound->InstallWaveHeaders(int(whd.size()), (console + "/scene.whd").c_str()));
    ASSERT_TRUE(m_pSound->InstallWaves(int(Slurp(console + "/scene.wav").size()), (console + "/scene.wav").c_str()));
    char* block = new char[snd.size()];
    std::memcpy(block, snd.data(), snd.size());
    m_pSound->m_PackedData.Install(block, uint32_t(snd.size()));
    Settings()->m_bPcSoundEffects = true;
    SDL_strlcpy(Settings()->m_szPcInstall, (m_dir / "install").c_str(), sizeof Settings()->m_szPcInstall);
    // A reference, not a copy, so the second duration check below sees what PcEffectsInstall wrote
    // into the installed data.
    const Audio::ZPackedData& packed = m_pSound->m_PackedData;
    // The one console wave gives one record of type 4, whose duration in seconds is the float 24
    // bytes in. It is read before pairing to show that the 0.45 found later is a change from 0.4.
    ASSERT_EQ(packed.TypeCount(4), 1u);
    EXPECT_NEAR(packed.F32(packed.TypeAt(4, 0) + 24), 0.4f, 0.001f);
    hosttest::LogCapture log;
    PcEffectsInstall(m_pSound, "cdrom0:\\SCENES\\M01\\M01_MAIN.WHD", reinterpret_cast<const uint8_t*>(whd.data()),
                     uint32_t(whd.size()), DecodePs2BankedWave);
    // The single pair is counted twice, as paired by position and as a duration from the PC,
    // because here the lengths differ.
    EXPECT_EQ(log.Count("(0 records of the same length, 1 paired by position and checked, 0 rejected by their "
                        "sound, 0 kept for their higher PS2 rate, 1 durations from the PC; "),
              1)
        << log.All();
    EXPECT_NEAR(packed.F32(packed.TypeAt(4, 0) + 24), 0.45f, 0.001f);
    short* samples = nullptr;
    uint32_t frames = 0, rate = 0, channels = 0;
    ASSERT_TRUE(PcEffectsDecode(ids["e"], &samples, &frames, &rate, &channels, nullptr));
    // The console wave has 22050 Hz, so this rate shows that the samples come from the PC wave and
    // that more than the duration was taken over.
    EXPECT_EQ(rate, 44100u);
    SDL_free(samples);
}

}  // namespace
