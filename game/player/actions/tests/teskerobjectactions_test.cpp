// The player at doors, readers and lifts: a lock picked on a real door (the stop when the door
// needs no picking, the reset when he moves, the door asked only in odd seconds and the level
// told when it gives), a key card taken into the hand or already there, a lift paused for a
// hatch, and the sniper case packed or unpacked, also when the action is cut short.
#include "game/player/actions/tests/teskerobjecttestsupport.h"

#include "engine/events/action.h"
#include "engine/foundation/serializer.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/zgroup.h"
#include "game/objects/door.h"
#include "game/objects/elevator.h"
#include "game/objects/keycardreader.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeractionclimbhatch.h"
#include "game/player/actions/teskeractionpackunpacksuitcase.h"
#include "game/player/actions/teskeractionpicklock.h"
#include "game/player/actions/teskeractionplayanim.h"
#include "game/player/actions/teskeractionusekeycard.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementguided.h"

#include <gtest/gtest.h>

#include <cstring>

// Runs the real player through his queued object actions one frame at a time and checks what each
// action does to him, to the item in his hand and to the door, reader or lift. A test builds the
// objects, hands a new action to RunLnkAction, and the first ActionQueue Update starts it. From
// there Step moves the clock and the next Update lets the action respond to it, so the two go in
// that order. Actions tied to an animation are driven by bringing its layer to a chosen frame with
// Reach. The hero and the level's list of heard messages are shared by all rounds of a test, so a
// round has to put back whatever the next one relies on.
KVN_GEOM_CLASS_DEFINE(kvntest::STeskerObjectHero, kvntest::STeskerObjectHero::kClass, "ZTesker3")

namespace kvntest {

// These are objects at namespace scope, so the classes are registered by static initialisation and
// no test has to do it.
const bool s_bObjectHeroRegistered = ZRegisterGeomClass<STeskerObjectHero>();
const ZRoutineRegistration<SObjectProbe> s_ObjectProbe("ZGEOM_TestObjectProbe", "TestObjectProbe", "ZGEOM",
                                                             32);

namespace {

// Adds to the shared hero fixture the animations, a pickable door and short ways to make items, so
// each test states only what differs.
class TeskerObjectActions : public TeskerObjectTest {
protected:
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        // Each entry gives a name, a length in frames and pairs of frame and meta key. The swipe
        // has key 0 at frame 5, key 1 at 10, key 5 at 20 and key 2 at 30. The tests below stop at
        // these frames, so changing a number here changes what they check.
        Anims({{"/Hero_Generic/PickLockStart", 20, {}},
               {"/Hero_Generic/PickLockLoop", 51, {}},
               {"/Hero_Generic/PickLockStop", 26, {}},
               {"/Hero_Generic/Swipe_KeyCard", 50, {{5, 0}, {10, 1}, {20, 5}, {30, 2}}},
               {"/Climb/Wall230_Up", 40, {}},
               {"/Weapon/Pack_Sniper", 200, {}},
               {"/Weapon/Retrieve_SniperRifle", 200, {{40, 5}, {60, 0}}}});
    }
    // A locked door that can be picked, standing at the origin, thin along x.
    CDoorBase* Door(ZGEOM** leafOut)
    {
        ZGEOM* leaf = Object(m_pRoot, "Leaf");
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        // The cast is unchecked, so the event name has to be one whose class derives from
        // CDoorBase.
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        // Both settings matter: the lock gives the player something to pick, and clearing kLocked
        // later is how a test makes the picking needless.
        door->SetFlag(CDoorBase::kLocked, true);
        door->m_eLockPickable = EASY;
        *leafOut = leaf;
        return door;
    }
    // Leaves the action in its walk to the door, with one Update done. Callers must check the
    // result for null before using it, and call Arrive to get on to the picking itself.
    ZTeskerActionPickLock* StartPicking(ZGEOM* leaf)
    {
        const float at[3] = {-300.0f, 0.0f, 0.0f};
        m_pHero->SetPos(at);
        auto* action = new ZTeskerActionPickLock();
        action->m_pDoor = leaf;
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        // The running action is recognised by its id, without touching the new pointer, since an
        // action that did not stay in the queue may no longer exist.
        return m_pHero->CurrentLnkActionId() == ZTeskerActionPickLock::kId ? action : nullptr;
    }
    // Sets the guided movement's reached flag instead of simulating the walk. The action notices
    // at the next Step and Update, so kPicking can be expected only after those.
    void Arrive()
    {
        static_cast<ZTK3MovementGuideToMatPos*>(m_pHero->GetMovement(ZTesker3::kMoveGuideToMatPos))->m_bPosReached = true;
    }
    template <class T>
    T* Template(const char* name, ITEMSIZE size)
    {
        // The qualified name is needed because this template hides the one of the base class,
        // which takes the extra handling argument.
        return TeskerTest::Template<T>(name, IH_ONEHANDED, size);
    }
    template <class T = ZItem>
    T* Item(ZItemTemplate* from)
    {
        // T must match the class the given template creates, as nothing checks the cast. A null
        // from CreateItem stays null, so the tests assert on the result before using it.
        return static_cast<T*>(from->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }
    // Looks the item up by its ref. A container with no list of items counts as empty.
    static bool Holds(ZItemContainer* container, ZItem* item)
    {
        REFTAB* items = container->GetContainedItems();
        return items && items->Exists(REF(item->GetRef()));
    }
};

// Only the player's x changes between the cases, so the differences in the result come from the
// side he stands on. The height is the keyhole's 90 less 250, which gives -160 on both sides.
TEST_F(TeskerObjectActions, ThePlayerStandsBeforeTheKeyholeOnHisSideFacingTheDoor)
{
    ZGEOM* leaf = nullptr;
    Door(&leaf);
    struct SCase {
        float x;          // where the player stands on the door's thin axis
        float stand[3];   // where he is led (the door's keyhole at (0, 90, 80), 250 below without a floor)
        float facing;     // the x of his z row
    };
    // On the -x side the cross test moves the keyhole 5 toward the origin; on the other it stays.
    for (const SCase& c : {SCase{-300.0f, {-76.0f, -160.0f, 75.0f}, -1.0f}, SCase{300.0f, {76.0f, -160.0f, 80.0f}, 1.0f}}) {
        const float at[3] = {c.x, 0.0f, 0.0f};
        m_pHero->SetPos(at);
        // This action is never queued: the place is worked out from the hero's position and the
        // door alone, so a local object will do.
        ZTeskerActionPickLock action;
        float matrix[9], position[3];
        ASSERT_TRUE(action.PickLockInitialMatPos(leaf, matrix, position));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(position[k], c.stand[k], 1e-3f) << c.x << " " << k;
        // The z row points away from the door, to the side he came from: at x = -76 its x is -1,
        // at x = 76 it is 1. The next check keeps him upright.
        EXPECT_NEAR(matrix[0], c.facing, 1e-5f) << c.x;
        EXPECT_NEAR(matrix[4], 1.0f, 1e-5f);
    }
}

// The two rounds differ in how far the action got before the lock was cleared, and so in whether
// the door was already marked as being picked.
TEST_F(TeskerObjectActions, ADoorThatNeedsNoPickingAnyMoreStopsTheWalkWithTheStopAnimation)
{
    // Unlocked during the walk and during the picking: both play the stop and end without a reset.
    for (const bool arrived : {false, true}) {
        ZGEOM* leaf = nullptr;
        CDoorBase* door = Door(&leaf);
        ZTeskerActionPickLock* action = StartPicking(leaf);
        ASSERT_NE(action, nullptr);
        // The picking flag is up from the start of the walk, before the lock is touched.
        EXPECT_TRUE(m_pHero->m_bLockPicking);
        EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
        if (arrived) {
            Arrive();
            Step();
            m_pHero->ActionQueue()->Update();
            ASSERT_EQ(action->m_ePhase, ZTeskerActionPickLock::kPicking);
            EXPECT_TRUE(door->Flag(CDoorBase::kBeingLockpicked));
        }
        // The lock is cleared from outside, as if something else had opened it. The action has to
        // find this out by itself at its next update.
        door->SetFlag(CDoorBase::kLocked, false);
        Step();
        m_pHero->ActionQueue()->Update();
        // The action stays current while the stop animation plays, although the hero's picking
        // flag is already down.
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionPickLock::kId);
        EXPECT_EQ(action->m_ePhase, ZTeskerActionPickLock::kStopping);
        EXPECT_EQ(action->m_pPhaseAnim, Named("/Hero_Generic/PickLockStop"));
        EXPECT_FALSE(m_pHero->m_bLockPicking);
        // The stop runs its length (25 frames at 25 a second), then the action ends.
        for (int frame = 0; frame < 29; ++frame) {
            Step();
            m_pHero->ActionQueue()->Update();
        }
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionPickLock::kId) << "not yet its length";
        // At thirty steps a second the loop covers about 0.97 s, just short of the stop's 1 s.
        // This step takes it to about 1.07 s.
        Step(0.1f);
        m_pHero->ActionQueue()->Update();
        EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
        // The mark is set when picking begins, so only the second round has it, and this way of
        // stopping leaves it as it is. Stopping because the player moves clears it instead.
        EXPECT_TRUE(door->Flag(CDoorBase::kBeingLockpicked) == arrived) << "no reset was sent";
        EXPECT_TRUE(m_Level.Take().empty());
        // The leaf goes before the next round builds its own. By now the action has ended, so the
        // queue no longer has a pick aimed at it.
        leaf->Delete();
    }
}

TEST_F(TeskerObjectActions, MovingWhilePickingResetsTheDoorsProgress)
{
    ZGEOM* leaf = nullptr;
    CDoorBase* door = Door(&leaf);
    ZTeskerActionPickLock* action = StartPicking(leaf);
    ASSERT_NE(action, nullptr);
    Arrive();
    Step();
    m_pHero->ActionQueue()->Update();
    ASSERT_TRUE(door->Flag(CDoorBase::kBeingLockpicked));
    // The progress is given a value other than zero, so that the reset to zero can be seen.
    door->m_fPickLockProgress = 0.125f;
    // Walking is set straight in the status bits, which is what the action sees when the player
    // moves.
    m_pHero->m_lStatus |= ZPlayer::kStatusWalking;
    Step();
    m_pHero->ActionQueue()->Update();
    // Moving ends the action within the same update, with no stop phase, unlike a door that turns
    // out to be unlocked.
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(door->m_fPickLockProgress, 0.0f);
    EXPECT_FALSE(door->Flag(CDoorBase::kBeingLockpicked));
    EXPECT_FALSE(m_pHero->m_bLockPicking);
    EXPECT_EQ(m_pHero->m_pPickLockTarget, nullptr);
    m_pHero->m_lStatus &= ~ZPlayer::kStatusWalking;
}

TEST_F(TeskerObjectActions, TheDoorIsAskedInOddSecondsOnlyAndTheLevelHearsWhenItGives)
{
    ZGEOM* leaf = nullptr;
    CDoorBase* door = Door(&leaf);
    ZTeskerActionPickLock* action = StartPicking(leaf);
    ASSERT_NE(action, nullptr);
    Arrive();
    Step();
    m_pHero->ActionQueue()->Update();
    ASSERT_EQ(action->m_ePhase, ZTeskerActionPickLock::kPicking);
    // A door that never gives: its progress grows only between 1 and 2 s, 3 and 4 s, ...
    m_pHero->m_fLockPickTimeMultiplier = 1e9f;
    bool grewInEven = false, grewInOdd = false;
    for (int frame = 0; frame < 4 * 30; ++frame) {
        // The progress is read before the step and compared after the update, so growth is
        // credited to the second in which that update ran.
        const float before = door->m_fPickLockProgress;
        Step();
        m_pHero->ActionQueue()->Update();
        // There are 1024 time units to a second, and the count starts with the picking phase, not
        // with the walk. A difference of 1536 gives second 1, which is odd; 2048 gives second 2,
        // which is even.
        const int second = int((m_pSys->m_FrameTime.secs - action->m_tPhaseStart.secs) / 1024);
        const bool grew = door->m_fPickLockProgress != before;
        ((second % 2 == 1) ? grewInOdd : grewInEven) |= grew;
    }
    EXPECT_TRUE(grewInOdd);
    EXPECT_FALSE(grewInEven);
    // The huge multiplier has kept the lock shut for four seconds, so the same action can now be
    // made to succeed.
    ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionPickLock::kId);
    // An easy lock: it gives, the level is told once and the stop plays.
    m_pHero->m_fLockPickTimeMultiplier = 0.0f;
    // About 4 s have passed, an even second, so the door may not be asked again for up to a
    // second. Three seconds of frames leave room for that, and the limit keeps a lock that never
    // gives from hanging the test.
    for (int frame = 0; frame < 3 * 30 && action->m_ePhase != ZTeskerActionPickLock::kStopping; ++frame) {
        Step();
        m_pHero->ActionQueue()->Update();
    }
    EXPECT_EQ(action->m_ePhase, ZTeskerActionPickLock::kStopping);
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
    // Comparing the whole list also catches a message sent twice or one that does not belong.
    EXPECT_EQ(m_Level.Take(), std::vector<std::string>{"OnPickLockOpenDoor"});
}

// A pick saved half way through its loop comes back as it was (door, phase, its start, the
// loop playing) and goes on: the door is asked in the same odd seconds, gives and the level hears
// of it, as it would have without the save; its record saves again unchanged.
TEST_F(TeskerObjectActions, APickSavedHalfWayGoesOnAfterTheLoadAndOpensTheDoor)
{
    ZGEOM* leaf = nullptr;
    CDoorBase* door = Door(&leaf);
    ZTeskerActionPickLock* action = StartPicking(leaf);
    ASSERT_NE(action, nullptr);
    Arrive();
    Step();
    m_pHero->ActionQueue()->Update();
    ASSERT_EQ(action->m_ePhase, ZTeskerActionPickLock::kPicking);
    m_pHero->m_fLockPickTimeMultiplier = 1e9f;
    // Forty frames are about 1.33 s, so the save falls within an odd second, while the door is
    // being asked.
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        m_pHero->ActionQueue()->Update();
    }
    // Copied now because the load deletes this action. After it, only the restored one may be
    // used.
    const TIMETYPE start = action->m_tPhaseStart;
    ZLnkActionQueue* queue = m_pHero->ActionQueue();
    // One routine does both directions: true writes the queue, false reads it back.
    const std::string saved = SaveToString([&](ISerializerStream& s) { queue->LoadSave(s, true); });
    // The load replaces the queue (its pick deleted unended, as a level loaded anew has none).
    ASSERT_TRUE(LoadFromString(saved, [&](IInputSerializerStream& s) { queue->LoadSave(s, false); }));
    ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionPickLock::kId);
    // The id check just above is what makes this cast right.
    auto* restored = static_cast<ZTeskerActionPickLock*>(queue->Entry(0));
    EXPECT_EQ(restored->m_pDoor, leaf);
    EXPECT_EQ(restored->m_ePhase, ZTeskerActionPickLock::kPicking);
    // The odd seconds are counted from this start, so a fresh one would shift the moments at which
    // the door is asked.
    EXPECT_EQ(restored->m_tPhaseStart.secs, start.secs);
    EXPECT_EQ(restored->m_pPhaseAnim, Named("/Hero_Generic/PickLockLoop"));
    // Compared before time moves on, while the restored action still has to match the record
    // exactly.
    EXPECT_EQ(SaveToString([&](ISerializerStream& s) { queue->LoadSave(s, true); }), saved);
    m_pHero->m_fLockPickTimeMultiplier = 0.0f;
    for (int frame = 0; frame < 3 * 30 && restored->m_ePhase != ZTeskerActionPickLock::kStopping; ++frame) {
        Step();
        m_pHero->ActionQueue()->Update();
    }
    EXPECT_EQ(restored->m_ePhase, ZTeskerActionPickLock::kStopping);
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
    EXPECT_EQ(m_Level.Take(), std::vector<std::string>{"OnPickLockOpenDoor"});
    // The loop ended as the stop phase began, so the action is still queued and has to be taken
    // away.
    m_pHero->RemoveAllActions();
}

// The same swipe is run twice, first with a gun in the hand and then with the card itself, and
// both rounds must end alike.
TEST_F(TeskerObjectActions, AKeyCardAlreadyInHandSkipsTheTwoTakingSteps)
{
    ZTK3ItemWeapon* gun = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01", ITEMSIZE_SMALL));
    ZItem* card = Item(Template<ZTK3ItemTemplate>("Keycard_01", ITEMSIZE_SMALL));
    ASSERT_TRUE(gun && card);
    ZGEOM* reader = Object(m_pRoot, "Reader");
    SObjectProbe::Listen({"ValidKCUsed", "InvalidKCUsed"});
    SObjectProbe* probe = Probe(reader);
    // Replaces only the choice of animation, so the steps under test remain those of the real
    // action.
    struct SNames : ZTeskerActionUseKeyCard {
        using ZTeskerActionUseKeyCard::ZTeskerActionUseKeyCard;
        Animation::Header* SwipeAnimation() override { return m_pPlayer->Anim(kSwipe); }
    };
    Animation::Header* swipe = Named(ZTeskerActionUseKeyCard::kSwipe);
    for (const bool inHand : {false, true}) {
        m_pHero->ForceRHandItem(inHand ? card : gun, true);
        auto* action = new SNames(card, reader, true);
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionUseKeyCard::kId);
        Animation::ActiveAnimation* layer = Playing(swipe);
        ASSERT_NE(layer, nullptr);
        // In hand the swipe starts at meta key 1 (frame 10) with the reader's step next.
        EXPECT_EQ(layer->Frame, inHand ? 10.0f : 0.0f);
        // The step index counts the meta keys in order. Index 2 is the key at frame 20, past the
        // two at frames 5 and 10 that put the gun away and bring out the card.
        EXPECT_EQ(action->m_iStep, inHand ? 2 : 0);
        // With the card already in hand the layer started at frame 10, so frame 5 lies behind it
        // and the checks only ask that the card is still held.
        Reach(layer, 5.0f);
        EXPECT_EQ(m_pHero->GetRHandItem(), card);
        if (!inHand)
            EXPECT_EQ(gun->GetState(), IS_HIDE);
        EXPECT_EQ(card->GetState(), IS_NORMAL);
        Reach(layer, 20.0f);
        // The probe is not cleared between rounds, so one message a round makes a total of 1, then
        // 2.
        EXPECT_EQ(probe->Count("ValidKCUsed"), inHand ? 2 : 1);
        Reach(layer, 30.0f);
        // The last key empties the hand and hides the card; the gun is not brought back at this
        // point.
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
        EXPECT_EQ(card->GetState(), IS_HIDE);
        m_pHero->RemoveAllActions();
        EXPECT_EQ(m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
        EXPECT_EQ(m_pHero->m_cForcedThirdPerson, 0);
    }
}

// A probe stands in for the lift here, so the pause messages can be counted and its movement
// chosen freely. The test with a real lift is further down.
TEST_F(TeskerObjectActions, AHatchPausesTheLiftUntilTheThirdFrameUnlessItStandsStill)
{
    ZGROUP* car = Group(m_pRoot, "Car");
    const float carSize[3] = {100.0f, 120.0f, 80.0f};
    car->m_pBaseGeom->SetSize(carSize);
    ZGEOM* hatch = Object(car, "Hatch");
    const float up[3] = {20.0f, 240.0f, 10.0f};
    hatch->SetPos(up);
    SObjectProbe::Listen({"PauseElevator", "UnPauseElevator", "RequestDeltaY", "GetHatchCameraGeom"});
    SObjectProbe* lift = Probe(car);
    float deltaY = 0.0f;
    // Answers the one question that needs a reply by writing into the asker's memory, and leaves
    // other messages alone. The variable is captured by reference, so each case changes the answer
    // just by assigning to it.
    lift->m_Answer = [&](const std::string& name, void* data) {
        if (name == "RequestDeltaY" && data)
            std::memcpy(data, &deltaY, sizeof deltaY);
    };
    m_pHero->m_rElevator = car->GetRef();
    struct SCase {
        float deltaY;
        int removeAfter;       // updates before the action is taken away (-1: runs to its end)
        int unpausedAfter;     // updates after which the pause is lifted, -1: only at the end
    };
    // The cases are a moving lift released on the third update, a lift at rest held until the
    // action ends, and a moving lift whose action is removed after one update, before the release
    // was due.
    for (const SCase& c : {SCase{2.0f, -1, 3}, SCase{0.0f, -1, -1}, SCase{2.0f, 1, -1}}) {
        deltaY = c.deltaY;
        // Cleared for each case, so the counts below start from zero.
        lift->m_Heard.clear();
        auto* action = new ZTeskerActionClimbHatch(hatch);
        // No camera point in this car: the camera looks from the far corner (-70, 0, -50) in the car.
        EXPECT_EQ(action->m_pHatchCamera, nullptr);
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionClimbHatch::kId);
        // The offset is the corner less the hatch's own place: -70 - 20 = -90 along x and -50 - 10
        // = -60 along z. The second value is therefore z, not height.
        EXPECT_NEAR(action->m_vCameraOffset[0], -90.0f, 1e-3f);
        EXPECT_NEAR(action->m_vCameraOffset[1], -60.0f, 1e-3f);
        EXPECT_EQ(action->m_fCameraHeight, 100.0f);
        EXPECT_TRUE(m_pHero->m_bClimbingHatch);
        EXPECT_TRUE(m_pHero->CollisionDisabled());
        EXPECT_EQ(lift->Count("PauseElevator"), 1);
        // The first update came with the start.
        int updates = 1;
        // With no early removal this checks updates 1 to 5: for the moving lift no release after 1
        // and 2, and exactly one from 3 on. With a removal after 1 the body never runs.
        while (updates < 6 && (c.removeAfter < 0 || updates < c.removeAfter)) {
            EXPECT_EQ(lift->Count("UnPauseElevator"), c.unpausedAfter >= 0 && updates >= c.unpausedAfter ? 1 : 0)
                << c.deltaY << " after " << updates;
            Step();
            m_pHero->ActionQueue()->Update();
            ++updates;
        }
        m_pHero->RemoveAllActions();
        // Each case must release the lift exactly once. If the third update has done it, the end
        // must not do it again; otherwise the end has to.
        EXPECT_EQ(lift->Count("UnPauseElevator"), 1) << c.deltaY << " " << c.removeAfter;
        EXPECT_FALSE(m_pHero->m_bClimbingHatch);
        EXPECT_FALSE(m_pHero->CollisionDisabled());
        EXPECT_EQ(m_pHero->GetMovePoolWeight(), 1.0f);
        EXPECT_EQ(m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
    }
}

TEST_F(TeskerObjectActions, AKeyCardSwipedAtARealReaderOpensItsDoorOnlyAtTheReadersStep)
{
    ZGEOM* leaf = nullptr;
    CDoorBase* door = Door(&leaf);
    // The helper locks the door for picking; here it only has to be shut, so that the reader can
    // open it.
    door->SetFlag(CDoorBase::kLocked, false);
    ZGEOM* host = Object(m_pRoot, "Reader");
    const float at[3] = {-20.0f, 100.0f, 100.0f};
    host->SetPos(at);
    auto* reader = static_cast<CKeycardReader*>(host->AddEvent("KeycardReader"));
    // The door and the message are in place before PostInit2 runs.
    reader->m_rControlledObject = leaf->GetRef();
    reader->m_msgOperate = 2095;
    reader->PostInit2();
    ZItem* card = Item(Template<ZTK3ItemTemplate>("Keycard_01", ITEMSIZE_SMALL));
    ASSERT_NE(card, nullptr);
    Animation::Header* swipe = Named(ZTeskerActionUseKeyCard::kSwipe);
    struct SNames : ZTeskerActionUseKeyCard {
        using ZTeskerActionUseKeyCard::ZTeskerActionUseKeyCard;
        Animation::Header* SwipeAnimation() override { return m_pPlayer->Anim(kSwipe); }
    };
    // A card the reader takes opens the door at the reader's step (meta key 5, frame 20), and
    // not before; one it refuses leaves the door shut.
    for (const bool valid : {true, false}) {
        // The first round leaves the door opening, so its state is set back by hand to let the
        // refused card show that nothing happens.
        door->m_eDoorState = DS_CLOSED;
        // Starting with an empty hand means the card has to be taken out during the swipe, before
        // the reader's step.
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->RunLnkAction(new SNames(card, host, valid));
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionUseKeyCard::kId) << valid;
        Animation::ActiveAnimation* layer = Playing(swipe);
        ASSERT_NE(layer, nullptr);
        // One frame short of the reader's key at frame 20: the card is out, but the door must not
        // have moved.
        Reach(layer, 19.0f);
        EXPECT_EQ(m_pHero->GetRHandItem(), card);
        EXPECT_EQ(door->m_eDoorState, DS_CLOSED) << valid;
        Reach(layer, 20.0f);
        EXPECT_EQ(door->m_eDoorState, valid ? DS_OPENING : DS_CLOSED) << valid;
        // A valid card needs an action that exists and is hidden. For a refused one, a missing or
        // a visible action both pass.
        EXPECT_EQ(reader->m_pAction && reader->m_pAction->IsHidden(), valid) << valid;
        m_pHero->RemoveAllActions();
        // Shown again because the valid round hid it, and the refused round would otherwise find
        // it hidden from before.
        if (reader->m_pAction)
            reader->m_pAction->Show();
    }
}

TEST_F(TeskerObjectActions, AHatchHoldsARealMovingLiftUntilTheThirdFrameAndOneAtRestToTheEnd)
{
    for (const bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "moving" : "at rest");
        ZGROUP* car = Group(m_pRoot, "Car");
        const float cen[3] = {0.0f, 100.0f, 0.0f}, size[3] = {100.0f, 100.0f, 100.0f};
        car->m_pBaseGeom->SetCen(cen);
        car->m_pBaseGeom->SetSize(size);
        auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
        house->m_fSpeed = 2.0f;
        house->m_iSlowDownDistance = 300;
        house->m_msgMoveTo = g_pEngineData->RegisterZMsg("CallCar", 0, nullptr, 0);
        ZGEOM* hatch = Object(car, "Hatch");
        const float roof[3] = {0.0f, 200.0f, 0.0f};
        hatch->SetPos(roof);
        ZGEOM* top = Object(m_pRoot, "Top");
        const float high[3] = {0.0f, 1000.0f, 0.0f};
        top->SetPos(high);
        const auto height = [&] {
            float p[3];
            car->GetPos(p);
            return p[1];
        };
        // The clock moves first and then the car; the action's own update follows separately, so
        // the height can be compared in between.
        const auto frame = [&] {
            Step();
            house->FrameUpdate();
        };
        if (moving) {
            // The destination travels as a ref packed into the message's pointer argument, not as
            // a pointer to the object.
            house->Command(house->m_msgMoveTo, reinterpret_cast<void*>(uintptr_t(top->GetRef())));
            // The lift needs some frames to get going. The limit turns a lift that never starts
            // into a failed assertion instead of an endless loop.
            for (int n = 0; n < 200 && house->m_eState != ES_MOVING_UP; ++n)
                frame();
            ASSERT_EQ(house->m_eState, ES_MOVING_UP);
        }
        // One more frame lets the car's step in height settle to its state, because that step
        // decides how long the hatch holds it.
        frame();
        ASSERT_EQ(house->m_fDeltaY != 0.0f, moving);
        const EELEVATORSTATE before = house->m_eState;
        m_pHero->m_rElevator = car->GetRef();
        auto* action = new ZTeskerActionClimbHatch(hatch);
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionClimbHatch::kId);
        EXPECT_EQ(house->m_eState, ES_PAUSED);
        // The first update came with the start; the car stands through the next two frames.
        for (int updates = 1; updates < 3; ++updates) {
            const float h = height();
            frame();
            EXPECT_EQ(height(), h) << "frame " << updates;
            m_pHero->ActionQueue()->Update();
        }
        EXPECT_EQ(house->m_eState, moving ? before : ES_PAUSED);
        // On the next frame only the car that was moving climbs; the one at rest is still paused.
        const float h = height();
        frame();
        EXPECT_EQ(height() > h, moving);
        m_pHero->RemoveAllActions();
        // A moving car may have changed state since its release, so it only has to be out of the
        // pause. The car at rest must be back in exactly the state it had.
        EXPECT_EQ(house->m_eState == ES_PAUSED, false) << "the climb's end lets the car go";
        if (!moving)
            EXPECT_EQ(house->m_eState, before);
        // The hero lets go of the lift before it is deleted, so he keeps no ref to it into the
        // next round.
        m_pHero->m_rElevator = 0;
        car->Delete();
        top->Delete();
    }
}

// Both rounds must end the same: removing the action early has to carry out the steps its
// callbacks had not reached.
TEST_F(TeskerObjectActions, ThePackedRifleEndsInTheCaseAndTheCaseInTheHandAlsoWhenCutShort)
{
    auto* rifleTemplate = Template<ZTK3ItemTemplateWeapon>("Custom_SniperRifle", ITEMSIZE_LARGE);
    auto* caseTemplate = Template<ZTK3ItemTemplateContainer>("Container_SuitcaseSniper_01", ITEMSIZE_LARGE);
    // Cut short after its first callback, and run to its end.
    for (const bool cutShort : {true, false}) {
        // New items for each round, because the last round left its rifle inside its case and that
        // case in the left hand.
        auto* rifle = Item<ZTK3ItemWeapon>(rifleTemplate);
        auto* suitcase = Item<ZTK3ItemContainer>(caseTemplate);
        ASSERT_TRUE(rifle && suitcase);
        m_pHero->StopAllAnims(false);
        m_pHero->ForceLHandItem(nullptr, true);
        m_pHero->ForceRHandItem(rifle, true);
        ASSERT_EQ(m_pHero->GetRHandItem(), rifle) << cutShort;
        // The packing direction is what a new action has by itself; the unpacking test sets
        // m_iPack to 0.
        auto* action = new ZTeskerActionPackUnpackSuitcase();
        action->m_pSuitcase = suitcase;
        action->m_pRifle = rifle;
        action->m_pAnim = Named("/Weapon/Pack_Sniper");
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        ASSERT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionPackUnpackSuitcase::kId);
        Animation::ActiveAnimation* layer = Playing(action->m_pAnim);
        ASSERT_NE(layer, nullptr);
        EXPECT_NE(m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
        EXPECT_EQ(m_pHero->GetRHandItem(), rifle) << "before any callback " << cutShort;
        // At this frame the rifle is still in the hand, so in the short round the move into the
        // case is left entirely to the removal.
        Reach(layer, 12.0f);
        EXPECT_EQ(m_pHero->GetRHandItem(), rifle);
        if (!cutShort) {
            // By here the rifle is in the case, well before the last frame, 199 of a 200 frame
            // animation.
            Reach(layer, 122.0f);
            EXPECT_TRUE(Holds(suitcase, rifle));
            Reach(layer, 199.0f);
        }
        m_pHero->RemoveAllActions();
        EXPECT_TRUE(Holds(suitcase, rifle)) << cutShort;
        EXPECT_EQ(rifle->GetState(), IS_HIDE);
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
        EXPECT_EQ(m_pHero->GetLHandItem(), suitcase);
        EXPECT_EQ(suitcase->GetItemOwner(), m_pHero);
        EXPECT_EQ(m_pHero->m_lStatus & ZPlayer::kStatusControlsDisabled, 0u);
    }
}

TEST_F(TeskerObjectActions, UnpackingLaysTheCaseFlatAndPutsTheRifleInTheRightHand)
{
    auto* rifle = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("Custom_SniperRifle", ITEMSIZE_LARGE));
    auto* suitcase =
        Item<ZTK3ItemContainer>(Template<ZTK3ItemTemplateContainer>("Container_SuitcaseSniper_01", ITEMSIZE_LARGE));
    ASSERT_TRUE(rifle && suitcase);
    // Sets up what packing leaves behind, a hidden rifle inside the case, except that the case is
    // in no hand yet.
    suitcase->InsertItem(rifle->GetRef(), true);
    rifle->SetState(IS_HIDE, nullptr);
    m_pHero->m_iStatus |= ZTesker3::kStatusCrouchSneak;
    auto* action = new ZTeskerActionPackUnpackSuitcase();
    action->m_iPack = 0;
    action->m_iCrouched = 1;
    action->m_pSuitcase = suitcase;
    action->m_pRifle = rifle;
    action->m_pAnim = Named("/Weapon/Retrieve_SniperRifle");
    m_pHero->RunLnkAction(action);
    m_pHero->ActionQueue()->Update();
    Animation::ActiveAnimation* layer = Playing(action->m_pAnim);
    ASSERT_NE(layer, nullptr);
    // The left hand was free: it took the case. The crouched form ends at 0.85 of the length.
    EXPECT_EQ(m_pHero->GetLHandItem(), suitcase);
    // The 200 frames end at index 199, so the crouched form stops at about 169.15.
    EXPECT_NEAR(layer->EndFrame, 199.0f * 0.85f, 1e-3f);
    // The crouch bit is cleared while the action runs, so finding it set at the end proves that
    // the action asked for it again.
    m_pHero->m_iStatus &= ~ZTesker3::kStatusCrouchSneak;
    Reach(layer, 31.0f);  // frame 30: the case down
    EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
    float matrix[9], position[3];
    suitcase->GetRootTM(matrix, position);
    EXPECT_NEAR(matrix[1], 1.0f, 1e-5f) << "its z row points up";
    // The keys stand at frames 40 and 60, so this one move passes both, in that order.
    Reach(layer, 61.0f);  // meta keys 5 and 0: camera 2, then the rifle
    EXPECT_EQ(m_pHero->GetRHandItem(), rifle);
    EXPECT_FALSE(Holds(suitcase, rifle));
    m_pHero->RemoveAllActions();
    // The removal must not undo the work: the rifle stays in the hand.
    EXPECT_EQ(m_pHero->GetRHandItem(), rifle);
    EXPECT_NE(m_pHero->m_iStatus & ZTesker3::kStatusCrouchSneak, 0u) << "crouching asked for again";
}

TEST_F(TeskerObjectActions, APlainAnimationHoldsTheMovementForItsLength)
{
    Animation::Header* anim = Named("/Climb/Wall230_Up");  // 40 frames: 1.56 s
    auto* action = new ZTeskerActionPlayAnim(m_pHero, anim, 0x8000);
    m_pHero->RunLnkAction(action);
    m_pHero->ActionQueue()->Update();
    Animation::ActiveAnimation* layer = Playing(anim);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m_pHero->m_bDisableMovement, 1);
    // One long step stops just short of the 1.56 s, and the 0.1 s that follows takes it to 1.6 s.
    // Movement has to come back together with the end of the action.
    Step(1.5f);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), ZTeskerActionPlayAnim::kId);
    Step(0.1f);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(m_pHero->m_bDisableMovement, 0);
}

}  // namespace
}  // namespace kvntest
