/*
 * Builds a small scene of rooms, lights, objects and moving geoms, then checks which of them two
 * box queries return. One query searches a single room's tree, the other the moving geoms of a
 * list of rooms; type 0 selects objects and type 1 lights. Results are compared as sets of names,
 * so their order does not matter.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/animphys/geomboxquery.h"
#include "engine/scene/tests/geomtestsupport.h"

using namespace kvntest;

namespace {

class AnimphysGeomBoxQuery : public GeomTest {
protected:
    static std::set<std::string> Names(ZBaseGeom* const* found, unsigned n)
    {
        std::set<std::string> names;
        // The set alone would hide a geom returned twice, so a failed insert is reported here.
        for (unsigned i = 0; i < n; ++i)
            EXPECT_TRUE(names.insert(found[i]->DisplayName()).second) << "listed twice: " << found[i]->DisplayName();
        return names;
    }
    static constexpr float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
};

}  // namespace

TEST_F(AnimphysGeomBoxQuery, TreesByTypeRoomAndMovingObjects)
{
    ZROOM* r1 = Room(m_pRoot, "R1");
    ZROOM* r2 = Room(m_pRoot, "R2");
    Light(r1, "Lamp");
    Object(r1, "Chair");
    Light(Group(r1, "G"), "Lamp2");
    ZROOM* inner = Room(r1, "Inner");
    Light(inner, "Hidden");
    const float far[3] = {100, 0, 0};
    Light(r1, "Far")->m_pBaseGeom->SetPos(far);
    // A moving group with a light in both rooms, a moving object in both and one in R2.
    ZGROUP* torch = Group(m_pRoot, "Torch");
    Light(torch, "Flame");
    ZGEOM* cart = Object(m_pRoot, "Cart");
    ZGEOM* box = Object(m_pRoot, "Box");
    ZROOM* both[2] = {r1, r2};
    // The cast gives the braced list one element type, which the loop needs to deduce it.
    for (ZGEOM* g : {static_cast<ZGEOM*>(torch), cart, box}) {
        g->m_pBaseGeom->MakeDynamic(true);
        g->m_pBaseGeom->SetControl(ZBaseGeom::kControlAutoRoom, 0);
        g->m_pBaseGeom->AdjustRoomList(both, g == box ? 1 : 2);
    }
    box->m_pBaseGeom->SetMainRoom(r2);

    const float centre[3] = {}, half[3] = {10, 10, 10};
    ZBaseGeom* found[8];
    unsigned n = GetGeomsInBoxLocal(found, found + 8, r1, 1, kIdentity, centre, half);
    // Hidden is left out because it sits in a nested room, and Far because x = 100 is beyond the
    // half size of 10. The moving group appears as Torch, not as its light.
    EXPECT_EQ(Names(found, n), (std::set<std::string>{"Lamp", "Lamp2", "Torch"}));
    n = GetGeomsInBoxLocal(found, found + 8, r1, 0, kIdentity, centre, half);
    EXPECT_EQ(Names(found, n), std::set<std::string>{"Chair"});
    n = GetGeomsInBoxLocal(found, found + 2, r1, 1, kIdentity, centre, half);
    EXPECT_EQ(n, 2u) << "a full output ends the collection";

    ZTreeGroup* rooms[2] = {r1, r2};
    n = GetDynamicGeomsInBoxInRooms(found, found + 8, 0, rooms, 2, kIdentity, centre, half);
    // Cart is in both rooms passed in, yet must be listed once.
    EXPECT_EQ(Names(found, n), (std::set<std::string>{"Box", "Cart"}));
    n = GetDynamicGeomsInBoxInRooms(found, found + 8, 1, rooms, 2, kIdentity, centre, half);
    // Unlike the room query above, this one returns the light inside the moving group instead of
    // the group.
    EXPECT_EQ(Names(found, n), std::set<std::string>{"Flame"});
}
