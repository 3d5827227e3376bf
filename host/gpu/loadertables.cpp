/*
 * Reads the loading screen's tables out of raw member bytes, checking each range before it is
 * read. The script offset from LoaderSetupScriptOffset goes to LoaderScriptText, which also gives
 * the picture table's offset; LoaderPictureTableCheck walks that table, LoaderFindPicture picks an
 * entry and LoaderPictureTiles turns it into tiles. Textures take a separate path:
 * LoaderTextureOffsets rewrites the member in place, and only then can LoaderTextureRecord search
 * it. No state is kept between calls, and results are offsets into the caller's buffer or copies.
 */
#include "host/gpu/loadertables.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Copies the bytes because an offset from the data need not be aligned. The caller must have
// checked the range first.
uint32_t Word(const uint8_t* p, uint64_t offset)
{
    uint32_t v;
    SDL_memcpy(&v, p + offset, 4);
    return v;
}

float Float(const uint8_t* p, uint64_t offset)
{
    float v;
    SDL_memcpy(&v, p + offset, 4);
    return v;
}

uint16_t Half(const uint8_t* p, uint64_t offset)
{
    uint16_t v;
    SDL_memcpy(&v, p + offset, 2);
    return v;
}

bool Fail(const char** error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

// Whether `bytes` bytes from `offset` lie inside a member of `size` bytes.
bool Inside(uint64_t offset, uint64_t bytes, size_t size)
{
    // Subtracting after the first test avoids a sum that could wrap. With size 100, offset 96 and
    // 8 bytes, 8 is more than the 4 left, so the answer is false.
    return offset <= size && bytes <= size - offset;
}

// One entry of the picture table at `at`: its name's length and where the next entry begins.
bool ReadEntry(const uint8_t* prm, size_t size, uint64_t at, SLoaderPictureEntry* entry, uint64_t* next)
{
    if (at >= size)
        return false;
    const void* end = std::memchr(prm + at, 0, size_t(size - at));
    if (!end)
        return false;
    // The name with its terminator is padded to a multiple of 4: "ab" takes 4 bytes and "abcd"
    // takes 8. An empty name still takes 4.
    const uint64_t nameBytes = (uint64_t(static_cast<const uint8_t*>(end) - (prm + at)) + 4) & ~uint64_t(3);
    const uint64_t fields = at + nameBytes;
    if (!Inside(fields, 8, size))
        return false;
    entry->m_lRecords = int32_t(Word(prm, fields));
    entry->m_lTileCount = Word(prm, fields + 4);
    // The count comes from the data, so it is widened before the multiplication to keep a huge
    // value from wrapping past the check.
    if (!Inside(fields + 8, uint64_t(entry->m_lTileCount) * 4, size))
        return false;
    entry->m_lPrimOffsets = uint32_t(fields + 8);
    *next = fields + 8 + uint64_t(entry->m_lTileCount) * 4;
    return true;
}

}  // namespace

bool LoaderSetupScriptOffset(const uint8_t* gms, size_t size, uint32_t* offset, const char** error)
{
    if (error)
        *error = nullptr;
    if (!gms || size < 4)
        return Fail(error, "object table offset missing");
    const uint32_t table = Word(gms, 0);
    if (!Inside(table, 4, size))
        return Fail(error, "object table outside the member");
    const uint32_t count = Word(gms, table);
    if (!Inside(uint64_t(table) + 4, uint64_t(count) * 8, size))
        return Fail(error, "object table runs past the member");
    for (uint32_t i = 0; i < count; ++i) {
        // The second word of each 8-byte table entry locates the object. Its top byte is masked
        // off and the rest counts 4-byte units, so 0x01000010 leads to byte 64.
        const uint64_t record = uint64_t(Word(gms, table + 8ull + 8ull * i) & 0xFFFFFF) * 4;
        if (!Inside(record, 24, size))
            return Fail(error, "object record outside the member");
        if (Word(gms, record + 20) == kLoaderSetupClass) {
            *offset = Word(gms, record + 12);
            return true;
        }
    }
    return false;
}

bool LoaderScriptText(const uint8_t* prm, size_t size, uint32_t offset, SLoaderScript* script, const char** error)
{
    if (error)
        *error = nullptr;
    if (!prm || offset >= size)
        return Fail(error, "script offset outside the member");
    const void* end = std::memchr(prm + offset, 0, size - offset);
    if (!end)
        return Fail(error, "script text not terminated inside the member");
    script->m_lText = offset;
    script->m_lLength = uint32_t(static_cast<const uint8_t*>(end) - (prm + offset));
    // The rounding applies to the offset in the member, not to the text's length. Text at 10 with
    // length 5 ends at byte 15 and the table starts at 16. The result may equal or pass the
    // member's end, which the table readers check for themselves.
    script->m_lTable = uint32_t((uint64_t(offset) + script->m_lLength + 4) & ~uint64_t(3));
    return true;
}

bool LoaderPictureTableCheck(const uint8_t* prm, size_t size, uint32_t table, uint32_t* entries,
                             uint64_t* totalTiles, const char** error)
{
    if (error)
        *error = nullptr;
    if (!prm || !Inside(table, 4, size))
        return Fail(error, "picture table outside the member");
    const uint32_t count = Word(prm, table);
    uint64_t at = uint64_t(table) + 4;
    uint64_t tiles = 0;
    // Each entry takes at least 12 bytes, which bounds the loop by the member.
    for (uint32_t i = 0; i < count; ++i) {
        SLoaderPictureEntry entry;
        // The position goes in by value and comes back through the last argument, so each pass
        // starts where the previous entry ended.
        if (!ReadEntry(prm, size, at, &entry, &at))
            return Fail(error, "picture table entry runs past the member");
        tiles += entry.m_lTileCount;
    }
    *entries = count;
    *totalTiles = tiles;
    return true;
}

bool LoaderFindPicture(const uint8_t* prm, size_t size, uint32_t table, const char* name, SLoaderPictureEntry* entry)
{
    if (!prm || !name || !Inside(table, 4, size))
        return false;
    const uint32_t count = Word(prm, table);
    uint64_t at = uint64_t(table) + 4;
    for (uint32_t i = 0; i < count; ++i) {
        // ReadEntry moves the position on, so the entry's start is kept for the name comparison.
        // ReadEntry has also found the name's terminator inside the member, which the comparison
        // relies on.
        const uint64_t here = at;
        // The caller's entry is overwritten by each one read, so after a false result it may hold
        // another picture's data.
        if (!ReadEntry(prm, size, here, entry, &at))
            return false;
        if (SDL_strcasecmp(reinterpret_cast<const char*>(prm + here), name) == 0)
            return true;
    }
    return false;
}

bool LoaderPictureTiles(const uint8_t* prm, size_t size, const SLoaderPictureEntry& entry, SLoaderTileSource* out,
                        uint32_t capacity, uint32_t* count, const char** error)
{
    if (error)
        *error = nullptr;
    *count = 0;
    // A picture without tiles is valid: the call succeeds with a count of 0.
    if (entry.m_lRecords < 0 || entry.m_lTileCount == 0)
        return true;
    if (!prm || !Inside(entry.m_lPrimOffsets, uint64_t(entry.m_lTileCount) * 4, size))
        return Fail(error, "prim offsets outside the member");
    const uint64_t records = uint32_t(entry.m_lRecords);
    if (!Inside(records, 4, size))
        return Fail(error, "tile records outside the member");
    const uint32_t recordCount = Word(prm, records);
    const uint64_t after = records + 4 + uint64_t(recordCount) * kLoaderTileRecordBytes;
    if (!Inside(records + 4, uint64_t(recordCount) * kLoaderTileRecordBytes, size) || !Inside(after, 4, size))
        return Fail(error, "tile records run past the member");
    const uint32_t bound = Word(prm, after);
    // Three counts limit the tiles: the entry's, the record table's and the word after the
    // records. Counts of 5, 4 and 3 give 3.
    const uint32_t n = SDL_min(SDL_min(entry.m_lTileCount, recordCount), bound);
    for (uint32_t i = 0; i < n && *count < capacity; ++i) {
        const uint32_t prim = Word(prm, entry.m_lPrimOffsets + 4ull * i);
        if (prim == 0)
            continue;
        const uint64_t r = records + 4 + uint64_t(i) * kLoaderTileRecordBytes;
        if (Float(prm, r + 12) == Float(prm, r + 16) || Float(prm, r + 20) == Float(prm, r + 24))
            continue;
        // Checked after the skips above, so a bad prim offset on a skipped tile is no error. When
        // it does fail, the count still covers the tiles already written.
        if (!Inside(prim, 6, size))
            return Fail(error, "tile prim outside the member");
        if (Half(prm, prim + 2) != 2)
            continue;
        SLoaderTileSource& tile = out[(*count)++];
        // Skipped tiles leave gaps, so the position in the output does not tell the place in the
        // entry.
        tile.m_lIndex = i;
        tile.m_nTextureId = Half(prm, prim + 4);
        const float w = Float(prm, r + 28);
        const float h = Float(prm, r + 32);
        // The record holds the tile's centre with y pointing the other way. A centre of (100, 30)
        // and a size of 40 by 20 give a corner at (80, -40).
        tile.m_fX = Float(prm, r) - w / 2;
        tile.m_fY = -Float(prm, r + 4) - h / 2;
        tile.m_fWidth = w;
        tile.m_fHeight = h;
    }
    return true;
}

namespace {

constexpr uint32_t kRecordBytes = 96;
constexpr uint32_t kRecordOffsetFields[3] = {44, 72, 76};

}  // namespace

// Run this once per member. A second run would take the offsets already written for handles.
bool LoaderTextureOffsets(uint8_t* tex, size_t size, const char** error)
{
    if (error)
        *error = nullptr;
    if (!tex || size < 16)
        return Fail(error, "texture member has no header");
    const uint32_t listHandle = Word(tex, 0);
    const uint32_t table = Word(tex, 4);
    // The table may not overlap the 16-byte header, and lying below size keeps the subtraction in
    // the next step from wrapping.
    if (table < 16 || table >= size)
        return Fail(error, "texture handle table outside the member");
    // The stated count is cut to the 16-byte entries that fit. With size 1000 and the table at
    // 200, a count of 60 becomes 50.
    const uint32_t handles = uint32_t(SDL_min(uint64_t(Word(tex, 12)), (size - table) / 16));
    // Handle 0 and handles past the table give 0, which stands for "none" from here on.
    auto offsetOf = [&](uint32_t h) -> uint32_t { return h != 0 && h < handles ? Word(tex, table + 16ull * h) : 0; };
    const uint32_t list = offsetOf(listHandle);
    if (list == 0 || !Inside(list, 4, size))
        return Fail(error, "texture list outside the member");
    const uint32_t count = Word(tex, list);
    if (!Inside(uint64_t(list) + 4, uint64_t(count) * 4, size))
        return Fail(error, "texture list runs past the member");
    // A record listed twice is fixed once.
    uint8_t* fixed = static_cast<uint8_t*>(SDL_calloc(handles ? handles : 1, 1));
    if (!fixed)
        return Fail(error, "out of memory");
    // The failure returns all lie above this first write, so a failed call leaves the member
    // unchanged.
    SDL_memcpy(tex, &list, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t slot = uint64_t(list) + 4 + 4ull * i;
        const uint32_t handle = Word(tex, slot);
        uint32_t record = offsetOf(handle);
        // A record must lie inside the member and off the handle table.
        if (record == 0 || !Inside(record, kRecordBytes, size) ||
            (record < uint64_t(table) + 16ull * handles && uint64_t(record) + kRecordBytes > table))
            record = 0;
        // A dropped record keeps its slot with the value 0, so the list's count stays right and
        // LoaderTextureRecord passes over it.
        SDL_memcpy(tex + slot, &record, 4);
        // A nonzero record means offsetOf accepted the handle, so it is a valid index into fixed.
        if (record == 0 || fixed[handle])
            continue;
        fixed[handle] = 1;
        for (uint32_t field : kRecordOffsetFields) {
            const uint32_t value = offsetOf(Word(tex, uint64_t(record) + field));
            SDL_memcpy(tex + record + field, &value, 4);
        }
        const uint32_t zero = 0;
        SDL_memcpy(tex + record + 48, &zero, 4);
    }
    SDL_free(fixed);
    return true;
}

bool LoaderTextureRecord(const uint8_t* tex, size_t size, uint16_t id, STextureRecordPS2* record)
{
    if (!tex || size < 16)
        return false;
    const uint32_t list = Word(tex, 0);
    if (!Inside(list, 4, size))
        return false;
    const uint32_t count = Word(tex, list);
    if (!Inside(uint64_t(list) + 4, uint64_t(count) * 4, size))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Word(tex, uint64_t(list) + 4 + 4ull * i);
        // Offset 0 marks a record that LoaderTextureOffsets dropped.
        if (at == 0 || !Inside(at, kRecordBytes, size))
            continue;
        // If an id occurs more than once, the first record in the list wins.
        if (Half(tex, uint64_t(at) + 64) == id) {
            SDL_memcpy(record, tex + at, sizeof *record);
            return true;
        }
    }
    return false;
}
