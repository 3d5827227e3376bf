// The follow camera's collision probe: one box query around its five rays (at most 64 strips,
// in a fixed buffer on the stack) with the rays tested against the strips it gathered, against
// five separate scene line queries (ChkLineColi) of the same rays, on the generated level of
// bench/benchroomlevel.h, in the same run. The probes are camera-length (250 units) from points
// beside the level's walls, so that most meet one. Before timing, both sides must answer the same
// nearest ray distance (within 0.01) for every probe whose box held all its strips. Reported: ns
// per probe for both and their ratio (probe / five lines; at most 0.6 is the aim).
// The same again on the kit's CamPlay room built in process (tests/fixtures/scenekit/
// camplayscene.py: the room "Street" with its solid floor box, collision bits 0x31), probing
// from the follow camera's focal point beside the player to where the camera would stand at
// 250 units, all round and between the pitch limits -60 and 82 degrees.
#include <benchmark/benchmark.h>

#include "bench/benchroomlevel.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathvector.h"
#include "game/player/cameras/tk3cameracoli.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kProbes = 512;

struct SProbeScene {
    benchroom::SRoomLevel m_Level;
    std::vector<float> m_Probes;  // start and end, six floats a probe
    ZTK3CameraColi m_Coli;
    float m_fSink = 0.0f;

    // The CamPlay room: its box and the floor box, the player's focal point 128 up and 7 to
    // the side.
    explicit SProbeScene(benchroom::SRoomLevel::SRooms rooms) : m_Level(rooms)
    {
        m_Level.Begin(2000.0f, 1000.0f);
        const float lo[3] = {-1000.0f, -200.0f, -1400.0f}, hi[3] = {1000.0f, 1000.0f, 800.0f};
        const float cen[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        const float half[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
        const int x0 = -500, x1 = 500, y0 = -10, y1 = 0, z0 = -900, z1 = 300;
        // The floor box's six faces, a strip of two triangles each.
        const std::vector<std::vector<meshsupport::Vertex>> faces = {
            {{x0, y1, z0}, {x1, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z0}, {x1, y0, z1}},
            {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, {{x0, y0, z1}, {x0, y1, z1}, {x1, y0, z1}, {x1, y1, z1}},
            {{x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}, {x0, y1, z1}}, {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z0}, {x1, y1, z1}}};
        std::vector<meshsupport::SGroup> groups;
        for (const auto& face : faces)
            groups.push_back({face, true, 1.0f});
        m_Level.AddRoom(cen, half, groups, 4, 0x31);
        m_Level.Finish();
        std::mt19937 rng(1130);
        for (int i = 0; i < kProbes; ++i) {
            const float a = float(rng() % 6283) / 1000.0f;
            const float b = (-60.0f + float(rng() % 14200) / 100.0f) * 0.017453292f;
            const float s[3] = {-7.0f * std::cos(a), 128.0f, -300.0f + 7.0f * std::sin(a)};
            const float d[3] = {250.0f * std::cos(b) * std::sin(a), 250.0f * std::sin(b), 250.0f * std::cos(b) * std::cos(a)};
            m_Probes.insert(m_Probes.end(), {s[0], s[1], s[2], s[0] + d[0], s[1] + d[1], s[2] + d[2]});
        }
    }
    SProbeScene()
    {
        std::mt19937 rng(113);
        // From a point near a wall's strip group, 250 units out in a random direction.
        const std::vector<STempStripsUniqueId>& ids = m_Level.m_Ids;
        for (int i = 0; i < kProbes; ++i) {
            const float* line = &m_Level.m_Lines[6 * (i % benchroom::kLines)];
            const float a = float(rng() % 6283) / 1000.0f, b = float(int(rng() % 1200) - 600) / 1000.0f;
            const float s[3] = {line[0], line[1], line[2]};
            const float d[3] = {250.0f * std::cos(b) * std::sin(a), 250.0f * std::sin(b), 250.0f * std::cos(b) * std::cos(a)};
            m_Probes.insert(m_Probes.end(), {s[0], s[1], s[2], s[0] + d[0], s[1] + d[1], s[2] + d[2]});
        }
        (void)ids;
    }
    // The nearest ray distance of the five separate line queries (1e38 for none).
    float FiveLines(const float* probe)
    {
        m_Coli.CalcCollisionParameters(probe, probe + 3);
        float best = ZTK3CameraColi::kNone;
        for (const ZTK3CameraColiRay& ray : m_Coli.m_aRays) {
            COLI q;
            std::memcpy(q.m_vStart, ray.m_vStart, sizeof q.m_vStart);
            std::memcpy(q.m_vSegment, ray.m_vVector, sizeof q.m_vSegment);
            if (m_Level.m_pRoot->ChkLineColi(&q, 0, 255, -1, true, true))
                best = std::min(best, vdist(q.m_vHit, ray.m_vStart));
        }
        return best;
    }
    float Probe(const float* probe)
    {
        m_Coli.CheckColi(probe, probe + 3);
        return m_Coli.m_fShortest;
    }
    void Ours()
    {
        for (int i = 0; i < kProbes; ++i)
            m_fSink += Probe(&m_Probes[6 * i]) < 1e30f ? 1.0f : 0.0f;
    }
    void Reference()
    {
        for (int i = 0; i < kProbes; ++i)
            m_fSink += FiveLines(&m_Probes[6 * i]) < 1e30f ? 1.0f : 0.0f;
    }
};

void ProbeAgainstFiveLines(benchmark::State& state, SProbeScene& scene)
{
    int hits = 0, disagree = 0;
    for (int i = 0; i < kProbes; ++i) {
        const float* probe = &scene.m_Probes[6 * i];
        const float a = scene.Probe(probe), b = scene.FiveLines(probe);
        if ((a < 1e30f) != (b < 1e30f) || (a < 1e30f && std::fabs(a - b) > 0.01f))
            ++disagree;
        hits += b < 1e30f;
    }
    if (disagree) {
        state.SkipWithError("the probe and the five line queries disagree");
        return;
    }
    kvnbench::TimeAgainstReference(state, scene, kProbes, "probe");
    benchmark::DoNotOptimize(scene.m_fSink);
    state.counters["probes_hit"] = hits;
}

void BM_CameraProbeVsFiveLines(benchmark::State& state)
{
    SProbeScene scene;
    ProbeAgainstFiveLines(state, scene);
}
BENCHMARK(BM_CameraProbeVsFiveLines)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

void BM_CameraProbeVsFiveLinesCamPlayRoom(benchmark::State& state)
{
    SProbeScene scene{benchroom::SRoomLevel::SRooms{}};
    ProbeAgainstFiveLines(state, scene);
}
BENCHMARK(BM_CameraProbeVsFiveLinesCamPlayRoom)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
