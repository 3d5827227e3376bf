/*
 * Lends draw memory to the save code while a manager exists. The constructor makes the new manager
 * current and the destructor restores the one before it, so managers must be destroyed in reverse
 * order of creation.
 */
#include "engine/foundation/savemem.h"

#include "engine/render/drawbase.h"

#include <SDL3/SDL_log.h>

#include <cstring>

ZSaveMemoryManager::ZSaveMemoryManager() : m_pNext(IDynamicSingleton<ISaveMemoryManager>::m_Instance)
{
    IDynamicSingleton<ISaveMemoryManager>::m_Instance = this;
    if (IDraw* draw = IDraw::Instance()) {
        draw->Flush();
    }
}

ZSaveMemoryManager::~ZSaveMemoryManager()
{
    IDynamicSingleton<ISaveMemoryManager>::m_Instance = m_pNext;
}

void* ZSaveMemoryManager::AllocMemory(int size)
{
    IDraw* draw = IDraw::Instance();
    if (!draw || size < 0 || size > 0x7FFFFFEF - 16) {
        SDL_Log("save: no draw memory for %d bytes", size);
        return nullptr;
    }
    // A request for 100 bytes takes 116: the total is stored in bytes 12 to 15 and the caller gets
    // the address of byte 16, from which FreeMemory steps back.
    int total = size + 16;
    auto* block = static_cast<unsigned char*>(draw->Alloc(total, "engine/zstdlib/save_memory_manager", 22));
    if (!block) {
        SDL_Log("save: draw memory exhausted (%d bytes requested)", size);
        return nullptr;
    }
    std::memcpy(block + 12, &total, 4);
    return block + 16;
}

void ZSaveMemoryManager::FreeMemory(void* block)
{
    if (!block) {
        return;
    }
    unsigned char* start = static_cast<unsigned char*>(block) - 16;
    int total = 0;
    std::memcpy(&total, start + 12, 4);
    if (IDraw* draw = IDraw::Instance()) {
        draw->Free(start, total);
    }
}
