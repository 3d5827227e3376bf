#include "engine/foundation/utf8.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Encode(unsigned cp)
{
    char out[8];
    int n = UTC4ToUTF8(out, cp);
    EXPECT_EQ(out[n], '\0');
    return std::string(out, static_cast<size_t>(n));
}

TEST(FoundationUtf8, EncodeExamples)
{
    EXPECT_EQ(Encode(0x41), "A");
    EXPECT_EQ(Encode(0xE9), "\xC3\xA9");
    EXPECT_EQ(Encode(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(Encode(0x1F600), "\xF0\x9F\x98\x80");
    // Values are not checked: surrogates and values beyond U+10FFFF are encoded by the pattern.
    EXPECT_EQ(Encode(0xD800), "\xED\xA0\x80");
    EXPECT_EQ(Encode(0x7FFFFFFF), std::string("\xFF\xBF\xBF\xBF", 4));
}

// Every scalar value, encoded one after the other, against Python's UTF-8 encoder.
TEST(FoundationUtf8, EncodingAgreesWithPythonForEveryScalarValue)
{
    kvntest::TempDir dir;
    std::string path = dir / "scalars.utf8";
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import sys\n"
         "s = ''.join(chr(c) for c in range(0x110000) if not 0xD800 <= c <= 0xDFFF)\n"
         "open(sys.argv[1], 'wb').write(s.encode('utf-8'))\n",
         path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    ASSERT_TRUE(kvntest::ReadFile(path, &expected));

    std::string ours;
    ours.reserve(expected.size());
    for (unsigned cp = 0; cp < 0x110000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        char out[8];
        int n = UTC4ToUTF8(out, cp);
        ours.append(out, static_cast<size_t>(n));
    }
    ASSERT_EQ(ours.size(), expected.size());
    EXPECT_TRUE(ours == expected);

    // Decoding the whole text gives every scalar value back (0 ends the text, so start at 1).
    const char* p = expected.c_str() + 1;
    unsigned want = 1;
    size_t mismatches = 0;
    while (unsigned cp = GetNextUTC4Char(p)) {
        if (cp != want)
            ++mismatches;
        want = want == 0xD7FF ? 0xE000 : want + 1;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(want, 0x110000u);
    EXPECT_EQ(p, expected.c_str() + expected.size());
}

TEST(FoundationUtf8, DecodeRules)
{
    struct { const char* text; std::vector<unsigned> cps; } cases[] = {
        {"\x41\xC3\xA9", {0x41, 0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\x81x", {0x01, 'x'}},                   // a lone continuation byte gives its low 6 bits
        {"\xBFx", {0x3F, 'x'}},
        {"\xC3(", {(3u << 6) | ('(' & 0x3F)}},   // the next byte is taken without checking
        {"\xFC\x80\x80\x80\x80\x81", {1}},        // a 6-byte lead gives only bit 0
        {"\xFD\x80\x80\x80\x80\x80z", {1u << 30, 'z'}},
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        std::vector<unsigned> got;
        while (unsigned cp = GetNextUTC4Char(p))
            got.push_back(cp);
        EXPECT_EQ(got, c.cps) << c.text;
        EXPECT_EQ(*p, '\0');
    }
    // At the terminator: 0 and the pointer stays.
    const char* end = "";
    EXPECT_EQ(GetNextUTC4Char(end), 0u);
    EXPECT_EQ(*end, '\0');
}

TEST(FoundationUtf8, DecodeStopsAtTerminatorInsideSequence)
{
    // The sequences are cut short by the terminator; a guard byte after it must never be read
    // into the result, and the pointer ends on the terminator.
    const char* cut[] = {"\xC3", "a\xE2\x82", "\xF0\x9F\x98", "\xFF\x80\x80"};
    for (const char* text : cut) {
        size_t len = std::strlen(text);
        std::vector<char> buffer(text, text + len);
        buffer.push_back('\0');
        buffer.push_back('\x80');
        const char* p = buffer.data();
        while (*p)
            GetNextUTC4Char(p);
        EXPECT_EQ(p, buffer.data() + len) << len;
    }
    // Random bytes: the walk ends exactly at the terminator and never beyond.
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        std::vector<char> buffer(1 + rng() % 12);
        for (char& c : buffer)
            c = static_cast<char>(0x80 | (rng() & 0x7F) | ((rng() & 1) ? 0x40 : 0));
        size_t len = buffer.size();
        buffer.push_back('\0');
        const char* p = buffer.data();
        int steps = 0;
        while (*p) {
            GetNextUTC4Char(p);
            ++steps;
        }
        ASSERT_EQ(p, buffer.data() + len);
        ASSERT_LE(steps, static_cast<int>(len));
    }
}

TEST(FoundationUtf8, FindPreviousCharacterStart)
{
    const char text[] = "a\xE2\x82\xAC" "b";
    EXPECT_EQ(FindPrevUTF8Char(text + 3, 0), text + 1);
    EXPECT_EQ(FindPrevUTF8Char(text + 3, 1), text + 2);  // never more than limit bytes back
    EXPECT_EQ(FindPrevUTF8Char(text + 2, 5), text + 1);
    EXPECT_EQ(FindPrevUTF8Char(text + 4, 0), text + 4);
    EXPECT_EQ(FindPrevUTF8Char(text + 1, -1), text + 1);
}

}  // namespace
