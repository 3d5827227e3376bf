/*
 * Exercises lists of distinct event values of at most 24 bits, which hold a single value directly
 * and chain two or more through entries of a shared pool. The fixture creates that pool before
 * each test and destroys it afterwards. Some tests go through the list class and look at the pool
 * only to see that entries come back, while others call the pool directly to pin down its ids,
 * free list and chain handling. A random run compares many lists with plain vectors.
 */
#include "engine/scene/eventidlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

class SceneEventIdList : public ::testing::Test {
protected:
    // A fresh pool for each test makes numbering start again at entry 0 of buffer 255, which the
    // exact ids expected below depend on.
    void SetUp() override { ZGeomEventList::Create_Geom_Event_Buffer_Lists(); }
    void TearDown() override { ZGeomEventList::Destroy_Geom_Event_Buffer_Lists(); }
    static ZGeomEventListBuffers& Pool() { return *ZGeomEventList::m_pGeomEventListBuffers; }

    // Reads by position, so comparing the result checks the order of the values as well as their
    // presence.
    static std::vector<unsigned> Values(const ZGeomEventList& list)
    {
        std::vector<unsigned> out;
        for (unsigned i = 0; i < list.Count(); ++i)
            out.push_back(list.GetValueNr(i));
        return out;
    }
};

TEST_F(SceneEventIdList, KindsFollowAddAndRemove)
{
    ZGeomEventList list;
    EXPECT_EQ(list.Kind(), ZGeomEventList::kEmpty);
    EXPECT_FALSE(list.ChkEvents());
    list.Add(7);
    // A value already held is ignored, so the list stays direct with a count of 1.
    list.Add(7);
    EXPECT_EQ(list.Kind(), ZGeomEventList::kDirect);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(Pool().BufferCount(), 0u) << "one value needs no pool memory";

    list.Add(0xAAAAAA);
    list.Add(3);
    list.Add(0xAAAAAA);
    EXPECT_EQ(list.Kind(), ZGeomEventList::kChained);
    EXPECT_EQ(Values(list), (std::vector<unsigned>{7, 0xAAAAAA, 3}));
    EXPECT_EQ(list.GetValueNr(2), 3u);
    // A position past the end reads as 0 instead of failing.
    EXPECT_EQ(list.GetValueNr(3), 0u);

    list.Remove(99);  // absent: unchanged
    EXPECT_EQ(Values(list), (std::vector<unsigned>{7, 0xAAAAAA, 3}));
    list.Remove(0xAAAAAA);
    EXPECT_EQ(Values(list), (std::vector<unsigned>{7, 3}));
    list.Remove(3);
    EXPECT_EQ(list.Kind(), ZGeomEventList::kDirect);
    EXPECT_EQ(Values(list), (std::vector<unsigned>{7}));
    EXPECT_EQ(Pool().BufferCount(), 0u) << "both entries back in the pool, buffer released";
    list.Remove(7);
    EXPECT_EQ(list.Kind(), ZGeomEventList::kEmpty);

    // Removing the first value of a chain keeps the others in order.
    list.Add(1);
    list.Add(2);
    list.Add(3);
    list.Remove(1);
    EXPECT_EQ(Values(list), (std::vector<unsigned>{2, 3}));
    list.Clear();
    EXPECT_EQ(list.Kind(), ZGeomEventList::kEmpty);
    EXPECT_EQ(Pool().BufferCount(), 0u);
}

TEST_F(SceneEventIdList, EntityIdsAndBufferNumbers)
{
    ZGeomEventListBuffers& pool = Pool();
    SGeomEventListBufferEntity_Id first = pool.Alloc_Entity();
    EXPECT_EQ(first, 0x00FF) << "entry 0 of buffer 255";
    SGeomEventListBufferEntity_Id second = pool.Alloc_Entity();
    // The low byte of an id is the buffer number and the high byte the entry: 0x01FF is entry 1 of
    // buffer 255.
    EXPECT_EQ(second, 0x01FF);
    ZGeomEventListBuffer* buffer = pool.m_apBuffers[255];
    ASSERT_NE(buffer, nullptr);
    // A buffer has 255 entries, so two allocations leave 253 free, with entry 2 at the head of the
    // free list.
    EXPECT_EQ(buffer->m_nFreeCount, 253);
    EXPECT_EQ(buffer->m_nFirstFree, 2);

    // A freed entry goes to the head of the free list and is handed out next.
    pool.Free_Entity(first);
    EXPECT_EQ(buffer->m_nFirstFree, 0);
    EXPECT_EQ(buffer->Entry(0)->FreeNext(), 2);
    EXPECT_EQ(buffer->Entry(2)->FreePrev(), 0);
    EXPECT_EQ(pool.Alloc_Entity(), 0x00FF);

    // Fill buffer 255; the next entry opens buffer 254.
    std::vector<SGeomEventListBufferEntity_Id> ids{0x00FF, 0x01FF};
    // Entries 0 and 1 are taken, so 253 more allocations end at entry 254, id 0xFEFF.
    for (int i = 2; i < 255; ++i)
        ids.push_back(pool.Alloc_Entity());
    EXPECT_EQ(ids.back(), 0xFEFF);
    SGeomEventListBufferEntity_Id other = pool.Alloc_Entity();
    EXPECT_EQ(other, 0x00FE);
    EXPECT_EQ(pool.BufferCount(), 2u);

    // Emptying buffer 254 releases it; its number is the next one used.
    pool.Free_Entity(other);
    EXPECT_EQ(pool.m_apBuffers[254], nullptr);
    EXPECT_EQ(pool.BufferCount(), 1u);
    pool.Free_Entity(ids[5]);
    EXPECT_EQ(pool.Alloc_Entity(), ids[5]) << "the current buffer has room again";
    EXPECT_EQ(pool.Alloc_Entity(), 0x00FE) << "buffer 254 again, from the top of the stack";
}

TEST_F(SceneEventIdList, ChainOperationsOnThePool)
{
    ZGeomEventListBuffers& pool = Pool();
    SGeomEventListBufferEntity_Id first = pool.Alloc_Value(10);
    pool.Alloc_Link_Value(first, 20);
    pool.Alloc_Link_Value(first, 30);
    EXPECT_EQ(pool.Get_List_Size(first), 3u);
    EXPECT_EQ(pool.Get_Value_Nr(first, 1), 20u);
    EXPECT_TRUE(pool.Exists(first, 30));
    EXPECT_FALSE(pool.Exists(first, 40));
    // Free_Value returns the chain's first id after the removal, and the caller must go on with
    // that one. It stays the same for an absent or later value, changes when the first value goes,
    // and is the null id once the chain is empty.
    EXPECT_EQ(pool.Free_Value(first, 40), first);
    EXPECT_EQ(pool.Free_Value(first, 20), first);
    SGeomEventListBufferEntity_Id rest = pool.Free_Value(first, 10);
    EXPECT_NE(rest, first);
    EXPECT_EQ(pool.Get_Value(rest), 30u);
    EXPECT_TRUE(GeomEventIsNull(pool.Free_Value(rest, 30)));
    // The null id counts as an empty chain and has no entry behind it.
    EXPECT_EQ(pool.Get_List_Size(kGeomEventNullId), 0u);
    EXPECT_EQ(pool.Get_Buffer_Entity(kGeomEventNullId), nullptr);
    EXPECT_EQ(pool.BufferCount(), 0u);
}

// Many lists under random adds and removes agree with a plain model; values stay in order of
// addition and every entry returns to the pool.
TEST_F(SceneEventIdList, RandomListsAgreeWithModel)
{
    // The fixed seed repeats the same sequence on every run, so a failing step can be reproduced.
    std::mt19937 rng(11);
    constexpr int kLists = 300;
    std::vector<ZGeomEventList> lists(kLists);
    std::vector<std::vector<unsigned>> model(kLists);
    for (int step = 0; step < 40000; ++step) {
        int n = static_cast<int>(rng() % kLists);
        // Only 40 values, never 0, make repeated adds and removals of held values frequent; about
        // two steps in three add.
        unsigned value = 1 + rng() % 40;
        if (rng() % 3) {
            lists[n].Add(value);
            if (std::find(model[n].begin(), model[n].end(), value) == model[n].end())
                model[n].push_back(value);
        } else {
            lists[n].Remove(value);
            model[n].erase(std::remove(model[n].begin(), model[n].end(), value), model[n].end());
        }
        // Comparing all 300 lists is slow, so it happens at 41 of the 40000 steps; checking every
        // list also shows whether a change to one disturbed another.
        if (step % 997 == 0) {
            for (int k = 0; k < kLists; ++k)
                ASSERT_EQ(Values(lists[k]), model[k]) << k;
        }
    }
    for (int k = 0; k < kLists; ++k) {
        ASSERT_EQ(Values(lists[k]), model[k]);
        ASSERT_EQ(lists[k].Kind(), model[k].empty() ? ZGeomEventList::kEmpty
                                   : model[k].size() == 1 ? ZGeomEventList::kDirect
                                                          : ZGeomEventList::kChained);
        for (unsigned v = 1; v <= 40; ++v)
            ASSERT_EQ(lists[k].Exists(v), std::find(model[k].begin(), model[k].end(), v) != model[k].end());
        // Each list gives up its entries here, so a buffer still counted after the loop means an
        // entry was lost.
        lists[k].Clear();
    }
    EXPECT_EQ(Pool().BufferCount(), 0u);
}

TEST_F(SceneEventIdList, ValueAbove24BitsIsFatal)
{
    ZGeomEventList list;
    list.Add(0xFFFFFF);
    EXPECT_EQ(list.GetValueNr(0), 0xFFFFFFu);
    // 0xFFFFFF is the largest value that fits. The death test runs the failing add in a child
    // process and needs "24 bits" in its error output.
    EXPECT_DEATH(list.Add(0x1000000), "24 bits");
}

}  // namespace
