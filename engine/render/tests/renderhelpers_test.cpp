// The free functions of the views' inner loops: the batch culling test against a per-element,
// per-plane evaluation, the sign-bit edges, exit transform and clipping, the bone passes and
// the dot3 light steps.
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/bits2scan.h"
#include "engine/render/bonematrices.h"
#include "engine/render/dot3light.h"
#include "engine/render/drawentries.h"
#include "engine/render/renderexit.h"
#include "engine/render/speedcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

float Uniform(std::mt19937& rng, float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// A random orientation (engine layout) from a random unit quaternion.
void RandomRotation(std::mt19937& rng, float* m)
{
    std::normal_distribution<float> g;
    float q[4] = {g(rng), g(rng), g(rng), g(rng)};
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& c : q)
        c /= len;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float rx[3] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    const float ry[3] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    const float rz[3] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    std::memcpy(m + 6, rx, 12);
    std::memcpy(m + 3, ry, 12);
    std::memcpy(m + 0, rz, 12);
}

void RandomUnit(std::mt19937& rng, float* v)
{
    std::normal_distribution<float> g;
    v[0] = g(rng);
    v[1] = g(rng);
    v[2] = g(rng);
    vnorm(v);
}

// The reference: each element carried into camera space in double precision and tested plane
// by plane. margin receives the smallest |value| met, so that cases on a knife edge can be
// left out of the comparison.
struct SRef {
    double c[3], rows[3][3], h[3], r;
};

SRef ToCamera(const SRoomCullElement& e, const float* R, const float* T)
{
    auto turn = [&](const float* v, double* out, bool move) {
        for (int i = 0; i < 3; ++i)
            out[i] = double(v[0]) * R[6 + i] + double(v[1]) * R[3 + i] + double(v[2]) * R[i] + (move ? T[i] : 0.0);
    };
    SRef s;
    turn(e.m_Cen, s.c, true);
    turn(e.m_Mat + 6, s.rows[0], false);
    turn(e.m_Mat + 3, s.rows[1], false);
    turn(e.m_Mat + 0, s.rows[2], false);
    for (int i = 0; i < 3; ++i)
        s.h[i] = e.m_Size[i];
    s.r = e.m_fRadius;
    return s;
}

double Dot(const double* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

uint32_t ReferenceCode(const SRef& s, const float (*planes)[4], const std::vector<SRenderExit>& windows, double& margin)
{
    auto sphere = [&](const float* n, double d) { return s.r - (Dot(s.c, n) + d); };
    auto box = [&](const float* n, double d) {
        return std::fabs(Dot(s.rows[0], n)) * s.h[0] + std::fabs(Dot(s.rows[1], n)) * s.h[1] +
               std::fabs(Dot(s.rows[2], n)) * s.h[2] - (Dot(s.c, n) + d);
    };
    auto note = [&](double v) {
        margin = std::fmin(margin, std::fabs(v));
        return v < 0;
    };
    bool sphereOut = false, boxOut = false;
    for (int k = 0; k < 6; ++k) {
        sphereOut |= note(sphere(planes[k], planes[k][3]));
        boxOut |= note(box(planes[k], planes[k][3]));
    }
    if (sphereOut)
        return 3;
    if (windows.empty())
        return boxOut ? 2 : 0;
    bool admitted = false, boxIn = false;
    for (const SRenderExit& w : windows) {
        bool sIn = true, bIn = true;
        for (int k = 0; k < 4; ++k) {
            sIn &= !note(sphere(w.m_Planes[k], 0.0));
            bIn &= !note(box(w.m_Planes[k], 0.0));
        }
        admitted |= sIn;
        boxIn |= sIn && bIn;
    }
    if (!admitted)
        return 3;
    return (boxIn && !boxOut) ? 0 : 2;
}

SRoomCullElement RandomElement(std::mt19937& rng)
{
    SRoomCullElement e;
    for (float& c : e.m_Cen)
        c = Uniform(rng, -60, 60);
    RandomRotation(rng, e.m_Mat);
    for (float& h : e.m_Size)
        h = Uniform(rng, 0.1f, 8);
    e.m_fRadius = std::sqrt(e.m_Size[0] * e.m_Size[0] + e.m_Size[1] * e.m_Size[1] + e.m_Size[2] * e.m_Size[2]);
    return e;
}

// A window through the eye about a random direction, as four outward planes.
SRenderExit RandomWindow(std::mt19937& rng)
{
    float dir[3], side[3], up[3], helper[3] = {0, 1, 0};
    RandomUnit(rng, dir);
    dir[2] = std::fabs(dir[2]) + 0.5f;
    vnorm(dir);
    vcross(side, helper, dir);
    vnorm(side);
    vcross(up, dir, side);
    const float a = Uniform(rng, 0.05f, 0.6f), b = Uniform(rng, 0.05f, 0.6f);
    float corners[4][3];
    const float s[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            corners[k][i] = dir[i] + s[k][0] * a * side[i] + s[k][1] * b * up[i];
    SRenderExit w;
    for (int k = 0; k < 4; ++k) {
        CreatePlane(w.m_Planes[k], corners[k], corners[(k + 1) & 3]);
        if (vlen(w.m_Planes[k]) > 0 && w.m_Planes[k][0] * dir[0] + w.m_Planes[k][1] * dir[1] + w.m_Planes[k][2] * dir[2] > 0)
            vneg(w.m_Planes[k]);
    }
    return w;
}

void FrustumPlanes(float (*planes)[4])
{
    // Near, far and four sides of a 90-degree frustum along +z, outside where positive.
    const float p[6][4] = {{0, 0, -1, 1}, {0, 0, 1, -150}, {-0.7071f, 0, -0.7071f, 0},
                           {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};
    std::memcpy(planes, p, sizeof(p));
}

TEST(SpeedCheck, CodesEqualPerPlaneEvaluationWithAndWithoutWindows)
{
    std::mt19937 rng(1234);
    float planes[6][4];
    FrustumPlanes(planes);
    int compared = 0, seen[4] = {};
    for (int round = 0; round < 40; ++round) {
        float R[9], T[3] = {Uniform(rng, -20, 20), Uniform(rng, -20, 20), Uniform(rng, 30, 80)};
        RandomRotation(rng, R);
        const int exits = round % 4 == 0 ? 0 : (round % 4 == 1 ? 30 : 1 + round % 6);
        std::vector<ZExitViewEntry> chain(static_cast<size_t>(exits));
        std::vector<SRenderExit> used;
        for (int i = 0; i < exits; ++i) {
            chain[size_t(i)].m_Exit = RandomWindow(rng);
            chain[size_t(i)].m_pNext = i + 1 < exits ? &chain[size_t(i) + 1] : nullptr;
            if (i < 24)
                used.push_back(chain[size_t(i)].m_Exit);
        }
        const int count = 70 + round;
        std::vector<SRoomCullElement> elements;
        for (int i = 0; i < count; ++i)
            elements.push_back(RandomElement(rng));
        std::vector<uint64_t> codes(size_t(count + 31) / 32, ~0ull);
        doSpeedCheck(elements.data(), count, planes, exits ? chain.data() : nullptr, exits, codes.data(), R, T, "room");
        for (int j = 0; j < count; ++j) {
            double margin = 1e30;
            const uint32_t want = ReferenceCode(ToCamera(elements[size_t(j)], R, T), planes, used, margin);
            if (margin < 0.05)
                continue;
            ++compared;
            ++seen[want];
            ASSERT_EQ(SpeedCheckCode(codes.data(), j), want) << "round " << round << " element " << j;
        }
        // The last word's unused codes are 0.
        if (count % 32)
            EXPECT_EQ(codes.back() >> (2 * (count % 32)), 0u);
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[2], 50);
    EXPECT_GT(seen[3], 50);
}

TEST(SpeedCheck, OnlyTheFirst24WindowsCountAndNothingIsWrittenForNoElements)
{
    float planes[6][4];
    FrustumPlanes(planes);
    // 30 windows: the first 24 look left, the last 6 right; an element on the right is seen
    // only through windows that are not used.
    std::vector<ZExitViewEntry> chain(30);
    for (int i = 0; i < 30; ++i) {
        const float x = i < 24 ? -0.5f : 0.5f;
        const float c[4][3] = {{x - 0.1f, 0.1f, 1}, {x - 0.1f, -0.1f, 1}, {x + 0.1f, -0.1f, 1}, {x + 0.1f, 0.1f, 1}};
        for (int k = 0; k < 4; ++k) {
            CreatePlane(chain[size_t(i)].m_Exit.m_Planes[k], c[k], c[(k + 1) & 3]);
        }
        chain[size_t(i)].m_pNext = i + 1 < 30 ? &chain[size_t(i) + 1] : nullptr;
    }
    // Outward orientation of these windows: the centre direction must be inside.
    const float centreLeft[3] = {-0.5f, 0, 1};
    const bool flip = chain[0].m_Exit.m_Planes[0][0] * centreLeft[0] + chain[0].m_Exit.m_Planes[0][2] > 0;
    for (auto& e : chain)
        for (auto& p : e.m_Exit.m_Planes)
            if (flip)
                vneg(p);
    SRoomCullElement right{};
    std::memcpy(right.m_Mat, kIdentity, sizeof(kIdentity));
    right.m_Cen[0] = 25;
    right.m_Cen[2] = 50;
    right.m_fRadius = 0.5f;
    right.m_Size[0] = right.m_Size[1] = right.m_Size[2] = 0.25f;
    SRoomCullElement left = right;
    left.m_Cen[0] = -25;
    const SRoomCullElement both[2] = {left, right};
    const float T[3] = {0, 0, 0};
    uint64_t codes[1] = {~0ull};
    doSpeedCheck(both, 2, planes, chain.data(), 30, codes, kIdentity, T, nullptr);
    EXPECT_EQ(SpeedCheckCode(codes, 0), 0u);
    EXPECT_EQ(SpeedCheckCode(codes, 1), 3u);
    codes[0] = 0x1234;
    doSpeedCheck(both, 0, planes, chain.data(), 30, codes, kIdentity, T, nullptr);
    doSpeedCheck(both, -1, planes, chain.data(), 30, codes, kIdentity, T, nullptr);
    EXPECT_EQ(codes[0], 0x1234u);
}

TEST(SpeedCheck, PositiveZeroPassesNegativeZeroFailsAnd33ElementsWriteTwoWords)
{
    // Plane 0 is x = 0 (outside for x > 0); the other planes are far away.
    float planes[6][4] = {{1, 0, 0, 0}};
    for (int k = 1; k < 6; ++k) {
        planes[k][0] = planes[k][1] = planes[k][2] = 0;
        planes[k][3] = -1e6f;
    }
    const float T[3] = {0, 0, 0};
    SRoomCullElement touching{};
    std::memcpy(touching.m_Mat, kIdentity, sizeof(kIdentity));
    touching.m_Cen[0] = 1;
    touching.m_fRadius = 1;      // 1 - (1 + 0) = +0
    touching.m_Size[0] = 1;      // box: 1 - 1 = +0
    SRoomCullElement negativeZero{};
    std::memcpy(negativeZero.m_Mat, kIdentity, sizeof(kIdentity));
    negativeZero.m_fRadius = -0.0f;   // -0 - (+0) = -0
    std::vector<SRoomCullElement> elements(33, touching);
    elements[32] = negativeZero;
    elements[1] = negativeZero;
    uint64_t codes[3] = {~0ull, ~0ull, ~0ull};
    doSpeedCheck(elements.data(), 33, planes, nullptr, 0, codes, kIdentity, T, nullptr);
    EXPECT_EQ(codes[0], 3ull << 2);
    EXPECT_EQ(codes[1], 3ull);
    EXPECT_EQ(codes[2], ~0ull);
}

TEST(RenderExit, ClipAgainstAWindow)
{
    // A window of half-angle 45 degrees about +z: planes left, bottom, right, top.
    SRenderExit window;
    const float planes[4][3] = {{-0.7071f, 0, -0.7071f}, {0, -0.7071f, -0.7071f}, {0.7071f, 0, -0.7071f},
                                {0, 0.7071f, -0.7071f}};
    std::memcpy(window.m_Planes, planes, sizeof(planes));
    SRenderExit out;
    std::memset(&out, 0x5A, sizeof(out));
    const SRenderExit untouched = out;
    // All four corners outside plane 2 (x > z).
    const float outside[12] = {2, 0.1f, 1, 2, -0.1f, 1, 3, -0.1f, 1, 3, 0.1f, 1};
    EXPECT_FALSE(ClipRenderExit(&out, outside, &window));
    EXPECT_EQ(std::memcmp(&out, &untouched, sizeof(out)), 0);
    // All four corners strictly inside: the new planes are the normalised neighbour cross products.
    const float inside[12] = {-0.2f, 0.2f, 1, -0.2f, -0.2f, 1, 0.2f, -0.2f, 1, 0.2f, 0.2f, 1};
    ASSERT_TRUE(ClipRenderExit(&out, inside, &window));
    for (int k = 0; k < 4; ++k) {
        float want[3];
        vcross(want, inside + 3 * k, inside + 3 * ((k + 1) & 3));
        vnorm(want);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(out.m_Planes[k][i], want[i]) << k;
    }
    // Corners 2 and 3 outside the right plane: edge 2-3 takes that window plane, edge 1-2 does
    // not (corner 1 is inside).
    const float straddle[12] = {-0.2f, 0.2f, 1, -0.2f, -0.2f, 1, 1.5f, -0.2f, 1, 1.5f, 0.2f, 1};
    ASSERT_TRUE(ClipRenderExit(&out, straddle, &window));
    EXPECT_EQ(std::memcmp(out.m_Planes[2], planes[2], 12), 0);
    float want[3];
    vcross(want, straddle + 3, straddle + 6);
    vnorm(want);
    EXPECT_FLOAT_EQ(out.m_Planes[1][0], want[0]);
    // A corner direction exactly on a window plane (value +0) counts as outside.
    const float onPlane[12] = {1, 0, 1, 1, 0.1f, 1, 2, 0.1f, 1, 2, 0, 1};
    EXPECT_FALSE(ClipRenderExit(&out, onPlane, &window));
}

TEST(RenderExit, TransformRejectsExitsFacingAwayOrBeyondTheFarCorners)
{
    const float T[3] = {0, 0, 0};
    const float far[4][3] = {{-100, 100, 100}, {-100, -100, 100}, {100, -100, 100}, {100, 100, 100}};
    // A square at z = 10 wound so that its normal points at the eye.
    const float facing[4][3] = {{-1, 1, 10}, {1, 1, 10}, {1, -1, 10}, {-1, -1, 10}};
    float plane[4], corners[12];
    ASSERT_TRUE(TransformRenderExit(far, plane, corners, kIdentity, T, facing));
    EXPECT_GT(plane[3], 0.0f);
    EXPECT_EQ(std::memcmp(corners, facing, sizeof(corners)), 0);
    const float away[4][3] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
    EXPECT_FALSE(TransformRenderExit(far, plane, corners, kIdentity, T, away));
    // The same exit past the far corners.
    float beyond[4][3];
    std::memcpy(beyond, facing, sizeof(beyond));
    for (auto& c : beyond)
        c[2] = 200;
    EXPECT_FALSE(TransformRenderExit(far, plane, corners, kIdentity, T, beyond));
    // Moved by the translation into camera space.
    const float move[3] = {0, 0, 5};
    ASSERT_TRUE(TransformRenderExit(far, plane, corners, kIdentity, move, facing));
    EXPECT_FLOAT_EQ(corners[2], 15.0f);
}

TEST(BoneMatrices, ParentPassAndOffsets)
{
    ZBone bones[3];
    std::memset(bones, 0, sizeof(bones));
    // Root: turned 90 degrees about z (x row = (0, 1, 0)), at (1, 2, 3).
    const float rootMat[9] = {0, 0, 1, -1, 0, 0, 0, 1, 0};
    std::memcpy(bones[0].m_Mat, rootMat, sizeof(rootMat));
    bones[0].m_Pos[0] = 1;
    bones[0].m_Pos[1] = 2;
    bones[0].m_Pos[2] = 3;
    // Bone 1: zero quaternion, local position (1, 0, 0). Bone 2: child of 1, a quarter turn about
    // x (q = (sin 45, 0, 0, cos 45)), local position (0, 1, 0).
    float* b1 = bones[1].m_Mat;
    b1[4] = 1;
    float* b2 = bones[2].m_Mat;
    b2[0] = std::sqrt(0.5f);
    b2[3] = std::sqrt(0.5f);
    b2[5] = 1;
    const uint32_t parents[2] = {0, 48};
    VU0ExecParentBoneMatsSafe(bones, parents, 2);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(bones[1].m_Mat[i], rootMat[i]) << i;
    EXPECT_FLOAT_EQ(bones[1].m_Pos[0], 1);   // (1,2,3) + x row of the root
    EXPECT_FLOAT_EQ(bones[1].m_Pos[1], 3);
    EXPECT_FLOAT_EQ(bones[1].m_Pos[2], 3);
    // Bone 2's y row: the local y axis turned about x goes to z, then through the parent.
    float localY[3] = {0, 0, 1}, want[3];
    vmmul(want, localY, rootMat);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bones[2].m_Mat[3 + i], want[i], 1e-6f);
    EXPECT_NEAR(bones[2].m_Pos[0], 0.0f, 1e-6f);   // (1,3,3) + y row of the root (-1, 0, 0)
    EXPECT_NEAR(bones[2].m_Pos[1], 3.0f, 1e-6f);

    // Offsets: the identity offset gives the bone back; a moved offset moves along the rows.
    const float offsets[24] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0};
    ZMatrix out[2];
    VU0ExecBoneMats(bones, offsets, out, 2);
    EXPECT_EQ(std::memcmp(out[0].m_Mat, bones[0].m_Mat, 36), 0);
    EXPECT_EQ(std::memcmp(out[0].m_Pos, bones[0].m_Pos, 12), 0);
    EXPECT_FLOAT_EQ(out[1].m_Pos[0], bones[1].m_Pos[0] + 2 * bones[1].m_Mat[6]);
    EXPECT_FLOAT_EQ(out[1].m_Pos[1], bones[1].m_Pos[1] + 2 * bones[1].m_Mat[7]);
}

TEST(Dot3Lights, LightAtTheSurfaceAddsNothingAndSpotsShapeTheirCone)
{
    SDot3Light light{};
    light.m_lType = SDot3Light::ePoint;
    light.m_Pos[1] = 10;
    light.m_Color[0] = light.m_Color[1] = light.m_Color[2] = 100;
    light.m_fDirectionWeight = 2;
    light.m_fAttenuationOffset = 1;
    const float position[3] = {0, 10, 0}, normal[3] = {0, 1, 0};
    float direction[3] = {0, 0, 0}, colour[3] = {0, 0, 0};
    AddDot3Light(light, position, normal, direction, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + direction[0] + direction[1] + direction[2], 0.0f);
    // From below: full strength straight up the normal.
    const float below[3] = {0, 0, 0};
    AddDot3Light(light, below, normal, direction, colour);
    EXPECT_FLOAT_EQ(colour[0], 100);
    EXPECT_FLOAT_EQ(direction[1], 2);
    // A round spot whose cone points away gives no colour but the floor's direction.
    SDot3Light spot = light;
    spot.m_lType = SDot3Light::eRoundSpot;
    spot.m_SpotDir[1] = 1;   // the cone factor is 0 for this direction
    spot.m_fConeScale = 1;
    spot.m_fConeOffset = -1;
    float d2[3] = {}, c2[3] = {};
    AddDot3Light(spot, below, normal, d2, c2);
    EXPECT_EQ(c2[0], 0.0f);
    EXPECT_FLOAT_EQ(d2[1], 2 * 0.0002f);
    // Environment: two colours blend by the clamped facing.
    const float up[3] = {0, 1, 0}, dark[3] = {0, 0, 0}, bright[3] = {255, 255, 255};
    float outDir[3], outColour[3];
    SetDot3Environment(true, up, dark, bright, normal, outDir, outColour);
    EXPECT_FLOAT_EQ(outColour[0], 255);
    EXPECT_FLOAT_EQ(outDir[1], 255);
    SetDot3Environment(false, up, dark, bright, normal, outDir, outColour);
    EXPECT_FLOAT_EQ(outColour[0], 255);
    EXPECT_NEAR(vlen(outDir), 1.0f, 1e-6f);
}

}  // namespace

namespace {

TEST(Bits2Scan, FindsCodesWithBitTwoClearAcrossWordsAndRoomsStartOn16Bytes)
{
    // 40 elements through the batch test: every third outside the plane x = 0.
    float planes[6][4] = {{1, 0, 0, 0}};
    for (int k = 1; k < 6; ++k) {
        planes[k][0] = planes[k][1] = planes[k][2] = 0;
        planes[k][3] = -1e6f;
    }
    std::vector<SRoomCullElement> elements(40);
    std::vector<int> want;
    for (int i = 0; i < 40; ++i) {
        SRoomCullElement& e = elements[size_t(i)];
        std::memset(&e, 0, sizeof(e));
        std::memcpy(e.m_Mat, kIdentity, sizeof(kIdentity));
        e.m_fRadius = 1;
        e.m_Size[0] = e.m_Size[1] = e.m_Size[2] = 0.5f;
        e.m_Cen[0] = (i % 3 == 0) ? 5.0f : -5.0f;
        if (i % 3 != 0)
            want.push_back(i);
    }
    uint32_t buffer[kRoomCodeBufferBytes / 4];
    std::memset(buffer, 0xFF, sizeof(buffer));
    const float T[3] = {0, 0, 0};
    doSpeedCheck(elements.data(), 40, planes, nullptr, 0, reinterpret_cast<uint64_t*>(buffer), kIdentity, T, nullptr);
    InitBits2Scan(buffer, 40);
    std::vector<int> got;
    for (int i = FindNextBits2Scan(); i >= 0; i = FindNextBits2Scan())
        got.push_back(i);
    EXPECT_EQ(got, want);
    EXPECT_EQ(FindNextBits2Scan(), -1);
    // Box-out codes (2) count as outside too; the all-ones fill is outside everywhere.
    InitBits2Scan(buffer + 16, 100);
    EXPECT_EQ(FindNextBits2Scan(), -1);
    EXPECT_EQ(RoomCodeBytes(0), 0u);
    EXPECT_EQ(RoomCodeBytes(1), 16u);
    EXPECT_EQ(RoomCodeBytes(64), 16u);
    EXPECT_EQ(RoomCodeBytes(65), 32u);
}

}  // namespace
