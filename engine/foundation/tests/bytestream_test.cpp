/*
 * Checks the buffering and byte-order rules of the stream classes by pushing known bytes through
 * them and comparing the content and, where it matters, the size of each write that reaches the
 * target. Output streams sit in inner scopes because their destructor hands the remaining buffered
 * bytes to the target, so the closing checks must wait for the scope to end. Memory output is read
 * back with CopyTo into such a stream, whose recorded writes reveal the block layout.
 */
#include "engine/foundation/bytestream.h"
#include "engine/foundation/memorystream.h"

#include "engine/foundation/tests/streamtestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvntest::StringInput;
using kvntest::StringOutput;

// Neighbouring values rise by about 16 (0, 16, 32, 49 for seed 0), so a chunk that is lost,
// repeated or shifted shows up in a comparison.
std::string Pattern(unsigned n, unsigned seed = 0)
{
    std::string s(n, '\0');
    for (unsigned i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 131 + seed) >> 3);
    }
    return s;
}

TEST(FoundationByteStream, OutputBuffersSmallWritesAndPassesLargeOnes)
{
    StringOutput target;
    {
        ZOutputStream out(target);
        std::string small = Pattern(1023);
        out.WriteRaw(small.data(), 1023);
        EXPECT_TRUE(target.writes.empty());   // 1,023 bytes are buffered
        std::string large = Pattern(1024, 7);
        out.WriteRaw(large.data(), 1024);     // buffered bytes first, then the 1,024 directly
        ASSERT_EQ(target.writes.size(), 2u);
        EXPECT_EQ(target.writes[0], 1023u);
        EXPECT_EQ(target.writes[1], 1024u);
        EXPECT_EQ(target.data, small + large);
        // Four rounds leave 4,000 bytes in the buffer; the fifth adds 96 to fill it, sends 4,096
        // in one write and keeps the other 904.
        for (int i = 0; i < 5; ++i) {
            out.WriteRaw(small.data(), 1000);  // the buffer goes out whenever it holds 4,096
        }
        ASSERT_EQ(target.writes.size(), 3u);
        EXPECT_EQ(target.writes[2], 4096u);
    }
    EXPECT_EQ(target.writes.back(), 904u);    // the destructor flushes the rest
    EXPECT_EQ(target.data.size(), 1023u + 1024u + 5000u);
}

TEST(FoundationByteStream, ByteOrderReversal)
{
    // Writing: one number per mask, and an array of 4-byte numbers with mask 3.
    StringOutput target;
    {
        ZOutputStream out(target, true);
        // On a little-endian host the value lies in memory as 04 03 02 01, so the reversed output
        // reads 01 02 03 04, high byte first.
        unsigned value = 0x01020304;
        out.WriteNumber(&value, 4);
        unsigned short half = 0x0506;
        out.WriteNumber(&half, 2);
        unsigned pair[2] = {0x0A0B0C0D, 0x11223344};
        out.WriteNumbers32(pair, 2);
        out.WriteRaw("xy", 2);   // texts keep their order
    }
    EXPECT_EQ(target.data, std::string("\x01\x02\x03\x04\x05\x06\x0A\x0B\x0C\x0D\x11\x22\x33\x44xy", 16));

    // Reading from memory: 01 02 03 04 with mask 3 gives 04 03 02 01 and moves 4 bytes on.
    const char bytes[] = {1, 2, 3, 4, 5};
    ZMemoryInputStream memory(bytes, 5);
    char got[4];
    EXPECT_EQ(memory.ReadChangeEndianness(got, 4, 3), 4u);
    EXPECT_EQ(std::string(got, 4), std::string("\x04\x03\x02\x01", 4));
    char last;
    EXPECT_EQ(memory.ReadRaw(&last, 1), 1u);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(memory.ReadRaw(&last, 1), 0u);

    // The buffered reader, across its refills, and short at the end.
    StringInput source(std::string("\x01\x02\x03\x04\x05\x06", 6), 3);
    ZInputStream in(source, true);
    unsigned value = 0;
    EXPECT_TRUE(in.ReadNumber(&value, 4));
    EXPECT_EQ(value, 0x01020304u);
    // Only 05 and 06 are left, too few for a 4-byte number, so the read reports failure.
    EXPECT_FALSE(in.ReadNumber(&value, 4));
}

TEST(FoundationByteStream, InputTreatsDamagedSourceAsEnd)
{
    StringInput source(Pattern(40000), 5000, -1);
    ZInputStream in(source);
    std::string got(50000, '\0');
    // Asking for more than the source holds returns the count actually read, and the next read
    // returns 0.
    EXPECT_EQ(in.ReadRaw(got.data(), 50000), 40000u);
    EXPECT_EQ(got.substr(0, 40000), Pattern(40000));
    EXPECT_EQ(in.ReadRaw(got.data(), 10), 0u);
}

TEST(FoundationByteStream, MemoryOutputBlocks)
{
    ZMemoryOutputStream memory;
    std::string first = Pattern(ZMemoryOutputStream::kBlockData);
    memory.WriteRaw(first.data(), ZMemoryOutputStream::kBlockData);
    StringOutput target;
    {
        ZOutputStream out(target);
        memory.CopyTo(out);
    }
    ASSERT_EQ(target.writes.size(), 1u);   // one block holds 16,352 bytes
    memory.WriteRaw("z", 1);
    StringOutput target2;
    {
        ZOutputStream out(target2);
        memory.CopyTo(out);
    }
    ASSERT_EQ(target2.writes.size(), 2u);  // 16,352 bytes, then the byte in a second block
    EXPECT_EQ(target2.writes[0], 16352u);
    EXPECT_EQ(target2.writes[1], 1u);
    EXPECT_EQ(target2.data, first + "z");

    // Reversed writes across a block boundary.
    ZMemoryOutputStream reversed;
    // Two bytes stay free in the first block, so the 4-byte value is split between two blocks and
    // must still come out as one reversed unit.
    std::string fill = Pattern(ZMemoryOutputStream::kBlockData - 2);
    reversed.WriteRaw(fill.data(), static_cast<unsigned>(fill.size()));
    unsigned value = 0xA1B2C3D4;
    reversed.WriteChangeEndianness(reinterpret_cast<const char*>(&value), 4, 3);
    StringOutput target3;
    {
        ZOutputStream out(target3);
        reversed.CopyTo(out);
    }
    EXPECT_EQ(target3.data.substr(fill.size()), std::string("\xA1\xB2\xC3\xD4", 4));
}

}  // namespace
