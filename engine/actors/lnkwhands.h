// ZLNKWHANDS: a boned body with hands (non-player characters and the player). For now only its
// class registration, so the natives' class test can tell bodies with hands from other link
// objects; it holds no hands, items or boid yet and sits straight on the link object.
#pragma once

#include "engine/actors/lnkobj.h"

class ZLNKWHANDS : public ZLNKOBJ {
public:
    using ZLNKOBJ::ZLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 0x200073;
};
