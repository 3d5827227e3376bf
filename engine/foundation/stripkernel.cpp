/*
 * Turns delta-coded strips into scaled float positions, with one template serving both delta
 * widths. Each position depends on all deltas before it, so a later start still reads the strip
 * from its beginning.
 */
#include "engine/foundation/stripkernel.h"

#include <cstdint>
#include <cstring>

namespace {

template <typename Delta, int kStride>
void Unpack(const void* strip, float* out, int first, int count, float scale)
{
    const uint8_t* rec = static_cast<const uint8_t*>(strip);
    int32_t base[3];
    std::memcpy(base, rec, sizeof base);
    // Unsigned sums wrap like the console's 32-bit integer lanes.
    uint32_t sum[3] = {uint32_t(base[0]), uint32_t(base[1]), uint32_t(base[2])};
    const uint8_t* delta = rec + 32;
    // Copying with memcpy avoids any alignment demand on the strip, and widening to int32_t first
    // keeps a negative delta's sign.
    auto add = [&](int i) {
        Delta d[3];
        std::memcpy(d, delta + size_t(i) * kStride, sizeof d);
        for (int a = 0; a < 3; ++a)
            sum[a] += uint32_t(int32_t(d[a]));
    };
    // Skipped vertices still feed the sum: with base 100, deltas 5 and -3, first 1 and scale 0.5,
    // the first output is 102 * 0.5 = 51.
    for (int i = 0; i < first; ++i)
        add(i);
    for (int k = 0; k < count; ++k) {
        add(first + k);
        float* o = out + size_t(k) * 4;
        for (int a = 0; a < 3; ++a)
            o[a] = float(int32_t(sum[a])) * scale;
    }
}

}  // namespace

void UnpackVerticesFromStrip8Asm(const void* strip, float* out, int first, int count, float scale)
{
    Unpack<int8_t, 4>(strip, out, first, count, scale);
}

void UnpackVerticesFromStrip16Asm(const void* strip, float* out, int first, int count, float scale)
{
    Unpack<int16_t, 8>(strip, out, first, count, scale);
}
