// The door's states on a single swinging door: which side it opens to, the swing over its open
// time, the automatic close after 5 s, a reopen while closing, the shot opening with its bounce,
// users who keep it open, the swing angles and linked doors that ask each other.
#include "game/objects/door.h"
#include "game/objects/doorparts.h"
#include "game/objects/cuiaction.h"

#include "engine/events/action.h"
#include "engine/foundation/proptemplate.h"

#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DoorStates : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // A leaf 2 thick (x), 200 high and 90 wide, hinged at the origin, its centre at z = 45.
    CDoorBase* Door(const char* name, EOpenDirection rule = AWAY)
    {
        ZGEOM* leaf = Object(m_pRoot, name);
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        door->m_eOpenDirection = rule;
        return door;
    }
    ZGEOM* At(const char* name, float x)
    {
        ZGEOM* geom = Object(m_pRoot, name);
        const float pos[3] = {x, 0.0f, 45.0f};
        geom->SetPos(pos);
        return geom;
    }
    void Frames(CDoorBase* door, int n, float seconds = 0.05f)
    {
        for (int i = 0; i < n; ++i) {
            m_pSys->m_FrameTime.secs += int32_t(seconds * 1024.0f);
            m_pSys->m_fDeltaFrameTime = seconds;
            door->FrameUpdate();
        }
    }
};

TEST_F(DoorStates, TheOpeningRuleChoosesTheSide)
{
    struct SCase {
        EOpenDirection rule;
        float requesterX;
        int8_t direction;
    };
    // +1 swings the leaf to the axis' positive side: away from a requester on the negative side.
    for (const SCase& c : {SCase{AWAY, -100.0f, 1}, SCase{AWAY, 100.0f, -1}, SCase{TOWARDS, -100.0f, -1},
                           SCase{TOWARDS, 100.0f, 1}, SCase{_IN, 100.0f, 1}, SCase{_IN, -100.0f, 1},
                           SCase{_OUT, -100.0f, -1}, SCase{_OUT, 100.0f, -1}}) {
        CDoorBase* door = Door("Door", c.rule);
        EXPECT_EQ(door->m_nRefAxis, 0);
        EXPECT_TRUE(door->RequestOpen(At("Guard", c.requesterX)));
        EXPECT_EQ(door->m_eDoorState, DS_OPENING);
        EXPECT_EQ(door->m_lOpenedDirection, c.direction) << int(c.rule) << " " << c.requesterX;
    }
}

TEST_F(DoorStates, TheSweptBoxesCoverTheClosedLeafAndEitherOpenPose)
{
    CDoorBase* door = Door("Door", _IN);
    // Closed: x -1..1, z 0..90; a quarter turn either way: x 0..90 or -90..0, z -1..1. Each
    // union spans 91 across and 91 deep.
    EXPECT_NEAR(door->m_vBoxHalfSize[0], 45.5f, 1e-3f);
    EXPECT_NEAR(door->m_vBoxHalfSize[1], 100.0f, 1e-3f);
    EXPECT_NEAR(door->m_vBoxHalfSize[2], 45.5f, 1e-3f);
    EXPECT_NEAR(door->m_vBoxCentrePos[2], 44.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(door->m_vBoxCentrePos[0] - door->m_vBoxCentreNeg[0]), 89.0f, 1e-3f);
    EXPECT_EQ(door->m_fPercentOpen, 0.0f);
}

TEST_F(DoorStates, ADoorSwingsOpenWaitsFiveSecondsAndClosesItself)
{
    CDoorBase* door = Door("Door", _IN);
    EXPECT_FLOAT_EQ(door->m_fNormalOpenTime, 0.6f);
    EXPECT_FLOAT_EQ(door->m_fSlowOpenTime, 1.2f);
    ASSERT_TRUE(door->RequestOpen(nullptr));
    Frames(door, 6);
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    EXPECT_NEAR(door->m_fPercentOpen, 0.5f, 1e-5f);
    Frames(door, 7);
    EXPECT_EQ(door->m_eDoorState, DS_WAITCLOSE);
    EXPECT_FLOAT_EQ(door->m_fPercentOpen, 1.0f);
    // A request while it waits only postpones the close by 5 s from now.
    Frames(door, 40);
    EXPECT_TRUE(door->RequestOpen(nullptr));
    EXPECT_EQ(door->m_eDoorState, DS_WAITCLOSE);
    const int32_t postponed = m_pSys->m_FrameTime.secs + 5120;
    EXPECT_EQ(int32_t(door->m_fPauseEnd * 1024.0f), postponed);
    while (m_pSys->m_FrameTime.secs < postponed - 60)
        Frames(door, 1);
    EXPECT_EQ(door->m_eDoorState, DS_WAITCLOSE);
    Frames(door, 3);
    EXPECT_EQ(door->m_eDoorState, DS_CLOSING);
    Frames(door, 4);
    ASSERT_EQ(door->m_eDoorState, DS_CLOSING);
    ASSERT_GT(door->m_fPercentOpen, 0.0f);
    // Asked again while closing, it reopens toward its side.
    EXPECT_TRUE(door->RequestOpen(At("Other", 100.0f)));
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    EXPECT_EQ(door->m_lOpenedDirection, 1);
    EXPECT_TRUE(door->RequestClose(nullptr));
    Frames(door, 20);
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    EXPECT_EQ(door->m_fPercentOpen, 0.0f);
    EXPECT_FALSE(door->RequestClose(nullptr));
}

TEST_F(DoorStates, AShotFlingsTheDoorOpenInHalfTimeAndItBouncesBack)
{
    CDoorBase* door = Door("Door", _OUT);
    door->SetFlag(CDoorBase::kOpenedByShot, true);
    ASSERT_TRUE(door->RequestOpen(nullptr));
    EXPECT_FLOAT_EQ(door->m_fOpenTime, 0.3f);
    EXPECT_FALSE(door->Flag(CDoorBase::kOpenedByShot));
    Frames(door, 7);
    ASSERT_EQ(door->m_eDoorState, DS_SHOTBOUNCE);
    EXPECT_FLOAT_EQ(door->m_fPercentOpen, -1.0f);
    EXPECT_FLOAT_EQ(door->m_fOpenTime, 1.2f);
    // A quarter second back at the slow speed, then open again.
    Frames(door, 5);
    EXPECT_NEAR(door->m_fPercentOpen, -1.0f + 0.25f / 1.2f, 1e-4f);
    Frames(door, 40);
    EXPECT_EQ(door->m_eDoorState, DS_WAITCLOSE);
    EXPECT_FLOAT_EQ(door->m_fPercentOpen, -1.0f);
}

TEST_F(DoorStates, AUserWhoKeepsTheDoorOpenHoldsItUntilHeGoes)
{
    CDoorBase* door = Door("Door", _IN);
    ZGEOM* guard = At("Guard", -50.0f);
    door->RequestOpen(guard);
    Frames(door, 13);
    ASSERT_EQ(door->m_eDoorState, DS_WAITCLOSE);
    SDoorUserInfo info{guard, {}, 0.0f, SDoorUserInfo::kKeepDoorOpen};
    door->RegisterNearbyUser(info.m_pUser, 0, true);
    EXPECT_TRUE(door->KeepDoorOpen());
    EXPECT_FALSE(door->RequestClose(guard));
    EXPECT_FALSE(door->CanClose(guard));
    // The record runs out 5 s after it was refreshed; the door then closes.
    Frames(door, 220);
    EXPECT_FALSE(door->KeepDoorOpen());
    EXPECT_NE(door->m_eDoorState, DS_WAITCLOSE);
    // A user who is gone keeps nothing open, even before his record runs out.
    ZGEOM* gone = At("Gone", -50.0f);
    door->RegisterNearbyUser(gone, 0, true);
    EXPECT_TRUE(door->KeepDoorOpen());
    gone->Delete();
    EXPECT_FALSE(door->KeepDoorOpen());
}

TEST_F(DoorStates, TheSwingTurnsThePartAboutItsUpAxis)
{
    CDoorBase* door = Door("Door", _IN);
    ZGEOM* leaf = door->m_pGeom;
    // Against the closed x row (1, 0, 0): cos of the turn.
    for (const auto& [openness, degrees] : {std::pair{0.5f, 45.0}, std::pair{-1.0f, -90.0}, std::pair{1.0f, 90.0},
                                          std::pair{0.25f, 45.0 * (1.0 - std::cos(M_PI * 0.25))}}) {
        door->SetPercentOpen(openness);
        float m[9];
        leaf->GetMat(m);
        const double turned = std::atan2(-double(m[8]), double(m[6])) * 180.0 / M_PI;
        EXPECT_NEAR(std::fabs(turned), std::fabs(degrees), 1e-3) << openness;
        EXPECT_NEAR(CSwingDoorAnim::SwingAngle(openness) * 180.0 / M_PI, degrees, 1e-3);
    }
}

TEST_F(DoorStates, DoorsLinkedBothWaysAnswerFromTheirOwnSweep)
{
    CDoorBase* a = Door("A", _IN);
    CDoorBase* b = Door("B", _IN);
    a->m_rLinkedDoor = b->m_pGeom->GetRef();
    b->m_rLinkedDoor = a->m_pGeom->GetRef();
    EXPECT_EQ(a->BlockingObject(1), nullptr);
    EXPECT_EQ(b->BlockingObject(-1), nullptr);
    // One way, the door takes the openness of the door it is linked to.
    b->m_rLinkedDoor = 0;
    b->SetPercentOpen(0.5f);
    a->SetPercentOpen(0.0f);
    EXPECT_FLOAT_EQ(a->m_fPercentOpen, 0.5f);
}

TEST_F(DoorStates, APartGroupKeepsCollisionOnItsLargestChildAndItsGlass)
{
    ZGROUP* part = Group(m_pRoot, "Leaf");
    struct SChild {
        const char* name;
        float size;
        bool keeps;
    };
    const SChild children[] = {{"Wood", 40.0f, true}, {"GlassPane", 10.0f, true}, {"Handle", 2.0f, false},
                               {"BrokenShatter", 3.0f, true}};
    ZGEOM* geoms[4];
    for (int i = 0; i < 4; ++i) {
        geoms[i] = Object(part, children[i].name);
        const float size[3] = {children[i].size, children[i].size, children[i].size};
        geoms[i]->m_pBaseGeom->SetSize(size);
        geoms[i]->m_pBaseGeom->m_lControl |= 0x20;
    }
    EXPECT_EQ(CDoorBase::FindColiObject(part), geoms[0]->m_pBaseGeom);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((geoms[i]->m_pBaseGeom->m_lControl & 0x20) != 0, children[i].keeps) << children[i].name;
    ZGEOM* single = Object(m_pRoot, "Single");
    EXPECT_EQ(CDoorBase::FindColiObject(single), single->m_pBaseGeom);
}

TEST_F(DoorStates, TheDoorOffersItsOperateActionAndLevelObjectsTheirOwn)
{
    CDoorBase* door = Door("Door");
    ASSERT_NE(door->m_pAction, nullptr);
    EXPECT_EQ(door->m_pAction->m_pGeom, door->m_pGeom);
    ZGEOM* box = Object(m_pRoot, "Box");
    const unsigned long ref = AddCUIAction(box, "Open", "Open", AT_OPERATEDOOR, 0, 0, 100, 0);
    ASSERT_NE(ref, 0u);
    EXPECT_NE(dynamic_cast<ZAction*>(RTP::EventFromRef(ref)), nullptr);
    RemoveCUIAction(box, ref);
    EXPECT_EQ(AddCUIAction(nullptr, "Open", "Open", AT_OPERATEDOOR, 0, 0, 100, 0), 0u);
}

TEST_F(DoorStates, ADoorDeletedBeforeItRunsFreesItsParts)
{
    // Raised through Init only, then deleted: it never ends, and LeakSanitizer sees its part
    // animation unless the door frees it.
    ZGEOM* leaf = Object(m_pRoot, "Early");
    ZEventBase::m_DefaultStatus = 1;
    ZEventBase* event = leaf->AddEvent("SingleDoor");
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(static_cast<CDoorBase*>(event)->m_Parts.Count(), 1);
    ZEventBase::Delete(event);
}

}  // namespace
