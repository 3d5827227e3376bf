// Container and value types that run-time properties exchange: a fixed-capacity array with a
// count, a block array, a simple counted array and a raw data block. Each holds only what the
// property templates use so far.
#pragma once

#include "engine/foundation/blockarray.h"

#include <cstdint>

// N element slots of which the first m_iCount are in use.
template <int N, class T>
struct ZStackArray {
    static constexpr int kCapacity = N;

    int Count() const { return m_iCount; }
    T& operator[](int i) { return m_aItems[i]; }
    const T& operator[](int i) const { return m_aItems[i]; }

    int32_t m_iCount = 0;
    T m_aItems[N] = {};
};

// N element slots with a key each, the first m_iCount in use, kept in descending key order.
template <int N, class T, class K>
struct ZStackArrayInsert {
    static constexpr int kCapacity = N;

    int Count() const { return m_iCount; }
    T& operator[](int i) { return m_aItems[i]; }
    const T& operator[](int i) const { return m_aItems[i]; }
    const K& Key(int i) const { return m_aKeys[i]; }

    // Puts the element before the first one whose key is smaller (after those of an equal key)
    // and answers its index; a full array refuses it (-1).
    int Add(const T& item, const K& key)
    {
        if (m_iCount < 0 || m_iCount >= N)
            return -1;
        int at = 0;
        while (at < m_iCount && !(m_aKeys[at] < key))
            ++at;
        for (int i = m_iCount; i > at; --i) {
            m_aItems[i] = m_aItems[i - 1];
            m_aKeys[i] = m_aKeys[i - 1];
        }
        m_aItems[at] = item;
        m_aKeys[at] = key;
        ++m_iCount;
        return at;
    }
    // The elements after it move down by one.
    void Remove(int index)
    {
        if (index < 0 || index >= m_iCount)
            return;
        for (int i = index + 1; i < m_iCount; ++i) {
            m_aItems[i - 1] = m_aItems[i];
            m_aKeys[i - 1] = m_aKeys[i];
        }
        --m_iCount;
    }

    int32_t m_iCount = 0;
    T m_aItems[N] = {};
    K m_aKeys[N] = {};
};

// A block array of T: elements never move while it grows.
template <class T>
class ZArray : public ZBlockArrayBase2<T> {
public:
    ZArray() : ZBlockArrayBase2<T>(4) {}
};

// An element block and its count; Reset reallocates.
template <class T>
class ZSimpleArray {
public:
    ZSimpleArray() = default;
    ZSimpleArray(const ZSimpleArray&) = delete;
    ZSimpleArray& operator=(const ZSimpleArray&) = delete;
    ~ZSimpleArray() { delete[] m_pData; }

    // A new block of `count` elements unless the count is unchanged; no block for 0.
    void Reset(unsigned count)
    {
        if (count == m_lCount)
            return;
        delete[] m_pData;
        m_pData = count ? new T[count] : nullptr;
        m_lCount = count;
    }
    unsigned Count() const { return m_lCount; }
    T& operator[](unsigned i) { return m_pData[i]; }

    T* m_pData = nullptr;
    unsigned m_lCount = 0;
};

// A block of raw bytes owned by the record that holds it.
struct ZRawData {
    unsigned char* m_pData = nullptr;
    uint32_t m_lSize = 0;
};
