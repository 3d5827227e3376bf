// Strip drawing with warm mesh caches against the first frame, which decodes every prim and
// stages its buffers: a frame of 2,000 strip entries (2,000 records of a 4-vertex strip quad)
// recorded into a draw list on a real GPU device. Reported as a ratio (warm / first frame).
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/stripdraw.h"

#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Times two passes over the same strip entries, one just after the mesh cache is cleared and one
// with the cache filled, and reports their ratio. SStripBenchPrims builds the prim blocks and
// records in memory and puts the blocks in the global handle tables, where the drawing code looks
// them up. SStripBenchList owns the device, the draw list and its arrays. The blocks must be
// installed before DrawStripFrame runs, and NextFrame must come before each pass so that it starts
// with an empty list. Nothing is submitted to the GPU; the cost measured is CPU time spent
// recording.
constexpr uint32_t kStripEntries = 2000;

// Blocks of one strip quad: handle 1 strip lengths, 2 stream 1, 3 stream 2, 4 descriptor table
// (the layout the scene kit's consoleprims.py writes); the records point at them.
struct SStripBenchPrims {
    // The handle tables and the draw entries hold raw addresses into these vectors, so none may be
    // resized once Install or Record has been used.
    std::vector<unsigned char> lengths, stream1, stream2, table;
    std::vector<unsigned char> records;

    static std::vector<unsigned char> Stream(const int8_t (*deltas)[4])
    {
        // The word at 28 ends at 32, where the deltas start, and four deltas of 4 bytes end at 48,
        // so the block is filled exactly.
        std::vector<unsigned char> b(48, 0);
        const uint32_t word = (0x6eu << 24) | (4u << 16) | 0x8000u | 7u;
        std::memcpy(&b[28], &word, 4);
        std::memcpy(&b[32], deltas, 16);
        return b;
    }

    SStripBenchPrims()
    {
        // One strip of four vertices, which agrees with the four deltas in each stream and the
        // strip count of 1 in each record.
        lengths = {4, 0, 0, 0};
        // Each row is a step from the vertex before: the running sums are (0,0), (40,0), (0,40)
        // and (40,40), a square in strip order.
        const int8_t d1[4][4] = {{0, 0, 0, 0}, {40, 0, 0, 0}, {-40, 40, 0, 0}, {40, 0, 0, 0}};
        const int8_t d2[4][4] = {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}};
        stream1 = Stream(d1);
        stream2 = Stream(d2);
        table.assign(28, 0);
        const uint8_t head[4] = {3, 3, 1, 4};
        std::memcpy(&table[0], head, 4);
        const uint32_t lengthsHandle = 1;
        const float scale = 0.5f;
        std::memcpy(&table[4], &lengthsHandle, 4);
        std::memcpy(&table[8], &scale, 4);
        // The records are 96 bytes apart, 192,000 bytes in all, and start zeroed, so a field not
        // written below reads as 0.
        records.assign(size_t(kStripEntries) * 96, 0);
        for (uint32_t i = 0; i < kStripEntries; ++i) {
            unsigned char* r = &records[size_t(i) * 96];
            // These handles must match the order of the blocks in Install: 2 is stream1, 3 is
            // stream2 and 4 is the table, which itself names handle 1 for the lengths. All records
            // hold equal bytes and differ only in address.
            const uint32_t colour = 0x80808080u, s1 = 2, s2 = 3, t = 4;
            const uint16_t strips = 1;
            std::memcpy(r + 20, &colour, 4);
            std::memcpy(r + 28, &strips, 2);
            std::memcpy(r + 32, &s1, 4);
            std::memcpy(r + 56, &s2, 4);
            std::memcpy(r + 60, &t, 4);
            r[67] = 1;
            const float uv = 1.0f;
            std::memcpy(r + 68, &uv, 4);
        }
    }
    // Overwrites slots 1 to 4 of the global tables and leaves slot 0 alone. The object must
    // outlive every draw that uses these handles.
    void Install()
    {
        std::vector<unsigned char>* blocks[4] = {&lengths, &stream1, &stream2, &table};
        for (uint32_t h = 1; h <= 4; ++h) {
            g_apPrimHandleToPointerTable[h] = blocks[h - 1]->data();
            g_alPrimHandleToSizeTable[h] = uint32_t(blocks[h - 1]->size());
        }
    }
    const SPrims* Record(uint32_t i) const { return reinterpret_cast<const SPrims*>(&records[size_t(i) * 96]); }
};

// A draw list with its CPU arrays and upload queue on a device without a window.
struct SStripBenchList {
    SGpuSDL gpu{};
    SDrawListSDL list{};
    SStripBenchList()
    {
        SDL_Init(SDL_INIT_VIDEO);
        // The result is null where no SPIR-V device can be made; the benchmark tests for that
        // before it draws.
        gpu.m_pDevice = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
        list.m_pGpu = &gpu;
        list.m_pCalls = static_cast<SDrawCallSDL*>(SDL_calloc(kDrawRecordMax, sizeof(SDrawCallSDL)));
        list.m_pVertexUniforms = static_cast<SDrawUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SDrawUniformsSDL)));
        list.m_pFragmentUniforms =
            static_cast<SFragmentUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SFragmentUniformsSDL)));
        list.m_pMeshUploads = SDL_calloc(1, sizeof(SBufferUploadsSDL));
        // A made-up non-null address, not a texture. It holds up only while the list is recorded
        // and not submitted.
        list.m_pWhite = reinterpret_cast<SDL_GPUTexture*>(uintptr_t(16));
    }
    ~SStripBenchList()
    {
        // The cached meshes and the upload queue are released through the device, so both go
        // before it is destroyed, and the queue's contents go before the queue's own memory.
        MeshCacheClear(gpu.m_pDevice);
        MeshUploadsFree(gpu.m_pDevice, static_cast<SBufferUploadsSDL*>(list.m_pMeshUploads));
        SDL_free(list.m_pMeshUploads);
        SDL_free(list.m_pCalls);
        SDL_free(list.m_pVertexUniforms);
        SDL_free(list.m_pFragmentUniforms);
        if (gpu.m_pDevice)
            SDL_DestroyGPUDevice(gpu.m_pDevice);
    }
    void NextFrame()
    {
        // Resetting both counts lets the next pass reuse the fixed-size arrays from the start;
        // otherwise the passes would add up towards kDrawRecordMax and kDrawUniformMax.
        ++list.m_lFrame;
        list.m_lCallCount = 0;
        list.m_lUniformCount = 0;
        MeshUploadPending(&list, nullptr);   // the staged bytes would go to the copy pass here
        MeshReleaseRetired(gpu.m_pDevice, static_cast<SBufferUploadsSDL*>(list.m_pMeshUploads));
    }
};

// Returns how many entries StripsDraw accepted, which lets the caller tell a full frame from one
// where entries were turned away. All entries share one geom and one camera.
uint32_t DrawStripFrame(SStripBenchList& b, const SStripBenchPrims& prims, const SStripCameraSDL& camera,
                        ZGeomDrawEntry& geom)
{
    uint32_t drawn = 0;
    for (uint32_t i = 0; i < kStripEntries; ++i) {
        SStripEntrySDL entry{};
        entry.m_pPrim = prims.Record(i);
        entry.m_pGeom = &geom;
        entry.m_pCamera = &camera;
        drawn += StripsDraw(&b.list, &entry) ? 1 : 0;
    }
    return drawn;
}

void BM_StripFrameWarmVsFirst(benchmark::State& state)
{
    SStripBenchList b;
    if (!b.gpu.m_pDevice) {
        state.SkipWithError("no GPU device");
        return;
    }
    SStripBenchPrims prims;
    prims.Install();
    SStripCameraSDL camera{};
    // Both matrices become the identity with a translation of (1792, 1824) in elements 12 and 13;
    // the other elements are already zero from the initialiser.
    for (float* m : {camera.m_Projection, camera.m_ViewProjection}) {
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        m[12] = 1792.0f;
        m[13] = 1824.0f;
    }
    mreset(camera.m_WorldRotation);
    ZGeomDrawEntry geom;
    mreset(geom.m_Mat);
    using Clock = std::chrono::steady_clock;
    double firstNs = 0, warmNs = 0;
    for (auto _ : state) {
        // Without this clear, the first pass of the second and later iterations would find the
        // meshes of the one before and be warm too. It stays outside the timed span.
        MeshCacheClear(b.gpu.m_pDevice);
        b.NextFrame();
        auto t0 = Clock::now();
        const uint32_t first = DrawStripFrame(b, prims, camera, geom);
        firstNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        b.NextFrame();
        t0 = Clock::now();
        const uint32_t warm = DrawStripFrame(b, prims, camera, geom);
        warmNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        // A rejected entry could return early and make a pass look fast, so a single missing one
        // voids the result.
        if (first != kStripEntries || warm != kStripEntries) {
            state.SkipWithError("strip entries were not drawn");
            break;
        }
        b.NextFrame();
    }
    // The sums are in nanoseconds over all iterations, hence the division by the count and by
    // 1,000.
    state.counters["warm_us"] = warmNs / double(state.iterations()) / 1e3;
    state.counters["first_us"] = firstNs / double(state.iterations()) / 1e3;
    // Below 1 the warm frame is the faster: 500 us against 2,000 us gives 0.25.
    state.counters["ratio"] = firstNs > 0 ? warmNs / firstNs : 0;
}
// The library's own time covers both passes and the clearing between them, so the counters are the
// figures to read.
BENCHMARK(BM_StripFrameWarmVsFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
