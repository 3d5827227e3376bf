/*
 * Keeps tree nodes inside the entries of a reference store: InsertKey takes an entry and links it,
 * and Delete unlinks a node and gives its entry back. Searching and balancing are left to the base
 * tree.
 */
#include "engine/foundation/valtree.h"

#include <new>

// A store entry is its ref word, five extra words and the owning-block word; the node lives in
// the first six.
static_assert(sizeof(SValTreeNode) <= 6 * sizeof(REF), "a node fits a store entry");

ZValTree::ZValTree(int entriesPerBlock)
    : m_Store(entriesPerBlock, 5)
{
}

ZValTree::~ZValTree()
{
    while (m_pRoot != m_pNil)
        Delete(m_pRoot);
}

SBinTreeNode* ZValTree::Delete(SBinTreeNode* node)
{
    // The entry freed is that of the node the base returns, which need not be the one passed in.
    SBinTreeNode* unlinked = ZRBTree::Delete(node);
    m_Store.DelRefPtr(reinterpret_cast<REF*>(unlinked));
    return nullptr;
}

void ZValTree::CopyData(SBinTreeNode* dst, SBinTreeNode* src)
{
    static_cast<SValTreeNode*>(dst)->m_uValue = static_cast<SValTreeNode*>(src)->m_uValue;
}

void ZValTree::InsertKey(int key, REF value)
{
    REF* extra = m_Store.Add(0);
    // Without storage the key is not inserted, and the caller is not told.
    if (!extra)
        return;
    // Add returns the first extra word; one step back is the ref word, where the node begins.
    SValTreeNode* node = new (extra - 1) SValTreeNode;
    node->m_iKey = key;
    node->m_bRed = 0;
    node->m_uValue = value;
    Insert(node);
}

void ZValTree::DeleteKey(int key)
{
    // Among duplicate keys, one call removes one node.
    if (SBinTreeNode* node = Search(key))
        Delete(node);
}

REF ZValTree::GetKeyVal(int key) const
{
    SBinTreeNode* node = Search(key);
    // A stored 0 looks the same as an absent key.
    return node ? static_cast<SValTreeNode*>(node)->m_uValue : 0;
}
