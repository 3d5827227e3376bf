// The collision module over real trees: sub-strip line tests against a triangle scan, the raw
// strip copy, and a scene of rooms with room trees, bound trees and mesh trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/roomquery.h"
#include "engine/animphys/tests/meshsupport.h"
#include "engine/foundation/collide.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"
#include "host/pcdata/pcprimmaterial.h"

using namespace meshsupport;

namespace {

// The nearest triangle of vertices[first .. first+count) (winding from `flipped`) that the
// segment hits below `limit`; -1 for none.
int ScanNearest(const std::vector<Vertex>& v, float scale, unsigned first, unsigned count, bool flipped,
                const float* s, const float* d, bool twoSided, float limit, float* best)
{
    // Brute-force reference for CalcLineCollision. Because `*best` starts at the limit and the
    // comparison is strict, a hit exactly at the limit does not count, and of two equally near
    // triangles the earlier one is kept.
    int found = -1;
    *best = limit;
    bool winding = flipped;
    // A strip of count vertices has count - 2 triangles. Writing the bound as j + 2 < count keeps
    // the unsigned arithmetic from wrapping when count is below 2; the loop then does nothing. The
    // winding flips with each triangle.
    for (unsigned j = 0; j + 2 < count; ++j, winding = !winding) {
        float p[3][3];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                p[c][k] = static_cast<float>(v[first + j + c][k]) * scale;
        float t;
        // The first corner stays put and the other two swap. Unflipped, triangle 0 is read as (0,
        // 1, 2) and triangle 1 as (1, 3, 2), so both faces of a flat strip point the same way.
        const float* b = winding ? p[2] : p[1];
        const float* c = winding ? p[1] : p[2];
        if (IntersectTriangleAndLine(s, d, p[0], b, c, t, twoSided) && t >= 0.0f && t <= 1.0f && t < *best) {
            *best = t;
            found = static_cast<int>(j);
        }
    }
    return found;
}

// Whether the triangle test accepts any triangle (at any fraction).
bool ScanAny(const std::vector<Vertex>& v, float scale, unsigned first, unsigned count, bool flipped, const float* s,
             const float* d, bool twoSided)
{
    bool winding = flipped;
    // Reference for CheckLineCollision. It has no limit and leaves t unread, so it can say yes
    // where ScanNearest finds nothing below its limit.
    for (unsigned j = 0; j + 2 < count; ++j, winding = !winding) {
        float p[3][3];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                p[c][k] = static_cast<float>(v[first + j + c][k]) * scale;
        float t;
        if (IntersectTriangleAndLine(s, d, p[0], winding ? p[2] : p[1], winding ? p[1] : p[2], t, twoSided))
            return true;
    }
    return false;
}

// Needs n of at least 1, since v[0] is written unconditionally. After the first vertex each
// coordinate moves by at most `step`, so the caller picks the delta size: a step of 100 fits a
// signed byte, one of 3000 does not.
std::vector<Vertex> RandomStrip(std::mt19937& rng, unsigned n, int step)
{
    std::uniform_int_distribution<int> delta(-step, step);
    std::vector<Vertex> v(n);
    v[0] = {delta(rng) * 4, delta(rng) * 4, delta(rng) * 4};
    for (unsigned i = 1; i < n; ++i)
        v[i] = {v[i - 1][0] + delta(rng), v[i - 1][1] + delta(rng), v[i - 1][2] + delta(rng)};
    return v;
}

}  // namespace

// Draws random sub-strips and segments, then holds the module's nearest-hit and any-hit answers
// against the two scans above. The second half uses one flat strip with hand-picked ids to test
// the limits on count, range, group and mask.
TEST(AnimphysCollisionModule, SubStripLineTestsAgreeWithATriangleScan)
{
    // The seed is fixed, so a failure reported with its loop index can be reproduced.
    std::mt19937 rng(7);
    CPrims prims;
    // Group 0 packs 8-bit deltas, group 1 16-bit ones: a sub-strip of group 1 is found past the
    // data of group 0.
    SGroup narrow{RandomStrip(rng, 40, 100), false, 0.5f}, wide{RandomStrip(rng, 60, 3000), true, 0.01f};
    // The prim carries bits 0x1 and 0x2 because the two line tests below use different masks, 0x2
    // and 0x1, and both have to match it.
    const uint32_t prim = prims.StripPrim({narrow, wide}, 0x3);
    ZCollisionPS2 module;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        const unsigned group = i % 2;
        const SGroup& g = group ? wide : narrow;
        // The start is at most size - 3, which leaves at least three vertices. The count is then
        // drawn from 3 to 17 and cut to what remains: in the 40-vertex group, a start of 37 gives
        // a count of exactly 3.
        std::uniform_int_distribution<unsigned> firstOf(0, static_cast<unsigned>(g.m_Vertices.size()) - 3);
        const unsigned first = firstOf(rng);
        const unsigned count = std::min<unsigned>(3 + rng() % 15, static_cast<unsigned>(g.m_Vertices.size()) - first);
        const bool flipped = rng() % 2;
        // Word 0 packs the vertex count in the low bits, the first vertex from bit 16, the group
        // from bit 24 and the starting winding in bit 31. Five vertices from vertex 2 of group 1,
        // flipped, give 0x81020005. Word 1 is the prim.
        const STempStripsUniqueId id{{count | first << 16 | group << 24 | (flipped ? 0x80000000u : 0u), prim}};
        // A segment through a vertex of the sub-strip, from a random side.
        const Vertex& through = g.m_Vertices[first + rng() % count];
        const float r = group ? 40.0f : 80.0f;
        const float s[3] = {through[0] * g.m_fScale + unit(rng) * r, through[1] * g.m_fScale + unit(rng) * r,
                            through[2] * g.m_fScale + unit(rng) * r};
        // The direction is twice the offset to the chosen vertex, so the segment passes it at
        // about t = 0.5. The jitter of up to 1 in x and z moves it at most 0.5 aside there, so it
        // seldom runs exactly through the corner.
        const float d[3] = {2 * (through[0] * g.m_fScale - s[0]) + unit(rng), 2 * (through[1] * g.m_fScale - s[1]),
                            2 * (through[2] * g.m_fScale - s[2]) + unit(rng)};
        const bool twoSided = rng() % 2;
        // Every third segment gets a limit of 0.5, right where the chosen vertex lies, so hits
        // fall close to both sides of the cut-off.
        const float limit = i % 3 ? 1.0f : 0.5f;
        float best;
        const int expected = ScanNearest(g.m_Vertices, g.m_fScale, first, count, flipped, s, d, twoSided, limit, &best);
        SExtendedImpactInfo hit;
        // The fraction is input as well as output: a hit has to be nearer than the value already
        // stored, and a miss must leave that value as it was.
        hit.m_fFraction = limit;
        ASSERT_EQ(module.CalcLineCollision(hit, id, s, d, twoSided, 0x2), expected >= 0 ? 1 : 0) << i;
        if (expected >= 0) {
            ++hits;
            EXPECT_FLOAT_EQ(hit.m_fFraction, best) << i;
            EXPECT_EQ(hit.m_lTriangle, static_cast<uint32_t>(expected));
            // The reported id names the single hit triangle: three vertices, starting at the
            // triangle's index counted from the start of the sub-strip, not of the group. Triangle
            // 4 gives 0x00040003.
            EXPECT_EQ(hit.m_lStripId[0], static_cast<uint32_t>(expected) << 16 | 3);
            EXPECT_EQ(hit.m_lStripId[1], prim);
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(hit.m_vHit[k], s[k] + d[k] * best);
        } else {
            EXPECT_EQ(hit.m_fFraction, limit);
        }
        // CheckLineCollision is compared with ScanAny and not with `expected`, since it takes no
        // limit and answers for a triangle accepted at any fraction.
        EXPECT_EQ(module.CheckLineCollision(id, s, d, twoSided, 0x1),
                  ScanAny(g.m_Vertices, g.m_fScale, first, count, flipped, s, d, twoSided))
            << i;
    }
    // Keeps the loop from passing on misses alone: more than 500 of the 4000 segments have to hit.
    EXPECT_GT(hits, 500);

    // Ids that name no sub-strip never hit, even where the segment crosses the triangles.
    SGroup big{{}, false, 1.0f};
    // A flat zigzag in the plane z = 0: vertex i sits at x = 10i, with y at -25 for even i and 25
    // for odd i.
    for (int i = 0; i < 20; ++i)
        big.m_Vertices.push_back({i * 10, (i % 2) * 50 - 25, 0});
    const uint32_t plane = prims.StripPrim({big}, 0x1);
    // The segment crosses the plane at (35, 0), halfway along the edge from vertex 3 (30, 25) to
    // vertex 4 (40, -25). Triangles 2 and 3 share that edge, so the case that tests triangle 2
    // alone also relies on an edge counting as a hit.
    const float s[3] = {35, 0, -10}, d[3] = {0, 0, 20};
    struct Case {
        uint32_t word0;
        unsigned mask;
        int hit;
    } cases[] = {
        {3 | 2u << 16, 1, 1},   // the third triangle alone
        {17, 1, 1},             // the longest sub-strip
        {18, 1, 0},             // one vertex too many
        {2, 1, 0},              // no triangle
        {5 | 16u << 16, 1, 0},  // runs past the group's 20 vertices
        {5 | 1u << 24, 1, 0},   // no such group
        {3, 2, 0},              // the prim's bits miss the mask
    };
    for (const Case& c : cases) {
        SExtendedImpactInfo hit;
        EXPECT_EQ(module.CalcLineCollision(hit, STempStripsUniqueId{{c.word0, plane}}, s, d, true, c.mask), c.hit)
            << std::hex << c.word0;
        EXPECT_EQ(module.CheckLineCollision(STempStripsUniqueId{{c.word0, plane}}, s, d, true, c.mask), c.hit != 0)
            << std::hex << c.word0;
    }
    // The whole-prim form takes the prim's vertex count: 20 vertices are too many.
    SExtendedImpactInfo hit;
    EXPECT_EQ(module.CalcLineCollision(hit, plane, s, d, true, 1u), 0);
}

// Checks which triangles the copy keeps, the layout it writes, the shift into the box's frame and
// the two ways it can write nothing.
TEST(AnimphysCollisionModule, RawStripsKeepTrianglesThatMayMeetTheBox)
{
    CPrims prims;
    // A strip of four triangles along x: x = 0, 10, 20, 30, 40, 50.
    SGroup g{{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}, {20, 0, 0}, {20, 10, 0}, {30, 0, 0}}, false, 1.0f};
    const uint32_t prim = prims.StripPrim({g}, 0x1);
    ZCollisionPS2 module;
    // This is the world's own frame, not a swap of axes, so the copied corners are simply the
    // world corners minus `position`.
    float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float position[3] = {4, 5, 0}, half[3] = {5, 20, 20};
    alignas(8) char buffer[512] = {};
    // Word 0 is just 7: seven vertices from vertex 0 of group 0 with the winding bit clear, which
    // makes triangles 0 to 4.
    const STempStripsUniqueId id{{7, prim}};
    char* end = module.GetStripVerticesFromId(buffer, id, 1, m, position, half);
    ZRawStrip head;
    std::memcpy(&head, buffer, sizeof(head));
    // Box x from -1 to 9: triangles 0 and 1 (x from 0 to 10) meet it; triangles 2 to 4 lie
    // wholly beyond x = 9.
    ASSERT_TRUE(head.IsList());
    EXPECT_EQ(head.Number(), 2u);
    // A listed triangle takes 36 bytes, three corners of three floats. The returned pointer is the
    // end of what was written, so getting the buffer's start back means that nothing was.
    EXPECT_EQ(end, buffer + sizeof(ZRawStrip) + 2 * 36);
    EXPECT_EQ(head.m_lHeader[0], 7u);
    EXPECT_EQ(head.m_lHeader[1], prim);
    float v[9];
    std::memcpy(v, buffer + ZRawStrip::kVerticesAt + 36, sizeof(v));  // triangle 1, odd: (1, 3, 2)
    // Vertices 1, 3 and 2 are (0, 10, 0), (10, 10, 0) and (10, 0, 0). Less the position (4, 5, 0)
    // they become (-4, 5), (6, 5) and (6, -5) in x and y.
    EXPECT_FLOAT_EQ(v[0], 0 - 4);
    EXPECT_FLOAT_EQ(v[1], 10 - 5);
    EXPECT_FLOAT_EQ(v[3], 10 - 4);
    EXPECT_FLOAT_EQ(v[4], 10 - 5);
    EXPECT_FLOAT_EQ(v[6], 10 - 4);
    EXPECT_FLOAT_EQ(v[7], 0 - 5);
    // Nothing meets a box beyond the strip, and a mask the prim lacks writes nothing.
    const float far[3] = {100, 0, 0};
    EXPECT_EQ(module.GetStripVerticesFromId(buffer, id, 1, m, far, half), buffer);
    EXPECT_EQ(module.GetStripVerticesFromId(buffer, id, 2, m, position, half), buffer);
    // Descriptor 1 is the fallback, given both for prim 0 and for a prim that has no texture.
    EXPECT_EQ(module.FindMaterialDescriptor(0), 1u);
    EXPECT_EQ(module.FindMaterialDescriptor(prim), 1u);  // no texture
}

// A sub-strip that begins at an odd vertex of its strip carries the winding bit: the box gather
// must give its triangles the faces the line test gives them, or a one-sided test of a rigid
// body or a particle (which read the gathered list) meets a floor from below and misses it from
// above. Each sub-strip of a strip of four, at every start: the list's triangle k and the line
// test's hit of the same triangle from above, one-sided, have the same corners in the same order.
TEST(AnimphysCollisionModule, RawStripsOfASubStripKeepTheWindingTheLineTestReads)
{
    CPrims prims;
    // A floor strip of four triangles along x, every triangle's face up as the strip winds it.
    SGroup g{{{0, 0, 10}, {0, 0, 0}, {10, 0, 10}, {10, 0, 0}, {20, 0, 10}, {20, 0, 0}}, false, 1.0f};
    const uint32_t prim = prims.StripPrim({g}, 0x1);
    ZCollisionPS2 module;
    // The box's frame is the world's (its rows z, y, x: the module's order).
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The box holds the whole strip, so no triangle is dropped and list entry k is triangle k,
    // which the 36 * k offset below depends on. With the box at the origin the listed corners are
    // also world corners, directly comparable with m_Triangle.
    const float origin[3] = {0, 0, 0}, half[3] = {100, 100, 100};
    for (unsigned first = 0; first < 3; ++first) {
        const unsigned count = 6 - first;
        // The bit is set for odd starts only. From vertex 1, the sub-strip's first triangle is
        // then read as (1, 3, 2), the same order that triangle has in the full strip.
        const STempStripsUniqueId id{{count | first << 16 | (first % 2 ? 0x80000000u : 0u), prim}};
        alignas(8) char buffer[512] = {};
        ASSERT_NE(module.GetStripVerticesFromId(buffer, id, 1, identity, origin, half), buffer) << first;
        for (unsigned k = 0; k + 2 < count; ++k) {
            // Down through the middle of triangle k of the sub-strip.
            const Vertex& a = g.m_Vertices[first + k];
            const Vertex& b = g.m_Vertices[first + k + 1];
            const Vertex& c = g.m_Vertices[first + k + 2];
            // The start is 50 above the triangle's centroid and the direction goes 100 down, so
            // the floor is met at t = 0.5, strictly inside this triangle and off the edges it
            // shares with its neighbours.
            const float s[3] = {float(a[0] + b[0] + c[0]) / 3, 50, float(a[2] + b[2] + c[2]) / 3};
            const float d[3] = {0, -100, 0};
            SExtendedImpactInfo hit;
            // One-sided on purpose: the hit has to come from above, which fails if the winding bit
            // is ignored or applied twice.
            ASSERT_EQ(module.CalcLineCollision(hit, id, s, d, false, 0x1), 1) << first << " " << k;
            float listed[9];
            std::memcpy(listed, buffer + ZRawStrip::kVerticesAt + 36 * k, sizeof(listed));
            for (int i = 0; i < 9; ++i)
                EXPECT_FLOAT_EQ(listed[i], hit.m_Triangle[i]) << first << " " << k << " " << i;
        }
    }
}

namespace {

// Two rooms side by side, each with a wall whose mesh tree is in the oct data; an inside room
// within the first and a backdrop over both.
class AnimphysCollisionScene : public kvntest::GeomTest {
protected:
    // One room's entry for RoomTree: a world-space centre and the half extents of its axis-aligned
    // box.
    struct SRoomBoxRecord {
        ZROOM* room;
        float centre[3];
        float half[3];
    };

    // Builds the scene from the inside out: rooms, then walls with their mesh trees, then bound
    // trees that refer to the walls, then room trees that refer to the rooms. The later steps
    // store refs to geoms made by the earlier ones, so the order matters.
    void SetUp() override
    {
        GeomTest::SetUp();
        // The global points at a member of the fixture, not at a heap object from InitCollision.
        // TearDown must therefore set it back to null and must not delete it.
        ZCollisionBase::s_pCollisionBase = &m_Module;
        const float zero[3] = {0, 0, 0}, rootSize[3] = {400, 200, 400};
        m_pRoot->m_pBaseGeom->SetCen(zero);
        m_pRoot->m_pBaseGeom->SetSize(rootSize);
        m_pWest = Room(m_pRoot, "West", ZROOM::m_OldClassInfo.m_lKey);
        m_pEast = Room(m_pRoot, "East", ZROOM::m_OldClassInfo.m_lKey);
        m_pInner = Room(m_pWest, "Inner", ZROOM::m_OldClassInfo.m_lKey);
        m_pBackdrop = Room(m_pRoot, "Backdrop", ZBackdrop::m_OldClassInfo.m_lKey);

        // Walls at x = -100 (west) and x = 100 (east): quads of two triangles, one sub-strip
        // each.
        std::vector<uint8_t> oct;
        std::vector<uint32_t> table;
        for (int w = 0; w < 2; ++w) {
            const int x = w ? 100 : -100;
            const std::vector<std::array<float, 3>> corners = {
                {float(x), -50, -50}, {float(x), 50, -50}, {float(x), -50, 50}, {float(x), 50, 50}};
            // The record's offset has to be taken before the record is appended. The prim below
            // stores this offset plus 4, with bit 0 set, as the place of its mesh tree.
            const uint32_t recordAt = static_cast<uint32_t>(oct.size());
            // A box id is a byte offset into the sub-strip table. An entry is two 4-byte words, so
            // the west wall's is at 0 and the east wall's at 8.
            std::vector<uint8_t> record = MeshRecord({BoxOf(8 * w, corners)});
            oct.insert(oct.end(), record.begin(), record.end());
            SGroup quad{{{x, -50, -50}, {x, 50, -50}, {x, -50, 50}, {x, 50, 50}}, false, 1.0f};
            m_aPrim[w] = m_Prims.StripPrim({quad}, 0x1, (recordAt + 4) | 1u);
            // The table entry for this wall: word 0 says four vertices from vertex 0 of group 0,
            // and word 1 is the prim.
            table.push_back(4);
            table.push_back(m_aPrim[w]);
            kvntest::STestGeom* wall = Object(w ? m_pEast : m_pWest, w ? "EastWall" : "WestWall");
            const float cen[3] = {float(x), 0, 0}, size[3] = {1, 50, 50};
            wall->m_pBaseGeom->SetCen(cen);
            wall->m_pBaseGeom->SetSize(size);
            wall->m_pBaseGeom->m_lPrim = m_aPrim[w];
            wall->m_pBaseGeom->SetControl(0x1, 0);
            m_pWall[w] = wall->m_pBaseGeom;
        }
        // The finished data runs: west record, east record, a word of all ones, then the sub-strip
        // table. `tail` is the offset of that marker word.
        const uint32_t tail = static_cast<uint32_t>(oct.size());
        oct.resize(tail + 4 + 4 * table.size());
        Put<uint32_t>(oct, tail, 0xFFFFFFFFu);
        std::memcpy(&oct[tail + 4], table.data(), 4 * table.size());
        // The bytes move into a vector of words, rounded up to whole words, so that the data
        // starts on a 4-byte boundary. The database is given a pointer into this vector, so it
        // must not be resized while the scene is up.
        m_Oct.assign((oct.size() + 3) / 4, 0);
        std::memcpy(m_Oct.data(), oct.data(), oct.size());
        char* data = reinterpret_cast<char*>(m_Oct.data());
        // A call loads one record and returns where the next begins. After two calls the pointer
        // has to be at the marker word, which shows that both records were consumed in full.
        char* next = m_Module.LoadInternColiTree(data, static_cast<unsigned>(oct.size()));
        next = m_Module.LoadInternColiTree(next, static_cast<unsigned>(oct.size() - (next - data)));
        ASSERT_EQ(next, data + tail);
        m_Module.LoadUniqueSubStripInfo(data + tail + 4, static_cast<unsigned>(4 * table.size()));
        m_pDb->m_pBoundTrees = reinterpret_cast<uint8_t*>(data);
        m_pDb->m_lBoundTreesSize = static_cast<uint32_t>(oct.size());

        // Each room's bound tree lists its wall.
        for (int w = 0; w < 2; ++w) {
            const float x = w ? 100.0f : -100.0f;
            // The wall has no thickness, so its box is widened by 1 on both sides in x.
            m_Bound[w] = BoundBlock(ZGeomBuffer::m_Instance->GeomPtrToRef(m_pWall[w]),
                                    BoxOf(0, {{x - 1, -50, -50}, {x + 1, 50, 50}}));
            ASSERT_GT((w ? m_pEast : m_pWest)->LoadBoundTrees(m_Bound[w].data(), m_Bound[w].size()), 0u);
        }
        // The collision tree holds West and East alone, while the inside tree below also has Inner
        // and the backdrop. That is why the box query for collision rooms at the origin finds two
        // rooms although the backdrop covers that place too.
        m_Rmc = RoomTree({{m_pWest, {-100, 0, 0}, {100, 100, 100}}, {m_pEast, {100, 0, 0}, {100, 100, 100}}});
        m_Module.InstallCollisionBuffer(reinterpret_cast<char*>(m_Rmc.data()), static_cast<int>(4 * m_Rmc.size()));
        m_Rmi = RoomTree({{m_pWest, {-100, 0, 0}, {100, 100, 100}},
                          {m_pInner, {-150, 0, 0}, {40, 40, 40}},
                          {m_pEast, {100, 0, 0}, {100, 100, 100}},
                          {m_pBackdrop, {0, 0, 0}, {300, 100, 300}}});
        m_Module.InstallInsideBuffer(reinterpret_cast<char*>(m_Rmi.data()), static_cast<int>(4 * m_Rmi.size()));
    }

    // Undoes SetUp: the module drops its scene data first, then the database pointer into m_Oct
    // and the global module pointer are cleared before the base class tears down the geoms.
    void TearDown() override
    {
        m_Module.FreeSceneMemory();
        m_pDb->m_pBoundTrees = nullptr;
        m_pDb->m_lBoundTreesSize = 0;
        ZCollisionBase::s_pCollisionBase = nullptr;
        GeomTest::TearDown();
    }

    // The key has to name ZROOM or a class derived from it, because the created geom is cast
    // without a check. All rooms get the same centre and size here; the places that tell them
    // apart are in the records RoomTree packs.
    ZROOM* Room(ZGROUP* parent, const char* name, uint32_t key)
    {
        auto* room = static_cast<ZROOM*>(parent->CreateGeom(name, key, false));
        const float zero[3] = {0, 0, 0}, size[3] = {100, 100, 100};
        room->m_pBaseGeom->SetCen(zero);
        room->m_pBaseGeom->SetSize(size);
        room->MakeStaticContainer(true);
        return room;
    }

    // A bound-tree block (record header and tree data) whose type-0 tree holds one geom.
    static std::vector<uint8_t> BoundBlock(uint32_t ref, octreeoracle::SBox box)
    {
        box.m_lId = ref;
        const float origin[3] = {0, 0, 0};
        std::vector<uint8_t> tree = octreeoracle::CompileTree({box}, origin, 1.0f);
        // The tree is padded to a multiple of 16 and the header stores the padded size. A tree of
        // 50 bytes becomes 64, and the block is then 32 + 64 + 64 = 160 bytes.
        tree.resize((tree.size() + 15) & ~size_t{15}, 0);
        std::vector<uint8_t> block(32, 0);
        Put<uint32_t>(block, 0, static_cast<uint32_t>(tree.size()));
        Put<float>(block, 4, 1.0f);
        block.insert(block.end(), tree.begin(), tree.end());
        block.resize(block.size() + 4 * 16, 0);  // tree types 1-4: none
        return block;
    }

    // A tree of rooms with axis-aligned room box records after the tree data (4-byte words).
    static std::vector<uint32_t> RoomTree(const std::vector<SRoomBoxRecord>& rooms)
    {
        const float origin[3] = {0, 0, 0};
        std::vector<octreeoracle::SBox> boxes;
        for (const SRoomBoxRecord& r : rooms) {
            const float* c = r.centre;
            const float* h = r.half;
            boxes.push_back(BoxOf(0, {{c[0] - h[0], c[1] - h[1], c[2] - h[2]}, {c[0] + h[0], c[1] + h[1], c[2] + h[2]}}));
        }
        // The tree is compiled twice. A box id must be the offset of its room record, and the
        // records start after the tree, so this first pass with ids of 0 is there only to learn
        // the size. It relies on the size not depending on the ids.
        const size_t treeSize = (octreeoracle::CompileTree(boxes, origin, 1.0f).size() + 3) & ~size_t{3};
        // Records are 84 bytes apart: behind a 100-byte tree, the third room's record is at 100 +
        // 2 * 84 = 268.
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i].m_lId = static_cast<uint32_t>(treeSize + 84 * i);
        std::vector<uint8_t> data = octreeoracle::CompileTree(boxes, origin, 1.0f);
        data.resize(treeSize, 0);
        for (const SRoomBoxRecord& r : rooms) {
            // Record layout by byte offset: a word of 1 at 0, the nine-float frame at 4, the
            // centre at 40 and again at 52, the half extents at 64 and the room's geom ref at 76.
            // The last four bytes stay zero.
            std::vector<uint8_t> rec(84, 0);
            Put<uint32_t>(rec, 0, 1);
            const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
            std::memcpy(&rec[4], identity, sizeof(identity));
            std::memcpy(&rec[40], r.centre, 12);
            std::memcpy(&rec[52], r.centre, 12);
            std::memcpy(&rec[64], r.half, 12);
            Put<uint32_t>(rec, 76, static_cast<uint32_t>(ZGeomBuffer::m_Instance->GeomPtrToRef(r.room->m_pBaseGeom)));
            data.insert(data.end(), rec.begin(), rec.end());
        }
        // Both the padded tree and the 84-byte records are multiples of 4, so the division loses
        // nothing.
        std::vector<uint32_t> words(data.size() / 4);
        std::memcpy(words.data(), data.data(), data.size());
        return words;
    }

    // Tells whether a query has left its mark on a room or its listed bit on a wall. The tests
    // call it after their queries, since those bits live in the scene's own objects and would
    // outlast the query.
    bool AnyMarked() const
    {
        for (const ZROOM* r : {m_pWest, m_pEast, m_pInner, m_pBackdrop, static_cast<ZROOM*>(m_pRoot)}) {
            if (r->RoomControl() & ZCollisionBase::kRoomMarked)
                return true;
        }
        return (m_pWall[0]->m_lControl | m_pWall[1]->m_lControl) & ZCollisionBase::kListedBit;
    }

    ZCollisionPS2 m_Module;
    CPrims m_Prims;
    // Index 0 is the west wall and index 1 the east wall, here as in m_pWall and m_Bound.
    uint32_t m_aPrim[2] = {};
    ZBaseGeom* m_pWall[2] = {};
    ZROOM *m_pWest = nullptr, *m_pEast = nullptr, *m_pInner = nullptr, *m_pBackdrop = nullptr;
    std::vector<uint32_t> m_Oct, m_Rmc, m_Rmi;
    std::vector<uint8_t> m_Bound[2];
};

}  // namespace

TEST_F(AnimphysCollisionScene, ALineThroughTwoRoomsReportsTheNearerWallWhicheverWayItRuns)
{
    // `wall` is the index of the expected wall, or -1 for a miss. The first line runs from x =
    // -190 to 190 and meets the west wall after 90 of its 380 units; reversed, it meets the east
    // wall at the same fraction. The third starts between the walls, 150 units short of the east
    // one.
    struct Case {
        float start[3], dir[3];
        int wall;
        float fraction;
    } cases[] = {
        {{-190, 0, 0}, {380, 0, 0}, 0, 90.0f / 380.0f},
        {{190, 0, 0}, {-380, 0, 0}, 1, 90.0f / 380.0f},
        {{-50, 10, 5}, {300, 0, 0}, 1, 150.0f / 300.0f},
        {{-50, 10, 5}, {100, 0, 0}, -1, 1.0f},  // stops short of the east wall
        {{-190, 80, 0}, {380, 0, 0}, -1, 1.0f}, // above both walls
    };
    // The walls sit in their rooms' type-0 trees; a line of any tree type meets them too.
    for (const int type : {0, int(ZCollisionBase::kAnyTreeType)})
    for (const Case& c : cases) {
        SCOPED_TRACE(type);
        SExtendedImpactInfo hit;
        const int result = m_Module.CalcLineColi(hit, type, c.start, c.dir, true, 0xFF, true, false);
        EXPECT_EQ(result, c.wall >= 0 ? 1 : 0) << c.start[0];
        // Checked before the `continue`, so that lines which miss are held to leaving no marks as
        // well.
        EXPECT_FALSE(AnyMarked());
        if (c.wall < 0)
            continue;
        EXPECT_EQ(hit.m_pRecord, m_pWall[c.wall]);
        EXPECT_NEAR(hit.m_fFraction, c.fraction, 1e-5f);
        EXPECT_NEAR(hit.m_vHit[0], c.wall ? 100.0f : -100.0f, 1e-3f);
        EXPECT_EQ(hit.m_lStripId[1], m_aPrim[c.wall]);
        EXPECT_EQ(hit.m_lMaterial, 1u);
    }
    // A hidden wall is passed over; a mask the wall lacks finds nothing.
    m_pWall[0]->SetControl(ZBaseGeom::kControlHidden, 0);
    SExtendedImpactInfo hit;
    const float s[3] = {-190, 0, 0}, d[3] = {380, 0, 0};
    ASSERT_EQ(m_Module.CalcLineColi(hit, 0, s, d, true, 0xFF, true, false), 1);
    EXPECT_EQ(hit.m_pRecord, m_pWall[1]);
    // One hit record serves the next three calls. The two misses must leave its fraction alone, or
    // the last call could refuse the east wall, which lies at 290 / 380.
    SExtendedImpactInfo none;
    EXPECT_EQ(m_Module.CalcLineColi(none, 0, s, d, true, 0x2, true, false), 0);
    EXPECT_EQ(m_Module.CalcLineColi(none, m_pWest, 0, s, d, true, 0xFF), 0);
    EXPECT_EQ(m_Module.CalcLineColi(none, m_pEast, 0, s, d, true, 0xFF), 1);
    EXPECT_FALSE(AnyMarked());
}

// Room queries against the inside tree and the collision tree: innermost room, backdrop flag,
// point form, box form, a full output array and a place outside all rooms.
TEST_F(AnimphysCollisionScene, RoomListsGiveTheInnermostRoomAndLeaveBackdropsOut)
{
    float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float inInner[3] = {-150, 0, 0}, inEast[3] = {150, 0, 0}, size[3] = {1, 1, 1};
    ZROOM* rooms[8];
    ASSERT_EQ(m_Module.GetInnerRoomsLst(rooms, rooms + 8, m, inInner, size, false), 1u);
    EXPECT_EQ(rooms[0], m_pInner);
    // With the flag set the backdrop is listed beside the innermost room. West is still left out,
    // as Inner lies within it. The order of the two is not fixed, so either is accepted.
    ASSERT_EQ(m_Module.GetInnerRoomsLst(rooms, rooms + 8, m, inInner, size, true), 2u);
    EXPECT_TRUE((rooms[0] == m_pInner && rooms[1] == m_pBackdrop) || (rooms[1] == m_pInner && rooms[0] == m_pBackdrop));
    ASSERT_EQ(GetInnerRoomsLst(m, inEast, size, rooms, 8), 1u);
    EXPECT_EQ(rooms[0], m_pEast);
    // The point form lists every room holding the point once; the box form the rooms it touches.
    EXPECT_EQ(m_Module.GetRoomsLst(rooms, rooms + 8, m_Module.GetInsideRoomTree(), inInner), 3u);
    const float between[3] = {0, 0, 0}, wide[3] = {5, 5, 5};
    EXPECT_EQ(m_Module.GetColiRoomsLst(rooms, rooms + 8, m, between, wide), 2u);
    // The end pointer limits the output: with room for one entry, one of the two touching rooms is
    // written and counted.
    EXPECT_EQ(m_Module.GetColiRoomsLst(rooms, rooms + 1, m, between, wide), 1u);
    // The backdrop's box ends at z = 300, so a place at z = 390 is in no room.
    const float outside[3] = {0, 0, 390};
    EXPECT_EQ(m_Module.GetInnerRoomsLst(rooms, rooms + 8, m, outside, size, true), 0u);
    EXPECT_FALSE(AnyMarked());
}

TEST_F(AnimphysCollisionScene, StripsInsideABoxComeFromTheMeshTreesOfTheRoomsItTouches)
{
    float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The box spans x from -120 to -80, so it crosses the west wall and stays clear of East. Both
    // triangles of the wall's quad reach into it.
    const float centre[3] = {-100, 0, 0}, half[3] = {20, 20, 20};
    alignas(8) char buffer[2048];
    // Starts at a value the query would not give, so the zero expected below has to have been
    // written by the call.
    unsigned count = 99;
    // A buffer without enough spare space is not reported as a failure: the call still returns
    // true, with a count of 0. Callers cannot tell this from an empty box by the result. Below,
    // 635 bytes is still too little and 640 is enough.
    EXPECT_TRUE(m_Module.GetStripsInsideBox(&count, buffer, 600, m, centre, half, 0x1, true, false, GLOBALTREE_DEFAULT));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(m_Module.GetStripsInsideBox(&count, buffer, sizeof(buffer), m, centre, half, 0x1, true, false,
                                            GLOBALTREE_DEFAULT));
    ASSERT_EQ(count, 1u);
    ZRawStrip head;
    std::memcpy(&head, buffer, sizeof(head));
    EXPECT_TRUE(head.IsList());
    EXPECT_EQ(head.Number(), 2u);
    EXPECT_EQ(head.m_pRecord, m_pWall[0]);
    float first[3];
    std::memcpy(first, buffer + ZRawStrip::kVerticesAt, sizeof(first));
    EXPECT_FLOAT_EQ(first[0], 0.0f);  // x = -100 in the box's frame
    // Just above the reserve the strip is still written.
    EXPECT_TRUE(m_Module.GetStripsInsideBox(&count, buffer, 640, m, centre, half, 0x1, true, false,
                                            GLOBALTREE_DEFAULT));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(m_Module.GetStripsInsideBox(&count, buffer, 635, m, centre, half, 0x1, true, false,
                                            GLOBALTREE_DEFAULT));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(AnyMarked());
}

TEST(AnimphysCollisionModule, TheModuleIsMadeAnewAndLendsItsBoxOnce)
{
    ZCollisionBase::InitCollision(false);
    ZCollisionBase* first = ZCollisionBase::s_pCollisionBase;
    ASSERT_NE(first, nullptr);
    ZCollisionBase::InitCollision(false);  // the first one is deleted (LeakSanitizer would tell)
    // The first pointer may dangle by now and a new object may reuse its address, so the two are
    // not compared.
    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    ASSERT_NE(module, nullptr);
    char buffer[64];
    ZCollisionBox* box = module->LockCollisionBox(buffer, sizeof(buffer));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(module->IsCollisionBoxLocked());
    // The box is lent to one holder at a time: a second request gets null until the first is
    // unlocked, after which the same box is given out again.
    EXPECT_EQ(module->LockCollisionBox(buffer, sizeof(buffer)), nullptr);
    module->UnlockCollisionBox(box);
    EXPECT_FALSE(module->IsCollisionBoxLocked());
    EXPECT_EQ(module->LockCollisionBox(buffer, sizeof(buffer)), box);
    module->UnlockCollisionBox(box);
    ZCollisionBase::DeleteCollision();
    EXPECT_EQ(ZCollisionBase::s_pCollisionBase, nullptr);
}

namespace {

// Extends the tree walk's own info with what the callback needs for a line test. The walk passes
// the base pointer through, so MeshLine may cast it back only when the walk was started with an
// SMeshLine.
struct SMeshLine : SRecurseInfoCompiled {
    ZCollisionPS2* m_pModule;
    SExtendedImpactInfo* m_pHit;
    const float* m_pStart;
    const float* m_pDir;
};

// Called with a box id, which is the byte offset of a sub-strip in the loaded table. An offset
// without an entry, or a sub-strip with no nearer hit, returns 0 and leaves the walk's fraction
// unchanged.
int MeshLine(uint32_t offset, SRecurseInfoCompiled* info)
{
    auto* q = static_cast<SMeshLine*>(info);
    const STempStripsUniqueId* id = q->m_pModule->SubStripAt(offset);
    if (!id || !q->m_pModule->CalcLineCollision(*q->m_pHit, *id, q->m_pStart, q->m_pDir, true, 1))
        return 0;
    // Passes the nearer fraction back to the walk. As CalcLineCollision accepts only hits nearer
    // than the one stored, this value can only fall.
    q->m_fBestFraction = q->m_pHit->m_fFraction;
    return 1;
}

}  // namespace

// Runs the same segments once through a linear scan of the sub-strips and once through the
// compiled tree. A sub-strip the walk wrongly skips shows up as a different fraction or a lost
// hit.
TEST(AnimphysCollisionModule, AMeshTreeWalkFindsTheNearestSubStripHitOfTheFullScan)
{
    std::mt19937 rng(11);
    CPrims prims;
    std::vector<SGroup> groups;
    for (int g = 0; g < 20; ++g) {
        // Even groups use the wide deltas and odd ones the narrow; the steps between vertices,
        // below 60 on each axis, fit either.
        SGroup group{{}, g % 2 == 0, 1.0f};
        // The generator returns unsigned values, so the cast comes before the subtraction;
        // otherwise results below 1000 would wrap instead of going negative.
        const int x0 = static_cast<int>(rng() % 2000) - 1000, z0 = static_cast<int>(rng() % 2000) - 1000;
        for (int i = 0; i < 40; ++i)
            group.m_Vertices.push_back({x0 + 20 * i, static_cast<int>(rng() % 60) - 30, z0 + (i % 2) * 50});
        groups.push_back(group);
    }
    std::vector<octreeoracle::SBox> boxes;
    std::vector<STempStripsUniqueId> ids;
    for (unsigned g = 0; g < groups.size(); ++g) {
        // Starts are 0, 8, 16 and 24, giving 80 sub-strips in all. Ten vertices make eight
        // triangles, so sharing two vertices with the next sub-strip leaves no gap: triangles 0 to
        // 7, then 8 to 15. The vertices past 33 belong to no sub-strip, for the scan and the walk
        // alike.
        for (unsigned first = 0; first + 10 <= 40; first += 8) {
            std::vector<std::array<float, 3>> corners;
            for (unsigned i = first; i < first + 10; ++i)
                corners.push_back({float(groups[g].m_Vertices[i][0]), float(groups[g].m_Vertices[i][1]),
                                   float(groups[g].m_Vertices[i][2])});
            boxes.push_back(BoxOf(8 * static_cast<uint32_t>(ids.size()), corners));
            // Word 1 stays 0 for now because the prim does not exist yet; the loop after StripPrim
            // fills it in.
            ids.push_back({{10u | first << 16 | g << 24 | (first % 16 ? 0x80000000u : 0u), 0}});
        }
    }
    const uint32_t prim = prims.StripPrim(groups, 1);
    for (STempStripsUniqueId& id : ids)
        id.m_lWord[1] = prim;
    std::vector<uint8_t> record = MeshRecord(boxes);
    // The record is followed directly by the table of two-word ids. This counts on the record's
    // size being a multiple of 4, or the table would be copied over its last bytes.
    std::vector<uint32_t> oct(record.size() / 4 + 2 * ids.size(), 0);
    std::memcpy(oct.data(), record.data(), record.size());
    std::memcpy(&oct[record.size() / 4], ids.data(), 8 * ids.size());
    ZCollisionPS2 module;
    char* data = reinterpret_cast<char*>(oct.data());
    ASSERT_EQ(module.LoadInternColiTree(data, static_cast<unsigned>(record.size())), data + record.size());
    module.LoadUniqueSubStripInfo(data + record.size(), static_cast<unsigned>(8 * ids.size()));
    const ZOctreeCompiled* tree = module.FindInternColiTree(data);
    ASSERT_NE(tree, nullptr);
    std::uniform_real_distribution<float> span(-1200.0f, 1200.0f), height(-60.0f, 60.0f), reach(-600.0f, 600.0f);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const float s[3] = {span(rng), height(rng), span(rng)};
        const float d[3] = {reach(rng), height(rng), reach(rng)};
        // The same record is passed through all the sub-strips, so its fraction shrinks with each
        // nearer hit and ends at the nearest one.
        SExtendedImpactInfo scan;
        for (const STempStripsUniqueId& id : ids)
            module.CalcLineCollision(scan, id, s, d, true, 1);
        SExtendedImpactInfo walked;
        SMeshLine q{};
        // The walk starts with the whole segment open, and `walked` is a fresh record, so nothing
        // from the scan can help it.
        q.m_fBestFraction = 1.0f;
        q.m_pCallback = MeshLine;
        q.m_pModule = &module;
        q.m_pHit = &walked;
        q.m_pStart = s;
        q.m_pDir = d;
        // The walk takes both end points of the segment, while the line test takes a start and a
        // direction.
        const float end[3] = {s[0] + d[0], s[1] + d[1], s[2] + d[2]};
        const int result = tree->CheckLinesegment(&q, s, end);
        ASSERT_EQ(result != 0, scan.m_fFraction < 1.0f) << i;
        // Exact equality is right here: both sides get the fraction from the same
        // CalcLineCollision on the same sub-strip and segment, so there is no rounding to allow
        // for.
        EXPECT_EQ(walked.m_fFraction, scan.m_fFraction) << i;
        hits += result;
    }
    EXPECT_GT(hits, 300);
}

namespace {

// A render module whose texture 6 carries surface descriptor 23.
class SSurfaceModule : public ZRenderBaseDll {
public:
    SSurfaceModule() { m_Texture.m_lSurface = 23; }
    // Ids other than 6 get null, which lets the test below cover a prim whose texture cannot be
    // found.
    ZTextureBase* GetTexture(unsigned id) override { return id == 6 ? &m_Texture : nullptr; }
    ZTextureBase m_Texture;
};

}  // namespace

TEST(AnimphysCollisionModule, MaterialDescriptorsComeFromThePrimsTexture)
{
    SSurfaceModule render;
    // `render` lives on the stack, so the global pointer has to be put back before this test ends.
    ZRenderBaseDll* previous = g_pRenderDll;
    g_pRenderDll = &render;
    CPrims prims;
    SGroup g{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false, 1.0f};
    const uint32_t textured = prims.StripPrim({g}, 1, 0, 6), other = prims.StripPrim({g}, 1, 0, 7),
                   plain = prims.StripPrim({g}, 1, 0, 0);
    ZCollisionPS2 module;
    // Only the prim with texture 6 gives 23. An unknown texture, no texture, prim 0, a number that
    // is no prim and a ref with the high bit set all fall back to 1.
    struct Case {
        uint32_t prim;
        uint32_t descriptor;
    } cases[] = {{0, 1}, {textured, 23}, {other, 1}, {plain, 1}, {12345, 1}, {0x80000010u, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(module.FindMaterialDescriptor(c.prim), c.descriptor) << c.prim;
    // The checks above are EXPECTs, which do not leave the function, so this line is reached even
    // when one fails. An ASSERT there could leave the global pointing at a dead object.
    g_pRenderDll = previous;
    // The PC table answers what was recorded for a handle and nothing for an address ref.
    PcPrimMaterialSet(textured, 41);
    EXPECT_EQ(PcPrimMaterialDescription(textured), 41u);
    // The same handle with bit 31 set counts as an address ref and finds nothing, even though an
    // entry for the plain handle exists.
    EXPECT_EQ(PcPrimMaterialDescription(textured | 0x80000000u), 0u);
    // Besides testing the clear, this keeps the recorded 41 from being seen by tests that run
    // later in the same process.
    PcPrimMaterialClear();
    EXPECT_EQ(PcPrimMaterialDescription(textured), 0u);
}
