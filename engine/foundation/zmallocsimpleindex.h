// The script heap's free ranges ordered by length: each table slot is one node, ordered by
// (key, slot). The nodes live in storage the owner supplies (behind the table), so nothing is
// allocated after construction. Short lengths that are a multiple of 8 (the blocks scripts keep
// taking and giving back) sit in one set of slots per length, a bit per slot, so adding,
// removing and finding the lowest slot of a length cost no walk; every other length sits in a
// treap whose priorities are a fixed mix of the slot number.
#pragma once

#include <cstddef>
#include <cstdint>

class ZMallocSimpleIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Lengths 0, 8, … below 8 × kBuckets have a bucket.
    static constexpr uint32_t kBuckets = 256;

    struct SNode {
        uint64_t m_Key;
        uint32_t m_lLeft;
        uint32_t m_lRight;
    };

    // 64-bit words of slot bits per bucket for `capacity` slots.
    static constexpr uint32_t WordsFor(uint32_t capacity) { return (capacity + 63) / 64; }

    // `bits` holds kBuckets × WordsFor(capacity) words.
    void Attach(SNode* nodes, uint64_t* bits, uint32_t capacity);
    void Clear();
    void Insert(uint32_t slot, uint64_t key);
    void Erase(uint32_t slot);
    uint64_t Key(uint32_t slot) const { return m_pNodes[slot].m_Key; }
    // The first slot whose (key, slot) is not below (key, slot), or kNone.
    uint32_t LowerBound(uint64_t key, uint32_t slot) const;

private:
    static bool InBucket(uint64_t key) { return (key & 7) == 0 && key < uint64_t{8} * kBuckets; }
    uint64_t* Bucket(uint32_t bucket) const { return m_pBits + static_cast<std::size_t>(bucket) * m_lWords; }
    // The lowest slot not below `slot` in a bucket, or kNone.
    uint32_t FirstInBucket(uint32_t bucket, uint32_t slot) const;
    // The first bucket from `bucket` on that holds a slot, or kBuckets.
    uint32_t NextBucket(uint32_t bucket) const;
    uint32_t TreeLowerBound(uint64_t key, uint32_t slot) const;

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
    uint64_t* m_pBits = nullptr;
    uint32_t m_lWords = 0;
    uint32_t m_lRoot = kNone;
    // Slots per bucket, and which buckets hold any.
    uint32_t m_aCounts[kBuckets] = {};
    uint64_t m_aUsed[kBuckets / 64] = {};
    // Per bucket, which of its words hold a slot (tables of up to 64 words, 4096 slots; larger
    // ones walk the words).
    uint64_t m_aWordsUsed[kBuckets] = {};
};
