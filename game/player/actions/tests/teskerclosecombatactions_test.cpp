// Stunning and disarming from the front, the drag start and the strangle in a lift on a player
// and game actors: the upper-body fallback's messages, the bar fighters of level 8, a taken
// pistol joining the one carried, the lift's open side, the drag callback without meta keys,
// and a target deleted in the middle of a disarm.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptpayload.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskerclosecombatactions.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementkilllineup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frontcctest {

// A strangle in a lift whose side probes meet the walls the test lists (front, back, right, left).
class SWalledLift : public ZTeskerStartStrangleInElev {
public:
    bool ProbeHits(const float*, const float* to) override
    {
        // The lift stands at the origin, so the sign of the probe's far end tells the side. z is
        // looked at first and x counts only when z is exactly 0: an end at z = 5 is the front,
        // index 0, and one at x = -5 with z = 0 is the left, index 3.
        const int side = to[2] > 0.0f ? 0 : to[2] < 0.0f ? 1 : to[0] > 0.0f ? 2 : 3;
        return m_bWalls[side];
    }
    bool m_bWalls[4] = {};
};

constexpr uint32_t kBodyPrim = 7;

// The scene the tests share: a hero who is player 0 and an awake guard 65 in front of him, with
// helpers that build a filled-in action or a pistol.
class FrontCombat : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& body = m_pPrims->m_Prims[kBodyPrim];
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, head[3] = {0, 160, 0};
        body.Add(0, 0, "root", o);
        body.Add(0, 2, "pelvis", pelvis);
        body.Add(1, 7, "head", head);
        m_pHero = Hero<kvntest::STestTesker>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        kvntest::SAnimEntry anim;
        // With 21 frames the last one is number 20, so half way is frame 10, the value the drag
        // test relies on.
        anim.m_iFrames = 21;
        // Two equal entries, so that the player and the victim have a header each: At(0) for him
        // and At(1) for the guard.
        m_Db.Build({anim, anim});
        m_pTarget = Make<ZTK3Actor>(kBodyPrim, "guard");
        ASSERT_NE(m_pTarget, nullptr);
        m_pTarget->SetActorState(1);
        Place(m_pTarget, 0.0f, 0.0f, -65.0f);
        // Drops the messages from building the scene, so that a test hears just its own.
        Messages();
    }
    void TearDown() override
    {
        TeskerTest::TearDown();
        ZItem::NukeIt();
    }
    std::vector<std::string> Heard()
    {
        std::vector<std::string> out;
        // Keeps the bare message name: "guard " is 6 characters long, so "guard disarm 01" gives
        // "disarm". Without a second space the length becomes huge and substr takes the rest of
        // the text. Animation ends are left out because they would blur the order being checked.
        for (const std::string& m : Messages())
            if (m.rfind("guard ", 0) == 0 && m.find("lnkanimend") == std::string::npos)
                out.push_back(m.substr(6, m.find(' ', 6) - 6));
        return out;
    }
    ZTK3ItemWeapon* Pistol(ZTK3ItemTemplateWeapon** shared, int rounds)
    {
        // The template is built on the first call and handed back through shared, so later calls
        // with the same pointer make pistols of the same kind. The caller starts with a null
        // pointer.
        if (!*shared) {
            auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
                m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
            t->m_pBaseGeom->MakeInactive();
            t->DoInit();
            t->m_eTK3ItemType = Gun_Browning_01;
            t->SetCanFireProjectiles(true);
            t->SetItemHands(IH_ONEHANDED);
            ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
            auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
            state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
            state->Init();
            auto* ammo = static_cast<ZTK3ItemTemplateAmmo*>(
                m_pRoot->CreateGeom("Ammo_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
            ammo->m_pBaseGeom->MakeInactive();
            ammo->m_lProjectilesPerMagazine = 8;
            t->m_AmmoTemplates.Add(REF(ammo->GetRef()));
            *shared = t;
        }
        auto* gun = static_cast<ZTK3ItemWeapon*>((*shared)->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
        if (gun)
            gun->SetProjectilesInMagazine(rounds);
        return gun;
    }
    // Lets the hero create the action by its id and fills in the target and both animations. The
    // cast is unchecked, so T must be the class behind id. The fallback animation is left alone; a
    // test that wants it played sets it itself.
    template <class T>
    T* Front(uint32_t id)
    {
        auto* action = static_cast<T*>(m_pHero->CreateLnkAction(id));
        if (!action)
            return nullptr;
        action->m_rTarget = m_pTarget->GetRef();
        action->m_pPlayerAnim = m_Db.At(0);
        action->m_pVictimAnim = m_Db.At(1);
        return action;
    }

    // The stun's line-up: the victim 65 before the player facing him, aligned, blood at bone 7.
    static void LineupCheck(const ZTK3MovementKillTargetAnimLineup* lineup)
    {
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_NE(lineup, nullptr);
        EXPECT_FLOAT_EQ(lineup->m_vRelativeTarget[2], 65.0f);
        EXPECT_FLOAT_EQ(lineup->m_mRelativeTarget[2], -1.0f) << "turned to face the player";
        EXPECT_TRUE(lineup->m_bAlign);
        EXPECT_EQ(lineup->m_iBloodBone, 7);
        EXPECT_EQ(lineup->m_iBloodKind, 2);
        EXPECT_FALSE(lineup->m_bForceThirdPerson);
    }

    kvntest::STestTesker* m_pHero = nullptr;
    ZTK3Actor* m_pTarget = nullptr;
    kvntest::SAnimDatabase m_Db;
};

TEST_F(FrontCombat, ADisarmInFirstPersonOrInALiftFallsBackAndSendsZombieThenResume)
{
    for (bool firstPerson : {true, false}) {
        m_pHero->m_bFirstPerson = firstPerson;
        // Any valid reference is enough to count as being in a lift, so the guard's own stands in
        // for one. Each pass has one of the two causes alone, which shows that either is enough
        // for the fallback.
        m_pHero->m_rElevator = firstPerson ? 0 : m_pTarget->GetRef();
        auto* disarm = Front<ZTeskerActionCloseCombatDisarmTarget>(ZTeskerActionCloseCombatDisarmTarget::kId);
        ASSERT_NE(disarm, nullptr);
        disarm->m_pFallbackAnim = m_Db.At(0);
        ASSERT_TRUE(m_pHero->RunLnkAction(disarm));
        m_pHero->ActionQueue()->Update();
        EXPECT_TRUE(disarm->m_bFallback) << firstPerson;
        EXPECT_FLOAT_EQ(disarm->m_fThreshold, 0.53f);
        EXPECT_FALSE(m_pHero->KillLineup()->m_bActive) << "no line-up";
        // Unarmed at the threshold: the action ends.
        for (int i = 0; i < 40 && m_pHero->CurrentLnkActionId(); ++i) {
            Step(41);
            m_pHero->ActionQueue()->Update();
        }
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        EXPECT_EQ(Heard(), (std::vector<std::string>{"enterzombiestate", "resumefromzombie"})) << firstPerson;
    }
    m_pHero->m_bFirstPerson = false;
    m_pHero->m_rElevator = 0;
}

TEST_F(FrontCombat, AStunOfABarFighterInLevel8LeavesTheVictimUnset)
{
    struct SCase {
        int level;
        const char* group;
        bool punching;
    } cases[] = {{8, "BarFighter_03", false}, {7, "BarFighter_03", true}, {8, "Guard_01", true}};
    // Both conditions are needed to leave the victim unset: level 8 with "BarFighter_03" does,
    // while the same group in level 7 and "Guard_01" in level 8 are treated as usual.
    for (const SCase& c : cases) {
        // The name is changed on the parent group and not on the actor, since that is where a stun
        // looks for bar fighters.
        m_pTarget->ParentGroup()->SetName(c.group);
        m_Game.m_iCurrentLevel = c.level;
        // The hero is reused, so the flags of the case before must go, or a punch left over from
        // it would be read as this one's.
        m_pHero->ClearKillFlags();
        auto* stun = Front<ZTeskerActionCloseCombatStunTarget>(ZTeskerActionCloseCombatStunTarget::kId);
        ASSERT_NE(stun, nullptr);
        ASSERT_TRUE(stun->Execute()) << c.group;
        EXPECT_EQ(m_pHero->m_bPunching, c.punching) << c.level << " " << c.group;
        EXPECT_EQ(m_pHero->CurrentVictim(), c.punching ? m_pTarget : nullptr) << c.level << " " << c.group;
        // The line-up's values for a stun.
        LineupCheck(m_pHero->KillLineup());
        // Throws away what Execute sent, so the single message expected below comes from
        // Terminate.
        Messages();
        stun->Terminate();
        std::vector<std::string> heard;
        for (const std::string& m : Messages())
            if (m.rfind("guard ", 0) == 0 && m.find("lnkanimend") == std::string::npos)
                heard.push_back(m);
        ASSERT_EQ(heard.size(), 1u);
        // "actorhurt" with its 8-byte body, the reference of the animation name: the layout
        // takes 8 bytes both sides and the trace (which shows the script table's 4) begins with
        // the reference as it lies in memory.
        const SScriptMessageLayout* layout = FindScriptMessageLayout(2351);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->m_nEngineSize, 8u);
        EXPECT_EQ(layout->m_nScriptSize, 8u);
        EXPECT_EQ(GetNativeMessageBodySize(2351), 8);
        char body[17] = {};
        const auto ref = uint64_t(reinterpret_cast<uintptr_t>(stun->m_pAfterHurtAnim));
        // Writes the bytes from the lowest up, as a little-endian machine stores them: 0x12345678
        // begins as "78563412". The buffer holds 16 digits and the closing zero.
        for (int i = 0; i < 8; ++i)
            std::snprintf(body + 2 * i, 3, "%02x", unsigned((ref >> (8 * i)) & 0xffu));
        const std::string shown = heard[0].substr(heard[0].rfind(' ') + 1);
        EXPECT_EQ(heard[0].rfind("guard actorhurt ", 0), 0u) << heard[0];
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(std::string(body).rfind(shown, 0), 0u) << shown << " " << body;
        // The line-up that Execute set up is ended by hand, so the next case starts from an idle
        // one.
        m_pHero->KillLineup()->RemoveControl();
        delete stun;
    }
}

TEST_F(FrontCombat, ADisarmedPistolOfACarriedKindGivesItsRoundsToTheCarriedOne)
{
    ZTK3ItemTemplateWeapon* kind = nullptr;
    ZTK3ItemWeapon* mine = Pistol(&kind, 8);
    ZTK3ItemWeapon* theirs = Pistol(&kind, 5);
    ASSERT_TRUE(mine && theirs);
    ASSERT_NE(m_pHero->AddItemToInventory(mine->GetRef()), nullptr);
    // Puts the gun straight into the guard's hand, so there is something to take without him
    // having to draw.
    m_pTarget->ForceRHandItem(theirs, true);
    ASSERT_EQ(m_pTarget->GetRHandWeapon(), theirs);
    auto* disarm = Front<ZTeskerActionCloseCombatDisarmTarget>(ZTeskerActionCloseCombatDisarmTarget::kId);
    ASSERT_NE(disarm, nullptr);
    // Called directly, without the queue or an animation, to check the hand-over alone. The hero's
    // magazine is full at 8, so the 5 rounds have to turn up as loose ammunition.
    ASSERT_TRUE(disarm->DisarmTarget());
    EXPECT_EQ(m_pTarget->GetRHandWeapon(), nullptr);
    EXPECT_EQ(m_pHero->GetRHandItem(), mine) << "the carried pistol, not a second one";
    EXPECT_EQ(theirs->GetProjectilesInMagazine(), 0) << "its rounds moved";
    EXPECT_NE(theirs->GetItemOwner(), m_pHero);
    ZTK3ItemAmmo* ammo = m_pHero->GetInventoryAmmoFor(mine);
    ASSERT_NE(ammo, nullptr);
    EXPECT_EQ(ammo->GetNrProjectiles(), 5);
    const std::vector<std::string> heard = Heard();
    // Searches the list instead of comparing it whole, so other messages of the hand-over do not
    // matter.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "disarm"), heard.end());
    delete disarm;
}

TEST_F(FrontCombat, TheLiftStrangleStandsOnTheOpenSideOrStaysWhenWalledIn)
{
    ZGEOM* lift = m_pRoot->CreateGeom("lift", kvntest::STestGeom::kClass, false);
    ASSERT_NE(lift, nullptr);
    // The player stands nearest the lift's front.
    Place(m_pHero, 0.0f, 0.0f, 60.0f);
    struct SCase {
        bool walls[4];
        float x, z;
    } cases[] = {
        {{false, false, false, false}, 0, 90},
        {{true, true, false, true}, 90, 0},   // only the right is open
        {{true, false, true, true}, 0, -90},  // only the back
        {{true, true, true, true}, 0, 60},    // walled in: where he stands
    };
    for (const SCase& c : cases) {
        SWalledLift action;
        // The walls must be in place before the position is worked out, because that is when the
        // sides are probed.
        std::copy(std::begin(c.walls), std::end(c.walls), action.m_bWalls);
        action.m_rElevator = lift->GetRef();
        float m[9], p[3];
        // An open side puts him 90 from the lift's centre. With all four open he takes the front,
        // the side he is nearest to, at z = 90; with none open he keeps his own place at z = 60.
        action.CalcTeskerPosAndOrientation(m, p);
        EXPECT_NEAR(p[0], c.x, 1e-3f) << c.walls[0] << c.walls[1] << c.walls[2] << c.walls[3];
        EXPECT_NEAR(p[2], c.z, 1e-3f) << c.walls[0] << c.walls[1] << c.walls[2] << c.walls[3];
    }
}

TEST_F(FrontCombat, ADragAnimationWithoutMetaKeysCallsBackHalfWay)
{
    EXPECT_FLOAT_EQ(ZTeskerActionStartDragBody::CallBackFrame(m_Db.At(0)), 10.0f);
    auto* drag = static_cast<ZTeskerActionStartDragBody*>(m_pHero->CreateLnkAction(ZTeskerActionStartDragBody::kId));
    ASSERT_NE(drag, nullptr);
    drag->m_pAnim = m_Db.At(0);
    drag->m_rBody = m_pTarget->GetRef();
    ASSERT_TRUE(m_pHero->RunLnkAction(drag));
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionStartDragBody::kId);
    Animation::ActiveAnimation* layer = nullptr;
    // Taken by reference, because the pointer to the matching layer is used after the loop and
    // must not point at a copy.
    for (auto& l : m_pHero->m_AnimModel.m_aLayers)
        if (l.header == m_Db.At(0))
            layer = &l;
    ASSERT_NE(layer, nullptr);
    // The frame is set by hand in place of running time, to test both sides of the limit: 9.9 must
    // not fire the callback, while 10.0 does and ends the action.
    layer->Frame = 9.9f;
    layer->UpdateCallBacks();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionStartDragBody::kId);
    layer->Frame = 10.0f;
    layer->UpdateCallBacks();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
}

TEST_F(FrontCombat, ATargetDeletedInTheMiddleOfADisarmEndsItCleanly)
{
    // First person chooses the fallback, which runs over several frames and so leaves time to
    // delete the target half way.
    m_pHero->m_bFirstPerson = true;
    auto* disarm = Front<ZTeskerActionCloseCombatDisarmTarget>(ZTeskerActionCloseCombatDisarmTarget::kId);
    ASSERT_NE(disarm, nullptr);
    disarm->m_pFallbackAnim = m_Db.At(0);
    ASSERT_TRUE(m_pHero->RunLnkAction(disarm));
    m_pHero->ActionQueue()->Update();
    ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionCloseCombatDisarmTarget::kId);
    m_pTarget->Delete();
    // The object is gone, so the fixture's pointer is cleared. The action holds a reference rather
    // than this pointer and has to notice the loss at its next update.
    m_pTarget = nullptr;
    Step(41);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    m_pHero->m_bFirstPerson = false;
}

}  // namespace frontcctest

namespace frontcctest {

TEST_F(FrontCombat, AFallbackWithoutItsAnimationTakesTheGunAtOnceAndLeavesTheHoldFlagAsItWas)
{
    ZTK3ItemTemplateWeapon* kind = nullptr;
    ZTK3ItemWeapon* theirs = Pistol(&kind, 5);
    ASSERT_NE(theirs, nullptr);
    m_pTarget->ForceRHandItem(theirs, true);
    // Starts out false, so an ending that simply switched the flag on, instead of restoring it,
    // would be caught.
    m_pTarget->m_bUBHoldAnimsEnabled = false;
    m_pHero->m_bFirstPerson = true;
    auto* disarm = Front<ZTeskerActionCloseCombatDisarmTarget>(ZTeskerActionCloseCombatDisarmTarget::kId);
    ASSERT_NE(disarm, nullptr);
    ASSERT_TRUE(m_pHero->RunLnkAction(disarm));
    // Front() leaves the fallback animation unset, so there is no threshold to wait for and this
    // one update both takes the gun and ends the action.
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u) << "ended at once";
    EXPECT_EQ(m_pTarget->GetRHandWeapon(), nullptr);
    // The hero carries no pistol of this kind, so he gets the guard's own gun; with one in his
    // inventory he would take just its rounds.
    EXPECT_EQ(m_pHero->GetRHandItem(), theirs);
    EXPECT_FALSE(m_pTarget->m_bUBHoldAnimsEnabled) << "never cleared, so not set either";
    m_pHero->m_bFirstPerson = false;
}

}  // namespace frontcctest
