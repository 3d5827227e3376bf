// Ragdolls on a character: placement on the bones, pacing per frame rate, grabbing, water, the
// root offset after activation, reading back into bones (missing bones left alone), a body that is
// no human figure, resting on
// a generated floor at several rates, saving, and the container's lending.
#include "engine/actors/lnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/animphys/tests/ragdollscene.h"
#include "engine/foundation/bytestream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/frametiming.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class AnimphysRagdoll : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bPcPhysics = Settings()->m_bPcPhysics;
        Settings()->m_bPcPhysics = false;
        m_pPrims = new kvntest::SRagdollPrims();
        m_Render.m_pPrimControl = m_pPrims;
        m_pPrevRender = g_pRenderDll;
        g_pRenderDll = &m_Render;
        ZCollisionBase::s_pCollisionBase = &m_Floor;
        FrameTimingResetForTests();
        RagdollGuardReset();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        ConstrainedParticleSystem::m_pWaterBoxManager = nullptr;
        ZCollisionBase::s_pCollisionBase = nullptr;
        DeleteScene();
        g_pRenderDll = m_pPrevRender;
        Settings()->m_bPcPhysics = m_bPcPhysics;
        FrameTimingResetForTests();
        GeomTest::TearDown();
    }

    // A character standing at `height` above the floor (its group placed there).
    ZLNKOBJ* Body(const char* name, float height = 0.0f)
    {
        ZGROUP* group = Group(m_pRoot, (std::string(name) + "_group").c_str());
        const float at[3] = {0.0f, height, 0.0f};
        float identity[9];
        mreset(identity);
        group->SetMatPos(identity, at);
        auto* body = static_cast<ZLNKOBJ*>(group->CreateGeom(name, ZLNKOBJ::m_OldClassInfo.m_lKey, false));
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        body->SetMatPos(identity, origin);
        body->m_pBaseGeom->SetPrim(kvntest::SRagdollPrims::kPrim);
        const unsigned long ref = body->GetRef();
        body->ClassInit();
        if (ZGEOM::RefToPtr(ref) != body)
            return nullptr;
        body->m_nInitStage = 5;
        m_Bones = m_pPrims->m_Global;
        return body;
    }

    // Borrowed, placed on the bind pose and activated as a dying character's owner does.
    void Start(CRagdoll2& ragdoll, ZLNKOBJ* body)
    {
        ASSERT_TRUE(ragdoll.Init(body, m_Bones.data(), int(m_Bones.size())));
        ragdoll.Activate(m_Bones.data(), false);
    }

    // One frame at fps: the clocks and console-rate helpers, then the ragdoll's step.
    bool Frame(CRagdoll2& ragdoll, int fps, float* offset = nullptr)
    {
        m_dTime += 1.0 / fps;
        m_pSys->m_fDeltaFrameTime = 1.0f / float(fps);
        m_pSys->m_FrameTime.secs = int32_t(m_dTime * 1024.0);
        FrameRecord(kCyclesPerSecond / uint64_t(fps));
        float matrix[9];
        float local[3];
        return ragdoll.Move(matrix, offset ? offset : local, 1.0f / float(fps));
    }

    float PelvisHeight(const CRagdoll2& ragdoll) const
    {
        float a[3], b[3];
        ragdoll.GetParticlePos(a, 8);
        ragdoll.GetParticlePos(b, 9);
        return 0.5f * (a[1] + b[1]);
    }

    static int Pair14(const CRagdoll2& ragdoll)
    {
        const ConstrainedParticleSystem* ps = ragdoll.GetParticleSystem();
        return int(ps->specialConstraints[14].m_pA - ps->particles);
    }

    ZRenderBaseDll m_Render;
    ZRenderBaseDll* m_pPrevRender = nullptr;
    kvntest::SRagdollPrims* m_pPrims = nullptr;
    kvntest::SGridFloor m_Floor{10, 60.0f};
    std::vector<ZBone> m_Bones;
    double m_dTime = 0.0;
    bool m_bPcPhysics = false;
};

}  // namespace

TEST_F(AnimphysRagdoll, ParticlesSitOnTheirBonesAndTheFigureIsMeasuredThere)
{
    ZLNKOBJ* body = Body("Placed", 40.0f);
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(false);
    ASSERT_TRUE(ragdoll.Init(body, m_Bones.data(), int(m_Bones.size())));
    EXPECT_FALSE(ragdoll.Setup(nullptr));
    EXPECT_EQ(ragdoll.m_anBones[CRagdoll2::kPelvis], m_pPrims->Bone(2));
    EXPECT_EQ(ragdoll.m_anBones[CRagdoll2::kLeftForetwist], 20);
    ConstrainedParticleSystem* ps = ragdoll.GetParticleSystem();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->m_pOwner, body);
    EXPECT_EQ(ps->m_iNumSpecialConstraints, 15);
    // Head, left shoulder and right foot on their bones (the group stands 40 up); the chest
    // pair 0.8 × 12 to either side of the spine along its y axis (+x).
    struct Case {
        int particle;
        float x, y, z;
    } cases[] = {{0, 0, 265, 0}, {3, 25, 235, 0}, {14, -15, 48, 0}, {5, -9.6f, 180, 0}, {6, 9.6f, 180, 0}};
    for (const Case& c : cases) {
        float p[3];
        ragdoll.GetParticlePos(p, c.particle);
        const float want[3] = {c.x, c.y, c.z};
        // ZeroOut(10) after the placement moves them only a little.
        EXPECT_LT(vdist(p, want), 3.0f) << c.particle;
    }
    // The pelvis point sits a tenth of the way from the hips towards the feet, in the
    // character's space.
    EXPECT_NEAR(ragdoll.m_vGroundToPelvis[1], 105.0f - 0.1f * 97.0f, 3.0f);
}

TEST_F(AnimphysRagdoll, StepsFollowTheFrameRateExactly)
{
    struct Case {
        int fps;
        const char* pattern;  // s: a step, -: a skipped frame
        float step;
    } cases[] = {
        {30, "ssssss", 1.0f / 30.0f},
        {20, "ssssss", 0.05f},
        {60, "ss-ss-ss-ss-ss-", 0.025f},
        {120, "s--s--s--s--", 0.025f},
    };
    m_Floor.m_bOn = false;
    for (const Case& c : cases) {
        FrameTimingResetForTests();
        FrameRateSet(uint32_t(c.fps));
        RagdollGuardReset();
        ZLNKOBJ* body = Body(("Paced" + std::to_string(c.fps)).c_str(), 500.0f);
        ASSERT_NE(body, nullptr);
        CRagdoll2 ragdoll(false);
        Start(ragdoll, body);
        std::string seen;
        for (size_t f = 0; f < std::strlen(c.pattern); ++f) {
            ragdoll.m_fLastStep = -1.0f;
            ASSERT_TRUE(Frame(ragdoll, c.fps));
            seen += ragdoll.m_fLastStep < 0.0f ? '-' : 's';
            if (ragdoll.m_fLastStep >= 0.0f)
                EXPECT_FLOAT_EQ(ragdoll.m_fLastStep, c.step) << c.fps;
        }
        EXPECT_EQ(seen, c.pattern) << c.fps;
    }
}

TEST_F(AnimphysRagdoll, AGrabFarAwaySplitsTheStepIntoTwentyUnitMoves)
{
    FrameRateSet(30);
    ZLNKOBJ* body = Body("Grabbed");
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(true);
    Start(ragdoll, body);
    float head[3];
    ragdoll.GetParticlePos(head, 0);
    const float target[3] = {head[0] + 60.0f, head[1], head[2]};
    ASSERT_TRUE(ragdoll.FixParticle(0, target));
    EXPECT_EQ(ragdoll.m_nFixed, 1);
    ASSERT_TRUE(Frame(ragdoll, 30));
    EXPECT_FLOAT_EQ(ragdoll.m_fLastStep, (1.0f / 30.0f) / 3.0f);
    float now[3];
    ragdoll.GetParticlePos(now, 0);
    EXPECT_LT(vdist(now, target), 0.5f);
    EXPECT_FLOAT_EQ(ragdoll.GetParticleSystem()->particles[0].mass, kPinnedMass);
    // A drag ragdoll holding a particle counts as moving.
    EXPECT_TRUE(ragdoll.IsMoving());

    // A near target is one step; a particle kept far from its target is let go on the 20th try.
    ragdoll.UnfixParticle(0);
    EXPECT_EQ(ragdoll.m_nFixed, 0);
    const float nearby[3] = {now[0] + 5.0f, now[1], now[2]};
    ASSERT_TRUE(ragdoll.FixParticle(0, nearby));
    ASSERT_TRUE(Frame(ragdoll, 30));
    EXPECT_FLOAT_EQ(ragdoll.m_fLastStep, 1.0f / 30.0f);
    const float far[3] = {now[0] + 500.0f, now[1], now[2]};
    int tries = 0;
    while (ragdoll.FixParticle(0, far) && tries < 30)
        ++tries;
    EXPECT_EQ(tries, 19);
    EXPECT_EQ(ragdoll.m_nFixed, 0);
}

TEST_F(AnimphysRagdoll, EnteringWaterRestartsTheTimeOut)
{
    FrameRateSet(30);
    ZWaterBoxManagerSingleton manager;
    auto* water = static_cast<ZWaterBox*>(m_pRoot->CreateGeom("Pool", ZWaterBox::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(water, nullptr);
    const float centre[3] = {0, 0, 0};
    const float size[3] = {300, 300, 300};
    water->m_pBaseGeom->SetCen(centre);
    water->m_pBaseGeom->SetSize(size);
    manager.Add(water);
    ZLNKOBJ* body = Body("Swimmer");
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(false);
    Start(ragdoll, body);
    ragdoll.GetParticleSystem()->m_pWaterBoxManager = &manager;
    ragdoll.m_iTimeOutCounter = 5;
    ASSERT_TRUE(Frame(ragdoll, 30));
    EXPECT_EQ(ragdoll.m_Info.m_bInWater, 1);
    EXPECT_EQ(ragdoll.m_Info.m_anCaller[0], 1);  // entered in this step
    EXPECT_EQ(ragdoll.m_iTimeOutCounter, ZRagdollContainer::GetTimeOutValue() - 1);
    EXPECT_TRUE(water->Exists(body->GetRef()));
    ASSERT_TRUE(Frame(ragdoll, 30));
    EXPECT_EQ(ragdoll.m_Info.m_anCaller[0], 0);
    EXPECT_EQ(ragdoll.m_iTimeOutCounter, ZRagdollContainer::GetTimeOutValue() - 2);
}

TEST_F(AnimphysRagdoll, TheRootOffsetEasesOutOfThePelvisShiftDuringTheFirstSecond)
{
    ZLNKOBJ* body = Body("Eased");
    ASSERT_NE(body, nullptr);
    m_pSys->m_FrameTime.secs = 4096;
    CRagdoll2 ragdoll(false);
    Start(ragdoll, body);
    m_pSys->m_fDeltaFrameTime = 0.1f;  // the offset may move up to 200 units
    struct Case {
        int32_t ticks;
        float shift;
    } cases[] = {{0, 1.0f}, {512, 0.5f}, {1024, 0.0f}, {3000, 0.0f}};
    for (const Case& c : cases) {
        m_pSys->m_FrameTime.secs = 4096 + c.ticks;
        float matrix[9], offset[3], dir[3], pelvis[3];
        ragdoll.CalcGroundOffset(matrix, offset);
        ragdoll.GetLocalPelvis(dir, pelvis);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(offset[k], pelvis[k] - c.shift * ragdoll.m_vGroundToPelvis[k], 1e-3f) << c.ticks;
        // A standing body faces ahead.
        EXPECT_NEAR(matrix[2], 1.0f, 1e-4f);
    }
}

TEST_F(AnimphysRagdoll, BonesAreReadBackFromTheParticlesAndMissingBonesAreLeftAlone)
{
    // A skeleton without foretwists and without SPINE_1: the lookups miss.
    delete m_pPrims;
    m_pPrims = new kvntest::SRagdollPrims(false, false);
    m_Render.m_pPrimControl = m_pPrims;
    ZLNKOBJ* body = Body("ReadBack");
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(false);
    Start(ragdoll, body);
    EXPECT_EQ(ragdoll.m_anBones[CRagdoll2::kLeftForetwist], CRagdoll2::kNoBone);
    EXPECT_EQ(ragdoll.m_anBones[CRagdoll2::kSpine1], CRagdoll2::kNoBone);
    std::vector<ZBone> bones = m_Bones;
    bones[0].m_Pos[0] = 123.0f;  // a root the ragdoll must not overwrite
    const ZBone root = bones[0];
    ragdoll.HandleCalcMatsMsg(bones.data(), false, int(bones.size()));
    EXPECT_EQ(std::memcmp(&bones[0], &root, sizeof(ZBone)), 0);

    const Particle* p = ragdoll.GetParticleSystem()->particles;
    // Driven bones sit on their particles with their first row along the limb.
    struct Case {
        uint8_t id;
        int at;
        int towards;
    } cases[] = {{18, 3, 7}, {19, 7, 11}, {23, 2, 4}, {24, 4, 10}, {9, 9, 13}, {13, 8, 12}, {10, 13, 15}, {14, 12, 14}};
    for (const Case& c : cases) {
        const ZBone& b = bones[size_t(m_pPrims->Bone(c.id))];
        EXPECT_LT(vdist(b.m_Pos, p[c.at].x), 1e-3f) << int(c.id);
        float along[3];
        for (int k = 0; k < 3; ++k)
            along[k] = p[c.towards].x[k] - p[c.at].x[k];
        vnorm(along);
        EXPECT_NEAR(along[0] * b.m_Mat[0] + along[1] * b.m_Mat[1] + along[2] * b.m_Mat[2], 1.0f, 1e-4f) << int(c.id);
        // Orthonormal frames.
        float det[3];
        vcross(det, b.m_Mat + 6, b.m_Mat + 3);
        EXPECT_NEAR(std::fabs(det[0] * b.m_Mat[0] + det[1] * b.m_Mat[1] + det[2] * b.m_Mat[2]), 1.0f, 1e-3f);
    }
    // An undriven bone hangs on its parent by its bind-pose transform.
    const int neck = m_pPrims->Bone(6);
    const int parent = m_pPrims->Bone(3);
    float want[3];
    vmmul(want, m_pPrims->m_Local[size_t(neck)].m_Pos, bones[size_t(parent)].m_Mat);
    vaddscalar(want, bones[size_t(parent)].m_Pos, 1.0f);
    EXPECT_LT(vdist(bones[size_t(neck)].m_Pos, want), 1e-3f);
}

TEST_F(AnimphysRagdoll, ADroppedBodyRestsOnTheFloorWithinItsTimeOutAtEveryRate)
{
    const int rates[3] = {30, 60, 120};
    float heights[3];
    for (int r = 0; r < 3; ++r) {
        FrameTimingResetForTests();
        FrameRateSet(uint32_t(rates[r]));
        RagdollGuardReset();
        m_pSys->SRand(99, __FILE__, __LINE__);  // the same shoulder–foot pair at every rate
        ZLNKOBJ* body = Body(("Dropped" + std::to_string(rates[r])).c_str(), 60.0f);
        ASSERT_NE(body, nullptr);
        CRagdoll2 ragdoll(false);
        Start(ragdoll, body);
        int frames = 0;
        while (Frame(ragdoll, rates[r]) && frames < rates[r] * 60)
            ++frames;
        EXPECT_FALSE(ragdoll.IsActive()) << rates[r];
        EXPECT_GT(ragdoll.m_iTimeOutCounter, 0) << rates[r];
        EXPECT_GT(ragdoll.m_iRestCounter, 250) << rates[r];
        heights[r] = PelvisHeight(ragdoll);
        EXPECT_GT(heights[r], 0.0f) << rates[r];
        EXPECT_LT(heights[r], 40.0f) << rates[r];
    }
    EXPECT_LT(std::fabs(heights[0] - heights[1]), 5.0f);
    EXPECT_LT(std::fabs(heights[0] - heights[2]), 5.0f);
    EXPECT_LT(std::fabs(heights[1] - heights[2]), 5.0f);
}

TEST_F(AnimphysRagdoll, ABodyIsStillOnlyWithEnoughContactsAndTheTimeOutEndsIt)
{
    FrameRateSet(30);
    ZLNKOBJ* body = Body("Still");
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(false);
    Start(ragdoll, body);
    ragdoll.m_fLastStep = 1.0f / 30.0f;
    // Slots watch particles 5 (chest), 0 (head), 11, 10, 15 and 14.
    struct Case {
        uint8_t hits[6];
        bool moving;
    } cases[] = {
        {{1, 0, 1, 1, 1, 0}, false},  // four, head up: still
        {{1, 0, 1, 1, 0, 0}, true},   // three
        {{1, 1, 1, 1, 0, 0}, true},   // four with the head down need a fifth
        {{1, 1, 1, 1, 1, 0}, false},
        {{0, 1, 1, 1, 1, 1}, true},   // the chest not down
        {{0, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        ragdoll.m_Info = {};
        for (int slot = 0; slot < 6; ++slot) {
            ragdoll.m_Info.m_aContacts[slot].m_bHit = c.hits[slot];
            ragdoll.m_Info.m_anCaller[1] = uint16_t(ragdoll.m_Info.m_anCaller[1] + c.hits[slot]);
            ragdoll.m_Info.m_bCaller |= c.hits[slot];
        }
        EXPECT_EQ(ragdoll.IsMoving(), c.moving) << int(c.hits[0]) << int(c.hits[1]) << ragdoll.m_Info.m_anCaller[1];
    }

    // Standing on the floor its feet touch: three counted ticks of contact end a short time-out
    // long before the body could have come to rest.
    ragdoll.m_Info = {};
    ragdoll.m_iTimeOutCounter = 3;
    EXPECT_TRUE(Frame(ragdoll, 30));
    EXPECT_TRUE(Frame(ragdoll, 30));
    EXPECT_FALSE(Frame(ragdoll, 30));
    EXPECT_EQ(ragdoll.m_iTimeOutCounter, 0);
    EXPECT_LT(ragdoll.m_iRestCounter, 250);
    EXPECT_FALSE(ragdoll.IsActive());
    EXPECT_FALSE(ragdoll.IsMoving());
}

TEST_F(AnimphysRagdoll, OneSeedRepeatsARunBitForBit)
{
    FrameRateSet(60);
    auto run = [&](const char* name, unsigned seed) {
        RagdollGuardReset();
        m_dTime = 0.0;
        m_pSys->SRand(seed, __FILE__, __LINE__);
        ZLNKOBJ* body = Body(name, 50.0f);
        CRagdoll2 ragdoll(false);
        Start(ragdoll, body);
        for (int f = 0; f < 90; ++f)
            Frame(ragdoll, 60);
        std::vector<float> out;
        for (int i = 0; i < 16; ++i)
            out.insert(out.end(), ragdoll.GetParticleSystem()->particles[i].x,
                       ragdoll.GetParticleSystem()->particles[i].x + 3);
        out.push_back(float(Pair14(ragdoll)));
        return out;
    };
    const std::vector<float> a = run("SeedA", 5);
    const std::vector<float> b = run("SeedB", 5);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(AnimphysRagdoll, SavingKeepsTheCharacterThePelvisShiftAndTheFigure)
{
    ZLNKOBJ* body = Body("Saved");
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(false);
    Start(ragdoll, body);
    FrameRateSet(30);
    ASSERT_TRUE(Frame(ragdoll, 30));
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        ragdoll.LoadSave(out, true);
        out.End();
    }
    CRagdoll2 loaded(false);
    kvntest::StringInput source(control.data);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    // The figure a load makes draws its particles' random first places, which the saved ones
    // replace: the game's random sequence goes on from where the loaded game left it.
    m_pSys->SRand(77, __FILE__, __LINE__);
    const uint32_t seed = m_pSys->m_lRandSeed;
    loaded.LoadSave(reader, false, m_Bones.data());
    EXPECT_EQ(m_pSys->m_lRandSeed, seed);
    EXPECT_EQ(loaded.GetLinkObject(), body);
    EXPECT_TRUE(loaded.IsActive());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(loaded.m_vGroundToPelvis[k], ragdoll.m_vGroundToPelvis[k]);
    for (int i = 0; i < 16; ++i) {
        float a[3], b[3];
        ragdoll.GetParticlePos(a, i);
        loaded.GetParticlePos(b, i);
        EXPECT_EQ(vdist(a, b), 0.0f) << i;
    }
}

TEST_F(AnimphysRagdoll, TheContainerLendsFourRagdollsAndTheDragRagdoll)
{
    ZRagdollContainer container;
    EXPECT_EQ(container.NumberOfAvailableRagdolls(), 4);
    CRagdoll2* lent[4];
    for (auto& r : lent) {
        r = container.GetRagdoll(false);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(r->IsDrag());
    }
    EXPECT_EQ(container.GetRagdoll(false), nullptr);
    EXPECT_EQ(container.NumberOfAvailableRagdolls(), 0);
    CRagdoll2 stranger(false);
    container.DeactivateRagdoll(&stranger);
    EXPECT_EQ(container.NumberOfAvailableRagdolls(), 0);
    container.DeactivateRagdoll(lent[2]);
    EXPECT_EQ(container.NumberOfAvailableRagdolls(), 1);
    EXPECT_EQ(container.GetRagdoll(false), lent[2]);

    // The drag ragdoll: lent while still, refused while it moves.
    CRagdoll2* drag = container.GetRagdoll(true);
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->IsDrag());
    ZLNKOBJ* body = Body("Dragged", 300.0f);
    ASSERT_NE(body, nullptr);
    Start(*drag, body);
    EXPECT_TRUE(container.IsDragdollAvailable() == !drag->IsMoving());
    EXPECT_TRUE(drag->IsMoving());  // in the air
    EXPECT_EQ(container.GetRagdoll(true), nullptr);
    EXPECT_FALSE(container.DeactivateDragdoll());
    EXPECT_TRUE(drag->IsActive());
}


// A body that is no human figure (four bones, of the ragdoll's ids only the pelvis and the
// spine): the ragdoll still takes it, the particles of the bones it lacks start on the root, and
// over two seconds of falling every particle and every bone stays a finite number; of the bones
// only the two it names are written.
TEST_F(AnimphysRagdoll, ABodyLackingMostOfTheFiguresBonesStaysFinite)
{
    static const kvntest::SRagdollPrims::SBoneSpec kFour[] = {
        {-1, 0, "root", {0, 0, 0}},
        {0, 1, "BODY", {0, 50, 0}},
        {1, 2, "PELVIS", {0, 130, 0}},
        {2, 3, "SPINE", {0, 170, 0}},
    };
    delete m_pPrims;
    m_pPrims = new kvntest::SRagdollPrims(kFour);
    m_Render.m_pPrimControl = m_pPrims;
    ZLNKOBJ* body = Body("Four", 30.0f);
    ASSERT_NE(body, nullptr);
    CRagdoll2 ragdoll(false);
    Start(ragdoll, body);
    EXPECT_EQ(ragdoll.m_anBones[CRagdoll2::kPelvis], 2);
    EXPECT_EQ(ragdoll.m_anBones[CRagdoll2::kHead], CRagdoll2::kNoBone);
    float head[3];
    ragdoll.GetParticlePos(head, 0);
    // (The settling after the placement pulls the piled-up particles apart by a few units.)
    EXPECT_LT(std::fabs(head[1] - 30.0f), 10.0f) << "a missing bone's particle starts on the root";
    auto finite = [](const float* v, int n) {
        for (int k = 0; k < n; ++k)
            if (!std::isfinite(v[k]))
                return false;
        return true;
    };
    for (int f = 0; f < 60 && ragdoll.IsActive(); ++f) {
        SCOPED_TRACE(f);
        float offset[3] = {};
        Frame(ragdoll, 30, offset);
        ASSERT_TRUE(finite(offset, 3));
        for (int p = 0; p < 16; ++p) {
            float at[3];
            ragdoll.GetParticlePos(at, p);
            ASSERT_TRUE(finite(at, 3)) << "particle " << p;
        }
        std::vector<ZBone> bones = m_Bones;
        ragdoll.HandleCalcMatsMsg(bones.data(), false, int(bones.size()));
        EXPECT_EQ(std::memcmp(&bones[0], &m_Bones[0], 2 * sizeof(ZBone)), 0) << "the root and bone 1 are left alone";
        for (int b = 2; b < 4; ++b)
            ASSERT_TRUE(finite(reinterpret_cast<const float*>(&bones[size_t(b)]), 12)) << "bone " << b;
    }
}
