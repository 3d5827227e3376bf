// ZTK3MenuFactory: the game's menu factory, asked before the standard one. It makes the game's
// element objects by the element names of its table (tk3menutable.cpp), hands out the game's
// list data by name and makes the game's own windows.
#pragma once

#include "game/campaign/saves/savelists.h"
#include "game/gui/menus/buttonconfig.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/xmlmenu/menuelements.h"

class IGUIElement;

struct STK3MenuElementRow {
    const char* m_pName;
    // Null while the element's class does not exist.
    IGUIElement* (*m_pMake)();
};

constexpr int kTK3MenuElementCount = 97;
constexpr int kTK3MenuListCount = 6;
constexpr int kTK3MenuWindowCount = 2;
extern const STK3MenuElementRow g_aTK3MenuElementRows[kTK3MenuElementCount];
extern const char* const g_apTK3MenuListNames[kTK3MenuListCount];
extern const char* const g_apTK3MenuWindowNames[kTK3MenuWindowCount];

class ZTK3MenuFactory : public IMenuFactoryInterface {
public:
    // The list data of a name of the list table; null for any other name.
    ZListDataInterface* GetListDataInterface(const char* name) override;
    ZTableDataInterface* GetTableDataInterface(const char*) override { return nullptr; }
    // The windows of the window table; null for any other type.
    ZGUIBase* WindowFactory(const char* name, ZMenuElements* elements) override;
    // A new element for a name of the table (compared exactly), null for any other name.
    IGUIElement* GUIElementFactory(const char* name) override;

    ZTK3MenuFactory()
    {
        m_apLists[0] = &m_ProfileList;
        m_apLists[1] = &m_LoadGameList;
        m_apLists[2] = &m_SaveGameList;
        m_apLists[3] = &m_ButtonConfigurationList;
        m_apLists[4] = &m_OnlineLevelStats;
        m_apLists[5] = &m_LevelList;
    }
    ZTK3MenuFactory(const ZTK3MenuFactory&) = delete;
    ZTK3MenuFactory& operator=(const ZTK3MenuFactory&) = delete;

    ZListDataInterface* m_apLists[kTK3MenuListCount] = {};
    ZProfileList m_ProfileList;
    ZLoadGameList m_LoadGameList;
    ZSaveGameList m_SaveGameList;
    ZOnlineLevelStats m_OnlineLevelStats;
    ZLevelList m_LevelList;
    ZButtonConfigurationList m_ButtonConfigurationList;
};
