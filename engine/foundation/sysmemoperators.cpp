// The program's global operator new and delete.
//
// While the memory component (ZSysMem) exists, every C++ allocation of the thread that made it
// goes to the game heap (except inside a ZSysMemHostScope), and the game heap is wiped at every
// engine restart and released at the end of a game session. Before the component exists and after it is gone, the operators are the C
// library's malloc and free, so static initialisation, the launcher, the host's start-up and
// the tests behave as usual.
//
// Rule for desktop code (host/): it never allocates with a bare `new` nor with standard
// containers or strings that allocate through it, because whatever it keeps outlives engine
// restarts. It allocates with SDL_malloc/SDL_free, and makes C++ objects with HostNew/HostDelete
// from host/hostalloc.h (placement new over SDL_malloc). Nothing that outlives an engine run
// may point into the game heap.
//
// These definitions are part of the foundation objects that every executable links directly,
// so they replace the C++ runtime's operators and the sanitizer runtime's alike.
#include "engine/foundation/asanmark.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysmem.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kMaxRequest = 0x40000000;

void* OperatorNew(size_t size, EAllocType type)
{
    // C++ code may rely on a zero-byte request giving a distinct, non-null pointer.
    if (size == 0)
        size = 1;
    if (size > kMaxRequest)
        ZFatalTrap("memory: request of %zu bytes is larger than 1 GiB", size);
    ZSysMem* mem = ZSysMem::Instance();
    if (mem && SysMemServesThisThread())
        return mem->New(type, size);
    void* p = std::malloc(size);
    if (!p)
        ZFatalTrap("memory: the C library cannot give %zu bytes", size);
    return p;
}

void OperatorDelete(void* p)
{
    if (!p)
        return;
    if (ZSysMem* mem = ZSysMem::Instance()) {
        // Blocks of other threads, of host scopes and of the time before the component are the
        // C library's.
        if (SysMemIsForeignPointer(p)) {
            std::free(p);
        } else {
            // AddressSanitizer marks the element count that new[] keeps in front of an array as
            // unreadable and forgets it only when its own allocator frees the block: a game-heap
            // block keeps the mark, and the heap's next free-list entry written there trips it.
            // (Arrays still alive when the heap is wiped are cleared with the whole arena.)
            KVN_ASAN_UNPOISON(p, sizeof(size_t));
            mem->Delete(p);
        }
        return;
    }
    // A block of a game heap that is gone (or was wiped) is not the C library's.
    if (!SysMemIsGameHeapPointer(p))
        std::free(p);
}

// Alignments above the default are served by over-allocating; the block's own address is kept
// just below the aligned pointer.
void* OperatorNewAligned(size_t size, std::align_val_t align)
{
    size_t a = static_cast<size_t>(align);
    if (a <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return OperatorNew(size, eAllocTypeMain);
    if (size > kMaxRequest)
        ZFatalTrap("memory: request of %zu bytes is larger than 1 GiB", size);
    uint8_t* raw = static_cast<uint8_t*>(OperatorNew(size + a + sizeof(void*), eAllocTypeMain));
    if (!raw)
        return nullptr;
    uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + a - 1) & ~(uintptr_t(a) - 1);
    reinterpret_cast<void**>(user)[-1] = raw;
    return reinterpret_cast<void*>(user);
}

void OperatorDeleteAligned(void* p, std::align_val_t align)
{
    if (!p)
        return;
    if (static_cast<size_t>(align) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        OperatorDelete(p);
        return;
    }
    OperatorDelete(static_cast<void**>(p)[-1]);
}

}  // namespace

void* operator new(size_t size)
{
    return OperatorNew(size, eAllocTypeMain);
}

void* operator new[](size_t size)
{
    return OperatorNew(size, eAllocTypeMain);
}

void* operator new(size_t size, EAllocType type)
{
    return OperatorNew(size, type);
}

void* operator new[](size_t size, EAllocType type)
{
    return OperatorNew(size, type);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNew(size, eAllocTypeMain);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNew(size, eAllocTypeMain);
}

void* operator new(size_t size, std::align_val_t align)
{
    return OperatorNewAligned(size, align);
}

void* operator new[](size_t size, std::align_val_t align)
{
    return OperatorNewAligned(size, align);
}

void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return OperatorNewAligned(size, align);
}

void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return OperatorNewAligned(size, align);
}

void operator delete(void* p) noexcept
{
    OperatorDelete(p);
}

void operator delete[](void* p) noexcept
{
    OperatorDelete(p);
}

void operator delete(void* p, size_t) noexcept
{
    OperatorDelete(p);
}

void operator delete[](void* p, size_t) noexcept
{
    OperatorDelete(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    OperatorDelete(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    OperatorDelete(p);
}

void operator delete(void* p, std::align_val_t align) noexcept
{
    OperatorDeleteAligned(p, align);
}

void operator delete[](void* p, std::align_val_t align) noexcept
{
    OperatorDeleteAligned(p, align);
}

void operator delete(void* p, size_t, std::align_val_t align) noexcept
{
    OperatorDeleteAligned(p, align);
}

void operator delete[](void* p, size_t, std::align_val_t align) noexcept
{
    OperatorDeleteAligned(p, align);
}

void operator delete(void* p, std::align_val_t align, const std::nothrow_t&) noexcept
{
    OperatorDeleteAligned(p, align);
}

void operator delete[](void* p, std::align_val_t align, const std::nothrow_t&) noexcept
{
    OperatorDeleteAligned(p, align);
}
