// CGfxHandlerTesker3: the game's window graphics handler; it adds the ref of the selection
// frame its buttons show. ZTK3Control's state colours come from the handler's six colours.
#pragma once

#include "game/gui/hud/hudclassids.h"
#include "game/gui/toolkit/gfxhandler.h"

class CGfxHandlerTesker3 : public ZWinGfxHandler {
public:
    using ZWinGfxHandler::ZWinGfxHandler;

    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = HudClassIds::kGfxHandlerTesker3;

    void CopyData(const ZGEOM* source) override;
    // A game text button (class ZTK3Button from the resource "TextButton") in parent with its
    // text, id, dimensions and the text's alignment; null when the button or its text cannot be
    // made (nothing is left behind).
    using ZWinGfxHandler::CreateTextButton;
    class ZTK3Button* CreateTextButton(ZWINGROUP* parent, const char* text, uint32_t controlId, uint32_t textAlignment,
                                       uint32_t width, uint32_t height, int border);

    ZGEOMREF m_rSelectionFrame;
    uint32_t m_lValue = 0;
};

// The handler's state colour: state 1 its first colour, 4 the second, 8 the third, 2 the fourth,
// 0x20 the fifth, 0x10 the sixth; any other state (or no handler) 0xffff9988.
uint32_t TK3StateColor(const ZWinGfxHandler* handler, uint32_t state);
