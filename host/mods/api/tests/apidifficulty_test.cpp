// kvn.difficulty through a fixture mod: what set keeps, how calls accumulate until reset, and the
// values the game then reads (through the game data and through the override hook).
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/moddifficulty.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luatest::LuaRuntime;

// Runs Lua snippets that set, accumulate and reset difficulty overrides, then checks the values
// the game would read. A test hands a chunk to the loaded mod through LuaRuntime::Call, where an
// empty result means it ran without an error. The outcome is then read from a settings record
// passed through the override hook, from the fixture's game data, or from the mod's globals. The
// fixture's game data stands in g_pGameData during a test, and TearDown puts the earlier pointer
// back.
class ModLuaDifficulty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Lua.Mod("diff.mod", "-- sets nothing at load"));
        m_Lua.Start();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
    }
    void TearDown() override { g_pGameData = m_pBefore; }

    // Starts from a default-constructed record, so a field without an override comes back at its
    // stock value.
    static sDifficultySettings Read()
    {
        sDifficultySettings record;
        PortModApplyDifficulty(record);
        return record;
    }

    LuaRuntime m_Lua;
    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
};

TEST_F(ModLuaDifficulty, SetKeepsUsableValuesOnly)
{
    // One table mixes usable and unusable values: an unusable one is skipped without an error and
    // does not stop the others from being kept. In Lua 0/0 is NaN and 1/0 is infinity.
    ASSERT_EQ(LuaRuntime::Call("diff.mod", "kvn.difficulty.set{guard_hp = 1e12, civilian_hp = -1e12, target_hp = 2.9,"
                                           " tesker_hp = '41.5', relaxed_fov = 0/0, alert_vision_range = 1/0,"
                                           " headshots_against_tesker = 1, shot_hearing_range = 'far',"
                                           " aim_speed = 1e300, alert_fov = -1e39}"),
              "");
    const sDifficultySettings stock{};
    const sDifficultySettings read = Read();
    EXPECT_EQ(read.GuardHitpoints, 2147483647);
    // -1e12 is clamped to the smallest int, written as a subtraction because 2147483648 does not
    // fit an int literal.
    EXPECT_EQ(read.CivilianHitpoints, -2147483647 - 1);
    EXPECT_EQ(read.TargetHitpoints, 2);
    EXPECT_EQ(read.TeskerHitpoints, 41);   // a numeric string counts, floored
    EXPECT_EQ(read.ActorRelaxedFOV, stock.ActorRelaxedFOV);
    EXPECT_EQ(read.ActorAlertVisionRange, stock.ActorAlertVisionRange);
    // The number 1 is not taken for a boolean; only the later call with true changes this field.
    EXPECT_EQ(read.HeadshotsAgainstTesker, stock.HeadshotsAgainstTesker);
    EXPECT_EQ(read.ShotHearingRange, stock.ShotHearingRange);
    // Finite as doubles, but beyond a float's range: the record would hold an infinity.
    EXPECT_EQ(read.AimSpeed, stock.AimSpeed);
    EXPECT_EQ(read.ActorAlertFOV, stock.ActorAlertFOV);
    ASSERT_EQ(LuaRuntime::Call("diff.mod", "kvn.difficulty.set{headshots_against_tesker = true}"), "");
    EXPECT_TRUE(Read().HeadshotsAgainstTesker);
    // An argument that is no table raises a Lua error, unlike a bad value inside a table.
    EXPECT_NE(LuaRuntime::Call("diff.mod", "kvn.difficulty.set(3)").find("bad argument #1 to 'set'"), std::string::npos);
}

TEST_F(ModLuaDifficulty, CallsAccumulateUntilReset)
{
    ASSERT_EQ(LuaRuntime::Call("diff.mod", "kvn.difficulty.set{aim_speed = 2} kvn.difficulty.set{alert_fov = 90}"), "");
    EXPECT_EQ(Read().AimSpeed, 2.0f);
    EXPECT_EQ(Read().ActorAlertFOV, 90.0f);
    // The game data's copy follows the override, and a reset brings the stock values back.
    m_Game.m_DifficultySettings.AimSpeed = 0.7f;
    // The getter returns the override, yet the 0.7 written to the member survives underneath and
    // shows again after the reset.
    EXPECT_EQ(m_Game.GetDifficultySettings().AimSpeed, 2.0f);
    ASSERT_EQ(LuaRuntime::Call("diff.mod", "kvn.difficulty.reset()"), "");
    EXPECT_EQ(Read().AimSpeed, sDifficultySettings().AimSpeed);
    EXPECT_EQ(Read().ActorAlertFOV, sDifficultySettings().ActorAlertFOV);
    EXPECT_EQ(m_Game.GetDifficultySettings().AimSpeed, 0.7f);
}

TEST_F(ModLuaDifficulty, GetReadsTheGameDataWithOverrides)
{
    // The results are assigned without local, which makes them globals of the mod that
    // LuaRuntime::Global can read.
    ASSERT_EQ(LuaRuntime::Call("diff.mod", "kvn.difficulty.set{money_multiplier = 3, guard_hp = 7}"
                                           " local d = kvn.difficulty.get() money = d.money_multiplier"
                                           " guard = d.guard_hp level = d.level fov = d.relaxed_fov"
                                           " heads = tostring(d.headshots_against_tesker)"),
              "");
    // The multiplier comes back as a Lua float and prints as 3.0, while the hitpoints stay an
    // integer and print as 7.
    EXPECT_EQ(LuaRuntime::Global("diff.mod", "money"), "3.0");
    EXPECT_EQ(LuaRuntime::Global("diff.mod", "guard"), "7");
    EXPECT_EQ(LuaRuntime::Global("diff.mod", "level"), "0");
    EXPECT_EQ(LuaRuntime::Global("diff.mod", "fov"), "60.0");
    EXPECT_EQ(LuaRuntime::Global("diff.mod", "heads"), "false");
    g_pGameData = nullptr;
    ASSERT_EQ(LuaRuntime::Call("diff.mod", "none = kvn.difficulty.get() == nil"), "");
    EXPECT_EQ(LuaRuntime::Global("diff.mod", "none"), "true");
}

}  // namespace
