/*
 * Shows an option's label and its current choice as two sets of text lines on one button. Setup
 * collects both sets and OptionChanged writes to them. The line pointers are borrowed from the
 * button, so they are cleared before a new setup and before the release.
 */
#include "game/gui/menus/toggleoption.h"

#include "engine/scene/basegeom.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/resourcemanager.h"

void ZTK3ToggleOption::readParams(const char** attributes, ZMenuElements* elements)
{
    ZToggleTextSimple::readParams(attributes, elements);
    ReadFloat(m_fOptionOffset, attributes, "OptionOffset");
}

ZGUIElementLink ZTK3ToggleOption::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    for (int i = 0; i < kMaxLines; ++i)
        m_apLabelLines[i] = m_apValueLines[i] = nullptr;
    // While this is set, an OptionChanged call returns at once, because the line arrays are not
    // filled yet.
    m_bSettingUp = true;
    ZGUIElementLink link = ZToggleTextSimple::Setup(position, resources, parent);
    // The button's own lines carry the label; the value lines are added after them.
    int labels = 0;
    // The walk must come before the value lines are added, or it would take them for label lines
    // too. It stops after eight.
    for (ZBaseGeom* r = m_pButton ? m_pButton->m_pFirstChild : nullptr; r && labels < kMaxLines; r = r->Next())
        if (r->m_pGeom && r->m_pGeom->IsA<ZLINEOBJ>())
            m_apLabelLines[labels++] = static_cast<ZLINEOBJ*>(r->m_pGeom);
    if (resources && m_pButton) {
        float at[3] = {m_fOptionOffset, 0.0f, 0.0f};
        resources->AddAdditionalLineObjs(m_apValueLines, at, m_pColorSet, m_pButton, m_eAlignment, 9u, FONT_Menu,
                                         m_bShadow);
    }
    m_bSettingUp = false;
    // The first texts are written here, once the flag is down.
    OptionChanged();
    return link;
}

void ZTK3ToggleOption::OptionChanged()
{
    if (m_bSettingUp)
        return;
    InterfaceText(m_Label, m_Text.c_str());
    m_Value = GetOptionText();
    for (ZLINEOBJ* line : m_apLabelLines)
        if (line)
            line->SetText(m_Label.c_str());
    for (ZLINEOBJ* line : m_apValueLines)
        if (line)
            line->SetText(m_Value.c_str());
}

void ZTK3ToggleOption::ReleaseResources(ZResourceManager* resources)
{
    // The value lines belong to the button and go back with it.
    for (int i = 0; i < kMaxLines; ++i)
        m_apLabelLines[i] = m_apValueLines[i] = nullptr;
    ZToggleTextSimple::ReleaseResources(resources);
}
