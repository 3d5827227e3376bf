// The whole program plays the kit scene "HumanCrowd" (humancrowdscene.py): twenty people of the
// human class start in the same frame and settle at their home places, where each plays the
// relaxed stand again and again. Each run saves the scene at frame 150, restores it and saves it
// again on the next frame. Two deterministic runs give the
// same trace (the natives the scripts call, the sends and priorities, the script messages, the
// end-of-run object dump) and the same saves, and the first trace equals the committed
// tests/fixtures/scenekit/humancrowdplay.trace.
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1; it then writes the file in the source tree instead of comparing.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kHpPeople = 20;
// The lookups of the class's animation table (96, three paths twice) and of one person's own
// pick-up and put-down animations (9).
constexpr int kHpTable = 96;
constexpr int kHpOwn = 9;

std::string HpTrace(const std::string& log)
{
    std::string out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const bool send = line.rfind("script sf ", 0) == 0 &&
                          (line.find(" Send") != std::string::npos || line.find(" SetPriority ") != std::string::npos);
        if (line.rfind("script call ", 0) == 0 || send || line.rfind("script message: ", 0) == 0)
            out += line + "\n";
    }
    for (const std::string& line : kvntest::EndDump(log))
        out += line + "\n";
    return out;
}

std::string HpFirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(x, p));
        const bool other = static_cast<bool>(std::getline(y, q));
        if (!more && !other)
            return "";
        if (more != other || p != q)
            return "line " + std::to_string(n) + ": \"" + p + "\" against \"" + q + "\"";
    }
}

std::string HpReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The clock block opens the image: system time, real delta, previous actual time, actual time,
// actual delta, further time, frame count, frame time, previous frame time (32-bit words). The
// second save is a frame later, so the stepped words differ.
bool HpIsStepped(size_t at)
{
    for (size_t word : {0u, 8u, 12u, 28u, 32u})
        if (at >= word && at < word + 4)
            return true;
    return false;
}

// A byte of the second save that differs from the first, by what a restore may change in it:
// 'Q' the top byte of a group's control word without its moved-geom queue mark (0x20000000),
// 'L' the top byte of an actor's control word with the light-list marks (0x03000000) added,
// 'P' the actor's previous preferred move-set entry back to 0; '?' anything else.
char HpRestoreChange(uint8_t before, uint8_t after)
{
    if ((before & 0x20) && after == (before & ~0x20))
        return 'Q';
    if (!(before & 0x03) && after == (before | 0x03))
        return 'L';
    if (before == 1 && after == 0)
        return 'P';
    return '?';
}

class HumanPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvntest::SProcessResult made = kvntest::RunKitInstall({"humancrowd", m_Home / "pc"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    kvntest::SProcessResult Play()
    {
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                    {"SDL_LOGGING", "app=debug"},
                    {"KELVANE_DUMP_OBJECTS", "1"},
                    {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"},
                    {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                    {"KELVANE_SAVE_TEST_FRAME", "150"},
                    {"KELVANE_SAVE_TEST_RESAVE", "1"}};
        play.unsetEnv = {"KELVANE_INPUT_SCRIPT"};
        play.timeoutSeconds = 240;
        return kvntest::PlayKitScene(m_Home, m_Home / "pc", "HumanCrowd/HumanCrowd",
                                     {"--deterministic", "--frames", "300", "--width", "320", "--height", "240",
                                      "--aa", "off"},
                                     play);
    }
    // The inflated data blocks of the run's two saves (empty when a file is not whole).
    std::vector<std::string> Saves(const std::string& log)
    {
        const std::vector<std::string> lines = kvntest::LogLines(log, "save test: [^\n]*");
        EXPECT_EQ(lines.size(), 2u) << log;
        std::vector<std::string> out;
        const std::string card = m_Home / "user/pc/mc0/";
        const std::string crc = kvntest::FixturePath("crcframes.py");
        for (size_t n = 0; n < lines.size() && n < 2; ++n) {
            const std::string stem = n == 0 ? "savetest" : "savetest2";
            unsigned control = 0;
            unsigned data = 0;
            const std::string format = "save test: " + stem + ".control %u bytes, " + stem + ".data %u bytes";
            EXPECT_EQ(std::sscanf(lines[n].c_str(), format.c_str(), &control, &data), 2) << lines[n];
            const std::string dataFile = HpReadText(card + stem + ".data");
            EXPECT_LE(data, dataFile.size());
            const std::string framed = m_Home / (stem + ".framed");
            std::ofstream(framed, std::ios::binary) << dataFile.substr(0, data);
            EXPECT_EQ(kvntest::RunPython({crc, "check", framed, framed + ".content"}).exitCode, 0);
            EXPECT_EQ(kvntest::RunPython({crc, "inflate", framed + ".content", framed + ".raw"}).exitCode, 0);
            out.push_back(HpReadText(framed + ".raw"));
        }
        return out;
    }
    kvntest::TempDir m_Home;
};

TEST_F(HumanPlay, TwentyPeopleStartInOneFrameTheSameTwiceAndSurviveASaveAtFrame150)
{
    std::string traces[2];
    std::vector<std::string> saves[2];
    std::string log;
    for (int run = 0; run < 2; ++run) {
        kvntest::SProcessResult r = Play();
        ASSERT_EQ(r.exitCode, 0) << r.err;
        log = r.err;
        traces[run] = HpTrace(r.err);
        saves[run] = Saves(r.err);
        ASSERT_EQ(saves[run].size(), 2u);
    }
    EXPECT_EQ(HpFirstDifference(traces[0], traces[1]), "");
    EXPECT_TRUE(saves[0] == saves[1]) << "the saves of the two runs differ";
    const std::string& t = traces[0];
    EXPECT_EQ(kvntest::LogLines(log, "bytes of properties").size(), 0u) << log;
    EXPECT_EQ(kvntest::LogLines(log, "is refused").size(), 0u) << log;
    EXPECT_EQ(kvntest::LogLines(log, "main loop: start scene [^\n]*\\(restart\\)").size(), 1u) << log;
    EXPECT_EQ(kvntest::LogLines(log, "engine run ended after 150 frames").size(), 1u) << log;
    // The save and load take no frame step: the run ends on an unsaved run's 301 frames.
    EXPECT_EQ(kvntest::LogLines(log, "engine run ended after 301 frames").size(), 1u) << log;

    // Every person starts once (the restore resumes them): guards and civilians by turns, and
    // each looks up its own animations. The first to start resolves the whole class table on its
    // set; the path the set lacks answers -1 and stays unresolved, so everyone after tries it
    // again. The first's look-ups take several turns of the scheduler; a turn can end between a
    // look-up and the store of its result, and the second person, which starts its table
    // meanwhile, then looks that path up too (four times in this run). Everyone later finds the
    // table filled but for the lacking path.
    EXPECT_EQ(kvntest::LogLines(t, "Ztk3Actor__Setcharactertype [0-9a-f]+ 1 ").size(), size_t(kHpPeople / 2));
    EXPECT_EQ(kvntest::LogLines(t, "Ztk3Actor__Setcharactertype [0-9a-f]+ 0 ").size(), size_t(kHpPeople / 2));
    EXPECT_EQ(kvntest::LogLines(t, "Zactor__Setmoveset [^\n]*Alllevels_Human").size(), size_t(kHpPeople));
    std::map<std::string, int> lookups;
    const std::regex getanim("script call ([0-9a-f]+) Zlink__Getanim ");
    for (auto it = std::sregex_iterator(t.begin(), t.end(), getanim); it != std::sregex_iterator(); ++it)
        ++lookups[(*it)[1]];
    ASSERT_EQ(lookups.size(), size_t(kHpPeople));
    std::map<int, int> byCount;
    for (const auto& [who, n] : lookups)
        ++byCount[n];
    EXPECT_EQ(byCount, (std::map<int, int>{{kHpOwn + 1, kHpPeople - 2}, {kHpOwn + 5, 1}, {kHpOwn + kHpTable, 1}}));

    // At home already, nobody walks or turns: each plays the relaxed stand (flags 1), four
    // rounds in the 300 frames, the save and restore between the second and the third.
    EXPECT_EQ(kvntest::LogLines(t, "Zlink__Playanimsegment [0-9a-f]+ [0-9]+ 1 0 -1 1 ").size(), size_t(4 * kHpPeople));
    EXPECT_EQ(kvntest::LogLines(t, "Zlink__Playanimsegment ").size(), size_t(4 * kHpPeople));

    // They stand where the scene put them.
    const std::regex at(R"(objects at end: +(P(\d\d)) ZTK3Actor \(0, 0, 0\) world \(([-0-9.e]+), 0, ([-0-9.e]+)\))");
    int seen = 0;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), at); it != std::sregex_iterator(); ++it, ++seen) {
        const int i = std::stoi((*it)[2]);
        // humancrowdscene.py START: the near row 70 apart, the far row in its gaps as the camera
        // sees them.
        const double x = i < 10 ? 85.0 + 70.0 * i : 400.0 + (50.0 + 70.0 * (i - 10) - 400.0) * 1.125;
        EXPECT_NEAR(std::stod((*it)[3]), x, 1.0) << (*it)[1];
        EXPECT_NEAR(std::stod((*it)[4]), i < 10 ? 100.0 : 300.0, 1.0) << (*it)[1];
    }
    EXPECT_EQ(seen, 2 * kHpPeople) << "the run before the restore and the one after it\n" << t;

    // The save taken on the frame after the restore holds what the restored one held: only the
    // stepped clock words and two bytes per person differ, what a restore changes in the
    // engine's records: the actor's control word has the light-list marks (the actor's save sets
    // them after writing the word, its load after reading it). The actor's previous preferred
    // move-set entry, which a load sets to 0, is 0 already: everyone plays the relaxed stand of
    // its home place, not the locomotion's stand. Nobody moved, so no group carries a moved-geom
    // queue mark to lose. The scripts' records save byte for byte.
    const std::string& a = saves[0][0];
    const std::string& b = saves[0][1];
    ASSERT_GT(a.size(), 36u);
    ASSERT_EQ(a.size(), b.size());
    std::string changes;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k] && !HpIsStepped(k))
            changes += HpRestoreChange(uint8_t(a[k]), uint8_t(b[k]));
    std::string expected;
    for (int w = 0; w < kHpPeople; ++w)
        expected += "L";
    EXPECT_EQ(changes, expected);

    const std::string path = kvntest::FixturePath("scenekit/humancrowdplay.trace");
    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        ASSERT_TRUE(kvntest::WriteFile(path, traces[0]));
        return;
    }
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(path, &golden)) << path;
    EXPECT_EQ(HpFirstDifference(traces[0], golden), "");
}

}  // namespace
