/*
 * Claims a scene value for the first holder constructed and releases it when that holder is
 * destroyed, which lets the static lookups find the pool without being given a holder.
 */
#include "game/gui/toolkit/spriteholder.h"

#include "engine/scene/classregistry.h"
#include "game/gui/toolkit/guiscene.h"

#include <SDL3/SDL_log.h>

KVN_GEOM_CLASS_DEFINE(ZWINOBJSPRITEHOLDER, ZWINOBJSPRITEHOLDER::kClass, "ZLIST")

namespace {

const bool s_bSpriteHolderRegistered = ZRegisterGeomClass<ZWINOBJSPRITEHOLDER>();
constexpr const char kHolderValue[] = "rWINOBJSPRITEHOLDER";

}  // namespace

ZWINOBJSPRITEHOLDER::ZWINOBJSPRITEHOLDER(const char* name, ZBaseGeom* record) : ZLIST(name, record)
{
    ZGEOM* current = GuiSceneGeom(kHolderValue);
    // A value that names no holder, or a geom of another class, does not count and is replaced
    // below.
    if (current && current != this && current->IsA<ZWINOBJSPRITEHOLDER>()) {
        SDL_Log("gui: a second sprite holder (%s) is left unused; the scene keeps its first",
                GetName() ? GetName() : "<NONAME>");
        return;
    }
    SetGuiSceneGeom(kHolderValue, this);
}

ZWINOBJSPRITEHOLDER::~ZWINOBJSPRITEHOLDER()
{
    // An unused second holder must not take away the first one's registration when it is
    // destroyed.
    if (GuiSceneGeom(kHolderValue) == this)
        RemoveGuiSceneGeom(kHolderValue);
}

ZWINOBJSPRITEHOLDER* ZWINOBJSPRITEHOLDER::SceneHolder()
{
    ZGEOM* geom = GuiSceneGeom(kHolderValue);
    return geom && geom->IsA<ZWINOBJSPRITEHOLDER>() ? static_cast<ZWINOBJSPRITEHOLDER*>(geom) : nullptr;
}

REFTAB32* ZWINOBJSPRITEHOLDER::GetFreeSpriteArraysList()
{
    // Looked up afresh on each call, so callers have to handle null and should not rely on an
    // earlier result.
    ZWINOBJSPRITEHOLDER* holder = SceneHolder();
    return holder ? &holder->m_FreeSpriteArrays : nullptr;
}
