// The equipment upgrade screen as a window of the game's menus: the carousel's slots with their
// backgrounds, tier graphics and numbers, the centre's tier colour, the main button's colours and
// the arrows' links; the information panel's texts, price and model, and "NotAvailable" beyond
// the money tier.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/foundation/sysinterface.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/campaign/moneysystem.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/desktop/menumousescene.h"
#include "game/gui/hud/guitool.h"
#include "game/gui/menus/upgradeinfo.h"
#include "game/gui/menus/upgradeselector.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menu3dcam.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// "Tiers" and "Poor" give a focus colour as well, read as colour 1, while colour 0 is the normal
// one. The panel finds the carousel by its name, so renaming "Carousel" in one place would cut the
// link. Both arrow buttons are built from the picture "Arrow".
const char* const kUpgradeMenu = R"(
<ColorSetDefinition Name="Default" NormalColor="255,255,255,255" />
<ColorSetDefinition Name="Tiers" NormalColor="10,20,30,255" FocusColor="200,100,50,255" />
<ColorSetDefinition Name="Poor" NormalColor="128,0,0,255" FocusColor="128,0,0,255" />
<ColorSetDefinition Name="Rich" NormalColor="0,128,0,255" />
<ButtonGraphicDefinition Name="ArrowLeft" W="20" H="10"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<ButtonGraphicDefinition Name="ArrowRight" W="20" H="10"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<Window Name="ItemUpgradeMenu">
  <GuiElement Type="ItemUpgradeSelector" Name="Carousel" X="20" Y="100" TierColorSet="Tiers" NonBuyableColorSet="Poor" />
  <GuiElement Type="UpgradeInfo" Name="Info" X="20" Y="250" UpgradeSelector="Carousel" NonBuyableColorSet="Poor" BuyableColorSet="Rich" />
</Window>
)";

class UpgradeWindow : public MenuFlow {
protected:
    // Builds by hand what a loaded menu scene would supply: pools of lines, buttons, groups and
    // pictures, the fonts, a camera, the models and the texts. The menu text is parsed into the
    // game's menu elements after all of these are in place.
    void SetUp() override
    {
        MenuFlow::SetUp();
        ZWINGROUP* resources = Make<ZWINGROUP>(m_pRoot, "Resources");
        ZWINGROUP* fonts = Make<ZWINGROUP>(m_pRoot, "Fonts");
        ZWINGROUP* lines = Make<ZWINGROUP>(resources, "LineObjs");
        for (int i = 0; i < 80; ++i)
            Make<ZLINEOBJ>(lines, "Line");
        ZWINGROUP* buttons = Make<ZWINGROUP>(resources, "Buttons");
        for (int i = 0; i < 10; ++i)
            Make<ZBUTTON>(buttons, "Button");
        ZWINGROUP* groups = Make<ZWINGROUP>(resources, "Groups");
        for (int i = 0; i < 40; ++i)
            Make<ZWINGROUP>(groups, "Group");
        ZWINGROUP* parts = Make<ZWINGROUP>(resources, "ButtonGraphic");
        for (int i = 0; i < 4; ++i)
            Make<ZWINPIC>(parts, "Arrow");
        ZWINGROUP* graphics = Make<ZWINGROUP>(resources, "Graphic");
        // Eight copies of each picture, because several slots can show the same one at once:
        // "FrameGray01" alone is needed six times.
        for (const char* name : {"BackgroundGray01", "BackgroundGreen01", "BackgroundBetter01", "FrameGray01",
                                 "KeyDisabled01", "MedicineDisabled01", "EquipmentDisabled01", "KeyUnattainable01",
                                 "MedicineUnattainable01", "EquipmentUnattainable01", "Tier101", "Tier201", "Tier301",
                                 "Tier401", "Tier501", "MedicineSmall", "EquipmentSmall", "KeySmall"})
            for (int i = 0; i < 8; ++i)
                Make<ZWINPIC>(Make<ZWINGROUP>(graphics, name), "Picture");
        Make<ZWINPIC>(Make<ZWINGROUP>(graphics, "FrameWhite01"), "Picture");
        Make<ZWINGROUP>(resources, "Frames");
        for (const char* name : {"Header", "Menu", "Text"})
            m_Font.Install(Make<ZTTFONT>(fonts, name));
        // Comes after the pools are filled, so the resource manager is handed complete groups.
        m_pSystem->GetResources()->SetupResourceGroups(resources, fonts);
        m_pStage = Group(m_pRoot, "Stage");
        // The camera hangs under the stage group, and the panel later moves its model into that
        // same group. Its z of -100 is the value checked once the window has closed.
        m_pCamera = static_cast<ZCAMERA*>(m_pStage->CreateGeom("InfoCam", ZCAMERA::kClass, false));
        const float camAt[3] = {0.0f, 0.0f, -100.0f};
        m_pCamera->SetPos(camAt);
        // The camera is registered by name before the 3-D views are created, so that it can
        // already be found at that point.
        SetGuiSceneGeom("Menu3DCam01", m_pCamera);
        m_pSystem->GetResources()->CreateMenu3DViews(133);
        m_pModels = Group(m_pRoot, "ItemUpgrades");
        m_pPainkillers = Group(m_pModels, "Painkillers");
        // The x of 30 lets a test see that the model keeps its own x and y when it is moved to the
        // stage.
        const float shelfAt[3] = {30.0f, 0.0f, 0.0f};
        m_pPainkillers->SetPos(shelfAt);
        Group(m_pPainkillers, "Box");
        Group(m_pModels, "ImprovedBinocularOptics");
        SetGuiSceneGeom("Item_Upgrades", m_pModels);
        ZWINDOW* menu = Make<ZWINDOW>(m_pWindows, "UpgradeMenu");
        m_pSystem->SetWindow(menu);
        m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_Windows, Make<ZWINGROUP>(menu, "Windows"));
        m_pGame->m_pMenuElements->m_pGUISystem = m_pSystem;
        SetGuiSceneGeom("MenuZWindows", m_pWindows);
        // Only "Painkillers" has texts and, above, a model with a box. The tests can thus compare
        // an upgrade with full data to one with none.
        UseTexts("{'AllLevels': {'Interface': {'NotAvailable': {'text': 'Locked'}, 'Price': {'text': 'Price'}, "
                 "'Purchased': {'text': 'Owned'}, 'Buttons': {'UpgradeBuy': {'text': 'Buy'}, 'NotAvailable': {'text': 'Locked'}}}, "
                 "'Upgrades': {'ItemUpgrades': {'Painkillers': {'Name': {'text': 'Pills'}, 'Info1': {'text': 'Heals'}}}}}}");
        // A copy, because the parser is handed a writable pointer and kUpgradeMenu is a constant.
        std::string text = kUpgradeMenu;
        ZGUIXMLReader2 reader;
        reader.ParseText(text.data(), int(text.size()), "test", m_pGame->m_pMenuElements, "test");
        m_bPcMouse = Settings()->m_bPcMouse;
        Settings()->m_bPcMouse = true;
        g_pSysInterface->m_bGamepadActive = 0;
        g_pSysInterface->m_FrameTime.secs = 0;
        ZMoneySystem& money = *m_pGame->m_pMoneySystem;
        for (int t = 0; t < 5; ++t) {
            money.m_Prices.TierThresholds[t] = 1000000 * t;
            money.m_Prices.UpgradePrices[t] = 100 * (t + 1);
        }
        // Less than the cheapest price of 100, so the carousel opens with an upgrade that is in
        // reach by tier but not by money. Tests that need to buy raise it.
        Linking().Active().money = 50;
    }
    void TearDown() override
    {
        Settings()->m_bPcMouse = m_bPcMouse;
        // The names are taken out before the base class tears down, so that none is left pointing
        // at an object of a finished test.
        for (const char* name : {"MenuZWindows", "Menu3DCam01", "Item_Upgrades"})
            RemoveGuiSceneGeom(name);
        MenuFlow::TearDown();
    }
    // "(none)" means that there is no line object at all, while "" is a line without text. The
    // empty carousel test depends on the difference.
    static const char* Text(ZWINGROUP* group)
    {
        ZLINEOBJ* line = IGUIElement::GetFirstLineObj(group);
        return line ? line->m_Source.c_str() : "(none)";
    }
    static std::string GraphicName(ZWINGROUP* graphic) { return graphic ? graphic->GetName() : "(none)"; }
    // The colour of the group's first picture without its top byte, so comparisons ignore alpha. A
    // missing group or picture gives 0, which none of the colour sets above uses.
    static unsigned Colour(ZWINGROUP* graphic)
    {
        ZBaseGeom* r = graphic ? graphic->m_pFirstChild : nullptr;
        return r && r->m_pGeom && r->m_pGeom->IsA<ZWINOBJ>() ? (static_cast<ZWINOBJ*>(r->m_pGeom)->m_lColor & 0xFFFFFFu) : 0u;
    }
    // Reads the hidden flag of the group itself and not of its parents. A null group counts as not
    // hidden.
    static bool Hidden(ZWINGROUP* group) { return group && (group->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden); }
    ZColorSet* Set(const char* name) { return m_pGame->m_pMenuElements->GetColorSet(name); }

    kvntest::STestFont m_Font;
    bool m_bPcMouse = false;
    ZGROUP* m_pStage = nullptr;
    ZCAMERA* m_pCamera = nullptr;
    ZGROUP* m_pModels = nullptr;
    ZGROUP* m_pPainkillers = nullptr;
};

TEST_F(UpgradeWindow, TheCarouselShowsItsSlotsAndTheCentreUpgrade)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("ItemUpgradeMenu", true, false));
    auto* carousel = dynamic_cast<ZItemUpgradeSelector*>(m_pGame->m_pMenuElements->GetGUIElement("Carousel"));
    ASSERT_NE(carousel, nullptr);
    ASSERT_NE(carousel->m_pCarousel, nullptr);
    float at[3];
    carousel->m_pGroup->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 20.0f);
    carousel->m_pCarousel->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], -52.0f) << "the strip starts a slot's overhang left of the element";
    // Eleven upgrades with the first in the centre: 10 11 1 2 3 4.
    const char* numbers[6] = {"10", "11", "1", "2", "3", "4"};
    for (int k = 0; k < 6; ++k) {
        const ZUpgradeSelector::SWeaponUpgrade& slot = carousel->m_aSlots[k];
        ASSERT_NE(slot.m_pGroup, nullptr) << k;
        EXPECT_STREQ(Text(slot.m_pNumber), numbers[k]) << k;
        slot.m_pGroup->GetPos(at);
        EXPECT_FLOAT_EQ(at[0], 92.0f * float(k + 1)) << k;
        EXPECT_EQ(GraphicName(slot.m_pFrame), "FrameGray01");
        ASSERT_NE(slot.m_pTier, nullptr) << k;
        slot.m_pTier->GetPos(at);
        EXPECT_FLOAT_EQ(at[0], 22.0f);
        EXPECT_FLOAT_EQ(at[1], 63.0f);
        // Slot 2 takes the focus colour 200,100,50 and the others the normal colour 10,20,30. This
        // is how the strip marks its centre.
        EXPECT_EQ(Colour(slot.m_pTier), (Set("Tiers")->GetColor(k == 2 ? 1 : 0) & 0xFFFFFFu)) << "the centre's tier colour " << k;
    }
    // Slot 2 is the painkillers (tier 0, buyable); slot 5 the kevlar vest (tier 1, out of reach).
    EXPECT_EQ(GraphicName(carousel->m_aSlots[2].m_pBackground), "BackgroundGray01");
    EXPECT_EQ(GraphicName(carousel->m_aSlots[2].m_pIcon), "MedicineDisabled01");
    EXPECT_EQ(GraphicName(carousel->m_aSlots[2].m_pTier), "Tier101");
    // Slot 5 shows number 4, which is index 3. Its tier 1 begins at 1000000, far above the 50 at
    // hand, so it gets the "Unattainable" icon and not the "Disabled" one of an upgrade that can
    // be bought.
    EXPECT_EQ(GraphicName(carousel->m_aSlots[5].m_pIcon), "EquipmentUnattainable01");
    // The tier pictures count from one while the tiers count from zero: tier 1 is shown by
    // "Tier201".
    EXPECT_EQ(GraphicName(carousel->m_aSlots[5].m_pTier), "Tier201");
    EXPECT_NE(carousel->m_pWhiteFrame, nullptr);

    // 50 of money does not buy a 100 upgrade: the main button takes the non-buyable colours.
    ASSERT_NE(carousel->m_pMainButton, nullptr);
    EXPECT_STREQ(Text(carousel->m_pMainButton), "Buy");
    ZLINEOBJ* label = IGUIElement::GetFirstLineObj(carousel->m_pMainButton);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((label->m_lColor & 0xFFFFFFu), (Set("Poor")->GetColor(0) & 0xFFFFFFu));
    Linking().Active().money = 500;
    // The amount was changed behind the carousel's back, so it has to lay itself out again. The
    // same label object is then read for its new colour.
    carousel->Invalidate();
    EXPECT_NE((label->m_lColor & 0xFFFFFFu), (Set("Poor")->GetColor(0) & 0xFFFFFFu));

    // With the mouse additions the arrows lead to the main button.
    ASSERT_NE(carousel->m_pLeftArrow, nullptr);
    EXPECT_EQ(carousel->m_pLeftArrow->GetNextFocus(ZCONTROL::FOCUS_Right), carousel->m_pMainButton);
    EXPECT_EQ(carousel->m_pRightArrow->GetNextFocus(ZCONTROL::FOCUS_Left), carousel->m_pMainButton);
    // The element takes the focus by passing it on to the main button, not by holding it itself.
    EXPECT_TRUE(carousel->SetFocus(true));
    EXPECT_EQ(m_pWindows->GetFocusedControl(), carousel->m_pMainButton);

    // A move glides the strip; when it ends the new centre (slot 3 after a move right) is lit.
    carousel->Click(ZW_RIGHT, 0, m_pSystem);
    g_pSysInterface->m_FrameTime.secs += 150;
    carousel->Update(false);
    carousel->m_aSlots[0].m_pGroup->GetPos(at);
    EXPECT_LT(at[0], 92.0f);
    g_pSysInterface->m_FrameTime.secs += 400;
    carousel->Update(false);
    carousel->m_aSlots[0].m_pGroup->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 0.0f);
    // The strip has moved one slot to the left without renumbering, so the upgrade in focus is now
    // in slot 3 and the focus colour has to move there from slot 2.
    EXPECT_EQ(Colour(carousel->m_aSlots[3].m_pTier), (Set("Tiers")->GetColor(1) & 0xFFFFFFu));

    m_pSystem->CloseWindow(false);
    // The pointers must be cleared on closing, because the carousel outlives its window's groups
    // and buttons and would otherwise go on using them.
    EXPECT_EQ(carousel->m_pMainButton, nullptr);
    EXPECT_EQ(carousel->m_aSlots[0].m_pGroup, nullptr);
}

TEST_F(UpgradeWindow, TheInfoPanelFollowsTheCentreUpgrade)
{
    // Set before the window opens, so the first layout already finds the price of 100 within reach
    // and uses the "Rich" colour.
    Linking().Active().money = 500;
    ASSERT_TRUE(m_pSystem->OpenWindow("ItemUpgradeMenu", true, false));
    auto* carousel = dynamic_cast<ZItemUpgradeSelector*>(m_pGame->m_pMenuElements->GetGUIElement("Carousel"));
    auto* info = dynamic_cast<ZUpgradeInfo*>(m_pGame->m_pMenuElements->GetGUIElement("Info"));
    ASSERT_NE(carousel, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_Header]), "Pills");
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_Info1]), "Heals");
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_PriceLabel]), "Price");
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_PriceValue]), "100");
    EXPECT_EQ(IGUIElement::GetFirstLineObj(info->m_apTexts[ZUpgradeInfo::TEXT_PriceValue])->m_lColor & 0xFFFFFFu,
              Set("Rich")->GetColor(0) & 0xFFFFFFu);
    float at[3];
    info->m_apTexts[ZUpgradeInfo::TEXT_PriceValue]->GetPos(at);
    EXPECT_GT(at[0], 250.0f + 5.0f) << "right of the label";
    EXPECT_TRUE(Hidden(info->m_apTexts[ZUpgradeInfo::TEXT_NotAvailable]));
    EXPECT_EQ(GraphicName(info->m_pSmallIcon), "MedicineSmall");
    // The model stands beside the camera at its former x and y, and the camera looks at it.
    EXPECT_EQ(info->m_pModel, m_pPainkillers);
    // The model is not copied: the group itself is taken out of "Item_Upgrades" and hung under the
    // camera's parent, so it has to be given back later.
    EXPECT_EQ(m_pPainkillers->ParentGroup(), m_pStage);
    m_pPainkillers->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 30.0f);
    EXPECT_FLOAT_EQ(at[2], 0.0f);
    float look[9];
    m_pCamera->GetMat(look);
    EXPECT_NEAR(look[0], 1.0f, 1e-5f) << "the camera's z row points at the model";

    // Bought: "Purchased" in the element's colour 0.
    carousel->Select();
    // The panel is not told of the purchase. It notices the new state only when it is updated.
    info->Update(false);
    EXPECT_EQ(carousel->m_pSource->GetState(0), 2);
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_PriceValue]), "Owned");

    // The kevlar vest's tier is beyond the money tier: only "NotAvailable".
    carousel->m_iFocus = 3;
    info->Update(false);
    // Giving the old model back must not depend on finding a new one: here the lookup fails and
    // the painkillers still return to their shelf.
    EXPECT_EQ(m_pPainkillers->ParentGroup(), m_pModels) << "the previous model went back";
    EXPECT_EQ(info->m_pModel, nullptr) << "no model of that name";
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_Header]), "Locked");
    EXPECT_FALSE(Hidden(info->m_apTexts[ZUpgradeInfo::TEXT_NotAvailable]));
    EXPECT_STREQ(Text(info->m_apTexts[ZUpgradeInfo::TEXT_PriceValue]), "");

    m_pSystem->CloseWindow(false);
    EXPECT_EQ(info->m_apTexts[0], nullptr);
    float back[3];
    m_pCamera->GetPos(back);
    // Closing undoes the panel's changes to a camera that it does not own: z is -100 again, as set
    // in SetUp.
    EXPECT_FLOAT_EQ(back[2], -100.0f) << "the camera is restored";
}

}  // namespace

namespace {

TEST_F(UpgradeWindow, LowerPrioLeavesTheLowestPrioritiesAlone)
{
    ZWINGROUP* group = Make<ZWINGROUP>(m_pRoot, "Slot");
    auto* high = Make<ZWINPIC>(group, "High");
    auto* low = Make<ZWINPIC>(group, "Low");
    auto* edge = Make<ZWINPIC>(group, "Edge");
    high->SetPriority(16);
    low->SetPriority(3);
    edge->SetPriority(5);
    // The amount to lower by is 3, and the test for it looks at the priority before the change: 16
    // becomes 13, 5 becomes 2, and 3 is not above 4 and stays.
    ZUpgradeSelector::LowerPrio(group, 3);
    EXPECT_EQ(high->m_nPriority, 13);
    EXPECT_EQ(low->m_nPriority, 3);
    EXPECT_EQ(edge->m_nPriority, 2) << "above 4 lowers, even below 4";

    // A slot's pictures come in graphic groups of their own: they are lowered too.
    ASSERT_TRUE(m_pSystem->OpenWindow("ItemUpgradeMenu", true, false));
    auto* carousel = dynamic_cast<ZItemUpgradeSelector*>(m_pGame->m_pMenuElements->GetGUIElement("Carousel"));
    ASSERT_NE(carousel, nullptr);
    ZWINGROUP* background = carousel->m_aSlots[0].m_pBackground;
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->m_pFirstChild, nullptr);
    // The picture is a child of the background group, which in turn belongs to the slot's group.
    // Lowering only the slot's direct children would miss it.
    auto* picture = static_cast<ZWINOBJ*>(background->m_pFirstChild->m_pGeom);
    ASSERT_TRUE(picture->IsA<ZWINOBJ>());
    const int before = picture->m_nPriority;
    // A priority of 4 or less would be left alone, and the check after the call could then not
    // show whether the picture was reached.
    ASSERT_GT(before, 4);
    ZUpgradeSelector::LowerPrio(carousel->m_aSlots[0].m_pGroup, 1);
    EXPECT_EQ(picture->m_nPriority, before - 1);
    m_pSystem->CloseWindow(false);
}

// With no weapon to upgrade the carousel is empty: no slot, and no text on the main button.
TEST_F(UpgradeWindow, AnEmptyCarouselShowsNoMainButtonText)
{
    auto* carousel = dynamic_cast<ZItemUpgradeSelector*>(m_pGame->m_pMenuElements->GetGUIElement("Carousel"));
    ASSERT_NE(carousel, nullptr);
    // The source is exchanged before the window opens, so the first layout already works with the
    // empty list.
    carousel->m_pSource = std::make_unique<ZWeaponUpgrade>();
    ASSERT_TRUE(m_pSystem->OpenWindow("ItemUpgradeMenu", true, false));
    ASSERT_NE(carousel->m_pMainButton, nullptr);
    // The button and its line exist, only the text is empty; a missing line would read "(none)".
    // Code that uses the button does not have to expect null here.
    EXPECT_STREQ(Text(carousel->m_pMainButton), "");
    for (const auto& slot : carousel->m_aSlots)
        EXPECT_FALSE(slot.m_bShown);
    m_pSystem->CloseWindow(false);
}

}  // namespace

namespace {

// Outside the 3-D item menus the menu mouse sends a wheel turn as up or down; with the mouse
// additions the carousel turns with it, as with the wheel events.
SDL_MouseButtonFlags UpgradeWheelNoButtons(float*, float*, bool* have)
{
    *have = false;
    // Reports no mouse by clearing the flag, and leaves both coordinates unset because nothing may
    // read them in that case.
    return 0;
}
// Stands in for two questions, whether the overlay is open and whether it wants the keyboard,
// since both need the answer no.
bool UpgradeWheelNoOverlay()
{
    return false;
}

TEST_F(UpgradeWindow, AWheelTurnGivenAsUpOrDownTurnsTheCarousel)
{
    // The menu mouse asks for its input through these replaceable functions. With fixed answers
    // the result does not depend on a real mouse, and MenuInputSeamReset puts the defaults back at
    // the end.
    SMenuInputSeam& seam = MenuInputSeam();
    seam.m_pfnMouseState = UpgradeWheelNoButtons;
    seam.m_pfnOverlayOpen = UpgradeWheelNoOverlay;
    seam.m_pfnOverlayWantsKeyboard = UpgradeWheelNoOverlay;
    const bool menuMouse = Settings()->m_bMenuMouse;
    Settings()->m_bMenuMouse = true;
    ASSERT_TRUE(m_pSystem->OpenWindow("ItemUpgradeMenu", true, false));
    auto* carousel = dynamic_cast<ZItemUpgradeSelector*>(m_pGame->m_pMenuElements->GetGUIElement("Carousel"));
    ASSERT_NE(carousel, nullptr);

    // Up and down without a wheel turn do nothing.
    MenuMouseMenusFrame(false, false, nullptr, false);
    // The frame just before reported no wheel turn, so this event is a plain key press and must
    // not move the carousel.
    carousel->Click(ZW_UP, 0, m_pSystem);
    EXPECT_EQ(carousel->m_iFocus, 0);
    EXPECT_FALSE(carousel->m_bSliding);
    // A turn up moves left, a turn down right; the trace names the turn and the focus.
    SDL_setenv_unsafe("KELVANE_TRACE_PCMOUSE", "1", 1);
    // Called after the trace variable is set and again after it is removed. Keep the two together,
    // so that the tracing does not carry over into later tests.
    HudLayoutReset();
    std::vector<std::string> traced;
    {
        kvntest::ScriptLogCapture log;
        // The first two arguments say whether the wheel was turned up or down in this frame. The
        // click that follows is judged by them.
        MenuMouseMenusFrame(true, false, nullptr, false);
        carousel->Click(ZW_UP, 0, m_pSystem);
        // rfind with position 0 can match only at the start, so this keeps the lines that begin
        // with the selector's prefix and drops other script output.
        for (const auto& line : log.m_Lines)
            if (line.second.rfind("pc mouse: upgrade selector:", 0) == 0)
                traced.push_back(line.second);
    }
    SDL_unsetenv_unsafe("KELVANE_TRACE_PCMOUSE");
    HudLayoutReset();
    EXPECT_EQ(traced, (std::vector<std::string>{"pc mouse: upgrade selector: wheel up, focus 0"}));
    // One step left from 0 wraps to 10, the last of eleven. The trace line names focus 0 because
    // it is written before the move.
    EXPECT_EQ(carousel->m_iFocus, 10);
    g_pSysInterface->m_FrameTime.secs += 400;
    carousel->Update(false);
    MenuMouseMenusFrame(false, true, nullptr, false);
    // The event says up but the frame recorded a turn down, so the carousel goes right, from 10
    // over the end to 0.
    carousel->Click(ZW_UP, 0, m_pSystem);
    EXPECT_EQ(carousel->m_iFocus, 0) << "the wheel decides, not the event";
    // A pad in use: no mouse additions.
    g_pSysInterface->m_FrameTime.secs += 400;
    carousel->Update(false);
    MenuMouseMenusFrame(false, true, nullptr, false);
    g_pSysInterface->m_bGamepadActive = 1;
    carousel->Click(ZW_DOWN, 0, m_pSystem);
    // Both the frame and the event ask for a move, and the last glide is over, so the active pad
    // is the only thing that holds the carousel still.
    EXPECT_EQ(carousel->m_iFocus, 0);

    g_pSysInterface->m_bGamepadActive = 0;
    // The wheel state of the last frame and the replaced functions are shared by the program and
    // have to be reset before the next test. The setting changed above goes back as well.
    MenuMouseSceneUnload();
    MenuInputSeamReset();
    Settings()->m_bMenuMouse = menuMouse;
}

}  // namespace

namespace {

// The panel's model with a real box: fitted with the factor 1.6 into the view, the camera raised
// by tan 10 degrees of the depth from its saved place and looking at the model.
TEST_F(UpgradeWindow, TheInfoCameraStandsRaisedBeforeTheFittedModel)
{
    // The "Box" that SetUp put under the painkillers. It has no extent until it is given the kit's
    // "strip" shape, and without one there would be nothing to fit.
    ZGEOM* box = m_pPainkillers->m_pFirstChild->m_pGeom;
    box->m_pBaseGeom->SetPrim(Kit("strip"));
    // A saved camera turned about y, so that the fit moves it in z as well.
    const float turn = 30.0f * float(M_PI) / 180.0f;
    // The first three numbers are the view axis, here (0.5, 0, 0.87) for 30 degrees; the final
    // loop reads the same three.
    const float saved[9] = {std::sin(turn), 0.0f, std::cos(turn), 0.0f, 1.0f, 0.0f, std::cos(turn), 0.0f, -std::sin(turn)};
    const float savedAt[3] = {5.0f, 7.0f, -100.0f};
    m_pCamera->SetMatPos(saved, savedAt);
    // A second camera with the saved placement. The panel moves and turns the real one when the
    // window opens, so the expected fit has to be worked out with one that stayed as it was.
    ZCAMERA* probe = static_cast<ZCAMERA*>(m_pStage->CreateGeom("Probe", ZCAMERA::kClass, false));
    probe->SetMatPos(saved, savedAt);

    Linking().Active().money = 500;
    ASSERT_TRUE(m_pSystem->OpenWindow("ItemUpgradeMenu", true, false));
    auto* info = dynamic_cast<ZUpgradeInfo*>(m_pGame->m_pMenuElements->GetGUIElement("Info"));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->m_pModel, m_pPainkillers);
    float centre[3], half[3];
    ZGUITool::GetCenSize(box, centre, half);
    ASSERT_GT(half[1], 0.0f) << "the model has a box";
    float p[3];
    // Must use the panel's own viewport size and the factor 1.6, or the two fits would differ. The
    // result is an offset that is subtracted from the saved position.
    ASSERT_TRUE(ZGUITool::FitInFrustum(p, half, probe, info->m_afViewPortSize, 1.6f, true));
    const float dz = savedAt[2] - p[2];
    // The raise is a share of this depth. If it were close to zero, the raised and the plain
    // position would agree and the test would show nothing.
    ASSERT_GT(std::fabs(dz), 1.0f);
    // The tangent of 10 degrees is about 0.176, so a dz of -100 would raise the camera by about
    // 17.6. The minus sign turns a negative depth into a move upwards.
    const float want[3] = {savedAt[0] - p[0], savedAt[1] - p[1] - std::tan(10.0f * float(M_PI) / 180.0f) * dz, dz};
    float at[3];
    m_pCamera->GetPos(at);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(at[i], want[i], 1e-3f) << i;
    // It looks at the model, back at its former x and y with z 0.
    float model[3];
    m_pPainkillers->GetPos(model);
    EXPECT_FLOAT_EQ(model[0], 30.0f);
    EXPECT_FLOAT_EQ(model[2], 0.0f);
    float look[9];
    m_pCamera->GetMat(look);
    // The direction is taken from the two positions as they are now, so it includes the raise.
    // Dividing by its length makes it comparable with the camera's unit view axis.
    const float to[3] = {model[0] - at[0], model[1] - at[1], model[2] - at[2]};
    const float length = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(look[i], to[i] / length, 1e-4f) << "the view axis, row " << i;
    m_pSystem->CloseWindow(false);
}

}  // namespace
