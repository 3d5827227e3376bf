/*
 * Builds collision data in memory and checks how ZCollisionBase installs it, finds it again and
 * drops it. The first test lays mesh tree records, an end mark and a sub-strip table in one
 * buffer, loads the trees before the table and then looks trees up by record address. The second
 * installs the same room tree bytes under different stated lengths. Both end with FreeSceneMemory,
 * after which the lookups return null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/tests/octreeoracle.h"

namespace {

void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); }

// One mesh tree record: size word, 28 reserved bytes, the tree data (ids are the given offsets).
std::vector<uint8_t> MeshRecord(const std::vector<uint32_t>& ids)
{
    std::vector<octreeoracle::SBox> boxes;
    for (uint32_t id : ids)
        boxes.push_back({id, {100, 100, 100}, {200, 200, 200}});
    const float origin[3] = {0, 0, 0};
    std::vector<uint8_t> tree = octreeoracle::CompileTree(boxes, origin, 1.0f);
    // Rounds the tree up to a multiple of 4, so 45 bytes would become 48. The size word of a
    // following record then stays aligned, and the test's division of the total by 4 is exact.
    tree.resize((tree.size() + 3) & ~size_t{3});
    std::vector<uint8_t> record(32, 0);
    record.insert(record.end(), tree.begin(), tree.end());
    // The size counts the 32 header bytes as well as the padded tree, because the loader returns
    // the record's start plus this value as the place of the next record.
    Put32(record, 0, static_cast<uint32_t>(record.size()));
    return record;
}

}  // namespace

TEST(AnimphysCollisionTrees, MeshTreesAndTheSubStripTableInstallFromTheOctTail)
{
    // Two mesh trees, the end mark, and a table of three sub-strips.
    std::vector<uint8_t> first = MeshRecord({0, 16}), second = MeshRecord({8, 24});  // 24: outside
    std::vector<uint32_t> words((first.size() + second.size() + 4 + 24) / 4);
    auto* oct = reinterpret_cast<uint8_t*>(words.data());
    std::memcpy(oct, first.data(), first.size());
    std::memcpy(oct + first.size(), second.data(), second.size());
    const size_t end = first.size() + second.size();
    const uint32_t mark = 0xFFFFFFFFu;
    std::memcpy(oct + end, &mark, 4);
    ZCollisionBase module;
    char* at = reinterpret_cast<char*>(oct);
    const unsigned total = static_cast<unsigned>(words.size() * 4);
    char* next = module.LoadInternColiTree(at, total);
    ASSERT_EQ(next, at + first.size());
    // This record names offset 24 and still loads, as no table is installed yet; the offset only
    // matters in the find further down.
    next = module.LoadInternColiTree(next, total - static_cast<unsigned>(first.size()));
    ASSERT_EQ(next, at + end);
    // Gives 24 distinct values from 1 to 162, so a shifted or partly copied table fails the memcmp
    // below.
    for (int i = 0; i < 24; ++i)
        oct[end + 4 + i] = uint8_t(i * 7 + 1);
    module.LoadUniqueSubStripInfo(at + end + 4, 24);
    unsigned count = 0;
    EXPECT_NE(module.GetUniqueSubStrips(&count), nullptr);
    EXPECT_EQ(count, 3u);
    // Saved back, the table is the same 24 bytes; a smaller buffer takes nothing.
    std::vector<uint8_t> saved(32, 0xEE);
    EXPECT_EQ(module.SaveUniqueSubStripInfo(saved.data(), 23), 0u);
    EXPECT_EQ(saved[0], 0xEE);
    ASSERT_EQ(module.SaveUniqueSubStripInfo(saved.data(), saved.size()), 24u);
    EXPECT_EQ(std::memcmp(saved.data(), at + end + 4, 24), 0);
    EXPECT_EQ(saved[24], 0xEE);
    EXPECT_NE(module.FindInternColiTree(at), nullptr);
    // The second names offset 24 of a 24-byte table: it answers nothing.
    EXPECT_EQ(module.FindInternColiTree(at + first.size()), nullptr);
    EXPECT_EQ(module.FindInternColiTree(at + 4), nullptr);

    // Record sizes that do not advance or run past the data are refused.
    struct Case {
        uint32_t size;
        unsigned left;
    } bad[] = {{0, 200}, {4, 200}, {51, 200}, {300, 200}, {60, 56}};
    for (const Case& c : bad) {
        // The buffer holds 320 bytes, more than any size tried, so the refusal must come from the
        // numbers: 0 and 4 are less than the 32 header bytes, 51 is no multiple of 4, 300 exceeds
        // 200 and 60 exceeds 56.
        std::vector<uint32_t> rec(80, 0);
        rec[0] = c.size;
        EXPECT_EQ(module.LoadInternColiTree(reinterpret_cast<char*>(rec.data()), c.left), nullptr) << c.size;
    }
    module.FreeSceneMemory();
    EXPECT_EQ(module.FindInternColiTree(at), nullptr);
    EXPECT_EQ(module.InternColiTreeCount(), 0u);
}

TEST(AnimphysCollisionTrees, RoomTreesInstallWithTheirRecordsChecked)
{
    const float origin[3] = {0, 0, 0};
    std::vector<uint8_t> tree = octreeoracle::CompileTree({{0, {0, 0, 0}, {65535, 65535, 65535}}}, origin, 1.0f);
    const uint32_t record = static_cast<uint32_t>(tree.size());
    tree.resize(tree.size() + 84, 0);
    uint32_t table;
    std::memcpy(&table, tree.data(), 4);
    // The tree's first word gives the offset of its table, whose first word is now pointed at the
    // 84 zero bytes appended as the record.
    Put32(tree, table, record);
    ZCollisionBase module;
    module.InstallCollisionBuffer(reinterpret_cast<char*>(tree.data()), -1);  // no file
    EXPECT_EQ(module.GetColiRoomTree(), nullptr);
    module.InstallCollisionBuffer(reinterpret_cast<char*>(tree.data()), static_cast<int>(tree.size()));
    ASSERT_NE(module.GetColiRoomTree(), nullptr);
    EXPECT_TRUE(module.GetColiRoomTree()->IsValid());
    // A record reaching past the data: installed, but answers nothing.
    module.InstallInsideBuffer(reinterpret_cast<char*>(tree.data()), static_cast<int>(tree.size()) - 4);
    ASSERT_NE(module.GetInsideRoomTree(), nullptr);
    // Four bytes less leave 80 of the record's 84 inside the stated length; the same bytes were
    // valid above at full length.
    EXPECT_FALSE(module.GetInsideRoomTree()->IsValid());
    module.FreeSceneMemory();
    EXPECT_EQ(module.GetColiRoomTree(), nullptr);
    EXPECT_EQ(module.GetInsideRoomTree(), nullptr);
}
