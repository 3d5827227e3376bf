// A door's saved record: what a door saves it reads back byte for byte, and a record no door can
// be in leaves the door closed.
#include "game/objects/door.h"
#include "game/objects/doorparts.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/messageresolver.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <string>

namespace {

class DoorRecord : public kvntest::SavedRecordTest {
protected:
    CDoorBase* Door(const char* name)
    {
        return static_cast<CDoorBase*>(Object(m_pRoot, name)->AddEvent("SingleDoor"));
    }
    static std::string Save(ZSerializable& object) { return kvntest::SaveRecord("Event", object); }
    // A door in the middle of a swing that is being picked, with two users.
    static void Busy(CDoorBase& door, uint64_t user)
    {
        door.m_eDoorState = DS_OPENING;
        door.m_eSoundState = SSOPEN;
        door.m_fPercentOpen = -0.375f;
        door.m_lOpenedDirection = -1;
        door.m_fOpenTime = 1.2f;
        door.m_fNormalOpenTime = 0.6f;
        door.m_fSlowOpenTime = 1.2f;
        door.m_fPickLockProgress = 2.5f;
        door.m_fPauseEnd = 7.0f;
        door.m_fSwingStartTime = 3.0f;
        door.m_rFirstSound = 0x1234;
        door.m_eLockPickable = HARD;
        door.m_lFlags = CDoorBase::kBeingLockpicked | CDoorBase::kLocked | CDoorBase::kOpenSlow;
        door.m_aUsers[0] = {5120, user, true, false};
        door.m_aUsers[2] = {6000, user + 1, false, true};
    }
};

TEST_F(DoorRecord, ASwingingPickedDoorRestoresAndSavesAgainUnchanged)
{
    CDoorBase* door = Door("Busy");
    Busy(*door, 77);
    const std::string bytes = Save(*door);
    CDoorBase* copy = Door("Copy");
    Load(bytes, *copy);
    EXPECT_EQ(copy->m_eDoorState, DS_OPENING);
    EXPECT_EQ(copy->m_eSoundState, SSOPEN);
    EXPECT_FLOAT_EQ(copy->m_fPercentOpen, -0.375f);
    EXPECT_EQ(copy->m_lOpenedDirection, -1);
    EXPECT_FLOAT_EQ(copy->m_fPickLockProgress, 2.5f);
    EXPECT_EQ(copy->m_rFirstSound, 0x1234u);
    EXPECT_EQ(copy->m_eLockPickable, HARD);
    // The auto-close bit was clear in the saved door and stays clear in the copy.
    EXPECT_EQ(copy->m_lFlags, CDoorBase::kBeingLockpicked | CDoorBase::kLocked | CDoorBase::kOpenSlow);
    EXPECT_EQ(copy->m_aUsers[0].m_rActor, 77u);
    EXPECT_TRUE(copy->m_aUsers[0].m_bDirection);
    EXPECT_EQ(copy->m_aUsers[2].m_tTime, 6000);
    EXPECT_TRUE(copy->m_aUsers[2].m_bKeepDoorOpen);
    // The loaded swing goes on: the copy updates, its leaf stands at the loaded openness.
    EXPECT_NE(copy->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    float m[9];
    copy->m_pGeom->GetMat(m);
    EXPECT_NEAR(std::atan2(-m[8], m[6]), CSwingDoorAnim::SwingAngle(-0.375f), 1e-4);
    EXPECT_EQ(Save(*copy), bytes);
    // A user registered after the loaded time would hold his record for ever: it is emptied.
    copy->m_aUsers[1] = {9000, 78, false, true};
    Load(Save(*copy), *copy);
    EXPECT_EQ(copy->m_aUsers[1].m_rActor, 0u);
    EXPECT_EQ(copy->m_aUsers[2].m_rActor, 78u);
    // A record of a door at rest stops the updates.
    copy->m_eDoorState = DS_CLOSED;
    copy->m_fPercentOpen = 0.0f;
    Load(Save(*copy), *copy);
    EXPECT_EQ(copy->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
}

TEST_F(DoorRecord, ARecordNoDoorCanBeInIsReadAsTheClosedDoor)
{
    struct SCase {
        int8_t direction;
        EDoorState state;
        float openness;
    };
    for (const SCase& c : {SCase{0, DS_OPENING, 0.5f}, SCase{1, EDoorState(9), 0.5f}, SCase{-1, DS_OPEN, 3.0f}}) {
        CDoorBase* door = Door("Damaged");
        Busy(*door, 5);
        door->m_lOpenedDirection = c.direction;
        door->m_eDoorState = c.state;
        door->m_fPercentOpen = c.openness;
        const std::string bytes = Save(*door);
        CDoorBase* copy = Door("Read");
        kvntest::ScriptLogCapture log;
        Load(bytes, *copy);
        EXPECT_EQ(copy->m_eDoorState, DS_CLOSED) << int(c.direction) << " " << int(c.state);
        EXPECT_EQ(copy->m_fPercentOpen, 0.0f);
        EXPECT_TRUE(copy->m_lOpenedDirection == 1 || copy->m_lOpenedDirection == -1);
        EXPECT_EQ(std::count_if(log.m_Lines.begin(), log.m_Lines.end(),
                                [](const auto& line) { return line.second.rfind("doors: ", 0) == 0; }),
                  1);
    }
}

TEST_F(DoorRecord, TheInitialStateSetsStateAndLockAndAnUnknownOneIsClosed)
{
    struct SCase {
        int32_t initial;
        EDoorState state;
        bool locked;
        int lines;
    };
    for (const SCase& c : {SCase{IDS_CLOSED, DS_CLOSED, false, 0}, SCase{IDS_OPEN, DS_OPEN, false, 0},
                           SCase{IDS_LOCKED, DS_CLOSED, true, 0}, SCase{3, DS_CLOSED, false, 1},
                           SCase{-1, DS_CLOSED, false, 1}}) {
        CDoorBase* door = Door("Door");
        door->m_fPercentOpen = 0.5f;
        door->SetFlag(CDoorBase::kLocked, true);
        kvntest::ScriptLogCapture log;
        door->SetInitialState(c.initial);
        EXPECT_EQ(door->m_eDoorState, c.state) << c.initial;
        EXPECT_EQ(door->Flag(CDoorBase::kLocked), c.locked) << c.initial;
        EXPECT_EQ(door->m_fPercentOpen, 0.0f);
        EXPECT_EQ(int(log.m_Lines.size()), c.lines) << c.initial;
    }
}

}  // namespace
