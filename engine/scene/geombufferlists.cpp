// Record range lists of the geom buffer: chains of blocks of (first, last) record pairs, each
// word tagged in its low 3 bits with the list type. Adjacent ranges of the same type under the
// same parent merge, so lists of many consecutive records stay short.
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/offsetalloc.h"
#include "engine/scene/geombuffer.h"

#include <cstring>

namespace {

constexpr uint64_t kTypeBits = 7;

ZBaseGeom* RecordOf(uint64_t word)
{
    return reinterpret_cast<ZBaseGeom*>(word & ~kTypeBits);
}

uint64_t Tagged(const ZBaseGeom* record, unsigned type)
{
    return reinterpret_cast<uint64_t>(record) | type;
}

SGeomListBlock* BlockOf(unsigned long list)
{
    return reinterpret_cast<SGeomListBlock*>(list);
}

}  // namespace

ZBaseGeom* ZGeomBuffer::After(const ZBaseGeom* record) const
{
    return const_cast<ZBaseGeom*>(record + 1);
}

ZBaseGeom* ZGeomBuffer::Before(const ZBaseGeom* record) const
{
    return const_cast<ZBaseGeom*>(record - 1);
}

SGeomListBlock* ZGeomBuffer::NewListBlock(unsigned capacity)
{
    unsigned bytes = SGeomListBlock::Bytes(capacity);
    unsigned offset = m_pGeomLists->m_pAlloc->Alloc(bytes);
    if (offset == ZOffsetAlloc::kNoRoom)
        ZFatalTrap("geom buffer: the range lists are full (%u bytes wanted)", bytes);
    SGeomListBlock* block = reinterpret_cast<SGeomListBlock*>(m_pGeomLists->GetPtr(offset));
    std::memset(block, 0, bytes);
    block->m_nCapacity = static_cast<uint8_t>(capacity);
    return block;
}

void ZGeomBuffer::FreeListBlock(SGeomListBlock* block)
{
    unsigned offset = static_cast<unsigned>(reinterpret_cast<uint8_t*>(block) - m_pGeomLists->m_pMemory);
    m_pGeomLists->m_pAlloc->Free(offset, SGeomListBlock::Bytes(block->m_nCapacity));
}

bool ZGeomBuffer::Exists(unsigned long list, const ZBaseGeom* record) const
{
    for (SGeomListBlock* block = BlockOf(list); block; block = block->Link()) {
        for (unsigned w = block->FirstPair(); w + 1 < block->m_nUsed; w += 2) {
            if (record >= RecordOf(block->m_aWords[w]) && record <= RecordOf(block->m_aWords[w + 1]))
                return true;
        }
    }
    return false;
}

unsigned long ZGeomBuffer::AddGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last)
{
    return AddBaseGeoms(list, first, last, GetBaseGeomListType(first), kListBlockGrowth);
}

unsigned long ZGeomBuffer::RemoveGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last)
{
    return RemoveBaseGeoms(list, first, last, GetBaseGeomListType(first));
}

unsigned long ZGeomBuffer::AddBaseGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last, unsigned type,
                                        unsigned grow)
{
    type &= 7;
    for (SGeomListBlock* block = BlockOf(list); block; block = block->Link()) {
        if (!block->m_aTypeCount[type])
            continue;
        for (unsigned w = block->FirstPair(); w + 1 < block->m_nUsed; w += 2) {
            uint64_t& pairFirst = block->m_aWords[w];
            uint64_t& pairLast = block->m_aWords[w + 1];
            if ((pairFirst & kTypeBits) != type || RecordOf(pairFirst)->m_pParent != first->m_pParent)
                continue;
            if (After(last) == RecordOf(pairFirst)) {
                pairFirst = Tagged(first, type);
                return list;
            }
            if (first == After(RecordOf(pairLast))) {
                pairLast = Tagged(last, type);
                return list;
            }
        }
    }
    SGeomListBlock* target = nullptr;
    for (SGeomListBlock* block = BlockOf(list); block; block = block->Link()) {
        if (block->m_nCapacity - block->m_nUsed >= 2) {
            target = block;
            break;
        }
    }
    if (!target) {
        target = NewListBlock((grow + 7u) & ~7u);
        target->m_aWords[0] = list;
        target->m_nUsed = 1;
        list = reinterpret_cast<unsigned long>(target);
    }
    target->m_aWords[target->m_nUsed] = Tagged(first, type);
    target->m_aWords[target->m_nUsed + 1] = Tagged(last, type);
    target->m_nUsed = static_cast<uint8_t>(target->m_nUsed + 2);
    ++target->m_aTypeCount[type];
    return list;
}

unsigned long ZGeomBuffer::RemoveBaseGeoms(unsigned long list, ZBaseGeom* first, ZBaseGeom* last, unsigned type)
{
    type &= 7;
    SGeomListBlock* previous = nullptr;
    for (SGeomListBlock* block = BlockOf(list); block; previous = block, block = block->Link()) {
        for (unsigned w = block->FirstPair(); w + 1 < block->m_nUsed; w += 2) {
            uint64_t& pairFirst = block->m_aWords[w];
            uint64_t& pairLast = block->m_aWords[w + 1];
            ZBaseGeom* a = RecordOf(pairFirst);
            ZBaseGeom* b = RecordOf(pairLast);
            if ((pairFirst & kTypeBits) != type || first < a || last > b)
                continue;
            if (first == a && last == b) {
                --block->m_aTypeCount[type];
                std::memmove(&block->m_aWords[w], &block->m_aWords[w + 2],
                             (block->m_nUsed - w - 2) * sizeof(uint64_t));
                block->m_nUsed = static_cast<uint8_t>(block->m_nUsed - 2);
                if (block->PairCount() == 0) {
                    SGeomListBlock* next = block->Link();
                    if (previous)
                        previous->m_aWords[0] = reinterpret_cast<uint64_t>(next);
                    else
                        list = reinterpret_cast<unsigned long>(next);
                    FreeListBlock(block);
                }
            } else if (first == a) {
                pairFirst = Tagged(After(last), type);
            } else if (last == b) {
                pairLast = Tagged(Before(first), type);
            } else {
                pairLast = Tagged(Before(first), type);
                list = AddBaseGeoms(list, After(last), b, type, kListBlockGrowth);
            }
            return list;
        }
    }
    ZFatalTrap("geom buffer: removing records that no range of list type %u covers", type);
}

void SGeomPairRecursion::SettleOnBlock()
{
    while (m_pBlock && m_nIndex + 1 >= m_pBlock->m_nUsed) {
        m_pBlock = m_pBlock->Link();
        m_nIndex = m_pBlock ? m_pBlock->FirstPair() : 0;
    }
    m_pPair = m_pBlock ? &m_pBlock->m_aWords[m_nIndex] : nullptr;
}

void SGeomPairRecursion::InitPair(unsigned long list)
{
    m_pBlock = BlockOf(list);
    m_nIndex = m_pBlock ? m_pBlock->FirstPair() : 0;
    SettleOnBlock();
}

void SGeomPairRecursion::NextPair()
{
    if (!m_pBlock)
        return;
    m_nIndex += 2;
    SettleOnBlock();
}
