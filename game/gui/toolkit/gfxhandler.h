// ZWinGfxHandler: a hidden group that holds the look of a GUI (a font, state colours, frame
// templates, a button text) and builds standard widgets from it: a one-line text, a wrapped
// text, a text button, a frame and a simple dialog. A call whose child cannot be made deletes
// what it built and answers null.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/wingroup.h"

#include <cstdint>

class ZCONTROL;
class ZFONT;

class ZWinGfxHandler : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x100047;
    // The resource kind of the handler's one-line texts.
    static constexpr unsigned kTextResource = 0x43484F42;
    enum { kNormalFrame = 3, kAlternativeFrame = 4 };

    using ZWINGROUP::ZWINGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;

    virtual ZGEOM* CreateText(ZWINGROUP* parent, const char* text, uint32_t classId);
    virtual ZGEOM* CreateMultiLineText(ZWINGROUP* parent, const char* text, uint32_t width);
    virtual ZGEOM* CreateTextButton(ZWINGROUP* parent, const char* text, uint32_t controlId, uint32_t textAlignment);
    virtual ZGEOM* CreateFrame(ZWINGROUP* parent, uint32_t width, uint32_t height, bool alternative);
    virtual ZGEOM* CreateSimpleDialog(ZWINGROUP* parent, ZCONTROL* control, const char* message, uint32_t controlId,
                                      uint32_t extra, uint32_t width);

    ZFONT* Font() const;

    // The fourth is the frame template used normally, the fifth the alternative one; the
    // others, the two values and the last word belong to the game's handler.
    ZGEOMREF m_arGeoms[5] = {};
    uint32_t m_alValues[2] = {};
    ZGEOMREF m_rFont = 0;
    // The first is the text colour.
    uint32_t m_alStateColours[6] = {};
    const char* m_pButtonText = nullptr;
    uintptr_t m_lExtra = 0;
};
