// The loading screen's table readers on arbitrary bytes: the first byte picks the reader, the
// rest is the member. Picture tables are walked the way installation walks them.
#include "host/gpu/loadertables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    std::vector<uint8_t> member(data + 1, data + size);
    const uint8_t* m = member.data();
    const size_t n = member.size();
    const char* error = nullptr;
    switch (data[0] % 3) {
    case 0: {
        uint32_t offset = 0;
        LoaderSetupScriptOffset(m, n, &offset, &error);
        break;
    }
    case 1: {
        // The script offset is the member's first word.
        uint32_t offset = 0;
        if (n >= 4)
            std::memcpy(&offset, m, 4);
        SLoaderScript script;
        uint32_t entries = 0;
        uint64_t tiles = 0;
        if (!LoaderScriptText(m, n, offset, &script, &error) ||
            !LoaderPictureTableCheck(m, n, script.m_lTable, &entries, &tiles, &error) || tiles > 0x100000)
            break;
        std::vector<SLoaderTileSource> out(size_t(tiles) + 1);
        const char* names[2] = {"Back", "Front"};
        for (const char* name : names) {
            SLoaderPictureEntry entry;
            uint32_t count = 0;
            if (LoaderFindPicture(m, n, script.m_lTable, name, &entry))
                LoaderPictureTiles(m, n, entry, out.data(), uint32_t(out.size()), &count, &error);
        }
        break;
    }
    default: {
        STextureRecordPS2 record;
        if (LoaderTextureOffsets(member.data(), n, &error))
            LoaderTextureRecord(m, n, 1, &record);
        break;
    }
    }
    return 0;
}
