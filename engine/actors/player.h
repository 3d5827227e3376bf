// ZPlayer: the generic player body. For now its class registration under the body with hands,
// so the visibility service and others can tell the player from other bodies, and the question
// the actions ask it; it has no movement modes, collision or controls yet.
#pragma once

#include "engine/actors/lnkwhands.h"

class ZAction;

class ZPlayer : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;

    KVN_GEOM_CLASS_IDENTITY()

    using ZLNKWHANDS::CanOperateObject;
    // Whether an action is within the player's reach; the generic player reaches none.
    virtual bool CanOperateObject(ZAction*) { return false; }

    static constexpr unsigned kClass = 0x80200014;
};
