// Bone extensions: the fixed-step driver and sleeping, bones following the particles, link
// deformations, hits, grabs and releases, collision regions and obstacles.
#include "engine/animphys/tests/boneextendsupport.h"

#include "engine/foundation/shadowkernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using kvntest::Chain;
using kvntest::CountingExtend;

TEST(BoneExtendSteps, FixedStepsFromTheCappedBacklog)
{
    struct Case {
        float dt;
        std::vector<int> steps;
    };
    // Time that was not stepped waits for the next move, so 0.05 runs 2, 3 and 3 steps, 8 over
    // 0.15 s. At 0.5 each move stops at 5 steps and the excess is dropped instead of being carried
    // over.
    const Case cases[] = {
        {1.0f / 30.0f, {2, 2, 2}},
        {0.05f, {2, 3, 3}},
        {0.5f, {5, 5}},
    };
    for (const Case& c : cases) {
        kvntest::SChainDesc d = Chain();
        CountingExtend ext;
        ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
        // With a rest energy of 0 the body cannot fall asleep between moves. It does start asleep
        // after Create, so WakeUp has to come before the first Move.
        ext.m_fRestEnergy = 0.0f;
        ext.WakeUp(0);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The counter adds up across moves, so it is cleared to give the steps of this move
            // alone.
            ext.m_iSteps = 0;
            EXPECT_EQ(ext.Move(0, nullptr, c.dt), 1);
            EXPECT_EQ(ext.m_iSteps, c.steps[i]) << c.dt << " move " << i;
        }
        // After five steps almost nothing is left, which shows the backlog was cut before
        // stepping. The exact float comparison works because 0.5f is the same literal as in the
        // table.
        if (c.dt == 0.5f)
            EXPECT_NEAR(ext.State(0)->m_fBacklog, 0.0016667f, 1e-6f);
    }
    // An asleep body does not move; a body index beyond the system names nothing.
    kvntest::SChainDesc d = Chain();
    CountingExtend ext;
    ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
    EXPECT_EQ(ext.Move(0, nullptr, 0.1f), 0);
    EXPECT_EQ(ext.Move(7, nullptr, 0.1f), 0);
    ext.WakeUp(7);
    EXPECT_EQ(ext.m_iSteps, 0);
}

TEST(BoneExtendSteps, ChainSwingsThenSleepsAfterElevenQuietSteps)
{
    for (const float rest : {2.0f, 0.0f}) {
        kvntest::SChainDesc d = Chain(8, true);
        ZBoneExtend ext;
        ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
        ext.m_fRestEnergy = rest;
        ext.WakeUp(0);
        int quiet = 0;
        float lowest = 0.0f;
        int steps = 0;
        // Moving by kStep lets the energy be read after each step. The limit of 3000 also ends the
        // run with rest energy 0, where the body stays awake.
        for (; steps < 3000 && ext.State(0)->m_bAwake; ++steps) {
            ext.Move(0, nullptr, ZDynamicsExtend::kStep);
            const float energy = ext.Body(0)->KineticEnergy();
            // Counts quiet steps in a row, so one step at or above the rest energy starts again
            // from 0. The body must still be awake after the tenth quiet step and asleep after the
            // eleventh, which ends the loop.
            quiet = (rest != 0.0f && energy < rest) ? quiet + 1 : 0;
            EXPECT_EQ(ext.State(0)->m_bAwake, quiet < 11 ? 1 : 0) << "step " << steps;
            float p[3];
            ext.Body(0)->GetParticlePos(p, 8);
            lowest = std::min(lowest, p[1]);
        }
        EXPECT_LT(lowest, -60.0f) << "the chain swings down";
        if (rest == 0.0f) {
            EXPECT_EQ(steps, 3000) << "a rest energy of 0 never sleeps";
        } else {
            EXPECT_LT(steps, 3000);
            float p[3];
            ext.Body(0)->GetParticlePos(p, 8);
            EXPECT_NEAR(p[0], 0.0f, 3.0f) << "it rests hanging down";
        }
    }
}

TEST(BoneExtendSteps, SameSeedSameRateRepeatsBitForBit)
{
    auto run = [](unsigned seed) {
        kvntest::SChainDesc d = Chain(8, false, 2);
        ZBoneExtend ext;
        // EXPECT is used because the lambda returns a value, and a failing ASSERT can only return
        // from a void function.
        EXPECT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> push(-20.0f, 20.0f);
        for (int frame = 0; frame < 400; ++frame) {
            // Pushes fall on frames 0, 37, 74 and so on up to 370. As 37 is odd, the index
            // alternates: frame 37 pushes 1, frame 74 pushes 0.
            if (frame % 37 == 0) {
                // A braced list is evaluated left to right, so the three draws keep their order.
                // As function arguments their order would be unspecified and the runs could differ
                // between compilers.
                const float delta[3] = {push(random), push(random), push(random)};
                ext.Push(static_cast<uint16_t>(frame % 2), delta);
            }
            // A frame of 1/144 s is shorter than a fixed step, so some moves only add to the
            // backlog. The comparison therefore covers the carried time as well.
            ext.Move(0, nullptr, 1.0f / 144.0f);
            ext.Move(1, nullptr, 1.0f / 144.0f);
        }
        const Fysix::ZConstraintSystem& s = ext.m_System;
        // Copies the particle states out, since the system they belong to is destroyed when the
        // lambda returns.
        return std::vector<Fysix::SParticleState>(s.m_pParticles, s.m_pParticles + s.m_nParticleSlots);
    };
    const auto a = run(11);
    const auto b = run(11);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Fysix::SParticleState)), 0);
    // Another seed must give another result. Without this check the test would also pass if the
    // pushes had no effect at all.
    const auto c = run(12);
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(Fysix::SParticleState)), 0);
}

TEST(BoneExtendBones, BonesFollowParticlesAndLinksReportFolds)
{
    kvntest::SChainDesc d = Chain(4);
    ZBoneExtend ext;
    ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
    // Entries 2 and 3 have a parent (entry 1's parent number 0 means none) and a child.
    EXPECT_EQ(ext.GetLinks(), 2);
    ZBone bones[5] = {};
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // All bones start with the same matrix, so a later difference between bones 2 and 3 comes from
    // UpdateBones.
    for (ZBone& b : bones)
        std::memcpy(b.m_Mat, identity, sizeof(identity));
    ext.UpdateBones(0, nullptr, bones, 5);
    for (int k = 1; k <= 4; ++k)
        EXPECT_FLOAT_EQ(bones[k].m_Pos[1], -10.0f * k) << k;
    // A straight chain keeps the parent's rotation.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(bones[3].m_Mat[i], bones[2].m_Mat[i], 1e-6f);
    // A bone number beyond the bone count is skipped.
    ZBone few[2] = {};
    // Only bones 0 and 1 fit here, so entries for bones 2 to 4 must be passed over while bone 1 is
    // still placed.
    ext.UpdateBones(0, nullptr, few, 2);
    EXPECT_FLOAT_EQ(few[1].m_Pos[1], -10.0f);

    // One result is written per link, so the array needs room for GetLinks() entries, 2 here. Each
    // result names the child's bone: entry 2 reports bone 3 and entry 3 reports bone 4.
    SLinkDeformation out[2];
    ext.LinkDeformations(0, out);
    // The value matches the dot product of the two segments meeting at the entry: both run 10
    // down, so 10 × 10 = 100.
    EXPECT_FLOAT_EQ(out[0].m_fValue, 100.0f);
    EXPECT_EQ(out[0].m_nBone, 3);
    EXPECT_EQ(out[1].m_nBone, 4);
    // Fold particle 4 back up past particle 3: more than a right angle at entry 3.
    const float up[3] = {0.0f, 15.0f, 0.0f};
    // Particle 4 goes from y -40 to -25, 5 above particle 3. The segments are now -10 and +5,
    // whose product is the -50 expected below; a negative value means a fold past a right angle.
    ext.Body(0)->MoveParticle(4, up, false, true);
    ext.LinkDeformations(0, out);
    EXPECT_FLOAT_EQ(out[1].m_fValue, -50.0f);
    // The bend turns bone 3 away from its parent's rotation.
    ext.UpdateBones(0, nullptr, bones, 5);
    float diff = 0.0f;
    for (int i = 0; i < 9; ++i)
        diff += std::fabs(bones[3].m_Mat[i] - bones[2].m_Mat[i]);
    EXPECT_GT(diff, 0.5f);
    // A locked child counts as straight.
    ext.Body(0)->LockParticle(4);
    ext.LinkDeformations(0, out);
    EXPECT_FLOAT_EQ(out[1].m_fValue, 1.0f);
}

TEST(BoneExtendInteraction, HitsGrabsAndReleases)
{
    kvntest::SChainDesc d = Chain(4);
    ZBoneExtend ext;
    ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
    Fysix::ZConstraintBody& body = *ext.Body(0);

    // The point is about 1.41 from particle 3 at (0, -30, 0). A radius of 0 sets no limit, while a
    // radius of 1 excludes it and gives 0, the number that stands for no particle.
    const float near3[3] = {1.0f, -29.0f, 0.0f};
    EXPECT_EQ(ext.FindNearestParticle(0, near3, 0.0f), 3);
    EXPECT_EQ(ext.FindNearestParticle(0, near3, 1.0f), 0) << "outside the radius";
    // Particle 0 is the nearest here, and the search answers 0 instead of falling back to particle
    // 1.
    const float top[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_EQ(ext.FindNearestParticle(0, top, 0.0f), 0) << "particle 0 is never found";

    // A hit moves the nearest particle by impulse × 2 / mass and wakes the body.
    const float impulse[3] = {3.0f, 0.0f, 0.0f};
    // Particle 3 starts at x 0 with mass 1, so the impulse of 3 moves it to 3 × 2 / 1 = 6.
    ext.Hit(0, near3, impulse);
    float p[3];
    body.GetParticlePos(p, 3);
    EXPECT_FLOAT_EQ(p[0], 6.0f);
    EXPECT_EQ(ext.State(0)->m_bAwake, 1);

    // Grab locks the nearest particle and puts it on the point.
    ext.Sleep(0);
    uint16_t grabbed = 0;
    const float hand[3] = {5.0f, -20.0f, 5.0f};
    ASSERT_TRUE(ext.Grab(0, grabbed, hand, 0.0f));
    EXPECT_EQ(grabbed, 2);
    EXPECT_TRUE(body.IsLocked(2));
    body.GetParticlePos(p, 2);
    EXPECT_FLOAT_EQ(p[0], 5.0f);
    EXPECT_EQ(ext.State(0)->m_bAwake, 1);
    // Grabbing it again keeps it locked and moves it; an unlocked or 0 particle is refused.
    const float hand2[3] = {6.0f, -20.0f, 5.0f};
    // This overload takes a particle number and works only on one that is already locked, so it
    // depends on the grab above. It leaves particle 2 exactly on hand2, well inside the radius of
    // 2 used by the searching overload next.
    EXPECT_TRUE(ext.Grab(0, hand2, 2));
    EXPECT_TRUE(ext.Grab(0, grabbed, hand2, 2.0f));
    EXPECT_EQ(grabbed, 2);
    EXPECT_TRUE(body.IsLocked(2));
    EXPECT_FALSE(ext.Grab(0, hand2, 4));
    EXPECT_FALSE(ext.Grab(0, hand2, 0));
    EXPECT_FALSE(ext.Grab(0, grabbed, top, 0.5f)) << "only particle 0 is near";

    EXPECT_TRUE(ext.Release(0, 2));
    EXPECT_FALSE(body.IsLocked(2));
    EXPECT_TRUE(ext.Release(0, 2)) << "any particle but 0 reports true";
    EXPECT_FALSE(ext.Release(0, 0));
    ext.Body(0)->LockParticle(4);
    // Unlike Release, which refuses particle 0, this unlocks the whole body including particle 0.
    ext.ReleaseSystem(0);
    EXPECT_FALSE(body.IsLocked(4));
    EXPECT_FALSE(body.IsLocked(0)) << "every particle is released";

    // Particle and bone numbers agree in this chain. A bone without a particle, such as 9, gives
    // 0.
    EXPECT_EQ(ext.FindBone(3), 3);
    EXPECT_EQ(ext.FindPar(4), 4);
    EXPECT_EQ(ext.FindPar(9), 0);
}

TEST(BoneExtendCollision, ObstacleCapsuleAndRegion)
{
    float a[3];
    float b[3];
    float radius = 0.0f;
    const float centre[3] = {1.0f, 2.0f, 3.0f};
    const float size[3] = {2.0f, 10.0f, 2.0f};
    // The sizes are half extents and the capsule lies along the longest one. The radius is the
    // mean of the other two, (2 + 2) / 2 = 2, and the ends are pulled in by it: 2 + 10 - 2 = 10
    // and 2 - 10 + 2 = -6.
    ZBoneExtend::ObstacleCapsule(centre, size, a, b, radius);
    EXPECT_FLOAT_EQ(radius, 2.0f);
    EXPECT_FLOAT_EQ(a[1], 10.0f);
    EXPECT_FLOAT_EQ(b[1], -6.0f);
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    EXPECT_FLOAT_EQ(a[2], 3.0f);
    const float wide[3] = {6.0f, 2.0f, 4.0f};
    // Now x is longest: the radius is (2 + 4) / 2 = 3 and the first end lies at 1 + 6 - 3 = 4.
    ZBoneExtend::ObstacleCapsule(centre, wide, a, b, radius);
    EXPECT_FLOAT_EQ(radius, 3.0f);
    EXPECT_FLOAT_EQ(a[0], 4.0f);

    kvntest::SChainDesc d = Chain(4);
    ZBoneExtend ext;
    ASSERT_TRUE(ext.Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
    // An obstacle overlapping particle 2 pushes it; a far one does nothing.
    const float far[3] = {500.0f, 0.0f, 0.0f};
    const float small[3] = {3.0f, 3.0f, 3.0f};
    EXPECT_FALSE(ext.ObstacleCollisionAt(0, far, small));
    // Three equal sizes make a sphere of radius 3, and its centre is 3 from particle 2 at (0, -20,
    // 0). The particle must be pushed towards negative x, away from the obstacle.
    const float touching[3] = {3.0f, -20.0f, 0.0f};
    EXPECT_TRUE(ext.ObstacleCollisionAt(0, touching, small));
    float p[3];
    ext.Body(0)->GetParticlePos(p, 2);
    EXPECT_LT(p[0], -1.0f);
    // Stops the test on a null region, since the next line reads through the pointer.
    ASSERT_NE(ext.Region(0), nullptr);
    EXPECT_EQ(ext.Region(0)->m_bEnabled, 1);

    // No unlocked mapped particle: the region is disabled and no triangles are asked for.
    for (int i = 1; i <= 4; ++i)
        ext.Body(0)->LockParticle(i);
    EXPECT_FALSE(ext.FindCollisionRegion(0));
    EXPECT_EQ(ext.Region(0)->m_bEnabled, 0);
    EXPECT_EQ(ext.GetCollisionFaces(0, nullptr), nullptr);
    // The same obstacle was accepted above, so it is the disabled region that turns it away now.
    EXPECT_FALSE(ext.ObstacleCollisionAt(0, touching, small));
    // A release enables it again.
    EXPECT_TRUE(ext.Release(0, 2));
    EXPECT_EQ(ext.Region(0)->m_bEnabled, 1);
}

}  // namespace
