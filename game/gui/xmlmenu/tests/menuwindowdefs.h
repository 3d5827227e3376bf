// Menu definitions made in a test: standard windows added by name, with the kind of layer they
// open on, so that a GUI system finds them without reading a menu file.
#pragma once

#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/standardwindow.h"

#include <string>
#include <vector>

namespace kvntest {

class SMenuWindowDefs : public ZMenuElements {
public:
    void ReadXML() override {}
    void WindowClosed(const char* name) override { m_Closed.push_back(name); }
    ZStandardWindow* Add(const char* name, bool dialog = false, bool trc = false, int priority = 0)
    {
        auto* window = new ZStandardWindow();
        window->SetName(name);
        window->m_bDialog = dialog;
        window->m_bTRC = trc;
        window->m_iTRCPriority = priority;
        window->m_pDefinitions = this;
        AddGUIBase(window, GUIBASE_Window);
        return window;
    }
    std::vector<std::string> m_Closed;
};

}  // namespace kvntest
