// The whole program plays a kit scene whose geom carries an Audio_AttachToGeom of a looping
// 1 kHz tone, on SDL's disk audio driver with the mixer dump on: the tone is heard, and the
// dump is one unbroken run of what the device played.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The frames of a raw stereo 16-bit file that are not all zero.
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

TEST(AudioScenePlay, AnAttachedLoopingToneIsHeardEndToEnd)
{
    kvntest::TempDir dir;
    const std::string tone = dir / "tone.wav", disk = dir / "disk.raw", dump = dir / "dump.raw";
    ASSERT_EQ(kvntest::RunProcess({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "1", "sine",
                                   "1000", "vol", "0.5"})
                  .exitCode,
              0);
    kvntest::SProcessResult made = kvntest::RunKitInstall({"audio", dir / "pc", tone});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_AUDIO_DRIVER", "disk"},
                {"SDL_AUDIO_DISK_OUTPUT_FILE", disk},
                {"SDL_AUDIO_DISK_TIMESCALE", "0.05"},
                {"SDL_AUDIO_FORMAT", "S16LE"},
                {"SDL_AUDIO_FREQUENCY", "48000"},
                {"SDL_AUDIO_CHANNELS", "2"},
                {"KELVANE_SOUND_DUMP", dump}};
    play.unsetEnv = {"KELVANE_DETERMINISTIC", "KELVANE_SOUND_DUMP_DELAY", "KELVANE_SOUND_DUMP_SECONDS"};
    play.timeoutSeconds = 120;
    kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "AudioPlay/AudioPlay", {"--frames", "400"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;

    const std::vector<uint32_t> heard = NonSilentFrames(dump), played = NonSilentFrames(disk);
    ASSERT_GT(heard.size(), 48000u) << r.err;
    EXPECT_NE(std::search(played.begin(), played.end(), heard.begin(), heard.end()), played.end());

    // The strongest frequency of the dump's left channel (numpy's FFT, Hann window).
    const char* peak = R"(
import sys
import numpy as np
s = np.fromfile(sys.argv[1], dtype='<i2').reshape(-1, 2)[:, 0].astype(float)
spectrum = np.abs(np.fft.rfft(s * np.hanning(len(s))))
print('%.3f' % np.fft.rfftfreq(len(s), 1 / 48000.0)[spectrum.argmax()])
)";
    kvntest::SProcessResult measured = kvntest::RunPython({"-c", peak, dump});
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    EXPECT_NEAR(std::stod(measured.out), 1000.0, 1.0);
}

}  // namespace
