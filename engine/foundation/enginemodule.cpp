/*
 * Keeps a module's name as an owned heap copy beside its handle, and hands out aligned blocks that
 * carry their own way back to the allocation.
 */
#include "engine/foundation/enginemodule.h"

#include <cstdint>
#include <cstring>

ZDllBase::~ZDllBase()
{
    delete[] m_pName;
}

void ZDllBase::Set(void* handle, const char* name)
{
    delete[] m_pName;
    m_pName = nullptr;
    if (name) {
        size_t n = std::strlen(name) + 1;
        m_pName = new char[n];
        std::memcpy(m_pName, name, n);
    }
    m_pHandle = handle;
}

void* PelmarkMalloc(unsigned size)
{
    uint8_t* raw = new uint8_t[static_cast<size_t>(size) + 20];
    // A raw address of 0x1000 gives 0x1010; raw is saved at 0x1008 for PelmarkFree, as delete[]
    // needs the original pointer.
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 19) & ~uintptr_t(15);
    std::memcpy(reinterpret_cast<void*>(aligned - 8), &raw, sizeof raw);
    return reinterpret_cast<void*>(aligned);
}

void PelmarkFree(void* p)
{
    if (!p)
        return;
    uint8_t* raw;
    std::memcpy(&raw, static_cast<uint8_t*>(p) - 8, sizeof raw);
    delete[] raw;
}
