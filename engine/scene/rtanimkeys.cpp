#include "engine/scene/rtanimkeys.h"

#include "engine/foundation/zmathinterp.h"

#include <cstring>

namespace {

constexpr float kQuatScale = 1.0f / 32512.0f;

// Bytes that entry n of a stream of width b reads, counted from the stream's start.
uint64_t EntryEnd(unsigned width, unsigned n)
{
    if (n == 0 || width == 0)
        return 1;
    const uint64_t bit = uint64_t(n - 1) * width;
    return 1 + bit / 8 + (bit % 8 + width + 7) / 8;
}

// The key table entry and the sample of key k+1, shared by both channels.
struct SKeySpan {
    unsigned key;    // k
    bool blend;      // move toward key k + 1
    float t;
};

SKeySpan Locate(float position, unsigned samples, const unsigned char* sampleToKey, const unsigned char* keyToSample)
{
    SKeySpan span{0, false, 0.0f};
    // Positions before the first sample (or NaN) evaluate at 0, past the last at the last.
    if (!(position > 0.0f))
        position = 0.0f;
    if (samples && position > float(samples - 1))
        position = float(samples - 1);
    const unsigned c = static_cast<unsigned>(position);
    unsigned e = 0;
    if (c != 0) {
        span.key = ZKeysDepack::ReadOffset(sampleToKey, c);
        e = ZKeysDepack::ReadOffset(keyToSample, span.key);
    }
    if (c + 1 < samples) {
        const unsigned m = ZKeysDepack::ReadOffset(keyToSample, span.key + 1);
        span.t = (position - float(e)) / float(m - e);
        span.blend = span.t != 0.0f;
    }
    return span;
}

}  // namespace

unsigned ZKeysDepack::ReadOffset(const unsigned char* stream, unsigned n)
{
    if (n == 0)
        return 0;
    const unsigned width = stream[0];
    if (width == 0)
        return 0;
    const uint64_t bit = uint64_t(n - 1) * width;
    const unsigned char* at = stream + 1 + bit / 8;
    const unsigned shift = static_cast<unsigned>(bit % 8);
    const unsigned bytes = (shift + width + 7) / 8;
    // Up to three bytes, most significant first, in a 24-bit window.
    uint32_t window = 0;
    for (unsigned i = 0; i < 3; ++i)
        window = (window << 8) | (i < bytes ? at[i] : 0u);
    return (window >> (24 - shift - width)) & ((1u << width) - 1);
}

void ZKeysDepack::DepackQuatKey(float* out, const unsigned char* key)
{
    int16_t q[4];
    std::memcpy(q, key, sizeof q);
    for (int i = 0; i < 4; ++i)
        out[i] = float(q[i]) * kQuatScale;
}

void ZKeysDepack::DepackV3(float* out, float position, unsigned samples, const unsigned char* sampleToKey,
                           const unsigned char* keyToSample, const unsigned char* table)
{
    const SKeySpan span = Locate(position, samples, sampleToKey, keyToSample);
    float a[3];
    std::memcpy(a, table + 12 * uint64_t(span.key), sizeof a);
    if (span.blend) {
        float b[3];
        std::memcpy(b, table + 12 * (uint64_t(span.key) + 1), sizeof b);
        vpul(out, a, b, span.t);
    } else {
        std::memcpy(out, a, sizeof a);
    }
}

void ZKeysDepack::DepackQ4(float* out, float position, unsigned samples, const unsigned char* sampleToKey,
                           const unsigned char* keyToSample, const unsigned char* table)
{
    const SKeySpan span = Locate(position, samples, sampleToKey, keyToSample);
    float a[4];
    DepackQuatKey(a, table + 8 * uint64_t(span.key));
    if (span.blend) {
        float b[4];
        DepackQuatKey(b, table + 8 * (uint64_t(span.key) + 1));
        qpul(out, a, b, span.t);
    } else {
        std::memcpy(out, a, sizeof a);
    }
}

bool ZKeysDepack::Check(const unsigned char* buffer, uint32_t size, unsigned samples, uint32_t sampleToKey,
                        uint32_t keyToSample, uint32_t table, unsigned keySize)
{
    if (!buffer || samples == 0 || sampleToKey >= size || keyToSample >= size || table > size)
        return false;
    const unsigned char* s2k = buffer + sampleToKey;
    const unsigned char* k2s = buffer + keyToSample;
    const unsigned s2kWidth = s2k[0];
    const unsigned k2sWidth = k2s[0];
    if (s2kWidth > kMaxWidth || k2sWidth > kMaxWidth)
        return false;
    const uint64_t s2kRoom = size - sampleToKey;
    const uint64_t k2sRoom = size - keyToSample;
    const uint64_t keyRoom = (size - table) / keySize;  // keys the table can hold

    // Every sample c: its key k (and k + 1 unless c is the last) must be readable, stand at or
    // before c, and key k + 1 after c. The samples cannot outrun the streams: key-to-sample
    // entries hold at most 17 bits, so the walk fails by then if the stream claims more.
    for (unsigned c = 0; c < samples; ++c) {
        unsigned k = 0, e = 0;
        if (c != 0) {
            if (EntryEnd(s2kWidth, c) > s2kRoom)
                return false;
            k = ReadOffset(s2k, c);
            if (EntryEnd(k2sWidth, k) > k2sRoom)
                return false;
            e = ReadOffset(k2s, k);
        }
        if (uint64_t(k) + 1 > keyRoom || e > c)
            return false;
        if (c + 1 < samples) {
            if (uint64_t(k) + 2 > keyRoom || EntryEnd(k2sWidth, k + 1) > k2sRoom)
                return false;
            if (ReadOffset(k2s, k + 1) <= c)
                return false;
        }
    }
    return true;
}
