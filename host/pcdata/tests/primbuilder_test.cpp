// The console prim builder: blocks, handle reuse and limits, strip-list sharing, packets and
// the written container against the scene kit's Python writer (primbuffer.py).
#include "host/pcdata/primbuilder.h"

#include "host/pcdata/pcprimfile.h"
#include "engine/render/tests/primtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace kvntest {
namespace {

// Checks SBuilder and PutPacket on their own, against files written by a Python implementation,
// and finally through the prim store that installs the result. Blocks are added under handles, may
// be released, replaced or shared, and Write then turns them into one container. The Python output
// is produced once and kept for the later comparisons. Handle 0 is never a block: the first Add
// gives 1, and 0 is what a failed Add returns.
const std::map<std::string, std::string>& PythonCases()
{
    static std::map<std::string, std::string> cases = [] {
        std::map<std::string, std::string> c;
        // The folder lives only as long as this lambda, so the files are read into the map before
        // it returns.
        TempDir dir;
        SProcessResult r = RunPython({FixturePath("scenekit/primbuffer.py"), "cases", dir.path()});
        // ASSERT needs a function returning void, so a failed run is reported here and the
        // comparisons fail later.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* name : {"packet3", "packet3_reset", "packet2_reset", "clamped", "container"})
            ReadFile(dir / (std::string(name) + ".bin"), &c[name]);
        return c;
    }();
    return cases;
}

// The length is passed explicitly because the bytes may contain zeros, which would end a C string
// early.
std::string Str(const SBytes& b)
{
    return std::string(reinterpret_cast<const char*>(b.m_pData), b.m_lLength);
}

// Each test gets a fresh builder with no PC buffer behind it; builders a test makes itself are
// freed there.
struct SBuilderTest : ::testing::Test {
    SBuilder b;
    void SetUp() override { ASSERT_TRUE(b.Init(nullptr)); }
    void TearDown() override { b.Free(); }
};

TEST_F(SBuilderTest, BlocksArePaddedAndFreedHandlesReused)
{
    const char twenty[20] = "twenty bytes of it.";
    // 19 characters and the terminator make the 20 bytes. Blocks are padded with zeros to a
    // multiple of 16, so 20 becomes 32, and even an empty block takes 16.
    const uint32_t h = b.Add(twenty, 20);
    ASSERT_EQ(h, 1u);
    uint32_t length = 0;
    const uint8_t* block = b.Block(h, &length);
    EXPECT_EQ(length, 32u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 20), std::string(twenty, 20));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block) + 20, 12), std::string(12, '\0'));
    const uint32_t empty = b.Add(nullptr, 0);
    b.Block(empty, &length);
    EXPECT_EQ(length, 16u);

    // Handles 1 and 2 are taken, so these eight get 3 to 10. The two released among them must be
    // used again before an 11 is handed out.
    for (int k = 0; k < 8; ++k)
        b.Add("x", 1);
    b.Release(9);
    b.Release(5);
    EXPECT_EQ(b.Add("y", 1), 5u);
    EXPECT_EQ(b.Add("z", 1), 9u);
    EXPECT_EQ(b.m_lReused, 2u);
    // Set replaces existing entries only: handle 0 and the first handle past the end are refused,
    // and the refusal does not mark the builder as failed.
    EXPECT_FALSE(b.Set(0, "a", 1, 1));
    EXPECT_FALSE(b.Set(b.Count(), "a", 1, 1));
    EXPECT_TRUE(b.Set(3, "abc", 3, 7));
    EXPECT_EQ(b.m_Entries[3].m_lUsers, 7u);
    EXPECT_FALSE(b.m_bFailed);
}

TEST_F(SBuilderTest, TheLastAppendedHandleIs0x8fff)
{
    // Resizing reaches the limit without 32,766 calls of Add. These entries never went through
    // Release, so Add appends instead of reusing them.
    ASSERT_TRUE(b.m_Entries.Resize(0x8fff));   // handles 0 .. 0x8ffe, all empty
    EXPECT_EQ(b.Add("a", 1), 0x8fffu);
    EXPECT_FALSE(b.m_bFailed);
    EXPECT_EQ(b.Add("b", 1), 0u);   // the count is now 0x9000
    EXPECT_TRUE(b.m_bFailed);
}

TEST_F(SBuilderTest, PacketsAndContainerMatchThePythonWriter)
{
    const int32_t three[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-1, -2, -3, -4}};
    // 40000 and -40000 lie outside the signed 16-bit range of -32768 to 32767.
    const int32_t clamped[2][4] = {{0, 0, 0, 0}, {40000, -40000, 7, 0}};
    struct SCase {
        const char* name;
        const int32_t (*elements)[4];
        uint32_t count, address, mode;
        bool reset;
        uint32_t length;
    };
    const SCase cases[] = {
        {"packet3", three, 3, 6, 0x05000002, false, 64},
        {"packet3_reset", three, 3, 6, 0x05000002, true, 64},
        {"packet2_reset", three, 2, 6, 0, true, 64},
        {"clamped", clamped, 2, 5, 0x05000002, false, 48},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SBytes bytes;
        bytes.Put("pre", 3);   // a packet is padded from its own start
        ASSERT_TRUE(PutPacket(&bytes, c.elements, c.count, c.address, c.mode, c.reset));
        EXPECT_EQ(bytes.m_lLength - 3, c.length);
        EXPECT_EQ(Str(bytes).substr(3), PythonCases().at(c.name));
        bytes.Free();
    }
    uint8_t data[32];
    for (int k = 0; k < 32; ++k)
        data[k] = uint8_t(k);
    ASSERT_EQ(b.Add(data, 32), 1u);
    ASSERT_EQ(b.Add(data, 5), 2u);
    // Leaves an empty handle in the middle of the work, so the container comparison also covers a
    // handle without a block.
    b.Release(2);
    ASSERT_TRUE(b.Set(1, data, 32, 3));
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(b.Write(&out, &length));
    EXPECT_EQ(length, 96u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), PythonCases().at("container"));
    // Write hands over an allocated buffer, which the caller releases with free.
    std::free(out);
}

TEST_F(SBuilderTest, StripListsShareBlocks)
{
    const uint8_t a[] = {3, 5, 7};
    const uint32_t h35 = b.StripList(a, 2);
    // The longer list grows in place: the 7 goes into the padding of the 16-byte block, so the
    // length and the handle stay the same. Three requests give three users, two of them prefix
    // hits.
    EXPECT_EQ(b.StripList(a, 3), h35);   // extends {3, 5}
    EXPECT_EQ(b.StripList(a, 1), h35);   // {3} is a prefix
    EXPECT_EQ(b.m_Entries[h35].m_lUsers, 3u);
    EXPECT_EQ(b.m_lPrefixHits, 2u);
    uint32_t length = 0;
    const uint8_t* block = b.Block(h35, &length);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(block[2], 7);

    // The opposite order, in a new builder: the long list comes first and the short one is found
    // as its beginning.
    SBuilder c;
    ASSERT_TRUE(c.Init(nullptr));
    const uint32_t h357 = c.StripList(a, 3);
    EXPECT_EQ(c.StripList(a, 2), h357);   // found directly
    c.Free();

    SBuilder d;
    ASSERT_TRUE(d.Init(nullptr));
    const uint8_t four[] = {4, 6}, eight[] = {4, 8};
    const uint32_t h4 = d.StripList(four, 1);
    EXPECT_EQ(d.StripList(four, 2), h4);
    // {4, 8} shares only the 4 with the stored {4, 6}; extending would overwrite the 6, so it
    // needs a block of its own.
    const uint32_t h48 = d.StripList(eight, 2);   // {4} now belongs to a list of two
    EXPECT_NE(h48, h4);
    EXPECT_EQ(d.m_Entries[h4].m_lUsers, 2u);
    EXPECT_FALSE(d.m_bFailed);
    d.Free();
}

TEST_F(SBuilderTest, APcMemberIsBorrowedUntilReplaced)
{
    TempDir dir;
    SProcessResult r = RunPython({FixturePath("scenekit/pcprimmember.py"), "sample", dir / "s.prm"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ReadFile(dir / "s.prm", &member);
    SPcBuffer pc;
    ASSERT_TRUE(pc.Open(reinterpret_cast<const uint8_t*>(member.data()), uint32_t(member.size()), nullptr));
    ASSERT_TRUE(b.Init(&pc));
    EXPECT_EQ(b.Count(), pc.m_lCount);
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(b.Write(&out, &length));
    SPcBuffer again;   // the output is a container of the same layout
    ASSERT_TRUE(again.Open(out, length, nullptr));
    // Handles must keep their numbers through the round trip, so blocks are compared handle by
    // handle, starting at 1.
    for (uint32_t h = 1; h < pc.m_lCount; ++h) {
        uint32_t n1 = 0, n2 = 0;
        const uint8_t* p1 = pc.Block(h, &n1);
        const uint8_t* p2 = again.Block(h, &n2);
        ASSERT_EQ(n1, n2) << h;
        EXPECT_EQ(0, std::memcmp(p1, p2, n1)) << h;
    }
    std::free(out);
}

using BuiltPrimBuffer = PrimTest;

// The prim store installs what the builder writes: the word at 8 ends the blocks and the table
// follows them; empty handles stay unresolved.
TEST_F(BuiltPrimBuffer, InstallsIntoTheHandleTable)
{
    SBuilder b;
    ASSERT_TRUE(b.Init(nullptr));
    const uint32_t one = b.Add("first block", 11);
    const uint32_t two = b.Add("second", 6);
    // No data but a length of 40 still makes a block, padded to 48 bytes.
    const uint32_t three = b.Add(nullptr, 40);
    b.Release(two);
    uint8_t* out = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(b.Write(&out, &length));
    // The written buffer does not depend on the builder, which can go before the result is
    // installed.
    b.Free();
    const std::string buffer(reinterpret_cast<char*>(out), length);
    std::free(out);
    EXPECT_TRUE(ZRenderBaseDll::PrimFileBounded(reinterpret_cast<const unsigned char*>(buffer.data()), length));
    EXPECT_EQ(Install(buffer), length);
    // Handles 0 to 3: the released one keeps its place in the table, so the third block's handle
    // does not shift.
    EXPECT_EQ(g_lPrimHandleToPointerCount, 4u);
    uint32_t size = 0;
    ASSERT_NE(PrimBlock(one, &size), nullptr);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(PrimBlock(one)), 11), "first block");
    EXPECT_EQ(PrimBlock(two), nullptr);
    ASSERT_NE(PrimBlock(three, &size), nullptr);
    EXPECT_EQ(size, 48u);
    // The space for run-time data begins right behind the installed container.
    EXPECT_EQ(m_pModule->m_pRunTimeFront, m_pModule->m_pPrimBuffer + length);
}

}  // namespace
}  // namespace kvntest
