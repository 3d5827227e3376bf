// The player's link actions: the factory's table of ids, the queue's first-in first-out run with
// the active-action word, a refused start, the saved queue (running and waiting actions, counts
// and ids from outside), clearing it, and the link-action pool after many actions.
#include "game/player/tests/teskertestsupport.h"

#include "game/player/actions/teskeractionclosecombathit.h"

#include "engine/actors/handactions.h"
#include "engine/foundation/poolalloc.h"
#include "game/player/actions/teskeraction.h"
#include "game/player/actions/teskeritemactions.h"
#include "game/player/actions/teskeractionpicklock.h"
#include "host/input/actionmanager.h"
#include "engine/objects/itemtemplate.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"

#include <string>
#include <vector>

namespace {

using kvntest::STeskerQueueHero;
using kvntest::STeskerTestAction;
using kvntest::TeskerTest;
using Lines = std::vector<std::string>;
// First id of the test actions; the tests use small offsets from it to tell them apart in the log.
constexpr uint32_t kA = STeskerQueueHero::kTestIds;

class TeskerActions : public TeskerTest {
protected:
    // The updates argument is how many updates leave the action running; the one after them ends
    // it. With 0 it ends in its first update, with 1 in its second. With execute false it refuses
    // to start.
    STeskerTestAction* Action(uint32_t id, bool execute = true, int updates = 1)
    {
        auto* action = ZLnkAction::Create<STeskerTestAction>(id, &m_Log);
        if (action) {
            action->m_bExecute = execute;
            action->m_iUpdates = updates;
        }
        return action;
    }
    // Swaps the log out, so each expectation sees only the lines written since the last call.
    Lines Take()
    {
        Lines out;
        out.swap(m_Log.m_Lines);
        return out;
    }
    // Builds a line in the log's own form, the decimal id followed by the event, such as "execute"
    // or "deleted".
    static std::string Id(uint32_t id, const char* what) { return std::to_string(id) + " " + what; }
};

// The object, device, phone, agent, bomb, balcony and case actions the factory makes, by their names.
const char* ObjectActionName(uint32_t id)
{
    // The UNKNOWN entries are classes that do not give a name of their own. ZTeskerUsePhone,
    // 0x10000034, is one: it declares no Name, so the test expects the general answer.
    static const std::pair<uint32_t, const char*> s_Names[] = {
        {0x10000005, "ZTeskerActionPickLock"}, {0x1000000f, "ZTeskerActionUseKeyCard"},
        {0x1000001a, "ZTeskerActionPackUnpackSuitcase"}, {0x1000001b, "ZTeskerActionBalconyJump"},
        {0x1000001c, "UNKNOWN(ZTeskerAction)"}, {0x1000001d, "ZTeskerSedateCIAAgent"},
        {0x10000023, "ZTeskerReviveCIAAgent"}, {0x10000024, "ZTeskerActionUseSwitch"},
        {0x10000025, "ZTeskerDropWeight"}, {0x10000027, "ZTeskerBreakUtilBox"}, {0x1000002a, "ZTeskerUnlockDoor"},
        {0x1000002e, "UNKNOWN(ZTeskerAction)"}, {0x10000034, "UNKNOWN(ZTeskerAction)"}, {0x10000035, "ZTeskerOpenGas"},
        {0x10000036, "UNKNOWN(ZTeskerAction)"}, {0x10000039, "ZTeskerPhoning"}, {0x1000003f, "UNKNOWN(ZTeskerAction)"},
        {0x10000043, "ZTeskerActionKnockOnDoor"}, {0x10000044, "ZTeskerActionPackUnpackRifle"},
        {0x10000046, "UNKNOWN(ZTeskerAction)"}};
    for (const auto& [known, name] : s_Names)
        if (known == id)
            return name;
    // Null means only that this table lacks the id; the caller then tries BodyCarryActionName.
    return nullptr;
}

// The body, shield, carrying and placement actions the factory makes, by name.
const char* BodyCarryActionName(uint32_t id)
{
    static const std::pair<uint32_t, const char*> s_Names[] = {
        {0x10000001, "ZTeskerActionChangeClothesFromBundle"}, {0x10000002, "ZTeskerActionChangeClothesFromBody"},
        {0x10000003, "ZTeskerActionPushActor"}, {0x1000000a, "ZTeskerActionHumanShield"},
        {0x10000012, "ZTeskerActionHumanShieldRelease"}, {0x10000022, "ZTeskerPutDownSuitcase"},
        {0x10000026, "ZTeskerActionPlaceItemToPos"}, {0x10000038, "ZTeskerPickupSuitcase"},
        {0x1000003a, "ZTeskerPickupBox"}, {0x1000003b, "ZTeskerPutDownBox"}, {0x1000003c, "ZTeskerBoxFromElevator"},
        {0x1000003d, "ZTeskerBoxToElevator"}, {0x10000041, "UNKNOWN(ZTeskerAction)"},
        {0x10000042, "UNKNOWN(ZTeskerAction)"}};
    for (const auto& [known, name] : s_Names)
        if (known == id)
            return name;
    return nullptr;
}

// Walks the factory's whole id range and checks each result by name and id. An id for which no
// name is known here must give null, so a newly added class fails this test until its name is
// entered.
TEST_F(TeskerActions, TheFactoryMakesHandActionsByIdAndTheGameActionsThatHaveAClass)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // Compared again at the end to show that every action made was given back. Among the ids tried
    // next, 0x10000007 belongs to both ZTeskerActionStrangulate and ZTeskerActionSyringe, so the
    // id alone could not say which to make.
    const uint32_t before = ZLnkAction::s_LinkActionPool.m_lUsed;
    // Made only by their starting functions, unknown, or without a class yet: null.
    for (uint32_t id : {0x10000007u, 0x10000009u, 0x1000000cu, 0x1000000eu, 0x10000014u, 0x10000028u, 0x10000047u, 0x10000048u,
                        0x7fffffffu, 0u, 1u, 2u, 16u})
        EXPECT_EQ(hero->CreateLnkAction(id), nullptr) << std::hex << id;
    for (uint32_t id = ZTesker3::kFirstGameAction; id < ZTesker3::kFirstGameAction + ZTesker3::kGameActions; ++id) {
        ZLnkAction* action = hero->CreateLnkAction(id);
        // The named constants and the charge-hit rows are asked first; the two tables above are
        // consulted only when this chain gives null.
        const char* name = id == ZTesker3::kActionThrowItem                 ? "ZTeskerActionThrowItem"
                           : id == ZTeskerActionHideWeapon::kId           ? "ZTeskerActionHideWeapon"
                           : id == ZTesker3::kActionDestroyDualWeapons ? "ZTeskerActionDestroyDualWeapons"
                           : ZTeskerActionChargeHitWeapon::Row(id)     ? ZTeskerActionChargeHitWeapon::Row(id)->m_pName
                           : id == 0x10000030u                         ? "ZTeskerActionCloseCombatStunTarget"
                           : id == 0x10000031u                         ? "ZTeskerActionCloseCombatDisarmTarget"
                           : id == 0x10000032u                         ? "ZTeskerStartStrangleInElev"
                           : id == 0x10000033u                         ? "ZTeskerActionStartDragBody"
                                                                       : nullptr;
        if (!name)
            name = ObjectActionName(id);
        if (!name)
            name = BodyCarryActionName(id);
        if (!name) {
            EXPECT_EQ(action, nullptr) << std::hex << id;
            // Nothing was made, so there is nothing to check or delete.
            continue;
        }
        ASSERT_NE(action, nullptr);
        EXPECT_STREQ(action->Name(), name);
        EXPECT_EQ(action->GetActionId(), id);
        delete action;
    }
    // 3 picks up into the left hand, 4 into the right.
    for (const auto& [id, hand] : {std::pair{3u, hero->GetLHand()}, std::pair{4u, hero->GetRHand()}}) {
        ZLnkAction* action = hero->CreateLnkAction(id);
        ASSERT_NE(action, nullptr);
        // An assertion and not an expectation, because the cast below relies on the action really
        // being a pickup.
        ASSERT_STREQ(action->Name(), "ZTeskerActionPickupItem");
        EXPECT_EQ(action->GetActionId(), id);
        EXPECT_EQ(static_cast<ZActionPickupItem*>(action)->m_pHand, hand);
        delete action;
    }
    // With 3 and 4 above, this covers the hand ids up to 15; 0, 1, 2 and 16 were shown to give
    // null.
    for (uint32_t id = 5; id <= 15; ++id) {
        ZLnkAction* action = hero->CreateLnkAction(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_EQ(action->GetActionId(), id);
        // From kHandChamberRight up to 15 the ids share one class, so one name is expected for all
        // of them.
        if (id >= kHandChamberRight)
            EXPECT_STREQ(action->Name(), "ZTeskerActionChamberItem");
        delete action;
    }
    EXPECT_EQ(ZLnkAction::s_LinkActionPool.m_lUsed, before);
}

// The actions' start-up registrations: the projectile hit's message, the death sequence's action.
TEST_F(TeskerActions, TheActionsRegisterTheirMessageAndAction)
{
    // Resolving comes first: the ids compared below are read only after every registered name has
    // been looked up.
    ZMessageResolver::GetResolvers()->ResolveAll();
    EXPECT_NE(ZTeskerActionToolFuncs::m_msgProjectileHit.Id(), 0);
    // The static resolver and the player's own message table must agree, or a hit sent through one
    // would not be recognised through the other.
    EXPECT_EQ(ZTeskerActionToolFuncs::m_msgProjectileHit.Id(), ZTesker3::Message(ZTesker3::kMsgProjectileHit));
    EXPECT_STREQ(a_EndDeathSequence.Name(), "EndDeathSequence");
}

// Shows that merely making the put-away action for the left hand changes the player, and only for
// one type of item. None of the actions here is run; they are made and deleted.
TEST_F(TeskerActions, PuttingACustomPistolAwayFromTheLeftHandHoldsTheFirstAttacherUnrun)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* pistolTemplate = static_cast<ZItemTemplate*>(
        m_pRoot->CreateGeom("Custom_Pistol", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    auto* coinTemplate = static_cast<ZItemTemplate*>(
        m_pRoot->CreateGeom("Item_Coin_01", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    auto* pistol = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("pistol", ZTK3Item::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(pistolTemplate && coinTemplate && pistol);
    // The type follows the template and not the item's own name, so changing the template below
    // turns the same item into a coin and back.
    pistol->SetItemTemplate(pistolTemplate->GetRef());
    EXPECT_EQ(ZTK3Inventory::GetItemType(pistol), ZTK3Inventory::kCustomPistol);

    // Another item in the left hand, or the pistol in the right: nothing is held.
    pistol->SetItemTemplate(coinTemplate->GetRef());
    hero->AttachLHandItem(pistol->GetRef());
    // Id 5 with a coin in the left hand: the hand fits but the type does not.
    delete hero->CreateLnkAction(5);
    EXPECT_EQ(hero->DontAnimateAttachers(), 0);
    pistol->SetItemTemplate(pistolTemplate->GetRef());
    // The pistol is still attached to the left hand here; only the id differs, 6 in place of 5.
    delete hero->CreateLnkAction(6);
    EXPECT_EQ(hero->DontAnimateAttachers(), 0);
    ZLnkAction* put = hero->CreateLnkAction(5);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(hero->DontAnimateAttachers(), 1) << "set as the action is made, before it runs";
    delete put;
    // Deleting the action does not take the setting back.
    EXPECT_EQ(hero->m_DontAnimateAttachers, 1);
    // Empties the hand again, so the player does not keep a reference to the pistol.
    hero->AttachLHandItem(0);
}

// Follows three actions through the queue one update at a time, reading the log after each step.
// The exact order of the lines matters, since it shows when an action starts, ends and is deleted.
TEST_F(TeskerActions, QueuedActionsRunOneAfterAnotherAndARefusedStartMakesWayNextUpdate)
{
    auto* hero = Hero<STeskerQueueHero>();
    ASSERT_NE(hero, nullptr);
    ZLnkActionQueue* queue = hero->ActionQueue();
    ASSERT_NE(queue, nullptr);
    // Three in one frame, the second refusing to start: queued, none started.
    ASSERT_TRUE(hero->RunLnkAction(Action(kA + 1, true, 1)));
    ASSERT_TRUE(hero->RunLnkAction(Action(kA + 2, false)));
    ASSERT_TRUE(hero->RunLnkAction(Action(kA + 3, true, 0)));
    // RunLnkAction only puts actions in the queue; the first UpdateCurrentLnkAction is what starts
    // one.
    EXPECT_EQ(queue->Count(), 3);
    EXPECT_EQ(hero->CurrentLnkActionId(), 0u);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(hero->CheckActionQueueForId(kA + 3)) << "queued, not started";
    EXPECT_FALSE(hero->CheckActionQueueForId(kA + 4));

    hero->UpdateCurrentLnkAction();
    // Starting and the first update happen in the same call.
    EXPECT_EQ(Take(), (Lines{Id(kA + 1, "execute"), Id(kA + 1, "update")}));
    EXPECT_EQ(hero->CurrentLnkActionId(), kA + 1);
    EXPECT_EQ(hero->m_lActiveActions, kA + 1) << "the running id is in the active word";
    hero->UpdateCurrentLnkAction();
    // This is its second update. It was made with 1, so now it ends, and it is terminated before
    // it is deleted.
    EXPECT_EQ(Take(), (Lines{Id(kA + 1, "update"), Id(kA + 1, "terminate"), Id(kA + 1, "deleted")}));
    EXPECT_EQ(hero->m_lActiveActions, 0u);
    // The refused one goes in the same update; the next starts on the following one.
    hero->UpdateCurrentLnkAction();
    // A refused start still gets its terminate, so an action may change things in Execute, return
    // false and rely on Terminate to undo them. It gets no update.
    EXPECT_EQ(Take(), (Lines{Id(kA + 2, "execute"), Id(kA + 2, "terminate"), Id(kA + 2, "deleted")}));
    EXPECT_EQ(hero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(hero->m_lActiveActions, 0u);
    // Only the third action is left; the refused one did not pull it in during the same update.
    EXPECT_EQ(queue->Count(), 1);
    hero->UpdateCurrentLnkAction();
    // Made with 0 updates, so its whole life fits into one call.
    EXPECT_EQ(Take(), (Lines{Id(kA + 3, "execute"), Id(kA + 3, "update"), Id(kA + 3, "terminate"),
                             Id(kA + 3, "deleted")}));
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_FALSE(hero->CheckActionQueueForId(kA + 3));

    // Clearing: the running one is terminated, the waiting ones only deleted; an empty queue
    // clears to nothing.
    hero->RunLnkAction(Action(kA + 4, true, 5));
    hero->RunLnkAction(Action(kA + 5));
    hero->UpdateCurrentLnkAction();
    Take();
    hero->RemoveAllActions();
    // The waiting action never executed, so it has nothing to undo and gets no terminate.
    EXPECT_EQ(Take(), (Lines{Id(kA + 4, "terminate"), Id(kA + 4, "deleted"), Id(kA + 5, "deleted")}));
    EXPECT_EQ(hero->m_lActiveActions, 0u);
    hero->RemoveAllActions();
    EXPECT_TRUE(Take().empty());
}

// Saves a queue with one running and two waiting actions, clears it, loads it and saves it again.
TEST_F(TeskerActions, ASavedQueueComesBackWithItsRunningActionCurrent)
{
    auto* hero = Hero<STeskerQueueHero>();
    ASSERT_NE(hero, nullptr);
    ZLnkActionQueue* queue = hero->ActionQueue();
    hero->RunLnkAction(Action(kA + 1, true, 9));
    hero->RunLnkAction(Action(kA + 2));
    hero->RunLnkAction(Action(kA + 3));
    // One update starts the first action; its nine updates keep it running at the moment of
    // saving.
    hero->UpdateCurrentLnkAction();
    Take();
    // The second argument of LoadSave gives the direction: true writes the queue, false reads it.
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { queue->LoadSave(s, true); });

    // Cleared first, so that the entries counted after the load can only have come from the save.
    hero->RemoveAllActions();
    Take();
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { queue->LoadSave(s, false); }));
    ASSERT_EQ(queue->Count(), 3);
    EXPECT_EQ(queue->Entry(0)->GetActionId(), kA + 1);
    EXPECT_EQ(queue->Entry(1)->GetActionId(), kA + 2);
    EXPECT_EQ(queue->Entry(2)->GetActionId(), kA + 3);
    EXPECT_EQ(hero->CurrentLnkActionId(), kA + 1) << "the first entry is current again";
    EXPECT_TRUE(Take().empty()) << "nothing is started or terminated by the load";
    // Saving the loaded queue must give the same bytes, which also covers fields not checked one
    // by one above.
    EXPECT_EQ(kvntest::SaveToString([&](ISerializerStream& s) { queue->LoadSave(s, true); }), saved);
    hero->RemoveAllActions();
    Take();
}

// Loading a waiting hand action makes it anew, which looks its animation up at random: the game's
// random sequence is left as the load found it.
TEST_F(TeskerActions, LoadingAQueuedHandActionDrawsNothingFromTheGamesRandomSequence)
{
    auto* hero = Hero<STeskerQueueHero>();
    ASSERT_NE(hero, nullptr);
    ZLnkActionQueue* queue = hero->ActionQueue();
    hero->RunLnkAction(Action(kA + 1, true, 9));
    hero->RunLnkAction(hero->CreateLnkAction(kHandPickupLeft));
    // No update has run, so both actions are still waiting when the queue is saved.
    Take();
    ASSERT_EQ(queue->Count(), 2);
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { queue->LoadSave(s, true); });
    hero->RemoveAllActions();
    Take();
    // Set right before the load, so even one draw while the action is made would change it.
    m_pSys->m_lRandSeed = 4321;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { queue->LoadSave(s, false); }));
    ASSERT_EQ(queue->Count(), 2);
    // Checked first: an unchanged seed proves little unless the hand action was really made again.
    EXPECT_EQ(queue->Entry(1)->GetActionId(), uint32_t(kHandPickupLeft));
    EXPECT_EQ(m_pSys->m_lRandSeed, 4321u);
    hero->RemoveAllActions();
    Take();
}

// A saved queue is outside data: its count is bounded, a game action the factory cannot make is
// read past and left out, and any other id that cannot be made ends the queue.
TEST_F(TeskerActions, DamagedSavedQueuesEndWhereTheyCannotBeRead)
{
    auto* hero = Hero<STeskerQueueHero>();
    ASSERT_NE(hero, nullptr);
    ZLnkActionQueue* queue = hero->ActionQueue();
    const uint32_t before = ZLnkAction::s_LinkActionPool.m_lUsed;
    // Writes a queue record by hand, with the fields in the order the queue reads them. The count
    // is given apart from the ids, so it can claim more or fewer entries than follow. Each id is
    // written twice, as the queue's entry and as the action's own field.
    auto record = [](bool none, int count, std::vector<uint32_t> ids) {
        return kvntest::SaveToString([&](ISerializerStream& s) {
            s.Exchange("currentActionIsNULL", none);
            s.Exchange("count", count);
            for (uint32_t id : ids) {
                s.Exchange("actionID", id);
                s.Exchange("m_lActionId", id);
            }
        });
    };
    // What cannot be read marks the stream damaged (what follows it cannot be found); a game
    // action's record is its id alone and is skipped.
    struct SCase {
        // The count the record claims, the ids really written, the entries left after loading, and
        // whether the load reports success.
        int count;
        std::vector<uint32_t> ids;
        int kept;
        bool sound;
    } cases[] = {
        {2, {kA + 1, kA + 2}, 2, true},     {3, {kA + 1, 0x1000002cu, kA + 2}, 2, true},
        {3, {kA + 1, 0x7fffffffu, kA + 2}, 1, false},
        {1, {0x7fffffffu}, 0, false},       {100000, {kA + 1}, 0, false},
        {-4, {kA + 1}, 0, false},           {3, {kA + 1, kA + 2}, 2, false},
    };
    // With 0x1000002c in the middle both neighbours are kept. With 0x7fffffff there only the first
    // is, as reading stops. Counts of 100000 and -4 keep nothing, though a good id follows. A
    // count of 3 with two ids keeps both, yet the load fails.
    for (const SCase& c : cases) {
        EXPECT_EQ(kvntest::LoadFromString(record(false, c.count, c.ids),
                                          [&](IInputSerializerStream& s) { queue->LoadSave(s, false); }),
                  c.sound)
            << c.count;
        EXPECT_EQ(queue->Count(), c.kept) << c.count;
        // The records say that an action was running, so the first entry kept becomes the current
        // one; with none kept the id is 0.
        EXPECT_EQ(hero->CurrentLnkActionId(), c.kept ? kA + 1 : 0u);
        hero->RemoveAllActions();
    }
    // Every game id of a save ahead of an action that can be made: left out unless its class
    // is made again (the throw, the weapon hiding and the pair's destruction), and the one
    // behind it runs.
    // (The lock pick's record holds the pick in progress besides: teskerobjectactions_test.cpp.)
    for (uint32_t id = ZTesker3::kFirstGameAction; id < ZTesker3::kFirstGameAction + ZTesker3::kGameActions; ++id) {
        if (id == ZTeskerActionPickLock::kId)
            continue;
        // Loading must succeed either way, since a game id that gives no action is passed over
        // without damaging the stream.
        EXPECT_TRUE(kvntest::LoadFromString(record(false, 2, {id, kA + 1}),
                                            [&](IInputSerializerStream& s) { queue->LoadSave(s, false); }))
            << std::hex << id;
        // The same sources of names as in the factory test, so a class added there has to be known
        // here too.
        const bool made = id == ZTesker3::kActionThrowItem || id == ZTeskerActionHideWeapon::kId ||
                          id == ZTesker3::kActionDestroyDualWeapons || ZTeskerActionChargeHitWeapon::Row(id) ||
                          (id >= 0x10000030u && id <= 0x10000033u) || ObjectActionName(id) ||
                          BodyCarryActionName(id);
        ASSERT_EQ(queue->Count(), made ? 2 : 1) << std::hex << id;
        // The test action sits behind the made one, or moves to the front when the game id was
        // left out.
        EXPECT_EQ(queue->Entry(made ? 1 : 0)->GetActionId(), kA + 1);
        hero->RemoveAllActions();
    }
    Take();
    // Covers the actions made while loading, including those from records that broke off halfway.
    EXPECT_EQ(ZLnkAction::s_LinkActionPool.m_lUsed, before);
}

// Mixes refusals, different lifetimes, waiting actions and sudden clearing, then checks that no
// pool entry was lost on any of these ways out.
TEST_F(TeskerActions, TenThousandActionsLeaveThePoolAsItWas)
{
    auto* hero = Hero<STeskerQueueHero>();
    ASSERT_NE(hero, nullptr);
    m_Log.m_Lines.reserve(8);
    STeskerQueueHero::s_pLog = nullptr;
    const uint32_t before = ZLnkAction::s_LinkActionPool.m_lUsed;
    for (int i = 0; i < 10000; ++i) {
        auto* action = ZLnkAction::Create<STeskerTestAction>(kA + uint32_t(i % 3), nullptr);
        // A leak that used the pool up would show here as a null, with the round in which it
        // happened.
        ASSERT_NE(action, nullptr) << i;
        // Every seventh action refuses to start, and the lifetimes cycle through 0, 1 and 2
        // further updates.
        action->m_bExecute = (i % 7) != 0;
        action->m_iUpdates = i % 3;
        hero->RunLnkAction(action);
        // Four actions are queued for each update, so clearing meets waiting actions as well as a
        // running one.
        if (i % 4 == 3)
            hero->UpdateCurrentLnkAction();
        // True for round 0 too, where the single queued action is cleared before it ever starts.
        if (i % 997 == 0)
            hero->RemoveAllActions();
    }
    // This ends because each action either refuses or stops after at most three updates.
    while (hero->ActionQueue()->Count() > 0)
        hero->UpdateCurrentLnkAction();
    EXPECT_EQ(hero->m_lActiveActions, 0u);
    EXPECT_EQ(ZLnkAction::s_LinkActionPool.m_lUsed, before);
}

}  // namespace
