// The draw database's memory, tables and state: the pool, the entry arrays, Init and End.
#include "engine/render/drawbase.h"

#include "engine/actors/player.h"
#include "engine/foundation/allocindex.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/offsetalloc.h"
#include "engine/render/drawinfo.h"
#include "engine/render/oldview.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"

#include <cstring>

namespace {

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32. Allocation and release both round
// this way, so a caller passes the same unrounded size to each.
uint32_t RoundUp16(int size)
{
    return (static_cast<uint32_t>(size) + 15u) & ~15u;
}

}  // namespace

int STextureStack16::Find(const ZTextureDrawEntry* entry) const
{
    for (uint32_t i = 0; i < m_lCount; ++i) {
        if (m_apItems[i] == entry)
            return int(i);
    }
    return -1;
}

void STextureStack16::Add(ZTextureDrawEntry* entry)
{
    if (m_lCount >= 16)
        ZFatalTrap("render: a 17th scrolling or animated texture");
    m_apItems[m_lCount++] = entry;
}

// Unlike Add, a full stack is reported to the caller here and is not fatal.
bool STextureStack16::TryAdd(ZTextureDrawEntry* entry)
{
    if (m_lCount >= 16)
        return false;
    m_apItems[m_lCount++] = entry;
    return true;
}

void STextureStack16::RemoveAt(int i)
{
    if (i < 0 || uint32_t(i) >= m_lCount)
        return;
    // The last item fills the gap, so the order changes and an index from an earlier Find may no
    // longer hold. When i is the last item it is copied onto itself and then cleared.
    m_apItems[i] = m_apItems[--m_lCount];
    m_apItems[m_lCount] = nullptr;
}

// No pool memory is taken here; that waits for InitAllocation. The draw id allocator is made once
// and outlives End, which only cleans it through FreePool.
ZOldDrawBase::ZOldDrawBase()
    : m_Pages(&m_PageSource, kPagesPerSuperBlock),
      m_MovingEntries(&m_Pages),
      m_BonedGeoms(&m_Pages),
      m_KeyedGeoms(&m_Pages),
      m_VisibleGeoms(&m_Pages),
      m_VisibleLights(&m_Pages),
      m_pDrawIdAlloc(new ZAllocIndex(12))
{
    m_PageSource.Set(this, kSuperBlockBytes, 1);
    m_Decals.SetDraw(this);
}

ZOldDrawBase::~ZOldDrawBase()
{
    // End does nothing on a base that was not initialised, so the steps below repeat the teardown.
    // After a full End they find null pointers and empty lists. The id allocator has to go last
    // because FreePool still uses it.
    End();
    // Views made before Init are not ended by End.
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        m_apOrdered[i]->End();
        DestroyView(m_apOrdered[i]);
        m_apOrdered[i] = nullptr;
    }
    m_lViewCount = 0;
    DeleteTables();
    FreePool();
    delete m_pDrawIdAlloc;
    m_pDrawIdAlloc = nullptr;
}

void ZOldDrawBase::InitAllocation()
{
    // A pool that already exists is kept, so a repeated call changes nothing.
    if (m_pPoolRaw)
        return;
    m_pPoolAllocator = new ZOffsetAlloc(0, m_lPoolSize, 1024);
    // The page words table follows the pool in the same allocation: one entry per 4,096 bytes
    // of the pool, and one more for a page that straddles its start.
    const uint32_t wordPages = m_lPoolSize / kDrawPageSize + 1;
    // The 127 spare bytes let the pool base move up to a 128-byte boundary: a raw address ending
    // in 0x10 moves up by 112 bytes. The table's offset counts from the raw address and includes
    // that slack, so the shifted pool cannot run into it.
    const size_t wordsAt = (size_t(m_lPoolSize) + 127 + alignof(SDrawPageWords) - 1) & ~(alignof(SDrawPageWords) - 1);
    m_pPoolRaw = new unsigned char[wordsAt + wordPages * sizeof(SDrawPageWords)];
    m_pPoolBase = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(m_pPoolRaw) + 127) & ~uintptr_t(127));
    // The pool is not pre-filled: every user writes its block before reading it, and leaving
    // the pages untouched keeps them unmapped until the draw lists first reach them.
    m_Pages.SetWordTable(m_pPoolBase, wordPages, reinterpret_cast<SDrawPageWords*>(m_pPoolRaw + wordsAt));
    m_PageSource.Set(this, kSuperBlockBytes, 1);
    // The id table is itself a pool block, so the allocator and the base must be set before this
    // call.
    m_ppDrawIds = static_cast<ZOldDrawResource**>(Alloc(kDrawIdTableBytes, "draw ids", 0));
    if (m_ppDrawIds)
        std::memset(m_ppDrawIds, 0, kDrawIdTableBytes);
}

int ZOldDrawBase::GetLargestFreeBlock()
{
    return m_pPoolAllocator ? static_cast<int>(m_pPoolAllocator->GetLargestFreeBlock()) : 0;
}

// Failure returns null and also clears m_bValid, so the shortage stays visible after the call. A
// missing pool, a negative size and a size too large to round within an int all end this way.
void* ZOldDrawBase::Alloc(int size, const char*, unsigned)
{
    uint32_t offset = ZOffsetAlloc::kNoRoom;
    if (m_pPoolAllocator && size >= 0 && size <= 0x7FFFFFF0)
        offset = m_pPoolAllocator->Alloc(RoundUp16(size));
    if (offset == ZOffsetAlloc::kNoRoom) {
        m_bValid = 0;
        return nullptr;
    }
    return m_pPoolBase + offset;
}

void ZOldDrawBase::Free(void* block, int size)
{
    if (size == 0)
        return;
    auto* bytes = static_cast<unsigned char*>(block);
    // The size is the caller's word, as no block records its own. A pointer outside the pool is
    // fatal, before it can upset the allocator's books.
    if (!m_pPoolAllocator || size < 0 || bytes < m_pPoolBase || bytes >= m_pPoolBase + m_lPoolSize)
        ZFatalTrap("draw memory freed outside the pool (%d bytes)", size);
    m_pPoolAllocator->Free(static_cast<uint32_t>(bytes - m_pPoolBase), RoundUp16(size));
}

// Failure here returns null and leaves m_bValid alone, unlike Alloc, so running out of sprite
// memory does not mark the draw base invalid.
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
    // The rounded size is taken off, as it was added: a 20-byte request counts as 32 both times.
    // Another size here would leave the total wrong.
    m_lSpriteBytes -= RoundUp16(size);
    Free(block, size);
}

void ZOldDrawBase::OutOfMemory()
{
    ZFatalTrap("render: draw memory exhausted");
}

// Each table is made only if it is absent, so existing ones keep their entries.
void ZOldDrawBase::CreateTables()
{
    if (!m_pCameras)
        m_pCameras = new ZOldDrawArray<ZCameraDrawEntry>(&m_Pages, 0);
    if (!m_pRooms)
        m_pRooms = new ZOldDrawArray<ZRoomDrawEntry>(&m_Pages, 0);
    if (!m_pGeoms)
        m_pGeoms = new ZOldDrawArray<ZGeomDrawEntry>(&m_Pages, 0);
    if (!m_pPrimInstances)
        m_pPrimInstances = new ZOldDrawArray<ZPrimInstDrawEntry>(&m_Pages, 0);
    if (!m_pPrims)
        m_pPrims = new ZOldDrawArray<ZPrimDrawEntry>(&m_Pages, 0);
    if (!m_pTextures)
        m_pTextures = new ZOldDrawArray<ZTextureDrawEntry>(&m_Pages, 0);
    if (!m_pLights)
        m_pLights = new ZOldDrawArray<ZLightDrawEntry>(&m_Pages, 0);
    if (!m_pMatrices)
        m_pMatrices = new ZOldDrawArray<ZMatrix>(&m_Pages, 0);
}

// Must run before FreePool, because the tables and lists take their pages from m_Pages, whose
// memory lies in the pool.
void ZOldDrawBase::DeleteTables()
{
    delete m_pCameras;
    delete m_pRooms;
    delete m_pGeoms;
    delete m_pPrimInstances;
    delete m_pPrims;
    delete m_pTextures;
    delete m_pLights;
    delete m_pMatrices;
    m_pCameras = nullptr;
    m_pRooms = nullptr;
    m_pGeoms = nullptr;
    m_pPrimInstances = nullptr;
    m_pPrims = nullptr;
    m_pTextures = nullptr;
    m_pLights = nullptr;
    m_pMatrices = nullptr;
    m_MovingEntries.Clear();
    m_BonedGeoms.Clear();
    m_KeyedGeoms.Clear();
    m_VisibleGeoms.Clear();
    m_VisibleLights.Clear();
}

void ZOldDrawBase::FreePool()
{
    // Every page has gone back by now; what the page allocator still counts lies in the pool.
    m_Pages.ClearThis();
    m_Pages.SetWordTable(nullptr, 0, nullptr);
    // The stacks hold bare pointers to texture entries, which are gone once the tables are
    // deleted.
    m_ScrollingTextures = STextureStack16();
    m_AnimatedTextures = STextureStack16();
    delete m_pPoolAllocator;
    delete[] m_pPoolRaw;
    m_pPoolAllocator = nullptr;
    m_pPoolRaw = nullptr;
    m_pPoolBase = nullptr;
    // The id table needs no release of its own, since it was a block of the pool just deleted.
    m_ppDrawIds = nullptr;
    // The entries the table named went with the pool.
    m_pDrawIdAlloc->Clean();
    m_lRingRead = m_lRingWrite = 0;
    for (ZOldDrawResource*& slot : m_apRing)
        slot = nullptr;
}

// The order matters: the tables draw on the page allocator, which needs the pool set up by
// InitAllocation.
void ZOldDrawBase::Init()
{
    InitAllocation();
    CreateTables();
    m_Decals.Init();
    ZRenderDrawBase::Init();
}

void ZOldDrawBase::End()
{
    if (!m_bInitialised)
        return;
    // The base class ends first, while the tables and the pool still stand; the rest undoes Init
    // in reverse order.
    ZRenderDrawBase::End();
    m_Decals.End();
    DeleteTables();
    FreePool();
}

// Returns false for null or for a view that TakeOutView does not find, and flushes on that path
// too. Otherwise the cameras leave first, and a flush follows before the view is ended.
bool ZOldDrawBase::RemoveView(ZRenderViewBase* view)
{
    Flush();
    if (!view || !TakeOutView(view)) {
        Flush();
        return false;
    }
    view->RemoveCameras();
    Flush();
    view->End();
    // The slot is cleared only if it still names this view, so another view under the same index
    // keeps its entry. This has to precede DestroyView, since it asks the view for its index.
    if (view->Index() < kMaxViews && m_apViewsByIndex[view->Index()] == view)
        m_apViewsByIndex[view->Index()] = nullptr;
    DestroyView(view);
    Invalidate();
    return true;
}

void ZOldDrawBase::RemoveViewsUsingRender(ZRender* render)
{
    ZRenderDrawBase::RemoveViewsUsingRender(render);
    Flush();
}

void ZOldDrawBase::GetDrawInfo(ZOldDrawInfo* info)
{
    ZRenderDrawBase::GetDrawInfo(info);
    // These figures are added to what the base class has already filled in.
    for (int i = 0; i < 4; ++i)
        info->m_alFrameFigures[i] += m_alFrameStats[i];
    // The player's root position, over the cameras'.
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (player && player->m_pBaseGeom) {
        float point[3] = {0.0f, 0.0f, 0.0f};
        player->GetRootPoint(point);
        for (int i = 0; i < 3; ++i)
            info->m_afPosition[i] = point[i];
    }
}

int ZOldDrawBase::AddPrimArray(const uint32_t* ids, int count)
{
    // A negative count is passed on as 0, and the decal controller's 0xFFFFFFFF becomes -1 for the
    // caller.
    const uint32_t index = m_Decals.AddPrimArray(ids, count < 0 ? 0u : uint32_t(count));
    return index == 0xFFFFFFFFu ? -1 : int(index);
}

void ZOldDrawBase::FreeDeviceBuffers()
{
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        m_apOrdered[i]->FreeDeviceBuffers();
}

void ZOldDrawBase::AllocateDeviceBuffers()
{
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        m_apOrdered[i]->AllocateDeviceBuffers();
}

// Views are asked in their order and the first buffer found wins; null means that no view has one
// for this camera.
void* ZOldDrawBase::FindDrawBufferForCamera(ZGEOM* camera)
{
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        if (void* buffer = static_cast<ZOldViewBase*>(m_apOrdered[i])->FindDrawBufferForCamera(camera))
            return buffer;
    }
    return nullptr;
}

void ZOldDrawBase::InitializeGlobalResources()
{
    m_GlobalGeom.m_iFrame = -1;
    // The flag is or-ed in, so the other flags of the shared entry survive a repeated call.
    m_GlobalGeom.m_nFlags |= kDrawFlagInUse;
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        static_cast<ZOldViewBase*>(m_apOrdered[i])->InitializeGlobalResources();
}
