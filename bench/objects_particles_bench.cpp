// The particle controller's frame: DrawUpdate for 4,096 live particles (64 full groups of one
// template, long-lived so none dies), against an in-run explicit Euler step of the same number
// of particles (position and velocity under gravity and drag, plus the same drift draw).
// Reported: ns per particle for both and their ratio (ours / reference); the goal is at most 2.
#include "bench/benchteardown.h"
#include "engine/objects/particlecontroller.h"
#include "engine/objects/particlemath.h"
#include "engine/objects/particletemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "tests/support/testsysinterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kParticles = 64 * 64;
constexpr int32_t kTicksPerFrame = 34;

struct SParticleScene {
    SParticleScene()
    {
        m_pSystem = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("bench");
        m_pBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 21, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_nStatusBefore = ZGEOM::m_PreferedStatus;
        ZGEOM::m_PreferedStatus = 5;
        EngineGeomControl.m_bEnabled = false;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        m_pController = static_cast<ZParticleController*>(
            m_pRoot->CreateGeom("Particles", ZParticleController::kClass, false));
        m_pController->ClassInit();
        auto* t = static_cast<ZParticleTemplate*>(m_pRoot->CreateGeom("Smoke", ZParticleTemplate::kClass, false));
        t->m_fLifeTime = 1.0e6f;
        t->m_fDrag = 0.5f;
        t->m_vAcceleration[1] = -9.8f;
        t->m_vDrift[0] = 1.0f;
        t->m_fTurbulence = 2.0f;
        t->m_lPrim = 1;
        t->ClassInit();
        t->ClassInit2();
        for (int i = 0; i < kParticles; ++i) {
            const float p[3] = {float(i % 64), 0.0f, float(i / 64)}, v[3] = {0.0f, 10.0f, 1.0f};
            m_pController->CreateParticle(t->m_lControllerIndex, p, v, TIMETYPE(0));
        }
        m_pSystem->m_fDeltaFrameTime = kTicksPerFrame / 1024.0f;
        m_Ref.resize(kParticles);
        for (int i = 0; i < kParticles; ++i)
            m_Ref[i] = {{float(i % 64), 0.0f, float(i / 64)}, {0.0f, 10.0f, 1.0f}};
    }

    // The controller and template go with the root room; the status objects are made with goes
    // back to what it was.
    ~SParticleScene()
    {
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSystem;
        ZGEOM::m_PreferedStatus = m_nStatusBefore;
    }

    void Step() { m_pSystem->m_FrameTime.secs += kTicksPerFrame; }

    // Explicit Euler of dv/dt = g - k v with the same drift draw per particle.
    void Reference()
    {
        const float dt = kTicksPerFrame / 1024.0f, k = 0.5f, g[3] = {0.0f, -9.8f, 0.0f};
        for (SRef& r : m_Ref) {
            float d[3];
            ParticleDriftVector(d);
            const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int a = 0; a < 3; ++a) {
                r.v[a] += (g[a] - k * r.v[a]) * dt;
                r.p[a] += (r.v[a] + (a == 0 ? 1.0f : 0.0f) + 2.0f * d[a] / l) * dt;
            }
        }
        benchmark::DoNotOptimize(m_Ref.data());
    }

    struct SRef {
        float p[3], v[3];
    };
    kvntest::TestSysInterface* m_pSystem;
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZROOM* m_pRoot;
    ZParticleController* m_pController;
    std::vector<SRef> m_Ref;
    decltype(ZGEOM::m_PreferedStatus) m_nStatusBefore;
};

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_ParticleDrawUpdate(benchmark::State& state)
{
    SParticleScene& scene = kvnbench::BenchScene<SParticleScene>();   // ends with the benchmark
    double ours = 0.0, reference = 0.0;
    for (auto _ : state) {
        scene.Step();
        Clock::time_point t0 = Clock::now();
        scene.m_pController->DrawUpdate();
        const double a = Seconds(t0);
        t0 = Clock::now();
        scene.Reference();
        const double b = Seconds(t0);
        ours += a;
        reference += b;
        state.SetIterationTime(a);
    }
    state.counters["ratio"] = ours / reference;
    state.counters["ns_per_particle"] = ours * 1e9 / (double(state.iterations()) * kParticles);
    state.counters["ref_ns_per_particle"] = reference * 1e9 / (double(state.iterations()) * kParticles);
}
BENCHMARK(BM_ParticleDrawUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
