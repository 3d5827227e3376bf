// Conversion of a PC texture member into a console texture file whose records point at PCTX
// blocks; no texel is decoded here, the levels are copied as stored.
#include "host/pcdata/pctextures.h"
#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Builds and edits the console texture file: a 16-byte head, then per texture a block, an optional
// frame list and a 96-byte record, then the list of record handles, and last a table that gives
// each handle its offset and length. PcConvertTextures first checks and measures all textures
// through ReadTexture, then writes them at a moving cursor into one buffer of exactly that size.
// PcTexturesFindRecord and PcTexturesAppendRgba reach an existing file through ReadHead, and
// appending relies on the list and table being the tail.
constexpr unsigned kIds = 2048;
constexpr size_t kTable = kIds * 4;
constexpr size_t kRecord = 96;
constexpr size_t kBlockHead = 128;
// Keeps sizes and offsets within the 32-bit fields of the file.
constexpr size_t kMaxOutput = size_t(1) << 31;

// What ReadTexture learns about one texture. It must start zeroed except for lOffset: zero stands
// for absent, and lTexelBytes is summed up from it.
struct STexture {
    uint32_t lOffset;   // record offset in the member, 0 = absent
    uint32_t lFormat;
    uint32_t lWidth;
    uint32_t lHeight;
    uint32_t lLevels;
    uint32_t lFlags;
    uint32_t lName;     // offset of the name in the member
    uint32_t lNameLength;
    // Offsets from the start of the member, pointing past each level's size word.
    uint32_t alLevelOffset[12];
    uint32_t alLevelSize[12];
    uint32_t lPalette;
    uint32_t lColours;
    uint32_t lFrames;   // offset of the frame ids, 0 = none
    uint32_t lFrameCount;
    uint32_t lFaces;    // offset of the six face ids, 0 = none
    // Bytes of all levels plus the palette's colours, without their size and count words.
    uint32_t lTexelBytes;
};

// Written byte by byte, so the result is little-endian on any host and `p` needs no alignment.
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// 160 stays 160, 161 becomes 176.
size_t Round16(size_t n)
{
    return (n + 15) & ~size_t(15);
}

// Returns false so that a caller can report and leave in one statement; a message too long for
// szError is cut.
bool Fail(SPcTexturesReport* report, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(report->szError, sizeof report->szError, format, args);
    va_end(args);
    return false;
}

unsigned Side(unsigned side, unsigned level)
{
    const unsigned s = side >> level;
    return s ? s : 1;
}

bool IsNormalMap(uint32_t format, uint32_t flags)
{
    return (flags & kPcTexFlagNormalMap) && (format == kPcTexDxt3 || format == kPcTexU8V8);
}

// Zero means unknown, and ReadTexture rejects the texture on it.
uint32_t FormatOfFourCc(uint32_t fourcc)
{
    switch (fourcc) {
    case 0x44585431: return kPcTexDxt1;
    case 0x44585433: return kPcTexDxt3;
    case 0x52474241: return kPcTexRgba;
    case 0x49382020: return kPcTexI8;
    case 0x55385638: return kPcTexU8V8;
    case 0x50414C4E: return kPcTexPalette;
    default: return 0;
    }
}

// Must count exactly what the second pass of PcConvertTextures writes. One 8x8 level in kPcTexDxt1
// is 32 bytes, giving 160; with the six face ids it is 184, rounded to 192.
size_t BlockLength(const STexture& t)
{
    return Round16(kBlockHead + size_t(t.lTexelBytes) + (t.lFaces ? 24 : 0));
}

// A count word and the ids: 3 ids take 16 bytes, 4 ids take 20, rounded to 32.
size_t ListLength(uint32_t count)
{
    return Round16(4 + 4 * size_t(count));
}

// The record of texture `id`, checked against the member; false with the report's message.
bool ReadTexture(const uint8_t* m, size_t size, unsigned id, uint32_t extra, STexture* t, SPcTexturesReport* report)
{
    const uint32_t at = t->lOffset;
    // 37 bytes are the 36 fixed ones and at least the name's terminator. Testing `at` first keeps
    // the subtraction from wrapping.
    if (at > size || size - at < 37)
        return Fail(report, "texture %u: record at 0x%x is outside the member", id, at);
    const uint8_t* r = m + at;
    const uint32_t fourcc = ReadLE32(r + 4), again = ReadLE32(r + 8);
    if (fourcc != again)
        return Fail(report, "texture %u: the two FourCCs differ (0x%x)", id, again);
    t->lFormat = FormatOfFourCc(fourcc);
    if (!t->lFormat)
        return Fail(report, "texture %u: unknown format 0x%08x", id, fourcc);
    if (ReadLE32(r + 12) != id)
        return Fail(report, "texture %u: record says id %u", id, ReadLE32(r + 12));
    // Height is stored before width.
    t->lHeight = ReadLE16(r + 16);
    t->lWidth = ReadLE16(r + 18);
    t->lLevels = ReadLE32(r + 20);
    t->lFlags = ReadLE32(r + 24);
    if (t->lWidth < 1 || t->lWidth > 4096 || t->lHeight < 1 || t->lHeight > 4096 || t->lLevels < 1 || t->lLevels > 12)
        return Fail(report, "texture %u: size or mip count out of range (%u levels)", id, t->lLevels);
    const uint32_t recordSize = ReadLE32(r);
    // From here on the record is known to lie inside the member, so the checks below only hold
    // positions against recordSize.
    if (recordSize < 37 || recordSize > size - at)
        return Fail(report, "texture %u: record size 0x%x runs past the member", id, recordSize);
    const void* nul = std::memchr(r + 36, 0, recordSize - 36);
    if (!nul)
        return Fail(report, "texture %u: name is not terminated inside its record (%u)", id, recordSize);
    t->lName = at + 36;
    t->lNameLength = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (r + 36));
    // Position of the next unread byte, never above recordSize, which keeps the subtractions below
    // from wrapping. A name of two letters puts the first size word at 39 and its texels at 43.
    size_t p = 36 + size_t(t->lNameLength) + 1;
    for (unsigned k = 0; k < t->lLevels; ++k) {
        if (recordSize - p < 4)
            return Fail(report, "texture %u: level %u header is outside its record", id, k);
        const uint32_t stored = ReadLE32(r + p);
        // The stored size must agree with format and dimensions, because the decoder computes the
        // same size and refuses a block where it differs.
        const unsigned need = PcTextureLevelSize(t->lFormat, Side(t->lWidth, k), Side(t->lHeight, k));
        if (stored != need)
            return Fail(report, "texture %u: level size %u, the format needs %u", id, stored, need);
        if (recordSize - p - 4 < stored)
            return Fail(report, "texture %u: level %u is outside its record", id, k);
        t->alLevelOffset[k] = static_cast<uint32_t>(at + p + 4);
        t->alLevelSize[k] = stored;
        t->lTexelBytes += stored;
        p += 4 + size_t(stored);
    }
    if (t->lFormat == kPcTexPalette) {
        if (recordSize - p < 4)
            return Fail(report, "texture %u: palette header is outside its record (%u)", id, recordSize);
        const uint32_t colours = ReadLE32(r + p);
        if (colours < 1 || colours > 256 || recordSize - p - 4 < 4 * size_t(colours))
            return Fail(report, "texture %u: palette of %u colours does not fit", id, colours);
        t->lPalette = static_cast<uint32_t>(at + p + 4);
        t->lColours = colours;
        t->lTexelBytes += 4 * colours;
        p += 4 + 4 * size_t(colours);
    }
    // The levels and palette must fill the record exactly; leftover bytes mean it was not
    // understood.
    if (p != recordSize)
        return Fail(report, "texture %u: %u bytes left over in its record", id, static_cast<unsigned>(recordSize - p));
    if ((t->lFlags & kPcTexFlagAnimated) && extra) {
        if (extra > size || size - extra < 4)
            return Fail(report, "texture %u: frame list at 0x%x is outside the member", id, extra);
        const uint32_t count = ReadLE32(m + extra);
        // Both counts mean no frames; the texture is then converted as a still one, with no error.
        if (count != 0 && count != 0xFFFFFFFFu) {
            // Dividing the space left, instead of multiplying the count, avoids overflow.
            if (count > kIds || (size - extra - 4) / 4 < count)
                return Fail(report, "texture %u: frame list of %u entries does not fit", id, count);
            t->lFrames = extra + 4;
            t->lFrameCount = count;
        }
    }
    // Unlike a bad frame list, a face list that does not fit or does not hold six ids is no error:
    // lFaces stays 0 and no faces are written.
    if ((t->lFlags & kPcTexFlagCubeMap) && extra && extra <= size && size - extra >= 28 && ReadLE32(m + extra) == 6)
        t->lFaces = extra + 4;
    return true;
}

// A frame or face id of the same file: the texture's own id when it names none.
uint32_t MapId(uint32_t target, unsigned own, const STexture* all, bool* replaced)
{
    // An id counts only if its texture is present, and so has a record in the output. `replaced`
    // is set but never cleared, so the caller resets it for each id.
    if (target < kIds && all[target].lOffset)
        return target;
    *replaced = true;
    return own;
}

void WriteRecord(uint8_t* r, unsigned id, unsigned width, unsigned height, unsigned levels, uint32_t format,
                 bool normal, const char* name, size_t nameLength, uint32_t blockHandle, uint32_t frameHandle,
                 size_t blockLength)
{
    // Fields not written below stay zero, and so does the byte that ends the name.
    SDL_memset(r, 0, kRecord);
    Put16(r, width);
    Put16(r + 2, height);
    // The end of a long name is kept: of 30 characters the first 7 are dropped. With 23 characters
    // from offset 20, the byte at 43 remains the terminator before the handle at 44.
    const size_t keep = nameLength > 23 ? 23 : nameLength;
    SDL_memcpy(r + 20, name + (nameLength - keep), keep);
    Put32(r + 44, blockHandle);
    Put32(r + 48, frameHandle);
    // The word PcTextureBlock expects as its format: 0x5043 in the upper half, the block's kind in
    // the lower.
    Put32(r + 52, 0x50430000u | format);
    Put32(r + 56, static_cast<uint32_t>(blockLength));
    Put32(r + 60, 0x3F800000u);   // 1.0f
    // The field PcTexturesFindRecord searches by.
    Put16(r + 64, id);
    Put32(r + 68, (levels == 1 ? 0x30000000u : 0xB0000000u) | (normal ? 0x2000u : 0));
    Put32(r + 76, blockHandle);
    // The default descriptor. ConvertTextures may overwrite it with a value of 2 or more.
    Put32(r + 80, 1);
    r[84] = static_cast<uint8_t>(levels);
}

// An entry is 16 bytes and its index is the handle.
void WriteHandle(uint8_t* table, uint32_t handle, size_t offset, size_t length)
{
    uint8_t* e = table + 16 * size_t(handle);
    Put32(e, static_cast<uint32_t>(offset));
    Put32(e + 4, static_cast<uint32_t>(length));
    Put32(e + 8, 1);
    Put32(e + 12, 0);
}

// The handle table and texture list of a converted file, when they are where they must be.
struct SLayout {
    uint32_t lListHandle;
    uint32_t lTable;
    uint32_t lHandles;
    uint32_t lListOffset;
    uint32_t lListLength;
    // As stored in the list; the users of ReadHead compare it with lListLength themselves.
    uint32_t lCount;
};

bool ReadHead(const uint8_t* f, size_t size, SLayout* l)
{
    if (!f || size < 16)
        return false;
    l->lListHandle = ReadLE32(f);
    l->lTable = ReadLE32(f + 4);
    l->lHandles = ReadLE32(f + 12);
    // Each test makes the next expression valid: the table starts inside the file, all its entries
    // fit, and the list's handle is one of them.
    if (l->lTable > size || (size - l->lTable) / 16 < l->lHandles || l->lListHandle >= l->lHandles)
        return false;
    const uint8_t* e = f + l->lTable + 16 * size_t(l->lListHandle);
    l->lListOffset = ReadLE32(e);
    l->lListLength = ReadLE32(e + 4);
    if (l->lListOffset > size || l->lListLength > size - l->lListOffset || l->lListLength < 4)
        return false;
    l->lCount = ReadLE32(f + l->lListOffset);
    return true;
}

}  // namespace

bool PcConvertTextures(const uint8_t* member, size_t size, uint8_t** out, size_t* outSize, SPcTexturesReport* report)
{
    SPcTexturesReport local;
    if (!report)
        report = &local;
    SDL_memset(report, 0, sizeof *report);
    // Cleared before the first check that can fail, so a failed call leaves null and 0 in the
    // outputs given.
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    if (!out || !outSize)
        return Fail(report, "no output");
    if (!member || size < 16 || size >= kMaxOutput)
        return Fail(report, "member of %u bytes is out of range", static_cast<unsigned>(size));
    const uint32_t records = ReadLE32(member), extras = ReadLE32(member + 4);
    if (records > size || size - records < kTable || extras > size || size - extras < kTable)
        return Fail(report, "tables at 0x%x and 0x%x are outside the member", records, extras);
    STexture* all = static_cast<STexture*>(std::calloc(kIds, sizeof(STexture)));
    if (!all)
        return Fail(report, "out of memory");
    // The table position is the texture's id, and an offset of 0 leaves the id unused.
    for (unsigned id = 0; id < kIds; ++id)
        all[id].lOffset = ReadLE32(member + records + 4 * id);
    size_t total = 16;
    uint32_t textures = 0, animated = 0;
    for (unsigned id = 0; id < kIds; ++id) {
        STexture& t = all[id];
        if (!t.lOffset)
            continue;
        // One bad texture rejects the whole member, with the message of that texture.
        if (!ReadTexture(member, size, id, ReadLE32(member + extras + 4 * id), &t, report)) {
            std::free(all);
            return false;
        }
        ++textures;
        animated += t.lFrames ? 1 : 0;
        // These are the amounts the second pass adds to the cursor. Each is a multiple of 16, so
        // all parts and the handle table start on 16-byte boundaries.
        total += BlockLength(t) + kRecord + (t.lFrames ? ListLength(t.lFrameCount) : 0);
    }
    // Handle 0 for the head, two per texture, one per frame list and one for the texture list.
    // Three textures, one of them animated, need 9, and the list gets the last, 8.
    const uint32_t handles = 2 + 2 * textures + animated;
    const size_t dataSize = total + ListLength(textures);
    const size_t fileSize = dataSize + 16 * size_t(handles);
    if (fileSize >= kMaxOutput) {
        std::free(all);
        return Fail(report, "converted buffer of %u MB is too large", static_cast<unsigned>(fileSize >> 20));
    }
    // Zeroed, so padding and header fields that do not apply need no writing.
    uint8_t* f = static_cast<uint8_t*>(std::calloc(1, fileSize));
    if (!f) {
        std::free(all);
        return Fail(report, "out of memory for %u bytes", static_cast<unsigned>(fileSize));
    }
    uint8_t* table = f + dataSize;
    // The extra element keeps the request above zero bytes when no texture is present.
    uint32_t* recordHandles = static_cast<uint32_t*>(std::malloc(4 * size_t(textures) + 4));
    if (!recordHandles) {
        std::free(f);
        std::free(all);
        return Fail(report, "out of memory");
    }
    // Handle 0 is taken by the file's own head, which leaves 0 free to mean no frame list in a
    // record.
    WriteHandle(table, 0, 0, 16);
    uint32_t handle = 0;
    size_t cursor = 16;
    uint32_t written = 0;
    for (unsigned id = 0; id < kIds; ++id) {
        const STexture& t = all[id];
        if (!t.lOffset)
            continue;
        // The PCTX block.
        const size_t blockLength = BlockLength(t);
        uint8_t* b = f + cursor;
        Put32(b, 0x58544350u);
        Put32(b + 4, t.lFormat);
        Put16(b + 8, t.lWidth);
        Put16(b + 10, t.lHeight);
        Put32(b + 12, t.lLevels);
        Put32(b + 16, t.lFlags);
        // Offsets inside a block count from the block's start, so the block can be read without
        // the file. The table of 12 levels from byte 32 ends exactly at kBlockHead.
        size_t at = kBlockHead;
        for (unsigned k = 0; k < t.lLevels; ++k) {
            Put32(b + 32 + 8 * k, static_cast<uint32_t>(at));
            Put32(b + 36 + 8 * k, t.alLevelSize[k]);
            SDL_memcpy(b + at, member + t.alLevelOffset[k], t.alLevelSize[k]);
            at += t.alLevelSize[k];
        }
        // Only palette textures have colours. They follow the last level, and PcTextureDecodeLevel
        // finds them through the words at 20 and 24.
        if (t.lColours) {
            Put32(b + 20, static_cast<uint32_t>(at));
            Put32(b + 24, t.lColours);
            SDL_memcpy(b + at, member + t.lPalette, 4 * size_t(t.lColours));
            at += 4 * size_t(t.lColours);
        }
        if (t.lFaces) {
            Put32(b + 28, static_cast<uint32_t>(at));
            for (unsigned i = 0; i < 6; ++i) {
                // Face ids replaced by the texture's own are not counted in the report, unlike
                // frame ids.
                bool replaced = false;
                Put32(b + at + 4 * i, MapId(ReadLE32(member + t.lFaces + 4 * i), id, all, &replaced));
            }
        }
        const uint32_t blockHandle = ++handle;
        WriteHandle(table, blockHandle, cursor, blockLength);
        cursor += blockLength;
        // The frame list.
        uint32_t frameHandle = 0;
        if (t.lFrames) {
            const size_t length = ListLength(t.lFrameCount);
            Put32(f + cursor, t.lFrameCount);
            for (uint32_t i = 0; i < t.lFrameCount; ++i) {
                bool replaced = false;
                Put32(f + cursor + 4 + 4 * size_t(i), MapId(ReadLE32(member + t.lFrames + 4 * size_t(i)), id, all, &replaced));
                report->lBadFrames += replaced ? 1 : 0;
            }
            frameHandle = ++handle;
            WriteHandle(table, frameHandle, cursor, length);
            cursor += length;
            ++report->lAnimated;
        }
        // The console record.
        const bool normal = IsNormalMap(t.lFormat, t.lFlags);
        WriteRecord(f + cursor, id, t.lWidth, t.lHeight, t.lLevels, t.lFormat, normal,
                    reinterpret_cast<const char*>(member + t.lName), t.lNameLength, blockHandle, frameHandle,
                    blockLength);
        // The list names records, not blocks, and keeps them in ascending id order.
        recordHandles[written++] = ++handle;
        WriteHandle(table, handle, cursor, kRecord);
        cursor += kRecord;
        ++report->lTextures;
        ++report->alFormats[t.lFormat];
        report->lLevels += t.lLevels;
        report->lNormalMaps += normal ? 1 : 0;
        report->lCubeMaps += (t.lFlags & kPcTexFlagCubeMap) ? 1 : 0;
        report->lTexelBytes += t.lTexelBytes;
    }
    Put32(f + cursor, written);
    for (uint32_t i = 0; i < written; ++i)
        Put32(f + cursor + 4 + 4 * size_t(i), recordHandles[i]);
    const uint32_t listHandle = ++handle;
    WriteHandle(table, listHandle, cursor, ListLength(written));
    cursor += ListLength(written);
    std::free(recordHandles);
    std::free(all);
    Put32(f, listHandle);
    Put32(f + 4, static_cast<uint32_t>(dataSize));
    Put32(f + 8, static_cast<uint32_t>(fileSize));
    Put32(f + 12, handles);
    // Compares the two passes: if the handles or bytes written differ from those measured, the
    // buffer is dropped and `*out` is still null.
    if (listHandle != 1 + 2 * textures + animated || cursor != dataSize) {
        std::free(f);
        return Fail(report, "internal layout error (%u handles, cursor 0x%x)", listHandle, static_cast<unsigned>(cursor));
    }
    report->lOutputSize = static_cast<uint32_t>(fileSize);
    *out = f;
    *outSize = fileSize;
    return true;
}

uint8_t* PcTexturesFindRecord(uint8_t* file, size_t size, unsigned id)
{
    SLayout l;
    if (!ReadHead(file, size, &l))
        return nullptr;
    const uint8_t* table = file + l.lTable;
    // The stored count and the list's length both bound the scan, so a count too large for the
    // list cannot lead past it.
    for (uint32_t i = 0; i < l.lCount && 4 + 4 * size_t(i) + 4 <= l.lListLength; ++i) {
        const uint32_t h = ReadLE32(file + l.lListOffset + 4 + 4 * size_t(i));
        if (h >= l.lHandles)
            return nullptr;
        const uint32_t offset = ReadLE32(table + 16 * size_t(h)), length = ReadLE32(table + 16 * size_t(h) + 4);
        // One bad handle ends the search with null, even if the id would follow later in the list.
        if (offset > size || length > size - offset || length < kRecord || size - offset < kRecord)
            return nullptr;
        // The pointer leads into the file itself, so writes through it change the file.
        if (ReadLE16(file + offset + 64) == id)
            return file + offset;
    }
    return nullptr;
}

bool PcTexturesAppendRgba(uint8_t** file, size_t* size, unsigned id, const char* name, unsigned width,
                          unsigned height, unsigned levels, const uint8_t* rgba)
{
    if (levels < 1 || levels > 12 || width == 0 || width > 4096 || height == 0 || height > 4096 || id < 1 ||
        id >= kIds || !file || !size || !*file || *size < 16 || !rgba)
        return false;
    uint8_t* f = *file;
    const size_t oldSize = *size;
    // Ids stay unique: a texture already in the file is not replaced.
    if (PcTexturesFindRecord(f, oldSize, id))
        return false;
    SLayout l;
    // Appending rebuilds the tail, so the list must have the last handle and end where the table
    // begins. PcConvertTextures produces this layout and this method keeps it, so further textures
    // can be appended.
    if (!ReadHead(f, oldSize, &l) || l.lHandles <= 1 || l.lHandles != l.lListHandle + 1 || l.lListOffset > l.lTable ||
        l.lListLength <= 3 || size_t(l.lListOffset) + l.lListLength != l.lTable || (l.lListLength - 4) / 4 < l.lCount)
        return false;
    size_t texels = 0;
    for (unsigned k = 0; k < levels; ++k)
        texels += size_t(Side(width, k)) * Side(height, k) * 4;
    const size_t blockLength = Round16(kBlockHead + texels);
    // The count word, the old ids and the new one: with 3 old ids 20 bytes, rounded to 32.
    const size_t listLength = Round16(8 + 4 * size_t(l.lCount));
    const uint32_t handles = l.lHandles + 2;
    // The new block starts where the old list began; list and table move behind the new record.
    const size_t blockAt = l.lListOffset, recordAt = blockAt + blockLength, listAt = recordAt + kRecord;
    const size_t tableAt = listAt + listLength;
    const size_t newSize = tableAt + 16 * size_t(handles);
    if (newSize >= kMaxOutput)
        return false;
    uint8_t* n = static_cast<uint8_t*>(std::calloc(1, newSize));
    if (!n)
        return false;
    // Nothing before the old list moves, so the offsets of the existing blocks, frame lists and
    // records remain valid.
    SDL_memcpy(n, f, blockAt);
    uint8_t* b = n + blockAt;
    Put32(b, 0x58544350u);
    Put32(b + 4, kPcTexRgba);
    Put16(b + 8, width);
    Put16(b + 10, height);
    Put32(b + 12, levels);
    size_t at = kBlockHead;
    for (unsigned k = 0; k < levels; ++k) {
        const size_t bytes = size_t(Side(width, k)) * Side(height, k) * 4;
        Put32(b + 32 + 8 * k, static_cast<uint32_t>(at));
        Put32(b + 36 + 8 * k, static_cast<uint32_t>(bytes));
        at += bytes;
    }
    // The caller's levels must lie back to back, largest first and without padding, as the offsets
    // above assume.
    SDL_memcpy(b + kBlockHead, rgba, texels);
    // The block takes over the old list's handle. If that was 8, the block is 8, the record 9 and
    // the list 10, and the count goes from 9 to 11.
    const uint32_t blockHandle = l.lListHandle, recordHandle = l.lListHandle + 1, listHandle = l.lListHandle + 2;
    const char* label = name ? name : "";
    WriteRecord(n + recordAt, id, width, height, levels, kPcTexRgba, false, label, std::strlen(label), blockHandle, 0,
                blockLength);
    Put32(n + listAt, l.lCount + 1);
    SDL_memcpy(n + listAt + 4, f + l.lListOffset + 4, 4 * size_t(l.lCount));
    Put32(n + listAt + 4 + 4 * size_t(l.lCount), recordHandle);
    uint8_t* table = n + tableAt;
    // Copies the entries below the old list's handle, so those handles keep their meaning and the
    // old ids in the list stay right.
    SDL_memcpy(table, f + l.lTable, 16 * size_t(l.lListHandle));
    WriteHandle(table, blockHandle, blockAt, blockLength);
    WriteHandle(table, recordHandle, recordAt, kRecord);
    WriteHandle(table, listHandle, listAt, listLength);
    Put32(n, listHandle);
    Put32(n + 4, static_cast<uint32_t>(tableAt));
    Put32(n + 8, static_cast<uint32_t>(newSize));
    Put32(n + 12, handles);
    // Freed only once the new file is complete; on each failure above the caller's file is
    // untouched. Pointers into the old buffer, such as a record from PcTexturesFindRecord, end
    // here.
    std::free(f);
    *file = n;
    *size = newSize;
    return true;
}
