// The phone, the agent, the bomb and the balcony: hands given back after the report-in call and
// the speech stopped when its animation is shorter, a wrong phone item refused at once with the
// controls back, the agent's move-pool weight after a sedation and a revival (and the busy flag
// cleared on removal, a missing syringe refused), a mirrored bomb placed at its callback, and
// the balcony landing at the target point without a floor, started with or without a balcony.
#include "game/player/actions/tests/teskerobjecttestsupport.h"

#include "engine/objects/itemenums.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/actors/humanboid.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeractionpackunpackrifle.h"
#include "game/player/actions/teskeractionpackunpacksuitcase.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerphoneactions.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvntest {
namespace {

// Plays the longer actions through to their result and checks what they leave in the hands, on the
// objects, at the level control and in the camera. Each test makes an action, fills in its fields,
// starts it with Run and then drives it by hand: Reach puts its layer on a frame and fires the
// callbacks, AnimEnd reports the animation's end, and Step moves the clock for waits. Several
// tests loop over a table of cases with the same player and objects, so state carries from one
// case to the next and the order of the cases counts.
class TeskerScenedActions : public TeskerObjectTest {
protected:
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        // The frame numbers used in the tests depend on these lengths: an animation of 50 frames
        // ends at frame 49. The two flight case entries have keys at frames 30 and 70, which the
        // rifle test reaches one after the other.
        Anims({{"/_Special/Tesker_Phone_Velisse", 60, {}},
               {"/_Special/TkKillAgent", 300, {}},
               {"/_Special/CIA_WakeUp", 250, {}},
               {"/Hero_Generic/JumpBalcony", 50, {}},
               {"/PickPut/Left", 40, {}},
               {"/Weapon/Pack_Flightcase", 101, {{30, 16}, {70, 17}}},
               {"/Weapon/Unpack_Flightcase", 101, {{30, 16}, {70, 17}}}});
    }
    template <class T>
    T* Template(const char* name, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return TeskerTest::Template<T>(name, IH_ONEHANDED, size);
    }
    template <class T = ZItem>
    T* Item(ZItemTemplate* from)
    {
        return static_cast<T*>(from->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }
    // True if the action is still current after one queue update. Tests also use false as the sign
    // that an action refused to start.
    bool Run(ZLnkAction* action)
    {
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        return m_pHero->CurrentLnkActionId() == action->GetActionId();
    }
    // Gives -1 for an actor without a boid. No test expects that weight, so a missing boid fails
    // the comparison and can't pass for 0.
    static float AgentWeight(ZTK3Actor* agent) { return agent->m_pBoid ? agent->m_pBoid->m_Weight : -1.0f; }
    // Looks at the status bit alone, not at the player's m_iControlsDisabled count.
    bool ControlsOn() const { return (m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled) == 0; }
};

TEST_F(TeskerScenedActions, TheCallHidesWhatTheHandsHeldAndGivesItBackAfterwards)
{
    ZTK3ItemWeapon* gun = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01"));
    auto* briefcase = Item<ZTK3ItemContainer>(Template<ZTK3ItemTemplateContainer>("Container_Briefcase_01", ITEMSIZE_LARGE));
    ZItem* phone = Item(Template<ZTK3ItemTemplate>("Equip_MobilePhone_01"));
    ASSERT_TRUE(gun && briefcase && phone);
    // Run to its end through the lines and the wait, and cut short by its animation's end.
    for (const bool animationEnds : {false, true}) {
        // Both hands are filled again in each round, so the second one doesn't depend on the first
        // having given the items back.
        m_pHero->ForceRHandItem(gun, true);
        m_pHero->ForceLHandItem(briefcase, true);
        auto* call = new ZTeskerPhoning(phone);
        ASSERT_TRUE(Run(call));
        EXPECT_EQ(m_pHero->GetLHandItem(), phone);
        // The phone takes the left hand and the right one is emptied too, so both items have to be
        // remembered.
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
        EXPECT_EQ(gun->GetState(), IS_HIDE);
        EXPECT_EQ(briefcase->GetState(), IS_HIDE);
        EXPECT_FALSE(ControlsOn());
        if (animationEnds) {
            // Reports the end of the layer that plays the call's animation; the clock isn't moved
            // in this branch.
            m_pHero->AnimEnd(Playing(call->m_pAnim), 0);
        } else {
            // No sound module: the five lines pass at once, then the two seconds.
            for (int frame = 0; frame < 6; ++frame) {
                Step();
                m_pHero->ActionQueue()->Update();
            }
            // Six steps of 34 ticks make 204 ticks, about 0.2 seconds at 1024 a second, so the
            // two-second wait can't be over yet.
            EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerPhoning::kId);
            // 2.1 seconds become 2150 ticks, past the 2048 that two seconds take, so the single
            // update after it ends the call.
            Step(2.1f);
            m_pHero->ActionQueue()->Update();
        }
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        // From here on the checks are shared: whichever way the call ended, the items, the
        // controls and the speech must come out the same.
        EXPECT_EQ(m_pHero->GetRHandItem(), gun);
        EXPECT_EQ(m_pHero->GetLHandItem(), briefcase);
        EXPECT_EQ(phone->GetState(), IS_HIDE);
        EXPECT_TRUE(ControlsOn());
        EXPECT_FALSE(m_pHero->IsSpeechPlaying());
    }
}

TEST_F(TeskerScenedActions, APhoneAnsweredWithTheWrongItemEndsAtOnceWithTheControlsBack)
{
    ZItem* phone = Item(Template<ZTK3ItemTemplate>("Equip_MobilePhone_01"));
    ZItem* other = Item(Template<ZTK3ItemTemplate>("Food_BottleChampagne_01"));
    ZGEOM* ringing = Object(m_pRoot, "Phone");
    // The script message table's fixed id.
    SObjectProbe::Listen({});
    // The table of names is static and outlives a test, so the empty Listen before this line
    // clears it first. The id is a constant and is entered directly, without registering the name.
    SObjectProbe::Names().emplace_back("callonphone", ZTeskerUsePhone::kMsgCallOnPhone);
    SObjectProbe* probe = Probe(ringing);
    struct SCase {
        ZItem* inHand;
        ZItem* expected;
        ZGEOM* geom;
        bool answers;
    };
    // The second and third cases have an empty hand and no expected item. Null equals null there,
    // yet it must not count as a match, even when a phone geom is given.
    for (const SCase& c : {SCase{other, phone, ringing, false}, SCase{nullptr, nullptr, nullptr, false},
                           SCase{nullptr, nullptr, ringing, false}, SCase{phone, phone, ringing, true}}) {
        m_pHero->ForceRHandItem(c.inHand, true);
        // Made from its id alone, as a saved game would make it; the fields then as a starter sets them.
        auto* use = static_cast<ZTeskerUsePhone*>(m_pHero->CreateLnkAction(ZTeskerUsePhone::kId));
        ASSERT_NE(use, nullptr);
        use->m_pExpectedItem = c.expected;
        use->m_pPhoneGeom = c.geom;
        use->m_pAnim = Named("/PickPut/Left");
        // The probe's list grows over all four cases, so the check below uses the difference.
        const int before = probe->Count("callonphone");
        EXPECT_EQ(Run(use), c.answers);
        EXPECT_EQ(probe->Count("callonphone") - before, c.answers ? 1 : 0);
        // The controls are off just in the answered case, where the action is still running.
        EXPECT_EQ(ControlsOn(), !c.answers);
        // Ends the answered call. In the refused cases the queue is already empty, and the checks
        // after it must hold all the same.
        m_pHero->RemoveAllActions();
        EXPECT_TRUE(ControlsOn());
        EXPECT_FALSE(m_pHero->CollisionDisabled());
    }
}

TEST_F(TeskerScenedActions, TheAgentStaysStillAfterASedationAndMovesAgainAfterARevival)
{
    auto* agent = Make<ZTK3Actor>(3, "agent");
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(agent->m_pBoid, nullptr) << "the weight lives in the actor's boid";
    auto* syringe = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("CC_Syringe_HeartAttack_01"));
    ASSERT_NE(syringe, nullptr);
    m_pHero->AddItemToInventory(syringe->GetRef());
    struct SCase {
        bool revive;
        bool removeEarly;
        float agentWeight;
    };
    // The third case removes a sedation right after its start and still expects 0: taking the
    // action away gives the player his weight back, but not the agent.
    for (const SCase& c : {SCase{false, false, 0.0f}, SCase{true, false, 1.0f}, SCase{false, true, 0.0f}}) {
        // 0.5 differs from both expected results, so a weight that was left alone can't pass as 0
        // or 1.
        agent->SetMovePoolWeight(0.5f);
        ZTeskerAgentSyringeAction* action = c.revive ? static_cast<ZTeskerAgentSyringeAction*>(
                                                           m_pHero->CreateLnkAction(ZTeskerReviveCIAAgent::kId))
                                                     : static_cast<ZTeskerAgentSyringeAction*>(
                                                           m_pHero->CreateLnkAction(ZTeskerSedateCIAAgent::kId));
        ASSERT_NE(action, nullptr);
        action->m_pAgent = agent;
        action->m_pAnim = Named(c.revive ? "/_Special/CIA_WakeUp" : "/_Special/TkKillAgent");
        // No syringe given: the one in the inventory is found.
        ASSERT_TRUE(Run(action));
        // The action fills in the pointer itself once it has found the item.
        EXPECT_EQ(action->m_pSyringe, syringe);
        EXPECT_EQ(m_pHero->GetRHandItem(), syringe);
        EXPECT_TRUE(m_pHero->m_bInjecting);
        // While the action runs both weights are 0, the player's as well as the agent's. They part
        // at the end, when the player returns to 1.0 and the agent goes to the value of the case.
        EXPECT_EQ(m_pHero->GetMovePoolWeight(), 0.0f);
        EXPECT_EQ(AgentWeight(agent), 0.0f);
        if (c.removeEarly)
            m_pHero->RemoveAllActions();
        else
            Reach(Playing(action->m_pAnim), c.revive ? 210.0f : 280.0f);
        // Frames 210 of 250 and 280 of 300 are short of the end, so it is a callback that finishes
        // the action and not the end of the animation.
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        EXPECT_FALSE(m_pHero->m_bInjecting);
        EXPECT_EQ(AgentWeight(agent), c.agentWeight) << c.revive;
        EXPECT_EQ(m_pHero->GetMovePoolWeight(), 1.0f);
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
        // Using the syringe doesn't consume it. It goes back hidden into the inventory, where the
        // next case has to find it again.
        EXPECT_EQ(syringe->GetState(), IS_HIDE);
        EXPECT_TRUE(m_pHero->IsItemInInventory(syringe->GetRef()));
        EXPECT_TRUE(ControlsOn());
        // The action can be over while its animation is still on a layer, so the layers are
        // cleared before the next case plays.
        m_pHero->StopAllAnims(false);
    }
    // Without the agent, or with no syringe anywhere: refused, nothing changed.
    auto* noAgent = static_cast<ZTeskerAgentSyringeAction*>(m_pHero->CreateLnkAction(ZTeskerSedateCIAAgent::kId));
    noAgent->m_pAnim = Named("/_Special/TkKillAgent");
    // The syringe is still in the inventory here, which leaves the missing agent as the reason for
    // the refusal.
    EXPECT_FALSE(Run(noAgent));
    CInventory* inventory = static_cast<CInventory*>(m_pHero->FindEvent("Inventory"));
    ASSERT_NE(inventory, nullptr);
    // Takes the ref off the list while the item itself lives on, so the next action fails because
    // its search of the inventory finds nothing.
    m_pHero->InventoryList()->Remove(REF(syringe->GetRef()));
    auto* noSyringe = static_cast<ZTeskerAgentSyringeAction*>(m_pHero->CreateLnkAction(ZTeskerSedateCIAAgent::kId));
    noSyringe->m_pAgent = agent;
    noSyringe->m_pAnim = Named("/_Special/TkKillAgent");
    agent->SetMovePoolWeight(0.5f);
    EXPECT_FALSE(Run(noSyringe));
    // Still 0.5: the refusal came before the agent was touched.
    EXPECT_EQ(AgentWeight(agent), 0.5f);
    EXPECT_FALSE(m_pHero->m_bInjecting);
    EXPECT_TRUE(ControlsOn());
}

TEST_F(TeskerScenedActions, AMirroredBombPlaysMirroredAndIsSetDownAtItsCallBack)
{
    ZGEOM* spot = Object(m_pRoot, "Spot");
    ZGEOM* place = Object(m_pRoot, "Place");
    const float at[3] = {40.0f, 5.0f, -20.0f};
    place->SetPos(at);
    for (const bool mirrored : {true, false}) {
        // A new bomb for each round, since the one before has left the hand and been set down.
        auto* bomb = static_cast<ZTK3ItemBomb*>(Item(Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01")));
        ASSERT_NE(bomb, nullptr);
        m_pHero->ForceRHandItem(bomb, true);
        auto* action = static_cast<ZTeskerActionPlaceBomb*>(m_pHero->CreateLnkAction(ZTeskerActionPlaceBomb::kId));
        ASSERT_NE(action, nullptr);
        action->m_pBomb = bomb;
        action->m_pAnim = Named("/PickPut/Left");
        // The destination and the placement are two different geoms, so the checks can tell them
        // apart: the position must come from the placement, and m_rPlacedOn must name the
        // destination.
        action->m_pDestination = spot;
        action->m_pPlacement = place;
        action->m_iCallBackFrame = 20;
        action->m_bEnablePickup = true;
        action->m_bMirrored = mirrored;
        ASSERT_TRUE(Run(action));
        Animation::ActiveAnimation* layer = action->m_pCurrentAnim;
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->header, action->m_pAnim);
        // Run with the flag on and off, so a layer that is mirrored regardless fails in the second
        // round.
        EXPECT_EQ((layer->Mode & ZLNKOBJ::kModeMirrored) != 0, mirrored);
        EXPECT_EQ(m_pHero->GetRHandItem(), bomb);
        // Frame 20 of 40 is the callback frame set above. The bomb is still in the hand just
        // before it, and the action is over right after.
        Reach(layer, 20.0f);
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
        float m[9], p[3];
        bomb->GetRootTM(m, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], at[k], 1e-3f);
        // The order of the two notes is checked too. The second round expects the same pair again,
        // so Take has to empty the level's log.
        EXPECT_EQ(m_Level.Take(), (std::vector<std::string>{"OnBombPlaced", "OnTeskerPlacedBomb"}));
        EXPECT_EQ(static_cast<unsigned long>(bomb->m_rPlacedOn), spot->GetRef());
        EXPECT_TRUE(ControlsOn());
        m_pHero->StopAllAnims(false);
    }
}

TEST_F(TeskerScenedActions, TheBalconyJumpLandsAtTheTargetPointWithoutAFloor)
{
    ZGEOM* target = Object(m_pRoot, "Balcony");
    // No floor is built under this point, so the landing height of 300 has to come from the target
    // itself.
    const float at[3] = {0.0f, 300.0f, -200.0f};
    target->SetPos(at);
    auto* jump = static_cast<ZTeskerActionBalconyJump*>(m_pHero->CreateLnkAction(ZTeskerActionBalconyJump::kId));
    ASSERT_NE(jump, nullptr);
    // The jump finds its animation by itself when made from its id, unlike the actions above,
    // which are given theirs.
    EXPECT_EQ(jump->m_pAnim, Named("/Hero_Generic/JumpBalcony"));
    jump->m_pTarget = target;
    ASSERT_TRUE(Run(jump));
    // m_vDest is what the test player kept from its last SetActiveAnimDestination call. It shows
    // the point the animation was told to reach, not where the player is standing.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_pHero->m_vDest[k], at[k], 1e-3f);
    EXPECT_EQ(m_pHero->m_fDestFrames, 0.0f);
    EXPECT_TRUE(m_pHero->CollisionDisabled());
    // Frame 49 is the last of 50, and reaching it ends the jump and turns collision back on.
    Reach(Playing(jump->m_pAnim), 49.0f);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_FALSE(m_pHero->CollisionDisabled());
    EXPECT_TRUE(ControlsOn());
}

// The player's start hands the balcony to the jump; a start without a balcony (a level's own
// scripted jump) still jumps, from where the player stands and aligned to nothing; a start
// while another action runs is refused.
TEST_F(TeskerScenedActions, TheBalconyStartJumpsToItsBalconyOrWithoutOneFromWhereThePlayerStands)
{
    ZGEOM* balcony = Object(m_pRoot, "Balcony");
    const float at[3] = {40.0f, 300.0f, -90.0f};
    balcony->SetPos(at);
    for (ZGEOM* target : {balcony, static_cast<ZGEOM*>(nullptr)}) {
        SCOPED_TRACE(target ? "a balcony" : "no balcony");
        // -1 stands for no destination asked for. The jump with a balcony replaces it with 0 and
        // the one in place must leave it alone.
        m_pHero->m_fDestFrames = -1.0f;
        // Cleared so that the pointer read below can't be the one from the round before.
        m_pHero->m_pLastStarted = nullptr;
        ASSERT_TRUE(m_pHero->StartActionBalconyJump(target));
        auto* jump = dynamic_cast<ZTeskerActionBalconyJump*>(m_pHero->m_pLastStarted);
        ASSERT_NE(jump, nullptr);
        EXPECT_EQ(jump->m_pTarget, target);
        // The start sets this flag when it gets no balcony, and that is how a wanted jump in place
        // differs from an action whose target is missing.
        EXPECT_EQ(jump->m_bInPlace, target == nullptr);
        // The start puts the jump in the queue; this update makes it run, so the id, collision and
        // controls are checked after it.
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionBalconyJump::kId);
        EXPECT_TRUE(m_pHero->CollisionDisabled());
        EXPECT_FALSE(ControlsOn());
        if (target) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(m_pHero->m_vDest[k], at[k], 1e-3f);
            EXPECT_EQ(m_pHero->m_fDestFrames, 0.0f);
        } else {
            EXPECT_EQ(m_pHero->m_fDestFrames, -1.0f) << "no landing point to align to";
        }
        // Tried in the middle of the jump. The frame reached next must still end the first jump
        // normally, so the refused start may not disturb it.
        EXPECT_FALSE(m_pHero->StartActionBalconyJump(balcony)) << "refused while the jump runs";
        Reach(Playing(jump->m_pAnim), 49.0f);
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        EXPECT_FALSE(m_pHero->CollisionDisabled());
        EXPECT_TRUE(ControlsOn());
    }
}

TEST_F(TeskerScenedActions, TheRifleCaseEndsPackedInTheHandOrOpenOnTheGroundWithTheRifleInHand)
{
    auto* rifleTemplate = Template<ZTK3ItemTemplateWeapon>("Rifle_Remington_01", ITEMSIZE_LARGE);
    auto* caseTemplate = Template<ZTK3ItemTemplateContainer>("Container_FlightCase_01", ITEMSIZE_LARGE);
    // The case takes this rifle (the pack does not force it in).
    caseTemplate->m_ContainableItems.AddUnique(REF(rifleTemplate->GetRef()));
    auto* rifle = Item<ZTK3ItemWeapon>(rifleTemplate);
    auto* flightCase = Item<ZTK3ItemContainer>(caseTemplate);
    ASSERT_TRUE(rifle && flightCase);
    struct SCase {
        bool pack;
        bool shortForm;
    };
    // The order matters: the first case puts the rifle into the flight case, and the second opens
    // that same case and takes it out again.
    for (const SCase& c : {SCase{true, false}, SCase{false, true}}) {
        m_pHero->StopAllAnims(false);
        if (c.pack)
            m_pHero->ForceRHandItem(rifle, true);
        else
            m_pHero->ForceLHandItem(flightCase, true);
        // With 0x80 in the movement flags the action plays its short form, and without it the
        // whole animation.
        m_pHero->m_lMovementFlags = c.shortForm ? 0x80 : 0;
        auto* action = static_cast<ZTeskerActionPackUnpackRifle*>(m_pHero->CreateLnkAction(ZTeskerActionPackUnpackRifle::kId));
        ASSERT_NE(action, nullptr);
        action->m_pCase = flightCase;
        action->m_pRifle = rifle;
        action->m_bPack = c.pack;
        action->m_pAnim = Named(c.pack ? "/Weapon/Pack_Flightcase" : "/Weapon/Unpack_Flightcase");
        ASSERT_TRUE(Run(action));
        Animation::ActiveAnimation* layer = action->m_pCurrentAnim;
        ASSERT_NE(layer, nullptr);
        // 101 frames end at frame 100; the short form stops at 85, which still lies after the
        // second key at 70.
        EXPECT_NEAR(layer->EndFrame, c.shortForm ? 85.0f : 100.0f, 1e-3f);
        // The two keys are reached in separate calls, 30 and then 70, in the order playback would
        // meet them.
        Reach(layer, 30.0f);
        Reach(layer, 70.0f);
        EXPECT_EQ(m_Level.Take(), std::vector<std::string>{}) << "nothing told before the end";
        // The callbacks alone don't finish this action. The end of the layer does, and the level
        // hears of an unpacked rifle no earlier than that.
        m_pHero->AnimEnd(layer, 0);
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        if (c.pack) {
            REFTAB* held = flightCase->GetContainedItems();
            // The null test comes first because the container may have no table of contents to
            // ask.
            EXPECT_TRUE(held && held->Exists(REF(rifle->GetRef())));
            EXPECT_EQ(rifle->GetState(), IS_HIDE);
            EXPECT_EQ(m_pHero->GetLHandItem(), flightCase);
            EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
            EXPECT_TRUE(m_Level.Take().empty());
        } else {
            EXPECT_EQ(m_pHero->GetRHandItem(), rifle);
            EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
            float m[9], p[3];
            flightCase->GetRootTM(m, p);
            EXPECT_NEAR(m[1], 1.0f, 1e-5f) << "lying open: its z row up";
            EXPECT_EQ(m_Level.Take(), std::vector<std::string>{"OnTeskerUnpackSniper"});
        }
        EXPECT_EQ((m_pHero->m_lStatus & ZPlayer::kStatusDragging) != 0, c.shortForm) << "the deferred drop";
        // Cleared by hand, since the status bit would otherwise stay on the player after the
        // action is gone.
        m_pHero->m_lStatus &= ~ZPlayer::kStatusDragging;
        EXPECT_TRUE(ControlsOn());
    }
}

// Both cases' cut sequences are prepared somewhere in the level and moved to the player when
// they start: the camera looks from and at their markers where they then stand, and keeps to
// them while the group moves on.
TEST_F(TeskerScenedActions, TheCaseCamerasLookFromTheirMarkersAroundThePlayer)
{
    struct SCase {
        bool rifle;
        bool pack;
        const char* from;
        const char* at;
    };
    // Packing the rifle looks from the second pair of markers; the other three cases use the first
    // pair.
    for (const SCase& c : {SCase{true, true, "Cam02_Start", "Cam02_Target_Start"},
                           SCase{true, false, "Cam01_Start", "Cam01_Target_Start"},
                           SCase{false, true, "Cam01_Start", "Cam01_Target_Start"},
                           SCase{false, false, "Cam01_Start", "Cam01_Target_Start"}}) {
        const char* name = c.rifle ? (c.pack ? "rifle pack" : "rifle unpack") : (c.pack ? "case pack" : "case unpack");
        float mat[9];
        ZGROUP* scene = Group(m_pRoot, "CaseScene");
        // Prepared 2500 units from the origin, since 2000 and 1500 are the sides of a right
        // triangle with that hypotenuse. A group that wasn't moved would fail the distance check
        // below.
        const float far[3] = {2000.0f, 0.0f, 1500.0f};
        // The group is turned by -70 degrees and the retrieve point inside it by 90, and the point
        // also has an offset. Placing the group right therefore needs both turns and the offset;
        // moving it by position alone would fail.
        mrotaxis(-70.0f, 0.0f, 1.0f, 0.0f, mat);
        scene->SetRootTM(mat, far);
        ZGEOM* stand = Object(scene, "Pos_Tesker_Retrieve");
        const float standAt[3] = {40.0f, 0.0f, -30.0f};
        mrotaxis(90.0f, 0.0f, 1.0f, 0.0f, mat);
        stand->SetMatPos(mat, standAt);
        const char* markers[6] = {"Cam01_Start", "Cam02_Start", "Cam03_Start",
                                  "Cam01_Target_Start", "Cam02_Target_Start", "Cam03_Target_Start"};
        for (int m = 0; m < 6; ++m) {
            // Gives each marker its own place: the first is at (120, 60, 80) and the last at (-30,
            // 85, -20). A camera that takes the wrong marker can't match by chance.
            const float local[3] = {120.0f - 30.0f * float(m), 60.0f + 5.0f * float(m), 80.0f - 20.0f * float(m)};
            Object(scene, markers[m])->SetPos(local);
        }
        ZLnkAction* action;
        if (c.rifle) {
            auto* a = new ZTeskerActionPackUnpackRifle(ZTeskerActionPackUnpackRifle::kId);
            a->m_bPack = c.pack;
            a->m_pAnim = Named(c.pack ? "/Weapon/Pack_Flightcase" : "/Weapon/Unpack_Flightcase");
            a->m_pCutsequence = scene;
            action = a;
        } else {
            // Neither case action is given a case or a rifle here; the animation and the scene are
            // enough for it to start.
            auto* a = new ZTeskerActionPackUnpackSuitcase();
            a->m_iPack = c.pack ? 1 : 0;
            a->m_pAnim = Named("/PickPut/Left");
            a->m_pCutsequence = scene;
            action = a;
        }
        ASSERT_TRUE(Run(action)) << name;
        // The retrieve point now stands where the player stands, turned as he is.
        float heroMat[9], heroPos[3], standMat[9], standPos[3];
        m_pHero->GetRootMatPos(heroMat, heroPos);
        stand->GetRootTM(standMat, standPos);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(standPos[k], heroPos[k], 1e-2f) << name;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(standMat[k], heroMat[k], 1e-4f) << name;
        EXPECT_EQ(m_pCamera->GetCameraMode(), int(ZTK3Camera::ePositional)) << name;
        // The first pass checks the camera right after the start, the second after the group has
        // moved on and the queue has been updated once more.
        for (int moved = 0; moved < 2; ++moved) {
            float from[3] = {0.0f, 0.0f, 0.0f}, at[3] = {0.0f, 0.0f, 0.0f};
            scene->FindGeom(c.from)->GetRootPoint(from);
            scene->FindGeom(c.at)->GetRootPoint(at);
            for (int k = 0; k < 3; ++k) {
                // The markers are read again in each pass, so the expected values move with the
                // group and a camera that kept its first position fails the second.
                EXPECT_NEAR(m_pCamera->m_vPositionalPos[k], from[k], 1e-3f) << name << " moved " << moved;
                EXPECT_NEAR(m_pCamera->m_vPositionalFocus[k], at[k], 1e-3f) << name << " moved " << moved;
            }
            // The group stands around the player, not where it was prepared.
            EXPECT_LT(std::hypot(from[0] - heroPos[0], from[2] - heroPos[2]), 400.0f) << name;
            // The group is moved on; the next update follows it.
            float m[9], p[3];
            scene->GetRootTM(m, p);
            // A shift of 50 and 10 is far above the tolerance of 0.001. It is also small enough
            // for the 400 limit: Cam01_Start lies about 136 from the retrieve point in the plane,
            // so at most about 186 after the move.
            p[0] += 50.0f;
            p[1] += 10.0f;
            scene->SetRootTM(m, p);
            // The camera is given its new points by the action's update, so without this call it
            // would still hold the old ones.
            m_pHero->ActionQueue()->Update();
        }
        m_pHero->RemoveAllActions();
        m_pHero->StopAllAnims(false);
        // One mode left, the console one: the action's positional mode was popped when it was
        // removed.
        EXPECT_EQ(CameraDepth(), 1) << name;
        EXPECT_EQ(m_pCamera->GetCameraMode(), int(ZTK3Camera::eConsole)) << name;
        scene->Delete();
    }
}

}  // namespace
}  // namespace kvntest
