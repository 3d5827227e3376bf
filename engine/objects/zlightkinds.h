// The light kinds: ZOMNILIGHT (point light), ZSPOTLIGHT (round cone), ZSPOTLIGHTSQUARE (square
// cone) and ZENVIRONMENT (a room's ambient and fog light). So far only their class identities;
// ranges, cone angles, colours and the environment switches are not here yet.
#pragma once

#include "engine/objects/zlight.h"

class ZOMNILIGHT : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()
};

class ZSPOTLIGHT : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()
};

class ZSPOTLIGHTSQUARE : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()
};

class ZENVIRONMENT : public ZLIGHT {
public:
    using ZLIGHT::ZLIGHT;
    KVN_GEOM_CLASS_IDENTITY()

    // The sibling environment light ("*_env_character*") whose character-shadow setting is on,
    // a geom ref (0 none). Stand-in: set by its owner; the class-init choice is not made yet.
    unsigned long m_rCharacterShadow = 0;
};
