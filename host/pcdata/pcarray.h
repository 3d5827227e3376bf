// TArray: the growable array of the prim conversion (data, count, capacity) on the C allocator.
// It starts at 16 elements and doubles; an element that cannot be stored is dropped and Push
// answers false. Elements are plain records (copied bytewise, never constructed).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
struct TArray {
    static_assert(std::is_trivially_copyable_v<T>);

    T* m_pData = nullptr;
    uint32_t m_lCount = 0;
    uint32_t m_lCapacity = 0;

    // Room for at least `count` elements.
    bool Reserve(uint32_t count)
    {
        if (count <= m_lCapacity)
            return true;
        uint64_t capacity = m_lCapacity ? m_lCapacity : 16;
        while (capacity < count)
            capacity *= 2;
        if (capacity * sizeof(T) > 0x7fffffffu)
            return false;
        T* data = static_cast<T*>(std::realloc(m_pData, size_t(capacity) * sizeof(T)));
        if (!data)
            return false;
        m_pData = data;
        m_lCapacity = uint32_t(capacity);
        return true;
    }
    bool Push(const T& value)
    {
        if (m_lCount == UINT32_MAX || !Reserve(m_lCount + 1))
            return false;
        m_pData[m_lCount++] = value;
        return true;
    }
    // Sets the count, the new elements zero-filled.
    bool Resize(uint32_t count)
    {
        if (!Reserve(count))
            return false;
        if (count > m_lCount)
            std::memset(static_cast<void*>(m_pData + m_lCount), 0, size_t(count - m_lCount) * sizeof(T));
        m_lCount = count;
        return true;
    }
    void Clear() { m_lCount = 0; }
    void Free()
    {
        std::free(m_pData);
        m_pData = nullptr;
        m_lCount = m_lCapacity = 0;
    }
    T& operator[](uint32_t i) { return m_pData[i]; }
    const T& operator[](uint32_t i) const { return m_pData[i]; }
};
