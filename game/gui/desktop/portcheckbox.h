// "CheckBox": a toggle of an option between 0 and 1 that shows its state as a checked or an
// unchecked button graphic beside its label, without the value text a plain toggle adds.
#pragma once

#include "game/gui/xmlmenu/optionelements.h"

class ZButtonGraphic;
class ZMenuElements;
class ZResourceManager;

class ZPortCheckBox : public ZToggle {
public:
    // Adds the element to the menu elements' list: its id and the "Default" colour set.
    void Register(ZMenuElements* elements);
    // The toggle's parameters, then the graphics "BGChecked" and "BGUnchecked".
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // The toggle's set-up over the range 0 to 1, then the graphic of the value.
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // The label, and the checked graphic for 1, else the unchecked one.
    void OptionChanged() override;

    ZResourceManager* m_pResources = nullptr;
    ZButtonGraphic* m_pChecked = nullptr;
    ZButtonGraphic* m_pUnchecked = nullptr;
    bool m_bInSetup = false;
};
