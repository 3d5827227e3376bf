// Bullets in the kit's corridor: a shot from inside its shooter through a pane, a double door,
// a hatch and a group of barrels to the end wall, with a probe on each object that logs what
// reaches it and answers "CanPenetrate" as the test says.
#include "engine/animphys/collisionbase.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/geombuffer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowstates.h"
#include "game/actors/hflowvisibility.h"

#include "game/objects/explosioncontroller.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zprojectilecorridor {

// What reached the probes, in order: "Object message" (messages by short name).
std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// Objects that let the bullet through when asked, and the hit count each was asked with.
std::map<std::string, bool>& Passes()
{
    static std::map<std::string, bool> s_Passes;
    return s_Passes;
}

std::vector<int32_t>& AskedCounts()
{
    static std::vector<int32_t> s_Counts;
    return s_Counts;
}

unsigned short Id(const char* name)
{
    return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0);
}

class SProbe : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        const char* name = m_pGeom->m_pBaseGeom->DisplayName();
        if (id == Id("CanPenetrate")) {
            auto* query = static_cast<SCanPenetrate*>(data);
            AskedCounts().push_back(query->m_nHits);
            if (Passes()[name])
                query->m_bAnswer = 1;
            Log().push_back(std::string(name) + " CanPenetrate");
        } else if (id == Id("ProjectileHit")) {
            Log().push_back(std::string(name) + " ProjectileHit");
        } else if (id == ZProjectile::kMsgHitObject) {
            const uint64_t hit = *static_cast<const uint64_t*>(data);
            Log().push_back(std::string(name) + " tk3hitobject " + ZGEOM::RefToPtr(hit)->m_pBaseGeom->DisplayName());
        } else if (id == Id("EXPLODE_Explode_Impact")) {
            Log().push_back(std::string(name) + " Explode_Impact");
        }
        return 0;
    }
};

const ZRoutineRegistration<SProbe> s_Probe("ZGEOM_KvnCorridorProbe", "KvnCorridorProbe", "ZGEOM", ZEventBase::kCommand);

class ProjectileCorridor : public kvntest::KitSceneTest {
protected:
    virtual const char* Command() const { return "corridorscene.py'"; }
    void SetUp() override
    {
        Log().clear();
        Passes().clear();
        AskedCounts().clear();
        ASSERT_TRUE(OpenKitScene(Command(), "CorridorScene", "corridor.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        // The engine's base collision module, which meets objects by their bound boxes (the kit
        // writes no meshes for them).
        m_pLoadedCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        // The solids' bounds and prims as the kit lists them, then the dynamic tree anew.
        ZROOM* root = m_pDb->m_pRoot;
        root->FreeDynamicTrees();
        const float rootCen[3] = {500, 150, 0}, rootSize[3] = {1500, 400, 400};
        root->m_pBaseGeom->SetCen(rootCen);
        root->m_pBaseGeom->SetSize(rootSize);
        std::istringstream lines(m_Files.extra);
        std::string path;
        float cen[3], size[3];
        uint32_t prim;
        while (lines >> path >> cen[0] >> cen[1] >> cen[2] >> size[0] >> size[1] >> size[2] >> prim) {
            ZGEOM* geom = root->FindGeom(path.c_str());
            ASSERT_NE(geom, nullptr) << path;
            geom->m_pBaseGeom->SetCen(cen);
            geom->m_pBaseGeom->SetSize(size);
            geom->m_pBaseGeom->m_lPrim = prim;
        }
        root->CreateDynamicTrees();
        for (const char* name : {"Corridor\\Shooter", "Corridor\\Pane", "Corridor\\DoorFrame", "Corridor\\DoorFrame\\DoorLeaf",
                                 "Corridor\\Hatch", "Corridor\\Barrels", "Corridor\\Barrels\\Barrel", "Corridor\\Wall",
                                 "Corridor\\Bullet"}) {
            ZGEOM* geom = root->FindGeom(name);
            ASSERT_NE(geom, nullptr) << name;
            ASSERT_NE(ZEventBase::DoInit(geom->AddEvent("KvnCorridorProbe")), nullptr) << name;
        }
        m_pBullet = root->FindGeom("Corridor\\Bullet");
        m_pShooter = root->FindGeom("Corridor\\Shooter");
        m_pEvent = dynamic_cast<ZProjectile*>(m_pBullet->FindEvent("Projectile"));
        ASSERT_NE(m_pEvent, nullptr);
        ZProjectileBase::RefreshClassValues();
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::s_pCollisionBase = m_pLoadedCollision;
        ZCollisionBase::DeleteCollision();
        ZProjectileBase::m_rCrowd = 0;
    }

    // Fires along +x from (0, 150, 0) at `speed` units per second; the game clock stands at
    // `ticks` after a previous frame `elapsed` ticks earlier.
    void Fire(float speed, bool canPenetrate, int32_t elapsed = 41, float range = 5000.0f)
    {
        const float start[3] = {0, 150, 0};
        m_pBullet->SetPos(start);
        m_System.m_PrevFrameTime.secs = 2048;
        m_System.m_FrameTime.secs = 2048 + elapsed;
        CProjectileActivate record;
        record.m_rShooter = m_pShooter->GetRef();
        record.m_fMuzzleVelocity = speed;
        record.m_fRange = range;
        record.m_bCanPenetrate = canPenetrate;
        record.m_vTarget[0] = 3000.0f;
        record.m_vTarget[1] = 150.0f;
        m_pBullet->SendCommand(Id("Activate"), &record, nullptr);
    }
    // The messages of the flight, without the shooter's and the bullet's own.
    static std::vector<std::string> Hits()
    {
        std::vector<std::string> out;
        for (const std::string& line : Log())
            if (line.rfind("Shooter", 0) != 0 && line.rfind("Bullet", 0) != 0)
                out.push_back(line);
        return out;
    }
    // LCG steps of the system's generator from `from` to its present seed (-1 beyond 1000).
    int DrawsSince(uint32_t from) const
    {
        for (int n = 0; n <= 1000; ++n, from = from * 69069u + 1u)
            if (from == m_System.m_lRandSeed)
                return n;
        return -1;
    }

    ZCollisionBase m_Collision;
    ZCollisionBase* m_pLoadedCollision = nullptr;
    ZGEOM* m_pBullet = nullptr;
    ZGEOM* m_pShooter = nullptr;
    ZProjectile* m_pEvent = nullptr;
};

TEST_F(ProjectileCorridor, APenetratingBulletPassesItsShooterThePaneAndWhatLetsItThrough)
{
    const uint32_t shooterBits = m_pShooter->m_pBaseGeom->GetControl() & 0x6;
    Passes() = {{"DoorFrame", true}, {"Hatch", true}, {"Barrel", true}};
    Fire(30000.0f, true);
    EXPECT_EQ(Hits(), (std::vector<std::string>{
                          "Pane ProjectileHit",                                       // 0x4: not asked
                          "DoorFrame CanPenetrate", "DoorFrame ProjectileHit", "DoorLeaf ProjectileHit",
                          "Hatch CanPenetrate", "Hatch ProjectileHit", "Hatch ProjectileHit",
                          "Barrel CanPenetrate", "Barrels ProjectileHit",             // the group, not the part
                          "Wall CanPenetrate", "Wall ProjectileHit"}));
    EXPECT_EQ(AskedCounts(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(m_pEvent->m_nHits, 4);
    // The shooter hears of every hit object, and the bullet's own geom gets each impact.
    std::vector<std::string> shooter, bullet;
    for (const std::string& line : Log()) {
        if (line.rfind("Shooter", 0) == 0)
            shooter.push_back(line);
        else if (line.rfind("Bullet", 0) == 0)
            bullet.push_back(line);
    }
    EXPECT_EQ(shooter, (std::vector<std::string>{"Shooter tk3hitobject Pane", "Shooter tk3hitobject DoorLeaf",
                                                 "Shooter tk3hitobject Hatch", "Shooter tk3hitobject Barrel",
                                                 "Shooter tk3hitobject Wall"}));
    EXPECT_EQ(bullet.size(), 5u);
    // It stops one unit inside the wall's face (x = 990) and finishes at the next frame.
    float at[3];
    m_pBullet->GetPos(at);
    EXPECT_NEAR(at[0], 991.0f, 0.01f);
    EXPECT_NEAR(at[1], 150.0f, 0.01f);
    EXPECT_TRUE(m_pEvent->m_nFlags & ZProjectileBase::kFinished);
    EXPECT_FALSE(m_pBullet->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    EXPECT_EQ(m_pShooter->m_pBaseGeom->GetControl() & 0x6, shooterBits) << "the shooter's bits come back";
    m_System.m_FrameTime.secs += 41;
    m_pEvent->FrameUpdate();
    EXPECT_TRUE(m_pBullet->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    // The barrels, with their level data and no hit points to lose, went off at the shot.
    ZGEOM* barrels = m_pDb->m_pRoot->FindGeom("Corridor\\Barrels");
    auto* charge = dynamic_cast<CExplosionController*>(barrels->FindEvent("ExplosionController"));
    ASSERT_NE(charge, nullptr);
    EXPECT_FLOAT_EQ(charge->m_fBlastDamage, 100.0f);
    EXPECT_FLOAT_EQ(charge->m_fOuterRadius, 300.0f);
    EXPECT_TRUE(charge->m_bExploded);
    EXPECT_TRUE(charge->m_bExploding);
}

TEST_F(ProjectileCorridor, WithoutPenetrationThePaneIsAskedAndARefusalEndsTheFlight)
{
    Fire(30000.0f, false);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"Pane CanPenetrate", "Pane ProjectileHit"}));
    float at[3];
    m_pBullet->GetPos(at);
    EXPECT_NEAR(at[0], 199.0f, 0.01f);

    // Let through by the pane, the door answers no.
    Log().clear();
    Passes() = {{"Pane", true}};
    Fire(30000.0f, false);
    EXPECT_EQ(Hits(), (std::vector<std::string>{"Pane CanPenetrate", "Pane ProjectileHit", "DoorFrame CanPenetrate",
                                                "DoorFrame ProjectileHit", "DoorLeaf ProjectileHit"}));
}

TEST_F(ProjectileCorridor, RangeSizeAndElapsedTimeDecideHowFarAndWhenItEnds)
{
    struct {
        float size, range;
        int32_t elapsed;
        bool inactiveNow;  // made inactive in the frame it was fired
        bool finished;
    } const cases[] = {
        {50.0f, 10.0f, 41, true, true},      // flew 40 (within its size of 50) past a range of 10
        {1.0f, 10.0f, 41, false, true},      // longer than it is: one frame later
        {1.0f, 5000.0f, 0, false, false},    // no game time: nothing moves
    };
    for (const auto& c : cases) {
        const float size[3] = {c.size, 1.0f, 1.0f};
        m_pBullet->m_pBaseGeom->SetSize(size);
        m_pBullet->m_pBaseGeom->SetControl(0, ZBaseGeom::kControlInactive);
        Log().clear();
        Fire(1000.0f, false, c.elapsed, c.range);
        float at[3];
        m_pBullet->GetPos(at);
        EXPECT_NEAR(at[0], c.elapsed ? 40.04f : 0.0f, 0.01f) << c.size;  // 1000 units/s for 41/1024 s
        EXPECT_EQ((m_pBullet->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0, c.inactiveNow) << c.size;
        EXPECT_EQ((m_pEvent->m_nFlags & ZProjectileBase::kFinished) != 0, c.finished && !c.inactiveNow) << c.size;
        EXPECT_TRUE(Hits().empty()) << c.size;
    }
}

TEST_F(ProjectileCorridor, RandomDrawsPerBulletFollowTheCrowdRule)
{
    const uint32_t seed = 12345;
    // No crowd: the two spread draws only, whatever the bullet meets.
    m_System.m_lRandSeed = seed;
    Passes() = {{"DoorFrame", true}, {"Hatch", true}, {"Barrel", true}};
    Fire(30000.0f, true);
    EXPECT_EQ(DrawsSince(seed), 2);

    // With a crowd, another shooter's bullet draws once per hit test: five tests (pane, door,
    // hatch, barrel, wall). The crowd here has no one in the line.
    ZGEOM* crowd = m_pDb->m_pRoot->CreateGeom("Crowd", ZHFlow::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(crowd && crowd->IsA<ZHFlow>());
    m_pDb->GetSceneCom()->SetVal("rCrowd", int(crowd->GetRef()), eCOMTypeLong);
    ZProjectileBase::RefreshClassValues();
    ASSERT_EQ(ZProjectileBase::m_rCrowd, crowd->GetRef());
    m_System.m_lRandSeed = seed;
    Log().clear();
    Fire(30000.0f, true);
    EXPECT_EQ(DrawsSince(seed), 2 + 5);
    EXPECT_EQ(Hits().size(), 11u) << "a crowd that misses leaves the scene test";
}

// A bullet saved mid-flight and read back goes on where it was; refs that name nothing (a
// direct ref to an empty slot among them) read as none.
TEST_F(ProjectileCorridor, ASavedBulletFliesOnAndDropsRefsToNothing)
{
    Passes() = {{"DoorFrame", true}};
    Fire(6000.0f, true);  // 240 units: past the pane
    ASSERT_EQ(Hits(), (std::vector<std::string>{"Pane ProjectileHit"}));
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Event", *static_cast<ZSerializable*>(m_pEvent));
        writer.End();
    }
    const float distance = m_pEvent->m_fDistance, lastTime = m_pEvent->m_fLastTime;
    const uint32_t flags = m_pEvent->m_nFlags;
    m_pEvent->Reset();
    m_pEvent->m_nFlags = 0;
    {
        ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *static_cast<ZSerializable*>(m_pEvent));
        reader.End();
    }
    EXPECT_EQ(m_pEvent->m_fDistance, distance);
    EXPECT_EQ(m_pEvent->m_fLastTime, lastTime);
    EXPECT_EQ(m_pEvent->m_nFlags, flags);
    EXPECT_EQ(m_pEvent->m_rShooter, m_pShooter->GetRef());
    EXPECT_EQ(m_pEvent->m_fRange, 5000.0f);
    Log().clear();
    m_System.m_FrameTime.secs += 512;  // 3000 units more: on through the door
    m_pEvent->FrameUpdate();
    EXPECT_EQ(Hits().front(), "DoorFrame CanPenetrate");

    // Refs to nothing: an unused direct slot, a stale generation, a value wider than 32 bits.
    const uint64_t unused = ZGeomBuffer::kDirectRefBit | (ZGeomBuffer::m_Instance->m_nSlots - 1) * ZGeomBuffer::kDirectSlotBytes;
    for (uint64_t ref : {unused, uint64_t(m_pShooter->GetRef()) + ZGeomBuffer::m_Instance->m_nSlots,
                         uint64_t(m_pShooter->GetRef()) | (uint64_t(1) << 32)})
        EXPECT_EQ(ZProjectileBase::SavedGeomRef(ref), 0u) << std::hex << ref;
    EXPECT_EQ(ZProjectileBase::SavedGeomRef(m_pShooter->GetRef()), m_pShooter->GetRef());
}

// The corridor with the kit's crowd between the shooter and the pane: 20 people on a 10 x 10
// map 200 units a side (20 units a cell), its y 5 on the bullet's line.
class ProjectileCorridorCrowd : public ProjectileCorridor {
protected:
    const char* Command() const override { return "corridorscene.py' crowd"; }
};

// The shot makes everyone around the shooter panic; its bullet kills the first person on its
// line (one further along lives), stops in the body and never reaches the pane.
TEST_F(ProjectileCorridorCrowd, TheBulletKillsThePersonItMeetsAndTheRestPanic)
{
    ZGEOM* geom = m_pDb->m_pRoot->FindGeom("Corridor\\Crowd");
    ASSERT_TRUE(geom && geom->IsA<ZHFlow>());
    auto* crowd = static_cast<ZHFlow*>(geom);
    if (!crowd->Active())
        crowd->DoInit();
    ASSERT_TRUE(crowd->Active());
    ASSERT_EQ(crowd->m_lInstanceCount, 20u);
    ZProjectileBase::RefreshClassValues();
    ASSERT_EQ(ZProjectileBase::m_rCrowd, crowd->GetRef()) << "the crowd publishes itself";
    // The view of a frame draws everyone in their present state.
    auto draw = [&] {
        ++m_System.m_lFrameCount;
        crowd->VisibleUpdateBegin();
        for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
            SFlowBoneInstance record{};
            crowd->m_apStates[f.m_eState]->VisibleUpdate(*crowd, f, record);
            ASSERT_NE(record.m_pBones, nullptr) << i;
            if (i == 0) {
                ASSERT_NEAR(record.m_vPos[0], 60.0f, 1e-3f);
                ASSERT_NEAR(record.m_vPos[2], 0.0f, 1e-3f);
            }
        }
        crowd->VisibleUpdateEnd();
        crowd->UpdateBones();
    };
    // Two people walking on the line at x 60 and 140, the rest along the map's edges, off it.
    auto arrange = [&] {
        for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i) {
            ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
            f.m_vPos[0] = i < 2 ? 3.0f + 4.0f * float(i) : 0.5f + float(i % 10);
            f.m_vPos[1] = i < 2 ? 5.0f : (i < 11 ? 0.5f : 9.5f);
            f.m_vPos[2] = 0.0f;
            f.m_nHeading = int16_t(i * 3000);
            f.m_eState = ZHFlowState::WALK;
            f.m_nFlags &= uint8_t(~ZHFlow::kAltWalk);   // the kit's walkers have one walk
        }
        crowd->UpdateLookupMap();
    };
    // Fired at 500 units a second, the bullet flies 20 units in its first frame: the shot makes
    // everyone panic. The next view draws them panicking, and the next second's flight meets the
    // first on the line. Another shooter's bullet tests the crowd on a draw above 0.6: the first
    // seed that gives it.
    int tries = 0;
    for (uint32_t seed = 1; seed < 40 && crowd->m_pInstances[0].m_eState != ZHFlowState::DEAD; ++seed, ++tries) {
        arrange();
        ASSERT_NO_FATAL_FAILURE(draw());
        Log().clear();
        m_System.m_lRandSeed = seed;
        Fire(500.0f, true);
        for (uint32_t i = 0; i < crowd->m_lInstanceCount; ++i)
            ASSERT_EQ(crowd->m_pInstances[i].m_eState, ZHFlowState::PANIC) << i;
        ASSERT_NO_FATAL_FAILURE(draw());
        m_System.m_FrameTime.secs += 1024;
        m_pEvent->FrameUpdate();
    }
    ASSERT_GT(tries, 0);
    EXPECT_EQ(crowd->m_pInstances[0].m_eState, ZHFlowState::DEAD);
    for (uint32_t i = 1; i < crowd->m_lInstanceCount; ++i)
        EXPECT_EQ(crowd->m_pInstances[i].m_eState, ZHFlowState::PANIC) << i;
    EXPECT_TRUE(Hits().empty()) << "the pane is not reached";
    float at[3];
    m_pBullet->GetPos(at);
    EXPECT_GT(at[0], 30.0f);
    EXPECT_LT(at[0], 80.0f);
    EXPECT_TRUE(m_pEvent->m_nFlags & ZProjectileBase::kFinished);
}

}  // namespace zprojectilecorridor
