// Particles in water boxes: buoyancy below the surface, reduced gravity just above it, drift
// along a current, and the near-water test of the triangle-cache box.
#include "engine/animphys/particlesystem.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AnimphysParticleWater : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bPcPhysics = Settings()->m_bPcPhysics;
        Settings()->m_bPcPhysics = false;  // two sub-steps
        m_pBox = static_cast<ZWaterBox*>(m_pRoot->CreateGeom("Water", ZWaterBox::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(m_pBox, nullptr);
        ASSERT_TRUE(m_pBox->IsA<ZWaterBox>());
        const float centre[3] = {0, 0, 0};
        const float size[3] = {100, 100, 100};
        m_pBox->m_pBaseGeom->SetCen(centre);
        m_pBox->m_pBaseGeom->SetSize(size);
        m_Manager.Add(m_pBox);
        ConstrainedParticleSystem::m_pWaterBoxManager = &m_Manager;
    }
    void TearDown() override
    {
        ConstrainedParticleSystem::m_pWaterBoxManager = nullptr;
        Settings()->m_bPcPhysics = m_bPcPhysics;
        GeomTest::TearDown();
    }

    // One particle at rest at (x, y, z), moved for one 1/30-s frame; returns it.
    Particle Move(float x, float y, float z, SRagdollCollisionInfo* info, uint8_t near = 1)
    {
        ConstrainedParticleSystem s(3, 1);
        s.SetNumConstraints(0);
        s.SetNumSpecConstraints(0);
        const float pos[3] = {x, y, z};
        const float vel[3] = {0, 0, 0};
        s.particles[0].Init(pos, vel, 1.0f);
        std::memcpy(s.particles[0].ok_x, pos, sizeof(pos));
        s.FindFaces();
        EXPECT_EQ(s.m_bNearWater, near);
        s.MoveRagdoll(info, kDt, true);
        m_bInWater = s.m_bPrevInWater;  // the last FindFaces moved the water step's flag here
        return s.particles[0];
    }

    static constexpr float kDt = 1.0f / 30;
    // The gravity step of one of two sub-steps.
    const float m_fG = (2.0f * kDt * kDt / 4.0f) * 1500.0f * 0.666667f;
    ZWaterBoxManagerSingleton m_Manager;
    ZWaterBox* m_pBox = nullptr;
    bool m_bPcPhysics = false;
    uint8_t m_bInWater = 0;
};

}  // namespace

TEST_F(AnimphysParticleWater, DeepParticlesRiseByHalfAGravityStepAndCurrentsCarryThemInstead)
{
    // The surface lies at 100 − 3 (no wave at time 0 over x + z = 0).
    SRagdollCollisionInfo info = {};
    Particle p = Move(0, 50, 0, &info);
    // Step one: + g/2; step two: 0.9 of that carried, + g/2 again.
    EXPECT_NEAR(p.x[1], 50.0f + 1.45f * m_fG, 1e-4f);
    EXPECT_EQ(info.m_bInWater, 1);
    EXPECT_EQ(info.m_rWaterBox, m_pBox->GetRef());
    EXPECT_EQ(m_bInWater, 1);

    // Just above the surface gravity is scaled down (u = 10/25 at first).
    SRagdollCollisionInfo above = {};
    p = Move(0, 107, 0, &above);
    const float first = 107.0f - 0.4f * m_fG;
    const float carried = first - 0.9f * 0.4f * m_fG;
    EXPECT_NEAR(p.x[1], carried - m_fG * (carried - 97.0f) / 25.0f, 1e-4f);

    // A current drifts the particle with no buoyancy.
    m_pBox->m_vCurrent[0] = 10.0f;
    SRagdollCollisionInfo drift = {};
    p = Move(0, 50, 0, &drift);
    const float h = kDt / 2;
    EXPECT_NEAR(p.x[0], 10.0f * h * 2.9f, 1e-4f);
    EXPECT_NEAR(p.x[1], 50.0f, 1e-5f);

    // Outside every box: ordinary gravity, no water flags.
    SRagdollCollisionInfo dry = {};
    p = Move(0, 300, 0, &dry, 0);
    EXPECT_EQ(dry.m_bInWater, 0);
    EXPECT_EQ(m_bInWater, 0);
    EXPECT_LT(p.x[1], 300.0f);
}
