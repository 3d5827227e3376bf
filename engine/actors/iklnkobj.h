// ZIKLNKOBJ: the link object that targets can steer. For now only its class registration in the
// body chain; it holds no facing or head targets, named bones, ragdoll or link actions yet.
#pragma once

#include "engine/actors/lnkobj.h"

class ZIKLNKOBJ : public ZLNKOBJ {
public:
    using ZLNKOBJ::ZLNKOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr unsigned kClass = 0x200027;
};
