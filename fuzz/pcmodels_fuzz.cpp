// The character-model merge on arbitrary members: the input's first four bytes give the lengths
// of the console prims and the PC prims (two u16), the rest after them is the material member.
// Each member is read from an exact-size copy. The same bytes also serve as two skeletons for
// the bone map, and as votes and triangle counts for the level-1 slot assignment.
#include "host/pcdata/pcmodels.h"
#include "host/pcdata/pcmodelsmatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Two skeletons cut from the input: console bones from the first byte, PC bones from the second.
void MapBones(const uint8_t* data, size_t size)
{
    const uint32_t n = data[0] % 24 + 1, b = n + data[1] % 4;
    std::vector<uint8_t> console(size_t(n) * 112), pc(size_t(b) * 112);
    for (size_t i = 0; i < console.size(); ++i)
        console[i] = data[(2 + i) % size];
    for (size_t i = 0; i < pc.size(); ++i)
        pc[i] = data[(7 + i) % size];
    std::vector<uint16_t> map(b);
    const SPcModelsSkeleton a{console.data(), console.data() + 64 * n, n};
    const SPcModelsSkeleton c{pc.data(), pc.data() + 64 * size_t(b), b};
    if (PcModelsMapBones(a, data[2] % (n + 2), c, map.data())) {
        for (uint16_t bone : map) {
            if (bone >= n)
                std::abort();
        }
    }
}

void AssignSlots(const uint8_t* data, size_t size)
{
    const uint32_t count = data[0] % 20, materials = data[1] % 5 + 1;
    std::vector<SPcModelsSlot> slots(count);
    for (uint32_t s = 0; s < count; ++s) {
        for (uint32_t m = 0; m < materials; ++m)
            slots[s].afVotes[m] = float(data[(3 + s * 5 + m) % size] % 12) / 10.0f;
        slots[s].lTriangles = data[(4 + s) % size] % 8;
    }
    uint32_t triangles[5];
    for (uint32_t m = 0; m < 5; ++m)
        triangles[m] = data[(9 + m) % size] % 40;
    char message[160];
    if (PcModelsAssignSlots(slots.data(), count, triangles, materials, 1, message, sizeof message)) {
        for (const SPcModelsSlot& slot : slots) {
            if (slot.lMaterial >= materials)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    MapBones(data, size);
    AssignSlots(data, size);
    size_t left = size - 4;
    size_t consoleSize = size_t(data[0]) | size_t(data[1]) << 8;
    consoleSize = consoleSize < left ? consoleSize : left;
    left -= consoleSize;
    size_t pcSize = size_t(data[2]) | size_t(data[3]) << 8;
    pcSize = pcSize < left ? pcSize : left;
    const uint8_t* at = data + 4;
    std::vector<uint8_t> console(at, at + consoleSize);
    std::vector<uint8_t> pc(at + consoleSize, at + consoleSize + pcSize);
    std::vector<uint8_t> materials(at + consoleSize + pcSize, data + size);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    SPcModelsReport report;
    if (PcMergeCharacterModels(console.data(), console.size(), pc.data(), pc.size(), materials.data(),
                               materials.size(), &out, &outSize, &report, nullptr, nullptr))
        std::free(out);
    else if (out || report.message[0] == '\0')
        std::abort();
    return 0;
}
