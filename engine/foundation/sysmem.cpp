/*
 * Routes typed allocations to allocators and passes each request through the registered debug
 * handlers. Construction records the calling thread and fills a table that maps allocation types
 * to allocators; New, Delete, Shrink and Reset then work from that table. The table does not own
 * its entries, and several types may share one allocator. The free functions answer where a
 * thread's memory should come from and which heap a pointer belongs to, using file-level state
 * that partly outlives the component.
 */
#include "engine/foundation/sysmem.h"

#include "engine/foundation/allocatornormal.h"
#include "engine/foundation/componentlist.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/fataltrap.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

uint8_t* g_pPelmarkMem = nullptr;
uint32_t g_lPelmarkMemSize = 0;

namespace {

// Non-null exactly while a game heap allocator is alive; SysMemIsForeignPointer uses it as that
// test.
ZAllocatorNormal* s_pNormalAllocator = nullptr;
const uint8_t* s_pLastHeap = nullptr;
uint32_t s_lLastHeapSize = 0;
std::thread::id s_HeapThread;          // the thread that made the memory component
// Counted per thread, so a host scope on one thread does not redirect another, and a scope must
// end on the thread that began it.
thread_local int t_iHostScopes = 0;

// The C-heap allocator (built on first use, never destroyed) and the storage of the game heap
// allocator.
ZAllocatorSystem& SystemAllocator()
{
    alignas(ZAllocatorSystem) static unsigned char s_Storage[sizeof(ZAllocatorSystem)];
    // Placement new builds the allocator in the static buffer, so creating it requests no memory
    // from the operators that this component serves.
    static ZAllocatorSystem* s_pSystem = ::new (s_Storage) ZAllocatorSystem();
    return *s_pSystem;
}

void* NormalAllocatorStorage()
{
    // The same bytes are used again for each new component, so the previous allocator must be
    // destroyed before another is built.
    alignas(ZAllocatorNormal) static unsigned char s_Storage[sizeof(ZAllocatorNormal)];
    return s_Storage;
}

ZComponentRegistration<ZSysMem, ZGlobalComponentBase, ZGlobalComponentDescription> s_Registration("ZSysMem");

}  // namespace

bool SysMemIsGameHeapPointer(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // The end is exclusive: a heap at 0x1000 of 0x100 bytes holds 0x1000 to 0x10FF. Before the
    // first game heap the answer is false.
    return s_pLastHeap && b >= s_pLastHeap && b < s_pLastHeap + s_lLastHeapSize;
}

bool SysMemServesThisThread()
{
    // Until a component is made, s_HeapThread names no thread and equals no running one, so the
    // answer is false.
    return t_iHostScopes == 0 && std::this_thread::get_id() == s_HeapThread;
}

bool SysMemIsForeignPointer(const void* p)
{
    // When the system heap is in use the allocator pointer stays null and no pointer counts as
    // foreign.
    return s_pNormalAllocator && !SysMemIsGameHeapPointer(p);
}

ZSysMemHostScope::ZSysMemHostScope()
{
    ++t_iHostScopes;
}

ZSysMemHostScope::~ZSysMemHostScope()
{
    --t_iHostScopes;
}

ZSysMem::ZSysMem()
{
    s_HeapThread = std::this_thread::get_id();
    InitializeCriticalSection();
    CreateAllocators();
}

ZSysMem::~ZSysMem()
{
    EnterCriticalSection();
    DestroyAllocators();
    LeaveCriticalSection();
}

void ZSysMem::CreateAllocators()
{
    ZAllocatorBase* main;
    if (EnvSwitchValue("KELVANE_SYSTEM_HEAP")) {
        main = &SystemAllocator();
    } else {
        s_pNormalAllocator = ::new (NormalAllocatorStorage()) ZAllocatorNormal(g_pPelmarkMem, g_lPelmarkMemSize);
        s_pLastHeap = g_pPelmarkMem;
        s_lLastHeapSize = g_lPelmarkMemSize;
        main = s_pNormalAllocator;
    }
    // Types 2 to 5 share one allocator. Types 0 and 1 stay empty, which makes New serve them from
    // type 2.
    SetAllocator(eAllocTypeMain, main);
    SetAllocator(eAllocType3, main);
    SetAllocator(eAllocType4, main);
    SetAllocator(eAllocType5, main);
    SetAllocator(eAllocType0, nullptr);
    SetAllocator(eAllocType1, nullptr);
}

void ZSysMem::DestroyAllocators()
{
    // The table is cleared before the allocator dies so that no entry points at a destroyed
    // object. The last heap's range is left set on purpose for SysMemIsGameHeapPointer.
    for (ZAllocatorBase*& a : m_pAllocators)
        a = nullptr;
    if (s_pNormalAllocator) {
        // The destructor is called directly because the object sits in static storage, which is
        // not to be freed.
        s_pNormalAllocator->~ZAllocatorNormal();
        s_pNormalAllocator = nullptr;
    }
}

void ZSysMem::Reset()
{
    EnterCriticalSection();
    // An allocator that serves several types is reset once: resetting the game heap again
    // would only zero-fill it again.
    for (unsigned type = 0; type < eAllocTypeCount; ++type) {
        ZAllocatorBase* a = m_pAllocators[type];
        bool done = false;
        // With the table from CreateAllocators, type 2 is reset and types 3 to 5 find the same
        // pointer earlier and are skipped.
        for (unsigned earlier = 0; earlier < type; ++earlier)
            done = done || m_pAllocators[earlier] == a;
        if (a && !done)
            a->Reset();
    }
    for (uint32_t i = 0; i < m_nDebugHandlers; ++i)
        m_pDebugHandlers[i]->NotifyReset();
    LeaveCriticalSection();
}

void ZSysMem::SetAllocator(EAllocType type, ZAllocatorBase* allocator)
{
    if (type >= eAllocTypeCount)
        ZFatalTrap("memory: no allocation type %u", static_cast<unsigned>(type));
    EnterCriticalSection();
    m_pAllocators[type] = allocator;
    LeaveCriticalSection();
}

// Unlike New, this does not fall back to type 2: a type without an allocator gives null.
ZAllocatorBase* ZSysMem::GetAllocator(EAllocType type)
{
    return type < eAllocTypeCount ? m_pAllocators[type] : nullptr;
}

void ZSysMem::SetAllocDirection(int direction)
{
    EnterCriticalSection();
    for (ZAllocatorBase* a : m_pAllocators)
        if (a)
            a->SetAllocDirection(direction);
    LeaveCriticalSection();
}

void ZSysMem::AddDebugHandler(ZSysmemDebugHandler* handler)
{
    EnterCriticalSection();
    // Handlers beyond the eighth are not registered. The position in the list matters, as New and
    // Delete call the handlers in order.
    if (m_nDebugHandlers < kMaxDebugHandlers)
        m_pDebugHandlers[m_nDebugHandlers++] = handler;
    LeaveCriticalSection();
}

void ZSysMem::RemoveDebugHandler(ZSysmemDebugHandler* handler)
{
    EnterCriticalSection();
    for (uint32_t i = 0; i < m_nDebugHandlers; ++i) {
        if (m_pDebugHandlers[i] == handler) {
            // The last handler fills the gap, so the order can change: removing A from A, B, C
            // leaves C, B.
            m_pDebugHandlers[i] = m_pDebugHandlers[--m_nDebugHandlers];
            m_pDebugHandlers[m_nDebugHandlers] = nullptr;
            break;
        }
    }
    LeaveCriticalSection();
}

// Keeps the pointer, not a copy, so the file name must stay valid as long as it may be read back.
void ZSysMem::SetFileLine(const char* file, int line)
{
    m_pFile = file;
    m_lLine = line;
}

void ZSysMem::GetFileLine(const char*& file, int& line)
{
    file = m_pFile;
    line = m_lLine;
}

void* ZSysMem::New(EAllocType type, size_t size)
{
    if (size == 0)
        return nullptr;
    EnterCriticalSection();
    unsigned effective = (type < eAllocTypeCount && m_pAllocators[type]) ? type : eAllocTypeMain;
    ZAllocatorBase* allocator = m_pAllocators[effective];
    if (!allocator)
        ZFatalTrap("memory: no allocator for type %u", effective);
    // Each handler may enlarge the size and the next one sees the result: 100 bytes could become
    // 116 and then 124.
    for (uint32_t i = 0; i < m_nDebugHandlers; ++i)
        m_pDebugHandlers[i]->AdjustAllocSize(size);
    uint8_t* blockStart = nullptr;
    uint8_t* blockEnd = nullptr;
    void* p = allocator->Alloc(size, blockStart, blockEnd);
    if (p) {
        // Results are adjusted in reverse, so the handler that padded last takes its part of the
        // block first and the layers nest.
        for (uint32_t i = m_nDebugHandlers; i-- > 0;)
            m_pDebugHandlers[i]->AdjustAllocResult(p, size);
        for (uint32_t i = m_nDebugHandlers; i-- > 0;)
            m_pDebugHandlers[i]->NotifyAlloc(p, size, blockStart, blockEnd);
        LeaveCriticalSection();
        return p;
    }
    if (allocator->ReturnNullOnAllocFail()) {
        LeaveCriticalSection();
        return nullptr;
    }
    std::printf("out of game memory: allocator %d, %u bytes requested, %u free, largest block %u\n",
                static_cast<int>(effective), static_cast<unsigned>(size), allocator->GetFreeTotal(),
                allocator->GetLargestBlock());
    // abort need not flush open streams, so without this the message could be lost.
    std::fflush(nullptr);
    std::abort();
}

void ZSysMem::Delete(void* p)
{
    if (!p)
        return;
    EnterCriticalSection();
    // Handlers are notified before any adjustment, so they see the pointer the caller holds, the
    // one NotifyAlloc reported. The adjustments then run forward, undoing the reverse order used
    // in New.
    for (uint32_t i = 0; i < m_nDebugHandlers; ++i)
        m_pDebugHandlers[i]->NotifyFree(p);
    for (uint32_t i = 0; i < m_nDebugHandlers; ++i)
        m_pDebugHandlers[i]->AdjustFreePointer(p);
    // Each allocator is asked in turn until one accepts the pointer; if none does, nothing is
    // freed.
    for (ZAllocatorBase* a : m_pAllocators)
        if (a && a->Free(p))
            break;
    LeaveCriticalSection();
}

// Handlers adjust local copies of the pointer and size, so the caller's pointer does not change.
void ZSysMem::Shrink(void* p, size_t newSize)
{
    for (uint32_t i = 0; i < m_nDebugHandlers; ++i)
        m_pDebugHandlers[i]->AdjustShrink(p, newSize);
    for (unsigned type = eAllocTypeMain; type < eAllocTypeCount; ++type)
        if (m_pAllocators[type] && m_pAllocators[type]->Shrink(p, newSize))
            break;
}
