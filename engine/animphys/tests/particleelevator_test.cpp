// The particle system's triangle cache under an owner riding an elevator: a car moving more than
// 0.05 a step has the cached triangles fetched again even while the box stays inside them.
#include "engine/actors/lnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/particlesystem.h"
#include "engine/animphys/tests/ragdollscene.h"
#include "engine/foundation/boxfaces.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace particleelevatortest {

// A link object that reports the elevator it stands in and the car's movement this frame.
class SRider : public ZLNKOBJ {
public:
    using ZLNKOBJ::ZLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007D5;

    bool IsInElevator() override { return m_bInElevator; }
    float GetElevatorDeltaY() override { return m_fDeltaY; }

    bool m_bInElevator = false;
    float m_fDeltaY = 0.0f;
};

KVN_GEOM_CLASS_DEFINE(SRider, SRider::kClass, "ZLNKOBJ")

namespace {

const bool s_bRiderRegistered = ZRegisterGeomClass<SRider>();

class AnimphysParticleElevator : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZCollisionBase::s_pCollisionBase = &m_Floor;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = nullptr;
        GeomTest::TearDown();
    }

    // The cache as the last fetch left it: one triangle of the car's floor 500 units up, over a
    // region far larger than the particles' box.
    static void CacheOldFloor(ConstrainedParticleSystem& s)
    {
        delete s.m_pBoxColi;
        s.m_pBoxColi = new ZFastBoxColi(10.0f, 32);
        s.m_pBoxColi->m_bEdgeData = 1;
        const float big[3] = {5000, 5000, 5000};
        std::memcpy(s.m_pBoxColi->m_vHalfSize, big, sizeof(big));
        const float p0[3] = {-100, 500, -100};
        const float p1[3] = {100, 500, -100};
        const float p2[3] = {-100, 500, 100};
        s.m_pBoxColi->AddFace(nullptr, p0, p1, p2);
    }

    static bool StillOldFloor(const ConstrainedParticleSystem& s)
    {
        return s.m_pBoxColi->m_iFaceCount == 1 && s.m_pBoxColi->GetFace(0)->m_vP0[1] == 500.0f;
    }

    kvntest::SGridFloor m_Floor{4, 60.0f};
};

}  // namespace

TEST_F(AnimphysParticleElevator, ARiderOfAMovingCarFetchesTheTrianglesAgain)
{
    ASSERT_TRUE(s_bRiderRegistered);
    auto* rider = static_cast<SRider*>(m_pRoot->CreateGeom("rider", SRider::kClass, false));
    ASSERT_NE(rider, nullptr);
    ConstrainedParticleSystem s(0, 2);
    for (int i = 0; i < 2; ++i) {
        const float at[3] = {10.0f * float(i), 5.0f, 0.0f};  // just over the car's floor as it is now
        const float still[3] = {0.0f, 0.0f, 0.0f};
        s.particles[i].Init(at, still, 1.0f);
        std::memcpy(s.particles[i].ok_x, at, sizeof(at));
    }

    struct Case {
        bool owner, inElevator;
        float deltaY;
        bool refetched;
    } cases[] = {
        {false, false, 0.0f, false},  // no owner: the cached region decides
        {true, false, 3.0f, false},   // a car it does not stand in
        {true, true, 0.05f, false},   // a car barely moving
        {true, true, 0.0f, false},
        {true, true, 0.2f, true},     // rising
        {true, true, -3.0f, true},    // sinking
    };
    for (const Case& c : cases) {
        CacheOldFloor(s);
        s.m_pOwner = c.owner ? rider : nullptr;
        rider->m_bInElevator = c.inElevator;
        rider->m_fDeltaY = c.deltaY;
        s.FindFaces();
        if (c.refetched) {
            EXPECT_FALSE(StillOldFloor(s)) << c.deltaY;
            ASSERT_GT(s.m_pBoxColi->m_iFaceCount, 0) << c.deltaY;
            EXPECT_EQ(s.m_pBoxColi->GetFace(0)->m_vP0[1], 0.0f) << c.deltaY;  // the floor as it is now
        } else {
            EXPECT_TRUE(StillOldFloor(s)) << c.owner << c.inElevator << " " << c.deltaY;
        }
    }
    s.m_pOwner = nullptr;
}

}  // namespace particleelevatortest
