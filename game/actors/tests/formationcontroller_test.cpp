// The formation controller: the places of a column and an arrow, followers given the nearest
// places and sent targets behind a leader that has no path (its facing gives the way), the start
// on the first frame without waiting, a far follower re-targeted once a second, re-activation
// asking every follower to report again, and an eleventh follower left out.
#include "game/actors/FormationController.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/geomclassinfo.h"
#include "game/actors/tests/tk3actortestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kvntest {

// A follower that notes the targets it is sent and the formation messages.
class SFormationFollower : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201044;  // a class number no other test uses

    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == CFormationController::kMsgUpdatePosition && data) {
            const float* p = static_cast<const float*>(data);
            m_Targets.push_back({p[0], p[1], p[2]});
        } else if (id == CFormationController::kMsgStandFormation) {
            ++m_iStand;
        } else if (id == CFormationController::kMsgStartToMove) {
            ++m_iStart;
        }
        return ZTK3Actor::ClassCommand(id, data);
    }
    std::vector<std::array<float, 3>> m_Targets;
    int m_iStand = 0;
    int m_iStart = 0;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SFormationFollower, kvntest::SFormationFollower::kClass, "ZTK3Actor")

namespace {

using kvntest::SFormationFollower;
using CF = CFormationController;

const bool s_bFormationFollowerRegistered = ZRegisterGeomClass<SFormationFollower>();

class FormationControllerFollow : public kvntest::TK3ActorTest {
protected:
    // An actor faces along minus z: turned half about y, it faces +z.
    static constexpr float kFacingPlusZ[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};  // rows z, y, x
    // A leader at the origin facing +z, with a formation of `n` followers standing behind it.
    CF* Formation(CF::eFormation shape, int n, float lateral, float depth, bool waitForAll)
    {
        m_pLeader = Actor<SFormationFollower>("Leader");
        Place(m_pLeader, 0.0f, 0.0f, 0.0f, kFacingPlusZ);
        m_Followers.clear();
        REFTAB32 refs;
        for (int i = 0; i < n; ++i) {
            auto* f = Actor<SFormationFollower>(("F" + std::to_string(i)).c_str());
            Place(f, 10.0f * float(i), 0.0f, -150.0f * float(i + 1));
            m_Followers.push_back(f);
            refs.Add(f->GetRef());
        }
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = ZEventBase::eStatusCreated;
        auto* c = dynamic_cast<CF*>(m_pLeader->AddEvent("CFormationController"));
        ZEventBase::m_DefaultStatus = status;
        if (!c)
            return nullptr;
        c->m_eFormation = shape;
        c->m_fLateralSpacing = lateral;
        c->m_fDepthSpacing = depth;
        c->m_bWaitForAll = waitForAll;
        c->SetFollowers(refs);
        return static_cast<CF*>(ZEventBase::DoInit(c));
    }
    SFormationFollower* m_pLeader = nullptr;
    std::vector<SFormationFollower*> m_Followers;
};

TEST_F(FormationControllerFollow, ColumnAndArrowPlaces)
{
    CF* column = Formation(CF::eColumn, 3, 50.0f, 100.0f, false);
    ASSERT_NE(column, nullptr);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ((std::array<float, 3>{column->m_avPlaces[j][0], column->m_avPlaces[j][1], column->m_avPlaces[j][2]}),
                  (std::array<float, 3>{0.0f, 0.0f, 100.0f * float(j + 1)}));
    column->m_eFormation = CF::eArrow;
    column->InitPositions();
    const float arrow[5][3] = {{0, 0, 100}, {50, 0, 200}, {-50, 0, 200}, {50, 0, 300}, {-50, 0, 300}};
    for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(column->m_avPlaces[j][k], arrow[j][k]) << j << " " << k;
    column->m_eFormation = CF::eInveseArrow;
    column->InitPositions();
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(column->m_avPlaces[j][2], -arrow[j][2]) << j;
}

// Without wait-for-all the first frame after "activate" sets the formation up (places, targets,
// "standformation") and tells the leader to move. A column follows 100, 200, 300 behind the
// leader along its way; an arrow's side follower stands sideways of it.
TEST_F(FormationControllerFollow, TheFirstFrameSetsUpAndStartsWithoutWaiting)
{
    CF* c = Formation(CF::eArrow, 3, 50.0f, 100.0f, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_lEventFlags & ZEventBase::kFrameUpdate, 0u) << "nothing before activate";
    c->Command(CF::kMsgActivate, nullptr);
    EXPECT_NE(c->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    c->FrameUpdate();
    EXPECT_TRUE(c->m_bFormationSetUp);
    EXPECT_EQ(m_pLeader->m_iStart, 1);
    for (SFormationFollower* f : m_Followers) {
        EXPECT_EQ(f->m_iStand, 1);
        ASSERT_EQ(f->m_Targets.size(), 1u);
    }
    // F0 stands nearest the first place (100 behind the leader).
    const auto& centre = m_Followers[0]->m_Targets[0];
    EXPECT_NEAR(std::hypot(centre[0], centre[2]), 100.0f, 1e-2f);
    // The side followers stand at their place's own side: the way runs back along -z, and the way
    // crossed with up points to +x.
    int sides = 0;
    for (int i = 0; i < c->m_Followers.m_iCount; ++i) {
        const sFollower& f = c->m_Followers.m_aItems[i];
        if (f.m_vPlace[0] == 0.0f)
            continue;
        ++sides;
        for (SFormationFollower* actor : m_Followers)
            if (actor->GetRef() == f.m_rActor) {
                const auto& side = actor->m_Targets[0];
                EXPECT_NEAR(side[0], f.m_vPlace[0], 1e-2f) << "sideways of the way, though the leader has no path";
                EXPECT_NEAR(side[2], -f.m_vPlace[2], 1e-2f);
            }
    }
    EXPECT_EQ(sides, 2);
    c->FrameUpdate();
    EXPECT_EQ(m_pLeader->m_iStart, 1) << "once";
}

// With wait-for-all the leader waits until every awake follower reported; a re-activation asks
// them all again. A follower far from its target is re-targeted only once a second; one near it
// at every frame.
TEST_F(FormationControllerFollow, WaitingReportsAndRetargeting)
{
    CF* c = Formation(CF::eColumn, 2, 0.0f, 100.0f, true);
    ASSERT_NE(c, nullptr);
    c->Command(CF::kMsgActivate, nullptr);
    c->FrameUpdate();
    EXPECT_EQ(m_pLeader->m_iStart, 0);
    for (SFormationFollower* f : m_Followers) {
        uint64_t ref = f->GetRef();
        c->Command(CF::kMsgOnFormation, &ref);
    }
    c->FrameUpdate();
    EXPECT_EQ(m_pLeader->m_iStart, 1);
    c->Command(CF::kMsgActivate, nullptr);
    c->FrameUpdate();
    EXPECT_EQ(m_pLeader->m_iStart, 1) << "the reports are asked for again";
    uint64_t first = m_Followers[0]->GetRef();
    c->Command(CF::kMsgOnFormation, &first);
    c->FrameUpdate();
    EXPECT_EQ(m_pLeader->m_iStart, 1);
    uint64_t second = m_Followers[1]->GetRef();
    c->Command(CF::kMsgOnFormation, &second);
    c->FrameUpdate();
    EXPECT_EQ(m_pLeader->m_iStart, 2);

    // F1 stands far from its target; F0 on it.
    const auto t0 = m_Followers[0]->m_Targets.back();
    Place(m_Followers[0], t0[0], t0[1], t0[2]);
    const size_t far = m_Followers[1]->m_Targets.size(), near = m_Followers[0]->m_Targets.size();
    for (int frame = 0; frame < 10; ++frame) {
        Step(205);
        c->FrameUpdate();
    }
    EXPECT_EQ(m_Followers[1]->m_Targets.size() - far, 2u) << "2050 ticks: twice";
    EXPECT_EQ(m_Followers[0]->m_Targets.size() - near, 10u) << "near its target: every frame";
}

// On the navigation grid (its outer edge at x = 0) a target beyond the edge is pulled back along
// the line from the leader to where the probe meets the wall: the side follower's as the one
// behind on the centre line.
TEST_F(FormationControllerFollow, TargetsBeyondAWallArePulledBackTowardsTheLeader)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("grid");
    auto tracker = std::make_unique<ZEntityTracker>(nav.get());
    struct SUntrack {
        ~SUntrack() { *m_ppTracker = nullptr; }
        ZEntityTracker** m_ppTracker;
    } untrack{&m_pDb->m_pEntityTracker};
    m_pDb->m_pEntityTracker = tracker.get();
    CF* c = Formation(CF::eArrow, 3, 100.0f, 100.0f, false);
    ASSERT_NE(c, nullptr);
    Place(m_pLeader, 60.0f, 0.0f, 450.0f, kFacingPlusZ);
    c->Command(CF::kMsgActivate, nullptr);
    c->FrameUpdate();
    const float leader[3] = {60.0f, 0.0f, 450.0f};
    int checked = 0;
    for (int i = 0; i < c->m_Followers.m_iCount; ++i) {
        const sFollower& f = c->m_Followers.m_aItems[i];
        // Where the target lies without walls: the place behind the leader, x to +x.
        const float free[3] = {leader[0] + f.m_vPlace[0], 0.0f, leader[2] - f.m_vPlace[2]};
        const float* got = f.m_vTarget;
        const float dx = free[0] - leader[0], dz = free[2] - leader[2];
        const float gx = got[0] - leader[0], gz = got[2] - leader[2];
        if (free[0] >= 0.0f) {
            EXPECT_NEAR(got[0], free[0], 1e-2f) << i;
            EXPECT_NEAR(got[2], free[2], 1e-2f) << i;
            continue;
        }
        ++checked;
        EXPECT_NEAR(dx * gz - dz * gx, 0.0f, 1e-1f) << "on the line from the leader " << i;
        EXPECT_GT(dx * gx + dz * gz, 0.0f) << i;
        EXPECT_LT(std::hypot(gx, gz), std::hypot(dx, dz)) << "shortened " << i;
        EXPECT_GE(got[0], -1.0f) << "on the mesh's side of its edge " << i;
        EXPECT_NEAR(got[0], 0.0f, 5.0f) << "at the wall " << i;
    }
    EXPECT_EQ(checked, 1) << "the follower at -100 only";
}

// The follower list holds ten; the eleventh is kept out with one line.
TEST_F(FormationControllerFollow, AnEleventhFollowerIsKeptOut)
{
    m_pCapture->m_Lines.clear();
    CF* c = Formation(CF::eColumn, 11, 0.0f, 100.0f, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_Followers.m_iCount, 10);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("formation:") == 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
