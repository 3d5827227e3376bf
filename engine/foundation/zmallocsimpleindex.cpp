/*
 * Keeps slots ordered by (key, slot) in two structures and finds the first at or above a given
 * pair. Insert and Erase choose the bucket bitmaps or the treap by InBucket, so a slot sits in
 * just one of them; LowerBound asks both and returns the lesser. Erase goes by the key kept in the
 * node, so a slot is erased before it is inserted with a new key. Attach and then Clear must run
 * first.
 */
#include "engine/foundation/zmallocsimpleindex.h"

#include "engine/foundation/fataltrap.h"

#include <bit>
#include <cstring>

void ZMallocSimpleIndex::Attach(SNode* nodes, uint64_t* bits, uint32_t capacity)
{
    m_pNodes = nodes;
    m_pBits = bits;
    m_lWords = WordsFor(capacity);
}

void ZMallocSimpleIndex::Clear()
{
    m_lRoot = kNone;
    std::memset(m_pBits, 0, sizeof(uint64_t) * kBuckets * m_lWords);
    std::memset(m_aCounts, 0, sizeof m_aCounts);
    std::memset(m_aUsed, 0, sizeof m_aUsed);
    std::memset(m_aWordsUsed, 0, sizeof m_aWordsUsed);
}

void ZMallocSimpleIndex::Insert(uint32_t slot, uint64_t key)
{
    SNode& n = m_pNodes[slot];
    // Bucketed slots keep their key here too, as Key, Erase and Less read it.
    n.m_Key = key;
    n.m_lLeft = kNone;
    n.m_lRight = kNone;
    if (InBucket(key)) {
        uint32_t b = static_cast<uint32_t>(key / 8);
        // Key 40 in slot 70 sets bit 6 of word 1 in bucket 5.
        Bucket(b)[slot / 64] |= uint64_t{1} << (slot % 64);
        if (m_lWords <= 64)
            m_aWordsUsed[b] |= uint64_t{1} << (slot / 64);
        if (m_aCounts[b]++ == 0)
            m_aUsed[b / 64] |= uint64_t{1} << (b % 64);
        return;
    }
    m_lRoot = InsertAt(m_lRoot, slot);
}

void ZMallocSimpleIndex::Erase(uint32_t slot)
{
    uint64_t key = m_pNodes[slot].m_Key;
    if (InBucket(key)) {
        uint32_t b = static_cast<uint32_t>(key / 8);
        uint64_t& word = Bucket(b)[slot / 64];
        uint64_t bit = uint64_t{1} << (slot % 64);
        if (!(word & bit))
            ZFatalTrap("script heap: free range %u missing from its index", slot);
        word &= ~bit;
        if (!word && m_lWords <= 64)
            m_aWordsUsed[b] &= ~(uint64_t{1} << (slot / 64));
        if (--m_aCounts[b] == 0)
            m_aUsed[b / 64] &= ~(uint64_t{1} << (b % 64));
        return;
    }
    m_lRoot = EraseAt(m_lRoot, slot);
}

uint32_t ZMallocSimpleIndex::FirstInBucket(uint32_t bucket, uint32_t slot) const
{
    const uint64_t* words = Bucket(bucket);
    uint32_t w = slot / 64;
    if (w >= m_lWords)
        return kNone;
    uint64_t word = words[w] & (~uint64_t{0} << (slot % 64));
    if (word)
        return w * 64 + static_cast<uint32_t>(std::countr_zero(word));
    // Shifting a 64-bit value by 64 is undefined, so word 63, which has no later word, gets a
    // plain 0.
    if (m_lWords <= 64) {
        // The next word holding a slot, from the bucket's word bits.
        uint64_t later = w + 1 < 64 ? m_aWordsUsed[bucket] & (~uint64_t{0} << (w + 1)) : 0;
        if (!later)
            return kNone;
        w = static_cast<uint32_t>(std::countr_zero(later));
        return w * 64 + static_cast<uint32_t>(std::countr_zero(words[w]));
    }
    for (;;) {
        if (word)
            return w * 64 + static_cast<uint32_t>(std::countr_zero(word));
        if (++w == m_lWords)
            return kNone;
        word = words[w];
    }
}

uint32_t ZMallocSimpleIndex::NextBucket(uint32_t bucket) const
{
    for (uint32_t w = bucket / 64; w < kBuckets / 64; ++w) {
        uint64_t word = m_aUsed[w];
        if (w == bucket / 64)
            word &= ~uint64_t{0} << (bucket % 64);
        if (word)
            return w * 64 + static_cast<uint32_t>(std::countr_zero(word));
    }
    return kBuckets;
}

uint32_t ZMallocSimpleIndex::LowerBound(uint64_t key, uint32_t slot) const
{
    uint32_t found = kNone;
    if (key < uint64_t{8} * kBuckets) {
        // Rounds up to a bucket: 37 gives bucket 5 (length 40), and 2041 gives 256, which is past
        // the last bucket and leaves the treap to answer.
        uint32_t b = static_cast<uint32_t>((key + 7) / 8);
        // `slot` limits the search only in the bucket of exactly this key; a longer length may
        // begin at slot 0.
        if ((key & 7) == 0) {
            found = FirstInBucket(b, slot);
            ++b;
        }
        if (found == kNone && b < kBuckets) {
            b = NextBucket(b);
            if (b < kBuckets)
                found = FirstInBucket(b, 0);
        }
    }
    // A treap key below the bucket's can only be a length off a multiple of 8 lying between.
    uint32_t tree = TreeLowerBound(key, slot);
    if (tree == kNone)
        return found;
    if (found == kNone || Less(tree, found))
        return tree;
    return found;
}

uint32_t ZMallocSimpleIndex::TreeLowerBound(uint64_t key, uint32_t slot) const
{
    uint32_t found = kNone;
    uint32_t t = m_lRoot;
    while (t != kNone) {
        const SNode& n = m_pNodes[t];
        // A match is kept while the walk goes left for a smaller one, so the last match is the
        // answer.
        if (n.m_Key > key || (n.m_Key == key && t >= slot)) {
            found = t;
            t = n.m_lLeft;
        } else {
            t = n.m_lRight;
        }
    }
    return found;
}

uint32_t ZMallocSimpleIndex::InsertAt(uint32_t tree, uint32_t slot)
{
    if (tree == kNone)
        return slot;
    // A parent has a higher priority than its children. Priority maps different slots to different
    // values, so there are no ties, and the shape depends on the slots and keys present, not on
    // the order of insertion.
    if (Priority(slot) > Priority(tree)) {
        Split(tree, slot, m_pNodes[slot].m_lLeft, m_pNodes[slot].m_lRight);
        return slot;
    }
    if (Less(slot, tree))
        m_pNodes[tree].m_lLeft = InsertAt(m_pNodes[tree].m_lLeft, slot);
    else
        m_pNodes[tree].m_lRight = InsertAt(m_pNodes[tree].m_lRight, slot);
    return tree;
}

uint32_t ZMallocSimpleIndex::EraseAt(uint32_t tree, uint32_t slot)
{
    if (tree == kNone)
        ZFatalTrap("script heap: free range %u missing from its index", slot);
    // What is in the left subtree orders before what is in the right one, as Merge requires.
    if (tree == slot)
        return Merge(m_pNodes[slot].m_lLeft, m_pNodes[slot].m_lRight);
    if (Less(slot, tree))
        m_pNodes[tree].m_lLeft = EraseAt(m_pNodes[tree].m_lLeft, slot);
    else
        m_pNodes[tree].m_lRight = EraseAt(m_pNodes[tree].m_lRight, slot);
    return tree;
}

void ZMallocSimpleIndex::Split(uint32_t tree, uint32_t slot, uint32_t& left, uint32_t& right)
{
    if (tree == kNone) {
        left = right = kNone;
        return;
    }
    if (Less(tree, slot)) {
        left = tree;
        // `tree` and its left subtree order before `slot`; its right subtree may hold both sides,
        // so the recursion splits it and writes the lesser part back into that link.
        Split(m_pNodes[tree].m_lRight, slot, m_pNodes[tree].m_lRight, right);
    } else {
        right = tree;
        Split(m_pNodes[tree].m_lLeft, slot, left, m_pNodes[tree].m_lLeft);
    }
}

uint32_t ZMallocSimpleIndex::Merge(uint32_t left, uint32_t right)
{
    if (left == kNone)
        return right;
    if (right == kNone)
        return left;
    // The higher priority becomes the root and the other tree is merged into its inner side, which
    // keeps both key order and priority order.
    if (Priority(left) > Priority(right)) {
        m_pNodes[left].m_lRight = Merge(m_pNodes[left].m_lRight, right);
        return left;
    }
    m_pNodes[right].m_lLeft = Merge(left, m_pNodes[right].m_lLeft);
    return right;
}
