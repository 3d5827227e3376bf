// ZLNKWHANDS: a boned body with hands (non-player characters and the player). For now only its
// class registration, so the natives' class test can tell bodies with hands from other link
// objects; it holds no hands, items or boid yet.
#pragma once

#include "engine/actors/ctrliklnkobj.h"

class ZLNKWHANDS : public ZCTRLIKLNKOBJ {
public:
    using ZCTRLIKLNKOBJ::ZCTRLIKLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 0x200073;
};
