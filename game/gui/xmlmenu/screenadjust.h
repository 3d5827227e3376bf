// The screen-adjustment elements. The screen offset is not adjustable: the adjustment element
// shows its text and reads its sticks' handles, and the reset does nothing.
#pragma once

#include "game/gui/xmlmenu/displayelements.h"
#include "host/input/actionmanager.h"

class ZAdjustScreen : public ZTextBlock {
public:
    // Speed besides the text block's attributes.
    void readParams(const char** attributes, ZMenuElements* elements) override;

    Action::ZHandle m_AdjustX{"AdjustScreenX"};
    Action::ZHandle m_AdjustY{"AdjustScreenY"};
    float m_fSpeed = 3.0f;
};

class ZResetScreenOffset : public IGUIElement {
public:
    void Click(int, int, ZXMLGUISystem*) override {}
};
