// The player's frame: its 38 steps in order, the visibility words by state, the near-enemy list
// from the tracking list, the elevator test with the move-pool weight, and the words sent to the
// characters only when they change.
#include "game/player/tests/teskertestsupport.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/ccom.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestperception.h"
#include "host/settings.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3tkas.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/objects/securityzones.h"
#include "game/player/cameras/tk3camera.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"
#include "engine/scene/messageresolver.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "tests/support/levelcontroltest.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/dupepool.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/render/watermanager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kvntest::TeskerTest;
using T = ZTesker3;

// The trace hook hands over nothing but the step's name, so the vector to append to is reached
// through this pointer. A test points it at its own local vector. Null means that nothing is
// recorded.
std::vector<std::string>* s_pFrameSteps = nullptr;

// Has the signature of ZTesker3::s_pFrameStepTrace, through which the player's frame reports each
// step by name. It appends in the order of the calls, so the vector ends up holding the real
// running order, with repeats kept if a step runs twice.
void NoteFrameStep(const char* step)
{
    // Lets the hook stay installed while no vector is set; the names are then dropped.
    if (s_pFrameSteps)
        s_pFrameSteps->push_back(step);
}

// Fixture for the player's frame. A test either runs a whole frame with ClassFrameUpdate, or one
// entry of the step table with Step, so that the other steps can't change the state it has set up.
// The Step declared here hides the base fixture's Step that advances time, so a test of this class
// that needs the clock moved sets the frame time itself.
class TeskerFrame : public TeskerTest {
protected:
    // Undoes what the tests leave in statics and in the game data. It also runs after a failed
    // ASSERT has left a test early, which is why these resets stand here and not at the ends of
    // the tests.
    void TearDown() override
    {
        // The vector behind s_pFrameSteps is a local of the test body and is already destroyed
        // when this runs. Hook and pointer are therefore cleared before the base teardown, so that
        // a frame run after this point can't write to it.
        ZTesker3::s_pFrameStepTrace = nullptr;
        s_pFrameSteps = nullptr;
        // The near-enemy test puts a list from its own scene here. The game data must not keep
        // pointing to it once the base fixture takes over the teardown.
        m_Game.m_pTrackLinkObjects = nullptr;
        TeskerTest::TearDown();
    }
    // One step of the frame alone, by its name.
    static void Step(ZTesker3* hero, const char* name)
    {
        // Looks the step up in the same table the frame uses and calls it through its member
        // pointer. The name must match the table's spelling exactly: a name with no entry runs
        // nothing and reports nothing, so the caller's own expectations have to show that the step
        // took effect.
        for (const ZTesker3::SFrameStep& step : ZTesker3::s_aFrameSteps)
            if (std::string(step.m_pName) == name)
                (hero->*step.m_pStep)();
    }
};

// Records two whole frames through the trace hook. The first is compared name by name with the
// expected list, the second checks what the frame leaves behind for the next one: the status
// history, the one-frame flags and the injection timer.
TEST_F(TeskerFrame, OneFrameRunsTheThirtyEightStepsInOrder)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    std::vector<std::string> steps;
    s_pFrameSteps = &steps;
    // Installed after the player has been made, so the record starts with the frame below and
    // holds no step from his creation.
    ZTesker3::s_pFrameStepTrace = &NoteFrameStep;
    // Standing on ground (there is no floor here): the fall state stays out of these frames.
    hero->SetGroundContact(true);
    hero->ClassFrameUpdate();
    // Whole vectors are compared, so a step added, removed, renamed or moved fails the test. Some
    // neighbours depend on each other: UpdateElevatorState comes before MovePoolWeight, which uses
    // its result, and UpdateObjectVisibleFlags before SendObjectVisibleUpdate, which sends the
    // words it built. UpdateClearance follows both, so a new zone verdict reaches the words in the
    // next frame.
    const std::vector<std::string> expected = {
        "ForcedPositionTimers", "DeathSequence", "UpdateElevatorState", "MovePoolWeight", "CycleInventory",
        "GetItemNote", "ControlActions", "TimeMultEffect", "AutoAim", "UpdateNearEnemiesList", "LookAt",
        "InputControl", "CameraToggle", "GuidesAndAimingAtTarget", "NearestEnemy", "UpdateActorAimOffset",
        "ZPlayer::ClassFrameUpdate", "UpdateAimColi", "Adrenaline", "UpdateTargets", "UseItemRequestPair",
        "ContextAction", "VisibleBreath", "UpdateTeskerSounds", "UpdateObjectVisibleFlags",
        "SendObjectVisibleUpdate", "UpdateClearance", "StateFlags", "Grab", "UpdateSeeable",
        "UpdatePackUnpackSuitcase", "UpdateHumanShield", "UpdateDragBody", "FirstPersonDrawing", "HandleTieState",
        "Closet", "InjectingTime", "OneFrameFlags"};
    EXPECT_EQ(steps, expected);
    // The frame's own bookkeeping: the last words, the histories and the one-frame flags.
    hero->m_bRHandEmptied = hero->m_bLHandEmptied = true;
    // (The body control derives the crouch each frame: tightening the wire crouches.)
    hero->m_bTighteningFiberWire = true;
    // Starts at a full second so that one frame's countdown leaves a value above zero: the check
    // below expects exactly one frame delta to be taken off, not a clamp or a reset.
    hero->m_fInjectingTime = 1.0f;
    // The hook appends, so without this the second frame would bring the vector to 76 names
    // instead of 38.
    steps.clear();
    // Ground contact is given again before this frame, so the result doesn't depend on what the
    // first frame left of it.
    hero->SetGroundContact(true);
    hero->ClassFrameUpdate();
    EXPECT_EQ(steps.size(), 38u);
    EXPECT_FALSE(hero->m_bRHandEmptied || hero->m_bLHandEmptied);
    // Nothing in the test sets the crouch bits itself. They follow from the tightened wire within
    // the frame, and the last status is stored after that, so it already holds both bits.
    EXPECT_EQ(hero->m_iLastStatus, T::kStatusCrouchSneak | T::kStatusCrouching);
    // After the frame, entry 14 of the history holds the same word as m_iLastStatus: the status
    // just reached is written at that index.
    EXPECT_EQ(hero->m_aStatusHistory[14], T::kStatusCrouchSneak | T::kStatusCrouching);
    EXPECT_TRUE(hero->m_bIsCrouchSneaking);
    EXPECT_FLOAT_EQ(hero->m_fInjectingTime, 1.0f - m_pSys->m_fDeltaFrameTime);
}

// Sets one state at a time on the player and compares both visibility words whole, so a bit that
// is missing and a bit too many both fail.
TEST_F(TeskerFrame, EachStateSetsItsVisibilityBit)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The setters are plain function pointers, so the lambdas in the table can't capture anything;
    // each gets the player as its argument. 0x10000000 is present in each row, and what a state
    // adds is the rest: dragging gives 0x14000000, which is 0x10000000 plus 0x04000000. Injecting,
    // strangling, punching and pushing share 0x01000000 in word 0 and are told apart by word 1.
    struct SCase {
        const char* what;
        void (*set)(ZTesker3*);
        uint32_t word0, word1;
    } cases[] = {
        {"standing", [](ZTesker3*) {}, 0x10000000, 0},
        {"sneaking", [](ZTesker3* h) { h->m_iStatus = T::kStatusCrouchSneak, h->m_lStatus = ZPlayer::kStatusWalking; },
         0x10800000, 0},
        {"crouched still", [](ZTesker3* h) { h->m_iStatus = T::kStatusCrouchForced; }, 0x10010000, 0},
        {"changing clothes", [](ZTesker3* h) { h->m_bChangingClothes = true; }, 0x10400000, 0},
        {"allowed to change", [](ZTesker3* h) { h->m_bChangingClothes = h->m_bChangingClothesAllowed = true; },
         0x10000000, 0},
        {"dragging", [](ZTesker3* h) { h->m_lStatus = ZPlayer::kStatusDragging; }, 0x14000000, 0},
        {"lock picking", [](ZTesker3* h) { h->m_bLockPicking = true; }, 0x10100000, 0},
        {"running", [](ZTesker3* h) { h->m_fMovementSpeedPrc = 1.0f, h->m_lStatus = ZPlayer::kStatusWalking; },
         0x10020000, 0},
        {"zone not allowed", [](ZTesker3* h) { h->m_bZoneAllowed = false; }, 0x18000000, 0},
        {"climbing a hatch", [](ZTesker3* h) { h->m_bClimbingHatch = true; }, 0x10040000, 0},
        {"in a closet", [](ZTesker3* h) { h->m_iStatus = T::kStatusInCloset; }, 0x10001000, 0},
        {"injecting", [](ZTesker3* h) { h->m_bInjecting = true; }, 0x11000000, 0x2000000},
        {"injection wearing off", [](ZTesker3* h) { h->m_fInjectingTime = 0.5f; }, 0x11000000, 0x2000000},
        {"strangling", [](ZTesker3* h) { h->m_bStrangulating = true; }, 0x11000000, 0x20000000},
        {"punching", [](ZTesker3* h) { h->m_bPunching = true; }, 0x11000000, 0x80000000},
        {"pushing", [](ZTesker3* h) { h->m_bPushing = true; }, 0x11000000, 0x1000000},
    };
    // One player serves all rows, so each pass first puts back the fields that the setters touch.
    // A new row that writes another field needs that field reset here too, or its state carries
    // over into the rows after it.
    for (const SCase& c : cases) {
        hero->m_iStatus = 0;
        hero->m_lStatus = 0;
        hero->m_fMovementSpeedPrc = 0.0f;
        hero->m_bChangingClothes = hero->m_bChangingClothesAllowed = hero->m_bLockPicking = false;
        // The neutral value here is true, unlike the other flags: a zone that is not allowed adds
        // 0x08000000 to word 0, so false would show in all later rows.
        hero->m_bZoneAllowed = true;
        hero->m_bClimbingHatch = hero->m_bInjecting = hero->m_bStrangulating = false;
        hero->m_bPunching = hero->m_bPushing = false;
        hero->m_fInjectingTime = 0.0f;
        c.set(hero);
        // Called directly and not through a frame, because a frame also runs the body control and
        // the clearance step, which derive some of these inputs anew and would overwrite what the
        // row has set.
        hero->UpdateObjectVisibleFlags();
        EXPECT_EQ(hero->m_lVisibility[0], c.word0) << c.what;
        EXPECT_EQ(hero->m_lVisibility[1], c.word1) << c.what;
    }
}

// Weapons in hand show where the disguise does not allow them; a weapon fired shows unless it is
// the remote bomb, the fibre wire or one the level ignores.
TEST_F(TeskerFrame, WeaponsShowByTheDisguiseAndFiringByWhatFires)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestLevelControl<kvntest::SRecordingLevelControl> levelHolder;
    kvntest::SRecordingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    // Makes an item and a template under the same name and joins them by the template's ref. The
    // three weapons differ in nothing but that name, so the name decides that the pistol shows
    // while the wire and the remote do not.
    auto weapon = [&](const char* kind) {
        auto* made = static_cast<ZTK3ItemWeapon*>(
            m_pRoot->CreateGeom(kind, ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
        auto* kindTemplate = static_cast<ZItemTemplateWeapon*>(
            m_pRoot->CreateGeom(kind, ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        made->SetItemTemplate(kindTemplate->GetRef());
        return made;
    };
    ZTK3ItemWeapon* pistol = weapon("Custom_Pistol");
    ZTK3ItemWeapon* wire = weapon("CC_FiberWire_01");
    ZTK3ItemWeapon* remote = weapon("Equip_BombRemote_01");
    auto* suit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Guardsuit", ActorClassIds::kTK3TkAs, false));
    ASSERT_TRUE(pistol && wire && remote && suit);
    // The row with the wire in the right hand and a pistol in the left gives plain 0x10000000,
    // although a pistol alone in the left hand adds 0x02000000: with the wire in the right hand,
    // the left-hand pistol does not show. Firing replaces nothing but adds 0x01000000 to word 0
    // and 0x10000000 to word 1.
    struct SCase {
        const char* what;
        ZItem* right;
        ZItem* left;
        ZGEOM* outfit;
        bool allowed, firing, ignored;
        uint32_t word0, word1;
    } cases[] = {
        {"empty hands, no disguise", nullptr, nullptr, nullptr, false, false, false, 0x10000000, 0},
        {"a pistol, no disguise", pistol, nullptr, nullptr, false, false, false, 0x12000000, 0},
        {"a pistol in the left hand", nullptr, pistol, suit, false, false, false, 0x12000000, 0},
        {"a pistol the disguise allows", pistol, nullptr, suit, true, false, false, 0x10000000, 0},
        {"the fibre wire", wire, pistol, nullptr, false, false, false, 0x10000000, 0},
        {"the remote", remote, nullptr, nullptr, false, false, false, 0x10000000, 0},
        {"firing", pistol, nullptr, suit, true, true, false, 0x11000000, 0x10000000},
        {"firing a weapon the level ignores", pistol, nullptr, suit, true, true, true, 0x10000000, 0},
        {"pulling the wire", wire, nullptr, nullptr, false, true, false, 0x10000000, 0},
        {"pressing the remote", remote, nullptr, nullptr, false, true, false, 0x10000000, 0},
    };
    for (const SCase& c : cases) {
        hero->AttachRHandItem(c.right ? c.right->GetRef() : 0);
        hero->AttachLHandItem(c.left ? c.left->GetRef() : 0);
        // The tolerated item is kept equal to the held one in each hand, so no row tests a
        // difference between the two.
        hero->m_pToleratedRHandItem = c.right;
        hero->m_pToleratedLHandItem = c.left;
        hero->m_pCurrentOutfit = c.outfit;
        // The suit is shared by the rows, so the pistol permitted by an earlier row is withdrawn
        // first. RemoveIfExists is used because on the first pass there is nothing to remove. The
        // list holds refs of templates, not of items: permission goes by the kind of weapon.
        suit->m_AllowedWeapons.RemoveIfExists(pistol->GetItemTemplate()->GetRef());
        if (c.allowed)
            suit->m_AllowedWeapons.AddUnique(pistol->GetItemTemplate()->GetRef());
        // Changes the held-fire bit alone and keeps the other flags. The casts are needed because
        // the bit operations widen the 16-bit word to int.
        hero->m_lFlags = c.firing ? uint16_t(hero->m_lFlags | ZTK3WeaponsControl::kFireHeld)
                                  : uint16_t(hero->m_lFlags & ~ZTK3WeaponsControl::kFireHeld);
        level.m_pIgnoredWeapon = c.ignored ? pistol : nullptr;
        // Empties the level's call log, so that calls caused by the setup above are not counted
        // among those of the update.
        level.Take();
        hero->UpdateObjectVisibleFlags();
        EXPECT_EQ(hero->m_lVisibility[0], c.word0) << c.what;
        EXPECT_EQ(hero->m_lVisibility[1], c.word1) << c.what;
        // The level is asked only of a weapon that fires and shows.
        EXPECT_EQ(level.Take().size(), c.firing && c.right == pistol ? 1u : 0u) << c.what;
    }
    // Ends the firing and empties both hands, so that the player holds none of this test's weapons
    // when the fixture is torn down.
    hero->m_lFlags &= uint16_t(~ZTK3WeaponsControl::kFireHeld);
    hero->AttachRHandItem(0);
    hero->AttachLHandItem(0);
}

// The zone is let in by the disguise first and then by the level; his own suit goes anywhere
// the level lets him; zone 0 always.
TEST_F(TeskerFrame, TheDisguiseAndTheLevelAllowTheZone)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestLevelControl<kvntest::SRecordingLevelControl> levelHolder;
    kvntest::SRecordingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    auto* suit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Guardsuit", ActorClassIds::kTK3TkAs, false));
    // His own suit is an ordinary group rather than an outfit object, so it brings no zone list.
    // Zone 4, which the guard's suit refuses, therefore goes on to the level.
    ZGROUP* own = Group(m_pRoot, "TeskerTemplate");
    ASSERT_TRUE(suit && own);
    // With the value 0x2 the suit is let into zone 2 and kept out of zone 4, the two zones used
    // below.
    suit->m_AllowedZones.m_lBits = 0x2;
    // The last column lists the calls the level must receive, which proves the order of the two
    // checks. The suit in zone 4 expects an empty list: the disguise has already refused, so the
    // level isn't consulted even though it would have agreed.
    struct SCase {
        ZGEOM* outfit;
        int32_t zone;
        bool levelAllows, allowed;
        std::vector<std::string> asked;
    } cases[] = {
        {suit, 2, true, true, {"IsTeskerAllowedHere(2)"}},
        {suit, 2, false, false, {"IsTeskerAllowedHere(2)"}},
        {suit, 4, true, false, {}},
        {own, 4, true, true, {"IsTeskerAllowedHere(4)"}},
        {own, 4, false, false, {"IsTeskerAllowedHere(4)"}},
        // Outside every zone the level is asked of zone 1, the least the player reports.
        {suit, 0, false, true, {"IsTeskerAllowedHere(1)"}},
    };
    for (const SCase& c : cases) {
        hero->m_pCurrentOutfit = c.outfit;
        hero->m_eCustomZone = c.zone;
        // Requests a new verdict, as a change of zone or clothes would need. UpdateClearance takes
        // the request back once it has answered, which the last check of the loop confirms.
        hero->m_bZoneRecheck = true;
        // Starts from the opposite of the expected answer, so a row can pass only if
        // UpdateClearance really wrote the flag.
        hero->m_bZoneAllowed = !c.allowed;
        level.m_bTeskerAllowed = c.levelAllows;
        // Drops calls logged before this point, so the comparison below sees those of
        // UpdateClearance alone.
        level.Take();
        hero->UpdateClearance();
        EXPECT_EQ(hero->m_bZoneAllowed, c.allowed) << c.zone << " " << c.outfit->GetName();
        EXPECT_EQ(level.Take(), c.asked) << c.zone;
        EXPECT_FALSE(hero->m_bZoneRecheck);
    }
    hero->m_eCustomZone = 0;
}

// A room takes its own security zone, else that of the first zone control listing it; with
// controls but none listing it the zone stays, without any it is 0.
TEST_F(TeskerFrame, ARoomTakesItsOwnZoneElseAZoneControlsElseNone)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto room = [&](const char* name) {
        return static_cast<ZROOM*>(m_pRoot->CreateGeom(name, ZROOM::m_OldClassInfo.m_lKey, false));
    };
    ZROOM* vault = room("Vault");
    ZROOM* hall = room("Hall");
    ZROOM* attic = room("Attic");
    ASSERT_TRUE(vault && hall && attic);
    // SetZone is given the _PATCH enumerators here and below, while the player's m_eRoomZone is
    // compared with the plain ones such as eZone3A. The two sets must not be mixed up.
    static_cast<ZSecurityZone*>(vault->AddEvent("SecurityZone"))->SetZone(eZone3A_PATCH);
    ZGEOM* controls = Object(m_pRoot, "ZoneControl");
    // Both controls sit on one object, and the order in which they are added is the order in which
    // they count. The hall is listed by both and must get zone 2 from the first, not zone 1 from
    // the second.
    auto* first = static_cast<ZZoneControl*>(controls->AddEvent("ZoneControl"));
    auto* second = static_cast<ZZoneControl*>(controls->AddEvent("ZoneControl"));
    first->SetZone(eZone2_PATCH);
    second->SetZone(eZone1_PATCH);
    second->m_Rooms.Add(hall->GetRef());
    // The vault is listed here although it has a zone of its own, so its row shows that the room's
    // own zone goes before a control's zone 1.
    second->m_Rooms.Add(vault->GetRef());
    first->m_Rooms.Add(hall->GetRef());
    hero->m_pZoneControl = controls;
    // The attic is in no control's list. It starts from 16 and not from 0, since otherwise "the
    // zone stays" and "the zone is cleared" would give the same number: 16 stays 16 with controls
    // and becomes 0 without them.
    struct SCase {
        ZROOM* room;
        bool controls;
        int32_t before, after;
    } cases[] = {
        {vault, true, 0, int32_t(eZone3A)}, {hall, true, 0, int32_t(eZone2)},
        {attic, true, 16, 16},              {attic, false, 16, 0},
    };
    for (const SCase& c : cases) {
        hero->m_pZoneControl = c.controls ? controls : nullptr;
        hero->m_eRoomZone = c.before;
        hero->OnRoomChange(c.room);
        EXPECT_EQ(hero->m_eRoomZone, c.after) << c.room->GetName() << (c.controls ? "" : " without controls");
    }
    hero->m_pZoneControl = nullptr;
    hero->m_eRoomZone = 0;
}

// A door that is locked says so on the display.
TEST_F(TeskerFrame, ALockedDoorSaysSoOnTheDisplay)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The message ids have to be resolved before they are used. The assertion that follows stops
    // the test if the locked-door message still has id 0, as the command would then prove nothing.
    ZMessageResolver::GetResolvers()->ResolveAll();
    ASSERT_NE(ZTesker3::Message(ZTesker3::kMsgDoorLocked), 0);
    // The display counts its infos from before this test's message, so the check is for one more
    // than this value and not for a fixed total.
    const int before = m_pHud->m_nInfos;
    hero->ClassCommand(ZTesker3::Message(ZTesker3::kMsgDoorLocked), nullptr);
    EXPECT_STREQ(m_pHud->LastInfo(), "AllLevels/Info/Locked");
    EXPECT_EQ(m_pHud->m_nInfos, before + 1);
}

// An item taken into the hands has its get-item note told to the display once, by its kind.
TEST_F(TeskerFrame, TheGetItemNoteGoesToTheDisplayOnce)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* kindTemplate =
        static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Item_Coin_01", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    auto* coin = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("coin", ZTK3Item::m_OldClassInfo.m_lKey, false));
    coin->SetItemTemplate(kindTemplate->GetRef());
    // Puts the coin straight into the pending note, without going through a pick-up. The first
    // step below tells the display and clears the pointer, the second finds it null and sends
    // nothing, so the log holds a single call.
    hero->m_pGetItemNote = coin;
    Step(hero, "GetItemNote");
    Step(hero, "GetItemNote");
    EXPECT_EQ(m_pHud->Take(), (std::vector<std::string>{"ActionGetItem(300)"}));
    EXPECT_EQ(hero->m_pGetItemNote, nullptr);
}

// Light and gait scale the characters' vision range; the display's meter follows it up.
TEST_F(TeskerFrame, TheVisionRangeFollowsTheLightAndTheGait)
{
    // The expected targets fit together as factors: standing in the dark gives 0.5, walking three
    // quarters of that (0.375), sneaking half (0.25) and crouching still a quarter (0.125).
    // Running in the dark gives 1.0, the same as bright light.
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    struct SCase {
        const char* what;
        float light;
        uint32_t status, body;
        float speed, target;
    } cases[] = {
        {"bright", 1.0f, 0, 0, 0.0f, 1.0f},
        {"dark, standing", 0.2f, 0, 0, 0.0f, 0.5f},
        {"dark, walking", 0.2f, 0, ZPlayer::kStatusWalking, 0.5f, 0.375f},
        {"dark, running", 0.2f, 0, ZPlayer::kStatusWalking, 1.0f, 1.0f},
        {"dark, sneaking", 0.2f, T::kStatusCrouchSneak, ZPlayer::kStatusWalking, 0.5f, 0.25f},
        {"dark, crouched still", 0.2f, T::kStatusCrouchSneak, 0, 0.0f, 0.125f},
    };
    for (const SCase& c : cases) {
        // Both light values are set alike, so a row doesn't depend on which of them the multiplier
        // is worked out from.
        hero->SetLightReceived(c.light);
        hero->m_fLightLevel = c.light;
        hero->m_iStatus = c.status;
        hero->m_lStatus = c.body;
        hero->m_fMovementSpeedPrc = c.speed;
        // Each row starts from 1.0, so the approach runs downward or not at all. The largest gap,
        // from 1.0 to 0.125, shrinks by a factor of 0.9 per call and is below the tolerance of
        // 1e-4 after 87 calls; 400 leave ample room.
        hero->m_fVisionRangeMultiplier = 1.0f;
        // The multiplier moves a tenth of the way each frame: after many it stands at the target.
        for (int i = 0; i < 400; ++i)
            hero->UpdateVisionRangeMultiplier();
        EXPECT_NEAR(hero->m_fVisionRangeMultiplier, c.target, 1e-4) << c.what;
    }
    // The last row ends at a multiplier of 0.125 and the meter still stands at 100, so the lower
    // values after the bright row did not pull it down.
    EXPECT_FLOAT_EQ(m_pOsd->m_fVisibilityMeter, 100.0f) << "raised, never lowered";
}

// Builds the list from the game's tracking list in several rounds on the same actors. Farthest
// first means that entry 0 is the one to give way when a nearer candidate turns up and the list is
// full.
TEST_F(TeskerFrame, TheNearEnemyListKeepsTheFiveNearestFarthestFirst)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("TrackLinkObjects", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(list, nullptr);
    m_Game.m_pTrackLinkObjects = list;
    // The player is in the tracking list himself, at distance 0. None of the expected lists
    // contains him, so the update has to skip him.
    list->AddGeom(hero);
    std::vector<ZTK3Actor*> actors;
    // Places the actor on the z axis, so its distance is simply the absolute value of z. The
    // actors are also kept in the order they are added, which lets the last round change a and b
    // by index.
    auto add = [&](const char* name, float z) {
        ZTK3Actor* actor = Make<ZTK3Actor>(3, name);
        Place(actor, 0.0f, 0.0f, z);
        list->AddGeom(actor);
        actors.push_back(actor);
        return actor;
    };
    // Five in front (the player faces -z), one behind.
    add("a", -300.0f);
    add("b", -100.0f);
    add("c", -500.0f);
    add("d", 200.0f);
    add("e", -400.0f);
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < hero->m_nNearEnemies; ++i)
            out.push_back(hero->m_aNearEnemies[i].m_pActor->GetName());
        return out;
    };
    hero->UpdateNearEnemiesList();
    // The distances are c 500, e 400, a 300, d 200 and b 100. Being in front or behind plays no
    // part in the order: d, the one behind, stands between a and b.
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "e", "a", "d", "b"}));
    EXPECT_FLOAT_EQ(hero->m_aNearEnemies[0].m_fDistance, 500.0f);
    // The angle runs from the player's back: pi is straight ahead and 0 straight behind. Code that
    // looks for enemies in front has to test for values near pi.
    EXPECT_NEAR(hero->m_aNearEnemies[0].m_fAngle, float(M_PI), 1e-3f) << "in front of the player";
    EXPECT_NEAR(hero->m_aNearEnemies[3].m_fAngle, 0.0f, 1e-3f) << "behind";
    // A sixth farther than all is left out; a nearer one takes the farthest's place.
    add("far", -900.0f);
    hero->UpdateNearEnemiesList();
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "e", "a", "d", "b"}));
    add("near", -50.0f);
    hero->UpdateNearEnemiesList();
    // At distance 50 the new actor pushes out c at 500, and the rest keep their order. The one at
    // 900 is still in the tracking list and still left out.
    EXPECT_EQ(names(), (std::vector<std::string>{"e", "a", "d", "b", "near"}));
    // Unconscious-or-worse state 0 is no candidate; drawn ones are marked on screen.
    actors[1]->m_ActorState = 0;
    SetOnScreen(actors[0], true);
    hero->UpdateNearEnemiesList();
    // With b no longer a candidate, c is back in the list although the last round had dropped it.
    // The list is made anew from the tracking list on each call, so losing a place isn't final.
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "e", "a", "d", "near"}));
    EXPECT_TRUE(hero->m_aNearEnemies[2].m_bOnScreen);
    EXPECT_FALSE(hero->m_aNearEnemies[1].m_bOnScreen);
}

// Moves the player through heights around one registered elevator and runs the two steps that
// belong together, the elevator test and then the weight.
TEST_F(TeskerFrame, AboveAnElevatorTheMovePoolWeightIsZeroUntilThePlayerLeavesThatState)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZGROUP* car = Group(m_pRoot, "car");
    const float half[3] = {150.0f, 200.0f, 150.0f};
    car->m_pBaseGeom->SetSize(half);
    m_Game.AddElevator(car->GetRef());
    // Set once, before the rows. The row at 150 comes after two rows of weight 0 and must read 0.7
    // again, so the elevator state overrides the weight for a time and does not overwrite the
    // value set here.
    hero->SetMovePoolWeight(0.7f);
    // The heights close in on the limits: 150 is in but not above, 151 is above, 300 is still in,
    // 401 is out. Once out, the player is not "above" either, although he stands higher than
    // before, and has his weight back.
    struct SCase {
        float y;
        bool in, above;
        float weight;
    } cases[] = {
        {100.0f, true, false, 0.7f}, {151.0f, true, true, 0.0f},  {300.0f, true, true, 0.0f},
        {150.0f, true, false, 0.7f}, {401.0f, false, false, 0.7f},
    };
    for (const SCase& c : cases) {
        Place(hero, 10.0f, c.y, 0.0f);
        // This order matters: the weight step works from the state the elevator step has just
        // found. The other way round, each row would show the weight of the row before it.
        Step(hero, "UpdateElevatorState");
        Step(hero, "MovePoolWeight");
        EXPECT_EQ(hero->IsInElevator(), c.in) << c.y;
        EXPECT_EQ(hero->m_bAboveElevator, c.above) << c.y;
        EXPECT_FLOAT_EQ(hero->GetMovePoolWeight(), c.weight) << c.y;
    }
    // The game data holds the elevator by its ref, so it is taken out again before the scene with
    // the car goes away.
    m_Game.RemoveElevator(car->GetRef());
}

TEST_F(TeskerFrame, TheWordsGoOutOnlyWhenTheyChange)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The word and its sent copy start out equal, so the first step has no difference to act on.
    // Afterwards word 1 alone is changed, which shows that a difference in either word brings the
    // sent copy up to date.
    hero->m_lVisibility[0] = hero->m_aSentVisibleFlags[0] = 0x10000000;
    Step(hero, "SendObjectVisibleUpdate");
    EXPECT_EQ(hero->m_aSentVisibleFlags[0], 0x10000000u);
    hero->m_lVisibility[1] = 0x1000000;
    Step(hero, "SendObjectVisibleUpdate");
    EXPECT_EQ(hero->m_aSentVisibleFlags[1], 0x1000000u);
    // Three 32-bit values with no padding. The size counts because receivers read the record as
    // raw bytes.
    EXPECT_EQ(sizeof(ZTK3Actor::SVisibilityRecord), 12u) << "ref and the two words";
}

// Through the visibility service: each character that sees the player gets the 12-byte record
// (ref, word 0, word 1) when a word changes, and nothing in the frames between.
TEST_F(TeskerFrame, TheCharactersWhoSeeThePlayerGetTheWordsOnChangeOnly)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(list, nullptr);
    auto* service = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_NE(service, nullptr);
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* guard = Make<kvntest::STraceActor>(3, "guard");
    auto* blind = Make<kvntest::STraceActor>(3, "blind");
    ASSERT_TRUE(guard && blind);
    // The service knows the player by a small id rather than by pointer. The id must exist before
    // UpdateVisible can pair him with a seer.
    const uint8_t seeable = service->FindSeeableID(hero);
    ASSERT_NE(seeable, ZCheckVisible::kNoId) << "the player is a seeable";
    const unsigned seer = service->AddSeer(guard, 0xffff);
    // Registered as a seer like the guard but never marked as seeing the player, so it shows that
    // the record goes by sight and not by registration.
    service->AddSeer(blind, 0xffff);
    // Tense, the guard takes the sight of the player without a range test.
    guard->m_fTension = 50.0f;
    service->UpdateVisible(seer, seeable, true, true);
    // Empties the log of messages caused by the setup, so the first comparison holds only what the
    // frame sends.
    Messages();
    // Writes the expected message as the log shows it: the bytes in memory order, two hex digits
    // each. On a little-endian machine the word 0x10000000 therefore reads 00000010. Twelve bytes
    // make 24 digits, and the 25th character is the terminator.
    auto record = [&](uint32_t w0, uint32_t w1) {
        char hex[25];
        const uint32_t words[3] = {uint32_t(hero->GetRef()), w0, w1};
        for (int i = 0; i < 12; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", reinterpret_cast<const uint8_t*>(words)[i]);
        return std::string("guard objectvisibleupdate ") + hex;
    };
    // Keeps the visibility records and passes over the other messages of the frame. Reading takes
    // the messages out of the log, so each call returns what has arrived since the one before.
    auto sent = [&] {
        std::vector<std::string> out;
        for (const std::string& m : Messages())
            if (m.find("objectvisibleupdate") != std::string::npos)
                out.push_back(m);
        return out;
    };
    hero->ClassFrameUpdate();
    EXPECT_EQ(sent(), (std::vector<std::string>{record(0x10000000, 0)}));
    hero->ClassFrameUpdate();
    EXPECT_TRUE(sent().empty()) << "unchanged";
    hero->m_bLockPicking = true;
    hero->ClassFrameUpdate();
    // A second frame with the flag still set: the comparison below expects one record for the two
    // frames, the one sent at the change.
    hero->ClassFrameUpdate();
    EXPECT_EQ(sent(), (std::vector<std::string>{record(0x10100000, 0)}));
    EXPECT_EQ(guard->m_Updates, (std::vector<uint32_t>{0x10000000, 0x10100000}));
    EXPECT_TRUE(blind->m_Updates.empty()) << "does not see him";
    hero->m_bLockPicking = false;
}

// The camera toggle: console to first person and back, never from another mode; a firing weapon
// stops firing first; a sniper weapon keeps the toggle for its scope.
TEST_F(TeskerFrame, TheCameraToggleSwitchesFirstPersonAndStopsFiring)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // A local camera, lent to the player by pointer. The pointer must be set back to null before
    // the test body ends, because the player lives on until the teardown.
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    hero->m_bCameraModeSwitchAllowed = true;
    auto* rifleTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("rifle", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* rifle = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("rifle", ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(rifleTemplate && rifle);
    rifle->SetItemTemplate(rifleTemplate->GetRef());
    rifleTemplate->SetCanFireProjectiles(true);
    // One call is one press: the action is set for a single step and taken back, otherwise the
    // next call would not start from a released key. It returns the mode on top of the camera
    // stack after the press.
    auto toggle = [&] {
        hero->m_aCameraActions[ZTK3InputControl::kToggleCamera] = 1;
        Step(hero, "CameraToggle");
        hero->m_aCameraActions[ZTK3InputControl::kToggleCamera] = 0;
        return camera.GetCameraMode();
    };
    // The toggle switches between this mode and first person, so the stack needs it as its
    // starting point. The movement scheme is checked along with each switch because it follows the
    // camera mode: mouse in the console mode, strafing in first person.
    camera.PushCameraMode(T::kCameraModeConsole);
    EXPECT_EQ(hero->ActiveSchemeIndex(), ZTK3MovementControl::kMouse);
    EXPECT_EQ(toggle(), T::kCameraModeFirstPerson);
    EXPECT_EQ(hero->ActiveSchemeIndex(), ZTK3MovementControl::kMouseStrafe) << "first person strafes";
    EXPECT_EQ(toggle(), T::kCameraModeConsole);
    EXPECT_EQ(hero->ActiveSchemeIndex(), ZTK3MovementControl::kMouse);
    // On a controller the controller's schemes.
    m_pSys->m_bGamepadActive = 1;
    EXPECT_EQ(toggle(), T::kCameraModeFirstPerson);
    EXPECT_EQ(hero->ActiveSchemeIndex(), ZTK3MovementControl::kConsoleStrafe);
    EXPECT_EQ(toggle(), T::kCameraModeConsole);
    EXPECT_EQ(hero->ActiveSchemeIndex(), ZTK3MovementControl::kConsole);
    m_pSys->m_bGamepadActive = 0;
    hero->SetMovementControlType(ZTK3MovementControl::kMovementNormal);
    camera.PushCameraMode(T::kCameraModeKeyhole);
    EXPECT_EQ(toggle(), T::kCameraModeKeyhole) << "other modes are left alone";
    // Takes the keyhole mode off again, which uncovers the console mode for the presses that
    // follow.
    camera.PopCameraMode(0);
    // Firing a rifle: the firing ends (the fire counts as released), then the switch.
    hero->AttachRHandItem(rifle->GetRef());
    // Sets the state of a trigger pulled in this very frame. After the toggle the pressed bit must
    // be gone and the released bit set, so that code waiting for the end of the shot sees an
    // ordinary release.
    hero->m_lFlags |= ZTK3WeaponsControl::kFireHeld | ZTK3WeaponsControl::kFirePressed;
    EXPECT_EQ(toggle(), T::kCameraModeFirstPerson);
    EXPECT_FALSE(hero->IsFiringWeapon());
    EXPECT_EQ(hero->m_lFlags & (ZTK3WeaponsControl::kFirePressed | ZTK3WeaponsControl::kFireReleased),
              ZTK3WeaponsControl::kFireReleased);
    EXPECT_EQ(toggle(), T::kCameraModeConsole);
    // A sniper rifle: the toggle belongs to its scope.
    rifleTemplate->m_bSniperMode = true;
    EXPECT_EQ(toggle(), T::kCameraModeConsole);
    hero->AttachRHandItem(0);
    // Cleared while the local camera still exists, as is the hand above, so the player keeps no
    // pointer to it in the teardown.
    hero->m_pCameraController = nullptr;
}

// A dragged body left more than 200 behind is let go; 500 while the map is open.
TEST_F(TeskerFrame, ADraggedBodyTooFarBehindIsLetGo)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZTK3Actor* body = Make<ZTK3Actor>(3, "body");
    ASSERT_NE(body, nullptr);
    kvntest::SRecordingGui gui;
    // The same distance of 300 appears with and without the map and gives opposite results, so the
    // map alone makes the difference. 150 and 600 lie inside the smaller and outside the larger
    // limit.
    struct SCase {
        float z;
        bool map, kept;
    } cases[] = {{150.0f, false, true}, {300.0f, false, false}, {300.0f, true, true}, {600.0f, true, false}};
    for (const SCase& c : cases) {
        // The drag begins before the body is moved, as the distance is judged by the
        // UpdateDragBody step and not at the start of the drag. The previous row may have left the
        // body at 600.
        hero->DragBody(body);
        ASSERT_EQ(hero->m_rDraggedBody, body->GetRef());
        Place(body, 0.0f, 0.0f, c.z);
        gui.m_sUIState = c.map ? ZGui::kMap : 0;
        Step(hero, "UpdateDragBody");
        EXPECT_EQ(hero->m_rDraggedBody != 0, c.kept) << c.z << (c.map ? " with the map" : "");
        // Ends the drag of the rows in which the body was kept, so the next row starts a fresh
        // one. In the other rows it has been let go already.
        hero->DragBody(nullptr);
    }
}

// The script of a character who sees the player (KVTEST's look-alike of the perception class,
// which keeps what a message's body holds) gets the 12-byte record, once per change.
TEST_F(TeskerFrame, TheScriptOfACharacterWhoSeesThePlayerGetsTheRecordOnChange)
{
    // Without the desktop patches the look-alike keeps its own handler.
    const bool pcScripts = Settings()->m_bPcScripts;
    // A setting shared by the whole process, so its old value is kept above and put back at the
    // end.
    Settings()->m_bPcScripts = false;
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    // Comes after the script messages are installed and before the lookup of the class by name,
    // which finds it only among attached scripts.
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* service = list ? static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible")) : nullptr;
    ZTesker3* hero = Hero();
    auto* guard = Make<kvntest::STraceActor>(3, "guard");
    ASSERT_TRUE(service && hero && guard);
    // Builds the script by hand in the order its parts need: the event is attached to the guard,
    // then gets its class, the instance made for the guard's ref, its scheduler, and last its
    // initialisation.
    auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
    guard->AttachEvent(*script);
    script->m_pClass = ZScriptC::FindScript("kvtest_perceptionconverter");
    ASSERT_EQ(script->m_pClass, &KvTest::g_Perceptionconverter);
    script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(guard->GetRef()));
    script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
    script->Init2();
    script->m_eStatus = 5;
    // Its first run enters its idle state: messages reach it from then on.
    script->SchedUpdate();
    guard->m_fTension = 50.0f;
    service->UpdateVisible(service->AddSeer(guard, 0xffff), service->FindSeeableID(hero), true, true);
    using Words = std::vector<uint32_t>;
    // Reads the notes the script has kept since the last call and sets the counter to 0, so each
    // call covers one stretch of frames. Notes of other messages are dropped with them.
    auto received = [] {
        std::vector<Words> out;
        for (int i = 0; i < KvTest::g_iPerceptionNotes; ++i) {
            const KvTest::SPerceptionNote& n = KvTest::g_aPerceptionNotes[i];
            // Takes four words although the record has three. The fourth must stay 0, which shows
            // that nothing beyond the 12 bytes was handed over.
            if (n.m_nId == ZTK3Actor::kMsgObjectVisibleUpdate)
                out.push_back(Words(n.m_alWords, n.m_alWords + 4));
        }
        KvTest::g_iPerceptionNotes = 0;
        return out;
    };
    // The result is thrown away on purpose: it clears notes left from the setup or from an earlier
    // test, as the array and its counter are static.
    received();
    const uint32_t self = uint32_t(hero->GetRef());
    hero->ClassFrameUpdate();
    EXPECT_EQ(received(), (std::vector<Words>{{self, 0x10000000, 0, 0}})) << "ref and two words, 12 bytes";
    hero->ClassFrameUpdate();
    EXPECT_TRUE(received().empty()) << "unchanged";
    hero->m_bLockPicking = true;
    hero->ClassFrameUpdate();
    EXPECT_EQ(received(), (std::vector<Words>{{self, 0x10100000, 0, 0}}));
    hero->m_bLockPicking = false;

    // The script goes first, while the class it points to is still attached. Then the scene
    // scripts are detached until the count is 0, and the messages they used are destroyed last.
    ZEventBase::Delete(script);
    while (ScriptEngine::GetAttachCount() > 0)
        ScriptEngine::DetachSceneScripts();
    ScriptEngine::DestroyScriptMessages();
    // This id is static and would outlive the messages just destroyed, so it is cleared for the
    // tests that follow.
    ZScriptC::s_msgEnterCamera.m_nId = 0;
    Settings()->m_bPcScripts = pcScripts;
}

// Presses drop or throw with different things in the hands and reads the outcome from the action
// queue. Id 10 is the right hand's drop and id 9 the left hand's; the queue is emptied between the
// parts so that each count starts from 0.
TEST_F(TeskerFrame, DropInputDropsWhatMayBeDroppedAndOtherwiseLetsADraggedBodyGo)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto item = [&](const char* kind) {
        auto* kindTemplate =
            static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(kind, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        auto* made = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("item", ZTK3Item::m_OldClassInfo.m_lKey, false));
        made->SetItemTemplate(kindTemplate->GetRef());
        return made;
    };
    ZTK3Item* coin = item("Item_Coin_01");
    ZTK3Item* pistol = item("Custom_Pistol");
    ZTK3Item* wire = item("CC_FiberWire_01");
    ZTK3Actor* body = Make<ZTK3Actor>(3, "body");
    // Sets one of the two inputs and clears the other, runs ControlActions alone, then releases
    // both. The queue is not worked off in between, so a second press meets the action of the
    // first still waiting.
    auto press = [&](int which) {
        hero->m_aContextActions[ZTK3InputControl::kDropItem] = which == ZTK3InputControl::kDropItem;
        hero->m_aContextActions[ZTK3InputControl::kThrowItem] = which == ZTK3InputControl::kThrowItem;
        hero->ControlActions();
        hero->m_aContextActions[ZTK3InputControl::kDropItem] = hero->m_aContextActions[ZTK3InputControl::kThrowItem] = 0;
    };
    // A coin in the left hand is never dropped this way: nothing is queued, a dragged body goes.
    hero->AttachLHandItem(coin->GetRef());
    press(ZTK3InputControl::kDropItem);
    EXPECT_EQ(hero->ActionQueue()->Count(), 0);
    hero->DragBody(body);
    ASSERT_TRUE(hero->m_lStatus & ZPlayer::kStatusDragging);
    press(ZTK3InputControl::kDropItem);
    EXPECT_FALSE(hero->m_lStatus & ZPlayer::kStatusDragging);
    // With nothing to drop, the same input lets the body go: both the dragging bit and the ref are
    // cleared, while the coin stays in his hand.
    EXPECT_EQ(hero->m_rDraggedBody, 0u);
    EXPECT_EQ(hero->GetLHandItem(), coin);
    // A droppable item in the right hand is dropped (its hand action queued, once).
    hero->AttachRHandItem(pistol->GetRef());
    press(ZTK3InputControl::kDropItem);
    EXPECT_TRUE(hero->CheckActionQueueForId(10));
    hero->RemoveAllActions();
    // The fibre wire stays; a throw of what cannot be thrown drops it instead, once.
    hero->AttachRHandItem(wire->GetRef());
    press(ZTK3InputControl::kDropItem);
    EXPECT_EQ(hero->ActionQueue()->Count(), 0);
    hero->AttachRHandItem(pistol->GetRef());
    press(ZTK3InputControl::kThrowItem);
    press(ZTK3InputControl::kThrowItem);
    // Two presses, one entry: a drop already waiting in the queue is not queued again.
    EXPECT_EQ(hero->ActionQueue()->Count(), 1);
    EXPECT_TRUE(hero->CheckActionQueueForId(10));
    hero->RemoveAllActions();
    // Both hands full and only the left-hand item may go: the throw drops that one, once; with
    // neither droppable nothing is queued.
    ZTK3Item* binoculars = item("Equip_Binoculars_01");
    ZTK3Item* second = item("Custom_Pistol");
    hero->AttachRHandItem(binoculars->GetRef());
    hero->AttachLHandItem(second->GetRef());
    press(ZTK3InputControl::kThrowItem);
    press(ZTK3InputControl::kThrowItem);
    EXPECT_EQ(hero->ActionQueue()->Count(), 1);
    EXPECT_TRUE(hero->CheckActionQueueForId(9));
    hero->RemoveAllActions();
    // A coin may be thrown though never dropped: the small right-hand item is put away at once
    // and the coin is thrown.
    hero->AttachLHandItem(coin->GetRef());
    press(ZTK3InputControl::kThrowItem);
    EXPECT_EQ(hero->ActionQueue()->Count(), 1);
    EXPECT_TRUE(hero->CheckActionQueueForId(ZTesker3::kActionThrowItem));
    EXPECT_EQ(hero->GetRHandItem(), nullptr);
    hero->RemoveAllActions();
    hero->AttachRHandItem(0);
    hero->AttachLHandItem(0);
}

}  // namespace

// Outdoors, seen from behind and drawn, once the scene has run ten frames, the player borrows a
// breath emitter from a level that has breath, starts it with its own start message, and from
// then on keeps it at his mouth; otherwise the step does nothing.
TEST_F(TeskerFrame, OutdoorsTheLevelLendsABreathEmitterThatIsStartedThenKeptAtTheMouth)
{
    // Three more bones, the last (bone 7) off the pelvis.
    const float o[3] = {0.0f, 0.0f, 0.0f}, mouth[3] = {6.0f, 150.0f, -4.0f};
    m_pPrims->m_Prims[3].Add(1, 30, "neck", o);
    m_pPrims->m_Prims[3].Add(1, 31, "jaw", o);
    m_pPrims->m_Prims[3].Add(1, 32, "mouth", mouth);
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    kvntest::STestLevelControl<kvntest::SRecordingLevelControl> levelHolder;
    kvntest::SRecordingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    auto* breath = static_cast<ZParticleEmitter*>(m_pRoot->CreateGeom("breath", ZParticleEmitter::kClass, false));
    ASSERT_TRUE(breath && breath->IsA<ZParticleEmitter>());
    // The emitter gets a message of its own, registered for this test, so the running flag seen
    // later can only come from the player having sent that message.
    breath->m_msgRestart = ZMsg(g_pEngineData->RegisterZMsg("TeskerTestBreathStart", 0, nullptr, 0));
    ASSERT_NE(breath->m_msgRestart, 0);
    level.m_pBreathEmitter = breath;
    level.m_bBreathEnabled = true;
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    // The frame count belongs to the whole process. It is overwritten by the rows below and put
    // back at the end.
    const uint32_t frames = g_pSysInterface->m_lFrameCount;
    // The two bits under 0x1800 are cleared once here, so the helper can add exactly those a row
    // asks for and leave the other control bits as they were.
    const uint32_t control = hero->m_pBaseGeom->m_lControl & ~0x1800u;
    auto set = [&](bool outside, int mode, uint32_t bits, uint32_t frame) {
        hero->m_bInOutsideLocation = outside;
        camera.m_eCameraModeStack[0] = mode;  // the mode the player reads
        hero->m_pBaseGeom->m_lControl = control | bits;
        g_pSysInterface->m_lFrameCount = frame;
    };
    // The combination that works is outside, mode 1, bits 0x1000 and frame 11. Each row departs
    // from it in one point, so each condition is shown to be enough on its own to stop the step.
    // Frame 10 is still too early, 11 is not.
    struct SCase {
        bool outside;
        int mode;
        uint32_t bits, frame;
    } skipped[] = {{false, 1, 0x1000, 11}, {true, 2, 0x1000, 11}, {true, 9, 0x1000, 11},
                   {true, 1, 0x1800, 11},  {true, 1, 0, 11},      {true, 1, 0x1000, 10}};
    for (const SCase& c : skipped) {
        set(c.outside, c.mode, c.bits, c.frame);
        Step(hero, "VisibleBreath");
        // The level isn't even asked: the player's own conditions are tested before its breath.
        EXPECT_TRUE(level.Take().empty()) << c.outside << " " << c.mode << " " << c.bits << " " << c.frame;
        EXPECT_EQ(hero->m_pBreathEmitter, nullptr);
    }
    set(true, 1, 0x1000, 11);
    level.m_bBreathEnabled = false;
    Step(hero, "VisibleBreath");
    EXPECT_EQ(level.Take(), (std::vector<std::string>{"IsBreathEnabled"})) << "a level without breath lends none";
    EXPECT_EQ(hero->m_pBreathEmitter, nullptr);
    level.m_bBreathEnabled = true;
    // From here the work is spread over several steps: this one borrows the emitter, the next
    // sends its start message, and the one after the move is checked for its place. The running
    // flag is still off after the borrowing.
    Step(hero, "VisibleBreath");
    EXPECT_EQ(level.Take(), (std::vector<std::string>{"IsBreathEnabled", "AllocBreathEmitter(hero_group)"}));
    // Also ends the asking: with an emitter in hand the later steps make no further calls to the
    // level, as the empty log near the end shows.
    ASSERT_EQ(hero->m_pBreathEmitter, breath);
    EXPECT_FALSE(breath->Flag(ZParticleEmitter::kRunning));
    Step(hero, "VisibleBreath");
    EXPECT_TRUE(breath->Flag(ZParticleEmitter::kRunning)) << "started by its own start message";
    Place(hero, 40.0f, 0.0f, -20.0f);
    Step(hero, "VisibleBreath");
    float bone[9], at[3], matrix[9], position[3];
    ASSERT_TRUE(hero->GetBoneMatPos(bone, at, 7));
    // The bone lies 6 off along x and the player was put at 40, hence 46.
    EXPECT_NEAR(at[0], 46.0f, 1e-3f) << "the bone stands with the player";
    breath->GetRootTM(matrix, position);
    // Rows are stored z, y, x: 13 along the bone's x axis and 1 along its z axis; the bone's x
    // axis becomes the emitter's z axis, its z axis the emitter's negative x axis.
    for (int i = 0; i < 3; ++i) {
        // For a bone whose axes match the world's, the emitter sits at the bone plus (13, 0, 1).
        // Working from the bone's rows instead of fixed world offsets keeps it in front of the
        // mouth when the head turns.
        EXPECT_NEAR(position[i], at[i] + 13.0f * bone[6 + i] + 1.0f * bone[i], 1e-3f) << i;
        EXPECT_NEAR(matrix[i], bone[6 + i], 1e-5f) << i;
        EXPECT_NEAR(matrix[3 + i], bone[3 + i], 1e-5f) << i;
        EXPECT_NEAR(matrix[6 + i], -bone[i], 1e-5f) << i;
    }
    EXPECT_TRUE(level.Take().empty());
    g_pSysInterface->m_lFrameCount = frames;
    hero->m_pCameraController = nullptr;
    // Both the camera and the level end with this test body, so the player is left with neither
    // the camera nor the borrowed emitter.
    hero->m_pBreathEmitter = nullptr;
}

// A level with a pool of breath emitters has breath: the player outdoors takes a member of the
// pool into his group; a level without a pool lends none.
TEST_F(TeskerFrame, ALevelWithABreathPoolLendsThePlayerItsBreath)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The template is a group holding a pool member, and the member holds the emitter. The member
    // is initialised before the pool, which makes its stock of one from this template.
    ZGROUP* templ = Group(m_pRoot, "BreathTemplate");
    auto* member = static_cast<ZAllocMany*>(templ->CreateGeom("Puff", ZAllocMany::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(member, nullptr);
    member->m_bMember = true;
    ASSERT_NE(member->CreateGeom("Cloud", ZParticleEmitter::kClass, false), nullptr);
    member->ClassInit2();
    auto* pool = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("BreathPool", ZAllocMany::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(pool, nullptr);
    pool->m_nPoolSize = 1;
    pool->m_Template = templ->GetRef();
    pool->ClassInit2();
    pool->PostClassInit();
    // One free member is the precondition for the rest: with none, a missing emitter would say
    // nothing about the level.
    ASSERT_EQ(pool->m_nFreeCount, 1);
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    const uint32_t frames = g_pSysInterface->m_lFrameCount;
    hero->m_bInOutsideLocation = true;
    hero->m_pBaseGeom->m_lControl = (hero->m_pBaseGeom->m_lControl & ~0x1800u) | 0x1000u;
    g_pSysInterface->m_lFrameCount = 11;
    Step(hero, "VisibleBreath");
    // The first step runs with a level that has no pool ref yet, under the same conditions that
    // succeed two lines further down, so the pool makes the difference.
    EXPECT_EQ(hero->m_pBreathEmitter, nullptr) << "no pool, no breath";
    level.m_rBreathEmitterPool = pool->GetRef();
    Step(hero, "VisibleBreath");
    ASSERT_NE(hero->m_pBreathEmitter, nullptr);
    EXPECT_EQ(pool->m_nFreeCount, 0);
    // Two levels up from the emitter is the player's group: the whole member was moved there and
    // the emitter stayed inside it.
    EXPECT_EQ(hero->m_pBreathEmitter->ParentGroup()->ParentGroup(), hero->ParentGroup());
    g_pSysInterface->m_lFrameCount = frames;
    hero->m_pBreathEmitter = nullptr;
    // The level control is a local of this test, so the game data must not point to it afterwards.
    m_Game.m_pLevelControl = nullptr;
}

// A drop or pick-up message ends the player's aim at once; other messages leave it.
TEST_F(TeskerFrame, DroppingOrPickingUpEndsTheAim)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ZMessageResolver::GetResolvers()->ResolveAll();
    struct SCase {
        unsigned short id;
        bool ends;
    } cases[] = {{ZLNKWHANDS::m_msgDropItem.Id(), true},
                 {ZLNKWHANDS::m_msgPickupItem.Id(), true},
                 {ZTesker3::Message(ZTesker3::kMsgDoorLocked), false}};
    for (const SCase& c : cases) {
        ASSERT_NE(c.id, 0);
        const float at[3] = {0.0f, 100.0f, 500.0f};
        // The aim is set up anew for each row, because the drop and the pick-up both end it and
        // the last row needs one that is still on.
        hero->m_AimTarget.SetMatPos(nullptr, at);
        hero->m_AimTarget.Enable(true);
        hero->m_AimTarget.SetTime(1.0f, false);
        // The hand messages carry their item under this key. Ref 0 stands for no item, so the test
        // is about the aim alone.
        CCom store;
        store.SetVal("rItem", 0);
        hero->ClassCommand(c.id, &store);
        // An aim that is on its way out counts as ended too, since it may still be enabled while
        // it is being removed.
        const bool ended = !hero->m_AimTarget.IsEnabled() || hero->m_AimTarget.Removing();
        EXPECT_EQ(ended, c.ends) << c.id;
    }
}

namespace {

// Drives the StateFlags step with hand-set times and positions. The water test runs at intervals,
// and between two tests the flag keeps its last answer, so several rows expect a value that no
// longer fits the player's place.
TEST_F(TeskerFrame, WhileHeMovesTheFeetInAWaterBoxBelowItsTopMarkHimInTheWaterAtTheGaitsInterval)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The manager is a global, so the old one is kept and put back. A new one starts its ripple
    // count at 0, which the checks below rely on.
    ZWaterManager* waterBefore = g_pWaterManager;
    g_pWaterManager = new ZWaterManager(1);
    ZWaterBoxManagerSingleton boxes;
    // A box from y -40 to 10 around x, z in [-50, 50]; the hero's body has no toe bones, so his
    // feet (the root at y 0) are tested.
    auto* pond = static_cast<ZWaterBox*>(m_pRoot->CreateGeom("Pond", ZWaterBox::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(pond, nullptr);
    const float centre[3] = {0.0f, -15.0f, 0.0f}, size[3] = {50.0f, 25.0f, 50.0f};
    pond->m_pBaseGeom->SetCen(centre);
    pond->m_pBaseGeom->SetSize(size);
    ASSERT_TRUE(boxes.Add(pond));
    // Moves the root and keeps its rotation. The height is what the rows vary against the pond's
    // top at 10.
    auto at = [&](float x, float y) {
        float m[9], p[3];
        hero->GetRootTM(m, p);
        p[0] = x, p[1] = y, p[2] = 0.0f;
        hero->SetRootTM(m, p);
    };
    // Ticks are an absolute time, 1024 to the second, not a step. 0.8 s is 819.2 ticks and 0.2 s
    // is 204.8, so 819 and 204 are still too early while 820 and 206 are late enough.
    auto frame = [&](int32_t ticks, uint32_t status, float speed = 0.5f) {
        m_pSys->m_FrameTime = TIMETYPE(ticks);
        hero->m_lStatus = status;
        hero->m_fMovementSpeedPrc = speed;
        Step(hero, "StateFlags");
        return hero->m_bInWater;
    };
    at(0.0f, 0.0f);
    EXPECT_FALSE(frame(1000, 0)) << "standing still checks nothing";
    // Only 10 ticks after the standing frame, far less than any interval, so standing does not
    // start the wait.
    EXPECT_TRUE(frame(1010, ZPlayer::kStatusWalking)) << "the first step after standing is checked at once";
    EXPECT_EQ(g_pWaterManager->m_iRippleCount, 1);
    at(200.0f, 0.0f);
    // He is already at x 200, outside the pond, but no test is due yet, so the flag still says
    // yes.
    EXPECT_TRUE(frame(1010 + 819, ZPlayer::kStatusWalking)) << "walking: not again within 0.8 s";
    EXPECT_FALSE(frame(1010 + 820, ZPlayer::kStatusWalking)) << "outside every box";
    at(0.0f, 20.0f);
    // Tick 2036, 206 after the last test. He is over the pond in x and z but at height 20, above
    // the top at 10.
    EXPECT_FALSE(frame(1010 + 820 + 206, ZPlayer::kStatusWalking, 1.0f)) << "running: again after 0.2 s; above the top";
    at(0.0f, 0.0f);
    EXPECT_FALSE(frame(1010 + 820 + 206 + 204, ZPlayer::kStatusWalking, 1.0f)) << "not within 0.2 s";
    // Tick 2242, again 206 after the test at 2036. The frame at 2240 did not test, so it did not
    // restart the wait either.
    EXPECT_TRUE(frame(1010 + 820 + 206 + 206, ZPlayer::kStatusWalking, 1.0f));
    // One ripple for each test that found him in the water, at ticks 1010 and 2242. The frame at
    // 1829 returned true without testing and added none.
    EXPECT_EQ(g_pWaterManager->m_iRippleCount, 2);
    delete g_pWaterManager;
    g_pWaterManager = waterBefore;
}

}  // namespace
