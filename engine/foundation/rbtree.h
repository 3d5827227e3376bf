// ZRBTree: the intrusive binary search tree kept balanced as a red-black tree. Its sentinel
// node (black, key 0, null links) lives inside the tree object and is the nil pointer; root and
// nil both point at it when the tree is empty. The caller owns the nodes.
#pragma once

#include "engine/foundation/bintree.h"

class ZRBTree : public ZBinTree {
public:
    ZRBTree();

    void Insert(SBinTreeNode* node) override;
    SBinTreeNode* Delete(SBinTreeNode* node) override;

protected:
    void RotateLeft(SBinTreeNode* x);
    void RotateRight(SBinTreeNode* x);
    void RBDeleteFixup(SBinTreeNode* x);

    SBinTreeNode m_Sentinel;
};
