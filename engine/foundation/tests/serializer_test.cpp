/*
 * Sends values through ZPackedOutput and ZPackedInput and checks both the bytes and the loaded
 * state. Write builds a finished stream in memory and Read opens it again, so a test supplies just
 * the exchanges, in the same order on both sides. The byte checks start at offset 27, behind the
 * part written before the first value. The RTP tests build their own property and enum tables for
 * the exchange to walk, and the FindItem test searches such an enum table directly.
 */
#include "engine/foundation/packed.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/rtp.h"
#include "engine/foundation/rtstring.h"

#include "engine/foundation/tests/streamtestsupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

using S = ISerializerStream;

// Returns the bytes of one whole stream: body does the exchanges, End closes the stream, and the
// inner scope destroys it before the collected data is handed back.
std::string Write(unsigned type, unsigned content, const std::function<void(ISerializerStream&)>& body)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, S::EType(type), S::EContent(content), false);
        body(out);
        out.End();
    }
    return control.data;
}

// The failure check runs after body, so it covers every exchange made there. Body calls End itself
// when the test depends on post-processing.
void Read(const std::string& bytes, const std::function<void(ZPackedInput&)>& body)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    body(reader);
    EXPECT_FALSE(reader.IsFailed());
}

// Shared log of the callbacks, as "name:kindBit:pass" or "name:save1". It outlives the objects, so
// it has to be cleared before each phase that is checked.
std::vector<std::string> s_Calls;

// Deferred by PostLoad; complete on its `passes`-th PostProcess call.
class SDeferred : public ZSerializable {
public:
    SDeferred(const char* name, int passes) : m_pName(name), m_iPasses(passes) {}
    void ExchangeObject(ISerializerStream& stream) override { stream.Exchange("m_iValue", m_iValue); }
    // True means the object is complete and gets no PostProcess call, as with zero passes; false
    // queues it.
    bool PostLoad(ISerializerStream&) override { return m_iPasses == 0; }
    bool PostProcess(unsigned kindBit, unsigned pass) override
    {
        s_Calls.push_back(std::string(m_pName) + ":" + std::to_string(kindBit) + ":" + std::to_string(pass));
        // With three passes this returns false, false, true, so the object is called for passes 0,
        // 1 and 2.
        return ++m_iCalls >= m_iPasses;
    }
    void LoadSave(ISerializerStream& stream, bool saving) override
    {
        s_Calls.push_back(std::string(m_pName) + (saving ? ":save" : ":load") + std::to_string(stream.GetContent()));
    }
    const char* m_pName;
    int m_iPasses;
    int m_iCalls = 0;
    int m_iValue = 0;
};

TEST(FoundationSerializer, PostProcessPasses)
{
    for (unsigned content : {0u, 1u}) {
        s_Calls.clear();
        std::string bytes = Write(1, content, [](ISerializerStream& out) {
            SDeferred a("a", 0), b("b", 0), c("c", 0);
            out.Exchange("a", a);
            out.Exchange("b", b);
            out.Exchange("c", c);
        });
        std::vector<std::string> saved = s_Calls;
        s_Calls.clear();
        // These counts make the objects drop out at different times: c is never queued, b finishes
        // in pass 0, and a goes on alone through passes 1 and 2.
        SDeferred a("a", 3), b("b", 1), c("c", 0);
        Read(bytes, [&](ZPackedInput& in) {
            in.Exchange("a", a);
            in.Exchange("b", b);
            in.Exchange("c", c);
            in.End();
            EXPECT_TRUE(in.IsEnded());
        });
        // PostProcess receives the content as a bit, not as a number: content 0 gives 1 and
        // content 1 gives 2.
        std::string bit = std::to_string(1u << content);
        std::vector<std::string> expected;
        if (content == 1) {
            EXPECT_EQ(saved, (std::vector<std::string>{"a:save1", "b:save1", "c:save1"}));
            expected = {"a:load1", "b:load1", "c:load1"};
        } else {
            EXPECT_TRUE(saved.empty());   // LoadSave belongs to saved games only
        }
        for (const char* call : {"a:B:0", "b:B:0", "a:B:1", "a:B:2"}) {
            std::string s = call;
            // Index 2 is the B placeholder, so "a:B:0" becomes "a:2:0" for content 1.
            s.replace(2, 1, bit);
            expected.push_back(s);
        }
        EXPECT_EQ(s_Calls, expected) << content;
    }
}

TEST(FoundationSerializer, UnsignedLongAndRefTables)
{
    unsigned long big = 0x1234567800000009UL;
    REFTAB32 empty;
    REFTAB32 two;
    two.Add(0x500000001UL);   // only the low 32 bits are stored
    two.Add(7);
    // Behind offset 27 come 26 bytes: five items of one tag byte and a little-endian 32-bit
    // number, then the closing 7F. The tables write their count as an item of its own, followed by
    // one item per reference.
    std::string bytes = Write(1, 0, [&](ISerializerStream& out) {
        out.Exchange("big", big);
        out.ExchangeReftab(out.GetToken("empty"), empty);
        out.ExchangeReftab(out.GetToken("two"), two);
    });
    EXPECT_EQ(big, 0x1234567800000009UL);   // saving leaves the live value whole
    // Tagged: Int32 9, container 0 and nothing else, container 2 with two Int32 refs.
    EXPECT_EQ(bytes.substr(27), std::string("\x09\x09\0\0\0\x04\0\0\0\0\x04\x02\0\0\0\x09\x01\0\0\0\x09\x07\0\0\0\x7F", 26));
    Read(bytes, [](ZPackedInput& in) {
        // Starts with all bits set, so the check for 9 also proves that the load overwrites the
        // upper half.
        unsigned long value = ~0UL;
        REFTAB32 cleared;
        // The old entry has to disappear: loading replaces a table's content and does not add to
        // it.
        cleared.Add(99);
        REFTAB32 loaded;
        in.Exchange("big", value);
        in.ExchangeReftab(in.GetToken("empty"), cleared);
        in.ExchangeReftab(in.GetToken("two"), loaded);
        EXPECT_EQ(value, 9UL);
        EXPECT_EQ(cleared.Count(), 0);
        ASSERT_EQ(loaded.Count(), 2);
        EXPECT_EQ(loaded.GetRefNr(0), 1UL);
        EXPECT_EQ(loaded.GetRefNr(1), 7UL);
    });
}

TEST(FoundationSerializer, TokenCaches)
{
    static ZTokenCache s_Cache("cached");
    kvntest::StringOutput sinkA, sinkB;
    // On the heap so that it can be destroyed in the middle of the test while b and the cache live
    // on.
    auto* a = new ZPackedOutput(sinkA, nullptr, S::EType(3), S::EContent(0), false);
    ZPackedOutput b(sinkB, nullptr, S::EType(3), S::EContent(0), false);
    a->GetToken("first");   // so that the cached name gets token 1 in a and 0 in b
    EXPECT_EQ(a->GetToken(s_Cache), 1);
    EXPECT_EQ(s_Cache.m_pStream, a);
    EXPECT_EQ(a->GetToken(s_Cache), 1);
    EXPECT_EQ(b.GetToken(s_Cache), 0);
    EXPECT_EQ(s_Cache.m_pStream, &b);
    // Coming back to a yields its old token 1: the names belong to the stream, and the cache
    // remembers just the stream that asked last.
    EXPECT_EQ(a->GetToken(s_Cache), 1);
    EXPECT_EQ(s_Cache.m_pStream, a);
    delete a;   // unbinds the cache
    // The cache is static and holds the stream's address, so the address has to be gone once the
    // stream is.
    EXPECT_EQ(s_Cache.m_pStream, nullptr);
    EXPECT_EQ(b.GetToken(s_Cache), 0);
    EXPECT_EQ(s_Cache.m_pStream, &b);
}

// Run-time property lists: base lists first, each node when its mask has the stream's kind.
enum EMode { MODE_OFF = 0, MODE_ON = 1, MODE_AUTO = 2 };
// Each item points to the one declared before it, and the info below points to the last, so a
// search runs from MODE_AUTO back to MODE_OFF.
const ZEnumItem s_ModeOff = {nullptr, 0, "MODE_OFF"};
const ZEnumItem s_ModeOn = {&s_ModeOff, 1, "MODE_ON"};
const ZEnumItem s_ModeAuto = {&s_ModeOn, 2, "MODE_AUTO"};
const ZEnumInfo s_ModeInfo = {&s_ModeAuto, "EMode", 4};

// One flat object carries the members of both property lists, since a property finds its member by
// byte offset.
struct SModes : ZSerializableBase {
    EMode p1 = MODE_OFF;   // A's properties
    EMode p2 = MODE_OFF;
    EMode q1 = MODE_OFF;   // B's
    EMode r = MODE_OFF;    // mask 0x5
};

// The nodes are defined back to front because each takes the address of its successor: the lists
// read p1, p2 and q1, r. Bit n of the mask admits stream kind n, so 0x5 means kinds 0 and 2.
const RTP::ZEnumProperty s_P2 = {{nullptr, nullptr, 0x2, &RTP::ZEnumProperty::s_Ops}, offsetof(SModes, p2), &s_ModeInfo};
const RTP::ZEnumProperty s_P1 = {{&s_P2, nullptr, 0x1, &RTP::ZEnumProperty::s_Ops}, offsetof(SModes, p1), &s_ModeInfo};
const RTP::ZEnumProperty s_R = {{nullptr, nullptr, 0x5, &RTP::ZEnumProperty::s_Ops}, offsetof(SModes, r), &s_ModeInfo};
const RTP::ZEnumProperty s_Q1 = {{&s_R, nullptr, 0x3, &RTP::ZEnumProperty::s_Ops}, offsetof(SModes, q1), &s_ModeInfo};
const RTP::ZPropertyInfo s_AInfo = {&s_P1, nullptr, nullptr};
// The second pointer names the base list, which is walked first. For kind 0 that gives p1 from the
// base, then q1 and r.
const RTP::ZPropertyInfo s_BInfo = {&s_Q1, &s_AInfo, nullptr};

TEST(FoundationRtp, MasksAndOrder)
{
    struct { unsigned kind; std::string values; } cases[] = {
        {0, "p1 q1 r"},   // the names of the members exchanged, in order
        {1, "p2 q1"},
        {2, "r"},
    };
    for (const auto& c : cases) {
        SModes modes;
        modes.p1 = MODE_ON;
        modes.p2 = MODE_AUTO;
        modes.q1 = MODE_ON;
        modes.r = MODE_AUTO;
        // By name (EType 4), so the stream shows which enumerators were written.
        std::string bytes = Write(4, c.kind, [&](ISerializerStream& out) { RTP::SaveSerializable(modes, s_BInfo, out); });
        std::string names;
        // Each name is a four-byte length followed by its text. The lengths are below 256, so the
        // first byte is enough: "MODE_ON" has 7 and the next name starts 11 bytes on. A tail
        // shorter than four bytes ends the loop.
        for (size_t at = 27; at + 4 <= bytes.size();) {
            unsigned length = static_cast<unsigned char>(bytes[at]);
            names += bytes.substr(at + 4, length) + " ";
            at += 4 + length;
        }
        std::string expected;
        for (const char* member : {"p1", "p2", "q1", "r"}) {
            if (c.values.find(member) != std::string::npos) {
                // Repeats the values set above: MODE_ON for p1 and q1, MODE_AUTO for p2 and r.
                EMode value = member[0] == 'p' ? (member[1] == '1' ? MODE_ON : MODE_AUTO)
                                               : (member[0] == 'q' ? MODE_ON : MODE_AUTO);
                expected += std::string(s_ModeInfo.FindItem(value)) + " ";
            }
        }
        EXPECT_EQ(names, expected) << c.kind;

        SModes loaded;
        Read(bytes, [&](ZPackedInput& in) { RTP::LoadSerializable(loaded, s_BInfo, in); });
        // A member whose mask lacks the kind is not in the stream and keeps its MODE_OFF default;
        // for kind 2 only r changes.
        EXPECT_EQ(loaded.p1, c.values.find("p1") != std::string::npos ? MODE_ON : MODE_OFF);
        EXPECT_EQ(loaded.p2, c.values.find("p2") != std::string::npos ? MODE_AUTO : MODE_OFF);
        EXPECT_EQ(loaded.q1, c.values.find("q1") != std::string::npos ? MODE_ON : MODE_OFF);
        EXPECT_EQ(loaded.r, c.values.find("r") != std::string::npos ? MODE_AUTO : MODE_OFF);
    }
}

// Adds no property list of its own, so GetProperties answers with that of the base class.
class SBase : public RTP::cBase {};

TEST(FoundationRtp, BaseObjectExchangesNothing)
{
    SBase object;
    EXPECT_STREQ(object.GetProperties().m_pClassName, "RTP::cBase");
    std::string bytes = Write(1, 0, [&](ISerializerStream& out) { out.Exchange("o", object); });
    // An object without properties still leaves the two bytes 02 7E in front of the closing 7F.
    EXPECT_EQ(bytes.substr(27), std::string("\x02\x7E\x7F", 3));
}

TEST(FoundationRtp, ConstStrings)
{
    ZRTString name("guard_07");
    ZRTString empty;
    std::string bytes = Write(8, 0, [&](ISerializerStream& out) {
        RTP::SaveConstString(out, nullptr, name);
        RTP::SaveConstString(out, nullptr, empty);
    });
    Read(bytes, [](ZPackedInput& in) {
        // b starts with text, which shows that loading an empty string replaces what was there.
        ZRTString a, b("x");
        RTP::LoadConstString(in, nullptr, a);
        RTP::LoadConstString(in, nullptr, b);
        EXPECT_STREQ(a.GetText(), "guard_07");
        EXPECT_STREQ(static_cast<const char*>(b), "");
    });
}

TEST(FoundationRtp, FindItem)
{
    const ZEnumItem first = {nullptr, 5, "abc"};
    const ZEnumItem second = {&first, 5, "abcd"};   // declared last: found first
    const ZEnumInfo info = {&second, "E", 4};
    // The last argument is the fallback, returned when no name matches. A name has to match in
    // full, so "ab" finds neither "abc" nor "abcd".
    EXPECT_EQ(info.FindItem("abc", 9u), 5u);
    EXPECT_EQ(info.FindItem("ab", 9u), 9u);
    EXPECT_EQ(info.FindItem("abcdef", 3, 9u), 5u);       // exactly "abc"
    EXPECT_EQ(info.FindItem("abx", 2, 9u), 9u);          // "ab" names nothing
    EXPECT_STREQ(info.FindItem(5u), "abcd");              // the last declared of equal values
    // A value without an item yields null, so the result needs a check before it is used as text.
    EXPECT_EQ(info.FindItem(6u), nullptr);
}

}  // namespace
