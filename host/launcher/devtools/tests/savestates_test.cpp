/*
 * Tests the DebugState functions against real files in the save folder. The base fixture plants
 * hand-written records and blocks, or saves through a substitute for the engine's writer, and the
 * tests then check listings, messages and file bytes. A derived fixture adds a scene whose loaded
 * and changing flags are set by hand, for the checks that need an engine. The load tests also
 * watch ZLoadGameInfoBase::m_Instance, which the whole process shares and which must be null again
 * once a load finishes, times out or is cancelled.
 */
#include "host/launcher/devtools/savestates.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"
#include "engine/scene/scene.h"
#include "host/tests/hosttestsupport.h"
#include "host/userdir.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Creates no engine database, so tests on this fixture see how the functions behave before any
// scene exists.
class SaveStates : public ::testing::Test {
protected:
    void SetUp() override { DebugStateInitialize(); }
    void TearDown() override { DebugStateShutdown(); }

    static std::string SavePath(const std::string& name)
    {
        char path[kUserPathMax];
        // ASSERT_TRUE would not compile here: it returns without a value, and this function
        // returns a string.
        EXPECT_TRUE(UserSavePath(name.c_str(), path));
        return path;
    }
    static void Put(const std::string& name, const std::string& bytes)
    {
        const std::string path = SavePath(name);
        // An ofstream creates a file but not its folders, so the first Put of a test has to make
        // them.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and the next line of a test can read it. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Builds a valid record whose label repeats the name and whose frame is fixed at 7, so tests
    // vary just the name, time and scene.
    static std::string Record(const std::string& name, unsigned long long time, const std::string& scene = "S")
    {
        return "kelvane-savestate 1\nname=" + name + "\nlabel=" + name + "\nscene=" + scene + "\nframe=7\ntime=" +
               std::to_string(time) + "\n";
    }
    // A state's three files as a save leaves them.
    static void State(const std::string& name, unsigned long long time)
    {
        Put("mc0/savestates/" + name + ".txt", Record(name, time));
        Put("mc0/savestates/" + name + ".control", std::string(kDebugStateControlBytes, '\0'));
        Put("mc0/savestates/" + name + ".data", std::string(kDebugStateDataBytes, '\0'));
    }
    static std::string Contents(const std::string& name)
    {
        std::ifstream in(SavePath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The three files of state `name`: record, control block, data block.
    static std::vector<std::string> Files(const std::string& name)
    {
        return {Contents("mc0/savestates/" + name + ".txt"), Contents("mc0/savestates/" + name + ".control"),
                Contents("mc0/savestates/" + name + ".data")};
    }
    // Lists leftover .tmp files anywhere under mc0, so a test can show that a save cleaned up
    // after itself. The extension is the last suffix, so a.data.tmp counts.
    static std::vector<std::string> Temporaries()
    {
        std::vector<std::string> found;
        // The recursive iterator throws on a missing folder, and a test that wrote nothing may
        // have none.
        if (!std::filesystem::exists(SavePath("mc0")))
            return found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SavePath("mc0")))
            if (entry.path().extension() == ".tmp")
                found.push_back(entry.path().string());
        return found;
    }

    // Blocks as the engine would write them: `m_lControl` and `m_lData` bytes of `m_cFill`.
    struct SBlocks {
        size_t m_lControl;
        size_t m_lData;
        char m_cFill;
    };
    // The writer callback handed to DebugStateWriteFiles. It returns nothing, so a short or
    // oversized block has to be noticed from the streams and not from a result.
    static void WriteBlocks(IOutputStream& control, IOutputStream& data, void* user)
    {
        const auto* blocks = static_cast<const SBlocks*>(user);
        const std::string c(blocks->m_lControl, blocks->m_cFill);
        const std::string d(blocks->m_lData, blocks->m_cFill);
        control.Write(c.data(), c.size());
        data.Write(d.data(), d.size());
    }
    // Saves with scene S and frame 9. `blocks` is this function's own copy, so its address stays
    // valid for as long as the call needs it.
    static bool Save(const std::string& name, SBlocks blocks, char* message, size_t capacity)
    {
        return DebugStateWriteFiles(name.c_str(), "S", 9, WriteBlocks, &blocks, message, capacity);
    }

    static std::vector<std::string> Listed(int capacity = 64)
    {
        // One element more than the capacity keeps data() pointing at real storage even for a
        // capacity of 0.
        std::vector<SDebugSaveState> states(size_t(capacity) + 1);
        const int n = DebugStateEnumerate(states.data(), capacity);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(states[size_t(i)].m_szName);
        return names;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so
    // DebugStateShutdown still runs inside the sandbox.
    hosttest::SettingsSandbox m_Sandbox;
};

// Checks the name rule twice for each bad name: directly, and through a save, which must refuse it
// with the name message although there is no scene either. That fixes the order of the two checks.
TEST_F(SaveStates, NamesAreOneToSixtyThreeLettersDigitsAndThreeMarks)
{
    // Both ends of the length limit are here, 63 accepted and 64 refused. Two dots pass because
    // the dot is an allowed mark: with its extension the record is called "...txt", a plain file
    // name and not the parent folder. The last entry is one accented letter in UTF-8, two bytes
    // outside the allowed set.
    struct {
        std::string name;
        bool valid;
    } const cases[] = {{std::string(63, 'a'), true}, {std::string(64, 'a'), false}, {"", false}, {" ", false},
                       {"a/b", false}, {"..", true}, {"A_z-9.", true}, {"a b", false}, {"\xC3\xA9", false}};
    char message[256];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DebugStateNameValid(c.name.c_str()), c.valid);
        if (!c.valid) {
            EXPECT_FALSE(DebugStateSave(c.name.c_str(), message, sizeof(message)));
            EXPECT_STREQ(message, "use a name of letters, digits, '_', '-' or '.'") << "before any engine check";
        }
    }
    // A valid name gets past the name check, so the next refusal shows, the one for the missing
    // scene.
    EXPECT_FALSE(DebugStateSave("fine", message, sizeof(message)));
    EXPECT_STREQ(message, "there is no loaded scene to save");
}

// The cases cover carriage returns, trailing blanks, lines in any order, a last line without a
// newline, unknown keys and the largest 64-bit time. Where a key comes twice the later one wins:
// scene=S followed by scene=T gives T.
TEST_F(SaveStates, TheRecordReaderTakesVersionOneWithANameAndAScene)
{
    struct {
        const char* text;
        bool valid;
        const char* scene;
        uint32_t frame;
        unsigned long long time;
    } const cases[] = {
        {"kelvane-savestate 1\nname=a\nlabel=a\nscene=M01\\M01_Main.gms\nframe=12\ntime=1700000000000000000\n", true,
         "M01\\M01_Main.gms", 12, 1700000000000000000ull},
        {"kelvane-savestate 1\r\nname=a  \r\nscene=S \t\r\nframe=3\r\n", true, "S", 3, 0},
        {"kelvane-savestate 2\nname=a\nscene=S\n", false, "S", 0, 0},
        {"kelvane-savestate 1\nname=a\nframe=1\n", false, "", 1, 0},
        {"kelvane-savestate 1\nscene=S\n", false, "S", 0, 0},
        {"name=a\nscene=S\nkelvane-savestate 1", true, "S", 0, 0},
        {"kelvane-savestate 1\nname=a\nscene=S\nscene=T\nextra=1\ntime=18446744073709551615", true, "T", 0,
         18446744073709551615ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The fields are compared for refused records too. The version 2 text is refused and still
        // yields scene S, and a field with no line of its own reads as zero or empty.
        SDebugSaveState state;
        EXPECT_EQ(DebugStateParseRecord(c.text, SDL_strlen(c.text), &state), c.valid);
        EXPECT_STREQ(state.m_szScene, c.scene);
        EXPECT_EQ(state.m_lFrame, c.frame);
        EXPECT_EQ(state.m_uTime, c.time);
    }
    // An overlong name is cut and not refused: of 300 letters, 63 are kept.
    const std::string longName = "kelvane-savestate 1\nname=" + std::string(300, 'n') + "\nscene=S\n";
    SDebugSaveState state;
    EXPECT_TRUE(DebugStateParseRecord(longName.data(), longName.size(), &state));
    EXPECT_EQ(std::string(state.m_szName), std::string(63, 'n'));
}

// Expects new (300), other (250), the two at 200 in either order, old (100) and zero (0), which
// makes six.
TEST_F(SaveStates, TheListingIsNewestFirstStableAndBounded)
{
    EXPECT_TRUE(Listed().empty()) << "no folder yet";
    State("old", 100);
    State("zero", 0);
    State("new", 300);
    State("same1", 200);
    State("same2", 200);
    // The four records that must be left out carry time 999, so a wrongly accepted one would come
    // first in the list and not hide at its end.
    Put("mc0/savestates/v2.txt", "kelvane-savestate 2\nname=v2\nscene=S\ntime=999\n");
    Put("mc0/savestates/noscene.txt", "kelvane-savestate 1\nname=noscene\ntime=999\n");
    // This record has a valid name, scene and version; the 5000 spaces after it make the file too
    // long to be taken.
    Put("mc0/savestates/big.txt", Record("big", 999) + std::string(5000, ' '));
    Put("mc0/savestates/.txt", Record("dot", 999));
    Put("mc0/savestates/other.TXT", Record("other", 250));
    std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[0], "new");
    EXPECT_EQ(listed[1], "other") << "the extension in any case";
    // Which of the two comes first depends on the order the folder gives its entries, so both
    // orders are accepted.
    EXPECT_TRUE((listed[2] == "same1" && listed[3] == "same2") || (listed[2] == "same2" && listed[3] == "same1"));
    EXPECT_EQ(listed[4], "old");
    EXPECT_EQ(listed[5], "zero") << "time 0 last";
    SDebugSaveState states[8];
    // With room for eight the call still returns six, the number of states found and not the
    // capacity.
    ASSERT_EQ(DebugStateEnumerate(states, 8), 6);
    EXPECT_EQ(states[1].m_lControlBytes, 0u) << "the blocks of the name inside the record: none for other";
    EXPECT_EQ(states[0].m_lControlBytes, kDebugStateControlBytes);
    EXPECT_EQ(states[0].m_lDataBytes, kDebugStateDataBytes);
    // Seventy more records make 76 valid ones, more than the 64 places asked for, so the count
    // must stop at the capacity.
    for (int i = 0; i < 70; ++i)
        Put("mc0/savestates/m" + std::to_string(i) + ".txt", Record("m" + std::to_string(i), 5));
    EXPECT_EQ(Listed(64).size(), 64u);
}

// Equal times keep the folder listing's order: the same names listed twice come out the same.
TEST_F(SaveStates, EqualTimesKeepTheFolderOrder)
{
    for (int i = 0; i < 6; ++i)
        State("e" + std::to_string(i), 42);
    std::vector<std::string> folder;
    // The order of a folder's entries depends on the file system, so the expected order is read
    // from the folder and not written down. The lambda captures nothing, as a C callback requires,
    // and gets the vector through `user`.
    SDL_EnumerateDirectory(
        SavePath("mc0/savestates").c_str(),
        [](void* user, const char*, const char* entry) {
            std::string name = entry;
            // Each state has three files, so counting just the .txt ones gives each name once. The
            // size test also skips a file called exactly ".txt".
            if (name.size() > 4 && name.substr(name.size() - 4) == ".txt")
                static_cast<std::vector<std::string>*>(user)->push_back(name.substr(0, name.size() - 4));
            return SDL_ENUM_CONTINUE;
        },
        &folder);
    EXPECT_EQ(Listed(), folder);
}

// A state may be incomplete: r has a record and no blocks, and deleting it still succeeds. A
// second delete finds nothing and fails, with a different message from the one for an invalid
// name.
TEST_F(SaveStates, DeleteRemovesWhatThereIsAndSaysWhenNothingWas)
{
    char message[256];
    Put("mc0/savestates/r.txt", Record("r", 1));
    EXPECT_TRUE(DebugStateDelete("r", message, sizeof(message)));
    EXPECT_STREQ(message, "deleted state r");
    EXPECT_FALSE(std::filesystem::exists(SavePath("mc0/savestates/r.txt")));
    EXPECT_FALSE(DebugStateDelete("r", message, sizeof(message)));
    EXPECT_STREQ(message, "no state r to delete");
    EXPECT_FALSE(DebugStateDelete("../r", message, sizeof(message)));
    EXPECT_STREQ(message, "no save state with that name");
    // With all three files present the blocks must go too, not just the record that makes the
    // state visible in the listing.
    State("full", 3);
    EXPECT_TRUE(DebugStateDelete("full", message, sizeof(message)));
    EXPECT_FALSE(std::filesystem::exists(SavePath("mc0/savestates/full.data")));
    EXPECT_TRUE(Listed().empty());
}

// Follows one load through refusal, replacement, time-out and cancelling. Without an engine no
// load can finish here, so each poll returns false and the registered provider is what shows
// whether a load is still watched.
TEST_F(SaveStates, ABeginLoadRegistersTheBlocksAndThePollWatchesUpToTheTimeOut)
{
    char scene[256];
    char message[256];
    State("a", 1);
    Put("mc0/savestates/empty.txt", Record("empty", 1));
    // The record of this state is readable, but its control block has no bytes, so it must be
    // refused just like a missing state or an invalid name.
    Put("mc0/savestates/empty.control", "");
    Put("mc0/savestates/empty.data", std::string(10, '\0'));
    for (const char* bad : {"missing", "empty", "bad/name"}) {
        EXPECT_FALSE(DebugStateBeginLoad(bad, scene, sizeof(scene), message, sizeof(message))) << bad;
        EXPECT_STREQ(message, "no readable save state with that name");
    }
    ASSERT_TRUE(DebugStateBeginLoad("a", scene, sizeof(scene), message, sizeof(message)));
    EXPECT_STREQ(scene, "S");
    EXPECT_STREQ(message, "loading state a from S");
    // Fatal on failure, because the next two lines read through the pointer. The block names they
    // expect are relative: they start at savestates, without mc0.
    ASSERT_NE(ZLoadGameInfoBase::m_Instance, nullptr);
    EXPECT_STREQ(ZLoadGameInfoBase::m_Instance->m_szControlName, "savestates/a.control");
    EXPECT_STREQ(ZLoadGameInfoBase::m_Instance->m_szDataName, "savestates/a.data");
    // A second begin cancels the first before anything else: a refused one leaves nothing.
    EXPECT_FALSE(DebugStateBeginLoad("missing", scene, sizeof(scene), message, sizeof(message)));
    EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr);
    EXPECT_FALSE(DebugStatePollLoad()) << "idle";
    // No engine: the load never finishes; the 241st poll ends the watch silently.
    ASSERT_TRUE(DebugStateBeginLoad("a", scene, sizeof(scene), message, sizeof(message)));
    for (int poll = 1; poll <= 240; ++poll)
        ASSERT_FALSE(DebugStatePollLoad()) << poll;
    EXPECT_NE(ZLoadGameInfoBase::m_Instance, nullptr) << "still watched after 240 polls";
    EXPECT_FALSE(DebugStatePollLoad());
    EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr) << "the 241st poll unregisters the provider";
    // A load that timed out must not block a later one, so the same state can begin again before
    // the cancel is tried.
    ASSERT_TRUE(DebugStateBeginLoad("a", scene, sizeof(scene), message, sizeof(message)));
    DebugStateCancelLoad();
    EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr);
}

// Blocks are filled up with zeros to their fixed sizes: 100 bytes written plus 25500 zeros give
// the 25600 of the control block, and 1000 plus 688152 give the 689152 of the data block.
TEST_F(SaveStates, ASaveWritesPaddedBlocksAndASixLineRecord)
{
    char message[256];
    ASSERT_TRUE(Save("a", {100, 1000, 'A'}, message, sizeof(message)));
    EXPECT_STREQ(message, "saved state a (25600 control, 689152 data bytes; the engine wrote 100 and 1000) in S");
    const std::vector<std::string> files = Files("a");
    EXPECT_EQ(files[1], std::string(100, 'A') + std::string(kDebugStateControlBytes - 100, '\0'));
    EXPECT_EQ(files[2], std::string(1000, 'A') + std::string(kDebugStateDataBytes - 1000, '\0'));
    // The time differs from run to run, so the comparison stops just before its digits. The count
    // of six newlines then shows that the time is the last line.
    const std::string head = "kelvane-savestate 1\nname=a\nlabel=a\nscene=S\nframe=9\ntime=";
    EXPECT_EQ(files[0].substr(0, head.size()), head);
    EXPECT_EQ(std::count(files[0].begin(), files[0].end(), '\n'), 6);
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(Listed(), std::vector<std::string>{"a"});
}

// Every way a re-save can fail leaves the earlier state byte for byte, and no temporary file.
TEST_F(SaveStates, AFailedResaveLeavesTheEarlierStateAsItWas)
{
    char message[256];
    ASSERT_TRUE(Save("a", {100, 1000, 'A'}, message, sizeof(message)));
    const std::vector<std::string> before = Files("a");
    const std::string dataTemporary = SavePath("mc0/savestates/a.data.tmp");

    // The file streams buffer, so a disk that fills up under the padding's last bytes fails only
    // as the data block closes. A file-size limit one byte short of the block does that for real
    // (in a child, so the limit stays there).
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The default action of this signal would kill the child at the limit. Ignored, the write
        // fails with an error, which the save has to notice.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit applies to each file by itself, so the control block, at 25600 bytes, still
        // fits and the data block is the one that fails.
        const rlimit limit = {kDebugStateDataBytes - 1, kDebugStateDataBytes - 1};
        setrlimit(RLIMIT_FSIZE, &limit);
        char childMessage[256];
        const bool saved = Save("a", {200, 2000, 'B'}, childMessage, sizeof(childMessage));
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
        // child does not finish the test run a second time. Status 0 stands for a refused save
        // with the expected message.
        _exit(!saved && SDL_strcmp(childMessage, "cannot pad the save-state files to the save block sizes") == 0 ? 0
                                                                                                            : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports the failed close";
    EXPECT_EQ(Files("a"), before) << "a full disk";
    EXPECT_TRUE(Temporaries().empty());

    // The first case exceeds the data block by a single byte, and the second leaves just the
    // control block empty. The third stops the save before the writer's output matters.
    struct {
        const char* what;
        SBlocks blocks;
        bool folderOverTemporary;
        const char* message;
    } const cases[] = {
        {"the engine writes more than a block holds", {200, kDebugStateDataBytes + 1, 'B'}, false,
         "the engine failed to write the save state"},
        {"the engine writes nothing", {0, 2000, 'B'}, false, "the engine failed to write the save state"},
        {"a folder stands where the data block's temporary file goes", {200, 2000, 'B'}, true,
         "cannot create the save-state files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The inner folder x keeps the obstacle from being empty, so a plain remove can't clear it
        // out of the way.
        if (c.folderOverTemporary)
            std::filesystem::create_directories(dataTemporary + "/x");
        EXPECT_FALSE(Save("a", c.blocks, message, sizeof(message)));
        EXPECT_STREQ(message, c.message);
        // The obstacle's own name ends in .tmp, so it has to go before Temporaries is asked for
        // leftovers.
        if (c.folderOverTemporary)
            std::filesystem::remove_all(dataTemporary);
        EXPECT_EQ(Files("a"), before);
        EXPECT_TRUE(Temporaries().empty());
    }
    char scene[256];
    EXPECT_TRUE(DebugStateBeginLoad("a", scene, sizeof(scene), message, sizeof(message)));
}

// A commit that stops after the control block has moved leaves blocks of two saves: the state
// loses its record instead of pointing at them.
TEST_F(SaveStates, AStateLeftHalfMovedIsNeitherListedNorLoaded)
{
    char message[256];
    ASSERT_TRUE(Save("a", {100, 1000, 'A'}, message, sizeof(message)));
    // State b is not touched again; it shows that the failed save of a costs no other state its
    // place in the listing.
    ASSERT_TRUE(Save("b", {100, 1000, 'A'}, message, sizeof(message)));
    // The data block can't be renamed over a folder.
    const std::string data = SavePath("mc0/savestates/a.data");
    std::filesystem::remove(data);
    std::filesystem::create_directories(data + "/x");
    EXPECT_FALSE(Save("a", {200, 2000, 'B'}, message, sizeof(message)));
    EXPECT_STREQ(message, "cannot write the save-state record");
    EXPECT_FALSE(std::filesystem::exists(SavePath("mc0/savestates/a.txt")));
    EXPECT_EQ(Listed(), std::vector<std::string>{"b"});
    char scene[256];
    EXPECT_FALSE(DebugStateBeginLoad("a", scene, sizeof(scene), message, sizeof(message)));
    EXPECT_TRUE(Temporaries().empty());
    // With the folder gone the rename can succeed, so the next save shows that nothing from the
    // failed one blocks the name.
    std::filesystem::remove_all(data);
    EXPECT_TRUE(Save("a", {200, 2000, 'B'}, message, sizeof(message))) << "the name can be saved again";
    EXPECT_EQ(Listed().size(), 2u);
}

// With an engine whose scene is loaded or changing.
class SaveStatesInScene : public SaveStates {
protected:
    // The system interface is created before the database and TearDown deletes them the other way
    // round, so the interface exists for the database's whole life.
    void SetUp() override
    {
        SaveStates::SetUp();
        m_pSys = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("test");
    }
    void TearDown() override
    {
        delete m_pDb;
        delete m_pSys;
        SaveStates::TearDown();
    }
    // Sets the two flags straight on the scene, so a test can step through a scene change without
    // loading anything.
    void SceneIs(bool loaded, bool changing)
    {
        m_pDb->m_pScene->m_bLoaded = loaded;
        m_pDb->m_pScene->m_bRequest = changing;
    }

    kvntest::TestSysInterface* m_pSys = nullptr;
    ZEngineDataBase* m_pDb = nullptr;
};

TEST_F(SaveStatesInScene, NoSaveDuringASceneChange)
{
    char message[256];
    SceneIs(true, true);
    EXPECT_FALSE(DebugStateSave("a", message, sizeof(message)));
    EXPECT_STREQ(message, "wait for the scene change to finish");
    // With a loaded scene and no change pending, the save gets past both scene checks and stops at
    // the missing root group, before any temporary file remains.
    SceneIs(true, false);
    EXPECT_FALSE(DebugStateSave("a", message, sizeof(message)));
    EXPECT_STREQ(message, "the scene has no root group to save") << "past the scene checks";
    EXPECT_TRUE(Temporaries().empty());
}

// The scene standing at the first poll is the one the load replaces: a load finishes at the
// earliest at the second poll, and only once no scene change is pending.
TEST_F(SaveStatesInScene, ALoadFinishesOnceAfterTheFirstPoll)
{
    char scene[256];
    char message[256];
    State("a", 1);
    // The flags already look like a finished load, so the false from the first poll comes from its
    // being the first.
    SceneIs(true, false);
    ASSERT_TRUE(DebugStateBeginLoad("a", scene, sizeof(scene), message, sizeof(message)));
    EXPECT_FALSE(DebugStatePollLoad()) << "the first poll";
    SceneIs(true, true);
    EXPECT_FALSE(DebugStatePollLoad()) << "changing";
    // Not loaded and still changing: together with the step before, this takes the poll through
    // both halves of a scene change, and the provider must stay registered throughout.
    SceneIs(false, true);
    EXPECT_FALSE(DebugStatePollLoad()) << "loading";
    EXPECT_NE(ZLoadGameInfoBase::m_Instance, nullptr);
    SceneIs(true, false);
    EXPECT_TRUE(DebugStatePollLoad());
    EXPECT_EQ(ZLoadGameInfoBase::m_Instance, nullptr);
    EXPECT_FALSE(DebugStatePollLoad()) << "once";
}

}  // namespace

namespace {

TEST(SaveStatePanel, TheShortFormOfASceneDropsTheDriveTheScenesFolderAndTheSceneExtension)
{
    // In the first case cdrom0:, the SCENES folder, the ;1 and .gms all go, and backslashes become
    // slashes. Folder and extension match in any case, while a .zip ending, a first folder of
    // another name and a dot inside a folder name stay.
    struct {
        const char* scene;
        const char* shortForm;
    } const cases[] = {{"cdrom0:\\SCENES\\M01\\M01_Main.gms;1", "M01/M01_Main"},
                       {"C:\\SCENES\\M01\\M01_Main.gms", "M01/M01_Main"},
                       {"\\scenes\\Kit\\Kit_Main.GMS", "Kit/Kit_Main"},
                       {"Levels\\Kit\\Kit_Main.zip", "Levels/Kit/Kit_Main.zip"},
                       {"a.b\\c", "a.b/c"},
                       {"", ""}};
    for (const auto& c : cases) {
        char out[256];
        DebugStateShortScene(c.scene, out, sizeof(out));
        EXPECT_STREQ(out, c.shortForm) << c.scene;
    }
}

}  // namespace
