// The widget pools and the display elements on a menu scene made in the test: pools of line
// objects, buttons, sliders, groups, picture groups, button pictures and frames under a resource
// group, as a menu scene carries them.
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/slider.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/componentwindow.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/listelements.h"
#include "game/gui/xmlmenu/optionelements.h"
#include "game/gui/xmlmenu/standardwindow.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/windowactions.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/screenadjust.h"
#include "game/gui/xmlmenu/standardfactory.h"
#include "game/gui/xmlmenu/tests/menurecording.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for the global game data while a widget test runs: the fixture points g_pGameData at
// one, and each name asked for gets the enum id 0.
class SIconData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

// Fixture of the widget tests. It builds a small resource scene by hand, lets a ZResourceManager
// adopt its pools, and reads menu texts into m_Elements, whose elements then borrow widgets from
// those pools and hang them under m_pMenu. A test usually takes PoolCounts() before it borrows and
// compares after the release, so a widget that is not given back shows up as a difference.
class MenuWidgets : public kvntest::GuiTest {
protected:
    // The base set-up comes first, as the groups are made under m_pRoot. The pools are filled
    // before SetupResourceGroups runs, because that call looks at what they hold: it counts the
    // line objects and adds the ones lacking.
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        m_pResources = Make<ZWINGROUP>(m_pRoot, "Resources");
        m_pFonts = Make<ZWINGROUP>(m_pRoot, "Fonts");
        m_pMenu = Make<ZWINGROUP>(m_pRoot, "Menu");
        ZWINGROUP* lines = Make<ZWINGROUP>(m_pResources, "LineObjs");
        // Forty is below the 116 line objects that the manager brings the pool to, so this set-up
        // goes through the growth: 40 + 76 = 116.
        for (int i = 0; i < 40; ++i)
            Make<ZLINEOBJ>(lines, "Line");
        ZWINGROUP* buttons = Make<ZWINGROUP>(m_pResources, "Buttons");
        for (int i = 0; i < 4; ++i)
            Make<ZBUTTON>(buttons, "Button");
        ZWINGROUP* sliders = Make<ZWINGROUP>(m_pResources, "Sliders");
        for (int i = 0; i < 2; ++i)
            Make<ZSlider>(sliders, "Slider");
        ZWINGROUP* groups = Make<ZWINGROUP>(m_pResources, "Groups");
        for (int i = 0; i < 12; ++i)
            Make<ZWINGROUP>(groups, "Group");
        ZWINGROUP* graphics = Make<ZWINGROUP>(m_pResources, "Graphic");
        // Two groups of the same name, since the elements "Logo" and "Mirrored" of kMenu both
        // borrow a "Logo" and are set up at the same time.
        for (int i = 0; i < 2; ++i)
            Make<ZWINPIC>(Make<ZWINGROUP>(graphics, "Logo"), "LogoPicture");
        ZWINGROUP* spinner = Make<ZWINGROUP>(graphics, "Spinner");
        // The numbers are out of order and one name has none, so that an animation has to go by
        // the number after the '#' and not by the order of the children.
        for (const char* name : {"Spin#2", "Spin#0", "Plain", "Spin#1"})
            Make<ZWINPIC>(spinner, name);
        ZWINGROUP* parts = Make<ZWINGROUP>(m_pResources, "ButtonGraphic");
        for (int i = 0; i < 3; ++i)
            Make<ZWINPIC>(parts, "ButtonBack");
        ZWINGROUP* frames = Make<ZWINGROUP>(m_pResources, "Frames");
        for (int i = 0; i < 3; ++i)
            Make<ZFRAME>(frames, "BoxFrame");
        // The elements' font numbers index these: "Text" is read as 2 and is found in
        // m_apFonts[2].
        for (const char* name : {"Header", "Menu", "Text"})
            m_Font.Install(Make<ZTTFONT>(m_pFonts, name));
        // Comes after all pools and fonts exist; later additions to a pool, as some tests make, go
        // straight into the groups adopted here.
        m_Resources.SetupResourceGroups(m_pResources, m_pFonts);
        g_pGameData = &m_GameData;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, so it is cleared before the base takes
        // the scene down and the member goes away.
        g_pGameData = nullptr;
        kvntest::GuiTest::TearDown();
    }
    // The children of every pool, by pool.
    std::map<std::string, int> PoolCounts() const
    {
        // Keyed by the pool's name and counting direct children, so two snapshots compare with one
        // ==, and a failure prints the pool that differs. Each pool is dereferenced without a
        // check: use it only with the fixture's own m_Resources, whose seven pools all exist.
        std::map<std::string, int> out;
        for (ZGROUP* pool : {m_Resources.m_pLineObjs, m_Resources.m_pButtons, m_Resources.m_pSliders,
                             m_Resources.m_pGroups, m_Resources.m_pGraphics, m_Resources.m_pButtonGraphics,
                             m_Resources.m_pFrames})
            out[pool->m_pBaseGeom->GetName()] = pool->m_nChildCount;
        return out;
    }
    // Reads a menu text with the standard factory into m_Elements.
    void ReadMenu(std::string text)
    {
        // The text comes by value because ParseText is given a pointer to writable characters and
        // a length; what it works on is this copy, not the caller's literal.
        ZGUIXMLReader2 reader;
        reader.ParseText(text.data(), int(text.size()), "test", &m_Elements, "test");
    }
    // The dynamic_cast makes this a type check too: an element of that name but of another class
    // gives null, so tests assert on the pointer before they use it.
    template <class T>
    T* Element(const char* name)
    {
        return dynamic_cast<T*>(m_Elements.GetGUIElement(name));
    }

    ZWINGROUP* m_pResources = nullptr;
    ZWINGROUP* m_pFonts = nullptr;
    ZWINGROUP* m_pMenu = nullptr;
    // Lends the widgets of the groups above. Whatever is borrowed from it has to go back to it, as
    // ReleaseResources and the Release calls do.
    ZResourceManager m_Resources;
    // Table of the elements read by ReadMenu, reached by name or by index. A further ReadMenu or
    // ParseText adds to the same table.
    kvntest::SPlainMenuElements m_Elements;
    SIconData m_GameData;
    kvntest::STestFont m_Font;
};

TEST_F(MenuWidgets, TheLineObjectPoolGrowsTo116OnceAndSaysSo)
{
    // SetUp has already grown the pool from 40, so a free count of 116 here is the result of that
    // first adoption.
    EXPECT_EQ(m_Resources.NumberOfFreeLineObjects(), 116);
    EXPECT_NE(m_Resources.m_pFrames, nullptr);
    kvntest::ScriptLogCapture capture;
    ZResourceManager again;
    // A second manager over the same groups finds 116 line objects, adds none and therefore logs
    // nothing. The capture starts after SetUp, so the line logged by the first growth is not in
    // it.
    again.SetupResourceGroups(m_pResources, m_pFonts);
    EXPECT_EQ(again.NumberOfFreeLineObjects(), 116);
    EXPECT_TRUE(capture.m_Lines.empty());
}

TEST_F(MenuWidgets, TheGrowthIsLogged)
{
    // A separate group with nothing but line objects: it gives a fresh pool of 40 to grow, and at
    // the same time a manager whose other pools are missing.
    ZWINGROUP* other = Make<ZWINGROUP>(m_pRoot, "Other");
    ZWINGROUP* lines = Make<ZWINGROUP>(other, "LineObjs");
    for (int i = 0; i < 40; ++i)
        Make<ZLINEOBJ>(lines, "Line");
    // Has to exist before SetupResourceGroups, which logs the growth while it runs.
    kvntest::ScriptLogCapture capture;
    ZResourceManager resources;
    // Null is accepted for the fonts group.
    resources.SetupResourceGroups(other, nullptr);
    EXPECT_EQ(resources.NumberOfFreeLineObjects(), 116);
    ASSERT_EQ(capture.m_Lines.size(), 1u);
    EXPECT_EQ(capture.m_Lines[0].second, "menu: 40 menu line objects, 76 added as the PC scenes have");
    EXPECT_EQ(resources.m_pButtons, nullptr);
    // A missing pool lends nothing and takes nothing back.
    const float at[2] = {0, 0};
    // The parent is a real one here, so the missing pool is what makes these calls return null.
    EXPECT_EQ(resources.GetButton(at, nullptr, m_pMenu, 1, nullptr, nullptr, 1, nullptr, 1, 0), nullptr);
    EXPECT_EQ(resources.GetTextGroup(at, nullptr, m_pMenu, 1, 1, true, 1), nullptr);
}

// A widget stays in its pool unless it can be moved under a parent, so nothing is lent without
// one; a pool's first child that is not a group is not taken as one.
TEST_F(MenuWidgets, NothingIsLentWithoutAParentAndAStrayWidgetStaysInItsPool)
{
    const auto before = PoolCounts();
    const float at[2] = {0, 0};
    const float size[2] = {10, 10};
    // Zeroed so that the check below means something: AddLineObj is called for its effect on this
    // array, and a first entry that is still null shows that nothing was lent.
    ZLINEOBJ* lines[8] = {};
    float pos[2] = {0, 0};
    // Every pool is whole at this point, so the null parent alone is the reason for the refusals
    // that follow.
    EXPECT_EQ(m_Resources.GetButton(at, nullptr, nullptr, 1, nullptr, nullptr, 1, nullptr, 0x9, 1), nullptr);
    EXPECT_EQ(m_Resources.GetSlider(at, nullptr, nullptr, 1, 0, 10, 11, 120.0f, 0.0f, nullptr, 0x9, 1), nullptr);
    EXPECT_EQ(m_Resources.GetTextGroup(at, nullptr, nullptr, 0x9, 1, true, 1), nullptr);
    EXPECT_EQ(m_Resources.GetWingroup(nullptr), nullptr);
    EXPECT_EQ(m_Resources.GetGraphic(at, nullptr, nullptr, "Logo", 1, -1), nullptr);
    EXPECT_EQ(m_Resources.GetFrame(at, nullptr, nullptr, size, "BoxFrame", 1), nullptr);
    m_Resources.AddLineObj(pos, nullptr, 0x29, nullptr, 1, 1, lines, 0x100);
    EXPECT_EQ(lines[0], nullptr);
    // A null result is not enough: a widget taken out of its pool before the parent was looked at
    // would be lost to later callers, and the counts would tell.
    EXPECT_EQ(PoolCounts(), before);

    ZWINGROUP* other = Make<ZWINGROUP>(m_pRoot, "Other");
    ZWINGROUP* groups = Make<ZWINGROUP>(other, "Groups");
    // A picture is the sole child of the "Groups" pool. Taking it for a ZWINGROUP would be a bad
    // cast, so the manager must look at its class first.
    Make<ZWINPIC>(groups, "Stray");
    ZResourceManager stray;
    stray.SetupResourceGroups(other, nullptr);
    EXPECT_EQ(stray.GetTextGroup(at, nullptr, m_pMenu, 0x9, 1, false, 1), nullptr);
    EXPECT_EQ(stray.GetWingroup(m_pMenu), nullptr);
    // The picture is still in the pool and nothing was moved under the valid parent, so the
    // refusal came before any move.
    EXPECT_EQ(groups->m_nChildCount, 1);
    EXPECT_EQ(m_pMenu->m_nChildCount, 0);
}

TEST_F(MenuWidgets, ButtonsComeBackWithoutLinksAndGraphicOnlyButtonsHaveNoLines)
{
    const float at[2] = {30, 40};
    const auto before = PoolCounts();
    // The 7 is the control id. The button is given no graphic, so it comes with text lines alone.
    ZBUTTON* first = m_Resources.GetButton(at, nullptr, m_pMenu, 7, nullptr, nullptr, 1, nullptr, 0x9, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetControlId(), 7);
    EXPECT_EQ(first->m_lAvailableStates, 0x2Bu);
    int lines = 0;
    // Children are linked as ZBaseGeom nodes, and the widget itself hangs on m_pGeom; IsA adds 1
    // for each line object.
    for (ZBaseGeom* r = first->m_pFirstChild; r; r = r->Next())
        lines += r->m_pGeom->IsA<ZLINEOBJ>();
    EXPECT_EQ(lines, 3);   // normal, focused and the shadow
    // Two of the focus links are set by hand, as a window does when it links its buttons, to leave
    // something stale for the next borrower.
    first->m_arFocus[1] = m_pMenu->GetRef();
    first->m_arFocus[3] = m_pMenu->GetRef();
    m_Resources.ReleaseButton(first);
    // The three lines went back with the button: 113 free while it was lent, 116 again now.
    EXPECT_EQ(PoolCounts()["LineObjs"], 116);

    ZButtonGraphic graphic;
    // With this flag the button gets its pictures and no text lines, hence the count of 0 below.
    graphic.m_bGraphicsOnly = true;
    graphic.m_vSize[0] = 50;
    ZButtonGraphicPart part;
    // The name selects the picture: it has to match a child of the "ButtonGraphic" pool.
    part.SetName("ButtonBack");
    part.m_eStatus = ZButtonGraphicPart::CHECK_Checked;
    part.m_lMask = 0x09;
    // The graphic keeps a pointer to the part, which lives on this stack frame, and m_iParts
    // counts the entries in use.
    graphic.m_apParts[graphic.m_iParts++] = &part;
    // Neither array is initialised, so the checks on their first entries rely on GetButton writing
    // both, null included.
    ZWINOBJ* plain[8];
    ZWINOBJ* check[8];
    // Right-aligned, the button moves left by the graphic's width.
    ZBUTTON* second = m_Resources.GetButton(at, nullptr, m_pMenu, 8, plain, check, 0, &graphic, 0x9, 1);
    // The pool lends the button that was just released although others are free. The link check
    // depends on this: on a button that was never linked it would prove nothing.
    ASSERT_EQ(second, first);
    for (ZGEOMREF link : second->m_arFocus)
        EXPECT_EQ(link, 0u);
    // 30 for the position less 50 for the graphic's width gives -20.
    EXPECT_FLOAT_EQ(second->m_pBaseGeom->m_Pos[0], -20.0f);
    int pictures = 0;
    lines = 0;
    for (ZBaseGeom* r = second->m_pFirstChild; r; r = r->Next()) {
        lines += r->m_pGeom->IsA<ZLINEOBJ>();
        pictures += r->m_pGeom->IsA<ZWINPIC>();
    }
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(pictures, 1);
    // The part marked CHECK_Checked lands in the array passed first, and the one passed second
    // starts with null. The arrays follow the order in which SetChecked takes them, not the names
    // of these two locals.
    EXPECT_NE(plain[0], nullptr);
    EXPECT_EQ(check[0], nullptr);
    m_Resources.ReleaseButton(second);
    // Compares all pools, so the borrowed "ButtonBack" picture must have found its way back to
    // "ButtonGraphic" as well.
    EXPECT_EQ(PoolCounts(), before);
}

TEST_F(MenuWidgets, ASlidersValueTextSitsTenPastItsEnd)
{
    const float at[2] = {100, 50};
    const auto before = PoolCounts();
    ZSlider* slider = m_Resources.GetSlider(at, nullptr, m_pMenu, 9, 0, 10, 11, 120.0f, 0.0f, nullptr, 0x9, 1);
    ASSERT_NE(slider, nullptr);
    // The slider keeps its lines in m_ExtraTexts besides having them as children.
    EXPECT_EQ(slider->m_ExtraTexts.Count(), 3);
    int atValue = 0;
    for (ZBaseGeom* r = slider->m_pFirstChild; r; r = r->Next()) {
        // Positions of children are relative to the slider, so its own x of 100 does not enter:
        // 120 for the length passed above plus 10 gives 130. These floats are whole numbers, so
        // the exact comparison holds.
        if (r->m_pGeom->IsA<ZLINEOBJ>() && r->m_Pos[0] == 130.0f)
            ++atValue;
    }
    EXPECT_EQ(atValue, 2);
    m_Resources.ReleaseSlider(slider);
    EXPECT_EQ(PoolCounts(), before);
    // A list still filled after the release would point at line objects that are back in their
    // pool and may be lent to someone else.
    EXPECT_EQ(slider->m_ExtraTexts.Count(), 0);
}

// The menu shared by the element tests. Its odd spots are deliberate cases: "Mirrored" names
// another element's picture group and a font that does not exist, "Box" gives a width and no
// height, "Frozen" has a rate of 0 and no pictures in the pools, and "Opts" has 17 children, one
// more than a group takes. A text that starts with '%' is shown literally, without the sign.
const char* const kMenu = R"(
<ColorSetDefinition Name="Default" NormalColor="255,0,0,255" />
<Window Name="W">
  <GuiElement Type="Graphic" Name="Logo" Font="Text" Alignment="Center" />
  <GuiElement Type="Graphic" Name="Mirrored" Graphic="Logo" MirrorY="True" UseAsButton="True" AnimateAlpha="True" Font="Huge" />
  <GuiElement Type="Animation" Name="Spinner" />
  <GuiElement Type="Animation" Name="Frozen" FramesPerSecond="0" />
  <GuiElement Type="Frame" Name="Box" Frame="BoxFrame" W="60" />
  <GuiElement Type="TextBlock" Name="Prompt" Text="%press {circle}" Width="300" />
  <GuiElement Type="TextBlock" Name="Short" Text="%ab" />
  <GuiElement Type="TextBlockSpeech" Name="Silent" Text="%not shown" ShowText="False" />
  <GuiElement Type="AdjustScreen" Name="Adjust" Text="%adjust" Speed="2" />
  <GuiElement Type="ResetScreenOffset" Name="Reset" />
  <Options Name="Opts" SizeX="5" Navigation="Horizontal">
    <GuiElement Type="TextBlock" Name="Child0" Text="%0" />
    <GuiElement Type="TextBlock" Name="Child1" Text="%1" X="10" Y="20" />
    <GuiElement Type="TextBlock" Text="%2" /><GuiElement Type="TextBlock" Text="%3" /><GuiElement Type="TextBlock" Text="%4" />
    <GuiElement Type="TextBlock" Text="%5" /><GuiElement Type="TextBlock" Text="%6" /><GuiElement Type="TextBlock" Text="%7" />
    <GuiElement Type="TextBlock" Text="%8" /><GuiElement Type="TextBlock" Text="%9" /><GuiElement Type="TextBlock" Text="%10" />
    <GuiElement Type="TextBlock" Text="%11" /><GuiElement Type="TextBlock" Text="%12" /><GuiElement Type="TextBlock" Text="%13" />
    <GuiElement Type="TextBlock" Text="%14" /><GuiElement Type="TextBlock" Text="%15" /><GuiElement Type="TextBlock" Name="Child16" Text="%16" />
  </Options>
</Window>
<ColorSetDefinition Name="Late" />
)";

// The window's Options group as the reader made it: the one group handed to nobody (the
// standard factory makes no windows yet), found through a recording window.
class SGroupCatcher : public IMenuFactoryInterface {
public:
    // Stands in for a real window and keeps the last child added to it under the name "Options".
    // That is the tag of the element, not its Name attribute, which is "Opts".
    class SWindow : public ZGUIBase {
    public:
        void addElement(const char* name, ZGUIBase* child) override
        {
            if (std::strcmp(name, "Options") == 0)
                m_pGroup = dynamic_cast<ZGUIGroup*>(child);
        }
        ZGUIGroup* m_pGroup = nullptr;
    };
    ZListDataInterface* GetListDataInterface(const char*) override { return nullptr; }
    ZTableDataInterface* GetTableDataInterface(const char*) override { return nullptr; }
    // The new window goes to the caller; m_pWindow merely remembers the latest one, which is
    // enough for kMenu with its single window.
    ZGUIBase* WindowFactory(const char*, ZMenuElements*) override { return m_pWindow = new SWindow(); }
    IGUIElement* GUIElementFactory(const char*) override { return nullptr; }
    SWindow* m_pWindow = nullptr;
};

TEST_F(MenuWidgets, DisplayElementsReadTheirAttributes)
{
    SGroupCatcher catcher;
    // Registered before the text is read, because windows are made while the reader parses; later
    // it would catch nothing and m_pWindow would stay null.
    m_Elements.AddFactory(&catcher);
    ReadMenu(kMenu);
    auto* logo = Element<ZGraphic>("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->m_eFont, 2);
    EXPECT_EQ(logo->m_eAlignment, 2);
    // Without a Graphic attribute the element's own name is the name of the picture group.
    EXPECT_STREQ(logo->ResourceName(), "Logo");
    ASSERT_NE(logo->m_pColorSet, nullptr);
    // The attribute lists red, green, blue, alpha, and the stored colour has alpha on top:
    // 255,0,0,255 becomes 0xFFFF0000. "Logo" names no colour set and still gets "Default".
    EXPECT_EQ(logo->m_pColorSet->GetColor(0), 0xFFFF0000u);
    auto* mirrored = Element<ZGraphic>("Mirrored");
    ASSERT_NE(mirrored, nullptr);
    // An unknown font name falls back to font 1.
    EXPECT_EQ(mirrored->m_eFont, 1);
    EXPECT_STREQ(mirrored->ResourceName(), "Logo");
    EXPECT_EQ(Element<ZXMLFrame>("Box")->m_vSize[0], 60.0f);
    // The menu gives no height for the frame, so this is the default of 100.
    EXPECT_EQ(Element<ZXMLFrame>("Box")->m_vSize[1], 100.0f);
    EXPECT_EQ(Element<ZTextBlock>("Prompt")->m_iWidth, 300);
    EXPECT_FALSE(Element<ZTextBlockSpeech>("Silent")->m_bShowText);
    EXPECT_EQ(Element<ZAdjustScreen>("Adjust")->m_fSpeed, 2.0f);
    EXPECT_NE(Element<ZResetScreenOffset>("Reset"), nullptr);

    IGUIElement* child0 = m_Elements.GetGUIElement("Child0");
    ASSERT_NE(child0, nullptr);
    // The id is the element's index in m_Elements, which the lookup by "id - 1" further down makes
    // use of.
    const int id = child0->m_iId;
    EXPECT_GT(id, 0);
    IGUIElement five;
    five.m_iId = 5;
    // A sub id packs two numbers: the argument in the upper bits, the element's own id in the
    // lower 16. 3333 * 65536 + 5 = 218431493, and GetId and GetIndexFromId take it apart into 3333
    // and 5 again.
    EXPECT_EQ(five.GenerateSubId(3333), 218431493);
    EXPECT_EQ(IGUIElement::GetId(218431493), 3333);
    EXPECT_EQ(IGUIElement::GetIndexFromId(218431493), 5);
    EXPECT_EQ(IGUIElement::GetIndexFromId(child0->GenerateSubId(7)), id);

    ASSERT_NE(catcher.m_pWindow, nullptr);
    ZGUIGroup* group = catcher.m_pWindow->m_pGroup;
    ASSERT_NE(group, nullptr);
    // Of the 17 children the group keeps the first 16 and drops "Child16", which remains an
    // element of the table.
    EXPECT_EQ(group->m_iChildren, 16);
    // The last child kept has no name, so it is found by index: it was read just before "Child16"
    // and therefore sits one entry below it.
    EXPECT_EQ(group->m_apChildren[15], m_Elements.GetGUIElement(m_Elements.GetGUIElement("Child16")->m_iId - 1));
    EXPECT_EQ(group->m_eNavigation, ZGUIBase::NAVIGATION_Horizontal);
    EXPECT_EQ(group->m_vSize[0], 5.0f);

    // An assigned group takes the children and the size, and keeps its own name and position.
    ZGUIGroup line;
    line.SetName("ItemLine");
    line.m_vPos[0] = 7.0f;
    line = *group;
    EXPECT_EQ(line.m_iChildren, 16);
    // The pointers are equal: the assignment shares the child elements and does not clone them, so
    // both groups refer to the same sixteen.
    EXPECT_EQ(line.m_apChildren[0], group->m_apChildren[0]);
    EXPECT_EQ(line.m_vSize[0], 5.0f);
    EXPECT_STREQ(line.m_szName, "ItemLine");
    EXPECT_EQ(line.m_vPos[0], 7.0f);
}

TEST_F(MenuWidgets, DisplayElementsShowTheirWidgetsAndGiveThemAllBack)
{
    SGroupCatcher catcher;
    m_Elements.AddFactory(&catcher);
    ReadMenu(kMenu);
    ZGUIGroup* group = catcher.m_pWindow->m_pGroup;
    ASSERT_NE(group, nullptr);
    // Every one of these is set up before the first is released, so the pools must cover them all
    // together with the group's children.
    const char* const names[] = {"Logo", "Mirrored", "Spinner", "Frozen", "Box", "Prompt", "Short", "Silent", "Adjust", "Reset"};
    const auto before = PoolCounts();
    const float at[3] = {50, 60, 0};
    // Repeated because a leak of a single widget can go unnoticed once but drains a pool over the
    // rounds, and because later rounds work with widgets that were used before.
    for (int round = 0; round < 50; ++round) {
        for (const char* name : names) {
            IGUIElement* e = m_Elements.GetGUIElement(name);
            ASSERT_NE(e, nullptr) << name;
            e->Setup(at, &m_Resources, m_pMenu);
        }
        group->Setup(at, &m_Resources, m_pMenu);
        // The look at the widgets needs doing once; the rounds after it are there for the
        // borrowing and returning.
        if (round == 0) {
            auto* prompt = Element<ZTextBlock>("Prompt");
            ASSERT_NE(prompt->m_pGroup, nullptr);
            ZLINEOBJ* line = IGUIElement::GetFirstLineObj(prompt->m_pGroup);
            ASSERT_NE(line, nullptr);
            // The '%' is gone and {circle} has become one character of three UTF-8 bytes, which
            // the font draws as a button picture.
            EXPECT_STREQ(line->m_Source.c_str(), "press \xee\x80\x84");
            EXPECT_EQ(line->m_iWidth, 300);
            auto* silent = Element<ZTextBlockSpeech>("Silent");
            // With ShowText="False" the block still borrows its line and leaves it empty, so there
            // is a line to release as well.
            EXPECT_STREQ(IGUIElement::GetFirstLineObj(silent->m_pGroup)->m_Source.c_str(), "");
            // A child without a position sits at the group's, one with X and Y beside it.
            auto* child0 = Element<ZTextBlock>("Child0");
            auto* child1 = Element<ZTextBlock>("Child1");
            EXPECT_EQ(child0->m_pGroup->m_pBaseGeom->m_Pos[0], 50.0f);
            // Offsets add to the group's position: 50 + 10 = 60 across and 60 + 20 = 80 down.
            EXPECT_EQ(child1->m_pGroup->m_pBaseGeom->m_Pos[0], 60.0f);
            EXPECT_EQ(child1->m_pGroup->m_pBaseGeom->m_Pos[1], 80.0f);
            auto* mirrored = Element<ZGraphic>("Mirrored");
            ASSERT_NE(mirrored->m_pGroup, nullptr);
            auto* picture = static_cast<ZWINPIC*>(mirrored->m_pGroup->m_pFirstChild->m_pGeom);
            // The type and the fade flag come from the attributes of "Mirrored" and are set on the
            // borrowed picture itself. The checks after the rounds make sure that they do not stay
            // on it.
            EXPECT_EQ(picture->m_nType, 0x29);
            EXPECT_NE(picture->m_nFlags & ZWINOBJ::kFlagFades, 0);
            EXPECT_NE(Element<ZXMLFrame>("Box")->m_pFrame, nullptr);
            // "ab" is 10 + 10 less the pair's 3; the shadow line ends one further.
            auto* shortText = Element<ZTextBlock>("Short");
            ASSERT_NE(shortText->m_pGroup, nullptr);
            float right[3] = {};
            // The result is the block's x, the distance passed in and the widest line: 50 + 5 + 18
            // = 73, where 18 is 10 + 10 - 3 for the letters and 1 for the shadow. The y of the
            // block comes back in right[1].
            EXPECT_FLOAT_EQ(IGUIElement::GetRightPosOfTextGroup(shortText->m_pGroup, right, 5.0f), 50.0f + 5.0f + 18.0f);
            EXPECT_FLOAT_EQ(right[1], 60.0f);
            EXPECT_EQ(m_Resources.m_apFonts[2], static_cast<ZFONT*>(m_pFonts->FindGeom("Text")));
        }
        group->ReleaseResources(&m_Resources);
        for (const char* name : names)
            m_Elements.GetGUIElement(name)->ReleaseResources(&m_Resources);
        // An assert, not an expect: after the first leak all later rounds would fail too and hide
        // the round that matters.
        ASSERT_EQ(PoolCounts(), before) << "round " << round;
    }
    auto* logo = static_cast<ZWINGROUP*>(m_Resources.m_pGraphics->FindGeom("Logo"));
    auto* picture = static_cast<ZWINPIC*>(logo->m_pFirstChild->m_pGeom);
    // Back in its pool the picture has its plain type and no fade flag, so the next element to
    // borrow it does not inherit the look of "Mirrored".
    EXPECT_EQ(picture->m_nType, 0x80);
    EXPECT_EQ(picture->m_nFlags & ZWINOBJ::kFlagFades, 0);
}

TEST_F(MenuWidgets, AnimationsStepByTheFrameTimeAndSkipUnnumberedPictures)
{
    ReadMenu(kMenu);
    auto* spinner = Element<ZAnimation>("Spinner");
    ASSERT_NE(spinner, nullptr);
    const float at[3] = {0, 0, 0};
    spinner->Setup(at, &m_Resources, m_pMenu);
    // All four pictures count as frames, "Plain" with them, although it has no number and is not
    // shown in any slot.
    ASSERT_EQ(spinner->m_iFrames, 4);
    // Lists the names of all pictures that are not hidden, so two showing at once would be seen as
    // well; an empty string means that all are hidden.
    auto shown = [&]() {
        std::string out;
        for (ZBaseGeom* r = spinner->m_pGroup->m_pFirstChild; r; r = r->Next()) {
            if (!(r->GetControl() & ZBaseGeom::kControlHidden))
                out += std::string(out.empty() ? "" : ",") + r->GetName();
        }
        return out;
    };
    EXPECT_EQ(shown(), "Spin#0");
    // Nobody hands this to Update: the animation reads the time step from it, so it has to stay
    // alive for all the updates in this test.
    kvntest::TestSysInterface system;
    system.m_fActualTimeDelta = 0.07f;   // frames of 0.07 s while the frame clock stands
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) {
        // One step is 0.07 * 15 = 1.05 frames at the default rate, so each update moves on by one
        // slot: 1, 2, 3 and round to 0.
        spinner->Update(false);
        frames.push_back(shown());
    }
    // Four slots (one per picture), the unnumbered picture's slot stays empty.
    EXPECT_EQ(frames, (std::vector<std::string>{"Spin#1", "Spin#2", "", "Spin#0"}));
    spinner->ReleaseResources(&m_Resources);

    // Three numbered pictures at 15 frames a second: 1, 2 and 0 after steps of 0.07 s.
    ZAnimation three;
    // Made without the reader, so it runs on the defaults of the class; its name has to match the
    // picture group added to the pool next.
    three.SetName("Three");
    ZWINGROUP* threeGroup = Make<ZWINGROUP>(m_Resources.m_pGraphics, "Three");
    for (const char* name : {"T#0", "T#1", "T#2"})
        Make<ZWINPIC>(threeGroup, name);
    three.Setup(at, &m_Resources, m_pMenu);
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        three.Update(false);
        steps.push_back(three.m_iFrame);
    }
    // With three pictures the count wraps one step earlier: the third update leads from 2 to 0.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 0}));
    // Has to happen before this local element goes out of scope, as it is the one that knows which
    // group to give back.
    three.ReleaseResources(&m_Resources);

    auto* frozen = Element<ZAnimation>("Frozen");
    ZWINGROUP* parent = Make<ZWINGROUP>(m_pRoot, "Other");
    ZGROUP* graphics = m_Resources.m_pGraphics;
    // kMenu's "Frozen" finds no pictures in the fixture's pools, so its group is added here and
    // Setup has two frames to count.
    ZWINGROUP* copy = Make<ZWINGROUP>(graphics, "Frozen");
    Make<ZWINPIC>(copy, "F#0");
    Make<ZWINPIC>(copy, "F#1");
    frozen->Setup(at, &m_Resources, parent);
    ASSERT_EQ(frozen->m_iFrames, 2);
    for (int i = 0; i < 10; ++i)
        frozen->Update(false);
    // At 0 frames per second the animation stands: ten updates, 0.7 s in all, leave it on its
    // first picture.
    EXPECT_EQ(frozen->m_iFrame, 0);
    frozen->ReleaseResources(&m_Resources);
}

// Every element that the reader's fixture files make with the standard factory is set up and
// released fifty times; the pools end as they began.
TEST_F(MenuWidgets, EveryFixtureElementGivesBackWhatItTakes)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("menuxml.py"), "write", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Pictures and frames of the names the generated files use, so that those elements take some.
    for (const char* name : {"Set0", "Set1", "Set2", "Set3"}) {
        // The picture carries a number, so animations of these names have a frame to show as well
        // as graphics a picture.
        Make<ZWINPIC>(Make<ZWINGROUP>(m_Resources.m_pGraphics, name), "Picture#0");
        Make<ZFRAME>(m_Resources.m_pFrames, name);
    }
    ZGUIXMLReader2 reader;
    int files = 0;
    for (const std::string& name : kvntest::ListDir(dir / "Menu")) {
        // The full-table case would leave no room for the rest.
        if (name == "full.xml")
            continue;
        std::string text;
        ASSERT_TRUE(kvntest::ReadFile(dir / "Menu" + "/" + name, &text));
        // The last four characters, ".xml", are cut off for the menu's name: "a.xml" is read as
        // "a". All files go into the one table.
        reader.ParseText(text.data(), int(text.size()), name.substr(0, name.size() - 4).c_str(), &m_Elements, name.c_str());
        ++files;
    }
    // Guards against a run that proves nothing because the script wrote few or no files.
    EXPECT_GT(files, 40);
    // A table filled to its limit would mean that some elements may have found no room and are
    // missing from the rounds below.
    EXPECT_LT(m_Elements.Count(), ZMenuElements::kMaxEntries);
    std::vector<IGUIElement*> elements;
    for (int i = 0; i < m_Elements.Count(); ++i) {
        // The table holds more than elements; the kind is checked first because the static_cast
        // does not check anything.
        if (m_Elements.KindAt(i) == ZMenuElements::GUIBASE_Element)
            elements.push_back(static_cast<IGUIElement*>(m_Elements.GetGUIElement(i)));
    }
    ASSERT_GT(elements.size(), 100u);
    const auto before = PoolCounts();
    const float at[3] = {10, 20, 0};
    int took = 0;
    for (int round = 0; round < 50; ++round) {
        // Each element is released before the next is set up, so the small pools suffice for
        // however many elements the files make.
        for (IGUIElement* e : elements) {
            e->Setup(at, &m_Resources, m_pMenu);
            e->Update(false);
            // Counts the set-ups that really put something under the menu group, as an element
            // that finds no resource borrows nothing and passes the other checks trivially.
            took += m_pMenu->m_nChildCount > 0;
            e->ReleaseResources(&m_Resources);
            // Checked for each element so that the message names the one that left a widget
            // behind; the pool counts after the round cannot tell which it was.
            ASSERT_EQ(m_pMenu->m_nChildCount, 0) << e->GetName();
        }
        ASSERT_EQ(PoolCounts(), before) << "round " << round;
    }
    // More than 1000 in 50 rounds, that is over 20 borrowing elements a round on average.
    EXPECT_GT(took, 50 * 20);
}

TEST_F(MenuWidgets, LinksAndCheckedPartsFollowTheirLists)
{
    const float at[2] = {0, 0};
    ZBUTTON* upper = m_Resources.GetButton(at, nullptr, m_pMenu, 1, nullptr, nullptr, 1, nullptr, 1, 0);
    ZBUTTON* lower = m_Resources.GetButton(at, nullptr, m_pMenu, 2, nullptr, nullptr, 1, nullptr, 1, 0);
    ASSERT_TRUE(upper && lower);
    // A null neighbour is allowed, as at the end of a list, and leaves the link at 0.
    ZGUIBase::LinkVertical(upper, nullptr);
    EXPECT_EQ(upper->m_arFocus[ZCONTROL::FOCUS_Down - 1], 0u);
    ZGUIBase::LinkVertical(upper, lower);
    // The FOCUS_ directions start at 1 and the array at 0, hence the - 1. One call sets both ends:
    // down from the upper button, up from the lower.
    EXPECT_EQ(upper->m_arFocus[ZCONTROL::FOCUS_Down - 1], lower->GetRef());
    EXPECT_EQ(lower->m_arFocus[ZCONTROL::FOCUS_Up - 1], upper->GetRef());

    // The first and the last of the three "ButtonBack" pictures, so two different ones. They are
    // used in place, without being borrowed, and the other seven entries are null.
    ZWINOBJ* on[8] = {static_cast<ZWINOBJ*>(m_Resources.m_pButtonGraphics->m_pFirstChild->m_pGeom)};
    ZWINOBJ* off[8] = {static_cast<ZWINOBJ*>(m_Resources.m_pButtonGraphics->m_pLastChild->m_pGeom)};
    // With true the first list is active and the second inactive; with false it is the other way
    // round.
    ZGUIBase::SetChecked(true, on, off);
    EXPECT_FALSE(on[0]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    EXPECT_TRUE(off[0]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    ZGUIBase::SetChecked(false, on, off);
    EXPECT_TRUE(on[0]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    EXPECT_FALSE(off[0]->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    // The last SetChecked left this picture inactive, and it still belongs to the pool, so its
    // state is put back by hand.
    on[0]->MakeActive();
    m_Resources.ReleaseButton(upper);
    m_Resources.ReleaseButton(lower);
}

// Compares the dynamic type, so a class derived from T does not pass as it would with a
// dynamic_cast. The pointer must not be null: typeid of a dereferenced null pointer to a
// polymorphic class throws.
template <class T>
bool IsExactly(IGUIElement* e)
{
    return typeid(*e) == typeid(T);
}

TEST(StandardMenuFactory, MakesItsTypesByExactName)
{
    ZStandardMenuFactory factory;
    const std::vector<std::string> types(ZStandardMenuFactory::kElementTypeNames,
                                         ZStandardMenuFactory::kElementTypeNames + ZStandardMenuFactory::kElementTypes);
    const std::vector<std::string> expected = {
        "ZGuiEdit", "ZGUIVirtualKeyboard", "ToggleText", "ToggleTextSimple", "Slider", "SliderText", "CloseWindow",
        "CloseAndDeleteTextMessage", "CloseAndDeleteVoiceMessage", "OpenWindow", "OpenWindowTimer", "QuitGame",
        "TextBlock", "TextBlockSpeech", "Graphic", "OpenSubwindow", "Frame", "GUIList", "GUITable", "Animation",
        "GUIToggle", "AdjustScreen", "ResetScreenOffset", "CloseTestWindowTimeout", "OpenRenderTestTimer"};
    // Pins the names, their spelling and their order.
    EXPECT_EQ(types, expected);
    EXPECT_EQ(std::string(ZStandardMenuFactory::kWindowTypeNames[0]) + "," + ZStandardMenuFactory::kWindowTypeNames[1],
              "Standard,Component");
    // Pairs each type name with a check for the class that it must make; the function pointers let
    // one loop go through the different template instances.
    struct {
        const char* type;
        bool (*is)(IGUIElement*);
    } made[] = {
        {"ZGuiEdit", IsExactly<ZGUIEdit>},
        {"ZGUIVirtualKeyboard", IsExactly<ZGUIVirtualKeyboard>},
        {"ToggleText", IsExactly<ZToggleText>},
        {"ToggleTextSimple", IsExactly<ZToggleTextSimple>},
        {"Slider", IsExactly<ZGUISlider>},
        {"SliderText", IsExactly<ZGUISliderText>},
        {"CloseWindow", IsExactly<ZCloseWindow>},
        {"CloseAndDeleteTextMessage", IsExactly<ZCloseAndDeleteTextMessage>},
        {"CloseAndDeleteVoiceMessage", IsExactly<ZCloseAndDeleteVoiceMessage>},
        {"OpenWindow", IsExactly<ZOpenWindow>},
        {"OpenWindowTimer", IsExactly<ZOpenWindowTimer>},
        {"QuitGame", IsExactly<ZQuitGame>},
        {"TextBlock", IsExactly<ZTextBlock>},
        {"TextBlockSpeech", IsExactly<ZTextBlockSpeech>},
        {"Graphic", IsExactly<ZGraphic>},
        {"OpenSubwindow", IsExactly<ZOpenSubwindow>},
        {"Frame", IsExactly<ZXMLFrame>},
        {"GUIList", IsExactly<ZGUIList>},
        {"GUITable", IsExactly<ZGUITable>},
        {"Animation", IsExactly<ZAnimation>},
        {"GUIToggle", IsExactly<ZGUIToggle>},
        {"AdjustScreen", IsExactly<ZAdjustScreen>},
        {"ResetScreenOffset", IsExactly<ZResetScreenOffset>},
        {"CloseTestWindowTimeout", IsExactly<ZCloseTestWindowTimeout>},
        {"OpenRenderTestTimer", IsExactly<ZOpenRenderTestTimer>},
    };
    // Ties this table to the factory's own count, so a type added there without a row here fails
    // the test.
    ASSERT_EQ(std::size(made), size_t(ZStandardMenuFactory::kElementTypes));
    for (const auto& m : made) {
        IGUIElement* e = factory.GUIElementFactory(m.type);
        ASSERT_NE(e, nullptr) << m.type;
        EXPECT_TRUE(m.is(e)) << m.type;
        // The factory hands out a plain new object and the caller deletes it; the windows below
        // are treated the same way.
        delete e;
    }
    // Names are compared with case, and a name that is unknown, empty or null gives null instead
    // of some default element.
    for (const char* type : {"graphic", "TEXTBLOCK", "Unknown", ""})
        EXPECT_EQ(factory.GUIElementFactory(type), nullptr) << type;
    EXPECT_EQ(factory.GUIElementFactory(nullptr), nullptr);
    EXPECT_EQ(factory.GetListDataInterface("Any"), nullptr);
    ZGUIBase* standard = factory.WindowFactory("Standard", nullptr);
    ZGUIBase* component = factory.WindowFactory("Component", nullptr);
    EXPECT_TRUE(standard && typeid(*standard) == typeid(ZStandardWindow));
    EXPECT_TRUE(component && typeid(*component) == typeid(ZComponentWindow));
    EXPECT_EQ(factory.WindowFactory("standard", nullptr), nullptr);
    delete standard;
    delete component;
}

// The speech of a text block on a real sound module: the text's resource names the sound, the
// title music is turned down, and the release stops and deletes the speech.
class MenuSpeech : public kvntest::SoundKitSceneTest<MenuWidgets> {
protected:
    // The base set-up makes the sound kit first, since the ids come from it. The text table is
    // then written by a script, because the id of the speech has to go into it and is not known
    // before.
    void SetUp() override
    {
        SoundKitSceneTest::SetUp();
        m_Speech = Id("sound_a");
        m_Music = Id("sound_b");
        // Makes two texts: "Hello", an entry with a text and a sound id, and "Mute", a bare string
        // without a sound. With -c the script's arguments start at argv[1]: the fixture path, the
        // output file, the id.
        std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                             "open(sys.argv[2], 'wb').write(scenekit.loc_node({'AllLevels': {'Interface': {"
                             "'Hello': {'text': 'Hi there', 'sound': int(sys.argv[3])}, 'Mute': 'no sound'}}}))";
        kvntest::SProcessResult r = kvntest::RunPython(
            {"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "t.loc", std::to_string(m_Speech)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "t.loc", &data));
        ASSERT_TRUE(m_pDb->m_pResources->SetTable(data.data(), static_cast<uint32_t>(data.size())));
    }
    // The sounds the module holds.
    int Sounds() const
    {
        // Counts the refs collected in m_Refs that still lead to a sound. A test has to push a ref
        // there before it is released, or the sound is not counted at all.
        int n = 0;
        for (uint32_t ref : m_Refs)
            n += m_pSound->SRefToPtr(ref) != nullptr;
        return n;
    }

    uint32_t m_Speech = 0;
    uint32_t m_Music = 0;
    // Copies of the speech refs, kept because the elements set their own to 0 on release.
    std::vector<uint32_t> m_Refs;
};

TEST_F(MenuSpeech, ATextsSpeechPlaysOverTurnedDownMusicAndStopsOnRelease)
{
    auto* music = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("Music", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    // The sound is set before ClassInit, after which the object has the sound object asked for
    // below.
    music->m_Sound = m_Music;
    music->ClassInit();
    ZSoundObject* title = music->GetSoundObject();
    ASSERT_NE(title, nullptr);
    // A known starting volume, so that the turning down can be read off as a factor.
    title->m_fVolume = 1.0f;
    // The text block finds the music under this name, so it is registered before any Setup.
    SetGuiSceneGeom("TitleMusic", music);
    // Without a leading '%' a Text is a key into the text table. "Quiet" uses the key of "Hello",
    // so it has the same speech and differs in ShowText alone.
    ReadMenu(R"(<Window Name="W">
      <GuiElement Type="TextBlockSpeech" Name="Hello" Text="Hello" />
      <GuiElement Type="TextBlockSpeech" Name="Mute" Text="Mute" />
      <GuiElement Type="TextBlockSpeech" Name="Quiet" Text="Hello" ShowText="False" />
    </Window>)");
    auto* hello = Element<ZTextBlockSpeech>("Hello");
    ASSERT_NE(hello, nullptr);
    const float at[3] = {50, 60, 0};
    const auto before = PoolCounts();

    hello->Setup(at, &m_Resources, m_pMenu);
    EXPECT_EQ(hello->m_lSoundResource, m_Speech);
    ASSERT_NE(hello->m_rSpeech, 0u);
    ZSoundObject* speech = m_pSound->SRefToPtr(uint32_t(hello->m_rSpeech));
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->m_iOrigSoundIdx, int(m_Speech));
    EXPECT_EQ(speech->m_cPriorityClass, 8);
    // The music goes from 1.0 to 0.125, an eighth of its volume.
    EXPECT_FLOAT_EQ(title->m_fVolume, 0.125f);
    EXPECT_STREQ(IGUIElement::GetFirstLineObj(hello->m_pGroup)->m_Source.c_str(), "Hi there");
    // Noted before the release, which sets m_rSpeech to 0; without the copy there would be no way
    // to ask the module whether the sound is gone.
    m_Refs.push_back(uint32_t(hello->m_rSpeech));
    hello->ReleaseResources(&m_Resources);
    EXPECT_EQ(hello->m_rSpeech, 0u);
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(PoolCounts(), before);
    EXPECT_NE(music->GetSoundObject(), nullptr);   // the music is only turned down

    // The id is found once: without texts the speech still plays, the key shows as the text.
    ResourceCollection* texts = m_pDb->m_pResources;
    // Takes the text table away between two set-ups of the same element. The speech can still play
    // because m_lSoundResource was filled by the first one, while the text is looked up anew and
    // falls back to its key.
    m_pDb->m_pResources = nullptr;
    hello->Setup(at, &m_Resources, m_pMenu);
    EXPECT_NE(m_pSound->SRefToPtr(uint32_t(hello->m_rSpeech)), nullptr);
    m_Refs.push_back(uint32_t(hello->m_rSpeech));
    EXPECT_STREQ(IGUIElement::GetFirstLineObj(hello->m_pGroup)->m_Source.c_str(), "Hello");
    hello->ReleaseResources(&m_Resources);
    EXPECT_EQ(Sounds(), 0);
    // Put back before "Mute" and "Quiet" are set up, which still need their texts and sound ids.
    m_pDb->m_pResources = texts;

    // A text without a sound plays nothing and leaves the music alone; a hidden text still speaks.
    title->m_fVolume = 1.0f;
    auto* mute = Element<ZTextBlockSpeech>("Mute");
    mute->Setup(at, &m_Resources, m_pMenu);
    EXPECT_EQ(mute->m_rSpeech, 0u);
    EXPECT_EQ(title->m_fVolume, 1.0f);
    mute->ReleaseResources(&m_Resources);
    auto* quiet = Element<ZTextBlockSpeech>("Quiet");
    quiet->Setup(at, &m_Resources, m_pMenu);
    EXPECT_NE(m_pSound->SRefToPtr(uint32_t(quiet->m_rSpeech)), nullptr);
    EXPECT_STREQ(IGUIElement::GetFirstLineObj(quiet->m_pGroup)->m_Source.c_str(), "");
    // A speech deleted elsewhere is not touched again.
    m_pSound->DeleteSnd(uint32_t(quiet->m_rSpeech));
    quiet->ReleaseResources(&m_Resources);
    // The ref is cleared although its sound was already gone, so a later Setup starts without a
    // stale one.
    EXPECT_EQ(quiet->m_rSpeech, 0u);
    EXPECT_EQ(PoolCounts(), before);
}

}  // namespace
