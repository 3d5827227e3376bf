// Decoding of shadow packet streams into draw vertices and indices, and the mesh-cache build.
#include "host/gpu/shadowmesh.h"

#include "engine/render/primhandles.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

constexpr uint16_t kShadowKind = 10;
constexpr uint32_t kProjectionBytes = 48;   // 4 x 3 floats

enum : uint8_t { eHaveCentre = 1, eHaveShadow = 2, eHaveOffsets = 4, eHaveStrip = 8, eHaveAll = 15 };

// Copies the bytes because a stream position or record field need not suit a direct 32-bit load;
// the value is read in host byte order.
uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

uint16_t RecordKind(const uint8_t* record)
{
    uint16_t kind;
    std::memcpy(&kind, record + 2, 2);
    return kind;
}

// Takes `bytes` from the stream; null when they run past its end.
const uint8_t* Take(SShadowStream* s, uint32_t bytes)
{
    // Comparing with the bytes left, not with a sum, keeps a huge request from wrapping round.
    // With size 100 and position 96, a request for 8 is more than the 4 left, so the result is
    // null and the position stays at 96.
    if (bytes > s->m_lSize - s->m_lAt)
        return nullptr;
    const uint8_t* p = s->m_pData + s->m_lAt;
    s->m_lAt += bytes;
    return p;
}

// The data bytes of an unpack command word.
uint32_t UnpackBytes(uint32_t command)
{
    uint32_t n = (command >> 16) & 0xff;
    if (n == 0)
        n = 256;
    // Bits 24-25 choose the element width (4, 2 or 1 bytes) and bits 26-27 hold the elements per
    // item less one; width code 3 means two bytes for a whole item. Top byte 0x69 with a count of
    // 5 gives 2 * 3 * 5 = 30 bytes, rounded up to 32 so that the next command starts on a word.
    const uint32_t v = (command >> 24) & 3;
    const uint32_t c = ((command >> 26) & 3) + 1;
    const uint32_t bytes = v == 3 ? 2 * n : (4u >> v) * c * n;
    return (bytes + 3) & ~3u;
}

// ShadowDecode indexes the offsets, shadow bytes and strip without further tests, so their bounds
// are settled here. The low seven bits of each used strip byte must name a vertex of the chunk,
// even where the top bit suppresses a triangle, because later triangles can still use that byte as
// a corner.
bool BatchValid(const SShadowBatch& b)
{
    if ((b.m_bHave & eHaveAll) != eHaveAll || b.m_lVertices > kShadowChunkVerticesMax ||
        b.m_lVertices != b.m_lShadowBytes || b.m_lStripAvailable < b.m_lStripCount)
        return false;
    for (uint32_t i = 0; i < b.m_lStripCount; ++i) {
        if ((b.m_pStrip[i] & 0x7f) >= b.m_lVertices)
            return false;
    }
    return true;
}

// Adds three indices for each strip byte from the third on whose top bit is clear: hex bytes 80 81
// 02 83 04 give two triangles, so 6. ShadowDecode has to skip triangles by the same test, since
// this count sizes its index array.
uint32_t BatchIndices(const SShadowBatch& b)
{
    uint32_t n = 0;
    for (uint32_t k = 2; k < b.m_lStripCount; ++k)
        n += (b.m_pStrip[k] & 0x80) ? 0 : 3;
    return n;
}

// The record's projection matrix (4 rows of 3), when it has one.
bool RecordProjection(const SPrimShadowMesh* record, float matrix[12])
{
    const uint32_t handle = Word(record->m_aRecord + kShadowRecordProjection) & 0x7fffffffu;
    uint32_t size = 0;
    const unsigned char* block = handle ? PrimBlock(handle, &size) : nullptr;
    if (!block || size < kProjectionBytes)
        return false;
    std::memcpy(matrix, block, kProjectionBytes);
    return true;
}

}  // namespace

const SPrimShadowMesh* ShadowDecodeRecord(unsigned handle)
{
    const uint32_t h = handle & 0x7fffffffu;
    uint32_t size = 0;
    const unsigned char* block = h ? PrimBlock(h, &size) : nullptr;
    // The size is tested before the kind, so a block too short to hold a record is not read at
    // all.
    if (!block || size < sizeof(SPrimShadowMesh) || RecordKind(block) != kShadowKind)
        return nullptr;
    return reinterpret_cast<const SPrimShadowMesh*>(block);
}

bool ShadowRecordStream(const SPrimShadowMesh* record, SShadowStream* stream)
{
    *stream = SShadowStream{};
    if (!record)
        return false;
    const uint32_t length = Word(record->m_aRecord + kShadowRecordStreamLength);
    const uint32_t handle = Word(record->m_aRecord + kShadowRecordStreamHandle) & 0x7fffffffu;
    uint32_t size = 0;
    const unsigned char* block = handle ? PrimBlock(handle, &size) : nullptr;
    if (!block)
        return false;
    stream->m_pData = block;
    // The smaller length wins: a record that claims 100 bytes over a 64-byte block yields 64. A
    // length of 0 gives an empty stream, which ShadowDecodeQuery then refuses for having no
    // vertices.
    stream->m_lSize = length < size ? length : size;
    return true;
}

int NextBatch(SShadowStream* s, SShadowBatch* b)
{
    *b = SShadowBatch{};
    bool started = false;
    for (;;) {
        // Running out is a normal end only when no bytes are left over and no chunk has been
        // started.
        if (s->m_lSize - s->m_lAt < 4)
            return started || s->m_lAt != s->m_lSize ? eShadowBatchInvalid : eShadowBatchEnd;
        const uint32_t command = Word(Take(s, 4));
        // Bit 31 is dropped, so a command is recognised with or without it.
        const uint32_t top = (command >> 24) & 0x7f;
        // No-ops alone start no chunk: streams are padded with zero words behind their chunks.
        if (top == 0x00 || top == 0x05)
            continue;
        started = true;
        // This command closes the chunk. The read position is already behind it, so the next call
        // starts there with an empty batch.
        if (top == 0x14)
            return BatchValid(*b) ? eShadowBatchValid : eShadowBatchInvalid;
        if (top == 0x30) {
            // The command carries four words; three become the centre, but all 16 bytes have to be
            // consumed to stay in step with the stream.
            const uint8_t* row = Take(s, 16);
            if (!row)
                return eShadowBatchInvalid;
            for (int i = 0; i < 3; ++i)
                b->m_alCentre[i] = int32_t(Word(row + 4 * i));
            b->m_bHave |= eHaveCentre;
            continue;
        }
        // From 0x60 up the commands are unpacks, whose length can be computed. Without a length
        // for anything else the walk would lose its place, so it stops.
        if (top < 0x60)
            return eShadowBatchInvalid;
        const uint32_t bytes = UnpackBytes(command);
        const uint8_t* data = Take(s, bytes);
        if (!data)
            return eShadowBatchInvalid;
        uint32_t n = (command >> 16) & 0xff;
        if (n == 0)
            n = 256;
        const uint32_t address = command & 0x3ff;
        // Clearing bit 4 makes 0x74 match the same case as 0x64, and likewise for the other kinds.
        const uint32_t kind = top & ~0x10u;
        // The chunk's header: strip byte count, then scale. Its items are two 32-bit elements, so
        // at least 8 bytes are present for the two reads. An unpack that matches none of the four
        // cases is stepped over.
        if (address == 0 && kind == 0x64) {
            b->m_lStripCount = Word(data);
            std::memcpy(&b->m_fScale, data + 4, 4);
        } else if (address == 2 && kind == 0x62) {
            b->m_pShadow = data;
            b->m_lShadowBytes = n;
            b->m_bHave |= eHaveShadow;
        } else if (address == 2 && kind == 0x69) {
            b->m_pOffsets = data;
            b->m_lVertices = n;
            b->m_bHave |= eHaveOffsets;
        } else if (address == 130 && kind == 0x6e) {
            b->m_pStrip = data;
            b->m_lStripAvailable = 4 * n;
            b->m_bHave |= eHaveStrip;
        }
    }
}

// Walks the whole stream without writing geometry, so that callers can size their arrays and
// ShadowDecode can rely on every chunk being valid.
bool ShadowDecodeQuery(const SPrimShadowMesh* record, SShadowDecodeSizes* sizes)
{
    if (!sizes)
        return false;
    *sizes = {};
    SShadowStream stream;
    if (!ShadowRecordStream(record, &stream))
        return false;
    uint64_t vertices = 0, indices = 0;
    SShadowBatch batch;
    for (;;) {
        const int r = NextBatch(&stream, &batch);
        if (r == eShadowBatchInvalid)
            return false;
        if (r == eShadowBatchEnd)
            break;
        vertices += batch.m_lVertices;
        indices += BatchIndices(batch);
        // At the limit of 65536 vertices the highest index is 65535, which still fits the 16-bit
        // index list.
        if (vertices > kShadowMeshVerticesMax)
            return false;
    }
    if (vertices == 0)
        return false;
    sizes->m_lVertices = uint32_t(vertices);
    sizes->m_lIndices = uint32_t(indices);
    return true;
}

bool ShadowDecode(const SPrimShadowMesh* record, SShadowDecodeMesh* mesh)
{
    SShadowDecodeSizes sizes;
    // The query is repeated here, so the loop below can only stop at the stream's proper end, not
    // at a bad chunk halfway. A null index array is accepted when there are no triangles.
    if (!mesh || !ShadowDecodeQuery(record, &sizes) || sizes.m_lVertices > mesh->m_lVertexCapacity ||
        sizes.m_lIndices > mesh->m_lIndexCapacity || !mesh->m_pVertices || (sizes.m_lIndices && !mesh->m_pIndices))
        return false;
    float projection[12];
    const bool projected = RecordProjection(record, projection);
    SShadowStream stream;
    ShadowRecordStream(record, &stream);
    SShadowBatch b;
    uint32_t vertexBase = 0, indexAt = 0;
    while (NextBatch(&stream, &b) == eShadowBatchValid) {
        // Centre and offset are added as integers and then scaled: centre 1000, offset -24 and
        // scale 0.5 give 488.
        for (uint32_t i = 0; i < b.m_lVertices; ++i) {
            int16_t offset[3];
            std::memcpy(offset, b.m_pOffsets + 6 * i, 6);
            SDrawVertexSDL& v = mesh->m_pVertices[vertexBase + i];
            float p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = b.m_fScale * float(int64_t(b.m_alCentre[k]) + offset[k]);   // no wrap near the integer limits
            v.x = p[0];
            v.y = p[1];
            v.z = p[2];
            float stq[3] = {0.0f, 0.0f, 1.0f};
            if (projected) {
                // Row vector times the 4 x 3 matrix, with the fourth row as translation. Without a
                // projection the coordinates stay 0, 0, 1.
                for (int c = 0; c < 3; ++c)
                    stq[c] = p[0] * projection[c] + p[1] * projection[3 + c] + p[2] * projection[6 + c] +
                             projection[9 + c];
            }
            v.w = stq[2];   // q first, then s and t
            v.u = stq[0];
            v.v = stq[1];
            v.r = v.g = v.b = v.a = b.m_pShadow[i];
        }
        for (uint32_t k = 0; k + 2 < b.m_lStripCount; ++k) {
            // A set top bit on the third corner drops the triangle, but k still advances, so the
            // alternation of the winding is kept.
            if (b.m_pStrip[k + 2] & 0x80)
                continue;
            const uint32_t a = b.m_pStrip[k] & 0x7f, c1 = b.m_pStrip[k + 1] & 0x7f, c2 = b.m_pStrip[k + 2] & 0x7f;
            uint16_t* out = mesh->m_pIndices + indexAt;
            out[0] = uint16_t(vertexBase + a);
            // Odd triangles swap their last two corners to keep one winding along the strip: bytes
            // 0 1 2 3 give 0 1 2 and then 1 3 2.
            out[1] = uint16_t(vertexBase + ((k & 1) ? c2 : c1));
            out[2] = uint16_t(vertexBase + ((k & 1) ? c1 : c2));
            indexAt += 3;
        }
        vertexBase += b.m_lVertices;
    }
    mesh->m_lVertexCount = vertexBase;
    mesh->m_lIndexCount = indexAt;
    return true;
}

bool ShadowMeshBuild(SDrawListSDL* list, SMeshSDL* entry)
{
    if (!list || !entry)
        return false;
    const auto* record = reinterpret_cast<const SPrimShadowMesh*>(entry->m_pKey);
    SShadowDecodeSizes sizes;
    // A record with vertices but no triangles passes the query, yet there is nothing to draw, so
    // no mesh is built.
    if (!ShadowDecodeQuery(record, &sizes) || sizes.m_lIndices == 0)
        return false;
    SShadowDecodeMesh m{};
    m.m_pVertices = static_cast<SDrawVertexSDL*>(SDL_malloc(size_t(sizes.m_lVertices) * sizeof(SDrawVertexSDL)));
    m.m_pIndices = static_cast<uint16_t*>(SDL_malloc(size_t(sizes.m_lIndices) * sizeof(uint16_t)));
    m.m_lVertexCapacity = sizes.m_lVertices;
    m.m_lIndexCapacity = sizes.m_lIndices;
    // Allocated before the uploads, so that running out of memory here leaves the entry's buffers
    // alone.
    auto* sub = static_cast<SPrimDecodeSubMesh*>(SDL_calloc(1, sizeof(SPrimDecodeSubMesh)));
    bool ok = m.m_pVertices && m.m_pIndices && sub && ShadowDecode(record, &m);
    if (ok) {
        // True when the entry already has a vertex buffer and carries this list's frame number;
        // both uploads are told so.
        const bool used = entry->m_lFrame == list->m_lFrame && entry->m_pVertices;
        ok = MeshUploadData(list, eMeshUsageVertex, m.m_pVertices, m.m_lVertexCount * uint32_t(sizeof(SDrawVertexSDL)),
                            &entry->m_pVertices, &entry->m_lVertexCapacity, used) &&
             MeshUploadData(list, eMeshUsageIndex, m.m_pIndices, m.m_lIndexCount * 2u, &entry->m_pIndices,
                            &entry->m_lIndexCapacity, used);
    }
    SDL_free(m.m_pVertices);
    SDL_free(m.m_pIndices);
    if (!ok) {
        SDL_free(sub);
        return false;
    }
    sub->m_uKind = kShadowKind;
    sub->m_lVertexCount = m.m_lVertexCount;
    sub->m_lIndexCount = m.m_lIndexCount;
    // The old sub-mesh list is released only once everything has succeeded; after a failure the
    // entry still owns it.
    SDL_free(entry->m_pSubMeshes);
    entry->m_pSubMeshes = sub;
    entry->m_lSubMeshCount = 1;
    return true;
}
