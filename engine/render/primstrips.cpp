// Strip vertex streams: decoding the delta-coded position packets of strip prims and
// re-encoding positions, normals, texture coordinates and per-vertex values into them.
//
// The encoder leaves delta slot 0 of every chunk as it is while the decoder adds it: a
// non-zero slot 0 shifts a re-encoded chunk by that amount.
#include "engine/render/primcontrolps2.h"

#include "engine/foundation/fataltrap.h"
#include "engine/render/primhandles.h"

#include <SDL3/SDL_log.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A packet's check word is one of these bases plus the vertex count shifted up 16 bits plus a
// check address. With 10 vertices and address 13 the 8-bit form is 0x6E0A800D. Counts come from a
// single byte, so the ranges of the two forms cannot meet.
constexpr uint32_t kCheck8 = 0x6E008000u;
constexpr uint32_t kCheck16 = 0x6D008000u;
// The header holds four int32 base values at offsets 0 to 15 and the check word at offset 28; the
// deltas start right after it.
constexpr uint32_t kPacketHeader = 32;

// The chunk table of a strip prim.
struct SChunks {
    // Points into the prim's own block and is not owned, so it is good only while that block stays
    // where it is.
    const unsigned char* m_pTable = nullptr;
    uint32_t m_lCount = 0;
    uint32_t m_lStride = 28;

    // No bounds check here: `c` must be below m_lCount, and ReadChunks must have accepted the
    // table. The accessors read only the first 12 bytes of an entry, so they work for both the
    // 28-byte and the 36-byte stride.
    const unsigned char* Entry(uint32_t c) const { return m_pTable + m_lStride * c; }
    // Lengths are stored in units of 16 bytes, so a byte of 5 means an 80-byte packet.
    uint32_t PositionLength(uint32_t c) const { return Entry(c)[0] * 16u; }
    uint32_t TextureLength(uint32_t c) const { return Entry(c)[1] * 16u; }
    uint32_t Vertices(uint32_t c) const { return Entry(c)[3]; }
    float Scale(uint32_t c) const
    {
        float s;
        std::memcpy(&s, Entry(c) + 8, 4);
        return s;
    }
};

// False (with one log line) when the chunk table does not hold the prim's chunk count.
bool ReadChunks(uint32_t prim, uint32_t stride, SChunks& out)
{
    // The count is one byte, so at most 255 chunks. A count of 0 succeeds even without a table,
    // and the callers' loops then do nothing. The product is taken in 64 bits so that it cannot
    // wrap before it is compared with the block size.
    uint32_t size = 0;
    out.m_pTable = PrimBlock(PrimField<uint32_t>(prim, 60), &size);
    out.m_lCount = PrimField<uint8_t>(prim, 67);
    out.m_lStride = stride;
    if (out.m_lCount && (!out.m_pTable || uint64_t(out.m_lCount) * stride > size)) {
        SDL_Log("prims: prim %u has %u chunks but its chunk table holds fewer", prim, out.m_lCount);
        return false;
    }
    return true;
}

uint32_t StrideOf(uint32_t prim)
{
    // Prims of kind 1, the boned ones, have 36-byte chunk entries. Reading them with 28 would take
    // every entry after the first from the wrong place.
    return PrimField<uint16_t>(prim, 2) == 1 ? 36u : 28u;
}

// The delta width of a packet (1 or 2 bytes per value), or 0 when its check word is neither
// form for n vertices and check address a.
int DeltaWidth(uint32_t word, uint32_t n, uint32_t a)
{
    if (word == kCheck8 + (n << 16) + a)
        return 1;
    if (word == kCheck16 + (n << 16) + a)
        return 2;
    return 0;
}

// One packet of a stream, its place checked: the header and n deltas lie inside the block.
struct SPacket {
    // Points into the live stream block, so SetBase and SetDelta change the prim's data in place
    // even though they are const members.
    unsigned char* m_pAt = nullptr;
    int m_iWidth = 0;

    int32_t Base(int k) const
    {
        int32_t v;
        std::memcpy(&v, m_pAt + 4 * k, 4);
        return v;
    }
    void SetBase(int k, int32_t v) const { std::memcpy(m_pAt + 4 * k, &v, 4); }
    // Stores the low bits of `v` (cut to the delta width).
    void SetDelta(uint32_t i, int k, int32_t v) const
    {
        // Each vertex has four deltas side by side. With 2-byte deltas, component 1 of vertex 3
        // lies at 32 + 8 * 3 + 2 = 58.
        unsigned char* d = m_pAt + kPacketHeader + (4u * m_iWidth) * i + m_iWidth * k;
        if (m_iWidth == 1) {
            *d = static_cast<uint8_t>(v);
        } else {
            const int16_t s = static_cast<int16_t>(v);
            std::memcpy(d, &s, 2);
        }
    }
    // The range one delta can hold, used to clamp position steps.
    int32_t Low() const { return m_iWidth == 1 ? -128 : -32768; }
    int32_t High() const { return m_iWidth == 1 ? 127 : 32767; }
};

bool PlacePacket(unsigned char* block, uint32_t size, uint32_t at, uint32_t n, uint32_t a, SPacket& out)
{
    // `at > size` has to be tested first, because the unsigned `size - at` would wrap to a huge
    // number otherwise. The subtraction further down relies on both tests here.
    if (!block || at > size || size - at < kPacketHeader)
        return false;
    uint32_t word;
    std::memcpy(&word, block + at + 28, 4);
    out.m_iWidth = DeltaWidth(word, n, a);
    // The whole packet must fit, not just its header: 10 vertices with 2-byte deltas need 32 + 80
    // = 112 bytes from `at` on.
    if (!out.m_iWidth || uint64_t(n) * 4u * out.m_iWidth > size - at - kPacketHeader)
        return false;
    out.m_pAt = block + at;
    return true;
}

// Decodes the position packets of one stream (block `stream`), chunk by chunk. -1 when a
// packet is misplaced or carries a wrong check word.
int DecodeStream(uint32_t stream, const SChunks& chunks, bool keyData, float* out, int max)
{
    // `out` takes four floats per vertex. Once `max` vertices are written the later chunks decode
    // nothing, but their packets are still checked, so a bad packet behind the limit still gives
    // -1. Vertices decoded before a failure stay in `out`.
    uint32_t size = 0;
    unsigned char* block = PrimBlock(stream, &size);
    uint32_t at = 0;
    int written = 0;
    for (uint32_t c = 0; c < chunks.m_lCount; ++c) {
        const uint32_t n = chunks.Vertices(c);
        if (n) {
            SPacket packet;
            // The check address depends on the stream: 93 for the key streams of boned prims, the
            // vertex count plus 3 for the others.
            if (!PlacePacket(block, size, at, n, keyData ? 93u : n + 3u, packet))
                return -1;
            const float s = chunks.Scale(c);
            // Unsigned sums, because signed overflow is undefined in C++ while unsigned addition
            // wraps. They start again from the packet's own bases in each chunk, so chunks decode
            // independently.
            uint32_t acc[4];
            for (int k = 0; k < 4; ++k)
                acc[k] = static_cast<uint32_t>(packet.Base(k));
            const int room = max - written;
            const uint32_t count = room <= 0 ? 0u : n < uint32_t(room) ? n : uint32_t(room);
            const unsigned char* __restrict d = packet.m_pAt + kPacketHeader;
            float* __restrict v = out + 4 * written;
            // Sums wrap in 32 bits as the vector unit's do.
            if (packet.m_iWidth == 1) {
                // Each output is the base plus all deltas up to and including its own. A base of
                // 100 with deltas 0, 5, -3 and scale 0.5 gives 50, 52.5 and 51.
                uint32_t x = acc[0], y = acc[1], z = acc[2], w = acc[3];
                for (uint32_t i = 0; i < count; ++i) {
                    x += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d[4 * i])));
                    y += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d[4 * i + 1])));
                    z += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d[4 * i + 2])));
                    w += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d[4 * i + 3])));
                    v[4 * i] = float(static_cast<int32_t>(x)) * s;
                    v[4 * i + 1] = float(static_cast<int32_t>(y)) * s;
                    v[4 * i + 2] = float(static_cast<int32_t>(z)) * s;
                    // The fourth component does not use the chunk scale. It carries the third
                    // float of the kind 4 data that SetPrimExtraData stores times 63, so 63
                    // decodes to 1.0.
                    v[4 * i + 3] = float(static_cast<int32_t>(w)) / 63.0f;
                }
            } else {
                for (uint32_t i = 0; i < count; ++i, d += 8, v += 4) {
                    int16_t delta[4];
                    std::memcpy(delta, d, 8);
                    for (int k = 0; k < 4; ++k)
                        acc[k] += static_cast<uint32_t>(static_cast<int32_t>(delta[k]));
                    v[0] = float(static_cast<int32_t>(acc[0])) * s;
                    v[1] = float(static_cast<int32_t>(acc[1])) * s;
                    v[2] = float(static_cast<int32_t>(acc[2])) * s;
                    v[3] = float(static_cast<int32_t>(acc[3])) / 63.0f;
                }
            }
            written += static_cast<int>(count);
        }
        // The step to the next packet comes from the chunk table, not from the vertex count, so
        // filler after the deltas is skipped. It is taken for chunks without vertices too.
        at += chunks.PositionLength(c);
    }
    return written;
}

// Truncation toward zero of a float into 32 bits (values outside saturate).
int32_t Trunc(float v)
{
    // Only a NaN differs from itself; it becomes 0. The tests below come before the cast because
    // converting a float outside the int32 range is undefined.
    if (!(v == v))
        return 0;
    // This is the largest float below 2^31. It is itself mapped to INT32_MAX, as is everything
    // above it.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The difference a - b in 32-bit wrap-around arithmetic: only its low bits are stored as a
// delta, and those equal the low bits of the exact difference even when that overflows 32 bits.
int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Rounding half away from zero (adding 0.5 first would carry values just below one half up).
int32_t RoundAway(float v)
{
    return Trunc(std::round(v));
}

}  // namespace

int ZPrimControlPS2::StripVertexCount(uint32_t prim)
{
    SChunks chunks;
    // The stride follows the prim's kind, so boned prims are counted correctly. A table that fails
    // the check counts as 0 vertices.
    if (!ReadChunks(prim, StrideOf(prim), chunks))
        return 0;
    int sum = 0;
    for (uint32_t c = 0; c < chunks.m_lCount; ++c)
        sum += static_cast<int>(chunks.Vertices(c));
    return sum;
}

int ZPrimControlPS2::StripKeyCount(uint32_t prim)
{
    // A prim without a key table has one key, its base positions. Otherwise the table's first 16
    // bits are the key count.
    const uint32_t keys = PrimField<uint32_t>(prim, 40);
    return keys ? PrimField<uint16_t>(keys, 0) : 1;
}

int ZPrimControlPS2::UnpackVertices(float* out, uint32_t prim)
{
    // `out` must have room for four floats for every vertex StripVertexCount reports.
    return UnpackVertices(out, prim, StripVertexCount(prim));
}

int ZPrimControlPS2::UnpackVertices(float* out, uint32_t prim, int max)
{
    SChunks chunks;
    if (!PrimBlock(prim) || !ReadChunks(prim, 28, chunks))
        return 0;
    const int written = DecodeStream(PrimField<uint32_t>(prim, 32), chunks, false, out, max);
    // A bad packet turns the whole result into 0, though `out` may already hold vertices of the
    // chunks before it.
    if (written < 0) {
        SDL_Log("prims: prim %u's position stream is not a strip stream", prim);
        return 0;
    }
    return written;
}

int ZPrimControlPS2::UnpackKeyVertices(float* out, uint32_t prim)
{
    // Keys are written one after the other: 3 keys of 200 vertices need room for 600 vertices,
    // which is 2400 floats.
    return UnpackKeyVertices(out, prim, StripVertexCount(prim) * StripKeyCount(prim));
}

int ZPrimControlPS2::UnpackKeyVertices(float* out, uint32_t prim, int max)
{
    uint32_t size = 0;
    const unsigned char* keys = PrimBlock(PrimField<uint32_t>(prim, 40), &size);
    // Without a key table the base positions stand in as the single key.
    if (!keys)
        return UnpackVertices(out, prim, max);
    SChunks chunks;
    if (!ReadChunks(prim, StrideOf(prim), chunks))
        return 0;
    const bool boned = PrimField<uint16_t>(prim, 2) == 1;
    uint32_t count = BlockField<uint16_t>(keys, size, 0);
    // The table is an 8-byte header and 12 bytes per key, so 44 bytes hold at most 3 keys. The
    // size is tested against 8 first because `size - 8` would wrap below that.
    if (size < 8 || count > (size - 8) / 12) {
        SDL_Log("prims: prim %u's key table holds fewer keys than it counts", prim);
        return 0;
    }
    int written = 0;
    for (uint32_t k = 0; k < count; ++k) {
        // The first four bytes of a key entry are the handle of its position stream. All keys
        // share the prim's one chunk table.
        const uint32_t data = BlockField<uint32_t>(keys, size, 8 + 12 * k);
        const int n = DecodeStream(data, chunks, boned, out + 4 * written, max - written);
        if (n < 0) {
            SDL_Log("prims: prim %u's key %u is not a strip stream", prim, k);
            return 0;
        }
        written += n;
    }
    return written;
}

int ZPrimControlPS2::GetVerticesXYZ(uint32_t prim, float* out, int max)
{
    const int vertices = StripVertexCount(prim);
    if (vertices <= 0 || max <= 0)
        return 0;
    std::vector<float> scratch(4u * vertices);
    // The stream is decoded in full into four-float vertices, and then only x, y and z of the
    // leading ones are copied. The result is the smallest of the prim's own entry count, `max` and
    // what was decoded, so `out` needs three floats for each of up to `max` vertices.
    const int decoded = UnpackVertices(scratch.data(), prim, vertices);
    int count = PrimField<uint16_t>(prim, 30);
    count = count < max ? count : max;
    count = count < decoded ? count : decoded;
    for (int i = 0; i < count; ++i)
        std::memcpy(out + 3 * i, scratch.data() + 4 * i, 12);
    return count;
}

bool ZPrimControlPS2::HasKeys(uint32_t prim)
{
    return PrimBlock(prim) && GetPrimType(prim) == 0 && PrimField<uint32_t>(prim, 40) != 0;
}

bool ZPrimControlPS2::GetPrimVertAnim(uint32_t prim, int& a, int& b, int& keys)
{
    // On false the three outputs are left untouched, so callers have to test the result before
    // reading them.
    if (!PrimBlock(prim) || GetPrimType(prim) != 0)
        return false;
    const uint32_t table = PrimField<uint32_t>(prim, 40);
    if (table) {
        a = PrimField<uint16_t>(table, 2);
        b = PrimField<uint16_t>(table, 6);
        keys = PrimField<uint16_t>(table, 0);
    } else {
        // The same rule as in StripKeyCount: no table means one key.
        a = 0, b = 0, keys = 1;
    }
    return true;
}

int ZPrimControlPS2::GetNumEntries(uint32_t prim, int what)
{
    if (!PrimBlock(prim) || GetPrimType(prim) != 0)
        return 0;
    const int entries = PrimField<uint16_t>(prim, 30);
    switch (what) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const uint32_t keys = PrimField<uint32_t>(prim, 40);
        // Per-vertex data exists once for each key, so 100 entries with 3 keys give 300.
        return keys ? entries * PrimField<uint16_t>(keys, 0) : entries;
    }
    case 16:
        return PrimField<uint16_t>(prim, 28) + entries + 1;
    default:
        ZFatalTrap("prims: entries of an unknown kind %d asked", what);
    }
}

void ZPrimControlPS2::SetPrimExtraData(uint32_t prim, int what, const void* values, int count)
{
    // Kinds: 1 positions (three floats), 2 plain 4-byte values, 4 normals (three floats), 8
    // texture coordinates (two floats). A zero prim or an unknown kind traps, while a prim of
    // another type, null values or an empty count is ignored silently.
    if (prim == 0)
        ZFatalTrap("prims: extra data for no prim");
    if (what != 1 && what != 2 && what != 4 && what != 8)
        ZFatalTrap("prims: extra data of an unknown kind %d", what);
    if (!PrimBlock(prim) || GetPrimType(prim) != 0 || !values || count <= 0)
        return;
    if (what == 2) {
        const uint32_t stream = PrimField<uint32_t>(prim, 36);
        if (static_cast<int32_t>(stream) < 0) {
            SDL_Log("prims: prim %u's value stream handle %08X names nothing", prim, stream);
            return;
        }
        uint32_t size = 0;
        unsigned char* block = PrimBlock(stream, &size);
        // One value per vertex of the chunks, and no more than the stream holds.
        const uint32_t vertices = static_cast<uint32_t>(StripVertexCount(prim));
        // The smallest of three limits wins: a 4000-byte block holds 1000 values, so 1200 vertices
        // and a count of 1100 still copy 1000.
        uint32_t n = block ? size / 4 : 0;
        n = vertices < n ? vertices : n;
        n = static_cast<uint32_t>(count) < n ? static_cast<uint32_t>(count) : n;
        if (n)
            std::memcpy(block, values, 4u * n);
        return;
    }
    SChunks chunks;
    if (!ReadChunks(prim, 28, chunks))
        return;
    uint32_t posSize = 0, uvSize = 0;
    unsigned char* posBlock = PrimBlock(PrimField<uint32_t>(prim, 32), &posSize);
    unsigned char* uvBlock = PrimBlock(PrimField<uint32_t>(prim, 56), &uvSize);
    const float uvScale = PrimField<float>(prim, 68);
    const float* in = static_cast<const float*>(values);
    const int stride = what == 8 ? 2 : 3;
    uint32_t posAt = 0, uvAt = 0;
    int used = 0;
    // Input is taken in chunk order, with `used` running on across chunks. If `count` ends inside
    // a chunk, the vertices behind it keep their old deltas and so decode relative to the last one
    // written.
    for (uint32_t c = 0; c < chunks.m_lCount && used < count; ++c) {
        const uint32_t n = chunks.Vertices(c);
        if (n) {
            SPacket pos, uv;
            // Normals need both streams: x and y go to components 2 and 3 of the texture packet, z
            // to component 3 of the position packet.
            const bool needPos = what == 1 || what == 4;
            const bool needUv = what == 4 || what == 8;
            // Position packets are checked with address n + 3 and texture packets with n + 4.
            // Chunks rewritten before a failure are not rolled back.
            if ((needPos && !PlacePacket(posBlock, posSize, posAt, n, n + 3, pos)) ||
                (needUv && !PlacePacket(uvBlock, uvSize, uvAt, n, n + 4, uv))) {
                SDL_Log("prims: prim %u's streams are not strip streams; re-encoding stopped", prim);
                return;
            }
            const float inv = 1.0f / chunks.Scale(c);
            // The last encoded value of each component. It starts anew in each chunk because
            // vertex 0 goes into the packet's base, not into a delta.
            int32_t run[3] = {};
            for (uint32_t i = 0; i < n && used < count; ++i, ++used) {
                const float* v = in + stride * used;
                if (what == 1) {
                    for (int k = 0; k < 3; ++k) {
                        const int32_t target = Trunc(inv * v[k]);
                        if (i == 0) {
                            pos.SetBase(k, target);
                            run[k] = target;
                            continue;
                        }
                        // 64 bits, since the difference of two int32 values can exceed 32 bits. A
                        // step too large for the delta is clamped, and `run` follows what was
                        // really stored, so later vertices catch up. With 1-byte deltas, targets
                        // 0, 300, 300, 300 decode as 0, 127, 254, 300.
                        int64_t delta = int64_t(target) - run[k];
                        delta = delta < pos.Low() ? pos.Low() : delta > pos.High() ? pos.High() : delta;
                        pos.SetDelta(i, k, static_cast<int32_t>(delta));
                        run[k] = static_cast<int32_t>(run[k] + delta);
                    }
                } else if (what == 4) {
                    // For components within -1 to 1 the encoded values lie in -63 to 63. Their
                    // differences are then at most 126, which fits even a 1-byte delta, so no
                    // clamping is needed.
                    const int32_t nx = Trunc(63.0f * v[0]), ny = Trunc(63.0f * v[1]), nz = Trunc(63.0f * v[2]);
                    if (i == 0) {
                        uv.SetBase(2, nx);
                        uv.SetBase(3, ny);
                        pos.SetBase(3, nz);
                    } else {
                        uv.SetDelta(i, 2, WrapSub(nx, run[0]));
                        uv.SetDelta(i, 3, WrapSub(ny, run[1]));
                        pos.SetDelta(i, 3, WrapSub(nz, run[2]));
                    }
                    run[0] = nx, run[1] = ny, run[2] = nz;
                } else {
                    int32_t t[2];
                    for (int k = 0; k < 2; ++k) {
                        // Coordinates are limited to -20 to 20 before encoding, and a NaN comes
                        // out as 20 because fmin returns its other argument. With a scale of 0.25,
                        // 1.5 is stored as 6 and 25 as 80.
                        const float clamped = std::fmax(-20.0f, std::fmin(20.0f, v[k]));
                        t[k] = RoundAway(clamped / uvScale);
                        if (i == 0)
                            uv.SetBase(k, t[k]);
                        else
                            uv.SetDelta(i, k, WrapSub(t[k], run[k]));
                        run[k] = t[k];
                    }
                }
            }
        }
        // Both offsets advance for each chunk, with or without vertices and whichever stream this
        // kind uses, to stay in step with the table.
        posAt += chunks.PositionLength(c);
        uvAt += chunks.TextureLength(c);
    }
}

uint32_t ZPrimControlPS2::CopySinglePrim(uint32_t prim, int mode)
{
    uint32_t size = 0;
    const unsigned char* record = PrimBlock(prim, &size);
    const unsigned bytes = GetPrimSize(prim);
    if (!record || bytes == 0 || bytes > size)
        return 0;
    if (mode == 1 && GetPrimType(prim) != 0) {
        SDL_Log("prims: only strip prims of kind 0 are copied with their positions (prim %u)", prim);
        return 0;
    }
    // Work on a private copy: the handle patched in below must not reach the source record.
    std::vector<unsigned char> copy(record, record + bytes);
    uint32_t positions = 0;
    if (mode == 1) {
        SChunks chunks;
        if (!ReadChunks(prim, 28, chunks))
            return 0;
        uint32_t length = 0;
        // The chunks' packets lie back to back, so the sum of their lengths is the part of the
        // stream to copy.
        for (uint32_t c = 0; c < chunks.m_lCount; ++c)
            length += chunks.PositionLength(c);
        uint32_t streamSize = 0;
        const unsigned char* stream = PrimBlock(PrimField<uint32_t>(prim, 32), &streamSize);
        if (!stream || length > streamSize) {
            SDL_Log("prims: prim %u's position stream is shorter than its chunks", prim);
            return 0;
        }
        positions = AddPrimDataUnique(stream, length, true);
        // Offset 32 is the record's position stream handle. The other handles are copied
        // unchanged, so the new prim still names the source's chunk table, texture stream and key
        // table.
        std::memcpy(copy.data() + 32, &positions, 4);
    }
    return AddPrimDataUnique(copy.data(), bytes, true);
}
