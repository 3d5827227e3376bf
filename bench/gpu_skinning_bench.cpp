// Skinning on the CPU: 50,000 four-weight vertices through SkinVertex against a plain loop that
// blends the four bone matrices of each vertex and carries the position and normal once (the
// reference); and a shared-skin-cache hit (copy and relight) against skinning and lighting the
// same mesh again. Both reported as ratios (ours / reference, and skinning / cache hit).
#include "engine/foundation/zmathmatrix.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/skincache.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/skinning.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kSkinBenchVertices = 50000;
constexpr uint32_t kSkinBenchBones = 40;

// Holds random vertices, bone matrices of 12 floats each, and a triangle list. The generator has a
// fixed seed, so runs of the same build work on the same data.
struct SSkinBenchData {
    std::vector<SPrimDecodeVertex> vertices;
    std::vector<float> bones;
    std::vector<uint16_t> indices;
    SSkinBenchData()
    {
        std::mt19937 random(39);
        std::uniform_real_distribution<float> f(-1.0f, 1.0f);
        vertices.resize(kSkinBenchVertices);
        for (SPrimDecodeVertex& v : vertices) {
            v = SPrimDecodeVertex{};
            for (int k = 0; k < 3; ++k) {
                v.m_vPosition[k] = f(random) * 50.0f;
                v.m_vNormal[k] = f(random);
            }
            // The weights add up to 255, so after the division by 255 in PlainBlend they add up to
            // 1.
            const uint8_t w[4] = {100, 70, 50, 35};
            for (int k = 0; k < 4; ++k) {
                // The modulo keeps each index inside the 40 matrices allocated below.
                v.m_aBones[k] = uint8_t(random() % kSkinBenchBones);
                v.m_aWeights[k] = w[k];
            }
        }
        bones.resize(kSkinBenchBones * 12);
        for (float& b : bones)
            b = f(random);
        // Each triangle takes three vertices of its own. The vertices run out first, after 16,666
        // triangles or 49,998 indices, so the 60,000 limit is not reached and every index fits 16
        // bits unchanged.
        for (uint32_t i = 0; i + 2 < kSkinBenchVertices && indices.size() < 60000; i += 3)
            indices.insert(indices.end(), {uint16_t(i % 65535), uint16_t((i + 1) % 65535), uint16_t((i + 2) % 65535)});
    }
};

const SSkinBenchData& SkinBenchData()
{
    static const SSkinBenchData data;
    return data;
}

// The reference: the weighted sum of the four matrices, then one carry of position and normal.
void PlainBlend(const SPrimDecodeVertex& v, const float* bones, float* p, float* n)
{
    // Starts at zero because the four weighted matrices are added into it.
    float m[12] = {};
    for (int k = 0; k < 4; ++k) {
        const float w = float(v.m_aWeights[k]) / 255.0f;
        // A matrix takes 12 floats, so bone 5 begins at float 60.
        const float* b = bones + size_t(v.m_aBones[k]) * 12;
        for (int i = 0; i < 12; ++i)
            m[i] += w * b[i];
    }
    const float* q = v.m_vPosition;
    const float* r = v.m_vNormal;
    for (int c = 0; c < 3; ++c) {
        // The rows are stored in reverse: x multiplies the floats from 6, y those from 3 and z
        // those from 0, while 9 to 11 hold the translation. The point (1, 0, 0) becomes m[6..8] +
        // m[9..11]. The normal leaves out the translation and is scaled by 63.
        p[c] = q[0] * m[6 + c] + q[1] * m[3 + c] + q[2] * m[c] + m[9 + c];
        n[c] = (r[0] * m[6 + c] + r[1] * m[3 + c] + r[2] * m[c]) * 63.0f;
    }
}

using SkinClock = std::chrono::steady_clock;

void BM_SkinVerticesVsPlainBlend(benchmark::State& state)
{
    const SSkinBenchData& d = SkinBenchData();
    double oursNs = 0, refNs = 0;
    float sink = 0;
    for (auto _ : state) {
        auto t0 = SkinClock::now();
        for (const SPrimDecodeVertex& v : d.vertices) {
            float p[3], n[3];
            SkinVertex(p, n, &v, d.bones.data(), kSkinBenchBones);
            // Adding one position and one normal component makes both results needed, so neither
            // calculation can be optimised away. The reference loop does the same, which keeps the
            // overhead equal.
            sink += p[0] + n[2];
        }
        oursNs += std::chrono::duration<double, std::nano>(SkinClock::now() - t0).count();
        t0 = SkinClock::now();
        for (const SPrimDecodeVertex& v : d.vertices) {
            float p[3], n[3];
            PlainBlend(v, d.bones.data(), p, n);
            sink += p[0] + n[2];
        }
        refNs += std::chrono::duration<double, std::nano>(SkinClock::now() - t0).count();
    }
    benchmark::DoNotOptimize(sink);
    // The times below are per vertex, so both sums are divided by iterations times 50,000.
    const double vertices = double(state.iterations()) * kSkinBenchVertices;
    state.counters["ours_ns"] = oursNs / vertices;
    state.counters["ref_ns"] = refNs / vertices;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}
BENCHMARK(BM_SkinVerticesVsPlainBlend)->Unit(benchmark::kMillisecond);

// Times a lookup plus EmitSharedSkin against skinning and lighting each vertex anew, with the same
// draw, bones and output buffer for both.
void BM_SkinCacheHitVsSkinningAgain(benchmark::State& state)
{
    const SSkinBenchData& d = SkinBenchData();
    SSkinMeshSDL mesh{};
    mesh.m_bState = kSkinMeshReady;
    mesh.m_lVertexCount = kSkinBenchVertices;
    mesh.m_lIndexCount = uint32_t(d.indices.size());
    // The mesh borrows the shared static data. The casts only satisfy the field types, so nothing
    // may write through these pointers or free them.
    mesh.m_pVertices = const_cast<SPrimDecodeVertex*>(d.vertices.data());
    mesh.m_pIndices = const_cast<uint16_t*>(d.indices.data());
    SBoneDrawSDL draw;
    std::memset(&draw, 0, sizeof draw);
    draw.m_pSkinMesh = &mesh;
    draw.m_pBones = d.bones.data();
    draw.m_lBoneCount = kSkinBenchBones;
    draw.m_bSharedSkin = 1;
    SLightInfo info{};
    for (int i = 0; i < 3; ++i) {
        // Light i points along axis i and lights only colour channel i: light 1 has direction (0,
        // 1, 0) and colour (0, 90, 0).
        info.m_aLights[i].m_vDirection[i] = 1.0f;
        info.m_aLights[i].m_vColour[i] = 90.0f;
    }
    info.m_vAmbient[0] = info.m_vAmbient[1] = info.m_vAmbient[2] = 20.0f;
    info.m_fAlpha = 128.0f;
    ZMatrix model{};
    mreset(model.m_Mat);
    // The lighting has to be in the draw before the loop, since both timed paths read it from
    // there.
    BoneLighting(&draw.m_Lighting, &info, &model, 0x80808080u);
    std::vector<SDrawVertexSDL> out(kSkinBenchVertices);
    uint32_t frame = 1;
    // This untimed call makes the cache entry. The frame number and the draw stay the same
    // afterwards, so the lookups in the loop find it.
    const SBoneSkinCacheEntry* entry = BoneSkinCacheFind(&draw, frame);
    double hitNs = 0, againNs = 0;
    for (auto _ : state) {
        auto t0 = SkinClock::now();
        EmitSharedSkin(out.data(), BoneSkinCacheFind(&draw, frame), &draw);
        hitNs += std::chrono::duration<double, std::nano>(SkinClock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
        t0 = SkinClock::now();
        for (uint32_t i = 0; i < kSkinBenchVertices; ++i) {
            float p[3], n[3];
            SkinVertex(p, n, &d.vertices[i], d.bones.data(), kSkinBenchBones);
            // The whole vertex is assigned first, with zero colour, because SkinVertexColour then
            // writes through the address of r. In the other order the assignment would wipe the
            // colour.
            out[i] = SDrawVertexSDL{p[0], p[1], p[2], 1.0f, d.vertices[i].m_vTexture[0], d.vertices[i].m_vTexture[1],
                                    0, 0, 0, 0};
            SkinVertexColour(&draw, &d.vertices[i], p, n, &out[i].r);
        }
        againNs += std::chrono::duration<double, std::nano>(SkinClock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    benchmark::DoNotOptimize(entry);
    state.counters["hit_us"] = hitNs / double(state.iterations()) / 1e3;
    state.counters["again_us"] = againNs / double(state.iterations()) / 1e3;
    // Here the cached path is the divisor, so a value above 1 means that the hit is faster,
    // whereas a lower ratio is better in the benchmark above.
    state.counters["speedup"] = hitNs > 0 ? againNs / hitNs : 0;
}
BENCHMARK(BM_SkinCacheHitVsSkinningAgain)->Unit(benchmark::kMillisecond);

}  // namespace
