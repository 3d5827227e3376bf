// The quick save and load of the profile in play, driven through the engine-save seam so that
// the blocks have the sizes a row asks for, and the save device's table.
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilefile.h"
#include "game/campaign/saves/quicksave.h"
#include "game/campaign/saves/savedevice.h"
#include "game/campaign/saves/savestreams.h"
#include "game/campaign/saveprofile.h"
#include "game/gui/hud/osd.h"
#include "host/input/inputscript.h"
#include "host/settings.h"
#include "host/sysfilesdl.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The file time the saves stamp, fixed.
class SFixedTimeFile : public ZSysFileSDL {
public:
    // In decimal this is 1950656773315634432, the text the saved profile is checked for. Such
    // times lie above 2^53, where a double no longer holds every integer, and the tests read them
    // back from strings.
    uint64_t GetCurrentFileTime() override { return 0x1B12200014302500ull; }
};

// The tests change these sizes to steer FakeImage. They outlive a test, so SetUp puts them back to
// 100 and 200 and the save count to 0.
uint64_t s_uControlBytes = 100;
uint64_t s_uDataBytes = 200;
int s_iSaves = 0;

// An engine image of the sizes asked for: bytes counting up from the save number.
bool FakeImage(IOutputStream& control, IOutputStream& data)
{
    // Counting first makes the first save number 1. Its control bytes then run 1, 8, 15 and its
    // data bytes 1, 14, 27, so a block shows both its kind and the save it came from, and a stale
    // one is noticed.
    ++s_iSaves;
    std::string c(size_t(s_uControlBytes), '\0');
    std::string d(size_t(s_uDataBytes), '\0');
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = char(i * 7 + size_t(s_iSaves));
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = char(i * 13 + size_t(s_iSaves));
    control.Write(c.data(), c.size());
    data.Write(d.data(), d.size());
    return true;
}

// Takes ownership of the stream and deletes it. A null stream gives an empty string, which is how
// a refused block name shows up in the checks. Reading goes on until Read returns 0 or less, so
// blocks larger than the buffer arrive whole.
std::string ReadStream(IInputStream* in)
{
    std::string s;
    char buffer[4096];
    for (long n; in && (n = in->Read(buffer, sizeof buffer)) > 0;)
        s.append(buffer, size_t(n));
    delete in;
    return s;
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The hints a quick save gives, as the OSD is asked for them.
class SRecordingOSD : public ZOSD {
public:
    struct SHint {
        std::string m_Text;
        bool m_bQueued, m_bUnused, m_bSound;
        int m_iElement;
        bool m_bTutorialKey;
    };
    void AddHint(const char* text, bool queued, bool unused, int element, bool sound, const char* tutorialKey) override
    {
        // The fields are not in the order of the parameters: sound comes before element in SHint.
        // Of the tutorial key only its presence is kept, since the pointer may not outlive the
        // call.
        m_Hints.push_back({text ? text : "", queued, unused, sound, element, tutorialKey != nullptr});
    }
    std::vector<SHint> m_Hints;
};

// A save takes two steps here: QuickSaveRequest or a pressed key asks for it, and the next
// QuickSaveFrame carries it out. The fixture sets up a state in which CanQuickSave is true, so a
// test only has to change the one condition it is about.
class QuickSaves : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pSandbox = std::make_unique<hosttest::SettingsSandbox>();
        ClearProfileSlots();
        QuickSaveReset();
        // From here on a save takes its two blocks from FakeImage instead of a real engine image,
        // until TearDown clears the hook.
        SaveSetEngineImageHook(FakeImage);
        s_uControlBytes = 100;
        s_uDataBytes = 200;
        g_uInGameGuiState = 0;
        m_pDb->m_SceneName = "M01/M01_Main.gms";
        Player();
        // Without an OSD a save has nowhere to show its hint and must still succeed. The one test
        // that checks hints installs its own OSD.
        m_Game.m_pOSD = nullptr;
        sProfileHeader& record = m_Game.m_LevelLinking.m_Profile;
        SDL_strlcpy(record.profile_name, "Quick", sizeof record.profile_name);
        record.difficulty = 1;
        m_Game.m_LevelLinking.SetCurrentLevel(1);
        // The current system file is noted before the fixed-time one is made, so that TearDown can
        // put it back once m_pFiles is gone.
        m_pFilesBefore = g_pSysFile;
        m_pFiles = std::make_unique<SFixedTimeFile>();
        // The device reads the file time when it is constructed, so it has to come after m_pFiles;
        // otherwise "profile_file_time" would hold the real clock.
        m_pDevice = new ZTK3SavePS2(&m_Game);
        // The path is made from the record, so the profile name must already be set.
        SaveProfilePathInPlay(record, m_szPath);
        // The actions have no keys by default.
        Settings()->m_alKeys[kQuickSaveAction][0] = m_Keys[0] = SDL_SCANCODE_F5;
        Settings()->m_alKeys[kQuickLoadAction][0] = m_Keys[1] = SDL_SCANCODE_F9;
        s_iSaves = 0;
    }
    void TearDown() override
    {
        // The key states live in InputScript(), outside the fixture. Released here, they do not
        // reach the next test as a held key.
        Hold(false, false);
        delete m_pDevice;
        // The device was made while this system file was in place, so it is deleted first. The old
        // pointer then replaces the one to the object destroyed here.
        m_pFiles.reset();
        g_pSysFile = m_pFilesBefore;
        SaveSetEngineImageHook(nullptr);
        QuickSaveReset();
        // This is a static member, so a value left by one test would carry over into the next.
        ZTK3SaveBase::s_bKeepSave = false;
        m_pSandbox.reset();
        m_Game.m_pTesker = nullptr;
        TK3ActorTest::TearDown();
    }
    void Hold(bool save, bool load)
    {
        InputScript().m_abKeys[m_Keys[0]] = save;
        InputScript().m_abKeys[m_Keys[1]] = load;
    }
    // Returns null when no profile can be read. The caller owns the document and frees it with
    // ModJsonFree.
    SModJson* Doc() { return LoadProfileDocFromFile(m_szPath, nullptr); }
    // Opens a stored block by its "kvnprofile:" name. The name does not say which file to read:
    // that is s_szPendingLoadPath, which SaveQuickSaveLoad fills, or the test itself when it skips
    // that call.
    std::string Block(const char* name)
    {
        ZLoadGameInfoPS2 info;
        std::string s = ReadStream(info.CreateStream(name));
        return s;
    }

    std::unique_ptr<hosttest::SettingsSandbox> m_pSandbox;
    ZTK3SavePS2* m_pDevice = nullptr;
    std::unique_ptr<SFixedTimeFile> m_pFiles;
    ZSysFile* m_pFilesBefore = nullptr;
    char m_szPath[kProfilePathSize];
    int m_Keys[2] = {};
};

}  // namespace

TEST_F(QuickSaves, TheFramedLimitsDecideAndTheBlocksComeBackWhole)
{
    hosttest::LogCapture log;
    ASSERT_TRUE(CanQuickSave()) << "a player in a mission level with menus";
    // Each limit is tried at the largest size that passes and at one byte more, while the other
    // block stays at 100 bytes, so only one limit decides a row.
    const struct {
        uint64_t control, data;
        bool saved;
    } rows[] = {{25856, 100, true}, {25857, 100, false}, {100, 693248, true}, {100, 693249, false}};
    auto* osd = new SRecordingOSD();
    m_Game.m_pOSD = osd;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.control) + " / " + std::to_string(row.data));
        // With the old profile gone, a document found after the save can only come from this row.
        SDL_RemovePath(m_szPath);
        log.Clear();
        osd->m_Hints.clear();
        s_uControlBytes = row.control;
        s_uDataBytes = row.data;
        QuickSaveRequest(false);
        EXPECT_FALSE(QuickSaveFrame()) << "a save never ends the frame";
        EXPECT_EQ(log.Count(row.saved ? "quick save: saved" : "quick save: failed"), 1) << log.All();
        ASSERT_EQ(osd->m_Hints.size(), 1u) << "one hint a save";
        const SRecordingOSD::SHint& hint = osd->m_Hints[0];
        EXPECT_EQ(hint.m_Text, row.saved ? "AllLevels/Interface/SaveLoad/ProgressSaved" : "AllLevels/Interface/SaveLoad/SaveFailed");
        EXPECT_EQ(hint.m_iElement, 6);
        EXPECT_FALSE(hint.m_bQueued || hint.m_bUnused || hint.m_bSound || hint.m_bTutorialKey);
        SModJson* doc = Doc();
        EXPECT_EQ(doc != nullptr, row.saved) << "the profile is written only by a successful save";
        if (doc) {
            const SModJson* quick = ModJsonGet(doc, "quicksave");
            // The fallback values 0, -1 and "" differ from what is expected, so a missing key
            // fails the check instead of passing by its default.
            EXPECT_EQ(ModJsonNumber(quick, "control_size", 0), double(row.control));
            EXPECT_EQ(ModJsonNumber(quick, "level", -1), 1.0);
            EXPECT_STREQ(ModJsonString(quick, "level_name", ""), "M01");
            // Only entries in the "saves" array carry a "slot"; the quick save stands outside the
            // numbered slots.
            EXPECT_EQ(ModJsonGet(quick, "slot"), nullptr);
            EXPECT_STREQ(ModJsonString(quick, "file_time", ""), "1950656773315634432") << "the sys file's time";
            EXPECT_STREQ(ModJsonString(quick, "profile_file_time", ""), "1950656773315634432")
                << "the device's run value, taken at its construction";
            EXPECT_STREQ(ModJsonString(doc, "profile_name", ""), "Quick");
        }
        ModJsonFree(doc);
    }
    // The game does not own this OSD, so its pointer is cleared along with the delete. The save
    // below would otherwise reach for the freed object.
    delete osd;
    m_Game.m_pOSD = nullptr;
    // The stored blocks reach the engine whole.
    s_uControlBytes = 3000;
    // Larger than the 4096-byte buffer in ReadStream: 70000 bytes need at least 18 reads, so a
    // block that stops after its first part is noticed.
    s_uDataBytes = 70000;
    QuickSaveRequest(false);
    QuickSaveFrame();
    const int save = s_iSaves;
    char control[128];
    char data[128];
    // A load does not hand back the bytes. It checks the stored save, then fills in two block
    // names and s_szPendingLoadPath, from which the streams are opened afterwards.
    ASSERT_TRUE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data)) << log.All();
    EXPECT_STREQ(control, "kvnprofile:quicksave:control");
    EXPECT_STREQ(data, "kvnprofile:quicksave:data");
    EXPECT_STREQ(s_szPendingLoadPath, m_szPath);
    const std::string c = Block(control);
    const std::string d = Block(data);
    ASSERT_EQ(c.size(), 3000u);
    ASSERT_EQ(d.size(), 70000u);
    EXPECT_EQ(c[5], char(5 * 7 + save));
    // The last byte proves that the tail came through. 69999 * 13 is 909987, which leaves 163 when
    // cut to a byte, and the save number is added to that.
    EXPECT_EQ(d[69999], char(69999 * 13 + save));
}

TEST_F(QuickSaves, KeysSaveOncePerPressAndSaveWinsOverLoad)
{
    hosttest::LogCapture log;
    Hold(true, true);
    EXPECT_FALSE(QuickSaveFrame());
    EXPECT_EQ(log.Count("quick save: saved"), 1) << "both pressed: the save wins";
    EXPECT_EQ(log.Count("quick load"), 0);
    // Saving follows the change from up to down, not the key's state, so five more frames with the
    // keys held add nothing.
    for (int frame = 0; frame < 5; ++frame)
        QuickSaveFrame();
    EXPECT_EQ(log.Count("quick save: saved"), 1) << "held: once";
    Hold(false, false);
    // This frame has to run with the keys up. Without it the release would go unseen and the next
    // press would look like the same hold.
    QuickSaveFrame();
    Hold(true, false);
    QuickSaveFrame();
    EXPECT_EQ(log.Count("quick save: saved"), 2) << "released and pressed again";
    Hold(false, false);
    QuickSaveFrame();
    EXPECT_EQ(s_iSaves, 2);
}

TEST_F(QuickSaves, WhereNoneIsAllowedARequestIsForgotten)
{
    hosttest::LogCapture log;
    // set(true) brings about one state that forbids a save and set(false) undoes it, so that each
    // row tests its own condition alone. For "no player" this means taking the pointer away and
    // giving it back.
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } rows[] = {
        {"in-game map", [](bool on) { g_uInGameGuiState = on ? kInGameMapOpen : 0; }},
        {"hideout", [this](bool on) { m_pDb->m_SceneName = on ? "Hideout/HIDEOUT_Main.gms" : "M01/M01_Main.gms"; }},
        {"M13", [this](bool on) { m_Game.m_LevelLinking.SetCurrentLevel(on ? 12 : 1); }},
        {"movie", [this](bool on) { m_pSys->m_bMoviePlaying = on; }},
        {"dead", [this](bool on) { m_pPlayer->m_bDead = on; }},
        {"cut sequence", [this](bool on) { m_pPlayer->m_bCutSequence = on; }},

        {"no player", [this](bool on) { m_Game.m_pTesker = on ? nullptr : m_pPlayer; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.set(true);
        EXPECT_FALSE(CanQuickSave());
        EXPECT_FALSE(QuickSaveAllowed());
        // The request is made while saving is forbidden and the following QuickSaveFrame uses it
        // up. The second QuickSaveFrame, with saving allowed again, would carry out a request that
        // had merely been put off.
        QuickSaveRequest(false);
        EXPECT_FALSE(QuickSaveFrame());
        row.set(false);
        ASSERT_TRUE(CanQuickSave());
        EXPECT_FALSE(QuickSaveFrame());
        EXPECT_EQ(s_iSaves, 0) << "the request was not kept for later";
    }
    // A dropped request is silent: neither "saved" nor "failed" is logged in any of the rows.
    EXPECT_EQ(log.Count("quick save:"), 0);
}

TEST_F(QuickSaves, ALoadIsRefusedForAnotherLevelOrCampaign)
{
    hosttest::LogCapture log;
    char control[128];
    char data[128];
    // No profile has been written at this point, so the load finds nothing and says so instead of
    // reporting a refusal.
    EXPECT_FALSE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data));
    EXPECT_TRUE(log.Has("quick load: no valid quick save found"));
    QuickSaveRequest(false);
    QuickSaveFrame();
    // Another level: refused, with the filter off as well.
    m_Game.m_LevelLinking.SetCurrentLevel(2);
    log.Clear();
    EXPECT_FALSE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data));
    const char* other = m_Game.m_LevelLinking.GetCurrentLevelName();
    EXPECT_TRUE(log.Has(std::string("quick load: refused quick save for level 1 (M01); current level is 2 (") + other + ")"))
        << log.All();
    // The option lifts only the campaign check. A quick save restores the state of one level, so
    // the level must match even with the filter off.
    m_pSys->SetOption("DisableSaveGameFilter", "1");
    EXPECT_FALSE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data));
    m_Game.m_LevelLinking.SetCurrentLevel(1);
    // Another campaign at the same level: refused unless the filter is off.
    SDL_strlcpy(SaveRunValues().m_szCampaignKey, "3/0/0/0/0/0", sizeof SaveRunValues().m_szCampaignKey);
    // The quick save holds the campaign key from the time of the save, and the run's key has just
    // been changed, so the two differ while the level agrees.
    EXPECT_TRUE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data)) << "the filter is off";
    m_pSys->RemoveOption("DisableSaveGameFilter");
    log.Clear();
    EXPECT_FALSE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data));
    EXPECT_TRUE(log.Has("quick load: refused quick save from another campaign")) << log.All();
    // A stored level that is not numeric counts as -1 (here, in level 1, and in level 0 where a
    // reading of 0 would have matched).
    m_pSys->SetOption("DisableSaveGameFilter", "1");
    for (const int current : {1, 0}) {
        m_Game.m_LevelLinking.SetCurrentLevel(current);
        for (const char* level : {"M01", "", "x1"}) {
            SModJson* doc = LoadProfileDocFromFile(m_szPath, nullptr);
            SModJson* quick = ModJsonGetMut(doc, "quicksave");
            ModJsonObjectSet(quick, "level", ModJsonNewString(level));
            // With no stored name the refusal prints "unknown" in its place, which the expected
            // line below relies on.
            ModJsonObjectSet(quick, "level_name", ModJsonNewString(""));
            ASSERT_TRUE(WriteJsonAtomic(m_szPath, doc, false));
            ModJsonFree(doc);
            log.Clear();
            EXPECT_FALSE(SaveQuickSaveLoad(control, sizeof control, data, sizeof data)) << '"' << level << '"';
            // The text stops before the current level's name, so the same pattern serves for level
            // 1 and level 0.
            EXPECT_EQ(log.Count("quick load: refused quick save for level -1 (unknown); current level is " +
                                std::to_string(current)),
                      1)
                << log.All();
        }
    }
    m_pSys->RemoveOption("DisableSaveGameFilter");
}

TEST_F(QuickSaves, StoredBlocksOpenOnlyWhenWholeAndInRange)
{
    QuickSaveRequest(false);
    QuickSaveFrame();
    // This test opens blocks without calling SaveQuickSaveLoad, so it names the profile to read
    // itself.
    SDL_strlcpy(s_szPendingLoadPath, m_szPath, sizeof s_szPendingLoadPath);
    SModJson* doc = Doc();
    SModJson* quick = ModJsonGetMut(doc, "quicksave");
    const std::string text = ModJsonString(quick, "data_zlib_b64", "");
    // Changes one member in memory and writes the whole document, so edits add up from call to
    // call. The ASSERT leaves only the lambda: after a failed write the test goes on with the next
    // check.
    const auto rewrite = [&](const char* key, SModJson* value) {
        ModJsonObjectSet(quick, key, value);
        ASSERT_TRUE(WriteJsonAtomic(m_szPath, doc, false));
    };
    EXPECT_EQ(Block("kvnprofile:quicksave:data").size(), 200u);
    // The stored size has to match the inflated one exactly. On a mismatch the block comes back
    // empty, never as a shortened or padded piece that the engine might restore.
    rewrite("data_size", ModJsonNewNumber(201));
    EXPECT_EQ(Block("kvnprofile:quicksave:data").size(), 0u) << "inflated one byte short";
    rewrite("data_size", ModJsonNewNumber(199));
    EXPECT_EQ(Block("kvnprofile:quicksave:data").size(), 0u) << "inflated one byte long";
    // A size may also be a string, with hexadecimal accepted: 0xc8 is 200.
    rewrite("data_size", ModJsonNewString("0xc8"));
    EXPECT_EQ(Block("kvnprofile:quicksave:data").size(), 200u);
    rewrite("data_size", ModJsonNewNumber(-200));
    EXPECT_EQ(Block("kvnprofile:quicksave:data").size(), 0u);
    // The right size goes back in before the entry is cloned below, or the slot's data block would
    // be refused as well.
    rewrite("data_size", ModJsonNewNumber(200));
    // Slot names: only 0..2 and within "saves".
    SModJson* saves = ModJsonNewArray();
    // A clone, because the array owns its items and the original still belongs to doc. This one
    // entry becomes slot 0.
    ModJsonArrayPush(saves, ModJsonClone(quick));
    rewrite("unused", ModJsonNewNull());
    ModJsonObjectSet(doc, "saves", saves);
    ASSERT_TRUE(WriteJsonAtomic(m_szPath, doc, false));
    EXPECT_EQ(Block("kvnprofile:slot:0:data").size(), 200u);
    EXPECT_EQ(Block("kvnprofile:slot:0:control").size(), 100u);
    // The two blocks differ in size, 100 and 200 bytes, so the size alone shows which of them was
    // opened.
    EXPECT_EQ(Block("kvnprofile:slot:0:anything").size(), 100u) << "anything but data is the control block";
    // Slot 1 is a valid number but lies past the array's one entry; 3 and -1 are out of range. The
    // long run of zeros would be slot 0 if read as a number and is refused all the same. The
    // others lack a slot number or a block name, or name no known source.
    for (const char* name : {"kvnprofile:slot:1:data", "kvnprofile:slot:3:data", "kvnprofile:slot:-1:data",
                             "kvnprofile:slot::data", "kvnprofile:slot:00000000000000000000:data", "kvnprofile:slot:0",
                             "kvnprofile:other", "kvnprofile:"})
        EXPECT_EQ(Block(name).size(), 0u) << name;
    ModJsonFree(doc);
    // Neither the profile nor a backup: empty.
    SDL_RemovePath(m_szPath);
    EXPECT_EQ(Block("kvnprofile:quicksave:data").size(), 0u);
    EXPECT_EQ(text.empty(), false);
}

TEST_F(QuickSaves, TheDeviceTable)
{
    hosttest::LogCapture log;
    sProfileHeader& record = m_Game.m_LevelLinking.m_Profile;
    EXPECT_EQ(m_pDevice->GetStatus(), kSaveReady);
    EXPECT_TRUE(m_pDevice->ProfileOnSaveDevice());
    // 32 profiles registered: a 33rd reports 4.
    ASSERT_EQ(m_pDevice->EnumerateProfiles(true), kSaveNoData);
    // Creating takes two calls: the one with true says whether the name can be used and sets the
    // slot, the one with false then finishes and returns kSaveOk.
    for (int i = 0; i < 32; ++i) {
        SDL_snprintf(record.profile_name, sizeof record.profile_name, "Player %02d", i);
        // 99 lies outside the 32 slots, so finding i afterwards proves that the call set it.
        record.profile_slot = 99;
        ASSERT_EQ(m_pDevice->CreateNewProfile(true), kSaveReady) << i;
        EXPECT_EQ(record.profile_slot, uint32_t(i));
        ASSERT_EQ(m_pDevice->CreateNewProfile(false), kSaveOk) << log.All();
    }
    ASSERT_EQ(m_pDevice->EnumerateProfiles(true), kSaveOk);
    EXPECT_EQ(m_pDevice->GetEnumeratedProfiles().size(), 32u);
    SDL_strlcpy(record.profile_name, "Thirty-three", sizeof record.profile_name);
    EXPECT_EQ(m_pDevice->CreateNewProfile(true), kSaveNoFreeProfile);
    // A name differing only in case reports 3 and takes that profile's id.
    SDL_strlcpy(record.profile_name, "  PLAYER 07.", sizeof record.profile_name);
    // The comparison also passes over the leading spaces and the final dot, so "  PLAYER 07." is
    // the same profile as "Player 07".
    EXPECT_EQ(m_pDevice->CreateNewProfile(true), kSaveProfileExists);
    EXPECT_EQ(record.profile_slot, 7u);
    // Delete removes the file and its backup; the list forgets it.
    SDL_strlcpy(record.profile_name, "Player 07", sizeof record.profile_name);
    char path[kProfilePathSize];
    SaveProfilePathInPlay(record, path);
    // Writing over the existing file is what leaves a ".bak", so that the delete below has two
    // files to remove.
    ASSERT_EQ(m_pDevice->SaveProfile(false), kSaveOk);
    ASSERT_TRUE(SDL_GetPathInfo((std::string(path) + ".bak").c_str(), nullptr));
    EXPECT_EQ(m_pDevice->DeleteProfile(false), kSaveOk);
    EXPECT_FALSE(SDL_GetPathInfo(path, nullptr));
    EXPECT_FALSE(SDL_GetPathInfo((std::string(path) + ".bak").c_str(), nullptr));
    EXPECT_EQ(m_pDevice->GetProfileInfo("Player 07"), nullptr);
    EXPECT_EQ(m_pDevice->DeleteProfile(false), kSaveOk) << "a missing file still deletes";
    EXPECT_EQ(m_pDevice->GetProfileId(), 7);
    EXPECT_EQ(m_pDevice->LoadProfile(false), kSaveProfileNotFound);
    // The file now exists but does not parse, and its backup went with the delete, so the answer
    // is damaged rather than not found.
    std::ofstream(path) << "{";
    EXPECT_EQ(m_pDevice->LoadProfile(false), kSaveProfileDamaged);
    SDL_RemovePath(path);

    // Slot 2 into a profile whose "saves" holds one entry: [x, null, slot].
    SDL_strlcpy(record.profile_name, "Slots", sizeof record.profile_name);
    record.profile_slot = 99;
    // The delete left 31 of the 32 places taken and "Thirty-three" was never created, so there is
    // room for this name.
    ASSERT_EQ(m_pDevice->CreateNewProfile(true), kSaveReady);
    ASSERT_EQ(m_pDevice->CreateNewProfile(false), kSaveOk);
    SaveProfilePathInPlay(record, path);
    SModJson* doc = LoadProfileDocFromFile(path, nullptr);
    // The array is shorter than slot 2 needs and holds something that is not a save. The save must
    // lengthen it with null and leave the foreign entry alone.
    SModJson* one = ModJsonNewArray();
    ModJsonArrayPush(one, ModJsonNewString("x"));
    ModJsonObjectSet(doc, "saves", one);
    ASSERT_TRUE(WriteJsonAtomic(path, doc, false));
    ModJsonFree(doc);
    m_pDevice->SetSaveGameSlot(2);
    ASSERT_EQ(m_pDevice->SaveGame(false), kSaveOk) << log.All();
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import json,sys; s=json.load(open(sys.argv[1]))['saves']; "
         "print(len(s), s[0], s[1], s[2]['slot'], s[2]['level'], s[2]['level_name'])",
         path});
    EXPECT_EQ(r.out, "3 x None 2 1 M01\n") << r.err;
    // SaveGame updates the device's own list, so the slot shows as filled before the games are
    // enumerated again.
    EXPECT_FALSE(m_pDevice->GetGameInfo(2)->m_bEmpty);
    // The slot list: same level and campaign only, unless the filter is off.
    ASSERT_EQ(m_pDevice->EnumerateGames(false), kSaveOk);
    EXPECT_FALSE(m_pDevice->GetGameInfo(2)->m_bEmpty);
    EXPECT_EQ(m_pDevice->GetGameInfo(2)->m_iLevel, 1);
    EXPECT_TRUE(m_pDevice->GetGameInfo(0)->m_bEmpty);
    m_Game.m_LevelLinking.SetCurrentLevel(3);
    m_pDevice->EnumerateGames(false);
    EXPECT_TRUE(m_pDevice->GetGameInfo(2)->m_bEmpty) << "another level";
    m_Game.m_LevelLinking.SetCurrentLevel(1);
    SDL_strlcpy(SaveRunValues().m_szCampaignKey, "2/0/0/0/0/0", sizeof SaveRunValues().m_szCampaignKey);
    m_pDevice->EnumerateGames(false);
    EXPECT_TRUE(m_pDevice->GetGameInfo(2)->m_bEmpty) << "another campaign";
    m_pSys->SetOption("DisableSaveGameFilter", "1");
    m_pDevice->EnumerateGames(false);
    EXPECT_FALSE(m_pDevice->GetGameInfo(2)->m_bEmpty) << "the filter off";
    // "level" must be a number or a numeric string, with the filter off too.
    for (const auto& [level, listed] : {std::pair{"abc", false}, std::pair{"", false}, std::pair{"1", true}}) {
        // The entry is edited in the file and then enumerated. Level 1 is current, so "1" fits,
        // while "abc" and the empty string must not be taken for a number.
        SModJson* d = LoadProfileDocFromFile(path, nullptr);
        ModJsonObjectSet(ModJsonGetMut(d, "saves")->m_ppItems[2], "level", ModJsonNewString(level));
        ASSERT_TRUE(WriteJsonAtomic(path, d, false));
        ModJsonFree(d);
        m_pDevice->EnumerateGames(false);
        EXPECT_EQ(m_pDevice->GetGameInfo(2)->m_bEmpty, !listed) << '"' << level << '"';
    }
    m_pSys->RemoveOption("DisableSaveGameFilter");
    // A slot the restore could not take back is refused: 2 and one line.
    s_uControlBytes = 25857;
    log.Clear();
    const std::string before = ReadText(path);
    EXPECT_EQ(m_pDevice->SaveGame(false), kSaveError);
    EXPECT_EQ(log.Count("save: slot 2 not saved"), 1) << log.All();
    // The size is checked before anything is written, so the profile keeps the very same bytes.
    EXPECT_EQ(ReadText(path), before);
    m_pDevice->SetSaveGameSlot(3);
    // With the size back under the limit, slot 3 is the only reason left for the refusals below;
    // slots run from 0 to 2.
    s_uControlBytes = 100;
    EXPECT_EQ(m_pDevice->SaveGame(false), kSaveError);
    EXPECT_EQ(m_pDevice->LoadGame(false), kSaveLoadError);
}

TEST(SaveDeviceProductCode, TheSystemFileNamesTheCodeOrTheDefaultStays)
{
    // SLES gives the prefix BESLES- and SLUS gives BASLUS-. Digits follow with punctuation left
    // out, at most 12 of them, so SLES_512.34 becomes 51234. The "=" may be missing, but "BOOT"
    // without the 2, SCES or a cut-off "SLE" give the default. Rows that expect the default come
    // after others, so a code from an earlier call must not survive.
    const struct {
        const char* text;
        const char* code;
    } rows[] = {{nullptr, "BESLES-57719"},
                {"BOOT2 = cdrom0:\\SLES_512.34;1", "BESLES-51234"},
                {"BOOT2 = cdrom0:\\SLUS_209.46;1\nVER = 1.00", "BASLUS-20946"},
                {"BOOT2 = cdrom0:\\SCES_512.34;1", "BESLES-57719"},
                {"BOOT = cdrom0:\\SLES_512.34;1", "BESLES-57719"},
                {"BOOT2 cdrom0:\\SLES_1.2.3.4.5.6.7.8.9.0.1.2.3.4.5", "BESLES-123456789012"},
                {"BOOT2 = cdrom0:\\SLES", "BESLES-"},
                {"BOOT2 = cdrom0:\\SLUS_", "BASLUS-"},
                {"BOOT2 = cdrom0:\\SLE", "BESLES-57719"}};
    for (const auto& row : rows) {
        // Each text in a block of exactly its size: a read past its end is the sanitizer's.
        char* text = nullptr;
        if (row.text) {
            text = static_cast<char*>(SDL_malloc(SDL_strlen(row.text) + 1));
            SDL_strlcpy(text, row.text, SDL_strlen(row.text) + 1);
        }
        ZTK3SavePS2::ReadProductCode(text);
        SDL_free(text);
        EXPECT_STREQ(ZTK3SavePS2::m_szProductCode, row.code) << (row.text ? row.text : "null");
    }
    // The code is a static member, so the last row's result would stay in place for later tests; a
    // null text brings back the default.
    ZTK3SavePS2::ReadProductCode(nullptr);
}
