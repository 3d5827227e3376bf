// ZBOUND: a bounding node that the scene graph files apart from drawable objects. So far only
// its class identity; its containment tests are the standard object's.
#pragma once

#include "engine/scene/zstdobj.h"

class ZBOUND : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
};
