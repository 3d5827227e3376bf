// The corridor kit scene's two doors read their level data: the frame's door with the defaults,
// the hatch locked with its key text.
#include "game/objects/door.h"

#include "engine/scene/tests/kitscenetest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DoorCorridor : public kvntest::KitSceneTest {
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

}  // namespace
