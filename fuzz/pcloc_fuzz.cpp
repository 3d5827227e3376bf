// The localisation merge and the text look-up on arbitrary tables: the first byte picks the
// flags and the template, the next two give the console table's length, the rest is the PC
// table. Each table is read from an exact-size copy.
#include "host/pcdata/pcloc.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const unsigned flags = data[0] & 3;
    const EPcLocTemplate layout = EPcLocTemplate((data[0] >> 2) % 3);
    size_t split = size_t(data[1]) | size_t(data[2]) << 8;
    if (split > size - 3)
        split = size - 3;
    std::vector<uint8_t> console(data + 3, data + 3 + split);
    std::vector<uint8_t> pc(data + 3 + split, data + size);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    SPcLocReport report;
    if (PcLocMerge(console.data(), console.size(), pc.data(), pc.size(), flags, layout, &out, &outSize, &report)) {
        // What the merge writes, it reads again.
        SPcLocReport again;
        uint8_t* second = nullptr;
        size_t secondSize = 0;
        if (!PcLocMerge(out, outSize, pc.data(), pc.size(), 0, layout, &second, &secondSize, &again))
            std::abort();
        std::free(second);
        std::free(out);
    } else if (out || report.szError[0] == '\0') {
        std::abort();
    }
    for (const char* path : {"AllLevels/Interface/Mouse", "a/b", "NewsPaper/Texts/NewsPaperTextStats_Murder"})
        PcLocText(console.data(), console.size(), path);
    return 0;
}
