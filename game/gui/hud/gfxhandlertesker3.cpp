/*
 * Makes the game's text buttons and picks the colours of their states. The handler class is
 * registered during static initialization; after that CreateTextButton builds a button in steps,
 * from resource to label to dimensions and id to DoInit, and deletes it again if a step fails.
 * TK3StateColor stands apart and only reads the colours of the handler it is given.
 */
#include "game/gui/hud/gfxhandlertesker3.h"

#include "engine/scene/classregistry.h"
#include "game/gui/hud/tk3button.h"
#include "game/gui/toolkit/charobj.h"

KVN_GEOM_CLASS_DEFINE(CGfxHandlerTesker3, CGfxHandlerTesker3::kClass, "ZWinGfxHandler")

namespace {

const bool s_bGfxTesker3Registered = ZRegisterGeomClass<CGfxHandlerTesker3>();

}  // namespace

// The source may be of another class; then only the base class's part is copied and the frame ref
// keeps its value.
void CGfxHandlerTesker3::CopyData(const ZGEOM* source)
{
    ZWinGfxHandler::CopyData(source);
    if (source && source->IsA<CGfxHandlerTesker3>())
        m_rSelectionFrame = static_cast<const CGfxHandlerTesker3*>(source)->m_rSelectionFrame;
}

ZTK3Button* CGfxHandlerTesker3::CreateTextButton(ZWINGROUP* parent, const char* text, uint32_t controlId,
                                                 uint32_t textAlignment, uint32_t width, uint32_t height, int border)
{
    static constexpr unsigned kButtonResource = 0x43424D52;
    ZGEOM* geom = parent ? parent->CreateResourceGeom("TextButton", kButtonResource, ZTK3Button::kClass, false) : nullptr;
    if (!geom || !geom->IsA<ZTK3Button>()) {
        // A geom of the wrong class has already been created in the parent, so it is deleted
        // before giving up.
        if (geom)
            geom->Delete();
        return nullptr;
    }
    auto* button = static_cast<ZTK3Button*>(geom);
    ZGEOM* label = CreateText(button, text, ZCHAROBJ::kClass);
    if (!label) {
        button->Delete();
        return nullptr;
    }
    static_cast<ZCHAROBJ*>(label)->SetType(0x2F);
    // Only the low byte of the alignment counts: 0x102 is passed on as 0x02.
    static_cast<ZCHAROBJ*>(label)->SetAlignment(uint8_t(textAlignment & 0xFF));
    button->SetDimensions(width, height, border);
    button->SetControlId(int(controlId));
    if (!button->DoInit()) {
        button->Delete();
        return nullptr;
    }
    button->SetState(ZCONTROL::kNormal);
    return button;
}

uint32_t TK3StateColor(const ZWinGfxHandler* handler, uint32_t state)
{
    // States are compared whole, not bit by bit, so a combination such as 5 (1 and 4) matches no
    // case, leaves the index at -1 and gets the fallback colour.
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
