// Rigid bodies: the fitted tetrahedron, falling and resting on a generated floor at several
// frame rates, the life limit and the fall out of the world, impact sounds, elevators, and the
// pools that hand bodies out.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/rigidbody.h"
#include "engine/animphys/rigidbodypool.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/dllsound.h"
#include "host/frametiming.h"
#include "host/settings.h"
#include "engine/objects/zitem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/elevator.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/tests/scenefixture.h"
#include "engine/animphys/collisionps2.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "tests/support/testsupport.h"

#include "engine/foundation/zmathvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A collision module whose only strips are a square floor at height 0 (x and z in ±5000).
class FloorCollision : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                            const float* centre, const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        if (!m_bOn || bufferSize < sizeof(ZRawStrip) + 6 * 12)
            return true;
        ZRawStrip strip = {};
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | 2u);
        strip.m_pRecord = m_pRecord;
        std::memcpy(buffer, &strip, sizeof(strip));
        // Wound so that (C2 − C0) × (C1 − C0) points up, out of the floor's solid side.
        const float world[6][3] = {{-5000, 0, -5000}, {5000, 0, -5000}, {-5000, 0, 5000},
                                   {5000, 0, -5000}, {5000, 0, 5000}, {-5000, 0, 5000}};
        float* out = reinterpret_cast<float*>(buffer + sizeof(strip));
        for (int v = 0; v < 6; ++v) {
            const float d[3] = {world[v][0] - centre[0], world[v][1] - centre[1], world[v][2] - centre[2]};
            // Into the box's frame (dot products with its x, y and z rows).
            vmtmul(out + 3 * v, d, matrix);
        }
        *count = 1;
        return true;
    }
    uint32_t FindMaterialDescriptor(uint32_t) override { return 7; }
    // Prims' strips as the live module reads them.
    SPrimStripList* GetStripsFromPrim(uint32_t prim) override { return ZCollisionPS2().GetStripsFromPrim(prim); }

    bool m_bOn = true;
    ZBaseGeom* m_pRecord = nullptr;
};

// A sound module that only counts the impact sounds and events it is given.
class CountingSound : public ZDllSound {
public:
    uint32_t AddSound3d(ZGEOM*, int soundIndex, const float*, const float*) override
    {
        m_Sounds.push_back(soundIndex);
        return 0;
    }
    bool AddEvent(ZGEOM*, const float*, int kind, uint64_t, uint64_t, uint64_t) override
    {
        m_Events.push_back(kind);
        return true;
    }
    uint32_t GetMapping(uint32_t a, uint32_t b) const override { return a * 100 + b; }
    std::vector<int> m_Sounds;
    std::vector<int> m_Events;
};

ZMessageResolver s_msgRequestDeltaY("RequestDeltaY");

// A car that answers "RequestDeltaY" with its vertical movement.
class SElevatorCar : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == s_msgRequestDeltaY.Id() && data)
            *static_cast<float*>(data) = m_fDeltaY;
        return 0;
    }
    float m_fDeltaY = 0.0f;
    static constexpr unsigned kClass = 0x2007C3;  // a class number no other test uses
};

// An item that counts the moving hooks a body calls.
class STestItem : public ZItem {
public:
    using ZItem::ZItem;
    KVN_GEOM_CLASS_IDENTITY()
    void OnMoving() override { ++m_iMoving; }
    void OnMoved() override { ++m_iMoved; }
    int m_iMoving = 0;
    int m_iMoved = 0;
    static constexpr unsigned kClass = 0x2007C5;  // a class number no other test uses
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SElevatorCar, SElevatorCar::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(STestItem, STestItem::kClass, "ZItem")
namespace {
const bool s_bElevatorCarRegistered = ZRegisterGeomClass<SElevatorCar>() && ZRegisterGeomClass<STestItem>();


class AnimphysRigidBody : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bPcPhysics = Settings()->m_bPcPhysics;
        Settings()->m_bPcPhysics = false;
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pFloor = Object(m_pRoot, "Floor");
        m_Collision.m_pRecord = m_pFloor->m_pBaseGeom;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        FrameTimingResetForTests();
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = nullptr;
        m_pSys->m_pSoundModule = nullptr;
        Settings()->m_bPcPhysics = m_bPcPhysics;
        FrameTimingResetForTests();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }

    // A box object of the given half size at a height, with a rigid body that stays.
    CRigidBody* Crate(const char* name, const float* half, float height)
    {
        kvntest::STestGeom* crate = Object(m_pRoot, name);
        const float zero[3] = {0, 0, 0};
        crate->m_pBaseGeom->SetCen(zero);
        crate->m_pBaseGeom->SetSize(half);
        const float pos[3] = {0, height, 0};
        crate->SetPos(pos);
        auto* body = static_cast<CRigidBody*>(crate->AddEvent("ZGEOM_QRigidBody"));
        if (body)
            body->SetRemoveAfterUse(false);
        return body;
    }

    // One frame at fps: the clocks, the console-rate helpers, then the body.
    void Frame(CRigidBody* body, int fps)
    {
        m_dTime += 1.0 / fps;
        m_pSys->m_fDeltaFrameTime = 1.0f / static_cast<float>(fps);
        m_pSys->m_FrameTime.secs = static_cast<int32_t>(m_dTime * 1024.0);
        FrameRecord(kCyclesPerSecond / static_cast<uint64_t>(fps));
        body->FrameUpdate();
    }

    bool Moving(const CRigidBody* body) const { return (body->m_nFlags & CRigidBody::kFlagMoving) != 0; }

    FloorCollision m_Collision;
    kvntest::STestGeom* m_pFloor = nullptr;
    double m_dTime = 0.0;
    bool m_bPcPhysics = false;
};

}  // namespace

TEST(AnimphysRigidBodyShape, TheTetrahedronIsScaledToTheSizeAndWidenedWhenThin)
{
    struct Case {
        float size[3];
        float scale[3];
    } cases[] = {
        {{100, 100, 100}, {1, 1, 1}},
        {{10, 10, 200}, {0.375f, 0.375f, 2.0f}},
        {{300, 100, 200}, {3, 1, 2}},
    };
    const float unit[4][3] = {{50.0f, -20.412412f, -28.867512f}, {-50.0f, -20.412412f, -28.867512f},
                              {0.0f, -20.412412f, 57.735023f}, {0.0f, 61.237244f, 0.0f}};
    for (const Case& c : cases) {
        float corners[4][3];
        CRigidBody::TetrahedronForSize(c.size, corners);
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(corners[i][k], unit[i][k] * c.scale[k], 1e-3f) << c.size[2] << " " << i << " " << k;
    }
}

// The crate falls 300 units and must rest at one height whatever the rate: the solver passes
// alone leave a resting body sunk by about one step's fall (3.4 units at 30 frames per second,
// 0.05 at 240), which the rigid lift after them takes out.
TEST_F(AnimphysRigidBody, ACrateDroppedOntoTheFloorComesToRestUprightOnItAtEveryRate)
{
    Settings()->m_bPcPhysics = true;
    const float half[3] = {50, 50, 50};
    const int rates[4] = {30, 60, 144, 240};
    float heights[4] = {};
    for (int r = 0; r < 4; ++r) {
        FrameTimingResetForTests();
        FrameRateSet(static_cast<uint32_t>(rates[r]));
        const std::string name = "Crate" + std::to_string(rates[r]);
        CRigidBody* body = Crate(name.c_str(), half, 350.0f);
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(body->m_nFlags & CRigidBody::kFlagSetUp);
        EXPECT_EQ(body->m_lVertexCount, 8u);
        // The unscaled tetrahedron gives the identity.
        EXPECT_NEAR(body->m_mMatrix[4], 1.0f, 1e-5f);
        body->Enable();
        int frames = 0;
        while (Moving(body) && frames < rates[r] * 30) {
            Frame(body, rates[r]);
            ++frames;
        }
        EXPECT_FALSE(Moving(body)) << rates[r];
        // It fell for about 0.55 s and settled within a few seconds.
        EXPECT_GT(frames, rates[r] / 2) << rates[r];
        EXPECT_LT(frames, rates[r] * 5) << rates[r];
        float m[9];
        float p[3];
        body->m_pGeom->GetRootTM(m, p);
        // The up axis (y row) within 1° of vertical.
        EXPECT_GT(m[4], std::cos(1.0f * 3.14159265f / 180.0f)) << rates[r];
        heights[r] = p[1];
        // On the floor: the box's bottom at height 0, give or take the slight tilt it lands with.
        EXPECT_NEAR(p[1], 50.0f, 0.5f) << rates[r];
        EXPECT_EQ(body->m_pImpactGeom, m_pFloor->m_pBaseGeom);
    }
    EXPECT_LE(*std::max_element(heights, heights + 4) - *std::min_element(heights, heights + 4), 0.5f)
        << heights[0] << " " << heights[1] << " " << heights[2] << " " << heights[3];
}

// A crate dropped on one edge tips over onto a face and rests there, at every rate.
TEST_F(AnimphysRigidBody, ACrateLandingOnAnEdgeTipsOntoAFace)
{
    Settings()->m_bPcPhysics = true;
    const float half[3] = {50, 50, 50};
    for (int fps : {30, 60, 144, 240}) {
        FrameTimingResetForTests();
        FrameRateSet(static_cast<uint32_t>(fps));
        CRigidBody* body = Crate(("Tipped" + std::to_string(fps)).c_str(), half, 350.0f);
        ASSERT_NE(body, nullptr);
        // Turned 30° about z before it is set up.
        const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
        float m[9], p[3];
        body->m_pGeom->GetRootTM(m, p);
        const float turned[9] = {m[0], m[1], m[2], -s, c, 0, c, s, 0};
        body->m_pGeom->SetRootTM(turned, p);
        // What "Activate" does: the particles placed on the turned object, then awake.
        body->SetupTransform();
        body->Enable();
        int frames = 0;
        while (Moving(body) && frames < fps * 30) {
            Frame(body, fps);
            ++frames;
        }
        EXPECT_FALSE(Moving(body)) << fps;
        body->m_pGeom->GetRootTM(m, p);
        // Some face down: one of the axes within 1° of vertical, the centre 50 above the floor.
        const float most = std::max({std::fabs(m[1]), std::fabs(m[4]), std::fabs(m[7])});
        EXPECT_GT(most, std::cos(1.0f * 3.14159265f / 180.0f)) << fps;
        EXPECT_NEAR(p[1], 50.0f, 0.5f) << fps;
    }
}

TEST_F(AnimphysRigidBody, MotionStopsAfterTheLifeCountdownOrBelowTheWorld)
{
    FrameRateSet(30);
    const float half[3] = {20, 20, 20};
    m_Collision.m_bOn = false;
    CRigidBody* body = Crate("Faller", half, 0.0f);
    ASSERT_NE(body, nullptr);
    body->Enable();
    int frames = 0;
    while (Moving(body) && frames < 3000) {
        Frame(body, 30);
        ++frames;
    }
    EXPECT_FALSE(Moving(body));
    EXPECT_LT(body->m_Particles.particles[1].x[1], -10000.0f);
    EXPECT_LT(frames, 1000);

    // A body that keeps moving stops when its 1000 ticks are over.
    CRigidBody* spinner = Crate("Spinner", half, 0.0f);
    ASSERT_NE(spinner, nullptr);
    spinner->Enable();
    spinner->m_nLifeCountdown = 3;
    for (int i = 0; i < 2; ++i) {
        Frame(spinner, 30);
        EXPECT_TRUE(Moving(spinner)) << i;
    }
    Frame(spinner, 30);
    EXPECT_FALSE(Moving(spinner));
}

TEST_F(AnimphysRigidBody, ImpactSoundsNeedAQuietGapAndOnlyThreePlayPerActivation)
{
    CountingSound sound;
    m_pSys->m_pSoundModule = &sound;
    const float half[3] = {20, 20, 20};
    CRigidBody* body = Crate("Clatter", half, 100.0f);
    ASSERT_NE(body, nullptr);
    body->Enable();
    body->m_lSoundMaterial = 3;
    body->m_pImpactGeom = m_pFloor->m_pBaseGeom;
    struct Step {
        int32_t time;
        int left;
    } steps[] = {{1000, 2}, {1102, 2}, {1400, 1}, {1700, 0}, {2000, 0}};
    for (const Step& step : steps) {
        m_pSys->m_FrameTime.secs = step.time;
        body->PlaySound();
        EXPECT_EQ(body->m_nImpactSoundsLeft, step.left) << step.time;
    }
    // 1102 is 100 ms after 1000: silent; 1400 and 1700 play; 2000 finds none left. Without a
    // material database the mapped sound is 0, which the room passes on as its event only.
    EXPECT_EQ(body->m_nImpactSoundsLeft, 0);
    EXPECT_TRUE(sound.m_Sounds.empty());
    EXPECT_EQ(body->m_tLastContact.secs, 2000);
    // The first impact sound of the activation carries the impact event.
    ASSERT_FALSE(sound.m_Events.empty());
    EXPECT_EQ(sound.m_Events.front(), 17);
    EXPECT_EQ(sound.m_Events.size(), 1u);
    m_pSys->m_pSoundModule = nullptr;
}

// With the scene's material database, the impact sound is the body's sound material mapped
// against the surface's "SoundMaterial" (descriptors 0 and 1 both read the first row).
TEST_F(AnimphysRigidBody, ImpactSoundsMapTheSurfaceMaterialThroughTheDatabase)
{
    kvntest::SceneFixture fixture("matdesc.py");
    ASSERT_TRUE(fixture.Ok());
    const std::string file = fixture.File("block.bin");
    std::vector<unsigned char> block(file.begin(), file.end());
    BS_Runtime::ZMaterialDescriptionDB db;
    ASSERT_TRUE(db.Init(block.data(), static_cast<uint32_t>(block.size())));
    BS_Runtime::ZMaterialDescriptionDB::m_Instance = &db;
    CountingSound sound;
    m_pSys->m_pSoundModule = &sound;
    const float half[3] = {20, 20, 20};
    CRigidBody* body = Crate("Clatter", half, 100.0f);
    ASSERT_NE(body, nullptr);
    body->m_lSoundMaterial = 3;
    const struct {
        uint32_t material;
        int mapped;
    } rows[] = {{0, 307}, {1, 307}, {2, 308}, {3, 309}};
    int32_t time = 1000;
    for (const auto& row : rows) {
        body->Enable();   // three sounds an activation
        body->m_pImpactGeom = m_pFloor->m_pBaseGeom;
        body->m_lImpactMaterial = row.material;
        time += 200;
        m_pSys->m_FrameTime.secs = time;
        sound.m_Sounds.clear();
        body->PlaySound();
        ASSERT_EQ(sound.m_Sounds.size(), 1u) << row.material;
        EXPECT_EQ(sound.m_Sounds[0], row.mapped) << row.material;
    }
    m_pSys->m_pSoundModule = nullptr;
    BS_Runtime::ZMaterialDescriptionDB::m_Instance = nullptr;
}

TEST_F(AnimphysRigidBody, ARisingElevatorLiftsTheBodyAndItsLastCentre)
{
    FrameRateSet(30);
    auto* car = static_cast<SElevatorCar*>(m_pRoot->CreateGeom("Car", SElevatorCar::kClass, false));
    ASSERT_NE(car, nullptr);
    const float half[3] = {20, 20, 20};
    m_Collision.m_bOn = false;
    CRigidBody* body = Crate("Rider", half, 100.0f);
    ASSERT_NE(body, nullptr);
    body->Enable();
    body->m_rElevator = car->GetRef();
    car->m_fDeltaY = 10.0f;
    const float centreBefore = body->m_vLastCentre[1];
    const float oldBefore = body->m_Particles.particles[2].oldx[1];
    body->Move(1.0f / 30);
    // Lifted by 10 before gravity acts; the last centre follows only upward moves.
    EXPECT_NEAR(body->m_Particles.particles[2].oldx[1], oldBefore + 10.0f, 1e-3f);
    EXPECT_GT(body->m_vLastCentre[1], centreBefore + 5.0f);
    car->m_fDeltaY = -10.0f;
    const float centreNow = body->m_vLastCentre[1];
    body->Move(1.0f / 30);
    EXPECT_LE(body->m_vLastCentre[1], centreNow + 1e-3f);
}

TEST_F(AnimphysRigidBody, PoolsHandOutTheirCapacityAndForcedRemovalStartsAtTheLastSlot)
{
    ZRigidBodyPoolManagerSingleton manager;
    ZRigidBodyPool* pool = manager.Add("ShardPool");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(manager.Add("ShardPool"), pool);
    EXPECT_EQ(manager.Find("ShardPool"), pool);
    EXPECT_NE(manager.Add("Two"), nullptr);
    EXPECT_NE(manager.Add("Three"), nullptr);
    EXPECT_EQ(manager.Add("Four"), nullptr);  // three pools at most
    const std::string longName(64, 'x');
    EXPECT_EQ(manager.Find(longName.c_str()), nullptr);
    EXPECT_EQ(manager.Add(longName.c_str()), nullptr);

    ASSERT_TRUE(pool->Create(40));
    EXPECT_FALSE(pool->Create(10));  // only once
    std::vector<kvntest::STestGeom*> shards;
    for (int i = 0; i < 41; ++i)
        shards.push_back(Object(m_pRoot, ("Shard" + std::to_string(i)).c_str()));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(pool->Assign(shards[i])) << i;
    EXPECT_FALSE(pool->Assign(shards[40]));
    EXPECT_EQ(pool->FreeCount(), 0u);
    // A body that removes itself frees its slot.
    auto* body = static_cast<CRigidBody*>(shards[7]->FindEvent("QRigidBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_nPoolId, ZRigidBodyPoolManager::CreateID(0, 7));
    EXPECT_TRUE(manager.Remove(body->m_nPoolId));
    EXPECT_FALSE(manager.Remove(ZRigidBodyPoolManager::CreateID(5, 0)));
    EXPECT_TRUE(pool->Assign(shards[40]));
    EXPECT_EQ(pool->m_nCursor, 7);

    // A group of five candidates, one free slot, forced: two bodies go, from the last slot on.
    ZRigidBodyPool* small = manager.Find("Two");
    ASSERT_TRUE(small->Create(3));
    ZGROUP* panes = Group(m_pRoot, "Panes");
    std::vector<kvntest::STestGeom*> flying;
    for (int i = 0; i < 2; ++i) {
        flying.push_back(Object(m_pRoot, ("Flying" + std::to_string(i)).c_str()));
        ASSERT_TRUE(small->Assign(flying[i]));
    }
    for (int i = 0; i < 5; ++i)
        Object(panes, ("Pane" + std::to_string(i)).c_str());
    ZArray<ZGEOM*> chosen;
    ZArray<ZGEOM*> left;
    EXPECT_FALSE(small->Assign(panes, 3, &chosen, &left, false));
    ASSERT_TRUE(small->Assign(panes, 3, &chosen, &left, true));
    EXPECT_EQ(chosen.Count(), 3u);
    EXPECT_EQ(left.Count(), 2u);
    // Every pane is either chosen or left, and the ones left keep the group's order.
    auto index = [&](ZGEOM* g) {
        int i = 0;
        for (ZBaseGeom* c = panes->m_pFirstChild; c; c = c->Next(), ++i)
            if (c->m_pGeom == g)
                return i;
        return -1;
    };
    std::vector<int> seen;
    for (uint32_t i = 0; i < chosen.Count(); ++i)
        seen.push_back(index(chosen[i]));
    for (uint32_t i = 0; i < left.Count(); ++i)
        seen.push_back(index(left[i]));
    EXPECT_LT(index(left[0]), index(left[1]));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    // The cursor stood at slot 1 (Flying1): it went first, then Flying0 after the wrap.
    EXPECT_EQ(flying[1]->FindEvent("QRigidBody"), nullptr);
    EXPECT_EQ(flying[0]->FindEvent("QRigidBody"), nullptr);
    EXPECT_TRUE(flying[0]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_FALSE(small->ForceRemoval(4));
    EXPECT_TRUE(small->ForceRemoval(0));
}

// The body looks for the registered elevator it stands in: inside the car's box above it, not
// beside it, and none once the car is gone from the game data.
TEST_F(AnimphysRigidBody, TheBodyFindsTheElevatorCarItStandsIn)
{
    ZTK3GameData data;
    g_pGameData = &data;
    auto* car = static_cast<SElevatorCar*>(m_pRoot->CreateGeom("Car", SElevatorCar::kClass, false));
    ASSERT_NE(car, nullptr);
    const float zero[3] = {0, 0, 0};
    const float carHalf[3] = {100, 100, 100};
    car->m_pBaseGeom->SetCen(zero);
    car->m_pBaseGeom->SetSize(carHalf);
    data.AddElevator(car->GetRef());
    const float half[3] = {20, 20, 20};
    CRigidBody* body = Crate("Rider", half, 150.0f);
    ASSERT_NE(body, nullptr);
    body->UpdateElevatorState();
    EXPECT_EQ(static_cast<unsigned long>(body->m_rElevator), car->GetRef());
    const float beside[3] = {500, 150, 0};
    body->m_pGeom->SetPos(beside);
    body->UpdateElevatorState();
    EXPECT_EQ(static_cast<unsigned long>(body->m_rElevator), 0u);
    // A moving car widens its box by 20 for a body that rides it.
    const float edge[3] = {110, 150, 0};
    body->m_pGeom->SetPos(edge);
    body->m_rElevator = car->GetRef();
    car->m_fDeltaY = 5.0f;
    body->UpdateElevatorState();
    EXPECT_EQ(static_cast<unsigned long>(body->m_rElevator), car->GetRef());
    car->m_fDeltaY = 0.0f;
    body->UpdateElevatorState();
    EXPECT_EQ(static_cast<unsigned long>(body->m_rElevator), 0u);
    data.RemoveElevator(car->GetRef());
    const float inside[3] = {0, 150, 0};
    body->m_pGeom->SetPos(inside);
    body->UpdateElevatorState();
    EXPECT_EQ(static_cast<unsigned long>(body->m_rElevator), 0u);
    g_pGameData = nullptr;
}

// An item carried by a body is told when it starts and stops moving.
TEST_F(AnimphysRigidBody, AnItemIsToldWhenItsBodyStartsAndStopsMoving)
{
    auto* item = static_cast<STestItem*>(m_pRoot->CreateGeom("Item", STestItem::kClass, false));
    ASSERT_NE(item, nullptr);
    kvntest::STestGeom* part = Object(item, "Part");
    const float zero[3] = {0, 0, 0};
    const float half[3] = {10, 5, 10};
    part->m_pBaseGeom->SetCen(zero);
    part->m_pBaseGeom->SetSize(half);
    const float pos[3] = {0, 200, 0};
    item->SetPos(pos);
    auto* body = static_cast<CRigidBody*>(item->AddEvent("ZGEOM_QRigidBody"));
    ASSERT_NE(body, nullptr);
    body->SetRemoveAfterUse(false);
    ASSERT_TRUE(body->m_nFlags & CRigidBody::kFlagSetUp);
    body->Enable();
    EXPECT_EQ(item->m_iMoving, 1);
    EXPECT_EQ(item->m_iMoved, 0);
    body->Disable();
    EXPECT_EQ(item->m_iMoved, 1);
    // A coin's objects leave collision bit 2 while it moves and take it back when it stops.
    body->m_nFlags |= CRigidBody::kFlagCoin;
    body->Enable();
    EXPECT_EQ(part->m_pBaseGeom->GetControl() & 0x2u, 0u);
    body->Disable();
    EXPECT_NE(part->m_pBaseGeom->GetControl() & 0x2u, 0u);
    EXPECT_NE(item->m_pBaseGeom->GetControl() & 0x2u, 0u);
}

namespace {

// The scene kit's console prim cases, installed in the prim handle table; names to handles.
class PrimCases {
public:
    PrimCases()
    {
        kvntest::TempDir dir;
        const kvntest::SProcessResult r =
            kvntest::RunPython({kvntest::FixturePath("scenekit/consoleprims.py"), "cases", dir / "cases.prm"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string file;
        kvntest::ReadFile(dir / "cases.prm", &file);
        std::istringstream lines(r.out);
        std::string name;
        uint32_t handle;
        while (lines >> name >> handle)
            m_Names[name] = handle;
        auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
        std::memcpy(block, file.data(), file.size());
        const unsigned used = m_Module.CompactPrimBuffer(block, static_cast<unsigned>(file.size()));
        EXPECT_TRUE(m_Module.InstallPrimBuffer(block, used + kPrimRunTimeArea));
    }
    ~PrimCases() { PrimHandlesClear(); }  // the module frees the installed block
    uint32_t operator[](const char* name) const { return m_Names.at(name); }

private:
    ZRenderBaseDll m_Module;
    std::map<std::string, uint32_t> m_Names;
};

using Point = std::array<float, 3>;

std::vector<Point> Sorted(const float (*buffer)[3], int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({std::round(buffer[i][0] * 1000.0f) / 1000.0f, std::round(buffer[i][1] * 1000.0f) / 1000.0f,
                          std::round(buffer[i][2] * 1000.0f) / 1000.0f});
    std::sort(points.begin(), points.end());
    return points;
}

}  // namespace

TEST_F(AnimphysRigidBody, TheHullComesFromDecodedMeshesAndStripsWithPcPhysicsAndFromBoxesWithout)
{
    const PrimCases prims;
    static float buffer[CRigidBody::kMaxVerticesPc][3];
    const float half[3] = {1, 2, 3};
    CRigidBody* body = Crate("Hull", half, 300.0f);
    ASSERT_NE(body, nullptr);
    ZGEOM* object = body->m_pGeom;
    object->m_pBaseGeom->SetPrim(prims["hull"]);
    const float turn[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    const float at[3] = {0, 300, 0};
    object->m_pBaseGeom->SetMatPos(turn, at);

    // The six extreme points of the first record; the records with mode bit 0 clear, a
    // see-through draw mode or flag bit 23 give none, whatever the object's placement.
    Settings()->m_bPcPhysics = true;
    const std::vector<Point> six = {{-10, 0, 0}, {0, -20, 0}, {0, 0, -30}, {0, 0, 30}, {0, 20, 0}, {10, 0, 0}};
    int count = body->GetVertices(buffer, false);
    EXPECT_EQ(Sorted(buffer, count), six);
    // The first direction, (−2, −2, −2), finds the point furthest against it first.
    EXPECT_EQ(Point({buffer[0][0], buffer[0][1], buffer[0][2]}), Point({0, 0, -30}));
    body->Setup2();
    EXPECT_EQ(body->m_lVertexCount, 6u);

    // Box-only bodies and console physics take the eight corners of the box.
    EXPECT_EQ(body->GetVertices(buffer, true), 8);
    Settings()->m_bPcPhysics = false;
    body->Setup2();
    EXPECT_EQ(body->m_lVertexCount, 8u);
    Settings()->m_bPcPhysics = true;

    // A strip prim gives its strip vertices through the collision module.
    object->m_pBaseGeom->SetPrim(prims["quad"]);
    count = body->GetVertices(buffer, false);
    EXPECT_EQ(Sorted(buffer, count), (std::vector<Point>{{0.5f, 1, 1.5f}, {1, 2, 3}, {1.5f, 3, 4.5f}, {2, 4, 6}}));

    // A group takes its sub-tree's meshes into its own space; when they give no point at all
    // the group falls back to its children's boxes.
    ZGROUP* group = Group(m_pRoot, "HullGroup");
    kvntest::STestGeom* part = Object(group, "Part");
    part->m_pBaseGeom->SetPrim(prims["hull"]);
    const float offset[3] = {5, 0, 0};
    part->SetPos(offset);
    const float groupPos[3] = {100, 50, -20};
    group->SetPos(groupPos);
    auto* groupBody = static_cast<CRigidBody*>(group->AddEvent("ZGEOM_QRigidBody"));
    ASSERT_NE(groupBody, nullptr);
    count = groupBody->GetVertices(buffer, false);
    std::vector<Point> shifted = six;
    for (Point& p : shifted)
        p[0] += 5.0f;
    std::sort(shifted.begin(), shifted.end());
    EXPECT_EQ(Sorted(buffer, count), shifted);
    part->m_pBaseGeom->SetPrim(prims["empty"]);
    part->m_pBaseGeom->SetSize(half);
    count = groupBody->GetVertices(buffer, false);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(Point({buffer[0][0], buffer[0][1], buffer[0][2]}), Point({6, 2, 3}));
    EXPECT_EQ(Point({buffer[7][0], buffer[7][1], buffer[7][2]}), Point({4, -2, -3}));
}

// A car that registers itself and rises 10 units a frame carries a falling body that stands in
// it 10 units higher each frame than an equal body far from any car.
TEST_F(AnimphysRigidBody, ABodyInARegisteredRisingCarRisesWithIt)
{
    FrameRateSet(30);
    ZTK3GameData data;
    g_pGameData = &data;
    m_Collision.m_bOn = false;
    ZGROUP* car = Group(m_pRoot, "Car");
    const float zero[3] = {0, 0, 0};
    const float carHalf[3] = {100, 100, 100};
    car->m_pBaseGeom->SetCen(zero);
    car->m_pBaseGeom->SetSize(carHalf);
    auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
    ASSERT_NE(house, nullptr);
    const float half[3] = {20, 20, 20};
    CRigidBody* rider = Crate("Rider", half, 150.0f);
    CRigidBody* alone = Crate("Alone", half, 150.0f);
    ASSERT_TRUE(rider && alone);
    const float away[3] = {3000, 150, 0};
    alone->m_pGeom->SetPos(away);
    alone->SetupTransform();
    rider->Enable();
    alone->Enable();
    house->FrameUpdate();
    float carHeight = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        carHeight += 10.0f;
        const float up[3] = {0, carHeight, 0};
        car->SetPos(up);
        house->FrameUpdate();
        m_dTime += 1.0 / 30;
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        m_pSys->m_FrameTime.secs = static_cast<int32_t>(m_dTime * 1024.0);
        FrameRecord(kCyclesPerSecond / 30);
        rider->FrameUpdate();
        alone->FrameUpdate();
    }
    EXPECT_EQ(static_cast<unsigned long>(rider->m_rElevator), car->GetRef());
    EXPECT_EQ(static_cast<unsigned long>(alone->m_rElevator), 0u);
    float m[9];
    float riderAt[3];
    float aloneAt[3];
    rider->m_pGeom->GetRootTM(m, riderAt);
    alone->m_pGeom->GetRootTM(m, aloneAt);
    EXPECT_NEAR(riderAt[1] - aloneAt[1], 50.0f, 0.5f);
    g_pGameData = nullptr;
}
