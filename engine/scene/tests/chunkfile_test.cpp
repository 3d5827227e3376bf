/*
 * Reads small binary chunks through CHUNKFILE and checks what its lookups return. Load copies a
 * generated file into an exactly sized heap buffer and passes it to CHUNKFILE::Bounded, which
 * returns a view into those bytes or null. Bit 31 of the size word marks a container, bit 30 an
 * extended header, and the rest is the length in bytes. The first tests read well-formed files;
 * the last two build headers word by word, to check the bit layout and to show that bad offsets,
 * counts and lengths end in null or empty results.
 */
#include "engine/scene/chunkfile.h"

#include "engine/scene/tests/scenefixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class SceneChunkFile : public ::testing::Test {
protected:
    // The fixture is made once for the whole suite, and the tests only read files from it.
    static void SetUpTestSuite() { s_pFixture = new kvntest::SceneFixture("chunkfile.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    // A fatal failure here makes gtest skip the test body, so no test goes on to load files from a
    // fixture that is not Ok.
    void SetUp() override { ASSERT_TRUE(s_pFixture->Ok()); }

    // The file's bytes in a buffer of exactly its size, so the sanitizer sees any overread.
    CHUNKFILE* Load(const std::string& name)
    {
        std::string data = s_pFixture->File(name);
        m_buffers.emplace_back(new uint8_t[data.size()]);
        std::memcpy(m_buffers.back().get(), data.data(), data.size());
        // The returned pointer aims into the buffer just stored, so it stays valid until the test
        // object is destroyed.
        return CHUNKFILE::Bounded(m_buffers.back().get(), data.size());
    }
    // Takes an explicit length because chunk data carries no terminator that could be relied on.
    static std::string Text(const void* data, size_t n) { return std::string(static_cast<const char*>(data), n); }

    static kvntest::SceneFixture* s_pFixture;
    // Keeps each loaded buffer alive for the length of one test. Growing the vector moves only the
    // owning pointers, so chunks loaded earlier stay valid.
    std::vector<std::unique_ptr<uint8_t[]>> m_buffers;
};

kvntest::SceneFixture* SceneChunkFile::s_pFixture = nullptr;

TEST_F(SceneChunkFile, PlainAndExtendedChunks)
{
    CHUNKFILE* empty = Load("plain8.bin");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->CountData(), 0u);
    EXPECT_EQ(empty->Data(), empty->Bytes() + 8);
    EXPECT_EQ(empty->DataSize(), 0u);
    EXPECT_EQ(empty->FindChild(5), nullptr);

    CHUNKFILE* plain = Load("plain.bin");
    // A plain chunk stores no count: it reports 1 when it has data, here for 8 bytes, and 0 when
    // it has none.
    EXPECT_EQ(plain->CountData(), 1u);
    EXPECT_EQ(Text(plain->Data(), plain->DataSize()), "abcdefgh");

    CHUNKFILE* extended = Load("extended.bin");
    EXPECT_EQ(extended->CountData(), 3u);
    EXPECT_EQ(extended->Data(), extended->Bytes() + 16);
    EXPECT_EQ(extended->DataSize(), 24u);
    EXPECT_EQ(extended->FindChild(7), nullptr);  // no children bit
}

TEST_F(SceneChunkFile, ContainerLookups)
{
    CHUNKFILE* tree = Load("tree.bin");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->CountData(), 1u);
    EXPECT_EQ(Text(tree->Data(), tree->DataSize()), "ROOT");

    // Two children with id 4: the first wins.
    unsigned count = 99;
    // count starts at 99, so reading 1 afterwards proves that the lookup wrote it.
    const void* first = tree->GetData(4, &count);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Text(first, 5), "first");
    EXPECT_EQ(Text(tree->FindChild(4)->Data(), tree->FindChild(4)->DataSize()), "first");

    // An extended child: its stored count.
    ASSERT_NE(tree->GetData(7, &count), nullptr);
    EXPECT_EQ(count, 3u);

    // A nested container: its data and its own child.
    CHUNKFILE* nested = tree->FindChild(9);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(Text(nested->Data(), nested->DataSize()), "NEST");
    EXPECT_EQ(Text(nested->GetData(10), 4), "deep");
    EXPECT_EQ(tree->FindChild(10), nullptr);  // only direct children are searched
    EXPECT_EQ(tree->GetData(123, &count), nullptr);
}

TEST_F(SceneChunkFile, EmptyDataAndEmptyContainers)
{
    // A container whose data offset equals its size: no data, but searchable.
    CHUNKFILE* nodata = Load("nodata.bin");
    EXPECT_EQ(nodata->CountData(), 0u);
    EXPECT_EQ(nodata->DataSize(), 0u);
    EXPECT_EQ(Text(nodata->GetData(3), 5), "child");

    // Child count 0: nothing is ever found.
    CHUNKFILE* none = Load("nochildren.bin");
    EXPECT_EQ(none->CountData(), 1u);
    for (int id : {0, 1, 2, 3, -1})
        EXPECT_EQ(none->FindChild(id), nullptr) << id;
}

TEST_F(SceneChunkFile, ExtendedContainerChildrenFollowTheElementWords)
{
    CHUNKFILE* chunk = Load("extcontainer.bin");
    ASSERT_NE(chunk, nullptr);
    // Both top bits are set: container and extended.
    EXPECT_EQ(chunk->SizeWord() >> 30, 3u);
    // The 20-byte header is followed by one 4-byte word for each of the 3 elements: 20 + 3 * 4 =
    // 32.
    EXPECT_EQ(chunk->ChildOffset(), 32u);
    EXPECT_EQ(chunk->CountData(), 3u);
    EXPECT_EQ(Text(chunk->Data(), chunk->DataSize()), "PAYLOAD!");
    CHUNKFILE* x = chunk->FindChild(12);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Bytes(), chunk->Bytes() + 32);
    EXPECT_EQ(Text(chunk->GetData(13), 2), "yy");
}

// Size words of hand-made headers: containers of 32 and extended containers of 64 bytes.
TEST_F(SceneChunkFile, SizeWordBits)
{
    // The words are id, size word, data offset and child count. Data runs from offset 16 to the
    // length 32, which gives the 16 bytes expected below.
    alignas(4) uint32_t words[16] = {1, 0x80000000u | 32, 16, 0};
    CHUNKFILE* chunk = CHUNKFILE::Bounded(words, sizeof words);
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->IsContainer());
    EXPECT_FALSE(chunk->HasExtendedHeader());
    EXPECT_EQ(chunk->Length(), 32u);
    EXPECT_EQ(chunk->CountData(), 1u);
    EXPECT_EQ(chunk->DataSize(), 16u);

    // The header is edited in place under the same chunk pointer, so the accessors must read the
    // words afresh. The new length of 64 is exactly the size of the array.
    words[1] = 0xC0000000u | 64;
    words[2] = 64;
    EXPECT_EQ(chunk->Length(), 64u);
    EXPECT_EQ(chunk->HeaderSize(), 20u);
    EXPECT_EQ(chunk->CountData(), 0u);
}

// Damaged headers never lead a lookup outside the chunk or the caller's bytes.
TEST_F(SceneChunkFile, DamagedHeadersStayInside)
{
    std::string tree = s_pFixture->File("tree.bin");
    // A root that claims more than the caller has is refused.
    EXPECT_EQ(CHUNKFILE::Bounded(tree.data(), tree.size() - 1), nullptr);
    // Seven bytes cannot hold even the id and the size word, which take 8.
    EXPECT_EQ(CHUNKFILE::Bounded(tree.data(), 7), nullptr);
    EXPECT_EQ(CHUNKFILE::Bounded(static_cast<const void*>(nullptr), 100), nullptr);

    struct SCase {
        const char* what;
        std::vector<uint32_t> words;
    };
    // Containers here keep their first child at byte 16, or behind the element words if extended.
    // In "negative child count" the child with id 4 is well formed, so only the count keeps it
    // from being found. In "element words past the end" 4 * 0x40000000 is 2^32, which would wrap
    // to 0 in 32-bit arithmetic and hide the overrun.
    const SCase cases[] = {
        {"child longer than parent", {1, 0x80000000u | 24, 24, 1, 4, 64}},
        {"child length below a header", {1, 0x80000000u | 24, 24, 1, 4, 4}},
        {"huge child count, no match", {1, 0x80000000u | 24, 24, 0x7FFFFFFF, 5, 8}},
        {"negative child count", {1, 0x80000000u | 24, 24, 0xFFFFFFFFu, 4, 8}},
        {"element words past the end", {1, 0xC0000000u | 24, 24, 1, 0x40000000u, 0}},
        {"data offset before the header", {1, 0x40000000u | 16, 4, 3}},
        {"negative data offset", {1, 0x40000000u | 16, 0xFFFFFFF0u, 3}},
        {"data offset past the end", {1, 0x40000000u | 16, 17, 3}},
        {"header longer than the chunk", {1, 0xC0000000u | 12, 12}},
    };
    for (const SCase& c : cases) {
        // A heap copy of exactly the case's size lets the sanitizer catch a read past the last
        // word.
        std::unique_ptr<uint32_t[]> words(new uint32_t[c.words.size()]);
        std::memcpy(words.get(), c.words.data(), 4 * c.words.size());
        CHUNKFILE* chunk = CHUNKFILE::Bounded(words.get(), 4 * c.words.size());
        // Bounded accepts these chunks because their claimed length fits the buffer; the damage
        // inside is left to the lookups to detect.
        ASSERT_NE(chunk, nullptr) << c.what;
        unsigned count = 0;
        EXPECT_EQ(chunk->GetData(4, &count), nullptr) << c.what;
        // The result does not matter here; the call is made so that the sanitizer can watch its
        // reads.
        chunk->CountData();
        if (chunk->Data())
            EXPECT_LE(chunk->Data() + chunk->DataSize(), chunk->Bytes() + chunk->Length()) << c.what;
        else
            EXPECT_EQ(chunk->DataSize(), 0u) << c.what;
    }
}

}  // namespace
