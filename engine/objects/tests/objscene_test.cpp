// The kit's ObjScene, one small scene object of each class, loaded by the scene loader: the
// properties arrive, bounds come from the kit's prim headers as Python's struct reads them,
// the splash list passes the scene's rain level, unresolved links stay null, the water box is
// listed, and the scene saves, restores and saves again to the same bytes.
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/z2dobj.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/objects/zbound.h"
#include "engine/objects/zdummy.h"
#include "engine/objects/zloadersetup.h"
#include "engine/objects/zpathgroup.h"
#include "engine/objects/zpicobj.h"
#include "engine/objects/zscatterobj.h"
#include "engine/objects/ztrianglelist.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/tests/saveimagesupport.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

// Loads the scene together with a text table of prim bounds, then checks the loaded objects, their
// recalculated bounds and a save and restore. The water box manager is created before the sequence
// is allocated and deleted after the base teardown, because the scene's water box registers with
// it. Two values in SetUp serve as references for later tests: a rain level the scene has to
// replace, and the prim table that the bounds are compared with.
class ObjScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("scenekit.py' objects", "ObjScene", "prims.txt"));
        // A value the scene does not use: the splash list has to turn 99 into 3, so a list that
        // passes nothing on shows up in the test.
        m_Render.Draw()->SetRainLevel(99);
        m_pManager = new ZWaterBoxManagerSingleton();
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        std::istringstream lines(m_Files.extra);
        std::string line;
        // Each line holds a name, a prim handle and six floats.
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string name;
            SPrim prim;
            in >> name >> prim.handle;
            for (float& v : prim.values)
                in >> v;
            m_Prims[name] = prim;
        }
        // A missing or empty table would leave the map short and end the setup here, before a test
        // looks a prim up by name.
        ASSERT_EQ(m_Prims.size(), 2u);
    }
    void TearDown() override
    {
        // The base teardown runs while the manager still exists, since the loaded water box is
        // registered with it.
        RenderKitSceneTest::TearDown();
        delete m_pManager;
    }
    struct SPrim {
        uint32_t handle = 0;
        // The centre is in values 0 to 2 and the half size in values 3 to 5.
        float values[6] = {};
    };
    ZWaterBoxManager* m_pManager = nullptr;
    std::map<std::string, SPrim> m_Prims;
};

TEST_F(ObjScene, EveryClassLoadsWithItsProperties)
{
    auto* setup = Find<ZLoader_Sequence_Setup>("Loading");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->m_ScriptFile.Compare("Loading\\Intro.seq"), 0);
    ASSERT_EQ(setup->m_Geoms.Count(), 2);
    // Entries count from 0, so this is the second and last of the two.
    EXPECT_EQ(setup->m_Geoms.GetRefNr(1), m_pDb->m_pRoot->FindGeom("Marker")->GetRef());

    auto* marker = Find<ZDummy>("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_vDimensions[2], 6.0f);
    EXPECT_EQ(marker->m_eType, EDummyType::COVERCYLINDER);
    const float inside[3] = {1.5f, 0, 0};
    EXPECT_TRUE(marker->CheckPointInside(inside, 0));
    ASSERT_NE(Find<ZDummyArrow>("Arrow"), nullptr);
    auto* pillar = Find<ZDummyCylinder>("Pillar");
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->m_fRadius, 3.0f);
    EXPECT_EQ(pillar->m_fHeight, 2.0f);
    auto* bound = Find<ZBOUND>("Bound");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetBoundTreeType(), -1);
    auto* flat = Find<Z2DOBJ>("Flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->m_bFlag);

    auto* crate = Find<ZBoxPrimitive>("Crate");
    ASSERT_NE(crate, nullptr);
    float v[3];
    crate->Getscale(v);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    auto* water = Find<ZWaterBox>("Pond\\Water");
    ASSERT_NE(water, nullptr);
    water->Getscale(v);
    EXPECT_EQ(v[0], 4.0f);
    EXPECT_EQ(water->m_vCurrent[2], -1.0f);
    EXPECT_EQ(m_pManager->Count(), 1) << "the water box registered at class init";
    EXPECT_EQ(m_pManager->Find(0u), water);

    auto* route = Find<ZPATHGROUP>("Route");
    ASSERT_NE(route, nullptr);
    // A path group is hidden once loaded, as is the splash list in the next test.
    EXPECT_TRUE(route->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    ASSERT_NE(Find<ZPICOBJ>("Picture"), nullptr);

    auto* link = Find<ZSHADOWMESHOBJ>("ShadeLink");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_iShadowParameter, 7);
    EXPECT_EQ(link->m_pShadowGeom, m_pDb->m_pRoot->FindGeom("Shade"));
    auto* lost = Find<ZSHADOWMESHOBJ>("LostLink");
    // The link object itself must load even though its target cannot be found, so users of
    // m_pShadowGeom have to allow for null.
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->m_pShadowGeom, nullptr) << "an unresolved shadow geom stays null";
}

TEST_F(ObjScene, SplashListAndPrimHeaderBounds)
{
    auto* splash = Find<ZTriangleList>("Pond\\Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    EXPECT_EQ(Find<ZROOM>("Pond")->m_rTriangleList, 0u) << "no splash triangles";
    EXPECT_EQ(m_Render.Draw()->m_lRainLevel, 3u);

    auto* bare = Find<ZScatterObj>("Bare");
    ASSERT_NE(bare, nullptr);
    // This is 50 + 1, the standard half size plus the usual 1. The diagonal rule used for prims
    // below would give about 87.6 for a cube of 50.
    EXPECT_EQ(bare->m_pBaseGeom->GetRadius(), 51.0f) << "a scatter object without a prim";

    // Pairs each object's path with the name of its prim in the table.
    for (const auto& [path, name] : std::map<std::string, std::string>{{"Grass", "scatter"}, {"Shade", "shadowmesh"}}) {
        ZGEOM* object = m_pDb->m_pRoot->FindGeom(path.c_str());
        ASSERT_NE(object, nullptr);
        const SPrim& prim = m_Prims.at(name);
        // The prim has to be set before CalcCenSize, which takes the bounds from its header.
        object->SetPrim(prim.handle);
        object->CalcCenSize();
        float c[3];
        float s[3];
        object->GetCen(c);
        object->GetSize(s);
        for (int i = 0; i < 3; ++i) {
            // Compared exactly, so the table must print enough digits to give each float back
            // unchanged; nine significant digits are enough.
            EXPECT_EQ(c[i], prim.values[i]) << path << " centre " << i;
            EXPECT_EQ(s[i], prim.values[3 + i]) << path << " half size " << i;
        }
        // From here h[0] to h[2] are the half sizes; the radius is their diagonal plus 1.
        const float* h = prim.values + 3;
        EXPECT_FLOAT_EQ(object->m_pBaseGeom->GetRadius(), std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) + 1.0f);
    }
}

TEST_F(ObjScene, SavesRestoresAndSavesTheSameBytes)
{
    const kvntest::SImage first = Save();
    ASSERT_FALSE(first.data.empty());
    ASSERT_TRUE(kvntest::RestoreImage(*m_pDb, first));
    const kvntest::SImage second = Save();
    EXPECT_TRUE(first.control == second.control) << "control block";
    EXPECT_TRUE(first.data == second.data) << "data block";
    // Restoring must not register the water box a second time, so the count stays at 1.
    EXPECT_EQ(m_pManager->Count(), 1);
}

}  // namespace
