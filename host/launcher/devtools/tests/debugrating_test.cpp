// The live mission rating on the kit's news archive (kitinstall.py news): the running mission's
// statistics rated and named from "*M01_news.LOC" of the first mission's news archive, in
// capitals, as a mod's kvn.rating.live() reads it; nothing outside a main mission scene; the
// reasons that lower it.
#include "host/launcher/devtools/debugoverlay.h"

#include "engine/scene/scene.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/tesker3.h"
#include "host/disc.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/sysfilesdl.h"
#include "tests/support/kitplay.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using luatest::LuaRuntime;

namespace {

class DebugRating : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        m_Game.m_pLevelControl = &*m_LevelHolder;
        ZTK3LevelControl::m_stats = {};
        m_pHero = static_cast<ZTesker3*>(m_pRoot->CreateGeom("Hero", ZTesker3::kClass, false));
        ASSERT_NE(m_pHero, nullptr);
        m_Game.m_apPlayers[0] = m_pHero;
        m_Game.m_pTesker = m_pHero;
        m_pDb->m_pScene->m_bLoaded = true;
        m_pDb->m_SceneName = "host0:SCENES\\M01\\M01_Main.gms";
        const kvntest::SProcessResult made = kvntest::RunKitInstall({"news", m_Dir / "pc"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // The disc takes a folder with the default start scene as an installation.
        ASSERT_TRUE(kvntest::WriteFile(m_Dir / "pc/Scenes/TeskerAshenTally.zip", ""));
        ASSERT_TRUE(DiscOpen((m_Dir / "pc").c_str()));
        DebugUiRatingReset();
    }
    void TearDown() override
    {
        m_Lua.reset();
        DebugUiRatingReset();
        DiscClose();
        m_Game.m_apPlayers[0] = nullptr;
        m_Game.m_pTesker = nullptr;
        m_Game.m_pLevelControl = nullptr;
        g_pGameData = m_pBefore;
        ZTK3LevelControl::m_stats = {};
        GeomTest::TearDown();
    }
    // The rating's name, or "-" when there is none.
    static std::string Rating(bool* suitLost = nullptr)
    {
        char name[64];
        bool lost = false;
        if (!DebugUiMissionRating(name, sizeof name, &lost))
            return "-";
        if (suitLost)
            *suitLost = lost;
        return name;
    }

    kvntest::TempDir m_Dir;
    ZSysFileSDL m_Files;
    ZTK3GameData m_Game;
    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTesker3* m_pHero = nullptr;
    ZGameData* m_pBefore = nullptr;
    std::unique_ptr<luatest::LuaRuntime> m_Lua;
};

// The grades pick the name: violence, then noise, and a special rating over both.
TEST_F(DebugRating, TheStatisticsPickTheNewsNameInCapitals)
{
    struct {
        const char* what;
        void (*set)(sStatStruct&);
        const char* name;
    } const cases[] = {
        {"a clean run", [](sStatStruct&) {}, "SILENT COURIER"},
        // 3 guards: 2.0 x 6 = 12 violence, grade 1; 2 frisks failed: 1.5 x 6 = 9 noise, grade 1.
        {"violence and noise", [](sStatStruct& s) { s.enemies_killed = 3; s.frisk_failed = 2; }, "KIT RATING 1 BY 1"},
        {"violence alone", [](sStatStruct& s) { s.innocents_killed = 33; }, "KIT RATING 5 BY 0"},
        {"accidents over half of the humans", [](sStatStruct& s) { s.accident_kills = 20; s.caught_on_tape = 4; },
         "KIT SPECIAL 3"},
    };
    m_LevelHolder->m_iActorCount = 10;
    for (const auto& c : cases) {
        ZTK3LevelControl::m_stats = {};
        c.set(ZTK3LevelControl::m_stats);
        EXPECT_EQ(Rating(), c.name) << c.what;
    }
    // The live copy leaves the level's record as it was.
    EXPECT_EQ(ZTK3LevelControl::m_stats.special_rating, 0u);
    EXPECT_EQ(ZTK3LevelControl::m_stats.noise, 0u);
}

// A mod reads the same name; the player out of its own suit is a suit lost.
TEST_F(DebugRating, AModsLiveRatingReportsTheNameAndTheSuit)
{
    m_Lua = std::make_unique<luatest::LuaRuntime>();
    ASSERT_TRUE(m_Lua->Mod("rating.mod", "-- nothing at load"));
    m_Lua->Start();
    const char* read = "local r = kvn.rating.live() live = r.rating .. ':' .. tostring(r.suit_lost)";
    ASSERT_EQ(luatest::LuaRuntime::Call("rating.mod", read), "");
    EXPECT_EQ(luatest::LuaRuntime::Global("rating.mod", "live"), "SILENT COURIER:false");
    m_pHero->m_pCurrentOutfit = m_pHero;
    ASSERT_EQ(luatest::LuaRuntime::Call("rating.mod", read), "");
    EXPECT_EQ(luatest::LuaRuntime::Global("rating.mod", "live"), "SILENT COURIER:true");
    m_pHero->m_pCurrentOutfit = nullptr;
}

// Only a main mission scene that runs has a rating; without the texts it is unavailable.
TEST_F(DebugRating, OnlyARunningMainMissionSceneIsRated)
{
    struct {
        const char* scene;
        bool loaded, player;
        const char* rating;
    } const cases[] = {
        {"host0:SCENES\\M01\\M01_Main.gms", true, true, "SILENT COURIER"},
        {"host0:SCENES\\m02\\m02_MAIN.gms", true, true, "SILENT COURIER"},
        {"host0:SCENES\\Hideout\\Hideout_Main.gms", true, true, "-"},
        {"host0:SCENES\\M01\\M01_Briefing.gms", true, true, "-"},
        {"host0:SCENES\\M01\\M01_Main.gms", false, true, "-"},
        {"host0:SCENES\\M01\\M01_Main.gms", true, false, "-"},
    };
    for (const auto& c : cases) {
        m_pDb->m_SceneName = c.scene;
        m_pDb->m_pScene->m_bLoaded = c.loaded;
        m_Game.m_apPlayers[0] = c.player ? m_pHero : nullptr;
        EXPECT_EQ(Rating(), c.rating) << c.scene << ' ' << c.loaded << c.player;
    }
    m_Game.m_apPlayers[0] = m_pHero;
    m_pDb->m_pScene->m_bLoaded = true;
    m_pDb->m_SceneName = "host0:SCENES\\M01\\M01_Main.gms";

    // The texts are looked for once per overlay life: gone from the disc, they stay read; looked
    // for again after a reset, they are missing.
    DiscClose();
    EXPECT_EQ(Rating(), "SILENT COURIER");
    DebugUiRatingReset();
    EXPECT_EQ(Rating(), "RATING UNAVAILABLE");
}

// The reasons in their order, only those counted, the difficulty's own ones only on the hardest.
TEST_F(DebugRating, TheReasonsListWhatCountsInOrder)
{
    sStatStruct& s = ZTK3LevelControl::m_stats;
    s.policemen_wounded = 1;
    s.bodies_found = 2;
    s.sedated_bodies_found = 1;
    s.enemies_killed = 4;
    s.suit_left_on_level = 1;   // worked out live: the hero wears its own suit
    m_LevelHolder->m_iCustomWeaponsBrought = 1;
    struct {
        int difficulty;
        std::vector<std::string> lines;
    } const cases[] = {
        {1, {"BODIES FOUND 2", "SEDATED BODIES FOUND 1", "ENEMIES KILLED 4", "POLICE WOUNDED 1"}},
        {3, {"BODIES FOUND 3", "SEDATED BODIES FOUND 1", "WEAPONS LEFT 1", "ENEMIES KILLED 4", "POLICE WOUNDED 1"}},
    };
    for (const auto& c : cases) {
        m_Game.m_LevelLinking.SetDifficulty(c.difficulty);
        m_Game.m_iDifficulty = c.difficulty;
        SDebugUiRatingReason reasons[kDebugUiRatingReasons];
        const int n = DebugUiRatingReasons(reasons, kDebugUiRatingReasons);
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i)
            lines.push_back(std::string(reasons[i].m_szName) + ' ' + std::to_string(reasons[i].m_iCount));
        EXPECT_EQ(lines, c.lines) << c.difficulty;
        EXPECT_EQ(DebugUiRatingReasons(reasons, 2), 2);
    }
    m_Game.m_pLevelControl = nullptr;
    SDebugUiRatingReason none[1];
    EXPECT_EQ(DebugUiRatingReasons(none, 1), 0);
}

}  // namespace
