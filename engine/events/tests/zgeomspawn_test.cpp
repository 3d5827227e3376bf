// The geom spawner on a small scene: copies that fell due in one frame, the random draws, the
// camera rule, pools, the start message and duration, and a template that goes away.
#include <gtest/gtest.h>

#include "engine/events/zgeomspawn.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cmath>
#include <string>

using namespace kvntest;

namespace geomspawntest {

constexpr unsigned short kCamLeave = 2053;
constexpr unsigned short kCamEnter = 2054;

class GeomSpawn : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pTemplate = Object(m_pRoot, "Crate");
        m_pTemplate->MakeInactive();
        m_pHall = Group(m_pRoot, "Hall");
        const float at[3] = {10.0f, 20.0f, 30.0f};
        m_pHall->SetPos(at);
        m_pOwn = Object(m_pHall, "Spawner");
        const float own[3] = {1.0f, 2.0f, 3.0f};
        m_pOwn->SetPos(own);
        m_pSys->SetTime(5000);
    }

    // The spawner on `geom` with its level data set by `setup`, raised through Init.
    template <class F>
    ZGeomSpawn* Spawner(ZGEOM* geom, F setup)
    {
        ZEventBase::m_DefaultStatus = 0;
        auto* s = static_cast<ZGeomSpawn*>(geom->AddEvent("GeomSpawn"));
        EXPECT_NE(s, nullptr);
        if (!s)
            return nullptr;
        s->m_rTemplate = m_pTemplate->GetRef();
        s->m_fInterval = 0.1f;
        setup(*s);
        ZEventBase::m_DefaultStatus = 5;
        return static_cast<ZGeomSpawn*>(ZEventBase::DoInit(s));
    }
    ZGeomSpawn* Spawner()
    {
        return Spawner(m_pOwn, [](ZGeomSpawn&) {});
    }

    static int Copies(const ZGROUP* group)
    {
        int n = 0;
        for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next())
            n += std::string(r->DisplayName()) == "Crate" && !(r->m_lControl & ZBaseGeom::kControlInactive);
        return n;
    }
    // The first active copy among a group's children, or null.
    static ZBaseGeom* Copy(const ZGROUP* group)
    {
        for (ZBaseGeom* r = group->m_pFirstChild; r; r = r->Next()) {
            if (std::string(r->DisplayName()) == "Crate" && !(r->m_lControl & ZBaseGeom::kControlInactive))
                return r;
        }
        return nullptr;
    }
    static void ClearCopies(const ZGROUP* group)
    {
        while (ZBaseGeom* r = Copy(group))
            r->m_pGeom->Delete();
    }
    static bool FrameOn(const ZGeomSpawn* s) { return (s->m_lEventFlags & ZEventBase::kFrameUpdate) != 0; }
    // LCG steps from `seed` to the system's seed; -1 past 1000.
    int Draws(uint32_t seed) const
    {
        for (int n = 0; n <= 1000; ++n, seed = seed * 69069u + 1u) {
            if (seed == m_pSys->m_lRandSeed)
                return n;
        }
        return -1;
    }
    void Frame(ZGeomSpawn* s, int32_t ticks)
    {
        m_pSys->SetTime(ticks);
        s->FrameUpdate();
    }

    STestGeom* m_pTemplate = nullptr;
    ZGROUP* m_pHall = nullptr;
    STestGeom* m_pOwn = nullptr;
};

}  // namespace geomspawntest

using geomspawntest::GeomSpawn;

// Overdue by 256 ticks at 102 a copy: three copies, the next 50 ahead; then one per due time.
TEST_F(GeomSpawn, EveryCopyThatFellDueIsMadeInOneFrame)
{
    ZGeomSpawn* s = Spawner();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(FrameOn(s)) << "without start message or camera rule the spawner runs from Init";
    EXPECT_EQ(s->m_tNextSpawn, 5000);
    Frame(s, 5000);
    EXPECT_EQ(Copies(m_pHall), 0) << "nothing is due at the start time itself";
    s->m_tNextSpawn = 5000 - 256;
    Frame(s, 5000);
    EXPECT_EQ(Copies(m_pHall), 3);
    EXPECT_EQ(s->m_tNextSpawn, 5050);
    Frame(s, 5050);
    EXPECT_EQ(Copies(m_pHall), 3);
    Frame(s, 5051);
    EXPECT_EQ(Copies(m_pHall), 4);
    EXPECT_EQ(s->m_tNextSpawn, 5152);
    // Each copy is an active object of the template's class at the spawner's place.
    for (ZBaseGeom* r = m_pHall->m_pFirstChild; r; r = r->Next()) {
        if (std::string(r->DisplayName()) != "Crate")
            continue;
        ASSERT_TRUE(r->m_pGeom && r->m_pGeom->IsA<STestGeom>());
        float p[3];
        r->GetPos(p);
        EXPECT_FLOAT_EQ(p[0], 1.0f);
        EXPECT_FLOAT_EQ(p[2], 3.0f);
    }
    EXPECT_TRUE(m_pTemplate->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
}

// An interval below one tick still ends the frame's loop.
TEST_F(GeomSpawn, AnIntervalUnderATickCountsAsOne)
{
    for (float interval : {0.0f, -1.0f, 0.0005f, NAN}) {
        ZGeomSpawn* s = Spawner(m_pOwn, [interval](ZGeomSpawn& e) { e.m_fInterval = interval; });
        ASSERT_NE(s, nullptr);
        const int before = Copies(m_pHall);
        Frame(s, 5004);
        EXPECT_EQ(Copies(m_pHall) - before, 4) << interval;
        m_pOwn->FreeEvent(s);
        m_pSys->SetTime(5000);
    }
}

// Rotation first, offset second: three FRand1 each, only for the ranges that are set.
TEST_F(GeomSpawn, EachCopyDrawsOneDirectionPerRangeInOrder)
{
    struct Case {
        float rotation, offset;
        int draws;
    } cases[] = {{0, 0, 0}, {0, 10, 3}, {30, 0, 3}, {30, 10, 6}};
    for (const Case& c : cases) {
        ZGeomSpawn* s = Spawner(m_pOwn, [&c](ZGeomSpawn& e) {
            e.m_vRandomRotation[1] = c.rotation;
            e.m_vRandomOffset[0] = c.offset;
        });
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_bRandomRotation, c.rotation != 0);
        EXPECT_NEAR(s->m_vRandomRotation[1], c.rotation * 0.01745329f, 1e-6f);
        m_pSys->SRand(1234u, __FILE__, __LINE__);
        Frame(s, 5000 + 102 + 1);
        EXPECT_EQ(Draws(1234u), 2 * c.draws) << c.rotation << " " << c.offset;
        m_pOwn->FreeEvent(s);
        m_pSys->SetTime(5000);
    }
    // The offset is the documented direction (three FRand1 normalised), x scaled by 10: alone
    // it is the first draw; after a rotation draw it is the second, and the turn keeps its length.
    for (bool turned : {false, true}) {
        ZGeomSpawn* s = Spawner(m_pOwn, [turned](ZGeomSpawn& e) {
            e.m_vRandomOffset[0] = 10.0f;
            e.m_vRandomRotation[1] = turned ? 45.0f : 0.0f;
        });
        ASSERT_NE(s, nullptr);
        uint32_t seed = 99u;
        m_pSys->SRand(seed, __FILE__, __LINE__);
        float d[6];
        for (float& v : d) {
            seed = seed * 69069u + 1u;
            v = (float((seed >> 8) & 0x7FFF) - 16384.0f) / 16384.0f;
        }
        const float* o = turned ? d + 3 : d;
        const float x = 10.0f * o[0] / std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        ClearCopies(m_pHall);
        Frame(s, 5001);
        ZBaseGeom* copy = Copy(m_pHall);
        ASSERT_NE(copy, nullptr);
        float p[3];
        copy->GetPos(p);
        const float moved[3] = {p[0] - 1.0f, p[1] - 2.0f, p[2] - 3.0f};
        EXPECT_NEAR(std::sqrt(moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2]), std::fabs(x), 1e-4f)
            << turned;
        if (!turned) {
            EXPECT_NEAR(moved[0], x, 1e-4f);
            EXPECT_FLOAT_EQ(moved[1], 0.0f);
            EXPECT_FLOAT_EQ(moved[2], 0.0f);
        }
        m_pOwn->FreeEvent(s);
        m_pSys->SetTime(5000);
    }
}

// Camera out: no updates, and the due times stand still; back in: every copy due meanwhile.
TEST_F(GeomSpawn, ACameraDependentSpawnerCatchesUpOnReturn)
{
    ZGeomSpawn* s = Spawner(m_pOwn, [](ZGeomSpawn& e) { e.m_bCameraDependent = true; });
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(FrameOn(s));
    EXPECT_TRUE(m_pOwn->WantCameraMsg());
    m_pOwn->SendCommand(geomspawntest::kCamEnter, nullptr, nullptr);
    EXPECT_TRUE(FrameOn(s));
    Frame(s, 5001);
    EXPECT_EQ(Copies(m_pHall), 1);
    m_pOwn->SendCommand(geomspawntest::kCamLeave, nullptr, nullptr);
    EXPECT_FALSE(FrameOn(s));
    m_pSys->SetTime(5001 + 1024);
    m_pOwn->SendCommand(geomspawntest::kCamEnter, nullptr, nullptr);
    ASSERT_TRUE(FrameOn(s));
    s->FrameUpdate();
    EXPECT_EQ(Copies(m_pHall), 1 + 10);   // due at 5102, 5204, ... 6020
    EXPECT_EQ(s->m_tNextSpawn, 5000 + 11 * 102);
}

// A start message starts a run; the duration ends it, and the next message restarts it. Without
// a start message the duration removes the spawner.
TEST_F(GeomSpawn, TheStartMessageAndTheDuration)
{
    const unsigned short go = m_pDb->RegisterZMsg("SpawnGo", 0, nullptr, 0);
    ZGeomSpawn* s = Spawner(m_pOwn, [go](ZGeomSpawn& e) {
        e.m_msgStart = go;
        e.m_fDuration = 0.5f;
    });
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->m_bRunning);
    EXPECT_FALSE(FrameOn(s));
    m_pSys->SetTime(6000);
    m_pOwn->SendCommand(go, nullptr, nullptr);
    EXPECT_TRUE(s->m_bRunning);
    EXPECT_TRUE(FrameOn(s));
    EXPECT_EQ(s->m_tStart, 6000);
    Frame(s, 6000 + 512);
    EXPECT_EQ(Copies(m_pHall), 6);
    EXPECT_TRUE(s->m_bRunning) << "ends only once the time lies past the duration";
    Frame(s, 6000 + 513);
    EXPECT_FALSE(s->m_bRunning);
    EXPECT_FALSE(FrameOn(s));
    m_pSys->SetTime(9000);
    m_pOwn->SendCommand(go, nullptr, nullptr);
    EXPECT_TRUE(s->m_bRunning);
    EXPECT_EQ(s->m_tNextSpawn, 9000);

    ZGeomSpawn* once = Spawner(m_pOwn, [](ZGeomSpawn& e) { e.m_fDuration = 0.1f; });
    ASSERT_NE(once, nullptr);
    Frame(once, 9000 + 103);
    EXPECT_GE(once->m_eStatus, ZEventBase::eStatusEnding);
}

// Under a pool the copies go to the pool's parent, at the same world place.
TEST_F(GeomSpawn, CopiesLeaveAPoolForItsParent)
{
    auto* pool = static_cast<ZAllocMany*>(m_pHall->CreateGeom("Pool", ZAllocMany::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(pool, nullptr);
    float turn[9];
    mreset(turn);
    const float quarter[3] = {0.0f, 1.5707963f, 0.0f};
    mrot(turn, quarter);
    const float at[3] = {100.0f, 0.0f, 0.0f};
    pool->SetMatPos(turn, at);
    STestGeom* own = Object(pool, "PooledSpawner");
    const float local[3] = {5.0f, 6.0f, 7.0f};
    own->SetPos(local);
    ZGeomSpawn* s = Spawner(own, [](ZGeomSpawn&) {});
    ASSERT_NE(s, nullptr);
    Frame(s, 5001);
    EXPECT_EQ(Copies(pool), 0);
    ASSERT_EQ(Copies(m_pHall), 1);
    ZBaseGeom* copy = Copy(m_pHall);
    ASSERT_NE(copy, nullptr);
    float want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
    own->m_pBaseGeom->GetRootPoint(want);
    copy->GetRootPoint(got);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f) << i;
    float wantMat[9], gotMat[9], ignored[3];
    own->GetRootTM(wantMat, ignored);
    copy->GetRootTM(gotMat, ignored);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(gotMat[i], wantMat[i], 1e-5f) << i;
}

// Owner and root destinations keep the world place; a lost template removes the spawner.
TEST_F(GeomSpawn, DestinationsAndALostTemplate)
{
    ZROOM* room = Room(m_pRoot, "Wing");
    const float roomAt[3] = {-50.0f, 0.0f, 40.0f};
    room->SetPos(roomAt);
    ZGROUP* inner = Group(room, "Inner");
    const float innerAt[3] = {3.0f, 4.0f, 5.0f};
    inner->SetPos(innerAt);
    STestGeom* own = Object(inner, "Deep");
    for (int dest : {ZGeomSpawn::GD_OWNER, ZGeomSpawn::GD_ROOT}) {
        ZGeomSpawn* s = Spawner(own, [dest](ZGeomSpawn& e) { e.m_eDest = dest; });
        ASSERT_NE(s, nullptr);
        Frame(s, 5001);
        ZGROUP* target = dest == ZGeomSpawn::GD_OWNER ? static_cast<ZGROUP*>(room) : static_cast<ZGROUP*>(m_pRoot);
        ASSERT_EQ(Copies(target), 1) << dest;
        float want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
        own->m_pBaseGeom->GetRootPoint(want);
        Copy(target)->GetRootPoint(got);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-3f) << dest << " " << i;
        ClearCopies(target);
        own->FreeEvent(s);
        m_pSys->SetTime(5000);
    }
    ZGeomSpawn* s = Spawner();
    ASSERT_NE(s, nullptr);
    m_pTemplate->Delete();
    Frame(s, 5200);
    EXPECT_GE(s->m_eStatus, ZEventBase::eStatusEnding);
}
