// The whole program on kit installations: a profile made and loaded from the command line and
// listed; the save self-test's two pairs of card files (their frames checked by
// tests/fixtures/crcframes.py, their inflated data blocks compared); and a quick save and load
// by key in the walking scene, which puts the player back where he stood at the save; a damaged
// profile, read from its backup and kept aside at the next write.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::SProcessResult;

// Gives an empty string when the file cannot be opened, so a card file that was never written
// fails the size checks below.
std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class SavePlay : public ::testing::Test {
protected:
    // gtest's ASSERT macros cannot be used in a function that returns a value, so the failure is
    // recorded here and returned for the caller to stop on.
    bool Install(const char* kind)
    {
        SProcessResult r = kvntest::RunKitInstall({kind, m_Home / "pc"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0;
    }
    SProcessResult Play(const std::string& scene, const std::vector<std::string>& args,
                        std::vector<std::pair<std::string, std::string>> env = {})
    {
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}};
        // The caller's variables come after the dummy video driver, which lets the program run
        // without a display.
        play.env.insert(play.env.end(), env.begin(), env.end());
        // Keeps variables set in the tester's own shell from steering a run. Some tests pass the
        // same names in env, so this counts on the removal coming before env is applied.
        play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_SAVE_TEST_FRAME", "KELVANE_SAVE_TEST_RESAVE"};
        return kvntest::PlayKitScene(m_Home, m_Home / "pc", scene, args, play);
    }
    kvntest::TempDir m_Home;
};

}  // namespace

TEST_F(SavePlay, AProfileIsMadeListedAndLoadedFromTheCommandLine)
{
    ASSERT_TRUE(Install("install"));
    const std::vector<std::string> run = {"--profile", "t", "--difficulty", "2", "--deterministic", "--frames", "1"};
    std::vector<std::string> create = run;
    // Position 2 is just behind "--profile" and "t", so the option stands between the name and
    // "--difficulty". The plain list is kept for the later run that loads the profile.
    create.insert(create.begin() + 2, "--create-profile");
    // No such profile exists yet. A missing one is not created unasked; the log names the option
    // that would do it.
    SProcessResult r = Play("KitScene/KitScene", {"--profile", "t", "--deterministic", "--frames", "1"});
    EXPECT_EQ(kvntest::LogLines(r.err, "save: profile \"t\" not found \\(pass --create-profile to create it\\)").size(), 1u)
        << r.err;
    r = Play("KitScene/KitScene", create);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "save: created profile \"t\" \\(difficulty 2\\)").size(), 1u) << r.err;
    SProcessResult list = kvntest::RunKelvane({"--user-dir", m_Home / "user", "--list-profiles"});
    EXPECT_NE(list.out.find("Profiles (1):"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("expert"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("t.kvnprofile.json"), std::string::npos) << list.out;
    r = Play("KitScene/KitScene", run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // LogLines takes a regular expression, hence the escaped brackets. The difficulty comes back
    // from the file as 2, the value given when the profile was created.
    EXPECT_EQ(kvntest::LogLines(r.err, "save: loaded profile \"t\" \\(difficulty 2, level 0\\)").size(), 1u) << r.err;
    SProcessResult py = kvntest::RunPython(
        {"-c", "import json,sys; d=json.load(open(sys.argv[1])); print(d['profile_name'], d['difficulty'], d['saves'])",
         m_Home / "user/t.kvnprofile.json"});
    // A new profile already has its three save slots, each null until a game is saved there.
    EXPECT_EQ(py.out, "t 2 [None, None, None]\n") << py.err;
}

TEST_F(SavePlay, TheSaveTestWritesTwoPairsOfCardFilesWithWholeFrames)
{
    ASSERT_TRUE(Install("install"));
    SProcessResult r = Play("KitScene/KitScene", {"--deterministic", "--frames", "4"},
                            {{"KELVANE_SAVE_TEST_FRAME", "0"}, {"KELVANE_SAVE_TEST_RESAVE", "1"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = kvntest::LogLines(r.err, "save test: [^\n]*");
    ASSERT_EQ(lines.size(), 2u) << r.err;
    const std::string card = m_Home / "user/pc/mc0/";
    const std::string crc = kvntest::FixturePath("crcframes.py");
    // n counts the pairs and picks both the log line and the place in this array, so the lines are
    // expected in the order of the stems.
    std::string inflated[2];
    int n = 0;
    for (const char* stem : {"savetest", "savetest2"}) {
        SCOPED_TRACE(stem);
        unsigned control = 0;
        unsigned data = 0;
        // The text doubles as a sscanf format, with the stem written out in it. A line about the
        // other pair stops matching at the name, so a result of 2 confirms both names and both
        // sizes.
        const std::string expected = std::string("save test: ") + stem + ".control %u bytes, " + stem + ".data %u bytes";
        ASSERT_EQ(std::sscanf(lines[size_t(n)].c_str(), expected.c_str(), &control, &data), 2) << lines[size_t(n)];
        const std::string controlFile = ReadText(card + stem + ".control");
        const std::string dataFile = ReadText(card + stem + ".data");
        // Card files have a fixed size whatever they hold. The log line tells how many of these
        // bytes are in use, and the rest must be zero.
        EXPECT_EQ(controlFile.size(), 25600u);
        EXPECT_EQ(dataFile.size(), 689152u);
        // The subtraction below would wrap round and substr would throw if the logged size were
        // larger than the file, so the test stops here instead.
        ASSERT_LE(control, controlFile.size());
        ASSERT_LE(data, dataFile.size());
        EXPECT_EQ(controlFile.substr(control), std::string(controlFile.size() - control, '\0')) << "zero filled";
        // The frames as written, checked by Python's zlib; the data block then inflated.
        const std::string framed = m_Home / (std::string(stem) + ".framed");
        // Only the used bytes are handed to the script, as the zero fill is not part of any frame.
        // "check" verifies the frames and leaves their content in a second file.
        std::ofstream(framed, std::ios::binary) << dataFile.substr(0, data);
        SProcessResult check = kvntest::RunPython({crc, "check", framed, framed + ".content"});
        EXPECT_EQ(check.exitCode, 0) << check.err;
        // Inflating comes second because it needs the content that "check" has taken out of its
        // frames.
        SProcessResult inflate = kvntest::RunPython({crc, "inflate", framed + ".content", framed + ".raw"});
        EXPECT_EQ(inflate.exitCode, 0) << inflate.err;
        inflated[n] = ReadText(framed + ".raw");
        // The control block goes through the frame check only; it is not inflated or compared
        // between the two saves.
        std::ofstream(framed + ".c", std::ios::binary) << controlFile.substr(0, control);
        check = kvntest::RunPython({crc, "check", framed + ".c", framed + ".c.content"});
        EXPECT_EQ(check.exitCode, 0) << check.err;
        ++n;
    }
    // The second image is one frame later: the same size, and only the system object's clock
    // words (its first 36 bytes: the frame time moved on by one frame) and its frame delta (the
    // next 4: the first save is taken before frame 0's step, when no frame has run) differ.
    ASSERT_EQ(inflated[0].size(), inflated[1].size());
    // The comparisons below split the image at byte 40 and copy 4 bytes from offset 36, so it has
    // to be longer than that.
    ASSERT_GT(inflated[0].size(), 40u);
    EXPECT_EQ(inflated[0].substr(40), inflated[1].substr(40));
    EXPECT_NE(inflated[0].substr(0, 36), inflated[1].substr(0, 36));
    float delta[2] = {};
    // The bytes are copied because the string's storage need not be aligned for a float.
    std::memcpy(&delta[0], inflated[0].data() + 36, 4);
    std::memcpy(&delta[1], inflated[1].data() + 36, 4);
    EXPECT_EQ(delta[0], 0.0f);
    EXPECT_GT(delta[1], 0.0f);
}

TEST_F(SavePlay, AQuickLoadPutsThePlayerBackWhereTheQuickSaveFoundHim)
{
    ASSERT_TRUE(Install("walk"));
    // Walk, quick save, walk on, quick load; and the same run stopping at the save.
    const std::string withLoad = m_Home / "load.txt";
    const std::string saveOnly = m_Home / "save.txt";
    // Both scripts begin with the same two lines. Under --deterministic the runs are therefore
    // alike up to the save, which makes the second one a measure for where the first one saved.
    std::ofstream(withLoad) << "2 20 W\n22 24 F5\n24 40 W\n50 52 F9\n";
    std::ofstream(saveOnly) << "2 20 W\n22 24 F5\n";
    // Quick save and quick load have no keys by default, so the script's F5 and F9 do nothing
    // until they are bound here.
    const std::vector<std::string> args = {"--profile", "q", "--create-profile", "--deterministic", "--frames", "40",
                                           "--set", "controls.keys.quick_save=F5", "--set", "controls.keys.quick_load=F9"};
    // Picks out the player's line from the object dump made at the end of a run. A quick load
    // restarts the scene, so one program run can give two such lines.
    const auto hero = [](const std::string& log) { return kvntest::LogLines(log, "objects at end: +Hero ZTesker3[^\n]*"); };
    SProcessResult loaded = Play("WalkScene/WalkScene", args,
                                 {{"KELVANE_INPUT_SCRIPT", withLoad}, {"KELVANE_DUMP_OBJECTS", "1"}, {"SDL_LOGGING", "app=debug"}});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(kvntest::LogLines(loaded.err, "quick save: saved").size(), 1u) << loaded.err;
    // The line end in the pattern matters: refusals are logged as "quick load: ..." and must not
    // be counted as a load.
    EXPECT_EQ(kvntest::LogLines(loaded.err, "quick load\n").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(loaded.err, "main loop: start scene [^\n]*\\(restart\\)").size(), 1u);
    const std::vector<std::string> loadedHero = hero(loaded.err);
    ASSERT_EQ(loadedHero.size(), 2u) << "the run before the load and the one after it";
    SProcessResult py = kvntest::RunPython(
        {"-c",
         "import json,sys; q=json.load(open(sys.argv[1]))['quicksave']; "
         "print(q['level'], q['control_size'] > 0, q['data_size'] > 0, 'slot' in q)",
         m_Home / "user/q.kvnprofile.json"});
    EXPECT_EQ(py.out, "0 True True False\n") << py.err;
    // The second run makes its own profile instead of opening the one that holds the first run's
    // quick save.
    std::remove((m_Home / "user/q.kvnprofile.json").c_str());
    SProcessResult saved =
        Play("WalkScene/WalkScene", args, {{"KELVANE_INPUT_SCRIPT", saveOnly}, {"KELVANE_DUMP_OBJECTS", "1"}});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    const std::vector<std::string> savedHero = hero(saved.err);
    ASSERT_EQ(savedHero.size(), 1u);
    // Where he stands on the floor (x and z; his height settles over the frames after the run).
    const auto place = [](const std::string& line) {
        float x = 0, y = 0, z = 0;
        const size_t at = line.find("world (");
        EXPECT_EQ(std::sscanf(line.c_str() + at, "world (%f, %f, %f)", &x, &y, &z), 3) << line;
        return std::pair<float, float>(x, z);
    };
    EXPECT_NE(place(loadedHero[0]), place(savedHero[0])) << "he walked on after the save";
    // The floats are compared exactly. That works because the runs are deterministic and both
    // numbers come from the same printed form.
    EXPECT_EQ(place(loadedHero[1]), place(savedHero[0])) << "and the load put him back";
    // Had he never moved before the save, a load that simply started the scene afresh would pass
    // the check above. This rules that out.
    EXPECT_NE(place(savedHero[0]).second, 100.0f) << "away from where the scene starts him";
}

TEST_F(SavePlay, ADamagedProfileSaysWhichFileItReadAndKeepsItsQuickSaveAside)
{
    ASSERT_TRUE(Install("walk"));
    const std::string file = m_Home / "user/q.kvnprofile.json";
    const std::string save = m_Home / "save.txt";
    std::ofstream(save) << "2 20 W\n22 24 F5\n";
    // Used twice: first to leave a backup behind, later as the next write after the damage. The
    // list for loading has no --create-profile, so that run can only open what is there.
    const std::vector<std::string> quickSave = {"--profile", "q", "--create-profile", "--deterministic", "--frames",
                                                "30", "--set", "controls.keys.quick_save=F5"};
    const std::vector<std::string> load = {"--profile", "q", "--deterministic", "--frames", "1"};
    // Made, then quick saved: the backup is the profile from before the quick save.
    SProcessResult r = Play("WalkScene/WalkScene", {"--profile", "q", "--create-profile", "--deterministic", "--frames", "1"});
    // The profile has to be on disk before the quick save, since the backup is the file that the
    // save replaces.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Play("WalkScene/WalkScene", quickSave, {{"KELVANE_INPUT_SCRIPT", save}});
    ASSERT_EQ(kvntest::LogLines(r.err, "quick save: saved").size(), 1u) << r.err;
    ASSERT_TRUE(kvntest::FileExists(file + ".bak"));
    // The file cut short after the quick save.
    const std::string whole = ReadText(file);
    ASSERT_GT(whole.size(), 100u);
    // Half of the text leaves the JSON object unclosed, so it cannot parse. The size check before
    // this makes sure that the half is not empty.
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;

    SProcessResult list = kvntest::RunKelvane({"--user-dir", m_Home / "user", "--list-profiles"});
    // The backup is older than the quick save, hence "quick=no". The line reports the damaged file
    // and what could still be read from its backup.
    EXPECT_NE(list.out.find("[CORRUPT]  " + file + " (its .bak reads: normal  level=M00  money=$75000  saves=0  quick=no)\n"),
              std::string::npos)
        << list.out;
    // This run only loads. It falls back to the backup and announces that the damaged file will be
    // moved aside, but does not do so yet.
    r = Play("WalkScene/WalkScene", load);
    EXPECT_EQ(kvntest::LogLines(r.err, "save: loaded profile \"q\" \\(difficulty 1, level 0\\) from its backup " + file +
                                           ".bak: " + file + " does not read as a profile; it is kept aside as damaged at "
                                           "the next save")
                  .size(),
              1u)
        << r.err;
    // The next write keeps the damaged file (and the quick save in it) aside.
    r = Play("WalkScene/WalkScene", quickSave, {{"KELVANE_INPUT_SCRIPT", save}});
    EXPECT_EQ(kvntest::LogLines(r.err, "save: " + file + " is damaged; kept as " + file + ".damaged and recovered from " +
                                           file + ".bak")
                  .size(),
              1u)
        << r.err;
    // Byte for byte the cut file: what was left of the quick save is kept, although the profile
    // itself was recovered from the older backup.
    EXPECT_EQ(ReadText(file + ".damaged"), cut);
    // Damaged without a backup: not "not found".
    std::remove((file + ".bak").c_str());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
    // Now neither file can be read. The message has to say damaged, because "not found" would
    // suggest that there is nothing left to keep.
    r = Play("WalkScene/WalkScene", load);
    EXPECT_EQ(kvntest::LogLines(r.err, "save: profile \"q\" is damaged: " + file + " does not read as a profile and has "
                                           "no usable backup \\(--create-profile keeps it aside and starts a new one\\)")
                  .size(),
              1u)
        << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "not found").size(), 0u);
    // A load that fails leaves the damaged file as it was; only a write or --create-profile sets
    // it aside.
    EXPECT_EQ(ReadText(file), cut);
}
