// Path-finder door markers: their box tests, copies, and markers read from a kit scene.
#include <gtest/gtest.h>

#include "engine/events/pathfinderdoormarker.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/tests/kitscenetest.h"

#include <cmath>

using namespace kvntest;

namespace {

class DoorMarker : public GeomTest {
protected:
    // The type checks use EXPECT because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns a pointer.
    ZPathfinderDoorMarker* Marker(const char* name)
    {
        ZGEOM* geom = m_pRoot->CreateGeom(name, ZPathfinderDoorMarker::kClass, false);
        EXPECT_TRUE(geom && geom->IsA<ZPathfinderDoorMarker>());
        EXPECT_TRUE(geom && geom->IsA<ZSTDOBJ>());
        return static_cast<ZPathfinderDoorMarker*>(geom);
    }
};

}  // namespace

TEST_F(DoorMarker, PointsAndBoxesAgainstTheHalfSize)
{
    ZPathfinderDoorMarker* m = Marker("Door");
    EXPECT_EQ(m->m_vHalfSize[0], ZPathfinderDoorMarker::DefaultScale[0]);
    struct Case {
        float p[3], margin;
        bool inside;
    } cases[] = {
        {{10, 0, 0}, 0.0f, true},   {{10, 0, 0}, 0.5f, false},  {{-10, -10, 10}, 0.0f, true},
        {{0, 10.01f, 0}, 0.0f, false}, {{0, 0, -12}, -2.0f, true}, {{0, 0, 0}, 10.5f, false},
    };
    // Limits are inclusive and the margin is added to the distance on each axis. With a half size
    // of 10, 10 + 0 passes, 10 + 0.5 fails, and -2 lets 12 through as 10. A margin of 10.5 shuts
    // out even the centre.
    for (const Case& c : cases)
        EXPECT_EQ(m->CheckPointInside(c.p, c.margin), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, half[3] = {1, 1, 1};
    const float touching[3] = {11, 0, 0}, apart[3] = {11.5f, 0, 0}, corner[3] = {10.5f, 10.5f, -10.5f};
    // The unit box at 11 reaches back to 10, and touching counts as inside. At 11.5 it ends at
    // 10.5 and misses.
    EXPECT_TRUE(m->CheckBoxInside(identity, touching, half));
    EXPECT_FALSE(m->CheckBoxInside(identity, apart, half));
    EXPECT_TRUE(m->CheckBoxInside(identity, corner, half));
    // Turned 45 degrees about y, a unit box reaches 1.414 along x.
    const float c = std::sqrt(0.5f);
    const float turned[9] = {c, 0, c, 0, 1, 0, c, 0, -c}, nearby[3] = {11.3f, 0, 0};
    // The turned box reaches 11.3 - 1.414 = 9.886 and overlaps, while the unturned one stops at
    // 10.3, so the test must take the rotation into account.
    EXPECT_TRUE(m->CheckBoxInside(turned, nearby, half));
    EXPECT_FALSE(m->CheckBoxInside(identity, nearby, half));
}

TEST_F(DoorMarker, BoundsAndCopiesKeepTheHalfSize)
{
    ZPathfinderDoorMarker* m = Marker("Door");
    m->m_vHalfSize[0] = 3.0f;
    m->m_vHalfSize[1] = 4.0f;
    m->m_vHalfSize[2] = 12.0f;
    // The fields were written directly, so the bounds are worked out again before they are read.
    // The half diagonal is sqrt(9 + 16 + 144) = 13, and the radius expected below is one more.
    m->CalcCenSize();
    float size[3];
    m->GetSize(size);
    EXPECT_EQ(size[0], 3.0f);
    EXPECT_EQ(size[2], 12.0f);
    EXPECT_FLOAT_EQ(m->m_pBaseGeom->GetRadius(), 14.0f);
    ZPathfinderDoorMarker* copy = Marker("Copy");
    // The copy's size is read with no CalcCenSize call on it here, so CopyData has to bring the
    // bounds along with the half size.
    copy->CopyData(m);
    EXPECT_EQ(copy->m_vHalfSize[1], 4.0f);
    copy->GetSize(size);
    EXPECT_EQ(size[1], 4.0f);
    EXPECT_TRUE(copy->m_GeomControl & ZGEOM::kDisplayed);
}

TEST(DoorMarkerKitScene, AKitMarkerReadsItsHalfSizeAfterTheStandardObjectProperties)
{
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "scenekit.py' doors", "DoorScene"));
    auto* db = kit.db;
    ZGEOM* door = db->m_pRoot->FindGeom("Hall\\Door");
    ZGEOM* plain = db->m_pRoot->FindGeom("Hall\\Plain");
    ASSERT_TRUE(door && door->IsA<ZPathfinderDoorMarker>());
    ASSERT_TRUE(plain && plain->IsA<ZPathfinderDoorMarker>());
    const auto* d = static_cast<ZPathfinderDoorMarker*>(door);
    EXPECT_EQ(d->m_vHalfSize[0], 30.0f);
    EXPECT_EQ(d->m_vHalfSize[1], 40.0f);
    EXPECT_EQ(d->m_vHalfSize[2], 5.0f);
    EXPECT_EQ(static_cast<ZPathfinderDoorMarker*>(plain)->m_vHalfSize[1], 10.0f);
    EXPECT_TRUE(door->m_GeomControl & ZGEOM::kDisplayed);
    // One unit within Door's half size of 30, 40 and 5 on each axis, but well past Plain's 10
    // along y. The calls go through ZGEOM pointers, so each marker must answer with its own box.
    const float inside[3] = {29.0f, -39.0f, 4.0f};
    EXPECT_TRUE(door->CheckPointInside(inside, 0.0f));
    EXPECT_FALSE(plain->CheckPointInside(inside, 0.0f));
    FreeKitScene(kit);
}
