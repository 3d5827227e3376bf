// The scene name stored in a scene ZIP on the disc: the base name of the first ".SUP" member
// of its central directory. Every length read from the archive is checked.
#include "host/cdinterface.h"
#include "host/disc.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// `length` bytes of the file from `offset` (both within the file); null when unreadable. The
// caller frees the result with SDL_free.
uint8_t* ReadRange(const SDiscFile& file, uint32_t offset, uint32_t length)
{
    // Sectors are counted from the file's start. Offset 3000 with length 2000 gives first 1, last
    // 3 and count 2, and the wanted bytes begin 952 into the buffer.
    const uint32_t first = offset / kDiscSectorSize;
    const uint32_t last = static_cast<uint32_t>((uint64_t(offset) + length + kDiscSectorSize - 1) / kDiscSectorSize);
    const uint32_t count = last - first;
    // The extra byte keeps the allocation from being zero-sized when the range is empty.
    uint8_t* sectors = static_cast<uint8_t*>(SDL_malloc(size_t(count) * kDiscSectorSize + 1));
    if (!sectors)
        return nullptr;
    if (count && !DiscReadSectors(file.m_lFirstSector + first, count, sectors)) {
        SDL_free(sectors);
        return nullptr;
    }
    const uint32_t skip = offset - first * kDiscSectorSize;
    // Moves the range to the front, so the caller gets its first byte at the pointer it must free;
    // source and target may overlap.
    if (skip)
        SDL_memmove(sectors, sectors + skip, length);
    return sectors;
}

}  // namespace

bool DiscArchiveSceneName(const char* zipName, char* out, uint32_t outSize)
{
    SDiscFile file;
    // A ZIP's end record takes at least 22 bytes, so a smaller file can't be one. When this test
    // fails, `out` is left untouched.
    if (!DiscIsOpen() || !out || outSize <= 1 || !DiscFind(zipName, &file) || file.m_lSize < 22)
        return false;
    out[0] = '\0';
    // 65557 is the 22-byte end record plus the longest comment, 65535 bytes, so the record must
    // start within this tail.
    const uint32_t tailSize = file.m_lSize < 65557 ? file.m_lSize : 65557;
    const uint32_t tailStart = file.m_lSize - tailSize;
    uint8_t* tail = ReadRange(file, tailStart, tailSize);
    if (!tail)
        return false;
    bool result = false;
    // Searches backwards, since the record sits at the end. The first signature met decides: a
    // failure after it ends the search.
    for (int64_t p = int64_t(tailSize) - 22; p >= 0; --p) {
        if (ReadLE32(tail + p) != 0x06054B50u)
            continue;
        const uint8_t* record = tail + p;
        const uint16_t entries = ReadLE16(record + 10);
        const uint32_t size = ReadLE32(record + 12);
        const uint32_t offset = ReadLE32(record + 16);
        // All-ones fields are ZIP64 markers, which are not followed. Comparing size with what
        // remains after offset avoids an overflowing sum.
        if (entries == 0 || entries >= 0xFFFF || size == 0 || size == 0xFFFFFFFFu || offset == 0xFFFFFFFFu ||
            offset >= file.m_lSize || size > file.m_lSize - offset)
            break;
        uint8_t* directory = ReadRange(file, offset, size);
        if (!directory)
            break;
        uint32_t at = 0;
        for (uint32_t i = 0; i < entries && uint64_t(at) + 46 <= size; ++i) {
            const uint8_t* h = directory + at;
            if (ReadLE32(h) != 0x02014B50u)
                break;
            const uint32_t nameLength = ReadLE16(h + 28);
            const uint64_t next = uint64_t(at) + 46 + nameLength + ReadLE16(h + 30) + ReadLE16(h + 32);
            // The name must lie inside the directory before it is read; the extra field and
            // comment matter only for reaching the next header.
            if (uint64_t(at) + 46 + nameLength > size)
                break;
            const char* name = reinterpret_cast<const char*>(h + 46);
            uint32_t base = 0;
            for (uint32_t k = 0; k < nameLength; ++k) {
                if (name[k] == '/' || name[k] == '\\')
                    base = k + 1;
            }
            const uint32_t baseLength = nameLength - base;
            // For "Scenes/Hall.SUP" base is 7 and baseLength 8, which gives "Hall". A bare ".SUP"
            // is passed over, and a name too long for `out` is cut.
            if (baseLength > 4 && SDL_strncasecmp(name + base + baseLength - 4, ".SUP", 4) == 0) {
                uint32_t n = baseLength - 4;
                if (n > outSize - 1)
                    n = outSize - 1;
                SDL_memcpy(out, name + base, n);
                out[n] = '\0';
                result = true;
                break;
            }
            if (next > size)
                break;
            at = static_cast<uint32_t>(next);
        }
        SDL_free(directory);
        break;
    }
    SDL_free(tail);
    return result;
}
