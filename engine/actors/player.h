// ZPlayer: the generic player body. For now only its class registration under the body with
// hands, so the visibility service and others can tell the player from other bodies; it has no
// movement modes, collision or controls yet.
#pragma once

#include "engine/actors/lnkwhands.h"

class ZPlayer : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 0x80200014;
};
