// ZStackArraySlotInsert: at most N values kept in descending order of a float key, as the
// engine's ZStackArrayInsert keeps them (a value added with a key equal to others goes after
// them), but the values stay in the slot they were added to and only the keys and one-byte slot
// numbers move: adding to a long array of large values moves a few bytes per value, not the value.
#pragma once

#include <cstdint>
#include <cstring>

template <int N, class T, class K>
class ZStackArraySlotInsert {
    static_assert(N > 0 && N <= 256, "slots are numbered in bytes");

public:
    static constexpr int kCapacity = N;

    int Count() const { return m_iCount; }
    void Clear() { m_iCount = 0; }
    T& operator[](int i) { return m_aItems[m_aSlots[i]]; }
    const T& operator[](int i) const { return m_aItems[m_aSlots[i]]; }
    const K& Key(int i) const { return m_aKeys[i]; }

    // Puts the value before the first one whose key is smaller (after those of an equal key) and
    // answers its index; a full array refuses it (-1).
    int Add(const T& item, const K& key)
    {
        if (m_iCount < 0 || m_iCount >= N)
            return -1;
        int low = 0;
        int high = m_iCount;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (m_aKeys[mid] < key)
                high = mid;
            else
                low = mid + 1;
        }
        // Values are never removed one by one, so the next free slot is the count.
        const uint8_t slot = uint8_t(m_iCount);
        std::memmove(m_aKeys + low + 1, m_aKeys + low, sizeof(K) * size_t(m_iCount - low));
        std::memmove(m_aSlots + low + 1, m_aSlots + low, size_t(m_iCount - low));
        m_aKeys[low] = key;
        m_aSlots[low] = slot;
        m_aItems[slot] = item;
        ++m_iCount;
        return low;
    }

private:
    int32_t m_iCount = 0;
    T m_aItems[N] = {};
    K m_aKeys[N] = {};
    uint8_t m_aSlots[N] = {};
};
