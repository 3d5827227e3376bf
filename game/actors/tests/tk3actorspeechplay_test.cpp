// The kit's SpeechScene on SDL's disk audio driver: a script has the game actor speak a 0.6 s line
// (a 700 Hz tone) through the speech native at 1.5 s of game time; the disk driver's output holds
// silence, then the line at its length and at the recording's level (the camera, the listener,
// stands within the sound's distance, before the talker), then silence again (sox measures it).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

namespace {

constexpr double kLineSeconds = 0.6;
constexpr double kAmplitude = 0.5;

// sox's RMS amplitude of both channels of the disk file from `from` for `length` seconds,
// band-passed to the line's tone (650-750 Hz, 50 Hz transitions) before the cut; -1 when sox
// fails.
double BandRms(const std::string& disk, double from, double length)
{
    const kvntest::SProcessResult stat =
        kvntest::RunProcess({"sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", disk, "-n",
                             "sinc", "-t", "50", "650-750", "trim", std::to_string(from), std::to_string(length),
                             "stat"});
    std::smatch m;
    if (stat.exitCode != 0 || !std::regex_search(stat.err, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))")))
        return -1.0;
    return std::stod(m[1].str());
}

TEST(SpeechScenePlay, TheTalkersLineIsHeardAtItsLengthAndLevel)
{
    kvntest::TempDir dir;
    const std::string tone = dir / "line.wav", disk = dir / "disk.raw";
    ASSERT_EQ(kvntest::RunProcess({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth",
                                   std::to_string(kLineSeconds), "sine", "700", "vol", std::to_string(kAmplitude),
                                   "fade", "h", "0.01", std::to_string(kLineSeconds), "0.01"})
                  .exitCode,
              0);
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"speech", dir / "pc", tone});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SKitPlay play = kvntest::KitDiskAudioPlay(disk, {});
    play.env.push_back({"SDL_LOGGING", "app=debug"});
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "SpeechScene/SpeechScene", {"--frames", "200"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
    // The native answered the speech sound's ref: the filter let the first line through.
    const std::vector<std::string> spoken = kvntest::LogLines(r.err, "script speech line: sound \\d+ spoken as \\d+");
    ASSERT_EQ(spoken.size(), 1u) << r.err;
    EXPECT_EQ(spoken[0].find(" spoken as 0"), std::string::npos) << spoken[0];

    // Where the line is heard: the first and last samples above 1% (numpy), and how long.
    const char* span = R"(
import sys
import numpy as np
s = np.fromfile(sys.argv[1], dtype='<i2').reshape(-1, 2).astype(float) / 32768.0
loud = np.nonzero(np.abs(s).max(axis=1) > 0.01)[0]
print('%d %.4f %.4f %.4f' % (len(loud), loud[0] / 48000.0 if len(loud) else 0, loud[-1] / 48000.0 if len(loud) else 0,
                             len(s) / 48000.0))
)";
    const kvntest::SProcessResult measured = kvntest::RunPython({"-c", span, disk});
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    std::istringstream in(measured.out);
    long loud = 0;
    double onset = 0.0, last = 0.0, total = 0.0;
    in >> loud >> onset >> last >> total;
    ASSERT_GT(loud, 0) << r.err;
    // Nothing is said in the first second (the filter's own gap), the line lasts its recording,
    // and silence follows it before the run ends.
    EXPECT_GT(onset, 1.0);
    EXPECT_NEAR(last - onset, kLineSeconds, 0.03);
    ASSERT_LT(last + 0.3, total);
    // The level: the tone's own RMS (amplitude / sqrt 2) in its band, nothing in the silences.
    EXPECT_NEAR(BandRms(disk, onset + 0.05, kLineSeconds - 0.1), kAmplitude / std::sqrt(2.0), 0.03);
    EXPECT_LT(BandRms(disk, 0.2, onset - 0.3), 0.004);
    EXPECT_LT(BandRms(disk, last + 0.1, total - last - 0.15), 0.004);
}

}  // namespace
