// The render core's containers over a draw database's pool: block arrays with per-page free
// lists, the page allocator's super blocks, pointer lists in pages and sort lists.
#include "engine/render/drawbase.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <vector>

namespace {

// A fixture with a pool of 1 MiB. The idle mark is the largest free block, not the sum of free
// bytes, so it is reached again only when everything was given back and the free neighbours
// merged.
class DrawContainers : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Draw.SetMemorySize(0x100000);
        m_Draw.InitAllocation();
        m_iIdle = m_Draw.GetLargestFreeBlock();
    }
    // Everything the containers took is back in the pool.
    void ExpectPoolIdle() { EXPECT_EQ(m_Draw.GetLargestFreeBlock(), m_iIdle); }

    kvntest::TestDrawBase m_Draw;
    int m_iIdle = 0;
};

// Sizes and entries per page of the instances.
TEST(DrawContainerSizes, EntriesPerPage)
{
    // A page is 4096 bytes with a 32-byte header, which leaves 4064 for whole entries: a ZMatrix
    // of 48 bytes fits 84 times with 32 bytes over, and 8-byte pointers fill the page exactly at
    // 508.
    EXPECT_EQ(ZOldDrawArray<ZCameraDrawEntry>::kPerBlock, 169u);
    EXPECT_EQ(ZOldDrawArray<ZRoomDrawEntry>::kPerBlock, 28u);
    EXPECT_EQ(ZOldDrawArray<ZGeomDrawEntry>::kPerBlock, 36u);
    EXPECT_EQ(ZOldDrawArray<ZPrimInstDrawEntry>::kPerBlock, 101u);
    EXPECT_EQ(ZOldDrawArray<ZPrimDrawEntry>::kPerBlock, 127u);
    EXPECT_EQ(ZOldDrawArray<ZTextureDrawEntry>::kPerBlock, 169u);
    EXPECT_EQ(ZOldDrawArray<ZLightDrawEntry>::kPerBlock, 50u);
    EXPECT_EQ(ZOldDrawArray<ZMatrix>::kPerBlock, 84u);
    EXPECT_EQ(ZOldDrawArray<ZOldDrawResource>::kPerBlock, 508u);
    EXPECT_EQ(ZOldDrawListBase::kSlotsPerPage, 508u);
    // 16 pages of 4096 (65536), a 32-byte header and one more page of 4096 as slack, so that the
    // pages can start on a 4096 boundary wherever the pool puts the block.
    EXPECT_EQ(ZOldDrawBase::kSuperBlockBytes, 69664u);
}

TEST_F(DrawContainers, ArrayEntriesAreInitialisedTaggedAndReusedLastFreedFirst)
{
    ZOldDrawArray<ZGeomDrawEntry> geoms(&m_Draw.m_Pages, 3);
    ZGeomDrawEntry* a = geoms.AddEntry();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nKind, eDrawKindGeom);
    EXPECT_EQ(a->m_nFlags, 0x12);
    EXPECT_EQ(a->m_nQueueSlot, 0xFFFF);
    EXPECT_EQ(a->m_iFrame, 0);
    EXPECT_EQ(a->m_pGeom, nullptr);
    EXPECT_EQ(a->m_pBoneBlock, nullptr);
    // The 3 given to the constructor is found again from an entry's address alone, by way of its
    // page.
    EXPECT_EQ(geoms.GetEntryArrayIndex(a), 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 4096, 32u) << "the first entry follows the page header";
    EXPECT_EQ(geoms.GetBlock(a), DrawPageOf(a));

    std::vector<ZGeomDrawEntry*> entries{a};
    for (int i = 1; i < 80; ++i)
        entries.push_back(geoms.AddEntry());
    EXPECT_EQ(geoms.Count(), 80);
    // With 36 entries a page, 80 entries fill two pages and put 8 in a third.
    EXPECT_EQ(geoms.CountNrBlocks(), 3u);
    EXPECT_EQ(geoms.AllocatedSize(), 3u * 4096u);

    // Two frees in the first page: the next Adds take them back, most recently freed first, and
    // the removed entries lost their allocated flag.
    geoms.RemoveEntry(entries[5]);
    geoms.RemoveEntry(entries[9]);
    EXPECT_EQ(entries[9]->m_nFlags & 0x02, 0);
    EXPECT_EQ(geoms.CurrentBlock(), DrawPageOf(entries[9])) << "the block with room becomes current";
    EXPECT_EQ(geoms.AddEntry(), entries[9]);
    EXPECT_EQ(geoms.AddEntry(), entries[5]);
    EXPECT_EQ(geoms.CountNrBlocks(), 3u) << "the ring is counted once whatever block is current";

    for (ZGeomDrawEntry* e : entries)
        geoms.RemoveEntry(e);
    EXPECT_EQ(geoms.Count(), 0);
    EXPECT_EQ(geoms.CountNrBlocks(), 0u);
    EXPECT_EQ(m_Draw.m_Pages.Count(), 0) << "every page went back";
    EXPECT_EQ(m_Draw.m_Pages.m_iSuperBlocks, 0) << "and with the last page the super block";
    ExpectPoolIdle();
}

TEST_F(DrawContainers, PagesComeFromSuperBlocksThatGoBackOnlyWhenEmpty)
{
    ZOldDrawArrayBlocks& pages = m_Draw.m_Pages;
    std::vector<ZArrayBlock*> taken;
    for (int i = 0; i < 17; ++i) {
        ZArrayBlock* page = pages.AddPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % 4096, 0u);
        taken.push_back(page);
    }
    EXPECT_EQ(pages.m_iSuperBlocks, 2) << "16 pages a super block";
    ZArrayBlock* super = taken[0]->m_pSuper;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(super) % 4096, 4096u - 32u) << "the header lies just before the pages";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(taken[i]->m_pSuper, super);
    // For a page m_pSuper leads to the super block's header; in that header the same field holds
    // the address the pool gave out. The header lies less than 4096 bytes above it, within the
    // slack.
    const unsigned char* raw = reinterpret_cast<unsigned char*>(super->m_pSuper);
    EXPECT_GE(reinterpret_cast<const unsigned char*>(super), raw);
    EXPECT_LT(reinterpret_cast<const unsigned char*>(super), raw + 4096);

    for (int i = 0; i < 15; ++i)
        pages.RemovePage(taken[i]);
    EXPECT_EQ(pages.m_iSuperBlocks, 2) << "one page of the first super block is still out";
    pages.RemovePage(taken[15]);
    EXPECT_EQ(pages.m_iSuperBlocks, 1);
    pages.RemovePage(taken[16]);
    EXPECT_EQ(pages.m_iSuperBlocks, 0);
    ExpectPoolIdle();
}

// Entries churned at random through the pool's page word table and, in a second pool, through
// the page headers alone (its table removed) take the same places and leave the same headers:
// use count, free-list head and ring links, in ring order from the current block.
TEST(DrawContainerBlocks, ThePageWordTableChangesNoAddressOrHeader)
{
    // The two pools lie at different addresses, so places are compared as distances from the page
    // of each array's first entry.
    kvntest::TestDrawBase tabled, plain;
    for (kvntest::TestDrawBase* d : {&tabled, &plain}) {
        d->SetMemorySize(0x100000);
        d->InitAllocation();
    }
    // The table goes before any page is taken, so the second pool works from its page headers from
    // the first entry on.
    plain.m_Pages.SetWordTable(nullptr, 0, nullptr);
    ZOldDrawArray<ZGeomDrawEntry> a(&tabled.m_Pages, 0), b(&plain.m_Pages, 0);
    std::vector<ZGeomDrawEntry*> liveA, liveB;
    const unsigned char* originA = nullptr;
    const unsigned char* originB = nullptr;
    // Null becomes -1, so a null on one side matches only a null on the other.
    auto offset = [](const void* p, const unsigned char* origin) {
        return p ? reinterpret_cast<const unsigned char*>(p) - origin : -1;
    };
    std::mt19937 rng(5);
    for (int step = 0; step < 20000; ++step) {
        // One draw decides for both arrays, which keeps their histories identical. The first step
        // has nothing to remove and so is an add, which sets both origins before any comparison
        // uses them.
        const bool add = liveA.empty() || (liveA.size() < 400 && rng() % 2);
        if (add) {
            // Every fourth one through the virtual Add, as the draw database's kinds do.
            const bool virt = step % 4 == 0;
            auto* ea = static_cast<ZGeomDrawEntry*>(virt ? a.Add() : a.AddEntry());
            auto* eb = static_cast<ZGeomDrawEntry*>(virt ? b.Add() : b.AddEntry());
            ASSERT_NE(ea, nullptr);
            ASSERT_NE(eb, nullptr);
            if (!originA) {
                originA = reinterpret_cast<const unsigned char*>(DrawPageOf(ea));
                originB = reinterpret_cast<const unsigned char*>(DrawPageOf(eb));
            }
            ASSERT_EQ(offset(ea, originA), offset(eb, originB)) << step;
            liveA.push_back(ea);
            liveB.push_back(eb);
        } else {
            const size_t victim = rng() % liveA.size();
            if (step % 3 == 0) {
                a.Remove(liveA[victim]);
                b.Remove(liveB[victim]);
            } else {
                a.RemoveEntry(liveA[victim]);
                b.RemoveEntry(liveB[victim]);
            }
            // The last entry fills the gap in both vectors alike, so the same index keeps naming
            // the two entries made in the same step.
            liveA[victim] = liveA.back();
            liveA.pop_back();
            liveB[victim] = liveB.back();
            liveB.pop_back();
        }
        // Walking the rings is costly, so it is done every 97th step and after the last. 97 shares
        // no factor with the 3 and 4 that choose the call used, so the checks do not always follow
        // the same one.
        if (step % 97 != 0 && step != 19999)
            continue;
        ASSERT_EQ(a.CountNrBlocks(), b.CountNrBlocks()) << step;
        ASSERT_EQ(offset(a.CurrentBlock(), originA), offset(b.CurrentBlock(), originB)) << step;
        const ZArrayBlock* pa = a.CurrentBlock();
        const ZArrayBlock* pb = b.CurrentBlock();
        // The blocks form a ring with no null at its end, so the block count ends the walk; the
        // test of pa covers an array that is empty at this step.
        for (uint32_t n = 0; pa && n < a.CountNrBlocks(); ++n, pa = pa->m_pNext, pb = pb->m_pNext) {
            ASSERT_EQ(offset(pa, originA), offset(pb, originB)) << step;
            EXPECT_EQ(pa->m_nUsed, pb->m_nUsed) << step;
            EXPECT_EQ(pa->m_nFreeHead, pb->m_nFreeHead) << step;
            EXPECT_EQ(offset(pa->m_pPrev, originA), offset(pb->m_pPrev, originB)) << step;
        }
    }
    a.Clear();
    b.Clear();
    EXPECT_EQ(tabled.m_Pages.m_iSuperBlocks, 0);
}

// An array of more than 255 blocks counts them all (and its allocated size with them).
TEST(DrawContainerBlocks, CountedPast255)
{
    kvntest::TestDrawBase draw;
    draw.InitAllocation();
    ZOldDrawArray<ZRoomDrawEntry> rooms(&draw.m_Pages, 0);
    // 300 pages of 28 entries make 8400. A count kept in 8 bits would come out as 300 - 256 = 44.
    for (uint32_t i = 0; i < 300 * ZOldDrawArray<ZRoomDrawEntry>::kPerBlock; ++i)
        ASSERT_NE(rooms.AddEntry(), nullptr);
    EXPECT_EQ(rooms.CountNrBlocks(), 300u);
    EXPECT_EQ(rooms.AllocatedSize(), 300u * 4096u);
    rooms.Clear();
    EXPECT_EQ(draw.m_Pages.m_iSuperBlocks, 0);
}

TEST_F(DrawContainers, ArraysGiveUpWhenThePoolIsFull)
{
    kvntest::TestDrawBase small;
    // Room for the draw-id table (0x8000), one super block (69664) and 16 bytes. The first 16
    // pages fit; the entry after the 800th needs a second super block, which the pool cannot give.
    small.SetMemorySize(0x8000 + 69664 + 16);
    small.InitAllocation();
    small.Flush();
    ZOldDrawArray<ZLightDrawEntry> lights(&small.m_Pages, 0);
    int made = 0;
    while (lights.AddEntry())
        ++made;
    EXPECT_EQ(made, 16 * 50) << "one super block of 16 pages";
    EXPECT_FALSE(small.IsValid()) << "the failed allocation asks for a flush";
    lights.Clear();
    EXPECT_EQ(small.m_Pages.m_iSuperBlocks, 0);
}

TEST_F(DrawContainers, ListsVisitEveryItemOnceWhileRemoving)
{
    ZOldDrawList<ZGeomDrawEntry*> list(&m_Draw.m_Pages);
    // The list stores addresses, so the vector is sized once and not grown afterwards. At 508
    // pointers a page the 1200 items span three pages, so the walk and the removals also cross
    // page borders.
    std::vector<ZGeomDrawEntry> items(1200);
    for (ZGeomDrawEntry& e : items)
        ASSERT_TRUE(list.Add(&e));
    EXPECT_EQ(list.Count(), 1200);
    // Remove every odd item while walking, keep the rest: each item is seen exactly once.
    std::set<ZGeomDrawEntry*> seen;
    // Remove leaves the iterator on an item still to be visited, or at the end, so the loop steps
    // forward only when it keeps an item. Advancing after a removal as well would skip one.
    for (auto it = list.begin(); it;) {
        ZGeomDrawEntry* e = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        EXPECT_TRUE(seen.insert(e).second);
        if ((e - items.data()) % 2)
            list.Remove(it);
        else
            ++it;
    }
    EXPECT_EQ(seen.size(), 1200u);
    EXPECT_EQ(list.Count(), 600);
    std::set<ZGeomDrawEntry*> left;
    for (auto it = list.begin(); it; ++it)
        left.insert(ZOldDrawList<ZGeomDrawEntry*>::Item(it));
    EXPECT_EQ(left.size(), 600u);
    for (ZGeomDrawEntry* e : left)
        EXPECT_EQ((e - items.data()) % 2, 0);
    // Emptied through the iterator: no block, count 0, the iterator at the end.
    auto it = list.begin();
    while (it)
        list.Remove(it);
    EXPECT_FALSE(it);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstBlock(), nullptr);
    EXPECT_FALSE(list.begin());
    ExpectPoolIdle();
}

TEST_F(DrawContainers, AListWhoseOnlyItemIsRemovedHasNoBlock)
{
    ZOldDrawList<ZLightDrawEntry*> list(&m_Draw.m_Pages);
    ZLightDrawEntry light;
    ASSERT_TRUE(list.Add(&light));
    auto it = list.begin();
    ASSERT_TRUE(it);
    // Removing the last item must also bring the iterator to its end, as a loop that removes while
    // the iterator holds relies on it to stop.
    list.Remove(it);
    EXPECT_FALSE(it);
    EXPECT_EQ(list.FirstBlock(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    ExpectPoolIdle();
}

// Sort lists: equal keys put new entries first, instances that left their list are dropped, the
// merge keeps key order and drops what is past the capacity.
class DrawSortList : public ::testing::Test {
protected:
    // Makes an instance that a sort list will keep: in use, and with the bit of its list set in
    // the mask. Bit 15 stands for the main list, whose index in a sort key is 15. Clearing either
    // one makes the next update drop the instance.
    ZPrimInstViewEntry* Instance(uint16_t mask)
    {
        m_Instances.emplace_back();
        ZPrimInstViewEntry& e = m_Instances.back();
        e.m_nFlags |= kDrawFlagInUse;
        e.m_nListMask = mask;
        return &e;
    }
    // A deque, because sort entries point at the instances and emplace_back on a deque leaves the
    // addresses of existing elements valid.
    std::deque<ZPrimInstViewEntry> m_Instances;
    ZOldViewBase m_View{nullptr, nullptr, 0, 0};
};

TEST_F(DrawSortList, EqualKeysEndNewBeforeExisting)
{
    ZOldDrawSortList<256> list;
    ZPrimInstViewEntry* old = Instance(1u << 15);
    ZPrimInstViewEntry* young = Instance(1u << 15);
    SDrawSortEntry first[1] = {{0x00000500, old}};
    list.UpdatePrimInstanceEnters(first, 1, 1, &m_View);
    SDrawSortEntry second[1] = {{0x00000500, young}};
    list.UpdatePrimInstanceEnters(second, 1, 1, &m_View);
    ASSERT_EQ(list.m_lCount, 2u);
    EXPECT_EQ(list.m_aEntries[0].m_pEntry, young);
    EXPECT_EQ(list.m_aEntries[1].m_pEntry, old);
    // Equal keys compare as 0 whichever entry is newer, so the new-before-old order has to come
    // from the merge and not from the comparison.
    EXPECT_EQ(ZOldDrawSortListBase::CompareEnters(&first[0], &second[0]), 0) << "a consistent comparator";
}

TEST_F(DrawSortList, MergesInKeyOrderAndDropsWhatLeft)
{
    ZOldDrawSortList<256> list;
    std::mt19937 rng(5);
    std::vector<uint32_t> keys;
    // Each round merges 40 entries into what the earlier rounds left. The total of 160 stays below
    // the capacity of 256, so none may be lost. The keys use the low 24 bits, which leaves the
    // list and camera fields above them at 0.
    for (int round = 0; round < 4; ++round) {
        SDrawSortEntry fresh[40];
        for (SDrawSortEntry& e : fresh) {
            e.m_lKey = rng() & 0x00FFFFFF;
            e.m_pEntry = Instance(1u << 15);
            keys.push_back(e.m_lKey);
        }
        list.UpdatePrimInstanceEnters(fresh, 40, 40, &m_View);
    }
    ASSERT_EQ(list.m_lCount, 160u);
    std::sort(keys.begin(), keys.end());
    for (uint32_t i = 0; i < 160; ++i)
        EXPECT_EQ(list.m_aEntries[i].m_lKey, keys[i]);

    // An instance that lost its list bit or left use goes; one marked for re-entry comes back
    // through the view with a fresh entry.
    ZPrimInstViewEntry* gone = list.m_aEntries[3].m_pEntry;
    gone->m_nListMask = 0;
    ZPrimInstViewEntry* left = list.m_aEntries[7].m_pEntry;
    left->m_nFlags &= uint8_t(~kDrawFlagInUse);
    ZPrimInstViewEntry* again = list.m_aEntries[11].m_pEntry;
    again->m_nFlags |= kViewFlagReenter;
    // The call brings no new entries but has room for one, for the instance marked to re-enter.
    // That instance still counts afterwards, so only the two dropped ones are missing: 160 - 2 =
    // 158.
    SDrawSortEntry room[1];
    list.UpdatePrimInstanceEnters(room, 0, 1, &m_View);
    EXPECT_EQ(list.m_lCount, 158u);
    bool againFound = false;
    for (uint32_t i = 0; i < list.m_lCount; ++i) {
        EXPECT_NE(list.m_aEntries[i].m_pEntry, gone);
        EXPECT_NE(list.m_aEntries[i].m_pEntry, left);
        againFound |= list.m_aEntries[i].m_pEntry == again;
        if (i)
            EXPECT_LE(list.m_aEntries[i - 1].m_lKey, list.m_aEntries[i].m_lKey);
    }
    EXPECT_TRUE(againFound);
}

TEST_F(DrawSortList, EntriesPastTheCapacityAreDroppedAndLoseTheirListBit)
{
    ZOldDrawSortList<256> list;
    // The keys run from 299 down to 0, so the input arrives in reverse order and the entries that
    // must go, keys 256 to 299, come first in it.
    std::vector<SDrawSortEntry> fresh(300);
    for (uint32_t i = 0; i < 300; ++i)
        fresh[i] = {299 - i, Instance(1u << 15)};
    list.UpdatePrimInstanceEnters(fresh.data(), 300, 300, &m_View);
    ASSERT_EQ(list.m_lCount, 256u);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(list.m_aEntries[i].m_lKey, i);
    // Every instance began with only bit 15 in its mask, so a mask of 0 marks one that the list
    // dropped: 300 - 256 = 44. Without the cleared bit an instance would still claim to be in a
    // list that no longer holds it.
    int dropped = 0;
    for (ZPrimInstViewEntry& e : m_Instances)
        dropped += e.m_nListMask == 0;
    EXPECT_EQ(dropped, 44) << "the 44 highest keys";
}

}  // namespace
