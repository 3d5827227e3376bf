// The player's health and death on a fake clock: the display's hitpoints, hit reactions
// spaced by half a second, healing and the adrenaline's drain, the kevlar vest, god mode, the
// last stand won by head shots or lost, and the in-game death's cut, short form and mission
// failure with the time multiplier given back.
#include "engine/animphys/rigidbody.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskeractiondieingame.h"
#include "game/player/tests/teskertestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kvntest::TeskerTest;

// A level control that notes what the player tells it.
class SDeathLevelControl : public ZTK3LevelControl {
public:
    // Noted without a call to the base, so the level control's own handling of a death does not
    // run here. MissionFailed below does pass on to the base, because a test reads the outcome and
    // the reason text it sets.
    void TeskerDied() override { m_Calls.push_back("TeskerDied"); }
    void TeskerNearDeath() override { m_Calls.push_back("TeskerNearDeath"); }
    void MissionFailed(const char* reason) override
    {
        // A null reason is noted as an empty text, since a std::string must not be built from
        // null; the base still gets the pointer as it came.
        m_Calls.push_back(std::string("MissionFailed(") + (reason ? reason : "") + ")");
        ZTK3LevelControl::MissionFailed(reason);
    }
    // Compares whole entries, so a mission failure counts only together with its reason: a failure
    // with another text does not match kFailed.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& line : m_Calls)
            n += line == call;
        return n;
    }
    std::vector<std::string> m_Calls;
};

// Must be put together exactly as MissionFailed above writes its entry, or the counts of kFailed
// stay at 0.
const std::string kFailed = std::string("MissionFailed(") + ZTeskerActionDieIngame::kFailedText + ")";

// The god mode flag, the system's time multiplier with its lock and the table of hit reaction
// handles are shared by all players, so the fixture puts them back before and after each test. A
// test that ends in a failed ASSERT then leaves nothing behind for the next one.
class TeskerDamage : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_Game.m_pLevelControl = &m_Level;
        g_lGodMode = 0;
        // The lock goes first: while it is held, a new multiplier does not take, and the 1.0 would
        // be lost.
        m_pSys->Reset_TimeMultiplier_Lock();
        m_pSys->Set_TimeMultiplier(1.0f);
        for (ZAnimVariationHandle& handle : ZTesker3::s_aHitAnims)
            handle = ZAnimVariationHandle();
    }
    void TearDown() override
    {
        g_lGodMode = 0;
        m_pSys->Reset_TimeMultiplier_Lock();
        m_pSys->Set_TimeMultiplier(1.0f);
        for (ZAnimVariationHandle& handle : ZTesker3::s_aHitAnims)
            handle = ZAnimVariationHandle();
        TeskerTest::TearDown();
    }
    // Frames at a rate: the clock moves by whole ticks, carrying the fractions over.
    void Frames(ZTesker3* hero, int frames, double fps, bool runQueue = false)
    {
        for (int i = 0; i < frames; ++i) {
            m_fCarry += 1024.0 / fps;
            const int32_t ticks = int32_t(m_fCarry);
            m_fCarry -= ticks;
            Step(ticks);
            hero->UpdateDeathSequence();
            hero->UpdateAdrenaline();
            if (runQueue && hero->ActionQueue())
                hero->ActionQueue()->Update();
        }
    }
    // True when the multiplier is free again: a new value takes.
    bool MultiplierUnlocked()
    {
        const float before = m_pSys->Get_TimeMultiplier();
        m_pSys->Set_TimeMultiplier(0.5f);
        const bool took = m_pSys->Get_TimeMultiplier() == 0.5f;
        m_pSys->Set_TimeMultiplier(before);
        return took;
    }

    kvntest::STestLevelControl<SDeathLevelControl> m_LevelHolder;
    // Bound to the object inside the holder, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    SDeathLevelControl& m_Level = *m_LevelHolder;
    double m_fCarry = 0.0;
};

TEST_F(TeskerDamage, HitpointsAreAPercentageNeverBelowZeroAndNoneForAZeroMaximum)
{
    // The percentage is cut off, not rounded: 59.9 of 60 is 99.8 and shows 99, so 100 stands for
    // full health alone. A maximum of 0 gives 0 instead of a division by zero.
    const struct {
        float health, maximum;
        int shown;
    } rows[] = {{60, 60, 100}, {30, 60, 50}, {59.9f, 60, 99}, {0, 60, 0}, {-0.5f, 60, 0}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(ZTesker3::HitpointsPercent(row.health, row.maximum), row.shown) << row.health << "/" << row.maximum;
}

TEST_F(TeskerDamage, HealthLossStartsTheLastStandAtZeroAndGodModeKeepsHealth)
{
    // The display gets a fraction made from the whole percentage: 60 - 15 leaves 45 of 60, which
    // is 75 percent and so 0.75.
    const struct {
        float start, damage;
        bool god;
        float health;
        bool sequence;
        float shown;
    } rows[] = {
        {60, 15, false, 45, false, 0.75f},
        {60, 60, false, 0, true, 0.0f},     // exactly no health
        {30, 30.5f, false, 0, true, 0.0f},  // -0.5 shows none; the last stand sets 0
        {60, 60, true, 60, false, 1.0f},    // god mode: the display still hears of it
    };
    int n = 0;
    for (const auto& row : rows) {
        // A new player for each row, because a last stand leaves its traces in the player.
        ZTesker3* hero = Hero(("hero" + std::to_string(n++)).c_str());
        ASSERT_NE(hero, nullptr);
        g_lGodMode = row.god ? 1 : 0;
        hero->m_fHealth = row.start;
        hero->TakeDamageBase(row.damage);
        EXPECT_FLOAT_EQ(hero->m_fHealth, row.health) << row.start << " - " << row.damage;
        EXPECT_EQ(hero->m_bDeathSequence, row.sequence) << row.start << " - " << row.damage;
        EXPECT_FLOAT_EQ(m_pHud->m_fHealth, row.shown) << row.start << " - " << row.damage;
        // A running last stand holds the lock on the time multiplier, so it is ended before the
        // next row makes its player.
        hero->AbortDeathSequence();
        g_lGodMode = 0;
    }
}

TEST_F(TeskerDamage, HitReactionsAreHalfASecondApart)
{
    // In ticks of 1/1024 s: 410 is about 0.4 s, 512 exactly half a second, 614 about 0.6 s.
    // Exactly half a second is still too soon; the gap has to be longer.
    const struct {
        int32_t gap;  // ticks between two hits
        bool second;  // the second hit counts as a reaction
    } rows[] = {{410, false}, {512, false}, {614, true}};
    int n = 0;
    for (const auto& row : rows) {
        ZTesker3* hero = Hero(("hero" + std::to_string(n++)).c_str());
        ASSERT_NE(hero, nullptr);
        // Set after the player looked the reactions up (the test's body has none).
        for (ZAnimVariationHandle& handle : ZTesker3::s_aHitAnims)
            handle.m_iHandle = 3;
        // Two seconds pass first, so that the first hit cannot fall within half a second of
        // whatever time the new player holds as his last reaction.
        Step(2048);
        hero->TakeDamage(1.0f, nullptr, nullptr, 1, false);
        const int32_t first = hero->m_tLastHitAnim.secs;
        EXPECT_EQ(first, m_pSys->m_FrameTime.secs);
        Step(row.gap);
        hero->TakeDamage(1.0f, nullptr, nullptr, 1, false);
        // The time stamp moves only when a hit counts as a reaction, so comparing it with the
        // first one tells whether the second hit did. The health lost plays no part in this.
        EXPECT_EQ(hero->m_tLastHitAnim.secs != first, row.second) << row.gap;
    }
}

TEST_F(TeskerDamage, HitGroupsChooseTheReaction)
{
    // The rows to watch are those where the hit group does not decide alone. A head hit from
    // behind takes the torso's back reaction, and so do groups 3 and 7 even from the front.
    // Crouching still turns the leg groups 6 and 9 into the torso's front reaction, for 9 even
    // though the hit comes from behind.
    const struct {
        unsigned group;
        bool front, crouchStill;
        int slot;
    } rows[] = {
        {0, true, false, ZTesker3::kHitTorsoFront},  {1, false, false, ZTesker3::kHitTorsoBack},
        {2, true, false, ZTesker3::kHitHeadFront},   {2, false, false, ZTesker3::kHitTorsoBack},
        {5, false, false, ZTesker3::kHitLShoulderBack}, {6, true, false, ZTesker3::kHitLLegFront},
        {6, true, true, ZTesker3::kHitTorsoFront},   {8, true, false, ZTesker3::kHitRShoulderFront},
        {9, false, false, ZTesker3::kHitRLegBack},   {9, false, true, ZTesker3::kHitTorsoFront},
        {3, true, false, ZTesker3::kHitTorsoBack},   {7, true, false, ZTesker3::kHitTorsoBack},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZTesker3::HitAnimSlot(row.group, row.front, row.crouchStill), row.slot) << row.group;
}

TEST_F(TeskerDamage, AdrenalineHealsUpToTheMaximumAndDrainsAfterTwoMinutesNeverBelowOne)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->m_fMaxHealth = 60.0f;
    hero->m_fHealth = 50.0f;
    // Only 10 of the 30 fit under the maximum of 60, and only these 10 count as adrenaline. Were
    // all 30 counted, the drain would later take health the player had before.
    hero->GiveHealth(30.0f, true);
    EXPECT_FLOAT_EQ(hero->m_fHealth, 60.0f);
    EXPECT_FLOAT_EQ(hero->m_fAdrenaline, 10.0f);
    EXPECT_FLOAT_EQ(hero->m_fAdrenalineDelay, 120.0f);
    EXPECT_FLOAT_EQ(m_pHud->m_fHealth, 1.0f);
    hero->GiveHealth(0.0f, true);
    hero->GiveHealth(-5.0f, true);
    EXPECT_FLOAT_EQ(hero->m_fAdrenaline, 10.0f) << "nothing given";

    // 119 of the 120 seconds of delay, so nothing may have drained yet.
    Frames(hero, 30 * 119, 30.0);
    EXPECT_FLOAT_EQ(hero->m_fHealth, 60.0f) << "the delay holds";
    Frames(hero, 30 * 6, 30.0);  // 1 s more of delay, then 5 s of drain
    // The drain takes 1 health a second, so 5 s bring 60 down to 55. The tolerance allows for the
    // drain falling on frames rather than on exact seconds.
    EXPECT_NEAR(hero->m_fHealth, 55.0f, 0.05f);
    EXPECT_NEAR(hero->m_fAdrenaline, 5.0f, 0.05f);
    // Twice the time the remaining 5 need, to show that the drain ends with the adrenaline and
    // leaves the 50 the player began with.
    Frames(hero, 30 * 10, 30.0);
    EXPECT_NEAR(hero->m_fHealth, 50.0f, 0.05f) << "only the adrenaline part goes";
    EXPECT_FLOAT_EQ(hero->m_fAdrenaline, 0.0f);

    // Hurt meanwhile: the drain stops at 1.
    hero->m_fHealth = 50.0f;
    // Health 60 with 10 of adrenaline, then 3.5 after the damage. 130 s are the 120 of delay and
    // 10 of drain, which would end at -6.5. The drain stops at 1 instead and drops the adrenaline
    // it could not take.
    hero->GiveHealth(10.0f, true);
    hero->TakeDamageBase(56.5f);
    ASSERT_FLOAT_EQ(hero->m_fHealth, 3.5f);
    Frames(hero, 30 * 130, 30.0);
    EXPECT_FLOAT_EQ(hero->m_fHealth, 1.0f);
    EXPECT_FLOAT_EQ(hero->m_fAdrenaline, 0.0f);
}

TEST_F(TeskerDamage, KevlarVestSharesByOutfit)
{
    // Bit 0x400 lowers the damage to 65 in any outfit, bit 0x80 only in the player's own suit.
    // With neither bit the vest still takes 15 of 100 in his own suit. With 0x80 in another outfit
    // it takes nothing.
    const struct {
        bool vest;
        uint32_t flags;
        bool ownSuit;
        float damage;
    } rows[] = {
        {false, 0x480, true, 100.0f}, {true, 0x80, true, 65.0f}, {true, 0x400, true, 65.0f},
        {true, 0x1, true, 85.0f},     {true, 0x400, false, 65.0f}, {true, 0x80, false, 100.0f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(ZTesker3::KevlarDamage(100.0f, row.vest, row.flags, row.ownSuit), row.damage)
            << row.vest << " " << std::hex << row.flags << " " << row.ownSuit;
}

// The vest of the campaign's suitcase takes its share of a guard's shot in play: with its
// upgrade bit 0x80 and the player in his own suit the same shot costs 65 of every 100.
TEST_F(TeskerDamage, TheSuitcasesKevlarVestTakesItsShareOfAShot)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
    auto* ammo = static_cast<ZTK3ItemTemplateAmmo*>(
        m_pRoot->CreateGeom("Ammo_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
    ASSERT_TRUE(t && ammo);
    t->m_pBaseGeom->MakeInactive();
    ammo->m_pBaseGeom->MakeInactive();
    t->DoInit();
    // Near and far damage are equal, so the comparison of the shots does not hang on the guard's
    // distance.
    ammo->m_fNearDamage = ammo->m_fFarDamage = 40.0f;
    t->m_AmmoTemplates.Add(REF(ammo->GetRef()));
    auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    ZTK3Actor* guard = Make<ZTK3Actor>(3, "shooter");
    ASSERT_TRUE(gun && guard);
    gun->m_rAmmoTemplate = ammo->GetRef();
    Place(guard, 0.0f, 0.0f, 300.0f);
    // Fires the same shot each time and returns the health it costs. Health goes back to 100
    // before each one, so every cost is measured from the same start, and 4 s pass between shots,
    // well beyond the spacing of hit reactions.
    auto shotCost = [&] {
        Step(4096);
        hero->m_fHealth = 100.0f;
        SHitInfo hit{};
        hit.m_rShooter = guard->GetRef();
        hit.m_rWeapon = gun->GetRef();
        hit.m_rWeaponTemplate = t->GetRef();
        hero->OnProjectileHit(&hit);
        return 100.0f - hero->m_fHealth;
    };
    const float bare = shotCost();
    // A shot that costs nothing would make the later comparisons 0 against 0, and they would pass
    // whatever the vest does.
    ASSERT_GT(bare, 0.0f);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ASSERT_NE(game, nullptr);
    sSuitcaseItem vest{};
    vest.item_type = Item_VestKevlar_01;
    vest.upgrade_mask = 0x80;
    // Makes the vest available to the campaign, which is not yet the same as carrying it: the
    // loadout lookup fails and the shot costs the full amount until the vest is put in the
    // suitcase.
    ASSERT_TRUE(game->m_LevelLinking.AddAvailableItem(vest, true));
    uint32_t flags = 0;
    EXPECT_FALSE(hero->MissionLoadoutItemFlags("Item_VestKevlar_01", &flags)) << "bought, not packed";
    EXPECT_FLOAT_EQ(shotCost(), bare);
    ASSERT_TRUE(game->m_LevelLinking.PutItemInSuitcase(Item_VestKevlar_01));
    ASSERT_TRUE(hero->MissionLoadoutItemFlags("Item_VestKevlar_01", &flags));
    EXPECT_EQ(flags, 0x80u);
    EXPECT_FLOAT_EQ(shotCost(), bare * 0.65f);
    // Takes the vest out again, so that the suitcase does not keep what this test packed.
    ASSERT_TRUE(game->m_LevelLinking.RemoveItemFromSuitcase(Item_VestKevlar_01));
}

TEST_F(TeskerDamage, TheLastStandIsWonByThreeHeadShotsThenProtectsTwoSeconds)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // Sent before the last stand has begun: the shot must not be credited, or two more would be
    // enough to win it later.
    hero->DeathSequenceActorHeadShot(nullptr);
    EXPECT_FLOAT_EQ(hero->m_aDeathSequenceTuning[ZTesker3::kTuneKills], 0.0f) << "no sequence, no count";
    hero->TakeDamageBase(100.0f);
    ASSERT_TRUE(hero->m_bDeathSequence);
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 0.2f);
    EXPECT_FALSE(MultiplierUnlocked());
    hero->TakeDamageBase(10.0f);
    EXPECT_FLOAT_EQ(hero->m_fHealth, 0.0f) << "no loss during the sequence";
    // 15 frames at 30 a second are half a second, well inside the 2 s a last stand lasts. The
    // check before each shot shows that one or two head shots do not end it.
    for (int i = 0; i < 3; ++i) {
        Frames(hero, 5, 30.0);
        ASSERT_TRUE(hero->m_bDeathSequence) << i;
        hero->DeathSequenceActorHeadShot(nullptr);
    }
    // The third shot is merely counted when it is reported; the next UpdateDeathSequence sees the
    // count and ends the last stand, hence one more frame.
    Frames(hero, 1, 30.0);
    EXPECT_FALSE(hero->m_bDeathSequence);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->m_fHealth, 1.0f);
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 1.0f);
    EXPECT_TRUE(MultiplierUnlocked());

    // An explosion within 2 s is ignored, after them it counts.
    ZTK3Damage blast = {};
    blast.m_eKind = 7;
    // Small enough to leave some of the 1 health the player got back, so that the blast which
    // counts hurts him without killing him.
    blast.m_fAmount = 0.1f;
    // 55 frames are 1.83 s and still within the protection; the 10 frames further down bring it to
    // 2.17 s.
    Frames(hero, 55, 30.0);
    hero->OnZTK3Damage(&blast);
    EXPECT_FLOAT_EQ(hero->m_fHealth, 1.0f);
    Frames(hero, 10, 30.0);
    hero->OnZTK3Damage(&blast);
    EXPECT_LT(hero->m_fHealth, 1.0f);
    ASSERT_GT(hero->m_fHealth, 0.0f);

    // The kills stay counted: the next fatal hit kills at once.
    hero->TakeDamageBase(5.0f);
    EXPECT_TRUE(hero->IsDead());
    EXPECT_FALSE(hero->m_bDeathSequence);
    EXPECT_EQ(m_Level.Count("TeskerDied"), 1);
}

TEST_F(TeskerDamage, ADeathInsideTheLastStandGivesTheGameItsSpeedBack)
{
    for (double fps : {30.0, 60.0}) {
        ZTesker3* hero = Hero(fps == 30.0 ? "hero30" : "hero60");
        ASSERT_NE(hero, nullptr);
        // Both players report to the same level control, so the first one's death must not count
        // for the second.
        m_Level.m_Calls.clear();
        hero->TakeDamageBase(100.0f);
        ASSERT_TRUE(hero->m_bDeathSequence);
        // Two frames short of 2 s: 58 frames or 1.93 s at 30 a second, 118 frames or 1.97 s at 60.
        // The four frames below carry both past the limit, and with no head shots the last stand
        // ends in death.
        Frames(hero, int(fps * 2.0) - 2, fps, true);
        EXPECT_TRUE(hero->m_bDeathSequence) << "2 s of last stand";
        EXPECT_TRUE(hero->m_bPostFilterOn) << "after half a second";
        Frames(hero, 4, fps, true);
        EXPECT_FALSE(hero->m_bDeathSequence);
        EXPECT_TRUE(hero->IsDead());
        EXPECT_EQ(m_Level.Count("TeskerDied"), 1);
        // The in-game death runs (no animation: it ends at once) and fails the mission.
        Frames(hero, 3, fps, true);
        EXPECT_EQ(hero->CurrentLnkActionId(), 0u);
        EXPECT_EQ(m_Level.Count(kFailed), 1) << fps;
        EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 1.0f) << fps;
        EXPECT_TRUE(MultiplierUnlocked()) << fps;
    }
}

TEST_F(TeskerDamage, GodModeDiesNotAndACarStillKills)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    g_lGodMode = 1;
    // Die reports with its result whether the player died. Under god mode it refuses before the
    // level control hears of a death.
    EXPECT_FALSE(hero->Die(true, false));
    EXPECT_FALSE(hero->IsDead());
    EXPECT_EQ(m_Level.Count("TeskerDied"), 0);
    g_lGodMode = 0;
    // A car runs the player over in his last stand (the car's call: Die(true, false)).
    hero->TakeDamageBase(100.0f);
    ASSERT_TRUE(hero->m_bDeathSequence);
    // A death from outside goes through although the last stand is running and its head shots are
    // not settled. The slow speed stays, but the lock is gone, so that the end of the death can
    // set the multiplier back.
    EXPECT_TRUE(hero->Die(true, false));
    EXPECT_TRUE(hero->IsDead());
    EXPECT_NE(hero->m_lStatus & ZPlayer::kStatusDead, 0u);
    EXPECT_EQ(m_Level.Count("TeskerDied"), 1);
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 0.2f) << "the death slows the game";
    EXPECT_TRUE(MultiplierUnlocked());
    Frames(hero, 1, 30.0);
    EXPECT_FALSE(hero->m_bDeathSequence);
}

// A ragdoll death writes its moment on the game clock into the level control, whose death delay
// then runs out after 7 s at normal speed (0.2 x 7 s of the slowed game clock). A death that plays
// the in-game sequence writes none: the sequence fails the mission when it ends, and a delay
// running beside it would fail it again in the middle of the sequence. A death without its
// sequence (no death played) writes none either.
TEST_F(TeskerDamage, OnlyARagdollDeathStartsTheLevelsDeathDelay)
{
    const struct {
        const char* name;
        bool playDeath, ragdoll, delay;
    } rows[] = {{"ragdoll", true, true, true}, {"ingame", true, false, false}, {"silent", false, false, false}};
    for (const auto& row : rows) {
        ZTesker3* hero = Hero(row.name);
        ASSERT_NE(hero, nullptr);
        m_Level.m_Calls.clear();
        // 0 stands for no death moment, and the level control is shared by the rows, so the moment
        // written by the ragdoll row has to be cleared.
        m_Level.m_fPlayerDeathTime = 0.0f;
        // The row before leaves the game at 0.2; starting from 1.0 shows that this death slows it
        // down itself.
        m_pSys->Set_TimeMultiplier(1.0f);
        // Puts the death at a time other than 0, as a moment of 0 could not be told from none.
        Step(5 * 1024 + 100);
        const float died = float(m_pSys->m_FrameTime.secs) / 1024.0f;
        EXPECT_TRUE(hero->Die(row.playDeath, row.ragdoll)) << row.name;
        EXPECT_EQ(m_Level.Count("TeskerDied"), 1) << row.name;
        EXPECT_FLOAT_EQ(m_Level.m_fPlayerDeathTime, row.delay ? died : 0.0f) << row.name;
        ASSERT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 0.2f) << row.name;
        // 0.2 x 7 x 1024 is 1433.6 and is cut to 1433 ticks, just short of the delay. The 2 ticks
        // below reach 1435 and pass it.
        Step(int32_t(0.2f * 7.0f * 1024.0f));
        EXPECT_FALSE(m_Level.DeathDelayOver()) << row.name;
        Step(2);
        EXPECT_EQ(m_Level.DeathDelayOver(), row.delay) << row.name;
        // Drops the in-game death that may be waiting in the queue, so that it does not run on
        // into the next row.
        if (hero->ActionQueue())
            hero->ActionQueue()->RemoveAllActions();
    }
}

// The in-game death with its end input as the test sets it.
class STestDieIngame : public ZTeskerActionDieIngame {
public:
    using ZTeskerActionDieIngame::ZTeskerActionDieIngame;
    bool EndRequested() override { return m_bEnd; }
    bool m_bEnd = false;
};

TEST_F(TeskerDamage, TheInGameDeathCutsOnceAt324SecondsWhateverTheRate)
{
    static Animation::Header s_Long = [] {
        Animation::Header header = {};
        header.m_sFrames = 200;
        return header;
    }();
    // The action is run by hand and not through the player's queue: Frames moves the clock, then
    // Update reads it. Five seconds go well past the cut, so a second one would be counted too.
    for (double fps : {25.0, 30.0, 60.0, 144.0}) {
        ZTesker3* hero = Hero(("hero" + std::to_string(int(fps))).c_str());
        ASSERT_NE(hero, nullptr);
        STestDieIngame action(hero, &s_Long, false);
        ASSERT_TRUE(action.Execute());
        const int32_t start = m_pSys->m_FrameTime.secs;
        // Frames are numbered from 0, so the last of 200 is 199.
        EXPECT_FLOAT_EQ(action.m_fEndFrame, 199.0f);
        int cuts = 0;
        for (int i = 0; i < int(fps * 5); ++i) {
            Frames(hero, 1, fps);
            const int before = action.m_iCameraCounter;
            action.Update();
            cuts += action.m_iCameraCounter != before;
        }
        EXPECT_EQ(cuts, 1) << fps;
        const int32_t cut = action.m_iCutTime - start;
        // 3.24 s are 3317.76 ticks, which no whole tick hits. Multiplied by 25 the limit is
        // exactly 82944, and the comparison stays in whole numbers: 3317 x 25 = 82925 is too
        // early, 3318 x 25 = 82950 is not.
        EXPECT_GE(cut * 25, 82944) << fps;
        // The cut may come up to one frame late. The extra 1 covers a frame lengthened by a
        // carried tick, such as 8 ticks instead of 7 at 144 frames a second.
        EXPECT_LT(cut, 3318 + int32_t(1024.0 / fps) + 1) << fps << ": the first frame at or past 3.24 s";
    }
}

// The level's group of death cameras stands around the player as its "Pos_Hero" marker says
// (none: the group's own frame on the player's); the positional camera starts at the first box
// looking at its target and cuts to the second pair at 3.24 s.
TEST_F(TeskerDamage, TheDeathCamerasAreTheGroupsBoxesAroundThePlayer)
{
    static Animation::Header s_Long = [] {
        Animation::Header header = {};
        header.m_sFrames = 200;
        return header;
    }();
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3Camera camera;
    // The player is lent a camera that lives on this test's stack, which is why the pointer is
    // taken back at the end.
    hero->m_pCameraController = &camera;
    auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("HeroDieSequenceIngame", ZGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(group, nullptr);
    // The order matters: around() takes an index into this table, 0 and 1 for the first camera and
    // its target, 2 and 3 for the second pair.
    const struct {
        const char* name;
        float at[3];
    } boxes[] = {{"Camera01_Box", {100, 150, 0}},
                 {"CameraTarget01_Box", {0, 100, 0}},
                 {"Camera02_Box", {0, 150, -300}},
                 {"CameraTarget02_Box", {0, 50, 20}}};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const auto& box : boxes) {
        ZGEOM* geom = group->CreateGeom(box.name, ZGROUP::m_OldClassInfo.m_lKey, false);
        ASSERT_NE(geom, nullptr);
        geom->SetMatPos(identity, box.at);
    }
    // The player a quarter turn round, away from the origin.
    const float turned[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    Place(hero, 500.0f, 0.0f, 200.0f, turned);
    hero->m_pDeathSequenceAnimSet = group;
    // Where a box stands when the group's frame is the player's.
    auto around = [&](int i) {
        float p[3] = {boxes[i].at[0], boxes[i].at[1], boxes[i].at[2]};
        // Turns the point in place from the player's frame into the world's, so it needs a copy of
        // the table's values.
        hero->GetRootPoint(p);
        return std::vector<float>{p[0], p[1], p[2]};
    };
    auto near = [](const float* got, const std::vector<float>& want) {
        return std::fabs(got[0] - want[0]) < 0.01f && std::fabs(got[1] - want[1]) < 0.01f &&
               std::fabs(got[2] - want[2]) < 0.01f;
    };
    STestDieIngame action(hero, &s_Long, false);
    ASSERT_TRUE(action.Execute());
    EXPECT_EQ(camera.GetCameraMode(), ZTK3Camera::ePositional);
    EXPECT_TRUE(near(camera.m_vPositionalPos, around(0)))
        << camera.m_vPositionalPos[0] << " " << camera.m_vPositionalPos[1] << " " << camera.m_vPositionalPos[2];
    EXPECT_TRUE(near(camera.m_vPositionalFocus, around(1)));
    // Stops at the frame of the cut, about the 98th of at most 120, so that the camera is looked
    // at right after it. The ASSERT below catches a loop that ran out without a cut.
    for (int i = 0; i < 30 * 4 && action.m_iCameraCounter == 0; ++i) {
        Frames(hero, 1, 30.0);
        action.Update();
    }
    ASSERT_EQ(action.m_iCameraCounter, 1);
    EXPECT_TRUE(near(camera.m_vPositionalPos, around(2)))
        << camera.m_vPositionalPos[0] << " " << camera.m_vPositionalPos[1] << " " << camera.m_vPositionalPos[2];
    EXPECT_TRUE(near(camera.m_vPositionalFocus, around(3)));
    // The player outlives the camera on the stack, so both pointers are cleared before it is
    // destroyed.
    hero->m_pDeathSequenceAnimSet = nullptr;
    hero->m_pCameraController = nullptr;
}

TEST_F(TeskerDamage, TheShortFormCutsAtOnceAndEscapeFailsTheMissionAtOnce)
{
    static Animation::Header s_Short = [] {
        Animation::Header header = {};
        header.m_sFrames = 80;
        return header;
    }();
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The short form counts from a start of 0, so the clock must already stand beyond 3.24 s for
    // the first Update to cut; 4096 ticks are 4 s.
    Step(4096);  // some seconds into the level
    STestDieIngame action(hero, &s_Short, true);
    ASSERT_TRUE(action.Execute());
    // The short form ends at frame 35, although the animation has 80 and would otherwise run to
    // 79.
    EXPECT_FLOAT_EQ(action.m_fEndFrame, 35.0f);
    EXPECT_FLOAT_EQ(action.m_fStartTime, 0.0f);
    EXPECT_TRUE(action.Update());
    EXPECT_EQ(action.m_iCameraCounter, 1) << "the short form's start of 0 lies more than 3.24 s back";
    EXPECT_EQ(m_Level.Count(kFailed), 0);
    action.m_bEnd = true;
    action.Update();
    EXPECT_EQ(m_Level.Count(kFailed), 1) << "at once";
    EXPECT_EQ(m_Level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeFailed);
    EXPECT_STREQ(m_Level.m_szFailedReason, ZTeskerActionDieIngame::kFailedText);
    // Stands in for the slowdown that Die would have caused, as the action is run here without a
    // death; Terminate has to bring it back to 1.0.
    m_pSys->Set_TimeMultiplier(0.2f);
    action.Terminate();
    EXPECT_EQ(m_Level.Count(kFailed), 2) << "and again at the end";
    EXPECT_FLOAT_EQ(m_pSys->Get_TimeMultiplier(), 1.0f);
}

}  // namespace

namespace {

TEST_F(TeskerDamage, DamageRecordsAndBitesReachTheHealthThroughTheMessages)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The message numbers are asked for by the ClassCommand calls below, so they have to be
    // resolved first; the check for a number other than 0 shows that they were.
    ZMessageResolver::GetResolvers()->ResolveAll();
    ASSERT_NE(ZTesker3::Message(ZTesker3::kMsgBiteAttack), 0);
    hero->m_fHealth = 60.0f;
    ZTK3Damage damage = {};
    damage.m_fAmount = 2.0f;
    hero->ClassCommand(ZTesker3::Message(ZTesker3::kMsgProjectileHit), &damage);
    const float afterRecord = hero->m_fHealth;
    // A damage record names no bone here, and the expected loss is its amount times the multiplier
    // for bone 1. The bite below takes the same path and costs the same again.
    EXPECT_FLOAT_EQ(afterRecord, 60.0f - 2.0f * ZLNKWHANDS::GetDamageMultForBone(1));
    hero->ClassCommand(ZTesker3::Message(ZTesker3::kMsgBiteAttack), &damage);
    EXPECT_FLOAT_EQ(hero->m_fHealth, afterRecord - 2.0f * ZLNKWHANDS::GetDamageMultForBone(1));
    // A bite may come without a record. The display must then still agree with the health the
    // player has, as a whole percentage of 60 divided by 100.
    hero->ClassCommand(ZTesker3::Message(ZTesker3::kMsgBiteAttack), nullptr);
    EXPECT_FLOAT_EQ(m_pHud->m_fHealth, float(ZTesker3::HitpointsPercent(hero->m_fHealth, 60.0f)) / 100.0f);
}

}  // namespace
