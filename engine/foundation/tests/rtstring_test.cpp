/*
 * Tests the counted strings and the fixed memory pool behind them. Equal texts share one object in
 * the pool, and its block is freed when the last reference goes. Blocks lie end to end, are split
 * from the top of a free block, and merge with free neighbours when freed. Blocks() walks the
 * whole pool and checks these rules, so tests call it after changing something. The pool is a
 * single shared instance: it is reset around each test, and strings must be gone before a reset.
 */
#include "engine/foundation/rtstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Manager = ZStringMemoryManager;

Manager& Pool()
{
    return Manager::Instance();
}

// With the top bit set the other 31 bits are the size, otherwise the low 16 bits are. A free block
// needs the wide form because it can span the whole pool: 0x80020000 reads as 131,072 bytes.
unsigned BlockSize(const unsigned char* block)
{
    unsigned h = Manager::BlockHeader(block);
    return (h & 0x80000000u) ? (h & 0x7FFFFFFFu) : (h & 0xFFFFu);
}

struct SBlock {
    unsigned offset;
    unsigned size;
    bool free;
};

// Every block of the pool from the bottom up, with the pool's invariants checked on the way.
std::vector<SBlock> Blocks()
{
    // Failed EXPECT checks do not stop the walk, so one call can report several broken rules.
    std::vector<SBlock> blocks;
    unsigned char* begin = Pool().PoolBegin();
    unsigned char* end = Pool().PoolEnd();
    bool prevFree = false;
    for (unsigned char* b = begin; b < end;) {
        unsigned size = BlockSize(b);
        EXPECT_GE(size, 32u);
        EXPECT_EQ(size % 8, 0u);
        bool isFree = Manager::IsFree(b);
        // Two free blocks in a row mean that a merge was missed.
        EXPECT_FALSE(isFree && prevFree) << "neighbouring free blocks at " << (b - begin);
        if (isFree) {
            EXPECT_EQ(b[size - 1], 1);
            // A free block repeats its size in the three bytes before its last one, low byte
            // first, so it can be found from the block above. 131,072 is stored as 0, 0, 2.
            EXPECT_EQ(b[size - 4] | (b[size - 3] << 8) | (b[size - 2] << 16), static_cast<int>(size));
        } else {
            EXPECT_EQ(b[size - 1], 0);
        }
        blocks.push_back({static_cast<unsigned>(b - begin), size, isFree});
        prevFree = isFree;
        b += size;
        // A damaged header of size 0 would keep the walk on the same block for ever.
        if (size == 0)
            break;
    }
    // The end marker has its top bit clear, so it does not look like a free block to merge with.
    EXPECT_EQ(Manager::BlockHeader(end), 0x7FFF0000u);
    // The free list holds exactly the free blocks.
    size_t listed = 0;
    for (ZListNodeBase* n = Pool().FreeList().First(); n != Pool().FreeList().End(); n = n->m_pNext) {
        EXPECT_TRUE(Manager::IsFree(Manager::BlockOfNode(n)));
        ++listed;
    }
    EXPECT_EQ(listed, static_cast<size_t>(std::count_if(blocks.begin(), blocks.end(), [](const SBlock& b) { return b.free; })));
    return blocks;
}

// Distance from the bottom of the pool. The string must have an object.
unsigned Offset(const ZRTString& s)
{
    return static_cast<unsigned>(reinterpret_cast<unsigned char*>(s.Object()) - Pool().PoolBegin());
}

class FoundationRTString : public ::testing::Test {
protected:
    void SetUp() override { ResetGameStringPool(); }
    void TearDown() override { ResetGameStringPool(); }
};

TEST_F(FoundationRTString, EqualTextsShareOneCountedObject)
{
    auto a = std::make_unique<ZRTString>("hello");
    auto b = std::make_unique<ZRTString>("hello");
    ASSERT_NE(a->Object(), nullptr);
    EXPECT_EQ(a->Object(), b->Object());
    EXPECT_EQ(a->Object()->RefCount(), 2u);
    ZRTStringObject* shared = a->Object();
    // Taken while the object exists. Its block may later merge into a larger one, so it is
    // searched for by position and not by its own start.
    unsigned offset = Offset(*a);
    *a = "other";
    // The old object can still be read because b holds the remaining reference.
    EXPECT_EQ(shared->RefCount(), 1u);
    EXPECT_STREQ(a->GetText(), "other");
    *b = "third";
    // The freed block now lies inside a free block.
    for (const SBlock& block : Blocks()) {
        if (offset >= block.offset && offset < block.offset + block.size) {
            EXPECT_TRUE(block.free);
        }
    }
    // Copies take a reference; assigning a string its own text changes nothing.
    ZRTString c(*a);
    EXPECT_EQ(c.Object(), a->Object());
    EXPECT_EQ(a->Object()->RefCount(), 2u);
    c = c.GetText();
    ZRTString& same = c;
    c = same;
    EXPECT_EQ(a->Object()->RefCount(), 2u);
    EXPECT_STREQ(c.GetText(), "other");
    a.reset();
    b.reset();
    // The copy alone keeps the text alive after the string it was copied from is gone.
    EXPECT_EQ(c.Object()->RefCount(), 1u);
}

TEST_F(FoundationRTString, BlockSizesAndSplitFromTheTop)
{
    // The size is the length plus the ending zero, rounded up to 8, plus 24. Length 7 gives 8 + 24
    // = 32, and length 8 gives 16 + 24 = 40.
    struct { size_t length; unsigned size; } cases[] = {{0, 32}, {7, 32}, {8, 40}, {15, 40}, {16, 48}, {100, 128}};
    for (const auto& c : cases) {
        ResetGameStringPool();
        ZRTString s(std::string(c.length, 'x').c_str());
        ASSERT_NE(s.Object(), nullptr);
        EXPECT_EQ(s.Object()->Size(), c.size) << c.length;
        // The object is the top of the single free block, which shrinks by its size.
        EXPECT_EQ(Offset(s), Manager::POOL_SIZE - c.size);
        std::vector<SBlock> blocks = Blocks();
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_TRUE(blocks[0].free);
        EXPECT_EQ(blocks[0].size, Manager::POOL_SIZE - c.size);
        EXPECT_EQ(s.Object()->Text()[c.length], '\0');
    }
}

TEST_F(FoundationRTString, SmallFreeBlockIsTakenWholeAndFullPoolGivesNoText)
{
    ZRTString top("12345678");  // 40 bytes at the top
    // Two big texts take the rest: 65,512 bytes split off, then 65,520 taken whole.
    ZRTString big1(std::string(65480, 'a').c_str());
    ZRTString big2(std::string(65488, 'b').c_str());
    ASSERT_NE(big1.Object(), nullptr);
    ASSERT_NE(big2.Object(), nullptr);
    EXPECT_EQ(big1.Object()->Size(), 65512u);
    EXPECT_EQ(big2.Object()->Size(), 65520u);
    EXPECT_TRUE(Pool().FreeList().IsEmpty());

    ZRTString none("no room");
    // Without an object GetText returns null, while the conversion to const char* gives an empty
    // text.
    EXPECT_EQ(none.Object(), nullptr);
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_STREQ(static_cast<const char*>(none), "");

    unsigned topOffset = Offset(top);
    top = static_cast<const char*>(nullptr);
    ZRTString small("1234567");  // needs 32: the 40-byte block is taken whole
    ASSERT_NE(small.Object(), nullptr);
    // Splitting would leave 8 bytes, less than the smallest block of 32, so the block keeps its
    // full size.
    EXPECT_EQ(small.Object()->Size(), 40u);
    EXPECT_EQ(Offset(small), topOffset);
    Blocks();
}

TEST_F(FoundationRTString, TextsTooLongForTheHeaderAreRefused)
{
    // Would need 70,032 bytes. The empty pool has that much room, but the size does not fit the 16
    // bits of a used block's header.
    ZRTString huge(std::string(70000, 'h').c_str());
    EXPECT_EQ(huge.Object(), nullptr);
    std::vector<SBlock> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].free);
}

TEST_F(FoundationRTString, FreeingNeighboursMergesInAnyOrder)
{
    // Starts sorted, so next_permutation goes through all six orders before it returns false.
    int order[] = {0, 1, 2};
    do {
        for (bool usedBelow : {false, true}) {
            ResetGameStringPool();
            // Blocks are cut from the top down, so guard is highest, followed by x, y, z and then
            // below. The guard keeps the upper edge in use.
            ZRTString guard("guard");
            auto x = std::make_unique<ZRTString>("x-text");
            auto y = std::make_unique<ZRTString>("y-text-longer-than-eight");
            auto z = std::make_unique<ZRTString>("z");
            std::unique_ptr<ZRTString> below;
            if (usedBelow)
                below = std::make_unique<ZRTString>("below");
            // Added up before the strings go: 32 + 56 + 32 = 120 bytes.
            unsigned span = x->Object()->Size() + y->Object()->Size() + z->Object()->Size();
            std::unique_ptr<ZRTString>* parts[] = {&x, &y, &z};
            for (int i : order)
                parts[i]->reset();
            std::vector<SBlock> blocks = Blocks();
            unsigned guardSize = guard.Object()->Size();
            if (usedBelow) {
                // Free rest below, the guard "below", one merged block of the three, the guard.
                ASSERT_EQ(blocks.size(), 4u);
                EXPECT_TRUE(blocks[2].free);
                EXPECT_EQ(blocks[2].size, span);
            } else {
                ASSERT_EQ(blocks.size(), 2u);
                EXPECT_TRUE(blocks[0].free);
                // With nothing in use below, the three also merge with the free rest, leaving one
                // free block up to the guard.
                EXPECT_EQ(blocks[0].size, Manager::POOL_SIZE - guardSize);
            }
        }
    } while (std::next_permutation(order, order + 3));
}

TEST_F(FoundationRTString, CompareAndHash)
{
    ZRTString none;
    ZRTString text("abc");
    EXPECT_EQ(none.Compare(nullptr), 0);
    // No text sorts before any text and equals only null.
    EXPECT_EQ(none.Compare("abc"), -1);
    EXPECT_EQ(text.Compare(nullptr), 1);
    EXPECT_EQ(text.Compare("abc"), 0);
    EXPECT_LT(text.Compare("abd"), 0);
    EXPECT_GT(text.Compare("ab"), 0);

    // The hash is h * 8 + character, cut to 12 bits: "ab" gives 97 * 8 + 98 = 874. Characters
    // count as signed, so 0xFF is -1 and gives 0xFFF.
    struct { const char* text; unsigned chain; } hashes[] = {
        {"", 0}, {"a", 97}, {"ab", 97 * 8 + 98}, {"\xFF", 0xFFF}, {"abcdefgh", 0},
    };
    unsigned h = 0;
    for (const char* p = "abcdefgh"; *p; ++p)
        h = h * 8 + static_cast<unsigned>(*p);
    // Replaces the 0 in the table. A character is shifted out of the 12 bits after four more, so
    // only "efgh" counts here, giving 1824.
    hashes[4].chain = h & 0xFFF;
    for (const auto& c : hashes)
        EXPECT_EQ(Manager::GetHashCode(c.text), c.chain) << c.text;
}

TEST_F(FoundationRTString, ResetMakesOneFreeBlock)
{
    {
        ZRTString a("a");
        ZRTString b("b");
        EXPECT_EQ(Blocks().size(), 3u);
    }
    // Still holds its reference at the reset, which must rebuild the pool regardless of objects in
    // use.
    ZRTString* leftOver = new ZRTString("kept");
    ResetGameStringPool();
    std::vector<SBlock> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].free);
    EXPECT_EQ(blocks[0].size, static_cast<unsigned>(Manager::POOL_SIZE));
    // A string from before the reset must not be used again; its memory is simply dropped.
    ::operator delete(static_cast<void*>(leftOver));
}

// Random holders against a model of texts and their reference counts.
TEST_F(FoundationRTString, RandomHoldersKeepPoolConsistent)
{
    std::mt19937 rng(77);
    std::vector<std::unique_ptr<ZRTString>> holders(300);
    std::vector<std::string> texts(300);
    for (int step = 0; step < 20000; ++step) {
        size_t i = rng() % holders.size();
        int op = static_cast<int>(rng() % 4);
        std::string text("t");
        text += std::to_string(rng() % 120);
        text.append(rng() % 40, 'p');
        if (op == 0) {
            holders[i].reset();
            texts[i].clear();
        } else if (op == 1 && holders[rng() % holders.size()]) {
            // Drawn anew, so this holder may be empty although the one tested above was not; the
            // step then does nothing. It may also equal i, which works because the copy is built
            // before the old string is destroyed.
            size_t j = rng() % holders.size();
            if (holders[j]) {
                holders[i] = std::make_unique<ZRTString>(*holders[j]);
                texts[i] = texts[j];
            }
        } else if (holders[i]) {
            *holders[i] = text.c_str();
            texts[i] = text;
        } else {
            holders[i] = std::make_unique<ZRTString>(text.c_str());
            texts[i] = text;
        }
        if (step % 500 == 0 || step == 19999) {
            std::map<std::string, unsigned> counts;
            std::map<std::string, ZRTStringObject*> objects;
            for (size_t k = 0; k < holders.size(); ++k) {
                if (!holders[k])
                    continue;
                // The pool cannot run out: 300 texts of at most 43 characters take 72 bytes each,
                // 21,600 of 131,072.
                ASSERT_NE(holders[k]->Object(), nullptr);
                ASSERT_EQ(holders[k]->GetText(), texts[k]);
                ++counts[texts[k]];
                auto [it, fresh] = objects.emplace(texts[k], holders[k]->Object());
                ASSERT_EQ(it->second, holders[k]->Object());  // one object per text
            }
            for (const auto& [text, count] : counts)
                ASSERT_EQ(objects[text]->RefCount(), count) << text;
            std::vector<SBlock> blocks = Blocks();
            // As many used blocks as different texts, so no block was leaked or freed too early.
            ASSERT_EQ(static_cast<size_t>(std::count_if(blocks.begin(), blocks.end(), [](const SBlock& b) { return !b.free; })),
                      counts.size());
        }
    }
    // Dropping the last references must merge everything back into one block.
    holders.clear();
    std::vector<SBlock> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].free);
}

}  // namespace
