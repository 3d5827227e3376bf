// The rule files' numbers read as the C library's own atoi and strtod read them (in the "C"
// locale this test runs in), with values beyond int32 clamped instead of cut.
#include "game/campaign/rulefiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks the rule-file number readers against reference functions built on strtod and strtoll, and
// the blanking of an XML declaration against hand-written results. Each text goes through both
// readers, since they differ on the same input: "1e3" is 1000 as a decimal but 1 as an integer.
// Here NaN becomes 0 and the limits are tested before the cast, because casting an out-of-range
// double to int32_t is undefined.
int32_t ClampedStrtod(const char* text)
{
    const double v = std::strtod(text, nullptr);
    if (v != v)
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

// strtoll saturates at its own 64-bit limits, so even the text with dozens of digits arrives as a
// large value and clamps to INT32_MAX.
int32_t ClampedStrtol(const char* text)
{
    const long long v = std::strtoll(text, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

TEST(RuleFileNumbers, ReadAsTheCLibraryReadsThemAndClamped)
{
    // strtod takes its decimal point from the locale; under one with a comma, "2.5" would stop at
    // 2 and the reference would be wrong. Passing nullptr only queries the setting.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const char* const texts[] = {
        "0", "12", " 12", "\t-12", "+12", "+-12", "-+12", "12abc", "abc", "", "-", "2.5", "-2.5", "2.9999",
        "-0.9", ".5", "5.", "1e3", "1E3", "1e", "1e+", "2147483647", "2147483648", "-2147483648",
        "-2147483649", "2147483647.5", "1e300", "-1e300", "1e999", "-1e999", "1e-999", "-1e-999",
        "0.0000000000000000000000000000000000000000000000000000000000000000000000000000001e-300",
        "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
        "0x10", "-0x10", "0x1p4", "0x.8", "0X1P-2000", "0x1p2000", "0x", "0xg", "inf", "-inf", "INFINITY",
        "nan", "-nan", "NaN(1)", "99999999999", "-99999999999", "12,5", "3 4",
    };
    for (const char* text : texts) {
        EXPECT_EQ(RuleTextDecimalToInt(text), ClampedStrtod(text)) << "\"" << text << "\"";
        EXPECT_EQ(RuleTextInt(text), ClampedStrtol(text)) << "\"" << text << "\"";
    }
    // Null is checked apart from the list because strtod and strtoll may not be given it.
    EXPECT_EQ(RuleTextDecimalToInt(nullptr), 0);
    EXPECT_EQ(RuleTextInt(nullptr), 0);
}

TEST(RuleFileNumbers, TheDeclarationAndByteOrderMarkAreBlanked)
{
    char text[] = "\xEF\xBB\xBF  <?xml version=\"1.0\"?><Money/>";
    RuleTextBlankDeclaration(text, int32_t(std::strlen(text)));
    // The blanks replace 3 mark bytes, 2 spaces and the 21 characters of the declaration one for
    // one, so the text after them keeps its position.
    EXPECT_EQ(std::string(text), std::string(3 + 2 + 21, ' ') + "<Money/>");
    char plain[] = "<Money/><?xml?>";
    RuleTextBlankDeclaration(plain, int32_t(std::strlen(plain)));
    EXPECT_STREQ(plain, "<Money/><?xml?>") << "only at the start";
    char open[] = "<?xml version";
    RuleTextBlankDeclaration(open, int32_t(std::strlen(open)));
    EXPECT_STREQ(open, "<?xml version") << "an unended declaration stays for the reader to refuse";
}

}  // namespace
