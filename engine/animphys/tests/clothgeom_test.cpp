// The cloth scene objects: classes and messages, the shared instance pool (acquisition, the sweep
// of instances not stepped for a frame), plant tensions, the capsule push-out of obstacles and the
// gradient noise of the Perlin wind.
#include "engine/animphys/clothgeom.h"
#include "engine/animphys/clothnoise.h"
#include "engine/animphys/tests/clothfixture.h"
#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/render.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using kvntest::SClothFixture;

class ClothGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

// A render object that only carries the count of active cut-sequence cameras.
class ClothRender : public ZRender {
public:
    void Flip() override {}
    void DrawMouse(int) override {}
};

class AnimphysClothGeom : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_bPcPhysics = Settings()->m_bPcPhysics;
        Settings()->m_bPcPhysics = true;
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        Settings()->m_bPcPhysics = m_bPcPhysics;
        GeomTest::TearDown();
    }
    template <class T>
    T* Make(const char* name)
    {
        return static_cast<T*>(m_pRoot->CreateGeom(name, T::m_OldClassInfo.m_lKey, false));
    }
    unsigned short Msg(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }
    // The next frame of 1/30 s.
    void NextFrame()
    {
        m_pSys->m_PrevFrameTime = m_pSys->m_FrameTime;
        m_pSys->m_FrameTime.secs += 34;
        m_pSys->m_fDeltaFrameTime = 34.0f / 1024.0f;
    }
    void Draw(ZCloth* cloth)
    {
        float matrix[9], position[3];
        cloth->GetRootTM(matrix, position);
        cloth->DrawIt(matrix, position);
    }

    bool m_bPcPhysics = false;
};

}  // namespace

TEST_F(AnimphysClothGeom, ClassesAnswerTheirMessagesAndClampWhatTheyTake)
{
    ZCloth* cloth = Make<ZCloth>("cloth");
    ZTie* tie = Make<ZTie>("tie");
    ZPlant* plant = Make<ZPlant>("plant");
    ASSERT_TRUE(cloth && tie && plant);
    EXPECT_TRUE(tie->IsA<ZCloth>());
    EXPECT_TRUE(plant->IsA<ZCloth>());
    EXPECT_TRUE(cloth->IsA<ZSTDOBJ>());
    EXPECT_FALSE(cloth->IsA<ZTie>());
    EXPECT_TRUE(cloth->WantDrawBufferControl());

    const float wind[3] = {1.0f, 2.0f, 3.0f};
    cloth->ClassCommand(Msg("ChangeWindSpeed"), const_cast<float*>(wind));
    EXPECT_EQ(cloth->m_vWind[2], 3.0f);
    float elasticity = 1.5f;
    cloth->ClassCommand(Msg("ChangeElasticity"), &elasticity);
    EXPECT_EQ(cloth->m_fElasticity, 1.0f);   // stiffness 0: the constraints do nothing
    float curvature = 4.0f;
    plant->ClassCommand(Msg("ChangeCurvature"), &curvature);
    EXPECT_EQ(plant->m_fCurvature, 4.0f);
    cloth->ClassCommand(Msg("ChangeCurvature"), &curvature);   // not a plant's: ignored

    cloth->m_fDamping = 2.0f;
    cloth->Initialize(true);
    EXPECT_EQ(cloth->m_fDamping, 1.0f);

    tie->HideTie(true);
    EXPECT_TRUE(tie->WantViewPrimHide(0, false));
    EXPECT_FALSE(tie->WantViewPrimHideMirrors(0));
}

TEST_F(AnimphysClothGeom, TwoClothsShareOneInstanceAndTheSweepFreesTheOneNotDrawn)
{
    SClothFixture record(3, 3, 1);
    ZCloth* first = Make<ZCloth>("first");
    ZCloth* second = Make<ZCloth>("second");
    ASSERT_TRUE(first->SetClothRecord(record.data(), record.bytes));
    ASSERT_TRUE(second->SetClothRecord(record.data(), record.bytes));
    first->Initialize(true);
    second->Initialize(true);
    m_pSys->SetTime(1024);

    NextFrame();
    Draw(first);
    Draw(second);
    EXPECT_TRUE(first->HasInstance());
    EXPECT_FALSE(second->HasInstance());   // no free instance: no simulation

    // The instance is settled: 20 steps of gravity moved the free particles down.
    const float* current = first->Simulation().Current();
    ASSERT_NE(current, nullptr);
    EXPECT_LT(current[3 * 4 + 1], -10.0f);

    // Drawn again in the same frame: nothing happens.
    const float before = current[3 * 4 + 1];
    Draw(first);
    EXPECT_EQ(current[3 * 4 + 1], before);

    // The first is no longer drawn: one frame later its instance is still its own, the frame
    // after that the second cloth's sweep frees it and takes it.
    NextFrame();
    Draw(second);
    EXPECT_TRUE(first->HasInstance());
    EXPECT_FALSE(second->HasInstance());
    NextFrame();
    Draw(second);
    EXPECT_FALSE(first->HasInstance());
    EXPECT_TRUE(second->HasInstance());
    EXPECT_EQ(second->CurrentInstance(), 0);
}

TEST_F(AnimphysClothGeom, AClothWithoutAValidRecordStaysStatic)
{
    SClothFixture record(2, 2, 1);
    ZCloth* cloth = Make<ZCloth>("cloth");
    record.data()[12] = 0xFF;   // N far beyond the record
    EXPECT_FALSE(cloth->SetClothRecord(record.data(), record.bytes));
    cloth->Initialize(true);
    m_pSys->SetTime(1024);
    NextFrame();
    Draw(cloth);
    EXPECT_FALSE(cloth->HasInstance());
    cloth->SetClothConstraints(0);
    Draw(cloth);
    EXPECT_FALSE(cloth->HasInstance());
}

TEST_F(AnimphysClothGeom, PlantTensionsPullTheMiddleBackToTheCurvature)
{
    // Three particles 10 apart on x; the middle one is bent 5 units off the line between them.
    SClothFixture record(3, 1, 1);
    ZPlant* plant = Make<ZPlant>("plant");
    ASSERT_TRUE(plant->SetClothRecord(record.data(), record.bytes));
    plant->Initialize(true);
    const PlantTensionConstraint tension = {0, 2, 1, 0, 0.5f, 0.5f};
    plant->m_pTensions = &tension;
    plant->m_lTensions = 1;
    struct SCase {
        float curvature;
        float bend;
        float want;   // the distance of the middle from the line afterwards
    } cases[] = {{1.0f, 5.0f, 1.0f}, {6.0f, 5.0f, 5.0f}, {0.0f, 3.0f, 0.0f}};
    for (const SCase& c : cases) {
        float x[9] = {0, 0, 0, 10, c.bend, 0, 20, 0, 0};
        plant->m_fCurvature = c.curvature;
        plant->HandleTensions(x);
        const float target[3] = {0.5f * (x[0] + x[6]), 0.5f * (x[1] + x[7]), 0.5f * (x[2] + x[8])};
        const float d = std::sqrt((x[3] - target[0]) * (x[3] - target[0]) + (x[4] - target[1]) * (x[4] - target[1]) +
                                  (x[5] - target[2]) * (x[5] - target[2]));
        EXPECT_NEAR(d, c.want, 1e-4f) << c.curvature;
    }
    // An anchored middle particle does not move; the ends take the whole correction.
    float* free = const_cast<float*>(plant->Simulation().View().m_pFree);
    free[1] = 0.0f;
    float x[9] = {0, 0, 0, 10, 5, 0, 20, 0, 0};
    plant->m_fCurvature = 1.0f;
    plant->HandleTensions(x);
    EXPECT_EQ(x[4], 5.0f);
    EXPECT_NEAR(0.5f * (x[1] + x[7]), 4.0f, 1e-4f);
}

TEST_F(AnimphysClothGeom, ObstaclesPushParticlesOutToTheirRadius)
{
    SClothFixture record(3, 1, 1);
    ZClothSimulation cloth;
    ASSERT_TRUE(cloth.SetRecord(record.data(), record.bytes, 1));
    float* x = cloth.Current();
    // A capsule up the y axis at x = 10 with radius 30; particle 0 lies 10 from its axis, 1 on
    // it, 2 at 10 + 40 (outside). Particle 0 also lies below the capsule's bottom end.
    const float points[9] = {0, 50, 0, 10, 60, 0, 50, 60, 0};
    std::memcpy(x, points, sizeof points);
    x[1] = -20.0f;   // 20 below the segment's lower end at y = 0
    const SClothObstacle capsule = {{10, 0, 0}, {10, 150, 0}, 30.0f};
    cloth.PushOut(capsule);
    // The distance of a point from the capsule's segment.
    auto distance = [](const float* p) {
        const float y = std::clamp(p[1], 0.0f, 150.0f);
        return std::sqrt((p[0] - 10) * (p[0] - 10) + (p[1] - y) * (p[1] - y) + p[2] * p[2]);
    };
    EXPECT_NEAR(distance(x), 30.0f, 1e-3f);
    // On the axis: 30 out from its nearest point in a random direction.
    const float d1 = std::sqrt((x[3] - 10) * (x[3] - 10) + (x[4] - 60) * (x[4] - 60) + x[5] * x[5]);
    EXPECT_NEAR(d1, 30.0f, 1e-3f);
    EXPECT_EQ(x[6], 50.0f);
}

TEST_F(AnimphysClothGeom, NoiseIsZeroOnTheLatticeBoundedAndRepeatsWithItsSeeds)
{
    std::srand(7);
    m_pSys->SRand(11, nullptr, 0);
    generateLookupTables();
    std::vector<float> first;
    float largest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const float p[3] = {0.37f * i, 0.11f * i - 3.0f, 5.5f - 0.23f * i};
        const float n = noise3d(p);
        first.push_back(n);
        largest = std::max(largest, std::fabs(n));
        EXPECT_EQ(ZCloth::PerlinNoise(p), std::fabs(n));
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 1.0f);
    for (int i = -3; i < 3; ++i) {
        const float lattice[3] = {static_cast<float>(i), 2.0f, static_cast<float>(-i)};
        EXPECT_EQ(noise3d(lattice), 0.0f);
    }
    // Nearby points give nearby values.
    const float a[3] = {1.25f, 2.5f, 3.75f};
    const float b[3] = {1.2501f, 2.5f, 3.75f};
    EXPECT_NEAR(noise3d(a), noise3d(b), 1e-3f);
    std::srand(7);
    m_pSys->SRand(11, nullptr, 0);
    generateLookupTables();
    for (int i = 0; i < 200; ++i) {
        const float p[3] = {0.37f * i, 0.11f * i - 3.0f, 5.5f - 0.23f * i};
        EXPECT_EQ(noise3d(p), first[static_cast<size_t>(i)]);
    }
}

TEST(AnimphysPlantTensions, RecordsWithCountsOrIndicesOutsideThemAreRefused)
{
    struct SCase {
        uint32_t count;
        uint16_t c;      // the third particle of the one tension
        size_t bytes;    // of the record
        bool ok;
    } cases[] = {{1, 2, 20, true}, {0, 0, 4, true}, {2, 2, 20, false}, {1, 3, 20, false}, {1, 2, 19, false},
                 {0xFFFFFFFFu, 2, 20, false}};
    for (const SCase& c : cases) {
        std::vector<uint32_t> words(5, 0);
        words[0] = c.count;
        const PlantTensionConstraint tension = {0, 1, c.c, 0, 0.5f, 0.5f};
        std::memcpy(&words[1], &tension, sizeof tension);
        const PlantTensionConstraint* out = nullptr;
        uint32_t count = 7;
        EXPECT_EQ(PlantTensionRecordCheck(reinterpret_cast<const uint8_t*>(words.data()), c.bytes, 3, &out, &count),
                  c.ok)
            << c.count << " " << c.c << " " << c.bytes;
        EXPECT_EQ(count, c.ok ? c.count : 0u);
    }
}

// A movement-based wind is the cloth's own wind vector: it becomes the step's movement × 0.125
// (here 10 units along x, scaled by 1/15), so it is what the cloth keeps and saves.
TEST_F(AnimphysClothGeom, AMovementBasedWindBecomesTheClothsWindVector)
{
    SClothFixture record(3, 3, 1);
    ZCloth* cloth = Make<ZCloth>("flag");
    ASSERT_TRUE(cloth->SetClothRecord(record.data(), record.bytes));
    cloth->m_eWindType = ZClothSimulation::eWindMovement;
    cloth->m_vWind[1] = 7.0f;
    cloth->Initialize(true);
    m_pSys->SetTime(1024);
    NextFrame();
    Draw(cloth);
    ASSERT_TRUE(cloth->HasInstance());
    NextFrame();
    Draw(cloth);
    const float moved[3] = {10, 0, 0};
    cloth->SetPos(moved);
    NextFrame();
    Draw(cloth);
    EXPECT_NEAR(cloth->m_vWind[0], 10.0f / 15.0f * 0.125f, 1e-5f);
    EXPECT_NEAR(cloth->m_vWind[1], 0.0f, 1e-6f);
    EXPECT_NEAR(cloth->m_vWind[2], 0.0f, 1e-6f);
}

// A cloth drawn with another matrix than its own (a cloth on a character, drawn with the bone's
// matrix) takes gravity through its own transform only while a cut-sequence camera runs and the
// cut sequence has staged the player's body.
TEST_F(AnimphysClothGeom, GravityComesThroughTheClothsOwnFrameWhileACutSequenceStagesThePlayer)
{
    ClothGameData data;
    ZGameData* savedData = g_pGameData;
    g_pGameData = &data;
    ClothRender render;
    ZRender* savedRenders = m_pSys->m_pRenderList;
    m_pSys->m_pRenderList = &render;
    ZGEOM* player = m_pRoot->CreateGeom("Player", ZPlayer::kClass, false);
    ASSERT_TRUE(player && player->IsA<ZPlayer>());
    data.SetPlayer(static_cast<ZPlayer*>(player), 0);

    SClothFixture record(3, 3, 1);
    ZCloth* cloth = Make<ZCloth>("tie");
    ASSERT_TRUE(cloth->SetClothRecord(record.data(), record.bytes));
    cloth->Initialize(true);
    m_pSys->SetTime(1024);
    // The drawing matrix is the cloth's own turned half a turn (two rows negated): upside down.
    float own[9], ownPosition[3];
    cloth->GetRootTM(own, ownPosition);
    float drawn[9];
    for (int k = 0; k < 9; ++k)
        drawn[k] = k < 6 ? -own[k] : own[k];
    const float position[3] = {0, 0, 0};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    float throughDrawn[3];
    vmtmul(throughDrawn, down, drawn);
    float throughOwn[3];
    vmtmul(throughOwn, down, own);
    ASSERT_GT(std::fabs(throughDrawn[0] - throughOwn[0]) + std::fabs(throughDrawn[1] - throughOwn[1]), 1.0f);

    struct Case {
        uint32_t cameras;
        bool staged;
        bool ownFrame;
    } cases[] = {{0, false, false}, {1, false, false}, {0, true, false}, {1, true, true}, {2, true, true}};
    for (const Case& c : cases) {
        render.m_lCutSequenceCount = c.cameras;
        // What the cut-sequence list does to a body it takes and hands back.
        auto* body = static_cast<ZLNKOBJ*>(player);
        if (c.staged)
            body->PushState();
        else
            body->PopState();
        NextFrame();
        cloth->DrawIt(drawn, position);
        NextFrame();
        cloth->DrawIt(drawn, position);
        ASSERT_TRUE(cloth->HasInstance());
        const float* expected = c.ownFrame ? throughOwn : throughDrawn;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(cloth->Simulation().m_vGravity[k], expected[k], 1e-6f) << c.cameras << c.staged << k;
        EXPECT_EQ(cloth->Simulation().m_pGravityFrame, nullptr);
    }
    static_cast<ZLNKOBJ*>(player)->PopState();
    data.SetPlayer(nullptr, 0);
    m_pSys->m_pRenderList = savedRenders;
    g_pGameData = savedData;
}
