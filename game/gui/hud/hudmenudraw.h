// Small pieces the HUD menus share: an event reference read as one class, a window object drawn
// at a place on the screen, and the XML menus' pool of text lines.
#pragma once

#include "engine/scene/geom.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

namespace HudMenuDraw {

// The unturned matrix as the engine keeps it (the z row first): a window object drawn with the
// plain identity lies edge-on and shows nothing.
inline constexpr float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

template <class T>
T* RefAs(const ZGEOMREF& ref)
{
    ZGEOM* geom = ref.m_rRef ? ZGEOM::RefToPtr(ref.m_rRef) : nullptr;
    return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
}

// Draws o (nothing when null) with its origin at (x, y); no matrix means the identity.
inline void DrawAt(ZWINOBJ* o, ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, float x, float y)
{
    if (!o)
        return;
    const float p[3] = {x, y, 0.0f};
    o->Draw(buffer, space, matrix ? matrix : kIdentity, p);
}

inline ZResourceManager* LinePool()
{
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    return gui ? gui->GetResources() : nullptr;
}

}  // namespace HudMenuDraw
