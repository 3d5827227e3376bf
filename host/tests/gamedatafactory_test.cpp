// The game-data factory in whole scene loads: every load of a kit scene makes the game's data
// with its campaign record, every free deletes it, and the record carries from one scene to the
// next through the global store, beside the engine's own values.
#include "engine/foundation/globalcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/campaign/tk3gamedata.h"
#include "host/disc.h"
#include "host/gamedatafactory.h"
#include "host/sysfilesdl.h"
#include "tests/support/kitplay.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>

namespace kvntest {
namespace {

// Loads one scene of the open installation with the game's factory in place, runs `during` on
// its game data and frees the scene again.
template <class F>
void PlayScene(const char* scene, const char* file, F during)
{
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    ZSysFileSDL files;
    TestRender draw;
    ZEngineDataBase db(scene);
    db.m_pScene->Load(file);
    db.DoLoadScene();
    EXPECT_FALSE(db.SceneLoadFailed()) << scene;
    ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    EXPECT_NE(game, nullptr) << scene;
    if (game)
        during(*game);
    db.FreeSceneMemory();
    EXPECT_EQ(g_pGameData, nullptr) << "the scene's game data goes with its memory";
    ResetKitSceneStatics();
}

TEST(GameDataFactory, EachSceneHasItsGameDataAndTheRecordCarriesOn)
{
    TempDir dir;
    const std::string install = dir / "pc";
    SProcessResult r = RunKitInstall({"freecam", install});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(DiscOpen(install.c_str()));
    CGlobalCom* oldStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.Clear();
    const bool oldDefaults = g_bAddDefaultWeapons;
    g_bAddDefaultWeapons = true;
    ZGameDataFactory* oldFactory = g_pGameDataFactory;
    ZGameDataFactory factory;
    g_pGameDataFactory = &factory;
    {
        TestSysInterface system;
        system.SetOption("ProjectPath", "host0:");
        system.m_ProjectPath = "host0:";
        PlayScene("KitScene", "KitScene/KitScene", [](ZTK3GameData& game) {
            EXPECT_EQ(game.m_LevelLinking.Active().num_available_items, 17) << "the first record of the run";
            game.m_LevelLinking.Init(2, "Kit", true);
            game.m_LevelLinking.SetDifficulty(2);
            game.m_LevelLinking.SetCurrentLevel("M05");
            game.m_LevelLinking.IncMoney(-5000);
        });
        PlayScene("FreeCam", "FreeCam/FreeCam", [](ZTK3GameData& game) {
            EXPECT_STREQ(game.m_LevelLinking.m_Profile.profile_name, "Kit");
            EXPECT_EQ(game.GetDifficulty(), 2);
            EXPECT_EQ(game.GetCurrentLevelNum(), 4);
            EXPECT_STREQ(game.GetLevelName(), "M05");
            EXPECT_TRUE(game.IsGameInProgress());
            EXPECT_EQ(game.m_LevelLinking.GetMoney(), 70000);
            EXPECT_STREQ(game.m_LevelLinking.GetNextSceneName(), "M05/M05_Premission");
        });
    }
    // The record is in the store beside the engine's values, whole.
    EXPECT_TRUE(g_GlobalCom.Exists(ZLevelLinking::kStoreName, 0));
    sProfileHeader stored{};
    EXPECT_EQ(g_GlobalCom.GetVal(ZLevelLinking::kStoreName, reinterpret_cast<int*>(&stored), sizeof stored),
              int(sizeof stored));
    EXPECT_STREQ(stored.profile_name, "Kit");
    EXPECT_EQ(stored.difficulties[2].next_scene_name_type, int(ZLevelLinking::kSceneBriefing));
    EXPECT_LE(g_GlobalCom.Used(), g_GlobalCom.m_lCapacity);
    g_pGameDataFactory = oldFactory;
    g_bAddDefaultWeapons = oldDefaults;
    g_GlobalCom.Clear();
    g_pGlobalCom = oldStore;
    DiscClose();
}

// Every engine value a kit run keeps fits beside the record: the options of the kit's command
// line and start-up, then the record written over and over as the campaign changes.
TEST(GameDataFactory, TheRecordFitsTheGlobalStoreBesideTheEngineValues)
{
    CGlobalCom* oldStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.Clear();
    {
        TestSysInterface system;
        for (const char* option : {"ProjectPath=host0:", "ScenesPath=Scenes", "DefaultScene=KitScene/KitScene",
                                   "ConsoleCmd=", "KeyConfig=Keys.ini", "SoundDriver=disk", "BuildTag=Kit",
                                   "LocaleFile=locale.txt", "ConfigFile=kvn.config.json"}) {
            const std::string text = option;
            const size_t eq = text.find('=');
            system.SetOption(text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
        }
        g_GlobalCom.SetVal("bLoadGameFailed", false);
        g_GlobalCom.SetVal("strSaveName", "KitSave");
        const uint32_t before = g_GlobalCom.Used();
        {
            ZLevelLinking linking;
            for (int i = 0; i < 50; ++i)
                linking.SetCurrentLevel(i % 13);
        }
        EXPECT_LT(g_GlobalCom.Used() - before, 24080u + 64u) << "one record, rewritten in place";
        EXPECT_LE(g_GlobalCom.Used(), g_GlobalCom.m_lCapacity);
        const char* tag = nullptr;
        EXPECT_TRUE(system.GetOption("BuildTag", &tag));
        EXPECT_STREQ(tag, "Kit");
    }
    g_GlobalCom.Clear();
    g_pGlobalCom = oldStore;
}

}  // namespace
}  // namespace kvntest
