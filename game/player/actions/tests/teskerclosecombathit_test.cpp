// Close-combat swings on a player and game actors with a boxed chest: the weapon table, the
// nearest actor along the line taking the damage, the impact at the last frame ending the
// action, the knife's two stabs in turn, a hedge-cutter miss, and who may be killed from behind.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/tests/boxcollisionsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/actions/teskeractionclosecombathit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace cchittest {

// A guard that notes the damage records it gets.
class SHitGuard : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201190;  // a class number no other test uses
    // Notes the record without passing it to ZTK3Actor, so taking damage does nothing here but add
    // one entry to each of the three lists. The payload is copied out whole, so the sender has to
    // supply a full ZTK3Damage.
    void OnZTK3Damage(void* data) override
    {
        ZTK3Damage record;
        std::memcpy(&record, data, sizeof record);
        m_Kinds.push_back(record.m_eKind);
        m_Amounts.push_back(record.m_fAmount);
        m_Attackers.push_back(record.m_rAttacker);
    }
    std::vector<uint32_t> m_Kinds;
    std::vector<float> m_Amounts;
    std::vector<uint64_t> m_Attackers;
};

}  // namespace cchittest

KVN_GEOM_CLASS_DEFINE(cchittest::SHitGuard, cchittest::SHitGuard::kClass, "ZTK3Actor")

namespace cchittest {

const bool s_bHitGuardRegistered = ZRegisterGeomClass<SHitGuard>();

// SetUp builds the skeleton under this number and Guard makes its actors with it. The two have to
// agree for a guard to have the boxed chest.
constexpr uint32_t kGuardPrim = 7;
constexpr uint32_t kKnife = 0x10000010;
constexpr uint32_t kHedgeCutter = 0x10000011;

// A swing takes two queue updates: Run does the first, which starts the action, and the test does
// the second, which releases the swing and looks for a target. After that FireAt moves the
// animation to the frame wanted, and its callbacks deliver the impact or the end.
class CloseCombatHit : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // A guard's skeleton: a boxed chest 135 up, the pelvis and the head.
        kvntest::SBonedPrim& guard = m_pPrims->m_Prims[kGuardPrim];
        // Only the chest gets half extents, so it is the bone a swing line can meet. With 12 of
        // depth either way, its near face lies 12 units before the guard's position.
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, chest[3] = {0, 135, 0}, head[3] = {0, 160, 0};
        const float chestHalf[3] = {15, 20, 12};
        guard.Add(0, 0, "root", o);
        guard.Add(0, 2, "pelvis", pelvis);
        guard.Add(1, 4, "chest", chest, chestHalf);
        guard.Add(1, 7, "head", head);
        m_pHero = Hero<kvntest::STestTesker>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        kvntest::SAnimEntry tighten, stab, shortStab;
        tighten.m_iFrames = 11;
        stab.m_iFrames = 21;
        shortStab.m_iFrames = 6;
        // The order fixes the indices used with At. The 21-frame stab goes in twice, as 1 and 3,
        // so that two animations of equal length can still be told apart by their header. The last
        // frame is one less than the count: 20 for a stab, 5 for the short one.
        m_Db.Build({tighten, stab, shortStab, stab});
        m_Names.Install(m_pHero, {{"/CloseCombat/UB_TightenKnife", 0},
                                  {"/CloseCombat/Stab_01", 1},
                                  {"/CloseCombat/Stab_02", 3},
                                  {"/CloseCombat/UB_Tighten_HedgeCutter", 0},
                                  {"/CloseCombat/Stab_HedgeCutter", 1}});
        ZCollisionBase::s_pCollisionBase = &m_Boxes;
    }
    void TearDown() override
    {
        // The global points into this fixture, so it is cleared before m_Boxes goes away with it.
        ZCollisionBase::s_pCollisionBase = nullptr;
        TeskerTest::TearDown();
    }
    // A guard at (x, 0, z) facing along the turned z row (0: facing as the player does).
    SHitGuard* Guard(const char* name, float x, float z, float turnDegrees = 180.0f)
    {
        // The default half turn makes the guard face a player at the origin; 0 leaves his back to
        // him. Null when the actor cannot be made, so callers assert on it first.
        auto* guard = Make<SHitGuard>(kGuardPrim, name);
        if (!guard)
            return nullptr;
        float m[9];
        mreset(m);
        mrotaxis(turnDegrees, 0.0f, 1.0f, 0.0f, m);
        Place(guard, x, 0.0f, z, m);
        guard->SetActorState(1);
        return guard;
    }
    // Leaves the action started but not yet swung. Hit and miss share one header, so a playing
    // layer does not tell which of the two happened; the target and the damage do. Null means the
    // action was not made or not accepted.
    ZTeskerActionCloseCombatHit* Run(uint32_t id, Animation::Header* hit)
    {
        auto* action = static_cast<ZTeskerActionCloseCombatHit*>(m_pHero->CreateLnkAction(id));
        if (!action)
            return nullptr;
        action->SetTightenAnim(m_Db.At(0));
        action->SetHitAnim(hit);
        action->SetMissAnim(hit);
        if (!m_pHero->RunLnkAction(action))
            return nullptr;
        m_pHero->ActionQueue()->Update();  // Execute
        return action;
    }
    Animation::ActiveAnimation* Playing(Animation::Header* anim)
    {
        for (auto& layer : m_pHero->m_AnimModel.m_aLayers)
            if (layer.header == anim)
                return &layer;
        return nullptr;
    }
    // Sets the frame directly and lets the layer find which callbacks are due, so a test can stop
    // just short of one, as with 4.9 and then 5.0.
    static void FireAt(Animation::ActiveAnimation* layer, float frame)
    {
        layer->Frame = frame;
        layer->UpdateCallBacks();
    }

    kvntest::STestTesker* m_pHero = nullptr;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
    // Answers the collision queries from the lists a test fills. With the lists left empty no body
    // is offered and a swing misses.
    kvntest::SBoxQueryCollision m_Boxes;
};

TEST_F(CloseCombatHit, TheWeaponTableGivesEachWeaponItsLineImpactAndBehindKill)
{
    // Forward is along negative z, so each line's "to" lies at a lower z than its "from".
    // impactAtHalf is the frame for a hit halfway along the line: for the hedge cutter 0.5 x 10 +
    // 3 = 8.
    struct SRow {
        uint32_t id;
        const char* name;
        float from[3], to[3], size;
        float impactAtHalf;
        const char* kill;
        float offset;
        bool miss;
    } rows[] = {
        {kHedgeCutter, "ZTeskerActionChargeHitHedgeCutter", {0, 135, -10}, {0, 135, -100}, 10, 8, "/CloseCombat/Stab_HedgeCutter_Behind", -70, false},
        {0x10000015, "ZTeskerActionChargeHitPickAxe", {-65, 135, 0}, {40, 100, -100}, 40, 8, "/CloseCombat/Swing_Pickaxe_Behind", -75, true},
        {0x10000016, "ZTeskerActionChargeHitFireExtinguisher", {60, 110, -20}, {-30, 140, -135}, 40, 13.5f, "/CloseCombat/Swing_FireExtinguisher_Behind", -100, true},
        {0x10000017, "ZTeskerActionChargeHitBaseballBat", {-100, 135, 20}, {40, 110, -150}, 40, 8, "/CloseCombat/Swing_Bat_Behind", -95, true},
        {0x10000018, "ZTeskerActionChargeHitPitchfork", {-45, 90, -75}, {0, 120, -195}, 15, 8, "/CloseCombat/Stab_Pitchfork_Behind", -130, true},
        {0x1000002b, "ZTeskerActionChargeHitStungun", {-35, 70, 0}, {5, 110, -130}, 15, 8, "/CloseCombat/Stab_Stungun_Behind", -87, true},
        {0x10000029, "ZTeskerActionChargeHitHammer", {-45, 135, 40}, {14, 130, -100}, 40, 8, "/CloseCombat/Swing_Hammer_Behind", -70, true},
        {0x1000002f, "ZTeskerActionChargeHitScrewdriver", {-45, 135, 20}, {-5, 110, -130}, 40, 8, "/CloseCombat/Stab_Screwdriver_Behind", -73, true},
        {0x10000040, "ZTeskerActionChargeHitShovel", {-90, 125, -20}, {30, 130, -140}, 40, 10, "/CloseCombat/Swing_Shovel_behind", -140, true},
        {0x10000045, "ZTeskerActionChargeHitCaneSword", {-90, 125, -20}, {30, 130, -140}, 40, 10, "/CloseCombat/Stab_Sword_Behind", -140, true},
    };
    for (const SRow& r : rows) {
        auto* action = static_cast<ZTeskerActionChargeHitWeapon*>(m_pHero->CreateLnkAction(r.id));
        ASSERT_NE(action, nullptr) << std::hex << r.id;
        EXPECT_STREQ(action->Name(), r.name);
        float from[3], to[3], size = 0.0f;
        action->GetHitFromToSize(from, to, &size);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(from[k], r.from[k]) << r.name;
            EXPECT_FLOAT_EQ(to[k], r.to[k]) << r.name;
        }
        EXPECT_FLOAT_EQ(size, r.size) << r.name;
        action->m_fHitFraction = 0.5f;
        EXPECT_FLOAT_EQ(action->CalcImpactFrame(), r.impactAtHalf) << r.name;
        EXPECT_STREQ(action->m_Row.m_pKillAnim, r.kill);
        EXPECT_FLOAT_EQ(action->m_Row.m_fVictimOffset, r.offset) << r.name;
        EXPECT_EQ(action->IsMissAnimActive(), r.miss) << r.name;
        EXPECT_FALSE(action->IsSpecialAttackSittinEnabled()) << r.name;
        // These actions never enter the queue, so the loop deletes them itself. The checks after
        // the null test are EXPECTs, which let a failing row still get here.
        delete action;
    }
}

TEST_F(CloseCombatHit, TheActorHitEarliestAlongTheLineTakesTheDamageAtTheImpactFrame)
{
    // The far guard comes last in the box query: the nearer one must still be the one hit and
    // the one answered.
    SHitGuard* farGuard = Guard("far", 0.0f, -80.0f);
    SHitGuard* nearGuard = Guard("near", 0.0f, -40.0f);
    ASSERT_TRUE(farGuard && nearGuard);
    // Bodies are standard objects: the collision module holds them in that bound tree (0).
    m_Boxes.m_TreeRecords = {{0, {nearGuard->m_pBaseGeom, farGuard->m_pBaseGeom}}};
    ZTeskerActionCloseCombatHit* action = Run(kHedgeCutter, m_Db.At(1));
    ASSERT_NE(action, nullptr);
    m_pHero->ActionQueue()->Update();  // released: the swing
    ASSERT_EQ(action->m_eState, ZTeskerActionCloseCombatHit::kHitRunning);
    // The target is already chosen when the swing is released; the damage follows only when the
    // animation reaches the impact frame.
    EXPECT_EQ(action->HitTarget(), nearGuard);
    EXPECT_EQ(action->CheckEnemyImpact(action->m_vHitPoint, action->m_vHitPoint, 10.0f), nullptr)
        << "a line of no length meets no bone";
    // The chest box starts 28 along the line of 90 from z -10: fraction 0.2, impact 0.2 x 10 + 3.
    ZLNKWHANDS* again = nullptr;
    {
        // The hedge cutter's own line, 90 long. The near chest begins at z -40 + 12 = -28, 18 past
        // the start, and 18 / 90 = 0.2. The far one begins at -68 and would give 58 / 90, about
        // 0.64.
        const float from[3] = {0, 135, -10}, to[3] = {0, 135, -100};
        again = action->CheckEnemyImpact(from, to, 10.0f);
    }
    EXPECT_EQ(again, nearGuard) << "the nearest, not the last in query order";
    EXPECT_NEAR(action->m_fHitFraction, 0.2f, 1e-4f);
    EXPECT_NEAR(action->CalcImpactFrame(), 5.0f, 1e-3f);
    EXPECT_NE(m_pHero->m_lStatus & 0x20000u, 0u) << "the close-combat status bit";
    Animation::ActiveAnimation* layer = Playing(m_Db.At(1));
    ASSERT_NE(layer, nullptr);
    FireAt(layer, 4.9f);
    EXPECT_TRUE(nearGuard->m_Kinds.empty());
    FireAt(layer, 5.0f);
    ASSERT_EQ(nearGuard->m_Kinds.size(), 1u);
    EXPECT_EQ(nearGuard->m_Kinds[0], 8u);
    EXPECT_FLOAT_EQ(nearGuard->m_Amounts[0], 10.0f);
    EXPECT_EQ(nearGuard->m_Attackers[0], m_pHero->GetRef());
    EXPECT_TRUE(farGuard->m_Kinds.empty());
    EXPECT_EQ(action->m_eState, ZTeskerActionCloseCombatHit::kImpactDelivered);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), kHedgeCutter) << "goes on to the last frame";
    // Frame 20 is the last of 21. It ends the action without a second impact, as the count below
    // shows.
    FireAt(layer, 20.0f);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(nearGuard->m_Kinds.size(), 1u) << "one impact";
}

TEST_F(CloseCombatHit, AnImpactAtTheLastFrameEndsTheActionInItsCallback)
{
    SHitGuard* guard = Guard("guard", 0.0f, -40.0f);
    ASSERT_NE(guard, nullptr);
    m_Boxes.m_Records = {guard->m_pBaseGeom};
    // Six frames: the impact at 5 is the last frame.
    ZTeskerActionCloseCombatHit* action = Run(kHedgeCutter, m_Db.At(2));
    ASSERT_NE(action, nullptr);
    m_pHero->ActionQueue()->Update();
    Animation::ActiveAnimation* layer = Playing(m_Db.At(2));
    ASSERT_NE(layer, nullptr);
    // The same distance gives impact frame 5 again, so this one step has to deliver the damage and
    // end the action. After it only the guard and the player are asked, as the action is over.
    FireAt(layer, 5.0f);
    EXPECT_EQ(guard->m_Kinds.size(), 1u);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
}

TEST_F(CloseCombatHit, AHedgeCutterMissEndsAtOnceWithoutAnAnimation)
{
    // No guard stands here, so the release finds nothing. Run did hand over a miss animation; it
    // stays unused because the hedge cutter reports IsMissAnimActive as false.
    ZTeskerActionCloseCombatHit* action = Run(kHedgeCutter, m_Db.At(1));
    ASSERT_NE(action, nullptr);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(Playing(m_Db.At(1)), nullptr);
    // A weapon with a miss animation plays it and waits for its last frame.
    auto* pickAxe = static_cast<ZTeskerActionCloseCombatHit*>(m_pHero->CreateLnkAction(0x10000015));
    ASSERT_NE(pickAxe, nullptr);
    pickAxe->SetHitAnim(m_Db.At(1));
    pickAxe->SetMissAnim(m_Db.At(3));
    ASSERT_TRUE(m_pHero->RunLnkAction(pickAxe));
    m_pHero->ActionQueue()->Update();
    m_pHero->ActionQueue()->Update();
    // The swing is over as far as the state goes, yet the action stays current until the miss
    // animation reaches frame 20.
    EXPECT_EQ(pickAxe->m_eState, ZTeskerActionCloseCombatHit::kSwingEnded);
    Animation::ActiveAnimation* layer = Playing(m_Db.At(3));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0x10000015u);
    FireAt(layer, 20.0f);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
}

TEST_F(CloseCombatHit, TwoKnifeUsesStabWithStab02AndThenStab01EachOnItsOwnLine)
{
    Animation::Header* seen[2] = {};
    float fromX[2] = {};
    for (int use = 0; use < 2; ++use) {
        ASSERT_TRUE(m_pHero->StartActionCloseCombatKnife()) << use;
        auto* knife = static_cast<ZTeskerActionChargeHitKnife*>(m_pHero->ActionQueue()->Entry(0));
        ASSERT_NE(knife, nullptr);
        seen[use] = knife->m_apHit[0];
        float from[3], to[3], size;
        knife->GetHitFromToSize(from, to, &size);
        fromX[use] = from[0];
        knife->m_fHitFraction = 1.0f;
        EXPECT_FLOAT_EQ(knife->CalcImpactFrame(), use == 0 ? 13.0f : 12.0f);
        // The knife is dropped before it has stabbed, and the next start still takes the other
        // stab, so the turn outlives the action and needs no hit to advance. Clearing the queue
        // also makes Entry(0) the new knife in the next pass.
        m_pHero->RemoveAllActions();
    }
    EXPECT_EQ(seen[0], m_Db.At(3)) << "Stab_02 first";
    EXPECT_EQ(seen[1], m_Db.At(1)) << "then Stab_01";
    EXPECT_FLOAT_EQ(fromX[0], 43.0f);
    EXPECT_FLOAT_EQ(fromX[1], -64.0f);
}

TEST_F(CloseCombatHit, OnlyAnActorFacingAwayMoreThanASecondAfterTheStampCanBeKilledFromBehind)
{
    auto* knife = static_cast<ZTeskerActionCloseCombatHit*>(m_pHero->CreateLnkAction(kKnife));
    auto* hammer = static_cast<ZTeskerActionCloseCombatHit*>(m_pHero->CreateLnkAction(0x10000029));
    ASSERT_TRUE(knife && hammer);
    // The turn is measured from the player's own facing: 44 degrees passes and 46 does not. A sit
    // state of 1 or 2 stops the hammer but not the knife. Exactly 1024 units, one second, is still
    // too soon; 1025 is enough.
    struct SCase {
        float turn;
        int sitState;
        int32_t stampAgo;  // 1/1024 s
        bool knife, hammer;
    } cases[] = {
        {0, 0, 4096, true, true},      {44, 0, 4096, true, true},  {46, 0, 4096, false, false},
        {180, 0, 4096, false, false},  {0, 1, 4096, true, false},  {0, 2, 4096, true, false},
        {0, 0, 1024, false, false},    {0, 0, 1025, true, true},
    };
    SHitGuard* guard = Guard("guard", 0.0f, -60.0f, 0.0f);
    ASSERT_NE(guard, nullptr);
    for (const SCase& c : cases) {
        float m[9];
        mreset(m);
        mrotaxis(c.turn, 0.0f, 1.0f, 0.0f, m);
        Place(guard, 0.0f, 0.0f, -60.0f, m);
        guard->m_iSitState = c.sitState;
        // The stamp is counted back from the current frame time, so its age is exact and no frame
        // has to run.
        m_pHero->m_tCloseCombatStamp.secs = m_pSys->m_FrameTime.secs - c.stampAgo;
        EXPECT_EQ(knife->IsSpecialAttackAligned(guard), c.knife) << c.turn << " " << c.sitState << " " << c.stampAgo;
        EXPECT_EQ(hammer->IsSpecialAttackAligned(guard), c.hammer) << c.turn << " " << c.sitState;
    }
    delete knife;
    delete hammer;
}

}  // namespace cchittest
