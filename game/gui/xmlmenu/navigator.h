// ZNavigator: a labelled button that acts on one activate button and hands the focus to another
// element on its move button. The window actions and several game elements build on it.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

class ZBUTTON;

class ZNavigator : public IGUIElement {
public:
    ~ZNavigator() override;
    // The element attributes, ActivateButton, Text, MoveFocus, MoveButton, ReceiveAllInput, Link,
    // Disable, TakeFocus and MouseColiOnHiddenObjects.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    bool SetFocus(bool on) override;
    // The move button hands the focus to the element MoveFocus names.
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // Shows the label on the button.
    virtual void SetText();
    // Replaces the label; it shows at the next SetText.
    virtual void ForceSetText(const char* text) { m_Text = text ? text : ""; }

    ZBUTTON* m_pButton = nullptr;
    int m_iActivateButton = 127;   // ZW_SELECT
    zstring m_Text;
    zstring m_MoveFocus;
    int m_iMoveButton = -1;
    bool m_bReceiveAllInput = false;
    bool m_bLink = true;
    bool m_bDisable = false;
    bool m_bTakeFocus = true;
    unsigned m_lStateMask = 0x29;
    bool m_bRegistered = false;
};
