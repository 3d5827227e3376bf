#include "engine/scene/matdesc.h"
#include "engine/scene/stringtable.h"

#include "engine/scene/tests/scenefixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using BS_Runtime::ZMaterialDescriptionDB;
using BS_Runtime::ZString;
using BS_Runtime::ZStringDB;

std::vector<unsigned char> Bytes(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

void Put(std::vector<unsigned char>& block, size_t at, int32_t value)
{
    std::memcpy(block.data() + at, &value, 4);
}

TEST(SceneStringTable, IdsNameTextsAnywhereInTheBlock)
{
    // Block: "front\0" at 0, the table at 8 (count 3, offsets), "back\0" behind it.
    std::vector<unsigned char> block(32, 0);
    std::memcpy(block.data(), "front", 6);
    Put(block, 8, 3);
    Put(block, 12, 24);  // id 0: the word at byte 4 of the table
    Put(block, 16, 0);   // id 1: a text in front of the table
    Put(block, 20, 24);  // id 2: the same offset as id 0
    std::memcpy(block.data() + 24, "back", 5);
    const auto* table = reinterpret_cast<const ZStringDB*>(block.data() + 8);

    EXPECT_STREQ(ZString(0).GetCStr(block.data(), table), "back");
    EXPECT_STREQ(ZString(1).GetCStr(block.data(), table), "front");
    EXPECT_EQ(ZString(2).GetCStr(block.data(), table), ZString(0).GetCStr(block.data(), table));
    // Ids outside the table answer no text.
    EXPECT_EQ(ZString(3).GetCStr(block.data(), table), nullptr);
    EXPECT_EQ(ZString(-1).GetCStr(block.data(), table), nullptr);
}

class SceneMatDesc : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pFixture = new kvntest::SceneFixture("matdesc.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pFixture->Ok());
        m_block = Bytes(s_pFixture->File("block.bin"));
        ASSERT_FALSE(m_block.empty());
    }

    static kvntest::SceneFixture* s_pFixture;
    std::vector<unsigned char> m_block;
};

kvntest::SceneFixture* SceneMatDesc::s_pFixture = nullptr;

TEST_F(SceneMatDesc, LookupsByName)
{
    ZMaterialDescriptionDB db;
    ASSERT_TRUE(db.Init(m_block.data(), static_cast<uint32_t>(m_block.size())));

    // Every lookup the generator lists.
    std::istringstream lines(s_pFixture->Out());
    std::string kind;
    int checked = 0;
    while (lines >> kind) {
        if (kind == "desc") {
            std::string name;
            unsigned id;
            lines >> name >> id;
            EXPECT_EQ(db.GetMaterialDescriptionId(name.c_str()), id) << name;
        } else if (kind == "prop") {
            std::string name;
            int index;
            lines >> name >> index;
            EXPECT_EQ(db.GetPropertyId(name.c_str()), index) << name;
        } else {
            std::string enumeration, value;
            unsigned number;
            lines >> enumeration >> value >> number;
            EXPECT_EQ(db.GetEnumId(enumeration.c_str(), value.c_str()), number) << value;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3 + 4 + 5);

    // Names are exact and case-sensitive; missing ones answer all ones.
    EXPECT_EQ(db.GetMaterialDescriptionId("Water"), 2u);
    EXPECT_EQ(db.GetMaterialDescriptionId("WATER"), ~0u);
    EXPECT_EQ(db.GetMaterialDescriptionId("Wate"), ~0u);
    EXPECT_EQ(db.GetPropertyId("contactsound"), -1);
    EXPECT_EQ(db.GetEnumId("scene:AllLevels/Weapons#/Engine/Objects/Weapons/Ammo", "Rifle"), 20u);
    EXPECT_EQ(db.GetEnumId("scene:AllLevels/Weapons#/Engine/Objects/Weapons/Ammo", "Knife"), ~0u);
    EXPECT_EQ(db.GetEnumId("Missing", "Rifle"), ~0u);
    // Only the first enumeration of a name is searched.
    EXPECT_EQ(db.GetEnumId("SurfaceKind", "Wood"), ~0u);
}

TEST_F(SceneMatDesc, RemapTurnsObjectNumbersIntoRefs)
{
    ZMaterialDescriptionDB db;
    ASSERT_TRUE(db.Init(m_block.data(), static_cast<uint32_t>(m_block.size())));
    std::string remap = s_pFixture->File("remap.bin");
    std::vector<unsigned> refs(remap.size() / 4);
    std::memcpy(refs.data(), remap.data(), remap.size());
    db.RemapGeoms(refs.data(), static_cast<unsigned>(refs.size()));
    EXPECT_EQ(m_block, Bytes(s_pFixture->File("remapped.bin")));

    // With a table too short for some numbers, those become 0 (no read past the table).
    std::vector<unsigned char> again = Bytes(s_pFixture->File("block.bin"));
    ASSERT_TRUE(db.Init(again.data(), static_cast<uint32_t>(again.size())));
    db.RemapGeoms(refs.data(), 2);
    uint32_t records[5];
    std::memcpy(records, db.m_pRecords, sizeof records);  // records need not be aligned
    EXPECT_EQ(records[1], 0u);        // Stone's ContactSound was object 5
    EXPECT_EQ(records[3], refs[0]);   // its first BloodSplatter element was object 1
    EXPECT_EQ(records[4], 0u);        // -1
}

// Every cut of the block and every damaged header word is refused or stays inside.
TEST_F(SceneMatDesc, DamagedBlocksAreRefused)
{
    ZMaterialDescriptionDB db;
    EXPECT_FALSE(db.Init(nullptr, 100));
    EXPECT_FALSE(db.Init(m_block.data(), 23));
    EXPECT_EQ(db.GetMaterialDescriptionId("Water"), ~0u);
    EXPECT_EQ(db.GetPropertyId("ContactSound"), -1);
    db.RemapGeoms(nullptr, 0);  // an empty database changes nothing

    for (size_t cut = 0; cut < m_block.size(); cut += 7) {
        std::vector<unsigned char> part(m_block.begin(), m_block.begin() + static_cast<long>(cut));
        if (db.Init(part.data(), static_cast<uint32_t>(part.size()))) {
            db.GetEnumId("SurfaceKind", "Metal");
            db.RemapGeoms(nullptr, 0);
        }
    }
    // A negative string count: the block is taken, but no name is found.
    {
        std::vector<unsigned char> bad = m_block;
        int32_t strings;
        std::memcpy(&strings, bad.data() + 16, 4);
        Put(bad, static_cast<size_t>(strings), -1);
        ASSERT_TRUE(db.Init(bad.data(), static_cast<uint32_t>(bad.size())));
        EXPECT_EQ(db.GetMaterialDescriptionId("Water"), ~0u);
        EXPECT_EQ(db.GetPropertyId("Hits"), -1);
    }
    // Records that would let the remap write over a table are refused.
    {
        std::vector<unsigned char> bad = m_block;
        int32_t descriptions;
        std::memcpy(&descriptions, bad.data(), 4);
        Put(bad, 20, descriptions);
        EXPECT_FALSE(db.Init(bad.data(), static_cast<uint32_t>(bad.size())));
    }
    const int32_t wild[] = {-4, -1, 0x7FFFFFFF, 0x40000000, 3, 1000000};
    for (size_t word = 0; word < 6; ++word) {
        for (int32_t value : wild) {
            std::vector<unsigned char> bad = m_block;
            Put(bad, 4 * word, value);
            if (db.Init(bad.data(), static_cast<uint32_t>(bad.size()))) {
                db.GetMaterialDescriptionId("Water");
                db.GetPropertyId("Hits");
                db.GetEnumId("SurfaceKind", "Metal");
                db.RemapGeoms(nullptr, 0);
            }
        }
    }
}

}  // namespace
