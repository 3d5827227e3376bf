#include "game/gui/toolkit/panel.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZPANEL, ZPANEL::kClass, "ZWINGROUP")

namespace {

const bool s_bPanelRegistered = ZRegisterGeomClass<ZPANEL>();

}  // namespace

int ZPANEL::ClassCommand(unsigned short id, void* data)
{
    // Window messages already go up the parents through the window manager; passing them on
    // here as well would give the parent each unhandled one twice.
    if (id == kWindowMessage)
        return ZWINGROUP::ClassCommand(id, data);
    if (ZGEOM* parent = ParentGroup())
        parent->SendCommand(id, data, nullptr);
    return 0;
}
