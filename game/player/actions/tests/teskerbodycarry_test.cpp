// The player's body, shield, carrying and container actions on the player tests' scene: a push
// plays both callbacks and each push keeps its own toggle, the bar fighters of level 8 leave the
// push flags alone, an awake body keeps its clothes, a shield whose victim wakes out of state 1
// during the grab lets go; the suitcase side table, the high crate, the burgers' move-pool
// weight given back after an early end, and the reach bands.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/events/zattachgeomtobone.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3accessory.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/actions/teskerbodyactions.h"
#include "game/player/actions/teskercarryactions.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/cameras/tk3camera.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementhumanshield.h"
#include "game/objects/elevator.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "engine/actors/lnkobj.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace bodycarrytest {

// An actor that counts the pushes it gets.
class SPushCountActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201201;  // a class number no other test uses
    // Only counts: the base version is not called, so a push in these tests changes nothing on the
    // target but this number.
    void OnPushed(const float*, bool, bool) override { ++m_iPushes; }
    int m_iPushes = 0;
};

}  // namespace bodycarrytest

// Sits at global scope, so the class has to be named with its namespace; the base class is given
// as text.
KVN_GEOM_CLASS_DEFINE(bodycarrytest::SPushCountActor, bodycarrytest::SPushCountActor::kClass, "ZTK3Actor")

namespace bodycarrytest {

// Registration happens while this namespace-scope constant is initialised, so the class is known
// before the tests run. The value itself is not read afterwards.
const bool s_bPushActorRegistered = ZRegisterGeomClass<SPushCountActor>();

// A level control that notes the item last put into a container.
class SPlaceLevelCarry : public ZTK3LevelControl {
public:
    // Replaces the base behaviour instead of adding to it. Just the latest call is kept and both
    // pointers are borrowed, so read them while the container and the item still exist.
    void OnTeskerPlaceItemToContainer(ZItemContainer* container, ZItem* item) override
    {
        m_pContainer = container;
        m_pItem = item;
    }
    ZItemContainer* m_pContainer = nullptr;
    ZItem* m_pItem = nullptr;
};

// Something below that is not world geometry (an actor, say): only a line test asking for more
// than the world's mask 0x20 meets it.
class SActorBelowCarry : public kvntest::SItemWall {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int type, const float* start, const float* dir, bool twoSided,
                     unsigned mask, bool a, bool b) override
    {
        // Clears bit 0x20 and looks at what is left. Mask 0x20 leaves 0, so the test counts as one
        // for the world alone and gets no hit; mask 0x21 leaves 1 and goes on to the wall of the
        // base class.
        if (!(mask & ~0x20u)) {
            // The query is recorded on this path so that the edge test can read the mask back from
            // the last entry.
            m_Tests.push_back({{start[0], start[1], start[2]}, {dir[0], dir[1], dir[2]}, mask, a, b});
            return 0;
        }
        return SItemWall::CalcLineColi(hit, type, start, dir, twoSided, mask, a, b);
    }
};

// The primitive that SetUp gives three bones before Actor() makes anything from it.
constexpr uint32_t kBodyPrim = 7;

// The scene the tests share: a hero who is player 0, one 31-frame animation under six names, and
// helpers for actors, pushes and items. gtest builds a new fixture for each test, so nothing set
// on the hero carries over to the next one.
class BodyCarry : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        // Comes first because the primitives, the game and the scene root used from here on are
        // inherited members.
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& body = m_pPrims->m_Prims[kBodyPrim];
        // Positions for the three bones: the pelvis at height 90 and the head at 160 over a root
        // at the origin.
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, head[3] = {0, 160, 0};
        body.Add(0, 0, "root", o);
        body.Add(0, 2, "pelvis", pelvis);
        body.Add(1, 7, "head", head);
        m_pHero = Hero<kvntest::STestTesker>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_pHero
        // and m_pAnim without checking them again.
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        kvntest::SAnimEntry anim;
        anim.m_iFrames = 31;
        m_Db.Build({anim});
        // Each name gets index 0, the one entry built above. An action that looks up another name
        // needs it added to this list.
        m_Names.Install(m_pHero, {{"/Human_Shield/Grab", 0},
                                  {"/Human_Shield/KnockOut", 0},
                                  {"/Movement/Ambient/ChangeClothes", 0},
                                  {"/_Special/Burger_Plade_Down", 0},
                                  {"/_Special/Put_Suitcase", 0},
                                  {"/Hero_Generic/PutDown_Suitcase", 0}});
        m_pHero->GetAnims();
        m_pAnim = m_pHero->Anim("/Human_Shield/Grab");
        ASSERT_NE(m_pAnim, nullptr);
    }
    void TearDown() override
    {
        // The base fixture comes down before the static ZItem call, which is not tied to this
        // fixture's own objects. Keep that order when adding clean-up here.
        TeskerTest::TearDown();
        ZItem::NukeIt();
    }
    // Gives null when the actor cannot be made, so callers assert on the result. State 1 is the
    // awake state in these tests; they set 2 for a body that is knocked out.
    SPushCountActor* Actor(const char* name)
    {
        auto* actor = Make<SPushCountActor>(kBodyPrim, name);
        if (actor)
            actor->SetActorState(1);
        return actor;
    }
    // The caller owns the action and ends it with Free(). Tests call Execute and CallBack on it
    // themselves, so no animation has to be played up to its callback frame.
    ZTeskerActionPushActor* Push(ZTK3Actor* target)
    {
        auto* push = ZLnkAction::Create<ZTeskerActionPushActor>(target);
        push->m_pAnim = m_pAnim;
        push->m_bFlag = true;
        return push;
    }
    static void Free(ZLnkAction* action)
    {
        // Terminate has to run before the delete: the tests use this to end an action at any
        // point, after a refused Execute, between two callbacks or when it is done, and then check
        // what the ending gave back.
        action->Terminate();
        delete action;
    }

    // An item of a fresh template of that class and name.
    ZItem* ItemOf(unsigned key, const char* name)
    {
        // The cast is unchecked and the result is used at once, so key must be a registered class
        // that derives from ZItemTemplate.
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, key, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        // The bits are written before Init so that the state starts out with the normal, hide and
        // show states in place.
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        // The item is made under the scene root and in nobody's hand; a test that wants it held
        // attaches it by its reference.
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }

    kvntest::STestTesker* m_pHero = nullptr;
    // Adds up over a whole test, because each call of Messages() is used here as handing over what
    // came in since the one before.
    std::vector<std::string> m_Heard;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
    Animation::Header* m_pAnim = nullptr;
};

// A push answers true to its first CallBack, which pushes, and false to its second, which clears
// the flags. That toggle must live in the action: were it shared, the first push here, freed after
// one callback, would make the second one start with the clearing half and the count would stay at
// 1.
TEST_F(BodyCarry, APushPlaysBothCallbacksAndEachPushKeepsItsOwnToggle)
{
    SPushCountActor* target = Actor("guard");
    ASSERT_NE(target, nullptr);
    // One removed after its push: the next push still pushes first.
    ZTeskerActionPushActor* first = Push(target);
    ASSERT_TRUE(first->Execute());
    EXPECT_TRUE(m_pHero->m_bPushing);
    EXPECT_EQ(m_pHero->CurrentVictim(), target);
    // Just one callback is run, so the push has happened but the flags are still up. Giving them
    // back is then left to the ending in Free.
    EXPECT_TRUE(first->CallBack());
    EXPECT_EQ(target->m_iPushes, 1);
    Free(first);
    EXPECT_FALSE(m_pHero->m_bPushing) << "a push removed mid-way gives the flags back";
    EXPECT_EQ(m_pHero->CurrentVictim(), nullptr);

    ZTeskerActionPushActor* second = Push(target);
    ASSERT_TRUE(second->Execute());
    EXPECT_TRUE(second->CallBack()) << "the first callback pushes";
    EXPECT_EQ(target->m_iPushes, 2);
    EXPECT_TRUE(m_pHero->m_bPushing);
    EXPECT_FALSE(second->CallBack()) << "the second clears the flags and ends";
    EXPECT_EQ(target->m_iPushes, 2);
    EXPECT_FALSE(m_pHero->m_bPushing);
    EXPECT_EQ(m_pHero->CurrentVictim(), nullptr);
    Free(second);
}

// Elsewhere a push sets both the pushing flag and the current victim, as the test above shows. In
// this level a bar fighter sets neither and another actor sets the flag without the victim. The
// two actors here are made alike but for the name.
TEST_F(BodyCarry, InLevelEightABarFighterSetsNeitherPushFlag)
{
    SPushCountActor* fighter = Actor("barfighter");
    SPushCountActor* guard = Actor("guard");
    ASSERT_TRUE(fighter && guard);
    // Set before Execute, because that is where the flags are chosen.
    m_Game.m_iCurrentLevel = ZTeskerActionPushActor::kLevelBarFighters;
    ZTeskerActionPushActor* push = Push(fighter);
    ASSERT_TRUE(push->Execute());
    EXPECT_FALSE(m_pHero->m_bPushing);
    EXPECT_EQ(m_pHero->CurrentVictim(), nullptr);
    Free(push);
    // Anyone else in that level only sets the pushing flag.
    push = Push(guard);
    ASSERT_TRUE(push->Execute());
    EXPECT_TRUE(m_pHero->m_bPushing);
    EXPECT_EQ(m_pHero->CurrentVictim(), nullptr);
    Free(push);
}

// Execute has to refuse a body in state 1 before it raises the flag, and ending the refused action
// must leave the flag down too. The same call then succeeds in state 2, so the state alone makes
// the difference.
TEST_F(BodyCarry, AnAwakeBodyKeepsItsClothes)
{
    SPushCountActor* body = Actor("body");
    ASSERT_NE(body, nullptr);
    // No disguise is passed, since CallBack is not run here and the flag is all that is looked at.
    auto* change = ZLnkAction::Create<ZTeskerActionChangeClothesFromBody>(body, nullptr);
    EXPECT_FALSE(change->Execute());
    EXPECT_FALSE(m_pHero->m_bChangingClothes);
    Free(change);
    EXPECT_FALSE(m_pHero->m_bChangingClothes);
    // Knocked out, the change starts and its end gives the flag back.
    body->SetActorState(2);
    change = ZLnkAction::Create<ZTeskerActionChangeClothesFromBody>(body, nullptr);
    EXPECT_TRUE(change->Execute());
    EXPECT_TRUE(m_pHero->m_bChangingClothes);
    Free(change);
    EXPECT_FALSE(m_pHero->m_bChangingClothes);
}

TEST_F(BodyCarry, TheClothesOfABodyBringAtMostThreeAccessories)
{
    SPushCountActor* body = Actor("body");
    auto* disguise = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Chef", ActorClassIds::kTK3TkAs, false));
    ASSERT_TRUE(body && disguise && disguise->IsA<ZTK3TkAs>());
    // Needed for Execute to start: it refuses a body in state 1.
    body->SetActorState(2);
    // Four accessories on the body's bones, a plain geom among them that does not count.
    ZGEOM* plain = m_pRoot->CreateGeom("Badge", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    std::vector<unsigned long> accessories;
    for (int i = 0; i < 5; ++i) {
        // The geom at index 1 is the plain one, so the accessories are Hat0, Hat2, Hat3 and Hat4.
        // With a limit of three, the hero should get Hat0, Hat2 and Hat3, in the order they were
        // attached, and Hat4 stays out.
        ZGEOM* geom = i == 1 ? plain
                             : m_pRoot->CreateGeom(("Hat" + std::to_string(i)).c_str(), ZTK3AccessoryGeom::kClass, false);
        ASSERT_NE(geom, nullptr);
        // The default status is static and shared by the events created after it. It is 0 for this
        // one AddEvent and goes back to 5 right away, so that later events do not start with the
        // wrong status.
        ZEventBase::m_DefaultStatus = 0;
        auto* attach = static_cast<ZAttachGeomToBone*>(body->AddEvent("AttachGeomToBone"));
        ZEventBase::m_DefaultStatus = 5;
        ASSERT_NE(attach, nullptr);
        attach->m_rGeom = geom->GetRef();
        attach->m_eBone = ZIKLNKOBJ::kHeadId;
        // The list of expected references skips the plain geom; if that one were counted, the
        // comparison below would already fail at index 1.
        if (i != 1)
            accessories.push_back(geom->GetRef());
    }
    auto* change = ZLnkAction::Create<ZTeskerActionChangeClothesFromBody>(body, disguise);
    ASSERT_TRUE(change->Execute());
    EXPECT_TRUE(change->CallBack()) << "the clothes are taken";
    EXPECT_EQ(m_pHero->m_pCurrentOutfit, disguise);
    ASSERT_EQ(m_pHero->m_cAccessoryCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_pHero->m_aAccessories[i].m_pGeom->GetRef(), accessories[size_t(i)]) << i;
    Free(change);
}

// Update is called by hand in place of a frame. While the victim is in state 1 it returns true and
// the grab goes on; after the change to 2 it returns false and has already let go, so the pointer
// and the status bit are clear before Free runs.
TEST_F(BodyCarry, AShieldVictimLeavingStateOneDuringTheGrabEndsTheAction)
{
    SPushCountActor* victim = Actor("victim");
    ASSERT_NE(victim, nullptr);
    auto* grab = ZLnkAction::Create<ZTeskerActionHumanShield>(m_pHero, victim);
    ASSERT_TRUE(grab->Execute());
    EXPECT_EQ(m_pHero->m_pHumanShieldVictim, victim);
    EXPECT_TRUE(grab->Update());
    victim->SetActorState(2);
    EXPECT_FALSE(grab->Update());
    EXPECT_EQ(m_pHero->m_pHumanShieldVictim, nullptr);
    EXPECT_EQ(m_pHero->m_iStatus & ZTeskerActionHumanShield::kStatusHumanShield, 0u);
    Free(grab);
}

// Until its callback the grab is unfinished, so ending it has to undo what Execute did: the hero's
// pointer, the victim's tracking bit and the victim's halted state, which is lifted by one
// message.
TEST_F(BodyCarry, AGrabRemovedBeforeItsCallbackLetsTheVictimGo)
{
    SPushCountActor* victim = Actor("victim");
    ASSERT_NE(victim, nullptr);
    // Drops what was heard while the scene was built, so the count below covers just the grab and
    // its removal.
    Messages();
    auto* grab = ZLnkAction::Create<ZTeskerActionHumanShield>(m_pHero, victim);
    ASSERT_TRUE(grab->Execute());
    ASSERT_EQ(m_pHero->m_pHumanShieldVictim, victim);
    Free(grab);
    EXPECT_EQ(m_pHero->m_pHumanShieldVictim, nullptr);
    EXPECT_EQ(victim->m_lLoadSaveMask & ZTK3Actor::kTrackHumanShield, 0);
    // Counts messages by prefix: rfind from position 0 can match at the start of the text alone,
    // and the comparison adds 1 or 0. What follows the message name is ignored.
    int resumed = 0;
    for (const std::string& m : Messages())
        resumed += m.rfind("victim resumefromzombie", 0) == 0;
    EXPECT_EQ(resumed, 1);
}

// Takes one victim through a grab that reaches its callback, the movement that holds him, and a
// release. The counts are totals since the start of the test, so a message repeated in a later
// stage would show in a check made after it.
TEST_F(BodyCarry, TheShieldMessagesGoOutOnceEach)
{
    SPushCountActor* victim = Actor("victim");
    ASSERT_NE(victim, nullptr);
    // Counts by prefix, with the victim's name in front, so messages to other actors and the data
    // after the message name do not matter.
    auto heard = [&](const char* name) {
        int n = 0;
        for (const std::string& m : m_Heard)
            n += m.rfind(std::string("victim ") + name, 0) == 0;
        return n;
    };
    auto collect = [&]() {
        for (const std::string& m : Messages())
            m_Heard.push_back(m);
    };
    Messages();
    auto* grab = ZLnkAction::Create<ZTeskerActionHumanShield>(m_pHero, victim);
    ASSERT_TRUE(grab->Execute());
    // False means that the grab is over. Unlike a grab removed before its callback, this one
    // leaves the status bit set after Free, because the movement state takes over the hold from
    // here.
    EXPECT_FALSE(grab->CallBack());
    Free(grab);
    collect();
    EXPECT_EQ(heard("enterhumanshieldstate"), 1);
    EXPECT_NE(m_pHero->m_iStatus & ZTeskerActionHumanShield::kStatusHumanShield, 0u);
    // The shield state holds him until the victim is no longer awake; it then lets go on the
    // next frame and the victim hears it once.
    ZTK3MovementHumanShield* shield = m_pHero->GetMovementHumanShield();
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {}, v[3] = {};
    // Needed before the first WantControl: without ground contact and with no world below, the
    // movement lets go at once, as the edge test further down shows.
    m_pHero->SetGroundContact(true);
    ASSERT_TRUE(shield->WantControl(m, p, v));
    // The calls are made by hand in their proper order: WantControl, GotControl, then, once
    // WantControl has said no, TerminateControl and RemoveControl.
    shield->GotControl();
    victim->SetActorState(2);
    EXPECT_FALSE(shield->WantControl(m, p, v));
    EXPECT_TRUE(shield->TerminateControl(false));
    // The clock is moved just before RemoveControl, so a stamp of 5 * 1024 = 5120 shows that it
    // was taken when the control ended and not at the grab. The stamp is compared in the same
    // units that SetTime takes.
    m_pSys->SetTime(5 * 1024);
    shield->RemoveControl();
    collect();
    EXPECT_EQ(heard("resumefromzombie"), 1);
    // A kill from behind waits a second after the shield ends: the close-combat stamp says when.
    EXPECT_EQ(m_pHero->m_tCloseCombatStamp.secs, 5 * 1024);
    EXPECT_EQ(m_pHero->m_pHumanShieldVictim, nullptr);
    // A release knocks out once, though its end asks again.
    victim->SetActorState(1);
    // The hold is set up again by hand, since the end of the movement cleared the hero's pointer
    // and the victim was left in state 2.
    m_pHero->SetHumanShieldTarget(victim);
    auto* release = ZLnkAction::Create<ZTeskerActionHumanShieldRelease>(m_pHero);
    ASSERT_TRUE(release->Execute());
    EXPECT_FALSE(release->CallBack());
    Free(release);
    collect();
    EXPECT_EQ(heard("actorunconscious"), 1);
    EXPECT_EQ(m_pHero->m_pHumanShieldVictim, nullptr);
}

// The pointer must be cleared by the deletion itself, before the movement is asked again.
// WantControl then has to cope with a missing victim, and the status bit is clear once
// RemoveControl has run.
TEST_F(BodyCarry, AShieldVictimDeletedWhileHeldEndsTheStateOnTheNextFrame)
{
    SPushCountActor* victim = Actor("victim");
    ASSERT_NE(victim, nullptr);
    ZTK3MovementHumanShield* shield = m_pHero->GetMovementHumanShield();
    m_pHero->SetHumanShieldTarget(victim);
    // No grab action runs in this test, so the bit it would leave behind is set by hand.
    m_pHero->m_iStatus |= ZTK3MovementHumanShield::kStatusHumanShield;
    m_pHero->SetGroundContact(true);
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {}, v[3] = {};
    ASSERT_TRUE(shield->WantControl(m, p, v));
    shield->GotControl();
    victim->Delete();
    EXPECT_EQ(m_pHero->m_pHumanShieldVictim, nullptr) << "no pointer to a deleted victim";
    EXPECT_FALSE(shield->WantControl(m, p, v));
    EXPECT_TRUE(shield->TerminateControl(false));
    shield->RemoveControl();
    EXPECT_EQ(m_pHero->m_iStatus & ZTK3MovementHumanShield::kStatusHumanShield, 0u);
}

TEST_F(BodyCarry, TheSuitcaseSideChoosesThePickUpAnimation)
{
    // The player at the origin facing -z; his right is -x.
    auto* pick = ZLnkAction::Create<ZTeskerPickupSuitcase>();
    struct SCase {
        float x, z;
        int anim;
    };
    for (const SCase& c : {SCase{-60.0f, 15.0f, 2}, SCase{0.0f, -50.0f, 1}, SCase{0.0f, 60.0f, 0}}) {
        const float at[3] = {c.x, 0.0f, c.z};
        EXPECT_EQ(pick->ChooseAnim(at), c.anim) << c.x << " " << c.z;
    }
    Free(pick);
    // The limit itself belongs to the ordinary animation: with 0 as the first value, 51 picks the
    // higher pick-up while exactly 50 does not.
    EXPECT_STREQ(ZTeskerPickupBox::AnimFor(0.0f, 51.0f), "/PickPut/PickUp_Box_75");
    EXPECT_STREQ(ZTeskerPickupBox::AnimFor(0.0f, 50.0f), "/PickPut/PickUp_Box");
}

TEST_F(BodyCarry, PuttingBurgersDownRaisesTheWeightAndGivesItBackAfterAnEarlyEnd)
{
    // Differs from the 2.0 the action sets, so finding 0.5 again later means the earlier weight
    // was put back.
    m_pHero->SetMovePoolWeight(0.5f);
    auto* put = ZLnkAction::Create<ZTeskerPutDownBurgers>();
    // Nothing in the left hand: refused, but the weight still comes back.
    EXPECT_FALSE(put->Execute());
    // Execute raises the weight and switches the hold animations off even when it then refuses.
    // The undoing is left to the ending, so an action whose Execute returned false must still be
    // terminated, or the hero stays at 2.0.
    EXPECT_FLOAT_EQ(m_pHero->GetMovePoolWeight(), 2.0f);
    EXPECT_FALSE(m_pHero->m_bItemHoldAnims);
    Free(put);
    EXPECT_FLOAT_EQ(m_pHero->GetMovePoolWeight(), 0.5f);
    EXPECT_TRUE(m_pHero->m_bItemHoldAnims);
    // Started with the tray in hand and removed before it is down: the same.
    ZItem* tray = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Burgers");
    ASSERT_NE(tray, nullptr);
    m_pHero->AttachLHandItem(tray->GetRef());
    auto* started = ZLnkAction::Create<ZTeskerPutDownBurgers>();
    ASSERT_TRUE(started->Execute());
    EXPECT_FLOAT_EQ(m_pHero->GetMovePoolWeight(), 2.0f);
    Free(started);
    EXPECT_FLOAT_EQ(m_pHero->GetMovePoolWeight(), 0.5f);
}

// The lift is a bare group with no spot for the crate in it. A missing spot must not be taken for
// one at 0, 0, 0, which would send the hero toward the origin; an end frame of -1 shows that no
// destination was set.
TEST_F(BodyCarry, ACrateToALiftWithoutItsSpotLeavesThePlayerWhereHeIs)
{
    ZItem* crate = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Crate");
    ZGROUP* lift = Group(m_pRoot, "LiftNoSpot");
    ASSERT_TRUE(crate && lift);
    m_pHero->AttachRHandItem(crate->GetRef());
    ASSERT_EQ(m_pHero->GetRHandItem(), crate);
    // A body-moving animation, so a destination would take hold if one were set.
    const uint8_t flags = m_pAnim->m_bActorFlags;
    // The flag is added to the shared animation header, so the old flags are kept and written back
    // at the end.
    m_pAnim->m_bActorFlags = uint8_t(flags | ZLNKOBJ::kHeaderGroundTrack);
    auto* put = ZLnkAction::Create<ZTeskerBoxToElevator>();
    put->m_pAnim = m_pAnim;
    put->m_pElevator = lift;
    ASSERT_TRUE(put->Execute());
    EXPECT_EQ(m_pHero->m_GroundAnimDestEndFrame, -1.0f) << "no destination toward the origin";
    Free(put);
    m_pAnim->m_bActorFlags = flags;
}

// WantControl does more than answer here: when it refuses because of an edge, it also pushes the
// victim. Nothing clears the victim between the two refusals, so the count goes from 0 to 1 and
// then to 2.
TEST_F(BodyCarry, SteppingOffAnEdgeWithTheShieldPushesTheVictimAway)
{
    SPushCountActor* victim = Actor("victim");
    ASSERT_NE(victim, nullptr);
    ZTK3MovementHumanShield* shield = m_pHero->GetMovementHumanShield();
    ASSERT_NE(shield, nullptr);
    m_pHero->SetHumanShieldTarget(victim);
    m_pHero->m_iStatus |= ZTK3MovementHumanShield::kStatusHumanShield;
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {}, v[3] = {};
    m_pHero->SetGroundContact(true);
    EXPECT_TRUE(shield->WantControl(m, p, v));
    EXPECT_EQ(victim->m_iPushes, 0);
    // Nothing below him: he lets go instead of falling with the victim.
    m_pHero->SetGroundContact(false);
    EXPECT_FALSE(shield->WantControl(m, p, v));
    EXPECT_EQ(victim->m_iPushes, 1);
    // Only something that is not the world below him (the victim, another actor): still an edge.
    SActorBelowCarry below;
    // Puts a surface at height -50 on the y axis, below the hero. It answers wider masks alone, so
    // the shield must ask with 0x20 by itself to see an edge; the last recorded mask confirms
    // that.
    below.m_bWall = true;
    below.m_iAxis = 1;
    below.m_fWall = -50.0f;
    ZCollisionBase* previous = ZCollisionBase::s_pCollisionBase;
    // The collision pointer is static while below is a local. It is put back straight after the
    // one call, before an ASSERT could leave the test with the pointer dangling.
    ZCollisionBase::s_pCollisionBase = &below;
    const bool held = shield->WantControl(m, p, v);
    ZCollisionBase::s_pCollisionBase = previous;
    EXPECT_FALSE(held);
    EXPECT_EQ(victim->m_iPushes, 2);
    ASSERT_FALSE(below.m_Tests.empty());
    EXPECT_EQ(below.m_Tests.back().m_uMask, 0x20u);
    // The movement was only asked, without GotControl or RemoveControl, so the hold is cleared by
    // hand.
    m_pHero->SetHumanShieldTarget(nullptr);
}

TEST_F(BodyCarry, ASuitcaseSetDownInALiftRidesItUpright)
{
    ZItem* suitcase = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Suitcase");
    ZGROUP* lift = Group(m_pRoot, "Lift");
    ASSERT_TRUE(suitcase && lift);
    m_pHero->AttachLHandItem(suitcase->GetRef());
    ASSERT_EQ(m_pHero->GetLHandItem(), suitcase);
    // This reference is what makes the hero count as standing in the lift, and so what makes the
    // suitcase a child of it.
    m_pHero->m_rElevator = lift->GetRef();
    auto* put = ZLnkAction::Create<ZTeskerPutDownSuitcase>();
    ASSERT_TRUE(put->Execute());
    // Tilted in the hand.
    const float tilted[9] = {0, 0.6f, 0.8f, 0, 0.8f, -0.6f, 1, 0, 0}, at[3] = {10, 30, 0};
    // Placed after Execute and before CallBack, so that the callback finds the tilt. The y row is
    // (0, 0.8, -0.6); its y of 0.8 is below 0.99, so the suitcase has to be straightened.
    suitcase->SetRootTM(tilted, at);
    EXPECT_TRUE(put->CallBack());
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
    ZBaseGeom* parent = suitcase->m_pBaseGeom->m_pParent;
    EXPECT_TRUE(parent && parent->m_pGeom == lift) << "a child of the lift";
    float mat[9], pos[3];
    suitcase->GetRootTM(mat, pos);
    // Upright means that the y row is (0, 1, 0) and that the x and z rows have no y part, which
    // are mat[1] and mat[7]. How it is turned about the vertical is not checked.
    EXPECT_NEAR(mat[3], 0.0f, 1e-5f);
    EXPECT_NEAR(mat[4], 1.0f, 1e-5f);
    EXPECT_NEAR(mat[5], 0.0f, 1e-5f);
    EXPECT_NEAR(mat[1], 0.0f, 1e-5f);
    EXPECT_NEAR(mat[7], 0.0f, 1e-5f);
    EXPECT_FALSE(put->CallBack()) << "the last frame ends it";
    m_pHero->m_rElevator = 0;
    Free(put);
}

// The lift answers how far it moved this frame ("RequestDeltaY"): a suitcase set down in a
// lift on its way up is placed that much higher, at the floor the lift has reached.
TEST_F(BodyCarry, ASuitcaseSetDownInAMovingLiftIsRaisedByTheHeightTheLiftReports)
{
    ZItem* suitcase = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Suitcase");
    ZGROUP* lift = Group(m_pRoot, "Lift");
    ASSERT_TRUE(suitcase && lift);
    auto* house = static_cast<CElevatorHouse*>(lift->AddEvent("ZGEOM_ElevatorHouse"));
    ASSERT_NE(house, nullptr);
    // Updated once before the lift moves, so that the second update sees a step of 12 from the
    // starting height.
    house->FrameUpdate();
    m_pHero->m_rElevator = lift->GetRef();
    const float upright[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, at[3] = {10, 30, 0};
    float heights[2] = {};
    // The first pass is the baseline with the lift at rest; the second moves it up by 12. The same
    // suitcase is taken back into the hand for the second pass.
    for (const float rise : {0.0f, 12.0f}) {
        SCOPED_TRACE(rise);
        if (rise != 0.0f) {
            const float up[3] = {0.0f, rise, 0.0f};
            lift->SetPos(up);
            house->FrameUpdate();
        }
        m_pHero->AttachLHandItem(suitcase->GetRef());
        ASSERT_EQ(m_pHero->GetLHandItem(), suitcase);
        auto* put = ZLnkAction::Create<ZTeskerPutDownSuitcase>();
        ASSERT_TRUE(put->Execute());
        // Both passes start the callback from the same root position at height 30, whatever the
        // lift has done. The difference of 12 between the results therefore comes from the
        // put-down and not from a parent that moved.
        suitcase->SetRootTM(upright, at);
        EXPECT_TRUE(put->CallBack());
        ZBaseGeom* parent = suitcase->m_pBaseGeom->m_pParent;
        EXPECT_TRUE(parent && parent->m_pGeom == lift) << "a child of the lift";
        float mat[9], pos[3];
        suitcase->GetRootTM(mat, pos);
        // The comparison serves as the index: 0 for the pass at rest, 1 for the moving one.
        heights[rise != 0.0f] = pos[1];
        Free(put);
    }
    EXPECT_NEAR(heights[1] - heights[0], 12.0f, 1e-3f);
    m_pHero->m_rElevator = 0;
}

// A suitcase barely tilted in the hand (its y row's y above 0.99) is set down as it is, but
// through the scope (a first-person mode) it is set upright whatever its tilt.
TEST_F(BodyCarry, ThroughTheScopeASuitcaseIsSetDownUprightWhateverItsTilt)
{
    ZItem* suitcase = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Suitcase");
    ASSERT_NE(suitcase, nullptr);
    // With c = 0.995, s is about 0.1, a tilt of nearly 6 degrees. The y row's y is then 0.995,
    // just over the limit, so in third person the tilt must come through unchanged.
    const float c = 0.995f, s = std::sqrt(1.0f - c * c);
    const float tilted[9] = {0, s, c, 0, c, -s, 1, 0, 0}, at[3] = {10, 30, 0};
    ZTK3Camera camera;
    for (const bool scope : {false, true}) {
        SCOPED_TRACE(scope ? "through the scope" : "in third person");
        // Without a camera controller the hero counts as being in third person. The mode is
        // written in both passes, but it matters just in the second, where the hero points at this
        // camera.
        m_pHero->m_pCameraController = scope ? &camera : nullptr;
        camera.m_eCameraModeStack[0] = ZTesker3::kCameraModeScope;
        m_pHero->AttachLHandItem(suitcase->GetRef());
        ASSERT_EQ(m_pHero->GetLHandItem(), suitcase);
        auto* put = ZLnkAction::Create<ZTeskerPutDownSuitcase>();
        ASSERT_TRUE(put->Execute());
        suitcase->SetRootTM(tilted, at);
        EXPECT_TRUE(put->CallBack());
        float mat[9], pos[3];
        suitcase->GetRootTM(mat, pos);
        EXPECT_NEAR(mat[4], scope ? 1.0f : c, 1e-4f);
        EXPECT_NEAR(mat[5], scope ? 0.0f : -s, 1e-4f);
        EXPECT_NEAR(mat[1], scope ? 0.0f : s, 1e-4f);
        // The camera is a local of the test, so the hero lets go of it before the action is freed
        // and the next pass starts.
        m_pHero->m_pCameraController = nullptr;
        Free(put);
    }
}

// With the bag already in hand there is nothing to reach for, so Execute does the whole placement
// and returns false. That false means finished, not refused: the level control has been told and
// no animation was started.
TEST_F(BodyCarry, AContainerInTheLeftHandTakesTheItemWithoutAnAnimation)
{
    ZItem* bag = ItemOf(ZTK3ItemTemplateContainer::m_OldClassInfo.m_lKey, "Bag");
    ZItem* item = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Key");
    ASSERT_TRUE(bag && bag->IsA<ZItemContainer>() && item);
    kvntest::STestLevelControl<SPlaceLevelCarry> levelHolder;
    SPlaceLevelCarry& level = *levelHolder;
    // The hero's action reports to the game's level control, so the noting one is installed before
    // Execute.
    m_Game.m_pLevelControl = &level;
    m_pHero->AttachLHandItem(bag->GetRef());
    m_pHero->AttachRHandItem(item->GetRef());
    auto* place = ZLnkAction::Create<ZTK3PlaceAction>(ZTK3PlaceAction::kIdRightReaches, item,
                                                      static_cast<ZItemContainer*>(bag));
    EXPECT_FALSE(place->Execute()) << "in and done at once";
    EXPECT_TRUE(place->m_bContainerInHand);
    EXPECT_EQ(place->m_pCurrentAnim, nullptr);
    // The level heard of it in Execute: the item went in at once.
    EXPECT_EQ(level.m_pContainer, bag);
    EXPECT_EQ(level.m_pItem, item);
    Free(place);
}

TEST_F(BodyCarry, ARetrievedSecondPistolGivesItsRoundsToTheCarriedOne)
{
    auto* kind = static_cast<ZTK3ItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, false));
    kind->m_pBaseGeom->MakeInactive();
    kind->DoInit();
    kind->m_eTK3ItemType = Gun_Browning_01;
    kind->SetCanFireProjectiles(true);
    kind->SetItemHands(IH_ONEHANDED);
    ZGEOM* model = kind->CreateGeom("Model", kvntest::STestGeom::kClass, false);
    auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
    state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
    state->Init();
    auto* ammo = static_cast<ZTK3ItemTemplateAmmo*>(
        m_pRoot->CreateGeom("Ammo_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
    ammo->m_pBaseGeom->MakeInactive();
    ammo->m_lProjectilesPerMagazine = 8;
    // Ties the ammunition to the weapon's template before the pistols are made, so rounds taken
    // from one can be kept as ammunition for that kind.
    kind->m_AmmoTemplates.Add(REF(ammo->GetRef()));
    // Both pistols come from one template. Being of the same kind is what makes the second give up
    // its rounds instead of being carried as well.
    auto* mine = static_cast<ZTK3ItemWeapon*>(kind->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    auto* stored = static_cast<ZTK3ItemWeapon*>(kind->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    ZItem* bag = ItemOf(ZTK3ItemTemplateContainer::m_OldClassInfo.m_lKey, "Bag");
    ASSERT_TRUE(mine && stored && bag);
    // The carried magazine is full at 8 of 8 and the stored one has 5. After the retrieval the
    // stored pistol holds 0 and the inventory has 5 loose rounds.
    mine->SetProjectilesInMagazine(8);
    stored->SetProjectilesInMagazine(5);
    ASSERT_NE(m_pHero->AddItemToInventory(mine->GetRef()), nullptr);
    m_pHero->AttachLHandItem(bag->GetRef());
    auto* retrieve = ZLnkAction::Create<ZTK3RetrieveAction>(ZTK3RetrieveAction::kIdToRight, stored,
                                                            static_cast<ZItemContainer*>(bag));
    EXPECT_FALSE(retrieve->Execute()) << "out and done at once from the bag in hand";
    EXPECT_EQ(m_pHero->GetRHandItem(), mine) << "the carried pistol comes into the hand";
    EXPECT_EQ(stored->GetProjectilesInMagazine(), 0);
    // The emptied pistol still exists, but it belongs to nobody and is hidden, so the player sees
    // one pistol alone.
    EXPECT_EQ(stored->GetItemOwner(), nullptr);
    EXPECT_TRUE(stored->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    ZTK3ItemAmmo* rounds = m_pHero->GetInventoryAmmoFor(mine);
    ASSERT_NE(rounds, nullptr);
    EXPECT_EQ(rounds->GetNrProjectiles(), 5);
    Free(retrieve);
}

TEST_F(BodyCarry, InLevelSixASuitcaseSpotPlaysTheMirroredPutDown)
{
    ZItem* briefcase = ItemOf(ZItemTemplate::m_OldClassInfo.m_lKey, "Briefcase_Test");
    ZGEOM* spot = m_pRoot->CreateGeom("Pos_Suitcase", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(briefcase && spot);
    m_pHero->AttachLHandItem(briefcase->GetRef());
    for (const char* scene : {"M06/M06_Main", "M02/M02_Main"}) {
        // The scene name in the database selects the variant; the game's level number is not set
        // in this test.
        m_pDb->m_SceneName = scene;
        auto* put = ZLnkAction::Create<ZTeskerActionPlaceItemToPos>();
        put->m_pItem = briefcase;
        put->m_pTarget = spot;
        ASSERT_TRUE(put->Execute()) << scene;
        // The third character tells the two names apart: '6' in "M06/M06_Main" and '2' in
        // "M02/M02_Main".
        const bool m06 = scene[2] == '6';
        EXPECT_EQ(put->m_pReachAnim, m_pHero->LookupAnim(m06 ? "/_Special/Put_Suitcase" : "/Hero_Generic/PutDown_Suitcase"));
        // Both callback frames lie inside the 31-frame test animation.
        EXPECT_EQ(put->m_fCallBackFrame, m06 ? 24.0f : 18.0f);
        ASSERT_NE(put->m_pCurrentAnim, nullptr);
        EXPECT_EQ((put->m_pCurrentAnim->Mode & ZLNKOBJ::kModeMirrored) != 0, m06) << scene;
        // Both passes play the one animation header, so the first is stopped before its action is
        // freed. The callback is not run, which leaves the briefcase in the hand for the second
        // pass.
        m_pHero->StopAllAnims(false);
        Free(put);
    }
}

TEST(ReachBands, TheHeightPicksTheSegmentAndItsCallback)
{
    // h is how far the pelvis is above the target, so it is negative for a high one. The animation
    // is cut into four bands of 45 frames, each with its callback near the middle. The samples put
    // the limits between 30 and 10, between 10 and 0, and between -15 and -20, with -20 itself
    // already in the top band.
    struct SCase {
        float h, start, end, callback;
    };
    // Floor (pelvis 40 above), table (pelvis height), shelf (20 above the pelvis).
    for (const SCase& c : {SCase{40.0f, 0, 45, 20}, SCase{30.0f, 0, 45, 20}, SCase{10.0f, 45, 90, 68},
                           SCase{0.0f, 90, 135, 113}, SCase{-15.0f, 90, 135, 113}, SCase{-20.0f, 135, 180, 156}}) {
        const STeskerReachBand band = TeskerReachBand(c.h);
        EXPECT_EQ(band.m_fStart, c.start) << c.h;
        EXPECT_EQ(band.m_fEnd, c.end) << c.h;
        EXPECT_EQ(band.m_fCallBack, c.callback) << c.h;
    }
}

}  // namespace bodycarrytest
