/*
 * Tests tables whose entries are chained by links, so that the order seen in a walk can differ
 * from the order in storage. Entries are added, inserted, removed and re-sorted, and the result is
 * compared with an expected order or with a standard container that got the same operations.
 * Removed entries stay in their blocks and wait on a free stack until an add takes them over, or
 * until Clear drops everything. The sorted form also keeps a hint, the entry placed last, from
 * which the next search for a place can start.
 */
#include "engine/foundation/linkreftab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

namespace {

// Collects the entries in link order by walking forward, then walks backward with the same run and
// checks that the two agree, so a broken back link is found too.
std::vector<REF> LinkOrder(LINKREFTAB& tab)
{
    std::vector<REF> refs;
    RefRun run;
    tab.RunInitNxtRef(run);
    while (REF* e = tab.RunNxtRefPtr(run))
        refs.push_back(*e);
    EXPECT_EQ(run.m_pBlk, nullptr);
    // The backward walk sees the same order reversed.
    std::vector<REF> back;
    tab.RunInitPrevRef(run);
    while (REF* e = tab.RunPrevRefPtr(run))
        back.push_back(*e);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(refs, back);
    return refs;
}

std::vector<float> Keys(LINKSORTREFTAB& tab)
{
    std::vector<float> keys;
    for (REF* e = tab.FirstEntry(); e; e = tab.GetNextRefPtr(e))
        keys.push_back(tab.GetSort(e));
    return keys;
}

TEST(FoundationLinkRefTab, AddStartEndAndInsertBefore)
{
    LINKREFTAB tab(4, 1);
    // One REF, the one extra word asked for and two links make four words.
    EXPECT_EQ(tab.GetEleSize(), 4);
    tab.AddStart('a');
    tab.AddStart('b');
    tab.AddStart('c');
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{'c', 'b', 'a'}));
    REF* b = tab.Find('b');
    tab.InsertBefore(b, 'd');
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{'c', 'd', 'b', 'a'}));
    tab.InsertBefore(tab.Find('c'), 'e');  // before the first entry: becomes first
    tab.Add('f');
    tab.AddEnd('g');
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{'e', 'c', 'd', 'b', 'a', 'f', 'g'}));
    // Link order for the non-const positional forms, storage order for the const base forms.
    EXPECT_EQ(tab.GetRefNr(0), REF('e'));
    EXPECT_EQ(tab.GetRefNr(6), REF('g'));
    EXPECT_EQ(tab.GetRefNr(7), 0u);
    const LINKREFTAB& constTab = tab;
    EXPECT_EQ(constTab.GetRefNr(0), REF('a'));
    EXPECT_EQ(constTab[3], REF('d'));
    // A link position: b is stored at index 1 but comes after e, c and d.
    EXPECT_EQ(tab.GetIndex('b'), 3);
    EXPECT_EQ(tab.GetNextRefPtr(tab.Find('a')), tab.Find('f'));
    EXPECT_EQ(tab.GetPrevRefPtr(tab.Find('e')), nullptr);
    EXPECT_EQ(tab.GetNextRefPtr(tab.Find('g')), nullptr);
}

TEST(FoundationLinkRefTab, RemovedEntriesWaitForReuse)
{
    LINKREFTAB tab(4, 2);
    std::vector<REF*> entries;
    for (REF r = 1; r <= 6; ++r) {
        REF* extra = tab.Add(r);
        // Add returns the first extra word, just behind the REF, so the entry itself starts one
        // word earlier.
        extra[0] = r * 10;
        entries.push_back(extra - 1);
    }
    EXPECT_TRUE(tab.Remove(2));
    EXPECT_EQ(tab.Count(), 5);
    ASSERT_NE(tab.FreeStack(), nullptr);
    EXPECT_EQ(tab.FreeStack()->Count(), 1);
    // The removed entry's links are zeroed, nothing else moved.
    EXPECT_EQ(entries[1][3], 0u);
    EXPECT_EQ(entries[1][4], 0u);
    for (int i : {0, 2, 3, 4, 5})
        EXPECT_EQ(entries[i][1], REF(i + 1) * 10);
    tab.DelRefPtr(entries[4]);
    tab.DelRefPtr(entries[4]);  // a second removal of the same entry changes nothing
    EXPECT_EQ(tab.Count(), 4);
    EXPECT_EQ(tab.FreeStack()->Count(), 2);
    EXPECT_FALSE(tab.Exists(REF(5)));
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{1, 3, 4, 6}));

    // New entries reuse the removed storage (first element of the free stack first), the free
    // stack goes when empty, and only then do the blocks grow.
    REF* reused = tab.AddStart(7) - 1;
    EXPECT_EQ(reused, entries[1]);
    reused = tab.AddEnd(8) - 1;
    EXPECT_EQ(reused, entries[4]);
    EXPECT_EQ(tab.FreeStack(), nullptr);
    EXPECT_EQ(tab.Count(), 6);
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{7, 1, 3, 4, 6, 8}));
    // The free stack is gone, so this entry needs new storage.
    tab.Add(9);
    EXPECT_EQ(tab.Count(), 7);
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{7, 1, 3, 4, 6, 8, 9}));
}

TEST(FoundationLinkRefTab, WalksThatRemoveEveryEntry)
{
    for (int dir : {1, -1}) {
        LINKREFTAB tab(3, 0);
        for (REF r = 1; r <= 10; ++r)
            tab.Add(r);
        std::vector<REF> seen;
        RefRun run;
        if (dir > 0)
            tab.RunInitNxtRef(run);
        else
            tab.RunInitPrevRef(run);
        while (REF* e = dir > 0 ? tab.RunNxtRefPtr(run) : tab.RunPrevRefPtr(run)) {
            seen.push_back(*e);
            EXPECT_EQ(tab.RunToRefPtr(run), e);
            // The run must still find the next entry although the current one leaves the chain
            // here.
            tab.RunDelRef(run);
        }
        std::vector<REF> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        if (dir < 0)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(tab.Count(), 0);
        EXPECT_EQ(tab.REFTAB::Count(), 10);  // the stored entries stay for reuse
        // The cast selects the storage-order lookup, which still finds the tenth stored entry.
        EXPECT_NE(static_cast<const REFTAB&>(tab).GetRefPtrNr(9), nullptr);
        EXPECT_EQ(tab.FirstEntry(), nullptr);
        EXPECT_EQ(tab.LastEntry(), nullptr);
    }
    // Removing some entries during a walk goes on with the right neighbour.
    LINKREFTAB tab(2, 0);
    for (REF r = 1; r <= 9; ++r)
        tab.Add(r);
    RefRun run;
    tab.RunInitNxtRef(run);
    while (REF* e = tab.RunNxtRefPtr(run)) {
        if (*e % 3 != 0)
            tab.RunDelRef(run);
    }
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{3, 6, 9}));
}

TEST(FoundationLinkRefTab, ClearAndRandomOperationsAgreeWithList)
{
    // The fixed seed repeats the same operations in each run.
    std::mt19937 rng(7);
    LINKREFTAB tab(5, 1);
    std::list<REF> model;
    REF next = 1;
    for (int step = 0; step < 5000; ++step) {
        // Half of the values, 3 to 5, remove an entry; an empty model forces an append, which also
        // keeps the modulo below from dividing by zero.
        int op = static_cast<int>(rng() % 6);
        if (op == 0 || model.empty()) {
            tab.AddEnd(next);
            model.push_back(next++);
        } else if (op == 1) {
            tab.AddStart(next);
            model.push_front(next++);
        } else if (op == 2) {
            auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
            // REFs come from a counter and never repeat, so Find has one possible match.
            tab.InsertBefore(tab.Find(*it), next);
            model.insert(it, next++);
        } else {
            auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
            EXPECT_TRUE(tab.RemoveIfExists(*it));
            model.erase(it);
        }
        ASSERT_EQ(tab.Count(), static_cast<int>(model.size()));
        if (step % 100 == 0) {
            ASSERT_EQ(LinkOrder(tab), std::vector<REF>(model.begin(), model.end()));
        }
    }
    // Unlike removing the entries one by one, Clear gives up the blocks and the free stack.
    tab.Clear();
    EXPECT_EQ(tab.Count(), 0);
    EXPECT_EQ(tab.FirstBlock(), nullptr);
    EXPECT_EQ(tab.FreeStack(), nullptr);
    tab.Add(1);
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{1}));
}

TEST(FoundationLinkRefTabDeathTest, RunDelRefWithoutEntryTraps)
{
    LINKREFTAB tab(4, 0);
    tab.Add(1);
    RefRun run;
    // Setting up a run does not select an entry; that takes a first RunNxtRefPtr, so the removal
    // stops the program.
    tab.RunInitNxtRef(run);
    EXPECT_DEATH(tab.RunDelRef(run), "without a current entry");
}

TEST(FoundationLinkSortRefTab, InsertionModesAmongEqualKeys)
{
    // A key of 2 goes into the keys 1, 2, 2, 3. Mode 1 lands before the equal keys at position 1
    // and mode 2 behind them at 3, with or without a hint. Mode 0 depends on where the hint is.
    struct {
        int mode;
        int hintAt;     // link position of the entry made the hint before the add (-1: no hint)
        int position;   // where the new entry lands
    } cases[] = {
        {1, -1, 1}, {2, -1, 3}, {0, -1, 1},
        {1, 3, 1}, {2, 3, 3}, {1, 2, 1}, {2, 0, 3},
        {0, 2, 2},  // from a hint on the second 2, mode 0 lands right before it
        {0, 3, 2},  // from a hint on 3, it steps back to the nearest 2 and lands before it
        {0, 0, 1}, {0, 1, 1},
    };
    for (const auto& c : cases) {
        LINKSORTREFTAB tab(4, 1);
        float keys[] = {1, 2, 2, 3};
        for (int i = 0; i < 4; ++i)
            tab.AddSort(REF(i), keys[i], 0);
        // Mode 0 placed the second 2 before the first.
        ASSERT_EQ(LinkOrder(tab), (std::vector<REF>{0, 2, 1, 3}));
        if (c.hintAt < 0) {
            // The four adds left a hint behind; this drops it.
            tab.ClearThis();
        } else {
            // Re-adding at the same place leaves the hint on that entry.
            REF* hinted = tab.GetRefPtrNr(c.hintAt);
            tab.SetSortNr(hinted, tab.GetSort(hinted));
            ASSERT_EQ(Keys(tab), (std::vector<float>{1, 2, 2, 3}));
            ASSERT_EQ(tab.Hint(), tab.GetRefPtrNr(c.hintAt));
        }
        REF* placed = tab.AddSort(99, 2.0f, c.mode) - 1;
        EXPECT_EQ(tab.Hint(), placed);
        EXPECT_EQ(tab.GetIndex(99), c.position) << "mode " << c.mode << " hint " << c.hintAt;
        EXPECT_EQ(Keys(tab), (std::vector<float>{1, 2, 2, 2, 3}));
    }
}

TEST(FoundationLinkSortRefTab, SetSortNrMovesEntryWithExtraWords)
{
    LINKSORTREFTAB tab(4, 2);
    // One word more than a LINKREFTAB with two extras, for the sort key.
    EXPECT_EQ(tab.GetEleSize(), 6);
    REF* one = tab.AddSort(100, 1.0f, 0);
    one[0] = 11;
    one[1] = 12;
    tab.AddSort(500, 5.0f, 0)[0] = 55;
    // The key changes by taking the entry out and adding it again, so the old pointer may no
    // longer hold it; the returned one points at the extra words.
    REF* moved = tab.SetSortNr(one - 1, 10.0f);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[-1], 100u);
    EXPECT_EQ(moved[0], 11u);
    EXPECT_EQ(moved[1], 12u);
    EXPECT_EQ(tab.GetSort(moved - 1), 10.0f);
    EXPECT_EQ(Keys(tab), (std::vector<float>{5, 10}));
    EXPECT_EQ(tab.Count(), 2);
    EXPECT_EQ(LinkOrder(tab), (std::vector<REF>{500, 100}));
}

TEST(FoundationLinkSortRefTab, RandomKeysStayAscendingAndHintIsCleared)
{
    std::mt19937 rng(42);
    LINKSORTREFTAB tab(8, 0);
    std::multiset<float> model;
    for (int step = 0; step < 3000; ++step) {
        if (model.empty() || rng() % 3 != 0) {
            // Keys run from 0 to 19.5 in steps of 0.5, so duplicates are frequent and the float
            // comparisons are exact.
            float key = static_cast<float>(rng() % 40) * 0.5f;
            tab.AddSort(step, key, static_cast<int>(rng() % 3));
            model.insert(key);
        } else {
            REF* e = tab.GetRefPtrNr(static_cast<int>(rng() % model.size()));
            bool hinted = e == tab.Hint();
            // Erasing through find takes out one copy; erasing by key would remove the equal ones
            // too.
            model.erase(model.find(tab.GetSort(e)));
            tab.DelRefPtr(e);
            // A hint on a removed entry would start the next search outside the chain.
            if (hinted) {
                EXPECT_EQ(tab.Hint(), nullptr);
            }
        }
        if (step % 50 == 0) {
            ASSERT_EQ(Keys(tab), std::vector<float>(model.begin(), model.end()));
        }
    }
    tab.Clear();
    EXPECT_EQ(tab.Hint(), nullptr);
    EXPECT_EQ(tab.Count(), 0);
}

}  // namespace
