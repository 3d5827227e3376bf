// The weapon selector as a window element of the game's menus: the item and detail buttons of
// the visible rows, the focus place that decides whether up and down scroll, the kind the detail
// view is to show, the detail buttons following the input device and the way out to the right.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/hud/spritecreator.h"
#include "game/gui/menus/weaponselector.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "host/settings.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kSelectorMenu = R"(
<ColorSetDefinition Name="Default" />
<ButtonGraphicDefinition Name="WSUp" W="20" H="10"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<ButtonGraphicDefinition Name="WSDown" W="20" H="10"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<ButtonGraphicDefinition Name="WSItem" W="240" H="30"><GraphicElement Name="WeaponIcon01" /></ButtonGraphicDefinition>
<Window Name="WeaponSelectMenu">
  <GuiElement Type="WeaponSelector" Name="Weapons" X="40" Y="60" ButtonGraphicUp="WSUp" ButtonGraphicDown="WSDown" ButtonGraphic="WSItem" Arrow="300 0" RightFocus="Defaults" />
  <GuiElement Type="DefaultButton" Name="Defaults" X="400" Y="60" Text="%Defaults" />
</Window>
)";

class WeaponSelectorWindow : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        ZWINGROUP* resources = Make<ZWINGROUP>(m_pRoot, "Resources");
        ZWINGROUP* fonts = Make<ZWINGROUP>(m_pRoot, "Fonts");
        ZWINGROUP* lines = Make<ZWINGROUP>(resources, "LineObjs");
        for (int i = 0; i < 60; ++i)
            Make<ZLINEOBJ>(lines, "Line");
        ZWINGROUP* buttons = Make<ZWINGROUP>(resources, "Buttons");
        for (int i = 0; i < 30; ++i)
            Make<ZBUTTON>(buttons, "Button");
        ZWINGROUP* groups = Make<ZWINGROUP>(resources, "Groups");
        for (int i = 0; i < 20; ++i)
            Make<ZWINGROUP>(groups, "Group");
        ZWINGROUP* parts = Make<ZWINGROUP>(resources, "ButtonGraphic");
        m_pIconPool = parts;
        for (int i = 0; i < 4; ++i)
            Make<ZWINPIC>(parts, "Arrow");
        for (int i = 0; i < 24; ++i)
            Make<ZWINPIC>(parts, "WeaponIcon01");
        ZWINGROUP* graphics = Make<ZWINGROUP>(resources, "Graphic");
        for (int i = 0; i < 2; ++i)
            Make<ZWINPIC>(Make<ZWINGROUP>(graphics, "WSSeperator01"), "Line");
        Make<ZWINGROUP>(resources, "Frames");
        for (const char* name : {"Header", "Menu", "Text"})
            m_Font.Install(Make<ZTTFONT>(fonts, name));
        m_pSystem->GetResources()->SetupResourceGroups(resources, fonts);
        ZWINDOW* menu = Make<ZWINDOW>(m_pWindows, "SelectorMenu");
        m_pSystem->SetWindow(menu);
        m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_Windows, Make<ZWINGROUP>(menu, "Windows"));
        m_pGame->m_pMenuElements->m_pGUISystem = m_pSystem;
        SetGuiSceneGeom("MenuZWindows", m_pWindows);
        std::string text = kSelectorMenu;
        ZGUIXMLReader2 reader;
        reader.ParseText(text.data(), int(text.size()), "test", m_pGame->m_pMenuElements, "test");
        m_bPcMouse = Settings()->m_bPcMouse;
        Settings()->m_bPcMouse = true;
        g_pSysInterface->m_bGamepadActive = 0;
        Linking().ClearSuitcase();
        for (int k = 0; k < 400; ++k)
            Linking().RemoveAvailableItem(k);
        for (int kind : {10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 33, 34})   // 13 rows with the header
            ASSERT_TRUE(Linking().AddAvailableItemOfType(kind, true)) << kind;
    }
    void TearDown() override
    {
        g_pSysInterface->m_bGamepadActive = 0;
        Settings()->m_bPcMouse = m_bPcMouse;
        RemoveGuiSceneGeom("MenuZWindows");
        MenuFlow::TearDown();
    }
    ZWeaponSelector* Open()
    {
        auto* selector = dynamic_cast<ZWeaponSelector*>(m_pGame->m_pMenuElements->GetGUIElement("Weapons"));
        if (!selector || !m_pSystem->OpenWindow("WeaponSelectMenu", true, false))
            return nullptr;
        return selector;
    }
    static int Sub(ZWINGROUP* control) { return IGUIElement::GetId(static_cast<ZCONTROL*>(control)->GetControlId()); }
    static bool Hidden(ZWINGROUP* group) { return group && (group->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden); }
    ZTK3MenuElements& Store() { return *ZTK3MenuElements::Instance(); }

    kvntest::STestFont m_Font;
    ZWINGROUP* m_pIconPool = nullptr;
    bool m_bPcMouse = false;
};

TEST_F(WeaponSelectorWindow, TheFocusedRowDecidesScrollingAndTheDetailKind)
{
    ZWeaponSelector* selector = Open();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->m_iRows, 13);
    ASSERT_EQ(selector->m_iButtons, 9) << "the header takes the first of ten rows";
    EXPECT_EQ(Sub(selector->m_apItemButtons[0]), 10);
    EXPECT_EQ(Sub(selector->m_apDetailButtons[0]), 1010);
    EXPECT_TRUE(Hidden(selector->m_pUp));
    EXPECT_FALSE(Hidden(selector->m_pDown));

    // Inside the list ZW_DOWN only moves the focus; the focused row names the detail kind.
    m_pWindows->SetFocusedControl(selector->m_apItemButtons[4]);
    Store().m_bResetDetailView = 1;
    selector->Update(false);
    EXPECT_EQ(selector->m_iFocusPos, 2);
    EXPECT_EQ(Store().m_iDetailWeaponType, 14);
    EXPECT_EQ(Store().m_bResetDetailView, 0);
    selector->Click(ZW_DOWN, Sub(selector->m_apItemButtons[4]), m_pSystem);
    EXPECT_EQ(selector->m_iScroll, 0);

    // On the last row it scrolls, and the focus stays on the last row.
    m_pWindows->SetFocusedControl(selector->m_apItemButtons[8]);
    selector->Update(false);
    EXPECT_EQ(selector->m_iFocusPos, 0);
    selector->Click(ZW_DOWN, Sub(selector->m_apItemButtons[8]), m_pSystem);
    EXPECT_EQ(selector->m_iScroll, 1);
    ASSERT_EQ(selector->m_iButtons, 10);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), selector->m_apItemButtons[9]);
    EXPECT_FALSE(Hidden(selector->m_pUp));

    // A detail button names its item's kind too, and counts as the first row.
    m_pWindows->SetFocusedControl(selector->m_apDetailButtons[0]);
    selector->Update(false);
    EXPECT_EQ(selector->m_iFocusPos, 1);
    EXPECT_EQ(Store().m_iDetailWeaponType, 10);
    selector->Click(ZW_UP, Sub(selector->m_apDetailButtons[0]), m_pSystem);
    EXPECT_EQ(selector->m_iScroll, 0);
    EXPECT_EQ(m_pWindows->GetFocusedControl(), selector->m_apItemButtons[0]);

    // A detail button opens the detail window.
    AddWindow("WeaponDetailsMenu", false);
    selector->Click(ZW_SELECT, 1000 + 11, m_pSystem);
    EXPECT_EQ(Stack().back(), "WeaponDetailsMenu");
}

TEST_F(WeaponSelectorWindow, DetailButtonsFollowTheInputDevice)
{
    ZWeaponSelector* selector = Open();
    ASSERT_NE(selector, nullptr);
    ASSERT_GT(selector->m_iButtons, 2);
    ZBUTTON* item = selector->m_apItemButtons[2];
    ZBUTTON* detail = selector->m_apDetailButtons[2];
    m_pWindows->SetFocusedControl(detail);
    selector->Update(false);
    EXPECT_FALSE(Hidden(detail));
    EXPECT_EQ(item->GetNextFocus(ZCONTROL::FOCUS_Right), detail);
    EXPECT_TRUE(selector->m_bNoRightLink);

    // A pad takes over: the detail buttons go and their focus moves to the item button, which
    // has no right neighbour now; right then leaves for the named element.
    g_pSysInterface->m_bGamepadActive = 1;
    selector->Update(false);
    EXPECT_TRUE(Hidden(detail));
    EXPECT_EQ(m_pWindows->GetFocusedControl(), item);
    EXPECT_EQ(item->GetNextFocus(ZCONTROL::FOCUS_Right), nullptr);
    selector->Update(false);
    EXPECT_TRUE(selector->m_bNoRightLink);
    selector->Click(ZW_RIGHT, Sub(item), m_pSystem);
    ASSERT_NE(m_pWindows->GetFocusedControl(), nullptr);
    EXPECT_NE(m_pWindows->GetFocusedControl(), item) << "the right element took the focus";

    // The mouse again: they are back and linked.
    g_pSysInterface->m_bGamepadActive = 0;
    m_pWindows->SetFocusedControl(item);
    selector->Update(false);
    EXPECT_FALSE(Hidden(detail));
    EXPECT_EQ(item->GetNextFocus(ZCONTROL::FOCUS_Right), detail);
    EXPECT_FALSE(selector->m_bNoRightLink);
}

// The header rows show their separator line 5 above the row and their text 8 below it; item
// buttons show their kind's HUD sprite, scaled to 0.8, when the scene's sprite creator has it.
TEST_F(WeaponSelectorWindow, HeadersHaveSeparatorsAndItemsTheirHudSprites)
{
    auto* sprites = static_cast<ZSpriteCreator*>(m_pRoot->CreateGeom("Sprites", ZSpriteCreator::kClass, false));
    SetGuiSceneGeom("rSpriteCreator", sprites);
    sprites->m_aKinds[2].m_lArray = 4321;   // kinds 10 to 20
    sprites->m_aKinds[1].m_lArray = 0;      // kinds 33 and 34: none
    ZWeaponSelector* selector = Open();
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(selector->m_apSeparators[0], nullptr);
    ASSERT_NE(selector->m_apSeparators[1], nullptr);
    EXPECT_TRUE(Hidden(selector->m_apSeparators[0])) << "no custom weapons, no custom header";
    EXPECT_FALSE(Hidden(selector->m_apSeparators[1]));
    float at[3];
    selector->m_apSeparators[1]->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 41.0f);
    EXPECT_FLOAT_EQ(at[1], 54.0f);
    selector->m_apHeaders[1]->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 40.0f + 195.0f);
    EXPECT_FLOAT_EQ(at[1], 67.0f);

    auto icon = [](ZBUTTON* button) -> ZWINOBJ* {
        for (ZBaseGeom* r = button->m_pFirstChild; r; r = r->Next())
            if (r->m_pGeom && std::string(r->m_pGeom->GetName()) == "WeaponIcon01")
                return static_cast<ZWINOBJ*>(r->m_pGeom);
        return nullptr;
    };
    ZWINOBJ* pistol = icon(selector->m_apItemButtons[0]);
    ASSERT_NE(pistol, nullptr);
    EXPECT_FLOAT_EQ(pistol->m_vScale[0], 0.8f);
    EXPECT_FLOAT_EQ(pistol->m_vScale[1], 0.8f);

    // Scrolled to the end: kinds 33 and 34 have no sprite array, so their icons stay as they are.
    selector->m_iScroll = 3;
    selector->SetupGraphics();
    EXPECT_TRUE(Hidden(selector->m_apSeparators[1])) << "the header scrolled away";
    ZWINOBJ* last = icon(selector->m_apItemButtons[selector->m_iButtons - 1]);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->m_vScale[0], 1.0f);
    RemoveGuiSceneGeom("rSpriteCreator");
}

}  // namespace

namespace {

// The icon pictures come from a pool and go back to it on every layout: a row whose kind has no
// sprite (or whose kind's sprite is 18) never shows a picture another row changed.
TEST_F(WeaponSelectorWindow, PooledIconsDoNotKeepAnotherRowsSprite)
{
    auto* sprites = static_cast<ZSpriteCreator*>(m_pRoot->CreateGeom("Sprites", ZSpriteCreator::kClass, false));
    SetGuiSceneGeom("rSpriteCreator", sprites);
    sprites->m_aKinds[2].m_lArray = 4321;   // kinds 10 to 20
    sprites->m_aKinds[1].m_lArray = 0;      // kinds 33 and 34: none
    // Every icon picture has a sprite array of its own prim, so a changed prim shows.
    std::vector<std::pair<ZWINOBJ*, uint32_t>> own;
    for (ZBaseGeom* r = m_pIconPool->m_pFirstChild; r; r = r->Next())
        if (r->m_pGeom && std::string(r->m_pGeom->GetName()) == "WeaponIcon01") {
            auto* pic = static_cast<ZWINOBJ*>(r->m_pGeom);
            Quads(pic, {{0, 0, 8, 8}});
            own.emplace_back(pic, pic->m_pPrimList[0]);
        }
    ASSERT_EQ(own.size(), 24u);
    ZWeaponSelector* selector = Open();
    ASSERT_NE(selector, nullptr);
    auto icon = [](ZBUTTON* button) -> ZWINOBJ* {
        for (ZBaseGeom* r = button->m_pFirstChild; r; r = r->Next())
            if (r->m_pGeom && std::string(r->m_pGeom->GetName()) == "WeaponIcon01")
                return static_cast<ZWINOBJ*>(r->m_pGeom);
        return nullptr;
    };
    ZWINOBJ* first = icon(selector->m_apItemButtons[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_pPrimList[0], 4321u);
    // Laid out again and again at the end of the list, the pool goes round more than once.
    selector->m_iScroll = 3;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        selector->SetupGraphics();
        ZWINOBJ* last = icon(selector->m_apItemButtons[selector->m_iButtons - 1]);
        ASSERT_NE(last, nullptr);
        EXPECT_FLOAT_EQ(last->m_vScale[0], 1.0f);
        for (const auto& [pic, prim] : own)
            if (pic == last)
                EXPECT_EQ(last->m_pPrimList[0], prim);
    }
    // Given back, every picture is as the pool had it.
    selector->ReleaseResources(m_pSystem->GetResources());
    for (const auto& [pic, prim] : own) {
        EXPECT_EQ(pic->m_pPrimList[0], prim);
        EXPECT_FLOAT_EQ(pic->m_vScale[0], 1.0f);
    }
    RemoveGuiSceneGeom("rSpriteCreator");
}

}  // namespace
