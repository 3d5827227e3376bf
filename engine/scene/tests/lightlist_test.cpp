/*
 * Checks how lights and lit objects are entered in each other's lists in a run-time light store.
 * Tests build a small scene, give each object a box and a store entry through Lit, then call an
 * update on one side and compare the names read back by Members. An update run for an object can
 * change a light's list and the other way round, so the order of the update calls within a test
 * matters. The cases cover group and room limits, list capacity, frozen lists, moving objects,
 * gate lights and pending fixes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "engine/objects/zgatelight.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testlightstore.h"

using namespace kvntest;

namespace {

class SceneLightList : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pStore = NewRunTimeLightStore(600, 1200);
        m_pDb->m_pLightTable = m_pStore;
    }
    void TearDown() override
    {
        // The scene goes first, while the database still has its store; the pointer is cleared
        // before the store is freed, so the database never holds a dangling one.
        DeleteScene();
        m_pDb->m_pLightTable = nullptr;
        delete m_pStore;
        GeomTest::TearDown();
    }
    // Gives an object a light list, a prim and a box of half-size `size` at (x, 0, 0).
    template <class T>
    T* Lit(T* geom, float size = 1, float x = 0)
    {
        ZBaseGeom* r = geom->m_pBaseGeom;
        // The entry's bits are OR-ed in, which keeps whatever flags the light word already has.
        // Call this once per object, since a second entry's bits would mix with the first.
        r->m_lLightWord |= m_pStore->AddRuntimeMember(r);
        r->m_lPrim = 1;
        const float half[3] = {size, size, size}, pos[3] = {x, 0, 0};
        r->SetSize(half);
        r->SetPos(pos);
        return geom;
    }
    // The names in a record's list, sorted.
    std::set<std::string> Members(ZGEOM* geom)
    {
        // A set hides duplicates: members sharing a name count once, so tests that compare names
        // must name their objects apart.
        std::set<std::string> names;
        unsigned count = 0;
        ZBaseGeom** members = m_pStore->UnfoldList(&count, geom->m_pBaseGeom->ListId());
        for (unsigned i = 0; i < count; ++i)
            names.insert(members[i]->DisplayName());
        return names;
    }
    // The counter sits from bit 24 up in the light word, so a masked value of 0x02000000 reads as
    // 2.
    static unsigned Counter(ZGEOM* geom) { return (geom->m_pBaseGeom->m_lLightWord & ZBaseGeom::kLightCounter) >> 24; }

    CListUser* m_pStore = nullptr;
};

using Names = std::set<std::string>;

}  // namespace

TEST_F(SceneLightList, ReachFollowsShinesInAndShinesOut)
{
    // ROOT (a room): G (keeps light in): light L, O1, H (keeps light out): light L2, O2;
    // K (open): O4. O3 directly in the room.
    const bool off = false;
    ZGROUP* g = Group(m_pRoot, "G");
    g->SetLightShinesOut(off);
    STestLight* l = Lit(Light(g, "L"), 10);
    STestGeom* o1 = Lit(Object(g, "O1"));
    ZGROUP* h = Group(g, "H");
    h->SetLightShinesIn(off);
    STestLight* l2 = Lit(Light(h, "L2"), 10);
    STestGeom* o2 = Lit(Object(h, "O2"));
    STestGeom* o4 = Lit(Object(Group(g, "K"), "O4"));
    STestGeom* o3 = Lit(Object(m_pRoot, "O3"));

    struct Case {
        ZGEOM* geom;
        Names lights;
    };
    // All boxes overlap at the origin, so only the groups decide. O1 gets L2 because H blocks
    // light coming in, not going out; O2 misses L for the same reason; O3 gets nothing because G
    // holds both lights back.
    for (const Case& c : {Case{o1, {"L", "L2"}}, Case{o2, {"L2"}}, Case{o3, {}}, Case{o4, {"L", "L2"}}}) {
        // Set by hand so that the check below proves the update itself clears it.
        c.geom->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlLightPending;
        c.geom->m_pBaseGeom->UpdateLightListForGeom();
        EXPECT_EQ(Members(c.geom), c.lights) << c.geom->GetName();
        EXPECT_FALSE(c.geom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlLightPending);
    }
    // The lights' own lists say the same.
    l->m_pBaseGeom->UpdateLightListForLight();
    l2->m_pBaseGeom->UpdateLightListForLight();
    EXPECT_EQ(Members(l), (Names{"O1", "O4"}));
    EXPECT_EQ(Members(l2), (Names{"O1", "O2", "O4"}));

    // An excluded object is never reached, whatever the groups say.
    l->ExcludeGeom(o4->GetRef());
    o4->m_pBaseGeom->UpdateLightListForGeom();
    // L2 stays because the exclusion belongs to L alone.
    EXPECT_EQ(Members(o4), Names{"L2"});
    l->m_pBaseGeom->UpdateLightListForLight();
    EXPECT_EQ(Members(l), Names{"O1"});
}

TEST_F(SceneLightList, AnObjectKeepsTheFirstTwelveLightsFound)
{
    std::vector<std::string> order;
    for (int i = 0; i < 20; ++i) {
        char name[8];
        std::snprintf(name, sizeof(name), "L%d", i);
        // The x positions cycle through 0, 1 and 2. With half-size 5 even a light at 2 spans -3 to
        // 7 and overlaps the object's -1 to 1, so all twenty qualify and only the limit cuts the
        // list.
        Lit(Light(m_pRoot, "L"), 5, float(i % 3))->m_pBaseGeom->SetName(name);
        order.push_back(name);
    }
    // Spans 99 to 101 on x, well clear of the object.
    Lit(Light(m_pRoot, "far"), 1, 100);
    STestGeom* o = Lit(Object(m_pRoot, "O"));
    o->m_pBaseGeom->UpdateLightListForGeom();
    EXPECT_EQ(Members(o), Names(order.begin(), order.begin() + 12));

    // Inactive lights and environment lights are passed over.
    ZGEOM* first = m_pRoot->FindGeom("L0");
    ASSERT_NE(first, nullptr);
    first->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInactive;
    Lit(static_cast<ZGEOM*>(m_pRoot->CreateGeom("E", ZENVIRONMENT::m_OldClassInfo.m_lKey, false)), 5);
    o->m_pBaseGeom->UpdateLightListForGeom();
    // With L0 passed over, the range runs from L1 to L12: the skipped light uses up no place, and
    // L12 moves into the list.
    EXPECT_EQ(Members(o), Names(order.begin() + 1, order.begin() + 13));
}

TEST_F(SceneLightList, CandidatesBeyondTheWorkArrayAreRefused)
{
    // A moving light in two rooms of 280 objects each: 560 candidates for a 512-entry catch.
    ZROOM* rooms[2] = {Room(m_pRoot, "R1"), Room(m_pRoot, "R2")};
    for (ZROOM* room : rooms) {
        for (unsigned i = 0; i < 280; ++i)
            Lit(Object(room, "O"));
    }
    STestLight* light = Lit(Light(m_pRoot, "L"), 50);
    light->m_pBaseGeom->MakeDynamic(true);
    light->m_pBaseGeom->SetControl(ZBaseGeom::kControlAutoRoom, 0);
    // The light hangs under the root, so this call is what ties it to both rooms and makes the
    // objects of each candidates.
    light->m_pBaseGeom->AdjustRoomList(rooms, 2);
    light->m_pBaseGeom->UpdateLightListForLight();
    unsigned count = 0;
    m_pStore->UnfoldList(&count, light->m_pBaseGeom->ListId());
    // The list is filled to the limit and the other 48 candidates are dropped; the overflow does
    // not empty it. The count is used instead of Members because every object here is named "O".
    EXPECT_EQ(count, CListUser::kWorkEntries);
}

TEST_F(SceneLightList, FrozenListsAreMarkedInsteadOfRecomputed)
{
    STestLight* light = Lit(Light(m_pRoot, "L"), 10);
    STestGeom* o = Lit(Object(m_pRoot, "O"));
    ZBaseGeom* r = o->m_pBaseGeom;
    r->m_lLightWord |= ZBaseGeom::kLightFrozen;
    // Both flags start opposite to the expected result, so neither can pass by chance.
    r->m_lControl = (r->m_lControl | ZBaseGeom::kControlLightPending) & ~ZBaseGeom::kControlLightChanged;
    r->UpdateLightListForGeom();
    EXPECT_TRUE(Members(o).empty());
    // One masked comparison checks both flags: pending must be gone and changed must be set.
    EXPECT_EQ(r->m_lControl & (ZBaseGeom::kControlLightPending | ZBaseGeom::kControlLightChanged),
              ZBaseGeom::kControlLightChanged);

    r->m_lLightWord &= ~ZBaseGeom::kLightFrozen;
    r->UpdateLightListForGeom();
    EXPECT_EQ(Members(o), Names{"L"});
    light->m_pBaseGeom->m_lLightWord |= ZBaseGeom::kLightFrozen;
    // Cleared so that the mark seen below can only come from the light's update.
    r->m_lControl &= ~ZBaseGeom::kControlLightChanged;
    light->m_pBaseGeom->UpdateLightListForLight();
    EXPECT_TRUE(r->m_lControl & ZBaseGeom::kControlLightChanged) << "members told the light changed";
    // The frozen light still lists O, which O's own update entered on both sides.
    EXPECT_EQ(Members(light), Names{"O"});
}

TEST_F(SceneLightList, MovingObjectsAndLightsGoByTheirRooms)
{
    ZROOM* r1 = Room(m_pRoot, "R1");
    ZROOM* r2 = Room(m_pRoot, "R2");
    STestLight* lamp = Lit(Light(r1, "Lamp"), 10);
    STestGeom* chair = Lit(Object(r2, "Chair"));
    // A moving object in R1 and a moving group holding a light, in both rooms.
    STestGeom* mover = Lit(Object(m_pRoot, "Mover"));
    ZGROUP* torch = Group(m_pRoot, "Torch");
    STestLight* flame = Lit(Light(torch, "Flame"), 10);
    // The group is made dynamic, not Flame itself: a light inside a moving group counts as moving
    // with it.
    for (ZBaseGeom* r : {mover->m_pBaseGeom, torch->m_pBaseGeom}) {
        r->MakeDynamic(true);
        r->SetControl(ZBaseGeom::kControlAutoRoom, 0);
        r->SetMainRoom(r1);
    }
    ZROOM* both[2] = {r1, r2};
    torch->m_pBaseGeom->AdjustRoomList(both, 2);

    mover->m_pBaseGeom->UpdateLightListForGeom();
    // Mover's main room is R1, which holds Lamp and is also the main room of Flame's group.
    EXPECT_EQ(Members(mover), (Names{"Flame", "Lamp"}));
    chair->m_pBaseGeom->UpdateLightListForGeom();
    EXPECT_TRUE(Members(chair).empty()) << "a moving light is judged by its main room";

    // The moving light's own list: moving objects of its rooms and static ones of each room.
    flame->m_pBaseGeom->UpdateLightListForLight();
    // Chair appears here although its own update found no light: the light's update goes through
    // all the rooms of its group, the object's update only looks at the main room. The result for
    // such a pair therefore depends on which side was updated last.
    EXPECT_EQ(Members(flame), (Names{"Chair", "Mover"}));
    lamp->m_pBaseGeom->UpdateLightListForLight();
    EXPECT_EQ(Members(lamp), (Names{"Mover"}));
    // Only the main room changes, not the position, so Lamp loses Mover through the room alone.
    mover->m_pBaseGeom->SetMainRoom(r2);
    lamp->m_pBaseGeom->UpdateLightListForLight();
    EXPECT_TRUE(Members(lamp).empty());
}

TEST_F(SceneLightList, GateLightsBringTheirClonesInTheObjectsRooms)
{
    ZROOM* r1 = Room(m_pRoot, "R1");
    ZROOM* r2 = Room(m_pRoot, "R2");
    auto gate = Lit(static_cast<ZGateLightOmni*>(r1->CreateGeom("G", ZGateLightOmni::m_OldClassInfo.m_lKey, false)), 10);
    STestLight* near = Lit(Light(r1, "Near"), 10);
    STestLight* away = Lit(Light(r2, "Away"), 10);
    // Gate and clone refer to each other, so both directions of the link are set.
    for (STestLight* clone : {near, away}) {
        clone->m_rGateLight = gate->GetRef();
        gate->m_Clones.Add(clone->GetRef());
    }
    STestGeom* o = Lit(Object(r1, "O"));
    o->m_pBaseGeom->UpdateLightListForGeom();
    // Away is a clone of the same gate, but it stands in R2 while O is in R1, so reaching G does
    // not bring it along.
    EXPECT_EQ(Members(o), (Names{"G", "Near"}));
    EXPECT_FALSE(Members(away).count("O"));
}

TEST_F(SceneLightList, PendingLightsAreFixedAndTheirMarksUndone)
{
    STestLight* light = Lit(Light(m_pRoot, "L"), 10);
    STestGeom* a = Lit(Object(m_pRoot, "A"));
    STestGeom* b = Lit(Object(m_pRoot, "B"));
    light->m_pBaseGeom->UpdateLightListForLight();
    ASSERT_EQ(Members(a), Names{"L"});

    light->m_pBaseGeom->LightNotifyPotentialDetachment(true);
    // The repeated notice must not stack: the counters below stay at 1, for the light as well as
    // its members.
    light->m_pBaseGeom->LightNotifyPotentialDetachment(true);
    EXPECT_EQ(Counter(a), 1u);
    EXPECT_EQ(Counter(b), 1u);
    EXPECT_EQ(Counter(light), 1u);

    // The light moved away from B; fixing A's list brings the light's list up to date.
    const float pos[3] = {0, 0, 50};
    // B now spans 49 to 51 on z while the light's box ends at 10, so B must drop out once the
    // light is updated.
    b->m_pBaseGeom->SetPos(pos);
    light->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlLightPending;
    // Only A is asked, yet the pending light in its list is recomputed, and the counters of the
    // light and of B, which has left the list, return to 0 too.
    a->m_pBaseGeom->FixLightList();
    EXPECT_EQ(Counter(a), 0u);
    EXPECT_EQ(Counter(b), 0u);
    EXPECT_EQ(Counter(light), 0u);
    EXPECT_FALSE(light->m_pBaseGeom->m_lControl & ZBaseGeom::kControlLightPending);
    EXPECT_EQ(Members(light), Names{"A"});
    EXPECT_TRUE(Members(b).empty());
}
