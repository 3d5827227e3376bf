// The memory of menu objects: freed blocks wait in a list per size class (64-byte steps up to
// 8 KiB) for the next object of that class, so a scene's menus are made without the heap once
// an earlier scene has freed as many. Larger objects, and every object in builds with the
// address sanitizer (which must see each block freed), go to the heap directly.
#include "game/gui/xmlmenu/guibase.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 128;

struct SFreeBlock {
    SFreeBlock* m_pNext;
};

SFreeBlock* s_apFree[kClasses] = {};

std::size_t SizeClass(std::size_t size)
{
    return (size + kStep - 1) / kStep;
}

}  // namespace

void* ZGUIBase::operator new(std::size_t size)
{
    const std::size_t c = SizeClass(size);
    if (!kPooled || c >= kClasses)
        return ::operator new(size);
    if (SFreeBlock* block = s_apFree[c]) {
        s_apFree[c] = block->m_pNext;
        return block;
    }
    return ::operator new(c * kStep);
}

void ZGUIBase::operator delete(void* memory, std::size_t size)
{
    if (!memory)
        return;
    const std::size_t c = SizeClass(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(memory);
        return;
    }
    auto* block = static_cast<SFreeBlock*>(memory);
    block->m_pNext = s_apFree[c];
    s_apFree[c] = block;
}
