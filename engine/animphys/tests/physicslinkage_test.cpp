// Wind on a physics-animated object and objects hung on a link object's bone: gust frequency and
// strength from the system object's generator, the bone motion record, and what a release and a
// fracture hand to the object's rigid body.
#include "engine/animphys/physicseffect.h"
#include "engine/animphys/physicslinkage.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/physanimgeom.h"
#include "engine/animphys/rigidbody.h"
#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/scene/messageresolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture for two groups of tests. Wind tests build a lamp with WindyLamp and measure pushes with
// Gust. Linkage tests build a body and a box with Hang, shift the bone with MoveBone, pass the
// bones on by an update call, and read the result from the box or with Velocity.
class AnimphysPhysicsEvents : public kvntest::LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        // The scene goes before the pool, so the lamp's events are deleted while the bone
        // extension they work on still exists. In tests that never call WindyLamp the pool is null
        // and the delete does nothing.
        DeleteScene();
        delete m_pPool;
        LinkTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // Adds an event in three steps: create it, let setup write its properties, then run its
    // initialisation, which therefore sees those values. The default status is zero just for the
    // creation and is put back at once. A null result means the name gave no event of type T or
    // the initialisation returned none.
    template <class T, class F>
    T* Attach(ZGEOM* geom, const char* name, F setup)
    {
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = 0;
        ZEventBase* event = geom->AddEvent(name);
        ZEventBase::m_DefaultStatus = status;
        auto* typed = dynamic_cast<T*>(event);
        if (!typed)
            return nullptr;
        setup(*typed);
        // The null of an event that removed itself passes through the cast unchanged; several
        // tests check for it.
        return static_cast<T*>(ZEventBase::DoInit(typed));
    }
    unsigned short Msg(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }

    // A lamp whose bone-extension chain takes the wind, with a wind event of the given mode.
    ZPhysicsEffect* WindyLamp(ZPhysicsEffect::Strength mode, float probability)
    {
        // The fixture owns this pool and deletes it in TearDown. A second call in one test would
        // overwrite the pointer and leak the first pool.
        m_pPool = new ZBoneExtendPoolSingleton();
        m_pPool->Create(1);
        kvntest::SChainDesc d = kvntest::Chain(2);
        EXPECT_TRUE(m_pPool->Get(0)->Create(d.pp, d.mapper.data(), uint16_t(d.mapper.size())));
        kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
        // This event must be attached before the wind event, which does not survive its
        // initialisation on an object without one.
        Attach<ZPhysicsBasedAnimated>(lamp, "PhysicsBasedAnimated", [](ZPhysicsBasedAnimated& e) {
            e.m_nExtension = 0;
            e.m_nBody = 0;
        });
        return Attach<ZPhysicsEffect>(lamp, "PhysicsEffect", [&](ZPhysicsEffect& e) {
            // The wind blows along x alone, and Gust divides by this same 100, so the two values
            // must change together.
            e.m_vWind[0] = 100.0f;
            e.m_eStrength = mode;
            e.m_fBlowProbability = probability;
        });
    }
    // The strength of one frame's gust (0 when none blew), from the push of a free particle.
    float Gust(ZPhysicsEffect* effect)
    {
        Fysix::ZConstraintBody* body = m_pPool->Get(0)->Body(0);
        float before[3], after[3];
        body->GetParticlePos(before, 1);
        effect->FrameUpdate();
        body->GetParticlePos(after, 1);
        // The push is strength * wind * frame time, so dividing by the last two leaves the
        // strength. With a frame of 0.05 s, a move of 2.5 units gives 2.5 / (100 * 0.05) = 0.5.
        return (after[0] - before[0]) / (100.0f * m_pSys->m_fDeltaFrameTime);
    }

    // A body of four bones one unit apart along y and a box with a rigid body, hung on bone 2.
    struct SHung {
        kvntest::STestLink* body;
        kvntest::STestGeom* box;
        CRigidBody* rigid;
        ZPhysicsLinkage* linkage;
    };
    // Builds the skeleton, the body, the box, its rigid body and last the linkage. Use a new prim
    // number for a further call in the same test: it names the objects and selects the skeleton
    // that Bones and MoveBone work on from then on.
    SHung Hang(uint32_t prim = 7)
    {
        SHung h = {};
        Chain(prim, 4);
        m_nPrim = prim;
        const std::string suffix = std::to_string(prim);
        h.body = Body(prim, ("body" + suffix).c_str());
        h.box = Object(m_pRoot, ("Bottle" + suffix).c_str());
        const float half[3] = {5, 5, 5};
        const float zero[3] = {};
        h.box->m_pBaseGeom->SetCen(zero);
        h.box->m_pBaseGeom->SetSize(half);
        // Bone 2 stands at (0, 2, 0), so the box hangs 10 units from it along z. The tests expect
        // this offset to be kept when the bone moves.
        const float at[3] = {0, 2, 10};
        h.box->SetPos(at);
        // The rigid body has to be there before the linkage, whose initialisation is expected to
        // find it and freeze it.
        h.rigid = Attach<CRigidBody>(h.box, "ZGEOM_QRigidBody", [](CRigidBody& b) { b.SetRemoveAfterUse(false); });
        const unsigned long link = h.body->GetRef();
        h.linkage = Attach<ZPhysicsLinkage>(h.box, "PhysicsLinkage", [&](ZPhysicsLinkage& e) {
            e.m_rLinkObject = link;
            e.m_sBoneName = "bone2";
        });
        return h;
    }
    ZBone* Bones() { return m_pPrims->m_Prims[m_nPrim].m_Global.data(); }
    // Shifts bone 2 in place, so successive calls add up. The linkage learns of the move when the
    // test passes the bones to an update call.
    void MoveBone(float dx)
    {
        Bones()[2].m_Pos[0] += dx;
    }
    // The rigid body's particle velocity (x − oldx) of particle 0.
    void Velocity(const CRigidBody* body, float* v)
    {
        // This is the move per step, not divided by time, so it compares directly with the
        // distance a bone was moved.
        const Particle& p = body->m_Particles.particles[0];
        for (int k = 0; k < 3; ++k)
            v[k] = p.x[k] - p.oldx[k];
    }

    ZBoneExtendPoolSingleton* m_pPool = nullptr;
    // Set by Hang; with several hung bodies it names the latest one.
    uint32_t m_nPrim = 7;
};

TEST_F(AnimphysPhysicsEvents, GustsBlowWithTheirProbabilityAndSquaredOnesAreWeaker)
{
    ZPhysicsEffect* effect = WindyLamp(ZPhysicsEffect::CONSTANT, 0.25f);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->m_pBoneExtend, nullptr);
    // The fixed seed makes the count repeatable. For 10000 draws at 0.25 the standard deviation of
    // the share is about 0.0043, so the tolerance of 0.015 is roughly 3.5 of them.
    m_pSys->SRand(4501, __FILE__, __LINE__);
    int blows = 0;
    for (int i = 0; i < 10000; ++i) {
        const float s = Gust(effect);
        if (s != 0.0f) {
            EXPECT_NEAR(s, 1.0f, 1e-3f);
            ++blows;
        }
    }
    EXPECT_NEAR(blows / 10000.0, 0.25, 0.015);

    double mean[2] = {};
    double weak[2] = {};
    const ZPhysicsEffect::Strength modes[2] = {ZPhysicsEffect::RANDOM_LINEAR, ZPhysicsEffect::RANDOM_SQUARED};
    for (int m = 0; m < 2; ++m) {
        effect->m_eStrength = modes[m];
        // With a gust in each frame no zeros from calm frames pull down the means or swell the
        // share of weak gusts.
        effect->m_fBlowProbability = 1.0f;
        m_pSys->SRand(77, __FILE__, __LINE__);
        for (int i = 0; i < 4000; ++i) {
            const float s = Gust(effect);
            mean[m] += s / 4000.0;
            weak[m] += s < 0.25f ? 1.0 / 4000.0 : 0.0;
        }
    }
    // For a uniform u in 0..1 the mean of u is 1/2 and that of u * u is 1/3. A squared gust is
    // below 0.25 when u is below 0.5, twice as often as a linear one; the factor 1.6 leaves room
    // for scatter.
    EXPECT_NEAR(mean[0], 0.5, 0.03);
    EXPECT_NEAR(mean[1], 1.0 / 3.0, 0.03);
    EXPECT_LT(mean[1], mean[0]);
    EXPECT_GT(weak[1], 1.6 * weak[0]) << "gusts below a quarter: about half against a quarter";

    // One seed repeats the gusts bit for bit.
    std::vector<float> first, second;
    for (std::vector<float>* run : {&first, &second}) {
        m_pSys->SRand(9, __FILE__, __LINE__);
        for (int i = 0; i < 50; ++i)
            run->push_back(Gust(effect));
    }
    EXPECT_EQ(first, second);
}

TEST_F(AnimphysPhysicsEvents, MessagesChangeTheWindOnlyWhileActive)
{
    ZPhysicsEffect* effect = WindyLamp(ZPhysicsEffect::CONSTANT, 1.0f);
    ASSERT_NE(effect, nullptr);
    // Commands take their argument as an untyped pointer, so the types must match the message:
    // three floats for the wind, a 32-bit integer for the mode, one float for the probability.
    float wind[3] = {0, 0, 50};
    int32_t mode = ZPhysicsEffect::RANDOM_SQUARED;
    float probability = 0.5f;
    effect->Command(Msg("Deactivate"), nullptr);
    effect->Command(Msg("ChangeWindSpeed"), wind);
    EXPECT_EQ(effect->m_vWind[2], 0.0f) << "ignored while inactive";
    // The probability is 1 here, so a calm frame can come only from the effect being inactive.
    EXPECT_EQ(Gust(effect), 0.0f);
    effect->Command(Msg("Activate"), nullptr);
    effect->Command(Msg("ChangeWindSpeed"), wind);
    effect->Command(Msg("ChangeWindStrength"), &mode);
    effect->Command(Msg("ChangeBlowProbability"), &probability);
    // Gust is no measure of this new wind, as it reads the push along x and the message's vector
    // points along z.
    EXPECT_EQ(effect->m_vWind[2], 50.0f);
    EXPECT_EQ(effect->m_eStrength, ZPhysicsEffect::RANDOM_SQUARED);
    EXPECT_EQ(effect->m_fBlowProbability, 0.5f);
    mode = 7;
    effect->Command(Msg("ChangeWindStrength"), &mode);
    EXPECT_EQ(effect->m_eStrength, ZPhysicsEffect::RANDOM_SQUARED) << "no such mode";

    // Without a physics-animated event the effect leaves.
    kvntest::STestGeom* bare = Object(m_pRoot, "Bare");
    EXPECT_EQ(Attach<ZPhysicsEffect>(bare, "PhysicsEffect", [](ZPhysicsEffect&) {}), nullptr);
}

TEST_F(AnimphysPhysicsEvents, SmallBoneMovesLeaveTheMotionAndAReleaseThrowsWithTheLastLargeOne)
{
    SHung h = Hang();
    ASSERT_NE(h.linkage, nullptr);
    ASSERT_NE(h.rigid, nullptr);
    EXPECT_EQ(h.linkage->m_nBone, 2);
    // The mask picks out these three flags, so other bits may differ without failing the test.
    EXPECT_EQ(h.linkage->m_bFlags & 0x94, ZPhysicsLinkage::kLinkPresent | ZPhysicsLinkage::kDrivenByModifier |
                                                ZPhysicsLinkage::kRigidBody);
    EXPECT_TRUE(h.rigid->m_nFlags & CRigidBody::kFlagFrozen);
    ZBoneModifyBase* modifier = h.body->m_pBoneModify;
    ASSERT_NE(modifier, nullptr);
    ASSERT_EQ(modifier->m_iConnected, 1);
    // A copy, because the record behind the pointer is updated in place and has to be compared
    // with its earlier state.
    const SRigidBodyVelocity start = *h.linkage->m_pBoneMotion;

    // A move of 0.5 leaves the record; the object follows the bone all the same.
    MoveBone(0.5f);
    modifier->UpdateConnectedPhysics(Bones());
    EXPECT_EQ(std::memcmp(h.linkage->m_pBoneMotion, &start, sizeof start), 0);
    float pos[3];
    h.box->GetPos(pos);
    EXPECT_NEAR(pos[0], 0.5f, 1e-4f);
    EXPECT_NEAR(pos[1], 2.0f, 1e-4f);
    EXPECT_NEAR(pos[2], 10.0f, 1e-4f);

    MoveBone(3.0f);    // from 0.5 to 3.5: recorded
    modifier->UpdateConnectedPhysics(Bones());
    MoveBone(0.5f);    // to 4.0: below the threshold again
    modifier->UpdateConnectedPhysics(Bones());
    const SRigidBodyVelocity& motion = *h.linkage->m_pBoneMotion;
    // The previous position is 0, not 0.5: the skipped small move becomes part of the next
    // recorded one, which runs from 0 to 3.5. The last step to 4.0 is again just 0.5 from the
    // record and leaves it alone.
    EXPECT_FLOAT_EQ(motion.m_vPreviousPos[0], 0.0f);
    EXPECT_FLOAT_EQ(motion.m_vCurrentPos[0], 3.5f);

    h.linkage->Command(Msg("ReleaseLinkage"), nullptr);
    EXPECT_FALSE(h.rigid->m_nFlags & CRigidBody::kFlagFrozen);
    float v[3];
    Velocity(h.rigid, v);
    // Neither the bone's full path of 4.0 nor its latest step of 0.5 is used, but the recorded 3.5
    // - 0.
    EXPECT_NEAR(v[0], 3.5f, 1e-3f) << "the bone's last recorded move";
    EXPECT_NEAR(v[1], 0.0f, 1e-3f);
    // The release also takes the linkage off the modifier's list, so later bone updates no longer
    // reach the box.
    EXPECT_EQ(modifier->m_iConnected, 0);
}

TEST_F(AnimphysPhysicsEvents, AFractureDropsTheObjectAndThrowsItOnlyForItsOwnBone)
{
    struct Case {
        uint16_t bone;
        bool otherBody;
        bool handled;
        float velocity;
    } cases[] = {
        {3, false, true, 0.0f},    // another bone: drops without velocity
        {2, false, true, 4.0f},    // its own bone: thrown with the bone's motion
        {2, true, false, 0.0f},    // another body: nothing
    };
    uint32_t prim = 10;
    for (const Case& c : cases) {
        // A new skeleton, body and box for each case (prims 10, 11 and 12), so no released box or
        // moved bone carries over.
        SHung h = Hang(prim++);
        ASSERT_NE(h.linkage, nullptr);
        // The same move of 4 is made in each case, so a velocity of 0 comes from the fracture's
        // bone or body and not from a bone at rest.
        MoveBone(4.0f);
        h.linkage->Update(Bones());
        SBodyFracture fracture = {};
        // The box's own reference is a valid object but not the one the linkage hangs on, so the
        // fracture must be refused and the box stay frozen.
        fracture.m_rGeom = c.otherBody ? h.box->GetRef() : h.body->GetRef();
        fracture.m_nBone = c.bone;
        EXPECT_EQ(h.linkage->ReleaseLinkage(fracture), c.handled) << c.bone;
        EXPECT_EQ((h.rigid->m_nFlags & CRigidBody::kFlagFrozen) == 0, c.handled) << c.bone;
        float v[3];
        Velocity(h.rigid, v);
        EXPECT_NEAR(v[0], c.velocity, 1e-3f) << c.bone;
    }
}

TEST_F(AnimphysPhysicsEvents, ALinkageWithoutItsBoneOrBodyRemovesItself)
{
    Chain(7, 4);
    kvntest::STestLink* body = Body(7);
    kvntest::STestGeom* box = Object(m_pRoot, "Box");
    const unsigned long link = body->GetRef();
    EXPECT_EQ(Attach<ZPhysicsLinkage>(box, "PhysicsLinkage",
                                      [&](ZPhysicsLinkage& e) {
                                          e.m_rLinkObject = link;
                                          e.m_sBoneName = "no such bone";
                                      }),
              nullptr);
    // Here the link object is never set. The box can be used again because the first linkage has
    // already removed itself.
    EXPECT_EQ(Attach<ZPhysicsLinkage>(box, "PhysicsLinkage", [](ZPhysicsLinkage&) {}), nullptr);
    // Neither failed attempt may leave a connection behind on the body's modifier.
    EXPECT_EQ(body->m_pBoneModify->m_iConnected, 0);
}

}  // namespace

namespace {

// The bone boxes a bone modifier reports for a body of four bones one unit apart along y, each
// but the root with a box of half size 0.5.
TEST_F(AnimphysPhysicsEvents, BoneBoxesAreReportedInModelSpace)
{
    kvntest::SBonedPrim& prim = m_pPrims->m_Prims[9];
    const float half[3] = {0.5f, 0.5f, 0.5f};
    const float origin[3] = {};
    // The root gets no half size and so no box; it must not count in the bounds of the whole body.
    prim.Add(0, 0, "root", origin);
    for (int b = 1; b < 4; ++b) {
        const float at[3] = {0.0f, float(b), 0.0f};
        prim.Add(b - 1, uint8_t(b), ("bone" + std::to_string(b)).c_str(), at, half);
    }
    kvntest::STestLink* body = Body(9);
    ASSERT_NE(body, nullptr);
    ZBoneModifyBase* m = body->m_pBoneModify;
    ASSERT_NE(m, nullptr);
    float centre[3], size[3];
    ASSERT_TRUE(m->GetBonesCenSize(centre, size, body));
    // The boxes of bones 1 to 3 span y from 0.5 to 3.5, which gives centre 2 and half size 1.5.
    // Counting the root's point at y = 0 would shift the centre to 1.75.
    const float wantCentre[3] = {0.0f, 2.0f, 0.0f}, wantSize[3] = {0.5f, 1.5f, 0.5f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(centre[k], wantCentre[k], 1e-5f) << k;
        EXPECT_NEAR(size[k], wantSize[k], 1e-5f) << k;
    }
    ASSERT_TRUE(m->GetBoneCenSize(centre, size, body, 2));
    EXPECT_NEAR(centre[1], 2.0f, 1e-5f);
    EXPECT_NEAR(size[1], 0.5f, 1e-5f);
    EXPECT_FALSE(m->GetBoneCenSize(centre, size, body, 4)) << "no such bone";
    // The failed call clears the size instead of leaving the 0.5 of the call before it.
    EXPECT_EQ(size[1], 0.0f);
}

}  // namespace
