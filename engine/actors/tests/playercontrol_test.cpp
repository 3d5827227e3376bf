// Movement control of the player body: which mode the arbitration hands control to and which
// control calls that makes, the animation mode under a leading ground animation, the default
// modes, the contact flags, and the counted switches.
#include "engine/actors/tests/playertestsupport.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/pf4data.h"
#include "engine/actors/tests/navtestsupport.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"

#include "tests/support/testrender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace playercontroltest {

using kvntest::STestMode;
using kvntest::STestPlayer;
using P = ZPlayer;

class PlayerControl : public kvntest::PlayerTest {
protected:
    // The player with test modes 1, 2, 3 and 5 in place of the defaults; mode `active` active.
    STestPlayer* WithTestModes(unsigned active)
    {
        STestPlayer* player = Player();
        if (!player)
            return nullptr;
        for (unsigned id = 0; id < P::kMovements; ++id) {
            delete player->m_apMovements[id];
            player->m_apMovements[id] = nullptr;
        }
        for (unsigned id : {1u, 2u, 3u, 5u}) {
            m_Modes[id] = new STestMode(player, id, &m_Log);
            player->RegisterMovement(m_Modes[id]);
        }
        player->SetActiveMovement(active);
        return player;
    }
    std::string Step(STestPlayer* player)
    {
        m_Log.clear();
        const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, 100, 0};
        float newMat[9], newPos[3];
        player->MovementControl(mat, pos, newMat, newPos);
        return m_Log;
    }

    std::string m_Log;
    STestMode* m_Modes[6] = {};
};

// From the highest id down, the first bidder wins; the active mode must agree to leave, then
// it is removed and the winner told; an active bidder causes no calls; nobody below the first
// bidder is asked, and index 0 never is.
TEST_F(PlayerControl, TheHighestBidderTakesOverWhenTheActiveModeLetsGo)
{
    const struct {
        unsigned active;
        std::vector<unsigned> bidders;
        bool letsGo;
        const char* log;
        unsigned after;
    } cases[] = {
        {2, {3, 2}, true, "5W 3W 2T 2R 3G 3M ", 3},
        {2, {3, 2}, false, "5W 3W 2T 2M ", 2},
        {3, {3, 2}, true, "5W 3W 3M ", 3},
        {2, {5, 3, 2}, true, "5W 2T 2R 5G 5M ", 5},
        {3, {}, true, "5W 3W 2W 1W 3M ", 3},
        {5, {2}, true, "5W 3W 2W 5T 5R 2G 2M ", 2},
    };
    for (const auto& c : cases) {
        STestPlayer* player = WithTestModes(c.active);
        ASSERT_NE(player, nullptr);
        for (unsigned id : c.bidders)
            m_Modes[id]->m_bWant = true;
        m_Modes[c.active]->m_bTerminate = c.letsGo;
        EXPECT_EQ(Step(player), c.log) << "active " << c.active;
        EXPECT_EQ(player->GetActiveMovementType(), c.after);
        player->m_pBaseGeom->m_pParent->m_pGeom->Delete();
    }
}

// A scanned table other than the own one: its modes bid (4 before 1), and the winner is the
// table's mode.
TEST_F(PlayerControl, ArbitrationScansTheTableItIsGiven)
{
    STestPlayer* player = WithTestModes(2);
    ASSERT_NE(player, nullptr);
    ZMovementBase* other[P::kMovements] = {};
    STestMode extra(player, 4, &m_Log);
    extra.m_bWant = true;
    other[1] = m_Modes[1];
    m_Modes[1]->m_bWant = true;
    other[4] = &extra;
    player->SetMovementStatePointer(&other);
    EXPECT_EQ(Step(player), "4W 2T 2R 4G 4M ");
    EXPECT_EQ(player->GetActiveMovement(), &extra);
    player->SetMovementStatePointer(&player->m_apMovements);
    player->SetActiveMovement(2);
}

// A ground animation under animation control moves the body through mode 1 every frame, with
// no bids and no change of the active mode; under move control (bone control 0x20) the modes
// bid as usual.
TEST_F(PlayerControl, LeadingGroundAnimationUsesTheAnimationMode)
{
    kvntest::SAnimEntry ground;
    ground.m_bActorFlags = ZLNKOBJ::kHeaderGroundTrack;
    kvntest::SAnimDatabase db;
    db.Build({ground});
    STestPlayer* player = WithTestModes(2);
    ASSERT_NE(player, nullptr);
    m_Modes[5]->m_bWant = true;
    Animation::ActiveAnimation& layer = player->m_AnimModel.m_aLayers[0];
    layer.header = db.At(0);
    layer.Mode = ZLNKOBJ::kModeFullBody | ZLNKOBJ::kModeLoop;
    EXPECT_TRUE(player->UseMovementAnimation());
    EXPECT_EQ(Step(player), "1M ");
    EXPECT_EQ(Step(player), "1M ");
    EXPECT_EQ(player->GetActiveMovementType(), 2u);
    layer.Mode |= ZLNKOBJ::kModeMoveControl;
    EXPECT_FALSE(player->UseMovementAnimation());
    EXPECT_EQ(Step(player), "5W 2T 2R 5G 5M ");
    layer.Mode = 0;
    layer.header = nullptr;
}

// The default modes: Stand active, ids 1, 2, 3, 5 in place; ids of 32 or more are refused; a
// new set replaces the old without lowering the highest id.
TEST_F(PlayerControl, CreateMovementsLeavesStandActive)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetActiveMovementType(), 2u);
    EXPECT_GE(player->m_lHighestMovementId, 5u);
    for (unsigned id : {1u, 2u, 3u, 5u}) {
        ASSERT_NE(player->GetMovement(id), nullptr) << id;
        EXPECT_EQ(player->GetMovement(id)->TypeId(), id);
        EXPECT_EQ(player->GetMovement(id)->Owner(), player);
    }
    EXPECT_EQ(player->GetMovement(4), nullptr);
    EXPECT_EQ(player->GetMovement(40), nullptr);

    STestMode high(player, 32, nullptr);
    EXPECT_FALSE(player->RegisterMovement(&high));
    EXPECT_EQ(player->m_lHighestMovementId, 5u);
    STestMode* seven = new STestMode(player, 7, nullptr);
    EXPECT_TRUE(player->RegisterMovement(seven));
    EXPECT_EQ(player->m_lHighestMovementId, 7u);
    player->CreateMovements();
    EXPECT_EQ(player->m_lHighestMovementId, 7u);
    EXPECT_EQ(player->GetMovement(7), nullptr);
    EXPECT_EQ(player->GetActiveMovementType(), 2u);

    // With only the defaults and no request, the standing mode holds control.
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, 100, 0};
    float newMat[9], newPos[3];
    player->MovementControl(mat, pos, newMat, newPos);
    EXPECT_EQ(player->GetActiveMovementType(), 2u);
    player->m_lStatus |= P::kStatusWalking;
    player->MovementControl(mat, pos, newMat, newPos);
    EXPECT_EQ(player->GetActiveMovementType(), 3u);
}

// Contact flags of a step: set only on a contact marked with control flag 0x100; rising or
// falling faster than 10 units a second adds its bit; they are cleared on every step.
TEST_F(PlayerControl, ContactFlagsFollowTheMarkedContact)
{
    const uint32_t all = P::kStatusRising | P::kStatusFalling | P::kStatusOnMarkedContact;
    const struct {
        bool contact;
        bool marked;
        float rise;
        uint32_t flags;
    } cases[] = {
        {true, true, 1.0f, P::kStatusOnMarkedContact | P::kStatusRising},
        {true, true, 0.0f, P::kStatusOnMarkedContact},
        {true, true, 0.3f, P::kStatusOnMarkedContact},   // below 10 x dt = 1/3
        {true, true, -1.0f, P::kStatusOnMarkedContact | P::kStatusFalling},
        {true, false, 1.0f, 0},
        {false, false, 1.0f, 0},
    };
    for (const auto& c : cases) {
        STestPlayer* player = WithTestModes(2);
        ASSERT_NE(player, nullptr);
        ZGEOM* lift = m_pRoot->CreateGeom("lift", kvntest::STestGeom::kClass, false);
        ASSERT_NE(lift, nullptr);
        if (c.marked)
            lift->m_pBaseGeom->m_lControl |= P::kControlMarkedContact;
        if (c.contact)
            player->SetContactGeom(lift->GetRef());
        m_Modes[2]->m_vStep[1] = c.rise;
        player->m_lStatus |= all;
        Step(player);
        EXPECT_EQ(player->m_lStatus & all, c.flags) << c.contact << c.marked << " rise " << c.rise;
        EXPECT_NEAR(player->GetActualSpeed(), std::fabs(c.rise) * 30.0f, 1e-3f);
        lift->Delete();
        player->m_pBaseGeom->m_pParent->m_pGeom->Delete();
    }
}

// Controls and collision count their disables; an enable without a disable drives the count
// below zero and changes nothing; the interface lock goes to "CUI" on the first disable and the
// unlock when the count returns to zero.
TEST_F(PlayerControl, CountedSwitches)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    auto* cui = Actor<kvntest::STestActor>("cui");
    ASSERT_NE(cui, nullptr);
    m_pDb->GetSceneCom()->SetVal("CUI", int(cui->GetRef()), eCOMTypeRef);
    const unsigned short lock = m_pDb->RegisterZMsg("MSG_CUILOCK", 0, nullptr, 0);
    const unsigned short unlock = m_pDb->RegisterZMsg("MSG_CUIUNLOCK", 0, nullptr, 0);

    player->EnableControls();
    EXPECT_EQ(player->m_iControlsDisabled, -1);
    EXPECT_TRUE(player->ControlsEnabled());
    EXPECT_EQ(player->GetStatus() & P::kStatusControlsDisabled, 0u);
    EXPECT_EQ(cui->Count(unlock), 0);
    player->m_iControlsDisabled = 0;

    player->DisableControls();
    player->DisableControls();
    EXPECT_FALSE(player->ControlsEnabled());
    EXPECT_NE(player->GetStatus() & P::kStatusControlsDisabled, 0u);
    EXPECT_EQ(cui->Count(lock), 1);
    player->EnableControls();
    EXPECT_FALSE(player->ControlsEnabled());
    player->EnableControls();
    EXPECT_TRUE(player->ControlsEnabled());
    EXPECT_EQ(player->GetStatus() & P::kStatusControlsDisabled, 0u);
    EXPECT_EQ(cui->Count(unlock), 1);

    // Commands reach the same switches.
    const unsigned short off = m_pDb->RegisterZMsg("msg_DisableControls", 0, nullptr, 0);
    player->ClassCommand(off, nullptr);
    EXPECT_FALSE(player->ControlsEnabled());

    player->DisableCollision();
    player->DisableCollision();
    player->EnableCollision();
    EXPECT_FALSE(player->IsCollisionEnabled());
    EXPECT_TRUE(player->CollisionDisabled());
    player->EnableCollision();
    EXPECT_TRUE(player->IsCollisionEnabled());
    player->EnableCollision();
    EXPECT_EQ(player->m_iCollisionDisabled, -1);
    EXPECT_TRUE(player->IsCollisionEnabled());
}

// A frame moves the body's group to the mode's result, lowered by the centre height, upright,
// and keeps the boid with it; hold position discards the move.
TEST_F(PlayerControl, FrameUpdateMovesTheGroup)
{
    STestPlayer* player = WithTestModes(2);
    ASSERT_NE(player, nullptr);
    player->SetMovePoolWeight(0.0f);
    m_Modes[2]->m_vStep[0] = 6.0f;
    player->ClassFrameUpdate();
    EXPECT_EQ(player->m_iControlled, 1);
    float mat[9], pos[3];
    player->GetRootMatPos(mat, pos);
    EXPECT_NEAR(pos[0], 6.0f, 1e-4f);
    EXPECT_NEAR(pos[1], 0.0f, 1e-4f);
    EXPECT_NEAR(player->m_vPrevPosition[1], 100.0f, 1e-4f);
    EXPECT_TRUE(player->m_bPrevPositionValid);
    player->m_bHoldPosition = true;
    player->ClassFrameUpdate();
    player->GetRootMatPos(mat, pos);
    EXPECT_NEAR(pos[0], 6.0f, 1e-4f);
    // Not initialised: nothing runs.
    player->m_bInitialised = false;
    player->ClassFrameUpdate();
    EXPECT_EQ(player->m_iControlled, 2);
}

// Standing on a deck whose dynamic parent moves: the step starts from where the platform has
// carried the body, turning with it, and the same platform move does not carry it twice.
TEST_F(PlayerControl, MovingPlatformCarriesTheBodyOnce)
{
    STestPlayer* player = WithTestModes(2);
    ASSERT_NE(player, nullptr);
    ZGROUP* lift = Group(m_pRoot, "lift");
    kvntest::STestGeom* deck = Object(lift, "deck");
    ASSERT_TRUE(lift && deck);
    deck->m_pBaseGeom->SetDynamicParent(lift->m_pBaseGeom);
    player->SetContactGeom(deck->GetRef());
    EXPECT_EQ(player->GetContactGeom(), deck->GetRef());

    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {100, 100, 0};
    float newMat[9], newPos[3];
    // A quarter turn about y and a lift of 5.
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float raised[3] = {0, 5, 0};
    lift->m_pBaseGeom->SetMatPos(turned, raised);
    player->MovementControl(mat, pos, newMat, newPos);
    float expect[3];
    vmmul(expect, pos, turned);
    EXPECT_NEAR(newPos[0], expect[0] + raised[0], 1e-3f);
    EXPECT_NEAR(newPos[1], expect[1] + raised[1], 1e-3f);
    EXPECT_NEAR(newPos[2], expect[2] + raised[2], 1e-3f);
    float expectMat[9];
    mmmul(expectMat, mat, turned);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(newMat[i], expectMat[i], 1e-4f) << i;

    player->MovementControl(newMat, newPos, newMat, newPos);
    EXPECT_NEAR(newPos[0], expect[0] + raised[0], 1e-3f);
    EXPECT_NEAR(newPos[1], expect[1] + raised[1], 1e-3f);
    player->SetContactGeom(0);
    EXPECT_EQ(player->GetContactGeom(), 0u);
    lift->Delete();
}

// The body's navigation node goes in under the tracker's second kind: a search for actors (the
// first kind) does not find the player, one for the player's kind does.
TEST_F(PlayerControl, TheBodyIsTrackedUnderThePlayersKind)
{
    std::unique_ptr<PF4RunTime::ZData> nav = kvntest::NavRuntimeOf("corridor");
    ZEntityTracker* tracker = new ZEntityTracker(nav.get());
    m_pDb->m_pPathFinder = nav.get();
    m_pDb->m_pEntityTracker = tracker;
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {100.0f, 0.0f, 100.0f};
    player->MoveToMatPos(mat, at);
    EXPECT_EQ(player->m_MetaNode.m_lType, tracker->m_alMetaIds[1]);
    const PF4::ZLocation here = kvntest::NavAt(*nav, 100.0f, 0.0f, 100.0f);
    PF4::ZInterface::ZResult found[4];
    EXPECT_EQ(tracker->GetClosest(here, found, 4, 50.0f, int(tracker->m_alMetaIds[0])), 0);
    ASSERT_EQ(tracker->GetClosest(here, found, 4, 50.0f, int(tracker->m_alMetaIds[1])), 1);
    EXPECT_EQ(found[0].m_pNode, &player->m_MetaNode);
    DeleteScene();
    m_pDb->m_pEntityTracker = nullptr;
    m_pDb->m_pPathFinder = nullptr;
    delete tracker;
}

// The body's camera is the current one: camera 0 of the system's render; none without.
TEST_F(PlayerControl, TheCameraIsTheRendersFirst)
{
    STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetCamera(), nullptr);
    kvntest::TestRender render;
    render.Attach();
    EXPECT_EQ(player->GetCamera(), nullptr) << "a render without cameras";
    auto* low = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("low", ZCAMERA::kClass, false));
    auto* high = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("high", ZCAMERA::kClass, false));
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    render.AddCamera(high, 0, 5.0f);
    render.AddCamera(low, 0, 2.0f);
    EXPECT_EQ(player->GetCamera(), render.GetCamera(0));
    EXPECT_EQ(player->GetCamera(), low);
}

}  // namespace playercontroltest
