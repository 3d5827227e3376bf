// The character-model merge on arbitrary members: the input's first four bytes give the lengths
// of the console prims and the PC prims (two u16), the rest after them is the material member.
// Each member is read from an exact-size copy.
#include "host/pcdata/pcmodels.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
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
