#include <gtest/gtest.h>

#include "engine/scene/lightreach.h"
#include "engine/scene/tests/geomtestsupport.h"

using namespace kvntest;

namespace {

class SceneLightReach : public GeomTest {
protected:
    bool Reaches(STestLight* light, ZGEOM* object)
    {
        ZGROUP* groups[16];
        const unsigned n = FindLightTopGroups(light->m_pBaseGeom, groups, 16);
        return IsObjectAffectedByLight(object->m_pBaseGeom, light->m_pBaseGeom, n, groups);
    }
};

}  // namespace

TEST_F(SceneLightReach, ShinesInAndOutDecideTheReach)
{
    // ROOT (a room: light neither enters nor leaves)
    //   G (keeps light in): light L, object O1, H (keeps light out): O2, K (open): O4
    //   O3
    ZGROUP* g = Group(m_pRoot, "G");
    const bool off = false;
    g->SetLightShinesOut(off);
    STestLight* light = Light(g, "L");
    STestGeom* o1 = Object(g, "O1");
    ZGROUP* h = Group(g, "H");
    h->SetLightShinesIn(off);
    STestGeom* o2 = Object(h, "O2");
    ZGROUP* k = Group(g, "K");
    STestGeom* o4 = Object(k, "O4");
    STestGeom* o3 = Object(m_pRoot, "O3");

    ZGROUP* groups[4];
    ASSERT_EQ(FindLightTopGroups(light->m_pBaseGeom, groups, 4), 1u);
    EXPECT_EQ(groups[0], g);
    struct Case {
        ZGEOM* object;
        bool reached;
    };
    for (const Case& c : {Case{o1, true}, Case{o4, true}, Case{o2, false}, Case{o3, false}})
        EXPECT_EQ(Reaches(light, c.object), c.reached) << c.object->m_pBaseGeom->DisplayName();

    // A light inside the closed group reaches what is in it.
    STestLight* inner = Light(h, "L2");
    EXPECT_TRUE(Reaches(inner, o2));
    EXPECT_TRUE(Reaches(inner, o1));  // h lets light out, g keeps it in
    EXPECT_FALSE(Reaches(inner, o3));

    light->ExcludeGeom(o1->GetRef());
    EXPECT_FALSE(Reaches(light, o1));
    EXPECT_FALSE(IsObjectAffectedByLight(o4->m_pBaseGeom, light->m_pBaseGeom, 0, groups));
}

TEST_F(SceneLightReach, MovingObjectsAreJudgedByTheirMainRoom)
{
    ZROOM* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
    STestLight* light = Light(room, "L");
    STestGeom* mover = Object(m_pRoot, "M");
    mover->m_pBaseGeom->MakeDynamic(true);
    EXPECT_FALSE(Reaches(light, mover));  // its main room is the root, not R
    mover->m_pBaseGeom->SetControl(ZBaseGeom::kControlAutoRoom, 0);
    mover->m_pBaseGeom->SetMainRoom(room);
    EXPECT_TRUE(Reaches(light, mover));
}
