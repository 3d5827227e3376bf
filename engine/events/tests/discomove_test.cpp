// Disco move and move-to.
#include "engine/events/discomove.h"
#include "engine/events/moveto.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/fasttrig.h"
#include "engine/scene/basegeom.h"

#include <cmath>

using namespace kvntest;

namespace {

// Fixture for tests that place named geoms under the scene root, attach an event to them and call
// its methods by hand. Since no main loop runs, a frame passes only when a test calls FrameUpdate,
// and the length of that frame is whatever At last set.
class EventsDiscoMove : public EventsTest {
protected:
    // The position is set before an event is attached, because the expected values count the sway
    // from this point.
    STestGeom* Placed(const char* name, float x, float y, float z)
    {
        STestGeom* geom = Object(m_pRoot, name);
        const float at[3] = {x, y, z};
        geom->m_pBaseGeom->SetPos(at);
        return geom;
    }
    static void Pos(const ZGEOM* geom, float* p) { geom->m_pBaseGeom->GetPos(p); }
};

TEST_F(EventsDiscoMove, SwaysOnlyInViewAlongTwoSinesPerAxis)
{
    STestGeom* geom = Placed("Ball", 1, 2, 3);
    ZDiscoMove* move = Add<ZDiscoMove>(geom, "DiscoMove", [](ZDiscoMove& d) {
        d.m_afWave[ZDiscoMove::kXSpeed1] = 0.5f;
        d.m_afWave[ZDiscoMove::kXSpeed2] = 0.25f;
        d.m_afWave[ZDiscoMove::kYSpeed1] = 0.1f;
        d.m_afWave[ZDiscoMove::kXMax] = 2.0f;
        d.m_afWave[ZDiscoMove::kYMax] = 4.0f;
        d.m_afWave[ZDiscoMove::kZMax] = 8.0f;   // both z speeds 0: z stays
    });
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(Updating(move));   // never in view: never moves
    EXPECT_TRUE(geom->WantCameraMsg());
    move->Command(2054, nullptr);
    EXPECT_TRUE(Updating(move));
    // The step length drives the sway, not the clock: both updates below run at tick 0, yet the
    // phases advance twice.
    At(0, 0.1f);   // k = 1
    move->FrameUpdate();
    move->FrameUpdate();
    float p[3];
    Pos(geom, p);
    // Each phase grows by speed times k per frame, so after two frames they are 1.0 and 0.5. Half
    // the sum of the sines times the maximum is added to the starting x, not to the last position:
    // 1 + 0.5 * (0.841 + 0.479) * 2 = 2.32.
    EXPECT_NEAR(p[0], 1 + 0.5f * (std::sin(1.0f) + std::sin(0.5f)) * 2.0f, 1e-5);
    // The second y speed was left unset and adds no sine term, so y is 2 + 0.5 * 0.199 * 4 = 2.40.
    EXPECT_NEAR(p[1], 2 + 0.5f * std::sin(0.2f) * 4.0f, 1e-5);
    EXPECT_EQ(p[2], 3.0f);
    move->Command(2053, nullptr);
    EXPECT_FALSE(Updating(move));
}

TEST_F(EventsDiscoMove, ZeroSpeedsStayPutAndFacingTurnsTheGeom)
{
    STestGeom* still = Placed("Still", 5, 6, 7);
    ZDiscoMove* move = Add<ZDiscoMove>(still, "DiscoMove", [](ZDiscoMove& d) {
        // Nonzero maxima with zero speeds: the sines stay at 0, so the position can be compared
        // exactly.
        d.m_afWave[ZDiscoMove::kXMax] = d.m_afWave[ZDiscoMove::kYMax] = d.m_afWave[ZDiscoMove::kZMax] = 3.0f;
        d.m_bFaceMotion = true;
    });
    ASSERT_NE(move, nullptr);
    At(0, 0.1f);
    move->FrameUpdate();
    float p[3], m[9];
    Pos(still, p);
    EXPECT_EQ(p[0], 5.0f);
    EXPECT_EQ(p[1], 6.0f);
    EXPECT_EQ(p[2], 7.0f);
    // The first face step looks from the origin at p: the z row is p normalised.
    still->m_pBaseGeom->GetMat(m);
    const float length = std::sqrt(25.0f + 36.0f + 49.0f);
    EXPECT_NEAR(m[0], 5 / length, 1e-5);
    EXPECT_NEAR(m[1], 6 / length, 1e-5);
    EXPECT_NEAR(m[2], 7 / length, 1e-5);
    // The position reached is kept as the starting point for the next facing direction.
    EXPECT_EQ(move->m_vPrevious[2], 7.0f);

    // With a look-at target the geom faces the target from where it stands.
    STestGeom* target = Placed("Target", 5, 6, 17);
    const REF targetRef = target->GetRef();
    STestGeom* watcher = Placed("Watcher", 5, 6, 7);
    ZDiscoMove* look = Add<ZDiscoMove>(watcher, "DiscoMove", [&](ZDiscoMove& d) { d.m_rLookAt = targetRef; });
    ASSERT_NE(look, nullptr);
    look->FrameUpdate();
    watcher->m_pBaseGeom->GetMat(m);
    EXPECT_NEAR(m[2], 1.0f, 1e-5);
    Pos(watcher, p);
    EXPECT_EQ(p[2], 7.0f);
}

TEST_F(EventsDiscoMove, MoveToEntersAGroupOrOnlyRemovesItself)
{
    ZGROUP* hall = Group(m_pRoot, "Hall");
    STestGeom* box = Object(m_pRoot, "Box");
    STestGeom* other = Object(m_pRoot, "Other");
    const REF hallRef = hall->GetRef(), otherRef = other->GetRef();
    // The target is a plain geom, not a group, so the parent stays the root. Add also checks that
    // the event was created, so the null here means it went away during DoInit.
    EXPECT_EQ(Add<ZMoveTo>(box, "MoveTo", [&](ZMoveTo& m) { m.m_rTarget = otherRef; }), nullptr);
    EXPECT_EQ(box->ParentGroup(), m_pRoot);
    EXPECT_EQ(Add<ZMoveTo>(box, "ZGEOM_MoveTo", [&](ZMoveTo& m) { m.m_rTarget = hallRef; }), nullptr);
    EXPECT_EQ(box->ParentGroup(), hall);
    EXPECT_EQ(Children(hall), std::vector<std::string>{"Box"});
}

}  // namespace
