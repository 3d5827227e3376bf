// The level control's mission and statistics natives through their adapters: the tape statistic
// in disguise and in the player's own suit and after the tape is stolen, accident kills once per
// actor and not after damage, the whole difficulty record through the script's pointer, the
// frisk operation's start value, and the counters that count with and without a level control.
#include "game/natives/silevelcontrol.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/tests/teskertestsupport.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The statistics are a static member of the level control class and outlive any one test, so they
// are zeroed on both sides of each test to keep counts from carrying over.
class LevelStatsNatives : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        std::memset(&ZTK3LevelControl::m_stats, 0, sizeof ZTK3LevelControl::m_stats);
    }
    void TearDown() override
    {
        std::memset(&ZTK3LevelControl::m_stats, 0, sizeof ZTK3LevelControl::m_stats);
        TeskerTest::TearDown();
    }
};

// The count runs 0, 1, 2, 2, 0, 0 through the calls: ignored without a level control, 1 in
// disguise, 2 in the own suit, unchanged by a later disguise, 0 once the tape is stolen, and still
// 0 when filmed afterwards.
TEST_F(LevelStatsNatives, CaughtOnTapeKeepsTheOwnSuitUntilTheTapeIsStolen)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestGeom* suit = Object(m_pRoot, "suit");
    kvntest::STestGeom* disguise = Object(m_pRoot, "disguise");
    // The own suit is recognised by the current outfit being the default one, so the test switches
    // between suit and disguise by changing m_pCurrentOutfit alone.
    hero->m_pDefaultOutfit = suit;
    // A reference to the static record, so it stays valid when the level control is created later
    // and shows what the rows write.
    uint32_t& caught = ZTK3LevelControl::m_stats.caught_on_tape;

    hero->m_pCurrentOutfit = disguise;
    ScriptAdapter_Silevelcontrol__Caughtontape();
    EXPECT_EQ(caught, 0u) << "no level control";
    kvntest::STestLevelControl<> levelHolder;
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControl& level = *levelHolder;
    ASSERT_EQ(m_Game.GetLevelControl(), &level);
    ScriptAdapter_Silevelcontrol__Caughtontape();
    EXPECT_EQ(caught, 1u) << "in disguise";
    hero->m_pCurrentOutfit = suit;
    ScriptAdapter_Silevelcontrol__Caughtontape();
    EXPECT_EQ(caught, 2u) << "in his own suit";
    hero->m_pCurrentOutfit = disguise;
    ScriptAdapter_Silevelcontrol__Caughtontape();
    EXPECT_EQ(caught, 2u) << "a disguised filming never lowers it";
    ScriptAdapter_Silevelcontrol__Tapestolen();
    EXPECT_EQ(caught, 0u);
    EXPECT_TRUE(level.m_bTapeStolen);
    hero->m_pCurrentOutfit = suit;
    ScriptAdapter_Silevelcontrol__Caughtontape();
    EXPECT_EQ(caught, 0u) << "the tape is gone";
    // The game's pointer is cleared while the holder is still alive; the holder goes at the end of
    // this scope.
    m_Game.m_pLevelControl = nullptr;
}

TEST_F(LevelStatsNatives, AnAccidentKillCountsOncePerActorAndNotAfterDamageUnlessIgnored)
{
    ZTK3Actor* fell = Actor<ZTK3Actor>("fell");
    ZTK3Actor* shot = Actor<ZTK3Actor>("shot");
    kvntest::STestGeom* gun = Object(m_pRoot, "gun");
    ASSERT_TRUE(fell && shot && gun);
    // A weapon REF left in this field is what marks the actor as damaged; no damage is actually
    // dealt here.
    shot->m_rLastDamageWeapon = gun->GetRef();
    uint32_t& kills = ZTK3LevelControl::m_stats.accident_kills;
    const uint32_t fellRef = uint32_t(fell->GetRef()), shotRef = uint32_t(shot->GetRef());

    // The refused call must not mark the actor as counted, or the first call with a level control
    // below would leave the count at 0.
    ScriptAdapter_Silevelcontrol__Incaccidentkill(fellRef);
    EXPECT_EQ(kills, 0u) << "no level control";
    kvntest::STestLevelControl<> levelHolder;
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControl& level = *levelHolder;
    ScriptAdapter_Silevelcontrol__Incaccidentkill(fellRef);
    ScriptAdapter_Silevelcontrol__Incaccidentkill(fellRef);
    EXPECT_EQ(kills, 1u) << "once per actor";
    ScriptAdapter_Silevelcontrol__Incaccidentkill(shotRef);
    EXPECT_EQ(kills, 1u) << "he took damage";
    ScriptAdapter_Silevelcontrol__Incaccidentkill(uint32_t(gun->GetRef()));
    EXPECT_EQ(kills, 1u) << "not an actor";
    // The same actor was turned down above because of his damage, and that refusal does not use up
    // his one count: this variant takes the total from 1 to 2, and repeating it adds nothing.
    ScriptAdapter_Silevelcontrol__Incaccidentkillignoredamage(shotRef);
    EXPECT_EQ(kills, 2u);
    ScriptAdapter_Silevelcontrol__Incaccidentkillignoredamage(shotRef);
    EXPECT_EQ(kills, 2u);
    // An accident kill's body is not counted as found.
    ScriptAdapter_Silevelcontrol__Incbodiesfound(fellRef);
    EXPECT_EQ(ZTK3LevelControl::m_stats.bodies_found, 0u);
    m_Game.m_pLevelControl = nullptr;
}

TEST_F(LevelStatsNatives, TheDifficultyRowWritesTheWholeRecordAndNothingAfterIt)
{
    // Three recognisable values spread over the record; two are checked again below by word
    // position, StandDownTime at word 0 and GuardHitpoints at word 29.
    m_Game.m_DifficultySettings.StandDownTime = 33.0f;
    m_Game.m_DifficultySettings.GuardHitpoints = 77;
    m_Game.m_DifficultySettings.MaxMoneyMultiplier = 4.5f;
    const sDifficultySettings expect = m_Game.GetDifficultySettings();
    // The record is 164 bytes, or 41 words, so a buffer of 42 leaves one word behind it. The 0xA5
    // fill shows up both a field the row skipped and a write past the end.
    uint32_t buffer[42];
    std::memset(buffer, 0xA5, sizeof buffer);
    ScriptAdapter_Silevelcontrol__Getdifficultysettings(reinterpret_cast<sDifficultySettings*>(buffer));
    EXPECT_EQ(std::memcmp(buffer, &expect, 164), 0);
    EXPECT_EQ(buffer[40], expect.m_Reserved[5]);
    EXPECT_EQ(buffer[41], 0xA5A5A5A5u) << "the canary after the record";
    float first;
    std::memcpy(&first, buffer, sizeof first);
    EXPECT_EQ(first, 33.0f);
    EXPECT_EQ(int32_t(buffer[29]), 77);
}

TEST_F(LevelStatsNatives, FriskStateAndCountersWithAndWithoutALevelControl)
{
    // Relies on no earlier frisk having changed the state, so this check has to come before the
    // set call.
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getfriskoperation(), 3) << "before any frisk";
    ScriptAdapter_Silevelcontrol__Setfriskoperation(9);
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Getfriskoperation(), 9) << "no range check";
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Iscontainerallowedhere(0), 1) << "no level control: allowed";

    const sStatStruct& s = ZTK3LevelControl::m_stats;
    // Head shots, failed frisks and sniped targets count without a level control; sedated bodies
    // and close combat kills are dropped until one exists.
    ScriptAdapter_Silevelcontrol__Incheadshots();
    ScriptAdapter_Silevelcontrol__Incfriskfails();
    ScriptAdapter_Silevelcontrol__Inctargetssniped();
    ScriptAdapter_Silevelcontrol__Incsedatedbodiesfound();
    ScriptAdapter_Silevelcontrol__Incclosecombatkill();
    EXPECT_EQ(s.head_shots, 1u);
    EXPECT_EQ(s.frisk_failed, 1u);
    EXPECT_EQ(s.targets_sniped, 1u);
    EXPECT_EQ(s.sedated_bodies_found, 0u) << "only with a level control";
    EXPECT_EQ(s.close_combat_kills, 0u);
    kvntest::STestLevelControl<> levelHolder;  // clears the statistics
    ASSERT_TRUE(levelHolder);
    ZTK3LevelControl& level = *levelHolder;
    ScriptAdapter_Silevelcontrol__Incsedatedbodiesfound();
    ScriptAdapter_Silevelcontrol__Incbloodtrailsfound();
    ScriptAdapter_Silevelcontrol__Incclosecombatkill();
    ScriptAdapter_Silevelcontrol__Incheadshots();
    EXPECT_EQ(s.sedated_bodies_found, 1u);
    EXPECT_EQ(s.blood_trails_found, 1u);
    EXPECT_EQ(s.close_combat_kills, 1u);
    // The one head shot counted before the level control existed was cleared with the other
    // statistics, so this reads 1 and not 2.
    EXPECT_EQ(s.head_shots, 1u);
    m_Game.m_pLevelControl = nullptr;
}

TEST_F(LevelStatsNatives, CaughtOnTapeWithoutAPlayerRecordsNothing)
{
    // A level control is present so that the missing player is the reason nothing is counted;
    // without one the row would record nothing anyway.
    kvntest::STestLevelControl<> level;
    ASSERT_TRUE(level);
    ASSERT_EQ(m_Game.GetLevelControl(), level.get());
    // The player pointer is put back right after the call and before the check, so the fixture's
    // teardown finds the value it had.
    ZTesker3* hero = m_Game.m_pTesker;
    m_Game.m_pTesker = nullptr;
    ScriptAdapter_Silevelcontrol__Caughtontape();
    m_Game.m_pTesker = hero;
    EXPECT_EQ(ZTK3LevelControl::m_stats.caught_on_tape, 0u) << "nobody was filmed";
    m_Game.m_pLevelControl = nullptr;
}

}  // namespace
