#include "engine/animphys/streampacker.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/zmathinterp.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct SKind {
    unsigned m_nScalars;
    bool m_bQuat;
    float m_fBase;
    float m_fRange;
};

const SKind s_Kinds[9] = {
    {1, false, -kPi, 2.0f * kPi}, {1, false, -1.0f, 2.0f},      {1, false, 0.0f, 0.0f},
    {0, true, 0.0f, 0.0f},        {3, true, -10.0f, 20.0f},     {3, true, -100.0f, 200.0f},
    {3, true, -1000.0f, 2000.0f}, {3, true, -10000.0f, 20000.0f}, {3, true, -100000.0f, 200000.0f},
};

inline unsigned U16(const uint8_t* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// A field of w bits (at most 16) at bit position p; reads only the bytes the field covers.
inline uint32_t Bits(const uint8_t* s, uint32_t p, unsigned w)
{
    const uint8_t* b = s + (p >> 3);
    unsigned shift = p & 7;
    unsigned need = shift + w;
    uint32_t v = b[0];
    if (need > 8)
        v |= uint32_t(b[1]) << 8;
    if (need > 16)
        v |= uint32_t(b[2]) << 16;
    return (v >> shift) & ((1u << w) - 1u);
}

// The same field read through one 8-byte load while the load stays before `end` (the last byte
// of the stream), else byte by byte.
inline uint32_t Bits(const uint8_t* s, uint32_t p, unsigned w, const uint8_t* end)
{
    const uint8_t* b = s + (p >> 3);
    if (b + 8 <= end) {
        uint64_t v;
        std::memcpy(&v, b, 8);
        return uint32_t(v >> (p & 7)) & ((1u << w) - 1u);
    }
    return Bits(s, p, w);
}

inline uint32_t SignedDelta(uint32_t v, unsigned w)
{
    return w ? uint32_t(int32_t(v << (32 - w)) >> (32 - w)) : 0u;
}

inline float Scale(unsigned w)
{
    return w ? 1.0f / float((1u << w) - 1u) : 1.0f;
}

struct SLayout {
    unsigned m_nChannels;
    const uint8_t* m_pIds;
    const uint8_t* m_pKinds;
    const uint8_t* m_pHeader;
    const uint8_t* m_pTable;
    const uint8_t* m_pData;
    unsigned m_lKeyBytes;
    unsigned m_nBlocks;
};

void Layout(const uint8_t* s, int frames, SLayout& l)
{
    unsigned n = s[0];
    unsigned h = (1 + 3 * n + 1) & ~1u;
    l.m_nChannels = n;
    l.m_pIds = s + 1;
    l.m_pKinds = s + 1 + 2 * n;
    l.m_pHeader = s + h + 6;
    l.m_pTable = l.m_pHeader + 2 * U16(s + h + 2);
    l.m_lKeyBytes = U16(s + h + 4);
    l.m_nBlocks = (unsigned(frames) + 7) / 8;
    l.m_pData = l.m_pTable + 2 * (l.m_nBlocks + 1);
}

// The pair (d, d + 1) and weight of a requested frame.
struct SFramePair {
    int m_iBlock;
    unsigned m_iFrame;   // j: frame of d in its block
    unsigned m_nFrames;  // o: frames of the block
    float m_fT;
};

SFramePair FramePair(int frames, float frame, unsigned blocks)
{
    if (!(frame >= 0.0f))
        frame = 0.0f;
    if (frame > float(frames - 1))
        frame = float(frames - 1);
    int f0 = int(frame);
    int d = f0 == frames - 1 ? frames - 2 : f0;
    if (d < 0)
        d = 0;
    SFramePair p;
    p.m_iBlock = d / 8;
    p.m_iFrame = unsigned(d % 8);
    p.m_nFrames = unsigned(p.m_iBlock) + 1 < blocks ? 8u : unsigned(frames - 8 * (int(blocks) - 1));
    p.m_fT = frame - float(d);
    return p;
}

// The read positions of one block walk: header, key area, delta area; the next block's key area
// is read at the key area's position.
struct SCursor {
    const uint8_t* m_pHeader;
    const uint8_t* m_pKey;
    const uint8_t* m_pDelta;
    const uint8_t* m_pNext;
    const uint8_t* m_pEnd;  // one past the stream's last byte
    uint32_t m_lHeader = 0;
    uint32_t m_lKey = 0;
    uint32_t m_lDelta = 0;
};

SCursor BlockCursor(const SLayout& l, int block)
{
    unsigned first = U16(l.m_pTable + 2 * block);
    unsigned next = unsigned(block) + 1 < l.m_nBlocks ? U16(l.m_pTable + 2 * (block + 1)) : first;
    SCursor c;
    c.m_pHeader = l.m_pHeader;
    c.m_pKey = l.m_pData + 2 * first;
    c.m_pDelta = c.m_pKey + l.m_lKeyBytes;
    c.m_pNext = l.m_pData + 2 * next;
    c.m_pEnd = l.m_pData + 2 * U16(l.m_pTable + 2 * l.m_nBlocks);
    return c;
}

// At least 57 bits from bit p on (bits past `end` read as 0): one 8-byte load while it stays
// before `end`, else the remaining bytes one by one.
inline uint64_t Window(const uint8_t* s, uint32_t p, const uint8_t* end)
{
    const uint8_t* b = s + (p >> 3);
    uint64_t v = 0;
    if (b + 8 <= end) {
        std::memcpy(&v, b, 8);
    } else {
        for (unsigned i = 0; b + i < end; ++i)
            v |= uint64_t(b[i]) << (8 * i);
    }
    return v >> (p & 7);
}

inline uint32_t Low(uint64_t v, unsigned w)
{
    return uint32_t(v) & ((1u << w) - 1u);
}

// One component's integer values at frames j and j + 1 of the block. The next block's key sits
// at the same bit of its key area as this block's, so only the one position is kept; it is read
// only when frame j + 1 is the next block's first frame.
[[gnu::always_inline]] inline void Component(SCursor& c, unsigned width, unsigned j, unsigned o, uint32_t& v0,
                                             uint32_t& v1)
{
    const uint8_t* end = c.m_pEnd;
    const uint64_t head = Window(c.m_pHeader, c.m_lHeader, end);
    const uint32_t minimum = Low(head >> 1, width);
    if (head & 1) {
        c.m_lHeader += width + 1;
        v0 = v1 = minimum;
        return;
    }
    const unsigned kw = Low(head >> (width + 1), 4) + 1;
    c.m_lHeader += width + 5;
    const uint32_t key = Low(Window(c.m_pKey, c.m_lKey, end), kw);
    const uint32_t keyAt = c.m_lKey;
    c.m_lKey += kw;
    const uint32_t at = c.m_lDelta;
    uint64_t d = Window(c.m_pDelta, at, end);
    const unsigned dw = Low(d, 4);
    c.m_lDelta = at + 4 + (o - 1) * dw;
    uint32_t acc = minimum + key;
    const bool inBlock = j + 1 < o;
    if (dw) {
        // Deltas 1..j, and j + 1 inside the block, from one window while it lasts.
        const unsigned count = inBlock ? j + 1 : j;
        const uint32_t mask = (1u << dw) - 1u;
        const unsigned shift = 32 - dw;
        if (count * dw <= 57) {
            // The deltas fit one window: the first one's, or one of their own past the width.
            d = 4 + count * dw <= 57 ? d >> 4 : Window(c.m_pDelta, at + 4, end);
            for (unsigned i = 0; i < j; ++i, d >>= dw)
                acc += uint32_t(int32_t((uint32_t(d) & mask) << shift) >> shift);
            v0 = acc;
            v1 = inBlock ? acc + uint32_t(int32_t((uint32_t(d) & mask) << shift) >> shift) : 0u;
        } else {
            d >>= 4;
            unsigned left = 53;
            uint32_t p = at + 4;
            for (unsigned i = 0; i < count; ++i) {
                if (left < dw) {
                    d = Window(c.m_pDelta, p, end);
                    left = 57;
                }
                const uint32_t delta = uint32_t(int32_t((uint32_t(d) & mask) << shift) >> shift);
                d >>= dw;
                left -= dw;
                p += dw;
                if (i < j)
                    acc += delta;
                else
                    v1 = acc + delta;
            }
            v0 = acc;
        }
    } else {
        v0 = v1 = acc;
    }
    if (!inBlock)
        v1 = minimum + Low(Window(c.m_pNext, keyAt, end), kw);
}

// All o + 1 values (frames 0..o) of one component.
inline void ComponentBlock(SCursor& c, unsigned width, unsigned o, uint32_t* v)
{
    uint32_t head = Bits(c.m_pHeader, c.m_lHeader, width + 1);
    c.m_lHeader += width + 1;
    uint32_t minimum = head >> 1;
    if (head & 1) {
        for (unsigned k = 0; k <= o; ++k)
            v[k] = minimum;
        return;
    }
    unsigned kw = Bits(c.m_pHeader, c.m_lHeader, 4) + 1;
    c.m_lHeader += 4;
    uint32_t acc = minimum + Bits(c.m_pKey, c.m_lKey, kw);
    c.m_lKey += kw;
    uint32_t nextKey = Bits(c.m_pNext, c.m_lKey - kw, kw);
    unsigned dw = Bits(c.m_pDelta, c.m_lDelta, 4);
    c.m_lDelta += 4;
    v[0] = acc;
    for (unsigned k = 1; k < o; ++k) {
        acc += SignedDelta(dw ? Bits(c.m_pDelta, c.m_lDelta, dw) : 0u, dw);
        c.m_lDelta += dw;
        v[k] = acc;
    }
    v[o] = minimum + nextKey;
}

// The quaternion codes of frames j and j + 1 (or of every frame 0..o into `all`).
inline void Codes(SCursor& c, unsigned j, unsigned o, unsigned& c0, unsigned& c1, unsigned* all)
{
    uint32_t head = Bits(c.m_pHeader, c.m_lHeader, 4, c.m_pEnd);
    c.m_lHeader += 4;
    if (head & 1) {
        c0 = c1 = head >> 1;
        if (all)
            for (unsigned k = 0; k <= o; ++k)
                all[k] = head >> 1;
        return;
    }
    unsigned first = Bits(c.m_pKey, c.m_lKey, 3);
    c.m_lKey += 3;
    unsigned next = Bits(c.m_pNext, c.m_lKey - 3, 3);
    if (all) {
        all[0] = first;
        for (unsigned k = 1; k < o; ++k)
            all[k] = Bits(c.m_pDelta, c.m_lDelta + 3 * (k - 1), 3);
        all[o] = next;
    } else {
        c0 = j == 0 ? first : Bits(c.m_pDelta, c.m_lDelta + 3 * (j - 1), 3);
        c1 = j + 1 < o ? Bits(c.m_pDelta, c.m_lDelta + 3 * j, 3) : next;
    }
    c.m_lDelta += 3 * (o - 1);
}

inline void BuildQuat(float* q, unsigned code, const uint32_t* v, float scale)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = float(uint16_t(v[i])) * scale - 0.71f;
    float s = 1.0f - c[0] * c[0] - c[1] * c[1] - c[2] * c[2];
    if (!(s > 0.0f)) {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
        return;
    }
    float r = std::sqrt(s);
    if (!(code & 1))
        r = -r;
    unsigned omitted = code >> 1, k = 0;
    for (unsigned i = 0; i < 4; ++i)
        q[i] = i == omitted ? r : c[k++];
}

inline float* Slot(const int16_t* map, unsigned mapCount, unsigned id, float* out, unsigned outFloats, unsigned need,
                   float* scratch)
{
    int p = id < mapCount ? map[id] : -1;
    if (p < 0 || unsigned(p) + need > outFloats)
        return scratch;
    return out + p;
}

inline unsigned SlotSize(const SKind& kind)
{
    return kind.m_bQuat ? (kind.m_nScalars ? 12u : 4u) : 1u;
}

float s_Scratch[12];

// 1.42 with the width taken from its exponent, per quaternion width.
const struct SQuatScales {
    float m_af[16];
    SQuatScales()
    {
        for (int w = 0; w < 16; ++w)
            m_af[w] = std::ldexp(1.42f, -w);
    }
    float operator[](unsigned w) const { return m_af[w]; }
} s_QuatScale;

}  // namespace

namespace StreamPacker {

bool Check(const uint8_t* s, uint32_t available, int frames, uint32_t* length)
{
    if (frames < 1 || available < 1)
        return false;
    unsigned n = s[0];
    if (n == 0) {
        if (length)
            *length = 1;
        return true;
    }
    uint64_t h = (1 + 3 * uint64_t(n) + 1) & ~uint64_t(1);
    if (h + 6 > available)
        return false;
    for (unsigned i = 0; i < n; ++i)
        if ((s[1 + 2 * n + i] & 15) > 8)
            return false;
    SLayout l;
    Layout(s, frames, l);
    uint64_t headerBits = 16 * uint64_t(U16(s + h + 2));
    uint64_t tableAt = uint64_t(l.m_pTable - s);
    uint64_t dataAt = tableAt + 2 * (uint64_t(l.m_nBlocks) + 1);
    if (dataAt > available)
        return false;
    for (unsigned b = 0; b < l.m_nBlocks; ++b) {
        unsigned first = U16(l.m_pTable + 2 * b), next = U16(l.m_pTable + 2 * (b + 1));
        if (next < first || 2 * uint64_t(next - first) < l.m_lKeyBytes)
            return false;
    }
    uint64_t end = dataAt + 2 * uint64_t(U16(l.m_pTable + 2 * l.m_nBlocks));
    if (end > available)
        return false;

    // The channel headers: how many key bits each block needs, and per channel whether its
    // code varies and how many components are not constant.
    uint8_t varies[256], moving[256];
    uint64_t hp = 0, keyBits = 0;
    auto take = [&](unsigned w, uint32_t& v) {
        if (hp + w > headerBits)
            return false;
        v = w ? Bits(l.m_pHeader, uint32_t(hp), w) : 0u;
        hp += w;
        return true;
    };
    for (unsigned i = 0; i < n; ++i) {
        unsigned kindByte = l.m_pKinds[i];
        const SKind& kind = s_Kinds[kindByte & 15];
        unsigned w = kindByte >> 4;
        uint32_t v;
        varies[i] = 0;
        moving[i] = 0;
        if ((kindByte & 15) == 2 && !(take(16, v) && take(16, v)))  // base and top
            return false;
        auto component = [&](unsigned width) {
            uint32_t head;
            if (!take(width + 1, head))
                return false;
            if (!(head & 1)) {
                uint32_t kw;
                if (!take(4, kw))
                    return false;
                keyBits += kw + 1;
                ++moving[i];
            }
            return true;
        };
        if (kind.m_bQuat) {
            if (!take(4, v))
                return false;
            if (!(v & 1)) {
                varies[i] = 1;
                keyBits += 3;
            }
            unsigned wq = (kindByte & 15) == 3 ? w : 12;
            for (int k = 0; k < 3; ++k)
                if (!component(wq))
                    return false;
        }
        for (unsigned k = 0; k < kind.m_nScalars; ++k)
            if (!component(w))
                return false;
    }
    if (keyBits > 8 * uint64_t(l.m_lKeyBytes))
        return false;

    // Every block's delta area holds what its headers say.
    for (unsigned b = 0; b < l.m_nBlocks; ++b) {
        unsigned o = b + 1 < l.m_nBlocks ? 8u : unsigned(frames - 8 * (int(l.m_nBlocks) - 1));
        unsigned first = U16(l.m_pTable + 2 * b), next = U16(l.m_pTable + 2 * (b + 1));
        uint64_t deltaBits = 8 * (2 * uint64_t(next - first) - l.m_lKeyBytes);
        const uint8_t* delta = l.m_pData + 2 * first + l.m_lKeyBytes;
        uint64_t dp = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (varies[i])
                dp += 3 * (o - 1);
            for (unsigned k = 0; k < moving[i]; ++k) {
                if (dp + 4 > deltaBits)
                    return false;
                unsigned dw = Bits(delta, uint32_t(dp), 4);
                dp += 4 + uint64_t(o - 1) * dw;
            }
            if (dp > deltaBits)
                return false;
        }
    }
    if (length)
        *length = uint32_t(end);
    return true;
}

unsigned BlockFloats(const uint8_t* stream)
{
    unsigned n = stream[0], floats = 0;
    for (unsigned i = 0; i < n; ++i) {
        const SKind& kind = s_Kinds[stream[1 + 2 * n + i] & 15];
        floats += (kind.m_bQuat ? 36 : 0) + 9 * kind.m_nScalars;
    }
    return floats;
}

const uint8_t* GetVectorIds(const uint8_t* stream, int& count)
{
    count = stream[0];
    return stream + 1;
}

int GetBlock(int frames, float frame)
{
    int f0 = int(std::floor(frame));
    int d = f0 == frames - 1 ? frames - 2 : f0;
    return d < 0 ? 0 : d / 8;
}

void DePackVector(const uint8_t* stream, int frames, float frame, const int16_t* map, unsigned mapCount, float* out,
                  unsigned outFloats, unsigned limit)
{
    SLayout l;
    if (stream[0] == 0 || frames < 1)
        return;
    Layout(stream, frames, l);
    SFramePair pair = FramePair(frames, frame, l.m_nBlocks);
    SCursor c = BlockCursor(l, pair.m_iBlock);
    const unsigned j = pair.m_iFrame, o = pair.m_nFrames;
    const float t = pair.m_fT, u = 1.0f - t;
    for (unsigned i = 0; i < l.m_nChannels; ++i) {
        unsigned id = U16(l.m_pIds + 2 * i);
        if (id >= limit)
            return;
        unsigned kindByte = l.m_pKinds[i];
        unsigned kindNo = kindByte & 15;
        const SKind& kind = s_Kinds[kindNo];
        unsigned w = kindByte >> 4;
        float* slot = Slot(map, mapCount, id, out, outFloats, SlotSize(kind), s_Scratch);
        float base = kind.m_fBase, range = kind.m_fRange;
        if (kindNo == 2) {
            int b = int16_t(Bits(c.m_pHeader, c.m_lHeader, 16));
            int top = int16_t(Bits(c.m_pHeader, c.m_lHeader + 16, 16));
            c.m_lHeader += 32;
            base = float(b);
            range = float(top - b);
        }
        if (kind.m_bQuat) {
            unsigned code0, code1;
            Codes(c, j, o, code0, code1, nullptr);
            unsigned wq = kindNo == 3 ? w : 12;
            uint32_t a[3], b[3];
            for (int k = 0; k < 3; ++k)
                Component(c, wq, j, o, a[k], b[k]);
            const float scale = s_QuatScale[wq];
            float q0[4], q1[4];
            BuildQuat(q0, code0, a, scale);
            BuildQuat(q1, code1, b, scale);
            qpul(slot, q0, q1, t);
        }
        float s = range * Scale(w);
        for (unsigned k = 0; k < kind.m_nScalars; ++k) {
            uint32_t a, b;
            Component(c, w, j, o, a, b);
            float value;
            if (kindNo == 0 && a != b) {
                float x = s * float(int32_t(a)), y = s * float(int32_t(b));
                if (std::fabs(x - y) > range * 0.5f) {
                    if (x < range * 0.5f)
                        x += range;
                    else
                        y += range;
                }
                float r = u * x + t * y;
                if (r > range)
                    r -= range;
                value = base + r;
            } else if (a == b) {
                value = base + s * float(int32_t(a));
            } else {
                value = base + s * (u * float(int32_t(a)) + t * float(int32_t(b)));
            }
            if (kind.m_bQuat) {
                slot[4 + k] = value;
                slot[9 + k] = value;
            } else {
                slot[0] = value;
            }
        }
    }
}

void DePackBlock(const uint8_t* stream, int frames, int block, BlockCache* entry)
{
    SLayout l;
    Layout(stream, frames, l);
    entry->m_sBlock = int16_t(block);
    entry->m_sChannels = int16_t(l.m_nChannels);
    entry->m_pIds = l.m_pIds;
    entry->m_pKinds = l.m_pKinds;
    if (l.m_nChannels == 0)
        return;
    SCursor c = BlockCursor(l, block);
    unsigned o = unsigned(block) + 1 < l.m_nBlocks ? 8u : unsigned(frames - 8 * (int(l.m_nBlocks) - 1));
    float* values = entry->m_pValues;
    for (unsigned i = 0; i < l.m_nChannels; ++i) {
        unsigned kindByte = l.m_pKinds[i];
        unsigned kindNo = kindByte & 15;
        const SKind& kind = s_Kinds[kindNo];
        unsigned w = kindByte >> 4;
        float base = kind.m_fBase, range = kind.m_fRange;
        if (kindNo == 2) {
            int b = int16_t(Bits(c.m_pHeader, c.m_lHeader, 16));
            int top = int16_t(Bits(c.m_pHeader, c.m_lHeader + 16, 16));
            c.m_lHeader += 32;
            base = float(b);
            range = float(top - b);
        }
        if (kind.m_bQuat) {
            unsigned codes[9], unused0, unused1;
            Codes(c, 0, o, unused0, unused1, codes);
            unsigned wq = kindNo == 3 ? w : 12;
            uint32_t v[3][9];
            for (int k = 0; k < 3; ++k)
                ComponentBlock(c, wq, o, v[k]);
            float scale = std::ldexp(1.42f, -int(wq));
            for (unsigned f = 0; f <= o; ++f) {
                uint32_t three[3] = {v[0][f], v[1][f], v[2][f]};
                BuildQuat(values + 4 * f, codes[f], three, scale);
            }
            values += 36;
        }
        float s = range * Scale(w);
        for (unsigned k = 0; k < kind.m_nScalars; ++k) {
            uint32_t v[9];
            ComponentBlock(c, w, o, v);
            for (unsigned f = 0; f <= o; ++f)
                values[f] = base + s * float(int32_t(v[f]));
            values += 9;
        }
    }
}

void DePackBlockVector(const BlockCache* entry, int frames, float frame, const int16_t* map, unsigned mapCount,
                       float* out, unsigned outFloats, unsigned limit)
{
    SFramePair pair = FramePair(frames, frame, (unsigned(frames) + 7) / 8);
    const unsigned j = pair.m_iFrame;
    const float t = pair.m_fT, u = 1.0f - t;
    const float* values = entry->m_pValues;
    for (int i = 0; i < entry->m_sChannels; ++i) {
        unsigned id = U16(entry->m_pIds + 2 * i);
        if (id >= limit)
            return;
        unsigned kindNo = entry->m_pKinds[i] & 15;
        const SKind& kind = s_Kinds[kindNo];
        int p = id < mapCount ? map[id] : -1;
        bool wanted = p >= 0 && unsigned(p) + SlotSize(kind) <= outFloats;
        float* slot = wanted ? out + p : nullptr;
        if (kind.m_bQuat) {
            if (slot)
                qpul(slot, values + 4 * j, values + 4 * (j + 1), t);
            values += 36;
        }
        for (unsigned k = 0; k < kind.m_nScalars; ++k, values += 9) {
            if (!slot)
                continue;
            float a = values[j], b = values[j + 1];
            float value;
            if (a == b) {
                value = a;
            } else if (kindNo == 0) {
                if (std::fabs(a - b) > kPi) {
                    if (a < 0.0f)
                        a += 2.0f * kPi;
                    else
                        b += 2.0f * kPi;
                }
                value = u * a + t * b;
                if (value > kPi)
                    value -= 2.0f * kPi;
            } else {
                value = u * a + t * b;
            }
            if (kind.m_bQuat) {
                slot[4 + k] = value;
                slot[9 + k] = value;
            } else {
                slot[0] = value;
            }
        }
    }
}

}  // namespace StreamPacker
