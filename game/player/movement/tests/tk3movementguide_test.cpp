// Movement guides: the set-up by type against a numpy model (frame, origin, size, limits, the two
// points, nearest mount points), attach distances and the valid-position test; corners that make
// no plane keep a guide out of the list; the list's reach, its eight nearest and the nearby-guide
// query; and the mount flags of ledges and drain pipes from rays on the kit's Yard.
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/standinbounds.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Guide = ZTK3TeskerMovementGuide;

Guide* MakeGuide(ZGROUP* parent, const char* name, int type, const float* corners)
{
    ZGEOM* geom = parent->CreateGeom(name, Guide::kClass, false);
    if (!geom || !geom->IsA<Guide>())
        return nullptr;
    auto* guide = static_cast<Guide*>(geom);
    guide->m_eGuideType = Guide::ETK3GuideType(type);
    for (int i = 0; i < 12; ++i)
        guide->m_vCorners[i] = corners[i];
    return guide;
}

class MovementGuide : public kvntest::GeomTest {
protected:
    void TearDown() override
    {
        DeleteScene();
        GeomTest::TearDown();
    }
    ZLIST* List() { return static_cast<ZLIST*>(m_pRoot->FindGeom("MovementGuideList")); }
    // A vertical wall guide facing -z, x from x0 to x0 + 100, y 0..300, at depth z.
    Guide* Wall(const char* name, int type, float x0, float z)
    {
        const float c[12] = {x0, 0, z, x0, 300, z, x0 + 100, 0, z, x0 + 100, 300, z};
        Guide* guide = MakeGuide(m_pRoot, name, type, c);
        if (guide) {
            guide->ClassInit();
            guide->ClassInit2();
        }
        return guide;
    }
};

// numpy builds each guide from the rules of its type and answers what the guide must hold.
TEST_F(MovementGuide, SetUpByTypeMatchesTheModel)
{
    const char* script = R"(
import numpy as np
def nz(v): return v / np.linalg.norm(v)
def yaw(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])   # rows x, y, z
def frame(z):
    z = nz(z); x = nz(np.cross([0, 1, 0], z)); y = np.cross(z, x)
    return np.array([x, y, z])
cases = [  # type, yaw, position, corners (geom frame), query point (world)
    (0, 0.0, [0, 0, 0], [0, 0, 0, 0, 300, 0, 200, 0, 0, 200, 300, 0], [50, 400, 60]),
    (0, 0.7, [100, 20, -50], [-40, 10, 5, -40, 310, 5, 160, 10, 5, 160, 310, 5], [10, 100, -300]),
    (0, -0.4, [5, 0, 9], [0, 0, 0, 0, 300, 40, 200, 0, 0, 200, 300, 40], [0, 200, 100]),  # leaning back
    (1, 1.9, [-300, 100, 250], [0, 0, 0, 0, 50, 0, 400, 0, 0, 400, 50, 0], [-200, 300, 200]),
    (6, 0.3, [30, 0, 70], [0, 0, 0, 0, 400, 0, 60, 0, 0, 60, 400, 0], [40, 900, 90]),
    (7, -2.5, [0, 50, 0], [0, 0, 10, 0, 350, 10, 20, 0, 10, 20, 350, 10], [200, -80, 0]),
    (2, 0.5, [10, 0, 10], [-50, 0, -40, -50, 80, -40, 50, 0, -40, 50, 80, 40], [300, 200, 0]),
    (5, -0.9, [0, 0, 400], [-60, 0, 0, -60, 250, 0, 60, 0, 0, 60, 250, 30], [0, 0, 0]),
    (8, 1.2, [70, 300, -20], [-80, -10, -30, -80, 10, -30, 80, -10, 30, 80, 10, 30], [0, 0, 0]),
]
for t, a, p, c, q in cases:
    R = yaw(a); p = np.array(p, float); c = np.array(c, float).reshape(4, 3); q = np.array(q, float)
    lo, hi = c.min(0), c.max(0); cen = (lo + hi) / 2; half = (hi - lo) / 2
    world = lambda v: np.asarray(v) @ R + p
    W = world(c); wcen = world(cen)
    M = frame(-nz(np.cross(c[1] - c[0], c[2] - c[0]) @ R))
    y = M[1].copy(); y[0] = y[2] = 0; M[1] = y
    z = nz(np.cross(M[0], M[1])); x = nz(np.cross(M[1], z)); M = np.array([x, nz(np.cross(z, x)), z])
    size = [0, 0]; lim = [0, 0, 0, 0]; mlim = [0, 0, 0, 0]; first = second = np.zeros(3); origin = np.zeros(3)
    if t in (0, 1, 6, 7):
        g = (W - wcen) @ M.T; glo, ghi = g.min(0), g.max(0)
        size = [ghi[0] - glo[0], ghi[1] - glo[1]]; lim = [0, 0, size[0], size[1]]
        mlim = [30, 30, size[0] - 30, size[1] - 190]
        origin = wcen + glo @ M
        if t in (6, 7):
            first = origin + np.array([size[0] / 2, 0, 0]) @ M
            second = origin + np.array([size[0] / 2, size[1], 0]) @ M
    elif t in (2, 5):
        origin = world(cen + [0, half[1], 0]); M = R.copy()
    elif t == 8:
        origin = world(cen + [0, half[1], 0]); M = frame(-R[2])
        first = world(cen + [0, half[1], -half[2]]); second = world(cen + [0, half[1], half[2]])
    attach = {0: 31, 1: 15, 6: 30, 7: 15}.get(t, 0)
    def mount(att):
        if t in (2, 3):
            l = np.clip((q - p) @ R.T, lo, hi); return world(l)
        if t in (4, 5):
            l = (q - p) @ R.T; l = np.array([np.clip(l[0], lo[0], hi[0]), hi[1], np.clip(l[2], lo[2], hi[2])]); return world(l)
        if t == 8: return np.zeros(3)
        g = (q - origin) @ M.T
        if t in (6, 7): g = np.array([lim[2] / 2, np.clip(g[1], 0, lim[3]), 0])
        elif t == 1: g = np.array([np.clip(g[0], 0, lim[2]), 0, 0])
        else: g = np.array([np.clip(g[0], 0, lim[2]), np.clip(g[1], 0, lim[3]), 0])
        if att: g[2] = attach
        return origin + g @ M
    ins = [t, a] + list(p) + list(c.ravel()) + list(q)
    outs = list(M[::-1].ravel()) + list(origin) + size + lim + mlim + list(first) + list(second) + list(mount(True)) + list(mount(False))
    print(' '.join('%.9g' % v for v in ins + outs))
)";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    int cases = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<float> v;
        for (float x; in >> x;)
            v.push_back(x);
        ASSERT_EQ(v.size(), 20u + 34u) << line;
        const int type = int(v[0]);
        const float c = std::cos(v[1]), s = std::sin(v[1]);
        const float mat[9] = {s, 0, c, 0, 1, 0, c, 0, -s};  // rows z, y, x
        Guide* guide = MakeGuide(m_pRoot, "Guide", type, v.data() + 5);
        ASSERT_NE(guide, nullptr);
        guide->SetMatPos(mat, v.data() + 2);
        if (type == Guide::eClimbBox || type == Guide::eScaleWall || type == Guide::eJumpBalcony) {
            // These take their bounds from the geom: here the same box as the corners'.
            float lo[3], hi[3];
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min({v[5 + i], v[8 + i], v[11 + i], v[14 + i]});
                hi[i] = std::max({v[5 + i], v[8 + i], v[11 + i], v[14 + i]});
            }
            const float cen[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
            const float half[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
            guide->SetCen(cen);
            guide->SetSize(half);
            guide->SetRadius(vlen(half) + 1.0f);
        }
        guide->Initialize();
        float mountAttached[3], mountPlane[3];
        guide->GetNearestMountPos(v.data() + 17, mountAttached, true);
        guide->GetNearestMountPos(v.data() + 17, mountPlane, false);
        const float* expected = v.data() + 20;
        const struct {
            const char* what;
            const float* got;
            int n;
        } fields[] = {{"matrix", guide->m_mGuide, 9},        {"origin", guide->m_vOrigin, 3},
                      {"size", guide->m_vSize, 2},           {"limits", guide->m_vLimits, 4},
                      {"move limits", guide->m_vMoveLimits, 4}, {"first point", guide->m_vCenterPos, 3},
                      {"second point", guide->m_vSecondPos, 3}, {"mount attached", mountAttached, 3},
                      {"mount on the plane", mountPlane, 3}};
        for (const auto& f : fields) {
            for (int k = 0; k < f.n; ++k)
                EXPECT_NEAR(f.got[k], expected[k], 2e-3f + 1e-5f * std::fabs(expected[k]))
                    << "type " << type << " case " << cases << " " << f.what << " " << k;
            expected += f.n;
        }
        ZGEOM::Delete(guide);
        ++cases;
    }
    EXPECT_EQ(cases, 9);
}

TEST_F(MovementGuide, AttachDistancesAndValidPositions)
{
    const float c[12] = {0, 0, 0, 0, 300, 0, 200, 0, 0, 200, 300, 0};
    const struct {
        int type;
        float attach;
    } attach[] = {{Guide::eClimbWall, 31},    {Guide::eLedge, 15},      {Guide::eClimbBox, 0},  {Guide::ePassObstacle, 0},
                  {Guide::eWindow, 0},        {Guide::eScaleWall, 0},   {Guide::eLadder, 30},   {Guide::eDrainPipe, 15},
                  {Guide::eJumpBalcony, 0},   {Guide::eNoGuide, 0}};
    for (const auto& a : attach) {
        Guide* guide = MakeGuide(m_pRoot, "G", a.type, c);
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->GetAttachDist(), a.attach) << a.type;
        ZGEOM::Delete(guide);
    }
    // Limits 0..200 by 0..300; a climbing wall's top counts 190 lower.
    Guide* wall = MakeGuide(m_pRoot, "W", Guide::eClimbWall, c);
    Guide* ledge = MakeGuide(m_pRoot, "L", Guide::eLedge, c);
    ASSERT_TRUE(wall && ledge);
    wall->Initialize();
    ledge->Initialize();
    const struct {
        float x, y, margin;
        bool wall, ledge;
    } points[] = {{100, 100, 0, true, true},  {-5, 100, 5, true, true},   {-5.5f, 100, 5, false, false},
                  {205, 100, 5, true, true},  {100, -5, 5, true, true},   {100, 115, 5, true, true},
                  {100, 116, 5, false, true}, {100, 305, 5, false, true}, {100, 306, 5, false, false}};
    for (const auto& p : points) {
        const float local[3] = {p.x, p.y, 0};
        EXPECT_EQ(wall->IsLocalGuidePosValid(local, p.margin), p.wall) << p.x << " " << p.y;
        EXPECT_EQ(ledge->IsLocalGuidePosValid(local, p.margin), p.ledge) << p.x << " " << p.y;
    }
    // A point above a ladder: its top centre, 30 out from the plane when attaching.
    Guide* ladder = MakeGuide(m_pRoot, "Ladder", Guide::eLadder, c);
    ASSERT_NE(ladder, nullptr);
    ladder->Initialize();
    const float above[3] = {40, 900, -70};
    float top[3];
    ladder->GetNearestMountPos(above, top, true);
    // The plane faces +z here (corners turning clockwise seen from +z); x 0..200, y 0..300.
    EXPECT_NEAR(top[0], 100.0f, 1e-3f);
    EXPECT_NEAR(top[1], 300.0f, 1e-3f);
    float n[3];
    ladder->GetRootNormal(n);
    EXPECT_NEAR(top[2], 30.0f * n[2], 1e-3f);
    EXPECT_NEAR(std::fabs(n[2]), 1.0f, 1e-6f);
}

TEST_F(MovementGuide, CornersWithoutAPlaneKeepTheGuideOutOfTheList)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> bad = {
        {nan, 0, 0, 0, 300, 0, 200, 0, 0, 200, 300, 0},
        {0, 0, 0, 0, inf, 0, 200, 0, 0, 200, 300, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                      // one point
        {0, 0, 0, 100, 100, 0, 200, 200, 0, 300, 300, 0},          // on one line
        {0, 0, 0, 0, 3e30f, 0, 3e30f, 0, 0, 3e30f, 3e30f, 0},      // a normal too long for a float
    };
    for (const auto& c : bad) {
        Guide* guide = MakeGuide(m_pRoot, "Bad", Guide::eClimbWall, c.data());
        ASSERT_NE(guide, nullptr);
        EXPECT_FALSE(guide->HasValidCorners());
        guide->ClassInit();
        guide->ClassInit2();
        ZLIST* list = List();
        EXPECT_TRUE(!list || !list->m_pMembers || list->m_pMembers->Count() == 0);
        for (float f : guide->m_mGuide)
            EXPECT_TRUE(std::isfinite(f));
        for (float f : guide->m_vLimits)
            EXPECT_TRUE(std::isfinite(f));
        ZGEOM::Delete(guide);
    }
    const float good[12] = {0, 0, 0, 0, 300, 0, 200, 0, 0, 200, 300, 0};
    Guide* guide = MakeGuide(m_pRoot, "Good", Guide::eClimbWall, good);
    ASSERT_NE(guide, nullptr);
    guide->ClassInit();
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->m_pMembers->Count(), 1);
}

TEST_F(MovementGuide, TheListHoldsTheEightNearestWithinReach)
{
    // Ten climbing walls facing the player at z = 0 from 100 to 190 away (bounds 100 wide).
    std::vector<Guide*> walls;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Wall" + std::to_string(i);
        walls.push_back(Wall(name.c_str(), Guide::eClimbWall, -50, -100.0f - 10.0f * float(i)));
        ASSERT_NE(walls.back(), nullptr);
    }
    Guide* ladder = Wall("Ladder", Guide::eLadder, -50, -216);  // nearest point 216 away
    ASSERT_NE(ladder, nullptr);
    ZTK3MovementGuideList list;
    list.Init2();
    ASSERT_NE(list.List(), nullptr);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // facing -z
    const float root[3] = {0, 100, 0};
    list.Update(mat, root, 3);
    ASSERT_EQ(list.m_iCount, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.m_aEntries[i].m_pGuide, walls[7 - i]) << i;  // farthest first
        EXPECT_NEAR(list.m_aEntries[i].m_fDistance, 170.0f - 10.0f * float(i), 1e-3f);
        EXPECT_NEAR(list.m_aEntries[i].m_fAngle, 0.0f, 1e-3f);
    }
    // Without the nearer walls the ladder at 216 stays out and one at 215 comes in.
    for (Guide* wall : walls)
        ZGEOM::Delete(wall);
    list.Update(mat, root, 3);
    EXPECT_EQ(list.m_iCount, 0);
    Guide* near = Wall("NearLadder", Guide::eLadder, -50, -215);
    ASSERT_NE(near, nullptr);
    list.Update(mat, root, 3);
    ASSERT_EQ(list.m_iCount, 1);
    EXPECT_EQ(list.m_aEntries[0].m_pGuide, near);
}

// Box and obstacle guides lie on the top face of what the player climbs: they are listed by their
// distance across the ground, and one whose nearest point is less than 25 above the player's
// root (too low to climb) is left out.
TEST_F(MovementGuide, BoxAndObstacleGuidesOnTheirTopFaceAreListedFrom25Up)
{
    const struct {
        int type;
        float top;
        bool listed;
    } cases[] = {
        {Guide::eClimbBox, 45.0f, true},      {Guide::eClimbBox, 25.1f, true},
        {Guide::eClimbBox, 24.9f, false},     {Guide::ePassObstacle, 60.0f, true},
        {Guide::ePassObstacle, 10.0f, false}, {Guide::eClimbBox, 250.0f, true},  // high up: reach is across the ground
    };
    ZTK3MovementGuideList list;
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float root[3] = {0, 0, 0};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string name = "Box" + std::to_string(n++);
        // The top face: x -50..50, z -150..-50 at the height of the top.
        const float t = c.top;
        const float corners[12] = {-50, t, -50, -50, t, -150, 50, t, -50, 50, t, -150};
        Guide* box = MakeGuide(m_pRoot, name.c_str(), c.type, corners);
        ASSERT_NE(box, nullptr);
        box->ClassInit();
        box->ClassInit2();
        list.Init2();
        list.Update(mat, root, 3);
        ASSERT_EQ(list.m_iCount, c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(list.m_aEntries[0].m_pGuide, box);
            EXPECT_NEAR(list.m_aEntries[0].m_vPoint[1], c.top, 1e-3f);
            EXPECT_NEAR(list.m_aEntries[0].m_fDistance, 50.0f, 1e-3f);
        }
        ZGEOM::Delete(box);
    }
}

TEST_F(MovementGuide, AGuideSwappedForAnotherIsWalkedAtTheSameListLength)
{
    // A far wall and a near one; then the far one leaves the list and a new one in reach joins,
    // so the list keeps its length.
    Guide* far = Wall("FarWall", Guide::eClimbWall, -50, -900);
    Guide* near = Wall("NearWall", Guide::eClimbWall, -50, -100);
    ASSERT_TRUE(far && near);
    ZTK3MovementGuideList list;
    list.Init2();
    ASSERT_NE(list.List(), nullptr);
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float root[3] = {0, 100, 0};
    list.Update(mat, root, 3);
    ASSERT_EQ(list.m_iCount, 1);
    const int members = list.List()->m_pMembers->Count();
    list.List()->RemoveGeom(far);
    Guide* joined = Wall("JoinedWall", Guide::eClimbWall, -50, -150);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(list.List()->m_pMembers->Count(), members);
    list.Update(mat, root, 3);
    ASSERT_EQ(list.m_iCount, 2);
    EXPECT_EQ(list.m_aEntries[0].m_pGuide, joined);  // farthest first
    EXPECT_EQ(list.m_aEntries[1].m_pGuide, near);
}

TEST_F(MovementGuide, NearbyGuideByTypeAndDistance)
{
    Guide* wall = Wall("Wall", Guide::eClimbWall, -50, -100);
    Guide* ledge = Wall("Ledge", Guide::eLedge, -50, -60);
    Guide* pipe = Wall("Pipe", Guide::eDrainPipe, 100, -80);
    ASSERT_TRUE(wall && ledge && pipe);
    ZTK3MovementGuideList list;
    list.Init2();
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float root[3] = {0, 0, 0};
    list.Update(mat, root, 3);
    ASSERT_EQ(list.m_iCount, 3);
    float out[3];
    // Distances from the point anew for walls, ledges and pipes: the ledge's (y = 0) is 60 away.
    EXPECT_EQ(list.GetNearbyGuide(root, Guide::eAnyGuide, 100, 0, out, nullptr), ledge);
    EXPECT_EQ(list.GetNearbyGuide(root, Guide::eAnyGuide, 59, 0, out, nullptr), nullptr);
    EXPECT_EQ(list.GetNearbyGuide(root, Guide::eAnyGuide, 100, 0, out, ledge), wall);
    EXPECT_EQ(list.GetNearbyGuide(root, Guide::eClimbWall, 1000, 0, out, nullptr), wall);
    EXPECT_NEAR(out[2], -100.0f, 1e-3f);  // the listed nearest point
    EXPECT_EQ(list.GetNearbyGuide(root, Guide::eDrainPipe, 1000, 0, out, nullptr), pipe);
    EXPECT_EQ(list.GetNearbyGuide(root, Guide::eLadder, 1000, 0, out, nullptr), nullptr);
    // Standing behind a ledge keeps it out unless the player hugs ledges already.
    const float behind[3] = {0, 0, -70};
    list.Update(mat, behind, 3);
    EXPECT_EQ(list.GetNearbyGuide(behind, Guide::eLedge, 1000, 0, out, nullptr), nullptr);
    list.Update(mat, behind, 11);
    EXPECT_EQ(list.GetNearbyGuide(behind, Guide::eLedge, 1000, 0, out, nullptr), ledge);
}

TEST_F(MovementGuide, AWindowGuideKeepsItsPointsThroughClassInit)
{
    const float c[12] = {-60, 0, -15, -60, 200, -15, 60, 0, 15, 60, 200, 15};
    Guide* window = MakeGuide(m_pRoot, "Window", Guide::eWindow, c);
    ASSERT_NE(window, nullptr);
    window->ClassInit();
    window->ClassInit2();
    // Bounds from the corners: centre (0, 100, 0), half size (60, 100, 15).
    EXPECT_NEAR(window->m_vGuidePos[1], 200.0f, 1e-4f);
    EXPECT_NEAR(window->m_vCenterPos[1], 0.0f, 1e-4f);
    EXPECT_NEAR(window->m_mGuide[2], -1.0f, 1e-6f);
    EXPECT_NEAR(window->m_vOrigin[1], 200.0f, 1e-4f);
}

// A guide placed without a prim carries only the stand-in box of such objects (±50 about its
// origin) when it is set up: that is no bounds of its own, so its corners give them. A window far
// from the guide's origin is found where its corners are, not 50 about the origin; a box whose
// bounds are its own keeps them.
TEST_F(MovementGuide, AGuideWithOnlyTheStandInBoxTakesItsBoundsFromItsCorners)
{
    const float c[12] = {-280, 40, -310, -280, 140, -310, -220, 40, -310, -220, 140, -310};
    Guide* window = MakeGuide(m_pRoot, "FarWindow", Guide::eWindow, c);
    ASSERT_NE(window, nullptr);
    window->m_pBaseGeom->CalcCenSize(true);
    ASSERT_TRUE(HasStandInBounds(*window->m_pBaseGeom)) << "what a prim-less object loads with";
    window->ClassInit();
    window->ClassInit2();
    EXPECT_FALSE(HasStandInBounds(*window->m_pBaseGeom));
    float cen[3], half[3];
    window->m_pBaseGeom->GetCen(cen);
    window->m_pBaseGeom->GetSize(half);
    const float wantCen[3] = {-250.0f, 90.0f, -310.0f}, wantHalf[3] = {30.0f, 50.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cen[i], wantCen[i], 1e-4f) << i;
        EXPECT_NEAR(half[i], wantHalf[i], 2e-4f) << i;  // a flat side keeps the least size, 2^-13
    }
    EXPECT_NEAR(window->m_vOrigin[0], -250.0f, 1e-4f);
    EXPECT_NEAR(window->m_vOrigin[1], 140.0f, 1e-4f) << "the top of the opening";
    EXPECT_NEAR(window->m_vOrigin[2], -310.0f, 1e-4f);
    // The guide list reaches it from beside the window, not from the guide's origin.
    EXPECT_NEAR(window->m_vReachCentre[0], -250.0f, 1e-4f);
    EXPECT_NEAR(window->m_vReachCentre[2], -310.0f, 1e-4f);

    // Bounds of its own (a box 60 high whose corners lie on its top face) are kept.
    const float top[12] = {-20, 60, -20, -20, 60, 20, 20, 60, -20, 20, 60, 20};
    Guide* box = MakeGuide(m_pRoot, "OwnBox", Guide::eClimbBox, top);
    ASSERT_NE(box, nullptr);
    const float boxCen[3] = {0.0f, 30.0f, 0.0f}, boxHalf[3] = {20.0f, 30.0f, 20.0f};
    box->m_pBaseGeom->SetCen(boxCen);
    box->m_pBaseGeom->SetSize(boxHalf);
    box->m_pBaseGeom->SetRadius(vlen(boxHalf) + 1.0f);
    box->ClassInit();
    box->ClassInit2();
    box->m_pBaseGeom->GetSize(half);
    EXPECT_NEAR(half[1], 30.0f, 1e-4f);
    EXPECT_NEAR(box->m_vOrigin[1], 60.0f, 1e-4f);
}

// Mount flags from rays on the kit's Yard: the floor at y = 0, the wall at x = 0 (z 510..590,
// 200 high) and the ledge 60 high whose front face is at x = 0 (z 710..790).
class MovementGuideKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr);
        SetKitMeshPrims({"Yard\\"});
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    uint32_t Flags(int type, const std::vector<float>& c)
    {
        Guide* guide = MakeGuide(m_pDb->m_pRoot, "KitGuide", type, c.data());
        EXPECT_NE(guide, nullptr);
        if (!guide)
            return 0xFFFFFFFF;
        guide->ClassInit2();
        const uint32_t flags = guide->m_lFlags;
        ZGEOM::Delete(guide);
        return flags;
    }
};

TEST_F(MovementGuideKit, MountFlagsFromTheYard)
{
    const struct {
        const char* what;
        int type;
        std::vector<float> corners;
        uint32_t flags;
    } cases[] = {
        // Facing +z at z = 540, x -100..-10: its x-maximum end 10 short of the wall.
        {"ledge with the wall 10 beyond its right end", Guide::eLedge,
         {-100, 0, 540, -100, 50, 540, -10, 0, 540, -10, 50, 540}, 0x1},
        // Against the wall facing -x, x along +z 520..580: floor at both ends, the wall behind.
        {"ledge on the wall", Guide::eLedge, {-10, 0, 520, -10, 50, 520, -10, 0, 580, -10, 50, 580}, 0x303},
        {"ledge in the open", Guide::eLedge, {-200, 0, 450, -200, 50, 450, -110, 0, 450, -110, 50, 450}, 0x3},
        // A pipe on the wall: ground at the bottom, the wall over its top.
        {"pipe on the wall", Guide::eDrainPipe, {-1, 0, 540, -1, 100, 540, -1, 0, 560, -1, 100, 560}, 0x28},
        // A pipe up the ledge's front: ground below and the ledge's top to step onto.
        {"pipe up the ledge", Guide::eDrainPipe, {-1, 0, 740, -1, 55, 740, -1, 0, 760, -1, 55, 760}, 0x3c},
        {"ladder", Guide::eLadder, {-1, 0, 740, -1, 55, 740, -1, 0, 760, -1, 55, 760}, 0x3c},
        {"climbing wall", Guide::eClimbWall, {-1, 0, 740, -1, 55, 740, -1, 0, 760, -1, 55, 760}, 0x0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Flags(c.type, c.corners), c.flags) << c.what;
}

}  // namespace
