// The binding language's tokenizer.
#include "host/input/tokenstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<int> Kinds(const char* text)
{
    ZTokenStream tokens(text);
    std::vector<int> kinds;
    for (int i = 0; i < 64; ++i) {
        const ZTokenStream::EToken kind = tokens.Swallow();
        kinds.push_back(kind);
        if (kind == ZTokenStream::eEnd || kind == ZTokenStream::eInvalid)
            break;
    }
    return kinds;
}

TEST(InputTokenStream, EveryTokenKind)
{
    EXPECT_EQ(Kinds(";=,{}()|&><+-*~!"),
              (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0}));
    EXPECT_EQ(Kinds("true false get tap release downedge fasttap doubleclick holddown clickhold press "
                    "hold ana rel seq"),
              (std::vector<int>{9, 10, 11, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 0}));
    // Keywords are case-sensitive; words may hold digits, '_' and '.'.
    EXPECT_EQ(Kinds("Tap HOLD gc0 _a.b x_1"), (std::vector<int>{21, 21, 21, 21, 21, 0}));
    EXPECT_EQ(Kinds(" \t\r\n"), (std::vector<int>{0}));
    EXPECT_EQ(Kinds(""), (std::vector<int>{0}));
}

TEST(InputTokenStream, NumbersWordsAndComments)
{
    const struct {
        const char* text;
        int kind;
        float value;
    } numbers[] = {{"5", 22, 5.0f},      {".5", 22, 0.5f},     {"0.25", 22, 0.25f}, {"12abc", 22, 12.0f},
                   {"1e2", 22, 100.0f},  {"1e3", 22, 1000.0f}, {"5.", 22, 5.0f},    {".", 22, 0.0f},
                   // Decimal only: a hexadecimal word reads as its leading 0.
                   {"0x10", 22, 0.0f},   {"0X1F", 22, 0.0f},   {"0x1p4", 22, 0.0f},
                   // Beyond float range as the C library reads it.
                   {"1e39", 22, HUGE_VALF},   {"1e39x", 22, HUGE_VALF}};
    for (const auto& n : numbers) {
        ZTokenStream tokens(n.text);
        float value = -1.0f;
        EXPECT_EQ(tokens.Peek(), n.kind) << n.text;
        EXPECT_TRUE(tokens.Swallow(ZTokenStream::eNumber, value));
        EXPECT_FLOAT_EQ(value, n.value) << n.text;
    }

    const std::string longest(23, 'w');
    EXPECT_EQ(Kinds(longest.c_str()), (std::vector<int>{21, 0}));
    EXPECT_EQ(Kinds((longest + "w").c_str()), (std::vector<int>{1}));

    // Comments run to the line end (either kind); a lone slash or another stray character is
    // invalid, and the read position stays on it.
    EXPECT_EQ(Kinds("a // ignored ; = \n b//x\r;"), (std::vector<int>{21, 21, 2, 0}));
    EXPECT_EQ(Kinds("a / b"), (std::vector<int>{21, 1}));
    ZTokenStream stray("#x");
    EXPECT_EQ(stray.Swallow(), ZTokenStream::eInvalid);
    EXPECT_EQ(stray.Peek(), ZTokenStream::eInvalid);
}

TEST(InputTokenStream, SwallowKinds)
{
    ZTokenStream tokens("name 7 = x");
    char text[ZTokenStream::kTextSize];
    EXPECT_FALSE(tokens.Swallow(ZTokenStream::eNumber));
    EXPECT_TRUE(tokens.Swallow(ZTokenStream::eIdentifier, text));
    EXPECT_STREQ(text, "name");
    EXPECT_TRUE(tokens.Swallow(ZTokenStream::eIdentifier, text));  // a number where a name is asked
    EXPECT_STREQ(text, "7");
    EXPECT_FALSE(tokens.Swallow(ZTokenStream::eIdentifier, text));
    EXPECT_TRUE(tokens.Swallow(ZTokenStream::eAssign));
    EXPECT_EQ(tokens.Swallow(), ZTokenStream::eIdentifier);
    EXPECT_EQ(tokens.Peek(), ZTokenStream::eEnd);
}

}  // namespace
