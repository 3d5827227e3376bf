// Particle emitters: class init, the start, the step count and its limits, animated rate and
// velocity tracks from the static buffer, the end and repeat rules, particles spread along the
// path, and the splash push.
#include <gtest/gtest.h>

#include "engine/objects/particlecontroller.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/particletemplate.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

class Emitters : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pController = static_cast<ZParticleController*>(
            m_pRoot->CreateGeom("Particles", ZParticleController::kClass, false));
        m_pController->ClassInit();
        m_pTemplate = static_cast<ZParticleTemplate*>(m_pRoot->CreateGeom("Smoke", ZParticleTemplate::kClass, false));
        m_pTemplate->m_fLifeTime = 2.0f;
        m_pTemplate->m_lPrim = 3;
        m_pTemplate->ClassInit();
        m_pTemplate->ClassInit2();
    }
    void TearDown() override
    {
        m_pDb->m_pStaticBuffer = nullptr;
        m_pDb->m_lStaticSize = 0;
        GeomTest::TearDown();
    }
    ZParticleEmitter* Emitter(void (*setup)(ZParticleEmitter&))
    {
        auto* e = static_cast<ZParticleEmitter*>(m_pRoot->CreateGeom("Chimney", ZParticleEmitter::kClass, false));
        EXPECT_NE(e, nullptr);
        e->m_rTemplate = m_pTemplate->GetRef();
        e->m_nParticlesPerStep = 1;
        e->m_fInterval = 0.1f;
        e->m_vVelocity[1] = 10.0f;
        e->SetbAutoStart(true);
        e->SetbGlobal(true);
        if (setup)
            setup(*e);
        e->ClassInit();
        e->ClassInit2();
        return e;
    }
    uint32_t Alive()
    {
        uint32_t n = 0;
        const uint32_t first = m_pController->m_aTemplates[m_pTemplate->m_lControllerIndex - 1].m_lFirstGroup;
        for (SParticleGroup* g = m_pController->Group(first); g; g = m_pController->Group(g->m_lNext))
            n += g->m_lCount;
        return n;
    }
    std::vector<SParticleRecord> Records()
    {
        std::vector<SParticleRecord> out;
        const uint32_t first = m_pController->m_aTemplates[m_pTemplate->m_lControllerIndex - 1].m_lFirstGroup;
        for (SParticleGroup* g = m_pController->Group(first); g; g = m_pController->Group(g->m_lNext))
            out.insert(out.begin(), g->m_aParticles, g->m_aParticles + g->m_lCount);
        return out;
    }
    void At(int32_t ticks) { m_pSys->SetTime(ticks); }
    void StaticTrack(const std::vector<std::string>& args)
    {
        const SProcessResult r = RunPython([&] {
            std::vector<std::string> a = {FixturePath("emittertracks.py")};
            a.insert(a.end(), args.begin(), args.end());
            return a;
        }());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        m_Static.assign(16, 0xEE);  // the track starts at offset 16
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            m_Static.push_back(uint8_t(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        m_pDb->m_pStaticBuffer = m_Static.data();
        m_pDb->m_lStaticSize = uint32_t(m_Static.size());
    }

    ZParticleController* m_pController = nullptr;
    ZParticleTemplate* m_pTemplate = nullptr;
    std::vector<uint8_t> m_Static;
};

}  // namespace

TEST_F(Emitters, ClassInitAndTheStart)
{
    At(1000);
    ZParticleEmitter* e = Emitter([](ZParticleEmitter& s) {
        s.m_fInterval = 2.0f;
        s.m_fDuration = 2.0f;
        s.m_fConeMax = 90.0f;
        s.m_vSpread[2] = 180.0f;
        s.m_fStartDelay = 0.5f;
    });
    EXPECT_FLOAT_EQ(e->m_fInterval, 2.1f) << "an interval equal to the duration is 0.1 s longer";
    EXPECT_FLOAT_EQ(e->m_fConeMax, 3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(e->m_vSpread[2], 3.1415927f);
    EXPECT_EQ(e->m_lTemplateIndex, m_pTemplate->m_lControllerIndex);
    EXPECT_EQ(e->m_rController, m_pController->GetRef());
    EXPECT_EQ(e->m_fChainLife, 2.0f);
    EXPECT_EQ(e->m_StartTime.secs, 1000 + 512);
    EXPECT_TRUE(e->Flag(ZParticleEmitter::kRunning));
    // Before the start time nothing is emitted.
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 0u);
}

TEST_F(Emitters, StepCountsFirstStepCatchUpAndPause)
{
    At(0);
    ZParticleEmitter* e = Emitter(nullptr);
    // The first update emits exactly one step although no time has passed.
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 1u);
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 1u);
    // 0.35 s later: three steps of 0.1 s.
    At(102 + 358);
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 4u);
    // After a long pause the steps are limited to what the chain's life (2 s) holds.
    At(100 * 1024);
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 4u + 20u);
    // A second emitter with rate and velocity tracks: rate 30, 30, then 0 (paused), from frame 0.
    StaticTrack({"rate", "0", "30", "30", "0", "0", "0"});
    ZParticleEmitter* tracked = Emitter([](ZParticleEmitter& s) { s.m_lRateTrack = 16; });
    At(100 * 1024 + 10);
    tracked->UpdateAnimatedParameters();
    EXPECT_FLOAT_EQ(tracked->m_fInterval, 1.0f / 30.0f);
    At(100 * 1024 + 41 * 3);  // frame 3
    tracked->UpdateAnimatedParameters();
    EXPECT_EQ(tracked->m_fInterval, -1.0f);
    const uint32_t before = Alive();
    tracked->ClassFrameUpdate();  // the first step still comes
    tracked->ClassFrameUpdate();
    At(200 * 1024);               // past the end frame: the last key (0) holds
    tracked->ClassFrameUpdate();
    EXPECT_EQ(Alive(), before + 1);
    EXPECT_TRUE(tracked->Flag(ZParticleEmitter::kRunning)) << "a rate below 0.01 pauses, it does not end";
}

TEST_F(Emitters, VelocityTracksAndDamagedTracks)
{
    StaticTrack({"velocity", "2", "1,2,3", "4,5,6", "7,8,9"});
    At(0);
    ZParticleEmitter* e = Emitter([](ZParticleEmitter& s) { s.m_lVelocityTrack = 16; });
    e->UpdateAnimatedParameters();  // before the first frame: not applied
    EXPECT_EQ(e->m_vVelocity[1], 10.0f);
    At(3 * 41);  // frame 3: key 1
    e->UpdateAnimatedParameters();
    EXPECT_FLOAT_EQ(e->m_vVelocity[0], 4.0f);
    EXPECT_FLOAT_EQ(e->m_vVelocity[2], 6.0f);
    At(100 * 1024);
    e->UpdateAnimatedParameters();
    EXPECT_FLOAT_EQ(e->m_vVelocity[1], 8.0f);
    // Offsets past the buffer, a cut stream and a frame span that is not a track change nothing.
    for (uint32_t offset : {uint32_t(m_Static.size()), uint32_t(m_Static.size() - 4), 0xFFFFFFF0u, 0u}) {
        e->m_vVelocity[0] = 42.0f;
        e->m_lVelocityTrack = offset;
        e->UpdateAnimatedParameters();
        EXPECT_EQ(e->m_vVelocity[0], 42.0f) << offset;
    }
}

// An emitter with start delay, interval and chain life far beyond any game keeps its times in
// range: it starts in about twelve days and emits nothing before.
TEST_F(Emitters, HugeSceneTimesStayInTheGameTimeRange)
{
    m_pTemplate->m_fLifeTime = 1.0e30f;
    At(5000);
    ZParticleEmitter* e = Emitter([](ZParticleEmitter& s) {
        s.m_fStartDelay = 1.0e20f;
        s.m_fInterval = 3.0e38f;
    });
    EXPECT_EQ(e->m_StartTime.secs, 5000 + (1 << 30));
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 0u);
    e->m_StartTime.secs = 5000;
    e->m_NextEmission.secs = 5000;
    At(6000);
    e->ClassFrameUpdate();
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 1u) << "the first step only";
    EXPECT_EQ(e->m_NextEmission.secs, 5000 + (1 << 30));
}

// A step of many particles stops once the pool keeps no more of them: the rest would only be
// dropped. Counted by the system generator's draws (eleven a particle here).
TEST_F(Emitters, EmissionStopsWhenThePoolIsFull)
{
    At(0);
    ZParticleEmitter* e = Emitter([](ZParticleEmitter& s) { s.m_nParticlesPerStep = 30000; });
    const uint32_t seed = m_pSys->m_lRandSeed;
    e->ClassFrameUpdate();
    EXPECT_EQ(Alive(), 64u * 64u);
    EXPECT_EQ(m_pController->FreeGroups(), 0u);
    uint32_t draws = 0;
    for (uint32_t s = seed; s != m_pSys->m_lRandSeed && draws < 400000; ++draws)
        s = s * 69069u + 1u;
    EXPECT_LE(draws, 64u * 64u * 11u + 64u) << "no draws for particles that could not be kept";
    // Later updates with a full pool draw nothing at all.
    const uint32_t full = m_pSys->m_lRandSeed;
    At(1024);
    e->ClassFrameUpdate();
    EXPECT_EQ(m_pSys->m_lRandSeed, full);
    EXPECT_EQ(Alive(), 64u * 64u);
}

TEST_F(Emitters, EndsRepeatsAndDeactivation)
{
    At(0);
    ZParticleEmitter* once = Emitter([](ZParticleEmitter& s) {
        s.m_bRepeat = true;
        s.m_iRepeatCount = 0;
    });
    const uint64_t ref = once->GetRef();
    once->ClassFrameUpdate();
    EXPECT_EQ(ZGEOM::RefToPtr(ref), nullptr) << "a repeat count of 0 ends and deletes the emitter";
    EXPECT_EQ(Alive(), 0u);
    ZParticleEmitter* kept = Emitter([](ZParticleEmitter& s) {
        s.m_fDuration = 1.0f;
        s.SetbDeactivate(true);
    });
    kept->ClassFrameUpdate();
    At(1025);
    kept->ClassFrameUpdate();
    EXPECT_NE(ZGEOM::RefToPtr(kept->GetRef()), nullptr);
    EXPECT_FALSE(kept->Flag(ZParticleEmitter::kRunning));
    // The restart message starts it again; "Deactivate" stops it.
    kept->m_msgRestart = m_pDb->RegisterZMsg("Activate", 0, nullptr, 0);
    kept->ClassCommand(kept->m_msgRestart, nullptr);
    EXPECT_TRUE(kept->Flag(ZParticleEmitter::kRunning));
    EXPECT_EQ(kept->m_StartTime.secs, 1025);
    kept->ClassCommand(ZParticleEmitter::s_msgDeactivate, nullptr);
    EXPECT_FALSE(kept->Flag(ZParticleEmitter::kRunning));
    // Repeats: each time the repeat interval has passed one repeat is used.
    ZParticleEmitter* repeating = Emitter([](ZParticleEmitter& s) {
        s.m_bRepeat = true;
        s.m_iRepeatCount = 2;
        s.m_fRepeatInterval = 0.5f;
        s.m_msgRestart = 0;
    });
    repeating->m_msgRestart = m_pDb->RegisterZMsg("Activate", 0, nullptr, 0);
    At(1025 + 600);
    repeating->ClassFrameUpdate();
    EXPECT_EQ(repeating->m_iRepeatCount, 1);
    EXPECT_EQ(repeating->m_StartTime.secs, 1025 + 600) << "the Activate command restarted it";
}

TEST_F(Emitters, AMovingEmitterSpreadsItsParticlesAlongThePath)
{
    At(0);
    ZParticleEmitter* e = Emitter([](ZParticleEmitter& s) { s.m_vVelocity[1] = 0.0f; });
    // Away from the origin: a last position of (0, 0, 0) means none.
    const float from[3] = {10.0f, 0.0f, 0.0f}, to[3] = {110.0f, 0.0f, 0.0f};
    e->SetPos(from);
    e->ClassFrameUpdate();
    e->SetPos(to);
    At(102 + 410);  // four steps
    e->ClassFrameUpdate();
    std::vector<SParticleRecord> r = Records();
    ASSERT_EQ(r.size(), 5u);
    for (int j = 0; j < 4; ++j) {
        // Zero drag here is 0.01: the start position is B + V.
        const float x = r[1 + j].m_vBase[0] + r[1 + j].m_vDamped[0];
        EXPECT_NEAR(x, 10.0f + 25.0f * j, 1e-2f) << j;
        EXPECT_LE(r[1 + j].m_fBirth, float(102 + 410) / 1024.0f);
    }
    EXPECT_LT(r[1].m_fBirth, r[4].m_fBirth) << "birth times spread over the step time";
}

TEST_F(Emitters, AFlatEmitterPushedByASplashEmitsAlongItsFlatAxis)
{
    At(0);
    ZParticleEmitter* e = Emitter([](ZParticleEmitter& s) {
        s.m_vVelocity[1] = 0.0f;
        s.m_vEmitExtents[0] = 10.0f;
        s.m_vEmitExtents[1] = 0.0f;  // flat in y
        s.m_vEmitExtents[2] = 10.0f;
    });
    const float splash[3] = {0.0f, 3.0f, 0.0f};
    e->ClassCommand(ZParticleEmitter::s_msgExplosionSplash, const_cast<float*>(splash));
    e->ClassFrameUpdate();
    std::vector<SParticleRecord> r = Records();
    ASSERT_EQ(r.size(), 1u);
    // v0 = W - k V with W = 0: along -y, away from the splash, its length |splash|.
    const float vy = -m_pTemplate->m_fDrag * r[0].m_vDamped[1];
    EXPECT_NEAR(vy, -3.0f, 1e-3f);
    EXPECT_EQ(e->m_vSplash[1], 0.0f);
}

// An emitter drawn by its owner inside an item emits where the item's main geom is: an item in
// a container answers the container's transform. Without the owner-draw flag the emitter keeps
// its own place.
TEST_F(Emitters, AnOwnerDrawnEmitterInAnItemFollowsTheItemsMainGeom)
{
    At(0);
    auto* crate = static_cast<ZItem*>(m_pRoot->CreateGeom("Crate", ZItemContainer::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(crate && crate->IsA<ZItemContainer>());
    const float crateAt[3] = {500.0f, 0.0f, 0.0f};
    crate->SetPos(crateAt);
    auto* torch = static_cast<ZItem*>(crate->CreateGeom("Torch", ZItem::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(torch && torch->IsA<ZItem>());
    const float torchAt[3] = {0.0f, 40.0f, 0.0f};
    torch->SetPos(torchAt);
    struct SCase {
        bool ownerDraw;
        float x, y;
    };
    size_t made = 0;
    for (const SCase& c : {SCase{true, 500.0f, 0.0f}, SCase{false, 500.0f, 45.0f}}) {
        auto* e = static_cast<ZParticleEmitter*>(torch->CreateGeom("Flame", ZParticleEmitter::kClass, false));
        ASSERT_NE(e, nullptr);
        const float flameAt[3] = {0.0f, 5.0f, 0.0f};
        e->SetPos(flameAt);
        if (c.ownerDraw)
            e->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlOwnerDraw;
        e->m_rTemplate = m_pTemplate->GetRef();
        e->m_nParticlesPerStep = 1;
        e->m_fInterval = 0.1f;
        e->SetbAutoStart(true);
        e->SetbGlobal(true);
        e->ClassInit();
        e->ClassInit2();
        e->ClassFrameUpdate();
        // The particles of earlier cases live on (two seconds): the new one is found by place.
        std::vector<SParticleRecord> r = Records();
        ASSERT_EQ(r.size(), ++made) << c.ownerDraw;
        int found = 0;
        for (const SParticleRecord& p : r) {
            const float x = p.m_vBase[0] + p.m_vDamped[0], y = p.m_vBase[1] + p.m_vDamped[1];
            found += std::fabs(x - c.x) < 1e-2f && std::fabs(y - c.y) < 1e-2f;
        }
        EXPECT_EQ(found, 1) << c.ownerDraw;
        e->Delete();
    }
    crate->Delete();
}
