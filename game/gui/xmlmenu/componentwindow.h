// ZComponentWindow: a menu window with a fixed header, a column of browser entries and a stack
// of up to eight sub-windows that show the detail of the browser entry in focus.
#pragma once

#include "game/gui/xmlmenu/windowinterface.h"

class ZComponentWindow : public IWindowInterface {
public:
    static constexpr int kMaxSubWindows = 8;

    // BrowserX and BrowserY besides the window attributes.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // The elements of a Header child go to the header, those of a Browser child to the browser.
    void addElement(const char* elementName, ZGUIBase* child) override;
    void OpenWindow(ZResourceManager* resources, bool push, ZWINGROUP* parent, bool setFocus) override;
    void CloseWindow(ZResourceManager* resources, bool all) override;
    // Shows the named window as the top sub-window; replace first closes the ones open.
    void PushSubWindow(const char* name, IGUIElement* element, bool setFocus, bool replace) override;
    bool PopSubWindow() override;
    bool Update(int focusId) override;
    IWindowInterface* GetTopSubWindow() override { return m_iSubWindows ? m_apSubWindows[m_iSubWindows - 1] : nullptr; }
    IWindowInterface* GetButtomSubWindow() override { return m_iSubWindows ? m_apSubWindows[0] : nullptr; }
    void Cancel() override;
    void Invalidate() override;
    void GrapFocus() override { SetFirstFocus(m_apCurrentBrowser, m_iCurrentBrowser); }
    // Places the group at the window's corner inside this window and opens the window there.
    void OpenSubWindow(IWindowInterface* window, bool push, ZWINGROUP* group, bool setFocus);

    int SubWindowCount() const { return m_iSubWindows; }
    bool FocusInside() const { return m_bFocusInside; }

    IWindowInterface* m_apSubWindows[kMaxSubWindows] = {};
    int m_iSubWindows = 0;
    IGUIElement* m_apHeader[kMaxElements] = {};
    int m_iHeader = 0;
    IGUIElement* m_apBrowser[kMaxElements] = {};
    int m_iBrowser = 0;
    IGUIElement* m_apCurrentHeader[kMaxElements] = {};
    int m_iCurrentHeader = 0;
    IGUIElement* m_apCurrentBrowser[kMaxElements] = {};
    int m_iCurrentBrowser = 0;
    float m_vBrowserPos[2] = {20.0f, 0.0f};
    ZResourceManager* m_pResources = nullptr;
    ZWINGROUP* m_pSubWindowGroup = nullptr;
    bool m_bFocusInside = false;
    ZWINGROUP* m_pParent = nullptr;

private:
    IWindowInterface* FindWindow(const char* name) const;
    void LayoutBrowser();
};
