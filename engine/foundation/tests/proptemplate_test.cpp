/*
 * Checks that records described by property tables survive a trip through the packed stream, and
 * that bad counts and sizes in a stream are contained by the loader. Write runs a body against a
 * packed output and returns its bytes, Read runs one against an input over such bytes, and Items
 * turns tagged bytes into short text so a test can pin the exact layout. A table is a linked list
 * of nodes, each with a content mask, an operations pointer and either a member offset or a getter
 * and setter. Saving and loading must use the same table and content, because fields are matched
 * by their order. The final test stands apart and walks the engine's enumeration chains.
 */
#include "engine/foundation/packed.h"
#include "engine/foundation/propenums.h"
#include "engine/foundation/proptemplate.h"

#include "engine/foundation/tests/streamtestsupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The test records hold members with virtual operations: offsetof is supported there by both
// compilers, which only warn.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using S = ISerializerStream;

// The values are separate bits, so a ZBitfield can hold several at once: MODE_ON | MODE_AUTO is 1
// | 4 = 5.
enum EMode : int { MODE_OFF = 0, MODE_ON = 1, MODE_AUTO = 4 };
// Each item points to the enumerator declared before it, so the chain runs backwards from
// MODE_AUTO to MODE_OFF, where the null link ends it. The info below must therefore point at the
// last item; pointing at an earlier one would hide the later ones from a lookup.
const ZEnumItem s_Off = {nullptr, 0, "MODE_OFF"};
const ZEnumItem s_On = {&s_Off, 1, "MODE_ON"};
const ZEnumItem s_Auto = {&s_On, 4, "MODE_AUTO"};
const ZEnumInfo s_ModeInfo = {&s_Auto, "EMode", 4};

}  // namespace

// This has to stand outside the unnamed namespace, since a specialization must be declared in a
// namespace that encloses the primary template. It also has to come before the ZBitfield<EMode>
// node below, because specializing after a use that instantiates the primary is ill-formed.
template <>
const ZEnumInfo& GetEnumInfo<EMode>()
{
    return s_ModeInfo;
}

namespace {

// Tests that compare Items output need the tags, as the visitor learns from them what kind of item
// comes next.
constexpr unsigned kTags = S::TYPE_TAGS | S::TYPE_NAMES;

// Takes type and content as plain unsigned so callers can combine flags with |, and casts them
// back for the constructor. The content number is what the property masks are tested against.
std::string Write(unsigned type, unsigned content, const std::function<void(ISerializerStream&)>& body)
{
    kvntest::StringOutput control;
    {
        // The inner scope closes the output before the bytes are returned: End runs after the
        // body, then the destructor, and then control.data is read. A body must not call End
        // itself.
        ZPackedOutput out(control, nullptr, S::EType(type), S::EContent(content), false);
        body(out);
        out.End();
    }
    return control.data;
}

// The result is false when the reader has failed by the time the body returns. A body that stops
// early is not an error here, so tests on damaged streams can ignore the result and look at the
// record instead.
bool Read(const std::string& bytes, const std::function<void(ZPackedInput&)>& body)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    body(reader);
    return !reader.IsFailed();
}

// The items of a tagged stream as short texts.
class SRecorder : public ISerializerVisitor {
public:
    // For raw data just the byte count is recorded, so an expected text such as raw16 pins the
    // size of an entry but not its contents.
    void Data(ZToken, void*, unsigned n) override { Add("raw" + std::to_string(n)); }
    void Data(ZToken, bool& v) override { Add("bool" + std::to_string(v)); }
    // std::to_string has no char overload, so the value is promoted to int and a char of -5 reads
    // as char-5, not as a character.
    void Data(ZToken, char& v) override { Add("char" + std::to_string(v)); }
    void Data(ZToken, unsigned short& v) override { Add("u16:" + std::to_string(v)); }
    void Data(ZToken, short& v) override { Add("i16:" + std::to_string(v)); }
    void Data(ZToken, unsigned int& v) override { Add("u32:" + std::to_string(v)); }
    void Data(ZToken, int& v) override { Add("i32:" + std::to_string(v)); }
    void Data(ZToken, float& v) override { Add("f32:" + std::to_string(v)); }
    void Data(ZToken, const char* text) override { Add(std::string("text:") + text); }
    // Void marks a count written without a name. Keeping the two spellings apart lets a test tell
    // a stack array's count from that of a reference table.
    void Container(ZToken token, unsigned n) override { Add((token == ZToken::Void ? "container:" : "named container:") + std::to_string(n)); }
    void BeginArray(ZToken, unsigned n) override { Add("array" + std::to_string(n)); }
    void EndArray() override { Add("end"); }
    void Add(const std::string& item)
    {
        // The separator goes in front of every item but the first, so expected texts have no
        // leading or trailing space.
        if (!m_text.empty())
            m_text += ' ';
        m_text += item;
    }
    std::string m_text;
};

// Visit is called until it returns false, at the end of the items or on a failure. The result of
// Read is dropped, so a broken stream shows up as a shorter text. The bytes must have been written
// with type tags.
std::string Items(const std::string& bytes)
{
    SRecorder recorder;
    Read(bytes, [&](ZPackedInput& in) {
        while (in.Visit(recorder)) {
        }
    });
    return recorder.m_text;
}

// A nested record and a record of every generic kind.
struct SInner : ZSerializableBase {
    int m_iA = 0;
    float m_fB = 0.0f;
    static const RTP::ZPropertyInfo Info;
};
// The nodes are defined from last to first because each one takes the address of its successor.
// The order on the stream is the order of the links, so m_iA comes before m_fB. Mask 0x3 admits
// the field to contents 0 and 1.
const RTP::ZDataProperty<float> s_InnerB = {{nullptr, nullptr, 0x3, &RTP::ZDataProperty<float>::s_Ops}, offsetof(SInner, m_fB)};
const RTP::ZDataProperty<int> s_InnerA = {{&s_InnerB, nullptr, 0x3, &RTP::ZDataProperty<int>::s_Ops}, offsetof(SInner, m_iA)};
const RTP::ZPropertyInfo SInner::Info = {&s_InnerA, nullptr, nullptr};

// One member for each kind of generic exchanger: plain numbers, time, pooled string, fixed arrays
// of one and two dimensions, arrays of records, counted and allocated arrays, a bit field and a
// handle. A new member needs a node in the chain below, a value in Fill and a check in ExpectSame,
// or the round trip will not notice it.
struct SAll : ZSerializableBase {
    bool m_bFlag = false;
    char m_cChar = 0;
    unsigned char m_bByte = 0;
    short m_sShort = 0;
    unsigned short m_uShort = 0;
    int m_iInt = 0;
    unsigned m_uInt = 0;
    float m_fFloat = 0;
    TIMETYPE m_Time;
    ZRTString m_Name;
    int m_aInts[3] = {};
    float m_aGrid[2][3] = {};
    SInner m_aInner[2];
    ZStackArray<3, float> m_Stack;
    ZStackArray<4, SInner> m_StackInner;
    ZArray<SInner> m_Array;
    ZSimpleArray<SInner> m_Simple;
    ZBitfield<EMode> m_Bits;
    ZAnimVariationHandle m_Handle;

    static const RTP::ZPropertyInfo Info;
};

using TBits = ZBitfield<EMode>;
using TStackInner = ZStackArray<4, SInner>;
using TStack = ZStackArray<3, float>;
// Builds the node's common part and its offset in SAll. The preprocessor splits arguments at
// commas outside parentheses, even inside angle brackets, so ZStackArray<4, SInner> would arrive
// as two arguments; the aliases above avoid that.
#define KVN_P(T, next, mask, member) \
    {{next, nullptr, mask, &RTP::ZDataProperty<T>::s_Ops}, offsetof(SAll, member)}
// Bit n of the mask admits a property to content n. With 0x2 the handle is exchanged under content
// 1 and skipped under content 0, whereas the other nodes, with 0x3, take part in both.
const RTP::ZDataProperty<ZAnimVariationHandle> s_Handle = KVN_P(ZAnimVariationHandle, nullptr, 0x2, m_Handle);
const RTP::ZDataProperty<ZBitfield<EMode>> s_Bits = KVN_P(TBits, &s_Handle, 0x3, m_Bits);
const RTP::ZDataProperty<ZSimpleArray<SInner>> s_Simple = KVN_P(ZSimpleArray<SInner>, &s_Bits, 0x3, m_Simple);
const RTP::ZDataProperty<ZArray<SInner>> s_Array = KVN_P(ZArray<SInner>, &s_Simple, 0x3, m_Array);
const RTP::ZDataProperty<ZStackArray<4, SInner>> s_StackInner = KVN_P(TStackInner, &s_Array, 0x3, m_StackInner);
const RTP::ZDataProperty<ZStackArray<3, float>> s_Stack = KVN_P(TStack, &s_StackInner, 0x3, m_Stack);
const RTP::ZDataProperty<SInner[2]> s_InnerArray = KVN_P(SInner[2], &s_Stack, 0x3, m_aInner);
const RTP::ZDataProperty<float[2][3]> s_Grid = KVN_P(float[2][3], &s_InnerArray, 0x3, m_aGrid);
const RTP::ZDataProperty<int[3]> s_Ints = KVN_P(int[3], &s_Grid, 0x3, m_aInts);
const RTP::ZDataProperty<ZRTString> s_Name = KVN_P(ZRTString, &s_Ints, 0x3, m_Name);
const RTP::ZDataProperty<TIMETYPE> s_Time = KVN_P(TIMETYPE, &s_Name, 0x3, m_Time);
const RTP::ZDataProperty<float> s_Float = KVN_P(float, &s_Time, 0x3, m_fFloat);
const RTP::ZDataProperty<unsigned> s_UInt = KVN_P(unsigned, &s_Float, 0x3, m_uInt);
const RTP::ZDataProperty<int> s_Int = KVN_P(int, &s_UInt, 0x3, m_iInt);
const RTP::ZDataProperty<unsigned short> s_UShort = KVN_P(unsigned short, &s_Int, 0x3, m_uShort);
const RTP::ZDataProperty<short> s_Short = KVN_P(short, &s_UShort, 0x3, m_sShort);
const RTP::ZDataProperty<unsigned char> s_Byte = KVN_P(unsigned char, &s_Short, 0x3, m_bByte);
const RTP::ZDataProperty<char> s_Char = KVN_P(char, &s_Byte, 0x3, m_cChar);
const RTP::ZDataProperty<bool> s_Flag = KVN_P(bool, &s_Char, 0x3, m_bFlag);
#undef KVN_P
// The head is the node defined last; following the links from s_Flag visits the members in their
// declared order.
const RTP::ZPropertyInfo SAll::Info = {&s_Flag, nullptr, nullptr};

// The values are chosen so that a wrong width or sign shows: 200 does not fit a signed char, 60000
// does not fit a short, and 4000000000 does not fit an int. Containers are partly filled or have a
// value in their last element, so a lost count or a shifted element shows too.
void Fill(SAll& a)
{
    a.m_bFlag = true;
    a.m_cChar = -5;
    a.m_bByte = 200;
    a.m_sShort = -30000;
    a.m_uShort = 60000;
    a.m_iInt = -123456789;
    a.m_uInt = 4000000000u;
    a.m_fFloat = 2.5f;
    a.m_Time.secs = 1536;
    a.m_Name = "Guard_01";
    a.m_aInts[0] = 1;
    a.m_aInts[2] = -3;
    a.m_aGrid[1][2] = 7.5f;
    a.m_aInner[1].m_iA = 9;
    a.m_Stack.m_iCount = 2;
    a.m_Stack.m_aItems[0] = 0.25f;
    a.m_Stack.m_aItems[1] = -1.0f;
    a.m_StackInner.m_iCount = 1;
    a.m_StackInner.m_aItems[0].m_fB = 4.0f;
    a.m_Array.Resize(20);
    a.m_Array[19].m_iA = 19;
    a.m_Simple.Reset(3);
    a.m_Simple[2].m_iA = 22;
    a.m_Bits.m_lBits = MODE_ON | MODE_AUTO;
    a.m_Handle.m_iHandle = 321;
}

// The counts of the allocated arrays use ASSERT so that a short array ends this helper before it
// is indexed out of range. Such a failure leaves the helper but not the calling test, which goes
// on to its next combination.
void ExpectSame(const SAll& a, SAll& b, bool savedGame)
{
    EXPECT_EQ(b.m_bFlag, a.m_bFlag);
    EXPECT_EQ(b.m_cChar, a.m_cChar);
    EXPECT_EQ(b.m_bByte, a.m_bByte);
    EXPECT_EQ(b.m_sShort, a.m_sShort);
    EXPECT_EQ(b.m_uShort, a.m_uShort);
    EXPECT_EQ(b.m_iInt, a.m_iInt);
    EXPECT_EQ(b.m_uInt, a.m_uInt);
    EXPECT_EQ(b.m_fFloat, a.m_fFloat);
    EXPECT_EQ(b.m_Time.secs, 1536);
    EXPECT_STREQ(b.m_Name.GetText(), "Guard_01");
    EXPECT_EQ(std::memcmp(b.m_aInts, a.m_aInts, sizeof a.m_aInts), 0);
    EXPECT_EQ(b.m_aGrid[1][2], 7.5f);
    EXPECT_EQ(b.m_aInner[1].m_iA, 9);
    EXPECT_EQ(b.m_Stack.m_iCount, 2);
    EXPECT_EQ(b.m_Stack.m_aItems[1], -1.0f);
    EXPECT_EQ(b.m_StackInner.m_iCount, 1);
    EXPECT_EQ(b.m_StackInner.m_aItems[0].m_fB, 4.0f);
    ASSERT_EQ(b.m_Array.Count(), 20u);
    EXPECT_EQ(b.m_Array[19].m_iA, 19);
    ASSERT_EQ(b.m_Simple.Count(), 3u);
    EXPECT_EQ(b.m_Simple[2].m_iA, 22);
    EXPECT_EQ(b.m_Bits.m_lBits, unsigned(MODE_ON | MODE_AUTO));
    // Under content 0 the handle's mask keeps it off the stream, so the freshly constructed record
    // still has its initial -1.
    EXPECT_EQ(b.m_Handle.m_iHandle, savedGame ? 321 : -1);
}

// Runs three stream types under two contents, six passes in all: untagged, tagged, and tagged with
// enumerators by name. The 0u + in the list turns the first flag into an unsigned, since the
// elements of a braced list in a range for must all have the same type.
TEST(FoundationPropTemplate, EveryGenericKindRoundTrips)
{
    SAll a;
    Fill(a);
    // Pooled strings are texts, which need the string table.
    for (unsigned type : {0u + S::TYPE_STRINGTABLE, kTags | S::TYPE_STRINGTABLE, kTags | S::TYPE_ENUMNAMES | S::TYPE_STRINGTABLE}) {
        for (unsigned content : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(content));
            std::string bytes = Write(type, content, [&](ISerializerStream& out) { RTP::SaveSerializable(a, SAll::Info, out); });
            SAll b;
            // The target is new in each pass, so a value left by an earlier pass cannot hide a
            // field that was not loaded.
            EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) {
                RTP::LoadSerializable(b, SAll::Info, in);
                in.End();
            }));
            ExpectSame(a, b, content == 1);
        }
    }
}

TEST(FoundationPropTemplate, StackArraysWriteAnUnnamedCount)
{
    struct SThree : ZSerializableBase {
        ZStackArray<3, int> m_Items;
    } three;
    three.m_Items.m_iCount = 2;
    three.m_Items.m_aItems[0] = 5;
    three.m_Items.m_aItems[1] = 6;
    three.m_Items.m_aItems[2] = 99;  // not in use
    // Offset 0 holds as long as m_Items is the first thing in the record, with nothing from the
    // base class ahead of it.
    const RTP::ZDataProperty<ZStackArray<3, int>> node = {{nullptr, nullptr, 1, &RTP::ZDataProperty<ZStackArray<3, int>>::s_Ops}, 0};
    const RTP::ZPropertyInfo info = {&node, nullptr, nullptr};
    std::string bytes = Write(kTags, 0, [&](ISerializerStream& out) { RTP::SaveSerializable(three, info, out); });
    // The capacity is 3 but the count is 2, so the 99 in the third slot must not appear.
    EXPECT_EQ(Items(bytes), "container:2 i32:5 i32:6");

    // A count above the capacity fills the three slots, drops the rest and keeps the stream in
    // step for the field after it.
    bytes = Write(kTags, 0, [](ISerializerStream& out) {
        // Written by hand, because a saved ZStackArray<3, int> could not claim five elements.
        // Loading must read all five values and store 1, 2 and 3; leaving 4 and 5 unread would
        // make the next exchange pick up 4 in place of 77.
        unsigned count = 5;
        out.ExchangeContainer(ZToken::Void, count);
        for (int v = 1; v <= 5; ++v)
            out.Exchange(static_cast<const char*>(nullptr), v);  // elements go under the null name
        int after = 77;
        out.Exchange("after", after);
    });
    int after = 0;
    EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) {
        RTP::LoadSerializable(three, info, in);
        in.Exchange("after", after);
    }));
    EXPECT_EQ(three.m_Items.m_iCount, 3);
    // This slot held 99 before the load, so 3 shows that it was overwritten.
    EXPECT_EQ(three.m_Items.m_aItems[2], 3);
    EXPECT_EQ(after, 77);
}

TEST(FoundationPropTemplate, RefTablesKeepPoolAndItemSizes)
{
    // Covers both ways a record can hold a table: through a pointer, where loading creates the
    // table, and embedded, where it fills the existing one.
    struct STables : ZSerializableBase {
        REFTAB* m_pTable = nullptr;
        REFTAB32 m_Embedded;
    } a, b;
    a.m_pTable = new REFTAB(8, 1);
    for (REF r : {0x10001ul, 0x20002ul, 0x30003ul}) {
        // Add returns a pointer just past the stored reference, to the extra word that the
        // constructor's second argument asked for. For 0x10001 the entry becomes the pair 0x10001,
        // 0x30003, read back below as entry[0] and entry[1].
        a.m_pTable->Add(r)[0] = r * 3;  // the extra word
    }
    a.m_Embedded.Add(0x44);
    a.m_Embedded.Add(0x55);
    // Mask 2 limits both tables to content 1; the death test below shows that saving a reference
    // table under content 0 ends the process.
    const RTP::ZDataProperty<REFTAB32> embedded = {{nullptr, nullptr, 2, &RTP::ZDataProperty<REFTAB32>::s_Ops}, offsetof(STables, m_Embedded)};
    const RTP::ZDataProperty<REFTAB*> pointer = {{&embedded, nullptr, 2, &RTP::ZDataProperty<REFTAB*>::s_Ops}, offsetof(STables, m_pTable)};
    const RTP::ZPropertyInfo info = {&pointer, nullptr, nullptr};

    std::string bytes = Write(kTags, 1, [&](ISerializerStream& out) { RTP::SaveSerializable(a, info, out); });
    // The pointer form writes its count, then pool size 8 and item size 2, then each entry as 2
    // words of 8 bytes. The embedded form writes no sizes, as its layout is already fixed, and its
    // entries are a single word.
    EXPECT_EQ(Items(bytes), "named container:3 i32:8 i32:2 raw16 raw16 raw16 named container:2 raw8 raw8");
    b.m_pTable = new REFTAB(2, 0);  // replaced by the load
    EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(b, info, in); }));
    ASSERT_NE(b.m_pTable, nullptr);
    EXPECT_EQ(b.m_pTable->PoolSize(), 8);
    EXPECT_EQ(b.m_pTable->GetEleSize(), 2);
    ASSERT_EQ(b.m_pTable->Count(), 3);
    RefRun run;
    // The run must be initialised before the first RunNxtRefPtr call. Entries are expected in the
    // order they were added.
    b.m_pTable->RunInitNxtRef(run);
    for (REF r : {0x10001ul, 0x20002ul, 0x30003ul}) {
        REF* entry = b.m_pTable->RunNxtRefPtr(run);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry[0], r);
        EXPECT_EQ(entry[1], r * 3);
    }
    EXPECT_EQ(b.m_Embedded.Count(), 2);
    EXPECT_EQ(b.m_Embedded.GetRefNr(1), 0x55u);

    // A null table saves a count of 0 and nothing else, and loads back as null.
    delete a.m_pTable;
    a.m_pTable = nullptr;
    a.m_Embedded.Clear();
    // The embedded table is cleared as well, so both write just a count of 0; the pool and item
    // sizes follow a count above 0.
    bytes = Write(kTags, 1, [&](ISerializerStream& out) { RTP::SaveSerializable(a, info, out); });
    EXPECT_EQ(Items(bytes), "named container:0 named container:0");
    // b still holds the three-entry table from the load before, so the null afterwards shows that
    // a count of 0 replaces an existing table.
    EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(b, info, in); }));
    EXPECT_EQ(b.m_pTable, nullptr);
}

TEST(FoundationPropTemplate, DamagedSizesAreRefused)
{
    struct SDamaged : ZSerializableBase {
        REFTAB* m_pTable = nullptr;
        ZRawData m_Raw;
        ZArray<SInner> m_Array;
    } d;
    const RTP::ZDataProperty<ZArray<SInner>> array = {{nullptr, nullptr, 3, &RTP::ZDataProperty<ZArray<SInner>>::s_Ops}, offsetof(SDamaged, m_Array)};
    const RTP::ZDataProperty<ZRawData> raw = {{&array, nullptr, 3, &RTP::ZDataProperty<ZRawData>::s_Ops}, offsetof(SDamaged, m_Raw)};
    const RTP::ZDataProperty<REFTAB*> table = {{nullptr, nullptr, 3, &RTP::ZDataProperty<REFTAB*>::s_Ops}, offsetof(SDamaged, m_pTable)};
    // The table node is not linked to the other two, so each info can be loaded from a stream that
    // holds just its own part.
    const RTP::ZPropertyInfo tableInfo = {&table, nullptr, nullptr};
    const RTP::ZPropertyInfo rawInfo = {&raw, nullptr, nullptr};

    struct SCase {
        unsigned pool, item;
    };
    // The pairs are a pool size of zero, an item size of zero, an item size far too large and a
    // pool size far too large. The count is 1 in each, because a count of 0 would end the load
    // before the sizes are read.
    for (SCase c : {SCase{0, 2}, SCase{8, 0}, SCase{8, 100000}, SCase{0x40000000, 2}}) {
        std::string bytes = Write(kTags, 1, [&](ISerializerStream& out) {
            unsigned n = 1;
            out.ExchangeContainer(out.GetToken(nullptr), n);
            out.Exchange("PoolSize", c.pool);
            out.Exchange("ItemSize", c.item);
        });
        // The result is ignored on purpose: the check is that no table was created, whichever way
        // the reader reports the damage.
        Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(d, tableInfo, in); });
        EXPECT_EQ(d.m_pTable, nullptr) << c.pool << " " << c.item;
    }

    // A raw block and an array claiming more than the stream holds: nothing huge is allocated.
    std::string bytes = Write(kTags, 0, [](ISerializerStream& out) {
        // The claimed size is close to 4 GB with no bytes behind it. The block must stay null with
        // size 0, so that no later code trusts the claimed length.
        unsigned size = 0xFFFFFFF0u;
        out.ExchangeContainer(out.GetToken(nullptr), size);
    });
    Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(d, rawInfo, in); });
    EXPECT_EQ(d.m_Raw.m_pData, nullptr);
    EXPECT_EQ(d.m_Raw.m_lSize, 0u);
    bytes = Write(kTags, 0, [](ISerializerStream& out) {
        // An empty raw block comes first because rawInfo links the raw node to the array node, and
        // the reader must pass the one to reach the other.
        unsigned size = 0;
        out.ExchangeContainer(out.GetToken(nullptr), size);
        unsigned count = 0xFFFFFFF0u;
        out.ExchangeContainer(ZToken::Void, count);
        for (int i = 0; i < 2; ++i) {
            SInner inner;
            inner.m_iA = i;
            RTP::SaveSerializable(inner, SInner::Info, out);
        }
    });
    Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(d, rawInfo, in); });
    // Two complete records follow the claimed count. The array may hold one more element, begun
    // before the end of the data was noticed, but must not be sized by the claim. The lower bound
    // is an ASSERT since element 1 is read next.
    EXPECT_LE(d.m_Array.Count(), 3u);
    ASSERT_GE(d.m_Array.Count(), 2u);
    EXPECT_EQ(d.m_Array[1].m_iA, 1);

    // A raw block loaded from a scene property stream: owned by the record.
    bytes = Write(kTags, 0, [](ISerializerStream& out) {
        unsigned size = 5;
        out.ExchangeContainer(out.GetToken(nullptr), size);
        out.ExchangeRaw(ZToken::Void, const_cast<char*>("hello"), 5);
        // The array node follows the raw node in the table, so its count has to be present even
        // when it is 0, or the load would run off the end.
        unsigned count = 0;
        out.ExchangeContainer(ZToken::Void, count);
    });
    EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(d, rawInfo, in); }));
    ASSERT_EQ(d.m_Raw.m_lSize, 5u);
    EXPECT_EQ(std::memcmp(d.m_Raw.m_pData, "hello", 5), 0);
    // The block is released with delete[] by whoever holds the record once loading is done.
    delete[] d.m_Raw.m_pData;
}

// A class with virtual properties: a value through getter and setter, an enumeration by name.
class CVirtual : public RTP::cBase {
public:
    // The getter doubles and the setter halves, so the stream carries a value different from the
    // field: 1.5 is written as 3.0 and comes back as 1.5. Code that bypassed either accessor would
    // give a different result.
    void Getscale(float& v) { v = m_fScale * 2.0f; }
    void Setscale(const float& v) { m_fScale = v / 2.0f; }
    void GetMode(int& v) { v = m_iMode; }
    void SetMode(const int& v) { m_iMode = v; }
    void GetBlob(ZRawData& v) { v = m_Blob; }
    // Copies out the size and the first byte and does not keep the pointer, because the block is
    // gone once the setter returns. The size test keeps an empty block from being read.
    void SetBlob(const ZRawData& v) { m_lBlobSize = v.m_lSize; m_cFirst = v.m_lSize ? char(v.m_pData[0]) : 0; }
    // SaveObject and LoadObject are inherited, so this override is how they find the table of the
    // derived class.
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    float m_fScale = 0;
    int m_iMode = 0;
    ZRawData m_Blob;
    uint32_t m_lBlobSize = 0;
    char m_cFirst = 0;
    static const RTP::ZPropertyInfo Info;
};
// Mask 0x4 admits the blob to content 2 alone, while scale and mode, with 0x7, take part in
// contents 0, 1 and 2.
const RTP::ZVirtualProperty<CVirtual, ZRawData> s_Blob = {{nullptr, nullptr, 0x4, &RTP::ZVirtualProperty<CVirtual, ZRawData>::s_Ops},
                                                         &CVirtual::GetBlob, &CVirtual::SetBlob};
const RTP::ZVirtualEnumProperty<CVirtual, int> s_Mode = {{&s_Blob, nullptr, 0x7, &RTP::ZVirtualEnumProperty<CVirtual, int>::s_Ops},
                                                         &CVirtual::GetMode, &CVirtual::SetMode, &g_EnumInfoEBoundingBox};
const RTP::ZVirtualProperty<CVirtual, float> s_Scale = {{&s_Mode, nullptr, 0x7, &RTP::ZVirtualProperty<CVirtual, float>::s_Ops},
                                                        &CVirtual::Getscale, &CVirtual::Setscale};
// The second field links to the base class's table, so properties declared there belong to this
// class too.
const RTP::ZPropertyInfo CVirtual::Info = {&s_Scale, &RTP::cBase::Info, nullptr};

TEST(FoundationPropTemplate, VirtualPropertiesGoThroughGetterAndSetter)
{
    CVirtual a;
    a.m_fScale = 1.5f;
    a.m_iMode = 2;
    // Content 0 leaves the blob out. The downcast is valid because Write passes its body a packed
    // output, which is an output stream.
    std::string bytes = Write(kTags | S::TYPE_ENUMNAMES, 0, [&](ISerializerStream& out) { a.SaveObject(static_cast<IOutputSerializerStream&>(out)); });
    // Mode 2 is the value of this enumerator, and with TYPE_ENUMNAMES its name is stored; finding
    // the text in the bytes proves that the number was not written instead.
    EXPECT_NE(bytes.find("BOUNDING_DynamicAutoAssign"), std::string::npos);
    CVirtual b;
    EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) { b.LoadObject(in); }));
    EXPECT_EQ(b.m_fScale, 1.5f);
    EXPECT_EQ(b.m_iMode, 2);

    // Raw data through a setter (kind 2): the setter sees the block, which is freed afterwards.
    bytes = Write(kTags, 2, [](ISerializerStream& out) {
        // The values follow the table's order: scale, mode, blob. The setter halves the 8.0, hence
        // the 4.0 expected below.
        float scale = 8.0f;
        out.Exchange(static_cast<const char*>(nullptr), scale);
        int mode = 1;
        out.ExchangeEnum(out.GetToken(nullptr), &mode, 1, g_EnumInfoEBoundingBox);
        unsigned size = 3;
        out.ExchangeContainer(out.GetToken(nullptr), size);
        out.ExchangeRaw(ZToken::Void, const_cast<char*>("xyz"), 3);
    });
    EXPECT_TRUE(Read(bytes, [&](ZPackedInput& in) { b.LoadObject(in); }));
    EXPECT_EQ(b.m_fScale, 4.0f);
    EXPECT_EQ(b.m_lBlobSize, 3u);
    EXPECT_EQ(b.m_cFirst, 'x');
}

TEST(FoundationPropTemplateDeathTest, SavesOutsideSavedGamesAreImpossible)
{
    // Each exchanger is called directly, so no property mask can filter the call, and each is
    // paired with a content it refuses: 0 for the reference table, 1 for raw data, 2 for the
    // handle. EXPECT_DEATH runs the statement in a child process and matches its error output, so
    // the test itself carries on.
    REFTAB32 table;
    ZRawData raw;
    ZAnimVariationHandle handle;
    EXPECT_DEATH(Write(kTags, 0, [&](ISerializerStream& out) { RTP::Exchanger<REFTAB32>::Save(out, nullptr, table); }), "ref table");
    EXPECT_DEATH(Write(kTags, 1, [&](ISerializerStream& out) { RTP::Exchanger<ZRawData>::Save(out, nullptr, raw); }), "raw data");
    EXPECT_DEATH(Write(kTags, 2, [&](ISerializerStream& out) { RTP::Exchanger<ZAnimVariationHandle>::Save(out, nullptr, handle); }),
                 "variation handle");
}

TEST(FoundationPropTemplate, EnumerationTables)
{
    // Describes a chain by its two ends, its length and the value of its last enumerator, enough
    // to notice an item that was dropped, added or linked in the wrong order at either end.
    struct SCase {
        const ZEnumInfo* info;
        const char* name;
        unsigned count;
        const char* first;
        const char* last;
        unsigned lastValue;
    };
    const SCase cases[] = {
        {&g_EnumInfoITEMSTATE, "ITEMSTATE", 9, "IS_NORMAL", "IS_FORCE32", 0x7FFFFFFF},
        {&g_EnumInfoWEAPONOPERATION, "WEAPONOPERATION", 5, "WO_MANUAL", "WO_FORCE32", 0x7FFFFFFF},
        {&g_EnumInfoESecurityZone, "ESecurityZone", 9, "eZoneUNDEFINED", "eZoneMegaForbidden", 128},
        {&g_EnumInfoESecurityZone_PATCH, "ESecurityZone_PATCH", 9, "eZoneUNDEFINED_PATCH", "eZoneMegaForbidden_PATCH", 8},
        {&g_EnumInfoEAnimMode, "EAnimMode", 7, "none", "small", 32},
        {&g_EnumInfoEBoundingBox, "EBoundingBox", 3, "BOUNDING_Static", "BOUNDING_DynamicAutoAssign", 2},
        {&g_EnumInfoZWINOBJ_EAlignment, "ZWINOBJ::EAlignment", 16, "ALIGNMENT_Top_Left", "ALIGNMENT_None", 15},
        {&g_EnumInfoZWINOBJ_EType, "ZWINOBJ::EType", 8, "TYPE_Normal", "TYPE_Background", 7},
        {&g_EnumInfoZWINOBJ_EDrawMode, "ZWINOBJ::EDrawMode", 7, "DRAWMODE_NORMAL", "DRAWMODE_HARDOPACITY", 6},
        {&g_EnumInfoCMapObject_EIconType, "CMapObject::EIconType", 30, "SewerHole", "DeadOptionalTarget", 29},
        {&g_EnumInfoZPostFilterPriority, "ZPostFilterPriority", 4, "SCENE", "CAMERAEFFECT", 3},
        {&g_EnumInfoZCamAspectParms, "ZCamAspectParms", 4, "CAMERA_ASPECT_NORMAL", "CAMERA_ASPECT_FORCE_4_3", 3},
        {&g_EnumInfoEInitialDoorState, "EInitialDoorState", 3, "IDS_CLOSED", "IDS_LOCKED", 2},
        {&g_EnumInfoEInitialState, "EInitialState", 2, "INST_NORMAL", "INST_PUSHED", 1},
        {&g_EnumInfoEIconAlignment, "EIconAlignment", 6, "center", "left_legend", 5},
    };
    unsigned total = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.info->m_pName, c.name);
        EXPECT_EQ(c.info->m_lSize, 4u);
        // The chain starts at the last declared enumerator and ends at the first.
        EXPECT_STREQ(c.info->m_pFirst->m_pName, c.last);
        EXPECT_EQ(c.info->m_pFirst->m_lValue, c.lastValue);
        unsigned n = 0;
        const ZEnumItem* item = c.info->m_pFirst;
        // Stops on the item without a successor instead of running past it, so item still points
        // to the first enumerator for the check below. That item is not counted in n, hence n + 1:
        // a chain of two gives n = 1.
        for (; item->m_pNext; item = item->m_pNext) {
            // 0xDEAD is the fallback for an unknown name and equals none of the listed values, so
            // a failed lookup cannot pass as a match.
            EXPECT_EQ(c.info->FindItem(item->m_pName, 0xDEAD), item->m_lValue);
            ++n;
        }
        EXPECT_STREQ(item->m_pName, c.first);
        EXPECT_EQ(n + 1, c.count);
        total += n + 1;
    }
    // The sum of the count column, 9 + 5 + 9 and so on; it has to be updated with any row that is
    // added or changed.
    EXPECT_EQ(total, 122u);
    EXPECT_EQ(g_EnumInfoITEMSTATE.FindItem("IS_ACTIVATE2", 0), 16u);
    // The unsigned overload looks the other way, from value to name; 32 and 27 lie inside their
    // chains, which the checks on the ends do not reach.
    EXPECT_STREQ(g_EnumInfoESecurityZone.FindItem(32u), "eZone3A");
    EXPECT_STREQ(g_EnumInfoCMapObject_EIconType.FindItem(27u), "Guardquarters");
}

}  // namespace
