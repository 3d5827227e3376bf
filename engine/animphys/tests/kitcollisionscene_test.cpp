// A kit scene written with its room trees, bound trees, mesh trees and strip prims, loaded by
// the scene loader: the collision module answers from what the load installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "engine/animphys/boneextend.h"
#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/roomquery.h"
#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/foundation/boxfaces.h"
#include "engine/scene/geom.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"

namespace {

class AnimphysKitCollisionScene : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        m_pModule = static_cast<ZCollisionPS2*>(ZCollisionBase::s_pCollisionBase);
        ASSERT_NE(m_pModule, nullptr);
        m_pWest = Room("West");
        m_pEast = Room("East");
        m_pInner = Room("West\\Inner");
        m_pBackdrop = Room("Backdrop");
        // The object records name no prim: each mesh takes the prim the kit wrote for it.
        std::istringstream lines(m_Files.extra);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            m_Prims[name] = handle;
        ASSERT_EQ(m_Prims.size(), 7u);   // three here, four in the Yard
        m_pWall[0] = Mesh("West\\WestWall");
        m_pWall[1] = Mesh("East\\EastWall");
        m_pScreen = Mesh("East\\Screen");
    }

    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }

    ZROOM* Room(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        EXPECT_TRUE(geom && geom->IsA<ZROOM>()) << path;
        return geom && geom->IsA<ZROOM>() ? static_cast<ZROOM*>(geom) : nullptr;
    }

    ZBaseGeom* Mesh(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        EXPECT_NE(geom, nullptr) << path;
        if (!geom)
            return nullptr;
        const std::string name = std::strrchr(path, '\\') + 1;
        geom->m_pBaseGeom->SetPrim(m_Prims[name]);
        geom->m_pBaseGeom->CalcCenSize(true);
        return geom->m_pBaseGeom;
    }

    bool AnyMarked() const
    {
        for (const ZROOM* r : {m_pWest, m_pEast, m_pInner, m_pBackdrop, static_cast<ZROOM*>(m_pDb->m_pRoot)}) {
            if (r->RoomControl() & ZCollisionBase::kRoomMarked)
                return true;
        }
        return (m_pWall[0]->m_lControl | m_pWall[1]->m_lControl | m_pScreen->m_lControl) & ZCollisionBase::kListedBit;
    }

    ZCollisionPS2* m_pModule = nullptr;
    std::map<std::string, uint32_t> m_Prims;
    ZROOM *m_pWest = nullptr, *m_pEast = nullptr, *m_pInner = nullptr, *m_pBackdrop = nullptr;
    ZBaseGeom* m_pWall[2] = {};
    ZBaseGeom* m_pScreen = nullptr;
};

}  // namespace

// Walls at x = -100 (West) and x = 100 (East); in East a zigzag at x = 50 whose only sub-strip
// has 18 vertices, one too many.
TEST_F(AnimphysKitCollisionScene, ALineThroughTwoRoomsHitsTheNearerWallAndPassesTheOverlongSubStrip)
{
    struct Case {
        float start[3], dir[3];
        int wall;
        float fraction;
    } cases[] = {
        {{-190, 0, 0}, {380, 0, 0}, 0, 90.0f / 380.0f},
        {{190, 0, 0}, {-380, 0, 0}, 1, 90.0f / 380.0f},
        {{-50, 10, 5}, {300, 0, 0}, 1, 150.0f / 300.0f},   // through the zigzag to the east wall
        {{0, 0, 0}, {190, 0, 0}, 1, 100.0f / 190.0f},
        {{-50, 10, 5}, {80, 0, 0}, -1, 1.0f},             // stops short of everything
        {{-190, 80, 0}, {380, 0, 0}, -1, 1.0f},           // above the walls
    };
    for (const Case& c : cases) {
        SExtendedImpactInfo hit;
        const int result = m_pModule->CalcLineColi(hit, 0, c.start, c.dir, true, 0xFF, true, false);
        EXPECT_EQ(result, c.wall >= 0 ? 1 : 0) << c.start[0] << " " << c.dir[0];
        EXPECT_FALSE(AnyMarked());
        if (c.wall < 0 || result == 0)
            continue;
        EXPECT_EQ(hit.m_pRecord, m_pWall[c.wall]);
        EXPECT_NEAR(hit.m_fFraction, c.fraction, 1e-5f);
        EXPECT_NEAR(hit.m_vHit[0], c.wall ? 100.0f : -100.0f, 1e-3f);
        EXPECT_EQ(hit.m_lStripId[1], m_Prims[c.wall ? "EastWall" : "WestWall"]);
        EXPECT_EQ(hit.m_lMaterial, 1u);
    }
    // The zigzag's table entry (the third, at byte 16) holds 18 vertices and never hits; its
    // first 17 vertices do, where the line crosses them.
    const STempStripsUniqueId* id = m_pModule->SubStripAt(16);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->m_lWord[0], 18u);
    EXPECT_EQ(id->m_lWord[1], m_Prims["Screen"]);
    const float s[3] = {0, 0, 0}, d[3] = {190, 0, 0};
    SExtendedImpactInfo none;
    EXPECT_EQ(m_pModule->CalcLineCollision(none, *id, s, d, true, 0x1), 0);
    EXPECT_FALSE(m_pModule->CheckLineCollision(*id, s, d, true, 0x1));
    const STempStripsUniqueId shorter{{17, id->m_lWord[1]}};
    SExtendedImpactInfo hit;
    EXPECT_EQ(m_pModule->CalcLineCollision(hit, shorter, s, d, true, 0x1), 1);
    EXPECT_NEAR(hit.m_fFraction, 50.0f / 190.0f, 1e-5f);
    EXPECT_EQ(m_pModule->FindMaterialDescriptor(0), 1u);
}

TEST_F(AnimphysKitCollisionScene, InnerRoomListsGiveOnlyTheInnerRoomAndNoBackdrop)
{
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float inInner[3] = {-150, 0, 0}, inEast[3] = {150, 0, 0}, size[3] = {1, 1, 1};
    ZROOM* rooms[8];
    ASSERT_EQ(m_pModule->GetInnerRoomsLst(rooms, rooms + 8, m, inInner, size, false), 1u);
    EXPECT_EQ(rooms[0], m_pInner);
    ASSERT_EQ(m_pModule->GetInnerRoomsLst(rooms, rooms + 8, m, inInner, size, true), 2u);
    EXPECT_TRUE((rooms[0] == m_pInner && rooms[1] == m_pBackdrop) || (rooms[1] == m_pInner && rooms[0] == m_pBackdrop));
    ASSERT_EQ(m_pModule->GetInnerRoomsLst(rooms, rooms + 8, m, inEast, size, false), 1u);
    EXPECT_EQ(rooms[0], m_pEast);
    EXPECT_EQ(m_pModule->GetRoomsLst(rooms, rooms + 8, m_pModule->GetInsideRoomTree(), inInner), 3u);
    EXPECT_FALSE(AnyMarked());
}

TEST_F(AnimphysKitCollisionScene, AFullStripBufferWritesNothingAndAnswersTrue)
{
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float centre[3] = {-100, 0, 0}, half[3] = {20, 20, 20};
    alignas(8) char buffer[2048];
    unsigned count = 99;
    EXPECT_TRUE(m_pModule->GetStripsInsideBox(&count, buffer, 600, m, centre, half, 0x1, true, false,
                                              GLOBALTREE_DEFAULT));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(AnyMarked());
    // With room to spare the west wall's quad is written.
    EXPECT_TRUE(m_pModule->GetStripsInsideBox(&count, buffer, sizeof(buffer), m, centre, half, 0x1, true, false,
                                              GLOBALTREE_DEFAULT));
    ASSERT_EQ(count, 1u);
    ZRawStrip head;
    std::memcpy(&head, buffer, sizeof(head));
    EXPECT_TRUE(head.IsList());
    EXPECT_EQ(head.Number(), 2u);
    EXPECT_EQ(head.m_pRecord, m_pWall[0]);
    EXPECT_FALSE(AnyMarked());
}

// A bone extension's chain of four particles (radius 2, 10 apart) held level by its locked first
// particle falls in the Yard: onto the floor's triangles at y = 0 from 5 above it, and, held at
// x = -20 and reaching west, swinging east against the wall at x = 0 (its triangles face west).
// The particles stay a radius in front of the faces; a centre that sank behind a face within a
// radius goes back out to the front. Particles that take no world collision (radius -1) fall and
// swing through.
TEST_F(AnimphysKitCollisionScene, ABoneExtensionsParticlesStopAtTheYardsFloorAndWall)
{
    SetKitMeshPrims({"Yard\\"});
    const float east[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // the chain's -y turned to +x
    const float west[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // and to -x
    struct Case {
        const char* what;
        float pivot[3];
        const float* axes;
        int axis;       // the coordinate measured
        float towards;  // +1: the surface lies along +axis, -1: along -axis
        float limit;    // colliding: the farthest reach allowed; else: the reach it must pass
        bool collide;
    } cases[] = {
        {"the floor", {-150, 5, 450}, east, 1, -1.0f, -1.5f, true},
        {"the wall", {-20, 100, 550}, west, 0, 1.0f, -1.5f, true},
        {"no floor for uncolliding particles", {-150, 5, 450}, east, 1, -1.0f, 20.0f, false},
        {"no wall for uncolliding particles", {-20, 100, 550}, west, 0, 1.0f, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvntest::SChainDesc d = kvntest::Chain(4);
        std::memcpy(d.pp.m_Bodies[0].m_vPos, c.pivot, sizeof c.pivot);
        std::memcpy(d.pp.m_Bodies[0].m_mAxes, c.axes, sizeof d.pp.m_Bodies[0].m_mAxes);
        if (!c.collide)
            for (size_t i = 1; i < d.pp.m_Particles.size(); ++i)
                d.pp.m_Particles[i].m_fRadius = -1.0f;
        ZBoneExtend ext;
        ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), uint16_t(d.mapper.size())));
        ext.Init(0, nullptr);
        ext.WakeUp(0);
        // Over two seconds, the farthest any particle's centre reached towards and beyond the
        // surface after a step. (A particle that crosses a face within one step stands behind it
        // until the next step's swept test: the first fall from 5 above the floor does.)
        float reach = -1e30f;
        bool faces = false;
        for (int frame = 0; frame < 120; ++frame) {
            ext.Move(0, nullptr, 1.0f / 60.0f);
            faces = faces || ext.GetCollisionFaces(0, nullptr) != nullptr;
            if (frame == 0)
                continue;
            for (int p = 1; p <= 4; ++p) {
                float x[3];
                ext.Body(0)->GetParticlePos(x, p);
                reach = std::max(reach, c.towards * x[c.axis]);
            }
        }
        EXPECT_EQ(faces, c.collide) << "the region's world triangles";
        if (c.collide)
            EXPECT_LE(reach, c.limit) << "a particle went through";
        else
            EXPECT_GT(reach, c.limit) << "the chain never got there";
    }
}
