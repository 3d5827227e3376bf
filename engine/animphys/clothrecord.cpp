/*
 * Walks a packed record from its 28-byte header through arrays laid end to end, deriving each
 * array's offset from the counts before it and refusing the record at the first bound that fails.
 * ClothRecordCheck does this in 64-bit arithmetic and then fills a view whose pointers lead
 * straight into the caller's memory, so that memory must outlive the view. ClothInstanceBuffer
 * relies on those checks when it turns an instance number into a buffer address.
 */
#include "engine/animphys/clothrecord.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

bool Fail(const char* what, uint64_t value)
{
    SDL_Log("cloth: data record refused: %s (%llu); the cloth stays static", what,
            static_cast<unsigned long long>(value));
    return false;
}

uint32_t Load32(const uint8_t* at)
{
    // memcpy makes the read valid at any alignment.
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

uint16_t Load16(const uint8_t* at)
{
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

}  // namespace

bool ClothRecordCheck(uint8_t* data, size_t size, uint32_t instances, SClothRecordView* view)
{
    if (!data || size < 28)
        return Fail("header cut short", size);
    // The view hands out float and uint32_t pointers into the record, which need this alignment.
    if (reinterpret_cast<uintptr_t>(data) % 4 != 0)
        return Fail("a record not on a four-byte boundary", reinterpret_cast<uintptr_t>(data) % 4);
    const uint64_t R = Load32(data + 8);
    const uint64_t N = Load32(data + 12);
    const uint64_t C = Load32(data + 16);
    const uint64_t W = Load32(data + 20);
    const uint64_t T = Load32(data + 24);
    if (N == 0 || N > kClothMaxParticles)
        return Fail("particle count", N);
    if (instances == 0)
        return Fail("instance count", instances);
    // Each count is bounded by the record before any product is formed.
    if (R > size || C > size || W > size || T > size)
        return Fail("a count beyond the record", size);
    // With R 1, N 4, C 5, W 2, T 1 and one instance, ranges start at 28, rest at 36, masses at 84,
    // free at 100, constraints at 116, welded at 196, triangles at 200, entries at 208 (206
    // rounded up) and buffers at 224; a buffer at offset 0 then needs a record of 320 bytes.
    uint64_t at = 28;
    const uint64_t ranges = at;
    at += 8 * R;
    const uint64_t rest = at;
    at += 12 * N;
    const uint64_t masses = at;
    at += 4 * N;
    const uint64_t free = at;
    at += 4 * N;
    const uint64_t constraints = at;
    at += 16 * C;
    const uint64_t welded = at;
    at += 2 * W;
    const uint64_t triangles = at;
    at += 6 * T;
    at = (at + 3) & ~uint64_t(3);
    const uint64_t entries = at;
    at += 16 * uint64_t(instances);
    // This has to pass before the loops below, which read entries and arrays through these
    // offsets.
    if (at > size)
        return Fail("arrays past the record's end", at);
    const uint64_t buffers = at;
    // Current and previous positions, 12 bytes each per particle.
    const uint64_t bufferBytes = 24 * N;
    for (uint32_t i = 0; i < instances; ++i) {
        const uint64_t offset = Load32(data + entries + 16 * uint64_t(i));
        if (offset % 4 != 0 || buffers + offset + bufferBytes > size)
            return Fail("an instance's particle buffer past the record's end", offset);
    }
    for (uint64_t i = 0; i < R; ++i) {
        const uint64_t first = Load32(data + ranges + 8 * i);
        const uint64_t count = Load32(data + ranges + 8 * i + 4);
        // first counts floats and count counts vertices: with N 4, first 3 and count 3 end at 12
        // and pass, while first 6 ends at 15 and fails.
        if (first % 3 != 0 || first + 3 * count > 3 * N)
            return Fail("a strip range past the particles", i);
    }
    for (uint64_t i = 0; i < C; ++i) {
        const uint8_t* c = data + constraints + 16 * i;
        if (Load16(c) >= N || Load16(c + 2) >= N)
            return Fail("a constraint names a missing particle", i);
    }
    for (uint64_t i = 0; i < W; ++i)
        if (Load16(data + welded + 2 * i) >= N)
            return Fail("a welded pair names a missing particle", i);
    for (uint64_t i = 0; i < 3 * T; ++i)
        if (Load16(data + triangles + 2 * i) >= N)
            return Fail("a triangle names a missing particle", i / 3);
    if ((constraints | rest | masses | free | entries) % 4 != 0)
        return Fail("misaligned arrays", constraints);

    // Nothing is written to the view before this point, so a refused record leaves it as it was.
    view->m_pState = data;
    view->m_pSweepTime = reinterpret_cast<float*>(data + 4);
    view->m_lRanges = static_cast<uint32_t>(R);
    view->m_lParticles = static_cast<uint32_t>(N);
    view->m_lConstraints = static_cast<uint32_t>(C);
    view->m_lWelded = static_cast<uint32_t>(W);
    view->m_lTriangles = static_cast<uint32_t>(T);
    view->m_pRanges = reinterpret_cast<const uint32_t*>(data + ranges);
    view->m_pRest = reinterpret_cast<float*>(data + rest);
    view->m_pMasses = reinterpret_cast<float*>(data + masses);
    view->m_pFree = reinterpret_cast<float*>(data + free);
    view->m_pConstraints = reinterpret_cast<ClothConstraint*>(data + constraints);
    view->m_pWelded = reinterpret_cast<const uint16_t*>(data + welded);
    view->m_pTriangles = reinterpret_cast<const uint16_t*>(data + triangles);
    view->m_pEntries = reinterpret_cast<SClothInstanceEntry*>(data + entries);
    view->m_lInstances = instances;
    view->m_pBuffers = data + buffers;
    return true;
}

float* ClothInstanceBuffer(const SClothRecordView& view, uint32_t instance)
{
    if (instance >= view.m_lInstances)
        return nullptr;
    return reinterpret_cast<float*>(view.m_pBuffers + view.m_pEntries[instance].m_lOffset);
}
