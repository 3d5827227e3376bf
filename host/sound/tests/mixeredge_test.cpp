// The mixer's frame and wave edge cases: queue limits, stops, holds, steals, offsets, pitch 0,
// lagging streams, table bounds, the cache limit, mod replacements, volumes and movie holds.
#include "engine/scene/enginedatabase.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/sound/tests/mixertestsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

namespace {

using soundtest::FrameWriter;
using soundtest::MixerTest;

class SoundMixerEdges : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        // One second of a constant level: every rendered sample is predictable.
        Sox("dc.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "1.0", "sine", "0", "dcshift", "0.5"});
        Sox("short.wav", {"-r", "48000", "-c", "1", "-b", "16", "OUTPUT", "synth", "0.01", "sine", "0", "dcshift",
                          "0.5"});
    }
    void Queue(uint32_t bytes)
    {
        std::vector<uint8_t> silence(bytes, 0);
        ASSERT_TRUE(SDL_PutAudioStreamData(m_pStream, silence.data(), int(bytes)));
    }
    FrameWriter::SStart Start(uint32_t ref, uint32_t wave)
    {
        FrameWriter::SStart s;
        s.ref = ref;
        s.wave = wave;
        s.kind = 1;
        return s;
    }
};

TEST_F(SoundMixerEdges, FrameRecordsChangeTheVoicesAsWritten)
{
    auto waves = InstallKit(R"({"waves": [{"name": "dc", "wav": "dc.wav", "format": "pcm16"},
                                          {"name": "short", "wav": "short.wav", "format": "pcm16"}]})");
    const uint32_t dc = waves["dc"].id, shortWave = waves["short"].id;
    FrameWriter frame(*m_pSound);

    // A full queue renders nothing and no voice advances; 11,516 bytes leave room for one frame.
    Queue(11520);
    Frame(frame.Start(Start(1, dc)));
    ASSERT_NE(MixerVoiceOf(1), nullptr);
    EXPECT_EQ(MixerVoiceOf(1)->m_dPosition, 0.0);
    EXPECT_EQ(SDL_GetAudioStreamAvailable(m_pStream), 0);  // drained by Frame()
    Queue(11516);
    Frame(frame);
    EXPECT_EQ(MixerVoiceOf(1)->m_dPosition, 1.0);

    // A stop fades over 128 output frames: 100 now, the rest in the next block.
    Queue(11520 - 400);
    std::vector<int16_t> out = Frame(frame.Stop(1));
    ASSERT_EQ(out.size(), 11520u / 2 - 200 + 200);
    EXPECT_EQ(MixerVoiceOf(1), nullptr);  // stopping voices are invisible to records
    EXPECT_EQ(s_aVoices[0].m_bState, 1);
    EXPECT_EQ(s_aVoices[0].m_lFade, 28u);
    out = Frame(frame);
    EXPECT_EQ(s_aVoices[0].m_bState, 0);
    EXPECT_NE(out[0], 0);
    EXPECT_EQ(out[2 * 28], 0);

    // Held voices, pitch 0 and a movie hold: a stop frees at once.
    Frame(frame.Start(Start(2, dc)).Hold(2));
    FrameWriter::SStart still = Start(3, dc);
    still.pitch = 0;
    Frame(frame.Start(still));
    EXPECT_EQ(MixerVoiceOf(3)->m_dPosition, 0.0);
    EXPECT_EQ(MixerVoiceOf(2)->m_dPosition, 0.0);
    Frame(frame.Stop(2).Stop(3));
    EXPECT_EQ(s_aVoices[0].m_bState + s_aVoices[1].m_bState, 0);
    Frame(frame.Start(Start(4, dc)));
    m_pSound->SoundMoviePause(true);
    Frame(frame.Stop(4));
    EXPECT_EQ(s_aVoices[0].m_bState, 0);
    m_pSound->SoundMoviePause(false);

    // Offsets past the end: ignored without loop, wrapped with it (10 ms = 480 frames).
    FrameWriter::SStart late = Start(5, shortWave);
    late.offset256 = 256;  // one second
    Frame(frame.Start(late));
    EXPECT_EQ(MixerVoiceOf(5), nullptr);
    late.loop = 1;
    late.offset256 = 3;  // 562.5 frames: 82.5 into the second pass
    Queue(11516);
    Frame(frame.Start(late));
    ASSERT_NE(MixerVoiceOf(5), nullptr);
    EXPECT_DOUBLE_EQ(MixerVoiceOf(5)->m_dPosition, 83.5);
    Frame(frame.Stop(5));
    Frame(frame);

    // Updates of the same wave keep the position; records without the start bit do not start.
    FrameWriter::SStart quiet = Start(6, dc);
    quiet.startMode = 0;
    Frame(frame.Start(quiet));
    EXPECT_EQ(MixerVoiceOf(6), nullptr);
    quiet.startMode = 1;
    Frame(frame.Start(quiet));
    const double position = MixerVoiceOf(6)->m_dPosition;
    quiet.startMode = 0;
    quiet.volume = 100;
    quiet.hold = 1;
    Frame(frame.Start(quiet));
    EXPECT_EQ(MixerVoiceOf(6)->m_dPosition, position);
    EXPECT_FLOAT_EQ(MixerVoiceOf(6)->m_fGainLeft, 100.0f / 16383.0f);
    EXPECT_EQ(MixerVoiceOf(6)->m_bHold, 1);
    Frame(frame.Stop(6));

    // Unknown records are stepped over; a size below 8 ends the frame; wave id 0 starts nothing.
    Frame(frame.Raw(0x46, 12).Raw(0x0a, 12).Start(Start(7, dc)));
    EXPECT_NE(MixerVoiceOf(7), nullptr);
    Frame(frame.Raw(0x99, 4).Start(Start(8, dc)));
    EXPECT_EQ(MixerVoiceOf(8), nullptr);
    Frame(frame.Start(Start(9, 0)));
    EXPECT_EQ(MixerVoiceOf(9), nullptr);
    Frame(frame.Stop(7));
}

TEST_F(SoundMixerEdges, TheFortyNinthStartStealsTheEarliestVoice)
{
    auto waves = InstallKit(R"({"waves": [{"name": "dc", "wav": "dc.wav", "format": "pcm16"}]})");
    FrameWriter frame(*m_pSound);
    for (uint32_t ref = 1; ref <= 48; ++ref)
        frame.Start(Start(ref, waves["dc"].id));
    Queue(11520);
    Frame(frame.Stop(1));  // the earliest is fading out when the 49th comes
    ASSERT_EQ(MixerVoiceOf(1), nullptr);
    EXPECT_EQ(s_aVoices[0].m_bStopping, 1);
    Queue(11520);
    Frame(frame.Start(Start(49, waves["dc"].id)));
    ASSERT_NE(MixerVoiceOf(49), nullptr);
    EXPECT_EQ(MixerVoiceOf(49), &s_aVoices[0]);
    for (uint32_t ref = 2; ref <= 48; ++ref)
        EXPECT_NE(MixerVoiceOf(ref), nullptr) << ref;
}

TEST_F(SoundMixerEdges, AStreamThatLagsPausesItsVoice)
{
    auto waves = InstallKit(R"({"waves": [{"name": "s", "wav": "dc.wav", "format": "pcm16", "streamed": true}]})");
    FrameWriter frame(*m_pSound);
    Frame(frame.Start(Start(1, waves["s"].id)));
    SMixerVoice* voice = MixerVoiceOf(1);
    ASSERT_NE(voice, nullptr);
    // Pretend decoding is behind: 3,000 frames ready, more to come.
    SDecodedWave* wave = voice->m_pWave;
    wave->m_bComplete = 0;
    wave->m_lReady = 3000;
    wave->m_lRemaining = 0;  // nothing for the pump to read
    Render(frame, 2 * 2880, {});
    EXPECT_EQ(voice->m_bState, 1);
    EXPECT_EQ(voice->m_dPosition, 3000.0);
    wave->m_lReady = 48000;
    wave->m_bComplete = 1;
    Frame(frame);
    EXPECT_GT(voice->m_dPosition, 3000.0);
}

TEST_F(SoundMixerEdges, WaveTableBoundsAndTheCacheLimit)
{
    std::string spec = R"({"waves": [)";
    for (int i = 0; i < 33; ++i)
        spec += std::string(i ? "," : "") + R"({"name": "w)" + std::to_string(i) +
                R"(", "wav": "short.wav", "format": "pcm16"})";
    spec += R"(,{"name": "adpcm", "wav": "short.wav", "format": "spu"}], "pad": 63})";
    auto waves = InstallKit(spec);
    const uint32_t table = uint32_t(Slurp(m_dir / "scene.whd").size());
    EXPECT_EQ(WaveLookup(table - 63), nullptr);  // a record would pass the table's end
    EXPECT_EQ(WaveLookup(table - 64), nullptr);  // inside, but all zero: no size, no rate

    // 32 waves playing, a 33rd joins them.
    FrameWriter frame(*m_pSound);
    for (int i = 0; i < 32; ++i) {
        FrameWriter::SStart s = Start(uint32_t(i + 1), waves["w" + std::to_string(i)].id);
        s.loop = 1;
        frame.Start(s);
    }
    Queue(11520);
    Frame(frame);
    EXPECT_EQ(s_lWaveCacheCount, 32u);
    ASSERT_NE(WaveLookup(waves["w32"].id), nullptr);
    EXPECT_EQ(s_lWaveCacheCount, 33u);
    for (int i = 0; i < 32; ++i)
        EXPECT_NE(WaveCacheFind(waves["w" + std::to_string(i)].id), nullptr);
    // Once a voice lets go, the next wave evicts idle waves, oldest first, down to 31.
    Queue(11520);
    Frame(frame.Stop(1));
    Frame(frame);
    ASSERT_NE(WaveLookup(waves["adpcm"].id), nullptr);
    EXPECT_EQ(WaveCacheFind(waves["w0"].id), nullptr);
    EXPECT_EQ(WaveCacheFind(waves["w32"].id), nullptr);
    EXPECT_NE(WaveCacheFind(waves["w1"].id), nullptr);
    EXPECT_EQ(s_lWaveCacheCount, 32u);
}

TEST_F(SoundMixerEdges, DecoderBoundaries)
{
    // A banked 4-bit wave of only its silent lead-in decodes to nothing; a bank range past the
    // bank's end is refused.
    auto waves = InstallKit(R"({"waves": [{"name": "a", "wav": "short.wav", "format": "pcm16"}]})");
    const uint32_t id = waves["a"].id;
    s_pWaveHeaderData[id + 16] = 4;                    // bits
    s_pWaveHeaderData[id + 24] = 16;                   // size: one block
    s_pWaveHeaderData[id + 25] = 0;
    EXPECT_EQ(WaveLookup(id), nullptr);
    s_pWaveHeaderData[id + 16] = 16;
    s_pWaveHeaderData[id + 24] = 0xFF;
    s_pWaveHeaderData[id + 25] = 0xFF;
    s_pWaveHeaderData[id + 26] = 0xFF;                 // 16 MiB from the bank's start
    EXPECT_EQ(WaveLookup(id), nullptr);
    s_pWaveHeaderData[id + 28] = 3;                    // three channels
    EXPECT_EQ(WaveLookup(id), nullptr);

    // Filter numbers above 4 use the last coefficient pair.
    uint8_t blocks[2][16];
    for (int i = 0; i < 16; ++i)
        blocks[0][i] = blocks[1][i] = uint8_t(i * 37 + 11);
    blocks[0][0] = 0x42;
    blocks[1][0] = 0x72;
    uint32_t frames[2];
    short* decoded[2] = {DecodeSpuAdpcm(blocks[0], 16, 1, &frames[0], 0),
                         DecodeSpuAdpcm(blocks[1], 16, 1, &frames[1], 0)};
    ASSERT_TRUE(decoded[0] && decoded[1]);
    EXPECT_EQ(frames[0], 28u);
    EXPECT_EQ(std::memcmp(decoded[0], decoded[1], 56), 0);
    SDL_free(decoded[0]);
    SDL_free(decoded[1]);
    EXPECT_EQ(DecodeSpuAdpcm(blocks[0], 15, 1, &frames[0], 0), nullptr);
    EXPECT_EQ(DecodeSpuAdpcm(blocks[0], 16, 2, &frames[0], 0), nullptr);  // no frame per channel
}

TEST_F(SoundMixerEdges, AModFileReplacesTheWave)
{
    auto waves = InstallKit(R"({"waves": [{"name": "a", "wav": "dc.wav", "format": "pcm16"}]})");
    Sox("mod.wav", {"-r", "22050", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.1", "sine", "440"});
    const std::string wav = Slurp(m_dir / "mod.wav");
    char path[64];
    SDL_snprintf(path, sizeof path, "assets/sounds/global/%06x.wav", waves["a"].id);
    hosttest::SettingsSandbox sandbox;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("sounds", "sounds", {{path, wav}}));
    mods.Start();
    SDecodedWave* wave = WaveLookup(waves["a"].id);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->m_lRate, 22050u);
    EXPECT_EQ(wave->m_lChannels, 2u);
    EXPECT_EQ(wave->m_lReady, 2205u);

    // The scene's own folder, named by the scene path's last part, lower-cased, up to its first
    // '.' or ';'.
    kvntest::TestSysInterface system;
    struct {
        const char* scene;
        const char* key;
    } const keys[] = {{"Scenes\\Harbour\\Harbour-1_Main.GMS;renamed.gms", "harbour-1_main"},
                      {"kit/Depot_main.gms", "depot_main"},
                      {"disc:Intro", "intro"},
                      {"", ""}};
    for (const auto& k : keys) {
        ZEngineDataBase database(k.scene);
        char key[64];
        ModSoundSceneKey(key, sizeof key);
        EXPECT_STREQ(key, k.key) << k.scene;
    }
    {
        const std::string longName = "Scenes/" + std::string(70, 'Q') + ".gms";
        ZEngineDataBase database(longName.c_str());
        char key[64];
        ModSoundSceneKey(key, sizeof key);
        EXPECT_EQ(std::string(key), std::string(63, 'q'));
    }
    ZEngineDataBase database("Scenes/Yard/Yard.gms");
    m_pSound->PopScene();  // a fresh cache
    char global[64];
    SDL_snprintf(global, sizeof global, "assets/sounds/global/%06x.wav", waves["a"].id);
    SDL_snprintf(path, sizeof path, "assets/sounds/yard/%06x.wav", waves["a"].id);
    ASSERT_TRUE(kvntest::MakeDirs(mods.user() / "sounds/assets/sounds/yard"));
    ASSERT_TRUE(kvntest::WriteFile(mods.user() / ("sounds/" + std::string(path)), wav));
    ASSERT_TRUE(kvntest::WriteFile(mods.user() / ("sounds/" + std::string(global)), "not a wave"));
    wave = WaveLookup(waves["a"].id);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->m_lRate, 22050u);
}

TEST_F(SoundMixerEdges, VolumesAndMovieHolds)
{
    struct {
        int in;
        float master;
    } const volumes[] = {{150, 1.0f}, {-5, 0.0f}, {40, 0.4f}};
    for (const auto& v : volumes) {
        m_pSound->SetMasterVolume(v.in);
        EXPECT_FLOAT_EQ(s_fMasterVolume, v.master) << v.in;
    }
    m_pSound->SetFmvVolume(300);
    EXPECT_EQ(m_pSound->m_lFmvVolume, 100u);
    m_pSound->SetMasterVolume(100);

    auto waves = InstallKit(R"({"waves": [{"name": "dc", "wav": "dc.wav", "format": "pcm16"}]})");
    FrameWriter frame(*m_pSound);
    Frame(frame.Start(Start(1, waves["dc"].id)));
    m_pSound->SoundMoviePause(false);  // a release without a hold does nothing
    m_pSound->SoundMoviePause(true);
    m_pSound->SoundMoviePause(true);
    const double position = MixerVoiceOf(1)->m_dPosition;
    m_pSound->SoundMoviePause(false);
    EXPECT_TRUE(Frame(frame).empty());
    EXPECT_EQ(MixerVoiceOf(1)->m_dPosition, position);
    m_pSound->SoundMoviePause(false);
    EXPECT_FALSE(Frame(frame).empty());

    // The same stream file keeps voices and waves (no PC streams); a scene pop clears them.
    const std::string stream = m_dir / "scene.str";
    m_pSound->InstallStreamWaves(0, stream.c_str());
    EXPECT_NE(MixerVoiceOf(1), nullptr);
    m_pSound->MuteAllWaves(0.5f);
    EXPECT_EQ(MixerVoiceOf(1), nullptr);
    EXPECT_NE(s_lWaveCacheCount, 0u);
    Frame(frame.Start(Start(2, waves["dc"].id)));
    m_pSound->PopScene();
    EXPECT_EQ(MixerVoiceOf(2), nullptr);
    EXPECT_EQ(s_lWaveCacheCount, 0u);
}

}  // namespace

namespace {

// KELVANE_WAVE_DUMP_DIR: every decoded wave becomes a WAV file that Python's wave module reads
// back with the decoded samples.
TEST_F(SoundMixerEdges, DecodedWavesAreDumpedAsWavFiles)
{
    const std::string dumps = m_dir / "dumps";
    ASSERT_TRUE(kvntest::MakeDirs(dumps));
    setenv("KELVANE_WAVE_DUMP_DIR", dumps.c_str(), 1);
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "KELVANE_WAVE_DUMP_DIR", dumps.c_str(), true);
    Sox("st.wav", {"-r", "22050", "-c", "2", "-b", "16", "OUTPUT", "synth", "0.05", "sine", "300"});
    auto waves = InstallKit(R"({"waves": [{"name": "st", "wav": "st.wav", "format": "pcm16"}]})");
    ASSERT_NE(WaveLookup(waves["st"].id), nullptr);
    char name[64];
    SDL_snprintf(name, sizeof name, "/wave_%06x.wav", waves["st"].id);
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c", "import sys, wave\nw = wave.open(sys.argv[1])\n"
               "sys.stdout.write('%d %d %d ' % (w.getnchannels(), w.getframerate(), w.getnframes()))\n"
               "sys.stdout.buffer.write(w.readframes(w.getnframes()) == open(sys.argv[2], 'rb').read() and b'same' or b'differ')",
         dumps + name, m_dir / "st.expect.raw"});
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "KELVANE_WAVE_DUMP_DIR");
    unsetenv("KELVANE_WAVE_DUMP_DIR");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "2 22050 " + std::to_string(waves["st"].frames) + " same");
}

}  // namespace

namespace {

// Every install clears the voices and the cache; a short read or no size leaves the table absent.
TEST_F(SoundMixerEdges, InstallsClearAndFailedReadsLeaveTablesAbsent)
{
    auto waves = InstallKit(R"({"waves": [{"name": "dc", "wav": "dc.wav", "format": "pcm16"}]})");
    const std::string whd = m_dir / "scene.whd", bank = m_dir / "scene.wav";
    const int whdSize = int(Slurp(whd).size()), bankSize = int(Slurp(bank).size());
    FrameWriter frame(*m_pSound);
    Frame(frame.Start(Start(1, waves["dc"].id)));
    ASSERT_NE(MixerVoiceOf(1), nullptr);
    EXPECT_TRUE(m_pSound->InstallWaves(bankSize, bank.c_str()));
    EXPECT_EQ(MixerVoiceOf(1), nullptr);
    EXPECT_EQ(s_lWaveCacheCount, 0u);

    EXPECT_FALSE(m_pSound->InstallWaves(bankSize + 1, bank.c_str()));  // the file is shorter
    EXPECT_EQ(s_pWaveData, nullptr);
    EXPECT_EQ(WaveLookup(waves["dc"].id), nullptr);
    EXPECT_TRUE(m_pSound->InstallWaves(bankSize, bank.c_str()));
    ASSERT_NE(WaveLookup(waves["dc"].id), nullptr);

    const struct {
        int size;
        const char* path;
    } bad[] = {{whdSize + 1, whd.c_str()}, {0, whd.c_str()}, {-1, whd.c_str()}, {whdSize, nullptr},
               {whdSize, "/nonexistent/scene.whd"}};
    for (const auto& b : bad) {
        EXPECT_FALSE(m_pSound->InstallWaveHeaders(b.size, b.path)) << b.size;
        EXPECT_EQ(s_pWaveHeaderData, nullptr);
        EXPECT_STREQ(s_szWaveHeaderFile, "");
        EXPECT_EQ(s_lWaveCacheCount, 0u);
        EXPECT_EQ(WaveLookup(waves["dc"].id), nullptr);
    }
    EXPECT_TRUE(m_pSound->InstallWaveHeaders(whdSize, whd.c_str()));
    EXPECT_STREQ(s_szWaveHeaderFile, whd.c_str());
    EXPECT_NE(WaveLookup(waves["dc"].id), nullptr);

    // No stream path: true and nothing else. An empty one (a scene without a stream file)
    // forgets the last scene's file, so its streamed records are not read from that file, and
    // logs nothing.
    EXPECT_TRUE(m_pSound->InstallStreamWaves(0, "last.str"));
    EXPECT_TRUE(m_pSound->InstallStreamWaves(0, nullptr));
    EXPECT_STREQ(s_szStreamFile, "last.str");
    hosttest::LogCapture log;
    EXPECT_TRUE(m_pSound->InstallStreamWaves(0, ""));
    EXPECT_STREQ(s_szStreamFile, "");
    EXPECT_EQ(log.Count("sound: stream file"), 0) << log.All();
}

}  // namespace
