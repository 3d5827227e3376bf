// ZValTree: a red-black tree that owns its nodes and maps each signed 32-bit key to a 64-bit
// value. Nodes are entries of a STATICREFTAB, so a node's address never changes while it
// exists. A key inserted twice gives two nodes.
#pragma once

#include "engine/foundation/rbtree.h"
#include "engine/foundation/reftypes.h"
#include "engine/foundation/staticreftab.h"

struct SValTreeNode : SBinTreeNode {
    REF m_uValue;
};

class ZValTree final : public ZRBTree {
public:
    explicit ZValTree(int entriesPerBlock);
    ~ZValTree();

    // Unlinks the node (see ZBinTree::Delete), returns its storage to the store and returns 0.
    SBinTreeNode* Delete(SBinTreeNode* node) override;
    void CopyData(SBinTreeNode* dst, SBinTreeNode* src) override;

    virtual void InsertKey(int key, REF value);
    virtual void DeleteKey(int key);
    virtual REF GetKeyVal(int key) const;  // 0 when absent

    const STATICREFTAB& Store() const { return m_Store; }

private:
    STATICREFTAB m_Store;
};
