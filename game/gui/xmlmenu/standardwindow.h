// ZStandardWindow: the ordinary menu window. Its elements come in runs: the plain elements in a
// row form one run with the window's navigation, and every navigation group its own run with the
// group's; opening the window lays the runs out one after the other and links each to the one
// before.
#pragma once

#include "game/gui/xmlmenu/windowinterface.h"

#include <vector>

class ZStandardWindow : public IWindowInterface {
public:
    // Dialog, TRC and TRCPrioritry besides the window attributes.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // GuiElement children with the window's navigation; a Navigation group's elements as a run
    // of their own.
    void addElement(const char* elementName, ZGUIBase* child) override;
    void OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus) override;
    void CloseWindow(ZResourceManager* resources, bool all) override;
    // Updates every element; true when one of them is the focused element.
    bool Update(int focusId) override;
    IGUIElement* const* GetCurrentElements(int* count) const override
    {
        *count = m_iCurrent;
        return m_apCurrent;
    }
    void Cancel() override;
    void Invalidate() override;
    void GrapFocus() override;
    bool IsDialog() const override { return m_bDialog; }
    bool IsTRC() const override { return m_bTRC; }
    int GetTRCPriority() const override { return m_iTRCPriority; }

    std::vector<ZElementExtraInfo> m_Elements;
    IGUIElement* m_apCurrent[kMaxElements] = {};
    int m_iCurrent = 0;
    int m_iGroupCounter = 0;
    bool m_bDialog = false;
    bool m_bTRC = false;
    int m_iTRCPriority = 0;
};
