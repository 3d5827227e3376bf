// A camera's lights and current rooms come from the rooms its main-list fill walked: up to four
// lights with the camera-light flag, in walk order; the rooms that hold the camera; nothing after
// a group-tree fill; and a mirror list's fill leaves the main list's rooms as they were.
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlight.h"
#include "engine/render/drawidlist.h"
#include "engine/render/oldview.h"
#include "engine/render/renderexit.h"
#include "engine/render/roomwalk.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/tests/walkeye.h"
#include "engine/render/viewentries.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace camlights_test {

using namespace kvntest;

class CameraLights : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        m_pView = static_cast<ZOldViewBase*>(m_pDraw->CreateView(m_pRender, 1, 0));
        m_pDraw->Flush();
    }
    void TearDown() override
    {
        for (ZROOM* room : m_Exits) {
            delete[] room->m_pExits;
            room->m_pExits = nullptr;
            room->m_nExits = 0;
        }
        DrawSceneTest::TearDown();
    }
    // An open door in the plane z = at from `near` to `far`, half-size 2.
    void Door(ZROOM* near, ZROOM* far, float at)
    {
        ZROOM::ZExit exit{};
        const float s[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 4; ++k) {
            exit.m_Corners[k][0] = 2 * s[k][0];
            exit.m_Corners[k][1] = 2 * s[k][1];
            exit.m_Corners[k][2] = at;
        }
        exit.m_pNeighbor = far;
        exit.m_nFlags = uint8_t(ZROOM::kExitToNeighbor);
        delete[] near->m_pExits;
        near->m_pExits = new ZROOM::ZExit[1]{exit};
        near->m_nExits = 1;
        m_Exits.push_back(near);
    }
    // A dynamic light of the room, in front of the eye; flagged for the camera or not.
    STestLight* Lamp(ZROOM* room, const char* name, bool forCamera, float z)
    {
        STestLight* light = Light(room, name);
        const float at[3] = {0, 0, z};
        light->m_pBaseGeom->SetPos(at);
        if (forCamera)
            light->m_lLightFlags |= ZOldViewBase::kCameraLightFlag;
        room->AddDynamicGeomToRoom(light->m_pBaseGeom);
        return light;
    }
    int Collect(ZROOM* cameraRoom)
    {
        const SWalkCamera eye = WalkEye();
        return m_pView->CollectVisible(&cameraRoom, 1, eye, kWalkEyePlanes, m_pRoot, nullptr);
    }
    std::vector<ZBaseGeom*> Lights(const ZCameraViewEntry& entry) const
    {
        return std::vector<ZBaseGeom*>(entry.m_apLights, entry.m_apLights + entry.m_lLights);
    }

    ZOldViewBase* m_pView = nullptr;
    std::vector<ZROOM*> m_Exits;
};

TEST_F(CameraLights, FourFlaggedLightsInWalkOrderAndTheRoomsThatHoldTheCamera)
{
    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    ZROOM* beyond = Room(m_pRoot, "Beyond");   // no door leads there
    STestLight* a1 = Lamp(a, "A1", true, 5);
    Lamp(a, "A2", false, 5);
    STestLight* a3 = Lamp(a, "A3", true, 6);
    STestLight* b1 = Lamp(b, "B1", true, 15);
    STestLight* b2 = Lamp(b, "B2", true, 16);
    Lamp(b, "B3", true, 17);   // a fifth: no place left
    Lamp(beyond, "Far", true, 30);
    Door(a, b, 10);

    Collect(a);
    ASSERT_GE(m_pView->ViewRooms(), 2);
    EXPECT_EQ(m_pView->ViewRoom(0), a);
    EXPECT_EQ(m_pView->ViewRoom(1), b);
    EXPECT_TRUE(m_pView->ViewRoomHoldsCamera(0));
    EXPECT_FALSE(m_pView->ViewRoomHoldsCamera(1));
    ZROOM* holding[4] = {};
    ASSERT_EQ(m_pView->CameraRooms(holding, 4), 1u);
    EXPECT_EQ(holding[0], a);

    ZCameraViewEntry entry;
    entry.m_lLights = 3;   // last frame's: emptied first
    EXPECT_EQ(m_pView->RecordCameraLights(&entry), 4u);
    EXPECT_EQ(Lights(entry), (std::vector<ZBaseGeom*>{a1->m_pBaseGeom, a3->m_pBaseGeom, b1->m_pBaseGeom,
                                                       b2->m_pBaseGeom}));

    // A mirror list's fill walks other rooms: the camera's stay those of its main list.
    ZOldDrawIdList* mirror = m_pView->AddDrawIdList(ZOldDrawIdList::eMirror, nullptr);
    ASSERT_NE(mirror, nullptr);
    m_pView->SetFillList(mirror);
    Collect(beyond);
    m_pView->SetFillList(nullptr);
    m_pView->RemoveDrawIdList(mirror);
    EXPECT_EQ(m_pView->ViewRoom(0), a);
    EXPECT_EQ(m_pView->RecordCameraLights(&entry), 4u);

    // A group-tree fill walks no rooms: no lights, no current rooms.
    const SWalkCamera eye = WalkEye();
    m_pView->CollectGroupTree(m_pRoot, eye, kWalkEyePlanes, nullptr);
    EXPECT_EQ(m_pView->ViewRooms(), 0);
    EXPECT_EQ(m_pView->RecordCameraLights(&entry), 0u);
    EXPECT_EQ(m_pView->CameraRooms(holding, 4), 0u);
    EXPECT_EQ(m_pView->RecordCameraLights(nullptr), 0u);
}

}  // namespace camlights_test
