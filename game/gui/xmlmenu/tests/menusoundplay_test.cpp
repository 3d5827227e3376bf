// The kit's MenuScene with a sound set of one tone (sounds 10 and 13 of the set) plays on SDL's
// disk audio driver: once back closes the menu, its sounds are heard (sox measures the output).
// The sound of its opening is heard while the menu is up and keeps the scene paused.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include "game/gui/toolkit/tests/fonttestsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace menusoundtest {

// The RMS amplitude (0..1) of the disk driver's output, by sox.
double Loudness(const std::string& disk)
{
    const kvntest::SProcessResult stat = kvntest::RunProcess(
        {"sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", disk, "-n", "stat"});
    std::smatch m;
    if (stat.exitCode != 0 || !std::regex_search(stat.err, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))")))
        return -1.0;
    return std::stod(m[1].str());
}

// Builds the kit's MenuScene whose menu sounds play a tone of 0.4 s into dir/pc.
void BuildToneScene(const kvntest::TempDir& dir)
{
    const std::string tone = dir / "tone.wav";
    ASSERT_EQ(kvntest::RunProcess({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", tone, "synth", "0.4", "sine", "440",
                                   "vol", "0.5"})
                  .exitCode,
              0);
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/menuscene.py"), "build", dir / "pc", kvntest::FontFace(), tone});
    ASSERT_EQ(made.exitCode, 0) << made.err;
}

TEST(MenuSoundPlay, TheOpeningSoundIsHeardWhileTheMenuKeepsTheScenePaused)
{
    kvntest::TempDir dir;
    BuildToneScene(dir);
    if (HasFatalFailure())
        return;
    // The menu stays up all along: only its opening sound can be heard.
    const std::string open = dir / "open.raw";
    const kvntest::SKitPlay play = kvntest::KitDiskAudioPlay(open, {});
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "KitTeskerAshentally/KitTeskerAshentally", {"--frames", "60"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(Loudness(open), 0.05) << r.err;
}

TEST(MenuSoundPlay, TheMenuSoundsAreHeardOnceTheMenuCloses)
{
    kvntest::TempDir dir;
    BuildToneScene(dir);
    if (HasFatalFailure())
        return;

    const std::string closed = dir / "closed.raw", script = dir / "back.txt";
    std::ofstream(script) << "40 44 triangle\n";
    const kvntest::SKitPlay play = kvntest::KitDiskAudioPlay(closed, {"KELVANE_INPUT_SCRIPT"});
    const kvntest::SProcessResult back = kvntest::PlayKitScene(
        dir, dir / "pc", "KitTeskerAshentally/KitTeskerAshentally", {"--frames", "90", "--input-script", script}, play);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_GT(Loudness(closed), 0.05) << back.err;
}

}  // namespace menusoundtest
