// The JSON document against Python's json module, plus the reader's rules, limits and the
// writer's number and layout forms.
#include "host/modjson.h"

#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kvntest::ReadFile;
using kvntest::TempDir;
using kvntest::WriteFile;

// Passes the length along, so a NUL inside the string reaches the parser. The caller frees the
// returned tree.
SModJson* Parse(const std::string& text)
{
    return ModJsonParse(text.data(), text.size());
}

// The serializer's buffer is copied and then released with SDL_free. A failed call shows up as
// "<null>", which cannot be confused with the "null" printed for a JSON null.
std::string Print(const SModJson* node, bool pretty)
{
    char* text = ModJsonSerialize(node, pretty);
    std::string s = text ? text : "<null>";
    SDL_free(text);
    return s;
}

// Parses and prints compactly; "<error>" when the text is rejected.
std::string Reprint(const std::string& text)
{
    SModJson* root = Parse(text);
    if (!root)
        return "<error>";
    // The text has to be taken before the tree is freed on the next line.
    std::string s = Print(root, false);
    ModJsonFree(root);
    return s;
}

TEST(HostJson, PythonDocumentsParseAndPrintAsPythonPrintsThem)
{
    TempDir dir;
    const int count = 300;
    // The script leaves three files for each document: the input, and Python's own compact and
    // pretty printing of it. Our output is therefore compared with another implementation and not
    // just with itself.
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("json_oracle.py"), "generate",
                                                    std::to_string(count), "20240611", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int i = 0; i < count; ++i) {
        const std::string base = dir / ("doc_" + std::to_string(i));
        std::string input, compact, pretty;
        ASSERT_TRUE(ReadFile(base + ".json", &input) && ReadFile(base + ".compact", &compact) &&
                    ReadFile(base + ".pretty", &pretty));
        SModJson* root = Parse(input);
        // Stops the test on a rejected document, since the checks below need a tree.
        ASSERT_NE(root, nullptr) << base << ": " << input;
        EXPECT_EQ(Print(root, false), compact) << base;
        EXPECT_EQ(Print(root, true), pretty) << base;
        // A second pass over our own output changes nothing.
        EXPECT_EQ(Reprint(Print(root, true)), compact) << base;
        ModJsonFree(root);
    }
}

// Random trees built through the API, printed, and read back by Python to the same text.
struct SRandom {
    // Unsigned, so the multiplication in Next wraps modulo 2^64 with defined behaviour.
    uint64_t m_uState;
    uint32_t Next()
    {
        m_uState = m_uState * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits, because the low bits of such a generator repeat after short
        // periods. The result always fits a non-negative int.
        return uint32_t(m_uState >> 33);
    }
    // n must not be zero. The result lies in 0 to n - 1.
    uint32_t Below(uint32_t n) { return Next() % n; }
};

// Joins 0 to 9 whole pieces. Each piece is a complete UTF-8 character of one to four bytes, so any
// mix stays valid, and none holds a NUL, which would end the C string early.
SModJson* RandomString(SRandom* r)
{
    static const char* const pieces[] = {"a", "Z", " ", "\"", "\\", "/", "\b", "\f", "\n", "\r", "\t", "\x01",
                                         "\x1f", "\x7f", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"};
    std::string s;
    const uint32_t n = r->Below(10);
    for (uint32_t i = 0; i < n; ++i)
        s += pieces[r->Below(sizeof pieces / sizeof pieces[0])];
    return ModJsonNewString(s.c_str());
}

SModJson* RandomNode(SRandom* r, int depth)
{
    // Below depth 4 only the five leaf kinds can be drawn, which ends the recursion. Containers
    // occur at depths 0 to 4, so at most five are nested, far from the parser's limit of 64.
    const uint32_t k = r->Below(depth > 4 ? 5 : 8);
    switch (k) {
    case 0: return ModJsonNewNull();
    case 1: return ModJsonNewBool(r->Below(2) == 1);
    case 2: {
        // The product stays below 2^31 * 2^21 = 2^52, so the value runs from -2^52 to just under
        // zero, and a double holds each such integer exactly.
        const int64_t v = int64_t(r->Next()) * int64_t(r->Next() % 2097152) - (int64_t(1) << 52);
        return ModJsonNewNumber(double(v));
    }
    case 3: {
        // The first form is an odd multiple of 1/2048, so it is never whole; with at most 2 digits
        // before the point and 11 after, it fits in the writer's 15 digits. The second runs up to
        // 998e295, large enough for exponents yet still finite.
        const double v = r->Below(2) ? double(int(r->Below(200000)) - 100000) / 1024.0 + 1.0 / 2048.0
                                     : double(r->Below(998) + 1) * std::pow(10.0, 16 + int(r->Below(280)));
        return ModJsonNewNumber(v);
    }
    case 4: return RandomString(r);
    case 5:
    case 6: {
        SModJson* array = ModJsonNewArray();
        const uint32_t n = r->Below(5);
        // A pushed child belongs to the array, so freeing the root later releases the whole tree.
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_TRUE(ModJsonArrayPush(array, RandomNode(r, depth + 1)));
        return array;
    }
    default: {
        SModJson* object = ModJsonNewObject();
        const uint32_t n = r->Below(5);
        for (uint32_t i = 0; i < n; ++i) {
            SModJson* key = RandomString(r);
            SModJson* value = RandomNode(r, depth + 1);
            // A refused value still belongs to this function. The key node is freed in either
            // case, so the object cannot rely on its text afterwards. Keys may repeat or be empty,
            // and a repeat replaces the earlier value.
            if (!ModJsonObjectSet(object, key->m_pszText, value))
                ModJsonFree(value);
            ModJsonFree(key);
        }
        return object;
    }
    }
}

TEST(HostJson, BuiltDocumentsReadBackByPythonToTheSameText)
{
    TempDir dir;
    // A fixed seed, so a failing tree can be built again by another run.
    SRandom random = {12345};
    // The file names are gathered here so that a single Python process can check them all at the
    // end.
    std::vector<std::string> args = {kvntest::FixturePath("json_oracle.py"), "check"};
    for (int i = 0; i < 200; ++i) {
        SModJson* root = RandomNode(&random, 0);
        const std::string base = dir / ("built_" + std::to_string(i));
        ASSERT_TRUE(WriteFile(base + ".compact", Print(root, false)));
        ASSERT_TRUE(WriteFile(base + ".pretty", Print(root, true)));
        args.push_back(base + ".compact");
        args.push_back(base + ".pretty");
        // And our reader gives back the same tree.
        EXPECT_EQ(Reprint(Print(root, true)), Print(root, false));
        ModJsonFree(root);
    }
    kvntest::SProcessResult r = kvntest::RunPython(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 200 trees with two files each; the count shows that Python skipped none.
    EXPECT_EQ(r.out, "checked 400\n");
}

TEST(HostJson, NumbersPrintInTheWritersForms)
{
    struct SCase {
        double m_dValue;
        const char* m_pszText;
    };
    // Whole numbers print as plain digits up to 2^53 = 9007199254740992. Beyond that, and for
    // fractions, 15 significant digits are used, so 9007199254740994 loses its last digit. NaN and
    // the infinities have no JSON form and become null, and minus zero loses its sign.
    const SCase cases[] = {
        {-0.0, "0"}, {3.0, "3"}, {1.5, "1.5"}, {0.1, "0.1"}, {1e20, "1e+20"}, {9007199254740992.0, "9007199254740992"},
        {-9007199254740992.0, "-9007199254740992"}, {9007199254740994.0, "9.00719925474099e+15"},
        {NAN, "null"}, {INFINITY, "null"}, {-INFINITY, "null"}, {1e-7, "1e-07"}, {123456.789, "123456.789"},
    };
    for (const SCase& c : cases) {
        SModJson* n = ModJsonNewNumber(c.m_dValue);
        EXPECT_EQ(Print(n, false), c.m_pszText) << c.m_dValue;
        ModJsonFree(n);
    }
    SModJson* minusZero = Parse("-0");
    ASSERT_NE(minusZero, nullptr);
    // The reader keeps the sign that the writer drops.
    EXPECT_TRUE(std::signbit(minusZero->m_dNumber));
    ModJsonFree(minusZero);
    // An overflowing number is accepted as infinity, not rejected, so printing it back yields
    // null.
    SModJson* huge = Parse("1e400");
    ASSERT_NE(huge, nullptr);
    EXPECT_TRUE(std::isinf(huge->m_dNumber));
    EXPECT_EQ(Print(huge, false), "null");
    ModJsonFree(huge);
    // Leading zeros are let through and read as decimal, which strict JSON would refuse.
    EXPECT_EQ(Reprint("007"), "7");
}

TEST(HostJson, LongNumbersConvertWhole)
{
    // 70 digits: a conversion of the first 63 only would be ten million times too small.
    const std::string digits = "1234567890123456789012345678901234567890123456789012345678901234567890";
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c", "import json,sys; print(repr(float(json.loads(sys.argv[1]))))", digits + ".5e-3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SModJson* n = Parse(digits + ".5e-3");
    ASSERT_NE(n, nullptr);
    char text[64];
    // Seventeen significant digits identify a double uniquely, so the value reaches Python
    // unchanged and comparing the two repr texts compares the doubles themselves.
    std::snprintf(text, sizeof text, "%.17g", n->m_dNumber);
    kvntest::SProcessResult again = kvntest::RunPython({"-c", "import sys; print(repr(float(sys.argv[1])))", text});
    EXPECT_EQ(again.out, r.out);
    ModJsonFree(n);
    // 70 digits give the exponent 69, and rounding to 15 digits turns ...345678 into ...346.
    EXPECT_EQ(Reprint(digits), "1.23456789012346e+69");
}

TEST(HostJson, MalformedTextsAreRejected)
{
    // An escaped NUL is refused even after a lone surrogate, which on its own would be accepted:
    // node text is a C string and would end there. A byte order mark alone counts as white space,
    // so that text has no value in it.
    const char* const cases[] = {
        "", " \t\r\n", "\xef\xbb\xbf", "[1, 2] x", "[1, 2,]", "{\"a\": 1,}", "+1", ".5", "5.", "1e", "1e+", "-",
        "--1", "0x10", "[", "]", "{", "{\"a\"}", "{\"a\" 1}", "{1: 2}", "{a: 1}", "[1 2]", "[,]", "[,1]", "tru",
        "truex", "nul", "nulll", "falsey", "True", "NaN", "Infinity", "\"abc", "\"\\u0000\"", "\"\\x\"",
        "\"\\u12\"", "\"\\u12G4\"", "\"a\nb\"", "\"tab\there\"", "\"\\", "'a'", "[1]]", "{}{}", "1 2", "[\"a\\\"]",
        "{\"a\":1 \"b\":2}", "\"\\ud800\\u0000\"", "/* c */ 1",
    };
    for (const char* c : cases)
        EXPECT_EQ(Reprint(c), "<error>") << "[" << c << "]";
    // The explicit length keeps the NUL in the string. It is neither white space after a document
    // nor allowed raw inside a string.
    EXPECT_EQ(Reprint(std::string("[1,2]\0", 6)), "<error>");
    EXPECT_EQ(Reprint(std::string("\"a\0b\"", 5)), "<error>");
    // Lengths, not NUL terminators, bound the text.
    const char stop[] = {'[', '1', ']', '5'};
    // Two bytes give "[1", an unclosed array. Three give "[1]", and the 5 behind it must not be
    // looked at.
    EXPECT_EQ(ModJsonParse(stop, 2), nullptr);
    SModJson* three = ModJsonParse(stop, 3);
    EXPECT_NE(three, nullptr);
    ModJsonFree(three);
    EXPECT_EQ(ModJsonParse(nullptr, 0), nullptr);
}

TEST(HostJson, WhiteSpaceAndByteOrderMarks)
{
    EXPECT_EQ(Reprint(" [ 1 ,\t2 ]\r\n"), "[1,2]");
    // A mark is skipped anywhere between tokens, not just at the start. The literal is split
    // before the 1 because the compiler would otherwise take that digit as part of the hex escape.
    EXPECT_EQ(Reprint("\xef\xbb\xbf[\xef\xbb\xbf" "1\xef\xbb\xbf,2]\xef\xbb\xbf"), "[1,2]");
    EXPECT_EQ(Reprint("{\xef\xbb\xbf\"a\"\xef\xbb\xbf:\xef\xbb\xbftrue}"), "{\"a\":true}");
    EXPECT_EQ(Reprint("\xef\xbb[1]"), "<error>");   // a cut mark is not white space
}

TEST(HostJson, StringEscapes)
{
    struct SCase {
        const char* m_pszJson;
        const char* m_pszBytes;
    };
    const SCase cases[] = {
        {"\"\\u00e9\"", "\xc3\xa9"},
        {"\"\\u00E9\"", "\xc3\xa9"},
        {"\"\\ud83d\\ude00\"", "\xf0\x9f\x98\x80"},
        {"\"\\ud800\"", "\xef\xbf\xbd"},
        {"\"\\ud800x\"", "\xef\xbf\xbdx"},
        {"\"\\udc00\"", "\xef\xbf\xbd"},
        {"\"\\ud800\\ud800\\udc00\"", "\xef\xbf\xbd\xf0\x90\x80\x80"},
        {"\"\\ud800\\u0041\"", "\xef\xbf\xbd" "A"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
        {"\"\\u0001\\u007f\\u0800\"", "\x01\x7f\xe0\xa0\x80"},
        {"\"\xff\xfe raw\"", "\xff\xfe raw"},
    };
    for (const SCase& c : cases) {
        SModJson* s = Parse(c.m_pszJson);
        ASSERT_NE(s, nullptr) << c.m_pszJson;
        ASSERT_EQ(s->m_uKind, uint32_t(MODJSON_STRING));
        EXPECT_STREQ(s->m_pszText, c.m_pszBytes) << c.m_pszJson;
        ModJsonFree(s);
    }
    // The writer escapes quotes, backslashes and the codes below 0x20; 0x7f, the slash and UTF-8
    // bytes go out as they are.
    SModJson* control = ModJsonNewString("\x01\x1f\x7f/\"\\\b\t\n\f\r\xc3\xa9");
    EXPECT_EQ(Print(control, false), "\"\\u0001\\u001f\x7f/\\\"\\\\\\b\\t\\n\\f\\r\xc3\xa9\"");
    ModJsonFree(control);
}

// The innermost array is empty, so the nesting depth equals levels exactly.
std::string Nested(int levels)
{
    return std::string(size_t(levels), '[') + std::string(size_t(levels), ']');
}

// Keys are k0, k1 and so on, or k throughout. Each value is the member's index, which shows which
// repeat survived.
std::string ObjectOf(int members, bool repeatKey)
{
    std::string s = "{";
    for (int i = 0; i < members; ++i) {
        s.append(i ? ",\"k" : "\"k");
        if (!repeatKey)
            s.append(std::to_string(i));
        s.append("\":");
        s.append(std::to_string(i));
    }
    s.append("}");
    return s;
}

TEST(HostJson, LimitsOfDepthMembersAndValues)
{
    EXPECT_NE(Reprint(Nested(64)), "<error>");
    EXPECT_EQ(Reprint(Nested(65)), "<error>");
    EXPECT_EQ(Reprint(Nested(64).insert(0, 1, '[').append(1, ']')), "<error>");
    EXPECT_NE(Reprint(ObjectOf(1024, false)), "<error>");
    EXPECT_EQ(Reprint(ObjectOf(1025, false)), "<error>");
    EXPECT_EQ(Reprint(ObjectOf(1025, true)), "<error>");   // repeated keys count
    // The limit counts members as they are read, yet these 1,024 collapse into one that holds the
    // last index, 1023.
    EXPECT_EQ(Reprint(ObjectOf(1024, true)), "{\"k\":1023}");
    // 131,072 values: the array and 131,071 numbers; one more fails.
    std::string values = "[0";
    for (int i = 1; i < 131071; ++i)
        values += ",0";
    EXPECT_NE(Reprint(values + "]"), "<error>");
    EXPECT_EQ(Reprint(values + ",0]"), "<error>");
}

TEST(HostJson, ObjectsKeepInsertionOrderAndReplaceInPlace)
{
    // The replaced member takes the new value but keeps its first position, ahead of a.
    EXPECT_EQ(Reprint("{\"b\":1,\"a\":2,\"b\":3}"), "{\"b\":3,\"a\":2}");
    SModJson* o = ModJsonNewObject();
    ASSERT_TRUE(ModJsonObjectSet(o, "z", ModJsonNewNumber(1)));
    // Keys are compared with case, so this adds a second member.
    ASSERT_TRUE(ModJsonObjectSet(o, "Z", ModJsonNewNumber(2)));
    // The object owns the number it held under z, and no pointer to it is left here to free.
    ASSERT_TRUE(ModJsonObjectSet(o, "z", ModJsonNewString("again")));
    EXPECT_EQ(Print(o, false), "{\"z\":\"again\",\"Z\":2}");
    // Wrong kinds never convert; missing members and null objects give the fallback.
    EXPECT_STREQ(ModJsonString(o, "Z", "dflt"), "dflt");
    EXPECT_EQ(ModJsonNumber(o, "z", 7.0), 7.0);
    EXPECT_EQ(ModJsonNumber(o, "Z", 7.0), 2.0);
    EXPECT_TRUE(ModJsonBool(o, "z", true));
    EXPECT_STREQ(ModJsonString(nullptr, "z", "n"), "n");
    EXPECT_EQ(ModJsonGet(o, nullptr), nullptr);
    // Failed pushes and sets leave the value with the caller.
    SModJson* v = ModJsonNewNull();
    // The target is an object, not an array, so the push must fail.
    EXPECT_FALSE(ModJsonArrayPush(o, v));
    EXPECT_FALSE(ModJsonObjectSet(o, nullptr, v));
    ModJsonFree(v);
    // A deep copy prints the same and is independent.
    SModJson* copy = ModJsonClone(o);
    // Replaces z in the original while the copy is alive; the copy must still print the old text.
    ASSERT_TRUE(ModJsonObjectSet(o, "z", ModJsonNewArray()));
    EXPECT_EQ(Print(copy, false), "{\"z\":\"again\",\"Z\":2}");
    ModJsonFree(copy);
    ModJsonFree(o);
    EXPECT_EQ(ModJsonClone(nullptr), nullptr);
    // A null tree prints like a JSON null, so it does not reach the "<null>" of Print.
    EXPECT_EQ(Print(nullptr, false), "null");
}

TEST(HostJson, PrettyLayout)
{
    SModJson* root = Parse("{\"a\":1,\"b\":[\"x\"]}");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Print(root, true), "{\n  \"a\": 1,\n  \"b\": [\n    \"x\"\n  ]\n}\n");
    ModJsonFree(root);
    SModJson* empty = ModJsonNewObject();
    // Empty containers stay on one line at every level, and only the pretty form ends with a line
    // feed.
    EXPECT_EQ(Print(empty, true), "{}\n");
    EXPECT_EQ(Print(empty, false), "{}");
    ModJsonFree(empty);
    SModJson* nested = Parse("[[],{},[{}]]");
    EXPECT_EQ(Print(nested, true), "[\n  [],\n  {},\n  [\n    {}\n  ]\n]\n");
    ModJsonFree(nested);
}

TEST(HostJson, LoadFileChecksKindAndSize)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "a.json", "{\"x\": [1, 2]}"));
    // The file is exactly 13 bytes long, so the limit is inclusive; 12 below is one too few.
    SModJson* root = ModJsonLoadFile((dir / "a.json").c_str(), 13);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Print(root, false), "{\"x\":[1,2]}");
    ModJsonFree(root);
    EXPECT_EQ(ModJsonLoadFile((dir / "a.json").c_str(), 12), nullptr);
    // A folder is refused like a missing file.
    EXPECT_EQ(ModJsonLoadFile(dir.path().c_str(), 1 << 20), nullptr);
    EXPECT_EQ(ModJsonLoadFile((dir / "missing.json").c_str(), 1 << 20), nullptr);
    EXPECT_EQ(ModJsonLoadFile("", 1 << 20), nullptr);
    EXPECT_EQ(ModJsonLoadFile(nullptr, 1 << 20), nullptr);
}

}  // namespace
