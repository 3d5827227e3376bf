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
#include "host/enginerestart.h"
#include "host/gamedatafactory.h"
#include "host/sysfilesdl.h"
#include "host/tests/gamedatascene.h"
#include "tests/support/kitplay.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace kvntest {
namespace {

// Loads one scene with the factory in place; its game data goes with the scene's memory.
template <class F>
void PlayScene(const char* scene, const char* file, F during)
{
    PlayGameDataScene(scene, file, during);
    EXPECT_EQ(g_pGameData, nullptr) << "the scene's game data goes with its memory";
    ResetKitSceneStatics();
}

// The record as the store holds it: 24,080 bytes under "dataProfile", or zeros.
sProfileHeader Stored()
{
    sProfileHeader stored{};
    EXPECT_EQ(g_GlobalCom.GetVal(ZLevelLinking::kStoreName, reinterpret_cast<int*>(&stored), sizeof stored),
              int(sizeof stored));
    return stored;
}

bool StoreHolds(const sProfileHeader& record)
{
    const sProfileHeader stored = Stored();
    return std::memcmp(&stored, &record, sizeof record) == 0;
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
    // What each scene's game data held when its scene was freed.
    sProfileHeader left{};
    {
        // The restart deletes the run's system object, so it lives on the heap.
        auto* system = new TestSysInterface();
        system->SetOption("ProjectPath", "host0:");
        system->m_ProjectPath = "host0:";
        PlayScene("KitScene", "KitScene/KitScene", [&](ZTK3GameData& game) {
            EXPECT_EQ(game.m_LevelLinking.Active().num_available_items, 17) << "the first record of the run";
            game.m_LevelLinking.Init(2, "Kit", true);
            game.m_LevelLinking.SetDifficulty(2);
            game.m_LevelLinking.SetCurrentLevel("M05");
            // Money changes are not stored at once: the record is stored as the game data goes.
            game.m_LevelLinking.IncMoney(-5000);
            left = game.m_LevelLinking.m_Profile;
        });
        EXPECT_TRUE(StoreHolds(left)) << "the last change reached the store";
        PlayScene("FreeCam", "FreeCam/FreeCam", [&](ZTK3GameData& game) {
            EXPECT_STREQ(game.m_LevelLinking.m_Profile.profile_name, "Kit");
            EXPECT_EQ(game.GetDifficulty(), 2);
            EXPECT_EQ(game.GetCurrentLevelNum(), 4);
            EXPECT_STREQ(game.GetLevelName(), "M05");
            EXPECT_TRUE(game.IsGameInProgress());
            EXPECT_EQ(game.m_LevelLinking.GetMoney(), 70000);
            EXPECT_STREQ(game.m_LevelLinking.GetNextSceneName(), "M05/M05_Premission");
            game.m_LevelLinking.IncNotoriety(30);
            left = game.m_LevelLinking.m_Profile;
        });
        EXPECT_TRUE(StoreHolds(left)) << "the last change reached the store";

        // An engine restart: the old run goes as the restart takes it down (its game data, the
        // engine's and the game's class-wide values, its system object), and the next run reads
        // the record back from the store, which outlives it.
        ASSERT_EQ(g_pSysInterface, system);
        NukeAndRestart("KitScene/KitScene");
        ASSERT_TRUE(EngineRestartPending());
        BackupValues(EngineRestartScene());
        EXPECT_EQ(g_pSysInterface, nullptr) << "the old run's system object is gone";
        EXPECT_STREQ(RemProjectPath, "host0:");
        g_bInNukeAndRestart = false;
        system = new TestSysInterface();
        system->m_ProjectPath = RemProjectPath;
        PlayScene("KitScene", AfterNukeStartScene, [&](ZTK3GameData& game) {
            EXPECT_STREQ(game.m_LevelLinking.m_Profile.profile_name, "Kit");
            EXPECT_EQ(game.GetDifficulty(), 2);
            EXPECT_STREQ(game.GetLevelName(), "M05");
            EXPECT_EQ(game.m_LevelLinking.GetMoney(), 70000);
            EXPECT_EQ(game.m_LevelLinking.GetNotoriety(), 30) << "the change made just before the restart";
            EXPECT_EQ(game.m_LevelLinking.Active().next_scene_name_type, int(ZLevelLinking::kSceneBriefing));
            EXPECT_EQ(std::memcmp(&game.m_LevelLinking.m_Profile, &left, sizeof left), 0);
        });
        delete system;
    }
    // The record is in the store beside the engine's values, whole.
    EXPECT_TRUE(g_GlobalCom.Exists(ZLevelLinking::kStoreName, 0));
    const sProfileHeader stored = Stored();
    EXPECT_STREQ(stored.profile_name, "Kit");
    EXPECT_EQ(stored.difficulties[2].next_scene_name_type, int(ZLevelLinking::kSceneBriefing));
    EXPECT_EQ(stored.difficulties[2].notoriety, 30);
    const char* path = g_GlobalCom.GetVal("ProjectPath");
    EXPECT_STREQ(path ? path : "(none)", "host0:") << "the engine's option beside the record";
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

// Every change the campaign stores is in the store as soon as the operation returns, beside the
// kit's engine options: a write lost on the way leaves the store a step behind the live record
// and fails that row. Each row changes the record, so an unchanged store cannot pass it.
TEST(GameDataFactory, EveryStoringChangeIsInTheStoreAtOnce)
{
    CGlobalCom* oldStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.Clear();
    {
        TestSysInterface system;
        for (const char* option : {"ProjectPath=host0:", "ScenesPath=Scenes", "DefaultScene=KitScene/KitScene",
                                   "SoundDriver=disk", "LocaleFile=locale.txt", "ConfigFile=kvn.config.json"}) {
            const std::string text = option;
            const size_t eq = text.find('=');
            system.SetOption(text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
        }
        g_GlobalCom.SetVal("bLoadGameFailed", false);
        ZLevelLinking linking;
        sStatStruct stats{};
        stats.current_level = 2;
        stats.shots_fired = 12;
        sSuitcaseItem gun{};
        gun.item_type = 11;
        gun.num_ammo = 40;
        gun.upgrade_mask = 3;
        gun.in_suitcase = 1;
        const struct {
            const char* what;
            std::function<void(ZLevelLinking&)> change;
        } rows[] = {
            {"Init with clear", [](ZLevelLinking& l) { l.Init(1, "Kit", true); }},
            {"SetDifficulty", [](ZLevelLinking& l) { l.SetDifficulty(3); }},
            {"SetCurrentLevel by number", [](ZLevelLinking& l) { l.SetCurrentLevel(2); }},
            {"IncNextSceneType", [](ZLevelLinking& l) { l.IncNextSceneType(); }},
            {"GetNextSceneName", [](ZLevelLinking& l) { l.GetNextSceneName(); }},
            {"SetStatistics", [&](ZLevelLinking& l) { l.SetStatistics(stats); }},
            {"CompleteCurrentLevel", [](ZLevelLinking& l) { l.CompleteCurrentLevel(); }},
            {"SetCurrentLevel by name", [](ZLevelLinking& l) { l.SetCurrentLevel("M08"); }},
            {"AddAvailableItemOfType", [](ZLevelLinking& l) { l.AddAvailableItemOfType(12, false); }},
            {"AddAvailableItem", [&](ZLevelLinking& l) { l.AddAvailableItem(gun, true); }},
            {"PutItemInSuitcase", [](ZLevelLinking& l) { l.PutItemInSuitcase(12); }},
            {"RemoveItemFromSuitcase", [](ZLevelLinking& l) { l.RemoveItemFromSuitcase(11); }},
            {"ClearSuitcase", [](ZLevelLinking& l) { l.ClearSuitcase(); }},
            {"AddDefaultAvailableWeapons", [](ZLevelLinking& l) {
                 l.Init(0, "Kit", false);
                 for (int type = 2; type < 400; ++type)
                     l.RemoveAvailableItem(type);
                 l.AddDefaultAvailableWeapons();
             }},
        };
        for (const auto& row : rows) {
            const sProfileHeader before = linking.m_Profile;
            row.change(linking);
            EXPECT_NE(std::memcmp(&before, &linking.m_Profile, sizeof before), 0) << row.what << " changed nothing";
            EXPECT_TRUE(StoreHolds(linking.m_Profile)) << row.what;
        }
        // Money and notoriety are stored with the next change, or as the campaign goes.
        linking.IncMoney(-100);
        linking.IncNotoriety(5);
        linking.SetDifficulty(0);
        EXPECT_TRUE(StoreHolds(linking.m_Profile));
        linking.IncMoney(-100);
        const sProfileHeader last = linking.m_Profile;
        linking.~ZLevelLinking();
        new (&linking) ZLevelLinking();
        EXPECT_TRUE(StoreHolds(last)) << "stored as it goes";
        EXPECT_EQ(std::memcmp(&linking.m_Profile, &last, sizeof last), 0) << "and read back by the next";
        const char* path = g_GlobalCom.GetVal("ProjectPath");
        EXPECT_STREQ(path ? path : "(none)", "host0:") << "the options stay beside the record";
        EXPECT_LE(g_GlobalCom.Used(), g_GlobalCom.m_lCapacity);
    }
    g_GlobalCom.Clear();
    g_pGlobalCom = oldStore;
}

}  // namespace
}  // namespace kvntest
