// The visibility service's storage: cells, locators, seeable and seer tables, the space.
#include <gtest/gtest.h>

#include "engine/events/tests/checkvisiblesupport.h"

using namespace kvntest;

namespace {
using CheckVisibleGrid = VisibilityTest;
}  // namespace

TEST_F(CheckVisibleGrid, CellsKeepTheLast63rdPlaceForThePlayerAndLocatorsStayExact)
{
    ZCheckVisible& v = *m_pService;
    uint8_t ids[64];
    // Fills positions 0 to 61 of one cell and leaves just the last place, 62.
    for (int i = 0; i < 62; ++i)
        Thing("A", 500.0f, 500.0f, ZCheckVisible::kActor, &ids[i]);
    uint8_t actor = 0, player = 0, decalLike = 0;
    Thing("B", 500.0f, 500.0f, ZCheckVisible::kActor, &actor);
    // Position 255 means the id is not listed in a cell. The seeable still has its table slot and
    // its cell coordinates; the last place was refused because it is not the player.
    EXPECT_EQ(v.m_aSeeables[actor].m_Locator.pos, 255);
    EXPECT_EQ(v.m_aSeeables[actor].m_Locator.x, 8);
    Thing("P", 500.0f, 500.0f, ZCheckVisible::kPlayer, &player);
    EXPECT_EQ(v.m_aSeeables[player].m_Locator.pos, 62);
    // The player now holds place 62, so the cell is full and this one goes unlisted too.
    Thing("D", 500.0f, 500.0f, ZCheckVisible::kWallDecal, &decalLike);
    EXPECT_EQ(v.m_aSeeables[decalLike].m_Locator.pos, 255);

    // Three ids in one cell; removing position 0 moves the others down and their locators say so.
    uint8_t a, b, c;
    Thing("a", -7500.0f, -7500.0f, ZCheckVisible::kItem, &a);
    Thing("b", -7400.0f, -7500.0f, ZCheckVisible::kItem, &b);
    Thing("c", -7300.0f, -7500.0f, ZCheckVisible::kItem, &c);
    // The ids behind the removed one close up in order. Each one's locator must follow, since it
    // is what says where in the cell the id stands.
    v.RemoveSeeable(a);
    const ZSpaceCell& cell = v.m_Space.Cell(0, 0);
    ASSERT_EQ(cell.m_nCount, 2);
    EXPECT_EQ(cell.m_aIds[0], b);
    EXPECT_EQ(cell.m_aIds[1], c);
    EXPECT_EQ(v.m_aSeeables[b].m_Locator.pos, 0);
    EXPECT_EQ(v.m_aSeeables[c].m_Locator.pos, 1);
    EXPECT_TRUE(v.m_aSeeables[a].IsFree());
    // The lowest free slot is taken again; the last id trims the count.
    uint8_t again;
    Thing("again", -7500.0f, -7500.0f, ZCheckVisible::kItem, &again);
    EXPECT_EQ(again, a);
    // Ids so far run from 0 to 67, so the count is 68. Removing 67, the highest, brings it down to
    // 67, whereas removing a lower id earlier only left a free slot.
    const unsigned before = v.m_nSeeables;
    v.RemoveSeeable(static_cast<uint8_t>(before - 1));
    EXPECT_EQ(v.m_nSeeables, before - 1);
    // Ids at or above 200 (a script passes any low 8 bits) are ignored.
    v.RemoveSeeable(230);
    v.RemoveSeeable(255);
    EXPECT_EQ(v.m_nSeeables, before - 1);
    // Outside the space: Invalid and in no cell.
    uint8_t out;
    Thing("out", 9000.0f, 0.0f, ZCheckVisible::kActor, &out);
    EXPECT_TRUE(v.m_aSeeables[out].m_Locator.IsInvalidCell());
    EXPECT_EQ(v.m_aSeeables[out].m_Locator.pos, 255);
}

TEST_F(CheckVisibleGrid, TheTableOf200SeeablesRefusesMore)
{
    // The things run along x from -7000 to 6930, so they are spread over many cells and it is the
    // table, not a cell, that fills up.
    for (int i = 0; i < 200; ++i)
        Thing("t", float(i * 70 - 7000), 0.0f, ZCheckVisible::kItem);
    // Starts at 0 so that the 255 checked below must have been written by the refused add.
    uint8_t last = 0;
    Thing("over", 0.0f, 0.0f, ZCheckVisible::kItem, &last);
    EXPECT_EQ(last, 255);
    EXPECT_EQ(m_pService->m_nSeeables, 200u);
}

TEST_F(CheckVisibleGrid, SeersKeepTheirIndexLimitsAndOrder)
{
    ZCheckVisible& v = *m_pService;
    EXPECT_EQ(m_pService->m_lEventFlags & ZEventBase::kFrameUpdate, ZEventBase::kFrameUpdate);
    STestSeer* first = Seer("first", 0, 0, 1, 0);
    STestSeer* second = Seer("second", 0, 0, 1, 0);
    STestSeer* third = Seer("third", 0, 0, 1, 0);
    // The field of view is in degrees and is stored as the cosine of its half. 400 is limited to
    // 360, giving cos 180 = -1; 60 gives cos 30 = 0.866; the 0.5 expected for the first seer
    // matches 120 degrees.
    v.SetFOV(second, 400.0f);
    // The range is held between 10 and 10000: 5 is raised to 10, and 20000 is cut to 10000.
    v.SetVisionRange(second, 5.0f);
    EXPECT_FLOAT_EQ(v.m_aSeers[1].fVisionCone, -1.0f);
    EXPECT_FLOAT_EQ(v.m_aSeers[1].fVisionRange, 10.0f);
    v.SetVisionRange(second, 20000.0f);
    EXPECT_FLOAT_EQ(v.m_aSeers[1].fVisionRange, 10000.0f);
    v.SetFOV(second, 60.0f);
    EXPECT_NEAR(v.m_aSeers[1].fVisionCone, 0.8660254f, 1e-6f);
    // Adding a seer that is already in the table returns its index and does not put the mask 1 in
    // place.
    EXPECT_EQ(v.AddSeer(second, 1), 1u);
    EXPECT_EQ(v.m_aSeers[1].lVisibleTypes, 0xffffu);
    // The setter returns the previous mask, and the getter then shows the new one.
    EXPECT_EQ(v.SetVisibleTypes(second, 4), 0xffffu);
    EXPECT_EQ(v.GetVisibleTypes(second), 4u);
    EXPECT_EQ(v.m_aSeers[0].lFlag, ZCheckVisible::kSuppliesEye | ZCheckVisible::kIsActor);
    EXPECT_NEAR(v.m_aSeers[0].fVisionCone, 0.5f, 1e-6f);
    // Removal closes the gap and keeps the order, so second moves from index 1 to 0. An index kept
    // from before a removal may mean another seer afterwards.
    v.RemoveSeer(first);
    ASSERT_EQ(v.m_nSeers, 2u);
    EXPECT_EQ(v.m_aSeers[0].pSeer, second);
    EXPECT_EQ(v.m_aSeers[1].pSeer, third);
    // A seer no longer in the table reads as seeing no types and no objects.
    EXPECT_EQ(v.GetVisibleTypes(first), 0u);
    EXPECT_FALSE(v.IsObjectVisibleToSeer(second, first));
    for (int i = 2; i < 200; ++i)
        v.AddSeer(Object(m_pRoot, "s"), 1);
    EXPECT_EQ(v.m_nSeers, 200u);
    // A refused add returns 0, which is also the first seer's index, so the unchanged count is
    // checked as well.
    EXPECT_EQ(v.AddSeer(Object(m_pRoot, "over"), 1), 0u);
    EXPECT_EQ(v.m_nSeers, 200u);
}

TEST_F(CheckVisibleGrid, TheSpaceComesFromTheRoomsOrFromOneVisionSpaceBox)
{
    // Makes a cube-shaped room centred on the x axis, with half as its half extent.
    auto room = [&](const char* name, float cx, float half) {
        ZROOM* r = Room(m_pRoot, name);
        const float c[3] = {cx, 0.0f, 0.0f}, s[3] = {half, half, half};
        r->m_pBaseGeom->SetCenSimple(c);
        r->m_pBaseGeom->SetSizeSimple(s);
        return r;
    };
    room("West", -1000.0f, 500.0f);
    room("East", 1000.0f, 500.0f);
    room("BigBackdrop", 0.0f, 90000.0f);
    ZVisibilitySpace& s = m_pService->m_Space;
    s.Initialize();
    // West covers -1500 to -500 and East 500 to 1500, so the space spans both. BigBackdrop is far
    // larger but does not widen it. The x axis is cut into 16 cells of 187.5, while y stays one
    // layer of the full height, 1000.
    EXPECT_FLOAT_EQ(s.m_vMin[0], -1500.0f);
    EXPECT_FLOAT_EQ(s.m_vMax[0], 1500.0f);
    EXPECT_FLOAT_EQ(s.m_vCellSize[0], 3000.0f / 16.0f);
    EXPECT_FLOAT_EQ(s.m_vCellSize[1], 1000.0f);
    // Once this room exists it alone sets the space: -4000 to 4000, with cells of 8000 / 16 = 500.
    room("the visionspacebox", 0.0f, 4000.0f);
    s.Initialize();
    EXPECT_FLOAT_EQ(s.m_vMin[0], -4000.0f);
    EXPECT_FLOAT_EQ(s.m_vMax[2], 4000.0f);
    EXPECT_FLOAT_EQ(s.m_vCellSize[0], 500.0f);
    ZCellCoordinate c;
    // The first point lies 1 unit inside the edges: x gives 1 / 500, cell 0, and z gives 7999 /
    // 500, cell 15. The second is 1 unit too high, and height counts although it is not divided
    // into cells.
    const float inside[3] = {-3999.0f, 3999.0f, 3999.0f}, above[3] = {0.0f, 4001.0f, 0.0f};
    ASSERT_TRUE(s.GetCell(inside, c));
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.z, 15);
    EXPECT_FALSE(s.GetCell(above, c));
}

TEST_F(CheckVisibleGrid, WithoutRoomsNoPointIsInside)
{
    // A space of its own, apart from the service's, in a scene where no room was made.
    ZVisibilitySpace s;
    s.Initialize();
    ZCellCoordinate c;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(s.GetCell(origin, c));
}

// A script may remove any id, also one an actor still keeps; the actor's next move must not put
// the free slot back into the grid, where the next owner of the id would be listed twice.
TEST_F(CheckVisibleGrid, MovingAFreedIdLeavesTheGridAlone)
{
    ZCheckVisible& v = *m_pService;
    uint8_t id;
    Thing("actor", 500.0f, 500.0f, ZCheckVisible::kActor, &id);
    v.RemoveSeeable(id);
    const float moved[3] = {1600.0f, 0.0f, 1600.0f};
    // The target 1600, 1600 lies in cell (9, 9), which must stay empty because the slot is free.
    v.UpdateSeeable(id, moved);
    EXPECT_EQ(v.m_Space.Cell(9, 9).m_nCount, 0);
    EXPECT_TRUE(v.m_aSeeables[id].IsFree());
    uint8_t next;
    Thing("next", 1600.0f, 1600.0f, ZCheckVisible::kActor, &next);
    EXPECT_EQ(next, id);
    // The new owner got the same id. A count of 2 here would mean that the earlier move had left a
    // stale entry.
    ASSERT_EQ(v.m_Space.Cell(9, 9).m_nCount, 1);
    EXPECT_EQ(v.m_aSeeables[next].m_Locator.pos, 0);
    v.RemoveSeeable(next);
    EXPECT_EQ(v.m_Space.Cell(9, 9).m_nCount, 0);
}

// Removing an id twice must not take out whichever id now sits where the first one was.
TEST_F(CheckVisibleGrid, RemovingAFreedIdAgainKeepsTheOthersListed)
{
    ZCheckVisible& v = *m_pService;
    uint8_t a, b;
    Thing("a", 500.0f, 500.0f, ZCheckVisible::kActor, &a);
    Thing("b", 500.0f, 500.0f, ZCheckVisible::kActor, &b);
    v.RemoveSeeable(a);
    // After the first removal b stands at position 0, where a was. Working from a's old position
    // would take b out, so the second call must do nothing.
    v.RemoveSeeable(a);
    ASSERT_EQ(v.m_Space.Cell(8, 8).m_nCount, 1);
    EXPECT_EQ(v.m_Space.Cell(8, 8).m_aIds[0], b);
    EXPECT_EQ(v.m_aSeeables[b].m_Locator.pos, 0);
}
