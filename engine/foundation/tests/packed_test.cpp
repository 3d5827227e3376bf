/*
 * These tests pin down the packed serializer format from both ends: exact bytes for small streams,
 * then full round trips, tree walks and broken input. A routine runs against ZPackedOutput writing
 * into a string, and the string is compared with expected bytes or fed through a ZInputStream to
 * ZPackedInput. The fixtures use one ExchangeObject for both directions, so the order of the
 * Exchange calls is itself the layout when no tags are stored. The reader takes type, content and
 * byte order from the stream header, so they are never passed to it. Errors do not throw: they
 * leave the reader in a failed state that IsFailed reports.
 */
#include "engine/foundation/packed.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zstring.h"

#include "engine/foundation/tests/streamtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kvntest::StringOutput;
using S = ISerializerStream;

// Builds a byte string from integers, so values above 0x7F can be listed without a cast each. Each
// is cut to one char, and zeros are kept because the string grows by single characters rather than
// from a C string: Bytes({0x89, 0}) has size 2.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

// The explicit length 14 takes in the terminating zero after the 13 visible characters, which is
// part of the signature. After it come one byte-order byte, four bytes of type and four of
// content, so the header ends at offset 23. Without a dictionary or string table the object count
// follows, and the items start at 27. The substr(23) and substr(27) calls below rest on these
// sums.
const std::string kHeaderPrefix = std::string("IOPacked v0.1", 14);

// The underlying type is a signed char, so SMALL_MINUS occupies one byte in memory yet has to
// travel as a 32-bit -1.
enum ESmall : signed char { SMALL_MINUS = -1, SMALL_ONE = 1 };
// The values are single bits, so they serve both as plain enumeration values and inside a
// ZBitfield. COLOUR_WIDE does not fit in a byte: a path that kept only the low eight bits would
// bring it back as 0.
enum EColour { COLOUR_RED = 1, COLOUR_GREEN = 2, COLOUR_BLUE = 4, COLOUR_WIDE = 0x100 };

// The items form a singly linked list, each naming the one defined before it, so they have to be
// defined from the tail upwards and the info structure points at the last one.
const ZEnumItem s_SmallOne = {nullptr, 1, "SMALL_ONE"};
// The value is the sign-extended 32-bit form of -1. A one-byte 0xFF widened without its sign would
// be 255 and match no item, so a lookup by value depends on sign extension.
const ZEnumItem s_SmallMinus = {&s_SmallOne, 0xFFFFFFFF, "SMALL_MINUS"};
// The last member is the size of the enumeration in bytes, 1 here and 4 for EColour, not the
// number of items: this list has two.
const ZEnumInfo s_SmallInfo = {&s_SmallMinus, "ESmall", 1};

const ZEnumItem s_Red = {nullptr, 1, "red"};
const ZEnumItem s_Green = {&s_Red, 2, "green"};
const ZEnumItem s_Blue = {&s_Green, 4, "blue"};
const ZEnumItem s_Wide = {&s_Blue, 0x100, "wide"};
const ZEnumInfo s_ColourInfo = {&s_Wide, "EColour", 4};

}  // namespace

// The specialisations stand outside the unnamed namespace because a template may only be
// specialised in a namespace that encloses its own. They also have to come before the first
// Exchange of these enumerations, since specialising after an implicit instantiation is
// ill-formed.
template <>
const ZEnumInfo& GetEnumInfo<ESmall>() { return s_SmallInfo; }
template <>
const ZEnumInfo& GetEnumInfo<EColour>() { return s_ColourInfo; }

namespace {

// Writes one stream (one-stream file) with the given body and returns the control bytes.
template <class F>
std::string WriteOne(unsigned type, unsigned content, bool reverse, F body)
{
    // The string outlives the writer declared in the inner block, so the bytes are returned only
    // after End has run and the writer is destroyed. That matters because the dictionary and the
    // object count stand in front of the items, although neither is known until the body has
    // finished.
    StringOutput control;
    {
        // The null second argument selects the one-stream form, where control information and
        // values share one output. Type is a set of bits: 1 tags, 2 names, 4 enumeration names, 8
        // string table.
        ZPackedOutput out(control, nullptr, S::EType(type), S::EContent(content), reverse);
        body(out);
        out.End();
    }
    return control.data;
}

// A two-field object that serves as the nested case. Its items take 8 bytes without tags and 10
// with them, before the object's own begin and end tags.
class SInner : public ZSerializable {
public:
    void ExchangeObject(ISerializerStream& stream) override
    {
        stream.Exchange("m_iA", m_iA);
        stream.Exchange("m_fB", m_fB);
    }
    int m_iA = 0;
    float m_fB = 0;
};

TEST(FoundationPacked, ExampleStreamsByteForByte)
{
    auto oneInt = [](ZPackedOutput& out) {
        int value = 5;
        out.Exchange("m_iValue", value);
    };
    // Tags only: header, object count, tagged value, end of stream: 33 bytes.
    std::string tagged = WriteOne(1, 0, false, oneInt);
    // After the prefix come the byte-order byte 0, type 1, content 0 and object count 0, then tag
    // 9 for Int32 with its value and 7F. That makes 14 + 13 + 6 = 33 bytes. The count is 0 because
    // a plain integer is not an object.
    EXPECT_EQ(tagged, kHeaderPrefix + Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 5, 0, 0, 0, 0x7F}));
    EXPECT_EQ(tagged.size(), 33u);

    // Nothing: the four value bytes, nothing marks the end.
    EXPECT_EQ(WriteOne(0, 0, false, oneInt), kHeaderPrefix + Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}));

    // Tags and names: the dictionary of "ab" precedes the object count; named Int32 tag 0x89.
    std::string named = WriteOne(3, 0, false, [](ZPackedOutput& out) {
        int value = 5;
        out.Exchange("ab", value);
    });
    // The dictionary is a character tree stored as parallel arrays. Node 0 is the root with
    // children from 1 up to but excluding 2, node 1 is 'a' with child 2, and node 2 is 'b' with
    // the empty range 3 to 3. The last array holds each node's token: -1 where no name ends, and 0
    // at 'b', so "ab" becomes token 0. That is the 0, 0, 0, 0 after tag 0x89 in the check below.
    std::string dictionary = Bytes({3, 0, 0, 0,                                  // three nodes
                                    0, 'a', 'b',                                 // characters
                                    1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,          // first children
                                    2, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,          // end children
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_EQ(named, kHeaderPrefix + Bytes({0, 3, 0, 0, 0, 0, 0, 0, 0}) + dictionary + Bytes({0, 0, 0, 0}) +
                         Bytes({0x89, 0, 0, 0, 0, 5, 0, 0, 0, 0x7F}));

    // Big-endian: numbers reversed, texts and raw data not.
    std::string big = WriteOne(1, 0, true, [](ZPackedOutput& out) {
        int value = 5;
        out.Exchange("v", value);
        char raw[3] = {'x', 'y', 'z'};
        out.ExchangeRaw(ZToken::Void, raw, 3);
        zstring text("hi");
        out.Exchange("t", text);
    });
    // The type in the header is reversed as well, so a reader has to look at the byte-order byte
    // before it reads any number. The lengths 3 and 2 are numbers and turn round too, while the
    // characters after them keep their order.
    EXPECT_EQ(big, kHeaderPrefix + Bytes({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}) +
                       Bytes({9, 0, 0, 0, 5, 13, 0, 0, 0, 3, 'x', 'y', 'z', 12, 0, 0, 0, 2, 'h', 'i', 0x7F}));

    // An object: 02, its items, 7E with tags; only the items without; the count rises either way.
    for (unsigned type : {1u, 0u}) {
        StringOutput control;
        {
            ZPackedOutput out(control, nullptr, S::EType(type), S::EContent(0), false);
            SInner inner;
            inner.m_iA = 7;
            inner.m_fB = 1.0f;
            out.Exchange("inner", inner);
            EXPECT_EQ(out.GetObjectCount(), 1u);
            out.End();
        }
        // Without tags nothing separates the two values or closes the object, so a reader can find
        // its way only by making the same calls in the same order. 1.0f is 0x3F800000, stored low
        // byte first as 00 00 80 3F.
        std::string items = type ? Bytes({2, 9, 7, 0, 0, 0, 10, 0, 0, 0x80, 0x3F, 0x7E, 0x7F})
                                 : Bytes({7, 0, 0, 0, 0, 0, 0x80, 0x3F});
        EXPECT_EQ(control.data.substr(23), Bytes({1, 0, 0, 0}) + items) << type;
    }

    // An enumeration of size 1 holding -1, by value: FF FF FF FF.
    EXPECT_EQ(WriteOne(0, 0, false, [](ZPackedOutput& out) {
                  ESmall value = SMALL_MINUS;
                  out.Exchange("e", value);
              }).substr(27),
              Bytes({0xFF, 0xFF, 0xFF, 0xFF}));

    // Bits 0 and 2 by name, no string table: the count, then each name's length and bytes.
    EXPECT_EQ(WriteOne(4, 0, false, [](ZPackedOutput& out) {
                  ZBitfield<EColour> bits;
                  // The set is 1 | 4 = 5. The names come out from the lowest bit up, red before
                  // blue, although the item list of EColour runs from wide down to red.
                  bits.m_lBits = COLOUR_RED | COLOUR_BLUE;
                  out.Exchange("b", bits);
              }).substr(27),
              Bytes({2, 0, 0, 0, 3, 0, 0, 0, 'r', 'e', 'd', 4, 0, 0, 0, 'b', 'l', 'u', 'e'}));

    // A text without the string table is stored as a zstring is: its length, then its bytes.
    std::string text = WriteOne(1, 0, false, [](ZPackedOutput& out) {
        const char* value = "abc";
        out.Exchange("t", value);
    });
    EXPECT_EQ(text.substr(27), Bytes({0x0C, 3, 0, 0, 0, 'a', 'b', 'c', 0x7F}));
    // No text at all is the empty one.
    EXPECT_EQ(WriteOne(0, 0, false, [](ZPackedOutput& out) {
                  // Null and "" give the same four zero bytes, so the difference is lost on
                  // writing: a null text comes back as an empty one.
                  const char* none = nullptr;
                  out.Exchange("t", none);
              }).substr(27),
              Bytes({0, 0, 0, 0}));

    // An array of three floats under a named token: 81 token count, 8A token value each, 7C.
    std::string array = WriteOne(3, 0, false, [](ZPackedOutput& out) {
        float values[3] = {1.0f, 2.0f, 0.5f};
        out.Exchange("f", values);
    });
    // The last 38 bytes are the whole array and the end mark: 9 for tag, token and count, three
    // elements of 9 each, then 7C and 7F. Counting from the end avoids depending on the size of
    // the dictionary in front. The elements repeat the array's token, 0.
    EXPECT_EQ(array.substr(array.size() - 38),
              Bytes({0x81, 0, 0, 0, 0, 3, 0, 0, 0, 0x8A, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0x8A, 0, 0, 0, 0, 0, 0, 0, 0x40,
                     0x8A, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x7C, 0x7F}));
}

// Every kind of field, exchanged by one routine in both directions.
class SRecord : public ZSerializable {
public:
    // Sets the fields to values that differ from their defaults wherever a lost exchange must
    // show, apart from the first grid cell, which stays 0. The same routine fills the record that
    // is written and the one used for comparison, so a new field needs a line here, one in
    // ExchangeObject and a check in the round trip.
    void Fill()
    {
        m_bFlag = true;
        m_cChar = 'q';
        m_ucByte = 200;
        m_sShort = -1234;
        m_usShort = 54321;
        m_iInt = -7;
        m_uInt = 0xDEADBEEF;
        // The upper half is set on purpose of the check that reads back 0x87654321: the format
        // carries only the low 32 bits of an unsigned long.
        m_ulLong = 0x1234567887654321UL;
        m_fFloat = 3.25f;
        m_dDouble = -1.0 / 3.0;
        m_pText = "table text";
        m_Text = "zstring text";
        m_eSmall = SMALL_MINUS;
        m_eColour = COLOUR_WIDE;
        m_Bits.m_lBits = COLOUR_RED | COLOUR_WIDE;
        m_Inner.m_iA = 42;
        m_Inner.m_fB = 0.5f;
        for (int i = 0; i < 6; ++i) {
            m_aGrid[i / 3][i % 3] = i * 1.5f;
        }
        // The text has a zero in the middle and fills all nine bytes, leaving no terminator. It
        // has to be copied and compared by size, as string functions would stop after "raw".
        std::memcpy(m_aRaw, "raw\0bytes", 9);
        m_uCount = 3;
        m_Refs.Add(0x11);
        m_Refs.Add(0x22222222);
    }
    // Both directions run through here, so the order of the calls must not change on one side
    // only. The raw, container and reference-table calls take a token instead of a name, hence the
    // explicit GetToken.
    void ExchangeObject(ISerializerStream& stream) override
    {
        stream.Exchange("m_bFlag", m_bFlag);
        stream.Exchange("m_cChar", m_cChar);
        stream.Exchange("m_ucByte", m_ucByte);
        stream.Exchange("m_sShort", m_sShort);
        stream.Exchange("m_usShort", m_usShort);
        stream.Exchange("m_iInt", m_iInt);
        // Skip marks exist only as tags, so an untagged stream gets neither the marks nor the
        // extra field, and its reader must not look for them.
        if (stream.IsSaving() && (stream.GetType() & S::TYPE_TAGS)) {
            stream.Skip();   // a skip mark, then a field only the writer knows
            int extra = 99;
            stream.Exchange("extra", extra);
            stream.Skip();
        } else if (stream.GetType() & S::TYPE_TAGS) {
            // The first call uses up the mark in front of the extra field. The second moves past
            // that unknown field to the closing mark, so the next item read is m_uInt. The cast is
            // valid because this branch is reached only by a tagged stream that is not saving.
            stream.Skip();
            static_cast<IInputSerializerStream&>(stream).Skip();
        }
        stream.Exchange("m_uInt", m_uInt);
        stream.Exchange("m_ulLong", m_ulLong);
        stream.Exchange("m_fFloat", m_fFloat);
        stream.Exchange("m_dDouble", m_dDouble);
        stream.Exchange("m_pText", m_pText);
        stream.Exchange("m_Text", m_Text);
        stream.Exchange("m_eSmall", m_eSmall);
        stream.Exchange("m_eColour", m_eColour);
        stream.Exchange("m_Bits", m_Bits);
        stream.Exchange("m_Inner", m_Inner);
        stream.Exchange("m_aGrid", m_aGrid);
        stream.ExchangeRaw(stream.GetToken("m_aRaw"), m_aRaw, sizeof m_aRaw);
        // Only the count is exchanged. No elements follow it, so the next item is the reference
        // table.
        stream.ExchangeContainer(stream.GetToken("m_uCount"), m_uCount);
        stream.ExchangeReftab(stream.GetToken("m_Refs"), m_Refs);
    }

    bool m_bFlag = false;
    char m_cChar = 0;
    unsigned char m_ucByte = 0;
    short m_sShort = 0;
    unsigned short m_usShort = 0;
    int m_iInt = 0;
    unsigned m_uInt = 0;
    unsigned long m_ulLong = 0;
    float m_fFloat = 0;
    double m_dDouble = 0;
    const char* m_pText = nullptr;
    zstring m_Text;
    ESmall m_eSmall = SMALL_ONE;
    EColour m_eColour = COLOUR_RED;
    ZBitfield<EColour> m_Bits;
    SInner m_Inner;
    float m_aGrid[2][3] = {};
    char m_aRaw[9] = {};
    unsigned m_uCount = 0;
    REFTAB32 m_Refs;
};

// The two outputs of one write. In the one-stream form the writer gets no data output and the
// second string stays empty.
struct SWritten {
    std::string control;
    std::string data;
};

// Writes a filled SRecord as the only top-level object. SInner inside it is an object as well,
// which gives the object count of 2 that the round trip expects.
SWritten WriteRecord(unsigned type, unsigned content, bool reverse, bool twoStreams)
{
    SWritten out;
    StringOutput control, data;
    {
        ZPackedOutput stream(control, twoStreams ? &data : nullptr, S::EType(type), S::EContent(content), reverse);
        SRecord record;
        record.Fill();
        stream.Exchange("record", record);
        stream.End();
    }
    out.control = control.data;
    out.data = data.data;
    return out;
}

// Runs 16 types, 2 contents, 2 byte orders and 2 stream layouts, 128 encodings in all. The trace
// names the combination, as a failure inside the loops could not otherwise be told apart.
TEST(FoundationPacked, EveryEncodingRoundTrips)
{
    for (unsigned type = 0; type < 16; ++type) {
        for (unsigned content : {0u, 1u}) {
            for (bool reverse : {false, true}) {
                for (bool twoStreams : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " content " << content << " reverse "
                                                    << reverse << " two streams " << twoStreams);
                    SWritten written = WriteRecord(type, content, reverse, twoStreams);
                    kvntest::StringInput controlSource(written.control, 777);
                    kvntest::StringInput dataSource(written.data, 333);
                    ZInputStream control(controlSource);
                    ZInputStream data(dataSource);
                    SRecord expected;
                    expected.Fill();
                    SRecord got;
                    // Only the choice between one and two streams has to be repeated by the
                    // caller. The header has already been read when the constructor returns, which
                    // is why type, content and object count can be checked before the first
                    // Exchange.
                    ZPackedInput stream(control, twoStreams ? &data : nullptr);
                    EXPECT_EQ(stream.GetType(), type);
                    EXPECT_EQ(stream.GetContent(), content);
                    EXPECT_EQ(stream.GetObjectCount(), 2u);
                    stream.Exchange("record", got);
                    stream.End();
                    EXPECT_FALSE(stream.IsFailed());
                    EXPECT_EQ(got.m_bFlag, expected.m_bFlag);
                    EXPECT_EQ(got.m_cChar, expected.m_cChar);
                    EXPECT_EQ(got.m_ucByte, expected.m_ucByte);
                    EXPECT_EQ(got.m_sShort, expected.m_sShort);
                    EXPECT_EQ(got.m_usShort, expected.m_usShort);
                    EXPECT_EQ(got.m_iInt, expected.m_iInt);
                    EXPECT_EQ(got.m_uInt, expected.m_uInt);
                    EXPECT_EQ(got.m_ulLong, 0x87654321UL);   // 32 bits, zero-extended
                    EXPECT_EQ(got.m_fFloat, expected.m_fFloat);
                    EXPECT_EQ(got.m_dDouble, expected.m_dDouble);
                    EXPECT_STREQ(got.m_pText, "table text");
                    EXPECT_STREQ(got.m_Text.c_str(), "zstring text");
                    EXPECT_EQ(got.m_eSmall, SMALL_MINUS);
                    EXPECT_EQ(got.m_eColour, COLOUR_WIDE);
                    EXPECT_EQ(got.m_Bits.m_lBits, expected.m_Bits.m_lBits);
                    EXPECT_EQ(got.m_Inner.m_iA, 42);
                    EXPECT_EQ(got.m_Inner.m_fB, 0.5f);
                    EXPECT_EQ(std::memcmp(got.m_aGrid, expected.m_aGrid, sizeof got.m_aGrid), 0);
                    EXPECT_EQ(std::memcmp(got.m_aRaw, expected.m_aRaw, sizeof got.m_aRaw), 0);
                    EXPECT_EQ(got.m_uCount, 3u);
                    ASSERT_EQ(got.m_Refs.Count(), 2);
                    EXPECT_EQ(got.m_Refs.GetRefNr(0), 0x11u);
                    EXPECT_EQ(got.m_Refs.GetRefNr(1), 0x22222222u);
                }
            }
        }
    }
}

// A reader given a null name uses Joker and so reads a stored token; Void reads none.
TEST(FoundationPacked, ReaderTokens)
{
    std::string stream = WriteOne(3, 0, false, [](ZPackedOutput& out) {
        int a = 1, b = 2;
        out.Exchange("a", a);
        // Void writes the value without a name even though the stream has a dictionary, so named
        // and unnamed items can stand side by side. The reader has to ask in the same way for
        // each: Joker for the first, Void for the second.
        out.Exchange(ZToken(ZToken::Void), b);
    });
    kvntest::StringInput source(stream);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    EXPECT_EQ(reader.GetToken(nullptr), ZToken::Joker);
    // Looking up a name gives its number in the stream's own dictionary. "a" is the only name
    // stored, so it is 0, and a name that was not stored gives Unknown rather than a new token.
    EXPECT_EQ(reader.GetToken("a"), 0);
    EXPECT_EQ(reader.GetToken("zz"), ZToken::Unknown);
    int a = 0, b = 0;
    reader.Exchange(ZToken(ZToken::Joker), a);
    reader.Exchange(ZToken(ZToken::Void), b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(reader.IsFailed());
}

// Turns each callback into a short text and appends it to one log, so a single string comparison
// checks the kinds, tokens, values and order of a whole walk. An integer 3 under token 1 becomes
// "int(1)=3;".
class SRecordingVisitor : public ISerializerVisitor {
public:
    void Data(ZToken t, int& v) override { Log("int", t, std::to_string(v)); }
    void Data(ZToken t, float& v) override { Log("float", t, std::to_string(v)); }
    void Data(ZToken t, const char* v) override { Log("text", t, v); }
    void Data(ZToken t, void*, unsigned n) override { Log("raw", t, std::to_string(n)); }
    void Bitfield(ZToken t, const char* (&names)[32]) override
    {
        std::string all;
        // The names fill the array from the front and a null ends them, but a full set of 32 has
        // no null, so the index limit is needed too.
        for (int i = 0; i < 32 && names[i]; ++i) {
            all += std::string(names[i]) + ",";
        }
        Log("bits", t, all);
    }
    void Container(ZToken t, unsigned n) override { Log("container", t, std::to_string(n)); }
    void BeginObject(ZToken t) override { Log("object", t, ""); }
    void EndObject() override { log += "endobject;"; }
    void BeginArray(ZToken t, unsigned n) override { Log("array", t, std::to_string(n)); }
    void EndArray() override { log += "endarray;"; }
    void Skip() override { log += "skip;"; }
    void End() override { log += "end;"; }
    void Log(const char* kind, ZToken t, const std::string& value)
    {
        log += std::string(kind) + "(" + std::to_string(static_cast<int>(t)) + ")=" + value + ";";
    }
    std::string log;
};

TEST(FoundationPacked, VisitWalksTaggedStreams)
{
    for (unsigned type : {1u, 3u, 5u, 15u}) {
        std::string stream = WriteOne(type, 0, false, [](ZPackedOutput& out) {
            SInner inner;
            inner.m_iA = 3;
            out.Exchange("inner", inner);
            float pair[2] = {1, 2};
            out.Exchange("pair", pair);
            zstring text("hello");
            out.Exchange("text", text);
            ZBitfield<EColour> bits;
            bits.m_lBits = COLOUR_GREEN | COLOUR_BLUE;
            out.Exchange("bits", bits);
            char raw[4] = {};
            // Tokens are numbered in order of first use: inner 0, m_iA 1, m_fB 2, pair 3, text 4,
            // bits 5, raw 6. Moving a call or adding a name changes the numbers in the expected
            // log.
            out.ExchangeRaw(out.GetToken("raw"), raw, 4);
            out.Skip();
        });
        kvntest::StringInput source(stream);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        SRecordingVisitor visitor;
        // The loop body is empty because the visitor collects the results. Visit returns false
        // once it has reported the end.
        while (reader.Visit(visitor)) {
        }
        EXPECT_FALSE(reader.IsFailed());
        std::string expected =
            "object(0)=;int(1)=3;float(2)=0.000000;endobject;array(3)=2;float(3)=1.000000;float(3)=2.000000;"
            "endarray;text(4)=hello;bits(5)=green,blue,;raw(6)=4;skip;end;";
        // Without names the walk reports -1 for each token. The inner loop repeats the search
        // because a token can occur several times, such as 3 for the array and both its elements,
        // and it ends because "(-1)" never matches a single digit in brackets.
        if (!(type & S::TYPE_NAMES)) {
            for (char digit = '0'; digit <= '6'; ++digit) {
                std::string from = std::string("(") + digit + ")";
                for (size_t at; (at = expected.find(from)) != std::string::npos;) {
                    expected.replace(at, 3, "(-1)");
                }
            }
        }
        // Without enumeration names the set is stored as a plain number, so the walk cannot tell
        // it from an integer: green and blue give 2 | 4 = 6. The token is 5 or -1 depending on
        // whether the replacement above took place.
        if (!(type & S::TYPE_ENUMNAMES)) {
            expected.replace(expected.find("bits("), expected.find(";raw") - expected.find("bits("),
                             std::string("int(") + ((type & S::TYPE_NAMES) ? "5" : "-1") + ")=6");
        }
        EXPECT_EQ(visitor.log, expected) << type;
    }
    // A text without the string table walks as a text item.
    {
        std::string stream = WriteOne(1, 0, false, [](ZPackedOutput& out) {
            const char* value = "abc";
            out.Exchange("t", value);
        });
        kvntest::StringInput source(stream);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        SRecordingVisitor visitor;
        while (reader.Visit(visitor)) {
        }
        EXPECT_EQ(visitor.log, "text(-1)=abc;end;");
    }
    // 7F ends the walk with End; an unknown tag ends it without a call.
    for (int tag : {0x7F, 0x20, 0xFC}) {
        // A complete header with type 1 and object count 0, so the byte under test is the first
        // item the walk meets.
        std::string stream = kHeaderPrefix + Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, tag});
        kvntest::StringInput source(stream);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        SRecordingVisitor visitor;
        EXPECT_FALSE(reader.Visit(visitor));
        EXPECT_EQ(visitor.log, tag == 0x7F ? "end;" : "") << tag;
    }
}

TEST(FoundationPacked, SkipObjectAndSkipStopAtTheEnd)
{
    std::string stream = WriteOne(1, 0, false, [](ZPackedOutput& out) {
        SInner inner;
        out.Exchange("inner", inner);
        int after = 77;
        out.Exchange("after", after);
    });
    {
        kvntest::StringInput source(stream);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        reader.SkipObject();   // the whole object through its end
        int after = 0;
        reader.Exchange("after", after);
        EXPECT_EQ(after, 77);
        // The end mark counts as one item and is used up here, so the Skip after it finds no data
        // at all and has to fail.
        reader.SkipObject();   // one plain item: the end of stream
        reader.Skip();         // no mark left: stops at the end instead of looping
        EXPECT_TRUE(reader.IsFailed());
    }
}

// A wrong signature is rejected; every cut of a full stream and every damaged size or index
// ends in a failed reader, never a read outside the data.
TEST(FoundationPacked, DamagedStreamsFail)
{
    // Type 15 switches on tags, names, enumeration names and the string table together, so the
    // cuts below also fall inside the dictionary and the table.
    SWritten good = WriteRecord(15, 1, false, false);
    {
        std::string bad = good.control;
        bad[3] = 'x';
        kvntest::StringInput source(bad);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        EXPECT_TRUE(reader.IsFailed());
        SRecord record;
        // Exchanging with a reader that has already failed must be harmless: the fields keep their
        // initial values.
        reader.Exchange("record", record);
        EXPECT_EQ(record.m_iInt, 0);
        EXPECT_STREQ(record.m_Text.c_str(), "");
    }
    // The longest cut keeps size - 2 bytes, which loses the 7E that closes the record as well as
    // the 7F. A stream lacking only the 7F is left out, since the record in it is still complete.
    for (size_t cut = 0; cut + 1 < good.control.size(); ++cut) {   // the last byte, 7F, is never read
        kvntest::StringInput source(good.control.substr(0, cut));
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        SRecord record;
        reader.Exchange("record", record);
        reader.End();
        EXPECT_TRUE(reader.IsFailed()) << cut;
    }

    // Hand-made damage: a text index past the table, too many bit-field names, huge sizes.
    std::string header = kHeaderPrefix + Bytes({0});
    // Completes the 23-byte header with the given type and content 0. Each case then adds the
    // parts that its type calls for, in stream order, up to the damaged one.
    auto headerOf = [&](unsigned type) { return header + Bytes({int(type), 0, 0, 0, 0, 0, 0, 0}); };
    std::string emptyTable = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    std::string count0 = Bytes({0, 0, 0, 0});
    {
        // A content kind past 31: its low bits would name the save properties while the
        // readers' own checks look for the exact save kind.
        kvntest::StringInput source(header + Bytes({0, 0, 0, 0, 33, 0, 0, 0}) + count0);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        EXPECT_TRUE(reader.IsFailed());
    }
    // Each case damages one number: index 5 into an empty table, 33 names for 32 places, a length
    // of 0x7FFFFFFF with one byte behind it, or a one-node dictionary whose children would run
    // from 1 to 9. The field member picks the type that is read: 0 a C text, 1 a bit field, 2 a
    // zstring.
    struct { const char* what; std::string bytes; int field; } cases[] = {
        {"text index", headerOf(8) + emptyTable + count0 + Bytes({5, 0, 0, 0}), 0},
        {"bit names", headerOf(4) + count0 + Bytes({33, 0, 0, 0}), 1},
        {"text length", headerOf(0) + count0 + Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), 2},
        {"table size", headerOf(8) + Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}), 0},
        {"table count", headerOf(8) + Bytes({9, 0, 0, 0, 2, 0, 0, 0, 'a', 0}), 0},
        {"dictionary nodes", headerOf(2) + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), 0},
        {"dictionary range", headerOf(2) + Bytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}), 0},
    };
    for (const auto& c : cases) {
        kvntest::StringInput source(c.bytes);
        ZInputStream in(source);
        ZPackedInput reader(in, nullptr);
        if (c.field == 0) {
            // The text starts as null and has to end as "", so a failed read still sets the
            // pointer to a usable empty string.
            const char* text = nullptr;
            reader.Exchange("t", text);
            EXPECT_STREQ(text, "") << c.what;
        } else if (c.field == 1) {
            ZBitfield<EColour> bits;
            reader.Exchange("b", bits);
            EXPECT_EQ(bits.m_lBits, 0u) << c.what;
        } else {
            zstring text;
            reader.Exchange("z", text);
            EXPECT_STREQ(text.c_str(), "") << c.what;
        }
        EXPECT_TRUE(reader.IsFailed()) << c.what;
    }
}

TEST(FoundationPacked, TagNames)
{
    // Named tags are the plain ones plus 128: 130 is 128 + 2, the named begin of an object. 142 is
    // 128 + 14 and stays unknown because 14 is.
    EXPECT_STREQ(ZPackedStream::GetName(1), "ZPackedStream::TAG_Array");
    EXPECT_STREQ(ZPackedStream::GetName(130), "ZPackedStream::TAG_BeginNamedObject");
    EXPECT_STREQ(ZPackedStream::GetName(14), "ZPackedStream::TAG_UNKNOWN");
    EXPECT_STREQ(ZPackedStream::GetName(142), "ZPackedStream::TAG_UNKNOWN");
    EXPECT_STREQ(ZPackedStream::GetName(125), "ZPackedStream::TAG_SkipMark");
    EXPECT_STREQ(ZPackedStream::GetName(200), "ZPackedStream::TAG_UNKNOWN");
    EXPECT_EQ(ZPackedStream::GetHeaderTag(S::PROPERTY_INT8), 7);
    EXPECT_EQ(ZPackedStream::GetNamedHeaderTag(S::PROPERTY_CONTAINER), 132);
    // A result of 0 means there is no such tag. That covers a property number without a header tag
    // and, below, a plain value such as Int32, which has no closing tag because its size is fixed.
    EXPECT_EQ(ZPackedStream::GetHeaderTag(17), 0);
    EXPECT_EQ(ZPackedStream::GetFooterTag(S::PROPERTY_OBJECT), 126);
    EXPECT_EQ(ZPackedStream::GetFooterTag(S::PROPERTY_INT32), 0);
}

}  // namespace
