// Which rooms a water list sees: the camera stands in "Shore", whose door leads on to "Lake"; a
// horizontal water surface lies below it, and its reflected camera stands in "Cellar", a room no
// door reaches. On PC data the water list takes exactly the rooms the camera saw this frame
// (Shore, Lake and what else the camera's walk stacked) without following any exit; with
// KELVANE_WATER_ENGINE_ROOMS=1, or on console data, it walks from the rooms that hold the
// reflected camera instead.
#include "engine/foundation/envswitch.h"
#include "engine/foundation/tests/archivetestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawidlist.h"
#include "engine/render/roomwalk.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"
#include "engine/scene/zroom.h"
#include "host/disc.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/desktopdrawtest.h"
#include "host/pcdata/pcdata.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace waterrooms_test {

using namespace kvntest;

class WaterRooms : public DesktopDrawTest {
protected:
    void SetUp() override
    {
        DesktopDrawTest::SetUp();
        m_pView = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 0));
        m_pShore = Box("Shore", 450, 550, 0, 2000);
        m_pCellar = Box("Cellar", -600, 500, 0, 2000);
        m_pLake = Box("Lake", 450, 550, 3000, 900);
        Door(m_pShore, m_pLake, 2050);
        m_pShoreRock = Rock(m_pShore, "ShoreRock", -100, 0, 500);
        m_pLakeRock = Rock(m_pLake, "LakeRock", 0, 100, 2500);
        // A child of the Cellar, though it stands above the water, seen through the surface.
        m_pCellarRock = Rock(m_pCellar, "CellarRock", 0, 100, 800);
        m_pPool = Rock(m_pShore, "Pool", 0, -60, 300);
        const float half[3] = {200, 1, 200};
        m_pPool->m_pBaseGeom->SetSize(half);
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
        m_pView->AddCamera(m_pCamera);
    }
    void TearDown() override
    {
        if (m_pGroup) {
            m_pGroup->RemoveViewEntry(m_pPoolEntry);
            m_pView->RemoveDrawIdList(m_pGroup);
        }
        m_pView->RemoveCamera(m_pCamera);
        CloseDesktopDraw();
        delete[] m_pShore->m_pExits;
        m_pShore->m_pExits = nullptr;
        m_pShore->m_nExits = 0;
        unsetenv("KELVANE_WATER_ENGINE_ROOMS");
        EnvSwitchForget();
        DiscClose();
        DesktopDrawTest::TearDown();
    }
    // A room at the origin whose box spans y = cy ± hy, z = cz ± hz and x = ±2000.
    ZROOM* Box(const char* name, float cy, float hy, float cz, float hz)
    {
        ZROOM* room = Room(m_pRoot, name);
        const float size[3] = {2000, hy, hz};
        room->m_pBaseGeom->SetSize(size);
        room->m_pBaseGeom->m_Cen[1] = cy;
        room->m_pBaseGeom->m_Cen[2] = cz;
        return room;
    }
    // An open door from `near` to `far` in the plane z = at, 1,000 wide, from y = -50 to 450.
    static void Door(ZROOM* near, ZROOM* far, float at)
    {
        ZROOM::ZExit exit{};
        const float corners[4][2] = {{-500, 450}, {500, 450}, {500, -50}, {-500, -50}};
        for (int k = 0; k < 4; ++k) {
            exit.m_Corners[k][0] = corners[k][0];
            exit.m_Corners[k][1] = corners[k][1];
            exit.m_Corners[k][2] = at;
        }
        exit.m_pNeighbor = far;
        exit.m_nFlags = uint8_t(ZROOM::kExitToNeighbor);
        near->m_pExits = new ZROOM::ZExit[1]{exit};
        near->m_nExits = 1;
    }
    STestGeom* Rock(ZROOM* room, const char* name, float x, float y, float z)
    {
        STestGeom* g = Object(room, name);
        g->m_pBaseGeom->m_lPrim = Prim(0);
        const float at[3] = {x, y, z};
        g->m_pBaseGeom->SetPos(at);
        return g;
    }
    ZGeomViewEntry* EntryOf(ZGEOM* geom) const
    {
        const uint32_t id = geom->m_pBaseGeom->m_nDrawId;
        ZOldDrawResource* e = id ? m_pView->GetViewEntry(id) : nullptr;
        return e && e->m_nKind == eDrawKindGeom ? static_cast<ZGeomViewEntry*>(e) : nullptr;
    }
    void Frame()
    {
        NextFrame();
        m_pView->GetVisible();
        m_pView->Update();
    }
    // One frame to see the pool, the pool made a water surface (a mirror group), then the frame
    // whose water list is looked at.
    void WaterFrame()
    {
        Frame();
        m_pPoolEntry = EntryOf(m_pPool);
        ASSERT_NE(m_pPoolEntry, nullptr) << "the camera sees the pool";
        m_pGroup =
            static_cast<ZOldDrawIdListMirrorGroup*>(m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr));
        ASSERT_NE(m_pGroup, nullptr);
        m_pGroup->m_nGroupId = 1;
        ASSERT_TRUE(m_pGroup->AddViewEntry(m_pPoolEntry));
        Frame();
    }
    // The rocks the list holds this frame.
    std::set<std::string> Seen(const ZOldDrawIdList* list) const
    {
        std::set<std::string> names;
        for (STestGeom* rock : {m_pShoreRock, m_pLakeRock, m_pCellarRock}) {
            const uint32_t id = rock->m_pBaseGeom->m_nDrawId;
            const ZOldDrawIdList::EIdStatus status = id ? list->GetIdStatus(id) : ZOldDrawIdList::eAbsent;
            if (status == ZOldDrawIdList::eEntered || status == ZOldDrawIdList::eStayed)
                names.insert(rock->m_pBaseGeom->DisplayName());
        }
        return names;
    }
    // The installation of the PC-data tests opened as the disc: PC data is active.
    void PcData()
    {
        if (!m_pSandbox)
            m_pSandbox = std::make_unique<hosttest::SettingsSandbox>();
        const std::string install = m_pSandbox->root() + "install";
        ASSERT_TRUE(ZipFixture({"install", install}));
        ASSERT_TRUE(DiscOpen(install.c_str()));
        ASSERT_TRUE(PcDataActive());
    }
    // The main camera's rooms, by name.
    std::vector<std::string> CameraRooms() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_pView->ViewRooms(); ++i)
            names.push_back(m_pView->ViewRoom(i)->m_pBaseGeom->DisplayName());
        return names;
    }

    std::unique_ptr<hosttest::SettingsSandbox> m_pSandbox;
    ZOldViewSDL* m_pView = nullptr;
    ZROOM* m_pShore = nullptr;
    ZROOM* m_pCellar = nullptr;
    ZROOM* m_pLake = nullptr;
    STestGeom* m_pShoreRock = nullptr;
    STestGeom* m_pLakeRock = nullptr;
    STestGeom* m_pCellarRock = nullptr;
    STestGeom* m_pPool = nullptr;
    ZCAMERA* m_pCamera = nullptr;
    ZOldDrawIdListMirrorGroup* m_pGroup = nullptr;
    ZGeomViewEntry* m_pPoolEntry = nullptr;
};

TEST_F(WaterRooms, OnPcDataTheWaterListSeesExactlyTheCamerasRooms)
{
    PcData();
    WaterFrame();
    const std::vector<std::string> rooms = CameraRooms();
    ASSERT_GE(rooms.size(), 2u);
    EXPECT_EQ(rooms[0], "Shore");
    EXPECT_EQ(rooms[1], "Lake") << "through the door";
    EXPECT_EQ(Seen(m_pView->FindDrawIdList(15)), (std::set<std::string>{"ShoreRock", "LakeRock"}));
    EXPECT_EQ(Seen(m_pGroup), (std::set<std::string>{"ShoreRock", "LakeRock"}))
        << "the Cellar, which holds the reflected camera, is not the camera's";
    EXPECT_EQ(m_pView->WalkedRooms(), int(rooms.size())) << "no room beyond the camera's";
}

TEST_F(WaterRooms, TheSwitchOrConsoleDataLocateTheRoomsFromTheReflectedCamera)
{
    for (const bool pc : {true, false}) {
        SCOPED_TRACE(pc ? "KELVANE_WATER_ENGINE_ROOMS=1" : "console data");
        if (pc) {
            PcData();
            setenv("KELVANE_WATER_ENGINE_ROOMS", "1", 1);
            EnvSwitchForget();
        } else {
            DiscClose();
            unsetenv("KELVANE_WATER_ENGINE_ROOMS");
            EnvSwitchForget();
            ASSERT_FALSE(PcDataActive());
        }
        WaterFrame();
        EXPECT_EQ(Seen(m_pView->FindDrawIdList(15)), (std::set<std::string>{"ShoreRock", "LakeRock"}));
        EXPECT_EQ(Seen(m_pGroup), (std::set<std::string>{"CellarRock"}));
        m_pGroup->RemoveViewEntry(m_pPoolEntry);
        m_pView->RemoveDrawIdList(m_pGroup);
        m_pGroup = nullptr;
    }
}

TEST(DesktopWaterRooms, OnlyAWaterListOnPcDataWithoutTheSwitchTakesTheCamerasRooms)
{
    EXPECT_TRUE(ZOldViewSDL::WaterListTakesCameraRooms(true, true, 0));
    EXPECT_FALSE(ZOldViewSDL::WaterListTakesCameraRooms(true, true, 1)) << "KELVANE_WATER_ENGINE_ROOMS";
    EXPECT_FALSE(ZOldViewSDL::WaterListTakesCameraRooms(true, true, -2)) << "any nonzero number";
    EXPECT_FALSE(ZOldViewSDL::WaterListTakesCameraRooms(true, false, 0)) << "console data";
    EXPECT_FALSE(ZOldViewSDL::WaterListTakesCameraRooms(false, true, 0)) << "a mirror list";
}

}  // namespace waterrooms_test
