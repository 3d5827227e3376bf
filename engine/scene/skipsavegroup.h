// ZSkipSaveGroup: the group whose subtree's events are left out of saved games (an event is
// skipped when its object or any ancestor is one). The group itself exchanges nothing.
#pragma once

#include "engine/scene/zgroup.h"

class ZSkipSaveGroup : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    void LoadSave(ISerializerStream&, bool) override {}
};
