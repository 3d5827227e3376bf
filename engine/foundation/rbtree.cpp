#include "engine/foundation/rbtree.h"

ZRBTree::ZRBTree()
    : m_Sentinel{nullptr, nullptr, nullptr, 0, 0}
{
    m_pRoot = &m_Sentinel;
    m_pNil = &m_Sentinel;
}

void ZRBTree::RotateLeft(SBinTreeNode* x)
{
    SBinTreeNode* y = x->m_pRight;
    x->m_pRight = y->m_pLeft;
    if (y->m_pLeft != m_pNil)
        y->m_pLeft->m_pParent = x;
    y->m_pParent = x->m_pParent;
    if (x->m_pParent == m_pNil)
        m_pRoot = y;
    else if (x == x->m_pParent->m_pLeft)
        x->m_pParent->m_pLeft = y;
    else
        x->m_pParent->m_pRight = y;
    y->m_pLeft = x;
    x->m_pParent = y;
}

void ZRBTree::RotateRight(SBinTreeNode* x)
{
    SBinTreeNode* y = x->m_pLeft;
    x->m_pLeft = y->m_pRight;
    if (y->m_pRight != m_pNil)
        y->m_pRight->m_pParent = x;
    y->m_pParent = x->m_pParent;
    if (x->m_pParent == m_pNil)
        m_pRoot = y;
    else if (x == x->m_pParent->m_pRight)
        x->m_pParent->m_pRight = y;
    else
        x->m_pParent->m_pLeft = y;
    y->m_pRight = x;
    x->m_pParent = y;
}

void ZRBTree::Insert(SBinTreeNode* z)
{
    ZBinTree::Insert(z);
    z->m_bRed = 1;
    while (z->m_pParent->m_bRed) {
        SBinTreeNode* p = z->m_pParent;
        SBinTreeNode* g = p->m_pParent;
        if (p == g->m_pLeft) {
            SBinTreeNode* uncle = g->m_pRight;
            if (uncle->m_bRed) {
                p->m_bRed = 0;
                uncle->m_bRed = 0;
                g->m_bRed = 1;
                z = g;
            } else {
                if (z == p->m_pRight) {
                    z = p;
                    RotateLeft(z);
                }
                z->m_pParent->m_bRed = 0;
                z->m_pParent->m_pParent->m_bRed = 1;
                RotateRight(z->m_pParent->m_pParent);
            }
        } else {
            SBinTreeNode* uncle = g->m_pLeft;
            if (uncle->m_bRed) {
                p->m_bRed = 0;
                uncle->m_bRed = 0;
                g->m_bRed = 1;
                z = g;
            } else {
                if (z == p->m_pLeft) {
                    z = p;
                    RotateRight(z);
                }
                z->m_pParent->m_bRed = 0;
                z->m_pParent->m_pParent->m_bRed = 1;
                RotateLeft(z->m_pParent->m_pParent);
            }
        }
    }
    m_pRoot->m_bRed = 0;
}

SBinTreeNode* ZRBTree::Delete(SBinTreeNode* z)
{
    SBinTreeNode* y = (z->m_pLeft == m_pNil || z->m_pRight == m_pNil) ? z : Successor(z);
    SBinTreeNode* x = y->m_pLeft != m_pNil ? y->m_pLeft : y->m_pRight;
    x->m_pParent = y->m_pParent;  // also on the sentinel, for the fix-up
    if (y->m_pParent == m_pNil)
        m_pRoot = x;
    else if (y == y->m_pParent->m_pLeft)
        y->m_pParent->m_pLeft = x;
    else
        y->m_pParent->m_pRight = x;
    if (y != z) {
        z->m_iKey = y->m_iKey;
        CopyData(z, y);
    }
    if (!y->m_bRed)
        RBDeleteFixup(x);
    return y;
}

void ZRBTree::RBDeleteFixup(SBinTreeNode* x)
{
    while (x != m_pRoot && !x->m_bRed) {
        SBinTreeNode* p = x->m_pParent;
        if (x == p->m_pLeft) {
            SBinTreeNode* w = p->m_pRight;
            if (w->m_bRed) {
                w->m_bRed = 0;
                p->m_bRed = 1;
                RotateLeft(p);
                w = p->m_pRight;
            }
            if (!w->m_pLeft->m_bRed && !w->m_pRight->m_bRed) {
                w->m_bRed = 1;
                x = p;
            } else {
                if (!w->m_pRight->m_bRed) {
                    w->m_pLeft->m_bRed = 0;
                    w->m_bRed = 1;
                    RotateRight(w);
                    w = p->m_pRight;
                }
                w->m_bRed = p->m_bRed;
                p->m_bRed = 0;
                w->m_pRight->m_bRed = 0;
                RotateLeft(p);
                x = m_pRoot;
            }
        } else {
            SBinTreeNode* w = p->m_pLeft;
            if (w->m_bRed) {
                w->m_bRed = 0;
                p->m_bRed = 1;
                RotateRight(p);
                w = p->m_pLeft;
            }
            if (!w->m_pRight->m_bRed && !w->m_pLeft->m_bRed) {
                w->m_bRed = 1;
                x = p;
            } else {
                if (!w->m_pLeft->m_bRed) {
                    w->m_pRight->m_bRed = 0;
                    w->m_bRed = 1;
                    RotateLeft(w);
                    w = p->m_pLeft;
                }
                w->m_bRed = p->m_bRed;
                p->m_bRed = 0;
                w->m_pLeft->m_bRed = 0;
                RotateRight(p);
                x = m_pRoot;
            }
        }
    }
    x->m_bRed = 0;
}
