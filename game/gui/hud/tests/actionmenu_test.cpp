// The action and pickup menus on a real player with objects near him: only Cancel with nothing
// near, the priority-0 action keyed 1000 before one of priority 500, the default entry on top,
// the shown container entry moved back to the top, and the keys of the pickup menu.
#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/messageresolver.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/containermenu.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winobj.h"
#include "game/player/tests/carriedlist.h"
#include "game/player/tests/teskertestsupport.h"
#include "host/settings.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "tests/support/levelcontroltest.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hudmenudrawtest {

// Where the menus draw their pieces: every window object of these classes notes its position.
struct SDrawn {
    const ZWINOBJ* m_pObject;
    float m_fX, m_fY;
};
inline std::vector<SDrawn> s_Drawn;

class SDrawnLine : public ZLINEOBJ {
public:
    using ZLINEOBJ::ZLINEOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D7;  // a class number no other test uses
    void Draw(ZDrawBuffer*, ZCameraSpace*, const float*, const float* p) override { s_Drawn.push_back({this, p[0], p[1]}); }
};

class SDrawnSprite : public ZWINOBJ {
public:
    using ZWINOBJ::ZWINOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D8;  // a class number no other test uses
    void Draw(ZDrawBuffer*, ZCameraSpace*, const float*, const float* p) override { s_Drawn.push_back({this, p[0], p[1]}); }
};

}  // namespace hudmenudrawtest

KVN_GEOM_CLASS_DEFINE(hudmenudrawtest::SDrawnLine, hudmenudrawtest::SDrawnLine::kClass, "ZLINEOBJ")
KVN_GEOM_CLASS_DEFINE(hudmenudrawtest::SDrawnSprite, hudmenudrawtest::SDrawnSprite::kClass, "ZWINOBJ")

namespace {

using namespace HudActionKind;
using hudmenudrawtest::SDrawnLine;
using hudmenudrawtest::SDrawnSprite;
const bool s_bDrawnLine = ZRegisterGeomClass<SDrawnLine>();
const bool s_bDrawnSprite = ZRegisterGeomClass<SDrawnSprite>();

// The menus with lines made in the scene instead of coming from the menus' pool.
template <class Base>
class STestLines : public Base {
public:
    ZLINEOBJ* GetLineObject(bool) override
    {
        if (!this->m_pTextGroup)
            return nullptr;
        return static_cast<ZLINEOBJ*>(this->m_pTextGroup->CreateGeom("line", ZLINEOBJ::kClass, false));
    }
    void ReleaseLine(ZLINEOBJ* line) override
    {
        if (line)
            line->Clear();
    }
    int FreeLines() const override { return 100; }
};
using STestActionMenu = STestLines<ZActionMenu>;
using STestPickupMenu = STestLines<ZPickupMenu>;

class STestContainerMenu : public ZContainerMenu {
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
};
const ZRoutineRegistration<STestContainerMenu> s_C("ZWINDOW_TestContainerMenu", "TestContainerMenu", "ZWINDOW",
                                                   ZEventBase::kCommand);
const ZRoutineRegistration<STestActionMenu> s_A("ZWINDOW_TestActionMenu", "TestActionMenu", "ZWINDOW",
                                                ZEventBase::kCommand);
const ZRoutineRegistration<STestPickupMenu> s_P("ZWINDOW_TestPickupMenu", "TestPickupMenu", "ZWINDOW",
                                                ZEventBase::kCommand);

// The container menu with lines that note where they are drawn.
class SDrawnContainerMenu : public STestContainerMenu {
public:
    ZLINEOBJ* GetLineObject(bool) override
    {
        return m_pTextGroup ? static_cast<ZLINEOBJ*>(m_pTextGroup->CreateGeom("line", SDrawnLine::kClass, false)) : nullptr;
    }
};
const ZRoutineRegistration<SDrawnContainerMenu> s_D("ZWINDOW_TestDrawnContainerMenu", "TestDrawnContainerMenu",
                                                    "ZWINDOW", ZEventBase::kCommand);

class HudActionMenus : public kvntest::TeskerTest {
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
        if (m_pHero)
            m_pHero->m_pNearItems = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    template <class T>
    T* Menu(const char* event)
    {
        ZGEOM* window = m_pRoot->CreateGeom("menu", ZWINDOW::kClass, false);
        auto* group = m_pRoot->CreateGeom("texts", ZWINGROUP::kClass, false);
        auto* menu = static_cast<T*>(window->AddEvent(event));
        EXPECT_NE(menu, nullptr);
        ZGEOMREF* refs[] = {&menu->m_rClosedCursor, &menu->m_rOpenCursor, &menu->m_rPromptSprite};
        for (ZGEOMREF* r : refs)
            *r = ZGEOMREF(m_pRoot->CreateGeom("sprite", ZWINOBJ::kClass, false)->GetRef());
        menu->m_rTextGroup = ZGEOMREF(group->GetRef());
        menu->Init();
        menu->PostInit();
        menu->PostInit2();
        return menu;
    }
    ZAction* Near(const char* name, EActionType type, int priority)
    {
        ZGEOM* object = m_pRoot->CreateGeom(name, kvntest::STestGeom::kClass, false);
        m_Near.Add(object->GetRef());
        ZAction* action = ZAction::AddAction(object, name, name, type, 0, object->GetRef(), priority, 0);
        EXPECT_NE(action, nullptr);
        action->m_lFlags = 0;  // in reach, shown, enabled
        return action;
    }
    static std::vector<std::string> Texts(const ZActionMenuBase& menu)
    {
        std::vector<std::string> out;
        for (int i = 0; i < menu.Count(); ++i)
            out.push_back(menu.Entry(i).m_pText ? menu.Entry(i).m_pText->m_Source.c_str() : "?");
        return out;
    }
    ZTesker3* m_pHero = nullptr;
    REFTAB m_Near{8, 0};
};

TEST_F(HudActionMenus, NothingNearListsOnlyCancel)
{
    auto* menu = Menu<STestActionMenu>("TestActionMenu");
    menu->ForceUpdateEntryList();
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"ALLLEVELS/INTERFACE/CANCEL"}));
    EXPECT_FALSE(menu->Open());
    EXPECT_EQ(menu->ActionFast().m_iKind, kCancel);
}

TEST_F(HudActionMenus, PriorityZeroIsKeyedAThousandAndComesFirst)
{
    auto* menu = Menu<STestActionMenu>("TestActionMenu");
    Near("lever", AT_GENERIC, 500);
    Near("valve", AT_GENERIC, 0);
    menu->ForceUpdateEntryList();
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"VALVE", "LEVER", "ALLLEVELS/INTERFACE/CANCEL"}));
    EXPECT_EQ(menu->m_Entries.Key(0), 1000.0f);
    EXPECT_EQ(menu->m_Entries.Key(1), 500.0f);
    // The rows stand 16 apart from (x + 32, y + 12).
    EXPECT_EQ(menu->Entry(1).m_vPos[1], 28.0f);

    // The player's current action first among equal keys, not listed twice; kind 20 keys 200.
    ZAction* crank = Near("crank", AT_GENERIC, 2000);
    m_pHero->m_eCurrentAction = 44;
    m_pHero->m_pCurrentAction = crank;
    m_pHero->m_pCurrentGeom = ZGEOM::RefToPtr(crank->m_rTarget.m_rRef);
    menu->ForceUpdateEntryList();
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"CRANK", "VALVE", "LEVER", "ALLLEVELS/INTERFACE/CANCEL"}));
    EXPECT_EQ(menu->m_Entries.Key(0), 1000.0f);
    EXPECT_EQ(ZActionMenu::DefaultKey(kLowKey), 200.0f);
    EXPECT_EQ(ZActionMenu::DefaultKey(10), 1000.0f);

    // The shown container action goes back to the top; gone, it asks for the container menu's close.
    ZAction* shown = menu->Entry(2).m_pAction;
    menu->m_pShownContainerAction = shown;
    menu->ForceUpdateEntryList();
    EXPECT_EQ(menu->Entry(0).m_pAction, shown);
    EXPECT_EQ(menu->m_Entries.Key(0), 10000.0f);
    EXPECT_EQ(menu->Entry(0).m_fKey, 10000.0f);
    shown->m_lFlags |= ZAction::kDisabled;
    menu->ForceUpdateEntryList();
    EXPECT_EQ(menu->m_pShownContainerAction, nullptr);
    EXPECT_TRUE(menu->m_bContainerCloseRequest);

    // The fast action takes entry 0 out of the list.
    const SActionEntry fast = menu->ActionFast();
    EXPECT_EQ(fast.m_pAction, crank);
    EXPECT_EQ(menu->Count(), 2);
}

// Walking backwards (the movement flags' 0x5) lists everything near; a pure sideways run (the
// player's own status bit 4) lists the default action only.
TEST_F(HudActionMenus, ASidewaysRunListsOnlyTheDefaultAction)
{
    auto* menu = Menu<STestActionMenu>("TestActionMenu");
    ZAction* lever = Near("lever", AT_GENERIC, 0);
    Near("valve", AT_GENERIC, 0);
    m_pHero->m_eCurrentAction = 44;
    m_pHero->m_pCurrentAction = lever;
    m_pHero->m_pCurrentGeom = ZGEOM::RefToPtr(lever->m_rTarget.m_rRef);
    m_pHero->m_lStatus = ZPlayer::kStatusWalking | ZPlayer::kStatusBackwards;
    menu->ForceUpdateEntryList();
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"LEVER", "VALVE", "ALLLEVELS/INTERFACE/CANCEL"}));
    m_pHero->m_iStatus |= 0x4;
    menu->ForceUpdateEntryList();
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"LEVER", "ALLLEVELS/INTERFACE/CANCEL"}));
    m_pHero->m_iStatus &= ~0x4u;
    m_pHero->m_lStatus = 0;
}

// A crowded room: the objects after the 64th near one still offer their actions.
TEST_F(HudActionMenus, EveryNearObjectIsACandidateHoweverMany)
{
    auto* menu = Menu<STestActionMenu>("TestActionMenu");
    for (int i = 0; i < 64; ++i)
        m_Near.Add(m_pRoot->CreateGeom("crate", kvntest::STestGeom::kClass, false)->GetRef());
    Near("lever", AT_GENERIC, 500);
    ASSERT_EQ(m_Near.Count(), 65);
    menu->ForceUpdateEntryList();
    EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"LEVER", "ALLLEVELS/INTERFACE/CANCEL"}));
}

TEST_F(HudActionMenus, ThePickupMenuListsOnlyPickUps)
{
    auto* menu = Menu<STestPickupMenu>("TestPickupMenu");
    Near("lever", AT_GENERIC, 0);
    Near("door", AT_OPENDOOR, 0);
    menu->UpdateEntryList();
    EXPECT_EQ(menu->Count(), 1);
    EXPECT_EQ(menu->PickupFast(), nullptr);
    // The keys: a weapon of the right hand's kind 200, another weapon 150, other items and
    // objects that are no item 100.
    EXPECT_EQ(ZPickupMenu::PickupKey(true, true, true), 200.0f);
    EXPECT_EQ(ZPickupMenu::PickupKey(true, true, false), 150.0f);
    EXPECT_EQ(ZPickupMenu::PickupKey(true, false, false), 100.0f);
    EXPECT_EQ(ZPickupMenu::PickupKey(false, false, false), 100.0f);
}

// Templates and items of the container tests.
class HudContainerMenus : public HudActionMenus {
protected:
    template <class T>
    T* Template(const char* name)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        return t;
    }
    ZItem* Item(ZItemTemplate* from) { return from->CreateItem(m_pRoot, 'ITEM', false, false); }
    ZTK3Item* Kind(const char* name, ETK3ItemType kind)
    {
        auto* t = Template<ZTK3ItemTemplate>(name);
        t->m_eTK3ItemType = kind;
        m_pBox->m_ContainableItems.Add(t->GetRef());
        auto* item = static_cast<ZTK3Item*>(Item(t));
        EXPECT_NE(item, nullptr);
        return item;
    }
    void SetUp() override
    {
        HudActionMenus::SetUp();
        m_pBox = Template<ZItemTemplateContainer>("Case");
        m_pBox->m_lMaxItems = 10;
        m_pCase = static_cast<ZItemContainer*>(Item(m_pBox));
        ASSERT_NE(m_pCase, nullptr);
        ASSERT_NE(m_pCase->m_pItems, nullptr);
        m_pMenu = static_cast<STestContainerMenu*>(
            m_pRoot->CreateGeom("cmenu", ZWINDOW::kClass, false)->AddEvent("TestContainerMenu"));
        ASSERT_NE(m_pMenu, nullptr);
        m_pMenu->m_rCursor = ZGEOMREF(m_pRoot->CreateGeom("cursor", ZWINOBJ::kClass, false)->GetRef());
        m_pMenu->m_rTextGroup = ZGEOMREF(m_pRoot->CreateGeom("ctexts", ZWINGROUP::kClass, false)->GetRef());
        m_pMenu->Init();
        m_pMenu->PostInit2();
    }
    void TearDown() override
    {
        HudActionMenus::TearDown();
        ZItem::NukeIt();
    }
    std::vector<ZGEOM*> Items() const
    {
        std::vector<ZGEOM*> out;
        for (int i = 0; i < m_pMenu->Count(); ++i)
            out.push_back(m_pMenu->Entry(i).m_pItem);
        return out;
    }
    ZItemTemplateContainer* m_pBox = nullptr;
    ZItemContainer* m_pCase = nullptr;
    STestContainerMenu* m_pMenu = nullptr;
};

TEST_F(HudContainerMenus, FibreWireAndAmmunitionAreNeverPlaced)
{
    ZTK3Item* wire = Kind("CC_FiberWire_01", ETK3ItemType(38));
    auto* ammoTemplate = Template<ZItemTemplateAmmo>("Rounds");
    m_pBox->m_ContainableItems.Add(ammoTemplate->GetRef());
    for (ZGEOM* g : {static_cast<ZGEOM*>(wire), static_cast<ZGEOM*>(Item(ammoTemplate)), static_cast<ZGEOM*>(Item(ammoTemplate))})
        kvntest::CarriedList(m_pHero).Add(g->GetRef());
    m_pMenu->Open(true, m_pCase);
    m_pMenu->FrameUpdate();
    ASSERT_EQ(m_pMenu->Count(), 1);
    EXPECT_EQ(m_pMenu->Entry(0).m_iKind, kCancel);
    // Something else that fits is listed, the container itself is not.
    ZTK3Item* key = Kind("Key", ETK3ItemType(1));
    kvntest::CarriedList(m_pHero).Add(key->GetRef());
    kvntest::CarriedList(m_pHero).Add(m_pCase->GetRef());
    m_pMenu->FrameUpdate();
    EXPECT_EQ(Items(), (std::vector<ZGEOM*>{key, nullptr}));
    EXPECT_EQ(m_pMenu->Entry(0).m_iKind, kPlaceItem);
    // Not a container: the menu closes instead.
    m_pMenu->Open(true, key);
    EXPECT_FALSE(m_pMenu->m_bOpen);
}

TEST_F(HudContainerMenus, ThreeHeldItemsInOrderThenTheTwoLeft)
{
    ZTK3Item* a = Kind("A", ETK3ItemType(1));
    ZTK3Item* b = Kind("B", ETK3ItemType(2));
    ZTK3Item* c = Kind("C", ETK3ItemType(3));
    for (ZGEOM* g : {static_cast<ZGEOM*>(a), static_cast<ZGEOM*>(b), static_cast<ZGEOM*>(c)})
        m_pCase->m_pItems->Add(g->GetRef());
    m_pMenu->Open(false, m_pCase);
    m_pMenu->FrameUpdate();
    EXPECT_EQ(Items(), (std::vector<ZGEOM*>{a, b, c, nullptr}));
    EXPECT_EQ(m_pMenu->Entry(0).m_iKind, kRetrieveItem);
    EXPECT_EQ(m_pMenu->Entry(2).m_vPos[1], 44.0f);
    ASSERT_TRUE(m_pMenu->FocusDown());
    const SContainerEntry chosen = m_pMenu->GetFocused();
    EXPECT_EQ(chosen.m_pItem, b);
    EXPECT_EQ(chosen.m_pContainer, m_pCase);
    m_pCase->m_pItems->Remove(b->GetRef());   // the player took it out
    m_pMenu->FrameUpdate();
    EXPECT_EQ(Items(), (std::vector<ZGEOM*>{a, c, nullptr}));
    // The PC layout moves rows and cursor 20 right and the cursor one lower.
    EXPECT_EQ(ZContainerMenu::RowShift(true) - ZContainerMenu::RowShift(false), 20.0f);
    EXPECT_EQ(ZContainerMenu::CursorRise(false) - ZContainerMenu::CursorRise(true), 1.0f);
}

// The player's retrieve action on a case with one pick-up-able item becomes "retrieve that item"
// (kind 42, key 90, the action text and the item's short name in capitals) and the player's
// current kind follows; with two items it stays the plain retrieve, keyed 1000.
TEST_F(HudContainerMenus, OneItemToRetrieveIsNamedTwoAreNot)
{
    auto* menu = Menu<STestActionMenu>("TestActionMenu");
    ZAction* retrieve = ZAction::AddAction(m_pCase, "", "Retrieve", AT_RETRIEVEITEM, 0, m_pCase->GetRef(), 0, 0);
    ASSERT_NE(retrieve, nullptr);
    retrieve->m_lFlags = 0;
    ZTK3Item* key = Kind("Key", ETK3ItemType(1));
    m_pCase->m_pItems->Add(key->GetRef());
    auto makeCurrent = [&] {
        m_pHero->m_eCurrentAction = kRetrieveItem;
        m_pHero->m_pCurrentAction = retrieve;
        m_pHero->m_pCurrentGeom = m_pCase;
    };
    makeCurrent();
    menu->ForceUpdateEntryList();
    ASSERT_EQ(menu->Count(), 2);
    EXPECT_EQ(menu->Entry(0).m_iKind, kRetrieveOne);
    EXPECT_EQ(menu->m_Entries.Key(0), 90.0f);
    EXPECT_EQ(menu->Entry(0).m_pItem, key);
    EXPECT_EQ(m_pHero->m_eCurrentAction, kRetrieveOne);
    const std::string shortName = std::string("ALLLEVELS/ITEMS/") + ZTK3ItemTool::GetTK3ItemName(ZTK3ItemTool::GetTK3Type(key)) + "/SHORTNAME";
    std::string upper;
    for (char c : shortName)
        upper += char(SDL_toupper(c));
    EXPECT_EQ(Texts(*menu)[0], "ALLLEVELS/ACTIONS/RETRIEVE " + upper);
    EXPECT_EQ(std::string(menu->Entry(0).m_pShadow->m_Source.c_str()), Texts(*menu)[0]);

    m_pCase->m_pItems->Add(Kind("Coin", ETK3ItemType(3))->GetRef());
    makeCurrent();
    menu->ForceUpdateEntryList();
    ASSERT_EQ(menu->Count(), 2);
    EXPECT_EQ(menu->Entry(0).m_iKind, kRetrieveItem);
    EXPECT_EQ(menu->m_Entries.Key(0), 1000.0f);
    EXPECT_EQ(menu->Entry(0).m_pItem, nullptr);
    EXPECT_EQ(m_pHero->m_eCurrentAction, kRetrieveItem);
}

// A case carried in the hand offers its place action while something else he carries fits it,
// unless its template takes both hands.
TEST_F(HudContainerMenus, ATwoHandedCaseOffersNoPlaceAction)
{
    auto* menu = Menu<STestActionMenu>("TestActionMenu");
    ZAction* place = ZAction::AddAction(m_pCase, "", "Place", AT_PLACEITEM, 0, m_pCase->GetRef(), 0, 0);
    ASSERT_NE(place, nullptr);
    place->m_lFlags = 0;
    m_pHero->AttachRHandItem(m_pCase->GetRef());
    ASSERT_EQ(m_pHero->GetRHandItem(), m_pCase);
    EXPECT_FALSE(menu->IsPlaceActionAvailable()) << "nothing carried fits";
    ZTK3Item* key = Kind("Key", ETK3ItemType(1));
    ASSERT_NE(m_pHero->InventoryList(), nullptr);
    m_pHero->InventoryList()->Add(REF(key->GetRef()));
    EXPECT_TRUE(menu->IsPlaceActionAvailable());
    EXPECT_TRUE(menu->IsItemContainerHasPlaceItamAction(m_pCase));
    m_pBox->SetItemHands(IH_TWOHANDED);
    EXPECT_FALSE(menu->IsPlaceActionAvailable());
    EXPECT_TRUE(menu->IsItemContainerHasPlaceItamAction(m_pCase));   // the one-container test has no hands test
}

// The pickup menu with a pistol in the right hand: a pistol of its kind (200) before a rifle
// (150) before a key (100); an object near that offers no pick-up is not listed.
TEST_F(HudContainerMenus, ThePickupMenuPutsTheHeldWeaponsKindFirst)
{
    auto weapon = [&](const char* name, ETK3ItemType kind) {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        t->m_eTK3ItemType = kind;
        return static_cast<ZItem*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
    };
    ZItem* held = weapon("Pistol_A", ETK3ItemType(2));
    ASSERT_NE(held, nullptr);
    m_pHero->AttachRHandItem(held->GetRef());
    ASSERT_NE(m_pHero->GetRHandWeapon(), nullptr);
    auto nearPickup = [&](ZItem* item) {
        m_Near.Add(item->GetRef());
        ZAction* a = ZAction::AddAction(item, "", "Pickup", AT_PICKUP, 0, item->GetRef(), 0, 0);
        EXPECT_NE(a, nullptr);
        a->m_lFlags = 0;
        return a;
    };
    ZItem* key = Kind("Key", ETK3ItemType(1));
    ZItem* rifle = weapon("Rifle_B", ETK3ItemType(4));
    ZItem* pistol = weapon("Pistol_C", ETK3ItemType(2));
    for (ZItem* item : {key, rifle, pistol})
        nearPickup(item);
    Near("lever", AT_GENERIC, 0);
    auto* menu = Menu<STestPickupMenu>("TestPickupMenu");
    menu->UpdateEntryList();
    ASSERT_EQ(menu->Count(), 4);
    EXPECT_EQ(menu->Entry(0).m_pTarget, pistol);
    EXPECT_EQ(menu->Entry(1).m_pTarget, rifle);
    EXPECT_EQ(menu->Entry(2).m_pTarget, key);
    EXPECT_EQ(menu->m_Entries.Key(0), 200.0f);
    EXPECT_EQ(menu->m_Entries.Key(1), 150.0f);
    EXPECT_EQ(menu->m_Entries.Key(2), 100.0f);
    EXPECT_EQ(menu->Entry(3).m_iKind, kCancel);
    // The fast pick-up takes the first; a ref that went stale leaves the near table.
    ZAction* first = menu->Entry(0).m_pAction;
    EXPECT_EQ(menu->PickupFast(), first);
    m_Near.Add(0x7FFFFF00u);
    const int before = m_Near.Count();
    menu->UpdateEntryList();
    EXPECT_EQ(m_Near.Count(), before - 1);
}

// The PC HUD layout moves the container menu's rows 20 right; the rows stay 16 apart below
// y + 12 either way.
TEST_F(HudContainerMenus, ThePcLayoutMovesTheRowsTwentyRight)
{
    const int32_t before = Settings()->m_lPcLayout;
    m_pMenu->m_fBaseX = 100.0f;
    m_pMenu->m_fBaseY = 50.0f;
    m_pCase->m_pItems->Add(Kind("A", ETK3ItemType(1))->GetRef());
    m_pMenu->Open(false, m_pCase);
    for (int32_t layout : {1, 2}) {
        Settings()->m_lPcLayout = layout;   // 1 off, 2 on
        m_pMenu->FrameUpdate();
        ASSERT_EQ(m_pMenu->Count(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(m_pMenu->Entry(i).m_vPos[0], layout == 2 ? 120.0f : 100.0f) << layout;
            EXPECT_EQ(m_pMenu->Entry(i).m_vPos[1], 62.0f + 16.0f * float(i)) << layout;
        }
    }
    Settings()->m_lPcLayout = before;
}

// Without its cursor the menu is off for the scene: opened on a case of two items it lists
// nothing, frame after frame.
// Drawn, the rows stand at (x + d, y + 12 + 16i) with their shadows one down and right, and the
// cursor at (x + d, y - e + 16 focus): d = 20 and e = 1 with the PC HUD layout, 0 and 2 without.
TEST_F(HudContainerMenus, ThePcLayoutMovesTheCursorRightAndLessHigh)
{
    const int32_t before = Settings()->m_lPcLayout;
    auto* menu = static_cast<SDrawnContainerMenu*>(
        m_pRoot->CreateGeom("dmenu", ZWINDOW::kClass, false)->AddEvent("TestDrawnContainerMenu"));
    ASSERT_NE(menu, nullptr);
    ZGEOM* cursor = m_pRoot->CreateGeom("dcursor", SDrawnSprite::kClass, false);
    menu->m_rCursor = ZGEOMREF(cursor->GetRef());
    menu->m_rTextGroup = ZGEOMREF(m_pRoot->CreateGeom("dtexts", ZWINGROUP::kClass, false)->GetRef());
    menu->Init();
    menu->PostInit2();
    menu->m_fBaseX = 100.0f;
    menu->m_fBaseY = 50.0f;
    m_pCase->m_pItems->Add(Kind("A", ETK3ItemType(1))->GetRef());
    menu->Open(false, m_pCase);
    const struct {
        int32_t m_lLayout;  // 1 off, 2 on
        float m_fD, m_fE;
    } kCases[] = {{1, 0.0f, 2.0f}, {2, 20.0f, 1.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_lLayout);
        Settings()->m_lPcLayout = c.m_lLayout;
        menu->FrameUpdate();
        ASSERT_EQ(menu->Count(), 2);
        menu->m_iFocus = 1;
        hudmenudrawtest::s_Drawn.clear();
        menu->Draw(nullptr, nullptr, nullptr, nullptr);
        const auto& drawn = hudmenudrawtest::s_Drawn;
        ASSERT_EQ(drawn.size(), 5u) << "two rows, two shadows and the cursor";
        for (int i = 0; i < 2; ++i) {
            const float x = 100.0f + c.m_fD, y = 62.0f + 16.0f * float(i);
            EXPECT_EQ(drawn[2 * i].m_pObject, menu->Entry(i).m_pText);
            EXPECT_EQ(drawn[2 * i].m_fX, x);
            EXPECT_EQ(drawn[2 * i].m_fY, y);
            EXPECT_EQ(drawn[2 * i + 1].m_pObject, menu->Entry(i).m_pShadow);
            EXPECT_EQ(drawn[2 * i + 1].m_fX, x + 1.0f);
            EXPECT_EQ(drawn[2 * i + 1].m_fY, y + 1.0f);
        }
        EXPECT_EQ(drawn[4].m_pObject, cursor);
        EXPECT_EQ(drawn[4].m_fX, 100.0f + c.m_fD);
        EXPECT_EQ(drawn[4].m_fY, 50.0f - c.m_fE + 16.0f);
    }
    menu->Close();
    hudmenudrawtest::s_Drawn.clear();
    menu->Draw(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(hudmenudrawtest::s_Drawn.empty()) << "closed, nothing";
    Settings()->m_lPcLayout = before;
}

TEST_F(HudContainerMenus, AMenuWithoutItsCursorListsNothing)
{
    auto* menu = static_cast<STestContainerMenu*>(
        m_pRoot->CreateGeom("bare", ZWINDOW::kClass, false)->AddEvent("TestContainerMenu"));
    ASSERT_NE(menu, nullptr);
    menu->m_rTextGroup = ZGEOMREF(m_pRoot->CreateGeom("btexts", ZWINGROUP::kClass, false)->GetRef());
    menu->Init();
    menu->PostInit2();
    EXPECT_TRUE(menu->m_bDisabled);
    for (ZTK3Item* item : {Kind("A", ETK3ItemType(1)), Kind("B", ETK3ItemType(2))})
        m_pCase->m_pItems->Add(item->GetRef());
    menu->Open(false, m_pCase);
    menu->FrameUpdate();
    menu->FrameUpdate();
    EXPECT_EQ(menu->Count(), 0);
}

TEST_F(HudContainerMenus, TheDropDisplayNamesTheHandItemOrTheBody)
{
    auto* drop = static_cast<ZDropDisplay*>(m_pRoot->CreateGeom("drop", ZWINGROUP::kClass, false)->AddEvent("DropDisplay"));
    ASSERT_NE(drop, nullptr);
    drop->m_rText = ZGEOMREF(m_pRoot->CreateGeom("t", ZLINEOBJ::kClass, false)->GetRef());
    drop->m_rShadow = ZGEOMREF(m_pRoot->CreateGeom("s", ZLINEOBJ::kClass, false)->GetRef());
    drop->m_rBar = ZGEOMREF(m_pRoot->CreateGeom("bar", ZWINOBJ::kClass, false)->GetRef());
    drop->Init();
    drop->Init2();
    ASSERT_FALSE(drop->m_bDisabled);
    // Its window group is hidden and marked 0x400: the display draws its pieces itself.
    EXPECT_NE(drop->m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden, 0u);
    EXPECT_NE(drop->m_pGeom->m_GeomControl & 0x400, 0);
    auto text = [&] { return std::string(drop->m_pText->m_Source.c_str()); };
    ZTK3Item* gun = Kind("Pistol", ETK3ItemType(2));
    ZTK3Item* coin = Kind("Coin", ETK3ItemType(3));
    m_pHero->AttachLHandItem(coin->GetRef());
    drop->UpdateText();
    EXPECT_EQ(text(), "ALLLEVELS/ITEMS/COIN/SHORTNAME");
    EXPECT_TRUE(drop->m_bShown);
    m_pHero->AttachRHandItem(gun->GetRef());
    drop->UpdateText();
    EXPECT_EQ(text(), "ALLLEVELS/ITEMS/PISTOL/SHORTNAME");
    EXPECT_EQ(drop->m_pLastLeft, nullptr);
    // A carried body, then a human shield, which hides the display.
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;
    drop->UpdateText();
    EXPECT_EQ(text(), "ALLLEVELS/ACTIONS/DROPBODY");
    m_pHero->m_lStatus &= ~ZPlayer::kStatusDragging;
    m_pHero->m_pHumanShieldVictim = Make<ZTK3Actor>(3, "shield");
    drop->UpdateText();
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(drop->m_bShown);
    m_pHero->m_pHumanShieldVictim = nullptr;
}

// The scene's event list runs the four HUD menus every frame: the drop display, updated only by
// the list, names what the right hand holds.
TEST_F(HudContainerMenus, TheSceneRunsTheFourMenusEveryFrame)
{
    const struct {
        const char* m_pName;
        unsigned m_lHost;
    } kMenus[] = {{"ActionMenu", ZWINDOW::kClass},
                  {"PickupMenu", ZWINDOW::kClass},
                  {"ContainerMenu", ZWINDOW::kClass},
                  {"DropDisplay", ZWINGROUP::kClass}};
    ZDropDisplay* drop = nullptr;
    for (const auto& m : kMenus) {
        ZEventBase* e = m_pRoot->CreateGeom(m.m_pName, m.m_lHost, false)->AddEvent(m.m_pName);
        ASSERT_NE(e, nullptr) << m.m_pName;
        EXPECT_NE(e->m_lActiveFlags & ZEventBase::kFrameUpdate, 0u) << m.m_pName;
        if (auto* d = dynamic_cast<ZDropDisplay*>(e))
            drop = d;
    }
    ASSERT_NE(drop, nullptr);
    drop->m_rText = ZGEOMREF(m_pRoot->CreateGeom("t", ZLINEOBJ::kClass, false)->GetRef());
    drop->m_rShadow = ZGEOMREF(m_pRoot->CreateGeom("s", ZLINEOBJ::kClass, false)->GetRef());
    drop->m_rBar = ZGEOMREF(m_pRoot->CreateGeom("bar", ZWINOBJ::kClass, false)->GetRef());
    drop->Init();
    drop->Init2();
    m_pHero->AttachRHandItem(Kind("Pistol", ETK3ItemType(2))->GetRef());
    drop->OnlyUpdateMe(true);
    g_pEngineData->m_EventList.FrameUpdate();
    drop->OnlyUpdateMe(false);
    EXPECT_STREQ(drop->m_pText->m_Source.c_str(), "ALLLEVELS/ITEMS/PISTOL/SHORTNAME");
    // Switched off by the display, it is left out of the frame.
    drop->Disable();
    m_pHero->m_lStatus |= ZPlayer::kStatusDragging;
    drop->OnlyUpdateMe(true);
    g_pEngineData->m_EventList.FrameUpdate();
    drop->OnlyUpdateMe(false);
    EXPECT_STREQ(drop->m_pText->m_Source.c_str(), "ALLLEVELS/ITEMS/PISTOL/SHORTNAME");
    m_pHero->m_lStatus &= ~ZPlayer::kStatusDragging;
}

// The GUI manager on the game's own world: the player, its carried items, the level control and
// the event camera of the game data.
class GuiGameWorld : public HudContainerMenus {
protected:
    void SetUp() override
    {
        HudContainerMenus::SetUp();
        ZTK3CameraEventCameraClass::StaticReset();
        m_Gui.emplace();
    }
    void TearDown() override
    {
        m_Gui.reset();
        ZTK3CameraEventCameraClass::StaticReset();
        HudContainerMenus::TearDown();
    }
    // A scene object lives in place, never on the heap.
    std::optional<ZGui> m_Gui;
};

TEST_F(GuiGameWorld, ADeadPlayerFailsTheMissionThroughTheLevelControl)
{
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    m_Gui->World()->MissionFailed("AllLevels/Interface/MissionFailed/TeskerDied");
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeFailed);
    EXPECT_STREQ(level.m_szFailedReason, "AllLevels/Interface/MissionFailed/TeskerDied");
    m_Game.m_pLevelControl = nullptr;
    m_Gui->World()->MissionFailed("AllLevels/Interface/MissionFailed/TeskerDied");   // none: nothing
}

TEST_F(GuiGameWorld, TheInventoryOpensForAnythingButAmmunition)
{
    EXPECT_FALSE(m_Gui->HasOtherThanAmmo());
    auto* rounds = Template<ZItemTemplateAmmo>("Rounds");
    kvntest::CarriedList(m_pHero).Add(Item(rounds)->GetRef());
    kvntest::CarriedList(m_pHero).Add(Item(rounds)->GetRef());
    EXPECT_FALSE(m_Gui->HasOtherThanAmmo());
    kvntest::CarriedList(m_pHero).Add(Kind("Key", ETK3ItemType(1))->GetRef());
    EXPECT_TRUE(m_Gui->HasOtherThanAmmo());
}

TEST_F(GuiGameWorld, FullScreenMenusHideTheEventCameraUntilTheyClose)
{
    for (int32_t kind : {ZGui::kMenuInventory, ZGui::kMenuIngame, ZGui::kMenuLoadResult}) {
        m_Gui->MenuOpened(true, kind);
        EXPECT_TRUE(ZTK3CameraEventCameraClass::IsHidden()) << kind;
        m_Gui->MenuOpened(false, kind);
        EXPECT_FALSE(ZTK3CameraEventCameraClass::IsHidden()) << kind;
    }
    // A hide another part of the game asked for stays.
    ZTK3CameraEventCameraClass::HideEventCamera();
    m_Gui->MenuOpened(true, ZGui::kMenuIngame);
    m_Gui->MenuOpened(false, ZGui::kMenuIngame);
    EXPECT_TRUE(ZTK3CameraEventCameraClass::IsHidden());
}

// Cancel's sound 12 stops the menu sound set's current sound first, so a set that plays one
// sound at a time does not refuse it.
TEST_F(GuiGameWorld, TheCancelSoundStopsTheCurrentMenuSound)
{
    ZSDOwner sounds;
    sounds.m_bMode = 1;
    sounds.m_fBlockedUntil = 1.0e6f;   // a long sound is playing
    m_Game.m_pAudioOSD = &sounds;
    m_Gui->World()->PlayMenuSound(12);
    m_Game.m_pAudioOSD = nullptr;
    EXPECT_LT(sounds.m_fBlockedUntil, 1.0e6f);
}

}  // namespace
