/*
 * Checks the name-to-token dictionaries and the packed and text-table forms built from them. Names
 * go into a fast or sorted dictionary, which numbers them from 0 in order of first appearance; the
 * packed form then answers name to token, and the token table answers token to text. Saved forms
 * are compared by size or exact bytes and loaded back through a memory stream. Tokens must mean
 * the same in all forms, so the tests take the building dictionary's answer as the reference.
 */
#include "engine/foundation/dictionary.h"
#include "engine/foundation/dictionarysorted.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packeddictionary.h"
#include "engine/foundation/tokentable.h"

#include "engine/foundation/tests/streamtestsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The inner block destroys the output stream before the string is read, so nothing the stream
// might hold back until its end is missed.
template <class T>
std::string Saved(const T& table)
{
    kvntest::StringOutput target;
    {
        ZOutputStream out(target);
        table.Save(out);
    }
    return target.data;
}

TEST(FoundationDictionary, FastDictionaryTokens)
{
    ZFastDictionary names;
    EXPECT_EQ(names.GetToken("a"), 0);
    EXPECT_EQ(names.GetToken("b"), 1);
    EXPECT_EQ(names.GetToken("a"), 0);
    // Null and empty text are the same name: the first call takes token 2 and the second finds it
    // again.
    EXPECT_EQ(names.GetToken(""), 2);
    EXPECT_EQ(names.GetToken(nullptr), 2);

    // Bit 7 does not count: 0x41 and 0xC1 share a token, and the table gives 0x41 back.
    ZFastDictionary texts;
    EXPECT_EQ(texts.GetToken("xA"), 0);
    EXPECT_EQ(texts.GetToken("x\xC1"), 0);
    ZTokenTable table(texts);
    EXPECT_STREQ(table.GetText(0), "xA");
}

TEST(FoundationDictionary, PackedLayoutAndLookups)
{
    ZFastDictionary names;
    int ab = names.GetToken("ab"), ac = names.GetToken("ac"), b = names.GetToken("b");
    ZPackedDictionary_Serializerlib packed(static_cast<const ZFastDictionary&>(names));
    ASSERT_EQ(packed.m_lNodeCount, 5u);
    // Nodes lie level by level, with siblings side by side. A node's children are the half-open
    // range first to end: the root's 1 to 3 covers 'a' and 'b', and 3 to 5 under 'a' covers the
    // last letters of "ab" and "ac". A leaf has an empty range, 5 to 5. Token -1 marks a node
    // where no name ends.
    struct { unsigned char c; unsigned first, end; int token; } nodes[] = {
        {0, 1, 3, -1}, {'a', 3, 5, -1}, {'b', 5, 5, b}, {'b', 5, 5, ab}, {'c', 5, 5, ac},
    };
    for (unsigned i = 0; i < 5; ++i) {
        // The root stands for no letter, so its character is left unchecked.
        if (i) {
            EXPECT_EQ(packed.m_pCharacters[i], nodes[i].c) << i;
        }
        EXPECT_EQ(packed.m_pFirst[i], nodes[i].first) << i;
        EXPECT_EQ(packed.m_pEnd[i], nodes[i].end) << i;
        EXPECT_EQ(packed.m_pTokens[i], nodes[i].token) << i;
    }
    EXPECT_EQ(packed.GetToken("ab"), ab);
    EXPECT_EQ(packed.GetToken("b"), b);
    EXPECT_EQ(packed.GetToken("a"), -1);                // a prefix only
    EXPECT_EQ(packed.GetToken("ad"), ZToken::Unknown);
    EXPECT_EQ(packed.GetToken("bx"), ZToken::Unknown);  // past a leaf
    // With no nodes at all the answer is Void, not the Unknown given when a filled dictionary
    // lacks the name.
    EXPECT_EQ(ZPackedDictionary().GetToken("a"), ZToken::Void);

    // Saved and loaded, it answers the same.
    std::string bytes = Saved(packed);
    // A four-byte node count, then 13 bytes per node, which fits one character byte and three
    // four-byte values: 4 + 5 * 13 = 69.
    EXPECT_EQ(bytes.size(), 4u + 5 * 13);
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedDictionary_Serializerlib loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.GetToken("ac"), ac);
    EXPECT_EQ(loaded.GetToken("ad"), ZToken::Unknown);
}

// Many random names: every one found again through the packed form, the token table, and the
// sorted dictionary's packed form.
TEST(FoundationDictionary, RandomNamesAgreeEverywhere)
{
    // The fixed seed makes failures repeatable. Four letters and lengths of 1 to 8 give names that
    // share prefixes and can repeat, and a repeat must not take a new token.
    std::mt19937 rng(11);
    ZFastDictionary fast;
    ZDictionary_Serializerlib sorted;
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        std::string name;
        for (unsigned n = 1 + rng() % 8; n; --n) {
            name += static_cast<char>('a' + rng() % 4);
        }
        names.push_back(name);
        fast.GetToken(name.c_str());
        sorted.GetToken(name.c_str());
    }
    ZPackedDictionary packedFast(static_cast<const ZFastDictionary&>(fast));
    ZPackedDictionary packedSorted(static_cast<const ZDictionary&>(sorted));
    ZTokenTable tableFast(fast);
    ZTokenTable tableSorted(static_cast<ZDictionary&>(sorted));
    for (const std::string& name : names) {
        // Asking again for a stored name adds nothing, so this reads back the token given in the
        // first loop.
        int token = fast.GetToken(name.c_str());
        EXPECT_EQ(packedFast.GetToken(name.c_str()), token) << name;
        EXPECT_STREQ(tableFast.GetText(token), name.c_str());
        int sortedToken = sorted.GetToken(name.c_str());
        EXPECT_EQ(packedSorted.GetToken(name.c_str()), sortedToken) << name;
        EXPECT_STREQ(tableSorted.GetText(sortedToken), name.c_str());
    }
    // No generated name contains 'z', so this one is surely absent.
    EXPECT_EQ(packedSorted.GetToken("zzz"), ZToken::Unknown);
}

TEST(FoundationDictionary, SortedDictionary)
{
    ZDictionary dictionary;
    EXPECT_EQ(dictionary.GetToken("m"), 0);
    EXPECT_EQ(dictionary.GetToken("c"), 1);
    EXPECT_EQ(dictionary.GetToken("x"), 2);
    EXPECT_EQ(dictionary.GetToken("c"), 1);
    EXPECT_EQ(dictionary.GetToken(nullptr), 3);
    EXPECT_EQ(dictionary.GetToken(""), 3);
    // Sorting changes positions, not tokens: the order is "", "c", "m", "x" while their tokens are
    // 3, 1, 0, 2.
    const auto& sorted = dictionary.Sorted();
    ASSERT_EQ(sorted.Count(), 4u);
    EXPECT_STREQ(sorted[1].m_String.GetText(), "c");
    EXPECT_STREQ(sorted[2].m_String.GetText(), "m");
    EXPECT_STREQ(sorted[3].m_String.GetText(), "x");
    // The empty text belongs to the root of a packed form.
    ZPackedDictionary packed(static_cast<const ZDictionary&>(dictionary));
    EXPECT_EQ(packed.GetToken(""), 3);
    EXPECT_EQ(packed.GetToken("m"), 0);
}

TEST(FoundationDictionary, TokenTableStoredForm)
{
    ZFastDictionary empty;
    ZTokenTable_Serializerlib none(empty);
    std::string bytes = Saved(none);
    // An empty table stores last token -1 and a text size of 0. The explicit length 8 is needed
    // because the bytes contain zeros.
    EXPECT_EQ(bytes, std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
    ZMemoryInputStream in(bytes.data(), 8);
    ZTokenTable_Serializerlib loaded;
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.GetLastToken(), -1);
    EXPECT_EQ(loaded.GetText(0), nullptr);

    ZFastDictionary texts;
    texts.GetToken("one");
    texts.GetToken("");
    texts.GetToken("onex");
    ZTokenTable_Serializerlib table(texts);
    bytes = Saved(table);
    // Last token 2, then text size 10: "one" takes 4 bytes with its terminator, the empty text 1
    // and "onex" 5. With the 8-byte header that makes 18.
    EXPECT_EQ(bytes, std::string("\x02\0\0\0\x0A\0\0\0one\0\0onex\0", 18));
    ZMemoryInputStream in2(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZTokenTable_Serializerlib back;
    ASSERT_TRUE(back.Load(in2));
    EXPECT_STREQ(back.GetText(0), "one");
    EXPECT_STREQ(back.GetText(1), "");
    EXPECT_STREQ(back.GetText(2), "onex");

    // A table whose texts do not fill the stated size, or that ends early, is refused.
    for (const std::string& bad : {std::string("\x02\0\0\0\x0A\0\0\0one\0\0onexx", 18),
                                   std::string("\x05\0\0\0\x04\0\0\0ab\0\0", 12), std::string("\x00\0\0\0\x09\0\0\0ab", 10)}) {
        // The first case lacks the final terminator, the second claims six texts but holds two,
        // and the third states 9 text bytes but has 2. A refused load must leave the table empty.
        ZMemoryInputStream damaged(bad.data(), static_cast<unsigned>(bad.size()));
        ZTokenTable_Serializerlib refused;
        EXPECT_FALSE(refused.Load(damaged));
        EXPECT_EQ(refused.GetLastToken(), -1);
    }
}

}  // namespace
