/*
 * Checks the plain, red-black and value trees by their links, their order and their answers,
 * partly against standard containers fed with the same operations. The plain and red-black trees
 * link nodes that the test owns, while ZValTree takes nodes from its own store. Two end marks are
 * in play: Search, SearchLargerOrSame and Next return nullptr when there is nothing, but child
 * links, Successor and the root of an empty tree use the tree's Nil node. CheckRB does the
 * structural check, and ExpectValidRB wraps it with the checks on Nil, key order and depth.
 */
#include "engine/foundation/bintree.h"
#include "engine/foundation/rbtree.h"
#include "engine/foundation/valtree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// Each node is allocated on its own because the trees keep raw pointers to it, and growth of the
// vector must not move it. The vector has to outlive the use of the trees.
SBinTreeNode* MakeNode(std::vector<std::unique_ptr<SBinTreeNode>>& nodes, int key)
{
    nodes.push_back(std::make_unique<SBinTreeNode>());
    nodes.back()->m_iKey = key;
    nodes.back()->m_bRed = 0;
    return nodes.back().get();
}

// Black height of the subtree, or -1 when a red-black rule or a link is broken.
int CheckRB(const ZBinTree& tree, const SBinTreeNode* n, std::vector<int>& keys)
{
    if (n == tree.Nil())
        return 0;
    // Equal keys are accepted on both sides: inserts send them right, but a rotation can bring one
    // to the left.
    if (n->m_pLeft != tree.Nil() && (n->m_pLeft->m_pParent != n || n->m_pLeft->m_iKey > n->m_iKey))
        return -1;
    if (n->m_pRight != tree.Nil() && (n->m_pRight->m_pParent != n || n->m_pRight->m_iKey < n->m_iKey))
        return -1;
    // Reads the colour of Nil too when a child is absent, which is why ExpectValidRB first asserts
    // that Nil is black.
    if (n->m_bRed && (n->m_pLeft->m_bRed || n->m_pRight->m_bRed))
        return -1;
    int left = CheckRB(tree, n->m_pLeft, keys);
    // Added between the two recursive calls, so the keys come out in order.
    keys.push_back(n->m_iKey);
    int right = CheckRB(tree, n->m_pRight, keys);
    if (left < 0 || right < 0 || left != right)
        return -1;
    // Only black nodes count: a black root with two red leaves has 0 on both sides and returns 1.
    return left + (n->m_bRed ? 0 : 1);
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectValidRB(ZRBTree& tree, const std::multiset<int>& model)
{
    ASSERT_FALSE(tree.Root()->m_bRed);
    ASSERT_FALSE(tree.Nil()->m_bRed);
    ASSERT_EQ(tree.Nil()->m_pLeft, nullptr);
    ASSERT_EQ(tree.Nil()->m_pRight, nullptr);
    ASSERT_TRUE(tree.Root() == tree.Nil() || tree.Root()->m_pParent == tree.Nil());
    std::vector<int> keys;
    ASSERT_GE(CheckRB(tree, tree.Root(), keys), 0);
    ASSERT_EQ(keys, std::vector<int>(model.begin(), model.end()));
    tree.CheckLinks();
    if (!model.empty()) {
        // A red-black tree is at most 2 log2(n + 1) deep. For 1000 keys that is 19.9, cut to 19,
        // and the added 1 allows for the rounding.
        ASSERT_LE(tree.Depth(), static_cast<int>(2 * std::log2(model.size() + 1)) + 1);
    }
}

TEST(FoundationTrees, BalancedAgainstPlainOnAscendingKeys)
{
    std::vector<std::unique_ptr<SBinTreeNode>> nodes;
    ZRBTree rb;
    ZBinTree plain;
    EXPECT_EQ(rb.Depth(), 0);
    EXPECT_EQ(plain.Depth(), 0);
    for (int k = 1; k <= 1000; ++k) {
        // Each tree gets its own node for the key, since a node has only one set of links.
        rb.Insert(MakeNode(nodes, k));
        plain.Insert(MakeNode(nodes, k));
    }
    EXPECT_LE(rb.Depth(), 19);  // at most 2 log2(1001)
    // Ascending keys always go right, so the plain tree is a single chain.
    EXPECT_EQ(plain.Depth(), 1000);
    plain.CheckLinks();
    EXPECT_EQ(plain.Minimum(plain.Root())->m_iKey, 1);
    EXPECT_EQ(plain.Maximum(plain.Root())->m_iKey, 1000);
    EXPECT_EQ(rb.Minimum(rb.Root())->m_iKey, 1);
    EXPECT_EQ(rb.Maximum(rb.Root())->m_iKey, 1000);
    // In-order by successors.
    int expected = 1;
    for (SBinTreeNode* n = rb.Minimum(rb.Root()); n != rb.Nil(); n = rb.Successor(n))
        EXPECT_EQ(n->m_iKey, expected++);
    EXPECT_EQ(expected, 1001);
}

TEST(FoundationTrees, PlainTreeTiesDeletionAndSearches)
{
    std::vector<std::unique_ptr<SBinTreeNode>> nodes;
    ZBinTree tree;
    SBinTreeNode* first5 = MakeNode(nodes, 5);
    SBinTreeNode* second5 = MakeNode(nodes, 5);
    tree.Insert(first5);
    tree.Insert(MakeNode(nodes, 3));
    tree.Insert(second5);
    EXPECT_EQ(first5->m_pRight, second5);  // equal keys go right
    EXPECT_EQ(tree.Search(5), first5);
    EXPECT_EQ(tree.Successor(first5), second5);
    EXPECT_EQ(tree.Successor(second5), tree.Nil());
    EXPECT_EQ(tree.Search(4), nullptr);

    // Deleting a node with two children unlinks its successor and moves the key up.
    tree.Insert(MakeNode(nodes, 7));
    // first5 has 3 on its left and second5 on its right, with 7 below second5. The successor
    // second5 is taken out, its key is copied into first5 and 7 moves up. A caller may therefore
    // reuse only the returned node, not the one it passed in.
    SBinTreeNode* unlinked = tree.Delete(first5);
    EXPECT_EQ(unlinked, second5);
    EXPECT_EQ(first5->m_iKey, 5);
    EXPECT_EQ(tree.Search(5), first5);
    EXPECT_EQ(first5->m_pRight->m_iKey, 7);
    tree.CheckLinks();

    ZBinTree searchTree;
    for (int k : {8, 3, 12})
        searchTree.Insert(MakeNode(nodes, k));
    // The search for 7 goes from 8 to 3 and ends there, so the answer is an ancestor and not the
    // last node visited.
    EXPECT_EQ(searchTree.SearchLargerOrSame(7)->m_iKey, 8);
    EXPECT_EQ(searchTree.SearchLargerOrSame(8)->m_iKey, 8);
    EXPECT_EQ(searchTree.SearchLargerOrSame(9)->m_iKey, 12);
    EXPECT_EQ(searchTree.SearchLargerOrSame(2)->m_iKey, 3);
    EXPECT_EQ(searchTree.SearchLargerOrSame(13), nullptr);
    ZBinTree small;
    for (int k : {3, 5})
        small.Insert(MakeNode(nodes, k));
    EXPECT_EQ(small.SearchLargerOrSame(7), nullptr);
}

TEST(FoundationTrees, PreOrderNext)
{
    std::vector<std::unique_ptr<SBinTreeNode>> nodes;
    ZBinTree tree;
    for (int k : {2, 1, 3})
        tree.Insert(MakeNode(nodes, k));
    std::vector<int> order;
    for (SBinTreeNode* n = tree.Root(); n; n = tree.Next(n))
        order.push_back(n->m_iKey);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));

    // A larger red-black tree: every node once.
    ZRBTree rb;
    // 101 is prime, so the first 101 steps give every key from 0 to 100 and the other 99 repeat
    // keys. Counting 200 entries needs a multiset.
    for (int k = 0; k < 200; ++k)
        rb.Insert(MakeNode(nodes, (k * 37) % 101));
    std::multiset<int> seen;
    for (SBinTreeNode* n = rb.Root(); n; n = rb.Next(n))
        seen.insert(n->m_iKey);
    EXPECT_EQ(seen.size(), 200u);
}

TEST(FoundationTreesDeathTest, BrokenLinksTrap)
{
    std::vector<std::unique_ptr<SBinTreeNode>> nodes;
    ZBinTree empty;
    EXPECT_DEATH(empty.CheckLinks(), "empty tree");
    ZRBTree rb;
    rb.CheckLinks();  // an empty red-black tree is fine
    for (int k : {1, 2, 3})
        rb.Insert(MakeNode(nodes, k));
    // Three nodes can only balance with 2 at the root, so the left child is the real node 1 and
    // not Nil.
    rb.Root()->m_pLeft->m_pParent = nullptr;
    EXPECT_DEATH(rb.CheckLinks(), "broken parent link");
}

// 100,000 random inserts and deletes (with repeated keys) keep every red-black property.
TEST(FoundationTrees, RedBlackInvariantsUnderRandomOperations)
{
    std::mt19937 rng(31337);
    ZRBTree tree;
    // Sized once and never grown, so the node addresses stay valid in the tree and in both lists.
    std::vector<SBinTreeNode> storage(20000);
    std::vector<SBinTreeNode*> free;
    for (auto& n : storage)
        free.push_back(&n);
    std::vector<SBinTreeNode*> live;
    std::multiset<int> model;
    for (int step = 0; step < 100000; ++step) {
        // Inserts prevail below 5000 live nodes and deletes from there on, so the size hovers
        // around 5000. With only 4000 possible keys, that forces repeats. When live is empty all
        // nodes are free, so free.back() is valid.
        bool insert = live.empty() || (free.size() > 0 && rng() % 100 < (live.size() < 5000 ? 60u : 45u));
        if (insert) {
            SBinTreeNode* n = free.back();
            free.pop_back();
            n->m_iKey = static_cast<int>(rng() % 4000) - 2000;
            tree.Insert(n);
            live.push_back(n);
            model.insert(n->m_iKey);
        } else {
            size_t i = rng() % live.size();
            SBinTreeNode* z = live[i];
            // Has to come before Delete, which may overwrite the key of z. Erasing by iterator
            // removes one copy, where erasing by key would remove all equal ones.
            model.erase(model.find(z->m_iKey));
            SBinTreeNode* y = tree.Delete(z);
            // The unlinked node goes back; when it was the successor, z now carries its key.
            auto it = std::find(live.begin(), live.end(), y);
            ASSERT_NE(it, live.end());
            *it = live.back();
            // The last entry has just been copied over the removed one; the order of live does not
            // matter.
            live.pop_back();
            free.push_back(y);
        }
        if (step % 2500 == 0)
            ExpectValidRB(tree, model);
    }
    ExpectValidRB(tree, model);
    for (int key : {-2000, 0, 1999}) {
        SBinTreeNode* found = tree.Search(key);
        EXPECT_EQ(found != nullptr, model.count(key) > 0);
        SBinTreeNode* larger = tree.SearchLargerOrSame(key);
        auto lb = model.lower_bound(key);
        // 99999 stands for no node; it lies outside the key range, which ends at 1999.
        EXPECT_EQ(larger ? larger->m_iKey : 99999, lb == model.end() ? 99999 : *lb);
    }
    while (!tree.IsEmpty())
        tree.Delete(tree.Root());
    EXPECT_EQ(tree.Root(), tree.Nil());
}

TEST(FoundationTrees, ValueTreeOwnsItsNodes)
{
    ZValTree tree(4);
    // An absent key reads as 0, so a stored 0 could not be told from a missing key.
    EXPECT_EQ(tree.GetKeyVal(3), 0u);
    for (int k = 1; k <= 4; ++k)
        tree.InsertKey(k * 10, REF(k) * 100);
    EXPECT_EQ(tree.GetKeyVal(30), 300u);
    EXPECT_EQ(tree.Store().Count(), 4);
    auto addresses = [&tree] {
        std::set<SBinTreeNode*> set;
        for (SBinTreeNode* n = tree.Root(); n; n = tree.Next(n))
            set.insert(n);
        return set;
    };
    std::set<SBinTreeNode*> before = addresses();
    tree.DeleteKey(20);
    EXPECT_EQ(tree.GetKeyVal(20), 0u);
    EXPECT_EQ(tree.GetKeyVal(10), 100u);
    EXPECT_EQ(tree.GetKeyVal(40), 400u);
    tree.DeleteKey(99);  // absent: nothing
    EXPECT_EQ(tree.Store().Count(), 3);
    tree.InsertKey(25, 250);
    EXPECT_EQ(addresses(), before);  // the freed storage was taken again
    EXPECT_EQ(tree.GetKeyVal(25), 250u);
    // A key inserted twice gives two nodes.
    tree.InsertKey(25, 251);
    EXPECT_EQ(tree.Store().Count(), 5);
    tree.DeleteKey(25);
    // Two nodes held key 25 and one is left; which of the values 250 and 251 remains is left open
    // here.
    EXPECT_NE(tree.GetKeyVal(25), 0u);
    tree.DeleteKey(25);
    EXPECT_EQ(tree.GetKeyVal(25), 0u);
}

TEST(FoundationTrees, ValueTreeAgreesWithMap)
{
    std::mt19937 rng(8);
    ZValTree tree(16);
    std::map<int, REF> model;
    std::multiset<int> keys;
    for (int step = 0; step < 30000; ++step) {
        int key = static_cast<int>(rng() % 3000);
        // A key that is present is deleted and an absent one inserted, so keys never repeat and
        // the map can serve as the model.
        if (model.count(key)) {
            tree.DeleteKey(key);
            model.erase(key);
        } else {
            // The lowest bit keeps the value from being 0, which would read as an absent key.
            REF value = (static_cast<REF>(rng()) << 20) | 1;
            tree.InsertKey(key, value);
            model[key] = value;
        }
        if (step % 3000 == 0) {
            keys.clear();
            for (const auto& [k, v] : model)
                keys.insert(k);
            ExpectValidRB(tree, keys);
            for (const auto& [k, v] : model)
                ASSERT_EQ(tree.GetKeyVal(k), v);
            ASSERT_EQ(tree.Store().Count(), static_cast<int>(model.size()));
        }
    }
}

}  // namespace
