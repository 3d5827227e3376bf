// The scene-wide questions of the game data: its statistics object, whether a cut sequence runs,
// the elevator car an item rides in, the nearest wanted poster and the window manager.
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3gamestats.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests question a ZTK3GameData held by the fixture, with g_pGameData pointing at it from
// SetUp to TearDown, so code that goes through the global meets the same object. Each test builds
// the small scene it needs under m_pRoot and passes objects on by reference number. The menu
// system is made only by the test that needs one, so the teardown has to cope with its absence.
class GameDataQueries : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        g_pGameData = &m_Game;
    }
    void TearDown() override
    {
        // The pointer was borrowed from m_pMenus, so it is cleared before the reset below;
        // otherwise the menu elements would keep the address of a destroyed system.
        if (m_Game.m_pMenuElements)
            m_Game.m_pMenuElements->m_pGUISystem = nullptr;
        m_pMenus.reset();
        // The scene goes while g_pGameData is still set, so an object that asks for the game data
        // on its way out finds it.
        DeleteScene();
        g_pGameData = nullptr;
        kvntest::GuiTest::TearDown();
    }
    ZGROUP* NewGroup(ZGROUP* parent, const char* name)
    {
        return static_cast<ZGROUP*>(parent->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
    }
    static void Place(ZGEOM* geom, float x, float y, float z)
    {
        const float at[3] = {x, y, z};
        geom->m_pBaseGeom->SetPos(at);
    }

    ZTK3GameData m_Game;
    // Declared before m_pMenus, which holds its address: members are destroyed in reverse order,
    // so the definitions outlive the menu system.
    kvntest::SMenuWindowDefs m_Defs;
    std::unique_ptr<kvntest::SMenuSystem> m_pMenus;
};

}  // namespace

TEST_F(GameDataQueries, TheStatisticsAreOneObjectWhoseIntensityIsTheTension)
{
    ZGameStats* stats = m_Game.GetStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_NE(dynamic_cast<ZTK3GameStats*>(stats), nullptr);
    EXPECT_EQ(m_Game.GetStats(), stats);
    // The call through the base class would give another answer if the derived function merely hid
    // the base's instead of overriding it.
    EXPECT_EQ(static_cast<ZGameData&>(m_Game).GetStats(), stats) << "through the engine's hook as well";
    // A shot counts as before, but the intensity is the tension alone.
    stats->IncreaseCurrentShotCount();
    // The fraction is cut off, not rounded: 0.99 gives 0 and 42.9 gives 42.
    const struct {
        float tension;
        int intensity;
    } rows[] = {{0.0f, 0}, {0.99f, 0}, {42.9f, 42}, {100.0f, 100}};
    for (const auto& row : rows) {
        m_Game.m_fTension = row.tension;
        EXPECT_EQ(stats->GetIntensity(), row.intensity) << row.tension;
    }
    // Reading the intensity four times has neither used up nor changed the shot count.
    EXPECT_EQ(stats->m_nCurrentShots, 1);
}

TEST_F(GameDataQueries, ACutSequenceIsAMovieWhileNoMenuWindowIsOpen)
{
    // No player, no GUI system: the movies decide.
    EXPECT_FALSE(m_Game.IsInCutsequence());
    m_pRender->m_lMoviesPlaying = 1;
    EXPECT_TRUE(m_Game.IsInCutsequence());
    // A GUI system with no window open changes nothing; one open window makes it false, even
    // during the movie.
    m_Defs.Add("Main");
    m_pMenus = std::make_unique<kvntest::SMenuSystem>(&m_Defs);
    ZXMLGUISystem* gui = m_pMenus->Get();
    gui->SetWindow(Make<ZWINDOW>(Make<ZWINDOWS>(m_pRoot, "Windows"), "Menu"));
    ASSERT_NE(m_Game.m_pMenuElements, nullptr);
    m_Game.m_pMenuElements->m_pGUISystem = gui;
    EXPECT_TRUE(m_Game.IsInCutsequence());
    ASSERT_TRUE(gui->OpenWindow("Main", true, false));
    // Makes sure that a window really is open, so the false answer below comes from it and not
    // from a movie that ended.
    ASSERT_EQ(gui->OpenWindowCount(), 1);
    EXPECT_FALSE(m_Game.IsInCutsequence());
    gui->CloseWindow(true);
    EXPECT_TRUE(m_Game.IsInCutsequence());
    m_pRender->m_lMoviesPlaying = 0;
    EXPECT_FALSE(m_Game.IsInCutsequence());
}

TEST_F(GameDataQueries, AnItemIsInTheRegisteredElevatorGroupThatHoldsIt)
{
    ZGROUP* car = NewGroup(m_pRoot, "Car");
    car->SetGroupControl(ZTK3GameData::kElevatorGroupFlag, 0);
    ZGROUP* unmarked = NewGroup(m_pRoot, "Lift");
    ZGEOM* item = Object(car, "Item");
    ZGROUP* shelf = NewGroup(car, "Shelf");
    ZGEOM* deeper = Object(shelf, "Deeper");
    ZGEOM* loose = Object(unmarked, "Loose");
    EXPECT_EQ(m_Game.IsItemInElevator(item), 0u) << "the car is not registered yet";
    m_Game.AddElevator(car->GetRef());
    // Both groups are registered, so Loose can fail only for its group's missing flag, as Item
    // failed above only for the missing registration.
    m_Game.AddElevator(unmarked->GetRef());
    EXPECT_EQ(m_Game.IsItemInElevator(item), car->GetRef());
    EXPECT_EQ(m_Game.IsItemInElevator(shelf), car->GetRef());
    EXPECT_EQ(m_Game.IsItemInElevator(deeper), 0u) << "only the direct parent counts";
    EXPECT_EQ(m_Game.IsItemInElevator(loose), 0u) << "a registered group without the elevator flag";
    EXPECT_EQ(m_Game.IsItemInElevator(nullptr), 0u);
    EXPECT_EQ(m_Game.IsItemInElevator(m_pRoot), 0u) << "the root has no parent";
    // The car keeps its elevator flag, so the flag without the registration is not enough either.
    m_Game.RemoveElevator(car->GetRef());
    EXPECT_EQ(m_Game.IsItemInElevator(item), 0u);
}

TEST_F(GameDataQueries, TheClosestPosterIsNearestInThreeDimensions)
{
    ZGEOM* player = Object(m_pRoot, "Player");
    Place(player, 0, 0, 0);
    // The 99 and the -1s are marks that no valid answer here uses, so a result of 0 shows that the
    // call wrote it.
    unsigned long poster = 99;
    float at[3] = {-1, -1, -1};
    m_Game.GetClosestPoster(player->GetRef(), poster, at);
    EXPECT_EQ(poster, 0u) << "no posters";
    // From the origin Above is 300 away, Side and Twin 200. Measured on x and z alone, Above would
    // be at distance 0 and win.
    ZGEOM* above = Object(m_pRoot, "Above");  // same x and z, 300 up
    Place(above, 0, 300, 0);
    ZGEOM* side = Object(m_pRoot, "Side");
    Place(side, 200, 0, 0);
    ZGEOM* twin = Object(m_pRoot, "Twin");  // as near as Side, registered after it
    Place(twin, -200, 0, 0);
    for (ZGEOM* p : {above, side, twin})
        m_Game.AddPoster(p->GetRef());
    // Registering Side a second time must not move it behind Twin, or the tie would go to Twin.
    m_Game.AddPoster(side->GetRef());
    m_Game.GetClosestPoster(player->GetRef(), poster, at);
    EXPECT_EQ(poster, side->GetRef()) << "the height counts; of two as near, the first stays";
    EXPECT_FLOAT_EQ(at[0], 200.0f);
    EXPECT_FLOAT_EQ(at[1], 0.0f);
    // Moved up under the first poster.
    Place(player, 0, 250, 0);
    // Above is now 50 away, while Side and Twin are at about 320, the root of 200² + 250².
    m_Game.GetClosestPoster(player->GetRef(), poster, at);
    EXPECT_EQ(poster, above->GetRef());
    // The result is the poster's own position, not the distance or the offset of 50.
    EXPECT_FLOAT_EQ(at[1], 300.0f);
    // A geom that does not resolve gets none.
    poster = 99;
    m_Game.GetClosestPoster(0x7FFFFFF0u, poster, at);
    EXPECT_EQ(poster, 0u);
    m_Game.RemovePoster(above->GetRef());
    // The step to x = -10 breaks the tie: Twin is about 314 away and Side about 327.
    Place(player, -10, 250, 0);
    m_Game.GetClosestPoster(player->GetRef(), poster, at);
    EXPECT_EQ(poster, twin->GetRef());
}

TEST_F(GameDataQueries, TheWindowManagerIsTheSceneValue)
{
    EXPECT_EQ(m_Game.GetZWindows(), nullptr);
    ZWINDOWS* windows = Make<ZWINDOWS>(m_pRoot, "Windows");
    EXPECT_EQ(m_Game.GetZWindows(), windows);
    // The ZWINDOWS object still exists; clearing the scene value alone makes the answer null, so
    // no pointer is kept from the call before.
    g_pEngineData->GetSceneCom()->SetVal("rWindows", 0, eCOMTypeRef);
    EXPECT_EQ(m_Game.GetZWindows(), nullptr);
}
