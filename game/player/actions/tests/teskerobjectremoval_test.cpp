// Every object action here, started from the queue and taken away again after each number of
// its callbacks, leaves the player as it found him: status words, controls, collision, the
// busy and lock-picking flags, forced third person, movement, move-pool weight and the camera's
// mode stack.
#include "game/player/actions/tests/teskerobjecttestsupport.h"

#include "engine/actors/humanboid.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/actors/tk3actor.h"
#include "game/objects/door.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeractionclimbhatch.h"
#include "game/player/actions/teskeractionpackunpackrifle.h"
#include "game/player/actions/teskeractionpackunpacksuitcase.h"
#include "game/player/actions/teskeractionpicklock.h"
#include "game/player/actions/teskeractionplayanim.h"
#include "game/player/actions/teskeractionusekeycard.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/actions/teskerphoneactions.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// Takes a snapshot of the player, starts and removes an action, and compares a second snapshot
// with the first. State fills the struct by position and the defaulted operator== compares it
// field by field. The first test crosses a table of action factories with 0 to 5 callbacks; the
// other two run actions that lack their animation, or have nothing but their id, and expect an
// empty queue after one update. The hands, the animation layers and the lift ref are outside the
// snapshot, so the loops that change them reset them.
struct SHeroState {
    uint32_t m_lStatus, m_iStatus;
    int32_t m_iControlsDisabled;
    uint8_t m_bActive, m_bDisableMovement;
    bool m_bCollisionOff, m_bInjecting, m_bLockPicking, m_bClimbingHatch;
    char m_cForcedThirdPerson;
    int8_t m_DontAnimateAttachers;
    // Compared for exact equality, so a weight must come back to precisely the value it had, not
    // close to it.
    float m_fMovePoolWeight;
    // Depth and top mode are both kept. The mode alone would miss a second push of the same mode,
    // and the depth alone would miss one mode being exchanged for another.
    int m_iCameraDepth, m_iCameraMode;
    // Defaulted, so a new field takes part as soon as it is declared, but State has to fill it as
    // well.
    bool operator==(const SHeroState&) const = default;
};

class TeskerObjectRemoval : public TeskerObjectTest {
protected:
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        // The actions below look these up by name or slot. An entry missing here leaves a null
        // animation, and an action that ends at once for that reason exercises none of its
        // callbacks.
        Anims({{"/Hero_Generic/PickLockStart", 20, {}},
               {"/Hero_Generic/PickLockLoop", 51, {}},
               {"/Hero_Generic/PickLockStop", 26, {}},
               {"/Hero_Generic/Swipe_KeyCard", 50, {{5, 0}, {10, 1}, {20, 5}, {30, 2}}},
               {"/Climb/Wall230_Up", 40, {}},
               {"/Weapon/Pack_Sniper", 200, {}},
               {"/Hero_Generic/Pull_Lever", 40, {{12, 5}}},
               {"/_Special/Use_Laptop", 100, {}},
               {"/Hero_Generic/BreakSatBox", 227, {}},
               {"/_Special/Drop_Weight", 200, {}},
               {"/Hero_Generic/Unlock_Door", 30, {}},
               {"/_Special/Open_Gas", 30, {}},
               {"/_Special/Tesker_Phone_Velisse", 60, {}},
               {"/_Special/TkKillAgent", 300, {}},
               {"/_Special/CIA_WakeUp", 250, {}},
               {"/Hero_Generic/JumpBalcony", 50, {}},
               {"/PickPut/Left", 140, {}},
               {"/Weapon/Pack_Flightcase", 101, {{30, 16}, {70, 17}}}});
        // A known start that isn't zero, so an action that drops the weight to 0 and leaves it
        // there shows in the snapshot.
        m_pHero->SetMovePoolWeight(1.0f);
    }
    SHeroState State() const
    {
        // The values follow the order of the fields. A field added at the end of the struct but
        // not here would be zero in both snapshots, and the comparison could not notice a change
        // to it.
        return {m_pHero->m_lStatus, m_pHero->m_iStatus, m_pHero->m_iControlsDisabled, m_pHero->m_bActive,
                m_pHero->m_bDisableMovement, m_pHero->CollisionDisabled(), m_pHero->m_bInjecting,
                m_pHero->m_bLockPicking, m_pHero->m_bClimbingHatch, m_pHero->m_cForcedThirdPerson,
                m_pHero->m_DontAnimateAttachers, m_pHero->GetMovePoolWeight(), CameraDepth(), m_pCamera->GetCameraMode()};
    }
    // Small by default; the rifle and its case ask for ITEMSIZE_LARGE.
    template <class T>
    T* Template(const char* name, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return TeskerTest::Template<T>(name, IH_ONEHANDED, size);
    }
    // The cast is unchecked: T must be the item class that the given template creates, such as
    // ZTK3ItemWeapon from a weapon template.
    template <class T = ZItem>
    T* Item(ZItemTemplate* from)
    {
        return static_cast<T*>(from->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }
};

TEST_F(TeskerObjectRemoval, EveryActionTakenAwayAtAnyCallBackLeavesThePlayerAsBefore)
{
    // The objects they work on.
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    // The lock-picking action gets a door that is locked and rated EASY. The unlock and knock rows
    // use the same leaf, so they meet whatever state earlier rows left on it.
    door->SetFlag(CDoorBase::kLocked, true);
    door->m_eLockPickable = EASY;
    ZGEOM* thing = Object(m_pRoot, "Thing");
    ZGROUP* car = Group(m_pRoot, "Car");
    ZGEOM* hatch = Object(car, "Hatch");
    SObjectProbe::Listen({"RequestDeltaY"});
    SObjectProbe* lift = Probe(car);
    const float moving = 2.0f;
    // Answers the lift's question by copying the float 2.0 into the asker's untyped buffer. The
    // null test matters because a sender may pass no data.
    lift->m_Answer = [&](const std::string& name, void* data) {
        if (name == "RequestDeltaY" && data)
            std::memcpy(data, &moving, sizeof moving);
    };
    auto* agent = Make<ZTK3Actor>(3, "agent");
    ASSERT_NE(agent, nullptr);
    auto* syringe = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("CC_Syringe_HeartAttack_01"));
    // Stays in the inventory through all rounds, since the sedate and revive rows set no syringe
    // of their own and have to find this one.
    m_pHero->AddItemToInventory(syringe->GetRef());
    // The card, phone, weight and bomb are made once and used again in every round; the rifle and
    // its case are made anew by their factories.
    ZItem* card = Item(Template<ZTK3ItemTemplate>("Keycard_01"));
    ZItem* phone = Item(Template<ZTK3ItemTemplate>("Equip_MobilePhone_01"));
    ZItem* weight = Item(Template<ZTK3ItemTemplate>("Weight_01"));
    ZItem* bomb = Item(Template<ZTK3ItemTemplate>("Equip_Bomb_01"));
    auto* rifleTemplate = Template<ZTK3ItemTemplateWeapon>("Custom_SniperRifle", ITEMSIZE_LARGE);
    auto* caseTemplate = Template<ZTK3ItemTemplateContainer>("Container_SuitcaseSniper_01", ITEMSIZE_LARGE);
    // The cases' cut sequence with its viewpoints, so their camera is pushed too.
    ZGROUP* scene = Group(m_pRoot, "CaseScene");
    // These names are the link between the scene and the two case actions, which are handed the
    // group and not its markers.
    for (const char* marker : {"Pos_Tesker_Retrieve", "Cam01_Start", "Cam02_Start", "Cam03_Start", "Cam01_Target_Start",
                               "Cam02_Target_Start", "Cam03_Target_Start"})
        Object(scene, marker);

    using FMake = std::function<ZLnkAction*()>;
    // Factories instead of finished actions, because each round needs a fresh object. They also
    // run after the first snapshot is taken, so whatever a factory does to the player, such as
    // filling a hand or setting the lift ref, falls between the two snapshots.
    const std::vector<std::pair<const char*, FMake>> actions = {
        {"pick lock", [&] { auto* a = new ZTeskerActionPickLock(); a->m_pDoor = leaf; return a; }},
        {"key card", [&] { return new ZTeskerActionUseKeyCard(card, thing, true); }},
        {"hatch", [&] { m_pHero->m_rElevator = car->GetRef(); return new ZTeskerActionClimbHatch(hatch); }},
        {"suitcase", [&] {
             auto* a = new ZTeskerActionPackUnpackSuitcase();
             a->m_pSuitcase = Item<ZTK3ItemContainer>(caseTemplate);
             a->m_pRifle = Item<ZTK3ItemWeapon>(rifleTemplate);
             // Puts the rifle in the player's right hand before the action starts; the next round
             // empties that hand again.
             m_pHero->ForceRHandItem(a->m_pRifle, true);
             a->m_pAnim = Named("/Weapon/Pack_Sniper");
             a->m_pCutsequence = scene;
             return a;
         }},
        {"play anim", [&] { return new ZTeskerActionPlayAnim(m_pHero, Named("/Climb/Wall230_Up"), 0); }},
        {"switch", [&] {
             auto* a = new ZTeskerActionUseSwitch(ZTeskerActionUseSwitch::kId, m_pHero);
             a->m_pTarget = thing;
             a->SetupForKind(50);
             return a;
         }},
        {"unlock", [&] { auto* a = new ZTeskerUnlockDoor(ZTeskerUnlockDoor::kId); a->m_pDoor = leaf; a->m_pAnim = Named("/Hero_Generic/Unlock_Door"); return a; }},
        {"knock", [&] { auto* a = new ZTeskerActionKnockOnDoor(ZTeskerActionKnockOnDoor::kId); a->m_pDoor = leaf; a->m_pAnim = Named("/PickPut/Left"); return a; }},
        {"fluid", [&] { auto* a = new ZTeskerActionPourFluidOverDevice(ZTeskerActionPourFluidOverDevice::kId); a->m_pDevice = thing; a->m_pAnim = Named("/PickPut/Left"); return a; }},
        {"poison", [&] { auto* a = new ZTeskerActionPoisonBottle(ZTeskerActionPoisonBottle::kId); a->m_pTarget = thing; a->m_pAnim = Named("/PickPut/Left"); return a; }},
        {"laptop", [&] { auto* a = new ZTeskerUseComputer(ZTeskerUseComputer::kId); a->m_pComputer = thing; a->m_pAnim = Named("/_Special/Use_Laptop"); return a; }},
        {"gas", [&] { auto* a = new ZTeskerOpenGas(ZTeskerOpenGas::kId); a->m_pValve = thing; a->m_pAnim = Named("/_Special/Open_Gas"); return a; }},
        {"tape", [&] { auto* a = new ZTeskerActionStealTape(ZTeskerActionStealTape::kId); a->m_pTarget = thing; a->m_pAnim = Named("/PickPut/Left"); return a; }},
        {"util box", [&] { auto* a = new ZTeskerBreakUtilBox(ZTeskerBreakUtilBox::kId); a->m_pBox = car; a->m_pAnim = Named("/Hero_Generic/BreakSatBox"); return a; }},
        {"weight", [&] { auto* a = new ZTeskerDropWeight(ZTeskerDropWeight::kId); a->m_pVictim = thing; a->m_pWeight = weight; a->m_pAnim = Named("/_Special/Drop_Weight"); return a; }},
        {"phoning", [&] { return new ZTeskerPhoning(phone); }},
        {"use phone", [&] {
             auto* a = new ZTeskerUsePhone(m_pHero);
             m_pHero->ForceRHandItem(phone, true);
             // The expected item is the one just put in the hand. With a different one the action
             // would refuse at its start and no callback would be tried.
             a->m_pExpectedItem = phone;
             a->m_pPhoneGeom = thing;
             a->m_pAnim = Named("/PickPut/Left");
             return a;
         }},
        {"sedate", [&] { auto* a = new ZTeskerSedateCIAAgent(ZTeskerSedateCIAAgent::kId); a->m_pAgent = agent; a->m_pAnim = Named("/_Special/TkKillAgent"); return a; }},
        {"revive", [&] { auto* a = new ZTeskerReviveCIAAgent(ZTeskerReviveCIAAgent::kId); a->m_pAgent = agent; a->m_pAnim = Named("/_Special/CIA_WakeUp"); return a; }},
        {"bomb", [&] {
             auto* a = new ZTeskerActionPlaceBomb(ZTeskerActionPlaceBomb::kId);
             m_pHero->ForceRHandItem(bomb, true);
             a->m_pBomb = bomb;
             a->m_pAnim = Named("/PickPut/Left");
             // Frame 20 lies well inside the 140 frames this fixture gives the animation.
             a->m_iCallBackFrame = 20;
             return a;
         }},
        {"balcony", [&] { auto* a = new ZTeskerActionBalconyJump(ZTeskerActionBalconyJump::kId); a->m_pTarget = thing; return a; }},
        {"rifle case", [&] {
             auto* a = new ZTeskerActionPackUnpackRifle(ZTeskerActionPackUnpackRifle::kId);
             a->m_pCase = Item<ZTK3ItemContainer>(caseTemplate);
             a->m_pRifle = Item<ZTK3ItemWeapon>(rifleTemplate);
             // The same preparation as in the suitcase row: a new rifle in the right hand and a
             // new case, so no round gets a case that an earlier one has filled.
             m_pHero->ForceRHandItem(a->m_pRifle, true);
             a->m_pAnim = Named("/Weapon/Pack_Flightcase");
             a->m_pCutsequence = scene;
             return a;
         }},
    };
    for (const auto& [name, make] : actions) {
        // 22 factories times 6 callback counts make 132 rounds. A count of 0 takes the action away
        // directly after its start.
        for (int callBacks = 0; callBacks <= 5; ++callBacks) {
            // Clears what the last round left on the layers and in the hands before the snapshot,
            // so a round doesn't inherit items or a running animation.
            m_pHero->StopAllAnims(false);
            m_pHero->ForceRHandItem(nullptr, true);
            m_pHero->ForceLHandItem(nullptr, true);
            const SHeroState before = State();
            ZLnkAction* action = make();
            // Read before the action goes to the queue, so the loop below can tell whether it
            // still runs without asking the action itself.
            const uint32_t id = action->GetActionId();
            m_pHero->RunLnkAction(action);
            m_pHero->ActionQueue()->Update();
            // Stops early once the action has ended by itself. For an action that ends at its
            // second callback, the rounds for 2, 3, 4 and 5 all deliver two.
            for (int k = 0; k < callBacks && m_pHero->CurrentLnkActionId() == id; ++k)
                m_pHero->ActionQueue()->CallBack();
            m_pHero->RemoveAllActions();
            // Undoes what the hatch factory set. The ref isn't part of the snapshot, so a leftover
            // would reach later rows unnoticed.
            m_pHero->m_rElevator = 0;
            EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u) << name;
            // The text names the row and the callback count, which together identify the failing
            // round.
            EXPECT_TRUE(State() == before) << name << " taken away after " << callBacks << " callbacks";
        }
    }
}

// Without its animation nothing would end an action: it ends at once, changes nothing and tells
// the objects nothing (a lift is not paused, a phone is not called).
TEST_F(TeskerObjectRemoval, AnActionWithoutItsAnimationEndsAtOnceAndTellsNoOne)
{
    ZGROUP* car = Group(m_pRoot, "Car");
    ZGEOM* hatch = Object(car, "Hatch");
    ZGEOM* ringing = Object(m_pRoot, "Phone");
    ZItem* phone = Item(Template<ZTK3ItemTemplate>("Equip_MobilePhone_01"));
    SObjectProbe::Listen({"PauseElevator", "UnPauseElevator", "RequestDeltaY"});
    // Added by hand with its fixed id, since Listen would register the name with the engine and
    // store the id it returns. It must come after Listen, which empties the table first.
    SObjectProbe::Names().emplace_back("callonphone", ZTeskerUsePhone::kMsgCallOnPhone);
    // Both probes share the one table of names, but each keeps its own list of what it heard.
    SObjectProbe* lift = Probe(car);
    SObjectProbe* line = Probe(ringing);
    using FMake = std::function<ZLnkAction*()>;
    const std::vector<std::pair<const char*, FMake>> actions = {
        {"hatch", [&] {
             // Empties the climb's slot in the player's table before the action is made. The slot
             // stays empty for the rest of this test.
             m_pHero->m_apAnims[ZTesker3::AnimSlot(ZTeskerActionClimbHatch::kClimb)] = nullptr;
             m_pHero->m_rElevator = car->GetRef();
             return new ZTeskerActionClimbHatch(hatch);
         }},
        {"use phone", [&] {
             // Everything but m_pAnim is set, and the right phone is in the hand, so the missing
             // animation is what ends it.
             auto* a = new ZTeskerUsePhone(m_pHero);
             m_pHero->ForceRHandItem(phone, true);
             a->m_pExpectedItem = phone;
             a->m_pPhoneGeom = ringing;
             return a;
         }},
    };
    for (const auto& [name, make] : actions) {
        lift->m_Heard.clear();
        line->m_Heard.clear();
        const SHeroState before = State();
        ZLnkAction* action = make();
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        // Checked before RemoveAllActions, which would otherwise hide an action that was still
        // running.
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u) << name;
        m_pHero->RemoveAllActions();
        m_pHero->m_rElevator = 0;
        m_pHero->ForceRHandItem(nullptr, true);
        EXPECT_TRUE(State() == before) << name;
        // Read after the removal, so a message sent on the way out, such as UnPauseElevator, would
        // be caught as well.
        EXPECT_EQ(lift->m_Heard, std::vector<std::string>{}) << name;
        EXPECT_EQ(line->m_Heard, std::vector<std::string>{}) << name;
    }
}

// A saved game brings each of them back from its id alone: it ends at once and changes nothing.
TEST_F(TeskerObjectRemoval, AnActionMadeFromItsIdAloneEndsAtOnce)
{
    // Written as numbers and not as kId constants, so a class whose id changes shows up here.
    for (uint32_t id : {0x10000005u, 0x1000000fu, 0x1000001au, 0x1000001bu, 0x1000001cu, 0x1000001du, 0x10000023u,
                        0x10000024u, 0x10000025u, 0x10000027u, 0x1000002au, 0x1000002eu, 0x10000034u, 0x10000035u,
                        0x10000036u, 0x10000039u, 0x1000003fu, 0x10000043u, 0x10000044u, 0x10000046u}) {
        const SHeroState before = State();
        ZLnkAction* action = m_pHero->CreateLnkAction(id);
        // A null here ends the whole test, not just this id, so the ids after it go untried.
        ASSERT_NE(action, nullptr) << std::hex << id;
        EXPECT_EQ(action->GetActionId(), id);
        EXPECT_FALSE(action->SupportsLoadSave());
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        // No door, item or animation has been set, so the first update has to find the action
        // unable to start and drop it.
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u) << std::hex << id;
        EXPECT_TRUE(State() == before) << std::hex << id;
    }
}

}  // namespace
}  // namespace kvntest
