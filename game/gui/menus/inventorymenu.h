// ZTK3InventoryMenu: the in-game inventory screen: the carried items on a ring that turns with
// left and right, the chosen item's name, action and description in a text panel, and on closing
// the chosen item held, the held one put away, a container unpacked or the binoculars used.
// The items stand as copies of their templates in the scene's item-view group, seen by the
// item-view camera (inventoryitemview.cpp); the panel's rows are filled in inventorypanel.cpp.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/menus/tk3inventoryring.h"
#include "game/gui/xmlmenu/navigator.h"

class ZCAMERA;
class ZGROUP;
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
    // Fills the panel's rows (name, what selecting does, the weapon's figures) or the description
    // for the front entry.
    void UpdateItemInfo();
    // Selects the first entry of a kind (of an entry kind when the kind is 0), then places the
    // items and opens the item view.
    void InitCircle(int32_t kind, int32_t entryKind);
    // Places the items and, at the first opening, puts the item-view camera into render view 666
    // and shows the item-view group.
    void ShowItemView();
    // Makes the view items of the ring's entries in the item-view group and places them.
    void CalculateItemPositions();
    // One frame of the item view: the ring's places, the front item's turn, the camera.
    void UpdateItemView();
    // Deactivates the item-view camera, deletes the view items and empties the ring.
    void CloseItemView();
    // The scene's item-view group and camera, null when the scene has none.
    ZGROUP* ItemViewGroup() const;
    ZCAMERA* ItemViewCamera() const;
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
    // The panel's text groups, made in Setup and returned in ReleaseResources.
    void InventoryPanelSetup(ZResourceManager* resources, ZWINGROUP* parent);
    void InventoryPanelRelease(ZResourceManager* resources);
    // The panel's rows: 0 the name, 1 what selecting does, 2 to 8 a shooting weapon's figures
    // (each with its label), and the description shown instead of rows 2 to 8.
    static constexpr int kRows = 9;
    zstring m_aRows[kRows];
    zstring m_Description;
    ZWINGROUP* m_apRowGroups[kRows] = {};
    ZWINGROUP* m_apLabelGroups[kRows] = {};
    ZWINGROUP* m_pDescriptionGroup = nullptr;
    ZResourceManager* m_pResources = nullptr;
    float m_vPosition[2] = {};
    // The item view: the scene's group and camera as refs (looked up at the first opening), the
    // front entry whose matrix is cached and that matrix.
    uint32_t m_rItemViewGroup = 0;
    uint32_t m_rItemViewCamera = 0;
    bool m_bFirstOpen = true;
    int m_iFrontIndex = -1;
    float m_mFrontMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_fFrontTurn = 0.0f;
    float m_fLastViewFrame = 0.0f;

    static ZTK3InventoryMenu* s_pInstance;
};

// An item kind's text of the panel: "AllLevels/Items/<kind name>/<field>", empty when absent.
const char* InventoryItemText(int kind, const char* field);
// Row 0 of the panel: the kind's "Shortname", else its "Longname"; "Cancel" for the cancel entry.
void InventoryItemName(zstring& out, int kind, bool cancel);
// The panel's rows 2 to 8 for an item: the weapon's figures (ammunition left, ammunition type,
// capacity, length, weight, concealable, two-handed); all empty for what is not a shooting weapon.
// `dualRounds` counts the rounds of a second weapon in the hands.
void InventoryWeaponRows(zstring* rows, ZItem* item, int kind, int dualRounds);
// Whether an item is a container holding something.
bool ContainerHolds(ZItem* item);
// The desktop quick key for the coin.
void PortAddCoin(ZTK3InventoryMenu* menu);
