/*
 * Compares the spatial queries of tree groups, rooms and the collision base with brute-force scans
 * over the same records. The fixture builds a seeded random scene, hand-packs a bound tree for
 * each room's static objects and leaves the dynamic ones to the dynamic trees. The reference scans
 * work on plain vectors in root space, so they share the overlap and line primitives with the
 * engine but not its trees. Smaller tests at the end use a few hand-placed objects to pin down
 * exact fractions, tree membership and object-space line tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/quadtree.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/ztreegroup.h"

using namespace kvntest;

namespace {

// A record with either bit set must not turn up in a query, whatever the mask says.
constexpr uint32_t kSkipped = ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden;

void RandomRotation(std::mt19937& rng, float* m)
{
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f), angle(0.0f, 360.0f);
    // The y part lies between 1 and 3, so the length is at least 1 and the division below cannot
    // meet zero.
    float a[3] = {axis(rng), axis(rng) + 2.0f, axis(rng)};  // mostly about y
    const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    mrotaxis(angle(rng), a[0] / length, a[1] / length, a[2] / length, m);
}

// The overload picks the stored type, so a float goes in as its own bits. Copying bytes also
// allows offsets that are not multiples of four, such as the object table at 26.
void Put(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Put(uint8_t* p, float v) { std::memcpy(p, &v, 4); }

// A record's bound box turned into the group's space and made axis-aligned.
void BoxIn(const ZBaseGeom* group, const ZBaseGeom* record, float* min, float* max)
{
    // The centre starts in the record's own space. GetRootMatPos and GetLocalMatPos rewrite m and
    // c in place, first to root space and then to the group's, so their order matters.
    float m[9], c[3] = {record->m_Cen[0], record->m_Cen[1], record->m_Cen[2]}, h[3];
    mreset(m);
    record->GetRootMatPos(m, c);
    group->GetLocalMatPos(m, c);
    std::memcpy(h, record->m_Size, sizeof(h));
    // Replaces the half sizes in h by those of an axis-aligned box that encloses the turned one,
    // which is why h is a copy and the record keeps its size.
    TransformBox(m, h);
    for (int k = 0; k < 3; ++k) {
        min[k] = c[k] - h[k];
        max[k] = c[k] + h[k];
    }
}

// A bound-tree block whose type-0 tree holds the given records: one node, an object table
// with boxes quantised outward (origin 0, scale 100).
std::vector<uint8_t> BoundTreeBlock(const ZBaseGeom* room, const std::vector<ZBaseGeom*>& records)
{
    constexpr float kScale = 100.0f;
    // The table follows the 20 bytes before the node and the node's own 6 bytes.
    const uint32_t table = 26;
    const uint32_t size = table + 16 * static_cast<uint32_t>(records.size());
    // Rounds up to a multiple of 16. Thirty records take 26 + 480 = 506 bytes, padded to 512, and
    // the whole block is then 32 + 512 + 64 = 608 bytes.
    const uint32_t padded = (size + 15) & ~15u;
    std::vector<uint8_t> block(32 + padded + 4 * 16, 0);
    Put(&block[0], size);
    Put(&block[4], kScale);
    uint8_t* data = &block[32];
    Put(data, table);
    Put(data + 16, kScale);
    // The shift binds tighter than the or: 30 records give 0x8000 | 240 = 0x80F0. The count has to
    // stay below 4096 to keep out of the top bit.
    const uint16_t node[3] = {static_cast<uint16_t>(0x8000 | records.size() << 3), 0, 0};
    std::memcpy(data + 20, node, 6);
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t* item = data + table + 16 * i;
        Put(item, static_cast<uint32_t>(ZGeomBuffer::m_Instance->GeomPtrToRef(records[i])));
        float min[3], max[3];
        BoxIn(room, records[i], min, max);
        for (int k = 0; k < 3; ++k) {
            // Flooring the low side and ceiling the high side means the stored box can grow but
            // not shrink, so the tree cannot lose a record by rounding. A side from -1.234 to
            // 1.234 becomes -124 and 124, stored as 32644 and 32892. Coordinates must stay between
            // -327.68 and 327.67 to fit 16 bits.
            const uint16_t lo = static_cast<uint16_t>(std::floor(min[k] * kScale) + 32768);
            const uint16_t hi = static_cast<uint16_t>(std::ceil(max[k] * kScale) + 32768);
            std::memcpy(item + 4 + 2 * k, &lo, 2);
            std::memcpy(item + 10 + 2 * k, &hi, 2);
        }
    }
    return block;
}

// Owns the scene, the collision base and the buffers the queries write to. A test calls BuildScene
// once and then compares query results with Expected or Nearest over m_Statics and m_Dynamics.
class SceneTreeGroupQueries : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // The collision base is reached through a static pointer, so it is set before the scene is
        // built.
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        const float cen[3] = {0, 0, 0}, size[3] = {700, 200, 700};
        m_pRoot->m_pBaseGeom->SetCen(cen);
        m_pRoot->m_pBaseGeom->SetSize(size);
        m_pRoot->MakeDynamicContainer(true);
    }
    void TearDown() override
    {
        // The pointer refers to a member of this fixture and would dangle in the next test if it
        // were left set.
        ZCollisionBase::s_pCollisionBase = nullptr;
        GeomTest::TearDown();
    }

    STestGeom* Box(ZGROUP* parent, const float* m, const float* pos, const float* cen, const float* size,
                   uint32_t bits)
    {
        // Gives the object a prim because Nearest passes over records without one. The bits become
        // the control bits that query masks are matched against.
        STestGeom* g = Object(parent, "B");
        ZBaseGeom* r = g->m_pBaseGeom;
        r->SetMatPos(m, pos);
        r->SetCen(cen);
        r->SetSize(size);
        r->m_lPrim = 1;
        r->SetControl(bits, 0);
        return g;
    }

    // Four turned rooms with static objects inside them (each room's bound tree lists them),
    // and dynamic objects about the scene; some objects hidden, inactive or without a prim.
    void BuildScene(unsigned seed)
    {
        // Everything random comes from this one generator, so a seed repeats the same scene.
        // Adding or reordering a draw changes each object made after it, and with it the hit
        // counts the tests ask for.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), small(4.0f, 30.0f);
        const float roomPos[4][3] = {{-300, 0, -300}, {300, 10, -300}, {-300, -10, 300}, {300, 0, 300}};
        for (int i = 0; i < 4; ++i) {
            auto* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
            float m[9];
            RandomRotation(rng, m);
            const float cen[3] = {0, 0, 0}, size[3] = {250, 120, 250};
            room->m_pBaseGeom->SetMatPos(m, roomPos[i]);
            room->m_pBaseGeom->SetCen(cen);
            room->m_pBaseGeom->SetSize(size);
            room->MakeStaticContainer(true);
            std::vector<ZBaseGeom*> statics;
            for (int j = 0; j < 30; ++j) {
                // Braced initialisers are evaluated from left to right, which keeps the order of
                // the draws fixed. The ranges also keep the boxes inside what the 16-bit table can
                // hold: 200 for the position plus at most about 58 for centre offset and turned
                // size.
                float om[9], pos[3] = {unit(rng) * 200, unit(rng) * 80, unit(rng) * 200};
                float cen2[3] = {unit(rng) * 3, unit(rng) * 3, unit(rng) * 3};
                float size2[3] = {small(rng), small(rng), small(rng)};
                RandomRotation(rng, om);
                // The objects take the bits 1, 2 and 4 in turn, so a mask of 0x3 selects two
                // thirds of them and 0x4 the rest.
                STestGeom* g = Box(room, om, pos, cen2, size2, 1u << (j % 3));
                statics.push_back(g->m_pBaseGeom);
                Vary(g->m_pBaseGeom, j);
                m_Statics.push_back(g->m_pBaseGeom);
            }
            // The block is stored before its address is handed over and lives as long as the
            // fixture. When m_Blocks grows, the inner vectors are moved and their bytes stay where
            // they are, so earlier addresses remain valid.
            m_Blocks.push_back(BoundTreeBlock(room->m_pBaseGeom, statics));
            ASSERT_GT(room->LoadBoundTrees(m_Blocks.back().data(), m_Blocks.back().size()), 0u);
            m_Rooms.push_back(room);
        }
        for (int j = 0; j < 120; ++j) {
            // Even objects go under the root and odd ones under room 1 or 3, since an odd j leaves
            // 1 or 3 modulo 4. Positions are relative to the parent, so a room's objects can lie
            // far outside it.
            ZGROUP* parent = j % 2 ? static_cast<ZGROUP*>(m_Rooms[j % 4]) : m_pRoot;
            float om[9], pos[3] = {unit(rng) * 600, unit(rng) * 100, unit(rng) * 600};
            float cen[3] = {unit(rng), unit(rng), unit(rng)};
            float size[3] = {small(rng), small(rng), small(rng)};
            RandomRotation(rng, om);
            STestGeom* g = Box(parent, om, pos, cen, size, ZBaseGeom::kControlDynamic | 1u << (j % 3));
            Vary(g->m_pBaseGeom, j);
            m_Dynamics.push_back(g->m_pBaseGeom);
        }
        // Objects attached before the trees exist have no entry yet; this call puts them in.
        m_pRoot->CreateDynamicTrees();
    }

    // Spreads the special cases over the objects with periods that share no factor, so they also
    // combine: j = 5 is hidden, j = 7 inactive, j = 3 has no prim, and j = 20 is both inactive and
    // without a prim.
    static void Vary(ZBaseGeom* r, int j)
    {
        if (j % 11 == 5)
            r->m_lControl |= ZBaseGeom::kControlHidden;
        if (j % 13 == 7)
            r->m_lControl |= ZBaseGeom::kControlInactive;
        if (j % 17 == 3)
            r->m_lPrim = 0;
    }

    void MoveDynamics(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (ZBaseGeom* r : m_Dynamics) {
            float pos[3] = {unit(rng) * 600, unit(rng) * 100, unit(rng) * 600};
            r->SetPos(pos);
            // Comes after SetPos, because the next queries are checked against the new positions
            // and the trees have to follow them.
            r->UpdateMovedGeom();
        }
    }

    static bool Accepted(const ZBaseGeom* r, unsigned mask)
    {
        // One shared bit is enough to match, and a mask of 0 accepts nothing.
        return !(r->m_lControl & kSkipped) && (r->m_lControl & mask);
    }
    static bool Overlaps(const ZBaseGeom* r, const float* m, const float* c, const float* h)
    {
        float rm[9], rc[3];
        // Takes the record's bound to root space, so the query box must be given in root space
        // too.
        GetRootBoundFrame(r, rm, rc);
        return rectBoxColi(m, c, h, rm, rc, r->m_Size);
    }
    static std::vector<ZBaseGeom*> Sorted(ZBaseGeom** first, unsigned n)
    {
        // Sorting by address makes results comparable whatever order the tree was walked in.
        // Duplicates are kept on purpose: a record reported twice makes the comparison with
        // Expected fail.
        std::vector<ZBaseGeom*> v(first, first + n);
        std::sort(v.begin(), v.end());
        return v;
    }
    // The records a box query should find, by testing every one.
    std::vector<ZBaseGeom*> Expected(const std::vector<ZBaseGeom*>& from, const float* m, const float* c,
                                     const float* h, unsigned mask) const
    {
        std::vector<ZBaseGeom*> v;
        for (ZBaseGeom* r : from)
            if (Accepted(r, mask) && Overlaps(r, m, c, h))
                v.push_back(r);
        std::sort(v.begin(), v.end());
        return v;
    }
    // The nearest record a root-space segment hits, by testing every one.
    static ZBaseGeom* Nearest(const std::vector<ZBaseGeom*>& from, const float* start, const float* dir,
                              unsigned mask, float* best)
    {
        // On entry best is the limit and on return the winning fraction; callers pass 1 to cover
        // the whole segment. The comparison below is strict, so of two equal fractions the first
        // record in the vector wins.
        ZBaseGeom* nearest = nullptr;
        for (ZBaseGeom* r : from) {
            // Line tests pass over records without a prim, while Expected keeps them, because box
            // queries look at the bound alone.
            if (!Accepted(r, mask) || !r->m_lPrim)
                continue;
            // The segment is copied for each record because GetLocalPointVect rewrites it in
            // place. Start and direction move together, so a fraction along the segment means the
            // same in each record's space and the values can be compared.
            float s[3] = {start[0], start[1], start[2]}, d[3] = {dir[0], dir[1], dir[2]}, t;
            r->GetLocalPointVect(s, d);
            const float* c = r->m_Cen;
            const float* z = r->m_Size;
            if (LineVS_AABB(&t, c[0] - z[0], c[1] - z[1], c[2] - z[2], c[0] + z[0], c[1] + z[1], c[2] + z[2], s[0],
                            s[1], s[2], d[0], d[1], d[2]) &&
                t < *best) {
                *best = t;
                nearest = r;
            }
        }
        return nearest;
    }

    // An oriented query box: rotation, centre and half sizes. The space it is in depends on the
    // query, a room's own for static bounds and the root's otherwise.
    struct SQuery {
        float m[9], c[3], h[3];
    };
    static SQuery RandomBox(std::mt19937& rng, float reach, float size)
    {
        // The size argument must be above 5, the smallest half size drawn. A reach of 0 puts the
        // box at the origin.
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), extent(5.0f, size);
        SQuery q;
        RandomRotation(rng, q.m);
        for (int k = 0; k < 3; ++k) {
            q.c[k] = unit(rng) * reach;
            q.h[k] = extent(rng);
        }
        return q;
    }

    ZCollisionBase m_Collision;
    std::vector<ZROOM*> m_Rooms;
    std::vector<ZBaseGeom*> m_Statics, m_Dynamics;
    std::vector<std::vector<uint8_t>> m_Blocks;
    // Shared by the queries of a test, so results must be copied out, as Sorted does, before the
    // next call overwrites them. The largest end used below is 2048 entries in.
    ZBaseGeom* m_apOut[ZTreeGroup::kBoxQueryCapacity];
};

}  // namespace

TEST_F(SceneTreeGroupQueries, StaticBoundQueriesMatchAnExhaustiveScan)
{
    BuildScene(7);
    std::mt19937 rng(11);
    unsigned found = 0;
    for (int i = 0; i < 200; ++i) {
        ZROOM* room = m_Rooms[i % 4];
        const SQuery q = RandomBox(rng, 220, 100);
        // One query in three asks for bit 4 alone, the others for bits 1 and 2 together.
        const unsigned mask = i % 3 ? 0x3 : 0x4;
        const unsigned n = room->GetStaticGeomsInBound(m_apOut, m_apOut + 256, 0, q.m, q.c, q.h, mask, true);
        // The query box is in the room's space but Expected works in root space. Copies are
        // converted, because the room query below needs the original values again.
        float m[9], c[3] = {q.c[0], q.c[1], q.c[2]};
        std::memcpy(m, q.m, sizeof(m));
        room->m_pBaseGeom->GetRootMatPos(m, c);
        std::vector<ZBaseGeom*> mine;
        for (ZBaseGeom* r : m_Statics)
            if (r->m_pParent == room->m_pBaseGeom)
                mine.push_back(r);
        const std::vector<ZBaseGeom*> exact = Expected(mine, m, c, q.h, mask);
        ASSERT_EQ(Sorted(m_apOut, n), exact) << "query " << i;
        found += n;
        // Without the exact test the tree's boxes decide: never fewer.
        const unsigned loose = room->GetStaticGeomsInBound(m_apOut, m_apOut + 256, 0, q.m, q.c, q.h, mask, false);
        const std::vector<ZBaseGeom*> all = Sorted(m_apOut, loose);
        // std::includes needs both ranges sorted, which Sorted and Expected see to.
        EXPECT_TRUE(std::includes(all.begin(), all.end(), exact.begin(), exact.end()));
        for (ZBaseGeom* r : all)
            EXPECT_TRUE(Accepted(r, mask));
        // Output stops when full; another tree type has no tree.
        EXPECT_EQ(room->GetStaticGeomsInBound(m_apOut, m_apOut + 1, 0, q.m, q.c, q.h, mask, false), loose ? 1u : 0u);
        // Type 0 is the one BoundTreeBlock fills, so asking for type 1 must return 0 even with
        // room to spare in the output.
        EXPECT_EQ(room->GetStaticGeomsInBound(m_apOut, m_apOut + 256, 1, q.m, q.c, q.h, mask, false), 0u);
    }
    EXPECT_GT(found, 60u);  // the scene is dense enough to mean something
}

TEST_F(SceneTreeGroupQueries, DynamicQueriesMatchAnExhaustiveScanAndFollowMovedObjects)
{
    BuildScene(3);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    unsigned hits = 0, found = 0;
    // The first round queries the scene as built and the next two run after every dynamic object
    // has moved, which shows whether the trees follow.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 150; ++i) {
            const unsigned mask = i % 4 ? 0x3 : 0x4;
            const float start[3] = {unit(rng) * 650, unit(rng) * 60, unit(rng) * 650};
            const float dir[3] = {unit(rng) * 900, unit(rng) * 20, unit(rng) * 900};
            SExtendedImpactInfo hit;
            // Nearest reads this as its limit, so it has to be reset for each segment; a value
            // left from the last hit would hide farther ones.
            float best = 1.0f;
            ZBaseGeom* expected = Nearest(m_Dynamics, start, dir, mask, &best);
            ASSERT_EQ(m_pRoot->CalcDynamicLineColi(hit, 0, start, dir, false, mask, nullptr), expected != nullptr);
            if (expected) {
                EXPECT_EQ(hit.m_pRecord, expected);
                EXPECT_FLOAT_EQ(hit.m_fFraction, best);
                EXPECT_EQ(hit.m_lPrim, expected->m_lPrim);
                ++hits;
            }
            const SQuery q = RandomBox(rng, 600, 120);
            const unsigned n =
                m_Collision.GetDynamicGeomsInBox(m_apOut, m_apOut + 512, 0, q.m, q.c, q.h, mask, true);
            ASSERT_EQ(Sorted(m_apOut, n), Expected(m_Dynamics, q.m, q.c, q.h, mask)) << round << " " << i;
            found += n;
        }
        MoveDynamics(rng);
    }
    // A record must not keep this mark once a query has returned, however many queries ran.
    for (ZBaseGeom* r : m_Dynamics)
        EXPECT_EQ(r->m_lControl & ZCollisionBase::kListedBit, 0u);
    // Guards against a test that passes because both sides were empty throughout.
    EXPECT_GT(hits, 25u);
    EXPECT_GT(found, 50u);
    // A class filter of another class finds nothing; the recursive form agrees at the root.
    const float start[3] = {-650, 0, 0}, dir[3] = {1300, 0, 0};
    SExtendedImpactInfo a, b, c;
    EXPECT_FALSE(m_pRoot->CalcDynamicLineColi(a, 0, start, dir, false, 0xFF, &ZROOM::m_OldClassInfo));
    // The objects are of the class STestGeom, so this filter excludes none of them, and the
    // recursive call without a filter must reach the same record.
    const bool any = m_pRoot->CalcDynamicLineColi(b, 0, start, dir, false, 0xFF, &STestGeom::m_OldClassInfo);
    EXPECT_EQ(m_pRoot->CalcDynamicLineColiRecur(c, 0, start, dir, false, 0xFF, nullptr), any);
    EXPECT_EQ(b.m_pRecord, c.m_pRecord);
    EXPECT_FALSE(m_pRoot->CheckDynamicLineColi(c, 0, start, dir, false, 0xFF, nullptr));
}

TEST_F(SceneTreeGroupQueries, DynamicBoxQueriesInRoomsKeepToTheRoomsTables)
{
    BuildScene(7);
    // Record i joins the dynamic table of room i % 4; those of room 0 join room 1's as well.
    for (size_t i = 0; i < m_Dynamics.size(); ++i) {
        // Joining a room's table is separate from being its child: record 2 is a child of the
        // root, yet it joins the table of room 2.
        ASSERT_EQ(m_Rooms[i % 4]->AddDynamicGeomToRoom(m_Dynamics[i]), 1);
        if (i % 4 == 0)
            ASSERT_EQ(m_Rooms[1]->AddDynamicGeomToRoom(m_Dynamics[i]), 1);
    }
    const std::vector<std::vector<int>> choices = {{0}, {2}, {0, 1}, {1, 3}, {0, 1, 2, 3}};
    std::mt19937 rng(11);
    unsigned found = 0;
    for (int i = 0; i < 200; ++i) {
        const std::vector<int>& choice = choices[i % choices.size()];
        // Sized for the longest choice, which names all four rooms.
        ZROOM* rooms[4];
        std::vector<ZBaseGeom*> members;
        for (size_t r = 0; r < choice.size(); ++r)
            rooms[r] = m_Rooms[choice[r]];
        for (size_t j = 0; j < m_Dynamics.size(); ++j) {
            // Rebuilds the membership set up above. For the choice {1, 3} it takes records with j
            // % 4 equal to 1 or 3 and also 0, because room 1 lists room 0's records too. For {0,
            // 1} those records sit in both tables but are added once.
            const int home = static_cast<int>(j % 4);
            if (std::find(choice.begin(), choice.end(), home) != choice.end() ||
                (home == 0 && std::find(choice.begin(), choice.end(), 1) != choice.end()))
                members.push_back(m_Dynamics[j]);
        }
        const unsigned mask = i % 3 ? 0x3 : 0x4;
        const SQuery q = RandomBox(rng, 600, 200);
        const unsigned n = m_Collision.GetDynamicGeomsInBoxInRooms(m_apOut, m_apOut + 512, 0, rooms,
                                                                   static_cast<unsigned>(choice.size()), q.m, q.c,
                                                                   q.h, mask, true);
        // Each record once, however many of the rooms list it.
        ASSERT_EQ(Sorted(m_apOut, n), Expected(members, q.m, q.c, q.h, mask)) << i;
        found += n;
    }
    EXPECT_GT(found, 50u);
    for (ZBaseGeom* r : m_Dynamics)
        EXPECT_EQ(r->m_lControl & ZCollisionBase::kListedBit, 0u);
    const SQuery q = RandomBox(rng, 0, 600);
    // The array holds a real room, but the count passed with it is 0, and the count decides:
    // nothing is found although the box lies at the centre of the scene.
    ZROOM* none[1] = {m_Rooms[0]};
    EXPECT_EQ(m_Collision.GetDynamicGeomsInBoxInRooms(m_apOut, m_apOut + 512, 0, none, 0, q.m, q.c, q.h, 0xFF, false),
              0u);
}

TEST_F(SceneTreeGroupQueries, SceneQueriesJoinStaticAndDynamicRecords)
{
    BuildScene(19);
    std::vector<ZBaseGeom*> all(m_Statics);
    all.insert(all.end(), m_Dynamics.begin(), m_Dynamics.end());
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    unsigned hits = 0;
    for (int i = 0; i < 150; ++i) {
        // The mask 0x6 takes bits 2 and 4, a pair that the usual 0x3 does not cover.
        const unsigned mask = i % 5 ? 0x3 : 0x6;
        const SQuery q = RandomBox(rng, 600, 150);
        REFTAB refs(16, 0);
        // The same box goes through both routes, a ref list filled by the root and an array filled
        // by the collision base. The array must match exactly, the list need only contain every
        // expected record.
        m_pRoot->AddZGEOMBoxLst(0, &refs, q.m, q.c, q.h, mask, true, true);
        const unsigned n = m_Collision.GetGeomsInBox(m_apOut, m_apOut + 2048, 0, q.m, q.c, q.h, mask, true, true, true);
        const std::vector<ZBaseGeom*> expected = Expected(all, q.m, q.c, q.h, mask);
        ASSERT_EQ(Sorted(m_apOut, n), expected) << i;
        // The list keeps the loose candidates too: never fewer than the exact ones.
        ASSERT_GE(static_cast<size_t>(refs.Count()), expected.size());
        for (ZBaseGeom* r : expected)
            EXPECT_TRUE(refs.Exists(ZGeomBuffer::m_Instance->GeomPtrToRef(r)));

        COLI line;
        for (int k = 0; k < 3; ++k) {
            // The y range is kept small because the scene is flat, so more of the segments meet
            // something.
            line.m_vStart[k] = unit(rng) * (k == 1 ? 60 : 650);
            line.m_vSegment[k] = unit(rng) * (k == 1 ? 20 : 900);
        }
        float best = 1.0f;
        ZBaseGeom* nearest = Nearest(all, line.m_vStart, line.m_vSegment, mask, &best);
        ASSERT_EQ(m_pRoot->ChkLineColi(&line, 0, mask, 0, true, true), nearest != nullptr) << i;
        if (nearest) {
            EXPECT_EQ(line.m_rGeom, ZGeomBuffer::m_Instance->GeomPtrToRef(nearest));
            EXPECT_FLOAT_EQ(line.m_fFraction, best);
            // The hit point is in root space here, so it must lie on the segment at the fraction
            // found. The tolerance allows for float rounding on coordinates in the hundreds.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(line.m_vHit[k], line.m_vStart[k] + line.m_vSegment[k] * best, 1e-2f);
            ++hits;
        }
    }
    EXPECT_GT(hits, 20u);
    // An inactive tree group answers nothing.
    m_pRoot->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInactive;
    COLI line;
    const float s[3] = {-650, 0, 0}, d[3] = {1300, 0, 0};
    std::memcpy(line.m_vStart, s, sizeof(s));
    std::memcpy(line.m_vSegment, d, sizeof(d));
    SExtendedImpactInfo hit;
    EXPECT_FALSE(m_pRoot->ChkLineColi(&line, 0, 0xFF, 0, true, true));
    EXPECT_FALSE(m_pRoot->CalcDynamicLineColi(hit, 0, s, d, false, 0xFF, nullptr));
    // Clears the bit again so that the root is active when the fixture takes the scene down.
    m_pRoot->m_pBaseGeom->m_lControl &= ~ZBaseGeom::kControlInactive;
}

TEST_F(SceneTreeGroupQueries, EqualFractionsKeepTheFirstHitAndTreeMembershipFollowsTheScene)
{
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {0, 0, 0}, cen[3] = {0, 0, 0}, size[3] = {1, 1, 1};
    STestGeom* g = Box(m_pRoot, m, pos, cen, size, ZBaseGeom::kControlDynamic | 1);
    EXPECT_EQ(g->m_pBaseGeom->m_pDynamicEntry, nullptr);  // no tree yet
    m_pRoot->CreateDynamicTrees();
    CQuadtree* tree = m_pRoot->GetDynamicTreePtr();
    ASSERT_NE(tree, nullptr);
    // With an extent of 5000 the scale is 32000 / 5000 = 6.4.
    EXPECT_FLOAT_EQ(tree->GetScale(), 32000.0f / 5000.0f);  // the root's smallest extent
    ASSERT_NE(g->m_pBaseGeom->m_pDynamicEntry, nullptr);
    // Lights widen the extent, each by its box.
    STestLight* light = Light(m_pRoot, "L");
    const float far[3] = {20000, 0, 0}, reach[3] = {50, 50, 50};
    light->m_pBaseGeom->SetMatPos(m, far);
    light->m_pBaseGeom->SetSize(reach);
    float centre[3];
    // Along x the light reaches 20000 + 50 + 0.1 and the root's own box -700 - 0.1. Half the sum,
    // 10375.1, is the size returned, and the middle is 9675.
    EXPECT_NEAR(m_pRoot->GetOriginAndSize(centre), (20050.1f + 700.1f) / 2, 0.01f);
    EXPECT_NEAR(centre[0], (20050.1f - 700.1f) / 2, 0.01f);
    EXPECT_EQ(light->GetBoundTreeType(), 1);
    EXPECT_EQ(m_pRoot->GetBoundTreeType(), 4);

    // The box begins at x = -1, so the segment enters it at (-1 + 5) / 10 = 0.4.
    const float start[3] = {-5, 0, 0}, dir[3] = {10, 0, 0};
    SExtendedImpactInfo hit;
    // The fraction already in the hit is the limit to beat. An equal fraction does not replace it,
    // so 0.4 is refused and 0.41 lets the hit through.
    hit.m_fFraction = 0.4f;  // exactly the entry fraction
    EXPECT_FALSE(m_pRoot->CalcDynamicLineColi(hit, 0, start, dir, false, 1, nullptr));
    hit.m_fFraction = 0.41f;
    EXPECT_TRUE(m_pRoot->CalcDynamicLineColi(hit, 0, start, dir, false, 1, nullptr));
    EXPECT_FLOAT_EQ(hit.m_fFraction, 0.4f);
    EXPECT_FLOAT_EQ(hit.m_vHit[0], -1.0f);  // in the object's space

    // A private tree group keeps its dynamic objects out of the container above until it opens.
    auto* t = static_cast<ZTreeGroup*>(m_pRoot->CreateGeom("T", ZTreeGroup::m_OldClassInfo.m_lKey, false));
    STestGeom* inner = Box(t, m, pos, cen, size, ZBaseGeom::kControlDynamic | 1);
    ASSERT_NE(inner->m_pBaseGeom->m_pDynamicEntry, nullptr);
    t->MakePrivate(true);
    EXPECT_EQ(inner->m_pBaseGeom->m_pDynamicEntry, nullptr);
    // Only g is left in the tree while t is private; opening t brings inner back and the count to
    // 2.
    EXPECT_EQ(tree->Count(), 1);
    t->MakePrivate(false);
    EXPECT_NE(inner->m_pBaseGeom->m_pDynamicEntry, nullptr);
    EXPECT_EQ(tree->Count(), 2);
    // Class init puts every object back; hidden objects leave; deleted ones are taken out.
    m_pRoot->ClassInit();
    // Both objects were in the tree already, so the count also shows that class init does not
    // enter them twice.
    EXPECT_EQ(tree->Count(), 2);
    g->m_pBaseGeom->Hide(true);
    EXPECT_EQ(g->m_pBaseGeom->m_pDynamicEntry, nullptr);
    EXPECT_EQ(tree->Count(), 1);
    // With g hidden, inner was the last entry, and deleting its parent takes it out as well.
    t->Delete();
    EXPECT_EQ(tree->Count(), 0);
    // Freeing the tree leaves no entry behind.
    g->m_pBaseGeom->Hide(false);
    // The entry must exist at this point, or the null check after FreeDynamicTrees would prove
    // nothing.
    ASSERT_NE(g->m_pBaseGeom->m_pDynamicEntry, nullptr);
    m_pRoot->FreeDynamicTrees();
    EXPECT_EQ(g->m_pBaseGeom->m_pDynamicEntry, nullptr);
    EXPECT_EQ(m_pRoot->GetDynamicTreePtr(), nullptr);
}

TEST_F(SceneTreeGroupQueries, StandardObjectsTestLinesAgainstTheirOwnGeometry)
{
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, pos[3] = {100, 0, 0}, cen[3] = {0, 0, 0}, size[3] = {2, 2, 2};
    STestGeom* g = Box(m_pRoot, m, pos, cen, size, 1);
    COLI line;
    // The object stands at x = 100, yet a segment from -10 to 10 hits it, because this call takes
    // the line in object space. It enters at -2, a fraction of (-2 + 10) / 20 = 0.4.
    const float s[3] = {-10, 0, 0}, d[3] = {20, 0, 0};  // in the object's own space
    std::memcpy(line.m_vStart, s, sizeof(s));
    std::memcpy(line.m_vSegment, d, sizeof(d));
    ASSERT_TRUE(g->ChkLineColi(&line, false));
    EXPECT_FLOAT_EQ(line.m_fFraction, 0.4f);
    EXPECT_FLOAT_EQ(line.m_vHit[0], -2.0f);
    EXPECT_EQ(line.m_rGeom, g->GetRef());
    EXPECT_EQ(line.m_uStripHeader[1], 1u);  // the prim
    g->m_pBaseGeom->m_lPrim = 0;            // nothing to hit without a prim
    EXPECT_FALSE(g->ChkLineColi(&line, false));
    // This is the object's own centre in root space, and the answer is still no.
    const float point[3] = {100, 0, 0};
    EXPECT_FALSE(g->CheckPointInside(point, 1.0f));  // no prim store
    EXPECT_FALSE(g->CheckBoxInside(m, point, size));
}
