// ZBinTree: an intrusive, unbalanced binary search tree over caller-owned nodes keyed by a
// signed 32-bit integer. Equal keys go to the right of existing ones. The nil pointer stands for
// a missing node (null here; the sentinel node in the red-black trees).
#pragma once

struct SBinTreeNode {
    SBinTreeNode* m_pParent;
    SBinTreeNode* m_pLeft;
    SBinTreeNode* m_pRight;
    int m_iKey;
    unsigned char m_bRed;  // 1 red, 0 black (red-black trees only)
};

class ZBinTree {
public:
    ZBinTree() : m_pRoot(nullptr), m_pNil(nullptr) {}
    ZBinTree(const ZBinTree&) = delete;
    ZBinTree& operator=(const ZBinTree&) = delete;

    // Links a node whose key is set.
    virtual void Insert(SBinTreeNode* node);
    // Unlinks the node (or, when it has two children, its successor, whose key and data move
    // into the node) and returns the node actually unlinked; the caller frees it.
    virtual SBinTreeNode* Delete(SBinTreeNode* node);
    virtual SBinTreeNode* Search(int key, SBinTreeNode* start = nullptr) const;
    virtual SBinTreeNode* SearchLargerOrSame(int key, SBinTreeNode* start = nullptr) const;
    virtual SBinTreeNode* Minimum(SBinTreeNode* node);
    virtual SBinTreeNode* Maximum(SBinTreeNode* node);
    virtual SBinTreeNode* Successor(SBinTreeNode* node);   // the nil pointer when there is none
    virtual int Depth(SBinTreeNode* node = nullptr);
    virtual void CheckLinks(SBinTreeNode* node = nullptr);  // fatal trap on a broken link
    virtual SBinTreeNode* Next(SBinTreeNode* node);         // pre-order step; null at the end
    virtual void CopyData(SBinTreeNode* dst, SBinTreeNode* src);

    SBinTreeNode* Root() const { return m_pRoot; }
    SBinTreeNode* Nil() const { return m_pNil; }
    bool IsEmpty() const { return m_pRoot == m_pNil; }

protected:
    SBinTreeNode* m_pRoot;
    SBinTreeNode* m_pNil;
};
