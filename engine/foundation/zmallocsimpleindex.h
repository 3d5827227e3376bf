// The script heap's free ranges ordered by length: each table slot is one node, ordered by
// (key, slot). The nodes live in storage the owner supplies (behind the table), so nothing is
// allocated after construction. A treap whose priorities are a fixed mix of the slot number.
#pragma once

#include <cstdint>

class ZMallocSimpleIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct SNode {
        uint64_t m_Key;
        uint32_t m_lLeft;
        uint32_t m_lRight;
    };

    void Attach(SNode* nodes) { m_pNodes = nodes; }
    void Clear() { m_lRoot = kNone; }
    void Insert(uint32_t slot, uint64_t key);
    void Erase(uint32_t slot);
    uint64_t Key(uint32_t slot) const { return m_pNodes[slot].m_Key; }
    // The first slot whose (key, slot) is not below (key, slot), or kNone.
    uint32_t LowerBound(uint64_t key, uint32_t slot) const;

private:
    bool Less(uint32_t a, uint32_t b) const
    {
        const uint64_t ka = m_pNodes[a].m_Key;
        const uint64_t kb = m_pNodes[b].m_Key;
        return ka < kb || (ka == kb && a < b);
    }
    static uint32_t Priority(uint32_t slot)
    {
        uint32_t h = slot + 0x9E3779B9u;
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    }
    uint32_t InsertAt(uint32_t tree, uint32_t slot);
    uint32_t EraseAt(uint32_t tree, uint32_t slot);
    void Split(uint32_t tree, uint32_t slot, uint32_t& left, uint32_t& right);
    uint32_t Merge(uint32_t left, uint32_t right);

    SNode* m_pNodes = nullptr;
    uint32_t m_lRoot = kNone;
};
