// ZAllocIndex: plain indices from a power-of-two table, with the free list kept inside the
// table. Each word splits at n = 2^bits: the low part is the next free index (for a free index)
// or the index itself (in use); the high part counts how often the index was handed out, in
// steps of n. An index whose count wraps is dropped. Freed indices are reused last-freed first.
#pragma once

#include <cstdint>

class ZAllocIndex {
public:
    explicit ZAllocIndex(uint32_t bits);
    virtual ~ZAllocIndex();
    ZAllocIndex(const ZAllocIndex&) = delete;
    ZAllocIndex& operator=(const ZAllocIndex&) = delete;

    // The caller must not ask when every index is in use.
    uint32_t New();
    // Only the low bits of the argument are used.
    void Free(uint32_t index);
    uint32_t Count() const { return m_lCount; }
    // Every index free again; the use counts start from zero.
    void Clean();

    uint32_t* m_pTable;
    uint32_t m_lSize;
    int32_t m_lHead;
    uint32_t m_lCount;
};
