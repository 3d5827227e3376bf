// The on-screen display's interaction menus as the HUD and the mods read them: the action,
// pickup and container menus (entries with an object, a text and an icon index; open, selected
// and hidden) and the drop display. Nothing fills or draws them yet.
#pragma once

#include <cstdint>

struct SOsdMenuEntry {
    uint32_t m_lObject;          // the object's ref, 0 none
    char m_szText[160];
    int32_t m_iIcon;             // icon index 1..52
};

struct SOsdMenu {
    static constexpr int kEntries = 16;
    SOsdMenuEntry m_aEntries[kEntries];
    int32_t m_iCount = 0;
    int32_t m_iSelected = 0;
    bool m_bOpen = false;
    bool m_bHidden = false;
};

struct SOsdDropDisplay {
    bool m_bShown = false;
    uint32_t m_lItem = 0;        // the item's ref, 0 none
    char m_szText[160] = {};
};
