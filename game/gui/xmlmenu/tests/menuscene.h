// A menu scene for the acting elements: a window manager with the menu window and its layer
// group, widget pools with the pictures those elements borrow, the three fonts, a GUI system
// held by the game data's menu definitions (so that elements find it as the game's), recording
// list and table data, and the menu sounds watched.
#pragma once

#include "engine/scene/gamedata.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/slider.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/tests/textfontsupport.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/winpic.h"
#include "game/gui/xmlmenu/defaultoptions.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "engine/sound/sdowner.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvntest {

using MenuLog = std::vector<std::string>;

// List data over a number of rows "row N", logging what the list asks of it.
class SRecordingListData : public ZListDataInterface {
public:
    // The row count is also the bound Asked checks against, so changing m_iRows during a test
    // moves both together.
    explicit SRecordingListData(int rows) : m_iRows(rows) {}
    void GetText(int row, int column, zstring& text) override
    {
        Asked(row);
        // Column 0 has no suffix: row 3 gives "row 3" in column 0 and "row 3.2" in column 2.
        text = ("row " + std::to_string(row) + (column ? "." + std::to_string(column) : "")).c_str();
    }
    void Click(int row) override
    {
        Asked(row);
        m_Log.push_back("click " + std::to_string(row));
    }
    // Logged under "event" to tell it from the plain click, then handed to the base class so that
    // its own handling still runs.
    void Click(int row, int event) override
    {
        Asked(row);
        m_Log.push_back("event " + std::to_string(row) + " " + std::to_string(event));
        ZListDataInterface::Click(row, event);
    }
    void Enable(int row) override { Asked(row); }
    // No row reports itself as enabled, whatever Enable was called with; Enable just has its row
    // checked against the bounds.
    bool GetEnabled(int row) override
    {
        Asked(row);
        return false;
    }
    const char* GetColorSet(int row) override
    {
        Asked(row);
        return nullptr;
    }
    void FocusChanged(int row) override
    {
        Asked(row);
        m_Log.push_back("focus " + std::to_string(row));
    }
    // Rows outside 0 .. rows - 1 the list asked about.
    void Asked(int row)
    {
        // With 3 rows, -1 and 3 are noted and 0 to 2 are not. The call still gets its normal
        // answer, so a test has to look at m_Outside itself.
        if (row < 0 || row >= m_iRows)
            m_Outside.push_back(row);
    }
    // Kept in call order with repeats, so an empty list means that no row outside the bounds
    // reached the checked calls.
    std::vector<int> m_Outside;
    void Setup() override { ++m_iSetups; }
    int GetNumOfElements() override { return m_iRows; }
    int GetMaxNumOfButtons() override { return m_iMax; }
    int GetFocus() override { return m_iFocus; }
    // The default of -1 matches no row of the list, so nothing is ignored until a test sets a row
    // or m_bIgnoreAll. This query is not checked by Asked.
    bool IgnoreLineInGUI(int row) override { return row == m_iIgnored || m_bIgnoreAll; }
    void Close() override { ++m_iCloses; }
    int m_iRows;
    int m_iMax = 4;
    int m_iFocus = 0;
    int m_iIgnored = -1;
    bool m_bIgnoreAll = false;
    // Setup and Close are counted and not logged, so m_Log holds clicks, events and focus changes
    // alone.
    int m_iSetups = 0;
    int m_iCloses = 0;
    MenuLog m_Log;
};

// Table data of rows x columns cells "rRcC" and headers "hC", logging its calls.
class SRecordingTableData : public ZTableDataInterface {
public:
    SRecordingTableData(int rows, int columns) : m_iRows(rows), m_iColumns(columns) {}
    void GetHeaderText(int column, zstring& text) override { text = ("h" + std::to_string(column)).c_str(); }
    void HeadersSet() override { m_Log.push_back("headers"); }
    void CellsSet() override { m_Log.push_back("cells"); }
    void GetCellText(int row, int column, zstring& text) override
    {
        // Row 2, column 1 gives "r2c1", so a cell's text tells which cell was asked for and
        // swapped indices show up.
        text = ("r" + std::to_string(row) + "c" + std::to_string(column)).c_str();
    }
    void Activate(int index) override { m_Log.push_back("activate " + std::to_string(index)); }
    void Setup() override { m_Log.push_back("setup"); }
    void GetSize(int& rows, int& columns) override { rows = m_iRows, columns = m_iColumns; }
    int m_iRows, m_iColumns;
    // One log for all the notifications, so a test can check their order as well as their number.
    // Text and size queries are not logged.
    MenuLog m_Log;
};

// Hands out list and table data by name from its two maps. It doesn't own them: a test puts in
// pointers to its own objects and must keep those alive while elements use them.
class SDataFactory : public IMenuFactoryInterface {
public:
    ZListDataInterface* GetListDataInterface(const char* name) override
    {
        // A null name is looked up as the empty string, since a std::string can't be built from a
        // null pointer. An unknown name gives null.
        auto it = m_Lists.find(name ? name : "");
        return it == m_Lists.end() ? nullptr : it->second;
    }
    ZTableDataInterface* GetTableDataInterface(const char* name) override
    {
        auto it = m_Tables.find(name ? name : "");
        return it == m_Tables.end() ? nullptr : it->second;
    }
    ZGUIBase* WindowFactory(const char*, ZMenuElements*) override { return nullptr; }
    IGUIElement* GUIElementFactory(const char*) override { return nullptr; }
    std::map<std::string, ZListDataInterface*> m_Lists;
    std::map<std::string, ZTableDataInterface*> m_Tables;
};

class SMenuSceneDefs : public ZMenuElements {
public:
    // Members are built before the constructor body runs, so the address registered here is that
    // of a finished factory.
    SMenuSceneDefs() { AddFactory(&m_Data); }
    void ReadXML() override {}
    ZDefaultOptions* GetOptionsInterface() override { return m_pOptions; }
    SDataFactory m_Data;
    // Null until a test supplies its own options; the object stays the test's.
    ZDefaultOptions* m_pOptions = nullptr;
};

// Gives every ammo name the id 0, so the scene needs no ammo table.
class SMenuGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

// SetUp builds the widget tree first and then connects the game data, the GUI system and the sound
// observer to it. TearDown takes the connections apart before the base class clears the tree.
// Menus are read in by the test itself through ReadMenu.
class MenuScene : public GuiTest {
protected:
    // Group names under "Graphic"; SetUp gives each of them a single picture.
    static constexpr const char* kKeyboardGraphics[] = {
        "OnlineBackgroundKeyboardNormal", "OnlineBackgroundKeyboardCaps", "OnlineBackgroundKeyboardPassword",
        "OnlineKeyboardButtonSmall",      "OnlineKeyboardButtonSmallHighLight", "OnlineKeyboardButtonBig",
        "OnlineKeyboardButtonBigHighLight", "OnlineKeyboardButtonBigHighLightCaps", "OnlineKeyboardCursor00",
        "EditCursor", "ListBorder"};

    void SetUp() override
    {
        GuiTest::SetUp();
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
        m_pMenu = Make<ZWINDOW>(m_pWindows, "Menu");
        // Two nodes are called "Windows": the window manager under the root, and this layer group
        // inside the menu window.
        m_pLayer = Make<ZWINGROUP>(m_pMenu, "Windows");
        ZWINGROUP* resources = Make<ZWINGROUP>(m_pRoot, "Resources");
        ZWINGROUP* fonts = Make<ZWINGROUP>(m_pRoot, "Fonts");
        ZWINGROUP* lines = Make<ZWINGROUP>(resources, "LineObjs");
        // The pools have fixed sizes: 40 lines, 30 buttons, 3 sliders and 40 groups. A test whose
        // menu borrows more than that needs a larger count here.
        for (int i = 0; i < 40; ++i)
            Make<ZLINEOBJ>(lines, "Line");
        ZWINGROUP* buttons = Make<ZWINGROUP>(resources, "Buttons");
        for (int i = 0; i < 30; ++i)
            Make<ZBUTTON>(buttons, "Button");
        ZWINGROUP* sliders = Make<ZWINGROUP>(resources, "Sliders");
        for (int i = 0; i < 3; ++i)
            Make<ZSlider>(sliders, "Slider");
        ZWINGROUP* groups = Make<ZWINGROUP>(resources, "Groups");
        for (int i = 0; i < 40; ++i)
            Make<ZWINGROUP>(groups, "Group");
        ZWINGROUP* graphics = Make<ZWINGROUP>(resources, "Graphic");
        for (const char* name : kKeyboardGraphics)
            Make<ZWINPIC>(Make<ZWINGROUP>(graphics, name), "Picture");
        ZWINGROUP* parts = Make<ZWINGROUP>(resources, "ButtonGraphic");
        for (int i = 0; i < 6; ++i)
            Make<ZWINPIC>(parts, "Arrow");
        // The group is there but empty: this scene offers no frames to borrow.
        Make<ZWINGROUP>(resources, "Frames");
        for (const char* name : {"Header", "Menu", "Text"})
            m_Font.Install(Make<ZTTFONT>(fonts, name));
        m_GameData.m_pMenuElements = &m_Defs;
        m_GameData.m_pAudioOSD = &m_Sounds;
        // Elements reach the GUI system from this global through the menu elements to
        // m_pGUISystem, so the whole chain has to be in place before a test reads a menu.
        g_pGameData = &m_GameData;
        m_pMenus = std::make_unique<SMenuSystem>(&m_Defs);
        m_pSystem = m_pMenus->Get();
        // Handed over after the pools and fonts are filled, so the resource manager gets complete
        // groups.
        m_pSystem->GetResources()->SetupResourceGroups(resources, fonts);
        m_pSystem->SetWindow(m_pMenu);
        m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_Windows, m_pLayer);
        m_Defs.m_pGUISystem = m_pSystem;
        SetGuiSceneGeom("MenuZWindows", m_pWindows);
        // Set before the observer is installed, because the observer writes through this pointer
        // without checking it.
        s_pSounds = &m_SoundLog;
        ControlSetSoundObserver([](int index) { s_pSounds->push_back(index); });
    }
    void TearDown() override
    {
        // The observer goes first; a sound reported after the pointer is cleared would otherwise
        // be written through null.
        ControlSetSoundObserver(nullptr);
        // The switch is shared by all tests, so one that turned button sounds off must not silence
        // the next.
        ControlSetButtonSoundOff(false);
        s_pSounds = nullptr;
        RemoveGuiSceneGeom("MenuZWindows");
        // The elements are deleted while the GUI system and the widgets they borrowed still exist;
        // the system follows on the next line.
        m_Defs.DeleteMenuElements();
        m_pMenus.reset();
        m_pSystem = nullptr;
        m_GameData.m_pMenuElements = nullptr;
        m_GameData.m_pAudioOSD = nullptr;
        g_pGameData = nullptr;
        GuiTest::TearDown();
    }
    ZResourceManager* Resources() { return m_pSystem->GetResources(); }
    // Reads a menu text with the standard factory.
    void ReadMenu(const std::string& text)
    {
        // The reader gets a writable buffer, so it works on a copy and the caller's text stays as
        // it was. What it reads is kept in m_Defs after the reader is gone.
        std::string copy = text;
        ZGUIXMLReader2 reader;
        reader.ParseText(copy.data(), int(copy.size()), "test", &m_Defs, "test");
    }
    template <class T>
    T* Element(const char* name)
    {
        // Null means either that no element has this name or that it has another type, so tests
        // should check the result before using it.
        return dynamic_cast<T*>(m_Defs.GetGUIElement(name));
    }
    // Sends a key to whatever has the focus, as the window manager's user event does.
    void Press(int event) { m_pSystem->OnKeyPress(uint32_t(event)); }
    // The text of a group's first line.
    static std::string Text(ZWINGROUP* group)
    {
        ZLINEOBJ* line = IGUIElement::GetFirstLineObj(group);
        // A missing line and a line without text both give an empty string.
        return line && line->GetText() ? line->GetText() : "";
    }
    // The text of a group's shadow line (type 0x80) at x, or "<none>" without one.
    static std::string ShadowTextAt(ZWINGROUP* group, float x)
    {
        for (ZBaseGeom* r = group ? group->m_pFirstChild : nullptr; r; r = r->Next()) {
            // Children without geometry or of another kind are passed over, which also makes the
            // cast below valid.
            if (!r->m_pGeom || !r->m_pGeom->IsA<ZLINEOBJ>())
                continue;
            auto* line = static_cast<ZLINEOBJ*>(r->m_pGeom);
            if (line->m_nType == 0x80 && r->m_Pos[0] == x)
                return line->GetText() ? line->GetText() : "";
        }
        return "<none>";
    }
    ZWINGROUP* Focused() const { return m_pWindows->GetFocusedControl(); }
    // Steps the frame time and runs one GUI frame.
    // One menu frame of the given length. The menu keeps the scene paused, so the frame clock
    // stands still meanwhile: its step is 0.
    void Frame(float seconds)
    {
        // The times must be set before the update reads them. Frame(0.5f) gives half a second of
        // actual and real time and a frame step of 0.
        m_pSys->m_fActualTimeDelta = m_pSys->m_fRealTimeDelta = seconds;
        m_pSys->m_fDeltaFrameTime = 0.0f;
        m_pSystem->FrameUpdate();
    }

    // Static because the observer is a lambda without captures and can't reach the fixture. It
    // points at the running test's m_SoundLog between SetUp and TearDown.
    static inline std::vector<int>* s_pSounds = nullptr;
    SMenuSceneDefs m_Defs;
    SMenuGameData m_GameData;
    ZSDOwner m_Sounds;
    std::vector<int> m_SoundLog;
    std::unique_ptr<SMenuSystem> m_pMenus;
    // Borrowed from m_pMenus, which owns the system, and so set to null as soon as that is reset.
    ZXMLGUISystem* m_pSystem = nullptr;
    ZWINDOWS* m_pWindows = nullptr;
    ZWINDOW* m_pMenu = nullptr;
    ZWINGROUP* m_pLayer = nullptr;
    STestFont m_Font;
};

}  // namespace kvntest
