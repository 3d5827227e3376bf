/*
 * Keeps named values as variable-length records in one buffer and finds them by walking a ref
 * table and comparing names. Each block starts with its total size in 4 bytes; the index and
 * callers hold the address just behind it, so releasing a block steps back 4 bytes. Raw blocks
 * from Alloc share the space without being indexed, and Clear drops them as well.
 */
#include "engine/foundation/ccom.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

ComValueInfo* RecordOf(REF ref)
{
    return reinterpret_cast<ComValueInfo*>(ref);
}

}  // namespace

CCom::CCom() : m_pBase(m_Buffer), m_Alloc(0, kBufferSize, kFreeRanges, m_FreeRanges)
{
}

uint32_t CCom::BlockSizeAt(const uint8_t* block) const
{
    uint32_t size;
    std::memcpy(&size, block, sizeof size);
    return size;
}

void CCom::Clear()
{
    m_Alloc.Reset(0, kBufferSize);
    m_Index.Clear();
}

bool CCom::Store(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
                 const void* data)
{
    // The 64-bit sum cannot wrap for huge lengths. The size is rounded up to a multiple of 4: a
    // 5-byte name with 8 bytes of data gives 33, stored as 36.
    uint64_t wanted = (uint64_t(nameLength) + dataLength + 20 + 3) & ~uint64_t(3);
    uint32_t offset = wanted <= kBufferSize ? m_Alloc.Alloc(static_cast<uint32_t>(wanted)) : ZOffsetAlloc::kNoRoom;
    if (offset == ZOffsetAlloc::kNoRoom) {
        SDL_Log("named values: no room for %.*s (%u bytes)", static_cast<int>(nameLength), name,
                static_cast<unsigned>(wanted));
        return false;
    }
    uint8_t* block = m_pBase + offset;
    uint32_t size = static_cast<uint32_t>(wanted);
    std::memcpy(block, &size, sizeof size);
    auto* info = reinterpret_cast<ComValueInfo*>(block + 4);
    info->m_lNameLength = nameLength;
    info->m_pTypeCast = typeCast;
    info->m_lDataLength = dataLength;
    std::memcpy(info->Name(), name, nameLength);
    if (dataLength)
        std::memcpy(info->Data(), data, dataLength);
    m_Index.Add(reinterpret_cast<REF>(info));
    return true;
}

void CCom::AddValOfType(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
                        const void* data)
{
    nameLength = NameLength(name, nameLength);
    // Removing first lets the new record reuse the old one's space; if Store then finds no room,
    // the name is left without a value.
    RemoveVal(name, nameLength);
    Store(name, nameLength, typeCast, dataLength, data);
}

ComValueInfo* CCom::GetpVal(const char* name, uint32_t nameLength)
{
    RefRun run;
    m_Index.RunInitNxtRef(run);
    while (REF* entry = m_Index.RunNxtRefPtr(run))
        if (SameName(name, nameLength, RecordOf(*entry)))
            return RecordOf(*entry);
    return nullptr;
}

bool CCom::Exists(const char* name, uint32_t nameLength)
{
    return GetpVal(name, nameLength) != nullptr;
}

void CCom::RemoveVal(const char* name, uint32_t nameLength)
{
    RefRun run;
    m_Index.RunInitNxtRef(run);
    while (REF* entry = m_Index.RunNxtRefPtr(run)) {
        ComValueInfo* info = RecordOf(*entry);
        if (!SameName(name, nameLength, info))
            continue;
        uint8_t* block = reinterpret_cast<uint8_t*>(info) - 4;
        m_Alloc.Free(static_cast<uint32_t>(block - m_pBase), BlockSizeAt(block));
        // The run stops at the first match, so of several records with one name, which CopyAll can
        // create, one is removed per call.
        m_Index.RunDelRef(run);
        return;
    }
}

void CCom::CopyAll(const CCom& other)
{
    RefRun run;
    other.m_Index.RunInitNxtRef(run);
    while (const REF* entry = other.m_Index.RunNxtRefPtr(run)) {
        const ComValueInfo* info = RecordOf(*entry);
        // A record that does not fit is logged by Store and the copy goes on with the next one.
        Store(info->Name(), info->m_lNameLength, info->m_pTypeCast, info->m_lDataLength, info->Data());
    }
}

void* CCom::Alloc(uint32_t size)
{
    // This bound also keeps the rounding below from wrapping; a size of 10 takes 16 bytes with its
    // header.
    if (size > kBufferSize)
        return nullptr;
    uint32_t wanted = (size + 4 + 3) & ~3u;
    uint32_t offset = m_Alloc.Alloc(wanted);
    if (offset == ZOffsetAlloc::kNoRoom)
        return nullptr;
    uint8_t* block = m_pBase + offset;
    std::memcpy(block, &wanted, sizeof wanted);
    return block + 4;
}

void CCom::Free(void* p)
{
    if (!p)
        return;
    uint8_t* block = static_cast<uint8_t*>(p) - 4;
    m_Alloc.Free(static_cast<uint32_t>(block - m_pBase), BlockSizeAt(block));
}
