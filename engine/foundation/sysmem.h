// The memory component: every `new` and `delete` of the engine and the game goes through it.
//
// It keeps one allocator per allocation type (types without one are served by type 2), lets up
// to eight debug handlers watch and adjust the traffic, and stops the program with a message
// when memory runs out. It belongs to group 1: created once per game session, it empties the
// game heap at every engine restart (Reset). The global operators live in sysmemoperators.cpp.
#pragma once

#include "engine/foundation/allocatorbase.h"
#include "engine/foundation/component.h"

#include <cstddef>
#include <cstdint>

enum EAllocType : unsigned {
    eAllocType0 = 0,
    eAllocType1 = 1,
    eAllocTypeMain = 2,  // plain `new`
    eAllocType3 = 3,
    eAllocType4 = 4,
    eAllocType5 = 5,
    eAllocTypeCount = 6,
};

// The game heap: allocated by the host once per game session, before the group-1 components
// are created, and freed after they are destroyed.
extern uint8_t* g_pPelmarkMem;
extern uint32_t g_lPelmarkMemSize;

// True when the pointer lies in the last block that a game heap allocator managed (it stays
// known after the component is gone, so that late deletes of such blocks are ignored).
bool SysMemIsGameHeapPointer(const void* p);

// Whether the C++ allocations of the calling thread go to the game heap now (when it exists):
// only on the thread that made the memory component, and not inside a ZSysMemHostScope.
bool SysMemServesThisThread();
// Whether a block given back while the game heap exists belongs to the C library (it lies
// outside the game heap, which is not the C library's own).
bool SysMemIsForeignPointer(const void* p);

// While one lives, the calling thread's C++ allocations come from the C library even though the
// game heap exists: for third-party code whose memory outlives engine runs (the GPU driver's
// compilers and caches). Scopes nest.
class ZSysMemHostScope {
public:
    ZSysMemHostScope();
    ~ZSysMemHostScope();
    ZSysMemHostScope(const ZSysMemHostScope&) = delete;
    ZSysMemHostScope& operator=(const ZSysMemHostScope&) = delete;
};

// A tool's view of the memory traffic. Only these operations are called by the component.
class ZSysmemDebugHandler {
public:
    virtual ~ZSysmemDebugHandler() = default;
    virtual void AdjustAllocSize(size_t& /*size*/) {}
    virtual void AdjustAllocResult(void*& /*p*/, size_t& /*size*/) {}
    virtual void AdjustFreePointer(void*& /*p*/) {}
    virtual void NotifyAlloc(void* /*p*/, size_t /*size*/, uint8_t* /*blockStart*/, uint8_t* /*blockEnd*/) {}
    virtual void NotifyFree(void* /*p*/) {}
    virtual void AdjustShrink(void*& /*p*/, size_t& /*newSize*/) {}
    virtual void NotifyReset() {}
};

class ISysMem : public ZComponent<ZGlobalComponentBase, ZGlobalComponentDescription> {
public:
    enum AllocDirection { eAllocLow = 0, eAllocHigh = 1 };

    virtual void CreateAllocators() = 0;
    virtual void DestroyAllocators() = 0;
    virtual void Reset() = 0;
    virtual void SetAllocator(EAllocType type, ZAllocatorBase* allocator) = 0;
    virtual ZAllocatorBase* GetAllocator(EAllocType type) = 0;
    virtual void SetAllocDirection(int direction) = 0;
    virtual void AddDebugHandler(ZSysmemDebugHandler* handler) = 0;
    virtual void RemoveDebugHandler(ZSysmemDebugHandler* handler) = 0;
    virtual void SetFileLine(const char* file, int line) = 0;
    virtual void GetFileLine(const char*& file, int& line) = 0;
};

class ZSysMem : public ZComponentSingleton<ISysMem, ZGlobalComponentBase> {
public:
    static constexpr int kMaxDebugHandlers = 8;

    ZSysMem();
    ~ZSysMem() override;

    // The component, or null while none exists.
    static ZSysMem* Instance() { return static_cast<ZSysMem*>(m_pInstance); }

    void CreateAllocators() override;
    void DestroyAllocators() override;
    void Reset() override;
    void SetAllocator(EAllocType type, ZAllocatorBase* allocator) override;
    ZAllocatorBase* GetAllocator(EAllocType type) override;
    void SetAllocDirection(int direction) override;
    void AddDebugHandler(ZSysmemDebugHandler* handler) override;
    void RemoveDebugHandler(ZSysmemDebugHandler* handler) override;
    void SetFileLine(const char* file, int line) override;
    void GetFileLine(const char*& file, int& line) override;

    // Memory of the given type (null for 0 bytes). Out of memory prints one line and aborts
    // unless the allocator lets a failure return null.
    void* New(EAllocType type, size_t size);
    void Delete(void* p);
    void Shrink(void* p, size_t newSize);

    void InitializeCriticalSection() {}
    void EnterCriticalSection() {}
    void LeaveCriticalSection() {}

    ZAllocatorBase* m_pAllocators[eAllocTypeCount] = {};
    ZSysmemDebugHandler* m_pDebugHandlers[kMaxDebugHandlers] = {};
    uint32_t m_nDebugHandlers = 0;
    const char* m_pFile = nullptr;
    int32_t m_lLine = 0;
};

// While one lives, allocations come from the high end of memory (when the memory component
// exists); the low end again afterwards. For large blocks that stay until the next reset.
class ZAllocHighScope {
public:
    ZAllocHighScope()
    {
        if (ZSysMem* memory = ZSysMem::Instance())
            memory->SetAllocDirection(ISysMem::eAllocHigh);
    }
    ~ZAllocHighScope()
    {
        if (ZSysMem* memory = ZSysMem::Instance())
            memory->SetAllocDirection(ISysMem::eAllocLow);
    }
    ZAllocHighScope(const ZAllocHighScope&) = delete;
    ZAllocHighScope& operator=(const ZAllocHighScope&) = delete;
};

// Typed allocation: memory of the given type (served by type 2 when the type has no allocator).
void* operator new(size_t size, EAllocType type);
void* operator new[](size_t size, EAllocType type);
