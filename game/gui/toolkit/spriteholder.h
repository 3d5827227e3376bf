// ZWINOBJSPRITEHOLDER: the scene's pool of sprite-array prims that window objects gave back, so
// that later window objects reuse them instead of making new ones (GUI rebuilds, such as text
// changing every frame, then make no prims). One per scene, registered under the scene value
// "rWINOBJSPRITEHOLDER".
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/listgroup.h"

class ZWINOBJSPRITEHOLDER : public ZLIST {
public:
    static constexpr unsigned kClass = 0x8000049;

    // Registers itself unless the scene has a live holder already (that one stays; one line).
    ZWINOBJSPRITEHOLDER(const char* name, ZBaseGeom* record);
    ~ZWINOBJSPRITEHOLDER() override;

    KVN_GEOM_CLASS_IDENTITY()

    // The free table of the scene's holder, or null without one.
    static REFTAB32* GetFreeSpriteArraysList();
    // The scene's holder, or null (also when the value names a geom that is gone).
    static ZWINOBJSPRITEHOLDER* SceneHolder();

    REFTAB32 m_FreeSpriteArrays;
};
