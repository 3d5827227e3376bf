// The save memory source: while a saved game is written, the temporary containers of the save
// code and zlib's working memory come from the current ISaveMemoryManager instead of the game
// heap. Managers nest as a stack; IDynamicSingleton<ISaveMemoryManager>::m_Instance is the top.
#pragma once

#include "engine/foundation/fataltrap.h"

#include <cstddef>

class ISaveMemoryManager {
public:
    virtual void* AllocMemory(int size) = 0;
    virtual void FreeMemory(void* block) = 0;

protected:
    ~ISaveMemoryManager() = default;
};

// One process-wide instance pointer per interface.
template <class T>
class IDynamicSingleton {
public:
    static T* m_Instance;
};

template <class T>
T* IDynamicSingleton<T>::m_Instance = nullptr;

// Allocator adaptor for temporary containers: memory from the current save memory manager.
// Containers cannot take a missing block, so running out of save memory ends the program.
template <class T>
class PrivateAllocator {
public:
    using value_type = T;

    PrivateAllocator() = default;
    template <class U>
    PrivateAllocator(const PrivateAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        ISaveMemoryManager* manager = IDynamicSingleton<ISaveMemoryManager>::m_Instance;
        void* block = nullptr;
        if (manager && count <= static_cast<std::size_t>(0x7FFFFFEF) / sizeof(T)) {
            block = manager->AllocMemory(static_cast<int>(count * sizeof(T)));
        }
        if (!block) {
            ZFatalTrap("save memory: no block for %zu bytes", count * sizeof(T));
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t)
    {
        if (block) {
            IDynamicSingleton<ISaveMemoryManager>::m_Instance->FreeMemory(block);
        }
    }

    template <class U>
    bool operator==(const PrivateAllocator<U>&) const { return true; }
};

// While one exists, save memory is borrowed from the draw database's pool (flushed when the
// manager is made). Each block carries a 16-byte header whose last four bytes hold the block's
// total size. Managers nest: the destructor makes the previous one current again.
class ZSaveMemoryManager final : public ISaveMemoryManager {
public:
    ZSaveMemoryManager();
    ~ZSaveMemoryManager();
    ZSaveMemoryManager(const ZSaveMemoryManager&) = delete;
    ZSaveMemoryManager& operator=(const ZSaveMemoryManager&) = delete;

    // Null when the draw memory has no room (the draw database then asks to be flushed).
    void* AllocMemory(int size) override;
    void FreeMemory(void* block) override;

private:
    ISaveMemoryManager* m_pNext;
};
