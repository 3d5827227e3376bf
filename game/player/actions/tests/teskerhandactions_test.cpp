// The player's hand-item actions: which are kept in a saved game, a pick-up that lands
// elsewhere, and a reload that began in the scope going back to it.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskerhandactions.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/cameras/tests/tk3cameratestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {
namespace {

// A level control that notes the player's pick-ups.
class SHandLevel : public ZTK3LevelControl {
public:
    // Neither override calls the base class, so the level's own reaction to a pick-up or a
    // put-away does not run. The tests see just the count and the list.
    void TeskerPickupItem(ZItem*) override { ++m_nPickups; }
    void OnTeskerPutWeaponRightHandItem(ZItem* item) override { m_PutWeapons.push_back(item); }
    int m_nPickups = 0;
    std::vector<ZItem*> m_PutWeapons;
};

// A further subclass is not saved under the game class's name.
class SHandFurtherPut : public ZTeskerActionPutItem {
public:
    using ZTeskerActionPutItem::ZTeskerActionPutItem;
    const char* Name() const override { return "SHandFurtherPut"; }
};

// Fixture with a real player in the game and a recording level control in place of the usual one.
// Both stay reachable through members, so a test can run an action by hand and then ask the hand,
// the HUD and the level what came of it.
class TeskerHandActions : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<ZTesker3>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        // The game gets a plain pointer to a level that lives inside this fixture. TearDown sets
        // it back to null before the base class takes the rest down, so nothing reaches the level
        // during that work.
        m_Game.m_pLevelControl = &m_Level;
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    // Makes a one-handed item of the given kind. It builds a template, gives it a model child with
    // an ItemState event, and lets the template create the item. Each call builds its own
    // template, so two items of the same kind do not share one.
    ZItem* Thing(const char* kind)
    {
        auto* t = static_cast<ZTK3ItemTemplate*>(m_pRoot->CreateGeom(kind, ZTK3ItemTemplate::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }

    ZTesker3* m_pHero = nullptr;
    kvntest::STestLevelControl<SHandLevel> m_LevelHolder;
    // Bound by dereferencing the holder, so the holder has to stay declared first: members are
    // initialised in declaration order.
    SHandLevel& m_Level = *m_LevelHolder;
};

TEST_F(TeskerHandActions, OnlyTheirOwnIdsAndExactClassesAreSavedAndNeverALeftHandReload)
{
    // Ids 3 to 10 come in pairs that share a class and are saved alike. Ids 12 and 13 also share a
    // class but differ in the answer, so SupportsLoadSave cannot go by the class alone.
    const struct {
        uint32_t id;
        const char* name;
        bool saved;
    } cases[] = {
        {3, "ZTeskerActionPickupItem", true}, {4, "ZTeskerActionPickupItem", true},
        {5, "ZTeskerActionPutItem", true},    {6, "ZTeskerActionPutItem", true},
        {7, "ZTeskerActionGetItem", true},    {8, "ZTeskerActionGetItem", true},
        {9, "ZTeskerActionDropItem", true},   {10, "ZTeskerActionDropItem", true},
        {11, "ZTeskerActionSwapItems", true}, {12, "ZTeskerActionReloadItem", false},
        {13, "ZTeskerActionReloadItem", true},
    };
    for (const auto& c : cases) {
        ZLnkAction* action = m_pHero->CreateLnkAction(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_STREQ(action->Name(), c.name) << c.id;
        EXPECT_EQ(action->SupportsLoadSave(), c.saved) << c.id;
        // The action was never handed to the queue, so the test still owns it and has to free it.
        delete action;
    }
    // Id 6 is saved for the plain put action in the table above, so the subclass is the one thing
    // that can turn the answer to false here.
    ZLnkAction* further = ZLnkAction::Create<SHandFurtherPut>(6u, m_pHero, m_pHero->GetRHand(), nullptr, nullptr, true);
    EXPECT_FALSE(further->SupportsLoadSave());
    delete further;
    // An id the class was not made for.
    ZLnkAction* wrong = ZLnkAction::Create<ZTeskerActionPutItem>(7u, m_pHero, m_pHero->GetRHand(), nullptr, nullptr, true);
    // The reverse of the subclass case: the class is exact, but the table gives id 7 to
    // ZTeskerActionGetItem. Class and id have to agree.
    EXPECT_FALSE(wrong->SupportsLoadSave());
    delete wrong;
}

TEST_F(TeskerHandActions, APickUpThatLandsElsewhereEndsWithoutNoticeOrBookkeeping)
{
    ZItem* taken = Thing("Food_BottleChampagne_01");
    // Someone else holds it by the time the hand arrives.
    taken->SetItemOwner(m_pHero->GetRef(), nullptr, true, true);
    auto* pickup = static_cast<ZTeskerActionPickupItem*>(m_pHero->CreateLnkAction(kHandPickupRight));
    ASSERT_NE(pickup, nullptr);
    pickup->SetItem(taken);
    // Set to false beforehand, so the check after the callback cannot be decided by a value left
    // from earlier.
    m_pHud->m_bLastPickupNotWeapon = false;
    // CallBack returns false here and also after the successful pick-up below, so its result does
    // not tell the two apart. The hand, the level's count and the HUD flag do.
    EXPECT_FALSE(pickup->CallBack());
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_EQ(m_Level.m_nPickups, 0);
    EXPECT_FALSE(m_pHud->m_bLastPickupNotWeapon) << "no pick-up notice";
    delete pickup;

    ZItem* free = Thing("Food_BottleChampagne_01");
    pickup = static_cast<ZTeskerActionPickupItem*>(m_pHero->CreateLnkAction(kHandPickupRight));
    pickup->SetItem(free);
    EXPECT_FALSE(pickup->CallBack());
    EXPECT_EQ(m_pHero->GetRHandItem(), free);
    // The count runs through both halves of the test: 0 after the bottle that landed elsewhere, 1
    // after the free one.
    EXPECT_EQ(m_Level.m_nPickups, 1);
    EXPECT_TRUE(m_pHud->m_bLastPickupNotWeapon) << "the pick-up notice of a thing that is no weapon";
    delete pickup;

    // A weapon taken up is announced by its kind; one that lands elsewhere is not.
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom("Gun_HKusp_01", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->SetItemHands(IH_ONEHANDED);
    ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
    auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
    state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
    state->Init();
    // The free bottle is still in the right hand from the step above. The hand is emptied so that
    // the guns are not offered to a full one.
    m_pHero->ForceRHandItem(nullptr, true);
    // The refused round comes first because it should leave the hand empty. The other way round,
    // the gun taken up would still be in the hand when the next one is tried.
    for (bool elsewhere : {true, false}) {
        ZItem* gun = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
        ASSERT_NE(gun, nullptr);
        if (elsewhere)
            gun->SetItemOwner(m_pHero->GetRef(), nullptr, true, true);
        pickup = static_cast<ZTeskerActionPickupItem*>(m_pHero->CreateLnkAction(kHandPickupRight));
        pickup->SetItem(gun);
        // This result is dropped on purpose: it empties the HUD's record, so the Take after the
        // callback returns what the callback itself caused.
        m_pHud->Take();
        EXPECT_FALSE(pickup->CallBack());
        const std::vector<std::string> said = m_pHud->Take();
        if (elsewhere)
            EXPECT_TRUE(said.empty()) << said.size();
        else
            EXPECT_EQ(said, std::vector<std::string>{"ActionGetItem(" + std::to_string(Gun_HKusp_01) + ")"});
        delete pickup;
    }
}

// Putting away what the right hand holds: a weapon is reported to the level, anything else not.
TEST_F(TeskerHandActions, AWeaponPutAwayFromTheRightHandIsReportedToTheLevel)
{
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom("Gun_HKusp_01", ZTK3ItemTemplateWeapon::kClass, false));
    t->m_pBaseGeom->MakeInactive();
    t->SetItemHands(IH_ONEHANDED);
    ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
    auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
    state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
    state->Init();
    ZItem* gun = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    ZItem* bottle = Thing("Food_BottleChampagne_01");
    ASSERT_TRUE(gun && bottle);
    // The bottle goes first and the gun second, and the level's list is compared once after both.
    // A reported bottle would make the list two entries long and fail the comparison.
    for (ZItem* held : {bottle, gun}) {
        m_pHero->ForceRHandItem(held, true);
        // The put-away is asked for through the player's own use control, not by creating the
        // action directly, so this also checks that the control queues kHandPutRight.
        ASSERT_TRUE(m_pHero->ControlUseOneAlone(0));
        ASSERT_TRUE(m_pHero->CheckActionQueueForId(kHandPutRight));
        // Stops as soon as the queue is empty, after 20 updates at the latest. An action that
        // never finishes then fails the hand check below instead of hanging the test.
        for (int frame = 0; frame < 20 && m_pHero->ActionQueue()->Count(); ++frame)
            m_pHero->ActionQueue()->Update();
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    }
    EXPECT_EQ(m_Level.m_PutWeapons, std::vector<ZItem*>{gun});
}

TEST_F(TeskerHandActions, AReloadBegunInTheScopeGoesBackToItWhenItEnds)
{
    ZTK3Camera camera;
    m_pHero->m_pCameraController = &camera;
    // These four fields are set as they stand during a reload begun in the scope. Each starts at a
    // value other than the one expected after Terminate, so a field left untouched fails its
    // check.
    m_pHero->m_bForcedScopeMode = true;
    m_pHero->m_bReloadStarted = true;
    m_pHero->m_bCameraModeSwitchAllowed = false;
    m_pHero->m_DontAnimateAttachers = 1;
    ZLnkAction* reload = m_pHero->CreateLnkAction(kHandReloadRight);
    ASSERT_NE(reload, nullptr);
    // Terminate is called without Execute before it, so the clean-up has to work from the player's
    // fields alone.
    reload->Terminate();
    EXPECT_FALSE(m_pHero->m_bForcedScopeMode);
    EXPECT_FALSE(m_pHero->m_bReloadStarted);
    EXPECT_TRUE(m_pHero->m_bCameraModeSwitchAllowed);
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 0);
    delete reload;
    // The camera is a local of this test and is destroyed on return, before TearDown runs, so the
    // player must let go of it here.
    m_pHero->m_pCameraController = nullptr;
}

// With the controller raised as a scene raises it: the reload's end makes the scope behaviour
// current again.
class TeskerHandReloadCamera : public TK3CameraTest {};

TEST_F(TeskerHandReloadCamera, AReloadBegunInTheScopeMakesTheScopeCurrentWhenItEnds)
{
    ASSERT_EQ(m_pHero->m_pCameraController, m_pCam);
    ASSERT_NE(m_pCam->m_pCameraScope, nullptr);
    m_pCam->ActivateCamera(ZTesker3::kCameraModeFirstPerson);
    // Guards the final check: if the scope were current already, finding it current after
    // Terminate would prove nothing.
    ASSERT_NE(m_pCam->m_pCurrentCamera, m_pCam->m_pCameraScope);
    m_pHero->m_bForcedScopeMode = true;
    ZLnkAction* reload = m_pHero->CreateLnkAction(kHandReloadRight);
    ASSERT_NE(reload, nullptr);
    reload->Terminate();
    EXPECT_EQ(m_pCam->m_pCurrentCamera, m_pCam->m_pCameraScope);
    delete reload;

    // Not begun in the scope: the camera stays as it is.
    m_pCam->ActivateCamera(ZTesker3::kCameraModeFirstPerson);
    // The scope flag is not set again for this second reload. It counts as not begun in the scope
    // because the first Terminate cleared the flag.
    reload = m_pHero->CreateLnkAction(kHandReloadRight);
    ASSERT_NE(reload, nullptr);
    reload->Terminate();
    EXPECT_EQ(m_pCam->m_pCurrentCamera, m_pCam->m_pCamera1stPerson);
    delete reload;
}

}  // namespace
}  // namespace kvntest
