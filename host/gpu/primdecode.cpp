// The console prim decoder. Every block is reached through its handle (bit 31 masked off) and
// every read is bounded by the block's length as the prim store keeps it.
#include "host/gpu/primdecode.h"

#include "engine/render/primhandles.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Handles run from 1 to 0x9fff, which is 40959 of them. A chain that outlasts this budget has
// therefore come back to a record it already visited.
constexpr uint32_t kChainBudget = 40960;
constexpr uint32_t kLastHandle = 0x9fff;

// A block and its length; reads outside it answer 0 and are checked for before they happen.
struct SBlock {
    const uint8_t* m_p = nullptr;
    uint32_t m_lSize = 0;

    explicit operator bool() const { return m_p != nullptr; }
    // The sum is formed in 64 bits, so an offset near the top of the 32-bit range cannot wrap
    // round and pass. An empty block fails even for 0 bytes.
    bool Has(uint64_t offset, uint64_t bytes) const { return m_p && offset + bytes <= m_lSize; }
    uint8_t U8(uint32_t at) const { return Has(at, 1) ? m_p[at] : 0; }
    // The readers copy with memcpy because an offset need not be aligned for its type.
    uint16_t U16(uint32_t at) const
    {
        uint16_t v = 0;
        if (Has(at, 2))
            std::memcpy(&v, m_p + at, 2);
        return v;
    }
    uint32_t U32(uint32_t at) const
    {
        uint32_t v = 0;
        if (Has(at, 4))
            std::memcpy(&v, m_p + at, 4);
        return v;
    }
    float F32(uint32_t at) const
    {
        float v = 0;
        if (Has(at, 4))
            std::memcpy(&v, m_p + at, 4);
        return v;
    }
};

// Gives an empty block for handle 0, a handle past the last one or a handle the store has no block
// for. Bit 31 is dropped here; callers that use it as a format flag test the handle themselves.
SBlock Resolve(uint32_t handle)
{
    const uint32_t h = handle & 0x7fffffffu;
    SBlock b;
    if (h == 0 || h > kLastHandle)
        return b;
    b.m_p = PrimBlock(h, &b.m_lSize);
    if (!b.m_p)
        b.m_lSize = 0;
    return b;
}

// The bytes a record of this kind must hold.
uint32_t RecordSize(uint16_t kind)
{
    // Kind 5 needs only 32 bytes: it ends with the source handle at 28, and the fields further on
    // are read from the source record. Kinds 0 and 3 take the default.
    switch (kind) {
    case 1: return 144;
    case 4: return 80;
    case 5: return 32;
    case 6: return 96;
    default: return 72;
    }
}

bool Decodable(uint16_t kind)
{
    // Kinds 0, 1, 3, 4, 5 and 6. WalkChain steps over the other kinds it accepts without decoding
    // them.
    return kind <= 6 && kind != 2;
}

// One record resolved for decoding: the record, its source (the instanced kind-1 record for
// kind 5) and the blocks they name, all checked against each other.
struct SRecord {
    SBlock m_Rec;
    // The same block as m_Rec except for kind 5.
    SBlock m_Src;
    uint32_t m_lHandle = 0;
    uint32_t m_lSourceHandle = 0;
    uint16_t m_uKind = 0;
    uint16_t m_uSourceKind = 0;
    uint32_t m_lSubPrims = 0;
    uint32_t m_lStride = 28;
    SBlock m_Table;
    SBlock m_Stream1;
    SBlock m_Stream2;
    SBlock m_Colors;
    bool m_bColors16 = false;
    SBlock m_Variants;
    uint32_t m_lVariantCount = 0;
    SBlock m_Skin;
    SBlock m_Palette;
    SBlock m_Tangents;
    SBlock m_Tangents2;
    uint32_t m_lTangent2Offset = 0;
    SPrimDecodeSizes m_Sizes = {};

    // A descriptor holds the sizes of its stream 1 and stream 2 blocks in 16-byte units (bytes 0
    // and 1), its strip count (byte 2), its vertex count (byte 3), the handle of its strip lengths
    // (at 4) and its position scale (at 8). Kind 1 adds the skin block's offset at 28 and length
    // at 32. The pointer is valid only once the table's length has been checked.
    const uint8_t* Descriptor(uint32_t c) const { return m_Table.m_p + m_lStride * c; }
    bool LineKind() const { return m_uSourceKind == 3 || m_uSourceKind == 4; }
    // For these source kinds the halfword at 28 of the record limits how many strips get indices;
    // the other kinds index every strip.
    bool Budgeted() const { return m_uSourceKind == 0 || m_uSourceKind == 3 || m_uSourceKind == 4; }
};

// No bound is checked here: the caller has already checked the whole table.
uint32_t DescriptorU32(const uint8_t* d, uint32_t at)
{
    uint32_t v;
    std::memcpy(&v, d + at, 4);
    return v;
}

float DescriptorF32(const uint8_t* d, uint32_t at)
{
    float v;
    std::memcpy(&v, d + at, 4);
    return v;
}

// The delta width of a stream block (1 or 2 bytes) when its unpack word is valid for n
// vertices, else 0.
int UnpackWidth(uint32_t word, uint32_t n)
{
    // Bit 15 must be set, bit 14 clear, and bits 16 to 23 must repeat the vertex count. For 4
    // vertices 0x6E048000 gives width 1 and 0x6D048000 gives width 2.
    if ((word & 0x8000u) == 0 || (word & 0x4000u) != 0 || ((word >> 16) & 0xffu) != n)
        return 0;
    const uint32_t top = word >> 24;
    return top == 0x6d ? 2 : top == 0x6e ? 1 : 0;
}

// One stream's blocks against the descriptors: valid unpack words, counts that agree, deltas
// that lie inside the stream's block. `which` picks the descriptor's size byte (0 or 1).
bool StreamBlocksValid(const SRecord& r, const SBlock& stream, int which)
{
    uint64_t at = 0;
    for (uint32_t c = 0; c < r.m_lSubPrims; ++c) {
        const uint8_t* d = r.Descriptor(c);
        const uint32_t n = d[3];
        // A block starts with 32 bytes that hold four start values at 0 and the unpack word at 28.
        // The deltas follow, four per vertex: 4 vertices of width 2 take 32 bytes.
        if (!stream.Has(at, 32))
            return false;
        const int width = UnpackWidth(stream.U32(uint32_t(at + 28)), n);
        if (width == 0 || !stream.Has(at + 32, uint64_t(n) * 4 * width))
            return false;
        // The next block is found from the descriptor's size byte, not from the delta length, so a
        // block may be longer than its deltas. A size of 3 moves on 48 bytes.
        at += uint64_t(d[which]) * 16;
    }
    return true;
}

// Stream 1 has to resolve. Stream 2 may be left out with handle 0, but a non-zero handle that does
// not resolve is a failure.
bool StreamsValid(const SRecord& r, uint32_t stream1, uint32_t stream2)
{
    const SBlock s1 = Resolve(stream1);
    if (!s1 || !StreamBlocksValid(r, s1, 0))
        return false;
    if (stream2 == 0)
        return true;
    const SBlock s2 = Resolve(stream2);
    return s2 && StreamBlocksValid(r, s2, 1);
}

// A colour stream that resolves must hold one entry per vertex.
bool ColorsFit(uint32_t handle, uint32_t vertices)
{
    const SBlock c = Resolve(handle);
    // Bit 31 of the handle marks 2-byte entries: 10 vertices need 20 bytes with it and 40 without.
    // A handle that does not resolve passes, and DecodeStreams then fills in 0x80.
    return !c || c.Has(0, uint64_t(vertices) * ((handle & 0x80000000u) ? 2 : 4));
}

// The bytes a skin block reads before its shared-weight pairs, or -1 when its header names
// more than the block holds.
int64_t SkinFixedEnd(const uint8_t* b, uint32_t size)
{
    if (size < 4)
        return -1;
    // Byte 0 places the two-bone entries, and bytes 1 to 3 count the entries with two, three and
    // four bones. With 4, 2, 1, 0 they start at 8 and the fixed part ends at 8 + 8 + 8 = 24. The
    // sums are signed because a byte 0 below 2 gives a negative start, which is refused.
    const int64_t twoStart = int64_t(b[0]) * 4 - 8;
    const int64_t end = twoStart + 4 * int64_t(b[1]) + 8 * int64_t(b[2]) + 8 * int64_t(b[3]);
    if (twoStart < 0 || end > size)
        return -1;
    return end;
}

// Validates one record and counts it (SubPrimSizes).
bool SubPrimSizes(const uint8_t* record, uint32_t size, uint32_t handle, SRecord& r)
{
    // Callers reuse one SRecord along a chain, so the previous record's blocks and counts have to
    // be cleared.
    r = SRecord();
    r.m_Rec = {record, size};
    r.m_lHandle = handle;
    r.m_uKind = r.m_Rec.U16(2);
    if (!Decodable(r.m_uKind) || !r.m_Rec.Has(0, RecordSize(r.m_uKind)))
        return false;
    r.m_Src = r.m_Rec;
    r.m_lSourceHandle = handle;
    // The source must itself be kind 1, so an instance cannot point to another instance.
    if (r.m_uKind == 5) {
        r.m_lSourceHandle = r.m_Rec.U32(28);
        r.m_Src = Resolve(r.m_lSourceHandle);
        if (!r.m_Src || r.m_Src.U16(2) != 1 || !r.m_Src.Has(0, RecordSize(1)))
            return false;
    }
    const SBlock& src = r.m_Src;
    r.m_uSourceKind = src.U16(2);
    r.m_lSubPrims = src.U8(67);
    r.m_lStride = r.m_uSourceKind == 1 ? 36 : 28;

    uint32_t vertices = 0, indices = 0;
    // A record without sub-prims is still valid: it counts as a sub-mesh with no vertices or
    // indices.
    if (r.m_lSubPrims != 0) {
        r.m_Table = Resolve(src.U32(60));
        if (!r.m_Table.Has(0, uint64_t(r.m_lSubPrims) * r.m_lStride))
            return false;
        // Signed, because it goes on falling past 0. In a kind-5 record these bytes belong to the
        // source handle, but its source is kind 1, which has no budget.
        int budget = r.m_Rec.U16(28);
        for (uint32_t c = 0; c < r.m_lSubPrims; ++c) {
            const uint8_t* d = r.Descriptor(c);
            const uint32_t strips = d[2];
            const SBlock lengths = Resolve(DescriptorU32(d, 4));
            // One length byte per strip; WriteIndices later reads them without a check.
            if (!lengths || !lengths.Has(0, strips))
                return false;
            uint32_t total = 0;
            for (uint32_t s = 0; s < strips; ++s) {
                const uint32_t length = lengths.m_p[s];
                total += length;
                // Strips beyond the budget still count as vertices and only lose their indices.
                // With a budget of 1, triangle strips of 5 and 4 give 9 vertices but just the
                // first strip's 9 indices.
                const bool counted = !r.Budgeted() || budget >= 1;
                if (r.Budgeted())
                    --budget;
                if (!counted)
                    continue;
                // A strip of 5 makes 4 lines (8 indices) or 3 triangles (9 indices). WriteIndices
                // has to produce exactly these numbers, since the mesh's capacity is checked
                // against them.
                if (r.LineKind())
                    indices += length >= 2 ? 2 * length - 2 : 0;
                else
                    indices += length >= 3 ? 3 * length - 6 : 0;
            }
            // The strips have to cover the descriptor's vertex count exactly, or indices and
            // decoded vertices would drift apart.
            if (total != d[3])
                return false;
            vertices += total;
        }
        if (!StreamsValid(r, src.U32(32), src.U32(56)))
            return false;
        r.m_Stream1 = Resolve(src.U32(32));
        if (src.U32(56))
            r.m_Stream2 = Resolve(src.U32(56));
    }

    const uint32_t colors = src.U32(36);
    if (!ColorsFit(colors, vertices))
        return false;
    r.m_Colors = Resolve(colors);
    r.m_bColors16 = (colors & 0x80000000u) != 0;

    uint32_t variantVertices = 0;
    // The variant block has an 8-byte header with the count in its first halfword, then 12 bytes
    // per variant: handles for stream 1, stream 2 and colours. A stream handle of 0 stands for the
    // record's own stream.
    if (r.m_uSourceKind != 1 && src.U32(40) != 0) {
        r.m_Variants = Resolve(src.U32(40));
        if (!r.m_Variants.Has(0, 8))
            return false;
        r.m_lVariantCount = r.m_Variants.U16(0);
        if (!r.m_Variants.Has(8, uint64_t(r.m_lVariantCount) * 12))
            return false;
        for (uint32_t k = 0; k < r.m_lVariantCount; ++k) {
            const uint32_t at = 8 + 12 * k;
            const uint32_t s1 = r.m_Variants.U32(at), s2 = r.m_Variants.U32(at + 4);
            // Each variant's streams are checked against the same descriptors as the record's,
            // because DecodeStreams reads them with the same counts and sizes.
            if (r.m_lSubPrims != 0 && !StreamsValid(r, s1 ? s1 : src.U32(32), s2 ? s2 : src.U32(56)))
                return false;
            if (!ColorsFit(r.m_Variants.U32(at + 8), vertices))
                return false;
        }
        // At most 255 x 255 vertices times 65535 variants, which still fits in 32 bits.
        variantVertices = vertices * r.m_lVariantCount;
    }

    if (r.m_uSourceKind == 1 && r.m_lSubPrims != 0) {
        // Skin and palette may both be absent. Without a skin block the weights stay 0; without a
        // palette every bone lookup gives 0.
        r.m_Skin = Resolve(src.U32(104));
        r.m_Palette = Resolve(src.U32(108));
        if (r.m_Palette && !r.m_Palette.Has(0, uint64_t(src.U16(74)) * 8))
            return false;
        for (uint32_t c = 0; r.m_Skin && c < r.m_lSubPrims; ++c) {
            const uint8_t* d = r.Descriptor(c);
            const uint32_t offset = DescriptorU32(d, 28);
            const int32_t bytes = int32_t(DescriptorU32(d, 32));
            // A length of 0 means that this sub-prim has no skin data; a negative one makes the
            // record invalid.
            if (bytes == 0)
                continue;
            if (bytes < 0 || !r.m_Skin.Has(offset, uint32_t(bytes)) ||
                SkinFixedEnd(r.m_Skin.m_p + offset, uint32_t(bytes)) < 0)
                return false;
        }
    }

    if (r.m_uSourceKind == 6) {
        r.m_Tangents = Resolve(src.U32(72));
        const uint32_t second = src.U32(76);
        r.m_Tangents2 = Resolve(second);
        // Bit 31 of the second handle says that its tangents begin after one 4-byte entry per
        // vertex: at byte 40 for 10 vertices.
        r.m_lTangent2Offset = (second & 0x80000000u) ? 4 * vertices : 0;
        if (r.m_Tangents && !r.m_Tangents.Has(0, uint64_t(vertices) * 4))
            return false;
        if (r.m_Tangents2 && !r.m_Tangents2.Has(r.m_lTangent2Offset, uint64_t(vertices) * 4))
            return false;
    }

    r.m_Sizes = {1, vertices, indices, variantVertices};
    return true;
}

// Decodes streams 1 and 2 and the colours of all sub-prims into `out` (DecodeStreams); whether
// any normal is non-zero. The blocks were checked by StreamsValid and ColorsFit.
bool DecodeStreams(const SRecord& r, const SBlock& s1, const SBlock& s2, const SBlock& colors, bool colors16,
                   SPrimDecodeVertex* out)
{
    const float textureScale = r.m_Src.F32(68);
    bool normals = false;
    uint32_t at1 = 0, at2 = 0, vertex = 0;
    for (uint32_t c = 0; c < r.m_lSubPrims; ++c) {
        const uint8_t* d = r.Descriptor(c);
        const uint32_t n = d[3];
        if (n != 0) {
            const float scale = DescriptorF32(d, 8);
            // The widths were found valid before, so neither is 0 for a stream that is present.
            const int w1 = UnpackWidth(s1.U32(at1 + 28), n);
            const int w2 = s2 ? UnpackWidth(s2.U32(at2 + 28), n) : 0;
            // The running sums are unsigned so that an overflow wraps in a defined way; they are
            // read back as signed values below.
            uint32_t sum1[4], sum2[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                sum1[k] = s1.U32(at1 + 4 * k);
                if (s2)
                    sum2[k] = s2.U32(at2 + 4 * k);
            }
            for (uint32_t i = 0; i < n; ++i) {
                // The streams hold differences, and the first vertex already adds its own to the
                // start value. A start of 100 with deltas 3 and -1 gives 103 and 102, and at a
                // scale of 0.5 positions 51.5 and 51.
                for (int k = 0; k < 4; ++k) {
                    const uint32_t p1 = at1 + 32 + (4 * i + k) * w1;
                    sum1[k] += uint32_t(w1 == 2 ? int32_t(int16_t(s1.U16(p1))) : int32_t(int8_t(s1.U8(p1))));
                    if (s2) {
                        const uint32_t p2 = at2 + 32 + (4 * i + k) * w2;
                        sum2[k] += uint32_t(w2 == 2 ? int32_t(int16_t(s2.U16(p2))) : int32_t(int8_t(s2.U8(p2))));
                    }
                }
                SPrimDecodeVertex& v = out[vertex + i];
                std::memset(&v, 0, sizeof v);
                for (int k = 0; k < 3; ++k)
                    v.m_vPosition[k] = float(int32_t(sum1[k])) * scale;
                // A normal is spread over both streams: x and y are the last two values of stream
                // 2 and z is the fourth of stream 1, with 63 standing for 1. Without stream 2, x,
                // y and the texture coordinates are 0.
                v.m_vNormal[0] = float(int32_t(sum2[2])) / 63.0f;
                v.m_vNormal[1] = float(int32_t(sum2[3])) / 63.0f;
                v.m_vNormal[2] = float(int32_t(sum1[3])) / 63.0f;
                if (v.m_vNormal[0] != 0 || v.m_vNormal[1] != 0 || v.m_vNormal[2] != 0)
                    normals = true;
                v.m_vTexture[0] = float(int32_t(sum2[0])) * textureScale;
                v.m_vTexture[1] = float(int32_t(sum2[1])) * textureScale;
                // Colours are numbered through the whole record and do not restart with each
                // sub-prim.
                const uint32_t e = vertex + i;
                if (!colors) {
                    std::memset(v.m_aColor, 0x80, 4);
                } else if (colors16) {
                    const uint16_t word = colors.U16(2 * e);
                    // Five bits per channel are moved to the top of the byte, so 31 becomes 248.
                    // Bit 15 chooses between an alpha of 0x80 and 0.
                    v.m_aColor[0] = uint8_t((word & 0x1f) << 3);
                    v.m_aColor[1] = uint8_t(((word >> 5) & 0x1f) << 3);
                    v.m_aColor[2] = uint8_t(((word >> 10) & 0x1f) << 3);
                    v.m_aColor[3] = (word & 0x8000) ? 0x80 : 0;
                } else {
                    for (int k = 0; k < 4; ++k)
                        v.m_aColor[k] = colors.U8(4 * e + k);
                }
            }
        }
        // The same steps as in StreamBlocksValid, taken for a sub-prim without vertices too, so
        // that the next block is found where it was checked.
        at1 += d[0] * 16u;
        at2 += d[1] * 16u;
        vertex += n;
    }
    return normals;
}

// The bone-slot table of a kind-1 source; the number of slots.
uint32_t BoneSlots(const SRecord& r, uint8_t slots[256])
{
    uint32_t count = 0;
    const uint32_t entries = r.m_Src.U16(74);
    for (uint32_t e = 0; r.m_Palette && e < entries && count < 256; ++e) {
        // Each 8-byte entry names a run of bones: the first word is 4 times the run's length, the
        // second 16 times its first bone. 12 and 32 add bones 2, 3 and 4. The table stops at 256
        // slots.
        const uint32_t first = r.m_Palette.U32(8 * e), second = r.m_Palette.U32(8 * e + 4);
        if (first < 4)
            continue;
        for (uint32_t k = 0; k < first / 4 && count < 256; ++k)
            slots[count++] = uint8_t(second / 16 + k);
    }
    return count;
}

// Applies one sub-prim's skin block to its n vertices at `base`.
void ApplySkin(const uint8_t* b, uint32_t size, const uint8_t* slots, uint32_t slotCount, SPrimDecodeVertex* base,
               uint32_t n)
{
    // Remembers which vertex bytes have been named, so that the shared pairs at the end copy only
    // from those.
    uint8_t marks[256] = {};
    // A bone byte is 4 times a slot number: 8 means slot 2. A byte that is no multiple of 4 or
    // lies past the table gives bone 0.
    auto bone = [&](uint8_t q) -> uint8_t { return (q % 4 == 0 && q / 4u < slotCount) ? slots[q / 4] : 0; };
    // A vertex byte is twice the vertex number: 6 means vertex 3. An odd byte is marked but writes
    // nothing. Clearing the old bones and weights lets a later entry for the same vertex replace
    // an earlier one whole.
    auto entry = [&](uint8_t p) -> SPrimDecodeVertex* {
        if (p / 2u >= n)
            return nullptr;
        marks[p] = 1;
        if (p & 1)
            return nullptr;
        SPrimDecodeVertex* v = base + p / 2;
        std::memset(v->m_aBones, 0, 4);
        std::memset(v->m_aWeights, 0, 4);
        return v;
    };
    const uint32_t twoStart = b[0] * 4u - 8;
    uint32_t at = 4;
    // One-bone pairs of vertex and bone, ended by 255 or by the start of the two-bone entries.
    for (; at + 2 <= twoStart && b[at] != 255; at += 2) {
        if (SPrimDecodeVertex* v = entry(b[at])) {
            v->m_aBones[0] = bone(b[at + 1]);
            v->m_aWeights[0] = 255;
        }
    }
    // Set afresh because the loop above may have stopped early at a 255.
    at = twoStart;
    // Four bytes: vertex, first bone, first weight, second bone. The second weight is the
    // remainder, so 200 leaves 55.
    for (uint32_t k = 0; k < b[1]; ++k, at += 4) {
        if (SPrimDecodeVertex* v = entry(b[at])) {
            v->m_aBones[0] = bone(b[at + 1]);
            v->m_aBones[1] = bone(b[at + 3]);
            v->m_aWeights[0] = b[at + 2];
            v->m_aWeights[1] = uint8_t(255 - b[at + 2]);
        }
    }
    // Eight bytes: vertex, two weights, three bones and two bytes that are not read. The third
    // weight is what is left of 255, or 0 if the first two already exceed it.
    for (uint32_t k = 0; k < b[2]; ++k, at += 8) {
        if (SPrimDecodeVertex* v = entry(b[at])) {
            const uint32_t w0 = b[at + 1], w1 = b[at + 2];
            v->m_aWeights[0] = uint8_t(w0);
            v->m_aWeights[1] = uint8_t(w1);
            v->m_aWeights[2] = uint8_t(w0 + w1 > 255 ? 0 : 255 - w0 - w1);
            for (int j = 0; j < 3; ++j)
                v->m_aBones[j] = bone(b[at + 3 + j]);
        }
    }
    // Vertex, three weights and four bones fill all eight bytes; the fourth weight is again the
    // remainder.
    for (uint32_t k = 0; k < b[3]; ++k, at += 8) {
        if (SPrimDecodeVertex* v = entry(b[at])) {
            const uint32_t w0 = b[at + 1], w1 = b[at + 2], w2 = b[at + 3];
            v->m_aWeights[0] = uint8_t(w0);
            v->m_aWeights[1] = uint8_t(w1);
            v->m_aWeights[2] = uint8_t(w2);
            v->m_aWeights[3] = uint8_t(w0 + w1 + w2 > 255 ? 0 : 255 - w0 - w1 - w2);
            for (int j = 0; j < 4; ++j)
                v->m_aBones[j] = bone(b[at + 4 + j]);
        }
    }
    // The rest are pairs in which the second vertex takes over the first one's bones and weights,
    // up to a 255 or the block's end. The receiver is marked as well, so a later pair may copy
    // from it.
    for (; at + 2 <= size && b[at] != 255; at += 2) {
        const uint8_t p = b[at], t = b[at + 1];
        if (p / 2u >= n || t / 2u >= n || !marks[p])
            continue;
        marks[t] = 1;
        if (t & 1)
            continue;
        std::memcpy(base[t / 2].m_aBones, base[p / 2].m_aBones, 4);
        std::memcpy(base[t / 2].m_aWeights, base[p / 2].m_aWeights, 4);
    }
}

void ReadTangents(const SBlock& block, uint32_t offset, uint32_t vertices, SPrimDecodeVertex* out, bool second)
{
    // Four bytes per vertex, of which three are read as signed values: 127 gives 1. A missing
    // block leaves the tangents at 0.
    for (uint32_t i = 0; block && i < vertices; ++i) {
        float* t = second ? out[i].m_vTangent2 : out[i].m_vTangent;
        for (int k = 0; k < 3; ++k)
            t[k] = float(int8_t(block.U8(offset + 4 * i + k))) / 127.0f;
    }
}

void WriteIndices(const SRecord& r, uint16_t* out)
{
    // The budget has to run exactly as it does in SubPrimSizes, or more indices could be written
    // than were counted. They count from the record's own first vertex, and its at most 65025
    // vertices fit in 16 bits.
    int budget = r.m_Rec.U16(28);
    uint32_t base = 0, written = 0;
    for (uint32_t c = 0; c < r.m_lSubPrims; ++c) {
        const uint8_t* d = r.Descriptor(c);
        const SBlock lengths = Resolve(DescriptorU32(d, 4));
        uint32_t b = base;
        for (uint32_t s = 0; s < d[2]; ++s) {
            const uint32_t length = lengths.m_p[s];
            const bool counted = !r.Budgeted() || budget >= 1;
            if (r.Budgeted())
                --budget;
            if (counted && r.LineKind()) {
                for (uint32_t i = 1; i < length; ++i) {
                    out[written++] = uint16_t(b + i - 1);
                    out[written++] = uint16_t(b + i);
                }
            } else if (counted) {
                // Every other triangle swaps its last two corners so that all keep the same
                // winding: vertices 0 to 3 give 0, 2, 1 and then 1, 2, 3.
                for (uint32_t i = 2; i < length; ++i) {
                    out[written++] = uint16_t(b + i - 2);
                    out[written++] = uint16_t((i & 1) ? b + i - 1 : b + i);
                    out[written++] = uint16_t((i & 1) ? b + i : b + i - 1);
                }
            }
            // Also for a strip left out by the budget, since its vertices are in the mesh all the
            // same.
            b += length;
        }
        base += d[3];
    }
}

// Decodes one validated record into the mesh (DecodeSubPrim).
bool DecodeSubPrim(const SRecord& r, SPrimDecodeMesh* mesh)
{
    const SPrimDecodeSizes& n = r.m_Sizes;
    // Everything is checked before the first write, so a mesh that is too small keeps its counts
    // and earlier sub-meshes.
    if (uint64_t(mesh->m_lSubMeshCount) + 1 > mesh->m_lSubMeshCapacity ||
        uint64_t(mesh->m_lVertexCount) + n.m_lVertices > mesh->m_lVertexCapacity ||
        uint64_t(mesh->m_lIndexCount) + n.m_lIndices > mesh->m_lIndexCapacity ||
        uint64_t(mesh->m_lVariantCount) + n.m_lVariantVertices > mesh->m_lVariantCapacity)
        return false;
    // An array may be null as long as this record puts nothing into it.
    if ((n.m_lVertices && !mesh->m_pVertices) || (n.m_lIndices && !mesh->m_pIndices) ||
        (n.m_lVariantVertices && !mesh->m_pVariantVertices) || !mesh->m_pSubMeshes)
        return false;

    const SBlock& rec = r.m_Rec;
    const SBlock& src = r.m_Src;
    SPrimDecodeSubMesh& s = mesh->m_pSubMeshes[mesh->m_lSubMeshCount];
    std::memset(&s, 0, sizeof s);
    s.m_lPrim = r.m_lHandle;
    s.m_lSource = r.m_lSourceHandle;
    s.m_uKind = r.m_uKind;
    // Fields in the first 28 bytes come from the record itself, so an instance keeps its own;
    // those further on come from the source, because a kind-5 record does not hold them.
    s.m_uByteA = rec.U8(0);
    s.m_uByteB = rec.U8(1);
    s.m_uWordC = rec.U16(4);
    s.m_uWordF = rec.U16(14);
    s.m_uByteD = rec.U8(12);
    s.m_uByteE = rec.U8(13);
    s.m_uByteI = src.U8(64);
    s.m_uByteJ = src.U8(65);
    s.m_uByteK = src.U8(66);
    s.m_uSubPrims = src.U8(67);
    s.m_lFlags = rec.U32(16);
    s.m_lBaseColor = rec.U32(20);
    s.m_lWordG = rec.U32(24);
    s.m_lWordH = src.U32(52);
    s.m_fTextureScale = src.F32(68);
    if (r.m_uSourceKind == 6) {
        s.m_lDot3Word = src.U32(80);
        s.m_aDot3Floats[0] = src.F32(84);
        s.m_aDot3Floats[1] = src.F32(88);
        s.m_aDot3Words[0] = src.U16(92);
        s.m_aDot3Words[1] = src.U16(94);
    }
    // The counts still stand where the previous record ended and are moved on only at the end.
    s.m_lFirstVertex = mesh->m_lVertexCount;
    s.m_lVertexCount = n.m_lVertices;
    s.m_lFirstIndex = mesh->m_lIndexCount;
    s.m_lIndexCount = n.m_lIndices;
    s.m_lFirstVariantVertex = mesh->m_lVariantCount;

    SPrimDecodeVertex* vertices = mesh->m_pVertices ? mesh->m_pVertices + mesh->m_lVertexCount : nullptr;
    bool normals = false;
    if (n.m_lVertices)
        normals = DecodeStreams(r, r.m_Stream1, r.m_Stream2, r.m_Colors, r.m_bColors16, vertices);

    uint32_t flags = 0;
    // The colour flags follow the handle and not the block: they are also set when the handle does
    // not resolve and the colours were filled with 0x80.
    const uint32_t colorHandle = src.U32(36);
    if (normals)
        flags |= kPrimDecodeNormals;
    if (colorHandle != 0)
        flags |= kPrimDecodeColors;
    if (colorHandle & 0x80000000u)
        flags |= kPrimDecodeColors16;
    if (r.m_uSourceKind == 1 && r.m_lSubPrims != 0)
        flags |= kPrimDecodeSkinned;
    if (rec.U8(1) == 8 && r.m_uSourceKind != 1)
        flags |= kPrimDecodeByteB8;
    if (r.m_uSourceKind == 6)
        flags |= kPrimDecodeTangents;
    if (r.m_Variants)
        flags |= kPrimDecodeVariants;
    if (r.m_uKind == 5)
        flags |= kPrimDecodeInstance;
    if (src.U32(56) != 0)
        flags |= kPrimDecodeTexStream;
    if (rec.U32(16) & (1u << 23))
        flags |= kPrimDecodeFlag23;
    s.m_lDecodeFlags = flags;

    // Skin and tangents come after DecodeStreams, which clears each vertex whole and would wipe
    // them out.
    if ((flags & kPrimDecodeSkinned) && r.m_Skin) {
        uint8_t slots[256];
        const uint32_t slotCount = BoneSlots(r, slots);
        uint32_t base = 0;
        for (uint32_t c = 0; c < r.m_lSubPrims; ++c) {
            const uint8_t* d = r.Descriptor(c);
            const uint32_t bytes = DescriptorU32(d, 32);
            if (bytes != 0)
                ApplySkin(r.m_Skin.m_p + DescriptorU32(d, 28), bytes, slots, slotCount, vertices + base, d[3]);
            base += d[3];
        }
    }
    if (r.m_uSourceKind == 6 && n.m_lVertices) {
        ReadTangents(r.m_Tangents, 0, n.m_lVertices, vertices, false);
        ReadTangents(r.m_Tangents2, r.m_lTangent2Offset, n.m_lVertices, vertices, true);
    }
    if (n.m_lIndices)
        WriteIndices(r, mesh->m_pIndices + mesh->m_lIndexCount);

    if (r.m_Variants) {
        for (int k = 0; k < 4; ++k)
            s.m_aVariantHeader[k] = r.m_Variants.U16(2 * k);
        for (uint32_t k = 0; k < r.m_lVariantCount && n.m_lVertices; ++k) {
            // The same fallback to the record's streams as in SubPrimSizes. Colours have no
            // fallback: a colour handle of 0 gives 0x80 in every channel.
            const uint32_t at = 8 + 12 * k;
            const uint32_t h1 = r.m_Variants.U32(at), h2 = r.m_Variants.U32(at + 4), hc = r.m_Variants.U32(at + 8);
            const uint32_t s1 = h1 ? h1 : src.U32(32), s2 = h2 ? h2 : src.U32(56);
            // Variants lie one after the other: with 10 vertices, variant 2 starts 20 after the
            // record's first variant vertex.
            SPrimDecodeVertex* out = mesh->m_pVariantVertices + mesh->m_lVariantCount + k * n.m_lVertices;
            DecodeStreams(r, Resolve(s1), s2 ? Resolve(s2) : SBlock(), Resolve(hc), (hc & 0x80000000u) != 0, out);
            // A variant has no skin or tangents of its own, so it takes the base vertices', which
            // have to be finished by now.
            for (uint32_t i = 0; i < n.m_lVertices; ++i) {
                std::memcpy(out[i].m_aBones, vertices[i].m_aBones, 4);
                std::memcpy(out[i].m_aWeights, vertices[i].m_aWeights, 4);
                std::memcpy(out[i].m_vTangent, vertices[i].m_vTangent, sizeof out[i].m_vTangent);
                std::memcpy(out[i].m_vTangent2, vertices[i].m_vTangent2, sizeof out[i].m_vTangent2);
            }
        }
    }

    mesh->m_lSubMeshCount += 1;
    mesh->m_lVertexCount += n.m_lVertices;
    mesh->m_lIndexCount += n.m_lIndices;
    mesh->m_lVariantCount += n.m_lVariantVertices;
    return true;
}

// Walks a chain, calling `step(handle, record, size)` for every decodable record.
template <class F>
bool WalkChain(uint32_t handle, F step)
{
    // False means that a step refused its record, the budget ran out or a record was too short to
    // hold its link. An unusable handle or kind ends the chain as a success if a record came
    // before it. Handle 0 at the start succeeds with nothing visited.
    uint32_t budget = kChainBudget, visited = 0;
    while (handle != 0) {
        const SBlock rec = Resolve(handle);
        const uint32_t h = handle & 0x7fffffffu;
        if (h == 0 || h > kLastHandle)
            return visited > 0;
        if (budget == 0)
            return false;
        if (!rec.Has(0, 4))
            return visited > 0;
        const uint16_t kind = rec.U16(2);
        // These kinds end the chain. Kinds 2, 7 and 9 to 12 are passed over by their link.
        if (kind == 8 || kind > 12)
            return visited > 0;
        if (Decodable(kind) && !step(handle, rec.m_p, rec.m_lSize))
            return false;
        if (!rec.Has(8, 4))
            return false;
        // The next record's handle is at byte 8 in every kind, decodable or not.
        handle = rec.U32(8);
        --budget;
        ++visited;
    }
    return true;
}

void AddSizes(SPrimDecodeSizes* sizes, const SPrimDecodeSizes& n)
{
    sizes->m_lSubMeshes += n.m_lSubMeshes;
    sizes->m_lVertices += n.m_lVertices;
    sizes->m_lIndices += n.m_lIndices;
    sizes->m_lVariantVertices += n.m_lVariantVertices;
}

// The size a record given by pointer may be read to.
uint32_t PointerRecordSize(const SPrimStripsPS2* record, uint32_t handle)
{
    uint32_t size = 0;
    // The store's length is used only if the handle leads to this very record. Otherwise the
    // record may be read no further than its kind requires.
    if (handle && Resolve(handle).m_p == record->m_aHeader && PrimBlock(handle & 0x7fffffffu, &size))
        return size;
    uint16_t kind;
    std::memcpy(&kind, record->m_aHeader + 2, 2);
    return RecordSize(kind);
}

}  // namespace

bool PrimDecodeQuery(uint32_t handle, SPrimDecodeSizes* sizes)
{
    if (!sizes)
        return false;
    *sizes = {};
    SRecord r;
    // The totals grow record by record, so after a false return they may cover the records before
    // the one that failed.
    return WalkChain(handle, [&](uint32_t h, const uint8_t* p, uint32_t size) {
        if (!SubPrimSizes(p, size, h, r))
            return false;
        AddSizes(sizes, r.m_Sizes);
        return true;
    });
}

bool PrimDecode(uint32_t handle, SPrimDecodeMesh* mesh)
{
    if (!mesh)
        return false;
    // Decoding starts again at the front of the arrays. Each record is validated just before it is
    // decoded, because DecodeSubPrim relies on the blocks and sizes found there.
    mesh->m_lSubMeshCount = mesh->m_lVertexCount = mesh->m_lIndexCount = mesh->m_lVariantCount = 0;
    SRecord r;
    return WalkChain(handle, [&](uint32_t h, const uint8_t* p, uint32_t size) {
        return SubPrimSizes(p, size, h, r) && DecodeSubPrim(r, mesh);
    });
}

bool PrimDecodeQueryStrips(const SPrimStripsPS2* record, SPrimDecodeSizes* sizes)
{
    if (!sizes)
        return false;
    *sizes = {};
    SRecord r;
    // Without a handle the record's size follows from its kind alone. On failure the sizes stay
    // zero.
    if (!record || !SubPrimSizes(record->m_aHeader, PointerRecordSize(record, 0), 0, r))
        return false;
    *sizes = r.m_Sizes;
    return true;
}

bool PrimDecodeStrips(const SPrimStripsPS2* record, uint32_t handle, SPrimDecodeMesh* mesh)
{
    if (!mesh)
        return false;
    mesh->m_lSubMeshCount = mesh->m_lVertexCount = mesh->m_lIndexCount = mesh->m_lVariantCount = 0;
    SRecord r;
    return record && SubPrimSizes(record->m_aHeader, PointerRecordSize(record, handle), handle, r) &&
           DecodeSubPrim(r, mesh);
}

bool PrimDecodeMeshAlloc(const SPrimDecodeSizes& sizes, SPrimDecodeMesh* mesh)
{
    // The spare sub-mesh and variant vertex are not part of the capacity set below. After a false
    // return the arrays that could be made are still in the mesh.
    mesh->m_pSubMeshes = static_cast<SPrimDecodeSubMesh*>(SDL_calloc(sizes.m_lSubMeshes + 1, sizeof(SPrimDecodeSubMesh)));
    mesh->m_pVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(sizes.m_lVertices, sizeof(SPrimDecodeVertex)));
    mesh->m_pIndices = static_cast<uint16_t*>(SDL_calloc(sizes.m_lIndices, sizeof(uint16_t)));
    mesh->m_pVariantVertices =
        static_cast<SPrimDecodeVertex*>(SDL_calloc(sizes.m_lVariantVertices + 1, sizeof(SPrimDecodeVertex)));
    mesh->m_lSubMeshCapacity = sizes.m_lSubMeshes;
    mesh->m_lVertexCapacity = sizes.m_lVertices;
    mesh->m_lIndexCapacity = sizes.m_lIndices;
    mesh->m_lVariantCapacity = sizes.m_lVariantVertices;
    return mesh->m_pSubMeshes && mesh->m_pVertices && mesh->m_pIndices && mesh->m_pVariantVertices;
}
