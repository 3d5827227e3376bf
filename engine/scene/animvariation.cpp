/*
 * Resolves a template name to a handle, the handle to a list of variations, and the list to one
 * animation offset. Nothing is copied: the classes keep pointers into the data they were given, so
 * that data must outlive them. Init and SetBuffer check their tables once, and the lookups rely on
 * those checks when they read counts and offsets. A refused table leaves its pointer null, and
 * later lookups then return false.
 */
#include "engine/scene/animvariation.h"

#include "engine/foundation/lebytes.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

constexpr int kTemplateNamesChild = 7;

}  // namespace

// The factors multiply: flags 0x5 give 0.1 x 0.5 = 0.05. Bits above the three flags have no
// effect, so a whole condition word can be passed.
float ZAnimVariation::AnimWeight(uint32_t flags)
{
    float weight = (flags & kFlagTenth) ? 0.1f : 1.0f;
    if (flags & kFlagThird)
        weight *= 0.33f;
    if (flags & kFlagHalf)
        weight *= 0.5f;
    return weight;
}

uint32_t ZAnimVariation::GetAnimOffset(uint32_t conditions, float random) const
{
    // sums[i] is the running total of the weights up to choice i, so it never decreases with i.
    float sums[kMaxChoices];
    uint32_t offsets[kMaxChoices];
    unsigned accepted = 0;
    uint32_t acceptedBits = 0;
    float total = 0.0f;
    // The size test stops the walk when less than a whole entry is left, even if no zero word has
    // come.
    for (const unsigned char* entry = m_pList; entry && m_pEnd - entry >= 8; entry += 8) {
        const uint32_t word = ReadLE32(entry);
        const uint32_t bits = word & ~uint32_t(kWeightFlags);
        // The first entry that qualifies fixes the required bits, and later ones join only with
        // exactly the same bits. List order therefore sets priority: with conditions 0x18 and
        // entries requiring 0x18, 0x8 and 0, only the first is a candidate, so specific entries
        // must stand before general ones.
        if ((bits & conditions) == bits && (accepted == 0 || bits == acceptedBits)) {
            if (accepted < kMaxChoices) {
                total += AnimWeight(word);
                sums[accepted] = total;
                offsets[accepted] = ReadLE32(entry + 4);
                acceptedBits = bits;
                ++accepted;
            }
        }
        // Tested after the entry was considered, so that the default can be chosen. The whole word
        // is tested, not the masked bits: an entry holding only weight flags requires nothing but
        // does not end the list.
        if (word == 0)
            break;
    }
    if (accepted == 0)
        return 0;
    if (accepted == 1)
        return offsets[0];
    // Weights 1.0 and 0.5 give sums 1.0 and 1.5; random 0.8 gives t = 1.2, which picks the second
    // choice, and 0.5 gives 0.75, which picks the first.
    const float t = total * random;
    for (unsigned i = 0; i < accepted; ++i) {
        if (sums[i] >= t)
            return offsets[i];
    }
    return 0;
}

bool ZAnimVariationBuffer::FindAnimListStart()
{
    m_pHandles = nullptr;
    if (!m_pBuffer || m_lSize < 4)
        return false;
    // Past the count, as many lists as it says (each ended by a zero condition word), then 4
    // bytes; there the handle table begins.
    const uint32_t lists = ReadLE32(m_pBuffer);
    // 64 bits wide, so that stepping past a 32-bit size cannot wrap around. A list count that is
    // too large ends at the size test below.
    uint64_t at = 4;
    for (uint32_t ended = 0; ended < lists;) {
        if (at + 8 > m_lSize)
            return false;
        if (ReadLE32(m_pBuffer + at) == 0)
            ++ended;
        at += 8;
    }
    at += 4;
    // The first test keeps the subtraction from going below zero, and dividing avoids an
    // overflowing product. With 12 bytes after the count word, a count of 3 passes and 4 is
    // refused.
    if (at + 4 > m_lSize || (m_lSize - at - 4) / 4 < ReadLE32(m_pBuffer + at))
        return false;
    m_pHandles = m_pBuffer + at;
    return true;
}

bool ZAnimVariationBuffer::SetBuffer(const unsigned char* data, uint32_t size)
{
    m_pBuffer = data;
    m_lSize = data ? size : 0;
    if (!data) {
        m_pHandles = nullptr;
        return true;
    }
    if (FindAnimListStart())
        return true;
    SDL_Log("scene: animation variations refused: lists or handle table run past the data");
    m_pBuffer = nullptr;
    m_lSize = 0;
    return false;
}

bool ZAnimVariationBuffer::GetAnimVariation(ZAnimVariation& variation, ZAnimVariationHandle handle) const
{
    if (!m_pBuffer || !m_pHandles || handle.m_iHandle < 0)
        return false;
    const uint32_t index = static_cast<uint32_t>(handle.m_iHandle);
    if (index >= ReadLE32(m_pHandles))
        return false;
    const int32_t offset = static_cast<int32_t>(ReadLE32(m_pHandles + 4 + 4 * index));
    // Only the first entry is sure to fit. The rest of the list is bounded by m_pEnd, which is the
    // end of the whole buffer and not of this list.
    if (offset < 0 || uint64_t(offset) + 8 > m_lSize)
        return false;
    variation.m_pList = m_pBuffer + offset;
    variation.m_pEnd = m_pBuffer + m_lSize;
    return true;
}

bool ZAnimTemplatesNames::Init()
{
    m_pNames = nullptr;
    if (!g_pEngineData)
        return false;
    const CHUNKFILE* animations = CHUNKFILE::Bounded(g_pEngineData->GetAnimBuffer(), g_pEngineData->m_lAnimBufferSize);
    const CHUNKFILE* child = animations ? animations->FindChild(kTemplateNamesChild) : nullptr;
    const unsigned char* data = child ? child->Data() : nullptr;
    if (!data)
        return false;
    // The pairs and every name must lie in the child's data, each name ended there.
    const uint32_t size = child->DataSize();
    if (size < 4 || (size - 4) / 8 < ReadLE32(data)) {
        SDL_Log("scene: animation template names refused: table cut short");
        return false;
    }
    const uint32_t count = ReadLE32(data);
    const uint64_t names = 4 + uint64_t(count) * 8;
    // The last zero byte bounds every name: one that starts at or before it must end inside the
    // data, so strcmp cannot run past. The value size means that no zero was found. With 2 pairs
    // the names start at byte 20; if the last zero is byte 29, offset 9 passes and 10 is refused.
    uint64_t lastZero = size;
    for (uint64_t i = size; i-- > names;) {
        if (data[i] == 0) {
            lastZero = i;
            break;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t offset = static_cast<int32_t>(ReadLE32(data + 4 + 8 * uint64_t(i)));
        if (offset < 0 || lastZero == size || names + uint64_t(offset) > lastZero) {
            SDL_Log("scene: animation template names refused: a name lies outside the table");
            return false;
        }
    }
    m_pNames = data;
    return true;
}

bool ZAnimTemplatesNames::FindAnimVariationHandle(ZAnimVariationHandle& handle, const char* name) const
{
    if (!m_pNames || !name)
        return false;
    const uint32_t count = ReadLE32(m_pNames);
    const char* names = reinterpret_cast<const char*>(m_pNames + 4 + 8 * uint64_t(count));
    // The range still to search is lo up to but not including hi. It relies on the pairs being
    // sorted in strcmp order, which Init does not check. A name that is not found leaves handle
    // unchanged.
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const unsigned char* pair = m_pNames + 4 + 8 * uint64_t(mid);
        const int order = std::strcmp(name, names + static_cast<int32_t>(ReadLE32(pair)));
        if (order > 0) {
            lo = mid + 1;
        } else if (order < 0) {
            hi = mid;
        } else {
            // Only the low 16 bits are kept, so a stored 0xFFFFFFFF becomes -1, the empty handle.
            handle.m_iHandle = static_cast<int16_t>(ReadLE32(pair + 4));
            return true;
        }
    }
    return false;
}

// The index is a position in the sorted table, not a handle, so counting up from 0 until false
// visits each pair.
bool ZAnimTemplatesNames::GetAnim(int index, ZAnimVariationHandle& handle) const
{
    if (!m_pNames || index < 0 || static_cast<uint32_t>(index) >= ReadLE32(m_pNames))
        return false;
    handle.m_iHandle = static_cast<int16_t>(ReadLE32(m_pNames + 4 + 8 * uint64_t(index) + 4));
    return true;
}
