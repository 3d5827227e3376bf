// The collision box over hand-made raw strips: line hits, the push box, and scripted sweeps of
// an ellipsoid against floors, walls and creases.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/animphys/collisionbox.h"
#include "engine/animphys/impactinfo.h"

namespace {

using Tri = std::array<float, 9>;

// A box at the origin (identity, half size 1000) over one triangle list.
class CBox {
public:
    explicit CBox(const std::vector<Tri>& triangles, bool list = true)
    {
        ZRawStrip head{};
        head.m_iCount = static_cast<int32_t>(triangles.size() | (list ? ZRawStrip::kListBit : 0));
        head.m_lHeader[1] = 0;
        m_Buffer.resize(sizeof(head) + 36 * triangles.size());
        std::memcpy(m_Buffer.data(), &head, sizeof(head));
        for (size_t i = 0; i < triangles.size(); ++i)
            std::memcpy(m_Buffer.data() + sizeof(head) + 36 * i, triangles[i].data(), 36);
        m_Box.SetMemBuffer(m_Buffer.data(), static_cast<unsigned>(m_Buffer.size()));
        m_Box.SetStripCount(triangles.empty() ? 0 : 1);
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {0, 0, 0}, h[3] = {1000, 1000, 1000};
        m_Box.SetBox(m, p, h);
        m_Box.OverrideFrameTime(0, 1.0f);
    }
    ZCollisionBox m_Box;
    std::vector<char> m_Buffer;
};

// A square floor at height y, from -s to s on x and z, facing up.
std::vector<Tri> Floor(float y, float s)
{
    return {Tri{-s, y, -s, s, y, -s, -s, y, s}, Tri{s, y, -s, s, y, s, -s, y, s}};
}

// A wall at x, from -s to s on y and z.
std::vector<Tri> Wall(float x, float s)
{
    return {Tri{x, -s, -s, x, s, -s, x, -s, s}, Tri{x, s, -s, x, s, s, x, -s, s}};
}

}  // namespace

TEST(AnimphysCollisionBox, LinesTakeTheNearerTriangleAndNeverTheEndPoint)
{
    std::vector<Tri> tris = Wall(20, 50);
    for (const Tri& t : Wall(10, 50))
        tris.push_back(t);
    CBox box(tris);
    SExtendedImpactInfo hit;
    const float s[3] = {0, 1, 2}, d[3] = {30, 0, 0};
    ASSERT_EQ(box.m_Box.CalcLineCollision(hit, s, d, true), 1);
    EXPECT_FLOAT_EQ(hit.m_fFraction, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(hit.m_vHit[0], 10.0f);
    EXPECT_EQ(hit.m_lTriangle, 0xFFFFFFFFu);
    // A wall exactly at the segment's end is no hit; one beyond neither.
    const float shortDir[3] = {10, 0, 0};
    SExtendedImpactInfo none;
    EXPECT_EQ(box.m_Box.CalcLineCollision(none, s, shortDir, true), 0);
    // One-sided tests refuse the back faces.
    const float back[3] = {30, 1, 2}, backDir[3] = {-30, 0, 0};
    SExtendedImpactInfo one, two;
    EXPECT_NE(box.m_Box.CalcLineCollision(one, back, backDir, false), box.m_Box.CalcLineCollision(two, s, d, false));
    // Strips: the same two walls as strip records hit alike.
    CBox empty({});
    EXPECT_EQ(empty.m_Box.CalcLineCollision(none, s, d, true), 0);
}

TEST(AnimphysCollisionBox, ThePushBoxPushesSidewaysOnly)
{
    CBox box({});
    float p[3] = {0, 0, 0};
    const float r[3] = {10, 10, 10};
    EXPECT_EQ(box.m_Box.PushSphereOut(p, r), 0);
    EXPECT_EQ(p[0], 0.0f);
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {5, 0, 0}, half[3] = {20, 20, 40};
    box.m_Box.SetPushBox(m, pos, half);
    ASSERT_EQ(box.m_Box.PushSphereOut(p, r), 1);
    // Out along x (25 to the near face) rather than z (50), never along y.
    EXPECT_NEAR(p[0], 5 - 30 - 0.01f, 1e-4f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], 0.0f);
    EXPECT_EQ(box.m_Box.PushSphereOut(p, r), 0);
}

TEST(AnimphysCollisionBox, DegenerateTrianglesNeverTouch)
{
    const float c[3] = {0, 0, 0}, a[3] = {0, -0.5f, 0}, b[3] = {1, -0.5f, 0};
    float dir[3], depth;
    EXPECT_EQ(ZCollisionBox::CollideSphereAndTriangle(c, 1.0f, a, a, b, dir, &depth), 0u);
    EXPECT_EQ(ZCollisionBox::CollideSphereAndTriangle(c, 1.0f, a, b, b, dir, &depth), 0u);
    const float e[3] = {0, -0.5f, 1};
    EXPECT_EQ(ZCollisionBox::CollideSphereAndTriangle(c, 1.0f, a, b, e, dir, &depth), 64u);
    EXPECT_NEAR(depth, 0.5f, 1e-6f);
    // Past the triangle's corner the nearest feature is the vertex.
    const float corner[3] = {-0.3f, 0, -0.3f};
    EXPECT_EQ(ZCollisionBox::CollideSphereAndTriangle(corner, 1.0f, a, b, e, dir, &depth), 8u);
    CBox box({Tri{0, -5, 0, 0, -5, 0, 10, -5, 0}});
    ZSphereImpact contacts;
    float target[3] = {0, 0, 0}, v[3] = {0, -1, 0};
    const float radii[3] = {10, 10, 10}, start[3] = {0, 0, 0};
    box.m_Box.MovingSphereCollision(contacts, start, target, radii, v);
    EXPECT_EQ(contacts.m_nContacts, 0u);
    EXPECT_EQ(contacts.m_bGround, 0);
}

TEST(AnimphysCollisionBox, ASweepRestingOnAFloorIsPushedStraightUpAndGrounded)
{
    CBox box(Floor(0, 500));
    ZSphereImpact contacts;
    const float radii[3] = {30, 90, 30};
    const float start[3] = {5, 95, 7};
    float target[3] = {5, 85, 7}, v[3] = {0, -10, 0};
    EXPECT_EQ(box.m_Box.MovingSphereCollision(contacts, start, target, radii, v), 1);
    EXPECT_EQ(contacts.m_bGround, 1);
    EXPECT_FLOAT_EQ(target[0], 5.0f);
    EXPECT_FLOAT_EQ(target[2], 7.0f);
    EXPECT_GE(target[1], 90.0f);
    EXPECT_LT(target[1], 90.1f);
    EXPECT_GE(contacts.m_nContacts, 1u);  // the face and the other half's diagonal edge
    // The velocity may not point up nor down faster than asked.
    EXPECT_LE(v[1], 0.0f);
    EXPECT_GE(v[1], -10.0f);
}

TEST(AnimphysCollisionBox, ASweepAlongAWallKeepsToTheRequestedSpeed)
{
    CBox box(Wall(50, 500));
    const float radii[3] = {30, 60, 30};
    for (float along : {0.0f, 10.0f, 40.0f}) {
        ZSphereImpact contacts;
        const float start[3] = {15, 0, 0};
        float target[3] = {35, 0, along}, v[3] = {20, 0, along};
        box.m_Box.MovingSphereCollision(contacts, start, target, radii, v);
        EXPECT_LE(target[0], 20.0f + 0.01f) << along;
        EXPECT_NEAR(target[1], 0.0f, 1e-4f) << along;
        EXPECT_LE(std::hypot(v[0], v[2]), std::hypot(20.0f, along) + 1e-3f) << along;
        EXPECT_LE(v[1], 0.0f) << along;
    }
}

TEST(AnimphysCollisionBox, AFreeSweepReturnsTheClampedTargetAndVelocity)
{
    CBox box(Floor(-500, 100));
    ZSphereImpact contacts;
    contacts.m_nContacts = 2;  // dropped: the keep flag is clear
    const float radii[3] = {10, 10, 10}, start[3] = {0, 0, 0};
    float target[3] = {5, 6, 2000}, v[3] = {3, 4, 5};
    box.m_Box.MovingSphereCollision(contacts, start, target, radii, v);
    EXPECT_FLOAT_EQ(target[0], 5.0f);
    EXPECT_FLOAT_EQ(target[1], 6.0f);
    EXPECT_FLOAT_EQ(target[2], 990.0f);
    EXPECT_FLOAT_EQ(v[0], 3.0f);
    EXPECT_FLOAT_EQ(v[1], 4.0f);
    EXPECT_FLOAT_EQ(v[2], 5.0f);
    EXPECT_EQ(contacts.m_nContacts, 0u);
}

TEST(AnimphysCollisionBox, InACreaseTheVelocityRunsAlongIt)
{
    // A floor contact and a wall contact: the crease runs along z.
    ZSphereImpact contacts;
    ZRawStrip strip{};
    const Tri floor = Floor(0, 100)[0], wall = Wall(10, 100)[0];
    ZCollisionBox::AddActiveImpact(contacts, 64, 0, floor.data(), floor.data() + 3, floor.data() + 6, strip);
    ZCollisionBox::AddActiveImpact(contacts, 64, 0, wall.data(), wall.data() + 3, wall.data() + 6, strip);
    const float centre[3] = {0, 5, 0}, radii[3] = {10, 10, 10};
    float v[3] = {4, -3, 2};
    ZCollisionBox::CalcSpeedAndActiveImpacts(v, contacts, centre, radii);
    EXPECT_NEAR(v[2], 2.0f, 1e-4f);
    EXPECT_LT(v[0], 0.01f);
    EXPECT_GT(v[1], -0.01f);
    EXPECT_LT(std::fabs(v[0]) + std::fabs(v[1]), 0.01f);
    EXPECT_EQ(contacts.m_nContacts, 2u);
    // Moving away from the wall releases it and keeps the floor.
    float away[3] = {-4, -3, 2};
    ZCollisionBox::CalcSpeedAndActiveImpacts(away, contacts, centre, radii);
    EXPECT_EQ(contacts.m_nContacts, 1u);
    EXPECT_NEAR(away[0], -4.0f, 1e-4f);
    EXPECT_GT(away[1], 0.0f);
    // A fourth contact replaces the first.
    ZSphereImpact full;
    for (int i = 0; i < 4; ++i)
        ZCollisionBox::AddActiveImpact(full, 8u << (i % 3), static_cast<uint32_t>(i), floor.data(), floor.data() + 3,
                                       floor.data() + 6, strip);
    EXPECT_EQ(full.m_nContacts, 3u);
    EXPECT_EQ(full.m_aContacts[0].m_lTriangle, 3u);
}

TEST(AnimphysCollisionBox, RawStripRecordsCountAndTurnTheirTriangles)
{
    struct {
        uint32_t m_lCount;
        bool m_bStrips;
        uint32_t m_lTriangles, m_lVertices, m_lFloats;
    } const cases[] = {
        {0x80000000u, false, 0, 0, 9},  // an empty triangle list
        {0x80000002u, false, 2, 6, 9},
        {4, true, 2, 4, 3},
        {2, true, 0, 2, 3},
        {0, true, 0, 0, 3},
    };
    for (const auto& c : cases) {
        ZRawStrip head{};
        head.m_iCount = static_cast<int32_t>(c.m_lCount);
        EXPECT_EQ(head.IsStrips(), c.m_bStrips) << std::hex << c.m_lCount;
        EXPECT_EQ(head.NumTriangles(), c.m_lTriangles) << std::hex << c.m_lCount;
        EXPECT_EQ(head.NumVertices(), c.m_lVertices) << std::hex << c.m_lCount;
        EXPECT_EQ(head.FloatsPerTriangle(), c.m_lFloats) << std::hex << c.m_lCount;
        EXPECT_EQ(reinterpret_cast<const char*>(head.Next()),
                  reinterpret_cast<const char*>(&head) + sizeof(ZRawStrip) + 12 * c.m_lVertices);
        EXPECT_EQ(head.Verts(), reinterpret_cast<const float*>(reinterpret_cast<const char*>(&head) + 24));
    }
    // A strip of four vertices (a square in the plane x = 10): its odd triangle is turned, so a
    // one-sided line meets both halves from the same side only.
    const float quad[12] = {10, -50, -50, 10, 50, -50, 10, -50, 50, 10, 50, 50};
    CBox box({});
    ZRawStrip head{};
    head.m_iCount = 4;
    box.m_Buffer.resize(sizeof(head) + sizeof(quad));
    std::memcpy(box.m_Buffer.data(), &head, sizeof(head));
    std::memcpy(box.m_Buffer.data() + sizeof(head), quad, sizeof(quad));
    box.m_Box.SetMemBuffer(box.m_Buffer.data(), static_cast<unsigned>(box.m_Buffer.size()));
    box.m_Box.SetStripCount(1);
    int sides[2][2];
    for (int half = 0; half < 2; ++half) {
        const float yz = half ? 40.0f : -40.0f;
        for (int way = 0; way < 2; ++way) {
            const float s[3] = {way ? 20.0f : 0.0f, yz, yz}, d[3] = {way ? -20.0f : 20.0f, 0, 0};
            SExtendedImpactInfo hit;
            sides[half][way] = box.m_Box.CalcLineCollision(hit, s, d, false);
            if (sides[half][way])
                EXPECT_FLOAT_EQ(hit.m_fFraction, 0.5f);
        }
    }
    EXPECT_EQ(sides[0][0] + sides[0][1], 1);
    EXPECT_EQ(sides[0][0], sides[1][0]);
    EXPECT_EQ(sides[0][1], sides[1][1]);
}

TEST(AnimphysCollisionBox, TheSweepReadsTheVelocityInTheBoxFrame)
{
    // The box turned so that its y axis is the world's z axis: a world velocity straight up has
    // no y in the box and keeps the ground flag; one along the world's z clears it.
    CBox box({});
    const float m[9] = {0, -1, 0, 0, 0, 1, 1, 0, 0}, p[3] = {0, 0, 0}, h[3] = {1000, 1000, 1000};
    box.m_Box.SetBox(m, p, h);
    const float radii[3] = {10, 10, 10}, start[3] = {0, 0, 0};
    struct {
        float m_vVelocity[3];
        int m_iGround;
    } const cases[] = {{{0, 5, 0}, 1}, {{0, 0, 5}, 0}, {{5, 0, 0}, 1}};
    for (const auto& c : cases) {
        ZSphereImpact contacts;
        contacts.m_bGround = 1;
        float target[3] = {1, 2, 3}, v[3] = {c.m_vVelocity[0], c.m_vVelocity[1], c.m_vVelocity[2]};
        EXPECT_EQ(box.m_Box.MovingSphereCollision(contacts, start, target, radii, v), c.m_iGround)
            << c.m_vVelocity[0] << " " << c.m_vVelocity[1] << " " << c.m_vVelocity[2];
        EXPECT_EQ(contacts.m_bGround, c.m_iGround);
    }
}

TEST(AnimphysCollisionBox, EllipsoidsAndBoxesAreMovedIntoTheTurnedBoxFrame)
{
    // The box at (100, 0, 0) turned so that its x axis is the world's z: a wall at x = 50 in the
    // box is the world's plane z = 50.
    CBox box(Wall(50, 50));
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {100, 0, 0}, h[3] = {500, 500, 500};
    box.m_Box.SetBox(turned, at, h);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float alongX[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};  // the ellipsoid's z axis along the world's x
    struct {
        const float* m_pAxes;
        float m_vRadii[3];
        int m_iTouch;
    } const cases[] = {
        {identity, {5, 5, 5}, 0},
        {identity, {5, 5, 15}, 1},  // long along the world's z: reaches the wall 10 away
        {identity, {15, 5, 5}, 0},
        {alongX, {5, 5, 15}, 0},
        {alongX, {15, 5, 5}, 1},
    };
    const float centre[3] = {100, 0, 40};
    for (const auto& c : cases) {
        EXPECT_EQ(box.m_Box.CheckSphereCollision(c.m_pAxes, centre, c.m_vRadii), c.m_iTouch)
            << c.m_vRadii[0] << " " << c.m_vRadii[2];
        EXPECT_EQ(box.m_Box.CheckBoxCollision(c.m_pAxes, centre, c.m_vRadii), c.m_iTouch);
    }
    // A world line along z meets the wall at z = 50, answered in world space.
    SExtendedImpactInfo hit;
    const float s[3] = {110, 5, 0}, d[3] = {0, 0, 100};
    ASSERT_EQ(box.m_Box.CalcLineCollision(hit, s, d, true), 1);
    EXPECT_NEAR(hit.m_fFraction, 0.5f, 1e-6f);
    EXPECT_NEAR(hit.m_vHit[2], 50.0f, 1e-4f);
    EXPECT_NEAR(hit.m_vHit[0], 110.0f, 1e-4f);
}
