// ZTK3InventoryMenu: the in-game inventory screen: the carried items on a ring that turns with
// left and right, the chosen item's name, action and description in a text panel, and on closing
// the chosen item held, the held one put away, a container unpacked or the binoculars used.
// It keeps the ring's places but makes no item-view geoms or camera shots of the items yet.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/menus/tk3inventoryring.h"
#include "game/gui/xmlmenu/navigator.h"

class ZTesker3;

class ZTK3InventoryMenu : public ZNavigator, public ZTK3InventoryRing::ISource {
public:
    // Input is ignored this long after Setup.
    static constexpr float kInputGuard = 0.1f;

    ZTK3InventoryMenu() { s_pInstance = this; }
    ~ZTK3InventoryMenu() override
    {
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }
    ZTK3InventoryMenu(const ZTK3InventoryMenu&) = delete;
    ZTK3InventoryMenu& operator=(const ZTK3InventoryMenu&) = delete;
    // The inventory menu made last and still alive, or null.
    static ZTK3InventoryMenu* Instance() { return s_pInstance; }

    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;

    // Puts the held item away, or draws the remembered kind again.
    void Holster();
    // Puts the next remembered coin back into the inventory and onto the ring.
    void AddCoin();
    bool TurnLeft(int n);
    bool TurnRight(int n);
    // Builds the ring from the player's items and places it.
    void InitInventoryList();
    // Fills the panel's rows 0 and 1 and the description for the front entry.
    void UpdateItemInfo();
    // The closing rule: the front entry decides what the player holds.
    void CloseInventoryMenu();

    ZItem* LiveCoin(uint32_t ref) override;
    bool PutBack(ZItem* coin) override;

    // The game clock in seconds (it runs while the menus pause the game).
    static float Now();
    // The player of the game data, null without one.
    static ZTesker3* Player();

    ZTK3InventoryRing m_Ring;
    bool m_bActive = false;
    bool m_bCancelRequested = false;
    float m_fOpenTime = 0.0f;
    // Input waits kInputGuard seconds after the opening.
    bool m_bInputGuard = false;
    // Row 0 (the name), row 1 (what selecting does) and the description the panel shows.
    zstring m_aRows[2];
    zstring m_Description;
    ZWINGROUP* m_apRowGroups[2] = {};
    ZWINGROUP* m_pDescriptionGroup = nullptr;
    ZResourceManager* m_pResources = nullptr;
    float m_vPosition[2] = {};

    static ZTK3InventoryMenu* s_pInstance;
};

// An item kind's text of the panel: "AllLevels/Items/<kind name>/<field>", empty when absent.
const char* InventoryItemText(int kind, const char* field);
// Row 0 of the panel: the kind's "Shortname", else its "Longname"; "Cancel" for the cancel entry.
void InventoryItemName(zstring& out, int kind, bool cancel);
// Whether an item is a container holding something.
bool ContainerHolds(ZItem* item);
// The desktop quick key for the coin.
void PortAddCoin(ZTK3InventoryMenu* menu);
