// The scene's weapon prim tables: three counted lists of (handle, hash A, hash B) read from the
// static buffer within the bytes the scene loader gives, and fed to its prim purge.
#include "engine/foundation/globalcom.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/tests/memoryscene.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/weaponprimtables.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Little-endian words, placed one byte into the buffer so that nothing reads them aligned.
std::vector<unsigned char> Block(const std::vector<uint32_t>& words, size_t trailing = 0)
{
    std::vector<unsigned char> out(1 + 4 * words.size() + trailing, 0xEE);
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            out[1 + 4 * i + size_t(b)] = static_cast<unsigned char>(words[i] >> (8 * b));
    return out;
}

std::vector<unsigned> Words(SWeaponPrimTable& table)
{
    const unsigned* entries = table.Entries();
    return entries ? std::vector<unsigned>(entries, entries + 3 * table.Count()) : std::vector<unsigned>{};
}

TEST(WeaponPrimTables, ThreeCountedListsAreReadOnlyWhenAllFitTheBlock)
{
    const std::vector<unsigned> total = {10, 1, 2, 11, 3, 4};
    const std::vector<unsigned> used = {11, 0, 0};
    struct {
        const char* what;
        std::vector<uint32_t> words;
        size_t cut;   // bytes taken off the end of the block
        bool ok;
    } cases[] = {
        {"three lists", {2, 10, 1, 2, 11, 3, 4, 1, 11, 0, 0, 0}, 0, true},
        {"the bytes after the third list are not read", {2, 10, 1, 2, 11, 3, 4, 1, 11, 0, 0, 0, 99, 98}, 0, true},
        {"the last count cut short", {2, 10, 1, 2, 11, 3, 4, 1, 11, 0, 0, 0}, 1, false},
        {"the used list's entry cut short", {2, 10, 1, 2, 11, 3, 4, 1, 11, 0, 0, 0}, 5, false},
        {"the first count past the block", {4, 10, 1, 2, 11, 3, 4, 1, 11, 0, 0, 0}, 0, false},
        // 0x55555556 entries are two words when three times the count is taken in 32 bits.
        {"a count whose words wrap in 32 bits", {0x55555556u, 10, 1, 1, 11, 0, 0, 0}, 0, false},
        {"a count of 0xFFFFFFFF", {0xFFFFFFFFu, 0, 0}, 0, false},
        {"nothing at all", {}, 0, false},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = Block(c.words);
        SWeaponPrimTables tables;
        // Tables of an earlier read never survive a new one.
        tables.m_aTables[SWeaponPrimTables::kBig].m_Words = {7, 7, 7};
        const size_t size = block.size() - 1 - c.cut;
        EXPECT_EQ(WeaponPrimTablesRead(block.data() + 1, size, tables), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(Words(tables.m_aTables[SWeaponPrimTables::kTotal]), total) << c.what;
            EXPECT_EQ(Words(tables.m_aTables[SWeaponPrimTables::kUsed]), used) << c.what;
            EXPECT_EQ(tables.m_aTables[SWeaponPrimTables::kBig].Entries(), nullptr) << c.what << ": count 0 is none";
        } else {
            for (SWeaponPrimTable& table : tables.m_aTables) {
                EXPECT_EQ(table.Count(), 0) << c.what << ": a damaged block gives no tables";
                EXPECT_EQ(table.Entries(), nullptr) << c.what;
            }
        }
    }
    SWeaponPrimTables tables;
    EXPECT_FALSE(WeaponPrimTablesRead(nullptr, 64, tables)) << "no block";
}

// The game data answers the purge with the tables of the last read, and a damaged block leaves
// it none to free.
TEST(WeaponPrimTables, TheGameDataKeepsTheLastReadsTables)
{
    ZTK3GameData data;
    std::vector<unsigned char> first = Block({2, 10, 1, 2, 11, 3, 4, 1, 11, 0, 0, 1, 12, 5, 6});
    data.InitWeaponHandles(first.data() + 1, static_cast<unsigned>(first.size() - 1));
    ASSERT_EQ(data.GetTotalWeaponPrimsCount(), 2);
    ASSERT_EQ(data.GetUsedWeaponPrimsCount(), 1);
    ASSERT_EQ(data.GetBigWeaponPrimsCount(), 1);
    EXPECT_EQ(data.GetTotalWeaponPrims()[3], 11u);
    EXPECT_EQ(data.GetUsedWeaponPrims()[0], 11u);
    EXPECT_EQ(data.GetBigWeaponPrims()[2], 6u);
    // The load reads the tables a second time: the purge has written into the first copy.
    data.GetTotalWeaponPrims()[0] = 0;
    data.InitWeaponHandles(first.data() + 1, static_cast<unsigned>(first.size() - 1));
    EXPECT_EQ(data.GetTotalWeaponPrims()[0], 10u);
    std::vector<unsigned char> damaged = Block({1, 10, 1, 2, 5, 11});
    data.InitWeaponHandles(damaged.data() + 1, static_cast<unsigned>(damaged.size() - 1));
    EXPECT_EQ(data.GetTotalWeaponPrimsCount(), 0);
    EXPECT_EQ(data.GetTotalWeaponPrims(), nullptr);
    EXPECT_EQ(data.GetUsedWeaponPrims(), nullptr);
    EXPECT_EQ(data.GetBigWeaponPrims(), nullptr);
}

class SFreedPrims : public ZPrimControlBase {
public:
    explicit SFreedPrims(std::vector<unsigned>& freed) : m_Freed(freed) {}
    void FreePrimData(uint32_t handle) override { m_Freed.push_back(handle); }
    std::vector<unsigned>& m_Freed;
};

// The kit's scene with weapon prim tables behind its static buffer, loaded in process: the game
// data holds the kit's lists, and the purge frees the weapon prims neither in use nor carried.
TEST(WeaponPrimTables, AKitScenesTablesReachTheGameDataAndThePurge)
{
    kvntest::SMemorySceneFiles files;
    ASSERT_TRUE(files.Make("scenekit.py' weaponprims", "", "WeaponPrimsScene", "weaponprims.txt"));
    std::istringstream expected(files.extra);
    std::vector<unsigned> lists[3];
    for (std::vector<unsigned>& list : lists) {
        unsigned count = 0;
        expected >> count;
        list.resize(3 * count);
        for (unsigned& word : list)
            expected >> word;
    }
    ASSERT_TRUE(expected) << files.extra;
    ASSERT_EQ(lists[0].size(), 12u);

    kvntest::TestSysInterface system;
    CGlobalCom* previousStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.Clear();
    ZGameData* previousData = g_pGameData;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    {
        auto* data = new ZTK3GameData();
        g_pGameData = data;
        kvntest::CMemorySceneDatabase db(files, "WeaponPrimsScene");
        ASSERT_TRUE(db.AllocSequence(nullptr));
        ASSERT_EQ(g_pGameData, data);
        const unsigned* got[3] = {data->GetTotalWeaponPrims(), data->GetUsedWeaponPrims(), data->GetBigWeaponPrims()};
        const int counts[3] = {data->GetTotalWeaponPrimsCount(), data->GetUsedWeaponPrimsCount(),
                               data->GetBigWeaponPrimsCount()};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(size_t(counts[i]) * 3, lists[i].size()) << i;
            ASSERT_NE(got[i], nullptr) << i;
            EXPECT_EQ(std::vector<unsigned>(got[i], got[i] + lists[i].size()), lists[i]) << i;
        }

        // A mission that carries the weapon of the first entry (hashes 0x1A, 0x1B).
        system.m_DefaultScene = "cdrom0:\\SCENES\\M03\\M03_MAIN.GMS;1";
        const int hashes[2] = {0x1A, 0x1B};
        g_GlobalCom.SetVal("WeaponHashesCount", 2, eCOMTypeLong);
        g_GlobalCom.SetVal("WeaponHashes", hashes, 2u, eCOMTypeLong);
        std::vector<unsigned> freed;
        ZRenderBaseDll render;
        render.m_pPrimControl = new SFreedPrims(freed);
        g_pRenderDll = &render;
        db.PurgePrimBuffer();
        g_pRenderDll = nullptr;
        // 10 is carried (both of its entries stay), 11 in use; only the big weapon 12 goes.
        EXPECT_EQ(freed, (std::vector<unsigned>{0, 0, 12, 0}));
        db.FreeSceneMemory();
        delete data;
    }
    g_pGameData = previousData;
    g_GlobalCom.Clear();
    g_pGlobalCom = previousStore;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
}

}  // namespace
