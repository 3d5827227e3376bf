// ModGlbParseMesh of a GLB of 65,535 indexed vertices (positions, normals, texture coordinates,
// 196,605 16-bit indices) against four references in the same run:
// - BM_ModGlbParseMesh65535: the reading any decoder needs, the JSON chunk parsed and freed and
//   one copy of each accessor's bytes (32 bytes a vertex);
// - ...AgainstItsOutputSteps: the decoded form's output steps alone (zeroed arrays, every vertex
//   written as the renderer's decoded vertex, the indices copied), no JSON and no checks;
// - ...AgainstOutputStepsAndChecks: those steps plus the checks the form demands of every
//   element (finite positions, bounds, highest index, first vertex added);
// - BM_ModGlbOutputStepsAndChecksAgainstCopies: that last reference timed against the copies,
//   which is the bound the decoded form itself sets on the first ratio.
// "ratio" is the first-named side's time over the reference's. Release, three runs of five
// repetitions on the shared 15-core machine under load (medians): the decode 4.4-5.3 ns a
// vertex, ratio 3.1-3.2 against the copies; 1.20-1.24 against the output steps alone; 1.04-1.05
// against the output steps with their checks; and those steps with checks 3.0-3.1 against the
// copies. So the decoded form alone (a 68-byte vertex written into a cleared array for each
// 32 bytes copied) bounds the first ratio above 2, and the decode is within 5 % of that bound.
// Instruction counts (callgrind) do not compare these fairly: valgrind's memcpy is a few
// counted instructions per block, and calloc's clearing (about 2.4 million for one decode's
// arrays) is counted only when the allocator hands back used memory, which changes from call
// to call; in one state a decode was 7.46 million, the output steps with checks 7.25 million
// and the copy reference 2.57 million.
#include "host/gpu/primdecode.h"
#include "host/modjson.h"
#include "host/mods/draw/glbreader.h"

#include "bench/timeagainstreference.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVertices = 65535;
constexpr uint32_t kIndices = 196605;

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

struct SGlbScene {
    std::vector<uint8_t> m_File;
    std::vector<uint8_t> m_Copy;
    const uint8_t* m_pJson = nullptr;
    uint32_t m_lJsonLength = 0;
    const uint8_t* m_pBin = nullptr;
    uint32_t m_lBinLength = 0;
    uint32_t m_alViews[4][2] = {};   // offset, length of positions, normals, texture coordinates, indices

    SGlbScene()
    {
        std::vector<uint8_t> bin;
        auto view = [&](int k, const void* data, size_t size) {
            m_alViews[k][0] = uint32_t(bin.size());
            m_alViews[k][1] = uint32_t(size);
            bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            while (bin.size() % 4)
                bin.push_back(0);
        };
        std::vector<float> positions, normals, uvs;
        for (uint32_t i = 0; i < kVertices; ++i) {
            const float x = float(i % 256), z = float(i / 256);
            positions.insert(positions.end(), {x, float((i * 7) % 13), z});
            normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
            uvs.insert(uvs.end(), {x / 256.0f, z / 256.0f});
        }
        std::vector<uint16_t> indices(kIndices);
        for (uint32_t i = 0; i < kIndices; ++i)
            indices[i] = uint16_t((i / 3 + i % 3) % kVertices);
        view(0, positions.data(), positions.size() * 4);
        view(1, normals.data(), normals.size() * 4);
        view(2, uvs.data(), uvs.size() * 4);
        view(3, indices.data(), indices.size() * 2);
        char json[2048];
        std::snprintf(json, sizeof json,
                      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":%zu}],"
                      "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":%u,\"byteLength\":%u},"
                      "{\"buffer\":0,\"byteOffset\":%u,\"byteLength\":%u},{\"buffer\":0,\"byteOffset\":%u,"
                      "\"byteLength\":%u},{\"buffer\":0,\"byteOffset\":%u,\"byteLength\":%u}],"
                      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":%u,\"type\":\"VEC3\"},"
                      "{\"bufferView\":1,\"componentType\":5126,\"count\":%u,\"type\":\"VEC3\"},"
                      "{\"bufferView\":2,\"componentType\":5126,\"count\":%u,\"type\":\"VEC2\"},"
                      "{\"bufferView\":3,\"componentType\":5123,\"count\":%u,\"type\":\"SCALAR\"}],"
                      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,"
                      "\"TEXCOORD_0\":2},\"indices\":3}]}]}",
                      bin.size(), m_alViews[0][0], m_alViews[0][1], m_alViews[1][0], m_alViews[1][1], m_alViews[2][0],
                      m_alViews[2][1], m_alViews[3][0], m_alViews[3][1], kVertices, kVertices, kVertices, kIndices);
        std::string text = json;
        while (text.size() % 4)
            text += ' ';
        Put32(m_File, 0x46546C67u);
        Put32(m_File, 2);
        Put32(m_File, uint32_t(12 + 8 + text.size() + 8 + bin.size()));
        Put32(m_File, uint32_t(text.size()));
        Put32(m_File, 0x4E4F534Au);
        m_File.insert(m_File.end(), text.begin(), text.end());
        Put32(m_File, uint32_t(bin.size()));
        Put32(m_File, 0x004E4942u);
        m_File.insert(m_File.end(), bin.begin(), bin.end());
        ModGlbSplitChunks(m_File.data(), m_File.size(), &m_pJson, &m_lJsonLength, &m_pBin, &m_lBinLength);
        m_Copy.resize(bin.size());
    }

    // Not inlined, so that instruction counts (valgrind's callgrind) can take each on its own.
    [[gnu::noinline]] void Ours()
    {
        SPrimDecodeMesh mesh;
        if (!ModGlbParseMesh(m_File.data(), m_File.size(), nullptr, &mesh, nullptr, nullptr) ||
            mesh.m_lVertexCount != kVertices)
            std::abort();
        benchmark::DoNotOptimize(mesh.m_pVertices[kVertices - 1].m_vPosition[0]);
        ModGlbFreeMesh(&mesh);
    }

    [[gnu::noinline]] void Reference()
    {
        SModJson* root = ModJsonParse(reinterpret_cast<const char*>(m_pJson), m_lJsonLength);
        if (!root)
            std::abort();
        for (const auto& v : m_alViews)
            std::memcpy(m_Copy.data() + v[0], m_pBin + v[0], v[1]);
        benchmark::DoNotOptimize(m_Copy.data());
        benchmark::ClobberMemory();
        ModJsonFree(root);
    }
};

// The decoded form's output steps straight from the known layout, with no JSON: the arrays
// allocated zeroed, every vertex written in the decoded form (position, normal, texture
// coordinate, default colour and weights) and the indices copied. With kChecks also the checks
// the decoded form demands of every element, each in the cheapest form we found: the positions'
// words tested finite in one widened pass, the bounds taken in the vertex loop in registers,
// the indices' highest taken and the first vertex added in the index loop.
template <bool kChecks>
void OutputSteps(const SGlbScene& scene)
{
    auto* vertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(kVertices, sizeof(SPrimDecodeVertex)));
    auto* indices = static_cast<uint16_t*>(SDL_calloc(kIndices, sizeof(uint16_t)));
    if (!vertices || !indices)
        std::abort();
    const uint8_t* p = scene.m_pBin + scene.m_alViews[0][0];
    const uint8_t* n = scene.m_pBin + scene.m_alViews[1][0];
    const uint8_t* t = scene.m_pBin + scene.m_alViews[2][0];
    const uint8_t* ix = scene.m_pBin + scene.m_alViews[3][0];
    uint32_t bad = 0;
    if constexpr (kChecks) {
        for (size_t i = 0; i < size_t(kVertices) * 3; ++i) {
            uint32_t bits;
            std::memcpy(&bits, p + i * 4, 4);
            bad |= uint32_t((bits & 0x7F800000u) == 0x7F800000u);
        }
    }
    float loX = 1e9f, loY = 1e9f, loZ = 1e9f, hiX = -1e9f, hiY = -1e9f, hiZ = -1e9f;
    for (uint32_t i = 0; i < kVertices; ++i) {
        SPrimDecodeVertex& v = vertices[i];
        float x, y, z;
        std::memcpy(&x, p + size_t(i) * 12, 4);
        std::memcpy(&y, p + size_t(i) * 12 + 4, 4);
        std::memcpy(&z, p + size_t(i) * 12 + 8, 4);
        v.m_vPosition[0] = x;
        v.m_vPosition[1] = y;
        v.m_vPosition[2] = z;
        std::memcpy(v.m_vNormal, n + size_t(i) * 12, 12);
        std::memcpy(v.m_vTexture, t + size_t(i) * 8, 8);
        std::memset(v.m_aColor, 128, 4);
        v.m_aWeights[0] = 255;
        if constexpr (kChecks) {
            loX = SDL_min(loX, x);
            loY = SDL_min(loY, y);
            loZ = SDL_min(loZ, z);
            hiX = SDL_max(hiX, x);
            hiY = SDL_max(hiY, y);
            hiZ = SDL_max(hiZ, z);
        }
    }
    if constexpr (kChecks) {
        const uint32_t first = 0;
        uint16_t highest = 0;
        for (uint32_t i = 0; i < kIndices; ++i) {
            uint16_t index;
            std::memcpy(&index, ix + size_t(i) * 2, 2);
            highest = index > highest ? index : highest;
            indices[i] = uint16_t(index + first);
        }
        if (bad || highest >= kVertices)
            std::abort();
        const float bounds[6] = {loX, loY, loZ, hiX, hiY, hiZ};
        benchmark::DoNotOptimize(bounds);
    } else {
        std::memcpy(indices, ix, kIndices * 2);
    }
    benchmark::DoNotOptimize(vertices[kVertices - 1].m_vPosition[0]);
    benchmark::DoNotOptimize(indices[kIndices - 1]);
    SDL_free(vertices);
    SDL_free(indices);
}

// The decode against the output steps alone: the floor the decoded form sets, below which no
// decoder of this layout goes; "ratio" is what the parse and the checks add on top of it.
struct SGlbFloorScene : SGlbScene {
    [[gnu::noinline]] void Reference() { OutputSteps<false>(*this); }
};

// The decode against the output steps with the checks: what the decode adds over the least
// work its result demands (the JSON, the accessor walk, the attribute dispatch).
struct SGlbCheckedFloorScene : SGlbScene {
    [[gnu::noinline]] void Reference() { OutputSteps<true>(*this); }
};

// The output steps with the checks against the copy reference: the ratio the decoded form
// itself sets, above which the first benchmark's cannot fall.
struct SGlbBoundScene : SGlbScene {
    [[gnu::noinline]] void Ours() { OutputSteps<true>(*this); }
};

void BM_ModGlbParseMeshAgainstItsOutputSteps(benchmark::State& state)
{
    static SGlbFloorScene scene;
    kvnbench::TimeAgainstReference(state, scene, kVertices, "vertex");
}
BENCHMARK(BM_ModGlbParseMeshAgainstItsOutputSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ModGlbParseMeshAgainstOutputStepsAndChecks(benchmark::State& state)
{
    static SGlbCheckedFloorScene scene;
    kvnbench::TimeAgainstReference(state, scene, kVertices, "vertex");
}
BENCHMARK(BM_ModGlbParseMeshAgainstOutputStepsAndChecks)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ModGlbOutputStepsAndChecksAgainstCopies(benchmark::State& state)
{
    static SGlbBoundScene scene;
    kvnbench::TimeAgainstReference(state, scene, kVertices, "vertex");
}
BENCHMARK(BM_ModGlbOutputStepsAndChecksAgainstCopies)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ModGlbParseMesh65535(benchmark::State& state)
{
    static SGlbScene scene;
    kvnbench::TimeAgainstReference(state, scene, kVertices, "vertex");
}
BENCHMARK(BM_ModGlbParseMesh65535)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
