// ZTK3ToggleOption: a game option's toggle that shows its label on the button's own lines and
// the option's current choice on lines of its own, set off to the right by OptionOffset.
#pragma once

#include "game/gui/xmlmenu/optionelements.h"

class ZLINEOBJ;

class ZTK3ToggleOption : public ZToggleTextSimple {
public:
    static constexpr int kMaxLines = 8;

    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // The label on the label lines and the choice on the value lines; nothing while setting up.
    void OptionChanged() override;

    float m_fOptionOffset = 0.0f;
    ZLINEOBJ* m_apLabelLines[kMaxLines] = {};
    ZLINEOBJ* m_apValueLines[kMaxLines] = {};
    bool m_bSettingUp = false;
    // What the lines show now.
    zstring m_Label;
    zstring m_Value;
};
