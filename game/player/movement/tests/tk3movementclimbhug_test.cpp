// Climbing walls and hugging ledges on guides placed in the scene: a mount from the front is
// decided in one frame and taken on the next, one from the top at once; the eight directions on
// the wall; passing on to the next wall without a stop; up a wall onto a ledge; the ledge's ends
// (a short drop-off ends at 45 %); forward on a ledge above a wall climbs down; saved sub-states
// outside the known ones read as none.
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3movementclimbdrainpipe.h"
#include "game/player/movement/tk3movementclimbladder.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3movementclimbwindow.h"
#include "game/player/movement/tk3movementfall.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3movementjumpbalcony.h"
#include "game/player/movement/tk3movementscalewall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <limits>
#include <string>

namespace {

using kvntest::TeskerTest;
using ClimbGuide = ZTK3TeskerMovementGuide;
using Climb = ZTK3MovementClimbWall;
using Hug = ZTK3MovementHugWall;

std::string ClimbSave(const std::function<void(IOutputSerializerStream&)>& write)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        write(out);
        out.End();
    }
    return control.data;
}

void ClimbLoad(const std::string& bytes, const std::function<void(IInputSerializerStream&)>& read)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    read(reader);
}

class TK3ClimbHug : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pClimb = dynamic_cast<Climb*>(m_pHero->GetMovement(ZTesker3::kMoveClimbWall));
        m_pHug = dynamic_cast<Hug*>(m_pHero->GetMovement(ZTesker3::kMoveHugWall));
        ASSERT_TRUE(m_pClimb && m_pHug);
        for (auto& defs : m_pClimb->m_aAnims)
            defs.m_fSpeed = 5.0f;  // 12 a step at 25 steps a second
        for (auto& defs : m_pHug->m_aAnims)
            defs.m_fSpeed = 5.0f;
        m_pSys->m_fDeltaFrameTime = 0.04f;
        m_pHero->m_fCenterHeight = 90.0f;
    }
    // A guide of the type in the plane z = `z`, x from x0 to x1, y from y0 to y1, its front (the
    // frame's +z) towards +z, in the scene's list.
    ClimbGuide* Make(const char* name, ClimbGuide::ETK3GuideType type, float x0, float x1, float y0, float y1, float z)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ClimbGuide::kClass, false);
        if (!geom || !geom->IsA<ClimbGuide>())
            return nullptr;
        auto* guide = static_cast<ClimbGuide*>(geom);
        guide->m_eGuideType = type;
        const float c[12] = {x0, y0, z, x0, y1, z, x1, y0, z, x1, y1, z};
        std::memcpy(guide->m_vCorners, c, sizeof c);
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
    // A guide from its four corners, in the scene's list.
    ClimbGuide* MakeCorners(const char* name, ClimbGuide::ETK3GuideType type, const float* corners)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ClimbGuide::kClass, false);
        if (!geom || !geom->IsA<ClimbGuide>())
            return nullptr;
        auto* guide = static_cast<ClimbGuide*>(geom);
        guide->m_eGuideType = type;
        std::memcpy(guide->m_vCorners, corners, sizeof guide->m_vCorners);
        guide->ClassInit();
        guide->ClassInit2();
        return guide;
    }
    // The player's root at a point in the guide's frame, his z row along `z` (world).
    void Stand(ClimbGuide* guide, float x, float y, float z, const float* zRow, unsigned movement = ZTesker3::kMovePrimary)
    {
        float at[3] = {x, y, z};
        guide->GuideToWorldPos(at);
        FacingMatrix(zRow);
        Place(m_pHero, at[0], at[1], at[2], m_mBody);
        Refresh(movement);
    }
    void FacingMatrix(const float* zRow) { ASSERT_TRUE(GuideFrames::FacingMatrix(m_mBody, zRow)); }
    void Refresh(unsigned movement)
    {
        float m[9], p[3];
        m_pHero->GetRootMatPos(m, p);
        m_pHero->m_GuideList.Init2();
        m_pHero->m_GuideList.Update(m, p, movement);
    }
    // The centre above the root.
    void Centre(float* out)
    {
        float m[9], p[3];
        m_pHero->GetRootMatPos(m, p);
        GuideFrames::AlongUp(out, m, p, m_pHero->GetCenterHeight());
    }
    // One Move of the state from where the player stands; he is placed where it ends.
    void Step(ZMovementBase* state, float* newPos, unsigned movement)
    {
        float m[9], p[3], centre[3], newMat[9], speed[3] = {};
        m_pHero->GetRootMatPos(m, p);
        Centre(centre);
        state->Move(m, centre, newMat, newPos, speed);
        float root[3];
        GuideFrames::AlongUp(root, newMat, newPos, -m_pHero->GetCenterHeight());
        Place(m_pHero, root[0], root[1], root[2], newMat);
        Refresh(movement);
    }
    void Local(ClimbGuide* guide, float* point)
    {
        float m[9];
        m_pHero->GetRootMatPos(m, point);
        guide->WorldToGuidePos(point);
    }

    std::string HeroSave()
    {
        return ClimbSave([&](IOutputSerializerStream& s) { s.Exchange("Hero", static_cast<ZSerializable&>(*m_pHero)); });
    }
    void HeroLoad(const std::string& bytes)
    {
        ClimbLoad(bytes, [&](IInputSerializerStream& s) { s.Exchange("Hero", static_cast<ZSerializable&>(*m_pHero)); });
    }

    ZTesker3* m_pHero = nullptr;
    Climb* m_pClimb = nullptr;
    Hug* m_pHug = nullptr;
    float m_mBody[9] = {};
};

// The frame's z row (out of the plane towards the player), as a world vector.
void Front(ClimbGuide* guide, float* out, float sign = 1.0f)
{
    out[0] = out[1] = 0.0f;
    out[2] = sign;
    guide->GuideToWorldVect(out);
}

TEST_F(TK3ClimbHug, AMountFromTheFrontIsTakenOnTheNextFrameOneFromTheTopAtOnce)
{
    ClimbGuide* wall = Make("Wall", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ASSERT_NE(wall, nullptr);
    float front[3], towards[3];
    Front(wall, front);
    Front(wall, towards, -2.0f);
    // In front, at the foot, walking at it from standing.
    Stand(wall, 50, 0, 40, front);
    m_pHero->SetGroundContact(true);
    std::memcpy(m_pHero->m_vMoveSpeed, towards, sizeof towards);
    float m[9], p[3];
    m_pHero->GetRootMatPos(m, p);
    EXPECT_FALSE(m_pClimb->WantControl(m, p, towards));
    EXPECT_EQ(Climb::ActiveGuide(), wall);
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbing);
    EXPECT_TRUE(m_pHero->m_bForcedActionFlag);
    // The mount's target: at the attach distance, just above the lower limit, facing the wall.
    float target[3] = {m_pClimb->m_vMount[0], m_pClimb->m_vMount[1], m_pClimb->m_vMount[2]};
    wall->WorldToGuidePos(target);
    EXPECT_NEAR(target[1], wall->m_vMoveLimits[1] + 1.0f, 1e-3f);
    EXPECT_NEAR(target[2], 31.0f, 1e-3f);
    EXPECT_NEAR(m_pClimb->m_mMount[0] * front[0] + m_pClimb->m_mMount[2] * front[2], 1.0f, 1e-5f);
    // The next frame's question is answered by the active wall; control brings the guide status.
    EXPECT_TRUE(m_pClimb->WantControl(m, p, towards));
    m_pClimb->GotControl();
    EXPECT_NE(m_pHero->m_iStatus & ZTesker3::kStatusOnGuide, 0u);
    EXPECT_FALSE(m_pHero->m_bForcedActionFlag);
    EXPECT_TRUE(m_pClimb->TerminateControl(false));
    EXPECT_EQ(m_pHero->m_iStatus & ZTesker3::kStatusOnGuide, 0u);
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbNone);

    // Too high up the wall for a front mount; then standing still.
    Climb::ReleaseGuide();
    Stand(wall, 50, 41, 40, front);
    m_pClimb->m_vTeskerLastSpeed[0] = m_pClimb->m_vTeskerLastSpeed[2] = 0.0f;
    m_pHero->GetRootMatPos(m, p);
    EXPECT_FALSE(m_pClimb->WantControl(m, p, towards));
    EXPECT_EQ(Climb::ActiveGuide(), nullptr);

    // On top, behind the plane, walking towards its edge: control at once, from the top.
    float back[3], edge[3];
    Front(wall, back, -1.0f);
    Front(wall, edge, 2.0f);
    Stand(wall, 50, 300, -20, back);
    std::memcpy(m_pHero->m_vMoveSpeed, edge, sizeof edge);
    m_pHero->GetRootMatPos(m, p);
    EXPECT_TRUE(m_pClimb->WantControl(m, p, edge));
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbFromTop);
    float above[3] = {m_pClimb->m_vMount[0], m_pClimb->m_vMount[1], m_pClimb->m_vMount[2]};
    wall->WorldToGuidePos(above);
    EXPECT_NEAR(above[0], 50.0f, 1e-3f);
    EXPECT_NEAR(above[1], 325.0f, 1e-3f);
    EXPECT_NEAR(above[2], -15.0f, 1e-3f);
    // Its first frame stays and goes on climbing.
    float newPos[3];
    Step(m_pClimb, newPos, ZTesker3::kMoveClimbWall);
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbing);
}

TEST_F(TK3ClimbHug, TheEightDirectionsOnTheWall)
{
    ClimbGuide* wall = Make("Wall", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ASSERT_NE(wall, nullptr);
    m_pClimb->SetActiveGuide(wall);
    const float* x = wall->m_mGuide + 6;
    const float* y = wall->m_mGuide + 3;
    const float d = 0.70710677f;
    const struct {
        uint32_t flags;
        int status;
        float ax, ay;  // along the guide's x and y rows
    } cases[] = {
        {0x00, Climb::kMoveNone, 0, 0},       {0x01, Climb::kMoveUp, 0, 1},
        {0x05, Climb::kMoveDown, 0, -1},      {0x08, Climb::kMoveLeft, 1, 0},
        {0x09, Climb::kMoveLeftUp, d, d},     {0x0d, Climb::kMoveLeftDown, d, -d},
        {0x10, Climb::kMoveRight, -1, 0},     {0x11, Climb::kMoveRightUp, -d, d},
        {0x15, Climb::kMoveRightDown, -d, -d}, {0x04, Climb::kMoveNone, 0, 0},  // backwards alone: nothing
    };
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {};
    for (const auto& c : cases) {
        m_pHero->m_lStatus = c.flags;
        float move[3], turn[3];
        m_pClimb->CalcNewSpeed(mat, pos, move, turn);
        EXPECT_EQ(m_pClimb->m_eMovementStatus, c.status) << c.flags;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(move[i], 12.0f * (c.ax * x[i] + c.ay * y[i]), 1e-4f) << c.flags << " " << i;
    }
}

TEST_F(TK3ClimbHug, ClimbingRightPassesOnToTheNextWallWithoutStopping)
{
    // Two walls side by side; moving right is along -x of the guide.
    ClimbGuide* a = Make("A", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ClimbGuide* b = Make("B", ClimbGuide::eClimbWall, -150, -50, 0, 300, -100);
    ASSERT_TRUE(a && b);
    ASSERT_GT(a->m_mGuide[6], 0.5f);  // the guides' x rows along world +x
    float front[3];
    Front(a, front);
    Stand(a, 34, 60, 31, front, ZTesker3::kMoveClimbWall);
    m_pClimb->SetActiveGuide(a);
    m_pClimb->m_eClimbStatus = Climb::kClimbing;
    m_pHero->m_lStatus = 0x10;
    float last[3], newPos[3];
    Centre(last);
    // 34, 22, 10 on A; -2 is off A's area: on B at 98, 86, ... 38, each a whole step.
    for (int frame = 0; frame < 8; ++frame) {
        Step(m_pClimb, newPos, ZTesker3::kMoveClimbWall);
        EXPECT_NEAR(newPos[0] - last[0], -12.0f, 1e-3f) << frame;
        EXPECT_EQ(Climb::ActiveGuide(), frame < 2 ? a : b) << frame;
        std::memcpy(last, newPos, sizeof last);
    }
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbing);
    // On the last wall the move limit holds.
    for (int frame = 0; frame < 10; ++frame)
        Step(m_pClimb, newPos, ZTesker3::kMoveClimbWall);
    float p[3];
    Local(b, p);
    EXPECT_NEAR(p[0], b->m_vMoveLimits[0], 1e-3f);
    EXPECT_EQ(Climb::ActiveGuide(), b);
}

TEST_F(TK3ClimbHug, ClimbingUpUnderALedgeHandsOverToHugging)
{
    ClimbGuide* wall = Make("Wall", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ClimbGuide* ledge = Make("Ledge", ClimbGuide::eLedge, -50, 50, 300, 350, -100);
    ASSERT_TRUE(wall && ledge);
    float front[3];
    Front(wall, front);
    Stand(wall, 50, 100, 31, front, ZTesker3::kMoveClimbWall);
    m_pClimb->SetActiveGuide(wall);
    m_pClimb->m_eClimbStatus = Climb::kClimbing;
    m_pHero->m_lStatus = 0x01;
    float newPos[3];
    Step(m_pClimb, newPos, ZTesker3::kMoveClimbWall);
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbNone);
    EXPECT_EQ(Climb::ActiveGuide(), ledge);
    EXPECT_EQ(m_pHug->m_eStatus, Hug::kHugging);
    float m[9], p[3];
    m_pHero->GetRootMatPos(m, p);
    EXPECT_TRUE(m_pHug->WantControl(m, p, nullptr));
    EXPECT_FALSE(m_pClimb->WantControl(m, p, nullptr));
}

TEST_F(TK3ClimbHug, TheLedgesEndsDropOffShortLongOrNotAtAll)
{
    // Shuffling towards the x-minimum end (flag 0x08) in steps of a tenth of the drop-off.
    const struct {
        uint32_t flags;
        int endStatus;   // when the run is over
        float endPrc;
        int frames;
    } cases[] = {
        {0x201, Hug::kHugNone, 0.45f, 8},  // may leave, wall beyond: ends at 45 %
        {0x001, Hug::kHugNone, 1.0f, 14},  // may leave: ends at the last frame
        {0x200, Hug::kHugging, 0.0f, 14},  // may not leave: held at the move limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string name = "Ledge" + std::to_string(c.flags);
        ClimbGuide* ledge = Make(name.c_str(), ClimbGuide::eLedge, -50, 50, 300, 350, -100);
        ASSERT_NE(ledge, nullptr);
        ledge->m_lFlags = c.flags;
        float away[3];
        Front(ledge, away, -1.0f);
        Stand(ledge, 34, 0, 15, away, ZTesker3::kMoveHugWall);
        m_pHug->SetActiveGuide(ledge);
        m_pHug->m_eStatus = Hug::kHugging;
        m_pHero->m_lStatus = 0x08;
        m_pSys->m_fDeltaFrameTime = 0.004f;  // a tenth of a frame at 25 a second
        m_pHug->m_aAnims[Hug::kLedgeLeft].m_fSpeed = 50.0f;  // 12 a step
        float newPos[3];
        Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
        EXPECT_EQ(m_pHug->m_eStatus, c.flags & 0x1 ? Hug::kHugOffMin : Hug::kHugging);
        EXPECT_EQ(m_pHug->m_bShortDropOff, c.flags == 0x201);
        for (int frame = 1; frame < c.frames; ++frame)
            Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
        EXPECT_EQ(m_pHug->m_eStatus, c.endStatus);
        if (c.flags & 0x1) {
            EXPECT_NEAR(m_pHug->m_fAnimPrc, c.endPrc, 1e-4f);
            EXPECT_EQ(Hug::ActiveGuide(), nullptr);
            EXPECT_EQ(Hug::PreviousGuide(), ledge);
        } else {
            float p[3];
            Local(ledge, p);
            EXPECT_NEAR(p[0], ledge->m_vMoveLimits[0], 1e-3f);
            EXPECT_EQ(Hug::ActiveGuide(), ledge);
        }
        m_pHug->m_eStatus = Hug::kHugNone;
        Hug::StaticReset();
        ledge->Delete();
    }
}

TEST_F(TK3ClimbHug, ADropOffGoesBackOntoTheLedgeWhenThePlayerLetsGo)
{
    ClimbGuide* ledge = Make("Ledge", ClimbGuide::eLedge, -50, 50, 300, 350, -100);
    ASSERT_NE(ledge, nullptr);
    ledge->m_lFlags = 0x1;
    float away[3];
    Front(ledge, away, -1.0f);
    Stand(ledge, 20, 0, 15, away, ZTesker3::kMoveHugWall);
    m_pHug->SetActiveGuide(ledge);
    m_pHug->m_eStatus = Hug::kHugOffMin;
    m_pHug->m_fAnimPrc = 0.3f;
    m_pHug->m_fDropOffThreshold = 0.45f;
    m_pSys->m_fDeltaFrameTime = 0.004f;
    m_pHero->m_lStatus = 0x10;  // the other way
    float newPos[3];
    for (int frame = 0; frame < 3; ++frame)
        Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
    EXPECT_EQ(m_pHug->m_eStatus, Hug::kHugOffMin);
    EXPECT_NEAR(m_pHug->m_fAnimPrc, 0.0f, 1e-5f);
    Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
    EXPECT_EQ(m_pHug->m_eStatus, Hug::kHugging);
    EXPECT_EQ(Hug::ActiveGuide(), ledge);
}

TEST_F(TK3ClimbHug, ForwardOnALedgeAboveAWallClimbsDown)
{
    ClimbGuide* ledge = Make("Ledge", ClimbGuide::eLedge, -50, 50, 300, 350, -100);
    ClimbGuide* wall = Make("Wall", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ASSERT_TRUE(ledge && wall);
    float away[3];
    Front(ledge, away, -1.0f);
    Stand(ledge, 50, 0, 15, away, ZTesker3::kMoveHugWall);
    m_pHug->SetActiveGuide(ledge);
    m_pHug->m_eStatus = Hug::kHugging;
    m_pHero->m_lStatus = 0x01;
    float newPos[3];
    Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
    EXPECT_EQ(Hug::ActiveGuide(), wall);
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbFromLedge);
    float target[3] = {m_pClimb->m_vMount[0], m_pClimb->m_vMount[1], m_pClimb->m_vMount[2]};
    wall->WorldToGuidePos(target);
    EXPECT_NEAR(target[1], 325.0f, 1e-3f);
    EXPECT_NEAR(target[2], 0.0f, 1e-3f);
    // The climbing state takes the wall; it starts from the top, 0.3 into the mount.
    float m[9], p[3];
    m_pHero->GetRootMatPos(m, p);
    EXPECT_FALSE(m_pHug->WantControl(m, p, nullptr));
    EXPECT_TRUE(m_pClimb->WantControl(m, p, nullptr));
    m_pClimb->GotControl();
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbFromTop);
    EXPECT_FLOAT_EQ(m_pClimb->m_fAnimPrc, 0.3f);
    // Backwards (forward with 0x04) does not.
    Climb::StaticReset();
    m_pClimb->m_eClimbStatus = Climb::kClimbNone;
    m_pHug->SetActiveGuide(ledge);
    m_pHero->m_lStatus = 0x05;
    Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
    EXPECT_EQ(Hug::ActiveGuide(), ledge);
}

TEST_F(TK3ClimbHug, ASavedGameKeepsTheSubStatesAndTheGuideAndReadsUnknownSubStatesAsNone)
{
    ClimbGuide* wall = Make("Wall", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ASSERT_NE(wall, nullptr);
    const struct {
        int32_t climb, movement, hug;
        float threshold;
        int32_t climbLoaded, movementLoaded, hugLoaded;
        float thresholdLoaded;
    } cases[] = {
        {Climb::kClimbLean, Climb::kMoveRightDown, Hug::kHugCornerLeft, 0.3f, 10, 8, 8, 0.3f},
        {7, 9, 4, 0.0f, 0, 0, 0, 0.45f},
        {-1, -1, -5, std::nanf(""), 0, 0, 0, 0.45f},
        {14, 3, 10, 7.0f, 0, 3, 0, 0.45f},
    };
    for (const auto& c : cases) {
        m_pClimb->m_eClimbStatus = c.climb;
        m_pClimb->m_eMovementStatus = c.movement;
        m_pClimb->m_vGuidePos[1] = 42.0f;
        m_pHug->m_eStatus = c.hug;
        m_pHug->m_fDropOffThreshold = c.threshold;
        m_pHug->m_bShortDropOff = true;
        m_pClimb->SetActiveGuide(wall);
        // Saved and read the way a saved game does it: the player as one object.
        const std::string saved = HeroSave();
        m_pClimb->m_vGuidePos[1] = 0.0f;
        m_pHug->m_bShortDropOff = false;
        Climb::StaticReset();
        HeroLoad(saved);
        EXPECT_EQ(m_pClimb->m_eClimbStatus, c.climbLoaded) << c.climb;
        EXPECT_EQ(m_pClimb->m_eMovementStatus, c.movementLoaded) << c.movement;
        EXPECT_EQ(m_pHug->m_eStatus, c.hugLoaded) << c.hug;
        EXPECT_FLOAT_EQ(m_pHug->m_fDropOffThreshold, c.thresholdLoaded) << c.threshold;
        EXPECT_EQ(m_pClimb->m_vGuidePos[1], 42.0f);
        EXPECT_TRUE(m_pHug->m_bShortDropOff);
        EXPECT_EQ(Climb::ActiveGuide(), wall);
    }
}

TEST_F(TK3ClimbHug, ASavedGameHoldsEachClimbingAndHuggingRecordOnce)
{
    // The player's save carries every mode's named fields itself; the states add only what it
    // does not: the class-wide guides once, each state's last speed.
    ClimbGuide* wall = Make("Wall", ClimbGuide::eClimbWall, -50, 50, 0, 300, -100);
    ASSERT_NE(wall, nullptr);
    m_pClimb->SetActiveGuide(wall);
    m_pClimb->m_eClimbStatus = Climb::kClimbing;
    m_pHug->m_eStatus = Hug::kHugging;
    auto* fall = dynamic_cast<ZTK3MovementFall*>(m_pHero->GetMovement(ZTesker3::kMoveFall));
    ASSERT_NE(fall, nullptr);
    fall->m_eLanding = ZTK3MovementFall::kLandSoft;
    // The names the save asks the stream for, as it writes them.
    struct SCountingOutput : ZPackedOutput {
        using ZPackedOutput::ZPackedOutput;
        using ZPackedOutput::GetToken;
        ZToken GetToken(const char* name) override
        {
            if (name)
                ++m_Counts[name];
            return ZPackedOutput::GetToken(name);
        }
        std::map<std::string, size_t> m_Counts;
    };
    kvntest::StringOutput control;
    std::map<std::string, size_t> counts;
    {
        SCountingOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        out.Exchange("Hero", static_cast<ZSerializable&>(*m_pHero));
        out.End();
        counts = out.m_Counts;
    }
    const std::string saved = control.data;
    const auto count = [&](const std::string& name) { return counts.count(name) ? counts.at(name) : size_t(0); };
    const struct {
        const char* name;
        size_t times;
    } cases[] = {
        // "m_eStatus": the hugging, window, scaled-wall, ladder, drain-pipe and human-shield states'
        // own, once each.
        {"m_eClimbStatus", 1}, {"m_eMovementStatus", 1}, {"m_eStatus", 6}, {"m_eType", 2},
        {"m_pActiveGuide", 1}, {"m_pPreviousGuide", 1}, {"m_vTeskerLastSpeed", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(count(c.name), c.times) << c.name;
    // And it reads back, the fall's landing with it (no mode needs to save its named fields again).
    fall->m_eLanding = ZTK3MovementFall::kLandNone;
    m_pClimb->m_eClimbStatus = Climb::kClimbNone;
    m_pHug->m_eStatus = Hug::kHugNone;
    Climb::StaticReset();
    HeroLoad(saved);
    EXPECT_EQ(m_pClimb->m_eClimbStatus, Climb::kClimbing);
    EXPECT_EQ(m_pHug->m_eStatus, Hug::kHugging);
    EXPECT_EQ(fall->m_eLanding, ZTK3MovementFall::kLandSoft);
    EXPECT_EQ(Climb::ActiveGuide(), wall);
}

TEST_F(TK3ClimbHug, AtALedgesEndHuggingTurnsRoundCornersAndStepsOntoAPipe)
{
    // Ledge A faces +z in the plane z = -100, x -50..50, y 300..350; the hugger shuffles towards
    // its x-minimum end. At that end: a ledge facing -x round the outside of the block (outer
    // corner: the corner move), one facing +x in front of A (inner corner: he is put at the new
    // ledge's end), or a drain pipe just beyond the end.
    const float outer[12] = {-50, 300, -200, -50, 350, -200, -50, 300, -100, -50, 350, -100};
    const float inner[12] = {-50, 300, 0, -50, 350, 0, -50, 300, -100, -50, 350, -100};
    const float pipe[12] = {-75, 0, -100, -75, 400, -100, -65, 0, -100, -65, 400, -100};
    const struct {
        const char* name;
        ClimbGuide::ETK3GuideType type;
        const float* corners;
        int status;  // after the frame that meets the end
        bool takesGuide;
    } cases[] = {
        {"Outer", ClimbGuide::eLedge, outer, Hug::kHugCornerLeft, true},
        {"Inner", ClimbGuide::eLedge, inner, Hug::kHugging, true},
        {"Pipe", ClimbGuide::eDrainPipe, pipe, Hug::kHugToPipe, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("A") + c.name;
        ClimbGuide* a = Make(name.c_str(), ClimbGuide::eLedge, -50, 50, 300, 350, -100);
        ClimbGuide* b = MakeCorners(c.name, c.type, c.corners);
        ASSERT_TRUE(a && b);
        if (c.type == ClimbGuide::eLedge)
            ASSERT_NEAR(b->m_mGuide[0], c.corners == outer ? -1.0f : 1.0f, 1e-5f);  // its front
        float away[3];
        Front(a, away, -1.0f);
        Stand(a, a->m_vMoveLimits[0] + 18.0f, 0, 15, away, ZTesker3::kMoveHugWall);
        m_pHug->SetActiveGuide(a);
        m_pHug->m_eStatus = Hug::kHugging;
        m_pHero->m_lStatus = 0x08;
        float newPos[3];
        // A step of 12 keeps him inside the move limit, the next one goes beyond it.
        Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
        EXPECT_EQ(m_pHug->m_eStatus, Hug::kHugging);
        EXPECT_EQ(Hug::ActiveGuide(), a);
        Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
        EXPECT_EQ(m_pHug->m_eStatus, c.status);
        if (c.takesGuide)
            EXPECT_EQ(Hug::ActiveGuide(), b);
        if (c.corners == inner) {
            // At the new ledge's x-minimum end, at its foot.
            float at[3] = {b->m_vLimits[0], b->m_vLimits[1], 0.0f}, m[9], p[3];
            b->GuideToWorldPos(at);
            m_pHero->GetRootMatPos(m, p);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[i], at[i], 1e-3f) << i;
        }
        if (c.status == Hug::kHugCornerLeft) {
            // The corner move runs out (no animation: one frame) and he hugs the new ledge.
            Step(m_pHug, newPos, ZTesker3::kMoveHugWall);
            EXPECT_EQ(m_pHug->m_eStatus, Hug::kHugging);
            EXPECT_EQ(Hug::ActiveGuide(), b);
        }
        m_pHug->m_eStatus = Hug::kHugNone;
        Hug::StaticReset();
        a->Delete();
        b->Delete();
    }
}

// The window, scaled-wall, ladder and drain-pipe sub-states, the ladder's rung step and the
// pipe's run-time fields come back from a saved game; values outside the known ones leave the
// state inactive.
TEST_F(TK3ClimbHug, ASavedGameKeepsTheLevelClimbsAndLeavesUnknownOnesInactive)
{
    auto* window = dynamic_cast<ZTK3MovementClimbThroughWindow*>(m_pHero->GetMovement(ZTesker3::kMoveClimbWindow));
    auto* wall = dynamic_cast<ZTK3MovementScaleWall*>(m_pHero->GetMovement(ZTesker3::kMoveScaleWall));
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    ASSERT_TRUE(window && wall && ladder && pipe);
    const struct {
        int32_t window, wall, ladder, rung, pipe;
        int32_t windowLoaded, wallLoaded, ladderLoaded, rungLoaded, pipeLoaded;
    } cases[] = {
        // A window or wall climb under way cannot go on from the save: it loads as ended.
        {2, 1, 6, 1, 4, 0, 0, 6, 1, 4},
        {3, 0, 9, 0, 1, 0, 0, 9, 0, 1},
        {4, 2, 3, 0, 10, 0, 0, 0, 0, 0},
        {-1, -1, 7, 2, -3, 0, 0, 0, 0, 0},  // a rung step other than 0 or 1 leaves the ladder too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        window->m_eStatus = c.window;
        wall->m_eStatus = c.wall;
        ladder->m_eStatus = c.ladder;
        ladder->m_iRungStep = c.rung;
        ladder->m_fIdlePrc = 0.25f;
        pipe->m_eStatus = c.pipe;
        pipe->m_vMount[1] = 77.0f;
        pipe->m_bLedgeDismount = true;
        const std::string saved = HeroSave();
        pipe->m_vMount[1] = 0.0f;
        pipe->m_bLedgeDismount = false;
        ladder->m_fIdlePrc = 0.0f;
        HeroLoad(saved);
        EXPECT_EQ(window->m_eStatus, c.windowLoaded);
        EXPECT_EQ(wall->m_eStatus, c.wallLoaded);
        EXPECT_EQ(ladder->m_eStatus, c.ladderLoaded);
        EXPECT_EQ(ladder->m_iRungStep, c.rungLoaded);
        EXPECT_EQ(pipe->m_eStatus, c.pipeLoaded);
        EXPECT_EQ(ladder->m_eType, ClimbGuide::eLadder);
        EXPECT_EQ(pipe->m_eType, ClimbGuide::eDrainPipe);
        EXPECT_EQ(pipe->m_vMount[1], 77.0f);
        EXPECT_TRUE(pipe->m_bLedgeDismount);
        EXPECT_EQ(ladder->m_fIdlePrc, 0.25f);
    }
}

// A save taken half way up a scaled wall or through a window holds only the sub-state, not the
// chosen animation, the blend's ends or its progress: it loads as ended (one log line), and the
// frames after the load hand him on to another state where he stands.
TEST_F(TK3ClimbHug, AClimbSavedHalfWayLoadsEndedAndTheNextFramesLeaveIt)
{
    auto* window = dynamic_cast<ZTK3MovementClimbThroughWindow*>(m_pHero->GetMovement(ZTesker3::kMoveClimbWindow));
    auto* wall = dynamic_cast<ZTK3MovementScaleWall*>(m_pHero->GetMovement(ZTesker3::kMoveScaleWall));
    ASSERT_TRUE(window && wall);
    ClimbGuide* windowGuide = Make("SavedWindow", ClimbGuide::eWindow, -40, 40, 60, 140, -700);
    ClimbGuide* wallGuide = Make("SavedScaleWall", ClimbGuide::eScaleWall, -50, 50, 0, 100, -700);
    ASSERT_TRUE(windowGuide && wallGuide);
    const struct {
        unsigned mode;
        int32_t status;
    } cases[] = {
        {ZTesker3::kMoveClimbWindow, ZTK3MovementClimbThroughWindow::kWindowAlign},
        {ZTesker3::kMoveClimbWindow, ZTK3MovementClimbThroughWindow::kWindowTurn},
        {ZTesker3::kMoveClimbWindow, ZTK3MovementClimbThroughWindow::kWindowClimb},
        {ZTesker3::kMoveScaleWall, ZTK3MovementScaleWall::kScaling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.status);
        const float facing[3] = {0.0f, 0.0f, 1.0f};
        FacingMatrix(facing);
        Place(m_pHero, 300.0f, 0.0f, 300.0f, m_mBody);
        Refresh(ZTesker3::kMovePrimary);
        ZMovementBase* state = m_pHero->GetMovement(c.mode);
        m_pHero->SetActiveMovement(c.mode);
        m_pClimb->SetActiveGuide(c.mode == ZTesker3::kMoveScaleWall ? wallGuide : windowGuide);
        (c.mode == ZTesker3::kMoveScaleWall ? wall->m_eStatus : window->m_eStatus) = c.status;
        const std::string saved = HeroSave();
        HeroLoad(saved);
        EXPECT_EQ(window->m_eStatus, ZTK3MovementClimbThroughWindow::kWindowNone);
        EXPECT_EQ(wall->m_eStatus, ZTK3MovementScaleWall::kScaleNone);
        for (int frame = 0; frame < 10; ++frame) {
            float m[9], p[3], centre[3], newMat[9], newPos[3];
            m_pHero->GetRootMatPos(m, p);
            Centre(centre);
            m_pHero->MovementControl(m, centre, newMat, newPos);
        }
        EXPECT_NE(m_pHero->GetActiveMovement(), state) << "the loaded climb ended";
        float m[9], p[3];
        m_pHero->GetRootMatPos(m, p);
        EXPECT_NEAR(p[0], 300.0f, 1.0f) << "he stays where the save left him";
        EXPECT_NEAR(p[2], 300.0f, 1.0f);
        window->m_eStatus = ZTK3MovementClimbThroughWindow::kWindowNone;
        wall->m_eStatus = ZTK3MovementScaleWall::kScaleNone;
        Climb::StaticReset();
    }
}

// A ladder, pipe or balcony sub-state outside the known ones loads inactive: the guide he was on
// is let go, so the state no longer asks for control. A known one keeps both.
TEST_F(TK3ClimbHug, AnOutOfRangeLineOrBalconyLoadsInactiveAndLetsGoOfItsGuide)
{
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    auto* balcony = dynamic_cast<ZTK3MovementJumpBalcony*>(m_pHero->GetMovement(ZTesker3::kMoveJumpBalcony));
    ASSERT_TRUE(ladder && pipe && balcony);
    ClimbGuide* ladderGuide = Make("SavedLadder", ClimbGuide::eLadder, -20, 20, 0, 300, -700);
    ClimbGuide* pipeGuide = Make("SavedPipe", ClimbGuide::eDrainPipe, 480, 490, 0, 300, -700);
    ClimbGuide* balconyGuide = Make("SavedBalcony", ClimbGuide::eJumpBalcony, 880, 980, 0, 10, -700);
    ASSERT_TRUE(ladderGuide && pipeGuide && balconyGuide);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    enum Field { kStatus, kRung, kPhase, kContact, kSwitch };
    const struct {
        unsigned mode;
        Field field;
        float value;
        bool keeps;
    } cases[] = {
        {ZTesker3::kMoveLadder, kStatus, 6, true},   {ZTesker3::kMoveLadder, kStatus, 12, false},
        {ZTesker3::kMoveLadder, kRung, 2, false},    {ZTesker3::kMoveDrainPipe, kStatus, 4, true},
        {ZTesker3::kMoveDrainPipe, kStatus, -3, false}, {ZTesker3::kMoveJumpBalcony, kPhase, 2, true},
        {ZTesker3::kMoveJumpBalcony, kPhase, 7, false}, {ZTesker3::kMoveJumpBalcony, kPhase, -1, false},
        {ZTesker3::kMoveJumpBalcony, kContact, 1.5f, false}, {ZTesker3::kMoveJumpBalcony, kSwitch, nan, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        ZMovementBase* state = m_pHero->GetMovement(c.mode);
        ClimbGuide* guide = c.mode == ZTesker3::kMoveLadder ? ladderGuide : c.mode == ZTesker3::kMoveDrainPipe ? pipeGuide : balconyGuide;
        m_pClimb->SetActiveGuide(guide);
        ladder->m_eStatus = pipe->m_eStatus = 0;
        ladder->m_iRungStep = 0;
        balcony->m_ePhase = ZTK3MovementJumpBalcony::kPhaseNone;
        balcony->m_fContactPrc = balcony->m_fCameraSwitchPrc = 0.3f;
        auto* line = c.mode == ZTesker3::kMoveLadder ? static_cast<ZTK3MovementClimbVerticalLine*>(ladder) : pipe;
        switch (c.field) {
        case kStatus: line->m_eStatus = int32_t(c.value); break;
        case kRung: ladder->m_iRungStep = int32_t(c.value); break;
        case kPhase: balcony->m_ePhase = int32_t(c.value); break;
        case kContact: balcony->m_fContactPrc = c.value; break;
        case kSwitch: balcony->m_fCameraSwitchPrc = c.value; break;
        }
        const std::string saved = HeroSave();
        Climb::StaticReset();
        HeroLoad(saved);
        float m[9], p[3], centre[3];
        m_pHero->GetRootMatPos(m, p);
        Centre(centre);
        const float still[3] = {0.0f, 0.0f, 0.0f};
        EXPECT_EQ(state->WantControl(m, centre, still), c.keeps);
        EXPECT_EQ(Climb::ActiveGuide(), c.keeps ? guide : nullptr);
        if (!c.keeps && c.mode == ZTesker3::kMoveJumpBalcony) {
            EXPECT_EQ(balcony->m_ePhase, ZTK3MovementJumpBalcony::kPhaseNone);
            EXPECT_TRUE(balcony->m_fContactPrc >= 0.0f && balcony->m_fContactPrc <= 1.0f);
            EXPECT_TRUE(balcony->m_fCameraSwitchPrc >= 0.0f && balcony->m_fCameraSwitchPrc <= 1.0f);
        }
        Climb::StaticReset();
    }
    ladder->m_eStatus = pipe->m_eStatus = 0;
    balcony->m_ePhase = ZTK3MovementJumpBalcony::kPhaseNone;
}

// The balcony jump keeps its jump animation in a saved game: the header comes back by its id.
TEST_F(TK3ClimbHug, TheBalconyJumpsAnimationComesBackFromASave)
{
    auto* balcony = dynamic_cast<ZTK3MovementJumpBalcony*>(m_pHero->GetMovement(ZTesker3::kMoveJumpBalcony));
    ASSERT_NE(balcony, nullptr);
    kvntest::SAnimDatabase db;
    kvntest::SAnimEntry a, b;
    a.m_iFrames = 12;
    b.m_iFrames = 31;
    db.Build({a, b});
    Animation::Header* jump = db.At(1);
    ASSERT_NE(jump, nullptr);
    for (Animation::Header* saved : {jump, static_cast<Animation::Header*>(nullptr)}) {
        balcony->m_Jump.m_pHeader = saved;
        const std::string bytes = HeroSave();
        balcony->m_Jump.m_pHeader = db.At(0);
        HeroLoad(bytes);
        EXPECT_EQ(balcony->m_Jump.m_pHeader, saved);
    }
    EXPECT_EQ(balcony->m_Jump.m_iFrameSpan, 0) << "the values follow the header";
    balcony->m_Jump.m_pHeader = nullptr;
}

// The pipe turns strafing on while he is on it (the sideways keys step him off) and gives back
// the flag it found when he leaves.
TEST_F(TK3ClimbHug, APipeGivesBackTheStrafeFlagItFound)
{
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    ASSERT_NE(pipe, nullptr);
    for (const uint8_t before : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(before));
        m_pHero->m_bStrafeModeActive = before;
        pipe->GotControl();
        EXPECT_EQ(m_pHero->m_bStrafeModeActive, 1) << "strafing on the pipe";
        pipe->TerminateControl(false);
        pipe->RemoveControl();
        EXPECT_EQ(m_pHero->m_bStrafeModeActive, before);
    }
}

// A save taken during a ladder mount from above or a pipe mount from below keeps how far the
// mount has gone, so the load does not start it again from its beginning.
TEST_F(TK3ClimbHug, AMountUnderWayKeepsItsTimeThroughASave)
{
    auto* ladder = dynamic_cast<ZTK3MovementClimbLadder*>(m_pHero->GetMovement(ZTesker3::kMoveLadder));
    auto* pipe = dynamic_cast<ZTK3MovementClimbDrainPipe*>(m_pHero->GetMovement(ZTesker3::kMoveDrainPipe));
    ASSERT_TRUE(ladder && pipe);
    ladder->m_eStatus = ZTK3MovementClimbVerticalLine::kLineMountAbove;
    ladder->m_fMountTime = 0.6f;
    pipe->m_eStatus = ZTK3MovementClimbVerticalLine::kLineMountBelow;
    pipe->m_fMountTime = 0.25f;
    const std::string saved = HeroSave();
    ladder->m_fMountTime = pipe->m_fMountTime = 0.0f;
    HeroLoad(saved);
    EXPECT_EQ(ladder->m_fMountTime, 0.6f);
    EXPECT_EQ(pipe->m_fMountTime, 0.25f);
    ladder->m_eStatus = pipe->m_eStatus = ZTK3MovementClimbVerticalLine::kLineNone;
}

}  // namespace
