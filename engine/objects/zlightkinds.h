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
};
