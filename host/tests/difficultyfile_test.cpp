// The difficulty settings file read from the opened installation at each level change of the
// game data: the file's size is asked first, a file too large is refused, and a file object that
// delivers less than it announced gives only what it delivered.
#include "engine/foundation/globalcom.h"
#include "game/campaign/difficultysettings.h"
#include "game/campaign/tk3gamedata.h"
#include "host/disc.h"
#include "host/sysfilesdl.h"
#include "host/tests/disctestsupport.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The installation's file object, with the answers for the settings file bent when asked to.
class BentSysFile : public ZSysFileSDL {
public:
    int32_t GetSize(const char* name, bool discOnly) override
    {
        ++m_iSizeQueries;
        const int32_t size = ZSysFileSDL::GetSize(name, discOnly);
        return size > 0 ? size + m_iExtraSize : size;
    }
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool discOnly) override
    {
        m_iAsked = size;
        if (m_iLoadResult != kRealLoad)
            return m_iLoadResult;
        return ZSysFileSDL::Load(name, buffer, m_iReadLimit >= 0 ? std::min(size, m_iReadLimit) : size, offset,
                                 discOnly);
    }
    static constexpr int32_t kRealLoad = -1000;
    int32_t m_iExtraSize = 0;        // added to the real size
    int32_t m_iReadLimit = -1;       // at most this many bytes delivered (-1: all)
    int32_t m_iLoadResult = kRealLoad;  // what Load answers instead of reading
    int m_iSizeQueries = 0;
    int32_t m_iAsked = 0;
};

class DifficultyFile : public hosttest::DiscSandbox {
protected:
    void SetUp() override
    {
        DiscSandbox::SetUp();
        m_pOldSys = g_pSysInterface;
        g_pSysInterface = &m_Sys;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
    }
    void TearDown() override
    {
        g_pGlobalCom = m_pOldStore;
        g_pSysInterface = m_pOldSys;
        DiscSandbox::TearDown();
    }
    // Writes the settings file into the installation and opens it again.
    void Install(const std::string& text)
    {
        ASSERT_TRUE(kvntest::WriteFile(m_install + "/" + ZTK3DifficultySettings::kFileName, text));
        ASSERT_TRUE(DiscOpen(m_install.c_str()));
    }
    static std::string File(const std::string& elements)
    {
        return "<?xml version=\"1.0\"?>\n<DifficultySettings>\n" + elements + "</DifficultySettings>\n";
    }

    kvntest::TestSysInterface m_Sys;
    ZSysInterface* m_pOldSys = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
};

// Each level change reads the file over what the last one left; the game data's copy of the
// active difficulty's record follows.
TEST_F(DifficultyFile, EachLevelChangeReadsTheFileOverTheLastValues)
{
    BentSysFile files;
    Install(File("  <TeskerHitpoints Normal=\"90\" Expert=\"70\"/>\n  <GuardHitpoints Expert=\"80\"/>\n"));
    ZTK3GameData game;
    game.m_LevelLinking.SetDifficulty(2);
    EXPECT_EQ(game.m_DifficultySettings.TeskerHitpoints, 60) << "nothing read before the first level change";
    game.OnLevelChangeBegin();
    EXPECT_GE(files.m_iSizeQueries, 1);
    EXPECT_TRUE(game.m_pDifficultySettings->m_bLoaded);
    EXPECT_EQ(game.m_DifficultySettings.TeskerHitpoints, 70);
    EXPECT_EQ(game.m_DifficultySettings.GuardHitpoints, 80);
    EXPECT_EQ(game.m_pDifficultySettings->m_aSettings[1].TeskerHitpoints, 90);
    EXPECT_EQ(game.m_pDifficultySettings->m_aSettings[0].TeskerHitpoints, 60);

    // The next file lost the hit points of the player: the first load's value stays.
    Install(File("  <GuardHitpoints Expert=\"85\"/>\n"));
    game.OnLevelChangeBegin();
    EXPECT_EQ(game.m_DifficultySettings.TeskerHitpoints, 70);
    EXPECT_EQ(game.m_DifficultySettings.GuardHitpoints, 85);

    // Without the file every value stays.
    ASSERT_EQ(std::remove((m_install + "/" + ZTK3DifficultySettings::kFileName).c_str()), 0);
    ASSERT_TRUE(DiscOpen(m_install.c_str()));
    EXPECT_FALSE(game.m_pDifficultySettings->LoadSettings());
    game.OnLevelChangeBegin();
    EXPECT_EQ(game.m_DifficultySettings.GuardHitpoints, 85);
}

// A file of exactly the largest size is read; one byte more and it is refused whole, before any
// of it is loaded.
TEST_F(DifficultyFile, AFileOverOneMebibyteIsRefused)
{
    BentSysFile files;
    ZTK3GameData game;
    game.m_LevelLinking.SetDifficulty(2);
    const std::string head = "<DifficultySettings><GuardHitpoints Expert=\"99\"/>";
    const std::string tail = "</DifficultySettings>";
    for (const auto& [extra, read] : {std::pair{0, true}, std::pair{1, false}}) {
        game.m_pDifficultySettings->SetDefaultValues();
        files.m_iAsked = 0;
        std::string text = head + std::string(size_t(ZTK3DifficultySettings::kMaxFileSize) - head.size() - tail.size() +
                                                  size_t(extra), ' ') + tail;
        ASSERT_EQ(text.size(), size_t(ZTK3DifficultySettings::kMaxFileSize + extra));
        Install(text);
        EXPECT_EQ(game.m_pDifficultySettings->LoadSettings(), read) << extra;
        game.OnLevelChangeBegin();
        EXPECT_EQ(game.m_DifficultySettings.GuardHitpoints, read ? 99 : 50) << extra;
        EXPECT_EQ(files.m_iAsked, read ? ZTK3DifficultySettings::kMaxFileSize : 0) << "refused before loading";
    }
}

// What the file object delivers is all that is parsed; a failed read or one that claims more
// bytes than were asked for leaves every value as it was.
TEST_F(DifficultyFile, AShortOrFailedReadGivesOnlyWhatCame)
{
    const std::string first = "  <GuardHitpoints Expert=\"81\"/>\n";
    const std::string text = File(first + "  <CivilianHitpoints Expert=\"33\"/>\n");
    const int32_t cut = int32_t(text.find(first) + first.size());
    struct SCase {
        const char* what;
        int32_t extraSize, readLimit, loadResult;
        bool loaded;
        int guard, civilian;
    } cases[] = {
        {"the whole file", 0, -1, BentSysFile::kRealLoad, true, 81, 33},
        {"the size announced larger than the file", 64, -1, BentSysFile::kRealLoad, true, 81, 33},
        {"cut after the first element", 0, cut, BentSysFile::kRealLoad, true, 81, 50},
        {"nothing delivered", 0, -1, 0, false, 50, 50},
        {"a failed read", 0, -1, -1, false, 50, 50},
        {"more than asked for", 0, -1, 1 << 21, false, 50, 50},
    };
    for (const SCase& c : cases) {
        BentSysFile files;
        files.m_iExtraSize = c.extraSize;
        files.m_iReadLimit = c.readLimit;
        files.m_iLoadResult = c.loadResult;
        Install(text);
        ZTK3DifficultySettings settings;
        EXPECT_EQ(settings.LoadSettings(), c.loaded) << c.what;
        EXPECT_TRUE(settings.m_bLoaded) << c.what;
        EXPECT_EQ(settings.m_aSettings[2].GuardHitpoints, c.guard) << c.what;
        EXPECT_EQ(settings.m_aSettings[2].CivilianHitpoints, c.civilian) << c.what;
        EXPECT_EQ(files.m_iAsked, int32_t(text.size()) + c.extraSize) << c.what;
    }
}

}  // namespace
