// The prim pack: a scene's prim file checked, compacted (queued prims released, blocks whose
// reference count reaches 0 dropped) and installed into the global handle table.
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

// Three 32-bit words; also the least size the block of handle 0 may have.
constexpr uint32_t kHeaderSize = 12;

// The words at bytes 0, 4 and 8. CompactPrimBuffer rewrites the first and last after packing; the
// count stays.
struct SPrimFileHeader {
    uint32_t m_lTableOffset;
    uint32_t m_lCount;
    uint32_t m_lDataEnd;
};

// Reads 12 bytes unchecked, so PrimFileBounded tests the length before calling it.
SPrimFileHeader ReadHeader(const unsigned char* buffer)
{
    SPrimFileHeader header = {ReadLE32(buffer), ReadLE32(buffer + 4), ReadLE32(buffer + 8)};
    // Buffers written by the PC prim converter give the end of their blocks, where the handle
    // table begins; the data then ends with the table.
    const uint64_t tableEnd = header.m_lTableOffset + uint64_t(sizeof(SHandleTableEntry)) * header.m_lCount;
    // The sum is made in 64 bits because the count is still unchecked here. If it does not fit 32
    // bits, the data end stays at the table's start and PrimFileBounded refuses the file.
    if (header.m_lDataEnd == header.m_lTableOffset && tableEnd <= UINT32_MAX)
        header.m_lDataEnd = static_cast<uint32_t>(tableEnd);
    return header;
}

// Returns a copy: changes to reference counts reach the file only when CompactPrimBuffer writes
// the table back. The header must have passed PrimFileBounded.
std::vector<SHandleTableEntry> ReadTable(const unsigned char* buffer, const SPrimFileHeader& header)
{
    std::vector<SHandleTableEntry> entries(header.m_lCount);
    if (header.m_lCount)
        std::memcpy(entries.data(), buffer + header.m_lTableOffset, sizeof(SHandleTableEntry) * header.m_lCount);
    return entries;
}

// Points the handle table at the blocks of `buffer` whose count is not 0 (entry 0 stays null).
void FillHandles(unsigned char* buffer, const SHandleTableEntry* entries, uint32_t count)
{
    // Clearing first leaves null every handle that the loop skips or that lies beyond count.
    PrimHandlesClear();
    for (uint32_t j = 1; j < count; ++j) {
        // PrimFileBounded does not check the offsets of entries with count 0, so they must not
        // become pointers.
        if (entries[j].m_lRefCount == 0)
            continue;
        g_apPrimHandleToPointerTable[j] = buffer + entries[j].m_lOffset;
        g_alPrimHandleToSizeTable[j] = entries[j].m_lSize;
    }
}

// Releases what the prims of one queued chain name (the rules depend on the queued prim's kind
// and on each walked prim's kind, pack type and draw mode).
class SReleaseWalk {
public:
    explicit SReleaseWalk(ZRenderBaseDll& module) : m_rModule(module) {}

    // False when the queued prim names nothing or is of a kind that cannot be queued.
    bool Walk(uint32_t queued)
    {
        uint32_t size = 0;
        // The kind occupies bytes 2 and 3, hence the minimum of 4 bytes.
        if (!PrimBlock(queued, &size) || size < 4)
            return false;
        const uint16_t queuedKind = PrimField<uint16_t>(queued, 2);
        // Kind 12 is accepted, but nothing is released for it.
        if (queuedKind == 12)
            return true;
        if (queuedKind != 0 && queuedKind != 1 && queuedKind != 6)
            return false;
        uint32_t h = queued;
        // The step limit ends the walk if a chain links back to itself.
        for (uint32_t step = 0; h && step < kPrimChainLimit; ++step) {
            if (!PrimBlock(h))
                break;
            // The link is read while h still holds its reference, since h is released before the
            // walk moves on.
            const uint32_t next = PrimField<uint32_t>(h, 8);
            // The rules follow the kind of the queued prim for the whole chain, not just for its
            // head.
            Prim(queuedKind, h, step == 0);
            m_rModule.FreeTextureData(PrimField<uint16_t>(h, 4));
            PrimRelease(h);
            h = next;
        }
        return true;
    }

private:
    // Releases the handle stored at a byte offset inside prim h.
    void Field(uint32_t h, uint32_t offset) { PrimRelease(PrimField<uint32_t>(h, offset)); }

    void Prim(uint16_t queuedKind, uint32_t h, bool first)
    {
        const uint8_t packType = PrimField<uint8_t>(h, 1);
        const uint16_t kind = PrimField<uint16_t>(h, 2);
        const bool headOwned = (PrimField<uint8_t>(h, 17) & 0x10) != 0;
        const uint32_t chunks = PrimField<uint32_t>(h, 60);
        // Queued kinds 0 and 6. Field 24 is released once per chain, through its first prim.
        if (queuedKind != 1) {
            if (first)
                Field(h, 24);
            // With this bit set, field 36 is the only other one given up; the remaining fields and
            // the chunks keep their references.
            if (headOwned) {
                Field(h, 36);
                return;
            }
            for (uint32_t offset : {32u, 36u, 40u, 44u, 56u})
                Field(h, offset);
            // The chunk block's own field is read before the block itself is released.
            Field(chunks, 4);
            PrimRelease(chunks);
            if (kind == 6) {
                Field(h, 72);
                Field(h, 76);
            }
            return;
        }
        // In a chain queued as kind 1, prims of pack type 8 release neither field 56 nor their
        // chunks, and the first prim gives up only field 24 here.
        if (packType == 8) {
            if (first) {
                Field(h, 24);
            } else if (headOwned) {
                Field(h, 36);
            } else {
                Field(h, 32);
                Field(h, 36);
                if (kind == 6) {
                    Field(h, 72);
                    Field(h, 76);
                }
                Field(h, 40);
                Field(h, 44);
            }
        } else {
            // Other pack types ignore the bit in byte 17 and also release the chunk block's field
            // 28.
            if (first)
                Field(h, 24);
            for (uint32_t offset : {32u, 36u, 40u, 44u, 56u})
                Field(h, offset);
            Field(chunks, 4);
            Field(chunks, 28);
            PrimRelease(chunks);
        }
        if (kind == 1) {
            // The list covers every fourth offset from 80 to 140 except 104. Those go once, with
            // the first prim, while 104 goes for each prim of kind 1: three such prims in a chain
            // release 104 three times.
            if (first) {
                for (uint32_t offset : {80u, 84u, 88u, 92u, 96u, 100u, 112u, 116u, 124u, 128u, 132u, 140u, 120u, 136u, 108u})
                    Field(h, offset);
            }
            Field(h, 104);
        }
    }

    ZRenderBaseDll& m_rModule;
};

}  // namespace

// The checks build on each other: each one makes the reads and subtractions of the next valid, so
// their order matters.
bool ZRenderBaseDll::PrimFileBounded(const unsigned char* buffer, unsigned length)
{
    if (!buffer || length < kHeaderSize) {
        SDL_Log("render: the prim file is shorter than its header (%u bytes)", length);
        return false;
    }
    const SPrimFileHeader header = ReadHeader(buffer);
    if (header.m_lDataEnd > length) {
        SDL_Log("render: the prim file's data end %u lies past its %u bytes", header.m_lDataEnd, length);
        return false;
    }
    // At least one entry is needed, because handle 0 must name the header; the upper limit is the
    // size of the global handle tables.
    if (header.m_lCount == 0 || header.m_lCount > kPrimHandleCount) {
        SDL_Log("render: the prim file's handle count %u is not between 1 and %u", header.m_lCount, kPrimHandleCount);
        return false;
    }
    // The offset is compared first so the subtraction cannot wrap. With a data end of 1000 and a
    // table at 400, the entries may take 600 bytes.
    if (header.m_lTableOffset > header.m_lDataEnd ||
        uint64_t(header.m_lCount) * sizeof(SHandleTableEntry) > header.m_lDataEnd - header.m_lTableOffset) {
        SDL_Log("render: the prim file's handle table lies outside its data");
        return false;
    }
    const unsigned char* table = buffer + header.m_lTableOffset;
    // Handle 0 must start at byte 0 and cover the header, so that packing, which places it first,
    // keeps the header at the front.
    if (ReadLE32(table) != 0 || ReadLE32(table + 4) < kHeaderSize) {
        SDL_Log("render: the prim file's first handle does not name its header");
        return false;
    }
    for (uint32_t j = 0; j < header.m_lCount; ++j) {
        const unsigned char* entry = table + sizeof(SHandleTableEntry) * j;
        const uint32_t offset = ReadLE32(entry), size = ReadLE32(entry + 4);
        // Subtracting instead of adding offset and size avoids overflow. With a data end of 1000,
        // offset 900 and size 200 fail because only 100 bytes remain. Entries with count 0 are not
        // checked.
        if (ReadLE32(entry + 8) != 0 && (offset > header.m_lDataEnd || size > header.m_lDataEnd - offset)) {
            SDL_Log("render: the prim file's handle %u names a block outside its data", j);
            return false;
        }
    }
    return true;
}

bool ZRenderBaseDll::InstallPrimBuffer(void* buffer, unsigned length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Checked before anything is freed: on failure the installed scene stays and the caller still
    // owns the buffer.
    if (!PrimFileBounded(bytes, length))
        return false;
    // Reinstalling the buffer already held must not delete it.
    if (bytes != m_pPrimBuffer)
        FreePrimBuffer();
    const SPrimFileHeader header = ReadHeader(bytes);
    m_pPrimBuffer = bytes;
    // The run-time area is the space between the data end and the buffer's end: 5000 bytes with
    // data to 3000 leave 2000.
    m_pPrimBufferEnd = m_pRunTimeBack = bytes + length;
    m_pRunTimeFront = bytes + header.m_lDataEnd;
    const std::vector<SHandleTableEntry> entries = ReadTable(bytes, header);
    // Points at a local copy of the table, so it has to be null again before this function
    // returns.
    g_pPrimHandleTable = const_cast<SHandleTableEntry*>(entries.data());
    g_lPrimHandleToPointerCount = header.m_lCount;
    // Free handles start just after those the file uses and run to kPrimHandleLast.
    g_lPrimHandleToPointerFreeFront = header.m_lCount;
    g_lPrimHandleToPointerFreeBack = kPrimHandleLast;
    FillHandles(bytes, entries.data(), header.m_lCount);
    g_pPrimHandleTable = nullptr;
    g_lPrimHandleTableCount = 0;
    return true;
}

unsigned ZRenderBaseDll::CompactPrimBuffer(void* buffer, unsigned length)
{
    // With nothing queued the buffer is not even examined.
    if (g_lPrimToFreeCount == 0)
        return length;
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A refused file is left unchanged and the queue is dropped; the answer is length, as for an
    // empty queue.
    if (!PrimFileBounded(bytes, length)) {
        g_lPrimToFreeCount = 0;
        return length;
    }
    // The installed scene's handles are put back afterwards.
    std::vector<unsigned char*> savedPointers(g_apPrimHandleToPointerTable, g_apPrimHandleToPointerTable + kPrimHandleCount);
    std::vector<uint32_t> savedSizes(g_alPrimHandleToSizeTable, g_alPrimHandleToSizeTable + kPrimHandleCount);
    const uint32_t savedCount = g_lPrimHandleToPointerCount;
    unsigned char* installed = m_pPrimBuffer;

    const SPrimFileHeader header = ReadHeader(bytes);
    std::vector<SHandleTableEntry> entries = ReadTable(bytes, header);
    // The module and the global tables now describe this file, so the walk's handle calls act on
    // it rather than on the installed scene. The counts they lower are those in entries, which
    // must not be resized meanwhile.
    m_pPrimBuffer = bytes;
    g_pPrimHandleTable = entries.data();
    g_lPrimHandleTableCount = header.m_lCount;
    g_lPrimHandleToPointerCount = header.m_lCount;
    FillHandles(bytes, entries.data(), header.m_lCount);

    SReleaseWalk walk(*this);
    bool logged = false;
    for (uint32_t i = 0; i < g_lPrimToFreeCount; ++i) {
        // A bad entry does not stop the rest of the queue; only the first one is logged.
        if (!walk.Walk(g_lPrimToFreeList[i]) && !logged) {
            SDL_Log("render: released prim %u names nothing or is of a kind that cannot be released",
                    g_lPrimToFreeList[i]);
            logged = true;
        }
    }

    // The header is the block of handle 0 and always stays.
    if (entries[0].m_lRefCount == 0)
        entries[0].m_lRefCount = 1;
    // Summed in 64 bits, since overlapping blocks can add up to more than the file holds.
    uint64_t kept = 0;
    for (const SHandleTableEntry& e : entries)
        kept += e.m_lRefCount ? e.m_lSize : 0;
    const uint64_t tableBytes = uint64_t(sizeof(SHandleTableEntry)) * header.m_lCount;
    unsigned result = length;
    // Blocks that lie apart would fit, so too large a sum means they overlap. Only the table with
    // its new counts is then written back, at its old place, and the length stays.
    if (kept + tableBytes > length) {
        SDL_Log("render: the prim file's blocks overlap; it is left unpacked");
        std::memcpy(bytes + header.m_lTableOffset, entries.data(), tableBytes);
    } else {
        uint32_t position = 0;
        for (SHandleTableEntry& e : entries) {
            if (e.m_lRefCount == 0)
                continue;
            // Source and target can overlap, so memmove is needed. With sizes 12, 100 and 50 in
            // file order and the second unreferenced, the third moves from 112 to 12 and the table
            // follows at 62.
            std::memmove(bytes + position, bytes + e.m_lOffset, e.m_lSize);
            e.m_lOffset = position;
            position += e.m_lSize;
        }
        // Written after the moves, into the header that handle 0 kept at the front: word 0 is the
        // new table offset and word 8 the end of the table. Dropped prims keep their table entry
        // with count 0, so handle numbers do not shift.
        std::memcpy(bytes, &position, 4);
        std::memcpy(bytes + position, entries.data(), tableBytes);
        result = position + static_cast<uint32_t>(tableBytes);
        std::memcpy(bytes + 8, &result, 4);
    }

    // The entries vector dies with this call, so the global pointer to it must not outlive it.
    g_pPrimHandleTable = nullptr;
    g_lPrimHandleTableCount = 0;
    m_pPrimBuffer = installed;
    // Pointers, sizes and count go back together, making the installed scene's handles valid
    // again.
    std::memcpy(g_apPrimHandleToPointerTable, savedPointers.data(), sizeof g_apPrimHandleToPointerTable);
    std::memcpy(g_alPrimHandleToSizeTable, savedSizes.data(), sizeof g_alPrimHandleToSizeTable);
    g_lPrimHandleToPointerCount = savedCount;
    g_lPrimToFreeCount = 0;
    return result;
}
