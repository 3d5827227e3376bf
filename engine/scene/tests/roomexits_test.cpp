/*
 * Checks how a room takes its exit and neighbour records out of a binary buffer. A test sets the
 * counts and offsets on the room, then calls RemapRefs, which holds them against the buffer size
 * and turns object numbers into pointers and refs; exit geometry can be queried after that. The
 * last test covers the room's table of dynamic geoms and its control bits, which need no buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/foundation/reftab.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsupport.h"

using namespace kvntest;

namespace {

class SceneRoomExits : public GeomTest {};

}  // namespace

TEST_F(SceneRoomExits, PythonBuiltRecordsLoadAndResolve)
{
    TempDir dir;
    // The script writes the records to static.bin and prints the offsets of A's exits, B's exits
    // and A's neighbours, read below in that order.
    const SProcessResult py = RunPython({FixturePath("roomrecords.py"), dir / "static.bin"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream line(py.out);
    int exitsA = 0, exitsB = 0, neighborsA = 0;
    line >> exitsA >> exitsB >> neighborsA;
    std::string data;
    ASSERT_TRUE(ReadFile(dir / "static.bin", &data));
    const auto* buffer = reinterpret_cast<const uint8_t*>(data.data());

    ZROOM* a = Room(m_pRoot, "A");
    ZROOM* b = Room(m_pRoot, "B");
    STestGeom* x = Object(a, "X");
    // Numbers in the records are looked up in this table, so its order has to match the numbering
    // the script uses.
    const REF refs[3] = {a->GetRef(), b->GetRef(), x->GetRef()};
    a->m_nExits = 2;
    a->SetExitsOffset(exitsA);
    a->m_nNeighbors = 1;
    a->SetNeighborsOffset(neighborsA);
    b->m_nExits = 1;
    b->SetExitsOffset(exitsB);
    a->RemapRefs(refs, 3, buffer, data.size());
    b->RemapRefs(refs, 3, buffer, data.size());

    ASSERT_NE(a->m_pExits, nullptr);
    EXPECT_EQ(a->m_pExits[0].m_pNeighbor, b);
    EXPECT_EQ(a->m_pExits[0].m_nFlags, ZROOM::kExitToNeighbor | ZROOM::kExitsResolved);
    EXPECT_EQ(a->m_pExits[1].m_pNeighbor, nullptr);
    // An exit without a neighbour keeps its own flags and gate and does not get the resolved flag.
    EXPECT_EQ(a->m_pExits[1].m_nFlags, ZROOM::kExitClosed);
    EXPECT_EQ(a->m_pExits[1].m_nGate, 7);
    EXPECT_FLOAT_EQ(a->m_pExits[0].m_Corners[2][1], 4.0f);
    EXPECT_EQ(b->m_pExits[0].m_pNeighbor, a);
    ASSERT_NE(a->m_pNeighbors, nullptr);
    EXPECT_EQ(a->m_pNeighbors[0].m_pNeighbor, b);
    ASSERT_EQ(a->m_pNeighbors[0].m_nCount, 2u);
    EXPECT_EQ(a->m_pNeighbors[0].m_pGeoms[0], x->GetRef());
    EXPECT_EQ(a->m_pNeighbors[0].m_pGeoms[1], 0u);

    // Resolving again changes nothing.
    a->RemapRefs(refs, 3, buffer, data.size());
    EXPECT_EQ(a->m_pExits[0].m_pNeighbor, b);
    EXPECT_EQ(a->m_pNeighbors[0].m_pGeoms[0], x->GetRef());

    float normal[3];
    ZROOM::CalcExitNormal(a->m_pExits[0], normal);
    // The sign depends on the winding of the corners, so only the axis is checked.
    EXPECT_NEAR(std::fabs(normal[0]), 1.0f, 1e-6f);
    float m[9], centre[3], half[3];
    a->CalcBoundFromExit(0u, m, centre, half);
    EXPECT_NEAR(centre[0], 5.0f, 1e-5f);
    EXPECT_NEAR(centre[1], 2.0f, 1e-5f);
    EXPECT_NEAR(centre[2], 0.0f, 1e-5f);
    EXPECT_NEAR(half[0] + half[1] + half[2], 4.0f, 1e-5f);  // 2 and 2 across the portal, 0 deep

    // A box at the portal finds exit 0; one in the middle of the room finds none.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The matrix above swaps x and z; with three equal half sizes the box is the same either way.
    const float small[3] = {0.5f, 0.5f, 0.5f};
    // This box spans x 4.7 to 5.7 and so crosses the portal plane at x = 5.
    const float atPortal[3] = {5.2f, 1, 0};
    const float inside[3] = {-20, 1, 0};
    uint16_t found[4];
    ASSERT_EQ(a->GetExitsIndicesInsideBox(found, 4, identity, atPortal, small), 1u);
    EXPECT_EQ(found[0], 0);
    EXPECT_EQ(a->GetExitsIndicesInsideBox(found, 4, identity, inside, small), 0u);
}

TEST_F(SceneRoomExits, RecordsOutsideTheBufferAreRefused)
{
    uint8_t buffer[200] = {};
    // An exit takes 56 bytes, a neighbour 12 and a list entry 4. Three exits at 32 end at 32 + 168
    // = 200, just inside. A list 96 bytes past a record at 100 ends at 196 + 8 = 204, outside. In
    // 32 bits 0x40000000 * 56 wraps to 0 and 0x40000001 * 4 to 4, so both would seem to fit.
    struct Case {
        uint32_t exits;
        int32_t exitOffset;
        uint8_t neighbors;
        int32_t neighborOffset;
        uint32_t listOffset;
        uint32_t listCount;
        bool exitsKept;
        bool neighborsKept;
    };
    const Case cases[] = {
        {3, 32, 1, 0, 12, 2, true, true},         // everything fits
        {4, 0, 0, 0, 0, 0, false, false},          // 224 bytes of exits in 200
        {1, 150, 0, 0, 0, 0, false, false},        // runs past the end
        {0x40000000, 0, 0, 0, 0, 0, false, false}, // a count whose size overflows 32 bits
        {1, 0, 1, 100, 96, 2, true, false},        // neighbour list past the end
        {1, 0, 1, 100, 12, 0x40000001, true, false},
        {1, 0, 20, 0, 0, 0, true, false},          // 240 bytes of neighbours in 200
    };
    for (const Case& c : cases) {
        ZROOM* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
        if (c.neighbors) {
            const uint32_t record[3] = {0, c.listCount, c.listOffset};
            if (c.neighborOffset + 12 <= 200)
                std::memcpy(buffer + c.neighborOffset, record, sizeof(record));
        }
        room->m_nExits = c.exits;
        room->SetExitsOffset(c.exitOffset);
        room->m_nNeighbors = c.neighbors;
        room->SetNeighborsOffset(c.neighborOffset);
        room->RemapRefs(nullptr, 0, buffer, sizeof(buffer));
        EXPECT_EQ(room->m_pExits != nullptr, c.exitsKept) << c.exits << " at " << c.exitOffset;
        // Neighbours are judged on their own: a bad list drops them while good exits stay.
        EXPECT_EQ(room->m_pNeighbors != nullptr, c.neighborsKept) << int(c.neighbors) << " " << c.listOffset;
        if (room->m_pExits) {  // numbers without an object leave the exit leading nowhere
            EXPECT_EQ(room->m_pExits[0].m_pNeighbor, nullptr);
        }
        room->Delete();
    }
}

TEST_F(SceneRoomExits, DynamicGeomTableKeepsEachRecordOnce)
{
    ZROOM* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
    STestGeom* x = Object(m_pRoot, "X");
    STestGeom* y = Object(m_pRoot, "Y");
    EXPECT_EQ(room->AddDynamicGeomToRoom(x->m_pBaseGeom), 1);
    // A second add or remove of the same record changes nothing, so the count goes to 2 and then
    // 1.
    room->AddDynamicGeomToRoom(x->m_pBaseGeom);
    room->AddDynamicGeomToRoom(y->m_pBaseGeom);
    ASSERT_NE(room->GetDynamicGeoms(), nullptr);
    EXPECT_EQ(room->GetDynamicGeoms()->Count(), 2);
    room->RemoveDynamicGeomFromRoom(x->m_pBaseGeom);
    room->RemoveDynamicGeomFromRoom(x->m_pBaseGeom);
    EXPECT_EQ(room->GetDynamicGeoms()->Count(), 1);
    room->FreeDynamicGeomList();
    EXPECT_EQ(room->GetDynamicGeoms(), nullptr);
    room->SetRoomControl(ZROOM::kNotInRoomTree | ZROOM::kAudioEventsOff, 0);
    // The first argument holds bits to set, the second bits to clear.
    room->SetRoomControl(0, ZROOM::kAudioEventsOff);
    EXPECT_EQ(room->RoomControl(), uint32_t(ZROOM::kNotInRoomTree));
    EXPECT_TRUE(room->NotInRoomTree());
}
