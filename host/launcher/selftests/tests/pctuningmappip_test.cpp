// The PC tuning test's map and picture-in-picture scenarios against the game's own in-game map
// (in its window, shown through the HUD) and the scene's event camera: what each logs with the
// switch off and on, and what it logs when the map or the HUD is not there.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/items/tk3itembomb.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kvntest {
namespace {

using EC = ZTK3CameraEventCameraClass;

class PcTuningHudSelfTest : public SelfTestScene<STestTesker> {
protected:
    PcTuningHudSelfTest() : SelfTestScene("KELVANE_PCTUNING_TEST", "map", "pctuning test: ") {}
    void SetUp() override
    {
        SelfTestScene::SetUp();
        m_bPcTuningBefore = Settings()->m_bPcTuning;
        EC::StaticReset();
        // A HUD with its info display, which the map's window and the exclamation mark use.
        m_pHud = static_cast<ZOSD*>(m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
        ZGEOM* infoGeom = m_pRoot->CreateGeom("Info", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ASSERT_TRUE(m_pHud && infoGeom);
        m_pInfo = static_cast<ZInfoDisplay*>(infoGeom->AddEvent("InfoDisplay"));
        ASSERT_NE(m_pInfo, nullptr);
        m_pHud->m_rInfoDisplay = ZGEOMREF(infoGeom->GetRef());
        m_Game.m_pOSD = m_pHud;
    }
    void TearDown() override
    {
        m_Game.m_pOSD = nullptr;
        m_Game.m_pIngameMap = nullptr;
        m_Game.m_iCurrentLevel = -1;
        Settings()->m_bPcTuning = m_bPcTuningBefore;
        g_lCaptureBurst = 0;
        EC::StaticReset();
        SelfTestScene::TearDown();
    }
    void Scenario(const char* name, bool pcTuning)
    {
        hosttest::SetEnv("KELVANE_PCTUNING_TEST", name);
        Settings()->m_bPcTuning = pcTuning;
        SelfTestsReset();
    }
    // The level's map in its window, the HUD's map window, over one part of the level (its
    // model 12000 x 6000 about the origin).
    CIngameMap* GameMap()
    {
        auto* windows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
        auto* window = windows ? static_cast<ZWINDOW*>(windows->CreateGeom("Map", ZWINDOW::kClass, false)) : nullptr;
        ZGEOM* model = m_pRoot->CreateGeom("MapFloor", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ZGEOM* world = m_pRoot->CreateGeom("Floor", ZGROUP::m_OldClassInfo.m_lKey, false);
        if (!window || !model || !world)
            return nullptr;
        const float cen[3] = {}, size[3] = {6000.0f, 10.0f, 3000.0f};
        model->SetCen(cen);
        model->SetSize(size);
        auto* map = static_cast<CIngameMap*>(window->AddEvent("IngameMap"));
        if (!map)
            return nullptr;
        map->AddMapGroup(model->GetRef(), "Map/Floor", world->GetRef());
        map->InitZoomPanLimits();
        m_lMapWindow = window->GetRef();
        return map;
    }
    static std::string Fmt(const char* format, double a, double b, double c)
    {
        char text[256];
        std::snprintf(text, sizeof text, format, a, b, c);
        return text;
    }

    bool m_bPcTuningBefore = false;
    ZOSD* m_pHud = nullptr;
    ZInfoDisplay* m_pInfo = nullptr;
    unsigned long m_lMapWindow = 0;
};

// Shown on frame 200, the map window takes the controls away and the scenario counts on; its view
// moves 10 along x with the scale halved on 300 and doubled on 330, the pan and zoom held by that
// move and let go by the still one, unless pc_tuning leaves them alone. Without a map (and its
// window) only the first line, and the controls stay.
TEST_F(PcTuningHudSelfTest, TheMapScenarioMovesAndZoomsTheGamesMapAndLogsItsInputsOrThatItIsMissing)
{
    CIngameMap* map = GameMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(m_Game.m_pIngameMap, map);
    const struct {
        bool present;
        bool pcTuning;
        int held;   // pan and zoom after the moves
    } rows[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "map " << row.present << " pc_tuning " << row.pcTuning);
        // Missing: neither the map nor the HUD's map window.
        m_Game.m_pIngameMap = row.present ? map : nullptr;
        m_pHud->m_rMap = ZGEOMREF(row.present ? m_lMapWindow : 0);
        Scenario("map", row.pcTuning);
        ASSERT_TRUE(RunFrames(199).empty());
        std::vector<std::string> lines = RunFrames(1);
        const std::string first = std::string("map ") + (row.present ? "open" : "missing") +
                                  ", pc_tuning=" + std::to_string(int(row.pcTuning));
        EXPECT_EQ(lines, std::vector<std::string>{first});
        EXPECT_EQ(map->IsOpen(), row.present);
        EXPECT_EQ(m_pHero->ControlsEnabled(), !row.present) << "the open map takes the controls";
        const float x = map->m_vMapPos[0], z = map->m_vMapPos[1], scale = map->m_fHeight;
        lines = RunFrames(300);
        if (!row.present) {
            EXPECT_TRUE(lines.empty());
        } else {
            const char* still = "position (%.1f %.1f) scale %.3f";
            const std::string pressed = "pan pressed " + std::to_string(row.held) + ", zoom pressed " +
                                        std::to_string(row.held) + ", moving sound 0";
            const std::string released = "pan pressed 0, zoom pressed 0, moving sound 0";
            // On 250 the zoom of the map's opening is still held.
            const std::string opened = "pan pressed 0, zoom pressed " + std::to_string(row.held) + ", moving sound 0";
            const std::vector<std::string> expected = {
                "frame 250 map " + opened + ", " + Fmt(still, x, z, scale),
                "frame 300 map moved: " + pressed,
                "frame 300 map still: " + released,
                "frame 330 map moved: " + pressed,
                "frame 330 map still: " + released,
                "frame 350 map " + released + ", " + Fmt(still, x + 20, z, scale),
                "frame 400 map " + released + ", " + Fmt(still, x + 20, z, scale),
                "frame 450 map " + released + ", " + Fmt(still, x + 20, z, scale),
                "frame 500 map " + released + ", " + Fmt(still, x + 20, z, scale),
            };
            EXPECT_EQ(lines, expected);
        }
        if (row.present)
            m_pHud->ShowMap(false);
        EXPECT_TRUE(m_pHero->ControlsEnabled()) << "closed, the map gives the controls back";
        EXPECT_EQ(Settings()->m_bPcTuning, row.pcTuning);
    }
}

// On frame 200 the exclamation mark is hidden and a start of a bomb shot reported, which shows
// it again (pc_tuning keeps it off on the training level); each bomb's shot is asked of the
// event camera and taken off at once: pc_tuning refuses one in the scene's root room. Without a
// HUD the mark reads 0.
TEST_F(PcTuningHudSelfTest, ThePipScenarioAsksTheEventCameraForTheBombsShotsAndReadsTheMark)
{
    auto* camera = static_cast<EC*>(m_pRoot->CreateGeom(EC::kGeomName, EC::kClass, false));
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(EC::Instance(), camera);
    camera->ClassInit2();
    auto* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("Hall", ZROOM::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->CreateGeom("Placed", ZTK3ItemBomb::kClass, false), nullptr);
    ASSERT_NE(m_pRoot->CreateGeom("Loose", ZTK3ItemBomb::kClass, false), nullptr);
    const struct {
        const char* level;
        bool hud;
        bool pcTuning;
        std::vector<std::string> lines;
    } rows[] = {
        {"M01", true, true,
         {"level 1 pc_tuning=1 exclamation mark after PIPTriedToStartUp: 10.0", "bomb Loose in the root room 1: PushEvent 0",
          "bomb Placed in the root room 0: PushEvent 1"}},
        {"M01", true, false,
         {"level 1 pc_tuning=0 exclamation mark after PIPTriedToStartUp: 10.0", "bomb Loose in the root room 1: PushEvent 1",
          "bomb Placed in the root room 0: PushEvent 2"}},
        {"M00", true, true,
         {"level 0 pc_tuning=1 exclamation mark after PIPTriedToStartUp: 0.0", "bomb Loose in the root room 1: PushEvent 1",
          "bomb Placed in the root room 0: PushEvent 2"}},
        {"M01", false, true,
         {"level 1 pc_tuning=1 exclamation mark after PIPTriedToStartUp: 0.0", "bomb Loose in the root room 1: PushEvent 0",
          "bomb Placed in the root room 0: PushEvent 1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines[0]);
        EC::StaticReset();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        m_Game.m_LevelLinking.SetCurrentLevel(row.level);
        m_Game.m_iCurrentLevel = m_Game.m_LevelLinking.GetCurrentLevelNum();
        m_Game.m_pOSD = row.hud ? m_pHud : nullptr;
        m_pInfo->m_fMarkDisplayTime = 0.0f;
        g_lCaptureBurst = 0;
        Scenario("pip", row.pcTuning);
        EXPECT_TRUE(RunFrames(199).empty());
        EXPECT_EQ(RunFrames(1), row.lines);
        EXPECT_EQ(EC::Count(), 0) << "every shot taken is taken off again";
        EXPECT_FALSE(camera->IsActive());
        EXPECT_EQ(RunFrames(30), std::vector<std::string>{"capture at frame 230"});
        EXPECT_EQ(g_lCaptureBurst, 1);
        EXPECT_EQ(Settings()->m_bPcTuning, row.pcTuning);
    }
}

}  // namespace
}  // namespace kvntest
