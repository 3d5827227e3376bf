// The list and table elements over recording data in a menu scene: scrolling by the focus and by
// the arrows with the menu's scroll sound, the border button, links out of the list, item lines
// with an ignored row, a table of more rows than it shows, and the limits on what they show.
#include "engine/scene/basegeom.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/listelements.h"
#include "game/gui/xmlmenu/navigator.h"
#include "game/gui/xmlmenu/tests/menuscene.h"

#include <gtest/gtest.h>

namespace kvntest {
namespace {

// Drives list and table elements from menu markup and compares what they show, where the focus
// goes and what they ask of their data. The fixture registers recording data under names and then
// reads this markup; an element finds its data by its Interface attribute or, without one, by its
// own Name, so Boxed shares the data of Saves, and Out and Gappy share Short. A test opens one
// window, sends key presses, direct clicks or focus calls, and then reads row texts, the focused
// control and the recorders' logs. Missing and NoTable have no data registered on purpose.
const char* const kLists = R"(
<ColorSetDefinition Name="Default" />
<ButtonGraphicDefinition Name="ArrowUp" W="20" H="10"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<ButtonGraphicDefinition Name="ArrowDown" W="20" H="10"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<ButtonGraphicDefinition Name="BorderLook" W="100" H="90"><GraphicElement Name="Arrow" /></ButtonGraphicDefinition>
<Window Name="Lists">
  <GuiElement Type="GUIList" Name="Saves" NumVisibleButtons="5" LineDistance="20" ButtonGraphicUp="ArrowUp" ButtonGraphicDown="ArrowDown" />
</Window>
<Window Name="Bordered">
  <GuiElement Type="OpenWindow" Name="Above" Text="%Above" />
  <GuiElement Type="GUIList" Name="Boxed" Interface="Saves" NumVisibleButtons="3" LineDistance="20" ButtonGraphicBorder="BorderLook" />
</Window>
<Window Name="Linked">
  <GuiElement Type="OpenWindow" Name="First" Text="%First" />
  <GuiElement Type="GUIList" Name="Out" Interface="Short" LinkOut="True" LineDistance="20" />
  <GuiElement Type="OpenWindow" Name="Last" Text="%Last" />
</Window>
<Window Name="Items">
  <GuiElement Type="GUIList" Name="Gappy" Interface="Short" NumVisibleButtons="4">
    <ItemLine SizeY="30"><GuiElement Type="TextBlock" Name="Col0" /><GuiElement Type="TextBlock" Name="Col1" X="100" /></ItemLine>
  </GuiElement>
</Window>
<Window Name="Big">
  <GuiElement Type="GUIList" Name="Many" NumVisibleButtons="20" LineDistance="10" />
  <GuiElement Type="GUIList" Name="Hidden" LineDistance="10" />
  <GuiElement Type="GUIList" Name="Missing" />
  <GuiElement Type="GUITable" Name="NoTable" />
</Window>
<Window Name="Grid"><GuiElement Type="GUITable" Name="Scores" /></Window>
)";

class MenuLists : public MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        // The maps hold plain pointers to the fixture's own recorders, so a test can change the
        // data (its focus row, its row count) while the window is open and the element sees the
        // change.
        m_Defs.m_Data.m_Lists["Saves"] = &m_Saves;
        m_Defs.m_Data.m_Lists["Short"] = &m_Short;
        m_Defs.m_Data.m_Lists["Many"] = &m_Many;
        m_Defs.m_Data.m_Lists["Hidden"] = &m_Hidden;
        m_Defs.m_Data.m_Tables["Scores"] = &m_Scores;
        // Data row 1 of the four is skipped, so lists over Short show data rows 0, 2 and 3 on
        // three buttons. The button index and the data row differ from the second button on.
        m_Short.m_iIgnored = 1;
        m_Hidden.m_bIgnoreAll = true;
        m_Hidden.m_iMax = 3;
        ReadMenu(kLists);
    }
    ZGUIList* List(const char* name) { return Element<ZGUIList>(name); }
    // A null geom counts as not hidden, so a true result also proves that the geom exists.
    static bool Hidden(ZGEOM* geom) { return geom && (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden); }
    // Reads the texts of the buttons shown, from the top down, not of all the data: with twelve
    // rows and five buttons it returns five strings.
    std::vector<std::string> Rows(ZGUIList* list)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list->RowCount(); ++r)
            out.push_back(Text(list->RowButton(r)));
        return out;
    }

    SRecordingListData m_Saves{12};
    SRecordingListData m_Short{4};
    SRecordingListData m_Many{30};
    SRecordingListData m_Hidden{5};
    // Twelve rows of three columns.
    SRecordingTableData m_Scores{12, 3};
};

TEST_F(MenuLists, TheFocusScrollsTwelveRowsThroughFive)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Lists", true, false));
    ZGUIList* list = List("Saves");
    ASSERT_EQ(list->RowCount(), 5);
    EXPECT_EQ(m_Saves.m_iSetups, 1);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3", "row 4"}));
    EXPECT_TRUE(Hidden(list->m_pUp));
    EXPECT_FALSE(Hidden(list->m_pDown));
    // Focus starts on the last visible button, so each down press has to scroll instead of moving
    // the focus. Seven presses reach the end: 12 rows - 5 buttons = top row 7.
    m_pWindows->SetFocusedControl(list->RowButton(4));
    for (int i = 0; i < 7; ++i)
        Press(ZW_DOWN);
    EXPECT_EQ(list->Top(), 7);
    EXPECT_EQ(Rows(list).back(), "row 11");
    EXPECT_EQ(m_SoundLog, std::vector<int>(7, 4));
    // A press that scrolls is used up by the list; the data hears nothing of it.
    EXPECT_TRUE(m_Saves.m_Log.empty());
    EXPECT_FALSE(Hidden(list->m_pUp));
    EXPECT_TRUE(Hidden(list->m_pDown));
    // At the end the down press goes to the data.
    Press(ZW_DOWN);
    EXPECT_EQ(list->Top(), 7);
    // The row told to the data is a data row, not a button index: top 7 + button 4 = 11.
    EXPECT_EQ(m_Saves.m_Log, (MenuLog{"event 11 123"}));
    Press(ZW_SELECT);
    EXPECT_EQ(m_Saves.m_Log.back(), "click 11");

    // The arrows scroll silently; up on the first row scrolls with the sound.
    list->Click(ZW_SELECT, ZGUIList::SUB_Up, m_pSystem);
    EXPECT_EQ(list->Top(), 6);
    list->Click(ZW_SELECT, ZGUIList::SUB_Down, m_pSystem);
    list->Click(ZW_SELECT, ZGUIList::SUB_Down, m_pSystem);
    // The first click goes from 6 back to 7, and the second is held there by the end of the data.
    EXPECT_EQ(list->Top(), 7);
    m_pWindows->SetFocusedControl(list->RowButton(0));
    Press(ZW_UP);
    EXPECT_EQ(list->Top(), 6);
    // Seven sounds from the way down and one from this press; the down press at the end, the
    // select and the three arrow clicks added none.
    EXPECT_EQ(m_SoundLog.size(), 8u);

    // The focused row is told to the data once per change.
    m_Saves.m_Log.clear();
    m_pSystem->FrameUpdate();
    m_pSystem->FrameUpdate();
    // Top 6 + button 0 gives row 6, and the second frame adds no entry because the focus has not
    // moved.
    EXPECT_EQ(m_Saves.m_Log, (MenuLog{"focus 6"}));
    m_pSystem->CloseWindow(false);
    EXPECT_EQ(m_Saves.m_iCloses, 1);
}

TEST_F(MenuLists, SetFocusScrollsToTheDataFocusRow)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Lists", true, false));
    ZGUIList* list = List("Saves");
    m_Saves.m_iFocus = 10;
    EXPECT_TRUE(list->SetFocus(true));
    // Row 10 cannot become the top row, as the last possible top is 12 - 5 = 7, so the focus goes
    // to button 10 - 7 = 3.
    EXPECT_EQ(list->Top(), 7);   // as far as the data allows
    EXPECT_EQ(Focused(), list->RowButton(3));
    m_Saves.m_iFocus = 2;
    EXPECT_TRUE(list->SetFocus(true));
    // Row 2 lies above the visible rows 7 to 11, so the list scrolls back and can put it at the
    // very top.
    EXPECT_EQ(list->Top(), 2);
    EXPECT_EQ(Focused(), list->RowButton(0));
}

TEST_F(MenuLists, ABorderButtonStandsForTheList)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Bordered", true, false));
    ZGUIList* list = List("Boxed");
    ASSERT_NE(list->m_pBorderButton, nullptr);
    ZBUTTON* above = Element<ZNavigator>("Above")->m_pButton;
    // Navigation from outside stops at the border, not at a row. The rows are entered with select
    // and left again with the second select key, as the presses below show.
    EXPECT_EQ(above->GetNextFocus(ZCONTROL::FOCUS_Down), list->m_pBorderButton);
    EXPECT_TRUE(list->SetFocus(false));
    EXPECT_EQ(Focused(), list->m_pBorderButton);
    Press(ZW_SELECT);   // on the border button (sub-id 17)
    EXPECT_EQ(Focused(), list->RowButton(0));
    Press(ZW_SELECT2);
    EXPECT_EQ(Focused(), list->m_pBorderButton);
}

TEST_F(MenuLists, LinkOutEntersAtTheFirstRowAndLeavesAtTheLast)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Linked", true, false));
    ZGUIList* list = List("Out");
    ASSERT_EQ(list->RowCount(), 3);   // the data's four buttons, one row ignored
    ZBUTTON* first = Element<ZNavigator>("First")->m_pButton;
    ZBUTTON* last = Element<ZNavigator>("Last")->m_pButton;
    EXPECT_EQ(first->GetNextFocus(ZCONTROL::FOCUS_Down), list->RowButton(0));
    EXPECT_EQ(list->RowButton(2)->GetNextFocus(ZCONTROL::FOCUS_Down), last);
    // Linking the ends to the neighbours must leave the links between the rows intact.
    EXPECT_EQ(list->RowButton(0)->GetNextFocus(ZCONTROL::FOCUS_Down), list->RowButton(1));
}

TEST_F(MenuLists, AnIgnoredItemLineRowLeavesAGap)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Items", true, false));
    ZGUIList* list = List("Gappy");
    // Four buttons are asked for, but the ignored row takes one of the four places. The loop below
    // relies on exactly three.
    ASSERT_EQ(list->RowCount(), 3);
    float y[3];
    for (int r = 0; r < 3; ++r) {
        float at[3];
        list->RowButton(r)->GetPos(at);
        y[r] = at[1];
    }
    // An ignored row keeps its 30 units of height: data rows 0, 2 and 3 stand at offsets 0, 60 and
    // 90.
    EXPECT_FLOAT_EQ(y[1] - y[0], 60.0f);   // data rows 0 and 2, 30 apart each
    EXPECT_FLOAT_EQ(y[2] - y[1], 30.0f);
    ZLINEOBJ* col1 = list->m_apItemLines[0][1][0];
    ASSERT_NE(col1, nullptr);
    EXPECT_STREQ(col1->GetText(), "row 0.1");
    EXPECT_FLOAT_EQ(col1->m_pBaseGeom->m_Pos[0], 100.0f);
    // The column's shadow, one pixel right and down, shows the same text.
    EXPECT_EQ(ShadowTextAt(list->RowButton(0), 101.0f), "row 0.1");
}

TEST_F(MenuLists, TheDataIsAskedOnlyAboutItsOwnRows)
{
    struct Case {
        const char* what;
        int event;
        int subId;
    };
    // Events the list does not take on its arrows and border button.
    for (const Case& c : {Case{"left on the down arrow", ZW_LEFT, ZGUIList::SUB_Down},
                          Case{"misc on the up arrow", ZW_MISC1, ZGUIList::SUB_Up},
                          Case{"right on the border", ZW_RIGHT, ZGUIList::SUB_Border}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_pSystem->OpenWindow("Lists", true, false));
        // Cleared after the opening, so that only requests made by the click count. A sub-id such
        // as the border's 17, if read as a row button, would name a row beyond the twelve.
        m_Saves.m_Outside.clear();
        List("Saves")->Click(c.event, c.subId, m_pSystem);
        EXPECT_EQ(m_Saves.m_Outside, std::vector<int>{});
        m_pSystem->CloseWindow(false);
    }

    // The data shrinks under a list scrolled to its end: the rebuild, and a frame before it.
    ASSERT_TRUE(m_pSystem->OpenWindow("Lists", true, false));
    ZGUIList* list = List("Saves");
    m_pWindows->SetFocusedControl(list->RowButton(4));
    for (int i = 0; i < 7; ++i)
        Press(ZW_DOWN);
    ASSERT_EQ(list->Top(), 7);
    // The list still stands at top 7 while the data now ends at row 2. Button 2, focused next,
    // would stand for row 9, and the frame update that reports the focused row must not ask about
    // it.
    m_Saves.m_iRows = 3;
    m_Saves.m_Outside.clear();
    m_pWindows->SetFocusedControl(list->RowButton(2));
    m_pSystem->FrameUpdate();
    EXPECT_EQ(m_Saves.m_Outside, std::vector<int>{});
    list->Invalidate();
    EXPECT_EQ(m_Saves.m_Outside, std::vector<int>{});
    // Three rows fit on the five buttons, so the rebuild returns to the first row and keeps only
    // three buttons.
    EXPECT_EQ(list->Top(), 0);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"row 0", "row 1", "row 2"}));
}

TEST_F(MenuLists, TheLimitsHoldAndMissingDataShowsNothing)
{
    // Must exist before the window opens, because the messages checked below are logged during the
    // opening.
    ScriptLogCapture capture;
    ASSERT_TRUE(m_pSystem->OpenWindow("Big", true, false));
    // The data has 30 rows and the markup asks for 20, so the 17 is the list's own limit.
    EXPECT_EQ(List("Many")->RowCount(), 17);
    // Every row ignored: the walk ends with the data.
    EXPECT_EQ(List("Hidden")->RowCount(), 0);
    EXPECT_EQ(List("Missing")->RowCount(), 0);
    EXPECT_EQ(Element<ZGUITable>("NoTable")->m_apButtons[0], nullptr);
    // Joined into one string so that the searches depend neither on the order of the messages nor
    // on other lines logged between them.
    std::string logged;
    for (const auto& line : capture.m_Lines)
        logged += line.second + "\n";
    EXPECT_NE(logged.find("menu: Many: 20 rows asked for, 17 shown"), std::string::npos) << logged;
    EXPECT_NE(logged.find("menu: Missing: no list data \"Missing\"; the list shows nothing"), std::string::npos);
    EXPECT_NE(logged.find("menu: NoTable: no table data; the table shows nothing"), std::string::npos);
    m_pSystem->CloseWindow(false);
    // Closing the window also drops the list's rows.
    EXPECT_EQ(List("Many")->RowCount(), 0);
}

TEST_F(MenuLists, ATableShowsFiveOfTwelveRows)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Grid", true, false));
    ZGUITable* table = Element<ZGUITable>("Scores");
    // Setup comes before the first headers and cells are asked for.
    EXPECT_EQ(m_Scores.m_Log, (MenuLog{"setup", "headers", "cells"}));
    ASSERT_EQ(table->m_iVisibleRows, 5);
    EXPECT_EQ(Text(table->m_apButtons[2]), "h2");
    // Cells lie row by row, three to a row: row 4, column 2 is index 4 * 3 + 2 = 14. Among the
    // buttons, 0 to 2 are the headers, 3 is Up and 4 is Down.
    EXPECT_EQ(Text(table->m_apCells[4 * 3 + 2]), "r4c2");
    EXPECT_EQ(Text(table->m_apButtons[3]), "Up");
    // Left from the first header wraps round to the last one.
    EXPECT_EQ(table->m_apButtons[0]->GetNextFocus(ZCONTROL::FOCUS_Left), table->m_apButtons[2]);
    EXPECT_EQ(table->m_apButtons[1]->GetNextFocus(ZCONTROL::FOCUS_Down), table->m_apButtons[3]);
    EXPECT_EQ(table->m_apButtons[4]->GetNextFocus(ZCONTROL::FOCUS_Up), table->m_apButtons[0]);
    // Two clicks more than needed: the top row stops at 12 - 5 = 7, and the last visible line then
    // shows row 7 + 4 = 11.
    for (int i = 0; i < 9; ++i)
        table->Click(ZW_SELECT, 4, m_pSystem);   // Down
    EXPECT_EQ(table->m_iTop, 7);
    EXPECT_EQ(Text(table->m_apCells[4 * 3]), "r11c0");
    table->Click(ZW_SELECT, 3, m_pSystem);   // Up
    table->Click(ZW_DOWN, 4, m_pSystem);     // only select counts
    // One step up from 7; had the down key on the Down button counted, the top would be 7 again.
    EXPECT_EQ(table->m_iTop, 6);
    m_Scores.m_Log.clear();
    table->Click(ZW_SELECT, 1, m_pSystem);
    // The logged 7 equals the top row 6 plus the sub-id 1. Headers and cells are filled again
    // afterwards, so a change made by the activation becomes visible.
    EXPECT_EQ(m_Scores.m_Log, (MenuLog{"activate 7", "headers", "cells"}));
    EXPECT_TRUE(table->SetFocus(false));
    EXPECT_EQ(Focused(), table->m_apButtons[0]);
}

}  // namespace
}  // namespace kvntest
