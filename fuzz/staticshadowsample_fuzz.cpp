// A room's baked-shadow data on arbitrary bytes through the PC sampler: boxes, bit grids,
// projection records and the grid index are read only inside the length given, and the darkness
// stays within 0 to 1. The first 12 bytes are the position; the rest is the room data.
#include "host/gpu/staticshadowsample.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    float position[3];
    std::memcpy(position, data, 12);
    // Exactly the room's bytes, so that a read past them is caught.
    std::vector<unsigned char> room(data + 12, data + size);
    const unsigned char* bytes = room.empty() ? nullptr : room.data();
    const unsigned length = unsigned(room.size());
    float intensity = -1.0f;
    const unsigned char* records[8];
    const uint32_t met = StaticShadowSampleRoom(bytes, length, position, &intensity, records, 8);
    if (!(intensity >= 0.0f && intensity <= 1.0f))
        __builtin_trap();
    for (uint32_t i = 0; i < met && i < 8; ++i) {
        if (records[i] < bytes || records[i] + kStaticShadowProjectionBytes > bytes + length)
            __builtin_trap();
    }
    // Each box record that starts inside the data, alone.
    for (size_t at = 8; bytes && at < room.size() && at < 8 + 32 * 16; at += 32) {
        const auto* box = reinterpret_cast<const ZStaticShadowSample*>(bytes + at);
        float value = 0.0f;
        const unsigned char* record = nullptr;
        SampleBlock(bytes, length, box, position, value, &record);
        if (!(value >= 0.0f && value <= 1.0f))
            __builtin_trap();
        StaticShadowProjectionRecord(bytes, length, box);
        StaticShadowProjectionSamplesGrid(bytes, length, box);
    }
    return 0;
}
