// The PC-fixes test's logic checks on a small scene: each call made with the switch off and then
// on, in the order the checks run, the sniper case made from its template next to the player, the
// switch left as it was found, and the water listing of the scene's patch geoms.
#include "host/launcher/selftests/tests/selftesttestsupport.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/zstring.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zstdobj.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/objects/cuiaction.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/gui/menus/tk3options.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_stdinc.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Runs the logic, water and garage scenarios against process-wide state: the pc_fixes setting, the
// string hook and the prim handle tables. All three outlive a single test, so whatever is changed
// here has to be undone in TearDown. Expected lines are written without the log prefix given to
// the constructor.
class PcFixesLogicSelfTest : public SelfTestScene<STestTesker> {
protected:
    PcFixesLogicSelfTest() : SelfTestScene("KELVANE_PCFIXES_TEST", "logic", "pcfixes test: ") {}
    void SetUp() override
    {
        SelfTestScene::SetUp();
        // Saved after the base set-up, so TearDown brings back the value that set-up left.
        m_bPcFixesBefore = Settings()->m_bPcFixes;
        // The engine's strings follow the settings' switch, as once the program's settings exist.
        m_pfnPcFixesBefore = zstring::s_pfnPcFixes;
        // The lambda captures nothing, so it converts to a plain function pointer. It reads the
        // setting on each call, so a check that flips the switch within one frame gets the new
        // behaviour at once.
        zstring::s_pfnPcFixes = [] { return Settings()->m_bPcFixes; };
    }
    void TearDown() override
    {
        Settings()->m_bPcFixes = m_bPcFixesBefore;
        zstring::s_pfnPcFixes = m_pfnPcFixesBefore;
        // Prim hands out consecutive handles, so the number of blocks gives the range to clear:
        // three blocks mean 30000 to 30002, and none means no pass. The blocks themselves are
        // freed only with the fixture, after this, so no table entry is left pointing at freed
        // memory.
        for (uint32_t h = kFirstHandle; h < kFirstHandle + m_Blocks.size(); ++h) {
            g_apPrimHandleToPointerTable[h] = nullptr;
            g_alPrimHandleToSizeTable[h] = 0;
        }
        SelfTestScene::TearDown();
    }
    // The reset comes with each scenario because a test keeps its variable's text from the first
    // read and goes on counting frames. After it, RunFrames(300) ends on frame 300 again.
    void Scenario(bool pcFixes)
    {
        Settings()->m_bPcFixes = pcFixes;
        SelfTestsReset();
    }
    // A prim record of the kind in the handle table, chained to `next`.
    uint32_t Prim(uint16_t kind, uint32_t next = 0)
    {
        // The trailing parentheses zero the block, so a field that is not written reads as 0. The
        // vector may move its pointers as it grows, but the blocks stay where they are and the
        // addresses in the table remain valid.
        m_Blocks.emplace_back(new unsigned char[196]());
        unsigned char* block = m_Blocks.back().get();
        // The kind takes two bytes at offset 2 and the next handle four at offset 8. A next of 0
        // ends the chain. Copying bytes avoids any alignment demand on the block.
        std::memcpy(block + 2, &kind, 2);
        std::memcpy(block + 8, &next, 4);
        // The new block is already counted, hence the minus one: the first gets 30000.
        const uint32_t h = kFirstHandle + uint32_t(m_Blocks.size()) - 1;
        g_apPrimHandleToPointerTable[h] = block;
        g_alPrimHandleToSizeTable[h] = 196;
        return h;
    }
    // The type of the value decides how many bytes are written, which is why callers spell out
    // int32_t, uint32_t or a float literal. The handle must come from Prim, and offset plus size
    // must stay within 196 bytes; neither is checked.
    template <class V>
    void Field(uint32_t prim, uint32_t at, V value)
    {
        std::memcpy(g_apPrimHandleToPointerTable[prim] + at, &value, sizeof value);
    }
    // Returns null when the object could not be made, so callers assert before using it.
    ZSTDOBJ* StdObj(const char* name, const float* at)
    {
        auto* obj = static_cast<ZSTDOBJ*>(m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false));
        if (obj)
            obj->m_pBaseGeom->SetRootPos(at);
        return obj;
    }
    // Handles far above the scene's own prims.
    static constexpr uint32_t kFirstHandle = 30000;
    std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
    bool m_bPcFixesBefore = false;
    bool (*m_pfnPcFixesBefore)() = nullptr;
};

// In UTF-8 ö is C3 B6 and Ö is C3 96, so the capital lies 0x20 lower in the second byte. The same
// step would turn ÷ (U+00F7) into × (U+00D7) and ÿ (U+00FF) into ß (U+00DF), which is why the last
// text contains both.
TEST_F(PcFixesLogicSelfTest, TheChecksRunOnceOnFrame300EachCallOffThenOnAndTheSwitchIsLeftAsFound)
{
    // pc_fixes=0 upper-cases byte by byte, pc_fixes=1 the two-byte small letters U+00E0-U+00FE
    // but U+00F7; ß (U+00DF) and ÿ (U+00FF) stay as they are either way.
    const std::vector<std::string> upper = {
        "pc_fixes=0 to_upper(\"Größe: 1,85 m\") = \"GRößE: 1,85 M\"",
        "pc_fixes=0 ZStringToUpper(\"Größe: 1,85 m\") = \"GRößE: 1,85 M\"",
        "pc_fixes=1 to_upper(\"Größe: 1,85 m\") = \"GRÖßE: 1,85 M\"",
        "pc_fixes=1 ZStringToUpper(\"Größe: 1,85 m\") = \"GRÖßE: 1,85 M\"",
        "pc_fixes=0 to_upper(\"Âge: 45 ans\") = \"ÂGE: 45 ANS\"",
        "pc_fixes=0 ZStringToUpper(\"Âge: 45 ans\") = \"ÂGE: 45 ANS\"",
        "pc_fixes=1 to_upper(\"Âge: 45 ans\") = \"ÂGE: 45 ANS\"",
        "pc_fixes=1 ZStringToUpper(\"Âge: 45 ans\") = \"ÂGE: 45 ANS\"",
        "pc_fixes=0 to_upper(\"Hår: gråt\") = \"HåR: GRåT\"",
        "pc_fixes=0 ZStringToUpper(\"Hår: gråt\") = \"HåR: GRåT\"",
        "pc_fixes=1 to_upper(\"Hår: gråt\") = \"HÅR: GRÅT\"",
        "pc_fixes=1 ZStringToUpper(\"Hår: gråt\") = \"HÅR: GRÅT\"",
        "pc_fixes=0 to_upper(\"élève ÷ ÿ\") = \"éLèVE ÷ ÿ\"",
        "pc_fixes=0 ZStringToUpper(\"élève ÷ ÿ\") = \"éLèVE ÷ ÿ\"",
        "pc_fixes=1 to_upper(\"élève ÷ ÿ\") = \"ÉLÈVE ÷ ÿ\"",
        "pc_fixes=1 ZStringToUpper(\"élève ÷ ÿ\") = \"ÉLÈVE ÷ ÿ\"",
    };
    auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements);
    ASSERT_NE(menus, nullptr);
    ZTK3Options* options = menus->m_pOptions;
    menus->m_pOptions = nullptr;   // no options interface: no round trip, the checks go on
    // Starting from either value has to give the same sixteen upper-case lines, which shows that
    // each call sets the switch itself. Only the level line depends on the value found.
    for (const bool found : {false, true}) {
        Scenario(found);
        EXPECT_TRUE(RunFrames(299).empty());
        const std::vector<std::string> lines = RunFrames(1);
        // One level line, then 4 texts x 2 functions x 2 switch values = 16, then three lines on
        // missing objects. It is an assertion because the indices up to 19 are read below.
        ASSERT_EQ(lines.size(), 1u + 16u + 3u);
        EXPECT_EQ(lines[0], found ? "level , pc_fixes=1" : "level , pc_fixes=0");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 17), upper);
        // No cassette, no case, no sound objects, no water manager.
        EXPECT_EQ(lines[17], "no sniper case in the scene; template none");
        EXPECT_EQ(lines[18], "0 sound objects: 0 find the same room, 0 another; no room: 0 with the PS2 rotation, 0 "
                             "with createmat");
        EXPECT_EQ(lines[19], "water manager missing, 0 of 0 patches allocated");
        EXPECT_EQ(Settings()->m_bPcFixes, found) << "the switch as it was";
        EXPECT_TRUE(RunFrames(400).empty()) << "once";
    }
    menus->m_pOptions = options;
}

TEST_F(PcFixesLogicSelfTest, TheOptionsRoundTripAndTheSniperCaseMadeFromItsTemplate)
{
    CConfiguration configuration;
    auto* sys = static_cast<TestSysInterface*>(g_pSysInterface);
    ASSERT_NE(sys, nullptr);
    CConfiguration* before = sys->m_pConfiguration;
    // The configuration lives on this test's stack, so the former pointer is put back at the end,
    // before it goes away.
    sys->m_pConfiguration = &configuration;
    auto* menus = dynamic_cast<ZTK3MenuElements*>(m_Game.m_pMenuElements);
    ASSERT_TRUE(menus && menus->m_pOptions);
    menus->m_pOptions->Init();
    auto* suitcase = static_cast<ZItemTemplateContainer*>(
        m_pRoot->CreateGeom("Container_SuitcaseSniper_01", ZItemTemplateContainer::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(suitcase, nullptr);
    suitcase->m_pBaseGeom->MakeInactive();
    // Entered in the game data's table, where the template is looked up by kind; the scene itself
    // holds no case.
    m_Game.AddItemTemplate(suitcase->GetRef());
    const float at[3] = {10, 0, -20};
    m_pHero->m_pBaseGeom->SetRootPos(at);
    Scenario(false);
    const std::vector<std::string> lines = RunFrames(300);
    const std::vector<std::string> head = {
        "level , pc_fixes=0",
        "pc_fixes=0 InvertHorizontal on before the profile load, 0 after it",
        "pc_fixes=1 InvertHorizontal on before the profile load, 1 after it",
    };
    // Three head lines and sixteen upper-case lines put the case at indices 19 and 20. Whatever
    // follows is not compared here.
    ASSERT_GE(lines.size(), 3u + 16u + 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), head);
    EXPECT_FALSE(CConfiguration::m_bInvertHorizontal[0]) << "the inversion set off afterwards";
    EXPECT_EQ(lines[19], "no sniper case in the scene; template Container_SuitcaseSniper_01");
    // Made under the root group 100 units along x from the player, with the "ITEM" id; a case
    // without a mesh has its mesh centre at 0.
    EXPECT_EQ(lines[20], "sniper case Container_SuitcaseSniper_01 GetCen (110.0 0.0 -20.0), mesh centre (0.0 0.0 0.0), "
                         "111.8 apart, 111.8 horizontally");
    // The letters are 49, 54, 45 and 4D in hex.
    EXPECT_EQ(kSelfTestItemId, 0x4954454Du) << "I in the highest byte";
    EXPECT_FALSE(Settings()->m_bPcFixes);
    sys->m_pConfiguration = before;
}

TEST_F(PcFixesLogicSelfTest, TheTapeOfTheSceneIsAskedWithTheSwitchOffThenOn)
{
    // The tape is drawn only without the desktop fixes; it is asked once per switch value.
    auto* tape = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Item_VHSCassette_01", ZTK3ItemTemplate::kClass, false));
    auto* cassette = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Cassette", ZTK3Item::kClass, false));
    ASSERT_TRUE(tape && cassette);
    // The item is tied to the tape only through its template; the log shows the item's own name,
    // Cassette.
    cassette->m_rTemplate = tape->GetRef();
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        Scenario(found);
        std::vector<std::string> asked;
        // Only the lines on this call are kept, so the other checks of the same frame may change
        // without touching this test.
        for (const std::string& line : RunFrames(300))
            if (line.find("CanPullOutFromInventory") != std::string::npos)
                asked.push_back(line);
        EXPECT_EQ(asked, (std::vector<std::string>{"pc_fixes=0 CanPullOutFromInventory(Cassette) = 1",
                                                   "pc_fixes=1 CanPullOutFromInventory(Cassette) = 0"}));
        EXPECT_EQ(Settings()->m_bPcFixes, found) << "the switch as it was";
    }
}

TEST_F(PcFixesLogicSelfTest, TheWaterRunListsPatchGeomsOnFrame300)
{
    Scenario(false);
    // Scenario has just reset the tests for the logic run. The variable is changed before any
    // frame runs, and the second reset makes sure the new text is the one read.
    hosttest::SetEnv("KELVANE_PCFIXES_TEST", "water");
    SelfTestsReset();
    const float pondAt[3] = {200, -40, 300}, markAt[3] = {5, 6, 7}, deepAt[3] = {0, 0, 0};
    // Each object covers one case: Pond has a water prim with a grid, the marker has no prim and
    // is listed for its name, Fountain has water further down its chain, and Rock has neither and
    // must not appear.
    ZSTDOBJ* pond = StdObj("Pond", pondAt);
    ZSTDOBJ* mark = StdObj("Lake_WaterPatch_Marker", markAt);
    ZSTDOBJ* deep = StdObj("Fountain", deepAt);
    ZSTDOBJ* plain = StdObj("Rock", deepAt);
    ASSERT_TRUE(pond && mark && deep && plain);
    // The grid is read from the water record the prim's data handle (byte 24) names, as the
    // drawing reads it; the same bytes in the prim block itself are not the patch's.
    const uint32_t water = Prim(11), record = Prim(0);
    // The two floats at 72 and 80 are offsets from the object's position: 200 - 50 = 150 and 300 +
    // 25 = 325 give the patch's corner. The flags are printed in hex, so 0x13 shows as 13.
    Field(water, 24, record);
    Field(record, 56, int32_t(8));
    Field(record, 60, int32_t(4));
    Field(record, 64, 400.0f);
    Field(record, 68, 200.0f);
    Field(record, 72, -50.0f);
    Field(record, 80, 25.0f);
    Field(record, 84, uint32_t(0x13));
    // Decoys: a listing that read the prim block directly would show 99 segments and a size of
    // 999.
    Field(water, 56, int32_t(99));
    Field(water, 64, 999.0f);
    pond->m_pBaseGeom->SetPrim(water);
    // The inner call runs first, so the water prim exists before the prim that names it as next.
    // The listing follows the chain from the head: 0, then 11.
    deep->m_pBaseGeom->SetPrim(Prim(0, Prim(11)));   // a water prim inside the chain, not first
    plain->m_pBaseGeom->SetPrim(Prim(6));
    std::vector<std::string> lines = RunFrames(300);
    // The control value is taken from the object after the run, since this test does not set it.
    const std::string control = [&] {
        char text[16];
        SDL_snprintf(text, sizeof text, "%x", pond->m_pBaseGeom->GetControl());
        return std::string(text);
    }();
    const std::vector<std::string> expected = {
        "water manager missing, 0 of 0 patches allocated",
        "geom Pond at (200 -40 300), stdobj 1, prims 11",
        "  patch from (150 325), 400 x 200 in 8 x 4 segments, flags 13, control " + control,
        "geom Lake_WaterPatch_Marker at (5 6 7), stdobj 1, prims",
        "geom Fountain at (0 0 0), stdobj 1, prims 0 11",
    };
    EXPECT_EQ(lines, expected);
    // The objects let go of their handles before TearDown empties the table entries.
    pond->m_pBaseGeom->SetPrim(0);
    deep->m_pBaseGeom->SetPrim(0);
    plain->m_pBaseGeom->SetPrim(0);
}

TEST_F(PcFixesLogicSelfTest, TheGarageMovesThePlayerToTheDoorOnlyOnTheSuburbLevel)
{
    STestLevelControl<ZTK3LevelControlM05> suburb("LevelControlM05");
    // The level control is a local of this test, so the fixture's own is put back at the end.
    m_Game.m_pLevelControl = &*suburb;
    const float doorAt[3] = {300, 0, 400};
    ZSTDOBJ* area = StdObj("GarageActionArea", doorAt);
    ASSERT_NE(area, nullptr);
    suburb->m_pGarageActionGeom = area;
    suburb->m_rGarageAction = uint32_t(AddCUIAction(area, "OpenGaragedoor", "Open Garage Door", 6, 0, 0, 1000, 0));
    ASSERT_NE(suburb->m_rGarageAction, 0u);
    const int before = m_Game.m_LevelLinking.GetCurrentLevelNum();
    hosttest::SetEnv("KELVANE_PCFIXES_TEST", "garage");
    // The M05 level control and its door action are in place for both passes, so the silence on
    // M04 shows that the level code decides. M04 comes first, while the player has not yet been
    // moved.
    for (const char* level : {"M04", "M05"}) {
        m_Game.m_LevelLinking.SetCurrentLevel(level);
        Scenario(false);
        const std::vector<std::string> lines = RunFrames(400);
        if (SDL_strcmp(level, "M05") != 0) {
            EXPECT_TRUE(lines.empty()) << level;
            continue;
        }
        const std::vector<std::string> expected = {
            "moving Vestro to the garage door action area at (300 0 400)",
            "pc_fixes=0 M05 garage door action \"OpenGaragedoor\"",
            "Vestro at (300 0 400)",
            "pc_fixes=0 M05 garage door action \"OpenGaragedoor\"",
            "Vestro at (300 0 400)",
            "pc_fixes=0 M05 garage door action \"OpenGaragedoor\"",
        };
        EXPECT_EQ(lines, expected);
    }
    m_Game.m_LevelLinking.SetCurrentLevel(before);
    m_Game.m_pLevelControl = &*m_Level;
}

}  // namespace
}  // namespace kvntest
