// The two HUD context menus: ZActionMenu lists the player's current context action on top and
// every other action the objects near the player (and a container in a hand) offer; place and
// retrieve actions with a single candidate name their item. ZPickupMenu lists the pick-ups near
// the player, items of the kind in the right hand first. The GUI manager rebuilds the action
// menu every frame (ForceUpdateEntryList); the pickup menu rebuilds itself in its frame.
#pragma once

#include "game/gui/hud/actionmenubase.h"

class ZItemContainer;
class ZTesker3;

class ZActionMenu : public ZActionMenuBase {
public:
    void Init() override;
    void CheckSetRemainingActions() override;
    bool IgnoreAction(ZAction* action) override;
    virtual void ForceUpdateEntryList();

    SActionEntry ActionFast();
    bool IsPlaceActionAvailable();
    bool IsRetrieveActionAvailable();
    void MakePlaceActionAsDefaultAction();
    void MakeRetrieveActionAsDefaultAction();
    int NumOfPlaceableItems(ZGEOM* container);
    int NumOfRetrievableItems(ZGEOM* container);
    ZGEOM* GetPlaceableItem(ZGEOM* container);
    ZGEOM* GetRetrievableItem(ZGEOM* container);
    static bool IsItemPickupable(ZGEOM* geom);
    bool IsItemContainerHasPlaceItamAction(ZGEOM* container);
    bool IsItemContainerHasRetrieveItamAction(ZGEOM* container);
    bool IsDisplayedContainerMenuInTheEntryList() const;
    bool SetPlaceRetrieveOneItemText(SActionEntry& entry);

    // The key of the default entry and of another action.
    static float DefaultKey(int32_t kind) { return kind == HudActionKind::kLowKey ? 200.0f : 1000.0f; }
    static float ActionKey(int priority) { return priority > 0 ? float(priority) : 1000.0f; }

    ZAction* m_pShownContainerAction = nullptr;
    bool m_bContainerCloseRequest = false;

private:
    bool HandContainerOffers(ZGEOM* container, int type, bool handsTest);
    void MakeDefault(int type, int32_t kind);
};

class ZPickupMenu : public ZActionMenuBase {
public:
    void Init() override;
    void UpdateEntryList() override;
    void CheckSetRemainingActions() override;
    bool IgnoreAction(ZAction* action) override;
    ZAction* PickupFast();
    // The upper-cased text of a pick-up: the clothes' own name, else the item's short name.
    const char* DecideActionText(ZAction* action, ZGEOM* object);
    // 200 for an item of the right-hand weapon's kind, 150 another weapon, 100 anything else.
    static float PickupKey(bool targetIsItem, bool isWeapon, bool sameKindAsRightWeapon);
};

// The player of the game data, or null.
ZTesker3* HudPlayer();
// The action list an object answers to "Action_GetActionList", or null.
struct SActionList* HudActionList(ZGEOM* object, ZTesker3* player);
// The short name of an item ("AllLevels/Items/<kind>/Shortname").
const char* HudItemShortName(ZGEOM* item);
