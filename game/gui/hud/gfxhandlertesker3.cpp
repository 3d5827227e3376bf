#include "game/gui/hud/gfxhandlertesker3.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(CGfxHandlerTesker3, CGfxHandlerTesker3::kClass, "ZWinGfxHandler")

namespace {

const bool s_bGfxTesker3Registered = ZRegisterGeomClass<CGfxHandlerTesker3>();

}  // namespace

void CGfxHandlerTesker3::CopyData(const ZGEOM* source)
{
    ZWinGfxHandler::CopyData(source);
    if (source && source->IsA<CGfxHandlerTesker3>())
        m_rSelectionFrame = static_cast<const CGfxHandlerTesker3*>(source)->m_rSelectionFrame;
}

uint32_t TK3StateColor(const ZWinGfxHandler* handler, uint32_t state)
{
    int index = -1;
    switch (state) {
    case 1: index = 0; break;
    case 4: index = 1; break;
    case 8: index = 2; break;
    case 2: index = 3; break;
    case 0x20: index = 4; break;
    case 0x10: index = 5; break;
    default: break;
    }
    return handler && index >= 0 ? handler->m_alStateColours[index] : 0xffff9988u;
}
