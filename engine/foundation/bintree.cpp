/*
 * Searches, links and unlinks nodes by key, going left for smaller keys and right for the rest.
 * Missing children are compared with m_pNil rather than null, so the same code serves trees that
 * use a sentinel node. Parent links carry Successor, Next, Depth and CheckLinks back up without a
 * stack, so every change to a child link must keep the matching parent link right. Nothing here
 * allocates or frees a node.
 */
#include "engine/foundation/bintree.h"

#include "engine/foundation/fataltrap.h"

void ZBinTree::Insert(SBinTreeNode* node)
{
    node->m_pLeft = m_pNil;
    node->m_pRight = m_pNil;
    SBinTreeNode* parent = m_pNil;
    SBinTreeNode* x = m_pRoot;
    while (x != m_pNil) {
        parent = x;
        // An equal key goes right, so of several equal keys Search meets the one nearest the root
        // first.
        x = node->m_iKey < x->m_iKey ? x->m_pLeft : x->m_pRight;
    }
    node->m_pParent = parent;
    if (parent == m_pNil)
        m_pRoot = node;
    else if (node->m_iKey < parent->m_iKey)
        parent->m_pLeft = node;
    else
        parent->m_pRight = node;
}

SBinTreeNode* ZBinTree::Delete(SBinTreeNode* node)
{
    // A node with two children cannot be unlinked directly. Its successor is the minimum of the
    // right subtree, so it has no left child and at most one child has to be spliced up.
    SBinTreeNode* y = (node->m_pLeft == m_pNil || node->m_pRight == m_pNil) ? node : Successor(node);
    SBinTreeNode* x = y->m_pLeft != m_pNil ? y->m_pLeft : y->m_pRight;
    // The nil pointer may be null, so its parent is not written.
    if (x != m_pNil)
        x->m_pParent = y->m_pParent;
    if (y->m_pParent == m_pNil)
        m_pRoot = x;
    else if (y == y->m_pParent->m_pLeft)
        y->m_pParent->m_pLeft = x;
    else
        y->m_pParent->m_pRight = x;
    // Deleting key 5 with children 3 and 8 unlinks the node of 8 and writes key 8 into the node of
    // 5. The returned node can thus differ from the argument, and a pointer kept to the
    // successor's node no longer leads into the tree.
    if (y != node) {
        node->m_iKey = y->m_iKey;
        CopyData(node, y);
    }
    return y;
}

SBinTreeNode* ZBinTree::Search(int key, SBinTreeNode* start) const
{
    SBinTreeNode* x = start ? start : m_pRoot;
    while (x && x != m_pNil && x->m_iKey != key)
        x = key < x->m_iKey ? x->m_pLeft : x->m_pRight;
    return (x && x != m_pNil) ? x : nullptr;
}

SBinTreeNode* ZBinTree::SearchLargerOrSame(int key, SBinTreeNode* start) const
{
    SBinTreeNode* x = start ? start : m_pRoot;
    SBinTreeNode* best = nullptr;
    while (x && x != m_pNil) {
        if (x->m_iKey == key)
            return x;
        if (x->m_iKey > key) {
            // This is the smallest larger key so far, and only the left side can hold a closer
            // one. With 20 above 10 and 30, asking for 15 notes 20, finds nothing beyond 10 and
            // returns 20.
            best = x;
            x = x->m_pLeft;
        } else {
            x = x->m_pRight;
        }
    }
    return best;
}

SBinTreeNode* ZBinTree::Minimum(SBinTreeNode* node)
{
    if (!node || node == m_pNil)
        return node;
    while (node->m_pLeft != m_pNil)
        node = node->m_pLeft;
    return node;
}

SBinTreeNode* ZBinTree::Maximum(SBinTreeNode* node)
{
    if (!node || node == m_pNil)
        return node;
    while (node->m_pRight != m_pNil)
        node = node->m_pRight;
    return node;
}

SBinTreeNode* ZBinTree::Successor(SBinTreeNode* node)
{
    if (node->m_pRight != m_pNil)
        return Minimum(node->m_pRight);
    SBinTreeNode* parent = node->m_pParent;
    // Coming up from a right child means the parent's key was already passed; the first step up
    // from a left child gives the successor.
    while (parent != m_pNil && node == parent->m_pRight) {
        node = parent;
        parent = parent->m_pParent;
    }
    return parent;
}

// Both walks below visit the subtree in pre-order through the parent links, without recursion,
// so that a degenerate tree of any depth is fine.
int ZBinTree::Depth(SBinTreeNode* node)
{
    SBinTreeNode* top = node ? node : m_pRoot;
    if (!top || top == m_pNil)
        return 0;
    SBinTreeNode* cur = top;
    int depth = 1;
    int best = 1;
    for (;;) {
        if (cur->m_pLeft != m_pNil) {
            cur = cur->m_pLeft;
            ++depth;
        } else if (cur->m_pRight != m_pNil) {
            cur = cur->m_pRight;
            ++depth;
        } else {
            for (;;) {
                // Testing for the top before climbing keeps the walk inside the subtree asked for.
                if (cur == top)
                    return best;
                SBinTreeNode* parent = cur->m_pParent;
                --depth;
                // The step up lowers the depth and the step to the sibling raises it again, so
                // siblings count the same.
                if (cur == parent->m_pLeft && parent->m_pRight != m_pNil) {
                    cur = parent->m_pRight;
                    ++depth;
                    break;
                }
                cur = parent;
            }
        }
        if (depth > best)
            best = depth;
    }
}

void ZBinTree::CheckLinks(SBinTreeNode* node)
{
    SBinTreeNode* top = node ? node : m_pRoot;
    if (!top)
        ZFatalTrap("ZBinTree %p: CheckLinks on an empty tree", static_cast<void*>(this));
    if (top == m_pNil)
        return;
    SBinTreeNode* cur = top;
    for (;;) {
        SBinTreeNode* left = cur->m_pLeft;
        SBinTreeNode* right = cur->m_pRight;
        // Both parent links are checked before going down, because the climb back depends on them.
        if (left && left != m_pNil && left->m_pParent != cur)
            ZFatalTrap("ZBinTree %p: broken parent link below key %d", static_cast<void*>(this), cur->m_iKey);
        if (right && right != m_pNil && right->m_pParent != cur)
            ZFatalTrap("ZBinTree %p: broken parent link below key %d", static_cast<void*>(this), cur->m_iKey);
        if (left && left != m_pNil) {
            cur = left;
        } else if (right && right != m_pNil) {
            cur = right;
        } else {
            for (;;) {
                if (cur == top)
                    return;
                SBinTreeNode* parent = cur->m_pParent;
                if (cur == parent->m_pLeft && parent->m_pRight && parent->m_pRight != m_pNil) {
                    cur = parent->m_pRight;
                    break;
                }
                cur = parent;
            }
        }
    }
}

// Visits parents before children, not in key order. Started inside a subtree, it carries on into
// the rest of the tree.
SBinTreeNode* ZBinTree::Next(SBinTreeNode* node)
{
    if (node->m_pLeft != m_pNil)
        return node->m_pLeft;
    if (node->m_pRight != m_pNil)
        return node->m_pRight;
    for (;;) {
        SBinTreeNode* parent = node->m_pParent;
        if (!parent || parent == m_pNil)
            return nullptr;
        if (node == parent->m_pLeft && parent->m_pRight != m_pNil)
            return parent->m_pRight;
        node = parent;
    }
}

// Does nothing here; nodes that carry more than a key need an override, or Delete would leave the
// old data under the successor's key.
void ZBinTree::CopyData(SBinTreeNode*, SBinTreeNode*)
{
}
