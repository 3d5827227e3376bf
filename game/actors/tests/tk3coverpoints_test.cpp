// Cover shapes against the numpy model of tests/fixtures/coveroracle.py (points, low covers,
// columns and corners, 1,000 random threats each), and the cases the model leaves out: the
// -0.05 boundary, corner types, the height step, threats on the cover or inside a column, and
// the messages an occupied cover sends.
#include "game/actors/tests/tk3covertestsupport.h"
#include "game/actors/tk3tkas.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

using kvntest::CoverTest;

// Two sources of expected results are used: rows of numbers printed by a Python process, and
// threats placed by hand whose answers are written out in the tests. The cover shapes are plain
// locals set up by Init, then linked by reference to geoms that the fixture places and moves.
// Cover, quality and places are read straight from a shape, while CheckCover is judged by the
// script messages it leaves behind. Those are read as what is new since the last read, so the
// steps of the message test depend on their order.
constexpr float kTolerance = 1e-4f;

bool Near(float got, double want)
{
    // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.2 may be off by
    // 0.0001, 500 by 0.05. A NaN result fails, since its comparison is false.
    return std::fabs(double(got) - want) <= kTolerance * std::fmax(1.0, std::fabs(want));
}

class CoverShapes : public CoverTest {};

// Each row holds 37 numbers: shape, corner type, shoot flag, radius, then position, two face
// vectors, owner's place and threat (three each), then the expected cover flag, quality and two
// records of eight.
TEST_F(CoverShapes, AgreeWithTheNumpyModelOverRandomThreats)
{
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("coveroracle.py"), "105", "1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ZGEOM* owner = Placed("Owner", 0, 0, 0);
    std::istringstream lines(r.out);
    std::string line;
    int rows[4] = {}, covering[4] = {};
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        double v[37];
        for (double& x : v)
            in >> x;
        // A short or malformed row leaves the stream failed, and the test stops here before unread
        // values are used.
        ASSERT_TRUE(in) << line;
        const int shape = int(v[0]);
        float pos[3], a[3], b[3], stands[3], threat[3];
        for (int i = 0; i < 3; ++i) {
            pos[i] = float(v[4 + i]);
            a[i] = float(v[7 + i]);
            b[i] = float(v[10 + i]);
            stands[i] = float(v[13 + i]);
            threat[i] = float(v[16 + i]);
        }
        // One owner geom serves all the rows, so it has to be moved to the row's place before any
        // call on the cover.
        Move(owner, stands[0], stands[1], stands[2]);
        ZTK3CoverPoint point;
        ZTK3LowCover low;
        ZTK3CylindricalCover column;
        ZTK3CoverCorner corner;
        // The four shapes are made anew for each row, so no state carries over. All checks go
        // through this base pointer, which stays on the plain point for shape 0.
        ZTK3CoverPoint* cover = &point;
        if (shape == 0)
            point.Init(pos, a, b);
        else if (shape == 1)
            low.Init(pos, a, b), cover = &low;
        else if (shape == 2)
            column.Init(pos, float(v[3])), cover = &column;
        else
            corner.Init(pos, a, b, static_cast<ZTK3CoverCorner::eCornerType>(int(v[1]))), cover = &corner;
        cover->m_rOwner = owner->GetRef();
        const bool flag = v[2] != 0;
        ++rows[shape];
        // The comparison adds 1 for a row the model calls covered and 0 otherwise.
        covering[shape] += v[19] != 0;
        EXPECT_EQ(cover->IsCover(threat), v[19] != 0) << line;
        EXPECT_TRUE(Near(cover->GetQuality(threat), v[20])) << cover->GetQuality(threat) << " " << line;
        _sCover hide = {}, shoot = {};
        // The 7 is a marker: neither call may write m_iIndex, which is checked after the other
        // fields.
        hide.m_iIndex = shoot.m_iIndex = 7;
        cover->GetCoverPosDir(hide, threat);
        cover->GetShootPosDir(shoot, threat, flag);
        const float* got[2][2] = {{hide.m_vPos, hide.m_vDir}, {shoot.m_vPos, shoot.m_vDir}};
        const _sCover* records[2] = {&hide, &shoot};
        for (int k = 0; k < 2; ++k) {
            // The hiding record starts at v[21] and the shooting record at v[29]. Within each, 0
            // to 2 are position, 3 to 5 direction, 6 the code and 7 the distance, so the last one
            // read is v[36].
            const double* want = v + 21 + 8 * k;
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(Near(got[k][0][i], want[i])) << k << " pos " << i << " " << got[k][0][i] << " " << line;
                EXPECT_TRUE(Near(got[k][1][i], want[3 + i])) << k << " dir " << i << " " << line;
            }
            EXPECT_EQ(records[k]->m_iCode, int(want[6])) << k << " " << line;
            EXPECT_TRUE(Near(records[k]->m_fDistance, want[7])) << k << " " << line;
            EXPECT_EQ(records[k]->m_iIndex, 7);
        }
    }
    // Without these counts, empty output or threats that are nearly all uncovered would let the
    // loop above pass while proving little.
    for (int shape = 0; shape < 4; ++shape) {
        EXPECT_EQ(rows[shape], 1000);
        EXPECT_GT(covering[shape], 100) << shape;
    }
}

TEST_F(CoverShapes, ACornerOnTheFrontBoundaryHidesOnTheFirstFace)
{
    // A along +x, B along +z; the threat's direction meets A at exactly -0.05 (x / |t| =
    // -15 / 300), so it counts as in front of A and the hiding place stands off B's face.
    const float pos[3] = {0, 0, 0}, a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    ZTK3CoverCorner corner;
    corner.Init(pos, a, b, ZTK3CoverCorner::eOpen);
    // 89775 is 300 squared less 15 squared, which makes the threat's distance 300. Against B the
    // direction gives about -0.999, so only A has the threat in front.
    float threat[3] = {-15.0f, 0.0f, -std::sqrt(89775.0f)};
    ASSERT_TRUE(corner.InFront(a, threat));
    ASSERT_FALSE(corner.InFront(b, threat));
    EXPECT_TRUE(corner.IsCover(threat));
    _sCover at = {};
    corner.GetCoverPosDir(at, threat);
    EXPECT_LT(at.m_vPos[0], 0.0f);
    EXPECT_GT(at.m_vPos[2], 30.0f);
    // A little further round, the threat is behind A's line: the place stands off A's face.
    float nudged[3] = {threat[0] - 2.0f, threat[1], threat[2]};
    // With x at -17 the direction meets A at about -0.057, past the -0.05 boundary, so the threat
    // is now behind both faces.
    ASSERT_FALSE(corner.InFront(a, nudged));
    _sCover other = {};
    corner.GetCoverPosDir(other, nudged);
    EXPECT_GT(other.m_vPos[0], 30.0f);
}

TEST_F(CoverShapes, CornerTypesAndTheHeightStep)
{
    const float pos[3] = {0, 0, 0}, a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    ZTK3CoverCorner corner;
    // With A along +x and B along +z, the signs of x and z tell which faces the threat is in front
    // of. Type 0 covers a threat in front of A alone, but not one in front of both or neither.
    // Types 1 and 2 both cover one behind both faces, and differ in which single face may be
    // exposed: B for type 1, A for type 2.
    struct SCase {
        int type;
        float threat[3];
        bool covers;
    } cases[] = {
        {0, {300, 0, -300}, true},   {0, {300, 0, 300}, false}, {0, {-300, 0, -300}, false},
        {1, {-300, 0, 300}, true},   {1, {-300, 0, -300}, true}, {1, {300, 0, -300}, false},
        {2, {300, 0, -300}, true},   {2, {-300, 0, 300}, false}, {2, {-300, 0, -300}, true},
    };
    for (SCase& c : cases) {
        corner.Init(pos, a, b, static_cast<ZTK3CoverCorner::eCornerType>(c.type));
        EXPECT_EQ(corner.IsCover(c.threat), c.covers) << c.type << " " << c.threat[0] << " " << c.threat[2];
    }
    // A column scores 1 up to a height difference just below 200, 1/200 at 200.
    ZTK3CylindricalCover column;
    column.Init(pos, 30.0f);
    float below[3] = {500, 199.99f, 0}, at[3] = {500, 200, 0}, under[3] = {500, -400, 0};
    EXPECT_EQ(column.GetQuality(below), 1.0f);
    EXPECT_FLOAT_EQ(column.GetQuality(at), 1.0f / 200.0f);
    // The height difference counts without its sign: 400 below gives 1/400. The column still
    // reports cover there, so a low quality does not by itself turn IsCover false.
    EXPECT_FLOAT_EQ(column.GetQuality(under), 1.0f / 400.0f);
    EXPECT_TRUE(column.IsCover(under));
    // A point scores nearly 1 against a threat 200 or more above, whatever the angle in the wedge.
    float l[3] = {-0.8660254f, 0, 0.5f}, r[3] = {0.8660254f, 0, 0.5f};
    ZTK3CoverPoint point;
    point.Init(pos, l, r);
    // Both threats share x and z, about 20.6 degrees off straight ahead, so the height alone
    // accounts for the different scores.
    float skew[3] = {150, 0, 400}, high[3] = {150, 300, 400};
    EXPECT_LT(point.GetQuality(skew), 0.7f);
    EXPECT_GT(point.GetQuality(high), 0.99f);
}

TEST_F(CoverShapes, ThreatsWithoutADirection)
{
    const float pos[3] = {10, 0, 20}, l[3] = {-0.8660254f, 0, 0.5f}, r[3] = {0.8660254f, 0, 0.5f};
    ZTK3CoverPoint point;
    point.Init(pos, l, r);
    // A threat standing on the point: no division by zero, no quality.
    float on[3] = {10, 0, 20};
    // Cover and quality are separate answers: the same threat is covered and scores 0.
    EXPECT_TRUE(point.IsCover(on));
    EXPECT_EQ(point.GetQuality(on), 0.0f);
    // No threat at all: the hiding direction keeps +z.
    _sCover c = {};
    point.GetCoverPosDir(c, nullptr);
    EXPECT_EQ(c.m_vDir[0], 0.0f);
    EXPECT_EQ(c.m_vDir[2], 1.0f);
    EXPECT_EQ(c.m_iCode, 3);
    // A threat inside a column's radius has no tangent planes; shooting falls back to hiding.
    ZTK3CylindricalCover column;
    column.Init(pos, 40.0f);
    float inside[3] = {30, 0, 20}, points[2][3], normals[2][3];
    EXPECT_FALSE(column.GetCoverPlanes(inside, points, normals));
    // The column's centre is at x 10, so this threat is exactly 40 away. A distance equal to the
    // radius counts as inside, and the planes are refused.
    float edge[3] = {50, 0, 20};
    EXPECT_FALSE(column.GetCoverPlanes(edge, points, normals));
    _sCover shoot = {}, hide = {};
    column.GetShootPosDir(shoot, inside, false);
    column.GetCoverPosDir(hide, inside);
    for (int i = 0; i < 3; ++i) {
        // Two equal infinities would pass the comparison below, so finiteness is checked
        // separately.
        EXPECT_TRUE(std::isfinite(shoot.m_vPos[i]));
        EXPECT_EQ(shoot.m_vPos[i], hide.m_vPos[i]);
    }
}

TEST_F(CoverShapes, OccupiedCoversTellTheirOwners)
{
    ZGEOM* owner = Placed("Guard", 0, 0, -80);
    ZGEOM* threat = Placed("Hero", 0, 0, 400);
    const float pos[3] = {0, 0, 0}, l[3] = {-0.8660254f, 0, 0.5f}, r[3] = {0.8660254f, 0, 0.5f};
    ZTK3CoverPoint point;
    point.Init(pos, l, r);
    point.m_rOwner = owner->GetRef();
    point.CheckCover();
    EXPECT_TRUE(Messages().empty()) << "no threat: nothing to check";
    point.m_rThreat = threat->GetRef();
    point.CheckCover();
    EXPECT_TRUE(Messages().empty()) << "straight ahead covers well";
    // The threat moves from straight ahead to the side and slightly behind the point, where the
    // cover no longer serves.
    Move(threat, 400, 0, -50);
    point.CheckCover();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Guard coverbad"});

    // A corner: flanked beyond 1.2, bad below 0.1, otherwise moved to its hiding place.
    const float a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    ZTK3CoverCorner corner;
    corner.Init(pos, a, b, ZTK3CoverCorner::eOpen);
    corner.m_rOwner = owner->GetRef();
    corner.m_rThreat = threat->GetRef();
    // The threat is almost square on to A, and its direction meets B at about -0.025, within the
    // -0.05 margin.
    Move(threat, 400, 0, -10);
    corner.CheckCover();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Guard coverbad"});
    Move(threat, 50, 0, -400);
    corner.CheckCover();
    std::vector<std::string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    // Only the start is compared, because the record follows the name as hex digits. Its contents
    // are decoded for the column further down.
    EXPECT_EQ(said[0].rfind("Guard coverupdatepos ", 0), 0u) << said[0];
    _sCover hide = {};
    float at[3] = {50, 0, -400};
    corner.GetCoverPosDir(hide, at);
    // The owner goes to the place computed for the same threat position, so CheckCover finds
    // nothing to correct and stays silent.
    Move(owner, hide.m_vPos[0], hide.m_vPos[1], hide.m_vPos[2]);
    corner.CheckCover();
    EXPECT_TRUE(Messages().empty()) << "standing at the hiding place";
    corner.Init(pos, a, b, ZTK3CoverCorner::eLowSecond);
    // Owner and threat are set again after Init, so the check does not rely on Init keeping them.
    corner.m_rOwner = owner->GetRef();
    corner.m_rThreat = threat->GetRef();
    // This threat is behind both faces. The message is the flanking one rather than coverbad, so
    // the two cases are told apart.
    Move(threat, -400, 0, -300);
    corner.CheckCover();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Guard coverflanking"});

    // The record of coverupdatepos: position, direction, code and distance, 32 bytes.
    ZTK3CylindricalCover column;
    column.Init(pos, 30.0f);
    column.m_rOwner = owner->GetRef();
    column.m_rThreat = threat->GetRef();
    // With the owner at the origin and the threat 500 along +z, the hiding place lies on the far
    // side of the column, facing the threat, and the expected distance equals the owner's way to
    // it.
    Move(owner, 0, 0, 0);
    Move(threat, 0, 0, 500);
    column.CheckCover();
    said = Messages();
    ASSERT_EQ(said.size(), 1u);
    // (0, 0, -100), direction (0, 0, 1), code 0, distance 100.
    const std::string prefix = "Guard coverupdatepos ";
    ASSERT_EQ(said[0].rfind(prefix, 0), 0u);
    const std::string hex = said[0].substr(prefix.size());
    // Two hex digits stand for one byte, so 64 digits make the 32 bytes; byte 3, for example, is
    // read from digits 6 and 7.
    ASSERT_EQ(hex.size(), 64u);
    uint8_t bytes[32];
    for (int i = 0; i < 32; ++i)
        bytes[i] = uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    SCoverUpdatePos update;
    // The copy takes sizeof(update) bytes from a 32-byte array, so SCoverUpdatePos must not grow
    // beyond 32 without changing both.
    std::memcpy(&update, bytes, sizeof(update));
    const float want[8] = {0, 0, -100, 0, 0, 1, 0, 100};
    // The code is converted to float so that all eight fields can be compared in one loop.
    const float got[8] = {update.m_vPos[0], update.m_vPos[1], update.m_vPos[2], update.m_vDir[0],
                          update.m_vDir[1], update.m_vDir[2], float(update.m_iCode), update.m_fDistance};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << i;
}

}  // namespace
