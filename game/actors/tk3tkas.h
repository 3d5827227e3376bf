// ZTK3TkAs: a disguise definition, a group placed in the level. For now only the class the
// characters point at (the disguise a character suspects); its parts, sound set, weapons, dress
// quality, zones and cloth bundles are not here yet, and scenes cannot make it yet.
#pragma once

#include "engine/scene/zgroup.h"

class ZTK3TkAs : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
};
