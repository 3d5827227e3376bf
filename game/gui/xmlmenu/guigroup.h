// ZGUIGroup: the container of the elements Options, Header, Browser, ItemLine and Navigation. It
// keeps up to sixteen GuiElement children (it does not own them), sets them up one below the
// other's position and releases them; its parent links their controls.
#pragma once

#include "game/gui/xmlmenu/guielement.h"

class ZGUIGroup : public IGUIElement {
public:
    static constexpr int kMaxChildren = 16;

    ZGUIGroup() = default;
    ZGUIGroup(const ZGUIGroup&) = default;
    ZGUIGroup& operator=(const ZGUIGroup&) = default;

    // SizeX, SizeY and Navigation besides the element attributes.
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Keeps GuiElement children while fewer than sixteen are held.
    void addElement(const char* elementName, ZGUIBase* child) override;
    // Each child at the group's position plus its own (the group's alone when it has none).
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    virtual void GetSize(float* size) const { size[0] = m_vSize[0], size[1] = m_vSize[1]; }

    IGUIElement* m_apChildren[kMaxChildren] = {};
    int m_iChildren = 0;
    float m_vSize[2] = {};
    int m_eNavigation = NAVIGATION_Vertical;
};
