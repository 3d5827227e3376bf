#include "engine/render/drawbase.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/offsetalloc.h"

#include <cstring>

namespace {

IDraw* s_pNewestDrawBase = nullptr;

uint32_t RoundUp16(int size)
{
    return (static_cast<uint32_t>(size) + 15u) & ~15u;
}

}  // namespace

IDraw* IDraw::Instance()
{
    return s_pNewestDrawBase;
}

ZRenderDrawBase::ZRenderDrawBase()
{
    s_pNewestDrawBase = this;
}

ZRenderDrawBase::~ZRenderDrawBase()
{
    if (s_pNewestDrawBase == this) {
        s_pNewestDrawBase = nullptr;
    }
}

void* ZRenderDrawBase::Alloc(int size, const char* tag, unsigned)
{
    ZFatalTrap("draw memory requested from the draw interface (%d bytes, %s)", size, tag ? tag : "");
}

void ZRenderDrawBase::Free(void*, int size)
{
    ZFatalTrap("draw memory returned to the draw interface (%d bytes)", size);
}

void* ZRenderDrawBase::AllocSprites(int size)
{
    ZFatalTrap("sprite memory requested from the draw interface (%d bytes)", size);
}

void ZRenderDrawBase::FreeSprites(void*, int size)
{
    ZFatalTrap("sprite memory returned to the draw interface (%d bytes)", size);
}

ZOldDrawBase::~ZOldDrawBase()
{
    End();
}

void ZOldDrawBase::InitAllocation()
{
    if (m_pPoolRaw) {
        return;
    }
    m_pPoolAllocator = new ZOffsetAlloc(0, m_lPoolSize, 1024);
    m_pPoolRaw = new unsigned char[m_lPoolSize + 127];
    m_pPoolBase = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(m_pPoolRaw) + 127) & ~uintptr_t(127));
    std::memset(m_pPoolBase, 0xAA, m_lPoolSize);
    m_ppDrawIds = static_cast<void**>(Alloc(kDrawIdTableBytes, "draw ids", 0));
    if (m_ppDrawIds) {
        std::memset(m_ppDrawIds, 0, kDrawIdTableBytes);
    }
}

int ZOldDrawBase::GetLargestFreeBlock()
{
    return m_pPoolAllocator ? static_cast<int>(m_pPoolAllocator->GetLargestFreeBlock()) : 0;
}

void* ZOldDrawBase::Alloc(int size, const char*, unsigned)
{
    uint32_t offset = ZOffsetAlloc::kNoRoom;
    if (m_pPoolAllocator && size >= 0 && size <= 0x7FFFFFF0) {
        offset = m_pPoolAllocator->Alloc(RoundUp16(size));
    }
    if (offset == ZOffsetAlloc::kNoRoom) {
        m_bValid = 0;
        return nullptr;
    }
    return m_pPoolBase + offset;
}

void ZOldDrawBase::Free(void* block, int size)
{
    if (size == 0) {
        return;
    }
    auto* bytes = static_cast<unsigned char*>(block);
    if (!m_pPoolAllocator || size < 0 || bytes < m_pPoolBase || bytes >= m_pPoolBase + m_lPoolSize) {
        ZFatalTrap("draw memory freed outside the pool (%d bytes)", size);
    }
    m_pPoolAllocator->Free(static_cast<uint32_t>(bytes - m_pPoolBase), RoundUp16(size));
}

void* ZOldDrawBase::AllocSprites(int size)
{
    if (!m_pPoolAllocator || size <= 0 || size > 0x7FFFFFF0)
        return nullptr;
    const uint32_t offset = m_pPoolAllocator->AllocHi(RoundUp16(size));
    if (offset == ZOffsetAlloc::kNoRoom)
        return nullptr;
    void* block = m_pPoolBase + offset;
    if (reinterpret_cast<uintptr_t>(block) & 3)
        ZFatalTrap("sprite memory is not 4-byte aligned");
    ++m_lSpriteBlocks;
    m_lSpriteBytes += RoundUp16(size);
    return block;
}

void ZOldDrawBase::FreeSprites(void* block, int size)
{
    if (!block || size <= 0)
        return;
    --m_lSpriteBlocks;
    m_lSpriteBytes -= RoundUp16(size);
    Free(block, size);
}

void ZOldDrawBase::End()
{
    ZRenderDrawBase::End();
    delete m_pPoolAllocator;
    delete[] m_pPoolRaw;
    m_pPoolAllocator = nullptr;
    m_pPoolRaw = nullptr;
    m_pPoolBase = nullptr;
    m_ppDrawIds = nullptr;
}
