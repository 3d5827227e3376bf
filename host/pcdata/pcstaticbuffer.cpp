// Crowd static buffers: raw bone blocks get the console's rotation sign, flow light tables the
// console's colour range. The member has no directory; blocks are found by their layouts.
#include "host/pcdata/pcconverter.h"
#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdlib>
#include <cstring>

namespace {

// ConvertStaticBuffer copies the member and walks the copy in 4-byte steps, asking at each
// position first for a bone block and then for a light table. BoneBlockEnd and FlowTableEnd do all
// the validation and return where the block ends; FlipRotations and ScaleLights then edit in place
// without checks of their own, so they may only run on a block that was just accepted. Sizes and
// positions never change. The conversion must run once per member: a second run would turn the
// rotations back and scale the colours again.
constexpr size_t kMinScan = 64;
constexpr size_t kBoneHead = 44;
constexpr size_t kTrackHead = 28;
constexpr size_t kKeyBytes = 14;
constexpr size_t kLightRecords = 256;
constexpr size_t kLightRecord = 112;
constexpr size_t kLights = kLightRecords * kLightRecord;   // 0x7000
constexpr size_t kFlowMin = 0x7010;

float F32(const uint8_t* p)
{
    const uint32_t bits = ReadLE32(p);
    float value;
    SDL_memcpy(&value, &bits, 4);
    return value;
}

void PutF32(uint8_t* p, float value)
{
    uint32_t bits;
    SDL_memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

size_t RoundUp4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// The end of the raw bone block at `at`, or 0 when none starts there.
size_t BoneBlockEnd(const uint8_t* data, size_t size, size_t at, uint32_t* rotations)
{
    // With no signature to look for, recognition rests on many narrow conditions holding together.
    // One track of 10 keys and 2 bones ends at 48 + 28 + 14 * 20 = 356 bytes past the start and
    // counts 20 rotations.
    const uint8_t* head = data + at;
    if (size - at < kBoneHead)
        return 0;
    const unsigned tracks = head[0];
    if (tracks < 1 || tracks > 64 || head[1] != 0 || head[2] != 1 || head[3] != 0)
        return 0;
    for (size_t i = 4; i < kBoneHead; ++i) {
        if (head[i])
            return 0;
    }
    if (size - at < kBoneHead + 4 * size_t(tracks))
        return 0;
    size_t expected = kBoneHead + 4 * size_t(tracks);
    uint32_t count = 0;
    for (unsigned t = 0; t < tracks; ++t) {
        // Each listed offset must equal the end of the previous track, so tracks lie back to back.
        // Testing expected against the remaining bytes first keeps the second subtraction from
        // wrapping.
        if (ReadLE32(head + kBoneHead + 4 * t) != expected || size - at < expected || size - at - expected < kTrackHead)
            return 0;
        const uint8_t* track = head + expected;
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(track, 0, 16));
        if (!nul)
            return 0;
        for (const uint8_t* c = track; c < nul; ++c) {
            if (*c < 0x20 || *c > 0x7E)
                return 0;
        }
        const unsigned keys = unsigned(track[16]) | unsigned(track[17]) << 8;
        const unsigned bones = track[18];
        const float rate = F32(track + 20);
        // The negated range test also refuses a NaN rate.
        if (keys < 1 || keys > 2000 || bones < 1 || bones > 32 || track[19] > 1 || !(rate >= 0.001f && rate <= 1.0f))
            return 0;
        const size_t length = kTrackHead + kKeyBytes * keys * bones;
        if (size - at - expected < length)
            return 0;
        expected += length;
        count += keys * bones;
    }
    *rotations = count;
    return at + expected;
}

// Negates the three 16-bit values at bytes 6 to 11 of each 14-byte key and leaves the other bytes
// alone.
void FlipRotations(uint8_t* block)
{
    const unsigned tracks = block[0];
    for (unsigned t = 0; t < tracks; ++t) {
        uint8_t* track = block + ReadLE32(block + kBoneHead + 4 * t);
        const unsigned keys = unsigned(track[16]) | unsigned(track[17]) << 8;
        const size_t n = size_t(keys) * track[18];
        for (size_t k = 0; k < n; ++k) {
            uint8_t* rotation = track + kTrackHead + kKeyBytes * k + 6;
            for (int c = 0; c < 3; ++c) {
                const int16_t v = static_cast<int16_t>(uint16_t(rotation[2 * c]) | uint16_t(rotation[2 * c + 1]) << 8);
                // 32768 does not fit in 16 bits, so the lowest value maps to 32767 instead of
                // wrapping back to itself.
                const int16_t flipped = v == -32768 ? int16_t(32767) : static_cast<int16_t>(-v);
                rotation[2 * c] = static_cast<uint8_t>(uint16_t(flipped));
                rotation[2 * c + 1] = static_cast<uint8_t>(uint16_t(flipped) >> 8);
            }
        }
    }
}

bool InRange(uint32_t v, uint32_t low, uint32_t high)
{
    return v >= low && v <= high;
}

// The end of the flow light table at `at` (and where its lights start), or 0.
size_t FlowTableEnd(const uint8_t* data, size_t size, size_t at, size_t* lights)
{
    if (size - at < kFlowMin)
        return 0;
    const uint8_t* head = data + at;
    const uint32_t length = ReadLE32(head + 4);
    if (ReadLE32(head) != 1 || length < 0x7000 || ReadLE32(head + 8) || ReadLE32(head + 12) || length > size - at)
        return 0;
    const uint32_t a = ReadLE32(head + 16);
    const uint32_t b = ReadLE32(head + 20);
    if (!InRange(a, 4, 512) || !InRange(b, 4, 512))
        return 0;
    // All sizes below stay far under 2^32 per part; sums are checked against the stated length.
    uint64_t offset = 24 + uint64_t(a) * b * 4;
    // Reads two dimensions and moves past them, or fails without moving when they would cross the
    // end.
    auto pair = [&](uint32_t* x, uint32_t* y) {
        if (offset + 8 > length)
            return false;
        *x = ReadLE32(head + offset);
        *y = ReadLE32(head + offset + 4);
        offset += 8;
        return true;
    };
    uint32_t e, t, p, q, r, s;
    if (!pair(&e, &t) || e % 8 || !InRange(e, 8, 2048) || !InRange(t, 8, 2048))
        return 0;
    offset += uint64_t(e / 8) * t;
    if (!pair(&p, &q) || !InRange(p, 4, 512) || !InRange(q, 4, 512))
        return 0;
    offset += uint64_t(p) * q + 1024;
    if (!pair(&r, &s) || !InRange(r, 4, 512) || !InRange(s, 4, 512))
        return 0;
    offset += uint64_t(r) * s + 1024;
    const uint64_t lightsAt = offset;
    offset += kLights;
    if (offset + 4 > length)
        return 0;
    const uint32_t extra = ReadLE32(head + offset);
    if (extra > 4096)
        return 0;
    offset += 4 + uint64_t(extra) * 52;
    // The parts must add up to the stated length exactly, which rejects data that merely passes
    // the range checks.
    if (offset != length)
        return 0;
    *lights = at + static_cast<size_t>(lightsAt);
    return at + length;
}

// Twelve floats per record go from a 0..1 scale to 0..255, so 0.5 becomes 127.5. The float at byte
// 108 is overwritten with 64 whatever it held. All 256 records are treated alike.
void ScaleLights(uint8_t* lights)
{
    static const size_t kColours[] = {16, 20, 24, 48, 52, 56, 80, 84, 88, 96, 100, 104};
    for (size_t i = 0; i < kLightRecords; ++i) {
        uint8_t* record = lights + i * kLightRecord;
        for (size_t offset : kColours)
            PutF32(record + offset, F32(record + offset) * 255.0f);
        PutF32(record + 108, 64.0f);
    }
}

}  // namespace

// The input stays untouched and the caller receives a malloc'd copy of the same size. Finding no
// block at all is still a success and yields a plain copy.
bool ConvertStaticBuffer(const uint8_t* member, size_t size, FnPcReadSibling, void*, uint8_t** out, size_t* outSize)
{
    if (out)
        *out = nullptr;
    if ((!member && size) || !out || !outSize)
        return false;
    // An empty member asks for one byte, so a null result can only mean failure.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!copy)
        return false;
    if (size)
        SDL_memcpy(copy, member, size);
    uint32_t blocks = 0, rotations = 0, tables = 0;
    size_t at = 0;
    // The size test guards the subtraction, which would wrap for members under 64 bytes.
    while (size >= kMinScan && at <= size - kMinScan) {
        uint32_t count = 0;
        size_t lights = 0;
        size_t end = BoneBlockEnd(copy, size, at, &count);
        if (end) {
            FlipRotations(copy + at);
            ++blocks;
            rotations += count;
        } else if ((end = FlowTableEnd(copy, size, at, &lights)) != 0) {
            ScaleLights(copy + lights);
            ++tables;
        }
        // Skipping the whole block keeps its contents from being matched and edited again.
        // Rounding up, for example from 357 to 360, keeps the scan on 4-byte positions.
        at = end ? RoundUp4(end) : at + 4;
    }
    if (blocks || tables)
        SDL_Log("pc data: crowd static buffer: %u raw-bone blocks (%u quaternions), %u flow light tables", blocks,
                rotations, tables);
    *out = copy;
    *outSize = size;
    return true;
}
