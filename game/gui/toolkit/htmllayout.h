// The layout of the rich-text tag language: from tagged UTF-8 text to glyphs (colour, cell, pen
// position), with the value stacks, wrapping, column blocks and justification of ZSIMPLEHTML.
#pragma once

#include "game/gui/toolkit/simplehtml.h"

#include <vector>

struct STempGlyph {
    uint32_t m_lColour;
    const SFontCharInfo* m_pChar;
    float m_fX, m_fY;
};

// Places an image named by an IMG tag; gives its width and height, false when there is none.
struct IHtmlImages {
    virtual ~IHtmlImages() = default;
    virtual bool Find(const char* name, float* width, float* height) = 0;
    virtual void Place(const char* name, float x, float y) = 0;
};

// Lays text out with the base font (kerning) and the font table (at least its first entry set).
// The glyphs are at most 65535; false without a base font or a first table font.
bool HtmlLayout(const char* text, ZFONT* base, ZFONT* const* fonts, IHtmlImages* images, std::vector<STempGlyph>& out);
