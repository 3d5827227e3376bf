// The key and button configuration of the options menu: ZButtonConfigurationList shows the 32
// rows of game functions with the key or mouse button bound to each; choosing a row opens the
// capture window, whose ZNewButton binds the next control pressed (keys, mouse buttons and pad
// buttons already down when the capture began wait until released) and, with the pc_mouse
// setting, takes it from the other rows of the same context. ZDefaultButton restores every
// binding. The overrides are stored in the profile (ZLevelLinking).
#pragma once

#include "engine/foundation/zstring.h"
#include "game/campaign/levellinking.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/xmlmenu/navigator.h"

#include <cstdint>

// Per row: the context ("ingame", "menu", or empty for none) and the desktop action (rows with
// the same one may share a control; 255 none).
extern const char* const s_apszActionSets[ZLevelLinking::kActionRows];
extern const uint8_t s_alPcActionRow[ZLevelLinking::kActionRows];

class ZButtonConfigurationList : public ZListDataInterface {
public:
    static constexpr int kRows = ZLevelLinking::kActionRows;

    // The capture stops reaching a list that is gone.
    ~ZButtonConfigurationList() override;

    // Column 0: the row's function; any other: its binding.
    void GetText(int row, int column, zstring& text) override;
    // Holds the input back for 0.3 s and opens the capture window for the row.
    void Click(int row) override;
    // Rebuilds the texts when the bindings changed since.
    void Setup() override;
    int GetNumOfElements() override { return kRows; }
    void SetWindow(const char* name) override { m_Window = name ? name : ""; }
    int GetMaxNumOfButtons() override { return 13; }

    // The list whose row the capture binds: the one last clicked (null once it is gone; a
    // capture then binds nothing).
    static ZButtonConfigurationList* s_pCurrent;

    zstring m_aTexts[kRows];
    zstring m_Window;
    bool m_bSetUp = false;
    bool m_bChanged = false;
    // The profile re-application the texts were built after.
    uint32_t m_lReassigned = 0;
    int m_iSelectedRow = 0;
};

class ZNewButton : public ZNavigator {
public:
    // Forgets the controls down so far, then the navigator's set-up.
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // The capture, once per frame while the window is open.
    void Update(bool selected) override;
};

class ZDefaultButton : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

// The capture's state: the menu-mouse frame of its last update and the controls that were down
// when it began.
extern uint32_t s_lNewButtonFrame;
extern uint32_t s_lNewButtonHeldCount;
extern int32_t s_alNewButtonHeld[32][2];

// The row now bound to (device, control) takes it from the other rows of its context (pc_mouse).
void ButtonConfigResolveConflicts(ZLevelLinking* linking, int row, int device, int control);
