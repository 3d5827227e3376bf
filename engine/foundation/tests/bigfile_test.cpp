/*
 * Checks lookups and partial loads by name in a chunk file held in memory, first intact and then
 * damaged. The fixture script writes the file afresh for each test and SetUp reads it into m_data,
 * whose bytes are handed to ZBigFile with an explicit size. The damage tests alter copies of those
 * bytes or understate that size.
 */
#include "engine/foundation/bigfile.h"
#include "engine/scene/chunkfile.h"

#include "engine/foundation/tests/archivetestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FoundationBigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kvntest::ZipFixture({"chunk", m_dir / "big.bin"}));
        ASSERT_TRUE(kvntest::ReadFile(m_dir / "big.bin", &m_data));
    }
    // Points into m_data's own buffer, so it is valid only until that string is resized or
    // reassigned.
    CHUNKFILE* Chunk() { return reinterpret_cast<CHUNKFILE*>(m_data.data()); }
    kvntest::TempDir m_dir;
    std::string m_data;
};

TEST_F(FoundationBigFile, FindsFilesWhateverTheCaseAndSeparators)
{
    ZBigFile big(Chunk(), "scene.big", static_cast<uint32_t>(m_data.size()));
    EXPECT_STREQ(big.GetName(), "scene.big");
    EXPECT_TRUE(big.Exists("scenes/level.gms"));
    EXPECT_TRUE(big.Exists("SCENES\\LEVEL.GMS"));
    EXPECT_TRUE(big.Exists("A.TXT"));
    EXPECT_FALSE(big.Exists("scenes/level"));
    EXPECT_EQ(big.GetSize("scenes/level.gms"), 11);
    EXPECT_EQ(big.GetSize("data/big.bin"), 1024);
    EXPECT_EQ(big.GetSize("missing"), -1);

    char buffer[16] = {};
    EXPECT_EQ(big.Load("a.txt", buffer, 5, 0), 5);
    EXPECT_EQ(std::string(buffer, 5), "alpha");
    // Offset 6 plus 5 bytes ends exactly at the file's size of 11; offset 7 would need 12, and the
    // whole load fails instead of being shortened.
    EXPECT_EQ(big.Load("scenes/level.gms", buffer, 5, 6), 5);
    EXPECT_EQ(std::string(buffer, 5), "bytes");
    EXPECT_EQ(big.Load("scenes/level.gms", buffer, 5, 7), -1);  // past the file's end
    unsigned char bytes[4];
    EXPECT_EQ(big.Load("data/big.bin", bytes, 4, 254), 4);
    EXPECT_EQ(bytes[0], 254);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(big.Load("missing", buffer, 1, 0), -1);
}

// A chunk file cut short, or whose lengths point outside it, has no files there; nothing is
// read past the bytes it has.
TEST_F(FoundationBigFile, DamagedChunkFilesStayInsideTheirBytes)
{
    // Even one missing byte at the end must hide data/big.bin.
    for (size_t keep : {size_t(0), size_t(8), size_t(20), m_data.size() / 2, m_data.size() - 1}) {
        SCOPED_TRACE(keep);
        std::string cut = m_data.substr(0, keep);
        cut.resize(m_data.size(), '\0');  // the declared root length still covers the rest
        ZBigFile big(reinterpret_cast<CHUNKFILE*>(cut.data()), "cut", static_cast<uint32_t>(keep));
        EXPECT_FALSE(big.Exists("data/big.bin"));
    }
    std::string wild = m_data;
    wild[16 + 8] = '\x7f';  // the first child's name offset far outside
    wild[16 + 9] = '\x7f';
    ZBigFile big(reinterpret_cast<CHUNKFILE*>(wild.data()), "wild", static_cast<uint32_t>(wild.size()));
    // Only the entry with the bad offset is lost: its sibling a.txt is still found.
    EXPECT_FALSE(big.Exists("scenes/level.gms"));
    EXPECT_TRUE(big.Exists("a.txt"));
}

}  // namespace
