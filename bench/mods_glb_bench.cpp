// ModGlbParseMesh of a GLB of 65,535 indexed vertices (positions, normals, texture coordinates,
// 196,605 16-bit indices) against a reference of the reading any decoder needs: the JSON chunk
// parsed and freed, and one copy of each accessor's bytes; and against the decoded form's own
// output steps alone. Ours also tests every position and index and writes each vertex as the
// renderer's 80-byte decoded vertex (the copies are 32 bytes a vertex), which bounds the first
// ratio from below: by valgrind's instruction counts one decode is about 7.3 million
// instructions, the copy reference 2.6 million and the output steps 2.1 million. "ratio" is our
// time over the reference's.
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

// The same decode against the output steps alone, straight from the known layout: the arrays
// allocated zeroed, every vertex written in the decoded form (position, normal, texture
// coordinate, default colour and weights), the indices copied; no JSON, no checks. This is the
// floor the decoded form sets; "ratio" shows what the parse and the checks add on top of it.
struct SGlbFloorScene : SGlbScene {
    [[gnu::noinline]] void Reference()
    {
        auto* vertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(kVertices, sizeof(SPrimDecodeVertex)));
        auto* indices = static_cast<uint16_t*>(SDL_calloc(kIndices, sizeof(uint16_t)));
        if (!vertices || !indices)
            std::abort();
        const uint8_t* p = m_pBin + m_alViews[0][0];
        const uint8_t* n = m_pBin + m_alViews[1][0];
        const uint8_t* t = m_pBin + m_alViews[2][0];
        for (uint32_t i = 0; i < kVertices; ++i) {
            SPrimDecodeVertex& v = vertices[i];
            std::memcpy(v.m_vPosition, p + size_t(i) * 12, 12);
            std::memcpy(v.m_vNormal, n + size_t(i) * 12, 12);
            std::memcpy(v.m_vTexture, t + size_t(i) * 8, 8);
            std::memset(v.m_aColor, 128, 4);
            v.m_aWeights[0] = 255;
        }
        std::memcpy(indices, m_pBin + m_alViews[3][0], kIndices * 2);
        benchmark::DoNotOptimize(vertices[kVertices - 1].m_vPosition[0]);
        SDL_free(vertices);
        SDL_free(indices);
    }
};

void BM_ModGlbParseMeshAgainstItsOutputSteps(benchmark::State& state)
{
    static SGlbFloorScene scene;
    kvnbench::TimeAgainstReference(state, scene, kVertices, "vertex");
}
BENCHMARK(BM_ModGlbParseMeshAgainstItsOutputSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ModGlbParseMesh65535(benchmark::State& state)
{
    static SGlbScene scene;
    kvnbench::TimeAgainstReference(state, scene, kVertices, "vertex");
}
BENCHMARK(BM_ModGlbParseMesh65535)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
