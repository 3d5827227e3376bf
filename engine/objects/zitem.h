// ZItem: an item instance, a group geom; ZItemContainer: an item that holds items. For now only
// their class registrations and the item's visibility seeable id, so the natives' class test can
// tell items and containers from other geoms; they keep no state, owner or template yet.
#pragma once

#include "engine/scene/zgroup.h"

#include <cstdint>

class ZItem : public ZGROUP {
public:
    using ZGROUP::ZGROUP;

    KVN_GEOM_CLASS_IDENTITY()

    // A physics body starts or stops moving the item (nothing to do yet for a plain item).
    virtual void OnMoving() {}
    virtual void OnMoved() {}

    static constexpr unsigned kClass = 1050577;

    // The item's id in the visibility service; 255 while it is not registered.
    uint32_t m_lSeeableId = 255;
};

class ZItemContainer : public ZItem {
public:
    using ZItem::ZItem;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1050586;
};
