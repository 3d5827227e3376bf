// Reading a sound-stream container's index: the 40-byte header, the 72-byte records and the
// region of names and format blocks that ends at the index. Everything read is bounded: the
// entry count, the name lengths, the region's size and the 64-bit offset arithmetic.
#include "host/sound/pcstreamindex.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Loads a container's index into three heap blocks (entries, packed names and an array of entry
// pointers) and answers lookups by binary search over the pointers. PcStreamIndexRead fills all
// three and leaves the pointers in data-offset order, which PcStreamIndexLowerOffset needs.
// PcStreamIndexSortByName reorders the same array for PcStreamIndexFindName, so an index serves
// one kind of search at a time. Entries point into the name block, so no entry pointer may be used
// after PcStreamIndexFree.
constexpr uint32_t kRecordSize = 72;

// Joins two 32-bit halves, low half first: the bytes 01 00 00 00 01 00 00 00 give 0x100000001.
uint64_t IndexLE64(const uint8_t* p)
{
    return uint64_t(ReadLE32(p)) | (uint64_t(ReadLE32(p + 4)) << 32);
}

// Reads exactly `size` bytes (at most 4 GiB - 1 at a time).
bool ReadExact(FnPcStreamReadAt read, void* context, uint64_t offset, void* buffer, uint64_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        // The callback takes a 32-bit size, so larger requests go out in pieces of 1 GiB. A size
        // of 0 succeeds without calling it.
        const uint32_t piece = size > 0x40000000u ? 0x40000000u : uint32_t(size);
        if (read(context, offset, out, piece) != piece)
            return false;
        offset += piece;
        out += piece;
        size -= piece;
    }
    return true;
}

// Bytes from the data offset to the end of the last chunk holding audio.
uint64_t EntrySpan(const SPcStreamEntry& e)
{
    if (!e.m_bLip)
        return e.m_lDataSize;
    // Both divisions round up. With 4,096-byte chunks, 10,000 bytes of audio fill 3 chunks; at a
    // spacing of 2 they need 2 lip blocks, so the span is 10000 + 8192 = 18192. A spacing of 0
    // means a single lip block and avoids the division by zero.
    const uint64_t audioChunks = (e.m_lDataSize + kPcStreamChunk - 1) / kPcStreamChunk;
    const uint64_t lipChunks = e.m_lLipSpacing == 0 ? 1 : (audioChunks + e.m_lLipSpacing - 1) / e.m_lLipSpacing;
    return e.m_lDataSize + (lipChunks > 0 ? lipChunks : 1) * kPcStreamChunk;
}

// The sorted elements are pointers, so each argument is a pointer to a pointer. All entries lie in
// one array, so comparing addresses compares index positions; this fixes the order of equal keys,
// which SDL_qsort alone does not promise.
int CompareOffset(const void* a, const void* b)
{
    const SPcStreamEntry* x = *static_cast<SPcStreamEntry* const*>(a);
    const SPcStreamEntry* y = *static_cast<SPcStreamEntry* const*>(b);
    if (x->m_lDataOffset != y->m_lDataOffset)
        return x->m_lDataOffset < y->m_lDataOffset ? -1 : 1;
    return x < y ? -1 : (x > y ? 1 : 0);  // index order among equal offsets
}

int CompareName(const void* a, const void* b)
{
    const SPcStreamEntry* x = *static_cast<SPcStreamEntry* const*>(a);
    const SPcStreamEntry* y = *static_cast<SPcStreamEntry* const*>(b);
    // The comparison must stay the same as the one in PcStreamIndexFindName, or its binary search
    // would miss names.
    const int c = SDL_strcasecmp(x->m_szName, y->m_szName);
    if (c != 0)
        return c;
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

bool PcStreamHeaderMagic(const uint8_t* header)
{
    // Twelve bytes leave out the literal's terminating zero, which the file need not contain.
    return header && SDL_memcmp(header, kPcStreamMagic, 12) == 0;
}

bool PcStreamEntryPlayable(const SPcStreamEntry& e)
{
    if (e.m_lFrames == 0 || e.m_lDataSize == 0 || e.m_lChannels < 1 || e.m_lChannels > 2 || e.m_lRate < 1000 ||
        e.m_lRate > 192000)
        return false;
    // Codec 0, which PcStreamIndexRead sets on entries whose data is out of bounds, fails here.
    // Codec 3 is accepted with one channel only.
    return e.m_lCodec == 2 || e.m_lCodec == 4 || (e.m_lCodec == 3 && e.m_lChannels == 1);
}

bool PcStreamNameIsWave(const char* name)
{
    const size_t length = name ? SDL_strlen(name) : 0;
    return length >= 5 && SDL_strcasecmp(name + length - 4, ".wav") == 0;
}

// Works on a partly filled index too, since SDL_free accepts null, and the reset lets it be called
// again.
void PcStreamIndexFree(SStreamIndex* index)
{
    if (!index)
        return;
    SDL_free(index->m_pEntries);
    SDL_free(index->m_pNames);
    SDL_free(index->m_ppSorted);
    *index = SStreamIndex{};
}

bool PcStreamIndexRead(FnPcStreamReadAt read, void* context, uint64_t fileSize, SStreamIndex* out)
{
    if (!read || !out)
        return false;
    // The old contents are freed first, so `out` must be a valid or default-initialised index,
    // never raw memory. After any later failure it is empty.
    PcStreamIndexFree(out);
    uint8_t header[kPcStreamHeader];
    if (!ReadExact(read, context, 0, header, sizeof header) || !PcStreamHeaderMagic(header))
        return false;
    const uint64_t indexOffset = ReadLE32(header + 16);
    const uint32_t count = ReadLE32(header + 20);
    // The limit also bounds the record allocation: 65536 * 72 = 4,718,592 bytes.
    if (count < 1 || count > kPcStreamMaxEntries)
        return false;
    const uint64_t recordBytes = uint64_t(count) * kRecordSize;
    auto* records = static_cast<uint8_t*>(SDL_malloc(recordBytes));
    if (!records || !ReadExact(read, context, indexOffset, records, recordBytes)) {
        SDL_free(records);
        return false;
    }
    // Starting at the index offset means the minimum can only move down, so the region size below
    // cannot wrap. An index at 5000 with its lowest format block at 4000 and lowest name at 4200
    // gives a region of 1000 bytes from 4000.
    uint64_t regionStart = indexOffset;
    uint64_t nameBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + size_t(i) * kRecordSize;
        const uint64_t formatOffset = IndexLE64(r + 24);
        const uint64_t nameLength = IndexLE64(r + 40);
        const uint64_t nameOffset = IndexLE64(r + 48);
        if (nameLength > kPcStreamMaxName) {
            SDL_free(records);
            return false;
        }
        regionStart = SDL_min(regionStart, SDL_min(formatOffset, nameOffset));
        // One more byte per name for its terminator; the packing loop below uses exactly this
        // total.
        nameBytes += nameLength + 1;
    }
    const uint64_t regionSize = indexOffset - regionStart;
    // An empty region still allocates one byte, so null here means only too large or out of
    // memory. The joint check below handles both.
    uint8_t* region = regionSize <= kPcStreamMaxRegion ? static_cast<uint8_t*>(SDL_malloc(regionSize ? regionSize : 1))
                                                         : nullptr;
    out->m_pEntries = static_cast<SPcStreamEntry*>(SDL_calloc(count, sizeof(SPcStreamEntry)));
    out->m_pNames = static_cast<char*>(SDL_malloc(nameBytes));
    out->m_ppSorted = static_cast<SPcStreamEntry**>(SDL_malloc(sizeof(SPcStreamEntry*) * count));
    if (!region || !out->m_pEntries || !out->m_pNames || !out->m_ppSorted ||
        !ReadExact(read, context, regionStart, region, regionSize)) {
        SDL_free(region);
        SDL_free(records);
        PcStreamIndexFree(out);
        return false;
    }
    char* names = out->m_pNames;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + size_t(i) * kRecordSize;
        SPcStreamEntry& e = out->m_pEntries[i];
        e = SPcStreamEntry{};
        e.m_lDataOffset = IndexLE64(r + 8);
        e.m_lDataSize = IndexLE64(r + 16);
        e.m_bLip = ReadLE32(r + 56) == 4;
        // The stored value divided by 4 is the number of audio chunks between lip blocks: 8
        // becomes 2.
        e.m_lLipSpacing = ReadLE32(r + 60) / 4;
        const uint64_t formatOffset = IndexLE64(r + 24);
        const uint32_t formatSize = ReadLE32(r + 32);
        const uint64_t nameLength = IndexLE64(r + 40);
        const uint64_t nameOffset = IndexLE64(r + 48);
        // Offsets below the region start cannot occur (it is their minimum); the ends are checked.
        if (nameOffset <= indexOffset && nameLength <= indexOffset - nameOffset)
            SDL_memcpy(names, region + (nameOffset - regionStart), size_t(nameLength));
        else
            SDL_memset(names, 0, size_t(nameLength));
        // A name that does not end before the index was zero-filled above, so it reads as empty
        // while its entry keeps its place.
        names[nameLength] = '\0';
        e.m_szName = names;
        names += nameLength + 1;
        // The 20 bytes must fit before the index. Comparing the offset first keeps the subtraction
        // from wrapping.
        if (formatSize >= 20 && formatOffset <= indexOffset && indexOffset - formatOffset >= 20) {
            const uint8_t* f = region + (formatOffset - regionStart);
            e.m_lCodec = ReadLE32(f);
            e.m_lChannels = ReadLE32(f + 8);
            e.m_lRate = ReadLE32(f + 12);
            // The stored count covers all channels: 88200 with 2 channels gives 44100 frames. Zero
            // channels give zero frames instead of a division by zero.
            e.m_lFrames = e.m_lChannels ? ReadLE32(f + 4) / e.m_lChannels : 0;
        }
        // Data that would pass the end of the file (or of 64-bit offsets) is never played.
        const uint64_t span = EntrySpan(e);
        // The order matters: EntrySpan can wrap for sizes above half the 64-bit range, so those
        // are refused first, and the second test keeps the sum in the third from wrapping. The
        // entry stays in the index, but codec 0 makes it unplayable.
        if (e.m_lDataSize > UINT64_MAX / 2 || e.m_lDataOffset > UINT64_MAX - span ||
            (fileSize && e.m_lDataOffset + span > fileSize))
            e.m_lCodec = 0;
        out->m_ppSorted[i] = &e;
    }
    out->m_lCount = count;
    SDL_free(region);
    SDL_free(records);
    SDL_qsort(out->m_ppSorted, count, sizeof(SPcStreamEntry*), CompareOffset);
    return true;
}

// After this call PcStreamIndexLowerOffset gives no meaningful result on the index until it is
// read again.
void PcStreamIndexSortByName(SStreamIndex* index)
{
    if (index && index->m_lCount)
        SDL_qsort(index->m_ppSorted, index->m_lCount, sizeof(SPcStreamEntry*), CompareName);
}

uint32_t PcStreamIndexLowerOffset(const SStreamIndex& index, uint64_t offset)
{
    // Lower-bound search: offsets 0, 4096, 4096, 8192 searched for 4096 give position 1, the first
    // of the equal run. When every offset is below, the result is m_lCount, so callers must check
    // it before indexing.
    uint32_t lo = 0, hi = index.m_lCount;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (index.m_ppSorted[mid]->m_lDataOffset < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

const SPcStreamEntry* PcStreamIndexFindName(const SStreamIndex& index, const char* name)
{
    if (!name || !index.m_lCount)
        return nullptr;
    uint32_t lo = 0, hi = index.m_lCount;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (SDL_strcasecmp(index.m_ppSorted[mid]->m_szName, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search stops at the first name not below the wanted one, which may be a different name,
    // hence the equality test. Among duplicates the entry earliest in the file is returned.
    return lo < index.m_lCount && SDL_strcasecmp(index.m_ppSorted[lo]->m_szName, name) == 0 ? index.m_ppSorted[lo]
                                                                                            : nullptr;
}
