// The whole program plays the kit level (tests/fixtures/scenekit/kitlevel.py, written by
// `kitinstall.py level`): two deterministic runs under Xvfb in a widescreen window capture the
// same frames byte for byte, and the captures show every object of the level where the level's
// expect.json puts it (and the hidden ones nowhere) through the cut camera and then the scene
// camera, the walker and the player among them; the run's trace (the cut sequence's messages, the
// script's message and the walker's room change with their frames among it) and end-of-run
// object dump equal the committed golden
// tests/fixtures/scenekit/kitlevel.trace, the lines of the mod kit.events
// (tests/fixtures/mods/kitevents.py: every event of the mods' lifecycle) among it, the first run
// with the mod as a folder and the second as a .kvmod archive; both runs follow the level's input
// script (INSTALL/input.txt: the player walks forward a second), and the end dump has the player
// where that walk takes him; a third run on SDL's disk audio driver (not
// deterministic: that mode opens no audio device) sounds both tones in their windows, without
// clicks (tests/fixtures/kitlevelcheck.py, with sox); a fourth deterministic run, without a window,
// changes the scene in its sixth frame (the engine option DemoFinalTimeOut, which goes to the start
// scene) and its run lines and the mod's lines, the old scene's unload and the new one's load among
// them, close the golden.
//
// To write the golden anew after a deliberate change of what the level does, run this test with
// KELVANE_UPDATE_TRACE=1; it then writes the file in the source tree instead of comparing, and the
// change is reviewed like code.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kitlevelplaytest {

// The frames, window and capture step expect.json was made for (kitlevel.py's FRAMES, WIDTH,
// HEIGHT and CAPTURE_EVERY).
const char* const kFrames = "240";
const char* const kWidth = "400";
const char* const kHeight = "240";
const char* const kEvery = "20";

// The log lines the golden holds: the scene change, the views made, the script module and the
// services its event calls, the messages sent to geoms (KELVANE_TRACE_MESSAGES: the cut
// sequence's and the script's among them; a message sent again within kJoinFrames frames joins
// its line, which gives its first and last frame and how often it was sent: the player's queries
// go out every frame, and the things he may use tell him in turn, a few frames apart, that he is
// out of their range), the walker's room changes
// (KELVANE_TRACE_ROOMS), the run's end and the end-of-run object dump, and then the lines the mod
// kit.events printed.
constexpr int kJoinFrames = 10;

std::string Trace(const std::string& log)
{
    static const char* const kPrefixes[] = {"main loop: start scene", "main loop: engine run ended", "render: view ",
                                            "render: water manager", "Scripts: ", "script sf ", "room: ", "objects at end: ",
                                            "object events at end: "};
    static const std::string kModLine = "[mod:kit.events] ";
    static const std::regex message(R"(^message: frame ([0-9]+) (.*)$)");
    struct SRun {
        size_t line;
        int first, last, count;
    };
    std::istringstream in(log);
    std::string line;
    std::vector<std::string> lines, modLines;
    std::map<std::string, SRun> runs;
    while (std::getline(in, line)) {
        if (line.rfind(kModLine, 0) == 0) {
            modLines.push_back(line);
            continue;
        }
        std::smatch m;
        if (std::regex_match(line, m, message)) {
            const int frame = std::stoi(m[1].str());
            const std::string text = m[2].str();
            auto run = runs.find(text);
            if (run != runs.end() && frame - run->second.last <= kJoinFrames) {
                SRun& r = run->second;
                r.last = frame;
                ++r.count;
                lines[r.line] = "message: frames " + std::to_string(r.first) + "-" + std::to_string(frame) + " " +
                                text + " (" + std::to_string(r.count) + " times)";
                continue;
            }
            runs[text] = SRun{lines.size(), frame, frame, 1};
            lines.push_back(line);
            continue;
        }
        for (const char* prefix : kPrefixes) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
        }
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    for (const std::string& l : modLines)
        out += l + "\n";
    return out;
}

// The lines of the scene-change run the golden holds, in the order they came: the engine runs'
// starts and ends, and the lines the mod kit.events printed.
std::string ChangeTrace(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("main loop: ", 0) == 0 || line.rfind("[mod:kit.events] ", 0) == 0)
            out += line + "\n";
    return out;
}

class KitLevelPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", m_Dir / "pc"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const kvntest::SProcessResult mod = kvntest::RunPython({kvntest::FixturePath("mods/kitevents.py"), m_Dir / "mods"});
        ASSERT_EQ(mod.exitCode, 0) << mod.err;
    }
    // `mods`: the folder of the mod kit.events, "folder" or "archive". The pictures are read
    // inside and outside the objects' rectangles and against each other: the anti-aliasing pass,
    // a quarter of a software-rendered frame, is left out.
    kvntest::SProcessResult Pictures(const std::string& captures, const std::string& mods)
    {
        const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"},
                                      {"KELVANE_DUMP_OBJECTS", "1"},
                                      {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                                      {"KELVANE_TRACE_MESSAGES", "1"},
                                      {"KELVANE_TRACE_ROOMS", "1"}},
                                     {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER",
                                      "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR",
                                      "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                                      "KELVANE_ONLY_MODS"},
                                     400};
        return kvntest::PlayKitScene(m_Dir, m_Dir / "pc", "KitLevel/KitLevel",
                                     {"--deterministic", "--frames", kFrames, "--width", kWidth, "--height", kHeight, "--aa", "off",
                                      "--capture-dir", captures, "--capture-every", kEvery, "--mods-dir",
                                      m_Dir / ("mods/" + mods), "--enable-mod", "kit.events", "--input-script",
                                      m_Dir / "pc/input.txt"},
                                     play);
    }
    // The device's buffers are the 1024 sample frames the audio checker finds underruns by.
    kvntest::SProcessResult Sound(const std::string& disk)
    {
        kvntest::SKitPlay play = kvntest::KitDiskAudioPlay(disk);
        play.env.push_back({"SDL_AUDIO_DEVICE_SAMPLE_FRAMES", "1024"});
        return kvntest::PlayKitScene(m_Dir, m_Dir / "pc", "KitLevel/KitLevel",
                                     {"--frames", kFrames, "--input-script", m_Dir / "pc/input.txt"}, play);
    }
    // Eight frames of the level; the game time passes 80/1024 s in the sixth, which then changes
    // to the start scene (the restarted run ends before its own clock gets there).
    kvntest::SProcessResult SceneChange()
    {
        const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}},
                                     {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_MODS_DIR",
                                      "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                                      "KELVANE_ONLY_MODS"},
                                     120};
        return kvntest::PlayKitScene(m_Dir, m_Dir / "pc", "KitLevel/KitLevel",
                                     {"--deterministic", "--frames", "8", "--mods-dir", m_Dir / "mods/folder",
                                      "--enable-mod", "kit.events", "DemoFinalTimeOut=80"},
                                     play);
    }
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(kvntest::ReadFile(path, &bytes)) << path;
        return bytes;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(KitLevelPlay, ShowsAndSoundsWhatTheLevelSaysAndRunsRepeatExactly)
{
    const std::string first = m_Dir / "first", second = m_Dir / "second", disk = m_Dir / "disk.raw";
    const kvntest::SProcessResult a = Pictures(first, "folder");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const kvntest::SProcessResult b = Pictures(second, "archive");
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const std::vector<std::string> files = kvntest::ListDir(first);
    ASSERT_EQ(files.size(), 13u);
    ASSERT_EQ(kvntest::ListDir(second), files);
    for (const std::string& f : files)
        EXPECT_TRUE(Read(first + "/" + f) == Read(second + "/" + f)) << f << ": the deterministic runs differ";
    const kvntest::SProcessResult pictures = kvntest::RunPython(
        {kvntest::FixturePath("kitlevelcheck.py"), "pictures", m_Dir / "pc/expect.json", first});
    EXPECT_EQ(pictures.exitCode, 0) << pictures.out << pictures.err;
    // The input script walked the player forward: the end dump has him that far from his start.
    const std::string log = m_Dir / "first.log";
    ASSERT_TRUE(kvntest::WriteFile(log, a.err));
    const kvntest::SProcessResult walked =
        kvntest::RunPython({kvntest::FixturePath("kitlevelcheck.py"), "player", m_Dir / "pc/expect.json", log});
    EXPECT_EQ(walked.exitCode, 0) << walked.out << walked.err;

    EXPECT_EQ(Trace(a.err), Trace(b.err));
    const kvntest::SProcessResult change = SceneChange();
    ASSERT_EQ(change.exitCode, 0) << change.err;
    const std::string trace = Trace(a.err) + ChangeTrace(change.err);
    const std::string golden = kvntest::FixturePath("scenekit/kitlevel.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << trace;
    } else {
        EXPECT_EQ(trace, Read(golden)) << a.err << change.err;
    }

    // The sound run plays in real time: on a machine busy with other work a frame can come later
    // than the 60 ms the mixer keeps queued, and the device plays digital silence until it is fed
    // again. The checker tells those gaps from clicks (a click fails at once, gaps or not); only a
    // failure that a machine too slow for real time makes ("too slow: ", too many gaps or a game
    // clock falling behind the sound) is played again, up to kSoundAttempts runs in all.
    constexpr int kSoundAttempts = 3;
    kvntest::SProcessResult sound;
    kvntest::SProcessResult heard;
    for (int attempt = 0; attempt < kSoundAttempts; ++attempt) {
        sound = Sound(disk);
        ASSERT_EQ(sound.exitCode, 0) << sound.err;
        heard = kvntest::RunPython({kvntest::FixturePath("kitlevelcheck.py"), "audio", m_Dir / "pc/expect.json", disk});
        if (heard.exitCode == 0 || heard.out.rfind("too slow: ", 0) != 0)
            break;
    }
    EXPECT_EQ(heard.exitCode, 0) << heard.out << heard.err << sound.err;
}

}  // namespace kitlevelplaytest
