/*
 * Pins down the edge cases of two string classes and the C string helpers, mostly with tables of
 * inputs and expected results. MYSTR switches between an inline buffer and the heap, so its tests
 * sit on the lengths where it changes. zstring keeps a length and a buffer that it reuses while
 * the text fits. Its upper-casing depends on a static hook, which the last test has to clear again
 * so that other code sees the default.
 */
#include "engine/foundation/mystr.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(FoundationMyStr, InlineAndHeapBoundary)
{
    // 123 characters is the longest text that construction and assignment keep inline.
    std::string t123(123, 'a');
    std::string t124(124, 'b');
    MYSTR inlineText(t123.c_str());
    MYSTR heapText(t124.c_str());
    EXPECT_TRUE(inlineText.IsInline());
    EXPECT_FALSE(heapText.IsInline());
    EXPECT_EQ(inlineText.Length(), 123);
    EXPECT_TRUE(heapText == t124.c_str());

    MYSTR empty;
    MYSTR fromNull(nullptr);
    EXPECT_TRUE(empty.IsInline());
    EXPECT_TRUE(fromNull == "");
    // Even a string made from null converts to a usable pointer to empty text.
    EXPECT_NE(static_cast<char*>(fromNull), nullptr);

    // Appending: in place while the combined length stays at most 122.
    struct { size_t start; size_t add; bool inlineAfter; } appends[] = {
        {121, 1, true}, {122, 1, false}, {100, 22, true}, {100, 23, false}, {0, 122, true}, {0, 123, false},
    };
    // Appending has a limit one lower than construction: 100 + 22 stays inline, while 100 + 23
    // moves to the heap although 123 characters could be constructed inline.
    for (const auto& c : appends) {
        MYSTR s(std::string(c.start, 'x').c_str());
        s += std::string(c.add, 'y').c_str();
        EXPECT_EQ(s.IsInline(), c.inlineAfter) << c.start << "+" << c.add;
        EXPECT_TRUE(s == (std::string(c.start, 'x') + std::string(c.add, 'y')).c_str());
    }
    // A heap text never moves back; assignment follows the 123-character rule again.
    MYSTR s(t124.c_str());
    s += "z";
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.Length(), 125);
    s = "short";
    EXPECT_TRUE(s.IsInline());
    s = heapText;
    EXPECT_FALSE(s.IsInline());
    EXPECT_TRUE(s == t124.c_str());
}

TEST(FoundationMyStr, SelfAndMissingOperands)
{
    MYSTR s("abc");
    MYSTR& same = s;
    s = same;
    EXPECT_TRUE(s == "abc");
    // Appending a string to itself leaves it unchanged instead of doubling it, and s + s below
    // follows the same rule.
    s += s;
    EXPECT_TRUE(s == "abc");
    s += static_cast<const char*>(nullptr);
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE((s + s) == "abc");
    EXPECT_TRUE((s + MYSTR("de")) == "abcde");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s == "");
    // Assigning a text that lives inside the string itself.
    MYSTR long1(std::string(200, 'q').c_str());
    // The source is the last 50 of 200 characters in the string's own buffer, so it has to be read
    // before that buffer is overwritten or released.
    long1 = static_cast<char*>(long1) + 150;
    EXPECT_TRUE(long1 == std::string(50, 'q').c_str());
    EXPECT_FALSE(long1 == nullptr);

    // Only ASCII letters change case; the UTF-8 bytes of the accented letters pass through both
    // ways.
    MYSTR mixed("MiXeD \xC3\x89t\xC3\xA9 09");
    mixed.ToLower();
    EXPECT_TRUE(mixed == "mixed \xC3\x89t\xC3\xA9 09");
    mixed.ToUpper();
    EXPECT_TRUE(mixed == "MIXED \xC3\x89T\xC3\xA9 09");
}

TEST(FoundationMyStr, NumberAssignment)
{
    struct { float value; const char* text; } floats[] = {
        {NAN, "NAN"}, {1.5f, "1.500000"}, {-0.25f, "-0.250000"}, {0.0f, "0.000000"},
    };
    for (const auto& c : floats) {
        MYSTR s;
        s = c.value;
        EXPECT_TRUE(s == c.text) << static_cast<char*>(s);
    }
    MYSTR s;
    s = -7;
    EXPECT_TRUE(s == "-7");
    s = 2147483647;
    EXPECT_TRUE(s == "2147483647");
    s = 3.4e38f;  // a long text still fits the 127 characters kept
    // 39 digits, the point and six decimals make 46 characters.
    EXPECT_EQ(s.Length(), 46);
}

TEST(FoundationStrUtil, CaseInsensitiveHelpers)
{
    EXPECT_EQ(memicmp("HeLLo\0x", "hello\0y", 5), 0);
    // The length alone ends the comparison, so the difference between b and c behind the NUL
    // counts.
    EXPECT_EQ(memicmp("a\0b", "A\0c", 3), -1);  // compared past the NUL
    EXPECT_EQ(memicmp("x", "y", 0), 0);
    EXPECT_EQ(memicmp("\xC3\x89", "\xC3\xA9", 2), -1);  // bytes from 0x80 are not folded

    const char* text = "The Gun_SHOTgun01";
    EXPECT_EQ(stristr(text, "shot"), text + 8);
    EXPECT_EQ(stristr(text, ""), text);
    EXPECT_EQ(stristr(text, "rifle"), nullptr);
    EXPECT_EQ(stristr("ab", "abc"), nullptr);

    struct { const char* text; const char* suffix; int result; } ends[] = {
        {"Scene.GMS", ".gms", 0}, {"a", ".gms", 1}, {"x.gmt", ".gms", 1}, {"", "", 0}, {"abc", "", 0},
    };
    for (const auto& c : ends) {
        // 0 means that the text ends in the suffix. For a mismatch the table fixes just a nonzero
        // result, except when the suffix is longer than the text: then it is exactly 1.
        int r = stricmpend(c.text, c.suffix);
        EXPECT_EQ(r == 0, c.result == 0) << c.text;
        if (c.result == 1 && std::strlen(c.suffix) > std::strlen(c.text)) {
            EXPECT_EQ(r, 1);
        }
    }
    EXPECT_EQ(AsciiStrICmp("ABC", "abc"), 0);
    EXPECT_LT(AsciiStrICmp("abc", "ABD"), 0);
    EXPECT_NE(AsciiStrICmp("\xC3\x89", "\xC3\xA9"), 0);
}

TEST(FoundationStrUtil, WildcardMatch)
{
    // The pattern has to cover the text to its end unless a star closes it: "*c" fails on "abcd"
    // because d is left over, while the star of "weapon*" may stand for nothing.
    struct { const char* text; const char* pattern; bool match; } cases[] = {
        {"Gun_Shotgun01", "*shot*", true},
        {"abc", "a*c", true},
        {"abc", "a*d", false},
        {"abc", "abc", true},
        {"ABC", "abc", true},
        {"abc", "ab", false},
        {"abc", "*", true},
        {"", "*", true},
        {"abc", "", true},           // an empty pattern ends the match at once
        {"", "", true},
        {"ba", "*a*a", true},        // the second segment is sought from the first occurrence
        {"abc", "a**zzz", true},     // two stars in a row match whatever follows
        {"xbc", "a**", false},       // ... once the part before them matches
        {"abcd", "a*bc*d", true},
        {"abcd", "*c", false},
        {"abcd", "*cd", true},
        {"ab", "abc*", false},       // a text shorter than the literal run
        {"xyz", "*q*", false},
        {"weapon_Pistol", "WEAPON_*", true},
        {"weapon", "weapon*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(striwcmp(c.text, c.pattern) == 0, c.match) << c.text << " ~ " << c.pattern;
}

TEST(FoundationStrUtil, AlphabeticalOrder)
{
    std::vector<const char*> texts{"apple", "Banana", "APPLE2"};
    // qsort hands over the addresses of the elements, so the comparison function receives pointers
    // to char pointers.
    std::qsort(texts.data(), texts.size(), sizeof(char*), QSortAlphaCompare);
    EXPECT_STREQ(texts[0], "apple");
    EXPECT_STREQ(texts[1], "APPLE2");
    EXPECT_STREQ(texts[2], "Banana");

    // The result is 1 when the first text sorts after the second and 0 otherwise, equal texts
    // included. Letters compare as lower case: '_' is 0x5F, below 'a' at 0x61, so "A" sorts after
    // "_" although 'A' itself is 0x41.
    struct { const char* a; const char* b; int after; } cases[] = {
        {"b", "a", 1}, {"a", "b", 0}, {"ABC", "abc", 0}, {"abcd", "abc", 1}, {"abc", "abcd", 0},
        {"\xE9", "z", 0},  // bytes from 0x80 sort before every ASCII character
        {"z", "\xE9", 1}, {"_", "a", 0}, {"A", "_", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlphaiCompare(c.a, c.b), c.after) << c.a << " / " << c.b;
    const char* a = "same";
    const char* b = "SAME";
    // Texts that differ only in case give -1 whichever comes first, not 0.
    EXPECT_EQ(QSortAlphaCompare(&a, &b), -1);
    EXPECT_EQ(QSortAlphaCompare(&b, &a), -1);
}

TEST(FoundationStrUtil, NumberTexts)
{
    char buffer[16];
    // The filler makes visible which bytes a call writes and which it leaves alone.
    std::memset(buffer, '#', sizeof buffer);
    zltoa(-42, 8, buffer);
    EXPECT_EQ(std::string(buffer, 8), std::string("-42\0\0\0\0\0", 8));  // padded with NULs
    EXPECT_EQ(buffer[8], '#');
    std::memset(buffer, '#', sizeof buffer);
    // The text is cut to its first three digits and the fourth byte stays untouched, so the caller
    // has to add the terminator.
    zltoa(123456, 3, buffer);  // no terminator when the text fills n bytes
    EXPECT_EQ(std::string(buffer, 4), "123#");
    std::memset(buffer, '#', sizeof buffer);
    zdtoa(2.5, 10, buffer);
    EXPECT_STREQ(buffer, "2.500000");
    std::memset(buffer, '#', sizeof buffer);
    // This writes four bytes even for n = 1, so the buffer needs room for them.
    zdtoa(NAN, 1, buffer);  // "NAN" with its terminator whatever n is
    EXPECT_STREQ(buffer, "NAN");
    EXPECT_EQ(buffer[4], '#');

    // Out-of-range values are clamped: negative numbers and NAN give 0, anything too large gives
    // 0xFFFFFFFF. 4294967040 is the largest float below 2^32 and still converts exactly; fractions
    // are dropped.
    struct { float value; unsigned result; } cases[] = {
        {0.0f, 0}, {1.9f, 1}, {-1.0f, 0}, {NAN, 0}, {4294967040.0f, 4294967040u}, {5e9f, 0xFFFFFFFFu},
        {INFINITY, 0xFFFFFFFFu}, {-INFINITY, 0}, {123456.7f, 123456},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fptoui(c.value), c.result) << c.value;
}

TEST(FoundationStrUtil, ConvertTo8Chars)
{
    // Each path component keeps eight characters, and each part behind a dot keeps three, so
    // "name.toolong.longer" loses letters twice. Backslashes become slashes, and the "host0:"
    // prefix does not count towards the eight.
    struct { const char* path; const char* result; } cases[] = {
        {"dir\\LongFileName.text", "dir/LongFile.tex"},
        {"host0:VeryLongDirectory/file.extension", "host0:VeryLong/file.ext"},
        {"abcdefghij", "abcdefgh"},
        {"a.b.c", "a.b.c"},
        {"name.toolong.longer", "name.too.lon"},
        {"", ""},
    };
    for (const auto& c : cases) {
        MYSTR out = ConvertTo8Chars(c.path);
        EXPECT_TRUE(out == c.result) << c.path << " -> " << static_cast<char*>(out);
    }
}

TEST(FoundationZString, ConstructionAndStorage)
{
    zstring empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.capacity(), 8u);
    EXPECT_STREQ(empty.c_str(), "");
    zstring text("hello");
    EXPECT_EQ(text.capacity(), 6u);  // exactly length + 1
    zstring part("hello world", 5);
    EXPECT_STREQ(part.c_str(), "hello");
    zstring withNul("a\0b", 3);
    EXPECT_EQ(withNul.length(), 3u);
    EXPECT_EQ(withNul.c_str()[3], '\0');
    // A count beyond the end is cut to what is left, here four characters from index 2.
    zstring sub(zstring("abcdef"), 2, 100);
    EXPECT_STREQ(sub.c_str(), "cdef");
    zstring sub2(zstring("abcdef"), 1, 2);
    EXPECT_STREQ(sub2.c_str(), "bc");
    // A start equal to the length is allowed and gives an empty string; one further aborts, as the
    // death test shows.
    zstring atEnd(zstring("abc"), 3, 5);
    EXPECT_STREQ(atEnd.c_str(), "");
    zstring fromStd(std::string("std"));
    EXPECT_STREQ(fromStd.c_str(), "std");

    // Assignment reuses the buffer while the text fits.
    zstring s("0123456789");
    // The buffer holds 11 bytes, enough for "abc", so the address stays the same. A pointer from
    // c_str() is not to be relied on once a longer text is assigned.
    const char* before = s.c_str();
    s = "abc";
    EXPECT_EQ(s.c_str(), before);
    EXPECT_EQ(s.length(), 3u);
    s = "a much longer text than before";
    EXPECT_STREQ(s.c_str(), "a much longer text than before");
    zstring& same = s;
    s = same;
    EXPECT_STREQ(s.c_str(), "a much longer text than before");
    s.clear();
    EXPECT_TRUE(s.empty());
    // append returns the string itself, which allows chaining; the count limits how much of the
    // source is taken.
    s.append("ab").append("cdef", 2);
    EXPECT_STREQ(s.c_str(), "abcd");

    EXPECT_LT(zstring("abc").compare(zstring("abd")), 0);
    EXPECT_EQ(zstring("abc").compare(zstring("abd"), 2), 0);
    EXPECT_GT(zstring("b").compare(zstring("a")), 0);
}

TEST(FoundationZStringDeathTest, BadConstructionAborts)
{
    // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test
    // program. Index 4 is one past the end position of "abc".
    EXPECT_DEATH(zstring(zstring("abc"), 4, 1), "");
    EXPECT_DEATH(zstring("x", static_cast<size_t>(0xFFFFFFFFu)), "");
}

TEST(FoundationZString, FormatIsBounded)
{
    zstring s;
    s.format("%s-%d-%.2f", "id", 42, 1.5);
    EXPECT_STREQ(s.c_str(), "id-42-1.50");
    // Far more than the limit: 1023 characters remain, and the cut is not reported by this call.
    std::string big(5000, 'x');
    s.format("%s", big.c_str());
    EXPECT_EQ(s.length(), 1023u);  // cut to the shared buffer, not written past it
}

TEST(FoundationZString, LatinToUtf8)
{
    // The text may take size - 2 bytes, and a two-byte character is never split. For "ab\xE9" size
    // 6 leaves room for all four bytes; size 5 leaves three, so the accented letter is dropped
    // whole.
    struct { const char* src; unsigned size; const char* expected; } cases[] = {
        {"\xE9", 4, "\xC3\xA9"},
        {"\xE9", 3, ""},
        {"ab\xE9", 6, "ab\xC3\xA9"},
        {"ab\xE9", 5, "ab"},
        {"ab\xE9", 4, "ab"},
        {"abc", 3, "a"},  // at most size - 2 bytes of text
        {"abc", 1, ""},
        {"", 8, ""},
        {"\x7F\x80\xFF", 16, "\x7F\xC2\x80\xC3\xBF"},
    };
    for (const auto& c : cases) {
        char out[32];
        std::memset(out, '#', sizeof out);
        zstring::CStrToUTF8(out, c.src, c.size);
        EXPECT_STREQ(out, c.expected) << c.size;
        // The byte at index size keeps its filler; the largest size in the table is 16, well
        // inside the 32 bytes.
        EXPECT_EQ(out[c.size], '#');  // nothing written past the buffer
    }
}

TEST(FoundationZString, ToUpperWithAndWithoutPcFixes)
{
    auto upper = [](const char* text, bool pcFixes) {
        // The hook is set from a lambda without captures, so the setting has to reach it through a
        // static variable.
        static bool s_bOn;
        s_bOn = pcFixes;
        zstring::s_pfnPcFixes = [] { return s_bOn; };
        zstring s(text);
        s.to_upper();
        // Cleared before returning, because the hook is shared by all zstring objects.
        zstring::s_pfnPcFixes = nullptr;
        return std::string(s.c_str(), s.length());
    };
    EXPECT_EQ(upper("\xC3\xA9", true), "\xC3\x89");
    EXPECT_EQ(upper("\xC3\xA9", false), "\xC3\xA9");
    // Behind a C3 byte a lower-case letter loses 0x20: A0 becomes 80 and BE becomes 9E. B7 is the
    // division sign, and BF is a letter whose capital lies outside this range, so both stay.
    EXPECT_EQ(upper("abc \xC3\xB7\xC3\xBF\xC3\xA0\xC3\xBE z", true), "ABC \xC3\xB7\xC3\xBF\xC3\x80\xC3\x9E Z");
    // A lead byte at the very end has no second byte to convert and stays as it is.
    EXPECT_EQ(upper("\xC3", true), "\xC3");
    EXPECT_EQ(upper("\xE9t\xE9", false), "\xE9T\xE9");
    EXPECT_EQ(zstring::m_aToUpper[static_cast<unsigned char>('q')], 'Q');
    // The table itself maps single bytes and leaves 0xE9 alone; the two-byte letters are handled
    // apart from it.
    EXPECT_EQ(zstring::m_aToUpper[0xE9], 0xE9);
    // Without a settings hook the switch reads as on, its default.
    zstring s("\xC3\xA9");
    s.to_upper();
    EXPECT_STREQ(s.c_str(), "\xC3\x89");
}

}  // namespace
