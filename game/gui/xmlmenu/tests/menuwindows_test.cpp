// Standard menu windows: their attributes, where a window lies on the screen, and how opening
// one places its elements and links their controls for the direction keys.
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/xmlmenu/componentwindow.h"
#include "game/gui/xmlmenu/guigroup.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/gui/xmlmenu/standardwindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An element with one control of the given size; it remembers where it was set up.
class SButtonElement : public IGUIElement {
public:
    SButtonElement(ZGROUP* scene, float h = 20.0f) : m_pScene(scene), m_fHeight(h) {}
    ZGUIElementLink Setup(const float* position, ZResourceManager*, ZWINGROUP* parent) override
    {
        m_vAt[0] = position[0], m_vAt[1] = position[1];
        m_pControl = static_cast<ZCONTROL*>(parent->CreateGeom("Button", ZCONTROL::kClass, false));
        const float size[2] = {100.0f, m_fHeight};
        return ZGUIElementLink(size, m_pControl);
    }
    void ReleaseResources(ZResourceManager*) override { ++m_iReleased; }
    const char* GetWindow() override { return m_Window.empty() ? nullptr : m_Window.c_str(); }
    std::string m_Window;
    ZGROUP* m_pScene;
    float m_fHeight;
    float m_vAt[2] = {};
    ZCONTROL* m_pControl = nullptr;
    int m_iReleased = 0;
};

class MenuWindows : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        m_pParent = Make<ZWINGROUP>(m_pRoot, "Window");
    }
    SButtonElement* Button(float h = 20.0f)
    {
        m_Elements.push_back(std::make_unique<SButtonElement>(m_pRoot, h));
        m_Elements.back()->m_iId = int(m_Elements.size());
        return m_Elements.back().get();
    }
    static ZCONTROL* Move(SButtonElement* e, int move) { return e->m_pControl->GetNextFocus(move); }

    ZWINGROUP* m_pParent = nullptr;
    std::vector<std::unique_ptr<SButtonElement>> m_Elements;
};

using C = ZCONTROL;

TEST(MenuWindowPlace, AttributesAndTopLeftCorner)
{
    ZStandardWindow defaults;
    EXPECT_EQ(defaults.m_vPos[0], -5000.0f);
    EXPECT_EQ(defaults.m_vPos[1], -5000.0f);
    EXPECT_EQ(defaults.m_vSize[0], 640.0f);
    EXPECT_EQ(defaults.m_vSize[1], 480.0f);
    EXPECT_EQ(defaults.m_iLineSpace, 3);
    EXPECT_EQ(defaults.m_lAlignment, 0x100u);
    const float screen[2] = {512.0f, 448.0f};
    float at[2];
    defaults.GetTopLeftPos(at, screen);
    EXPECT_LT(at[0], -5000.0f);  // no position: off the screen
    EXPECT_LT(at[1], -5000.0f);

    struct SCase {
        std::vector<const char*> attributes;
        float x, y;
    } cases[] = {
        {{"X", "0", "Y", "0"}, 256.0f - 320.0f, 224.0f - 240.0f},
        {{"X", "10", "Y", "20", "W", "100", "H", "50", "AlignH", "Left", "AlignV", "Top"}, 10.0f, 20.0f},
        {{"X", "10", "Y", "20", "W", "100", "H", "50", "AlignH", "Right", "AlignV", "Bottom", "AlignMode", "Border"},
         402.0f, 378.0f},
        // AlignH and AlignV without AlignMode leave the border mode: the position is the anchor.
        {{"X", "10", "Y", "20", "W", "100", "H", "50", "AlignH", "Right", "AlignV", "Bottom"}, -90.0f, -30.0f},
        {{"X", "300", "Y", "200", "W", "100", "H", "50", "AlignMode", "Position"}, 250.0f, 175.0f},
        {{"X", "300", "Y", "200", "W", "100", "H", "50", "AlignMode", "Position", "AlignH", "Right", "AlignV",
          "Top"},
         200.0f, 200.0f},
    };
    for (const SCase& c : cases) {
        std::vector<const char*> list = c.attributes;
        list.push_back(nullptr);
        ZStandardWindow w;
        w.readParams(list.data(), nullptr);
        w.GetTopLeftPos(at, screen);
        EXPECT_FLOAT_EQ(at[0], c.x) << list[1];
        EXPECT_FLOAT_EQ(at[1], c.y) << list[1];
    }

    // Bools are read from "True" and "False" only.
    const char* bools[] = {"PauseEngine", "false", "PopOnBack", "False", "Dialog", "True", "TRC", "TRUE",
                           "TRCPrioritry", "7", "RollBackMark", "1", nullptr};
    ZStandardWindow w;
    w.readParams(bools, nullptr);
    EXPECT_TRUE(w.m_bPauseEngine);
    EXPECT_FALSE(w.m_bPopOnBack);
    EXPECT_TRUE(w.IsDialog());
    EXPECT_FALSE(w.IsTRC());
    EXPECT_FALSE(w.m_bRollBackMark);
    EXPECT_EQ(w.GetTRCPriority(), 7);
}

TEST_F(MenuWindows, ThreeVerticalButtonsFormARing)
{
    ZStandardWindow w;
    SButtonElement* b[3] = {Button(), Button(), Button()};
    for (SButtonElement* e : b)
        w.addElement("GuiElement", e);
    w.OpenWindow(nullptr, true, m_pParent, false);
    EXPECT_EQ(Move(b[2], C::FOCUS_Down), b[0]->m_pControl);
    EXPECT_EQ(Move(b[0], C::FOCUS_Up), b[2]->m_pControl);
    EXPECT_EQ(Move(b[0], C::FOCUS_Down), b[1]->m_pControl);
    EXPECT_EQ(Move(b[1], C::FOCUS_Up), b[0]->m_pControl);
    // One below the other, line space 3 apart, left-aligned at the cursor.
    EXPECT_EQ(b[1]->m_vAt[1], 23.0f);
    EXPECT_EQ(b[2]->m_vAt[1], 46.0f);
    EXPECT_EQ(b[2]->m_vAt[0], 0.0f);
    int n = 0;
    w.GetCurrentElements(&n);
    EXPECT_EQ(n, 3);
    w.CloseWindow(nullptr, false);
    w.GetCurrentElements(&n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b[0]->m_iReleased, 1);
    EXPECT_FALSE(w.IsOpen());
}

TEST_F(MenuWindows, HorizontalGroupUnderTwoPlainElements)
{
    ZStandardWindow w;
    SButtonElement* plain[2] = {Button(), Button()};
    SButtonElement* row[3] = {Button(), Button(), Button()};
    ZGUIGroup group;
    group.m_eNavigation = ZGUIBase::NAVIGATION_Horizontal;
    for (SButtonElement* e : row)
        group.addElement("GuiElement", e);
    w.addElement("GuiElement", plain[0]);
    w.addElement("GuiElement", plain[1]);
    w.addElement("Navigation", &group);
    w.OpenWindow(nullptr, true, m_pParent, false);
    for (SButtonElement* e : row)
        EXPECT_EQ(Move(e, C::FOCUS_Up), plain[1]->m_pControl);
    EXPECT_EQ(Move(plain[1], C::FOCUS_Down), row[0]->m_pControl);
    EXPECT_EQ(Move(plain[0], C::FOCUS_Up), row[0]->m_pControl);
    EXPECT_EQ(Move(row[0], C::FOCUS_Down), plain[0]->m_pControl);
    // Left and right run round the row; the row sits below the plain elements, 105 apart.
    EXPECT_EQ(Move(row[0], C::FOCUS_Right), row[1]->m_pControl);
    EXPECT_EQ(Move(row[2], C::FOCUS_Right), row[0]->m_pControl);
    EXPECT_EQ(Move(row[0], C::FOCUS_Left), row[2]->m_pControl);
    EXPECT_EQ(row[1]->m_vAt[0], 105.0f);
    EXPECT_EQ(row[1]->m_vAt[1], 46.0f);
}

TEST_F(MenuWindows, ExplicitYMovesTheCursorAndUpdateKnowsItsElements)
{
    ZStandardWindow w;
    SButtonElement* b[3] = {Button(), Button(), Button()};
    b[1]->m_vPos[1] = 200.0f;
    b[1]->m_vPos[0] = 30.0f;
    for (SButtonElement* e : b)
        w.addElement("GuiElement", e);
    w.OpenWindow(nullptr, true, m_pParent, false);
    EXPECT_EQ(b[1]->m_vAt[0], 30.0f);
    EXPECT_EQ(b[1]->m_vAt[1], 200.0f);
    EXPECT_EQ(b[2]->m_vAt[1], 223.0f);
    EXPECT_TRUE(w.Update(b[1]->m_iId + 2 * 65536));
    EXPECT_FALSE(w.Update(77));  // a control of another window
    EXPECT_FALSE(w.Update(-1));
}

// A window sets up at most 44 elements in all, so that each one it set up is released; a run of
// 44 after an earlier run keeps its links to it: the ring spans all 45.
TEST_F(MenuWindows, LongRunsKeepEveryLink)
{
    ZStandardWindow w;
    SButtonElement* head = Button();
    ZGUIGroup group;
    group.addElement("GuiElement", head);
    w.addElement("Navigation", &group);
    std::vector<SButtonElement*> run;
    for (int i = 0; i < 46; ++i) {
        run.push_back(Button(5.0f));
        w.addElement("GuiElement", run.back());
    }
    w.OpenWindow(nullptr, true, m_pParent, false);
    int n = 0;
    w.GetCurrentElements(&n);
    EXPECT_EQ(n, 44);
    EXPECT_EQ(run[43]->m_pControl, nullptr);  // beyond 44: not set up
    EXPECT_EQ(Move(head, C::FOCUS_Up), run[42]->m_pControl);
    EXPECT_EQ(Move(run[42], C::FOCUS_Down), head->m_pControl);
    w.CloseWindow(nullptr, false);
    EXPECT_EQ(run[42]->m_iReleased, 1);

    SButtonElement* first = Button();
    const float size[2] = {100.0f, 20.0f};
    first->Setup(size, nullptr, m_pParent);
    const ZGUIElementLink previous(size, first->m_pControl);
    IGUIElement* list[44];
    for (int i = 0; i < 44; ++i)
        list[i] = run[i];
    float cursor[2] = {0.0f, 40.0f};
    const ZGUIElementLink link = w.SetupGUIElements(cursor, ZGUIBase::NAVIGATION_Vertical, list, 44, nullptr,
                                                    m_pParent, &previous);
    EXPECT_EQ(Move(first, C::FOCUS_Up), run[43]->m_pControl);
    EXPECT_EQ(Move(run[43], C::FOCUS_Down), first->m_pControl);
    EXPECT_EQ(Move(first, C::FOCUS_Down), run[0]->m_pControl);
    EXPECT_EQ(link.m_apControls[2], first->m_pControl);
    EXPECT_EQ(link.m_apControls[3], run[43]->m_pControl);
    EXPECT_FLOAT_EQ(cursor[1], 40.0f + 44 * 8.0f);
}

// Sub-windows that count their openings and closings.
class SCountedWindow : public ZStandardWindow {
public:
    void OpenWindow(ZResourceManager* r, bool push, ZWINGROUP* parent, bool focus) override
    {
        ZStandardWindow::OpenWindow(r, push, parent, focus);
        ++m_iOpened;
    }
    void CloseWindow(ZResourceManager* r, bool all) override
    {
        ZStandardWindow::CloseWindow(r, all);
        ++m_iClosed;
    }
    int m_iOpened = 0, m_iClosed = 0;
};

TEST_F(MenuWindows, ComponentWindowSubWindows)
{
    kvntest::SMenuWindowDefs defs;
    SCountedWindow* sub[10];
    for (int i = 0; i < 10; ++i) {
        sub[i] = new SCountedWindow();
        sub[i]->SetName(("Sub" + std::to_string(i)).c_str());
        defs.AddGUIBase(sub[i], ZMenuElements::GUIBASE_Window);
    }
    ZComponentWindow w;
    w.m_pDefinitions = &defs;
    ZGUIGroup header, browser;
    header.addElement("GuiElement", Button());
    SButtonElement* entries[2] = {Button(), Button()};
    entries[0]->m_Window = "Sub0";
    entries[1]->m_Window = "Sub1";
    for (SButtonElement* e : entries)
        browser.addElement("GuiElement", e);
    w.addElement("Header", &header);
    w.addElement("Browser", &browser);
    w.OpenWindow(nullptr, true, m_pParent, false);
    // The first entry's sub-window comes up; the browser starts at (20, 0).
    EXPECT_EQ(w.SubWindowCount(), 1);
    EXPECT_EQ(w.GetTopSubWindow(), sub[0]);
    EXPECT_EQ(entries[0]->m_vAt[0], 20.0f);
    EXPECT_EQ(sub[0]->m_iOpened, 1);

    // Pushing the shown one again without the focus changes nothing; an unknown name neither.
    w.PushSubWindow("Sub0", entries[0], false, true);
    w.PushSubWindow("Sub0", entries[0], false, false);
    w.PushSubWindow("Nowhere", entries[0], false, false);
    w.PushSubWindow(nullptr, entries[0], false, false);
    EXPECT_EQ(w.SubWindowCount(), 1);
    EXPECT_EQ(sub[0]->m_iOpened, 1);
    EXPECT_EQ(sub[0]->m_iClosed, 0);

    // Eight fit; the ninth is refused and the eighth stays open.
    for (int i = 1; i < 8; ++i)
        w.PushSubWindow(sub[i]->GetName(), nullptr, true, false);
    EXPECT_EQ(w.SubWindowCount(), 8);
    kvntest::ScriptLogCapture capture;
    w.PushSubWindow("Sub8", nullptr, true, false);
    EXPECT_EQ(w.SubWindowCount(), 8);
    EXPECT_EQ(sub[8]->m_iOpened, 0);
    EXPECT_EQ(sub[7]->m_iClosed, 0);
    ASSERT_EQ(capture.m_Lines.size(), 1u);

    // Back pops one: the one below opens again at its place.
    EXPECT_TRUE(w.FocusInside());
    EXPECT_TRUE(w.PopSubWindow());
    EXPECT_EQ(w.SubWindowCount(), 7);
    EXPECT_EQ(sub[7]->m_iClosed, 1);
    EXPECT_EQ(sub[6]->m_iOpened, 2);

    // Replacing closes what is open; closing the window gives everything back.
    w.PushSubWindow("Sub1", entries[1], false, true);
    EXPECT_EQ(w.SubWindowCount(), 1);
    EXPECT_EQ(sub[6]->m_iClosed, 2);
    w.Invalidate();  // no system: nothing has the focus, nothing changes
    EXPECT_EQ(w.SubWindowCount(), 1);
    w.CloseWindow(nullptr, false);
    EXPECT_EQ(w.SubWindowCount(), 0);
    EXPECT_EQ(sub[1]->m_iClosed, sub[1]->m_iOpened);
    EXPECT_EQ(entries[1]->m_iReleased, 2);  // once by Invalidate, once by closing
}

}  // namespace
