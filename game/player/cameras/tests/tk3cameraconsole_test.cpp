// The follow camera against a numpy model of its maths (tests/fixtures/followcamera.py: the
// rotation vector, the first-person pose, the spring), and its table: the level's start angles,
// the yaw wrap, the pitch limits, the distance step, a wall in the way, the timed length and
// the fall lag.
#include "game/player/cameras/tests/tk3cameratestsupport.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::TK3CameraTest;

// Radians in a degree. The camera keeps its angles in radians while the limits below read in
// degrees, so 82 degrees is compared as about 1.431.
constexpr float kDeg = 0.017453292f;

// A wall: the plane x = m_fX, 2000 units each way, two triangles.
class SCameraWall : public ZCollisionBase {
public:
    // Stands in for the level's collision query. It ignores the box's size and hands back the
    // whole wall every time while it is on, so a test decides what is hit by moving m_fX, not by
    // where the box lies. An answer with count 0 still returns true.
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                            const float* centre, const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        // Counted before the on/off check, so a query that finds nothing is counted too.
        ++m_iQueries;
        // Room for the header and two triangles of three vertices, each vertex being 12 bytes. A
        // smaller buffer is left untouched and gets the empty answer.
        if (!m_bOn || bufferSize < sizeof(ZRawStrip) + 2 * 36)
            return true;
        ZRawStrip strip = {};
        // The list bit marks separate triangles, so the 2 counts triangles and six vertices
        // follow. The two corners on the shared diagonal are therefore written twice.
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | 2u);
        std::memcpy(buffer, &strip, sizeof strip);
        float* out = reinterpret_cast<float*>(buffer + sizeof strip);
        const float x = m_fX, e = 2000.0f;
        const float world[6][3] = {{x, -e, -e}, {x, e, -e}, {x, -e, e}, {x, e, -e}, {x, e, e}, {x, -e, e}};
        // Vertices go out in the query's own space: first relative to its centre, then through its
        // matrix. World coordinates would put the wall in the wrong place for any query not
        // centred on the origin.
        for (const auto& v : world) {
            const float d[3] = {v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]};
            vmtmul(out, d, matrix);
            out += 3;
        }
        *count = 1;
        return true;
    }
    float m_fX = 0.0f;
    bool m_bOn = true;
    int m_iQueries = 0;
};

// Puts the wall in place of the global collision base for one test. It starts switched off, so
// tests that are not about collision find nothing between the focal point and the camera.
class TK3CameraConsole : public TK3CameraTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it provides m_pCam, from which m_pConsole is taken
        // below.
        TK3CameraTest::SetUp();
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Wall;
        m_Wall.m_bOn = false;
        m_pConsole = m_pCam->m_pCameraConsole;
    }
    void TearDown() override
    {
        // The wall is a member of this fixture, so the global pointer must be put back before the
        // fixture goes, or it would dangle in the next test.
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        TK3CameraTest::TearDown();
    }
    // Runs the Python model with the given arguments and reads the numbers it prints, stopping at
    // the first text that is not a number. A failed run only records a failure and may return too
    // few values, so callers assert the size before they index.
    static std::vector<double> Oracle(std::vector<std::string> args)
    {
        args.insert(args.begin(), kvntest::FixturePath("followcamera.py"));
        const kvntest::SProcessResult r = kvntest::RunPython(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::vector<double> values;
        for (double v; in >> v;)
            values.push_back(v);
        return values;
    }
    static std::string F(float v)
    {
        char text[32];
        // Nine significant digits bring a float back exactly, so the model starts from the same
        // value as the code and rounding of the arguments adds no difference.
        std::snprintf(text, sizeof text, "%.9g", double(v));
        return text;
    }
    SCameraWall m_Wall;
    ZCollisionBase* m_pBefore = nullptr;
    ZTK3CameraConsole* m_pConsole = nullptr;
};

TEST_F(TK3CameraConsole, TheRotationVectorMatchesTheModel)
{
    const float angles[][3] = {{0, 0, 0}, {0.3f, 0.2f, 0.1f}, {1.571f, -0.8f, 0}, {4.0f, 1.4f, -2.0f}, {6.2f, 0, 3}};
    for (const auto& a : angles) {
        float out[3];
        m_pConsole->CameraCalcRotVector(out, a[0], a[1], a[2]);
        const std::vector<double> want = Oracle({"rot", F(a[0]), F(a[1]), F(a[2])});
        ASSERT_EQ(want.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], want[i], 1e-5) << a[0] << " " << a[1] << " " << a[2] << " [" << i << "]";
    }
}

// Compares the whole pose, a 3x3 matrix followed by a position, for modes 2 and 3 at several
// pitches, facings and places.
TEST_F(TK3CameraConsole, TheFirstPersonPoseMatchesTheModel)
{
    ZTK3Camera1stPerson* eye = m_pCam->m_pCamera1stPerson;
    struct SCase {
        int mode;
        float pitch, facing, x, y, z;
    } cases[] = {{2, 0.0f, 0.0f, 10, 0, 20}, {2, 0.3f, 1.2f, -40, 5, 300}, {3, -0.6f, 3.5f, 100, 0, 100},
                 {3, 1.2f, 5.0f, 0, 50, -70}, {2, 1.2f, 0.4f, 7, 0, 7}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        float facing[9];
        const float dir[3] = {std::sin(c.facing), 0.0f, std::cos(c.facing)};
        createmat(facing, dir, nullptr);
        Place(m_pHero, c.x, c.y, c.z, facing);
        // The transform is read back from the player after placing him, so the model gets what
        // FirstPersonPose will see.
        float root[9], at[3];
        m_pHero->GetRootTM(root, at);
        Stack({c.mode, 1});
        eye->m_fAnglePitch = c.pitch;
        // The model takes no pose offset, so one left over from an earlier case would show up as a
        // position error.
        eye->m_vPoseOffset[0] = eye->m_vPoseOffset[1] = eye->m_vPoseOffset[2] = 0.0f;
        float mat[9], pos[3];
        eye->FirstPersonPose(mat, pos, c.mode);
        std::vector<std::string> args = {"pose", std::to_string(c.mode), F(c.pitch), F(m_pHero->m_fHeadHeight),
                                         F(g_CamFrontBack), F(g_CamHeight)};
        for (float v : root)
            args.push_back(F(v));
        for (float v : at)
            args.push_back(F(v));
        const std::vector<double> want = Oracle(args);
        ASSERT_EQ(want.size(), 12u);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(mat[i], want[i], 1e-5) << "matrix " << i;
        // The tolerance grows with the coordinate: at 300 it is about 0.003, since a float carries
        // fewer decimals there.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pos[i], want[9 + i], 1e-5 * (1.0 + std::fabs(want[9 + i]))) << "position " << i;
    }
}

// Steps the spring and the model through the same nine frames for three settings. All steps go to
// one model run, so an error in an early step carries into the later ones and is seen there as
// well.
TEST_F(TK3CameraConsole, TheSpringMatchesTheModel)
{
    for (const auto& [stiffness, rest, damping] :
         {std::tuple{0.5f, 0.0f, 0.0f}, std::tuple{0.085f, 0.0f, 0.0f}, std::tuple{0.3f, 2.0f, 0.01f}}) {
        ZTK3CameraSpring spring;
        spring.m_fStiffness = stiffness;
        spring.m_fRestLength = rest;
        spring.m_fDamping = damping;
        spring.m_vPosition[1] = 100.0f;
        At(1024);
        // Activated once the clock is set, so that the first update covers 34 ticks, the first
        // step given to the model, and not the time since the clock's start.
        spring.Activate();
        std::vector<std::string> args = {"spring", F(stiffness), F(rest), F(damping), "0", "100", "0"};
        std::vector<std::vector<float>> got;
        int32_t t = 1024;
        // Clock ticks of 1/1024 s: 34 is about a thirtieth of a second. The 0 is a second update
        // within one tick, where no time passes, 68 is a frame of double length and 1 is the
        // shortest step possible.
        const int32_t steps[] = {34, 34, 0, 33, 68, 34, 34, 1, 34};
        for (int k = 0; k < 9; ++k) {
            t += steps[k];
            At(t);
            float point[3] = {5.0f * float(k), 100.0f - 40.0f * float(k), 3.0f};
            args.push_back(F(float(steps[k]) / 1024.0f));
            for (float v : point)
                args.push_back(F(v));
            spring.Update(point);
            got.push_back({spring.m_vPosition[0], spring.m_vPosition[1], spring.m_vPosition[2]});
        }
        const std::vector<double> want = Oracle(args);
        ASSERT_EQ(want.size(), 27u);
        for (int k = 0; k < 9; ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[k][i], want[3 * k + i], 1e-5 * (1.0 + std::fabs(want[3 * k + i])))
                    << stiffness << " step " << k << " [" << i << "]";
    }
}

// A freshly raised camera takes its start angles from the level's entry when that is enabled, and
// otherwise from the player's facing with a pitch of 22.5 degrees. The entry is in degrees: 20 and
// 90 become 0.349 and 1.571 radians.
TEST_F(TK3CameraConsole, TheLevelsStartAnglesOrThePlayersFacing)
{
    auto* angles = static_cast<ZTK3LevelCamAngles*>(m_pEye->AddEvent("ZTK3LevelCamAngles"));
    ASSERT_NE(angles, nullptr);
    ZTK3LevelCamAngles::SAngles& m05 = angles->m_aAngles[5];
    ASSERT_STREQ(ZTK3LevelCamAngles::s_apLevels[5], "M05");
    m05.m_fPitch = 20.0f;
    m05.m_fYaw = 90.0f;
    // Lower case here against "M05" in the table: the level must be found whatever the case of its
    // name.
    std::strcpy(m_Game.m_szLevelName, "m05");
    float facing[9];
    const float dir[3] = {1.0f, 0.0f, 0.0f};
    createmat(facing, dir, nullptr);
    Place(m_pHero, 0, 0, 0, facing);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // Only the flag changes between the rounds. The entry keeps its 20 and 90, so the second
        // round shows that a disabled entry is ignored even with angles in it.
        m05.m_bEnabled = enabled;
        ZTK3Camera* fresh = Raise();
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(fresh->m_pCurrentCamera, fresh->m_pCameraConsole);
        const ZTK3CameraConsole* console = fresh->m_pCameraConsole;
        if (enabled) {
            EXPECT_NEAR(console->m_fAnglePitch, 0.349f, 1e-3f);
            EXPECT_NEAR(console->m_fAngleYaw, 1.571f, 1e-3f);
        } else {
            EXPECT_NEAR(console->m_fAnglePitch, 22.5f * kDeg, 1e-4f);
            // At yaw a the camera stands towards (-sin a, cos a) on the ground; at a quarter turn
            // that is -x. To stand along the player's (x, z) row the cosine must be z and the sine
            // -x, hence the minus sign.
            EXPECT_NEAR(console->m_fAngleYaw, GetAngle(facing[2], -facing[0]), 1e-5f);
            // Behind the player (who faces along his -z): the camera stands out along his z axis.
            float out[3];
            fresh->m_pCameraConsole->CameraCalcRotVector(out, console->m_fAngleYaw, 0.0f, 0.0f);
            EXPECT_NEAR(out[0], facing[0], 1e-3f);
            EXPECT_NEAR(out[2], facing[2], 1e-3f);
        }
    }
}

// A full turn input moves the yaw by 0.08 against its sign: 0.05 - 0.08 = -0.03 wraps to about
// 6.253, and 6.25 + 0.08 = 6.33 wraps to about 0.047. Pitch does not wrap but stops at limits,
// which are narrower while a human shield is held.
TEST_F(TK3CameraConsole, TurnInputWrapsTheYawAndStopsAtThePitchLimits)
{
    m_pConsole->m_fAngleYaw = 0.05f;
    m_pConsole->m_fAnglePitch = 0.0f;
    m_pHero->m_vTurn[0] = 1.0f;
    m_pConsole->UpdateInput();
    EXPECT_NEAR(m_pConsole->m_fAngleYaw, 6.2831853f - 0.03f, 1e-5f) << "below 0 wraps to just under 2 pi";
    m_pHero->m_vTurn[0] = -1.0f;
    m_pConsole->m_fAngleYaw = 6.25f;
    m_pConsole->UpdateInput();
    EXPECT_NEAR(m_pConsole->m_fAngleYaw, 6.33f - 6.2831853f, 1e-5f);
    m_pHero->m_vTurn[0] = 0.0f;
    struct SCase {
        bool shield;
        float turn, limit;
    } cases[] = {{false, 50.0f, 82.0f}, {false, -50.0f, -60.0f}, {true, 50.0f, 35.0f}, {true, -50.0f, -55.0f}};
    ZTK3Actor* victim = Make<ZTK3Actor>(3, "victim");
    for (const SCase& c : cases) {
        m_pHero->m_pHumanShieldVictim = c.shield ? victim : nullptr;
        m_pConsole->m_fAnglePitch = 0.0f;
        m_pHero->m_vTurn[1] = c.turn;
        m_pConsole->UpdateInput();
        EXPECT_NEAR(m_pConsole->m_fAnglePitch, c.limit * kDeg, 1e-5f) << c.shield << " " << c.turn;
    }
    m_pHero->m_pHumanShieldVictim = nullptr;
    m_pHero->m_vTurn[1] = 0.0f;
}

// Each call moves the distance by twice the gap over the current distance, at most 5. From 250
// towards 100 that gives 248.8, then about 247.6. Near 100 a step is about a fiftieth of the gap,
// so the distance closes in without passing the target. The clock stands still throughout: the
// approach goes by calls, not by time.
TEST_F(TK3CameraConsole, ThePushedDistanceIsApproachedStepByStep)
{
    At(5000);
    m_pConsole->m_fCameraDist = 250.0f;
    m_pConsole->PushDesiredCameraDist(100.0f);
    float c[3], f[3];
    m_pConsole->CalculateCameraPosition(c, f);
    EXPECT_NEAR(m_pConsole->m_fCameraDist, 248.8f, 1e-4f) << "min(150 / 250 x 2, 5) = 1.2 first";
    float last = m_pConsole->m_fCameraDist;
    for (int i = 0; i < 2000; ++i) {
        m_pConsole->CalculateCameraPosition(c, f);
        EXPECT_LE(m_pConsole->m_fCameraDist, last) << "never past the target";
        EXPECT_LE(last - m_pConsole->m_fCameraDist, 5.0f);
        last = m_pConsole->m_fCameraDist;
    }
    EXPECT_NEAR(m_pConsole->m_fCameraDist, 100.0f, 1e-2f);
    EXPECT_NEAR(vdist(c, f), 100.0f, 2e-2f);
    m_pConsole->PopDesiredCameraDist();
    // One pop more than was pushed. The base entry must survive it, as the camera needs a distance
    // to aim for.
    m_pConsole->PopDesiredCameraDist();
    EXPECT_EQ(m_pConsole->m_DesiredCameraDist.Count(), 1) << "the base entry stays";
    // A distance of 0 would divide the step by 0: it moves on from the smallest one.
    m_pConsole->m_fCameraDist = 0.0f;
    m_pConsole->CalculateCameraPosition(c, f);
    EXPECT_TRUE(std::isfinite(m_pConsole->m_fCameraDist));
    EXPECT_GT(m_pConsole->m_fCameraDist, 0.0f);
}

TEST_F(TK3CameraConsole, AWallBetweenFocalPointAndCameraPullsItIn)
{
    At(4096);
    m_pConsole->m_fAnglePitch = 0.0f;
    // With no pitch and a quarter turn of yaw the camera lies straight along -x from the focal
    // point, so the wall's x offset is also its distance along the view line.
    m_pConsole->m_fAngleYaw = 1.5707964f;  // the camera stands towards -x
    float mat[9], pos[3];
    // The first update, with the wall off, fills in the focal point that the wall is then placed
    // against.
    m_pConsole->UpdateCameraPosition(mat, pos);
    const float* f = m_pConsole->m_vFocalPoint;
    EXPECT_NEAR(vdist(pos, f), 250.0f, 0.5f) << "nothing in the way";
    m_Wall.m_bOn = true;
    m_Wall.m_fX = f[0] - 80.0f;
    const int queries = m_Wall.m_iQueries;
    m_pConsole->UpdateCameraPosition(mat, pos);
    EXPECT_EQ(m_Wall.m_iQueries, queries + 1) << "one box query for the five rays";
    EXPECT_NEAR(vdist(pos, m_pConsole->m_vFocalPoint), 65.0f, 0.05f) << "80 less the probe radius";
    EXPECT_EQ(m_pConsole->m_Coli.m_iShortestRay, 0);
    // Closer than the radius: on the focal point, never past it.
    m_Wall.m_fX = m_pConsole->m_vFocalPoint[0] - 10.0f;
    m_pConsole->UpdateCameraPosition(mat, pos);
    EXPECT_NEAR(vdist(pos, m_pConsole->m_vFocalPoint), 0.0f, 1e-3f);
    // The camera looks at the focal point.
    m_Wall.m_bOn = false;
    m_pConsole->UpdateCameraPosition(mat, pos);
    // The first row of the camera's matrix is its viewing direction, so it is compared with the
    // unit vector from the camera to the focal point.
    float to[3] = {m_pConsole->m_vFocalPoint[0] - pos[0], m_pConsole->m_vFocalPoint[1] - pos[1],
                   m_pConsole->m_vFocalPoint[2] - pos[2]};
    vnorm(to);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mat[i], to[i], 1e-3f);
}

// The length found by a hit is kept after the wall has gone. Here it is the plain distance to the
// wall, 80, without the probe radius taken off. It still holds at exactly 5120 ticks, which is 5
// s, and is dropped one tick later.
TEST_F(TK3CameraConsole, TheTimedLengthStaysShortForFiveSeconds)
{
    ZTK3CameraColi& coli = m_pConsole->m_Coli;
    const float start[3] = {0, 100, 0}, end[3] = {-250, 100, 0};
    m_Wall.m_bOn = true;
    m_Wall.m_fX = -80.0f;
    At(10000);
    EXPECT_TRUE(coli.CheckColi(start, end));
    EXPECT_NEAR(coli.m_fTimedLength, 80.0f, 1e-3f);
    m_Wall.m_bOn = false;
    At(10000 + 5120);
    EXPECT_FALSE(coli.CheckColi(start, end));
    EXPECT_NEAR(coli.m_fTimedLength, 80.0f, 1e-3f) << "5 s have not passed";
    At(10000 + 5121);
    coli.CheckColi(start, end);
    EXPECT_EQ(coli.m_fTimedLength, ZTK3CameraColi::kNone);
    m_Wall.m_bOn = true;
    m_Wall.m_fX = -60.0f;
    At(10000 + 5122);
    coli.CheckColi(start, end);
    EXPECT_NEAR(coli.m_fTimedLength, 60.0f, 1e-3f) << "a shorter hit applies at once";
}

// The focal height follows the true one through the vertical spring but is kept between 100 below
// it and the true height itself. The lag is therefore seen only while rising.
TEST_F(TK3CameraConsole, TheFocalHeightNeverRisesAboveTheTruePointAndLagsAtMostAHundred)
{
    m_pConsole->m_fFocalDistPrc = 1.0f;
    for (float direction : {-1.0f, 1.0f}) {
        SCOPED_TRACE(direction);
        float y = 500.0f;
        m_pConsole->m_vFocalPoint[1] = y;
        // Spring and focal point start at the same height, so the lag measured later comes from
        // the movement alone.
        m_pConsole->m_VerticalSpring.m_vPosition[1] = y;
        int32_t t = 2048;
        At(t);
        m_pConsole->m_VerticalSpring.Activate();
        float worst = 0.0f;
        for (int k = 0; k < 60; ++k) {
            t += 34;
            At(t);
            // The climb per frame grows from 40 to 335 units, fast enough for the spring to fall
            // behind and reach the limit of 100.
            y += direction * (40.0f + 5.0f * float(k));
            m_pConsole->m_vFocalPoint[1] = y;
            float c[3], f[3];
            m_pConsole->CalculateCameraPosition(c, f);
            EXPECT_LE(f[1], y + 1e-3f) << "never above the true focal point";
            EXPECT_GE(f[1], y - 100.0f - 1e-3f) << k;
            // The worst lag starts at 0 and can only grow. Ending at exactly 0 in the fall means
            // the height used was never below the true one in any frame.
            worst = std::max(worst, y - f[1]);
        }
        if (direction < 0.0f)
            EXPECT_EQ(worst, 0.0f) << "falling, the point above is held at the true height";
        else
            EXPECT_GT(worst, 99.0f) << "a fast rise is followed 100 behind";
    }
}

}  // namespace
