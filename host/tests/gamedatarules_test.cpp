// The campaign's rule files in whole scene loads: each scene's game data reads "Money.xml" and
// "Notoriety.xml" of the installation at its level change, so a file changed between two scene
// changes gives the next scene its new values, and a removed file leaves the values a level
// change already read.
#include "engine/foundation/globalcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/notorietysystem.h"
#include "game/campaign/tk3gamedata.h"
#include "host/disc.h"
#include "host/gamedatafactory.h"
#include "host/sysfilesdl.h"
#include "host/tests/gamedatascene.h"
#include "tests/support/kitplay.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace kvntest {
namespace {

// Loads one scene with the factory in place and runs `during` on its game data's rule systems.
template <class F>
void PlayRulesScene(const char* scene, const char* file, F during)
{
    PlayGameDataScene(scene, file, [&](ZTK3GameData& game) {
        if (game.m_pMoneySystem && game.m_pNotorietySystem)
            during(game, *game.m_pMoneySystem, *game.m_pNotorietySystem);
    });
    ResetKitSceneStatics();
}

void WriteRules(const std::string& install, int extraBriefing, int witness1)
{
    std::ofstream money(install + "/Money.xml", std::ios::binary | std::ios::trunc);
    money << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Money>\n  <Level name=\"M01\"/>\n"
          << "  <Objective number=\"1\" reward=\"" << extraBriefing * 2 << "\"/>\n"
          << "  <Tier number=\"3\" value=\"50000.5\"/> <UpgradePrice value=\"" << extraBriefing / 2 << "\"/>\n"
          << "  <ExtraBriefing value=\"" << extraBriefing << "\"/>\n</Money>\n";
    std::ofstream notoriety(install + "/Notoriety.xml", std::ios::binary | std::ios::trunc);
    notoriety << "<Notoriety>\n  <Witness1 value=\"" << witness1 << "\"/>\n  <NewIdentity value=\"40\"/>\n</Notoriety>\n";
}

TEST(GameDataRules, RuleFilesChangedBetweenSceneChangesGiveTheNewValues)
{
    TempDir dir;
    const std::string install = dir / "pc";
    SProcessResult r = RunKitInstall({"freecam", install});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    WriteRules(install, 1000, 5);
    ASSERT_TRUE(DiscOpen(install.c_str()));
    CGlobalCom* oldStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.Clear();
    ZGameDataFactory* oldFactory = g_pGameDataFactory;
    ZGameDataFactory factory;
    g_pGameDataFactory = &factory;
    int scenes = 0;
    {
        TestSysInterface system;
        system.SetOption("ProjectPath", "host0:");
        system.m_ProjectPath = "host0:";
        PlayRulesScene("KitScene", "KitScene/KitScene", [&](ZTK3GameData&, ZMoneySystem& money, ZNotorietySystem& notoriety) {
            EXPECT_EQ(money.m_Prices.ExtraBriefing, 1000);
            EXPECT_EQ(money.m_Prices.ObjectiveRewards[1][0], 2000);
            EXPECT_EQ(money.m_Prices.TierThresholds[2], 50000);
            EXPECT_EQ(money.UpgradePrice(2), 500);
            EXPECT_EQ(notoriety.m_Modifiers.Witness1, 5);
            EXPECT_EQ(notoriety.m_Modifiers.NewIdentity, 40);
            ++scenes;
        });
        // Between the two scene changes the installation's rules change.
        WriteRules(install, 2500, 12);
        PlayRulesScene("FreeCam", "FreeCam/FreeCam", [&](ZTK3GameData& game, ZMoneySystem& money, ZNotorietySystem& notoriety) {
            EXPECT_EQ(money.m_Prices.ExtraBriefing, 2500);
            EXPECT_EQ(money.m_Prices.ObjectiveRewards[1][0], 5000);
            EXPECT_EQ(money.UpgradePrice(2), 1250);
            EXPECT_EQ(notoriety.m_Modifiers.Witness1, 12);
            // Removed files: the next level change keeps what the last one read.
            ASSERT_EQ(std::remove((install + "/Money.xml").c_str()), 0);
            ASSERT_EQ(std::remove((install + "/Notoriety.xml").c_str()), 0);
            EXPECT_FALSE(money.LoadSettings());
            EXPECT_FALSE(notoriety.LoadSettings());
            game.OnLevelChangeBegin();
            EXPECT_EQ(money.m_Prices.ExtraBriefing, 2500);
            EXPECT_EQ(money.m_Prices.ObjectiveRewards[1][0], 5000);
            EXPECT_EQ(notoriety.m_Modifiers.Witness1, 12);
            EXPECT_EQ(notoriety.m_Modifiers.NewIdentity, 40);
            ++scenes;
        });
        // Every scene load makes its own game data: without the files the next one starts at zero.
        PlayRulesScene("KitScene", "KitScene/KitScene", [&](ZTK3GameData&, ZMoneySystem& money, ZNotorietySystem& notoriety) {
            EXPECT_EQ(money.m_Prices.ExtraBriefing, 0);
            EXPECT_EQ(notoriety.m_Modifiers.Witness1, 0);
            ++scenes;
        });
    }
    EXPECT_EQ(scenes, 3);
    g_pGameDataFactory = oldFactory;
    g_GlobalCom.Clear();
    g_pGlobalCom = oldStore;
    DiscClose();
}

}  // namespace
}  // namespace kvntest
