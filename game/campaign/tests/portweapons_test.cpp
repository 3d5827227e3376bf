// The campaign's services of the in-game GUI's closed-menus frame: the empty-weapon test that
// opens the inventory (a weapon in the player's hands shot dry, no clip left), the weapon-cycle
// key, and the modern layout's action-menu requests with their 0.5 s guard.
#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/modernrequests.h"
#include "game/campaign/portweapons.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winobj.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/input/modernpad.h"
#include "host/input/tests/actiontestsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PortWeapons : public kvntest::TeskerTest {
protected:
    ZTK3ItemWeapon* Gun(bool magazines, bool projectiles, int rounds)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom("Gun_Port_01", ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        t->m_bCanHaveMagazines = magazines;
        t->SetCanFireProjectiles(projectiles);
        auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        if (gun)
            gun->SetProjectilesInMagazine(rounds);
        return gun;
    }
};

TEST_F(PortWeapons, OnlyAHeldWeaponShotDryWithNoClipLeftAndTheOtherHandDryTooIsEmpty)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // No magazines and firing rounds: no clip can be carried, so the rounds alone decide.
    ZTK3ItemWeapon* dry = Gun(false, true, 0);
    ZTK3ItemWeapon* loaded = Gun(false, true, 3);
    ZTK3ItemWeapon* blade = Gun(false, false, 0);  // fires nothing: never runs dry
    ZTK3ItemWeapon* loose = Gun(false, true, 0);
    ASSERT_TRUE(dry && loaded && blade && loose);
    const uint32_t dryRef = uint32_t(dry->GetRef());

    EXPECT_FALSE(SelectedWeaponsEmpty(nullptr, dryRef));
    EXPECT_FALSE(SelectedWeaponsEmpty(hero, 0));
    EXPECT_FALSE(SelectedWeaponsEmpty(hero, dryRef)) << "not in a hand";
    hero->AttachRHandItem(dryRef);
    EXPECT_TRUE(SelectedWeaponsEmpty(hero, dryRef));
    EXPECT_FALSE(SelectedWeaponsEmpty(hero, uint32_t(loose->GetRef()))) << "another weapon than the held one";
    hero->AttachLHandItem(loaded->GetRef());
    EXPECT_FALSE(SelectedWeaponsEmpty(hero, dryRef)) << "the left hand still fires";
    loaded->SetProjectilesInMagazine(0);
    EXPECT_TRUE(SelectedWeaponsEmpty(hero, uint32_t(loaded->GetRef())));
    hero->AttachLHandItem(blade->GetRef());
    EXPECT_FALSE(SelectedWeaponsEmpty(hero, dryRef)) << "a weapon without rounds never runs dry";
    hero->AttachLHandItem(0);
    hero->AttachRHandItem(0);

    // The request is taken once.
    PortRequestAmmoInventory(dryRef);
    EXPECT_EQ(PortTakeEmptyWeaponRequest(), dryRef);
    EXPECT_EQ(PortTakeEmptyWeaponRequest(), 0u);
    // No cycle key is pressed.
    EXPECT_EQ(PortWeaponCycle(), 7);
}

// The action menu with lines made in the scene.
class STestMenu : public ZActionMenu {
public:
    ZLINEOBJ* GetLineObject(bool) override
    {
        return m_pTextGroup ? static_cast<ZLINEOBJ*>(m_pTextGroup->CreateGeom("line", ZLINEOBJ::kClass, false)) : nullptr;
    }
    void ReleaseLine(ZLINEOBJ* line) override
    {
        if (line)
            line->Clear();
    }
    int FreeLines() const override { return 100; }
    // The display finds its menu by the event's name.
    const char* EventName() override { return "ActionMenu"; }
};

// The display's action menu, made in the scene with its sprites and text group.
STestMenu* PortActionMenu(ZGROUP* root, kvntest::SRecordingOsd* hud)
{
    ZGEOM* window = root->CreateGeom("menu", ZWINDOW::kClass, false);
    auto* menu = static_cast<STestMenu*>(window->AddEvent("PortTestActionMenu"));
    if (!menu)
        return nullptr;
    for (ZGEOMREF* r : {&menu->m_rClosedCursor, &menu->m_rOpenCursor, &menu->m_rPromptSprite})
        *r = ZGEOMREF(root->CreateGeom("sprite", ZWINOBJ::kClass, false)->GetRef());
    menu->m_rTextGroup = ZGEOMREF(root->CreateGeom("texts", ZWINGROUP::kClass, false)->GetRef());
    menu->Init();
    menu->PostInit();
    menu->PostInit2();
    hud->m_rActionMenu = ZGEOMREF(window->GetRef());
    return menu;
}
const ZRoutineRegistration<STestMenu> s_Menu("ZWINDOW_PortTestActionMenu", "PortTestActionMenu", "ZWINDOW",
                                             ZEventBase::kCommand);

TEST_F(PortWeapons, TheDragRequestCarriesOutTheMenusDragEntryOnceHalfASecondHasPassed)
{
    ZMessageResolver::GetResolvers()->ResolveAll();
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    REFTAB near(8, 0);
    hero->m_pNearItems = &near;
    STestMenu* menu = PortActionMenu(m_pRoot, m_pHud);
    ASSERT_NE(menu, nullptr);

    ZGEOM* body = m_pRoot->CreateGeom("body", kvntest::STestGeom::kClass, false);
    near.Add(body->GetRef());
    ZAction* drag = ZAction::AddAction(body, "drag", "drag", EActionType(9), 0, body->GetRef(), 0, 0);
    ASSERT_NE(drag, nullptr);
    drag->m_lFlags = 0;
    menu->ForceUpdateEntryList();
    ASSERT_EQ(menu->Count(), 2);
    ASSERT_EQ(menu->Entry(0).m_iKind, 21);

    uint16_t state = 0;
    float opened = 0.0f, last = 0.0f;
    m_pSys->SetTime(512);  // 0.5 s after the last action: not yet
    EXPECT_FALSE(ModernGameplayRequests(kModernRequestDragBody, m_pHud, &state, &opened, &last));
    m_pSys->SetTime(513);
    EXPECT_FALSE(ModernGameplayRequests(kModernRequestAttack, m_pHud, &state, &opened, &last)) << "no take-down listed";
    EXPECT_TRUE(ModernGameplayRequests(kModernRequestDragBody, m_pHud, &state, &opened, &last));
    EXPECT_EQ(hero->m_eCurrentAction, 21);
    EXPECT_EQ(hero->m_pCurrentAction, drag);
    EXPECT_EQ(hero->m_pCurrentGeom, body);
    EXPECT_EQ(state, 0u);
    EXPECT_FALSE(ModernGameplayRequests(kModernRequestDragBody, nullptr, &state, &opened, &last));
    hero->m_pNearItems = nullptr;
    ZMessageResolver::GetResolvers()->ClearAll();
}

// Retrieving the single item through the layout hands the container and the item over with no
// current target or action, as the GUI's own menus do: what the last default action left there
// must not be acted on.
TEST_F(PortWeapons, RetrievingTheOneItemClearsTheCurrentTargetAndAction)
{
    ZMessageResolver::GetResolvers()->ResolveAll();
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    STestMenu* menu = PortActionMenu(m_pRoot, m_pHud);
    ASSERT_NE(menu, nullptr);

    ZGEOM* door = m_pRoot->CreateGeom("door", kvntest::STestGeom::kClass, false);
    ZAction* open = ZAction::AddAction(door, "open", "open", EActionType(9), 0, door->GetRef(), 0, 0);
    ZGEOM* bag = m_pRoot->CreateGeom("bag", kvntest::STestGeom::kClass, false);
    ZGEOM* item = m_pRoot->CreateGeom("item", kvntest::STestGeom::kClass, false);
    SActionEntry one;
    one.m_pText = menu->GetLineObject(false);
    one.m_pShadow = menu->GetLineObject(true);
    one.m_iKind = HudActionKind::kRetrieveOne;
    one.m_pTarget = bag;
    one.m_pItem = item;
    menu->AddEntry(one, 90.0f);
    ASSERT_EQ(menu->Entry(0).m_iKind, HudActionKind::kRetrieveOne);

    hero->m_pCurrentGeom = door;
    hero->m_pCurrentAction = open;
    uint16_t state = 0;
    float opened = 0.0f, last = 0.0f;
    m_pSys->SetTime(1024);
    EXPECT_TRUE(ModernGameplayRequests(kModernRequestPlaceRetrieve, m_pHud, &state, &opened, &last));
    EXPECT_EQ(hero->m_eCurrentAction, HudActionKind::kRetrieveOne);
    EXPECT_EQ(hero->m_pCurrentGeom, nullptr);
    EXPECT_EQ(hero->m_pCurrentAction, nullptr);
    // The retrieve is handed to the player's hands and the chosen container and item cleared.
    EXPECT_EQ(hero->m_pContainer, nullptr);
    EXPECT_EQ(hero->m_pItem, nullptr);
    EXPECT_EQ(state, 0u);
    ZMessageResolver::GetResolvers()->ClearAll();
}

// The action-menu requests by bit: the bits are tried in the layout's order, each bit's kinds in
// theirs, and after a carried-out request the next waits until half a second has passed.
TEST_F(PortWeapons, EachRequestBitTakesTheFirstOfItsKindsInTheirOrder)
{
    ZMessageResolver::GetResolvers()->ResolveAll();
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    STestMenu* menu = PortActionMenu(m_pRoot, m_pHud);
    ASSERT_NE(menu, nullptr);
    for (int32_t kind : {20, 9, 21, 42}) {
        SActionEntry entry;
        entry.m_pText = menu->GetLineObject(false);
        entry.m_pShadow = menu->GetLineObject(true);
        entry.m_iKind = kind;
        menu->AddEntry(entry, 100.0f - float(menu->Count()));
    }
    std::vector<int32_t> kinds;
    for (int i = 0; i < menu->Count(); ++i)
        kinds.push_back(menu->Entry(i).m_iKind);
    const struct {
        uint32_t requests;
        int32_t kind;   // the entry carried out, 0 for none
    } cases[] = {
        {kModernRequestAttack, 9},                                // 7, 9, 19, 20: 9 before 20
        {kModernRequestAttack | kModernRequestDragBody, 21},      // the drag bit is tried first
        {kModernRequestPlaceRetrieve, 42},                        // 35, 37, 41 are not listed
        {kModernRequestChangeClothes, 0},                         // no kind 17 anywhere
        {kModernRequestChangeClothes | kModernRequestAttack, 9},  // a bit without its kind goes on
        {kModernRequestScope, 0},                                 // no scoped weapon in hand
    };
    int32_t now = 0;
    for (const auto& c : cases) {
        uint16_t state = 0;
        float opened = 0.0f, last = 0.0f;
        now += 2048;
        m_pSys->SetTime(now);
        menu->m_iFocus = -1;
        EXPECT_EQ(ModernGameplayRequests(c.requests, m_pHud, &state, &opened, &last), c.kind != 0) << c.requests;
        if (c.kind == 0)
            continue;
        ASSERT_GE(menu->m_iFocus, 0) << c.requests;
        EXPECT_EQ(kinds[size_t(menu->m_iFocus)], c.kind) << c.requests;
        // Half a second after the last request carried out nothing is; just past it, it is.
        last = float(now) / 1024.0f;
        m_pSys->SetTime(now + 512);
        EXPECT_FALSE(ModernGameplayRequests(c.requests, m_pHud, &state, &opened, &last)) << c.requests;
        m_pSys->SetTime(now + 513);
        EXPECT_TRUE(ModernGameplayRequests(c.requests, m_pHud, &state, &opened, &last)) << c.requests;
        EXPECT_EQ(last, 0.0f) << "a request carried out clears the last time";
    }
    ZMessageResolver::GetResolvers()->ClearAll();
}

// The layout's scope button: a scoped weapon in hand while walking in the console or first-person
// view enters the scope; a cut sequence, a forced view, another view or movement do not.
TEST_F(PortWeapons, TheScopeRequestEntersTheScopeOnlyWhereTheViewMaySwitch)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* rifleTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("scoped", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* rifle = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom("scoped", ZTK3ItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(rifleTemplate && rifle);
    rifleTemplate->m_bSniperMode = true;
    ASSERT_NE(rifleTemplate->AddEvent("ZTK3WeaponScope"), nullptr) << "the camera enters a scope only with one";
    rifle->SetItemTemplate(rifleTemplate->GetRef());
    hero->AttachRHandItem(rifle->GetRef());
    const struct {
        int mode;
        bool switchAllowed, cut;
        unsigned movement;
        bool entered;
    } cases[] = {
        {ZTesker3::kCameraModeConsole, true, false, 3, true},
        {ZTesker3::kCameraModeFirstPerson, true, false, 3, true},
        {ZTesker3::kCameraModeConsole, false, false, 3, false},   // a forced view
        {ZTesker3::kCameraModeConsole, true, true, 3, false},     // a cut sequence
        {ZTesker3::kCameraModeScope, true, false, 3, false},      // already in the scope
        {ZTesker3::kCameraModeConsole, true, false, 0, false},    // not walking
    };
    for (const auto& c : cases) {
        ZTK3Camera camera;
        camera.SetCurrentCameraMode(c.mode);
        hero->m_pCameraController = &camera;
        hero->m_bCameraModeSwitchAllowed = c.switchAllowed;
        hero->m_bCutSequence = c.cut;
        hero->SetActiveMovement(c.movement);
        ASSERT_EQ(hero->GetActiveMovementType(), c.movement);
        uint16_t state = 0;
        float opened = 0.0f, last = 0.0f;
        EXPECT_EQ(ModernGameplayRequests(kModernRequestScope, m_pHud, &state, &opened, &last), c.entered) << c.mode;
        EXPECT_EQ(camera.GetCameraMode(), c.entered ? ZTesker3::kCameraModeScope : c.mode) << c.mode;
        hero->m_pCameraController = nullptr;
    }
    hero->m_bCutSequence = false;
    hero->AttachRHandItem(0);
}

// The seven cycle actions are read in their list order: the first pressed one is the answer.
class PortWeaponCycleKeys : public inputtest::ActionTest {};

TEST_F(PortWeaponCycleKeys, TheFirstPressedCycleActionInListOrderIsTheAnswer)
{
    enum : int { kKeyA = 4, kKeyB = 5, kKeyD = 7 };
    ASSERT_TRUE(Manager()->AddBindings(
        "TKControl={CycleCoins=hold(kb,a);CycleSmgs=hold(kb,d);CyclePistols=hold(kb,b);};"));
    const struct {
        std::vector<int> keys;
        int index;
    } cases[] = {
        {{}, 7}, {{kKeyA}, 6}, {{kKeyA, kKeyD}, 2}, {{kKeyD, kKeyB}, 1}, {{kKeyA, kKeyB, kKeyD}, 1},
    };
    int32_t now = 10010;
    for (const auto& c : cases) {
        for (int key : c.keys)
            Key(key, true, now);
        At(now + 10);
        EXPECT_EQ(PortWeaponCycle(), c.index) << c.keys.size();
        for (int key : c.keys)
            Key(key, false, now + 20);
        now += 100;
    }
}

}  // namespace
