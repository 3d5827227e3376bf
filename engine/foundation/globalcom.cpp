/*
 * Keeps named values as variable-sized records packed back to back in a caller-supplied buffer. A
 * lookup walks from offset zero, stepping by each record's stored size and passing over dead ones.
 * Removing a value only clears its live flag, so its bytes stay in use until Append runs short of
 * room at the end and compacts the buffer. Compaction moves records, so a pointer obtained from
 * GetpVal must not be kept across a later append.
 */
#include "engine/foundation/globalcom.h"

#include "engine/foundation/fataltrap.h"

#include <cstring>

alignas(16) uint8_t g_GlobalComBuffer[26624];
CGlobalCom g_GlobalCom(g_GlobalComBuffer, sizeof g_GlobalComBuffer);
CGlobalCom* g_pGlobalCom = nullptr;

CGlobalCom::CGlobalCom(void* buffer, uint32_t capacity)
    : m_lCapacity(capacity), m_pBuffer(static_cast<uint8_t*>(buffer))
{
}

uint32_t CGlobalCom::RecordSize(uint32_t nameLength, uint32_t dataLength)
{
    // The sum is made in 64 bits so that large lengths cannot wrap. A 5-byte name with 4 bytes of
    // data gives 8 + 16 + 5 + 4 = 33, which rounds up to 48.
    uint64_t size = (uint64_t(8) + 16 + nameLength + dataLength + 15) & ~uint64_t(15);
    // The cap is itself a multiple of 16, so even an oversized request keeps the rounding rule.
    return size > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(size);
}

CGlobalCom::SRecord* CGlobalCom::Find(const char* name, uint32_t nameLength)
{
    for (uint32_t offset = 0; offset < m_lUsed; offset += At(offset)->m_lSize) {
        SRecord* r = At(offset);
        if (r->m_bLive && SameName(name, nameLength, &r->m_Info))
            return r;
    }
    return nullptr;
}

ComValueInfo* CGlobalCom::GetpVal(const char* name, uint32_t nameLength)
{
    SRecord* r = Find(name, nameLength);
    return r ? &r->m_Info : nullptr;
}

bool CGlobalCom::Exists(const char* name, uint32_t nameLength)
{
    return Find(name, nameLength) != nullptr;
}

void CGlobalCom::RemoveVal(const char* name, uint32_t nameLength)
{
    if (SRecord* r = Find(name, nameLength))
        r->m_bLive = 0;
}

void CGlobalCom::AddValOfType(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast,
                              uint32_t dataLength, const void* data)
{
    Append(name, NameLength(name, nameLength), typeCast, dataLength, data);
}

void CGlobalCom::Append(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast, uint32_t dataLength,
                        const void* data)
{
    uint32_t size = RecordSize(nameLength, dataLength);
    SRecord* r = Find(name, nameLength);
    // The walk steps by the stored size, so a record can be rewritten only at that same size.
    // Rounding leaves some slack: with a 5-byte name, going from 4 to 8 data bytes still needs 48.
    // Otherwise the old record dies and the value moves to the end.
    if (r && r->m_lSize != size) {
        r->m_bLive = 0;
        r = nullptr;
    }
    if (!r) {
        if (m_lCapacity - m_lUsed < size || m_lUsed > m_lCapacity)
            Defrag();
        // Room is tested again because compaction frees nothing when every record is live.
        if (size > m_lCapacity - m_lUsed)
            ZFatalTrap("global values: no room for %.*s (%u bytes, %u of %u used)", static_cast<int>(nameLength),
                       name, size, m_lUsed, m_lCapacity);
        r = At(m_lUsed);
        m_lUsed += size;
        r->m_lSize = size;
        r->m_bLive = 1;
        std::memset(r->m_Unused, 0, sizeof r->m_Unused);
    }
    r->m_Info.m_lNameLength = nameLength;
    r->m_Info.m_pTypeCast = typeCast;
    r->m_Info.m_lDataLength = dataLength;
    std::memmove(r->m_Info.Name(), name, nameLength);
    if (dataLength)
        std::memmove(r->m_Info.Data(), data, dataLength);
}

void CGlobalCom::Defrag()
{
    uint32_t to = 0;
    for (uint32_t from = 0; from < m_lUsed;) {
        SRecord* r = At(from);
        // The size is read before the move, since an overlapping memmove can overwrite this
        // header. With a dead record of 48 bytes before a live one of 32, the live one moves to
        // offset 0 and the used size falls from 80 to 32.
        uint32_t size = r->m_lSize;
        if (r->m_bLive) {
            if (to != from)
                std::memmove(m_pBuffer + to, m_pBuffer + from, size);
            to += size;
        }
        from += size;
    }
    m_lUsed = to;
}

bool CGlobalCom::EnumKeys(char* destination, uint32_t destinationSize, int index)
{
    int live = 0;
    for (uint32_t offset = 0; offset < m_lUsed; offset += At(offset)->m_lSize) {
        SRecord* r = At(offset);
        if (!r->m_bLive)
            continue;
        // Dead records do not count, so removing a value shifts the index of those behind it.
        // Calling with 0, 1, 2 and so on until false visits each live name.
        if (live++ != index)
            continue;
        uint32_t n = r->m_Info.m_lNameLength;
        // Equality is rejected too, because the terminating zero needs a byte: a 7-byte key needs
        // a destination of 8.
        if (n >= destinationSize)
            ZFatalTrap("global values: key of %u bytes does not fit %u", n, destinationSize);
        std::memcpy(destination, r->m_Info.Name(), n);
        destination[n] = '\0';
        return true;
    }
    return false;
}
