/*
 * Checks that a moving dynamic record is listed in the rooms it touches and nowhere else. The
 * fixture builds two rooms joined by a portal; a test places a small mover, calls
 * AutoAssignToRooms or edits the room list directly, then compares the results. Membership is kept
 * in three places that have to agree: the record's room list, whose first entry is the main room,
 * the dynamic draw list of a room, and its table of dynamic geoms.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/basegeom.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"

using namespace kvntest;

namespace {

// Two rooms side by side along x: A spans x 0..10, B x 10..20 (both 10 high and 20 deep), with
// one open portal between them in the plane x = 10.
class SceneRoomAssign : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pA = MakeRoom("A", 5);
        m_pB = MakeRoom("B", 15);
        AddPortal(m_pA, m_pB, 10);
        AddPortal(m_pB, m_pA, 10);
    }
    // m_Size holds half extents: with cx 5 the room runs from 5 - 5 = 0 to 5 + 5 = 10 along x.
    ZROOM* MakeRoom(const char* name, float cx)
    {
        ZROOM* room = Room(m_pRoot, name);
        ZBaseGeom* r = room->m_pBaseGeom;
        const float cen[3] = {cx, 5, 0};
        const float size[3] = {5, 5, 10};
        std::memcpy(r->m_Cen, cen, sizeof(cen));
        std::memcpy(r->m_Size, size, sizeof(size));
        return room;
    }
    // Gives the room its one exit, so it is called once per room; a passage open both ways needs a
    // call from either side. The opening covers y 0..4 and z -2..2, and the mover travels at y 1,
    // z 0.
    static void AddPortal(ZROOM* room, ZROOM* to, float x)
    {
        room->m_nExits = 1;
        room->m_pExits = new ZROOM::ZExit[1];
        ZROOM::ZExit& e = room->m_pExits[0];
        const float corners[4][3] = {{x, 0, -2}, {x, 4, -2}, {x, 4, 2}, {x, 0, 2}};
        std::memcpy(e.m_Corners, corners, sizeof(corners));
        e.m_pNeighbor = to;
        e.m_nTwin = 0;
        e.m_nFlags = ZROOM::kExitToNeighbor | ZROOM::kExitsResolved;
        e.m_nGate = 0;
    }
    STestGeom* Mover(float x)
    {
        STestGeom* obj = Object(m_pRoot, "M");
        ZBaseGeom* r = obj->m_pBaseGeom;
        const float size[3] = {0.5f, 0.5f, 0.5f};
        std::memcpy(r->m_Size, size, sizeof(size));
        r->m_fRadius = 1;
        MoveTo(r, x);
        // The first argument holds bits to set and the second bits to clear. SetMainRoom depends
        // on this bit, as the last test shows by clearing it.
        r->SetControl(ZBaseGeom::kControlAutoRoom, 0);
        r->MakeDynamic(true);
        return obj;
    }
    static void MoveTo(ZBaseGeom* r, float x)
    {
        const float pos[3] = {x, 1, 0};
        r->SetPos(pos);
    }
    std::vector<ZROOM*> Rooms(const ZBaseGeom* r)
    {
        std::vector<ZROOM*> rooms;
        if (const ZBaseGeomRoomList* list = r->GetRoomListPtr())
            rooms.assign(list->m_apRooms, list->m_apRooms + list->m_nCount);
        return rooms;
    }
    bool InDrawList(const ZROOM* room, ZBaseGeom* r) { return m_pBuffer->Exists(room->m_lDynamicDrawList, r); }

    ZROOM* m_pA = nullptr;
    ZROOM* m_pB = nullptr;
};

}  // namespace

TEST_F(SceneRoomAssign, MovingAcrossAPortalChangesTheRoomsInOrder)
{
    ZBaseGeom* r = Mover(3)->m_pBaseGeom;
    using V = std::vector<ZROOM*>;
    struct Step {
        float x;
        V rooms;
    };
    // Far from the portal: one room; near it: the room beyond joins; across: the main room
    // changes.
    const Step steps[] = {{3, {m_pA}}, {9.5f, {m_pA, m_pB}}, {10.5f, {m_pB, m_pA}}, {17, {m_pB}}, {2, {m_pA}}};
    // One record goes through all steps, so a step also proves that rooms left behind have dropped
    // it. At 9.5 its box reaches 9.5 + 0.5 = 10, the portal plane, and B joins behind A.
    for (const Step& s : steps) {
        MoveTo(r, s.x);
        r->AutoAssignToRooms();
        EXPECT_EQ(Rooms(r), s.rooms) << "at x " << s.x;
        for (ZROOM* room : {m_pA, m_pB}) {
            const bool listed = std::find(s.rooms.begin(), s.rooms.end(), room) != s.rooms.end();
            EXPECT_EQ(InDrawList(room, r), listed) << "at x " << s.x;
            EXPECT_EQ(room->GetDynamicGeoms() && room->GetDynamicGeoms()->Exists(reinterpret_cast<REF>(r)), listed);
        }
    }
    MoveTo(r, 50);  // outside every room
    r->AutoAssignToRooms();
    EXPECT_TRUE(Rooms(r).empty());
    EXPECT_FALSE(InDrawList(m_pA, r));
}

TEST_F(SceneRoomAssign, ClosedPortalsDoNotPullTheRoomBehind)
{
    ZBaseGeom* r = Mover(9.5f)->m_pBaseGeom;
    // Closing A's side is enough here, because at x 9.5 the record is still in A.
    m_pA->m_pExits[0].m_nFlags |= ZROOM::kExitClosed;
    r->AutoAssignToRooms();
    EXPECT_EQ(Rooms(r), std::vector<ZROOM*>{m_pA});
}

TEST_F(SceneRoomAssign, AdjustKeepsSixAndRewritesOrder)
{
    ZBaseGeom* r = Mover(3)->m_pBaseGeom;
    std::vector<ZROOM*> many;
    for (int i = 0; i < 9; ++i)
        many.push_back(MakeRoom("R", 100.0f + 20 * i));
    r->AdjustRoomList(many.data(), 9);
    EXPECT_EQ(Rooms(r), std::vector<ZROOM*>(many.begin(), many.begin() + 6));
    EXPECT_FALSE(InDrawList(m_pA, r));
    EXPECT_TRUE(InDrawList(many[5], r));
    EXPECT_FALSE(InDrawList(many[6], r));
    // Skipping the last three of nine leaves rooms 5 down to 0: the same six, reversed, so just
    // the order changes.
    std::vector<ZROOM*> reversed(many.rbegin() + 3, many.rend());
    r->AdjustRoomList(reversed.data(), 6);
    EXPECT_EQ(Rooms(r), reversed);
    r->AddToRoomList(many[7]);  // a seventh room is refused
    EXPECT_EQ(Rooms(r).size(), 6u);
    EXPECT_FALSE(InDrawList(many[7], r));
    // A full list gives way to a new set.
    r->AdjustRoomList(&many[3], 6);
    // Rooms 3 to 5 stay, 0 to 2 leave and 6 to 8 join.
    EXPECT_EQ(Rooms(r), std::vector<ZROOM*>(many.begin() + 3, many.end()));
    EXPECT_FALSE(InDrawList(many[0], r));
    EXPECT_TRUE(InDrawList(many[8], r));
}

TEST_F(SceneRoomAssign, SetMainRoomOnlyForAutomaticDynamicRecords)
{
    ZBaseGeom* r = Mover(3)->m_pBaseGeom;
    r->AutoAssignToRooms();
    r->SetMainRoom(m_pB);
    // The new main room replaces the whole list, even though the record still stands at x 3 inside
    // A.
    EXPECT_EQ(Rooms(r), std::vector<ZROOM*>{m_pB});
    r->SetControl(0, ZBaseGeom::kControlAutoRoom);
    const std::vector<ZROOM*> before = Rooms(r);
    r->SetMainRoom(m_pA);
    EXPECT_EQ(Rooms(r), before);
}
