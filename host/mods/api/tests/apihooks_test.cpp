// The engine's event hooks of the mod system: the item class names against a Python
// transcription of their table, the weapon-used ring, the stock mission outcome with and without
// custom rules through the level control, and a kill of something that is no game actor.
#include "engine/scene/gamedata.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "host/mods/api/apihooks.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modsettings.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Counts the deaths and weapon uses the level control hears of, beside its own counting.
class SCountingLevelControl : public ZTK3LevelControl {
public:
    // Both overrides count first and then call the stock method, so the tests see the real outcome
    // as well as the number of calls.
    void WeaponUsed(unsigned long weapon, unsigned long victim) override
    {
        ++m_iWeaponsUsed;
        ZTK3LevelControl::WeaponUsed(weapon, victim);
    }
    void CharacterKilled(unsigned long actor) override
    {
        ++m_iKilled;
        ZTK3LevelControl::CharacterKilled(actor);
    }
    int m_iWeaponsUsed = 0;
    int m_iKilled = 0;
};


using luatest::LuaRuntime;

TEST(ModItemClasses, EveryTypeAsTheTableSays)
{
    // The script prints one class name per line, and the line's index is the item type it belongs
    // to.
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("moditemclasses.py")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string expected;
    int type = 0;
    for (; std::getline(lines, expected); ++type)
        EXPECT_EQ(ModItemClassName(type), expected) << type;
    // type outlives the loop to hold the number of lines read. Without this check a script that
    // printed too little would pass.
    EXPECT_EQ(type, 321);
    // One past the last type and a negative one both have to fall outside the table without being
    // read from it.
    EXPECT_STREQ(ModItemClassName(321), "other");
    EXPECT_STREQ(ModItemClassName(-1), "other");
}

TEST(ModWeaponUsedRing, OneEntryPerTargetAndTheOldestGoes)
{
    ModLuaEquipmentReset();
    PortModOnWeaponUsed(500, 1);
    PortModOnWeaponUsed(501, 1);   // the same target: its entry takes the later weapon
    EXPECT_EQ(ModWeaponUsedEntry(0).m_lWeapon, 501);
    // Two uses against target 1 filled a single entry, so the write position moved only once.
    EXPECT_EQ(ModWeaponUsedNext(), 1);
    // Targets 2 to 32 fill entries 1 to 31, after which the write position wraps to 0, where
    // target 1 still lies.
    for (int target = 2; target <= 32; ++target)
        PortModOnWeaponUsed(600 + target, target);
    EXPECT_EQ(ModWeaponUsedNext(), 0);
    PortModOnWeaponUsed(700, 33);   // the 33rd target overwrites the oldest
    EXPECT_EQ(ModWeaponUsedEntry(0).m_lTarget, 33);
    EXPECT_EQ(ModWeaponUsedEntry(0).m_lWeapon, 700);
    // Only the oldest entry was replaced; target 2 is now the next to go.
    EXPECT_EQ(ModWeaponUsedEntry(1).m_lTarget, 2);
    EXPECT_EQ(ModWeaponUsedNext(), 1);
    // The reset must clear the entries as well as the write position, or an old weapon could be
    // credited with a later kill.
    ModLuaEquipmentReset();
    EXPECT_EQ(ModWeaponUsedEntry(0).m_lTarget, 0);
    EXPECT_EQ(ModWeaponUsedNext(), 0);
}

class ModMissionOutcome : public kvntest::GeomTest {
protected:
    // The Lua runtime is not created here, so a test can check the stock behaviour with no state
    // at all, or add its own mods before starting.
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        m_Game.m_pLevelControl = &m_Level;
    }
    // Lua is released while the level control and game data are still in place. The global pointer
    // goes back to its former value before the base class takes the scene down.
    void TearDown() override
    {
        m_Lua.reset();
        m_Game.m_pLevelControl = nullptr;
        g_pGameData = m_pBefore;
        GeomTest::TearDown();
    }
    void Start(const std::string& main)
    {
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("rules.mod", main));
        m_Lua->Start();
    }
    static std::string G(const char* name) { return LuaRuntime::Global("rules.mod", name); }

    ZTK3GameData m_Game;
    kvntest::STestLevelControl<SCountingLevelControl> m_LevelHolder;
    // A reference into the holder, so it has to be declared after it: members are initialised in
    // declaration order.
    SCountingLevelControl& m_Level = *m_LevelHolder;
    ZGameData* m_pBefore = nullptr;
    std::unique_ptr<LuaRuntime> m_Lua;
};

TEST_F(ModMissionOutcome, WithoutAStateTheStockOutcomeRuns)
{
    // With no mod runtime the answer is false, which lets the level control go on with its own
    // outcome.
    EXPECT_FALSE(PortModSuppressMissionOutcome(true, "x"));
    m_Level.MissionFailed("Caught");
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeFailed);
    EXPECT_STREQ(m_Level.m_szFailedReason, "Caught");
    PortModOnActorKilled(12);   // no state: nothing to tell
}

TEST_F(ModMissionOutcome, CustomRulesTakeTheStockOutcomeOver)
{
    // seen collects every call in order, so a repeated or missing event changes the string. The
    // custom rules are switched on at load, before any outcome arrives.
    Start("kvn.on('mission_outcome', function(kind, reason) seen = (seen or '') .. kind .. '(' .. reason .. ')' end)"
          " kvn.on('actor_killed', function(a, info) killed = tostring(a) .. ':' .. tostring(info) end)"
          " kvn.mission.set_custom_rules(true)");
    hosttest::LogCapture log;
    m_Level.MissionFailed("Target escaped");
    EXPECT_EQ(G("seen"), "fail(Target escaped)");
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);   // no failure menu
    EXPECT_TRUE(log.Has("mods: stock mission fail (Target escaped)")) << log.All();
    EXPECT_TRUE(log.Has("mods: suppressed stock mission fail (Target escaped)")) << log.All();
    // A completion has no reason and reaches the handler as an empty string, not nil, which the
    // concatenation in the script depends on.
    m_Level.MissionCompleted();
    EXPECT_EQ(G("seen"), "fail(Target escaped)complete()");
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);
    // The mod's own fail goes through, its reason cut to 199 characters; the flag stays on.
    ASSERT_EQ(LuaRuntime::Call("rules.mod", "kvn.mission.fail(string.rep('r', 300)) still = true"), "");
    // Custom rules hold back only the stock outcomes. The call from Lua sets the failure even
    // though the same flag is on.
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeFailed);
    EXPECT_EQ(std::string(m_Level.m_szFailedReason), std::string(199, 'r'));
    ASSERT_EQ(LuaRuntime::Call("rules.mod", "kvn.mission.fail()"), "");
    EXPECT_STREQ(m_Level.m_szFailedReason, "Mission Failed");
    // The outcome is put back by hand so that the next stock failure can show whether the flag
    // survived the mod's own fail.
    m_Level.m_eMissionOutcome = ZTK3LevelControl::kOutcomeNone;
    m_Level.MissionFailed("again");
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);
    // Once the flag is cleared, the same stock call that was held back above sets the outcome
    // again.
    ModLuaOutcomeSuppressReset();   // scene unload
    m_Level.MissionCompleted();
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted);

    // A kill of an object that is no game actor: its ref and nil.
    kvntest::STestGeom* crate = Object(m_pRoot, "Crate");
    // The handler still runs for an object that is no actor, but it gets the bare ref number where
    // an actor would be a table.
    m_Level.CharacterKilled(crate->GetRef());
    EXPECT_EQ(G("killed"), std::to_string(crate->GetRef()) + ":nil");
    EXPECT_EQ(m_Level.m_iKilled, 1);
}

TEST_F(ModMissionOutcome, RatingLevelAndObjectivesWithoutTheirSystems)
{
    Start("-- nothing at load");
    m_Level.m_stats.shots_fired = 4;
    // Call returns the error text, so the empty string says that every statement ran. The one
    // expected error, a missing objective text, is caught by pcall inside the script.
    ASSERT_EQ(LuaRuntime::Call("rules.mod", "local r = kvn.rating.live() live = r.rating .. ':' .. tostring(r.suit_lost)"
                                            " .. ':' .. r.shots_fired .. ':' .. #r.reasons .. ':' .. tostring(r.hushed_vanisher)"
                                            " local show, details = kvn.rating.display() shown = tostring(show) .. tostring(details)"
                                            " json = tostring(kvn.level.load_json('no/such.json')) active = tostring(kvn.level.active())"
                                            " kvn.mission.complete_objective(2) kvn.mission.set_objective_text(1, 'x')"
                                            " ok = pcall(kvn.mission.set_objective_text, 1) time = kvn.mission.level_time()"),
              "");
    // The shots come straight from the level control's statistics; the other fields keep their
    // neutral values, with an empty list of reasons.
    EXPECT_EQ(G("live"), "N/A:false:4:0:false");
    EXPECT_EQ(G("shown"), "falsefalse");   // the built-in rating mod is not there
    EXPECT_EQ(G("json"), "nil");
    EXPECT_EQ(G("active"), "nil");
    EXPECT_EQ(G("ok"), "false");
    // Without a level control live() returns nil, and complete and fail do nothing and raise no
    // error.
    m_Game.m_pLevelControl = nullptr;
    ASSERT_EQ(LuaRuntime::Call("rules.mod", "none = kvn.rating.live() == nil kvn.mission.complete() kvn.mission.fail('x')"), "");
    EXPECT_EQ(G("none"), "true");
}

// The built-in rating mod's two yes/no settings, found as any other setting (ASCII case aside).
TEST_F(ModMissionOutcome, TheRatingDisplayReadsTheBuiltInRatingMod)
{
    // This test builds the runtime itself because the built-in mod has to be added before Start.
    // Its keys are written 'Show' and 'DETAILS' but set below in lower case, which is what tests
    // the case rule.
    m_Lua = std::make_unique<LuaRuntime>();
    ASSERT_TRUE(m_Lua->BuiltIn("rating", "kelvane.rating",
                               R"({"id": "kelvane.rating", "name": "Rating", "settings": [)"
                               R"({"key": "Show", "type": "bool", "default": true},)"
                               R"({"key": "DETAILS", "type": "bool", "default": true}]})"));
    ASSERT_TRUE(m_Lua->Mod("rules.mod", "-- nothing at load"));
    m_Lua->Start();
    struct SRow {
        bool show, details;
        const char* shown;
    };
    // The last row is the special one: with show off, details reads false although its own setting
    // is true.
    const SRow rows[] = {{true, true, "truetrue"}, {true, false, "truefalse"}, {false, true, "falsefalse"}};
    for (const SRow& row : rows) {
        ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.rating", "show", row.show, 0, nullptr, MODSETTINGKIND_BOOL));
        ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.rating", "details", row.details, 0, nullptr, MODSETTINGKIND_BOOL));
        ASSERT_EQ(LuaRuntime::Call("rules.mod", "local show, details = kvn.rating.display() shown = tostring(show) .. tostring(details)"), "");
        EXPECT_EQ(G("shown"), row.shown) << row.show << row.details;
    }
}

// A level control that notes the objective calls it gets.
class SObjectiveLevel : public ZTK3LevelControl {
public:
    // Neither override calls the stock method; the calls are only written down, in order, as text.
    void CompleteObjective(int index, bool flag) override { m_Calls += "done " + std::to_string(index) + (flag ? " yes;" : " no;"); }
    void ChangeObjectiveText(int index, const char* text) override
    {
        // The length and the first three characters are enough to tell a cut text from a whole
        // one.
        m_Calls += "text " + std::to_string(index) + " " + std::to_string(SDL_strlen(text)) + " " + std::string(text).substr(0, 3) + ";";
    }
    std::string m_Calls;
};

TEST_F(ModMissionOutcome, ObjectiveCallsReachTheLevelControl)
{
    kvntest::STestLevelControl<SObjectiveLevel> levelHolder;
    SObjectiveLevel& level = *levelHolder;
    // This level control takes the place of the fixture's, so the calls from Lua arrive here.
    m_Game.m_pLevelControl = &level;
    Start("-- nothing at load");
    // A missing flag and an explicit nil both mean true; only false is passed on as false. The
    // long text has 3 + 297 = 300 characters and arrives as its first 127.
    ASSERT_EQ(LuaRuntime::Call("rules.mod", "kvn.mission.complete_objective(2) kvn.mission.complete_objective(2, nil)"
                                            " kvn.mission.complete_objective(2, false) kvn.mission.complete_objective(5, true)"
                                            " kvn.mission.set_objective_text(1, 'abc' .. string.rep('x', 297))"
                                            " kvn.mission.set_objective_text(3, 'Go')"),
              "");
    EXPECT_EQ(level.m_Calls, "done 2 yes;done 2 yes;done 2 no;done 5 yes;text 1 127 abc;text 3 2 Go;");
}

// load_json reads a mod's file and gives it to Lua; a file over 1 MiB is not read at all.
TEST_F(ModMissionOutcome, LoadJsonReadsAModsFileUpToOneMebibyte)
{
    const size_t kMiB = 1u << 20;
    std::string exact = R"({"big": true})";
    // JSON allows spaces after the value, so the padding brings the file to exactly 1048576 bytes
    // and it still parses. over.json is the same text with one more space, so size alone can make
    // it fail.
    exact.resize(kMiB, ' ');
    m_Lua = std::make_unique<LuaRuntime>();
    ASSERT_TRUE(m_Lua->Mod("rules.mod", "-- nothing at load",
                           {{"data/a.json", R"({"x": [1, 2], "name": "Bell"})"},
                            {"data/exact.json", exact},
                            {"data/over.json", exact + " "},
                            {"data/bad.json", "{\"x\": "}}));
    m_Lua->Start();
    // The JSON array becomes a Lua list counted from 1: x[2] is 2 and #x is 2, which with the name
    // gives 2Bell2. The file that is too large and the one cut short both return nil and raise
    // nothing.
    ASSERT_EQ(LuaRuntime::Call("rules.mod", "local t = kvn.level.load_json('data/a.json') a = t.x[2] .. t.name .. #t.x"
                                            " exact = tostring(kvn.level.load_json('data/exact.json').big)"
                                            " over = tostring(kvn.level.load_json('data/over.json'))"
                                            " bad = tostring(kvn.level.load_json('data/bad.json'))"),
              "");
    EXPECT_EQ(G("a"), "2Bell2");
    EXPECT_EQ(G("exact"), "true");
    EXPECT_EQ(G("over"), "nil");
    EXPECT_EQ(G("bad"), "nil");
}

TEST_F(ModMissionOutcome, WithoutAStateACompletionRunsToo)
{
    // A completion has no reason to give, so a null one must be accepted.
    EXPECT_FALSE(PortModSuppressMissionOutcome(false, nullptr));
    m_Level.MissionCompleted();
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted);
}

// With the mods' custom rules, the failure after the player's death is offered again every
// frame: the death time stays, and the stock failure never runs.
TEST_F(ModMissionOutcome, ASuppressedDeathFailureIsAskedAgainEachFrame)
{
    Start("kvn.on('mission_outcome', function(kind, reason) asked = (asked or 0) + 1 end)"
          " kvn.mission.set_custom_rules(true)");
    m_pSys->SetTime(1024);
    // The clock runs at 1024 ticks to the second, so this puts the death at tick 1024. The next
    // line moves the clock to 8193, one tick more than seven seconds later.
    m_Level.m_fPlayerDeathTime = 1.0f;
    m_pSys->SetTime(1024 + 7 * 1024 + 1);
    for (int frame = 0; frame < 3; ++frame)
        m_Level.FrameUpdate();
    // One question for each FrameUpdate. Had the first refusal cleared the death time, the count
    // would have stopped at 1.
    EXPECT_EQ(G("asked"), "3");
    EXPECT_EQ(m_Level.m_fPlayerDeathTime, 1.0f);
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);
}

}  // namespace
