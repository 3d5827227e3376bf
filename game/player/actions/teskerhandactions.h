// The player's hand-item actions (ids 3 to 13): the hands' own actions with the HUD's notices
// and the player's bookkeeping added, saved only under their own ids and exact class names.
#pragma once

#include "engine/actors/handactions.h"

class ZTesker3;

class ZTeskerActionPickupItem : public ZActionPickupItem {
public:
    using ZActionPickupItem::ZActionPickupItem;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionPickupItem"; }
    bool SupportsLoadSave() const override;
};

class ZTeskerActionPutItem : public ZActionPutItem {
public:
    using ZActionPutItem::ZActionPutItem;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionPutItem"; }
    bool SupportsLoadSave() const override;
};

class ZTeskerActionGetItem : public ZActionGetItem {
public:
    using ZActionGetItem::ZActionGetItem;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionGetItem"; }
    bool SupportsLoadSave() const override;
};

class ZTeskerActionDropItem : public ZActionDropItem {
public:
    using ZActionDropItem::ZActionDropItem;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionDropItem"; }
    bool SupportsLoadSave() const override;
};

class ZTeskerActionSwapItems : public ZActionSwapItems {
public:
    using ZActionSwapItems::ZActionSwapItems;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionSwapItems"; }
    bool SupportsLoadSave() const override;
};

class ZTeskerActionReloadItem : public ZActionReloadItem {
public:
    using ZActionReloadItem::ZActionReloadItem;
    void Terminate() override;
    const char* Name() const override { return "ZTeskerActionReloadItem"; }
    bool SupportsLoadSave() const override;
};

// The game's version of hand action `id` (3 to 13) for the player, made from the hands' own
// with the same hands and animations; null for other ids.
ZLnkAction* TeskerMakeHandAction(ZTesker3& player, uint32_t id);
