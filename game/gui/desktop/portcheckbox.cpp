/*
 * Runs a toggle over the values 0 and 1 and shows the value as one of two button graphics. The
 * graphics are looked up when the parameters are read, and Setup then builds the button through
 * ZToggle and draws the first state. After that OptionChanged redraws the label and graphic from
 * the current value.
 */
#include "game/gui/desktop/portcheckbox.h"

#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"

void ZPortCheckBox::Register(ZMenuElements* elements)
{
    if (!elements)
        return;
    const int id = elements->AddGUIBase(this, ZMenuElements::GUIBASE_Element);
    if (id != -1) {
        m_iId = id;
        m_pColorSet = elements->GetColorSet("Default");
    }
}

void ZPortCheckBox::readParams(const char** attributes, ZMenuElements* elements)
{
    ZToggle::readParams(attributes, elements);
    const char* checked = GetAttr(attributes, "BGChecked");
    const char* unchecked = GetAttr(attributes, "BGUnchecked");
    m_pChecked = elements && checked ? elements->GetButtonGraphic(checked) : nullptr;
    m_pUnchecked = elements && unchecked ? elements->GetButtonGraphic(unchecked) : nullptr;
}

ZGUIElementLink ZPortCheckBox::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_iLowerBound = 0;
    m_iUpperBound = 1;
    m_iStep = 1;
    // Holds back any OptionChanged call made during the base set-up; the call below draws once,
    // when the resources are stored.
    m_bInSetup = true;
    const ZGUIElementLink link = ZToggle::Setup(position, resources, parent);
    m_bInSetup = false;
    m_pResources = resources;
    OptionChanged();
    return link;
}

void ZPortCheckBox::OptionChanged()
{
    if (m_bInSetup || !m_pButton || !m_pResources)
        return;
    zstring label;
    InterfaceText(label, m_Text.c_str());
    m_pButton->SetText(label.c_str());
    m_pResources->ReleaseButtonGraphic(m_pButton);
    const float noOffset[2] = {0.0f, 0.0f};
    // Any value but 1 takes the unchecked graphic. A graphic that was not found is null and leaves
    // the label alone.
    if (ZButtonGraphic* graphic = GetOptionValue() == 1 ? m_pChecked : m_pUnchecked)
        m_pResources->AddButtonGraphic(m_pButton, graphic, m_pColorSet, 1, nullptr, nullptr, noOffset);
    if (ZWINDOWS* windows = m_pButton->GetSystem())
        windows->ForceUpdateMouse();
}
