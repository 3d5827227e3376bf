#include "engine/animphys/streampacker.h"

#include <algorithm>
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

inline unsigned SlotSize(const SKind& kind)
{
    return kind.m_bQuat ? (kind.m_nScalars ? 12u : 4u) : 1u;
}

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

using StreamPacker::ChannelInfo;
using StreamPacker::ComponentInfo;
using StreamPacker::kCodeVaries;

// One channel's headers at bit `hp` of the header area; its keys follow bit `keyBit` of the key
// area. Both positions move past the channel.
void ReadChannel(const uint8_t* header, uint32_t& hp, uint32_t& keyBit, unsigned id, unsigned kindByte,
                 ChannelInfo& ch, ComponentInfo* comps)
{
    const unsigned kindNo = kindByte & 15, w = kindByte >> 4;
    const SKind& kind = s_Kinds[kindNo];
    ch.m_sId = uint16_t(id);
    ch.m_bKind = uint8_t(kindNo);
    ch.m_bWidth = uint8_t(w);
    ch.m_bQuatWidth = uint8_t(kindNo == 3 ? w : 12);
    ch.m_bCode = 0;
    ch.m_nSlot = uint8_t(SlotSize(kind));
    ch.m_lCodeKeyBit = 0;
    ch.m_fBase = kind.m_fBase;
    ch.m_fRange = kind.m_fRange;
    if (kindNo == 2) {
        const int b = int16_t(Bits(header, hp, 16));
        const int top = int16_t(Bits(header, hp + 16, 16));
        hp += 32;
        ch.m_fBase = float(b);
        ch.m_fRange = float(top - b);
    }
    unsigned n = 0;
    auto component = [&](unsigned width) {
        ComponentInfo& c = comps[n++];
        const uint32_t head = Bits(header, hp, width + 1);
        hp += width + 1;
        c.m_sMinimum = uint16_t(head >> 1);
        c.m_sKeyMask = 0;
        c.m_lKeyBit = 0;
        if (head & 1)
            return;
        const unsigned kw = Bits(header, hp, 4) + 1;
        hp += 4;
        c.m_sKeyMask = uint16_t((1u << kw) - 1u);
        c.m_lKeyBit = keyBit;
        keyBit += kw;
    };
    if (kind.m_bQuat) {
        const unsigned flags = Bits(header, hp, 4);
        hp += 4;
        if (flags & 1) {
            ch.m_bCode = uint8_t(flags >> 1);
        } else {
            ch.m_bCode = kCodeVaries;
            ch.m_lCodeKeyBit = keyBit;
            keyBit += 3;
        }
        for (int k = 0; k < 3; ++k)
            component(ch.m_bQuatWidth);
    }
    for (unsigned k = 0; k < kind.m_nScalars; ++k)
        component(w);
    ch.m_nComponents = uint8_t(n);
    ch.m_fScale = ch.m_fRange * Scale(w);
}

struct SPick;

// The block a frame pair needs: its key and delta areas, the next block's key area, and whether
// every field of them can be fetched with a plain 8-byte load inside the readable memory.
struct SBlockView {
    const uint8_t* m_pKey;
    const uint8_t* m_pDelta;
    const uint8_t* m_pNext;
    const uint8_t* m_pReadable;
    unsigned m_iFrame;   // j
    unsigned m_nFrames;  // o
    float m_fT;
    bool m_bFast;
    const SPick* m_pPicks;
};

SBlockView View(const uint8_t* offsets, const uint8_t* data, unsigned blocks, unsigned keyBytes,
                const uint8_t* readable, const SFramePair& pair)
{
    const unsigned block = unsigned(pair.m_iBlock);
    const unsigned first = U16(offsets + 2 * block), end = U16(offsets + 2 * (block + 1));
    const unsigned next = block + 1 < blocks ? end : first;
    SBlockView v;
    v.m_pKey = data + 2 * first;
    v.m_pDelta = v.m_pKey + keyBytes;
    v.m_pNext = data + 2 * next;
    v.m_pReadable = readable;
    v.m_iFrame = pair.m_iFrame;
    v.m_nFrames = pair.m_nFrames;
    v.m_fT = pair.m_fT;
    // Every field starts before the later of this block's end and the next key area's end.
    const uint8_t* last = std::max(data + 2 * end, v.m_pNext + keyBytes);
    v.m_bFast = readable - last >= 8;
    return v;
}

// At least 57 bits from bit p on.
template <bool kFast>
[[gnu::always_inline]] inline uint64_t Load(const uint8_t* s, uint32_t p, const uint8_t* readable)
{
    if constexpr (kFast) {
        uint64_t v;
        std::memcpy(&v, s + (p >> 3), 8);
        return v >> (p & 7);
    } else {
        return Window(s, p, readable);
    }
}

// Summing a component's deltas 1..j without a loop, for the frame pair of one decode: per delta
// width, masks laid over the 64 bits fetched at the component's delta field (its 4-bit width
// first). Each delta is biased by its sign bit (x ^ h is the delta + h), odd deltas are folded
// onto even ones into lanes of twice the width, and one multiplication adds the four lanes into
// the top one; seven deltas of 3-8 bits never overflow a lane. Width 0 gives 0 through the same
// masks; other widths, and deltas past the fetched bits, take the loop.
struct SPick {
    uint64_t m_lSigns;  // h of every delta
    uint64_t m_lLow;    // deltas 1..j
    uint64_t m_lEven;   // the even deltas' bits
    uint64_t m_lLanes;  // 1 at the start of each lane
    uint32_t m_lLane;   // the top lane's bits
    uint32_t m_lBias;   // j * h
    uint32_t m_lMask;   // one delta's bits
    uint32_t m_lH;      // a delta's sign bit
    uint32_t m_lSpan;   // bits of the component's delta field
    uint8_t m_bWidth;
    uint8_t m_bTop;     // the top lane's first bit
    uint8_t m_bPick;    // the first bit of delta j + 1
    uint8_t m_bLoop;    // the loop decodes this width
    uint8_t m_bRefetch; // the masks start at the first delta, fetched on its own
};

// The masks of each width for deltas that start at bit 4 (after the width) or at bit 0 (fetched
// on their own); Picks adds what depends on the frame pair.
const struct SPickMasks {
    SPick m_a[2][16];
    SPickMasks()
    {
        for (unsigned at = 0; at < 2; ++at) {
            const unsigned first = at ? 0 : 4;
            for (unsigned dw = 0; dw < 16; ++dw) {
                SPick& p = m_a[at][dw];
                p = SPick();
                p.m_bWidth = uint8_t(dw);
                p.m_bTop = 4;
                p.m_bPick = 4;
                if (dw == 0)
                    continue;
                if (dw < 3 || dw > 8) {
                    p.m_bLoop = 1;
                    continue;
                }
                p.m_bRefetch = uint8_t(at);
                for (unsigned i = 0; i < 7; ++i) {
                    p.m_lSigns |= uint64_t(1) << (first + i * dw + dw - 1);
                    if (i % 2 == 0)
                        p.m_lEven |= ((uint64_t(1) << dw) - 1) << (first + i * dw);
                }
                for (unsigned k = 0; k < 4; ++k)
                    p.m_lLanes |= uint64_t(1) << (2 * k * dw);
                p.m_bTop = uint8_t(first + 6 * dw);
                p.m_lLane = (1u << (dw + 3)) - 1u;
                p.m_lH = 1u << (dw - 1);
                p.m_lMask = (1u << dw) - 1u;
            }
        }
    }
} s_PickMasks;

void Picks(SPick* picks, unsigned j, unsigned o)
{
    for (unsigned dw = 0; dw < 16; ++dw) {
        // Deltas 1..j + 1 past the first 57 bits are fetched again from the first delta on.
        const unsigned at = 4 + (j + 1) * dw <= 57 ? 0 : 1;
        SPick& p = picks[dw];
        p = s_PickMasks.m_a[at][dw];
        p.m_lSpan = 4 + (o - 1) * dw;
        if (p.m_bLoop || dw == 0)
            continue;
        const unsigned first = at ? 0 : 4;
        p.m_lLow = ((uint64_t(1) << (j * dw)) - 1) << first;
        p.m_lBias = j * p.m_lH;
        p.m_bPick = uint8_t(first + j * dw);
    }
}

// One component's integer values at frames j and j + 1; `dpos` is its place in the delta area
// and moves past it. The next block's key sits at the same bit of its key area as this block's
// and is read only when frame j + 1 is the next block's first frame.
template <bool kFast>
[[gnu::always_inline]] inline void Values(const ComponentInfo& ci, const SBlockView& b, uint32_t& dpos, uint32_t& v0,
                                          uint32_t& v1)
{
    const uint32_t minimum = ci.m_sMinimum, keyMask = ci.m_sKeyMask;
    if (!keyMask) {
        v0 = v1 = minimum;
        return;
    }
    uint32_t acc = minimum + (uint32_t(Load<kFast>(b.m_pKey, ci.m_lKeyBit, b.m_pReadable)) & keyMask);
    const unsigned j = b.m_iFrame, o = b.m_nFrames;
    const uint32_t at = dpos;
    uint64_t d = Load<kFast>(b.m_pDelta, at, b.m_pReadable);
    const SPick& pick = b.m_pPicks[d & 15u];
    dpos = at + pick.m_lSpan;
    const bool inBlock = j + 1 < o;
    const unsigned dw = pick.m_bWidth;
    if (!pick.m_bLoop) {
        if (pick.m_bRefetch)
            d = Load<kFast>(b.m_pDelta, at + 4, b.m_pReadable);
        const uint64_t y = (d ^ pick.m_lSigns) & pick.m_lLow;
        const uint64_t lanes = (y & pick.m_lEven) + ((y >> dw) & pick.m_lEven);
        v0 = acc + ((uint32_t((lanes * pick.m_lLanes) >> pick.m_bTop) & pick.m_lLane) - pick.m_lBias);
        v1 = v0 + (((uint32_t(d >> pick.m_bPick) & pick.m_lMask) ^ pick.m_lH) - pick.m_lH);
    } else {
        // Deltas 1..j, and j + 1 inside the block, from one window while it lasts.
        const unsigned count = inBlock ? j + 1 : j;
        const uint32_t mask = (1u << dw) - 1u;
        const unsigned shift = 32 - dw;
        if (count * dw <= 57) {
            // The deltas fit one window: the first one's, or one of their own past the width.
            d = 4 + count * dw <= 57 ? d >> 4 : Load<kFast>(b.m_pDelta, at + 4, b.m_pReadable);
            for (unsigned i = 0; i < j; ++i, d >>= dw)
                acc += uint32_t(int32_t((uint32_t(d) & mask) << shift) >> shift);
            v0 = acc;
            v1 = acc + uint32_t(int32_t((uint32_t(d) & mask) << shift) >> shift);
        } else {
            d >>= 4;
            unsigned left = 53;
            uint32_t p = at + 4;
            for (unsigned i = 0; i < count; ++i) {
                if (left < dw) {
                    d = Load<kFast>(b.m_pDelta, p, b.m_pReadable);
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
    }
    if (!inBlock)
        v1 = minimum + (uint32_t(Load<kFast>(b.m_pNext, ci.m_lKeyBit, b.m_pReadable)) & keyMask);
}

// Moves `dpos` past a channel that is not wanted.
template <bool kFast>
inline void Skip(const ChannelInfo& ch, const ComponentInfo* comps, const SBlockView& b, uint32_t& dpos)
{
    const unsigned o = b.m_nFrames;
    if (ch.m_bCode == kCodeVaries)
        dpos += 3 * (o - 1);
    for (unsigned k = 0; k < ch.m_nComponents; ++k)
        if (comps[k].m_sKeyMask)
            dpos += 4 + (o - 1) * (unsigned(Load<kFast>(b.m_pDelta, dpos, b.m_pReadable)) & 15u);
}

// The omitted component's index, then the indices the three stored ones fill, per code / 2.
const uint8_t s_QuatPlaces[4][4] = {{0, 1, 2, 3}, {1, 0, 2, 3}, {2, 0, 1, 3}, {3, 0, 1, 2}};

inline void MakeQuat(float* q, unsigned code, const uint32_t* v, float scale)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = float(uint16_t(v[i])) * scale - 0.71f;
    const float s = 1.0f - c[0] * c[0] - c[1] * c[1] - c[2] * c[2];
    if (!(s > 0.0f)) {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
        return;
    }
    const float r = std::sqrt(s);
    const uint8_t* place = s_QuatPlaces[code >> 1];
    q[place[0]] = (code & 1) ? r : -r;
    q[place[1]] = c[0];
    q[place[2]] = c[1];
    q[place[3]] = c[2];
}

// A scalar from its integer values at frames j and j + 1 (as floats, and whether they are equal);
// kind-0 angles go around the circle. The cached key blocks blend through the same two
// functions, so both decodes give the same bits. Both forms of a position are computed and one
// is chosen, so that keys that stay and keys that move do not mispredict a branch.
[[gnu::always_inline]] inline float PositionValue(float base, float s, float fa, float fc, bool same, float u,
                                                  float t)
{
    const float held = base + s * fa;
    const float blended = base + s * (u * fa + t * fc);
    return same ? held : blended;
}

// An angle of a component that is not constant is taken back once when it lies past the range,
// held or blended (its key has a width of its own, so its values may pass 2^w - 1).
[[gnu::always_inline]] inline float ScalarValue(unsigned kindNo, float base, float range, float s, float fa, float fc,
                                                bool same, bool constant, float u, float t)
{
    if (kindNo == 0 && !constant) {
        float x = s * fa, y = s * fc;
        if (!same && std::fabs(x - y) > range * 0.5f) {
            if (x < range * 0.5f)
                x += range;
            else
                y += range;
        }
        float r = same ? x : u * x + t * y;
        if (r > range)
            r -= range;
        return base + r;
    }
    return PositionValue(base, s, fa, fc, same, u, t);
}

// Decodes one wanted channel into its slot.
template <bool kFast>
[[gnu::always_inline]] inline void Channel(const ChannelInfo& ch, const ComponentInfo* ci, const SBlockView& b, uint32_t& dpos, float* slot)
{
    const SKind& kind = s_Kinds[ch.m_bKind];
    const unsigned j = b.m_iFrame, o = b.m_nFrames;
    const float t = b.m_fT, u = 1.0f - t;
    if (kind.m_bQuat) {
        unsigned code0 = ch.m_bCode, code1 = ch.m_bCode;
        if (code0 == kCodeVaries) {
            code0 = j == 0 ? unsigned(Load<kFast>(b.m_pKey, ch.m_lCodeKeyBit, b.m_pReadable)) & 7u
                           : unsigned(Load<kFast>(b.m_pDelta, dpos + 3 * (j - 1), b.m_pReadable)) & 7u;
            code1 = j + 1 < o ? unsigned(Load<kFast>(b.m_pDelta, dpos + 3 * j, b.m_pReadable)) & 7u
                              : unsigned(Load<kFast>(b.m_pNext, ch.m_lCodeKeyBit, b.m_pReadable)) & 7u;
            dpos += 3 * (o - 1);
        }
        uint32_t a[3], c[3];
        for (int k = 0; k < 3; ++k)
            Values<kFast>(ci[k], b, dpos, a[k], c[k]);
        ci += 3;
        const float scale = s_QuatScale[ch.m_bQuatWidth];
        float q0[4], q1[4];
        MakeQuat(q0, code0, a, scale);
        MakeQuat(q1, code1, c, scale);
        qpul(slot, q0, q1, t);
    }
    const float base = ch.m_fBase, range = ch.m_fRange, s = ch.m_fScale;
    if (kind.m_nScalars == 3) {
        // A position: never an angle.
        for (unsigned k = 0; k < 3; ++k) {
            uint32_t a, c;
            Values<kFast>(ci[k], b, dpos, a, c);
            const float value = PositionValue(base, s, float(int32_t(a)), float(int32_t(c)), a == c, u, t);
            slot[4 + k] = value;
            slot[9 + k] = value;
        }
        return;
    }
    for (unsigned k = 0; k < kind.m_nScalars; ++k) {
        uint32_t a, c;
        Values<kFast>(ci[k], b, dpos, a, c);
        const float value = ScalarValue(ch.m_bKind, base, range, s, float(int32_t(a)), float(int32_t(c)), a == c,
                                        ci[k].m_sKeyMask == 0, u, t);
        if (kind.m_bQuat) {
            slot[4 + k] = value;
            slot[9 + k] = value;
        } else {
            slot[0] = value;
        }
    }
}

// Where a channel goes: null when it is not wanted or its slot would pass the output.
inline float* Wanted(const int16_t* map, unsigned mapCount, const ChannelInfo& ch, float* out, unsigned outFloats)
{
    const int p = ch.m_sId < mapCount ? map[ch.m_sId] : -1;
    if (p < 0 || unsigned(p) + ch.m_nSlot > outFloats)
        return nullptr;
    return out + p;
}

template <bool kFast>
void DecodeTable(const StreamPacker::Table& tb, const SBlockView& b, const int16_t* map, unsigned mapCount,
                 float* out, unsigned outFloats, unsigned limit)
{
    uint32_t dpos = 0;
    const ComponentInfo* comps = tb.m_pComponents;
    for (unsigned i = 0; i < tb.m_nChannels; ++i) {
        const ChannelInfo& ch = tb.m_pChannels[i];
        if (ch.m_sId >= limit)
            return;
        if (float* slot = Wanted(map, mapCount, ch, out, outFloats))
            Channel<kFast>(ch, comps, b, dpos, slot);
        else
            Skip<kFast>(ch, comps, b, dpos);
        comps += ch.m_nComponents;
    }
}

// The same walk reading each channel's headers as it goes.
template <bool kFast>
void DecodeStream(const SLayout& l, const SBlockView& b, const int16_t* map, unsigned mapCount, float* out,
                  unsigned outFloats, unsigned limit)
{
    uint32_t dpos = 0, hp = 0, keyBit = 0;
    for (unsigned i = 0; i < l.m_nChannels; ++i) {
        const unsigned id = U16(l.m_pIds + 2 * i);
        if (id >= limit)
            return;
        ChannelInfo ch;
        ComponentInfo comps[6];
        ReadChannel(l.m_pHeader, hp, keyBit, id, l.m_pKinds[i], ch, comps);
        if (float* slot = Wanted(map, mapCount, ch, out, outFloats))
            Channel<kFast>(ch, comps, b, dpos, slot);
        else
            Skip<kFast>(ch, comps, b, dpos);
    }
}

// Cached key blocks of a table's stream: per channel, frames 0..o of the block one after another,
// each the channel's quaternion (4 floats, when its kind has one) and then the integer values of
// its scalar components as floats, blended at decode exactly as the uncached decode blends them.
inline unsigned KeyStride(const ChannelInfo& ch)
{
    const SKind& kind = s_Kinds[ch.m_bKind];
    return (kind.m_bQuat ? 4u : 0u) + kind.m_nScalars;
}

// The integer values of one component at frames 0..o, walking its deltas in turn.
template <bool kFast>
inline void ComponentFrames(const ComponentInfo& ci, const SBlockView& b, uint32_t& dpos, uint32_t* v)
{
    const unsigned o = b.m_nFrames;
    const uint32_t minimum = ci.m_sMinimum, keyMask = ci.m_sKeyMask;
    if (!keyMask) {
        for (unsigned k = 0; k <= o; ++k)
            v[k] = minimum;
        return;
    }
    uint32_t acc = minimum + (uint32_t(Load<kFast>(b.m_pKey, ci.m_lKeyBit, b.m_pReadable)) & keyMask);
    const unsigned dw = unsigned(Load<kFast>(b.m_pDelta, dpos, b.m_pReadable)) & 15u;
    uint32_t p = dpos + 4;
    dpos = p + (o - 1) * dw;
    v[0] = acc;
    const uint32_t mask = (1u << dw) - 1u;
    if ((o - 1) * dw <= 57) {
        // Every delta from one window.
        uint64_t d = Load<kFast>(b.m_pDelta, p, b.m_pReadable);
        for (unsigned k = 1; k < o; ++k, d >>= dw) {
            acc += SignedDelta(uint32_t(d) & mask, dw);
            v[k] = acc;
        }
    } else {
        for (unsigned k = 1; k < o; ++k, p += dw) {
            acc += SignedDelta(uint32_t(Load<kFast>(b.m_pDelta, p, b.m_pReadable)) & mask, dw);
            v[k] = acc;
        }
    }
    v[o] = minimum + (uint32_t(Load<kFast>(b.m_pNext, ci.m_lKeyBit, b.m_pReadable)) & keyMask);
}

// Scalars' integer values are kept as floats: a minimum below 2^15, a key below 2^16 and seven
// deltas of at most 2^14 stay far below 2^24, so the floats are exact and equal floats are equal
// integers.
template <bool kFast>
void FillKeyBlock(const StreamPacker::Table& tb, const SBlockView& b, float* values)
{
    const unsigned o = b.m_nFrames;
    uint32_t dpos = 0;
    const ComponentInfo* comps = tb.m_pComponents;
    for (unsigned i = 0; i < tb.m_nChannels; ++i) {
        const ChannelInfo& ch = tb.m_pChannels[i];
        const SKind& kind = s_Kinds[ch.m_bKind];
        const unsigned stride = KeyStride(ch);
        unsigned codes[StreamPacker::kMaxFrames + 1];
        uint32_t v[6][StreamPacker::kMaxFrames + 1];
        unsigned first = 0;
        if (kind.m_bQuat) {
            for (unsigned k = 0; k <= o; ++k)
                codes[k] = ch.m_bCode;
            if (ch.m_bCode == kCodeVaries) {
                codes[0] = unsigned(Load<kFast>(b.m_pKey, ch.m_lCodeKeyBit, b.m_pReadable)) & 7u;
                for (unsigned k = 1; k < o; ++k)
                    codes[k] = unsigned(Load<kFast>(b.m_pDelta, dpos + 3 * (k - 1), b.m_pReadable)) & 7u;
                codes[o] = unsigned(Load<kFast>(b.m_pNext, ch.m_lCodeKeyBit, b.m_pReadable)) & 7u;
                dpos += 3 * (o - 1);
            }
            first = 4;
        }
        for (unsigned k = 0; k < ch.m_nComponents; ++k)
            ComponentFrames<kFast>(comps[k], b, dpos, v[k]);
        if (kind.m_bQuat) {
            // MakeQuat's arithmetic, frame by frame in lanes: the stored components, then what is
            // left for the omitted one.
            const float scale = s_QuatScale[ch.m_bQuatWidth];
            float c[3][StreamPacker::kMaxFrames + 1], left[StreamPacker::kMaxFrames + 1];
            for (unsigned k = 0; k < 3; ++k)
                for (unsigned f = 0; f <= o; ++f)
                    c[k][f] = float(uint16_t(v[k][f])) * scale - 0.71f;
            for (unsigned f = 0; f <= o; ++f)
                left[f] = 1.0f - c[0][f] * c[0][f] - c[1][f] * c[1][f] - c[2][f] * c[2][f];
            for (unsigned f = 0; f <= o; ++f) {
                float* q = values + stride * f;
                if (!(left[f] > 0.0f)) {
                    q[0] = q[1] = q[2] = 0.0f;
                    q[3] = 1.0f;
                    continue;
                }
                const float r = std::sqrt(left[f]);
                const uint8_t* place = s_QuatPlaces[codes[f] >> 1];
                q[place[0]] = (codes[f] & 1) ? r : -r;
                q[place[1]] = c[0][f];
                q[place[2]] = c[1][f];
                q[place[3]] = c[2][f];
            }
        }
        for (unsigned k = 0; k < kind.m_nScalars; ++k)
            for (unsigned f = 0; f <= o; ++f)
                values[stride * f + first + k] = float(int32_t(v[(kind.m_bQuat ? 3 : 0) + k][f]));
        values += (StreamPacker::kMaxFrames + 1) * stride;
        comps += ch.m_nComponents;
    }
}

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
    const SFramePair pair = FramePair(frames, frame, l.m_nBlocks);
    const uint8_t* end = l.m_pData + 2 * U16(l.m_pTable + 2 * l.m_nBlocks);
    SBlockView b = View(l.m_pTable, l.m_pData, l.m_nBlocks, l.m_lKeyBytes, end, pair);
    SPick picks[16];
    Picks(picks, b.m_iFrame, b.m_nFrames);
    b.m_pPicks = picks;
    if (b.m_bFast)
        DecodeStream<true>(l, b, map, mapCount, out, outFloats, limit);
    else
        DecodeStream<false>(l, b, map, mapCount, out, outFloats, limit);
}

void TableSize(const uint8_t* stream, unsigned& channels, unsigned& components)
{
    const unsigned n = stream[0];
    channels = n;
    components = 0;
    for (unsigned i = 0; i < n; ++i) {
        const SKind& kind = s_Kinds[stream[1 + 2 * n + i] & 15];
        components += (kind.m_bQuat ? 3 : 0) + kind.m_nScalars;
    }
}

void BuildTable(const uint8_t* stream, int frames, const uint8_t* readable, ChannelInfo* channels,
                ComponentInfo* components, Table& table)
{
    table = Table();
    if (stream[0] == 0 || frames < 1)
        return;
    SLayout l;
    Layout(stream, frames, l);
    table.m_pStream = stream;
    table.m_pOffsets = l.m_pTable;
    table.m_pData = l.m_pData;
    table.m_pReadable = readable;
    table.m_iFrames = frames;
    table.m_nBlocks = l.m_nBlocks;
    table.m_lKeyBytes = l.m_lKeyBytes;
    table.m_nChannels = l.m_nChannels;
    table.m_pChannels = channels;
    table.m_pComponents = components;
    uint32_t hp = 0, keyBit = 0;
    for (unsigned i = 0; i < l.m_nChannels; ++i) {
        ReadChannel(l.m_pHeader, hp, keyBit, U16(l.m_pIds + 2 * i), l.m_pKinds[i], channels[i], components);
        components += channels[i].m_nComponents;
    }
}

void DePackVector(const Table& table, float frame, const int16_t* map, unsigned mapCount, float* out,
                  unsigned outFloats, unsigned limit)
{
    if (table.m_nChannels == 0)
        return;
    const SFramePair pair = FramePair(table.m_iFrames, frame, table.m_nBlocks);
    SBlockView b = View(table.m_pOffsets, table.m_pData, table.m_nBlocks, table.m_lKeyBytes, table.m_pReadable, pair);
    SPick picks[16];
    Picks(picks, b.m_iFrame, b.m_nFrames);
    b.m_pPicks = picks;
    if (b.m_bFast)
        DecodeTable<true>(table, b, map, mapCount, out, outFloats, limit);
    else
        DecodeTable<false>(table, b, map, mapCount, out, outFloats, limit);
}

void DePackBlock(const uint8_t* stream, int frames, int block, BlockCache* entry)
{
    // A stream without channels is its count byte alone.
    const unsigned n = stream[0];
    entry->m_sBlock = int16_t(block);
    entry->m_sChannels = int16_t(n);
    entry->m_pIds = stream + 1;
    entry->m_pKinds = stream + 1 + 2 * n;
    if (n == 0)
        return;
    SLayout l;
    Layout(stream, frames, l);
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
                value = kindNo == 0 && a > kPi ? a - 2.0f * kPi : a;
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

unsigned KeyBlockFloats(const Table& table)
{
    unsigned floats = 0;
    for (unsigned i = 0; i < table.m_nChannels; ++i)
        floats += (kMaxFrames + 1) * KeyStride(table.m_pChannels[i]);
    return floats;
}

void DePackKeyBlock(const Table& table, int block, BlockCache* entry)
{
    entry->m_sBlock = int16_t(block);
    entry->m_sChannels = int16_t(table.m_nChannels);
    entry->m_pIds = table.m_pStream ? table.m_pStream + 1 : nullptr;
    entry->m_pKinds = table.m_pStream ? table.m_pStream + 1 + 2 * table.m_nChannels : nullptr;
    if (table.m_nChannels == 0 || block < 0 || unsigned(block) >= table.m_nBlocks)
        return;
    SFramePair pair;
    pair.m_iBlock = block;
    pair.m_iFrame = 0;
    pair.m_nFrames = unsigned(block) + 1 < table.m_nBlocks ? 8u
                                                           : unsigned(table.m_iFrames - 8 * (int(table.m_nBlocks) - 1));
    pair.m_fT = 0.0f;
    const SBlockView b =
        View(table.m_pOffsets, table.m_pData, table.m_nBlocks, table.m_lKeyBytes, table.m_pReadable, pair);
    if (b.m_bFast)
        FillKeyBlock<true>(table, b, entry->m_pValues);
    else
        FillKeyBlock<false>(table, b, entry->m_pValues);
}

void DePackKeyBlockVector(const Table& table, const BlockCache* entry, float frame, const int16_t* map,
                          unsigned mapCount, float* out, unsigned outFloats, unsigned limit)
{
    if (table.m_nChannels == 0)
        return;
    const SFramePair pair = FramePair(table.m_iFrames, frame, table.m_nBlocks);
    if (!entry || entry->m_sBlock != pair.m_iBlock || entry->m_sChannels != int(table.m_nChannels)) {
        DePackVector(table, frame, map, mapCount, out, outFloats, limit);
        return;
    }
    const unsigned j = pair.m_iFrame;
    const float t = pair.m_fT, u = 1.0f - t;
    const float* values = entry->m_pValues;
    const ComponentInfo* comps = table.m_pComponents;
    for (unsigned i = 0; i < table.m_nChannels; ++i) {
        const ChannelInfo& ch = table.m_pChannels[i];
        if (ch.m_sId >= limit)
            return;
        const unsigned stride = KeyStride(ch);
        float* slot = Wanted(map, mapCount, ch, out, outFloats);
        const float* f0 = values + stride * j;
        const ComponentInfo* ci = comps;
        values += (kMaxFrames + 1) * stride;
        comps += ch.m_nComponents;
        if (!slot)
            continue;
        const float* f1 = f0 + stride;
        const SKind& kind = s_Kinds[ch.m_bKind];
        const float base = ch.m_fBase, s = ch.m_fScale;
        if (kind.m_bQuat) {
            qpul(slot, f0, f1, t);
            for (unsigned k = 0; k < kind.m_nScalars; ++k) {
                const float value = PositionValue(base, s, f0[4 + k], f1[4 + k], f0[4 + k] == f1[4 + k], u, t);
                slot[4 + k] = value;
                slot[9 + k] = value;
            }
        } else {
            slot[0] = ScalarValue(ch.m_bKind, base, ch.m_fRange, s, f0[0], f1[0], f0[0] == f1[0], ci[0].m_sKeyMask == 0,
                                  u, t);
        }
    }
}

}  // namespace StreamPacker
