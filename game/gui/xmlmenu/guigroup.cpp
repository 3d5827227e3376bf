/*
 * Passes set-up and release on to the child elements collected while the menu file was read; the
 * children's links are dropped and an empty one goes back, so the group itself offers no control
 * to the focus.
 */
#include "game/gui/xmlmenu/guigroup.h"

#include "game/gui/xmlmenu/menuattributes.h"

#include <cstring>

void ZGUIGroup::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadV2(m_vSize, attributes, "Size");
    ReadNavigation(m_eNavigation, attributes);
}

void ZGUIGroup::addElement(const char* elementName, ZGUIBase* child)
{
    // The cast gives null for a null child as well as for an object that is no IGUIElement, so
    // neither is stored.
    auto* element = dynamic_cast<IGUIElement*>(child);
    if (element && std::strcmp(elementName, "GuiElement") == 0 && m_iChildren < kMaxChildren)
        m_apChildren[m_iChildren++] = element;
}

ZGUIElementLink ZGUIGroup::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    for (int i = 0; i < m_iChildren; ++i) {
        IGUIElement* child = m_apChildren[i];
        float at[3] = {position[0], position[1], position[2]};
        if (child->m_vPos[0] != kNoPosition || child->m_vPos[1] != kNoPosition) {
            at[0] += child->m_vPos[0];
            at[1] += child->m_vPos[1];
        }
        child->Setup(at, resources, parent);
    }
    return ZGUIElementLink();
}

void ZGUIGroup::ReleaseResources(ZResourceManager* resources)
{
    for (int i = 0; i < m_iChildren; ++i)
        m_apChildren[i]->ReleaseResources(resources);
}
