// ZItem: an item instance, a group geom; ZItemContainer: an item that holds items. For now only
// their class registrations, so the natives' class test can tell items and containers from other
// geoms; they keep no state, owner or template yet.
#pragma once

#include "engine/scene/zgroup.h"

class ZItem : public ZGROUP {
public:
    using ZGROUP::ZGROUP;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1050577;
};

class ZItemContainer : public ZItem {
public:
    using ZItem::ZItem;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 1050586;
};
