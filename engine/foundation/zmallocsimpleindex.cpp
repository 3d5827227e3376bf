#include "engine/foundation/zmallocsimpleindex.h"

#include "engine/foundation/fataltrap.h"

void ZMallocSimpleIndex::Insert(uint32_t slot, uint64_t key)
{
    SNode& n = m_pNodes[slot];
    n.m_Key = key;
    n.m_lLeft = kNone;
    n.m_lRight = kNone;
    m_lRoot = InsertAt(m_lRoot, slot);
}

void ZMallocSimpleIndex::Erase(uint32_t slot)
{
    m_lRoot = EraseAt(m_lRoot, slot);
}

uint32_t ZMallocSimpleIndex::LowerBound(uint64_t key, uint32_t slot) const
{
    uint32_t found = kNone;
    uint32_t t = m_lRoot;
    while (t != kNone) {
        const SNode& n = m_pNodes[t];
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
    if (Priority(left) > Priority(right)) {
        m_pNodes[left].m_lRight = Merge(m_pNodes[left].m_lRight, right);
        return left;
    }
    m_pNodes[right].m_lLeft = Merge(left, m_pNodes[right].m_lLeft);
    return right;
}
