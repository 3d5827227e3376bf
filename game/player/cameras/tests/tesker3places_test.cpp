// The player's special places through the camera: hiding in a closet lets a dragged body go, takes
// him out of the seers' sight and tells the level, leaving it puts him in front of it facing away
// (and the next movement step again) and in sight again, the map keeps the crouch, forced third person in
// first person pushes and pops once per nesting, a climb guide takes a rifle into the right hand
// and a rail within 100 units of him (along his negated z row) fills the rail record.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/checkvisible.h"
#include "engine/scene/listgroup.h"
#include "game/campaign/tk3levelcontrol.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "tests/support/levelcontroltest.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvntest::TK3CameraTest;

// A line query that hits one record at a fixed fraction and keeps what it was asked.
class SLineHit : public ZCollisionBase {
public:
    // Answers a line query without any geometry. The hit lies at start + dir * 0.5, so dir carries
    // the full length of the line and is not a unit vector: from z = 50 with dir z = -100 the hit
    // is at z = 0. At most one hit is reported, and the other query flags are ignored.
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask, bool,
                     bool) override
    {
        // Stored ahead of the null test, so the arguments of a query that misses can be read back
        // too.
        std::memcpy(m_vStart, start, sizeof m_vStart);
        std::memcpy(m_vDir, dir, sizeof m_vDir);
        m_lMask = mask;
        if (!m_pRecord)
            return 0;
        hit.m_fFraction = 0.5f;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = start[i] + dir[i] * 0.5f;
        hit.m_pRecord = m_pRecord;
        // These corners are in the record's own space. The rail test relies on that: it expects
        // them back shifted by the geom's position.
        const float triangle[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
        std::memcpy(hit.m_Triangle, triangle, sizeof triangle);
        return 1;
    }
    // What the line meets; null makes the query report no hit. It is borrowed from the geom under
    // test and not freed here.
    ZBaseGeom* m_pRecord = nullptr;
    float m_vStart[3] = {}, m_vDir[3] = {};
    unsigned m_lMask = 0;
};

class TeskerPlaces : public TK3CameraTest {};

// A level control that keeps the closets the player hid in.
class SClosetLevel : public ZTK3LevelControl {
public:
    // Replaces the base handler without calling it, so hiding leaves nothing behind in the level
    // but this list. A second notification would show as a second entry.
    void OnTeskerHideInCloset(ZGEOM* closet) override { m_Closets.push_back(closet); }
    std::vector<ZGEOM*> m_Closets;
};

// Drives one closet visit from end to end: entering through the player's handler, leaving through
// the camera's mode stack, then one movement step. The checks after the pop depend on the state
// the enter left, so the order of the blocks matters.
TEST_F(TeskerPlaces, LeavingAClosetPutsThePlayerInFrontFacingAway)
{
    ZGEOM* closet = m_pRoot->CreateGeom("Closet", kvntest::STestGeom::kClass, false);
    ASSERT_NE(closet, nullptr);
    // Half sizes: the 30 along z is the depth that the exit distance is worked out from further
    // down.
    const float half[3] = {40.0f, 100.0f, 30.0f};
    closet->SetSize(half);
    float facing[9];
    // Already of unit length (0.36 + 0.64 = 1), so the expected exit can scale it by a distance
    // directly.
    const float dir[3] = {0.6f, 0.0f, 0.8f};
    createmat(facing, dir, nullptr);
    const float at[3] = {200.0f, 0.0f, 300.0f};
    closet->SetRootTM(facing, at);
    // Seers see him, he drags a body and the level listens.
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* visibility = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_EQ(ZCheckVisible::m_pCheckVisible, visibility);
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    visibility->m_Space.SetBox(lo, hi);
    // He has to hold a valid id before he hides; otherwise the later kNoId checks would pass
    // without anything having been removed.
    visibility->AddSeeableActor(m_pHero, ZCheckVisible::kPlayer);
    ASSERT_NE(m_pHero->m_nSeeableId, ZCheckVisible::kNoId);
    kvntest::STestLevelControl<SClosetLevel> levelHolder;
    SClosetLevel& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZGEOM* body = m_pRoot->CreateGeom("Body", kvntest::STestGeom::kClass, false);
    // Dragging is held in two places, the reference and the status bit, and both are set here
    // because entering the closet has to clear both.
    m_pHero->m_rDraggedBody = body->GetRef();
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;

    m_pHero->OnHideClosetEnter(closet);
    EXPECT_EQ(m_pHero->m_rDraggedBody, 0u) << "the dragged body is let go";
    EXPECT_FALSE(m_pHero->m_lStatus & ZPlayer::kStatusDragging);
    EXPECT_EQ(m_pHero->m_nSeeableId, ZCheckVisible::kNoId) << "no seer sees him in the closet";
    EXPECT_EQ(visibility->FindSeeableID(m_pHero), ZCheckVisible::kNoId);
    ASSERT_EQ(level.m_Closets.size(), 1u);
    EXPECT_EQ(level.m_Closets[0], closet);
    EXPECT_EQ(m_pHero->m_aSentVisibleFlags[0], m_pHero->m_lVisibility[0]) << "the closet bit is sent at once";
    EXPECT_EQ(m_pCam->GetCameraMode(), 5);
    EXPECT_EQ(m_pCam->m_pCurrentCamera, static_cast<ZTK3CameraBase*>(m_pCam->m_pCameraObservation));
    EXPECT_FALSE(m_pHero->m_bVisible);
    EXPECT_TRUE(m_pHero->m_iStatus & ZTesker3::kStatusInCloset);
    EXPECT_TRUE(m_pHero->m_lVisibility[0] & ZTesker3::kVisInCloset);
    EXPECT_TRUE((closet->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden));
    EXPECT_TRUE(static_cast<ZTK3InputControl*>(m_pHero)->m_bActive) << "the camera can still be moved";

    // No leave handler of the player is called here: popping mode 5 is what brings him out, shows
    // the closet again and registers him with the seers.
    m_pCam->PopCameraMode(5);
    EXPECT_EQ(m_pCam->GetCameraMode(), 1);
    EXPECT_TRUE(m_pHero->m_bVisible);
    EXPECT_FALSE(m_pHero->m_iStatus & ZTesker3::kStatusInCloset);
    EXPECT_FALSE((closet->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden));
    EXPECT_NE(m_pHero->m_nSeeableId, ZCheckVisible::kNoId) << "seen again as the player";
    EXPECT_EQ(visibility->FindSeeableID(m_pHero), m_pHero->m_nSeeableId);
    EXPECT_EQ(level.m_Closets.size(), 1u);
    // Detached once the count above has shown that leaving sends no second notification, and
    // before the local level goes out of scope.
    m_Game.m_pLevelControl = nullptr;
    // The player's half width plus one and a half times the closet's half depth, 45 units. With a
    // half width of 20, say, the reach would be 65 and the exit (200 - 39, 0, 300 - 52) = (161, 0,
    // 248).
    const float reach = m_pHero->m_vHalfExtents[0] + 1.5f * 30.0f;
    const float exit[3] = {at[0] - dir[0] * reach, 0.0f, at[2] - dir[2] * reach};
    float mat[9], pos[3];
    m_pHero->GetRootTM(mat, pos);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pos[i], exit[i], 1e-3f) << i;
    // He faces along his -z: away from the closet.
    EXPECT_NEAR(-mat[0], -dir[0], 1e-4f);
    // The z row is stored first, so mat[0] and mat[2] are its x and z. Facing (-0.6, 0, -0.8) is
    // the same direction he was moved in from the closet.
    EXPECT_NEAR(-mat[2], -dir[2], 1e-4f);
    ASSERT_TRUE(m_pHero->m_bPositionOverride);
    float newMat[9], newPos[3];
    // Far from the exit on purpose: a step that used the position passed in would land here, so
    // matching the exit proves that the override was applied.
    const float elsewhere[3] = {0.0f, 100.0f, 0.0f};
    m_pHero->MovementControl(mat, elsewhere, newMat, newPos);
    EXPECT_NEAR(newPos[0], exit[0], 1e-3f) << "the next movement step applies it once more";
    // The step works with the body's centre while GetRootTM gave the root, hence the added centre
    // height. The override is used up by this one step, as the flag below shows.
    EXPECT_NEAR(newPos[1], exit[1] + m_pHero->GetCenterHeight(), 1e-3f);
    EXPECT_NEAR(newPos[2], exit[2], 1e-3f);
    EXPECT_FALSE(m_pHero->m_bPositionOverride);
}

TEST_F(TeskerPlaces, TheMapKeepsTheCrouchWhileItIsOpen)
{
    m_pHero->m_iStatus |= ZTesker3::kStatusCrouchSneak;
    m_pHero->OnMapEnter();
    EXPECT_TRUE(m_pHero->m_bForceCrouch);
    // Time is given in ticks, 1024 to the second: 3072 / 1024 = 3.0, the moment that closing the
    // map stamps below.
    At(3072);
    m_pHero->OnMapLeave();
    EXPECT_FALSE(m_pHero->m_bForceCrouch);
    EXPECT_FLOAT_EQ(m_pHero->m_fDragPosForcedTime, 3.0f);
    m_pHero->m_iStatus &= ~ZTesker3::kStatusCrouchSneak;
    m_pHero->OnMapEnter();
    EXPECT_FALSE(m_pHero->m_bForceCrouch) << "standing, nothing is forced";
    m_pHero->OnMapLeave();
}

// Opening the map while dragging holds the body where the hand it is held by is (the bone the
// body names as its drag bone), in the world, and marks the body held until the map closes.
TEST_F(TeskerPlaces, TheMapHoldsADraggedBodyAtTheDragHand)
{
    kvntest::SBonedPrim& boned = m_pPrims->m_Prims[7];
    // With the player unrotated at (100, 0, 50), the hand's world position is the plain sum: (-35
    // + 100, 100 + 0, 10 + 50) = (65, 100, 60).
    const float origin[3] = {0.0f, 0.0f, 0.0f}, hand[3] = {-35.0f, 100.0f, 10.0f};
    boned.Add(0, 0, "root", origin);
    boned.Add(0, ZIKLNKOBJ::kLHandId, "lhand", hand);
    auto* dragger = Make<ZTesker3>(7, "dragger");
    ASSERT_NE(dragger, nullptr);
    dragger->CreateMovements();
    dragger->ClassInit2();
    dragger->PostClassInit();
    float mat[9];
    mreset(mat);
    const float at[3] = {100.0f, 0.0f, 50.0f};
    dragger->SetRootTMParent(mat, at);
    auto* body = Actor<ZTK3Actor>("dragged");
    ASSERT_NE(body, nullptr);
    const int bone = dragger->GetBoneNrFromId(ZIKLNKOBJ::kLHandId);
    // Index 0 would be the root, whose position is the fallback tested at the end, so the hand
    // must have an index of its own.
    ASSERT_GT(bone, 0);
    body->m_iDraggerHandBone = int8_t(bone);
    dragger->m_rDraggedBody = body->GetRef();
    dragger->OnMapEnter();
    EXPECT_TRUE(dragger->m_bDragPosForced);
    EXPECT_NEAR(dragger->m_vForcedDragPos[0], 65.0f, 1e-3f);
    EXPECT_NEAR(dragger->m_vForcedDragPos[1], 100.0f, 1e-3f);
    EXPECT_NEAR(dragger->m_vForcedDragPos[2], 60.0f, 1e-3f);
    EXPECT_TRUE(body->m_pBaseGeom->m_lControl & 0x8000000u);
    dragger->OnMapLeave();
    EXPECT_FALSE(body->m_pBaseGeom->m_lControl & 0x8000000u);
    // A body naming no drag bone is held at the player's root.
    body->m_iDraggerHandBone = -1;
    // Opening the map again works the position out afresh; the hand's (65, 100, 60) from the first
    // opening must not linger.
    dragger->OnMapEnter();
    EXPECT_NEAR(dragger->m_vForcedDragPos[0], 100.0f, 1e-3f);
    EXPECT_NEAR(dragger->m_vForcedDragPos[1], 0.0f, 1e-3f);
    EXPECT_NEAR(dragger->m_vForcedDragPos[2], 50.0f, 1e-3f);
    dragger->OnMapLeave();
}

TEST_F(TeskerPlaces, ForcedThirdPersonPushesOncePerNestingInFirstPersonOnly)
{
    // The switch lock and the push are separate: entering outside first person still forbids
    // changing the camera mode, and leaving allows it again, though the stack stays as it was.
    m_pHero->OnFirstPersonModeForceThirdPersonModeEnter();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{1, 0, 0, 0, 0})) << "outside first person nothing is pushed";
    EXPECT_FALSE(m_pHero->m_bCameraModeSwitchAllowed);
    m_pHero->OnFirstPersonModeForceThirdPersonModeLeave();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{1, 0, 0, 0, 0})) << "and nothing is popped";
    EXPECT_TRUE(m_pHero->m_bCameraModeSwitchAllowed);

    m_pCam->PushCameraMode(2);
    m_pHero->OnFirstPersonModeForceThirdPersonModeEnter();
    // By now the top of the stack is already mode 1, so the current mode alone would not call for
    // a push. The count of forced entries is what makes the nested enter push, and gives each
    // leave a pop to match.
    m_pHero->OnFirstPersonModeForceThirdPersonModeEnter();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{1, 1, 2, 1, 0})) << "the nested enter pushes too";
    EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 2);
    m_pHero->OnFirstPersonModeForceThirdPersonModeLeave();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{1, 2, 1, 0, 0}));
    m_pHero->OnFirstPersonModeForceThirdPersonModeLeave();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{2, 1, 0, 0, 0})) << "back in first person";
    // The count is used up, so this unpaired leave must not pop the player's own first person
    // mode.
    m_pHero->OnFirstPersonModeForceThirdPersonModeLeave();
    EXPECT_EQ(StackNow(), (std::vector<int32_t>{2, 1, 0, 0, 0})) << "one pop per counted push";
}

TEST_F(TeskerPlaces, AClimbGuideTakesARifleFromTheLeftHandIntoTheRight)
{
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Rifle_Test_01", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->DoInit();
    auto* rifle = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(rifle, nullptr);
    m_pHero->AttachLHandItem(rifle->GetRef());
    ASSERT_EQ(m_pHero->GetLHandItem(), rifle);
    m_pHero->OnClimbGuideEnter();
    EXPECT_EQ(m_pHero->GetRHandItem(), rifle);
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
    // With the right hand full nothing moves.
    m_pHero->AttachRHandItem(0);
    // The right hand was emptied first, so the rifle starts from the left again and a second item
    // can then fill the right.
    m_pHero->AttachLHandItem(rifle->GetRef());
    auto* other = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    m_pHero->AttachRHandItem(other->GetRef());
    m_pHero->OnClimbGuideEnter();
    EXPECT_EQ(m_pHero->GetLHandItem(), rifle);
    EXPECT_EQ(m_pHero->GetRHandItem(), other);
}

// Runs the disposal check against four geoms in turn at the same spot. Each case expects at most
// one of the three pointers set, so one left over from the case before makes the next fail.
TEST_F(TeskerPlaces, ARailOnTheDisposalLineFillsTheRailRecord)
{
    SLineHit lines;
    // The collision base is a global shared with other tests, so the previous one is kept and put
    // back at the end.
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &lines;
    float facing[9];
    const float dir[3] = {0.0f, 0.0f, 1.0f};
    createmat(facing, dir, nullptr);
    Place(m_pHero, 50.0f, 0.0f, 50.0f, facing);
    struct SCase {
        // The first name expects a match on "rail" in mixed case and in the middle of the name;
        // "Table" matches none of the kinds.
        const char* name;
        bool rail, chute, bed;
    } cases[] = {{"balcony_rAiL_02", true, false, false}, {"ChuteControl", false, true, false},
                 {"hotel_bed", false, false, true}, {"Table", false, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZGEOM* hit = m_pRoot->CreateGeom(c.name, kvntest::STestGeom::kClass, false);
        float m[9];
        mreset(m);
        // Halfway along the line: it starts at z = 50, runs 100 units towards negative z and is
        // hit at fraction 0.5, which gives z = 0.
        const float where[3] = {50.0f, 0.0f, 0.0f};
        hit->SetRootTM(m, where);
        lines.m_pRecord = hit->m_pBaseGeom;
        m_pHero->CheckDisposeGeoms();
        EXPECT_EQ(lines.m_lMask, 32u);
        EXPECT_NEAR(lines.m_vStart[1], 25.0f, 1e-4f) << "raised by 25";
        EXPECT_NEAR(vlen(lines.m_vDir), 100.0f, 1e-3f);
        EXPECT_NEAR(lines.m_vDir[2], -100.0f, 1e-3f) << "along his negated z row";
        EXPECT_EQ(m_pHero->m_RailInfo.pRailGeom, c.rail ? hit : nullptr);
        EXPECT_EQ(m_pHero->m_pChuteControl, c.chute ? hit : nullptr);
        EXPECT_EQ(m_pHero->m_pBed, c.bed ? hit : nullptr);
        if (c.rail) {
            // The triangle's second corner, (10, 0, 0) in the geom's space, plus the geom's x of
            // 50. The third corner, (0, 10, 0), keeps its height of 10 because the geom stands at
            // y = 0.
            EXPECT_NEAR(m_pHero->m_RailInfo.vP2[0], 60.0f, 1e-3f) << "carried into world space";
            EXPECT_NEAR(m_pHero->m_RailInfo.vP3[1], 10.0f, 1e-3f);
            EXPECT_NEAR(m_pHero->m_RailInfo.vColiPt[2], 0.0f, 1e-3f);
            EXPECT_NEAR(m_pHero->m_RailInfo.vColiPt[1], 25.0f, 1e-3f);
        }
    }
    lines.m_pRecord = nullptr;
    m_pHero->CheckDisposeGeoms();
    EXPECT_EQ(m_pHero->m_RailInfo.pRailGeom, nullptr) << "cleared when the line meets nothing";
    // Must run before lines goes out of scope, or the global would point at a dead object. An
    // ASSERT added above would return early and skip it, which is why the checks here are EXPECTs.
    ZCollisionBase::s_pCollisionBase = before;
}

}  // namespace
