// Water surfaces (kind-11 blocks) to water records, and static shadow meshes (16-byte
// vertices) to shadow records with their packet blocks.
#include "host/pcdata/pcobjectconvert.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcdrawsetup.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimsreport.h"
#include "host/pcdata/pcstrips.h"
#include "host/pcdata/primbuilder.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The water record is filled right up to its end: the last field starts at 316 and holds three
// words, 316 + 12 = 328.
constexpr uint32_t kWaterRecordSize = 328;
constexpr uint32_t kShadowRecordSize = 108;
// Positions inside a chunk run from 0 to 125, so they fit in seven bits and leave 0x80 free as a
// mark on the strip bytes. Raising this past 128 would make positions collide with the mark.
constexpr uint32_t kChunkVertices = 126;
constexpr uint32_t kChunkStripBytes = 380;
constexpr uint32_t kPieceVertices = 64;

// These writers go through memcpy because the record is a plain byte array and p need not be
// aligned for the type. Values land in the host's byte order.
void WsPutF(uint8_t* p, float v)
{
    std::memcpy(p, &v, 4);
}

void WsPut32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void WsPut16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

void WsPutFloats(uint8_t* p, const float* v, int count)
{
    std::memcpy(p, v, 4 * size_t(count));
}

// A null material counts as not additive, so callers need no check of their own.
bool WsAdditive(const SPcMaterial* m)
{
    return m && m->blendMode >= 3 && m->blendMode <= 5;
}

// A run of strip bytes with its own short vertex list. The strip bytes index that list, not the
// object's vertices, so a vertex used by two chunks is listed in both.
struct SShadowChunk {
    uint32_t m_lFirstVertex;    // into the chunk vertex list
    uint32_t m_lVertices;
    uint32_t m_lFirstByte;      // into the strip byte list
    uint32_t m_lBytes;
    uint32_t m_lTriangles;
};

// Scratch data for one shadow object. ConvertShadowObject gets it from calloc and gives it back
// with std::free, so no constructor or destructor runs: the arrays start as zero bytes and Free
// must be called before the memory goes.
struct SShadowWork {
    SStrips m_Strips;
    TArray<uint32_t> m_ChunkVertices;
    TArray<uint8_t> m_StripBytes;
    TArray<SShadowChunk> m_Chunks;
    TArray<int32_t> m_Slot;     // per object vertex: its position in the open chunk, or -1
    SBytes m_Packets;

    void Free()
    {
        m_Strips.Free();
        m_ChunkVertices.Free();
        m_StripBytes.Free();
        m_Chunks.Free();
        m_Slot.Free();
        m_Packets.Free();
    }
};

// Closes the last chunk and starts an empty one at the current ends of both lists. Only the slots
// the old chunk used are reset, which restores the rule that m_Slot is -1 for each vertex outside
// the open chunk without touching the whole array.
bool WsOpenChunk(SShadowWork& w)
{
    if (w.m_Chunks.m_lCount) {
        const SShadowChunk& open = w.m_Chunks[w.m_Chunks.m_lCount - 1];
        for (uint32_t k = 0; k < open.m_lVertices; ++k)
            w.m_Slot[w.m_ChunkVertices[open.m_lFirstVertex + k]] = -1;
    }
    const SShadowChunk chunk = {w.m_ChunkVertices.m_lCount, 0, w.m_StripBytes.m_lCount, 0, 0};
    return w.m_Chunks.Push(chunk);
}

// Cuts the strips into pieces of at most 64 indices and packs them in order into chunks. Needs
// m_Strips filled. One chunk is opened up front, so a mesh without a usable strip still ends with
// one empty chunk.
bool WsChunking(const SObject& o, SShadowWork& w)
{
    if (!w.m_Slot.Resize(o.m_lVertexCount))
        return false;
    for (uint32_t i = 0; i < o.m_lVertexCount; ++i)
        w.m_Slot[i] = -1;
    if (!WsOpenChunk(w))
        return false;
    uint32_t position = 0;
    for (uint32_t s = 0; s < w.m_Strips.m_Lengths.m_lCount; ++s) {
        const uint32_t length = w.m_Strips.m_Lengths[s];
        const uint32_t* strip = &w.m_Strips.m_Indices[position];
        position += length;
        if (length < 3)
            continue;
        for (uint32_t start = 0;;) {
            const uint32_t n = length - start < kPieceVertices ? length - start : kPieceVertices;
            SShadowChunk* chunk = &w.m_Chunks[w.m_Chunks.m_lCount - 1];
            uint32_t fresh = 0;
            // Counts the vertices this piece would add to the open chunk. The inner loop catches a
            // vertex repeated within the piece, which has no slot yet and would otherwise count
            // twice.
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t v = strip[start + k];
                bool seen = w.m_Slot[v] >= 0;
                for (uint32_t j = 0; j < k && !seen; ++j)
                    seen = strip[start + j] == v;
                fresh += seen ? 0 : 1;
            }
            // The byte test uses >= to keep one byte for the padding below: at most 379 bytes by
            // this sum plus one pad gives 380. An empty chunk takes its piece untested, since 64
            // indices fit both limits.
            if (chunk->m_lVertices && (fresh + chunk->m_lVertices > kChunkVertices ||
                                       chunk->m_lBytes + n >= kChunkStripBytes)) {
                if (!WsOpenChunk(w))
                    return false;
                chunk = &w.m_Chunks[w.m_Chunks.m_lCount - 1];
            }
            // Each piece starts at an even byte of its chunk. The filler repeats the previous
            // position with the mark set, so it names a vertex the chunk already has.
            if (chunk->m_lBytes % 2) {
                if (!w.m_StripBytes.Push(uint8_t(w.m_StripBytes[w.m_StripBytes.m_lCount - 1] | 0x80)))
                    return false;
                ++chunk->m_lBytes;
            }
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t v = strip[start + k];
                if (w.m_Slot[v] < 0) {
                    w.m_Slot[v] = int32_t(chunk->m_lVertices++);
                    if (!w.m_ChunkVertices.Push(v))
                        return false;
                }
                // The first two bytes of a piece carry 0x80, as they only begin the strip; each
                // later byte completes a triangle. Position 5 is stored as 0x85 at the start and
                // as 0x05 further on.
                if (!w.m_StripBytes.Push(uint8_t(w.m_Slot[v] | (k < 2 ? 0x80 : 0))))
                    return false;
                ++chunk->m_lBytes;
            }
            chunk->m_lTriangles += n - 2;
            // The next piece repeats the last two indices so no triangle is lost at the cut, and
            // an even start keeps the winding. A strip of 100 becomes indices 0 to 63 and 62 to
            // 99, giving 62 + 36 = 98 triangles, the same as uncut.
            const uint32_t next = (start + n - 2) & ~1u;
            if (!(start + n < length && next + 2 < length))
                break;
            start = next;
        }
    }
    return true;
}

// Gives the middle of the chunk's bounding box and the largest of its three half extents. Without
// vertices both come out as zero, not as the infinities the search starts from.
void WsChunkBox(const SObject& o, const SShadowWork& w, const SShadowChunk& c, double centre[3], double* half)
{
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t k = 0; k < c.m_lVertices; ++k) {
        const float* p = o.m_Vertices[w.m_ChunkVertices[c.m_lFirstVertex + k]].m_vPosition;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], p[a]);
            hi[a] = std::fmax(hi[a], p[a]);
        }
    }
    *half = 0;
    for (int a = 0; a < 3; ++a) {
        centre[a] = c.m_lVertices ? (lo[a] + hi[a]) * 0.5 : 0.0;
        *half = std::fmax(*half, c.m_lVertices ? (hi[a] - lo[a]) * 0.5 : 0.0);
    }
}

// Appends one chunk as a packet: the centre in whole grid steps of size scale, then a byte per
// vertex, 16-bit offsets from that centre, and the strip bytes. The packet's length is a multiple
// of 16, so packets written one after another keep that alignment relative to the first.
bool WsPacket(const SObject& o, const SShadowWork& w, const SShadowChunk& c, double scale, SBytes* out)
{
    const uint32_t start = out->m_lLength;
    double centre[3], half;
    WsChunkBox(o, w, c, centre, &half);
    int32_t ic[3];
    for (int a = 0; a < 3; ++a)
        ic[a] = PcRoundAway(centre[a] / scale);
    TArray<int16_t> offsets;
    double radius2 = 0;
    for (uint32_t k = 0; k < c.m_lVertices; ++k) {
        const float* p = o.m_Vertices[w.m_ChunkVertices[c.m_lFirstVertex + k]].m_vPosition;
        double r2 = 0;
        for (int a = 0; a < 3; ++a) {
            // The vertex is rounded to the grid before the centre is subtracted, so a vertex
            // shared by two chunks lands on the same grid point in both. The clamp keeps the
            // difference within 16 bits.
            int64_t d = int64_t(PcRoundAway(double(p[a]) / scale)) - ic[a];
            d = d < -32768 ? -32768 : d > 32767 ? 32767 : d;
            offsets.Push(int16_t(d));
            r2 += double(d) * double(d);
        }
        // The radius comes from the stored offsets, so it is in grid steps, not in object units.
        radius2 = std::fmax(radius2, r2);
    }
    static const uint8_t zeros[16] = {};
    auto word = [&](uint32_t v) { return out->Put(&v, 4); };
    auto pad4 = [&](uint32_t n) { return n % 4 == 0 || out->Put(zeros, 4 - n % 4); };
    float fr = float(std::sqrt(radius2)), fs = float(scale);
    bool ok = word(0x30000000u) && word(uint32_t(ic[0])) && word(uint32_t(ic[1])) && word(uint32_t(ic[2])) &&
              word(0) && word(0x60018001u) && out->Put(&fr, 4) && word(0x64018000u) && word(c.m_lBytes) &&
              out->Put(&fs, 4) && word(0x6200C002u | (c.m_lVertices << 16));
    for (uint32_t k = 0; k < c.m_lVertices && ok; ++k) {
        const uint32_t v = w.m_ChunkVertices[c.m_lFirstVertex + k];
        ok = out->Put(&o.m_ShadowBytes[v], 1);
    }
    // Each variable part is zero-filled to four bytes, and the strip length is given in 4-byte
    // groups, rounded up. With 5 vertices and 10 strip bytes the parts take 8, 32 and 12 bytes,
    // and 17 + 1 words of 4 bytes around them bring the packet to 124, filled up to 128.
    ok = ok && pad4(c.m_lVertices) && word(0x05000001u) && word(0x7A018001u) && word(0) &&
         word(0x79008002u | (c.m_lVertices << 16)) && (c.m_lVertices == 0 || out->Put(offsets.m_pData, 6 * c.m_lVertices)) &&
         pad4(6 * c.m_lVertices) && word(0x05000000u) && word(0x6E008082u | (((c.m_lBytes + 3) / 4) << 16)) &&
         (c.m_lBytes == 0 || out->Put(&w.m_StripBytes[c.m_lFirstByte], c.m_lBytes)) && pad4(c.m_lBytes) &&
         word(0x14000008u);
    while (ok && (out->m_lLength - start) % 16)
        ok = word(0);
    offsets.Free();
    return ok;
}

}  // namespace

// ConvertWaterObject reads the block at fixed offsets without further checks, so the exact length
// tested here is what keeps those reads inside it.
bool PcWaterBlockValid(const uint8_t* b, uint32_t length)
{
    if (!b || length != 176 || ReadLE16(b + 2) != 11 || (ReadLE32(b + 28) & (1u << 23)))
        return false;
    const uint32_t a = ReadLE32(b + 40), c = ReadLE32(b + 44);
    if (a < 1 || a > 255 || c < 1 || c > 255)
        return false;
    const float width = ReadLEF32(b + 48), depth = ReadLEF32(b + 52);
    // Written as a negated range so that a NaN, which fails each comparison, is rejected too.
    if (!(width > 0 && width < 1e7f) || !(depth > 0 && depth < 1e7f))
        return false;
    // These four floats lie in the 84 bytes copied from offset 72 into the water record; zero and
    // NaN are refused.
    for (uint32_t at : {84u, 104u, 124u, 144u}) {
        const float v = ReadLEF32(b + at);
        if (std::isnan(v) || v == 0)
            return false;
    }
    return true;
}

// Adds the full water record to the builder, then stages an 80-byte sub-primitive that refers to
// it. Returns false for an invalid block, or when the builder or the staging list refuses. A
// missing material is no failure: fixed defaults stand in for it.
bool ConvertWaterObject(SBuilder* builder, const SPcMaterials* materials, const SObject& object, uint32_t objectIndex,
                        TArray<SSubPrim>* staging)
{
    const uint8_t* b = object.m_pBlock;
    if (!b || !PcWaterBlockValid(b, object.m_lBlockLength))
        return false;
    const SPcMaterial* m = PcFindMaterial(materials, ReadLE16(b + 18));
    static const float ones[4] = {1, 1, 1, 1};
    uint32_t flags = 0;
    // Without a material both reflection and refraction are on, which matches the 3 written at
    // offset 84.
    if (!m || m->Reflection2DEnabled)
        flags |= 0x4;
    if (!m || m->Refraction2DEnabled)
        flags |= 0x8;
    if (m) {
        if (m->BumpEnabled == 1 && m->mapNormal != 0)
            flags |= 0x1;
        if (m->SpecularEnabled == 1)
            flags |= 0x2;
        if (m->ScrollEnabled == 1 && m->scrollPresent == 1)
            flags |= 0x10;
        if (m->fogEnable == 1)
            flags |= 0x20;
    }
    uint8_t r[kWaterRecordSize] = {};
    WsPutF(r, 1e38f);
    WsPutF(r + 16, 1e38f);
    // Takes the two counts, width, depth and the x, y, z corner in one piece: block bytes 40 to 67
    // become record bytes 56 to 83.
    std::memcpy(r + 56, b + 40, 28);
    WsPut32(r + 84, m ? uint32_t(m->Reflection2DEnabled) | uint32_t(m->Refraction2DEnabled) * 2 : 3);
    std::memcpy(r + 88, b + 72, 84);
    WsPutF(r + 172, m ? m->gm_vFresnelMin : 0);
    WsPutF(r + 176, m ? m->gm_vFresnelMax : 1);
    WsPutF(r + 180, m ? m->gm_vReflection2DScale : 0);
    WsPutF(r + 184, m ? m->gm_vRefraction2DScale : 0);
    // With 2D reflection off, the diffuse colour takes the reflection colour's place; without a
    // material the bytes below become 255.
    const float* reflection = m ? (m->Reflection2DEnabled ? m->gm_vReflection2DColor : m->v4DiffuseColor) : nullptr;
    for (int c = 0; c < 3; ++c) {
        r[188 + c] = reflection ? PcColorByte(reflection[c] * 255) : 255;
        r[192 + c] = m ? PcColorByte(m->gm_vRefraction2DColor[c] * 255) : 255;
    }
    r[191] = r[195] = 127;
    std::memcpy(r + 196, "PCWS", 4);
    WsPut32(r + 200, flags);
    WsPut32(r + 204, (flags & 0x1) ? m->mapNormal : 0);
    WsPutFloats(r + 208, m ? m->v4BumpScale : ones, 2);
    std::memcpy(r + 216, b + 156, 16);
    // Offsets 232 to 239 stay zero unless scrolling is on. The flag also implies a material, so m
    // can be used without a test.
    if (flags & 0x10)
        WsPutFloats(r + 232, m->scrollSpeed, 2);
    WsPutFloats(r + 240, m ? m->v4SpecularColor : ones, 4);
    WsPutF(r + 256, m ? m->v4SpecularPower : 0);
    WsPutF(r + 260, m ? m->vSpecularLevel : 1);
    WsPutF(r + 264, m ? m->gm_vFresnelMin : 0);
    WsPutF(r + 268, m ? m->gm_vFresnelMax : 1);
    WsPutF(r + 272, m ? m->gm_vFresnelPow : 1);
    WsPutF(r + 276, m ? m->gm_vReflection2DScale : 0);
    WsPutF(r + 280, m ? m->gm_vRefraction2DScale : 0);
    WsPutFloats(r + 284, m ? m->gm_vReflection2DColor : ones, 4);
    WsPutFloats(r + 300, m ? m->gm_vRefraction2DColor : ones, 4);
    if (object.m_bWaterLink) {
        for (int k = 0; k < 3; ++k)
            WsPut32(r + 316 + 4 * k, object.m_alWaterLink[k]);
    }
    // Zero from Add is taken as failure; another value is the reference stored at offset 24 of the
    // sub-primitive.
    const uint32_t water = builder->Add(r, sizeof r);
    if (!water)
        return false;

    SDrawSetup setup;
    MakeDrawSetup(m, b[0], ReadLE32(b + 28), &setup);
    SSubPrim sp;
    std::memset(&sp, 0, sizeof sp);
    uint8_t* s = sp.m_aRecord;
    s[0] = 1;
    WsPut16(s + 2, 11);
    WsPut16(s + 4, (flags & 0x4) ? 0xFFFF : 0);
    s[12] = b[14];
    WsPut32(s + 16, 4);
    WsPut32(s + 20, setup.m_lBaseColor);
    WsPut32(s + 24, water);
    WsPut32(s + 52, ReadLE32(b + 20));
    s[66] = 0x80;
    sp.m_lLength = 80;
    // The surface is flat, so its box has no height: it spans the width along x and the depth
    // along z from the corner. A corner of (10, 2, 5) with width 30 and depth 40 gives (10, 2, 5)
    // to (40, 2, 45).
    const float x = ReadLEF32(b + 56), y = ReadLEF32(b + 60), z = ReadLEF32(b + 64);
    sp.m_vMin[0] = x;
    sp.m_vMax[0] = x + ReadLEF32(b + 48);
    sp.m_vMin[1] = sp.m_vMax[1] = y;
    sp.m_vMin[2] = z;
    sp.m_vMax[2] = z + ReadLEF32(b + 52);
    sp.m_bBoxValid = 1;
    sp.m_lObject = objectIndex;
    return staging->Push(sp);
}

// Builds strips, cuts them into chunks, picks one grid step for the whole object, and adds the
// packets as a single block that the staged record refers to. Returns false if a step fails;
// report may be null.
bool ConvertShadowObject(SBuilder* builder, const SPcMaterials* materials, const SObject& object,
                         uint32_t objectIndex, TArray<SSubPrim>* staging, SPcPrimsReport* report)
{
    const SPcMaterial* m = PcFindMaterial(materials, object.m_uMaterial);
    // Later steps index both arrays by object vertex, so each must hold at least m_lVertexCount
    // elements.
    if (object.m_Vertices.m_lCount < object.m_lVertexCount || object.m_ShadowBytes.m_lCount < object.m_lVertexCount)
        return false;
    SSubPrim sp;
    std::memset(&sp, 0, sizeof sp);
    sp.m_lObject = objectIndex;
    // Two boxes are kept: the one in sp covers all of m_Vertices, while this one covers only the
    // first m_lVertexCount and becomes the centre and half size at offsets 64 to 87.
    float first[2][3] = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (uint32_t i = 0; i < object.m_Vertices.m_lCount; ++i) {
        const float* p = object.m_Vertices[i].m_vPosition;
        for (int a = 0; a < 3; ++a) {
            if (!sp.m_bBoxValid || p[a] < sp.m_vMin[a])
                sp.m_vMin[a] = p[a];
            if (!sp.m_bBoxValid || p[a] > sp.m_vMax[a])
                sp.m_vMax[a] = p[a];
            if (i < object.m_lVertexCount) {
                first[0][a] = std::fmin(first[0][a], p[a]);
                first[1][a] = std::fmax(first[1][a], p[a]);
            }
        }
        sp.m_bBoxValid = 1;
    }

    SShadowWork* w = static_cast<SShadowWork*>(std::calloc(1, sizeof(SShadowWork)));
    if (!w)
        return false;
    bool ok = MakeStrips(object.m_Triangles.m_pData, object.m_Triangles.m_lCount, &w->m_Strips) &&
              SortStrips(&w->m_Strips) && WsChunking(object, *w);
    double q = std::ldexp(1.0, -20);
    uint32_t triangles = 0;
    for (uint32_t c = 0; ok && c < w->m_Chunks.m_lCount; ++c) {
        double centre[3], half;
        WsChunkBox(object, *w, w->m_Chunks[c], centre, &half);
        const double big = std::fmax(std::fabs(centre[0]), std::fmax(std::fabs(centre[1]), std::fabs(centre[2])));
        // q is 64 times the grid step needed. The first term keeps the largest half extent within
        // 16-bit offsets, the second keeps the centre within 2^30 steps.
        q = std::fmax(q, std::fmax((half * 64 + 2) / 32767, big * 64 / 1073741824.0));
        triangles += w->m_Chunks[c].m_lTriangles;
    }
    // Takes the smallest power of two, from 2^-26 up, that is not below q / 64. A half extent of
    // 100 gives q of about 0.195 and needs 0.00305, so scale becomes 1/256 and the offset 25600.
    // All chunks share it, otherwise their common edges would not meet.
    double scale = std::ldexp(1.0, -26);
    while (scale < q / 64)
        scale *= 2;
    for (uint32_t c = 0; ok && c < w->m_Chunks.m_lCount; ++c) {
        if (w->m_Chunks[c].m_lVertices)
            ok = WsPacket(object, *w, w->m_Chunks[c], scale, &w->m_Packets);
    }
    const uint32_t packetLength = w->m_Packets.m_lLength;
    const uint32_t packets = ok ? builder->Add(w->m_Packets.m_pData, packetLength) : 0;
    // The scratch data is released before the result is tested, so a failure frees it too; the
    // length was read beforehand.
    w->Free();
    std::free(w);
    if (!packets)
        return false;
    const bool textured = m && (m->kind == 9 || m->kind == 14);
    uint32_t projection = 0;
    if (textured) {
        // Keeps the first three values of each of the four rows, so value 4 of the source becomes
        // element 3 here.
        float matrix[12];
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col)
                matrix[3 * row + col] = object.m_afShadowValues[4 * row + col];
        }
        if (!(projection = builder->Add(matrix, sizeof matrix)))
            return false;
    }
    const bool additive = WsAdditive(m);
    uint8_t* r = sp.m_aRecord;
    r[1] = 1;
    WsPut16(r + 2, 10);
    WsPut16(r + 4, textured ? m->mapDiffuse : 0);
    r[12] = object.m_uByte14;
    // Only bit 23 of the mode is carried over. The two bits set next turn off tiling in U and V;
    // without a texture both are set.
    uint32_t flags = object.m_lMode & (1u << 23);
    if (textured)
        flags |= (m->diffuseUNotTiled ? 0x4000u : 0) | (m->diffuseVNotTiled ? 0x8000u : 0);
    else
        flags |= 0xC000u;
    WsPut32(r + 16, flags);
    uint32_t color = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t c = (object.m_lShadowColor >> (16 - 8 * k)) & 255;
        // Reverses the order of the three colour bytes and scales them: 255 becomes 128 when
        // additive and 12 otherwise. The unscaled colour is kept at offset 100.
        color |= (additive ? (c + 1) >> 1 : (3 * c + 32) >> 6) << (8 * k);
    }
    WsPut32(r + 20, color);
    WsPut32(r + 24, projection);
    WsPut32(r + 52, object.m_lWord20);
    WsPut32(r + 56, triangles);
    r[60] = additive ? 0 : 1;
    for (int a = 0; a < 3; ++a) {
        const bool any = object.m_lVertexCount > 0;
        WsPutF(r + 64 + 4 * a, any ? (first[0][a] + first[1][a]) * 0.5f : 0.0f);
        WsPutF(r + 76 + 4 * a, any ? (first[1][a] - first[0][a]) * 0.5f : 0.0f);
    }
    WsPut32(r + 88, packetLength);
    WsPut32(r + 92, packets);
    std::memcpy(r + 96, "PCSS", 4);
    WsPut32(r + 100, object.m_lShadowColor);
    WsPut32(r + 104, (!m || m->blendMode == 8) ? 0 : additive ? 1 : 2);
    sp.m_lLength = kShadowRecordSize;
    if (report)
        report->m_lStripTriangles += triangles;
    return staging->Push(sp);
}
