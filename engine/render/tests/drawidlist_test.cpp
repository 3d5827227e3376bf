// Draw id lists: the frame swap, enter/leave bookkeeping, the difference walk, mirror
// visibility from either side, triangle clipping and mirror-group membership.
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

// Geoms with draw ids and their view entries.
struct SGeoms {
    ZGeomViewEntry* Make(uint16_t id)
    {
        ZBaseGeom& record = m_Records.emplace_back();
        record.m_nDrawId = id;
        ZGeomDrawEntry& draw = m_Draws.emplace_back();
        draw.m_pGeom = &record;
        ZGeomViewEntry& view = m_Views.emplace_back();
        view.m_pDrawEntry = &draw;
        return &view;
    }
    std::deque<ZBaseGeom> m_Records;
    std::deque<ZGeomDrawEntry> m_Draws;
    std::deque<ZGeomViewEntry> m_Views;
};

class DrawIdListTest : public ::testing::Test {
protected:
    void NextFrame() { ++m_System.m_lFrameCount; }

    kvntest::TestSysInterface m_System;
    SGeoms m_Geoms;
};

std::vector<int> Diffs(ZOldDrawIdList& list)
{
    std::vector<int> ids;
    list.InitDiffFinder();
    for (int id = list.FindNextDiff(); id >= 0; id = list.FindNextDiff())
        ids.push_back(id);
    ids.push_back(list.FindNextDiff());
    return ids;
}

TEST_F(DrawIdListTest, FrameSwapStatusesAndTheDifferenceWalk)
{
    ZOldDrawIdList list;
    list.SetListIndex(ZOldDrawIdList::kMainIndex);
    ZGeomViewEntry* stays = m_Geoms.Make(5);
    ZGeomViewEntry* leaves = m_Geoms.Make(127);
    ZGeomViewEntry* enters = m_Geoms.Make(128);
    ZGeomViewEntry* flicker = m_Geoms.Make(4095);
    list.FrameUpdate();
    list.Enter(stays);
    list.Enter(leaves);
    EXPECT_EQ(stays->m_nEntryFlags & kGeomViewOtherList, 0);   // the main list marks nothing

    NextFrame();
    list.FrameUpdate();
    list.Enter(stays);
    list.Enter(enters);
    // A second update in the same frame changes nothing.
    list.FrameUpdate();
    list.Enter(flicker);
    list.Leave(flicker);
    EXPECT_EQ(list.GetIdStatus(5), ZOldDrawIdList::eStayed);
    EXPECT_EQ(list.GetIdStatus(127), ZOldDrawIdList::eLeft);
    EXPECT_EQ(list.GetIdStatus(128), ZOldDrawIdList::eEntered);
    EXPECT_EQ(list.GetIdStatus(4095), ZOldDrawIdList::eAbsent);
    // 127 is the last bit of chunk 0: the walk goes on in the next chunk.
    EXPECT_EQ(Diffs(list), (std::vector<int>{127, 128, -1}));

    // A forced re-entry reports a stayed id as entered; an absent one is left alone.
    list.ForceReenter(5);
    list.ForceReenter(9);
    EXPECT_EQ(list.GetIdStatus(5), ZOldDrawIdList::eEntered);
    EXPECT_EQ(list.GetIdStatus(9), ZOldDrawIdList::eAbsent);
    EXPECT_EQ(Diffs(list), (std::vector<int>{5, 127, 128, -1}));
}

TEST_F(DrawIdListTest, EveryIdIsReportedInOrder)
{
    ZOldDrawIdList list;
    list.FrameUpdate();
    std::vector<int> want;
    for (uint16_t id = 0; id < 4096; id += (id < 300 ? 1 : 61)) {
        list.Enter(m_Geoms.Make(id));
        want.push_back(id);
    }
    want.push_back(-1);
    EXPECT_EQ(Diffs(list), want);
    // Another list's entries are marked as entered elsewhere.
    ZOldDrawIdList other;
    other.SetListIndex(3);
    ZGeomViewEntry* entry = m_Geoms.Make(7);
    other.Enter(entry);
    EXPECT_NE(entry->m_nEntryFlags & kGeomViewOtherList, 0);
}

TEST_F(DrawIdListTest, MirrorGroupTakes64MembersAndDisablesThemWhileVisible)
{
    ZOldDrawIdListMirrorGroup group;
    EXPECT_FALSE(group.Valid());
    EXPECT_TRUE(group.OneSided());
    std::vector<ZGeomViewEntry*> members;
    for (int i = 0; i < 64; ++i) {
        members.push_back(m_Geoms.Make(uint16_t(10 + i)));
        EXPECT_TRUE(group.AddViewEntry(members.back()));
    }
    EXPECT_FALSE(group.AddViewEntry(m_Geoms.Make(200)));
    EXPECT_TRUE(group.Valid());
    group.RemoveViewEntry(members[3]);
    EXPECT_EQ(group.m_lMembers, 63u);
    EXPECT_EQ(group.m_apMembers[3], members[63]);
    group.BeginVisible();
    EXPECT_NE(members[0]->m_pDrawEntry->m_pGeom->m_lControl & 0x2000, 0u);
    EXPECT_EQ(members[3]->m_pDrawEntry->m_pGeom->m_lControl & 0x2000, 0u);
    group.EndVisible();
    EXPECT_EQ(members[0]->m_pDrawEntry->m_pGeom->m_lControl & 0x2000, 0u);
}

TEST(MirrorClipping, TrianglesAreClippedAndCountOnThePlaneAsInside)
{
    const float planes[2][4] = {{1, 0, 0, 0}, {0, 1, 0, -1}};   // inside: x <= 0 and y <= 1
    float out[9 * 8];
    // Lying exactly on plane 0 (x = 0): inside.
    const float onPlane[9] = {0, 0, 0, 0, 0.5f, 1, 0, 0, 2};
    EXPECT_EQ(ClipAndGetTriangles(out, planes, 2, onPlane), out + 9);
    EXPECT_EQ(std::memcmp(out, onPlane, sizeof(onPlane)), 0);
    // Wholly outside one plane: nothing.
    const float outside[9] = {1, 0, 0, 2, 0, 0, 1, 0.5f, 3};
    EXPECT_EQ(ClipAndGetTriangles(out, planes, 2, outside), out);
    // One vertex inside: one triangle; two inside: two, all points within the planes.
    const float oneIn[9] = {-1, 0, 0, 1, 0, 0, -1, 0, 1};   // vertices 0 and 2 inside
    float* end = ClipAndGetTriangles(out, planes, 1, oneIn);
    EXPECT_EQ(end, out + 18);
    const float twoOut[9] = {-1, 0, 0, 1, 0, 0, 1, 0, 1};
    end = ClipAndGetTriangles(out, planes, 1, twoOut);
    ASSERT_EQ(end, out + 9);
    for (int v = 0; v < 3; ++v)
        EXPECT_LE(out[3 * v], 0.0f);
    // An edge almost parallel with the plane drops the triangle.
    const float flat[9] = {0.00005f, 0, 0, -0.00005f, 5, 0, -1, 0, 1};
    EXPECT_EQ(ClipAndGetTriangles(out, planes, 1, flat), out);
}

TEST(MirrorClipping, PlanesArea)
{
    // A window of half-angle 45 degrees both ways: a 2 × 2 square at depth 1.
    const float k = 0.70710678f;
    const float wide[4][4] = {{-k, 0, -k, 0}, {0, -k, -k, 0}, {k, 0, -k, 0}, {0, k, -k, 0}};
    EXPECT_NEAR(CalcPlanesAreal(wide), 4.0f, 1e-4f);
    const float none[4][4] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    EXPECT_EQ(CalcPlanesAreal(none), 0.0f);
}

// A mirror list whose bound is given by the test.
class SFixedMirror : public ZOldDrawIdListMirror {
public:
    bool OneSided() override { return m_bOneSided; }
    void GetMirrorBound(float* rotation, float* centre, float* halfSize) override
    {
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        std::memcpy(rotation, identity, sizeof(identity));
        const float c[3] = {0, 0, 0}, h[3] = {2, 1, 0.05f};   // the mirror faces +z
        std::memcpy(centre, c, sizeof(c));
        std::memcpy(halfSize, h, sizeof(h));
    }
    bool m_bOneSided = true;
};

ZCameraSpace CameraAt(float z, bool facingMinusZ)
{
    ZCameraSpace space;
    space.m_Pos[2] = z;
    if (facingMinusZ) {
        // x row (-1, 0, 0), y row (0, 1, 0), z row (0, 0, -1).
        const float m[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
        std::memcpy(space.m_Mat, m, sizeof(m));
    }
    // A 90-degree frustum in camera space (outside where positive).
    const float planes[6][4] = {{0, 0, -1, 1}, {0, 0, 1, -1000}, {-0.7071f, 0, -0.7071f, 0},
                                {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};
    std::memcpy(space.m_aClipPlanes, planes, sizeof(planes));
    space.m_nClipPlanes = 6;
    return space;
}

TEST(MirrorCamera, OneSidedMirrorSeenFromBehindIsInvisibleTwoSidedReflects)
{
    SFixedMirror front;
    front.UpdateCamera(CameraAt(10, true), nullptr);
    ASSERT_TRUE(front.IsVisible());
    // The reflected eye lies behind the mirror plane (z = -0.01) at the same distance.
    EXPECT_NEAR(front.ReflectedPos()[2], -10.02f, 1e-4f);
    float plane[4];
    front.GetMirrorPlane(plane);
    EXPECT_FLOAT_EQ(plane[2], 1.0f);
    EXPECT_NEAR(plane[3], 0.01f, 1e-6f);
    // The window is no larger than the rectangle's own.
    EXPECT_GT(CalcPlanesAreal(front.ClipPlanes()), 0.0f);

    SFixedMirror behind;
    behind.UpdateCamera(CameraAt(-10, false), nullptr);
    EXPECT_FALSE(behind.IsVisible());
    const float zero[4][4] = {};
    EXPECT_EQ(std::memcmp(behind.ClipPlanes(), zero, sizeof(zero)), 0);

    SFixedMirror twoSided;
    twoSided.m_bOneSided = false;
    twoSided.UpdateCamera(CameraAt(-10, false), nullptr);
    ASSERT_TRUE(twoSided.IsVisible());
    EXPECT_NEAR(twoSided.ReflectedPos()[2], 10.02f, 1e-4f);
    twoSided.GetMirrorPlane(plane);
    EXPECT_FLOAT_EQ(plane[2], -1.0f);

    // The camera's entry is handed the point on the mirror plane: the centre 0.01 behind it.
    ZCameraViewEntry entry;
    const ZCameraSpace at10 = CameraAt(10, true);
    std::memcpy(entry.m_Pos, at10.m_Pos, sizeof entry.m_Pos);
    std::memcpy(entry.m_Mat, at10.m_Mat, sizeof entry.m_Mat);
    SFixedMirror seen;
    seen.UpdateCamera(at10, &entry);
    ASSERT_TRUE(seen.IsVisible());
    EXPECT_NEAR(entry.m_MirrorPoint[0], 0.0f, 1e-6f);
    EXPECT_NEAR(entry.m_MirrorPoint[2], -0.01f, 1e-6f);

    // The camera space is worth a pass only while the mirror geom draws one of its prims at
    // its current level: here a prim of level 2 alone.
    unsigned char prim[96] = {};
    prim[12] = 0x04;
    SGeomSubPrim row{nullptr, reinterpret_cast<SPrims*>(prim)};
    SGeoms geoms;
    ZGeomViewEntry* mirror = geoms.Make(7);
    mirror->m_pDrawEntry->m_pSubPrims = &row;
    mirror->m_pDrawEntry->m_nSubPrims = 1;
    SFixedMirror lod;
    lod.SetViewEntry(mirror);
    ZCameraSpace space = CameraAt(10, true);
    lod.UpdateCamera(space, nullptr);
    ASSERT_TRUE(lod.IsVisible());
    for (const auto& [level, pass] : {std::pair<uint8_t, bool>{0x01, false}, {0x04, true}, {0x05, true}}) {
        mirror->m_nLod = level;
        EXPECT_EQ(lod.UpdateCameraSpace(space), pass) << int(level);
    }
    mirror->m_pDrawEntry->m_nSubPrims = 0;
    mirror->m_pDrawEntry->m_pSubPrims = nullptr;
    SFixedMirror bare;
    ZCameraSpace fresh = CameraAt(10, true);
    bare.UpdateCamera(fresh, nullptr);
    EXPECT_TRUE(bare.UpdateCameraSpace(fresh)) << "no view entry: no level to ask";

    // A mirror outside the camera's view is not visible.
    SFixedMirror aside;
    aside.UpdateCamera(CameraAt(10, false), nullptr);   // looking away from it
    EXPECT_FALSE(aside.IsVisible());
}

// The special-prims flag: set while a strip sub-prim of the mirror geom names (handle at 24) a
// record whose byte 124 is 1; another value, a record too short to hold byte 124, a missing
// record or a sub-prim of another kind (whose record may end before byte 28) leaves it clear.
TEST(MirrorList, SpecialPrimsComeFromTheSubPrimsLinkedRecords)
{
    constexpr uint32_t kLinked = kPrimHandleLast - 3, kShort = kPrimHandleLast - 2;
    unsigned char linked[128] = {}, shortRecord[124] = {};
    g_apPrimHandleToPointerTable[kLinked] = linked;
    g_alPrimHandleToSizeTable[kLinked] = sizeof linked;
    g_apPrimHandleToPointerTable[kShort] = shortRecord;
    g_alPrimHandleToSizeTable[kShort] = sizeof shortRecord;
    unsigned char strip[96] = {}, line[96] = {};
    line[2] = 4;   // a line mesh
    SGeomSubPrim rows[2] = {{nullptr, reinterpret_cast<SPrims*>(line)}, {nullptr, reinterpret_cast<SPrims*>(strip)}};
    SGeoms geoms;
    ZGeomViewEntry* mirror = geoms.Make(9);
    mirror->m_pDrawEntry->m_pSubPrims = rows;
    mirror->m_pDrawEntry->m_nSubPrims = 2;
    struct SCase {
        uint32_t stripHandle, lineHandle;
        uint8_t byte124;
        bool special;
    };
    for (const SCase& c : {SCase{kLinked, 0, 1, true}, SCase{kLinked, 0, 2, false}, SCase{kShort, 0, 1, false},
                           SCase{0, 0, 1, false}, SCase{0, kLinked, 1, false}}) {
        std::memcpy(strip + 24, &c.stripHandle, 4);
        std::memcpy(line + 24, &c.lineHandle, 4);
        linked[124] = c.byte124;
        shortRecord[123] = c.byte124;
        ZOldDrawIdListMirror list;
        list.SetViewEntry(mirror);
        EXPECT_EQ(list.HasSpecialPrims(), c.special) << c.stripHandle << " " << c.lineHandle << " " << int(c.byte124);
    }
    g_apPrimHandleToPointerTable[kLinked] = g_apPrimHandleToPointerTable[kShort] = nullptr;
    g_alPrimHandleToSizeTable[kLinked] = g_alPrimHandleToSizeTable[kShort] = 0;
}

}  // namespace
