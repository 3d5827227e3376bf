// A small made-up font for the text layout tests: a few cells with plain metrics on textures 1
// and 2 (an own-colour icon), one kerning pair, held by a ZTTFONT geom of the test scene.
#pragma once

#include "game/gui/toolkit/font.h"

#include <algorithm>
#include <vector>

namespace kvntest {

struct STestFont {
    // Cells: code, texture, advance, width, height, x and y offsets, line height, own colour.
    STestFont()
    {
        Add(' ', 1, 5, 0, 0, 0, 0, 20);
        Add('.', 1, 1, 1, 2, 0, 10, 20);
        Add(',', 1, 2, 1, 3, 0, 10, 20);
        Add('a', 1, 10, 8, 12, 1, 2, 20);
        Add('b', 1, 10, 8, 14, 1, 0, 20);
        Add('i', 1, 4, 2, 12, 1, 2, 20);
        Add('W', 1, 16, 14, 16, 1, 0, 20);
        Add('<', 1, 6, 5, 8, 0, 4, 20);
        Add('>', 1, 6, 5, 8, 0, 4, 20);
        Add('A', 1, 11, 9, 14, 1, 0, 20);
        Add('B', 1, 11, 9, 14, 1, 0, 20);
        Add('M', 1, 120, 118, 16, 1, 0, 20);  // wider than the narrow widths of the tests
        Add(0xE000, 2, 12, 12, 12, 0, 0, 20, 1);
        std::sort(chars.begin(), chars.end(),
                  [](const SFontCharInfo& x, const SFontCharInfo& y) { return x.m_lCode < y.m_lCode; });
        kerning.push_back({uint32_t('b') ^ ((uint32_t('a') >> 16) | (uint32_t('a') << 16)), 3});
    }
    void Add(uint32_t code, uint32_t texture, int advance, int w, int h, int ox, int oy, int line, int own = 0)
    {
        SFontCharInfo c{};
        c.m_lCode = code;
        c.m_lTexture = texture;
        c.m_iU0 = 0, c.m_iV0 = 1, c.m_iU1 = 64, c.m_iV1 = 32;
        c.m_nWidth = uint8_t(w), c.m_nHeight = uint8_t(h);
        c.m_iOffsetX = int8_t(ox), c.m_iOffsetY = int8_t(oy);
        c.m_iAdvance = int8_t(advance);
        c.m_iLineHeight = int8_t(line);
        c.m_bOwnColour = uint8_t(own);
        chars.push_back(c);
    }
    // Hands the cells to a font geom (they must outlive it).
    void Install(ZTTFONT* font)
    {
        font->m_Variant.m_pChars = chars.data();
        font->m_Variant.m_lChars = uint32_t(chars.size());
        font->m_Variant.m_pKerning = kerning.data();
        font->m_Variant.m_lKerning = uint32_t(kerning.size());
        font->m_Variant.m_lMaxHeight = 20;
        font->m_Variant.m_lPages = 2;
    }
    std::vector<SFontCharInfo> chars;
    std::vector<SFontKerning> kerning;
};

}  // namespace kvntest
