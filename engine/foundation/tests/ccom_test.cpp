/*
 * Exercises a store of named values kept in one fixed-size buffer, a variant that works on memory
 * handed in by its caller, and an offset allocator that tracks free ranges. Replacing or removing
 * a value gives its space back, so the tests look at lookups and also at the free ranges left
 * afterwards. Reference tables serve as a stored value in one test and as the receiver of a free
 * list in another.
 */
#include "engine/foundation/ccom.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/offsetalloc.h"
#include "engine/foundation/reftab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(FoundationCCom, ValuesReplaceEachOtherAndReuseSpace)
{
    auto s = std::make_unique<CCom>();
    s->SetVal("lHealth", 100);
    s->SetVal("strName", "guard");
    s->SetVal("lHealth", 80);
    EXPECT_EQ(s->Count(), 2);
    int h = 0;
    // Names are matched without regard to case, and the return value is the size of the int, 4.
    EXPECT_EQ(s->GetVal("LHEALTH", &h), 4);
    EXPECT_EQ(h, 80);
    EXPECT_STREQ(s->GetVal("strName"), "guard");
    s->RemoveVal("strName", 0);
    EXPECT_FALSE(s->Exists("strName", 0));
    s->RemoveVal("lHealth", 0);
    EXPECT_EQ(s->Count(), 0);
    // Everything given back: one free range over the whole buffer again.
    ASSERT_EQ(s->m_Alloc.m_lCount, 1u);
    EXPECT_EQ(s->m_Alloc.GetLargestFreeBlock(), CCom::kBufferSize);
}

TEST(FoundationCCom, ExplicitNameLengthReplacesItsOwnValue)
{
    auto s = std::make_unique<CCom>();
    s->SetVal("SavePath", 8, "a", 2);
    s->SetVal("SavePath", 8, "bb", 3);
    EXPECT_EQ(s->Count(), 1);
    char out[8] = {};
    EXPECT_EQ(s->GetVal(out, sizeof out, "SavePath", 8), 3u);
    EXPECT_STREQ(out, "bb");
}

TEST(FoundationCCom, CopyAllAndClear)
{
    auto a = std::make_unique<CCom>();
    auto b = std::make_unique<CCom>();
    a->SetVal("fSpeed", 1.5f);
    a->SetVal("bOpen", true);
    b->SetVal("fSpeed", 9.0f);
    b->CopyAll(*a);
    // The fSpeed that b already had stays beside the two copied values, giving 1 + 2 = 3 entries.
    EXPECT_EQ(b->Count(), 3);  // no de-duplication
    bool open = false;
    b->GetVal("bOpen", &open);
    EXPECT_TRUE(open);
    b->Clear();
    EXPECT_EQ(b->Count(), 0);
    EXPECT_EQ(b->GetVal("fSpeed"), nullptr);
}

TEST(FoundationCCom, FullBufferDropsTheValue)
{
    auto s = std::make_unique<CCom>();
    static char big[9000];
    // The last byte of the static array stays 0, so the string has 8,999 characters and takes
    // 9,000 bytes with its terminator.
    std::memset(big, 'x', sizeof big - 1);
    s->SetVal("strA", big);
    EXPECT_EQ(s->GetDataLen("strA"), sizeof big);
    s->SetVal("strB", big);  // does not fit next to the first
    EXPECT_FALSE(s->Exists("strB", 0));
    EXPECT_TRUE(s->Exists("strA", 0));
    void* raw = s->Alloc(100);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(s->Alloc(CCom::kBufferSize), nullptr);
    s->Free(raw);
}

TEST(FoundationSharedCom, RefTableIsStoredWithItsLength)
{
    alignas(16) static uint8_t buffer[512];
    CGlobalCom s(buffer, sizeof buffer);
    REFTAB t(4, 0);
    for (REF r : {11ul, 22ul, 33ul})
        t.Add(r);
    s.SetVal("grftStates", &t, eCOMTypeGRefTab);
    // One leading word with the total length plus three 4-byte references: 4 + 3 · 4 = 16.
    EXPECT_EQ(s.GetDataLen("grftStates"), 16u);
    int words[4] = {};
    EXPECT_EQ(s.GetVal("grftStates", words, sizeof words), 16);
    EXPECT_EQ(words[0], 16);
    EXPECT_EQ(words[1], 11);
    EXPECT_EQ(words[3], 33);
}

TEST(FoundationOffsetAlloc, FreeListAsRefTable)
{
    ZOffsetAlloc a(0, 100, 8);
    a.AddFreeSpace(200, 50);
    REFTAB pairs(8, 0);
    a.GetFreeList(&pairs);
    ASSERT_EQ(pairs.Count(), 4);
    EXPECT_EQ(pairs.GetRefNr(0), 0u);
    EXPECT_EQ(pairs.GetRefNr(1), 100u);
    EXPECT_EQ(pairs.GetRefNr(2), 200u);
    EXPECT_EQ(pairs.GetRefNr(3), 50u);
    // With an extra word per row the layout changes: the size becomes the reference and the offset
    // follows it, instead of two rows per range.
    REFTAB sized(8, 1);
    a.GetFreeList(&sized);
    ASSERT_EQ(sized.Count(), 2);
    EXPECT_EQ(sized.GetRefNr(1), 50u);
    EXPECT_EQ(sized.GetRefPtrNr(1)[1], 200u);
}

}  // namespace
