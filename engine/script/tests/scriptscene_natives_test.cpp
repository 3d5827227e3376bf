// The Scene and Zgeom natives through their adapters on a small test scene: positions, box
// queries through the collision system, tracked objects in a box, events by name, distances,
// doors and frisk points that do not answer, rooms, and the geom rows' transforms and activity.
#include "engine/actors/actor.h"
#include "engine/animphys/collisionbase.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace kvntest {
namespace {

// Checks script adapters by calling them with the REFs of objects that each test builds under the
// root group. Results come back as return values, as vectors or REF arrays that the adapter fills,
// or as control bits on the geom, and the tests read all three. The fixture puts its own collision
// object behind the global pointer for the length of a test, so a box query has one to go through.
// Out arrays are often filled with a marker or cleared first, which tells a written answer from an
// untouched one.
class ScriptSceneNatives : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // The global is a plain pointer into this fixture, so it must be set anew for each test:
        // gtest builds a fresh fixture object every time.
        ZCollisionBase::s_pCollisionBase = &m_Collision;
    }
    void TearDown() override
    {
        // Cleared before the fixture object is destroyed; otherwise the global would keep pointing
        // at a dead member.
        ZCollisionBase::s_pCollisionBase = nullptr;
        GeomTest::TearDown();
    }
    template <class T>
    T* Make(ZGROUP* parent, const char* name)
    {
        // The class key picks the type to create and the cast is unchecked, so T must be the class
        // that its own key names. Tests that depend on the type assert it with IsA.
        return static_cast<T*>(parent->CreateGeom(name, T::m_OldClassInfo.m_lKey, false));
    }
    // The geom is dereferenced, so a null pointer must not be passed; tests that want the empty
    // REF write 0 themselves.
    static uint32_t Ref(const ZGEOM* g) { return uint32_t(g->GetRef()); }
    static void Place(ZGEOM* g, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        g->SetWorldPosition(p);
    }
    static void Expect3(const float* v, float x, float y, float z)
    {
        // The tolerance is absolute. Near 100 neighbouring floats are about 7.6e-6 apart, so there
        // it allows a single step of rounding.
        EXPECT_NEAR(v[0], x, 1e-5f);
        EXPECT_NEAR(v[1], y, 1e-5f);
        EXPECT_NEAR(v[2], z, 1e-5f);
    }

    ZCollisionBase m_Collision;
};

TEST_F(ScriptSceneNatives, PositionsAndDistances)
{
    STestGeom* a = Object(m_pRoot, "a");
    STestGeom* b = Object(m_pRoot, "b");
    ScriptAdapter_Scene__Setobjectposition(Ref(a), 1, 2, 3);
    // Differs from the first object's 1, 2, 3 by 3, 4 and 0, which gives the distance of 5
    // expected below.
    const float at[3] = {4, 6, 3};
    ScriptAdapter_Scene__Setobjectpositionv3(Ref(b), at);
    float p[3] = {9, 9, 9};
    ScriptAdapter_Scene__Getobjectposition(p, Ref(a));
    Expect3(p, 1, 2, 3);
    ScriptAdapter_Zgeom__Getposition(p, Ref(b));
    Expect3(p, 4, 6, 3);
    // REF 0 writes the origin instead of leaving the vector alone; p still holds 4, 6, 3 from the
    // call before, so the zeros prove the write.
    ScriptAdapter_Scene__Getobjectposition(p, 0);
    Expect3(p, 0, 0, 0);

    EXPECT_FLOAT_EQ(ScriptAdapter_Scene__Getdistancebetweenobjects(Ref(a), Ref(b)), 5.0f);
    // A missing object on either side counts as extremely far off, so a script's "closer than"
    // test fails for it.
    EXPECT_EQ(ScriptAdapter_Scene__Getdistancebetweenobjects(0, Ref(b)), 1.0e38f);
    EXPECT_EQ(ScriptAdapter_Scene__Getdistancebetweenobjects(Ref(a), 0), 1.0e38f);
    // From 1, 2, 3 the offset is 0, 8, 4. The full distance is the root of 64 + 16, while the 2D
    // one drops y, the height, and leaves 4.
    const float q[3] = {1, 10, 7};
    EXPECT_FLOAT_EQ(ScriptAdapter_Scene__Getdistbetweenobjectandpos(Ref(a), q), std::sqrt(64.0f + 16.0f));
    EXPECT_FLOAT_EQ(ScriptAdapter_Scene__Getdistbetweenobjectandpos2D(Ref(a), q), 4.0f);
    EXPECT_EQ(ScriptAdapter_Scene__Getdistbetweenobjectandpos(0, q), 1.0e38f);
}

TEST_F(ScriptSceneNatives, GeomsInsideBoxStopAt32)
{
    const float cen[3] = {0, 0, 0}, size[3] = {500, 200, 500};
    m_pRoot->m_pBaseGeom->SetCen(cen);
    m_pRoot->m_pBaseGeom->SetSize(size);
    m_pRoot->MakeDynamicContainer(true);
    ZBoxPrimitive* box = Make<ZBoxPrimitive>(m_pRoot, "Box");
    // The scale is a half extent: the box reaches 50 each way from its centre.
    box->Setscale(50, 50, 50);
    for (int i = 0; i < 40; ++i) {
        STestGeom* g = Object(m_pRoot, "inside");
        ZBaseGeom* r = g->m_pBaseGeom;
        // Eight columns and five rows, 10 apart: x runs from -35 to 35 and z from -20 to 20. All
        // 40 geoms therefore lie well inside the box, and the count is limited by the query and
        // not by the layout.
        const float pos[3] = {float(i % 8) * 10 - 35, 0, float(i / 8) * 10 - 20}, gc[3] = {0, 0, 0}, gs[3] = {1, 1, 1};
        r->SetPos(pos);
        r->SetCen(gc);
        r->SetSize(gs);
        r->m_lPrim = 1;
        r->SetControl(ZBaseGeom::kControlDynamic | 1u, 0);
    }
    // Built after the geoms have their positions, bounds and dynamic flag, so that the trees are
    // made from the final values.
    m_pRoot->CreateDynamicTrees();

    // Larger than the 50 asked for, so even an answer that overran the cap would stay within the
    // array.
    uint32_t refs[64];
    std::memset(refs, 0, sizeof refs);
    // 40 geoms fit and 50 are allowed, yet 32 come back: the query has its own ceiling below the
    // caller's limit.
    EXPECT_EQ(ScriptAdapter_Scene__Getgeomsinsidebox(Ref(box), refs, 50, 0, 1), 32);
    std::set<uint32_t> seen;
    for (int i = 0; i < 32; ++i) {
        ZGEOM* g = ZGEOM::RefToPtr(refs[i]);
        ASSERT_NE(g, nullptr) << i;
        EXPECT_STREQ(g->GetName(), "inside");
        seen.insert(refs[i]);
    }
    // A geom reported twice would make the set smaller than the count.
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(refs[32], 0u);
    // Without this the REFs from the first query would still fill slot 5 and hide whether the
    // second stopped at its limit.
    std::memset(refs, 0, sizeof refs);
    EXPECT_EQ(ScriptAdapter_Scene__Getgeomsinsidebox(Ref(box), refs, 5, 0, 1), 5);
    EXPECT_EQ(refs[5], 0u);
    // Not a box: nothing found and the array left alone.
    EXPECT_EQ(ScriptAdapter_Scene__Getgeomsinsidebox(Ref(m_pRoot), refs, 5, 0, 1), 0);
    EXPECT_EQ(refs[5], 0u);
}

TEST_F(ScriptSceneNatives, ActorsInBoxInListOrder)
{
    ZLIST* tracked = Make<ZLIST>(m_pRoot, "TrackLinkObjects");
    // The actor query takes no list argument, so the list must be registered as the static
    // instance first; the assert that follows confirms it.
    tracked->Setup();
    ASSERT_EQ(ZLIST::m_TrackLinkObjectsInstance, tracked);
    ZBoxPrimitive* box = Make<ZBoxPrimitive>(m_pRoot, "Box");
    box->Setscale(5, 5, 5);
    Place(box, 100, 0, 0);
    uint32_t inside[5];
    int k = 0;
    for (int i = 0; i < 7; ++i) {
        // These are plain test geoms and not actors, so being in the tracked list is enough for
        // the query to return them.
        STestGeom* g = Object(m_pRoot, "walker");
        const bool in = i != 1 && i != 4;
        // Walkers 0, 2, 3, 5 and 6 stand at x 97, 99, 100, 102 and 103, inside the box's 95 to
        // 105. Walkers 1 and 4 stay at the origin, so the order check also covers gaps in the
        // list.
        Place(g, in ? 100.0f + i - 3 : 0.0f, 0, 0);
        tracked->AddGeom(g->GetRef());
        if (in)
            inside[k++] = Ref(g);
    }
    uint32_t refs[8] = {};
    // With room for three, the first three in list order are returned and the fourth slot stays 0.
    EXPECT_EQ(ScriptAdapter_Scene__Getactorsinbox(Ref(box), refs, 3), 3);
    EXPECT_EQ(std::vector<uint32_t>(refs, refs + 4), (std::vector<uint32_t>{inside[0], inside[1], inside[2], 0}));
    std::memset(refs, 0, sizeof refs);
    EXPECT_EQ(ScriptAdapter_Scene__Getactorsinbox(Ref(box), refs, 8), 5);
    EXPECT_EQ(std::vector<uint32_t>(refs, refs + 5), std::vector<uint32_t>(inside, inside + 5));
    // A limit of zero finds nothing even though five walkers are inside, and the next call shows
    // the same answer for a REF that is no box.
    EXPECT_EQ(ScriptAdapter_Scene__Getactorsinbox(Ref(box), refs, 0), 0);
    EXPECT_EQ(ScriptAdapter_Scene__Getactorsinbox(Ref(tracked), refs, 3), 0);
    tracked->Cleanup();
}

TEST_F(ScriptSceneNatives, BoxRows)
{
    ZBoxPrimitive* box = Make<ZBoxPrimitive>(m_pRoot, "Box");
    STestGeom* prop = Object(m_pRoot, "prop");
    Place(box, 10, 0, 0);
    Place(prop, 1, 2, 3);
    EXPECT_EQ(ScriptAdapter_Scene__Isbox(Ref(box)), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Isbox(Ref(prop)), 0);
    ScriptAdapter_Scene__Setscale(Ref(box), 2, 3, 4);
    ScriptAdapter_Scene__Setscale(Ref(prop), 2, 3, 4);  // left alone
    float s[3];
    ScriptAdapter_Zgeom__Getsize(s, Ref(box));
    Expect3(s, 2, 3, 4);
    // From the centre at 10, 0, 0 the first point is 1.5, 2.5 and 3.5 away, under the half extents
    // 2, 3, 4. The second is 2.5 away on x, past the 2.
    const float in[3] = {11.5f, 2.5f, -3.5f}, out[3] = {12.5f, 0, 0};
    EXPECT_EQ(ScriptAdapter_Scene__Isposinsidebox(Ref(box), in), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Isposinsidebox(Ref(box), out), 0);
    EXPECT_EQ(ScriptAdapter_Scene__Isposinsidebox(Ref(prop), in), 0);
    // A fixed seed keeps the random points the same from run to run, so a failure can be repeated.
    m_pSys->SRand(3, nullptr, 0);
    for (int i = 0; i < 50; ++i) {
        float p[3];
        ScriptAdapter_Scene__Getposinbox(p, Ref(box));
        EXPECT_EQ(ScriptAdapter_Scene__Isposinsidebox(Ref(box), p), 1);
    }
    float p[3];
    // For an object that is no box, the answer is the object's own position.
    ScriptAdapter_Scene__Getposinbox(p, Ref(prop));
    Expect3(p, 1, 2, 3);
}

// The closest place in a box: a geom inside the shrunk box keeps its place with no direction;
// one outside is brought to the shrunk box's face along the box's own axes, both answers in world
// space. Failures leave the out vectors alone.
TEST_F(ScriptSceneNatives, ClosestPlaceInABoxAndPointTests)
{
    ZBoxPrimitive* box = Make<ZBoxPrimitive>(m_pRoot, "Box");
    ASSERT_NE(box, nullptr);
    ScriptAdapter_Scene__Setscale(Ref(box), 10, 10, 20);
    const float at[3] = {100, 0, 0}, east[3] = {1, 0, 0};
    // The turn makes the half extent of 20 lie along world x, so the box covers x 80 to 120 and 10
    // each way in y and z.
    ScriptAdapter_Zgeom__Setposdir(Ref(box), at, east);  // the box's z axis runs along world x
    STestGeom* g = Object(m_pRoot, "guard");
    struct SCase {
        float x, y, z;
        float px, py, pz;
        float dx, dy, dz;
    } cases[] = {
        {105, 0, 3, 105, 0, 3, 0, 0, 0},     // inside the shrunk box: its own place
        {150, 0, 3, 119, 0, 3, 1, 0, 0},     // beyond the far face (local z, half 20)
        {100, -30, 0, 100, -9, 0, 0, -1, 0}, // below
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.x);
        Place(g, c.x, c.y, c.z);
        float pos[3] = {7, 7, 7}, dir[3] = {7, 7, 7};
        // The 1.0 is the margin taken off every side, which leaves x 81 to 119 and 9 each way in
        // y. That is why x 150 is brought to 119 and y -30 to -9, with the direction pointing out
        // of the box towards the geom.
        EXPECT_EQ(ScriptAdapter_Zgeom__Getclosestposdirinbox(Ref(g), Ref(box), Ref(g), 1.0f, pos, dir), 1);
        Expect3(pos, c.px, c.py, c.pz);
        Expect3(dir, c.dx, c.dy, c.dz);
    }
    float pos[3] = {7, 7, 7}, dir[3] = {7, 7, 7};
    EXPECT_EQ(ScriptAdapter_Zgeom__Getclosestposdirinbox(0, Ref(g), Ref(g), 1.0f, pos, dir), 0);  // no box
    // A proper box but no geom to place: this fails too, and the sevens must survive both calls.
    EXPECT_EQ(ScriptAdapter_Zgeom__Getclosestposdirinbox(0, Ref(box), 0, 1.0f, pos, dir), 0);
    Expect3(pos, 7, 7, 7);
    Expect3(dir, 7, 7, 7);

    // Both points would give the opposite answer if the turn were ignored: 15 along x fits the
    // long side but not a side of 10, and 15 along z is the reverse.
    const float inside[3] = {115, 9, -9}, outside[3] = {100, 0, 15};
    EXPECT_EQ(ScriptAdapter_Zgeom__Checkworldpointinside(Ref(box), inside), 1);
    EXPECT_EQ(ScriptAdapter_Zgeom__Checkworldpointinside(Ref(box), outside), 0);
    EXPECT_EQ(ScriptAdapter_Zgeom__Checkworldpointinside(0, inside), 0);
    // Angles to REF 0 are 0 without asking.
    EXPECT_EQ(ScriptAdapter_Zgeom__Getangletoobject(Ref(g), 0), 0.0f);
    EXPECT_EQ(ScriptAdapter_Zgeom__Getangletogeomdir(Ref(g), 0), 0.0f);
    // Unlike the Scene distance, which is 1.0e38 for REF 0, this one is 0, so a script cannot tell
    // a missing object from one at the same place.
    EXPECT_EQ(ScriptAdapter_Zgeom__Getdistancetoobject(Ref(g), 0), 0.0f);
}

TEST_F(ScriptSceneNatives, ControllersDoorsParentsAndNames)
{
    STestGeom* x = Object(m_pRoot, "BigGround02");
    // The part up to the underscore takes no part in matching: "geomtest*" is anchored at the
    // start and still finds this event. Case is ignored and a star may stand at either end.
    ZEventBase* e = x->AddEvent("ZGEOM_GeomTestRoutine");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ScriptAdapter_Scene__Objecthascontroller(Ref(x), "geomtest*"), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Objecthascontroller(Ref(x), "*ROUTINE"), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Objecthascontroller(Ref(x), "Other"), 0);
    // The REF returned belongs to the event itself, not to the object that carries it.
    EXPECT_EQ(ScriptAdapter_Scene__Getcontrolleronobject(Ref(x), "geomtestroutine"), e->m_rEvent);
    EXPECT_NE(e->m_rEvent, Ref(x));
    EXPECT_EQ(ScriptAdapter_Zgeom__Hascontroller(Ref(x), "GEOMTESTROUTINE"), 1);
    EXPECT_EQ(ScriptAdapter_Zgeom__Hascontroller(Ref(x), "Other"), 0);
    EXPECT_EQ(ScriptAdapter_Zgeom__Getcontroller(Ref(x), "geomtestroutine"), e->m_rEvent);
    EXPECT_EQ(ScriptAdapter_Zgeom__Hascontroller(Ref(x), "geomtest*"), 1);
    EXPECT_EQ(ScriptAdapter_Zgeom__Getcontroller(Ref(x), "*Routine"), e->m_rEvent);
    EXPECT_EQ(ScriptAdapter_Zgeom__Getcontroller(Ref(x), "*Other*"), 0u);

    // Nobody answers: the sent values come back.
    EXPECT_EQ(ScriptAdapter_Scene__Getdoorstatus(Ref(x)), -1);
    EXPECT_EQ(ScriptAdapter_Scene__Getnumofaccessdenies(Ref(x), Ref(x)), 0);

    // Both objects are plain test geoms; the one with "Ground" in its name answers 1, and "Grnd"
    // does not.
    EXPECT_EQ(ScriptAdapter_Scene__Isground(Ref(x)), 1);
    STestGeom* y = Object(m_pRoot, "Grnd");
    EXPECT_EQ(ScriptAdapter_Scene__Isground(Ref(y)), 0);

    ZGROUP* window = Make<ZGROUP>(m_pRoot, "Window");
    STestGeom* pane = Object(window, "Delete");
    EXPECT_EQ(ScriptAdapter_Scene__Getparent(Ref(pane)), Ref(window));
    EXPECT_EQ(ScriptAdapter_Scene__Getparent(Ref(m_pRoot)), 0u);
    EXPECT_EQ(ScriptAdapter_Scene__Isshattered(Ref(window)), 0);
    // Hiding the pane changes the answer for its parent: a window counts as shattered by the state
    // of its child. Asked about itself, the hidden pane still answers 0.
    pane->m_pBaseGeom->SetControl(ZBaseGeom::kControlHidden, 0);
    EXPECT_EQ(ScriptAdapter_Scene__Isshattered(Ref(window)), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Isshattered(Ref(pane)), 0);

    ScriptAdapter_Scene__Makeinactive(Ref(y));
    EXPECT_TRUE(y->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    ScriptAdapter_Scene__Makeactive(Ref(y));
    EXPECT_FALSE(y->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
}

TEST_F(ScriptSceneNatives, Rooms)
{
    ZROOM* room = Make<ZROOM>(m_pRoot, "Yard");
    STestGeom* inRoom = Object(room, "crate");
    // A new room starts at noise level 2. The setter returns 1 when it took effect; for something
    // that is no room it returns 0, and the getter -1.
    EXPECT_EQ(ScriptAdapter_Scene__Getnoiselevel(Ref(room)), 2);
    EXPECT_EQ(ScriptAdapter_Scene__Setnoiselevel(Ref(room), 4), 1);
    EXPECT_EQ(ScriptAdapter_Scene__Getnoiselevel(Ref(room)), 4);
    EXPECT_EQ(ScriptAdapter_Scene__Setnoiselevel(Ref(inRoom), 4), 0);
    EXPECT_EQ(ScriptAdapter_Scene__Getnoiselevel(Ref(inRoom)), -1);

    // The question is put to the crate, but the answer follows the location of the room that holds
    // it, as the changes to the room show.
    EXPECT_EQ(ScriptAdapter_Scene__Getisinoutsidelocation(Ref(inRoom)), 0);
    room->m_eLocation = ZROOM::eOUTSIDE;
    EXPECT_EQ(ScriptAdapter_Scene__Getisinoutsidelocation(Ref(inRoom)), 1);
    room->m_eLocation = ZROOM::eINSIDE;
    EXPECT_EQ(ScriptAdapter_Scene__Getisinoutsidelocation(Ref(inRoom)), 0);

    EXPECT_EQ(ScriptAdapter_Zgeom__Getcurrentroom(Ref(inRoom)), Ref(room));
    room->m_nExits = 3;
    // The first argument is not used to find the room: a made-up number there still gives 3, while
    // the crate passed there with 0 as the second argument gives 0.
    EXPECT_EQ(ScriptAdapter_Zgeom__Numberofexitsfromgeomscurrentroom(12345, Ref(inRoom)), 3);
    EXPECT_EQ(ScriptAdapter_Zgeom__Numberofexitsfromgeomscurrentroom(Ref(inRoom), 0), 0);
    // The count was set by hand with no exits behind it, so it is put back before the scene is
    // taken down.
    room->m_nExits = 0;
}

TEST_F(ScriptSceneNatives, GeomTransforms)
{
    float pos[3] = {7, 7, 7}, dir[3] = {7, 7, 7};
    // REF 0 gives the origin and a direction along +z, written over the sevens.
    ScriptAdapter_Zgeom__Getposdir(0, pos, dir);
    Expect3(pos, 0, 0, 0);
    Expect3(dir, 0, 0, 1);
    float rel[3];
    // With no object there is no frame to apply, so the offset comes back unchanged.
    ScriptAdapter_Zgeom__Getobjectrelpos(rel, 0, 4, 5, 6);
    Expect3(rel, 4, 5, 6);

    STestGeom* prop = Object(m_pRoot, "prop");
    ZActor* actor = Make<ZActor>(m_pRoot, "guard");
    ASSERT_TRUE(prop && actor);
    const float at[3] = {1, 2, 3}, east[3] = {1, 0, 0};
    ScriptAdapter_Zgeom__Setposdir(Ref(prop), at, east);
    ScriptAdapter_Zgeom__Getposdir(Ref(prop), pos, dir);
    Expect3(pos, 1, 2, 3);
    Expect3(dir, 1, 0, 0);
    ScriptAdapter_Zgeom__Getobjectrelpos(rel, Ref(prop), 0, 0, 2);
    Expect3(rel, 3, 2, 3);  // two ahead along +x

    // Actors are left where they are.
    float before[3], beforeDir[3];
    // Read first, so the check holds wherever a new actor happens to stand and face.
    ScriptAdapter_Zgeom__Getposdir(Ref(actor), before, beforeDir);
    ScriptAdapter_Zgeom__Setposdir(Ref(actor), at, east);
    ScriptAdapter_Zgeom__Getposdir(Ref(actor), pos, dir);
    Expect3(pos, before[0], before[1], before[2]);
    Expect3(dir, beforeDir[0], beforeDir[1], beforeDir[2]);

    // A self-copy changes nothing; copies between objects take what they name.
    ScriptAdapter_Zgeom__Copyobjectposdir(Ref(prop), Ref(prop));
    ScriptAdapter_Zgeom__Getposdir(Ref(prop), pos, dir);
    Expect3(pos, 1, 2, 3);
    Expect3(dir, 1, 0, 0);
    STestGeom* other = Object(m_pRoot, "other");
    Place(other, 9, 9, 9);
    // Only the direction is taken: the target keeps 9, 9, 9 and now faces +x like the source.
    ScriptAdapter_Zgeom__Copyobjectdir(Ref(other), Ref(prop));
    ScriptAdapter_Zgeom__Getposdir(Ref(other), pos, dir);
    Expect3(pos, 9, 9, 9);
    Expect3(dir, 1, 0, 0);
    ScriptAdapter_Zgeom__Copyobjectpos(Ref(other), Ref(prop));
    ScriptAdapter_Zgeom__Getposdir(Ref(other), pos, dir);
    Expect3(pos, 1, 2, 3);
    // An empty source leaves the target alone and does not move it to the origin.
    ScriptAdapter_Zgeom__Copyobjectposdir(Ref(other), 0);
    ScriptAdapter_Zgeom__Getposdir(Ref(other), pos, dir);
    Expect3(pos, 1, 2, 3);

    float local[3] = {1, 2, 3};
    // The point is converted in place, from world to the object's frame; the prop's own position
    // therefore becomes zero.
    ScriptAdapter_Zgeom__Getlocalpoint(Ref(prop), local);
    Expect3(local, 0, 0, 0);
    const float ahead[3] = {4, 2, 3};
    EXPECT_FLOAT_EQ(ScriptAdapter_Zgeom__Getdistancetopos(Ref(prop), ahead), 3.0f);
}

TEST_F(ScriptSceneNatives, GeomActivityAndView)
{
    ZGROUP* group = Make<ZGROUP>(m_pRoot, "Group");
    STestGeom* child = Object(group, "child");
    ScriptAdapter_Zgeom__Makeinactive(Ref(group));
    EXPECT_TRUE(group->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    // Sets the child's own bit, so that the check after Makeactive proves the call on the group
    // also reaches its children.
    child->MakeInactive();
    ScriptAdapter_Zgeom__Makeactive(Ref(group));
    EXPECT_FALSE(group->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    EXPECT_FALSE(child->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);

    EXPECT_EQ(ScriptAdapter_Zgeom__Isinview(Ref(child)), 0);
    // The flag is set by hand, since nothing is drawn here; the native then reports it.
    child->m_pBaseGeom->SetControl(ZBaseGeom::kControlInView, 0);
    EXPECT_EQ(ScriptAdapter_Zgeom__Isinview(Ref(child)), 1);
    ScriptAdapter_Zgeom__Hide(Ref(child), 1);
    EXPECT_TRUE(child->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    ScriptAdapter_Zgeom__Hide(Ref(child), 0);
    EXPECT_FALSE(child->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
}

// The distance to an item is taken from the item's main place: an item in a container answers
// the container's, and anything that is no item gives 0.
TEST_F(ScriptSceneNatives, DistanceToItemUsesItsMainPlace)
{
    STestGeom* seer = Object(m_pRoot, "seer");
    auto* crate = static_cast<ZItem*>(m_pRoot->CreateGeom("Crate", ZItemContainer::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(crate && crate->IsA<ZItemContainer>());
    Place(crate, 30, 0, 40);
    auto* torch = static_cast<ZItem*>(crate->CreateGeom("Torch", ZItem::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(torch && torch->IsA<ZItem>());
    // Puts the torch's own place at least 100 from the seer at the origin, so the 50 expected
    // below can come only from the crate at 30, 0, 40.
    const float torchAt[3] = {0, 100, 0};
    torch->SetPos(torchAt);
    auto* loose = static_cast<ZItem*>(m_pRoot->CreateGeom("Loose", ZItem::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(loose, nullptr);
    Place(loose, 0, 12, 0);

    EXPECT_FLOAT_EQ(ScriptAdapter_Zgeom__Getdistancetoitem(Ref(seer), Ref(torch)), 50.0f);
    EXPECT_FLOAT_EQ(ScriptAdapter_Zgeom__Getdistancetoitem(Ref(seer), Ref(crate)), 50.0f);
    EXPECT_FLOAT_EQ(ScriptAdapter_Zgeom__Getdistancetoitem(Ref(seer), Ref(loose)), 12.0f);
    // The seer is no item, so the 0 means "no answer"; a script sees the same value as for an item
    // at distance zero.
    EXPECT_EQ(ScriptAdapter_Zgeom__Getdistancetoitem(Ref(seer), Ref(seer)), 0.0f);
    EXPECT_EQ(ScriptAdapter_Zgeom__Getdistancetoitem(0, Ref(torch)), 0.0f);
}

}  // namespace
}  // namespace kvntest
