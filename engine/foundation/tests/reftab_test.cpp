/*
 * Tests three tables built from linked blocks of entries, where an entry is a ref followed by its
 * extra words. REFTAB keeps its entries dense: a removal moves the last entry into the hole, so
 * entry addresses and indexes can change, and walks that delete must allow for it. STRREFTAB
 * stores a pointer to its own copy of a text as the ref. STATICREFTAB never moves an entry; it
 * keeps a table of free entries instead and gives up lookups and walks. Fixed examples come first
 * for each rule, and long random runs then compare the tables with a simple model.
 */
#include "engine/foundation/reftab.h"
#include "engine/foundation/staticreftab.h"
#include "engine/foundation/strreftab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// Counts by following m_pNext, so it also relies on the last block's link being null.
int BlockCount(const REFTAB& tab)
{
    int n = 0;
    for (TabBlk* b = tab.FirstBlock(); b; b = b->m_pNext)
        ++n;
    return n;
}

// Collects the refs in storage order. The walk must also leave the cursor without a block, which
// is how the end is told apart from a stored ref of 0.
std::vector<REF> ForwardRefs(const REFTAB& tab)
{
    std::vector<REF> refs;
    RefRun run;
    tab.RunInitNxtRef(run);
    while (const REF* e = tab.RunNxtRefPtr(run))
        refs.push_back(*e);
    EXPECT_EQ(run.m_pBlk, nullptr);
    return refs;
}

// Collects the refs from the last entry to the first, so the result should be the reverse of
// ForwardRefs.
std::vector<REF> BackwardRefs(const REFTAB& tab)
{
    std::vector<REF> refs;
    RefRun run;
    tab.RunInitPrevRef(run);
    while (const REF* e = tab.RunPrevRefPtr(run))
        refs.push_back(*e);
    return refs;
}

// Used to recognise the fill patterns 0x55 (removed words) and 0x22 (unused words of a new heap
// block).
bool AllBytes(const void* p, size_t n, unsigned char value)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + n, [value](unsigned char c) { return c == value; });
}

TEST(FoundationRefTab, EntriesPerBlockAtLeastOne)
{
    // Entries per block are raised to at least 1, and an entry is one word longer than its extra
    // words: asking for -5 with 2 extra gives 1 entry of 3 words.
    struct { int asked; int extra; int pool; int ele; } cases[] = {
        {0, 0, 1, 1}, {-5, 2, 1, 3}, {1, 0, 1, 1}, {2, 1, 2, 2}, {16, 3, 16, 4},
    };
    for (const auto& c : cases) {
        REFTAB tab(c.asked, c.extra);
        EXPECT_EQ(tab.PoolSize(), c.pool) << c.asked;
        EXPECT_EQ(tab.GetEleSize(), c.ele);
        EXPECT_EQ(tab.Size(), c.ele);
        EXPECT_EQ(tab.BlockWords(), c.pool * c.ele);
        for (REF r = 1; r <= 3; ++r)
            tab.Add(r);
        // Three entries round up to whole blocks: 3 blocks at 1 per block, 2 at 2 per block, 1 at
        // 16 per block.
        EXPECT_EQ(BlockCount(tab), (3 + c.pool - 1) / c.pool);
    }
}

TEST(FoundationRefTab, AddReturnsExtraWordsAndLookups)
{
    REFTAB tab(4, 2);
    EXPECT_EQ(tab.FirstBlock(), nullptr);
    for (REF r = 10; r < 20; ++r) {
        // Add returns the address just behind the ref, so the ref itself is at extra[-1], and the
        // whole entry starts there.
        REF* extra = tab.Add(r);
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra[-1], r);
        extra[0] = r * 100;
        extra[1] = r * 1000;
    }
    EXPECT_EQ(tab.Count(), 10);
    // Ten entries at 4 per block fill two blocks and put 2 entries in a third.
    EXPECT_EQ(BlockCount(tab), 3);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(tab.GetRefNr(i), REF(10 + i));
        EXPECT_EQ(tab[i], REF(10 + i));
        // GetRefPtrNr points at the ref, not at the extra words as Add does, so the second extra
        // word is at index 2.
        EXPECT_EQ(tab.GetRefPtrNr(i)[2], REF(10 + i) * 1000);
        EXPECT_EQ(tab.GetIndex(10 + i), i);
    }
    // Past the end the ref is 0, which a stored ref may also be; only the null pointer or Count
    // tells the two apart.
    EXPECT_EQ(tab.GetRefNr(10), 0u);
    EXPECT_EQ(tab.GetRefPtrNr(10), nullptr);
    EXPECT_EQ(tab.GetIndex(99), -1);
    EXPECT_TRUE(tab.Exists(REF(15)));
    EXPECT_FALSE(tab.Exists(REF(99)));
    // The cast selects the overload that takes an address. It accepts only the start of an entry,
    // so the address one word further on, an extra word, is refused.
    EXPECT_TRUE(tab.Exists(static_cast<const REF*>(tab.Find(15))));
    EXPECT_FALSE(tab.Exists(static_cast<const REF*>(tab.Find(15) + 1)));
    EXPECT_EQ(tab.Find(99), nullptr);
    // AddUnique finds the present entry; an absent ref is appended.
    EXPECT_EQ(tab.AddUnique(12), tab.Find(12) + 1);
    EXPECT_EQ(tab.Count(), 10);
    tab.AddUnique(50);
    EXPECT_EQ(tab.Count(), 11);
    EXPECT_EQ(tab.GetRefNr(10), 50u);
    // Refs of 0 are values like any other; the walk ends on the cursor, not on the value.
    tab.Add(0);
    std::vector<REF> refs = ForwardRefs(tab);
    // Ten first entries, then 50 and 0; the repeated 12 added nothing.
    ASSERT_EQ(refs.size(), 12u);
    EXPECT_EQ(refs.back(), 0u);
    EXPECT_EQ(BackwardRefs(tab).front(), 0u);
    tab.Clear();
    EXPECT_EQ(tab.Count(), 0);
    EXPECT_EQ(tab.FirstBlock(), nullptr);
}

TEST(FoundationRefTab, RemovalMovesLastOrFills)
{
    // Removing the last of several entries fills its old words with 0x55.
    {
        REFTAB tab(4, 1);
        for (REF r = 1; r <= 3; ++r)
            tab.Add(r)[0] = r + 100;
        // The address is taken before the removal. It can still be read afterwards because two
        // entries remain and keep the block alive.
        REF* old = tab.GetRefPtrNr(2);
        EXPECT_TRUE(tab.Remove(3));
        EXPECT_EQ(tab.Count(), 2);
        EXPECT_TRUE(AllBytes(old, 2 * sizeof(REF), 0x55));
    }
    // Removing another entry copies the last entry (all words) into its place.
    {
        // Six entries make blocks of 4 and 2, so the last entry has to be copied across a block
        // boundary to fill the hole.
        REFTAB tab(4, 1);
        for (REF r = 1; r <= 6; ++r)
            tab.Add(r)[0] = r + 100;
        EXPECT_EQ(BlockCount(tab), 2);
        EXPECT_TRUE(tab.RemoveIfExists(2));
        EXPECT_EQ(tab.GetRefNr(1), 6u);
        EXPECT_EQ(tab.GetRefPtrNr(1)[1], 106u);
        EXPECT_EQ((std::vector<REF>{1, 6, 3, 4, 5}), ForwardRefs(tab));
        tab.DelRefPtr(tab.GetRefPtrNr(0));  // moves 5 to the front and empties the second block
        EXPECT_EQ((std::vector<REF>{5, 6, 3, 4}), ForwardRefs(tab));
        EXPECT_EQ(BlockCount(tab), 1);
        // The tail pointer and the link must both be updated when the last block goes, or a later
        // Add or walk would follow a freed block.
        EXPECT_EQ(tab.FirstBlock(), tab.LastBlock());
        EXPECT_EQ(tab.LastBlock()->m_pNext, nullptr);
    }
    // Removing the only entry frees the block.
    {
        REFTAB tab(4, 0);
        tab.Add(7);
        EXPECT_TRUE(tab.Remove(7));
        EXPECT_EQ(tab.Count(), 0);
        EXPECT_EQ(tab.FirstBlock(), nullptr);
    }
    // Absent refs and addresses change nothing.
    {
        REFTAB tab(4, 0);
        tab.Add(1);
        // An address that lies in no block of the table.
        REF outside = 0;
        EXPECT_FALSE(tab.Remove(2));
        tab.DelRefPtr(&outside);
        EXPECT_EQ(tab.Count(), 1);
    }
}

TEST(FoundationRefTab, WalksThatRemoveEveryEntry)
{
    // Deleting puts the last entry into the current slot. A forward walk must therefore visit that
    // slot again, or it would skip the moved entry; a backward walk has already seen the entry
    // that moves in.
    for (int dir : {1, -1}) {
        for (int perBlock : {1, 3, 8}) {
            REFTAB tab(perBlock, 1);
            for (REF r = 1; r <= 20; ++r)
                tab.Add(r);
            std::multiset<REF> seen;
            RefRun run;
            if (dir > 0)
                tab.RunInitNxtRef(run);
            else
                tab.RunInitPrevRef(run);
            for (;;) {
                REF* e = dir > 0 ? tab.RunNxtRefPtr(run) : tab.RunPrevRefPtr(run);
                if (!e)
                    break;
                seen.insert(*e);
                // The cursor must still name the returned entry here, because RunDelRef deletes by
                // cursor and takes no address.
                EXPECT_EQ(tab.RunToRefPtr(run), e);
                tab.RunDelRef(run);
            }
            // The multiset counts visits and the set counts different refs; both being 20 rules
            // out an entry visited twice as well as one missed.
            EXPECT_EQ(seen.size(), 20u) << dir << " " << perBlock;
            EXPECT_EQ(std::set<REF>(seen.begin(), seen.end()).size(), 20u);
            EXPECT_EQ(tab.Count(), 0);
            EXPECT_EQ(tab.FirstBlock(), nullptr);
        }
    }
}

// The table against a plain model of the same rules: entries in storage order, removal moves
// the last entry into the hole, walks that delete go on with the right entry.
TEST(FoundationRefTab, RandomOperationsAgreeWithModel)
{
    std::mt19937 rng(1234);
    for (int perBlock : {1, 2, 5, 32}) {
        REFTAB tab(perBlock, 2);
        // One inner vector per entry: the ref and its two extra words, in the table's storage
        // order.
        std::vector<std::vector<REF>> model;
        // Same rule as the table: the last entry fills the hole, and removing the last entry just
        // shortens the list.
        auto removeAt = [&](size_t i) {
            if (i + 1 != model.size())
                model[i] = model.back();
            model.pop_back();
        };
        for (int step = 0; step < 4000; ++step) {
            int op = static_cast<int>(rng() % 10);
            // An empty model forces an add, so the later branches never take a remainder by zero
            // or pick from nothing.
            if (op < 5 || model.empty()) {
                REF r = rng() % 50;
                REF* extra = tab.Add(r);
                extra[0] = rng();
                extra[1] = rng();
                model.push_back({r, extra[0], extra[1]});
            } else if (op < 7) {
                REF r = rng() % 50;
                // Refs are drawn from 50 values and repeat often, so this also checks that the
                // table removes the first match in storage order.
                auto it = std::find_if(model.begin(), model.end(), [r](const std::vector<REF>& e) { return e[0] == r; });
                EXPECT_EQ(tab.RemoveIfExists(r), it != model.end());
                if (it != model.end())
                    removeAt(static_cast<size_t>(it - model.begin()));
            } else if (op == 7) {
                size_t i = rng() % model.size();
                tab.DelRefPtr(tab.GetRefPtrNr(static_cast<int>(i)));
                removeAt(i);
            } else {
                // Delete every entry with an odd ref during a walk.
                RefRun run;
                if (op == 8) {
                    tab.RunInitNxtRef(run);
                    while (REF* e = tab.RunNxtRefPtr(run)) {
                        if (*e & 1)
                            tab.RunDelRef(run);
                    }
                    // The index stays put after a removal so that the moved entry is tested too.
                    // With refs 1, 2, 3 the 3 replaces the 1, is removed in turn, and only 2 is
                    // left.
                    for (size_t i = 0; i < model.size();) {
                        if (model[i][0] & 1)
                            removeAt(i);
                        else
                            ++i;
                    }
                } else {
                    tab.RunInitPrevRef(run);
                    while (REF* e = tab.RunPrevRefPtr(run)) {
                        if (*e & 1)
                            tab.RunDelRef(run);
                    }
                    // Going down, the index moves on even after a removal, since the entry that
                    // filled the hole came from a higher index and was already tested.
                    for (size_t i = model.size(); i-- > 0;) {
                        if (model[i][0] & 1)
                            removeAt(i);
                    }
                }
            }
            ASSERT_EQ(tab.Count(), static_cast<int>(model.size()));
            // The count is compared after every step; the full comparison is costlier and runs on
            // every 50th step and throughout the last 99.
            if (step % 50 == 0 || step > 3900) {
                for (size_t i = 0; i < model.size(); ++i) {
                    const REF* e = tab.GetRefPtrNr(static_cast<int>(i));
                    ASSERT_EQ(std::vector<REF>(e, e + 3), model[i]) << "step " << step << " entry " << i;
                }
                std::vector<REF> refs;
                for (const auto& e : model)
                    refs.push_back(e[0]);
                EXPECT_EQ(ForwardRefs(tab), refs);
                std::reverse(refs.begin(), refs.end());
                EXPECT_EQ(BackwardRefs(tab), refs);
                // All blocks but the last are full; an empty table holds none.
                int blocks = static_cast<int>((model.size() + perBlock - 1) / perBlock);
                EXPECT_EQ(BlockCount(tab), blocks);
                for (TabBlk* b = tab.FirstBlock(); b && b->m_pNext; b = b->m_pNext)
                    EXPECT_EQ(b->m_iUsed, tab.BlockWords());
            }
        }
    }
}

TEST(FoundationRefTab, RefTab32SpillsIntoOneHeapBlock)
{
    // 33 sits alone in the heap block. Removing any other ref moves it into the inner block, and
    // removing 33 itself just empties the heap block, so one block is left in each case.
    for (int removed : {1, 16, 32, 33}) {
        REFTAB32 tab;
        EXPECT_EQ(tab.PoolSize(), 32);
        EXPECT_EQ(tab.GetEleSize(), 1);
        for (REF r = 1; r <= 32; ++r)
            tab.Add(r);
        EXPECT_TRUE(tab.IsInnerBlock(tab.FirstBlock()));
        EXPECT_EQ(BlockCount(tab), 1);
        tab.Add(33);
        ASSERT_EQ(BlockCount(tab), 2);
        TabBlk* heap = tab.LastBlock();
        EXPECT_FALSE(tab.IsInnerBlock(heap));
        EXPECT_EQ(heap->Words()[0], 33u);
        // The first of the block's 32 words holds the ref; the other 31 still carry the fill of a
        // new block.
        EXPECT_TRUE(AllBytes(heap->Words() + 1, 31 * sizeof(REF), 0x22));
        EXPECT_TRUE(tab.Remove(REF(removed)));
        EXPECT_EQ(BlockCount(tab), 1) << removed;
        EXPECT_TRUE(tab.IsInnerBlock(tab.FirstBlock()));
        EXPECT_EQ(tab.Count(), 32);
    }
    // An emptied table takes its inner block again.
    REFTAB32 tab;
    tab.Add(1);
    tab.Remove(1);
    EXPECT_EQ(tab.FirstBlock(), nullptr);
    tab.Add(2);
    EXPECT_TRUE(tab.IsInnerBlock(tab.FirstBlock()));
}

// A table whose block supply runs dry, as a pool-backed table's can.
class CDryRefTab : public REFTAB {
public:
    CDryRefTab() : REFTAB(2, 1) {}
    // Releases the blocks while the object is still a CDryRefTab; once the base destructor runs,
    // virtual calls no longer reach this class.
    ~CDryRefTab() override { ReleaseBlocks(); }
    // Supplies a single block and then null. With 2 entries per block, the third Add is the first
    // to fail.
    TabBlk* NewBlock() override { return m_iLeft-- > 0 ? REFTAB::NewBlock() : nullptr; }
    int m_iLeft = 1;
};

TEST(FoundationRefTab, AddWithoutBlockStoresNothing)
{
    CDryRefTab tab;
    EXPECT_NE(tab.Add(1), nullptr);
    EXPECT_NE(tab.Add(2), nullptr);
    EXPECT_EQ(tab.Add(3), nullptr);
    EXPECT_EQ(tab.Count(), 2);
    // The failed Add must leave the table usable, with its block list and entries as before.
    EXPECT_EQ((std::vector<REF>{1, 2}), ForwardRefs(tab));
}

TEST(FoundationRefTabDeathTest, RunDelRefWithoutEntryTraps)
{
    REFTAB tab(4, 0);
    tab.Add(1);
    RefRun run;
    // Sets the cursor before the first entry. There is nothing to delete until RunNxtRefPtr has
    // returned an entry.
    tab.RunInitNxtRef(run);
    EXPECT_DEATH(tab.RunDelRef(run), "without a current entry");
}

TEST(FoundationStrRefTab, LookupCaseAndUniqueAdd)
{
    STRREFTAB tab(4, 1);
    // Case is ignored unless this flag is set. The flag is read at lookup, so changing it later
    // affects texts already stored.
    EXPECT_EQ(tab.m_bCaseSensitive, 0);
    REF* extra = tab.AddStr("Foo");
    ASSERT_NE(extra, nullptr);
    extra[0] = 42;
    char source[] = "Bar";
    tab.AddAlways(source);
    source[0] = 'X';  // the table keeps its own copy
    EXPECT_TRUE(tab.Exists("FOO"));
    EXPECT_TRUE(tab.Exists("bar"));
    EXPECT_EQ(tab.FindStr("foo")[1], 42u);
    // AddStr refuses a text the table already finds, and null is how it reports that; AddAlways
    // makes no such check.
    EXPECT_EQ(tab.AddStr("fOO"), nullptr);
    EXPECT_EQ(tab.Count(), 2);
    // Bytes from 0x80 are not folded.
    tab.AddAlways("\xC3\xA9t\xC3\xA9");
    EXPECT_FALSE(tab.Exists("\xC3\x89T\xC3\x89"));
    // Only the ASCII T differs from the stored text, and that letter is folded.
    EXPECT_TRUE(tab.Exists("\xC3\xA9T\xC3\xA9"));

    tab.m_bCaseSensitive = 1;
    EXPECT_FALSE(tab.Exists("FOO"));
    EXPECT_TRUE(tab.Exists("Foo"));
    // With case respected, FOO is a new text beside Foo, the fourth after Foo, Bar and the
    // accented one.
    EXPECT_NE(tab.AddStr("FOO"), nullptr);
    EXPECT_EQ(tab.Count(), 4);
    EXPECT_TRUE(tab.RemoveStr("Foo"));
    EXPECT_FALSE(tab.RemoveStr("Foo"));
    EXPECT_TRUE(tab.Exists("FOO"));
    EXPECT_EQ(tab.Count(), 3);
    // Removal by ref (the text pointer) frees the text too.
    EXPECT_TRUE(tab.Remove(*tab.FindStr("Bar")));
    EXPECT_EQ(tab.Count(), 2);
    tab.Clear();
    EXPECT_EQ(tab.Count(), 0);
    tab.AddStr("again");
    tab.ClearThis();  // frees the texts; destruction frees nothing twice
}

TEST(FoundationStrRefTab, SortIsAlphabetical)
{
    STRREFTAB tab(2, 1);
    // The literal is split because a hex escape takes in all hex digits that follow, and the c of
    // clair is one.
    const char* texts[] = {"pear", "Banana", "apple", "APPLE2", "cherry", ("\xE9" "clair"), "b"};
    for (const char* t : texts)
        tab.AddAlways(t)[0] = 7;
    tab.Sort();
    std::vector<std::string> sorted;
    RefRun run;
    tab.RunInitNxtRef(run);
    while (REF* e = tab.RunNxtRefPtr(run))
        sorted.push_back(STRREFTAB::Text(e));
    // Case does not affect the order, and a prefix comes first, so b precedes Banana. The 0xE9
    // text leads, as it does when bytes compare as signed and 0xE9 is -23.
    EXPECT_EQ(sorted, (std::vector<std::string>{("\xE9" "clair"), "apple", "APPLE2", "b", "Banana", "cherry", "pear"}));
}

TEST(FoundationStaticRefTab, EntriesStayPutAndBlocksGo)
{
    STATICREFTAB tab(4, 1);
    // One word more than in REFTAB: the ref, one extra word, and a last word holding the address
    // of the entry's block.
    EXPECT_EQ(tab.GetEleSize(), 3);
    // A fresh block hands out its entries in the order 0, 3, 2, 1.
    std::vector<REF*> entries;
    for (REF r = 0; r < 4; ++r) {
        REF* extra = tab.Add(r);
        extra[0] = r + 100;
        entries.push_back(extra - 1);
    }
    TabBlk* first = tab.FirstBlock();
    const REF* words = first->Words();
    EXPECT_EQ(entries[0], words + 0);
    // Offsets are in words: entry 3 of the block starts at 3 * 3 = 9.
    EXPECT_EQ(entries[1], words + 9);
    EXPECT_EQ(entries[2], words + 6);
    EXPECT_EQ(entries[3], words + 3);
    // In this table m_iUsed counts live entries, whereas in REFTAB it counts used words.
    EXPECT_EQ(first->m_iUsed, 4);
    EXPECT_EQ(tab.FreeTable().Count(), 0);

    // The next block comes first in the list.
    REF* fifth = tab.Add(4) - 1;
    EXPECT_NE(tab.FirstBlock(), first);
    EXPECT_EQ(tab.FirstBlock()->m_pNext, first);
    EXPECT_EQ(tab.Count(), 5);

    // Freeing and adding moves nothing.
    tab.DelRefPtr(entries[1]);
    EXPECT_EQ(tab.Count(), 4);
    REF* reused = tab.Add(9) - 1;
    EXPECT_EQ(entries[0][0], 0u);
    EXPECT_EQ(entries[0][1], 100u);
    EXPECT_EQ(entries[2][1], 102u);
    EXPECT_EQ(fifth[0], 4u);
    EXPECT_NE(reused, nullptr);

    // The free table hands out the newer block's entry first.
    EXPECT_EQ(reused[2], reinterpret_cast<REF>(tab.FirstBlock()));

    // Freeing the last live entry of a block releases it and its free entries.
    tab.DelRefPtr(fifth);
    EXPECT_NE(tab.FirstBlock(), first);
    // This empties the newer block. Its four free entries must leave the free table with it, or a
    // later Add would hand out freed memory; only entries[1] of the first block remains.
    tab.DelRefPtr(reused);
    EXPECT_EQ(tab.FirstBlock(), first);
    EXPECT_EQ(tab.FirstBlock()->m_pPrev, nullptr);
    EXPECT_EQ(tab.FreeTable().Count(), 1);
    for (REF* e : {entries[0], entries[2], entries[3]})
        tab.DelRefPtr(e);
    EXPECT_EQ(tab.Count(), 0);
    EXPECT_EQ(tab.FirstBlock(), nullptr);
    EXPECT_EQ(tab.FreeTable().Count(), 0);
}

TEST(FoundationStaticRefTab, RandomAddsAndFreesKeepEntries)
{
    std::mt19937 rng(99);
    STATICREFTAB tab(8, 2);
    // Pairs each entry's address with the value written there, so any move or overwrite by the
    // table shows up as a mismatch.
    std::vector<std::pair<REF*, REF>> live;
    for (int step = 0; step < 20000; ++step) {
        // Adds are twice as likely as frees, so the table keeps growing while holes open and are
        // reused.
        if (live.empty() || rng() % 3 != 0) {
            REF value = rng();
            REF* extra = tab.Add(value);
            extra[0] = ~value;
            live.push_back({extra - 1, value});
        } else {
            size_t i = rng() % live.size();
            tab.DelRefPtr(live[i].first);
            // Reorders only the test's own list; the entries in the table keep their addresses.
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 97 == 0) {
            for (const auto& [entry, value] : live) {
                ASSERT_EQ(entry[0], value);
                ASSERT_EQ(entry[1], ~value);
            }
            int blocks = 0;
            int liveInBlocks = 0;
            for (TabBlk* b = tab.FirstBlock(); b; b = b->m_pNext) {
                ++blocks;
                EXPECT_GT(b->m_iUsed, 0);
                liveInBlocks += b->m_iUsed;
            }
            EXPECT_EQ(liveInBlocks, static_cast<int>(live.size()));
            // A slot is either live or listed as free: 3 blocks of 8 with 20 live entries leave 4
            // in the free table.
            EXPECT_EQ(tab.FreeTable().Count(), blocks * 8 - liveInBlocks);
        }
    }
    EXPECT_EQ(tab.Count(), static_cast<int>(live.size()));
}

TEST(FoundationStaticRefTabDeathTest, UnsupportedOperationsTrap)
{
    STATICREFTAB tab(4, 0);
    tab.Add(1);
    RefRun run;
    // These calls must stop the program with a message that names the operation, not return a
    // wrong answer. EXPECT_DEATH runs the statement in a child process, so the table here is
    // unchanged.
    EXPECT_DEATH(tab.Find(1), "Find is not supported");
    EXPECT_DEATH(tab.RunInitNxtRef(run), "RunInitNxtRef is not supported");
    EXPECT_DEATH(tab.Exists(REF(1)), "Exists is not supported");
    EXPECT_DEATH(tab.Remove(1), "Remove is not supported");
}

}  // namespace
