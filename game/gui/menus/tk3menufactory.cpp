/*
 * Answers requests for lists, windows and elements by exact name. A list stays a member of the
 * factory, so its pointer must not be deleted or outlive the factory, while a window or an element
 * is a new object at every call.
 */
#include "game/gui/menus/tk3menufactory.h"

#include "game/gui/menus/briefingwindows.h"

#include <cstring>

ZListDataInterface* ZTK3MenuFactory::GetListDataInterface(const char* name)
{
    for (int i = 0; name && i < kTK3MenuListCount; ++i)
        if (std::strcmp(name, g_apTK3MenuListNames[i]) == 0)
            return m_apLists[i];
    return nullptr;
}

ZGUIBase* ZTK3MenuFactory::WindowFactory(const char* type, ZMenuElements*)
{
    if (type && std::strcmp(type, "BriefingStandalone") == 0)
        return new ZBriefingStandalone();
    if (type && std::strcmp(type, "WindowOnlineMissionDebrief") == 0)
        return new ZWindowOnlineMissionDebrief();
    return nullptr;
}

IGUIElement* ZTK3MenuFactory::GUIElementFactory(const char* name)
{
    if (!name)
        return nullptr;
    // The first row with the name ends the search, even when its maker is null.
    for (const STK3MenuElementRow& row : g_aTK3MenuElementRows)
        if (std::strcmp(name, row.m_pName) == 0)
            return row.m_pMake ? row.m_pMake() : nullptr;
    return nullptr;
}
