// The mixer on SDL's disk audio driver in this process, with the output dump switched on: the
// dump is one unbroken run of what the device played.
#include "host/sound/tests/mixertestsupport.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// The frames of a raw stereo 16-bit file that are not all zero, read in pieces (the device
// writes silence whenever the stream runs dry).
std::vector<uint32_t> NonSilentFrames(const std::string& path)
{
    std::vector<uint32_t> frames;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint32_t> piece(16384);
    while (in) {
        in.read(reinterpret_cast<char*>(piece.data()), std::streamsize(piece.size() * 4));
        const size_t got = size_t(in.gcount()) / 4;
        for (size_t i = 0; i < got; ++i) {
            if (piece[i] != 0)
                frames.push_back(piece[i]);
        }
    }
    return frames;
}

TEST(SoundDump, TheDumpIsOneRunOfTheDiskDriversOutput)
{
    kvntest::TempDir dir;
    hosttest::SettingsSandbox sandbox;
    const std::string disk = dir / "disk.raw", dump = dir / "dump.raw", tone = dir / "tone.wav";
    // SDL reads its own copy of the environment: set both.
    const std::pair<const char*, std::string> variables[] = {
        {"SDL_AUDIO_DRIVER", "disk"},      {"SDL_AUDIO_DISK_OUTPUT_FILE", disk}, {"SDL_AUDIO_DISK_TIMESCALE", "0.05"},
        {"SDL_AUDIO_FORMAT", "S16LE"},     {"SDL_AUDIO_FREQUENCY", "48000"},     {"SDL_AUDIO_CHANNELS", "2"},
        {"KELVANE_SOUND_DUMP", dump}};
    for (const auto& [name, value] : variables) {
        setenv(name, value.c_str(), 1);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value.c_str(), true);
    }
    ASSERT_EQ(kvntest::RunProcess({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "0.37", "sine",
                                   "300", "vol", "0.6"})
                  .exitCode,
              0);
    const std::string spec = R"({"waves": [{"name": "t", "wav": "tone.wav", "format": "pcm16"}]})";
    ASSERT_TRUE(kvntest::WriteFile(dir / "spec.json", spec));
    ASSERT_EQ(kvntest::RunPython({kvntest::FixturePath("scenekit/wavetables.py"), "build", dir / "spec.json",
                                  dir.path()})
                  .exitCode,
              0);
    {
        soundtest::HostPathFiles files;
        ZDllSoundSDL sound;
        std::string whd, bank;
        kvntest::ReadFile(dir / "scene.whd", &whd);
        kvntest::ReadFile(dir / "scene.wav", &bank);
        ASSERT_TRUE(sound.InstallWaveHeaders(int(whd.size()), (dir / "scene.whd").c_str()));
        ASSERT_TRUE(sound.InstallWaves(int(bank.size()), (dir / "scene.wav").c_str()));
        soundtest::FrameWriter frame(sound);
        soundtest::FrameWriter::SStart start;
        start.wave = 16;
        start.loop = 1;
        start.kind = 1;
        start.volume = 9000;
        ASSERT_TRUE(frame.Start(start).Send());
        ASSERT_NE(s_pAudioStream, nullptr) << "the disk device did not open";
        // Frames until the dump's 480,000 frames are written and it closes, and a few more;
        // each frame waits until the device has taken what was queued.
        int after = 0;
        for (int i = 0; i < 3000 && after < 20; ++i) {
            const uint64_t until = SDL_GetTicksNS() + 2000000000ull;
            while (SDL_GetAudioStreamQueued(s_pAudioStream) > 0 && SDL_GetTicksNS() < until)
                SDL_Delay(1);
            ASSERT_TRUE(frame.Send());
            after += SoundDumpDone() ? 1 : 0;
        }
        EXPECT_EQ(after, 20);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::string dumped;
    ASSERT_TRUE(kvntest::ReadFile(dump, &dumped));
    EXPECT_GE(dumped.size(), 1920000u);
    EXPECT_LT(dumped.size(), 1920000u + 11520u);
    const std::vector<uint32_t> a = NonSilentFrames(dump), b = NonSilentFrames(disk);
    ASSERT_GT(a.size(), 400000u);
    EXPECT_NE(std::search(b.begin(), b.end(), a.begin(), a.end()), b.end());
}

}  // namespace
