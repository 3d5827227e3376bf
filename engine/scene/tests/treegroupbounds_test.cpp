/*
 * Loads blocks of five bound trees, built by a Python script, into a ZTreeGroup and saves them
 * back. LoadBoundTrees and SaveBoundTrees return the number of bytes handled, or 0 when the block
 * or buffer is too short. Loaded trees point into the caller's block, so that memory has to
 * outlive their use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animphys/octreecompiled.h"
#include "engine/scene/ztreegroup.h"
#include "tests/support/testsupport.h"

using namespace kvntest;

namespace {

// Runs the script with the five data sizes as a comma-separated list, returns the block it wrote
// and sets length to the number it printed.
std::string Block(const std::string& sizes, size_t* length)
{
    TempDir dir;
    const SProcessResult py = RunPython({FixturePath("boundtrees.py"), dir / "block.bin", sizes});
    EXPECT_EQ(py.exitCode, 0) << py.err;
    *length = std::stoul(py.out);
    std::string data;
    EXPECT_TRUE(ReadFile(dir / "block.bin", &data));
    return data;
}

}  // namespace

TEST(SceneTreeGroupBounds, PythonBuiltBlocksLoadAndSaveBack)
{
    // An absent tree takes 16 bytes; a present one takes 32 plus its data rounded up to a multiple
    // of 16. So 7 bytes take 32 + 16 = 48, and 33 take 32 + 48 = 80.
    struct Case {
        const char* sizes;
        size_t length;
    };
    // All absent: 80 bytes; 100 bytes of data take 32 + 112.
    const Case cases[] = {{"0,0,0,0,0", 80}, {"100,0,0,0,0", 144 + 64}, {"16,0,7,0,33", 48 + 16 + 48 + 16 + 80}};
    for (const Case& c : cases) {
        size_t length = 0;
        const std::string data = Block(c.sizes, &length);
        ASSERT_EQ(length, c.length) << c.sizes;
        ZTreeGroup group("T", nullptr);
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        ASSERT_EQ(group.LoadBoundTrees(bytes, data.size()), c.length) << c.sizes;
        std::vector<uint8_t> out(c.length);
        ASSERT_EQ(group.SaveBoundTrees(out.data(), out.size()), c.length);
        EXPECT_EQ(std::string(out.begin(), out.end()), data) << c.sizes;
    }
    size_t length = 0;
    const std::string data = Block("0,0,7,0,0", &length);
    ZTreeGroup group("T", nullptr);
    group.LoadBoundTrees(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    EXPECT_EQ(group.GetGlobalTreePtr(0), nullptr);
    const ZOctreeCompiled* tree = group.GetGlobalTreePtr(2);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_lSize, 7u);
    EXPECT_FLOAT_EQ(tree->m_fScale, 2.5f);
    EXPECT_FLOAT_EQ(tree->m_vOrigin[1], -2.0f);
    EXPECT_EQ(tree->m_pData[1], 2 * 16 + 1);
    // Trees 0 and 1 are absent at 16 bytes each and tree 2 has 32 bytes ahead of its data, which
    // therefore starts at offset 64.
    EXPECT_EQ(tree->m_pData, reinterpret_cast<const uint8_t*>(data.data()) + 16 + 16 + 32);  // used in place
    EXPECT_EQ(group.GetGlobalTreePtr(5), nullptr);
}

TEST(SceneTreeGroupBounds, TruncatedBlocksAreRefused)
{
    size_t length = 0;
    const std::string data = Block("100,0,0,0,40", &length);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    ZTreeGroup group("T", nullptr);
    // The full block is 144 + 3 * 16 + 80 = 272 bytes. At 271 the first tree fits whole, yet its
    // pointer must be null too: a block loads completely or not at all.
    for (size_t cut : {size_t(0), size_t(10), size_t(100), length - 1}) {
        EXPECT_EQ(group.LoadBoundTrees(bytes, cut), 0u) << cut;
        for (int t = 0; t < ZTreeGroup::kGlobalTrees; ++t)
            EXPECT_EQ(group.GetGlobalTreePtr(t), nullptr);
    }
    std::string huge = data;
    huge[0] = '\xF0';  // a size far past the block
    huge[3] = '\xFF';
    EXPECT_EQ(group.LoadBoundTrees(reinterpret_cast<const uint8_t*>(huge.data()), huge.size()), 0u);
    // The same group takes the whole block after the refusals, so a failed load does not spoil it
    // for later ones.
    EXPECT_EQ(group.LoadBoundTrees(bytes, length), length);
    std::vector<uint8_t> small(length - 1);
    EXPECT_EQ(group.SaveBoundTrees(small.data(), small.size()), 0u);
}
