// The player's action types one row at a time, each condition failing alone: a body onto a
// table, the weapon storage, the bomb and item spots, elevator buttons, talking, the tape, the
// containers; which actors are his enemies and what his syringes may treat; the context
// control's own kinds for a pick-up handed to it (ammunition taken at once, a custom weapon into
// the suitcase, a small weapon into a container) and the shield's release.
#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/enginedatabase.h"
#include "engine/objects/weaponenums.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/placebomb.h"
#include "game/objects/placeitemtopos.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/items/tests/tk3itemwall.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementhumanshield.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/tk3action.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const float kAhead[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};     // facing -z, as the player does
const float kTowards[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};  // facing +z, towards a player behind it

// Moves the geom itself (not the group it lies in), turned by m.
void RowsPutAt(ZGEOM* geom, float x, float y, float z, const float* m = kAhead)
{
    const float at[3] = {x, y, z};
    geom->SetRootTM(m, at);
    EngineGeomControl.UpdateMovedGeoms();
}

class TeskerContextRows : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->m_pNearItems = &m_Near;
    }
    void TearDown() override
    {
        if (m_pHero) {
            m_pHero->m_pNearItems = nullptr;
            m_pHero->m_RightHand.m_rItem = m_pHero->m_LeftHand.m_rItem = 0;
        }
        m_Game.m_pLevelControl = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // An object with one action of the type at (x, y, z).
    ZAction* Object(const char* name, EActionType type, float x, float y, float z)
    {
        ZGEOM* object = m_pRoot->CreateGeom(name, kvntest::STestGeom::kClass, false);
        RowsPutAt(object, x, y, z);
        m_Near.Add(object->GetRef());
        ZAction* action = ZAction::AddAction(object, name, name, type, 0, object->GetRef(), 1, 0);
        EXPECT_NE(action, nullptr);
        if (action)
            action->m_lFlags = 0;
        return action;
    }
    static ZGEOM* OwnerOf(ZAction* action) { return ZGEOM::RefToPtr(action->m_rTarget.m_rRef); }
    // A routine of the geom raised through its stages.
    template <class T>
    T* Routine(ZGEOM* geom, const char* name)
    {
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = ZEventBase::eStatusCreated;
        auto* routine = dynamic_cast<T*>(geom->AddEvent(name));
        ZEventBase::m_DefaultStatus = status;
        return routine ? static_cast<T*>(ZEventBase::DoInit(routine)) : nullptr;
    }
    // A game weapon of the kind and weapon type, lying in the root.
    ZTK3ItemWeapon* Weapon(const char* name, ETK3ItemType kind, int weaponType, bool fires = true)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        t->m_eTK3ItemType = kind;
        t->m_eWeaponType = weaponType;
        t->m_bCanFireProjectiles = fires;
        return dynamic_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    }
    // A game container of the kind, lying in the root.
    ZTK3ItemContainer* Container(const char* name, ETK3ItemType kind)
    {
        auto* t = static_cast<ZTK3ItemTemplateContainer*>(
            m_pRoot->CreateGeom(name, ZTK3ItemTemplateContainer::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        t->m_eTK3ItemType = kind;
        return dynamic_cast<ZTK3ItemContainer*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    }
    // A game item whose template allows a syringe by the first or second flag (or neither).
    ZTK3Item* Food(const char* name, bool flag1, bool flag2, ETK3ItemType kind = NoType)
    {
        auto* t = static_cast<ZTK3ItemTemplate*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplate::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        t->m_bSyringe = flag1;
        t->m_bSyringe2 = flag2;
        t->m_eTK3ItemType = kind;
        return dynamic_cast<ZTK3Item*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    }
    void HoldRight(ZItem* item)
    {
        m_pHero->m_RightHand.m_rItem = item ? item->GetRef() : 0;
        m_pHero->m_RightHand.m_bIKItemEnabled = item != nullptr;
    }
    void HoldLeft(ZItem* item)
    {
        m_pHero->m_LeftHand.m_rItem = item ? item->GetRef() : 0;
        m_pHero->m_LeftHand.m_bIKItemEnabled = item != nullptr;
    }
    ZTesker3* m_pHero = nullptr;
    REFTAB m_Near{8, 0};
};

// A dragged body that wears no clothes goes onto a table within 100 ahead of him while he stands
// at its long axis (30 across); the use input then drops the body there and hides the action.
TEST_F(TeskerContextRows, ABodyGoesOntoATableAheadAtItsAxis)
{
    ZAction* table = Object("table", AT_HIDEBODYTABLE, 0.0f, 0.0f, -50.0f);
    auto* body = Make<kvntest::STraceActor>(3, "body");
    ASSERT_NE(body, nullptr);
    body->SetActorState(ZActor::ACTORSTATE_DEAD);
    body->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagWearingClothes;
    m_pHero->DragBody(body);
    ASSERT_NE(m_pHero->m_lStatus & ZPlayer::kStatusDragging, 0u);
    EXPECT_TRUE(m_pHero->CanOperateObject(table));
    const struct {
        float x, z;
        bool dragging, clothes, offered;
    } rows[] = {{25, -50, true, false, true},   {40, -50, true, false, false}, {0, -101, true, false, false},
                {0, 50, true, false, false},    {0, -50, false, false, false}, {0, -50, true, true, false},
                {-30, -90, true, false, true}};
    for (const auto& r : rows) {
        RowsPutAt(OwnerOf(table), r.x, 0.0f, r.z);
        m_pHero->m_lStatus = r.dragging ? (m_pHero->m_lStatus | ZPlayer::kStatusDragging)
                                        : (m_pHero->m_lStatus & ~uint32_t(ZPlayer::kStatusDragging));
        body->m_lMFlagsLoadSaveMask = r.clothes ? (body->m_lMFlagsLoadSaveMask | ZTK3Actor::kFlagWearingClothes)
                                                : (body->m_lMFlagsLoadSaveMask & ~ZTK3Actor::kFlagWearingClothes);
        EXPECT_EQ(m_pHero->CanOperateObject(table), r.offered) << r.x << " " << r.z << " " << r.dragging << r.clothes;
    }
    // Offered as kind 45; used, the body is dropped onto the table (mode 7) and the table's
    // action no longer shows.
    RowsPutAt(OwnerOf(table), 0.0f, 0.0f, -50.0f);
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;
    m_pHero->ZTK3ActionControl::Update(table);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionHideBodyTable);
    EXPECT_TRUE(m_pHero->ActOnCurrentAction());
    ASSERT_NE(m_pHero->m_pLastStarted, nullptr);
    EXPECT_EQ(m_pHero->m_pLastStarted->m_lActionId, 0x10000009u);
    EXPECT_NE(table->m_lFlags & 7u, 0u);
}

// A weapon that fires goes into a storage at most 150 up or down, 200 across and not behind him
// while it has room; dual weapons or a weapon that does not fire stay out. Used: the
// place-at-position action with the weapon, the storage as target and follow-up, pick-up on.
TEST_F(TeskerContextRows, AFiringWeaponGoesIntoAStorageInReachWithRoom)
{
    ZAction* cabinet = Object("cabinet", AT_TKUSEWEAPONSTORAGE, 0.0f, 0.0f, -100.0f);
    ZGEOM* box = OwnerOf(cabinet);
    ASSERT_NE(Routine<ZTeskerWeaponStorage>(box, "ZTeskerWeaponStorage"), nullptr);
    ZTK3ItemWeapon* gun = Weapon("Custom_Pistol", Custom_Pistol, WT_PISTOL);
    ZTK3ItemWeapon* prop = Weapon("Gun_Prop", Custom_Pistol, WT_PISTOL, false);
    ASSERT_TRUE(gun && prop);
    EXPECT_FALSE(m_pHero->CanOperateObject(cabinet)) << "empty hands";
    HoldRight(gun);
    EXPECT_TRUE(m_pHero->CanOperateObject(cabinet));
    const struct {
        float x, y, z;
        bool offered;
    } places[] = {{0, 150, -100, true}, {0, 151, -100, false}, {0, -151, -100, false},
                  {0, 0, -200, true},   {0, 0, -201, false},   {150, 0, 20, false}};
    for (const auto& p : places) {
        RowsPutAt(box, p.x, p.y, p.z);
        EXPECT_EQ(m_pHero->CanOperateObject(cabinet), p.offered) << p.x << " " << p.y << " " << p.z;
    }
    RowsPutAt(box, 0.0f, 0.0f, -100.0f);
    HoldRight(prop);
    EXPECT_FALSE(m_pHero->CanOperateObject(cabinet)) << "a weapon that does not fire";
    HoldRight(gun);
    m_pHero->m_pDualWeaponsMaster = gun;
    EXPECT_FALSE(m_pHero->CanOperateObject(cabinet)) << "dual weapons";
    m_pHero->m_pDualWeaponsMaster = nullptr;
    // A cabinet without the storage routine has no room.
    ZAction* bare = Object("bare", AT_TKUSEWEAPONSTORAGE, 0.0f, 0.0f, -100.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(bare));

    m_pHero->ZTK3ActionControl::Update(cabinet);
    ASSERT_EQ(m_pHero->m_eCurrentAction, eActionUseWeaponStorage);
    EXPECT_TRUE(m_pHero->ActOnCurrentAction());
    auto* place = dynamic_cast<ZTeskerActionPlaceItemToPos*>(m_pHero->m_pLastStarted);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->m_pItem, gun);
    EXPECT_EQ(place->m_pTarget, box);
    EXPECT_EQ(place->m_pFollowUpGeom, box);
    EXPECT_TRUE(place->m_bEnablePickup);
    EXPECT_EQ(place->m_eFollowUp, 36);
}

// A bomb spot is offered within 135 when its routine lets him place (here a suitcase spot and
// the briefcase in his left hand) and remembered as the place-bomb geom; an item spot within 60
// degrees ahead and 100 across when he carries its item.
TEST_F(TeskerContextRows, BombAndItemSpotsAskTheirRoutines)
{
    // Measured from his root centre (100 up).
    ZAction* bombSpot = Object("bombspot", AT_PLACEBOMB, 0.0f, 100.0f, -135.0f);
    ZGEOM* spot = OwnerOf(bombSpot);
    auto* bomb = Routine<ZPlaceBomb>(spot, "PlaceBomb");
    ASSERT_NE(bomb, nullptr);
    bomb->m_eType = PLACEITEMTYPE_SUITCASE;
    ZTK3ItemContainer* briefcase = Container("Container_Briefcase_01", Container_Briefcase_01);
    ASSERT_NE(briefcase, nullptr);
    EXPECT_FALSE(m_pHero->CanOperateObject(bombSpot)) << "no briefcase";
    EXPECT_EQ(m_pHero->m_pPlaceBombGeom, nullptr);
    HoldLeft(briefcase);
    EXPECT_TRUE(m_pHero->CanOperateObject(bombSpot));
    EXPECT_EQ(m_pHero->m_pPlaceBombGeom, spot);
    bomb->m_bEnabled = false;
    EXPECT_FALSE(m_pHero->CanOperateObject(bombSpot)) << "spot disabled";
    EXPECT_EQ(m_pHero->m_pPlaceBombGeom, nullptr);
    bomb->m_bEnabled = true;
    RowsPutAt(spot, 0.0f, 100.0f, -136.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(bombSpot)) << "beyond 135";
    HoldLeft(nullptr);

    ZAction* itemSpot = Object("itemspot", AT_PLACEITEMTOPOS, 0.0f, 0.0f, -60.0f);
    auto* place = Routine<ZPlaceItemToPos>(OwnerOf(itemSpot), "PlaceItemToPos");
    ASSERT_NE(place, nullptr);
    ZTK3ItemWeapon* gun = Weapon("Gun_Spot", Custom_Pistol, WT_PISTOL);
    ASSERT_NE(gun, nullptr);
    place->m_pItem = gun;
    EXPECT_FALSE(m_pHero->CanOperateObject(itemSpot)) << "not carried";
    HoldRight(gun);
    EXPECT_TRUE(m_pHero->CanOperateObject(itemSpot));
    const struct {
        float x, z;
        bool offered;
    } places[] = {{0, -100, true}, {0, -101, false}, {55, -60, true}, {80, -40, false}, {0, 40, false}};
    for (const auto& p : places) {
        RowsPutAt(OwnerOf(itemSpot), p.x, 0.0f, p.z);
        EXPECT_EQ(m_pHero->CanOperateObject(itemSpot), p.offered) << p.x << " " << p.z;
    }
}

// An elevator button within 100 of his root centre with nothing but the button on the line;
// talking: within 200, he facing the actor and the actor him, nothing but the actor between
// their heads; the tape: 150 up or down, 100 across, ahead of him, and he not behind its geom.
TEST_F(TeskerContextRows, ButtonsTalkAndTapeByDistanceFacingAndLine)
{
    kvntest::SItemWallScope wall;
    wall.m_Wall.m_iAxis = 2;
    wall.m_Wall.m_fWall = -30.0f;
    float m[9], centre[3];
    m_pHero->GetRootCenter(m, centre);
    ZAction* button = Object("button", AT_ELEVATORBUTTON, 0.0f, centre[1], -60.0f);
    EXPECT_TRUE(m_pHero->CanOperateObject(button));
    wall.m_Wall.m_bWall = true;
    EXPECT_FALSE(m_pHero->CanOperateObject(button)) << "a wall between";
    wall.m_Wall.m_pRecord = OwnerOf(button)->m_pBaseGeom;
    EXPECT_TRUE(m_pHero->CanOperateObject(button)) << "the line meets the button";
    wall.m_Wall.m_bWall = false;
    wall.m_Wall.m_pRecord = nullptr;
    RowsPutAt(OwnerOf(button), 0.0f, centre[1], -101.0f);
    EXPECT_FALSE(m_pHero->CanOperateObject(button)) << "beyond 100";

    auto* guard = Make<ZTK3Actor>(3, "talker");
    ASSERT_NE(guard, nullptr);
    ZAction* talk = ZAction::AddAction(guard, "talk", "talk", AT_DIALOG, 0, guard->GetRef(), 1, 0);
    ASSERT_NE(talk, nullptr);
    talk->m_lFlags = 0;
    const struct {
        float z;
        const float* turn;
        bool offered;
    } talks[] = {{-100, kTowards, true}, {-100, kAhead, false}, {-201, kTowards, false}, {100, kAhead, false}};
    for (const auto& t : talks) {
        Place(guard, 0.0f, 0.0f, t.z, t.turn);
        EXPECT_EQ(m_pHero->CanOperateObject(talk), t.offered) << t.z;
    }

    ZAction* tape = Object("vcr", AT_STEALTAPE, 0.0f, 0.0f, -60.0f);
    const struct {
        float x, y, z;
        const float* turn;
        bool offered;
    } tapes[] = {{0, 0, -60, kAhead, false},   {0, 0, -60, kTowards, true},   {0, 150, -60, kTowards, true},
                 {0, 151, -60, kTowards, false}, {0, 0, -101, kTowards, false}, {0, 0, 60, kAhead, false}};
    for (const auto& t : tapes) {
        RowsPutAt(OwnerOf(tape), t.x, t.y, t.z, t.turn);
        EXPECT_EQ(m_pHero->CanOperateObject(tape), t.offered) << t.y << " " << t.z << " " << (t.turn == kAhead);
    }
}

// Placing into a container: not full, and some carried item other than the container fits (no
// weapon into a rifle case); retrieving: it holds an item for the hands that is not locked to it.
TEST_F(TeskerContextRows, ContainersTakeWhatFitsAndGiveWhatTheHandsCanHold)
{
    ZTK3ItemContainer* box = Container("Container_Box", Container_Briefcase_01);
    ASSERT_NE(box, nullptr);
    auto* boxTemplate = static_cast<ZItemTemplateContainer*>(box->GetItemTemplate());
    ZTK3Item* bottle = Food("Food_BottleEmpty_01", false, false, Food_BottleEmpty_01);
    ASSERT_NE(bottle, nullptr);
    REFTAB* carried = m_pHero->InventoryList();
    ASSERT_NE(carried, nullptr);
    EXPECT_FALSE(m_pHero->CanPlaceItemToContainer(box)) << "nothing that fits";
    boxTemplate->m_ContainableItems.Add(REF(bottle->m_rTemplate));
    EXPECT_FALSE(m_pHero->CanPlaceItemToContainer(box)) << "not carried";
    carried->Add(REF(bottle->GetRef()));
    EXPECT_TRUE(m_pHero->CanPlaceItemToContainer(box));
    boxTemplate->m_lMaxItems = 0;
    EXPECT_FALSE(m_pHero->CanPlaceItemToContainer(box)) << "full";
    boxTemplate->m_lMaxItems = 2;
    // A rifle case takes no weapon.
    ZTK3ItemContainer* rifleCase = Container("Container_RifleCase", ETK3ItemType(96));
    ZTK3ItemWeapon* rifle = Weapon("Custom_SniperRifle", Custom_SniperRifle, WT_RIFLE);
    ASSERT_TRUE(rifleCase && rifle);
    auto* caseTemplate = static_cast<ZItemTemplateContainer*>(rifleCase->GetItemTemplate());
    caseTemplate->m_ContainableItems.Add(REF(rifle->m_rTemplate));
    carried->Add(REF(rifle->GetRef()));
    EXPECT_FALSE(m_pHero->CanPlaceItemToContainer(rifleCase));
    EXPECT_TRUE(m_pHero->CanPlaceItemToContainer(box));

    EXPECT_FALSE(m_pHero->CanRetrieveItemFromContainer(box)) << "empty";
    // Put in as a loaded game lists it (the test item has no main geom to lay out).
    if (!box->m_pItems)
        box->m_pItems = new REFTAB(8, 0);
    box->m_pItems->Add(REF(bottle->GetRef()));
    ZItemTemplate* bottleTemplate = bottle->GetItemTemplate();
    bottleTemplate->m_eItemHands = IH_ONEHANDED;
    EXPECT_TRUE(m_pHero->CanRetrieveItemFromContainer(box));
    // A case at its limit is full for placing, never for taking out.
    boxTemplate->m_lMaxItems = 1;
    EXPECT_TRUE(m_pHero->CanRetrieveItemFromContainer(box)) << "full";
    EXPECT_FALSE(m_pHero->CanPlaceItemToContainer(box)) << "full";
    boxTemplate->m_lMaxItems = 2;
    bottle->m_bPickupLocked = true;
    EXPECT_FALSE(m_pHero->CanRetrieveItemFromContainer(box)) << "locked to it";
    bottle->m_bPickupLocked = false;
    bottleTemplate->m_eItemHands = IH_NONE;
    EXPECT_FALSE(m_pHero->CanRetrieveItemFromContainer(box)) << "not for the hands";
}

// Only the game's humans are his enemies: not an animal, not another kind of actor.
TEST_F(TeskerContextRows, HisEnemiesAreTheGamesHumans)
{
    auto* guard = Make<ZTK3Actor>(3, "guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(m_pHero->IsValidEnemy(guard));
    guard->m_eActorSpecies = 1;
    EXPECT_FALSE(m_pHero->IsValidEnemy(guard));
    EXPECT_FALSE(m_pHero->IsValidEnemy(OwnerOf(Object("crate", AT_GENERIC, 0.0f, 0.0f, -50.0f))));
    EXPECT_FALSE(m_pHero->IsValidEnemy(nullptr));
}

// A syringe treats an item its template allows (either flag), lying loose, whose top is above
// -10 and below 165 over his root and which lies within 150 across; the height is that top.
TEST_F(TeskerContextRows, ASyringeTreatsAnAllowedLooseItemInReach)
{
    ZTK3Item* none = Food("Food_None", false, false);
    ZTK3Item* first = Food("Food_First", true, false);
    ZTK3Item* second = Food("Food_Second", false, true);
    ASSERT_TRUE(none && first && second);
    const float half[3] = {5.0f, 10.0f, 5.0f};
    for (ZTK3Item* item : {none, first, second}) {
        item->SetSize(half);
        RowsPutAt(item, 0.0f, 40.0f, -60.0f);
    }
    float height = -1.0f;
    EXPECT_FALSE(m_pHero->CanSyringe(none, height));
    EXPECT_TRUE(m_pHero->CanSyringe(second, height));
    float centre[3], m[9], p[3];
    first->GetRootTM(m, p);
    first->GetCen(centre);
    const float top = p[1] + centre[1] + half[1];
    const struct {
        float x, y, z;
        bool allowed;
    } rows[] = {{0, 40, -60, true},
                {0, -10 - top + 40 + 0.01f, -60, true},
                {0, -10 - top + 40, -60, false},
                {0, 165 - top + 40 - 0.01f, -60, true},
                {0, 165 - top + 40, -60, false},
                {150, 40, 0, true},
                {151, 40, 0, false}};
    for (const auto& r : rows) {
        RowsPutAt(first, r.x, r.y, r.z);
        height = -1.0f;
        EXPECT_EQ(m_pHero->CanSyringe(first, height), r.allowed) << r.x << " " << r.y;
        if (r.allowed) {
            first->GetRootTM(m, p);
            EXPECT_NEAR(height, p[1] + centre[1] + half[1], 1e-3f);
        }
    }
    // In the player's pockets: not his to treat.
    RowsPutAt(first, 0.0f, 40.0f, -60.0f);
    first->m_rOwner = ZGEOMREF(m_pHero->GetRef());
    EXPECT_FALSE(m_pHero->CanSyringe(first, height));
}

// A human the level allows, from behind; out cold from any side (but the anaesthetic is wasted
// then); never an animal, the dead, a seated one at a bar or a furniture geom; a lying one only
// when its z axis runs against his.
TEST_F(TeskerContextRows, ASyringeTakesAHumanFromBehindOrOutCold)
{
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZTK3ItemWeapon* sedative = Weapon("CC_Syringe_Anastetic_01", CC_Syringe_Anastetic_01, WT_OTHER);
    ZTK3ItemWeapon* poison = Weapon("CC_Syringe_Poison_01", CC_Syringe_Poison_01, WT_OTHER);
    auto* guard = Make<ZTK3Actor>(3, "victim");
    ASSERT_TRUE(sedative && poison && guard);
    const struct {
        const float* turn;
        int state;
        uint32_t species, pose;
        ZTK3ItemWeapon* syringe;
        bool allowed;
    } rows[] = {
        {kAhead, ZActor::ACTORSTATE_AWAKE, 0, 0, sedative, true},
        {kTowards, ZActor::ACTORSTATE_AWAKE, 0, 0, sedative, false},
        {kTowards, ZActor::ACTORSTATE_UNCONSCIOUS, 0, 0, poison, true},
        {kTowards, ZActor::ACTORSTATE_UNCONSCIOUS, 0, 0, sedative, false},
        {kAhead, ZActor::ACTORSTATE_UNCONSCIOUS, 0, 0, sedative, false},
        {kAhead, ZActor::ACTORSTATE_DEAD, 0, 0, poison, false},
        {kAhead, ZActor::ACTORSTATE_AWAKE, 1, 0, poison, false},
        {kAhead, ZActor::ACTORSTATE_AWAKE, 0, 1, poison, true},
        {kAhead, ZActor::ACTORSTATE_AWAKE, 0, 2, poison, false},
        {kAhead, ZActor::ACTORSTATE_AWAKE, 0, 4, poison, false},
        {kTowards, ZActor::ACTORSTATE_AWAKE, 0, 3, poison, true},
        {kAhead, ZActor::ACTORSTATE_AWAKE, 0, 3, poison, false},
    };
    int i = 0;
    for (const auto& r : rows) {
        Place(guard, 0.0f, 0.0f, -60.0f, r.turn);
        guard->m_ActorState = int8_t(r.state);
        guard->m_eActorSpecies = r.species;
        guard->m_eBodyPosition = r.pose;
        EXPECT_EQ(m_pHero->CanSyringe(guard, r.syringe), r.allowed) << "row " << i;
        ++i;
    }
    // The level's count of sedatives used up: none.
    guard->m_ActorState = ZActor::ACTORSTATE_AWAKE;
    guard->m_eActorSpecies = 0;
    guard->m_eBodyPosition = 0;
    Place(guard, 0.0f, 0.0f, -60.0f, kAhead);
    ASSERT_TRUE(m_pHero->CanSyringe(guard, sedative));
    for (int& left : level.m_aiSyringesLeft)
        left = 0;
    EXPECT_FALSE(m_pHero->CanSyringe(guard, sedative));
}

// The frame's pick-up never reaches the context control (the scorer leaves pick-ups to the
// pick-up input), but a pick-up handed to it acts as its own steps say: ammunition is taken into
// his pockets at once, hidden; a custom weapon goes into the suitcase in his left hand (22); a
// small pistol into a container kind 61, 63 or 64 lying near (24).
TEST_F(TeskerContextRows, APickUpHandedToTheControlTakesAmmunitionAtOnceAndOffersSuitcaseAndHiding)
{
    auto* clip = static_cast<ZTK3ItemTemplateAmmo*>(m_pRoot->CreateGeom("Ammo_Pistol_01", ZTK3ItemTemplateAmmo::kClass, false));
    ASSERT_NE(clip, nullptr);
    clip->m_pBaseGeom->MakeInactive();
    clip->DoInit();
    ZItem* ammo = clip->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_TRUE(ammo && ammo->IsA<ZItemAmmo>());
    RowsPutAt(ammo, 0.0f, 0.0f, -40.0f);
    ASSERT_NE(ammo->AddEvent("ZGEOM_QRigidBody"), nullptr);
    ZAction* take = ZAction::AddAction(ammo, "ammo", "ammo", AT_PICKUP, 0, ammo->GetRef(), 1, 0);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(m_pHero->GetNearestActionObject(), nullptr) << "the scorer never hands it a pick-up";
    m_pHero->ZTK3ActionControl::Update(take);
    EXPECT_EQ(ammo->m_rOwner.m_rRef, m_pHero->GetRef());
    EXPECT_EQ(ammo->FindEvent("QRigidBody"), nullptr);
    EXPECT_TRUE(m_pHero->InventoryList() && m_pHero->InventoryList()->Exists(REF(ammo->GetRef())));

    // Into the suitcase: an empty right hand, the suitcase (61) or a rifle case in the left, a
    // custom weapon's pick-up; another kind of case or a weapon in the right hand: no.
    ZTK3ItemContainer* suitcase = Container("Suitcase", Suitcase);
    ZTK3ItemContainer* briefcase = Container("Container_Briefcase_01", Container_Briefcase_01);
    ZTK3ItemWeapon* custom = Weapon("Custom_SubMachineGun", Custom_SubMachineGun, WT_SUBMACHINEGUN);
    ZTK3ItemWeapon* other = Weapon("Gun_Other", ETK3ItemType(13), WT_PISTOL);
    ASSERT_TRUE(suitcase && briefcase && custom && other);
    ZAction* pickCustom = ZAction::AddAction(custom, "custom", "custom", AT_PICKUP, 0, custom->GetRef(), 1, 0);
    ZAction* pickOther = ZAction::AddAction(other, "other", "other", AT_PICKUP, 0, other->GetRef(), 1, 0);
    ASSERT_TRUE(pickCustom && pickOther);
    HoldLeft(suitcase);
    m_pHero->ZTK3ActionControl::Update(pickCustom);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionPutInSuitcase);
    EXPECT_EQ(m_pHero->m_pCurrentGeom, custom);
    m_pHero->ZTK3ActionControl::Update(pickOther);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionPickup);
    HoldLeft(briefcase);
    m_pHero->ZTK3ActionControl::Update(pickCustom);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionPickup) << "a briefcase is no suitcase";
    HoldLeft(suitcase);
    HoldRight(other);
    m_pHero->ZTK3ActionControl::Update(pickCustom);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionPickup) << "the right hand is full";
    HoldLeft(nullptr);

    // Hiding the pistol in his right hand in a container lying near.
    ZTK3ItemContainer* flowers = Container("FlowerBuket_01", FlowerBuket_01);
    ASSERT_NE(flowers, nullptr);
    ZAction* pickFlowers = ZAction::AddAction(flowers, "flowers", "flowers", AT_PICKUP, 0, flowers->GetRef(), 1, 0);
    ASSERT_NE(pickFlowers, nullptr);
    m_pHero->ZTK3ActionControl::Update(pickFlowers);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionHideWeapon);
    EXPECT_EQ(m_pHero->m_pCurrentGeom, flowers);
    m_pHero->ZTK3ActionControl::Update(ZAction::AddAction(briefcase, "case", "case", AT_PICKUP, 0, briefcase->GetRef(), 1, 0));
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionPickup) << "not a hiding container";
    HoldLeft(suitcase);
    m_pHero->ZTK3ActionControl::Update(pickFlowers);
    EXPECT_EQ(m_pHero->m_eCurrentAction, eActionPickup) << "the left hand is full";
}

// While a shield is held the release (20) is offered unless the shield's reload lowers the gun
// or reloads (its sub-states 7 and 8).
TEST_F(TeskerContextRows, TheShieldsReleaseWaitsForItsReload)
{
    auto* victim = Make<ZTK3Actor>(3, "shield");
    ASSERT_NE(victim, nullptr);
    ZTK3MovementHumanShield* shield = m_pHero->GetMovementHumanShield();
    ASSERT_NE(shield, nullptr);
    m_pHero->m_pHumanShieldVictim = victim;
    const struct {
        int32_t status, kind;
    } rows[] = {{ZTK3MovementHumanShield::kWalking, eActionRelease},
                {ZTK3MovementHumanShield::kReloadDown, eActionNone},
                {ZTK3MovementHumanShield::kReloading, eActionNone},
                {ZTK3MovementHumanShield::kReloadUp, eActionRelease}};
    for (const auto& r : rows) {
        shield->m_eStatus = r.status;
        m_pHero->ZTK3ActionControl::Update(nullptr);
        EXPECT_EQ(m_pHero->m_eCurrentAction, r.kind) << r.status;
    }
    shield->m_eStatus = ZTK3MovementHumanShield::kWalking;
    m_pHero->m_pHumanShieldVictim = nullptr;
}

// From behind an awake human with a pistol the shield (19) is offered, but not on one seated on a
// chair or sofa (body position 1) or a bar chair (2); lying or at a furniture geom does not stop it.
TEST_F(TeskerContextRows, NoShieldIsTakenOfASeatedActor)
{
    ZTK3ItemWeapon* gun = Weapon("Gun_Shield", Custom_Pistol, WT_PISTOL);
    auto* guard = Make<ZTK3Actor>(3, "seated");
    ASSERT_TRUE(gun && guard);
    HoldRight(gun);
    guard->SetActorState(ZActor::ACTORSTATE_AWAKE);
    guard->SetInterruptable(true);
    Place(guard, 0.0f, 0.0f, -60.0f, kAhead);
    m_pHero->m_aNearEnemies[0] = {guard, 60.0f, 0.0f, true};
    m_pHero->m_nNearEnemies = 1;
    const struct {
        uint32_t pose;
        int32_t kind;
    } rows[] = {{0, eActionHumanShield}, {1, eActionNone}, {2, eActionNone}, {3, eActionHumanShield},
                {4, eActionHumanShield}};
    for (const auto& r : rows) {
        guard->m_eBodyPosition = r.pose;
        m_pHero->ZTK3ActionControl::Update(nullptr);
        EXPECT_EQ(m_pHero->m_eCurrentAction, r.kind) << r.pose;
    }
    m_pHero->m_nNearEnemies = 0;
}

// The tape: the left hand makes way, then the steal action with the recorder and "/PickPut/Left";
// nothing while another action runs.
TEST_F(TeskerContextRows, StealingTheTapeStartsItsActionWithTheRecorder)
{
    ZGEOM* recorder = OwnerOf(Object("recorder", AT_STEALTAPE, 0.0f, 0.0f, -60.0f));
    EXPECT_FALSE(m_pHero->StartActionStealTape(nullptr));
    ASSERT_TRUE(m_pHero->StartActionStealTape(recorder));
    auto* steal = dynamic_cast<ZTeskerActionStealTape*>(m_pHero->m_pLastStarted);
    ASSERT_NE(steal, nullptr);
    EXPECT_EQ(steal->m_pTarget, recorder);
    EXPECT_EQ(steal->m_pAnim, m_pHero->Anim("/PickPut/Left"));
    if (m_pHero->CurrentLnkActionId() != 0) {
        m_pHero->m_pLastStarted = nullptr;
        EXPECT_FALSE(m_pHero->StartActionStealTape(recorder));
        EXPECT_EQ(m_pHero->m_pLastStarted, nullptr);
    }
}

// A geom's turn that faces it along the level direction (dx, dz): its z row is the opposite.
void RowsFacing(float* m, float dx, float dz)
{
    const float l = std::sqrt(dx * dx + dz * dz);
    const float z[3] = {-dx / l, 0.0f, -dz / l};
    const float rows[9] = {z[0], 0, z[2], 0, 1, 0, z[2], 0, -z[0]};
    for (int i = 0; i < 9; ++i)
        m[i] = rows[i];
}

// The reach rows of switches, key-card readers, balconies, scripted kills and surrendering, a
// case per limit: switches within 80 (a fire alarm from 55 higher), within 60 degrees ahead of
// him and he within 30 degrees of the switch's facing; a reader within 80, ahead and facing him;
// a balcony ahead within 100; a kill within 200 and 30 degrees; a surrender within 200.
TEST_F(TeskerContextRows, SwitchesReadersBalconiesKillsAndSurrenderByReachAndFacing)
{
    float m[9], centre[3];
    m_pHero->GetRootCenter(m, centre);
    const float c = centre[1];
    float side[9], skew[9], skewFar[9];
    RowsFacing(side, 50.0f, 20.0f);     // at (-50, -20), facing him
    RowsFacing(skew, 0.42f, 1.0f);      // at (0, -60), about 23 degrees off him
    RowsFacing(skewFar, 1.0f, 1.0f);    // at (0, -60), 45 degrees off him
    const struct {
        EActionType type;
        float x, y, z;
        const float* turn;
        bool offered;
        const char* why;
    } rows[] = {
        {AT_USESWITCH, 0, c, -60, kTowards, true, "a switch facing him ahead"},
        {AT_USESWITCH, 0, c, -81, kTowards, false, "a switch beyond 80"},
        {AT_USESWITCH, 0, c, -60, kAhead, false, "a switch facing away"},
        {AT_USESWITCH, 0, c, -60, skew, true, "a switch within 30 degrees of facing him"},
        {AT_USESWITCH, 0, c, -60, skewFar, false, "a switch 45 degrees off facing him"},
        {AT_USESWITCH, -50, c, -20, side, false, "a switch facing him but 68 degrees to his side"},
        {AT_USELIGHTSWITCH, -30, c, -40, nullptr, true, "a light switch 37 degrees to his side"},
        {AT_USELIGHTSWITCH, -50, c, -20, side, false, "a light switch 68 degrees to his side"},
        {AT_USEFIREALARM, 0, c + 55, -75, kTowards, true, "a fire alarm 55 up, 75 ahead"},
        {AT_USESWITCH, 0, c + 55, -75, kTowards, false, "a plain switch there is 93 away"},
        {AT_USEKEYCARD, 0, c, -60, kTowards, true, "a reader facing him ahead"},
        {AT_USEKEYCARD, 0, c, -81, kTowards, false, "a reader beyond 80"},
        {AT_USEKEYCARD, 0, c, -60, kAhead, false, "a reader facing away"},
        {AT_USEKEYCARD, -50, c, -20, side, false, "a reader 68 degrees to his side"},
        {AT_JUMPBALCONY, 0, 0, -99, kAhead, true, "a balcony ahead"},
        {AT_JUMPBALCONY, 0, 0, -101, kAhead, false, "a balcony beyond 100"},
        {AT_JUMPBALCONY, 0, 0, 60, kAhead, false, "a balcony behind"},
        {AT_ACTIONKILL, 0, c, -199, kAhead, true, "a kill ahead"},
        {AT_ACTIONKILL, 0, c, -201, kAhead, false, "a kill beyond 200"},
        {AT_ACTIONKILL, -100, c, -100, kAhead, false, "a kill 45 degrees to his side"},
        {AT_SURRENDWEAPON, 150, 0, -130, kAhead, true, "a surrender within 200"},
        {AT_SURRENDWEAPON, 0, 0, 201, kAhead, false, "a surrender beyond 200"},
    };
    for (const auto& r : rows) {
        float turn[9];
        if (r.turn)
            std::copy(r.turn, r.turn + 9, turn);
        else
            RowsFacing(turn, -r.x, -r.z);
        ZAction* action = Object("reach", r.type, 0.0f, 0.0f, 0.0f);
        RowsPutAt(OwnerOf(action), r.x, r.y, r.z, turn);
        EXPECT_EQ(m_pHero->CanOperateObject(action), r.offered) << r.why;
        action->Hide();
        m_Near.Remove(OwnerOf(action)->GetRef());
    }
}

// A scripted kill and a combination act on the geom the action's value names, never on its
// second value: the kill starts that geom's scene, the combination asks it for its template and
// hands it the item (none here: nothing in his hands matches).
TEST_F(TeskerContextRows, AKillAndACombinationActOnTheGeomTheValueNames)
{
    auto msg = [](const char* name) { return std::to_string(g_pEngineData->RegisterZMsg(name, 0, nullptr, 0)); };
    const std::string scene = msg("CutSequence_StartScene");
    const std::string ask = msg("GetCombineWithItem");
    const std::string combine = msg("CombineItems");
    const struct {
        EActionType type;
        std::vector<std::string> heard;
    } rows[] = {
        {AT_ACTIONKILL, {"value:ClassCommand(" + scene + ")"}},
        {AT_LAST, {"value:ClassCommand(" + ask + ")", "value:ClassCommand(" + combine + ")"}},
    };
    for (const auto& r : rows) {
        ZAction* action = Object("spot", r.type, 0.0f, 0.0f, -50.0f);
        ZGEOM* value = m_pRoot->CreateGeom("value", kvntest::STestGeom::kClass, false);
        ZGEOM* second = m_pRoot->CreateGeom("second", kvntest::STestGeom::kClass, false);
        action->m_rTarget.m_rRef = value->GetRef();
        action->m_rActionGeom.m_rRef = second->GetRef();
        kvntest::STestGeom::Log().clear();
        m_pHero->OperateObject(action);
        std::vector<std::string> heard;
        for (const std::string& line : kvntest::STestGeom::Log())
            if (line.rfind("value:", 0) == 0 || line.rfind("second:", 0) == 0)
                heard.push_back(line);
        EXPECT_EQ(heard, r.heard) << int(r.type);
        action->Hide();
    }
}

// An item a body holds (the pick-up's second value) is reached at the body's pelvis, 20 higher
// for a body lying down (pose 3), and must lie in his column above his feet: the test body's
// pelvis is at its root, so only a body lying in his place has it there.
TEST_F(TeskerContextRows, AnItemABodyHoldsIsInHisColumnByTheBodysPelvis)
{
    auto* body = Make<ZTK3Actor>(3, "holder");
    ASSERT_NE(body, nullptr);
    ZTK3ItemWeapon* pistol = Weapon("held", NoType, 0);
    ASSERT_NE(pistol, nullptr);
    RowsPutAt(pistol, 0.0f, 0.0f, -500.0f);
    ZAction* take = ZAction::AddAction(body, "take", "take", AT_PICKUP, 0, body->GetRef(), 1, pistol->GetRef());
    ASSERT_NE(take, nullptr);
    take->m_lFlags = 0;
    float pm[9], pelvis[3];
    ASSERT_TRUE(body->GetIKBoneMatPos(body->PelvisBoneIndex(), pm, pelvis));
    ASSERT_EQ(pelvis[1], 0.0f);
    const struct {
        float x, z;
        uint32_t pose;
        ITEMHANDS hands;
        bool second, inside;
        const char* why;
    } rows[] = {
        {0, 0, 3, IH_ONEHANDED, true, true, "lying in his place"},
        {0, 0, 0, IH_ONEHANDED, true, false, "standing in his place: the pelvis at his feet"},
        {29, -29, 3, IH_ONEHANDED, true, true, "lying 29 aside and ahead"},
        {31, 0, 3, IH_ONEHANDED, true, false, "lying 31 aside"},
        {0, 31, 3, IH_ONEHANDED, true, false, "lying 31 behind"},
        {0, 0, 3, IH_NONE, true, false, "an item without hands"},
        {0, 0, 3, IH_ONEHANDED, false, false, "no second value"},
    };
    for (const auto& r : rows) {
        Place(body, r.x, 0.0f, r.z);
        body->m_eBodyPosition = r.pose;
        pistol->GetItemTemplate()->m_eItemHands = r.hands;
        take->m_rActionGeom.m_rRef = r.second ? pistol->GetRef() : 0;
        EXPECT_EQ(m_pHero->IsItemActionInsideTKSphere(take), r.inside) << r.why;
    }
    // Inside his column the pick-up is offered whatever the reach rules say.
    Place(body, 0.0f, 0.0f, 0.0f);
    body->m_eBodyPosition = 3;
    pistol->GetItemTemplate()->m_eItemHands = IH_ONEHANDED;
    take->m_rActionGeom.m_rRef = pistol->GetRef();
    EXPECT_TRUE(m_pHero->CanOperateObject(take));
}

// Taking an item a body holds brings it out at the body first, upright: 40 along the body's
// pelvis bone (which turns with the body); from an owner without bones, at the owner's root.
TEST_F(TeskerContextRows, AnItemTakenFromABodyComesOutAtItsPelvis)
{
    auto* body = Make<ZTK3Actor>(3, "holder");
    ASSERT_NE(body, nullptr);
    ZTK3ItemWeapon* pistol = Weapon("held", NoType, 0);
    ASSERT_NE(pistol, nullptr);
    pistol->GetItemTemplate()->m_eItemHands = IH_ONEHANDED;
    ZAction* fromBody =
        ZAction::AddAction(body, "take", "take", AT_PICKUP, 0, body->GetRef(), 1, pistol->GetRef());
    ZAction* fromBox = Object("box", AT_PICKUP, 70.0f, 10.0f, -30.0f);
    ASSERT_TRUE(fromBody && fromBox);
    fromBody->m_lFlags = 0;
    fromBox->m_rActionGeom.m_rRef = pistol->GetRef();
    float turned[9];
    RowsFacing(turned, 1.0f, 1.0f);
    const struct {
        ZAction* action;
        const float* bodyTurn;
        float x, y, z;
        const char* why;
    } rows[] = {
        {fromBody, kAhead, 0, 0, -20, "a body facing away from him"},
        {fromBody, kTowards, 0, 0, -100, "a body facing him"},
        {fromBox, kAhead, 70, 10, -30, "an owner without bones"},
    };
    for (const auto& r : rows) {
        Place(body, 0.0f, 0.0f, -60.0f, r.bodyTurn);
        RowsPutAt(pistol, 300.0f, 0.0f, -500.0f, turned);
        m_pHero->OperateObject(r.action);
        float im[9], ip[3];
        pistol->GetRootTM(im, ip);
        EXPECT_NEAR(ip[0], r.x, 0.01f) << r.why;
        EXPECT_NEAR(ip[1], r.y, 0.01f) << r.why;
        EXPECT_NEAR(ip[2], r.z, 0.01f) << r.why;
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(im[k], identity[k], 1e-5f) << r.why << " matrix " << k;
    }
}

}  // namespace
