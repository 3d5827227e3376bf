// The pistol in a scene's object table: the table unpacked (stored or raw deflate), its object
// list walked with a stack of parent names, every record and name bounded by the members.
#include "host/launcher/previewload.h"

#include <SDL3/SDL_endian.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return SDL_Swap32LE(v);
}

// The object's zero-terminated name in the string buffer, cut at the member's end and at 127.
void NameAt(const uint8_t* buf, size_t bufSize, uint32_t offset, char out[128])
{
    // Offset 0 and offsets past the buffer give an empty name, which matches none of the names
    // Walk looks for.
    out[0] = '\0';
    if (!buf || offset == 0 || offset >= bufSize)
        return;
    size_t n = 0;
    while (offset + n < bufSize && buf[offset + n] && n < 127) {
        out[n] = char(buf[offset + n]);
        ++n;
    }
    out[n] = '\0';
}

// Returns the pistol's prim handle, or 0 when none is found. The first word is read before any
// check, so the table must hold at least 4 bytes.
uint32_t Walk(const uint8_t* table, uint32_t n, const uint8_t* buf, size_t bufSize)
{
    const uint32_t listAt = Get32(table);
    if (uint64_t(listAt) + 4 > n)
        return 0;
    const uint32_t count = Get32(table + listAt);
    if (uint64_t(listAt) + 4 + uint64_t(count) * 8 > n)
        return 0;
    static thread_local char s_aszStack[kPreviewStackMax][128];
    int depth = 0;
    int pickups = 0;
    uint32_t pickup = 0, fallback = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The entry's first word packs three things: the low 24 bits are the record's offset in
        // 4-byte units, bit 24 says children follow, and the top 7 bits count the levels to close
        // first. 0x03000010 closes one level, reads the record at byte 64 and opens a level.
        const uint32_t d = Get32(table + listAt + 4 + 8 * i);
        for (uint32_t pop = d >> 25; pop > 0 && depth > 0; --pop)
            --depth;
        const char* parent = depth > 0 ? s_aszStack[depth - 1] : "";
        const uint64_t at = 4ull * (d & 0xFFFFFFu);
        if (at + 56 > n)
            break;
        const uint8_t* record = table + at;
        char name[128];
        NameAt(buf, bufSize, Get32(record), name);
        const uint32_t prim = Get32(record + 12);
        if (prim != 0) {
            const bool offsetsFit = uint64_t(Get32(record + 4)) + 36 <= n && uint64_t(Get32(record + 8)) + 12 <= n;
            if (SDL_strcasecmp(parent, "Custom_Pistol_PICKUP") == 0 &&
                (SDL_strcasecmp(name, "Ground01") == 0 || SDL_strcasecmp(name, "Ground02") == 0)) {
                // The later of the first two matches wins: prims 40 and then 41 give 41, and a
                // third is ignored.
                if (offsetsFit && pickups < 2) {
                    ++pickups;
                    pickup = prim;
                }
            } else if (!fallback && SDL_strcasecmp(parent, "Custom_Pistol") == 0 && SDL_strcasecmp(name, "Ground01") == 0) {
                fallback = prim;
            }
        }
        if ((d & (1u << 24)) && depth < kPreviewStackMax)
            SDL_strlcpy(s_aszStack[depth++], name, 128);
    }
    // The fallback, the first match under the other parent, counts only when no pickup was
    // accepted.
    return pickups > 0 ? pickup : fallback;
}

}  // namespace

uint32_t PreviewFindPistol(const uint8_t* gms, size_t gmsSize, const uint8_t* buf, size_t bufSize)
{
    // The 16-byte minimum covers the size word and the flag at byte 8, and keeps gmsSize - 9 from
    // wrapping below.
    if (!gms || gmsSize < 16)
        return 0;
    const uint32_t n = Get32(gms);
    // The size comes from the data, so it is bounded before it is used for an allocation.
    if (n < kPreviewTableMin || n > kPreviewTableMax)
        return 0;
    if (gms[8] != 0) {
        if (gmsSize < uint64_t(n) + 9)
            return 0;
        // The stored table may sit unaligned at offset 9: copy it.
        auto* table = static_cast<uint8_t*>(SDL_malloc(n));
        if (!table)
            return 0;
        std::memcpy(table, gms + 9, n);
        const uint32_t prim = Walk(table, n, buf, bufSize);
        SDL_free(table);
        return prim;
    }
    auto* table = static_cast<uint8_t*>(SDL_malloc(n));
    if (!table)
        return 0;
    uint32_t prim = 0;
    // The table is walked only after inflating succeeds, and it is freed either way.
    if (InflateRaw(gms + 9, gmsSize - 9, table, n))
        prim = Walk(table, n, buf, bufSize);
    SDL_free(table);
    return prim;
}
