#include "game/gui/xmlmenu/guibase.h"

#include "game/gui/xmlmenu/menuattributes.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

void ZGUIBase::readParams(const char** attributes, ZMenuElements*)
{
    if (const char* name = GetAttr(attributes, "Name"))
        SetName(name);
    ReadV2(m_vPos, attributes, nullptr);
}

void ZGUIBase::addElement(const char*, ZGUIBase*) {}

void ZGUIBase::SetName(const char* name)
{
    SDL_strlcpy(m_szName, name ? name : "", sizeof m_szName);
}

bool ZGUIBase::ReadElementAlignment(int& alignment, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    static const char* const kNames[] = {"Right", "Left", "Center"};
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(text, kNames[i]) == 0) {
            alignment = i;
            return true;
        }
    }
    return false;
}

bool ZGUIBase::ReadType(unsigned& mask, const char** attributes)
{
    const char* text = GetAttr(attributes, "Value");
    if (!text)
        return false;
    static const struct {
        const char* m_pName;
        unsigned m_lBit;
    } kStates[] = {{"Normal", 0x01}, {"Pushed", 0x02}, {"Focus", 0x08}, {"Disabled", 0x20}, {"Background", 0x80}};
    for (const auto& state : kStates) {
        if (std::strcmp(text, state.m_pName) == 0) {
            mask |= state.m_lBit;
            return true;
        }
    }
    return false;
}

bool ZGUIBase::ReadNavigation(int& navigation, const char** attributes)
{
    const char* text = GetAttr(attributes, "Navigation");
    if (!text)
        return false;
    if (std::strcmp(text, "Vertical") == 0) {
        navigation = NAVIGATION_Vertical;
        return true;
    }
    if (std::strcmp(text, "Horizontal") == 0) {
        navigation = NAVIGATION_Horizontal;
        return true;
    }
    return false;
}
