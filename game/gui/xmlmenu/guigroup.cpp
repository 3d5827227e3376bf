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
    if (m_iChildren == kMaxChildren || std::strcmp(elementName, "GuiElement") != 0)
        return;
    if (auto* element = dynamic_cast<IGUIElement*>(child))
        m_apChildren[m_iChildren++] = element;
}

ZGUIGroup& ZGUIGroup::operator=(const ZGUIGroup& other)
{
    std::memcpy(m_apChildren, other.m_apChildren, sizeof m_apChildren);
    m_iChildren = other.m_iChildren;
    m_vSize[0] = other.m_vSize[0];
    m_vSize[1] = other.m_vSize[1];
    return *this;
}

ZGUIElementLink ZGUIGroup::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    for (int i = 0; i < m_iChildren; ++i) {
        IGUIElement* child = m_apChildren[i];
        float at[3] = {position[0], position[1], 0.0f};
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
