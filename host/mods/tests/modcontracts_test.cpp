// The contract store in a sandboxed user directory: seeding, reading contract files with their
// defaults and refusals, ids from titles, saving and deleting, the active contract, and a crash
// during a save.
#include "host/mods/modcontracts.h"

#include "host/modjson.h"
#include "host/tests/hosttestsupport.h"
#include "host/userdir.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test fills a sandboxed folder by hand or through ModContractsSave, then compares what the
// store reports with what is on disk, read by listing the folder, by Python's json or by the JSON
// loader. The store loads on first use, and after that the tests call ModContractsRefresh to make
// it notice files changed by hand. Its state is shared by the whole process, so the fixture resets
// it before and after every test. Tests that are not about seeding write a file first, since an
// empty folder would gain three contracts.
class ModContracts : public ::testing::Test {
protected:
    ModContracts()
    {
        // The sandbox member is already built when this body runs, so whatever the store loads
        // next comes from the sandbox's folder and not from an earlier test's.
        ModContractsResetForTests();
        m_Folder = m_Sandbox.root() + "contracts";
    }
    ~ModContracts() override { ModContractsResetForTests(); }
    std::string File(const std::string& name) const { return m_Folder + "/" + name; }
    // A failed ASSERT leaves only this helper; the calling test goes on and fails later on the
    // missing file.
    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(kvntest::MakeDirs(m_Folder));
        ASSERT_TRUE(kvntest::WriteFile(File(name), text));
    }
    // What Python's json reads from a contract file.
    std::string Python(const std::string& name, const std::string& expression)
    {
        // The expression is pasted into the Python source with `c` as the parsed file, so a check
        // does not depend on the reader under test. A file that Python cannot parse gives a
        // nonzero exit code.
        kvntest::SProcessResult r = kvntest::RunPython(
            {"-c", "import json,sys; c=json.load(open(sys.argv[1])); print(json.dumps(" + expression + "))", File(name)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // json.dumps escapes newlines, so the result is the first line; with no output at all this
        // gives an empty string.
        return r.out.substr(0, r.out.find('\n'));
    }

    hosttest::SettingsSandbox m_Sandbox;
    std::string m_Folder;
};

TEST_F(ModContracts, AnEmptyFolderIsSeededOncePerRun)
{
    // No refresh comes first: asking for the count is enough to load the store and seed the
    // folder.
    ASSERT_EQ(ModContractsCount(), 3);
    EXPECT_EQ(kvntest::ListDir(m_Folder), (std::vector<std::string>{"harbour_understudy.json", "mardi_gras_mirage.json",
                                                                     "suburban_phantom.json"}));
    // Python keeps the keys in file order, so this pins the order in which they are written as
    // well as their names.
    EXPECT_EQ(Python("suburban_phantom.json", "list(c.keys())"),
              R"(["id", "title", "author", "scene", "briefing", "kill_method", "disguise", "suit_only", "targets"])");
    EXPECT_EQ(Python("suburban_phantom.json", "[c['author'], c['disguise'], c['suit_only'], c['targets']]"),
              R"(["ORESK Contracts", "Suit Only", true, ["Jogger", "Clown"]])");
    EXPECT_EQ(Python("suburban_phantom.json", "c['briefing']"),
              R"("Eliminate the neighbourhood jogger and the catering clown during the host's party. Leave no witnesses.")");
    EXPECT_EQ(Python("mardi_gras_mirage.json", "[c['scene'], c['kill_method'], c['disguise'], c['suit_only'], c['targets']]"),
              R"(["M06/M06_Main", "Silenced Pistol", "Any Disguise", false, ["Bartender"]])");
    const SModContract* third = ModContractsFind("harbour_understudy");
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third->m_szTitle, "Harbour Lights: Understudy");
    EXPECT_STREQ(third->m_szScene, "M01/M01_Main");
    EXPECT_STREQ(third->m_szKillMethod, "Fiber Wire");
    EXPECT_TRUE(third->m_bSuitOnly);

    // Emptied again, the folder stays empty for the rest of the run.
    for (const std::string& name : kvntest::ListDir(m_Folder))
        ASSERT_TRUE(SDL_RemovePath(File(name).c_str()));
    // A refresh reads the folder again but does not forget that this run has seeded; otherwise
    // samples the user deleted would come back.
    ModContractsRefresh();
    EXPECT_EQ(ModContractsCount(), 0);
    EXPECT_TRUE(kvntest::ListDir(m_Folder).empty());

    // A folder with any .json file, even one that is no contract, gets none.
    ModContractsResetForTests();
    // The reset has cleared the memory of seeding, so from here only this file can hold the
    // samples back.
    Write("notes.json", "not json");
    EXPECT_EQ(ModContractsCount(), 0);
    EXPECT_EQ(kvntest::ListDir(m_Folder), (std::vector<std::string>{"notes.json"}));
}

// Eleven files give three contracts: one of the twins, "untitled" and "five". Four are refused
// with a log line for their id; the other four (the second twin, the array, the oversized file and
// the upper-case extension) are passed over silently.
TEST_F(ModContracts, FilesLoadWithDefaultsAndBadOnesAreSkipped)
{
    Write("caps.json", R"({"id": "Bad"})");
    Write("blank.json", R"({"id": "a b"})");
    Write("noid.json", R"({"title": "No id"})");
    Write("twin1.json", R"({"id": "twin", "title": "One"})");
    Write("twin2.json", R"({"id": "twin", "title": "Two"})");
    Write("twin3.json", R"({"id": "Twin", "title": "Three"})");   // a case twin has a capital: invalid
    // A value of the wrong type counts as absent: the number gives the default title and the
    // string "yes" leaves suit_only false.
    Write("untitled.json", R"({"id": "untitled", "title": 5, "suit_only": "yes"})");
    // Of the seven entries the empty string and the number are dropped without using up a place,
    // and the list stops at four: a, b, c, d. The "e" is lost.
    Write("five.json", R"({"id": "five", "targets": ["a", "", 3, "b", "c", "d", "e"], "suit_only": true,
                          "briefing": ")" + std::string(300, 'x') + R"("})");
    Write("array.json", "[1, 2]");
    // The padding alone is as long as the limit, so the whole file exceeds it whatever the
    // constant's value. The id is valid, which leaves size as the only ground for refusal.
    Write("big.json", R"({"id": "big", "pad": ")" + std::string(kModContractFileMax, ' ') + R"("})");
    // The extension is matched with its case, so this valid id never reaches the list.
    Write("upper.JSON", R"({"id": "upper"})");
    hosttest::LogCapture log;
    ModContractsRefresh();
    EXPECT_EQ(ModContractsCount(), 3) << log.All();
    for (const char* name : {"caps.json", "blank.json", "noid.json", "twin3.json"})
        EXPECT_TRUE(log.Has("contracts: " + File(name) + " has an invalid id, skipped")) << log.All();
    EXPECT_EQ(log.Count("contracts: "), 4) << log.All();   // the second "twin" goes silently

    const SModContract* untitled = ModContractsFind("untitled");
    ASSERT_NE(untitled, nullptr);
    // Only the id of this file is usable, so the checks that follow list the default of each
    // field.
    EXPECT_STREQ(untitled->m_szTitle, "Untitled Contract");
    EXPECT_STREQ(untitled->m_szAuthor, "Agent Vestro");
    EXPECT_STREQ(untitled->m_szScene, "M05/M05_Main");
    EXPECT_STREQ(untitled->m_szKillMethod, "Any Method");
    EXPECT_STREQ(untitled->m_szDisguise, "Any Disguise");
    EXPECT_STREQ(untitled->m_szBriefing, "");
    EXPECT_FALSE(untitled->m_bSuitOnly);
    EXPECT_EQ(untitled->m_iTargetCount, 0);

    const SModContract* five = ModContractsFind("five");
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->m_iTargetCount, 4);
    EXPECT_EQ(std::string(five->m_aszTargets[0]) + five->m_aszTargets[1] + five->m_aszTargets[2] + five->m_aszTargets[3],
              "abcd");
    EXPECT_TRUE(five->m_bSuitOnly);
    // The 300 characters are cut to 255 and the contract is still accepted.
    EXPECT_EQ(std::string(five->m_szBriefing), std::string(255, 'x'));
    const SModContract* twin = ModContractsFind("twin");
    ASSERT_NE(twin, nullptr);   // whichever the folder listed first
    EXPECT_EQ(ModContractsFind("Bad"), nullptr);
    EXPECT_EQ(ModContractsFind("big"), nullptr);
    // Valid indices are 0 to 2 here; one past the end gives null.
    EXPECT_EQ(ModContractsGet(3), nullptr);
}

// Letters are lowered, and each run of other bytes between letters or digits becomes one
// underscore, with none at the start or where the title ends. In "Caf\xc3\xa9 N" the two bytes of
// the accented letter and the space form one such run, giving "caf_n". A title with no letter or
// digit, or a null one, becomes "contract".
TEST_F(ModContracts, IdsFromTitles)
{
    Write("keep.json", R"({"id": "keep"})");   // no seeding
    char out[64];
    const std::string letters(70, 'a');
    struct {
        const char* title;
        const char* id;
    } const ids[] = {
        {"The Suburban Phantom", "the_suburban_phantom"},
        {"?!.,", "contract"},
        {nullptr, "contract"},
        {"  Hello,  World!  ", "hello_world"},
        {"Caf\xc3\xa9 N\xc2\xba 7", "caf_n_7"},
        {letters.c_str(), nullptr},
    };
    for (const auto& i : ids) {
        ASSERT_TRUE(ModContractsMakeId(i.title, out, sizeof out)) << (i.title ? i.title : "null");
        // A null id in the table stands for the long title: 70 letters are cut to 59. With a
        // suffix as long as "_999" and the terminator that is 59 + 4 + 1 = 64 bytes, the size of
        // `out`.
        EXPECT_EQ(std::string(out), i.id ? std::string(i.id) : std::string(59, 'a'));
    }
    // A separator that falls on the 59th character ends the id.
    const std::string gap = std::string(58, 'b') + "!c";
    ASSERT_TRUE(ModContractsMakeId(gap.c_str(), out, sizeof out));
    // The underscore is the 59th character and the "c" no longer fits. Unlike one at the end of a
    // title, it stays.
    EXPECT_EQ(std::string(out), std::string(58, 'b') + "_");
    // Fifteen bytes would hold "x" easily; the minimum is set on the buffer and does not depend on
    // the title.
    EXPECT_FALSE(ModContractsMakeId("x", out, 15));
    EXPECT_FALSE(ModContractsMakeId("x", nullptr, 64));

    for (const char* id : {"contract", "contract_2"}) {
        SModContract c{};
        SDL_strlcpy(c.m_szId, id, sizeof c.m_szId);
        ASSERT_TRUE(ModContractsSave(&c));
    }
    // The base id "contract" is taken, numbering starts at 2, and "contract_2" is taken too.
    ASSERT_TRUE(ModContractsMakeId("***", out, sizeof out));
    EXPECT_STREQ(out, "contract_3");

    // When every numbered id up to _999 is taken (here each is cut back to the taken id itself
    // by the 16-byte output), no id is handed out.
    SModContract c{};
    // Fifteen characters, just what a 16-byte output can hold with its terminator.
    SDL_strlcpy(c.m_szId, "abcdefghijklmno", sizeof c.m_szId);
    ASSERT_TRUE(ModContractsSave(&c));
    EXPECT_FALSE(ModContractsMakeId("abcdefghijklmnop", out, 16));
    // One more byte lets the 16th letter in, so the id differs from the saved one and is free
    // without a number.
    ASSERT_TRUE(ModContractsMakeId("abcdefghijklmnop", out, 17));
    EXPECT_STREQ(out, "abcdefghijklmnop");
}

TEST_F(ModContracts, SaveDeleteAndTheActiveContract)
{
    Write("keep.json", R"({"id": "keep"})");
    SModContract c{};
    SDL_strlcpy(c.m_szId, "Bad Id", sizeof c.m_szId);
    // Refused before anything is written: the folder listing further down shows no file for it.
    EXPECT_FALSE(ModContractsSave(&c));
    EXPECT_FALSE(ModContractsSave(nullptr));
    SDL_strlcpy(c.m_szId, "night_job", sizeof c.m_szId);
    // The quotes must be escaped in the file, or Python could not parse it.
    SDL_strlcpy(c.m_szTitle, "Night \"Job\"", sizeof c.m_szTitle);
    c.m_iTargetCount = 2;
    SDL_strlcpy(c.m_aszTargets[0], "Guard", sizeof c.m_aszTargets[0]);
    SDL_strlcpy(c.m_aszTargets[1], "Cook", sizeof c.m_aszTargets[1]);
    ASSERT_TRUE(ModContractsSave(&c));
    // The saved contract joins "keep" without a refresh.
    EXPECT_EQ(ModContractsCount(), 2);
    EXPECT_EQ(Python("night_job.json", "[c['title'], c['targets'], c['suit_only']]"),
              R"(["Night \"Job\"", ["Guard", "Cook"], false])");
    EXPECT_EQ(kvntest::ListDir(m_Folder), (std::vector<std::string>{"keep.json", "night_job.json"}));   // no leftovers

    ModContractsSetActive("night_job");
    ASSERT_NE(ModContractsActive(), nullptr);
    EXPECT_STREQ(ModContractsActive()->m_szTitle, "Night \"Job\"");
    // An invalid id clears the choice; it does not leave the previous contract active.
    ModContractsSetActive("Not Valid");
    EXPECT_EQ(ModContractsActive(), nullptr);
    ModContractsSetActive("night_job");
    EXPECT_TRUE(ModContractsDelete("night_job"));
    EXPECT_EQ(ModContractsActive(), nullptr);   // the id stays, its contract is gone
    EXPECT_FALSE(kvntest::FileExists(File("night_job.json")));
    // An id names a file in the folder, and this one would lead out of it.
    EXPECT_FALSE(ModContractsDelete("../keep"));
    // Nothing removed is no success: a contract already gone, and one whose file has another
    // name than its id (it stays loaded).
    EXPECT_FALSE(ModContractsDelete("night_job"));
    // Deleting looks for "moved_job.json", which does not exist, although the id is loaded from
    // this file.
    Write("renamed.json", R"({"id": "moved_job"})");
    ModContractsRefresh();
    ASSERT_NE(ModContractsFind("moved_job"), nullptr);
    EXPECT_FALSE(ModContractsDelete("moved_job"));
    EXPECT_NE(ModContractsFind("moved_job"), nullptr);
    ASSERT_TRUE(SDL_RemovePath(File("renamed.json").c_str()));
    ModContractsRefresh();
    EXPECT_EQ(ModContractsCount(), 1);
    ModContractsSetActive("keep");
    ModContractsClearActive();
    EXPECT_EQ(ModContractsActive(), nullptr);
}

// Set only in the forked child, so the parent's copy stays 0.
int s_iStopAt = 0;

// Called by the user-file writer with the number of the step it has reached. _exit ends the
// process without destructors or exit handlers, so the child cuts the save short as a crash would
// and does not clean up the sandbox that the parent still uses. Status 0 tells the parent that the
// step was reached.
void StopAt(int step)
{
    if (step == s_iStopAt)
        _exit(0);
}

std::string TitleOnDisk(const std::string& path)
{
    // Reads the file itself, because the parent's store still holds what the parent last saved and
    // would not show the child's write.
    SModJson* json = ModJsonLoadFile(path.c_str(), kModContractFileMax);
    SModContract c;
    const bool read = ModContractFromJson(json, &c);
    ModJsonFree(json);
    return read ? std::string(c.m_szTitle) : "<unreadable>";
}

TEST_F(ModContracts, ACrashDuringASaveLeavesTheOldOrTheNewFile)
{
    Write("keep.json", R"({"id": "keep"})");
    SModContract c{};
    SDL_strlcpy(c.m_szId, "job", sizeof c.m_szId);
    SDL_strlcpy(c.m_szTitle, "Old", sizeof c.m_szTitle);
    ASSERT_TRUE(ModContractsSave(&c));
    SDL_strlcpy(c.m_szTitle, "New", sizeof c.m_szTitle);
    SDL_strlcpy(c.m_szBriefing, std::string(200, 'n').c_str(), sizeof c.m_szBriefing);
    // A stop at steps 1 to 3 must leave the old file whole; at step 6 the new one is already in
    // place.
    for (int step : {1, 2, 3, 6}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            s_iStopAt = step;
            // The hook is installed after the fork, so the parent's own saves run to their end.
            UserWriteSetStepHook(StopAt);
            ModContractsSave(&c);
            _exit(3);   // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // False if a signal killed the child, in which case its exit status would mean nothing.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << step << " never reached";
        EXPECT_EQ(TitleOnDisk(File("job.json")), step < 6 ? "Old" : "New") << step;
        EXPECT_FALSE(kvntest::FileExists(File("job.json.bak")));
        // Only a stop at step 6 changes the file, so only then is "Old" saved again. That save
        // also shows that an interrupted one does not block the next.
        SDL_strlcpy(c.m_szTitle, step < 6 ? "New" : "Old", sizeof c.m_szTitle);
        if (step == 6)
            ASSERT_TRUE(ModContractsSave(&c));   // back to the old one for the next step
        SDL_strlcpy(c.m_szTitle, "New", sizeof c.m_szTitle);
    }
}

}  // namespace
