/*
 * Checks MD5 digests against known values and against Python's hashlib. An engine must be reset,
 * fed through update in one or more pieces and closed with final, which writes the 16 bytes that
 * Hex turns into 32 digits for comparison.
 */
#include "engine/foundation/md5.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(const MD5_t& digest)
{
    std::string out;
    char two[3];
    for (unsigned char byte : digest.m_aBytes) {
        std::snprintf(two, sizeof two, "%02x", byte);
        out += two;
    }
    return out;
}

std::string Digest(const std::string& text)
{
    MD5Engine_t engine;
    engine.reset();
    std::vector<unsigned char> bytes(text.begin(), text.end());
    engine.update(bytes.data(), static_cast<unsigned>(bytes.size()));
    MD5_t digest;
    engine.final(digest);
    return Hex(digest);
}

TEST(FoundationMd5, RfcVectors)
{
    EXPECT_EQ(Digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Digest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Digest("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // 80 characters, so the message runs over a 64-byte block.
    EXPECT_EQ(Digest("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    MD5_t digest;
    digest.m_aBytes[3] = 7;
    // Clears the whole digest, not just the byte set above.
    digest.reset();
    EXPECT_EQ(Hex(digest), std::string(32, '0'));
}

// Random buffers of 0 to 200 bytes, fed whole and in random pieces, against Python's hashlib.
TEST(FoundationMd5, AgreesWithHashlib)
{
    kvntest::TempDir dir;
    std::mt19937 rng(1321);
    std::string all;
    std::vector<std::string> whole, pieces;
    // The range covers the padding edges: 55 bytes still fit one 64-byte block with the marker
    // byte and the 8-byte length, 56 need a second.
    for (unsigned length = 0; length <= 200; ++length) {
        std::string data(length, '\0');
        for (char& c : data) {
            c = static_cast<char>(rng());
        }
        // The buffers are written end to end without separators; Python cuts them apart again by
        // the same lengths, 0 to 200, so both loops must keep the same range.
        all += data;
        whole.push_back(Digest(data));

        MD5Engine_t engine;
        engine.reset();
        std::vector<unsigned char> bytes(data.begin(), data.end());
        unsigned at = 0;
        while (at < length) {
            // Pieces have 0 to 69 bytes, so empty updates and pieces longer than a block can both
            // occur.
            unsigned piece = std::min<unsigned>(length - at, rng() % 70);
            engine.update(bytes.data() + at, piece);
            at += piece;
        }
        MD5_t digest;
        engine.final(digest);
        pieces.push_back(Hex(digest));
    }
    ASSERT_TRUE(kvntest::WriteFile(dir / "data.bin", all));
    auto result = kvntest::RunPython({"-c",
        "import hashlib, sys\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "at = 0\n"
        "for n in range(201):\n"
        "    print(hashlib.md5(data[at:at + n]).hexdigest())\n"
        "    at += n\n",
        dir / "data.bin"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    for (unsigned length = 0; length <= 200; ++length) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(whole[length], line) << "length " << length;
        EXPECT_EQ(pieces[length], line) << "pieces, length " << length;
    }
}

}  // namespace
