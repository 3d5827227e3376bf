// The corridor kit scene's doors read their level data (the frame's door with the defaults, the
// hatch locked with its key text), and a saved game of the three, one swinging, one being picked
// and one waiting to close, restores them and saves the same bytes again.
#include "game/objects/door.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DoorCorridor : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("corridorscene.py'", "CorridorScene", "corridor.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    CDoorBase* DoorOn(const char* path, const char* routine)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        EXPECT_NE(geom, nullptr) << path;
        return geom ? static_cast<CDoorBase*>(geom->FindEvent(routine)) : nullptr;
    }
};

TEST_F(DoorCorridor, TheDoorsReadTheirLevelData)
{
    CDoorBase* frame = DoorOn("Corridor\\DoorFrame", "MultiDoor");
    CDoorBase* hatch = DoorOn("Corridor\\Hatch", "SingleDoor");
    ASSERT_TRUE(frame && hatch);
    EXPECT_EQ(frame->m_eDoorState, DS_CLOSED);
    EXPECT_EQ(frame->m_lFlags, CDoorBase::kAutoClose);
    EXPECT_TRUE(frame->m_bCloseGate);
    EXPECT_EQ(frame->m_eStartSoundMode, PARALLEL);
    EXPECT_EQ(frame->m_eEndSoundMode, SERIAL);
    EXPECT_EQ(frame->m_fSoundOpenness, 1.0f);
    EXPECT_EQ(frame->m_ePenetrableBy, PNOTHING);
    EXPECT_EQ(hatch->m_eDoorState, DS_CLOSED);
    EXPECT_TRUE(hatch->Flag(CDoorBase::kLocked));
    ASSERT_NE(hatch->m_sKeyItems.GetText(), nullptr);
    EXPECT_STREQ(hatch->m_sKeyItems.GetText(), "HatchKey");
}

// Saved games of the corridor with its doors busy.
class DoorCorridorSave : public DoorCorridor {
protected:
    void Frames(std::initializer_list<CDoorBase*> doors, int n)
    {
        for (int i = 0; i < n; ++i) {
            m_System.m_FrameTime.secs += 51;
            m_System.m_fDeltaFrameTime = 0.05f;
            for (CDoorBase* door : doors)
                door->FrameUpdate();
        }
    }
};

TEST_F(DoorCorridorSave, ThreeBusyDoorsRestoreAndSaveTheSameBytes)
{
    CDoorBase* frame = DoorOn("Corridor\\DoorFrame", "MultiDoor");
    CDoorBase* hatch = DoorOn("Corridor\\Hatch", "SingleDoor");
    CDoorBase* side = DoorOn("Corridor\\SideDoor", "SingleDoor");
    ASSERT_TRUE(frame && hatch && side);
    // The side door opens all the way and waits; the frame's door is half way; the hatch is being
    // picked, part of the work done.
    ASSERT_TRUE(side->RequestOpen(nullptr));
    Frames({side}, 14);
    ASSERT_EQ(side->m_eDoorState, DS_WAITCLOSE);
    ASSERT_TRUE(frame->RequestOpen(nullptr));
    Frames({frame, side}, 5);
    ASSERT_EQ(frame->m_eDoorState, DS_OPENING);
    hatch->Command(g_pEngineData->RegisterZMsg("MSG_PICKLOCKSTART", 0, nullptr, 0), nullptr);
    hatch->m_fPickLockProgress = 1.25f;
    const float openness = frame->m_fPercentOpen;

    // Saved at a frame's end, when the moved parts have been worked off.
    EngineGeomControl.UpdateMovedGeoms();
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    EngineGeomControl.UpdateMovedGeoms();
    const kvntest::SImage second = Save();
    EXPECT_TRUE(first.control == second.control) << "control block";
    EXPECT_TRUE(first.data == second.data) << "data block";

    frame = DoorOn("Corridor\\DoorFrame", "MultiDoor");
    hatch = DoorOn("Corridor\\Hatch", "SingleDoor");
    side = DoorOn("Corridor\\SideDoor", "SingleDoor");
    ASSERT_TRUE(frame && hatch && side);
    EXPECT_EQ(frame->m_eDoorState, DS_OPENING);
    EXPECT_FLOAT_EQ(frame->m_fPercentOpen, openness);
    EXPECT_TRUE(hatch->Flag(CDoorBase::kBeingLockpicked));
    EXPECT_TRUE(hatch->Flag(CDoorBase::kLocked));
    EXPECT_FLOAT_EQ(hatch->m_fPickLockProgress, 1.25f);
    EXPECT_EQ(side->m_eDoorState, DS_WAITCLOSE);
    // The swing goes on after the load.
    EXPECT_NE(frame->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    Frames({frame}, 20);
    EXPECT_NE(frame->m_eDoorState, DS_OPENING);
}

}  // namespace

